// One section of a domain: where it starts, its length, nodes, elements,
// spacing and interior nodes. The domain's assignments write every value; the
// distributions read BASE, NODECOUNT, NUMELEMENTS and ELEMENTLENGTH.
#pragma once

#include "frame/templates.h"
#include "types/generic_models.h"
#include "types/skeleton.h"

class KX_SECTIONDATAMODEL : public KX_GeneratedType<KX_SECTIONDATAMODEL, KX_GENERICMODEL> {
 public:
  explicit KX_SECTIONDATAMODEL(bool construct = true);
  KX_SECTIONDATAMODEL(const KX_SECTIONDATAMODEL&) = delete;
  KX_SECTIONDATAMODEL& operator=(const KX_SECTIONDATAMODEL& other);
  ~KX_SECTIONDATAMODEL() override;
  static const char* KX_ContainerId();
  void Construct();

  KX_External<KX_INTEGERPARAMETER> MINNODECOUNT;
  KX_Virtual<KX_REALPARAMETER> LOCATION;
  KX_Virtual<KX_REALPARAMETER> SPACINGPREFERENCE;
  KX_Virtual<KX_REALPARAMETER> SPACINGUSED;
  KX_REALPARAMETER LENGTH{true};
  KX_INTEGERPARAMETER NODECOUNT{true};
  KX_INTEGERPARAMETER BASE{true};
  KX_INTEGERPARAMETER NUMELEMENTS{true};
  KX_REALPARAMETER ELEMENTLENGTH{true};
  KX_INTEGERSET INTERIOR;
};

extern template class KX_GeneratedType<KX_SECTIONDATAMODEL, KX_GENERICMODEL>;
extern template class KX_External<KX_SECTIONDATAMODEL>;
extern template class KX_Virtual<KX_SECTIONDATAMODEL>;
extern template class KX_ARRAY_I<KX_SECTIONDATAMODEL, KX_SECTIONDATAMODEL>;
extern template class KX_External<KX_ARRAY_I<KX_SECTIONDATAMODEL, KX_SECTIONDATAMODEL>>;
extern template class KX_Virtual<KX_ARRAY_I<KX_SECTIONDATAMODEL, KX_SECTIONDATAMODEL>>;
