/*
 * Defines the three port types: their shared members through the library macro, their container
 * ids, and each Construct, in which only the generic port registers properties. Then it
 * instantiates their skeletons, their string-indexed arrays and their KX_External and KX_Virtual
 * wrappers, matching the header's extern declarations.
 */
#include "types/ports.h"

#include "types/definitions.h"

KX_DEFINE_GENERATED_TYPE(KX_CONTROLPORT);
KX_DEFINE_GENERATED_TYPE(KX_GENERICPORT);
KX_DEFINE_GENERATED_TYPE(KX_CONNECTIONPORT);

const char* KX_CONTROLPORT::KX_ContainerId() { return "Port CONTROLPORT\tV7.0"; }
const char* KX_GENERICPORT::KX_ContainerId() { return "Port GENERICPORT\tV7.0"; }
const char* KX_CONNECTIONPORT::KX_ContainerId() { return "Port CONNECTIONPORT\tV7.0"; }

// The control and connection ports carry no properties of their own.
void KX_CONTROLPORT::Construct() {}
void KX_CONNECTIONPORT::Construct() {}

void KX_GENERICPORT::Construct() {
  kx::Register(*this, ISCONNECTED, "ISCONNECTED");
  kx::Register(*this, ISLINKED, "ISLINKED");
  kx::Register(*this, COMPONENTLIST, "COMPONENTLIST");
}

// The host reads the returned properties themselves.
KX_COMPONENTLISTNAME* KX_GENERICPORT::ComponentList() { return &COMPONENTLIST; }
// Lets the host read ISCONNECTED as the port's connection state.
KX_VarParamProp* KX_GENERICPORT::IsConnected() { return &ISCONNECTED; }

template class KX_GeneratedType<KX_CONTROLPORT, KX_PortTypeEx>;
template class KX_GeneratedType<KX_GENERICPORT, KX_PortTypeEx>;
template class KX_GeneratedType<KX_CONNECTIONPORT, KX_PortTypeEx>;

// One KX_ARRAY_S instantiation for each port type; a multiport's CONNECTION is such an array.
KX_ARRAY_INSTANCES(, KX_ARRAY_S, KX_CONTROLPORT)
KX_ARRAY_INSTANCES(, KX_ARRAY_S, KX_GENERICPORT)
KX_ARRAY_INSTANCES(, KX_ARRAY_S, KX_CONNECTIONPORT)

template class KX_External<KX_CONTROLPORT>;
template class KX_Virtual<KX_CONTROLPORT>;
template class KX_External<KX_GENERICPORT>;
template class KX_Virtual<KX_GENERICPORT>;
template class KX_External<KX_CONNECTIONPORT>;
template class KX_Virtual<KX_CONNECTIONPORT>;
