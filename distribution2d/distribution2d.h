// A real variable distributed over the node pairs of two domains, with its
// first and second partial derivatives along each and its integrals over x,
// over y and over both, defined by the equations of each domain's
// discretization method. Every array is indexed (x node, y node).
#pragma once

#include "domains/domain.h"
#include "frame/multi_index_arrays.h"
#include "frame/templates.h"
#include "types/ports.h"
#include "types/skeleton.h"

class KX_DISTRIBUTION2D : public KX_GeneratedType<KX_DISTRIBUTION2D, KX_ModelTypeEx2> {
  friend class KX_GeneratedType<KX_DISTRIBUTION2D, KX_ModelTypeEx2>;

 public:
  using VariableArray = KX_ARRAY_II<KX_REALVARIABLE, KX_REALVARIABLE>;
  using DerivativeArray = KX_ARRAY_II<KX_PARTIALDERIVATIVE, KX_PARTIALDERIVATIVE>;
  static constexpr int kGroups = 23;

  explicit KX_DISTRIBUTION2D(bool construct = true);
  KX_DISTRIBUTION2D(const KX_DISTRIBUTION2D&) = delete;
  KX_DISTRIBUTION2D& operator=(const KX_DISTRIBUTION2D& other);
  ~KX_DISTRIBUTION2D() override;
  static const char* KX_ContainerId();
  void Construct();

  KX_External<KX_DOMAIN> XDOMAIN;
  KX_External<KX_DOMAIN> YDOMAIN;
  KX_Virtual<VariableArray> VALUE;
  KX_INTEGERSET KX_VALUE_SET1;
  KX_INTEGERSET KX_VALUE_SET2;
  KX_STRINGPARAMETER USERNOTES{true};
  KX_CONTROLPORT INPUTSIGNAL{true};
  KX_CONTROLPORT OUTPUTSIGNAL{true};
  KX_INTEGERPARAMETER HIGHESTORDERXDERIVATIVE{true};
  KX_INTEGERPARAMETER HIGHESTORDERYDERIVATIVE{true};
  KX_INTEGERPARAMETER HIGHESTORDERXDERIVATIVEUSED{true};
  KX_INTEGERPARAMETER HIGHESTORDERYDERIVATIVEUSED{true};
  KX_STRINGSET INTEGRALS{true};
  DerivativeArray DDX;
  KX_INTEGERSET KX_DDX_SET1;
  KX_INTEGERSET KX_DDX_SET2;
  DerivativeArray DDY;
  KX_INTEGERSET KX_DDY_SET1;
  KX_INTEGERSET KX_DDY_SET2;
  DerivativeArray D2DX2;
  KX_INTEGERSET KX_D2DX2_SET1;
  KX_INTEGERSET KX_D2DX2_SET2;
  // Its y index runs over the y domain's INTERIOR itself.
  DerivativeArray D2DY2;
  KX_INTEGERSET KX_D2DY2_SET1;
  VariableArray IDX;
  KX_INTEGERSET KX_IDX_SET1;
  KX_INTEGERSET KX_IDX_SET2;
  VariableArray IDY;
  KX_INTEGERSET KX_IDY_SET1;
  KX_INTEGERSET KX_IDY_SET2;
  VariableArray IDXDY;
  KX_INTEGERSET KX_IDXDY_SET1;
  KX_INTEGERSET KX_IDXDY_SET2;

 protected:
  void DimensionArrays();
  void MakeAssignments(int level, int mode);

 private:
  // The walk of the statements of group g (1 to kGroups), for any sink; the
  // equation hooks (DeclareEquations, PatternEquations, EvaluateResiduals,
  // EvaluateJacobian) walk the groups through it.
  template <class Sink> void walkGroup(int g, Sink& sink);
};

extern template class KX_External<KX_DISTRIBUTION2D>;
extern template class KX_Virtual<KX_DISTRIBUTION2D>;
