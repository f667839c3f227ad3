// A one-dimensional interval divided into sections, each section into
// elements, each element into node intervals. Its assignments place the
// sections and nodes for the chosen discretization method.
#pragma once

#include "domains/assignments.h"
#include "domains/parameter_types.h"
#include "domains/section_data_model.h"
#include "frame/templates.h"
#include "types/ports.h"
#include "types/skeleton.h"

namespace kx {
class Assignments;
}

class KX_DOMAIN : public KX_GeneratedType<KX_DOMAIN, KX_ModelTypeEx2> {
  friend class KX_GeneratedType<KX_DOMAIN, KX_ModelTypeEx2>;

 public:
  using SectionArray = KX_ARRAY_I<KX_SECTIONDATAMODEL, KX_SECTIONDATAMODEL>;
  using RealArray = KX_ARRAY_I<KX_REALPARAMETER, KX_REALPARAMETER>;

  explicit KX_DOMAIN(bool construct = true);
  KX_DOMAIN(const KX_DOMAIN&) = delete;
  KX_DOMAIN& operator=(const KX_DOMAIN& other);
  ~KX_DOMAIN() override;
  static const char* KX_ContainerId();
  void Construct();

  // The set functions of the assignments. A returned set stays valid until the
  // next call of the same function by any domain: the two unions keep their
  // results in statics of their own, shared by all domains.
  double Sigma26064872(KX_IntegerSetIter& section);
  KX_SetValue& UnionFn116996752(KX_IntegerSetIter& section);
  KX_SetValue& UnionFn117001184();
  double Sigma117002096();
  double Sigma117006096();

  KX_Virtual<SectionArray> SECTION;
  KX_INTEGERSET KX_SECTION_SET1;
  KX_Virtual<KX_REALPARAMETER> LENGTH;
  KX_Virtual<KX_REALPARAMETER> SPACINGPREFERENCE;
  KX_Virtual<RealArray> VALUE;
  KX_INTEGERSET KX_VALUE_SET1;
  KX_STRINGPARAMETER USERNOTES{true};
  KX_CONTROLPORT INPUTSIGNAL{true};
  KX_CONTROLPORT OUTPUTSIGNAL{true};
  KX_DISCRETIZATIONMETHODPARAM DISCRETIZATIONMETHOD{true};
  KX_NUMSECTIONSPARAM NUMSECTIONS{true};
  KX_INTEGERPARAMETER MINNODECOUNT{true};
  KX_POLYPOINTSPARAM NUMPOLYPOINTS{true};
  RealArray POLYPOINT;
  KX_INTEGERSET KX_POLYPOINT_SET1;
  KX_INTEGERPARAMETER HIGHESTORDERDERIVATIVE{true};
  KX_INTEGERSET INTERIOR;
  KX_INTEGERPARAMETER ENDNODE{true};

 protected:
  void DimensionArrays();
  void MakeAssignments(int level, int mode);

 private:
  KX_SECTIONDATAMODEL& section(int s) { return (*SECTION)(s); }
  // The method test: the current method name equals the literal, ignoring case.
  bool methodIs(const char* name) const;
  // The finite-difference methods whose elements have interior nodes.
  bool finiteDifferenceWithInteriorNodes() const;
  void placeNodes(kx::Assignments& run);
  // The refusals of a section's node count that the host cannot build (see
  // domain.cpp); false where the section takes the fewest nodes instead.
  bool lengthIsProvisional(int s);
  bool nodesCanBePlaced(KX_SECTIONDATAMODEL& section, int s);
  bool wholeElementsFit(KX_SECTIONDATAMODEL& section, int s, int k, long long wholeElements);
  void refuseGridPastBound(KX_SECTIONDATAMODEL& section, int s, double nodesBefore);
  double sumOfNodeCounts(int lastSection);
};

class KX_LENGTHDOMAIN : public KX_GeneratedType<KX_LENGTHDOMAIN, KX_DOMAIN> {
 public:
  explicit KX_LENGTHDOMAIN(bool construct = true);
  ~KX_LENGTHDOMAIN() override;
  KX_LENGTHDOMAIN& operator=(const KX_LENGTHDOMAIN& other);
  static const char* KX_ContainerId();
  void Construct();
};

class KX_ANGLEDOMAIN : public KX_GeneratedType<KX_ANGLEDOMAIN, KX_DOMAIN> {
 public:
  explicit KX_ANGLEDOMAIN(bool construct = true);
  ~KX_ANGLEDOMAIN() override;
  KX_ANGLEDOMAIN& operator=(const KX_ANGLEDOMAIN& other);
  static const char* KX_ContainerId();
  void Construct();
};

// The two unions are inline, so that their result sets (with their guard
// words) have names outside the library and are exported with the class;
// "used" emits each union in the library although every call of the
// library's own is inlined.
[[gnu::used]] inline KX_SetValue& KX_DOMAIN::UnionFn116996752(KX_IntegerSetIter& sectionIter) {
  static KX_SetValue result(SUValue::kUntypedSet);
  result.Clear(0);
  bool first = true;
  const int s = sectionIter.v();
  kx::forRange(1, section(s).NUMELEMENTS.v(), [&](int e) {
    const long long P = NUMPOLYPOINTS.v();
    const long long x = section(sectionIter.v()).BASE.v() + (e - 1LL) * (P + 1);
    const KX_IntSetValue interior(kx::toInteger(x + 1), kx::toInteger(x + P));
    if (first) {
      result = interior;
      first = false;
    } else {
      result += interior;
    }
  });
  return result;
}

[[gnu::used]] inline KX_SetValue& KX_DOMAIN::UnionFn117001184() {
  static KX_SetValue result(SUValue::kUntypedSet);
  result.Clear(0);
  // The later sections' members are added at once: a BASE fixed after the
  // assignments may put a section before those before it, where unions one at
  // a time would each move every member gathered.
  const int sections = NUMSECTIONS.v();
  if (sections < 1) return result;
  result = section(1).INTERIOR.v();
  result.AddMembersOf(
      2, sections,
      [](void* domain, int s) -> const SUValue& { return static_cast<KX_DOMAIN*>(domain)->section(s).INTERIOR.v(); },
      this);
  return result;
}

extern template class KX_GeneratedType<KX_DOMAIN, KX_ModelTypeEx2>;
extern template class KX_GeneratedType<KX_LENGTHDOMAIN, KX_DOMAIN>;
extern template class KX_GeneratedType<KX_ANGLEDOMAIN, KX_DOMAIN>;

extern template class KX_External<KX_DOMAIN>;
extern template class KX_Virtual<KX_DOMAIN>;
extern template class KX_External<KX_LENGTHDOMAIN>;
extern template class KX_Virtual<KX_LENGTHDOMAIN>;
extern template class KX_External<KX_ANGLEDOMAIN>;
extern template class KX_Virtual<KX_ANGLEDOMAIN>;
