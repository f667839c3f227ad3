/*
 * Defines the generic modelling types: their shared constructor, destructor and copy assignment
 * through the library macro, each type's container id, and each Construct, which registers the
 * type's properties by name with the host, ports with their direction. The two derived types, the
 * control signal and the connection, register exactly what their bases register. The file ends
 * with the explicit instantiations that the header declares extern, so the template code of these
 * types is built here alone.
 */
#include "types/generic_models.h"

#include "types/definitions.h"

// Each constructor runs Construct only when its flag is set, which lets the skeleton build a
// generated base that registers nothing.
KX_DEFINE_GENERATED_TYPE(KX_GENERICMODEL);
KX_DEFINE_GENERATED_TYPE(KX_GENERICSTRUCTURE);
KX_DEFINE_GENERATED_TYPE(KX_GENERICSTREAM);
KX_DEFINE_GENERATED_TYPE(KX_GENERICCONTROLSIGNAL);
KX_DEFINE_GENERATED_TYPE(KX_CONTROLSIGNAL);
KX_DEFINE_GENERATED_TYPE(KX_GENERICCONNECTION);
KX_DEFINE_GENERATED_TYPE(KX_CONNECTION);

// The id is what KX_DefaultDESCRIPTION returns and what ContainerDerivesFrom compares, ignoring
// case; a derived type also accepts its generated base's id, so a CONTROLSIGNAL answers to the
// GENERICCONTROLSIGNAL id too.
const char* KX_GENERICMODEL::KX_ContainerId() { return "Model GENERICMODEL\tV7.0"; }
const char* KX_GENERICSTRUCTURE::KX_ContainerId() { return "Structure GENERICSTRUCTURE\tV7.0"; }
const char* KX_GENERICSTREAM::KX_ContainerId() { return "Model GENERICSTREAM\tV7.0"; }
const char* KX_GENERICCONTROLSIGNAL::KX_ContainerId() { return "Model GENERICCONTROLSIGNAL\tV7.0"; }
const char* KX_CONTROLSIGNAL::KX_ContainerId() { return "Model CONTROLSIGNAL\tV7.0"; }
const char* KX_GENERICCONNECTION::KX_ContainerId() { return "Model GENERICCONNECTION\tV7.0"; }
const char* KX_CONNECTION::KX_ContainerId() { return "Model CONNECTION\tV7.0"; }

void KX_GENERICMODEL::Construct() {
  kx::Register(*this, USERNOTES, "USERNOTES");
  kx::Register(*this, COMPONENTLIST, "COMPONENTLIST");
  // No description is given; the last argument registers the member as an input port, and the
  // control-port overload of kx::Register also marks it not to be exported.
  kx::Register(*this, INPUTSIGNAL, "INPUTSIGNAL", nullptr, KX_InputPort);
  kx::Register(*this, OUTPUTSIGNAL, "OUTPUTSIGNAL", nullptr, KX_OutputPort);
}

KX_COMPONENTLISTNAME* KX_GENERICMODEL::ComponentList() { return &COMPONENTLIST; }

void KX_GENERICSTRUCTURE::Construct() {
  kx::Register(*this, USERNOTES, "USERNOTES");
  kx::Register(*this, COMPONENTLIST, "COMPONENTLIST");
}

KX_COMPONENTLISTNAME* KX_GENERICSTRUCTURE::ComponentList() { return &COMPONENTLIST; }

void KX_GENERICSTREAM::Construct() {
  kx::Register(*this, USERNOTES, "USERNOTES");
  kx::Register(*this, COMPONENTLIST, "COMPONENTLIST");
  // The stream registers four control ports, the two KX_UNCONNECTABLE ones before the signal
  // ports.
  kx::Register(*this, KX_UNCONNECTABLEINPUT, "KX_UNCONNECTABLEINPUT", nullptr, KX_InputPort);
  kx::Register(*this, KX_UNCONNECTABLEOUTPUT, "KX_UNCONNECTABLEOUTPUT", nullptr, KX_OutputPort);
  kx::Register(*this, INPUTSIGNAL, "INPUTSIGNAL", nullptr, KX_InputPort);
  kx::Register(*this, OUTPUTSIGNAL, "OUTPUTSIGNAL", nullptr, KX_OutputPort);
}

