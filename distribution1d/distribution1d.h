// A real variable distributed over the nodes of one domain, with its first
// and second partial derivatives and its interval integrals, defined by the
// equations of the domain's discretization method.
#pragma once

#include "domains/domain.h"
#include "frame/templates.h"
#include "types/ports.h"
#include "types/skeleton.h"

class KX_DISTRIBUTION1D : public KX_GeneratedType<KX_DISTRIBUTION1D, KX_ModelTypeEx2> {
  friend class KX_GeneratedType<KX_DISTRIBUTION1D, KX_ModelTypeEx2>;

 public:
  using VariableArray = KX_ARRAY_I<KX_REALVARIABLE, KX_REALVARIABLE>;
  using DerivativeArray = KX_ARRAY_I<KX_PARTIALDERIVATIVE, KX_PARTIALDERIVATIVE>;
  static constexpr int kGroups = 11;

  explicit KX_DISTRIBUTION1D(bool construct = true);
  KX_DISTRIBUTION1D(const KX_DISTRIBUTION1D&) = delete;
  KX_DISTRIBUTION1D& operator=(const KX_DISTRIBUTION1D& other);
  ~KX_DISTRIBUTION1D() override;
  static const char* KX_ContainerId();
  void Construct();

  KX_External<KX_DOMAIN> XDOMAIN;
  KX_Virtual<VariableArray> VALUE;
  KX_INTEGERSET KX_VALUE_SET1;
  KX_STRINGPARAMETER USERNOTES{true};
  KX_CONTROLPORT INPUTSIGNAL{true};
  KX_CONTROLPORT OUTPUTSIGNAL{true};
  KX_INTEGERPARAMETER HIGHESTORDERXDERIVATIVE{true};
  KX_INTEGERPARAMETER HIGHESTORDERXDERIVATIVEUSED{true};
  KX_STRINGSET INTEGRALS{true};
  DerivativeArray DDX;
  KX_INTEGERSET KX_DDX_SET1;
  DerivativeArray D2DX2;
  KX_INTEGERSET KX_D2DX2_SET1;
  VariableArray IDX;
  KX_INTEGERSET KX_IDX_SET1;

 protected:
  void DimensionArrays();
  void MakeAssignments(int level, int mode);
  void DeclareEquations(int& count);
  void PatternEquations(int& row, int*& rows, int*& cols);
  int EvaluateResiduals(double* residuals, int group, int index);
  int EvaluateJacobian(double* values, int group, int index);

 private:
  // The walk of the statements of group g (1 to 11), for any sink.
  template <class Sink> void walkGroup(int g, Sink& sink);
  auto groupWalk() {
    return [this](int g, auto& sink) { walkGroup(g, sink); };
  }
};

extern template class KX_GeneratedType<KX_DISTRIBUTION1D, KX_ModelTypeEx2>;
extern template class KX_External<KX_DISTRIBUTION1D>;
extern template class KX_Virtual<KX_DISTRIBUTION1D>;
