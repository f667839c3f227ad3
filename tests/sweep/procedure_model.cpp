// A model of another library that calls the interpolation procedure as
// generated models do: it holds the procedure, gives the arguments of its call
// at set-up (the table x -> y from its arrays XS and YS, the input X and the
// output Y), declares the call's equation and evaluates it through the
// procedure. Loaded by path, like the model library, so that the driver runs
// it through the whole host sequence.
#include "frame/interpolate_procedure.h"
#include "frame/registration.h"
#include "frame/templates.h"
#include "types/skeleton.h"

class KX_INTERPOLATIONMODEL : public KX_GeneratedType<KX_INTERPOLATIONMODEL, KX_ModelTypeEx2> {
  friend class KX_GeneratedType<KX_INTERPOLATIONMODEL, KX_ModelTypeEx2>;

 public:
  using VariableArray = KX_ARRAY_I<KX_REALVARIABLE, KX_REALVARIABLE>;
  static constexpr int kCallNumber = 7;
  static constexpr int kOptions = 3;

  explicit KX_INTERPOLATIONMODEL(bool construct) {
    if (construct) Construct();
  }
  static const char* KX_ContainerId() { return "Model INTERPOLATIONMODEL\tV7.0"; }

  void Construct() {
    kx::Register(*this, NUMPOINTS, "NUMPOINTS", "Points of the table");
    kx::Register(*this, OUTSIDE, "OUTSIDE", "0: extrapolate, 1: hold the end values");
    kx::Register(*this, X, "X");
    kx::Register(*this, Y, "Y");
    kx::Register(*this, KX_XS_SET1, "KX_XS_SET1");
    kx::Register(*this, XS, "XS");
    kx::Register(*this, KX_YS_SET1, "KX_YS_SET1");
    kx::Register(*this, YS, "YS");
  }

  KX_INTEGERPARAMETER NUMPOINTS{true};
  KX_INTEGERPARAMETER OUTSIDE{true};
  KX_REALVARIABLE X{true};
  KX_REALVARIABLE Y{true};
  VariableArray XS;
  KX_INTEGERSET KX_XS_SET1;
  VariableArray YS;
  KX_INTEGERSET KX_YS_SET1;
  KXProc_INTERPOLATE interp{false, 0};

 private:
  void DimensionArrays() {
    XS.SetDim(KX_XS_SET1);
    YS.SetDim(KX_YS_SET1);
  }

  // The table x = 0, 1, 2, ...; y = x * x.
  void MakeAssignments(int level, int mode) {
    const auto points = [&] { return KX_Value(KX_IntSetValue(1, NUMPOINTS.v()), mode, level, 1); };
    InitialiseInternalIndexSet(KX_XS_SET1, points(), 0);
    InitialiseInternalIndexSet(KX_YS_SET1, points(), 0);
    for (int i = 1; i <= NUMPOINTS.v(); ++i) {
      XS(i).Assign(KX_Value(i - 1.0, mode, level, 2));
      YS(i).Assign(KX_Value((i - 1.0) * (i - 1.0), mode, level, 3));
    }
    InitialiseInternalIndexSet(KX_XS_SET1, points(), 1);
    InitialiseInternalIndexSet(KX_YS_SET1, points(), 1);
  }

  // One run of the argument calls; the first set-up runs them twice (layout,
  // then the element objects).
  void giveArguments() {
    const int n = NUMPOINTS.v();
    interp.Argument(X);
    interp.Argument();
    interp.SetDimensionSize(n);
    for (int i = 1; i <= n; ++i) interp.Element(XS(i));
    interp.Argument();
    interp.SetDimensionSize(n);
    for (int i = 1; i <= n; ++i) interp.Element(YS(i));
    interp.Argument(OUTSIDE.v());
    interp.Argument(Y);
    interp.LastArgument();
  }

  void DeclareEquations(int& count) {
    if (!m_argumentsLaidOut) giveArguments();
    m_argumentsLaidOut = true;
    giveArguments();
    AddProcNonZeros(interp.NZAndEqnContribution(this, m_groupBase + 1, count));
  }

  void PatternEquations(int& row, int*& rows, int*& cols) {
    interp.CreateEquationsAndSetGroup(m_groupBase + 1, kCallNumber, rows, cols, row, this, "CALL", kOptions);
  }

  int EvaluateResiduals(double* values, int, int index) {
    const int status = interp.Residuals(values, index);
    return status < 0 ? status : index;
  }

  int EvaluateJacobian(double* values, int, int index) {
    const int status = interp.Jacobian(values, index);
    return status < 0 ? status : index;
  }

  bool m_argumentsLaidOut = false;
};

extern "C" KX_ModelType* INTERPOLATIONMODELFactory() { return kx::NewInstance<KX_INTERPOLATIONMODEL>(); }