void KX_GENERICCONTROLSIGNAL::Construct() {
  kx::Register(*this, USERNOTES, "USERNOTES");
  kx::Register(*this, SOURCE, "SOURCE", nullptr, KX_InputPort);
  kx::Register(*this, DEST, "DEST", nullptr, KX_OutputPort);
}

// The base was built with its flag cleared and registered nothing, so calling its Construct here
// registers USERNOTES, SOURCE and DEST once.
void KX_CONTROLSIGNAL::Construct() { KX_GENERICCONTROLSIGNAL::Construct(); }

void KX_GENERICCONNECTION::Construct() {
  kx::Register(*this, USERNOTES, "USERNOTES");
  // Here SOURCE and DEST are connection ports, so the connection-port overload gives each host
  // port type 4 instead of marking it not exported.
  kx::Register(*this, SOURCE, "SOURCE", nullptr, KX_InputPort);
  kx::Register(*this, DEST, "DEST", nullptr, KX_OutputPort);
}

void KX_CONNECTION::Construct() { KX_GENERICCONNECTION::Construct(); }

template <class T>
KX_GLOBALSTRUCTUREREFNAME<T>::KX_GLOBALSTRUCTUREREFNAME() : KX_GlobalStructureRefBase(nullptr) {}

template <class T>
KX_GLOBALSTRUCTUREREFNAME<T>& KX_GLOBALSTRUCTUREREFNAME<T>::operator=(
    const KX_GLOBALSTRUCTUREREFNAME& other) = default;

template <class T>
KX_GLOBALSTRUCTUREREFNAME<T>::~KX_GLOBALSTRUCTUREREFNAME() = default;

template <class T>
KX_ModelType* KX_GLOBALSTRUCTUREREFNAME<T>::CreateDummyInstance() {
  return kx::create<T>(true);
}

template <class T>
bool KX_GLOBALSTRUCTUREREFNAME<T>::CheckCompatibleStructureType(KX_ModelType* model) {
  // The model's own ContainerDerivesFrom also accepts its generated bases' ids, so a model of a
  // generated type derived from T passes as well.
  return model != nullptr && model->ContainerDerivesFrom(T::KX_ContainerId());
}

// These match the header's extern declarations one for one; a type added there needs its line
// here, or its skeleton code is emitted nowhere.
template class KX_GeneratedType<KX_GENERICMODEL, KX_ModelTypeEx2>;
template class KX_GeneratedType<KX_GENERICSTRUCTURE, KX_StructureTypeEx>;
template class KX_GeneratedType<KX_GENERICSTREAM, KX_ModelTypeEx2>;
template class KX_GeneratedType<KX_GENERICCONTROLSIGNAL, KX_ModelTypeEx2>;
template class KX_GeneratedType<KX_CONTROLSIGNAL, KX_GENERICCONTROLSIGNAL>;
template class KX_GeneratedType<KX_GENERICCONNECTION, KX_ModelTypeEx2>;
template class KX_GeneratedType<KX_CONNECTION, KX_GENERICCONNECTION>;

template class KX_GLOBALSTRUCTUREREFNAME<KX_GENERICSTRUCTURE>;

// The KX_External and KX_Virtual wrappers, one pair for each of the seven types.
template class KX_External<KX_GENERICMODEL>;
template class KX_Virtual<KX_GENERICMODEL>;
template class KX_External<KX_GENERICSTRUCTURE>;
template class KX_Virtual<KX_GENERICSTRUCTURE>;
template class KX_External<KX_GENERICSTREAM>;
template class KX_Virtual<KX_GENERICSTREAM>;
template class KX_External<KX_GENERICCONTROLSIGNAL>;
template class KX_Virtual<KX_GENERICCONTROLSIGNAL>;
template class KX_External<KX_CONTROLSIGNAL>;
template class KX_Virtual<KX_CONTROLSIGNAL>;
template class KX_External<KX_GENERICCONNECTION>;
template class KX_Virtual<KX_GENERICCONNECTION>;
template class KX_External<KX_CONNECTION>;
template class KX_Virtual<KX_CONNECTION>;
