/*
 * Registers a section model's ten attributes under their names, three of them with a description,
 * after the generic model's own attributes. It also instantiates, once for the program, the
 * section type, its holders and its array together with that array's holders.
 */
#include "domains/section_data_model.h"

#include "frame/registration.h"
#include "types/definitions.h"

KX_DEFINE_GENERATED_TYPE(KX_SECTIONDATAMODEL);
// Returns the same fixed identifier on every call; it is static and needs no object.
const char* KX_SECTIONDATAMODEL::KX_ContainerId() { return "Model SECTIONDATAMODEL\tV7.0"; }

void KX_SECTIONDATAMODEL::Construct() {
  KX_GENERICMODEL::Construct();
  kx::Register(*this, MINNODECOUNT, "MINNODECOUNT");
  kx::Register(*this, LOCATION, "LOCATION", "Absolute location of LH boundary of this section");
  kx::Register(*this, SPACINGPREFERENCE, "SPACINGPREFERENCE", "Preferred spacing between nodes in this section");
  kx::Register(*this, SPACINGUSED, "SPACINGUSED", "Actual spacing used between nodes in this section");
  kx::Register(*this, LENGTH, "LENGTH");
  kx::Register(*this, NODECOUNT, "NODECOUNT");
  kx::Register(*this, BASE, "BASE");
  kx::Register(*this, NUMELEMENTS, "NUMELEMENTS");
  kx::Register(*this, ELEMENTLENGTH, "ELEMENTLENGTH");
  kx::Register(*this, INTERIOR, "INTERIOR");
}

template class KX_GeneratedType<KX_SECTIONDATAMODEL, KX_GENERICMODEL>;
template class KX_External<KX_SECTIONDATAMODEL>;
template class KX_Virtual<KX_SECTIONDATAMODEL>;
template class KX_ARRAY_I<KX_SECTIONDATAMODEL, KX_SECTIONDATAMODEL>;
template class KX_External<KX_ARRAY_I<KX_SECTIONDATAMODEL, KX_SECTIONDATAMODEL>>;
template class KX_Virtual<KX_ARRAY_I<KX_SECTIONDATAMODEL, KX_SECTIONDATAMODEL>>;
