/*
 * Defines the three-dimensional distribution model. It registers its members by name, sizes its
 * arrays from index sets, and fills those sets and the derivative-order parameters through
 * kx::Assignments. It hands equation declaration, sparsity pattern, residuals and Jacobian to the
 * shared group routines, each given the model's own walk. The by-direction accessors map an Axis
 * to the matching X, Y or Z member, so the assignments can loop over kx3d::kAxes instead of naming
 * each member. DimensionArrays binds each array to the index sets that MakeAssignments fills, and
 * every equation routine reaches walkGroup through groupWalk.
 */
#include "distribution3d/distribution3d.h"

#include "domains/assignments.h"
#include "equations/node_sets.h"
#include "frame/registration.h"
#include "frame/shared_functions.h"
#include "types/definitions.h"

KX_DEFINE_GENERATED_TYPE(KX_DISTRIBUTION3D);

const char* KX_DISTRIBUTION3D::KX_ContainerId() { return "Model DISTRIBUTION3D\tV7.0"; }

void KX_DISTRIBUTION3D::Construct() {
  using kx::Register;
  // assignIndexSets numbers the sets by its own call order, which follows this registration order;
  // keep the two in step when a set is added or moved.
  Register(*this, XDOMAIN, "XDOMAIN");
  Register(*this, YDOMAIN, "YDOMAIN");
  Register(*this, ZDOMAIN, "ZDOMAIN");
  Register(*this, KX_VALUE_SET1, "KX_VALUE_SET1");
  Register(*this, KX_VALUE_SET2, "KX_VALUE_SET2");
  Register(*this, KX_VALUE_SET3, "KX_VALUE_SET3");
  Register(*this, VALUE, "VALUE", "Variable value at a node point");
  Register(*this, USERNOTES, "USERNOTES");
  Register(*this, INPUTSIGNAL, "INPUTSIGNAL", nullptr, KX_InputPort);
  Register(*this, OUTPUTSIGNAL, "OUTPUTSIGNAL", nullptr, KX_OutputPort);
  Register(*this, HIGHESTORDERXDERIVATIVE, "HIGHESTORDERXDERIVATIVE");
  Register(*this, HIGHESTORDERYDERIVATIVE, "HIGHESTORDERYDERIVATIVE");
  Register(*this, HIGHESTORDERZDERIVATIVE, "HIGHESTORDERZDERIVATIVE");
  Register(*this, HIGHESTORDERXDERIVATIVEUSED, "HIGHESTORDERXDERIVATIVEUSED");
  Register(*this, HIGHESTORDERYDERIVATIVEUSED, "HIGHESTORDERYDERIVATIVEUSED");
  Register(*this, HIGHESTORDERZDERIVATIVEUSED, "HIGHESTORDERZDERIVATIVEUSED");
  Register(*this, INTEGRALS, "INTEGRALS",
           "Integrals to be calculated. Valid values: idx, idy, idz, idxdy, idxdz, idydz, idxdydz");
  Register(*this, KX_DDX_SET1, "KX_DDX_SET1");
  Register(*this, KX_DDX_SET2, "KX_DDX_SET2");
  Register(*this, KX_DDX_SET3, "KX_DDX_SET3");
  Register(*this, DDX, "DDX", "1st-order partial deriv wrt x");
  Register(*this, KX_DDY_SET1, "KX_DDY_SET1");
  Register(*this, KX_DDY_SET2, "KX_DDY_SET2");
  Register(*this, KX_DDY_SET3, "KX_DDY_SET3");
  Register(*this, DDY, "DDY", "1st-order partial deriv wrt y");
  Register(*this, KX_DDZ_SET1, "KX_DDZ_SET1");
  Register(*this, KX_DDZ_SET2, "KX_DDZ_SET2");
  Register(*this, KX_DDZ_SET3, "KX_DDZ_SET3");
  Register(*this, DDZ, "DDZ", "1st-order partial deriv wrt z");
  Register(*this, KX_D2DX2_SET1, "KX_D2DX2_SET1");
  Register(*this, KX_D2DX2_SET2, "KX_D2DX2_SET2");
  Register(*this, KX_D2DX2_SET3, "KX_D2DX2_SET3");
  Register(*this, D2DX2, "D2DX2", "2nd-order partial deriv wrt x");
  Register(*this, KX_D2DY2_SET1, "KX_D2DY2_SET1");
  // D2DY2 registers no second set and D2DZ2 no third, because DimensionArrays binds those indices
  // to the domain's INTERIOR instead.
  Register(*this, KX_D2DY2_SET3, "KX_D2DY2_SET3");
  Register(*this, D2DY2, "D2DY2", "2nd-order partial deriv wrt y");
  Register(*this, KX_D2DZ2_SET1, "KX_D2DZ2_SET1");
  Register(*this, KX_D2DZ2_SET2, "KX_D2DZ2_SET2");
  Register(*this, D2DZ2, "D2DZ2", "2nd-order partial deriv wrt z");
  Register(*this, KX_IDX_SET1, "KX_IDX_SET1");
  Register(*this, KX_IDX_SET2, "KX_IDX_SET2");
  Register(*this, KX_IDX_SET3, "KX_IDX_SET3");
  Register(*this, IDX, "IDX", "integral of distributed variable wrt x");
  Register(*this, KX_IDY_SET1, "KX_IDY_SET1");
  Register(*this, KX_IDY_SET2, "KX_IDY_SET2");
  Register(*this, KX_IDY_SET3, "KX_IDY_SET3");
  Register(*this, IDY, "IDY", "integral of distributed variable wrt y");
  Register(*this, KX_IDZ_SET1, "KX_IDZ_SET1");
  Register(*this, KX_IDZ_SET2, "KX_IDZ_SET2");
  Register(*this, KX_IDZ_SET3, "KX_IDZ_SET3");
  Register(*this, IDZ, "IDZ", "integral of distributed variable wrt z");
  Register(*this, KX_IDXDY_SET1, "KX_IDXDY_SET1");
  Register(*this, KX_IDXDY_SET2, "KX_IDXDY_SET2");
  Register(*this, KX_IDXDY_SET3, "KX_IDXDY_SET3");
  Register(*this, IDXDY, "IDXDY", "integral of distributed variable wrt x and y");
  Register(*this, KX_IDXDZ_SET1, "KX_IDXDZ_SET1");
  Register(*this, KX_IDXDZ_SET2, "KX_IDXDZ_SET2");
  Register(*this, KX_IDXDZ_SET3, "KX_IDXDZ_SET3");
  Register(*this, IDXDZ, "IDXDZ", "integral of distributed variable wrt x and z");
  Register(*this, KX_IDYDZ_SET1, "KX_IDYDZ_SET1");
  Register(*this, KX_IDYDZ_SET2, "KX_IDYDZ_SET2");
  Register(*this, KX_IDYDZ_SET3, "KX_IDYDZ_SET3");
  Register(*this, IDYDZ, "IDYDZ", "integral of distributed variable wrt y and z");
  Register(*this, KX_IDXDYDZ_SET1, "KX_IDXDYDZ_SET1");
  Register(*this, KX_IDXDYDZ_SET2, "KX_IDXDYDZ_SET2");
  Register(*this, KX_IDXDYDZ_SET3, "KX_IDXDYDZ_SET3");
  Register(*this, IDXDYDZ, "IDXDYDZ", "integral of distributed variable wrt x, y and z");
}

// ------------------------------------------------------------- by direction

namespace {

// Axis is declared X, Y, Z, so this gives 0, 1, 2, the position in the three-member tables below.
int at(kx3d::Axis d) { return static_cast<int>(d); }

}  // namespace

KX_DOMAIN& KX_DISTRIBUTION3D::domain(Axis d) {
  KX_External<KX_DOMAIN>* const domains[] = {&XDOMAIN, &YDOMAIN, &ZDOMAIN};
  // Unlike DimensionArrays, nothing here tests IsResolved before dereferencing the external.
  return **domains[at(d)];
}

KX_INTEGERPARAMETER& KX_DISTRIBUTION3D::declaredOrder(Axis d) {
  KX_INTEGERPARAMETER* const orders[] = {&HIGHESTORDERXDERIVATIVE, &HIGHESTORDERYDERIVATIVE, &HIGHESTORDERZDERIVATIVE};
  return *orders[at(d)];
}

KX_INTEGERPARAMETER& KX_DISTRIBUTION3D::usedOrder(Axis d) {
  KX_INTEGERPARAMETER* const orders[] = {&HIGHESTORDERXDERIVATIVEUSED, &HIGHESTORDERYDERIVATIVEUSED,
                                         &HIGHESTORDERZDERIVATIVEUSED};
  return *orders[at(d)];
}

// The names are tested in order, INTEGRALS read anew for each, up to the
// first it holds.
bool KX_DISTRIBUTION3D::requested(Integral k) {
  // For IDX the names tested are idx, idxdy, idxdz and idxdydz. So INTEGRALS holding only idxdydz
  // requests IDX, IDXDY and IDXDYDZ, but not IDY, whose names are idy and idydz.
  for (const char* name : kx3d::namesOf(k))
    if (StringInSet(name, INTEGRALS.v()) != 0) return true;
  return false;
}

// --------------------------------------------------------------- dimensions

void KX_DISTRIBUTION3D::DimensionArrays() {
  (*VALUE).SetDim(KX_VALUE_SET1, KX_VALUE_SET2, KX_VALUE_SET3);
  DDX.SetDim(KX_DDX_SET1, KX_DDX_SET2, KX_DDX_SET3);
  DDY.SetDim(KX_DDY_SET1, KX_DDY_SET2, KX_DDY_SET3);
  DDZ.SetDim(KX_DDZ_SET1, KX_DDZ_SET2, KX_DDZ_SET3);
  // Only D2DY2 and D2DZ2 depend on a domain being resolved; every other array takes all three of
  // its sets from assignIndexSets.
  D2DX2.SetDim(KX_D2DX2_SET1, KX_D2DX2_SET2, KX_D2DX2_SET3);
  // Bound to the domain's own INTERIOR property; without a domain yet, to
  // nothing until the next call.
  if (YDOMAIN.IsResolved()) D2DY2.SetDim(KX_D2DY2_SET1, (*YDOMAIN).INTERIOR, KX_D2DY2_SET3);
  else D2DY2.CancelDependenceOnDeclaredSets();
  if (ZDOMAIN.IsResolved()) D2DZ2.SetDim(KX_D2DZ2_SET1, KX_D2DZ2_SET2, (*ZDOMAIN).INTERIOR);
  else D2DZ2.CancelDependenceOnDeclaredSets();
  IDX.SetDim(KX_IDX_SET1, KX_IDX_SET2, KX_IDX_SET3);
  IDY.SetDim(KX_IDY_SET1, KX_IDY_SET2, KX_IDY_SET3);
  IDZ.SetDim(KX_IDZ_SET1, KX_IDZ_SET2, KX_IDZ_SET3);
  IDXDY.SetDim(KX_IDXDY_SET1, KX_IDXDY_SET2, KX_IDXDY_SET3);
  IDXDZ.SetDim(KX_IDXDZ_SET1, KX_IDXDZ_SET2, KX_IDXDZ_SET3);
  IDYDZ.SetDim(KX_IDYDZ_SET1, KX_IDYDZ_SET2, KX_IDYDZ_SET3);
  IDXDYDZ.SetDim(KX_IDXDYDZ_SET1, KX_IDXDYDZ_SET2, KX_IDXDYDZ_SET3);
}

// -------------------------------------------------------------- assignments

void KX_DISTRIBUTION3D::MakeAssignments(int level, int mode) {
  // The index-set callback numbers its statements 1 to 40 and the parameter callback starts at 41,
  // so the two share one statement numbering.
  kx::Assignments run(*this, level, mode);
  run.run([this](kx::Assignments& sets) { assignIndexSets(sets); },
          [this](kx::Assignments& statements) { assignParameters(statements); });
}

// The 40 index sets, numbered 1 to 40 in registration order. Only an array's
// first index is switched on or off, always by a factor of END_X: 1 or 0 for
// a derivative (by its used order), 1 or -1 for an integral (by INTEGRALS).
void KX_DISTRIBUTION3D::assignIndexSets(kx::Assignments& sets) {
  using kx::toInteger;
  KX_DOMAIN& X = *XDOMAIN;
  KX_DOMAIN& Y = *YDOMAIN;
  KX_DOMAIN& Z = *ZDOMAIN;
  unsigned number = 0;
  // Each call takes the next statement number, so the order of the set() calls below fixes the
  // numbering.
  auto set = [&](KX_INTEGERSET& property, const KX_SetValue& value) { sets.indexSet(property, value, ++number); };
  auto nodes = [](KX_DOMAIN& D) { return KX_IntSetValue(0, D.ENDNODE.v()); };
  // [0 : factor * END_X]
  auto firstNodes = [&X](long long factor) { return KX_IntSetValue(0, toInteger(factor * X.ENDNODE.v())); };
  // An array whose second and third indices run over all nodes of y and z.
  auto overNodes = [&](KX_INTEGERSET& first, KX_INTEGERSET& second, KX_INTEGERSET& third, const KX_SetValue& value) {
    set(first, value);
    set(second, nodes(Y));
    set(third, nodes(Z));
  };
  // Gives 1 when d's used order exceeds `order`, else 0. For example, used order 1 gives above(d,
  // 0) = 1 and above(d, 1) = 0.
  auto above = [this](Axis d, int order) { return usedOrder(d).v() > order ? 1LL : 0LL; };
  // Gives 2·1−1 = 1 when requested and 2·0−1 = −1 when not. With END_X = 10 the first index is
  // then [0 : 10] or [0 : −10].
  auto integralFactor = [this](Integral k) { return 2LL * (requested(k) ? 1 : 0) - 1; };

  overNodes(KX_VALUE_SET1, KX_VALUE_SET2, KX_VALUE_SET3, nodes(X));
  // With used order 0 the factor is 0, so the first index shrinks to [0 : 0].
  overNodes(KX_DDX_SET1, KX_DDX_SET2, KX_DDX_SET3, firstNodes(above(Axis::X, 0)));
  overNodes(KX_DDY_SET1, KX_DDY_SET2, KX_DDY_SET3, firstNodes(above(Axis::Y, 0)));
  overNodes(KX_DDZ_SET1, KX_DDZ_SET2, KX_DDZ_SET3, firstNodes(above(Axis::Z, 0)));

  // Starts at 1, not 0. With used order 2 and END_X = 10 this is [1 : 10] before the *= with X's
  // INTERIOR; at used order 1 or below it is [1 : 0].
  KX_IntSetValue interiorX(1, toInteger(above(Axis::X, 1) * X.ENDNODE.v()));
  interiorX *= X.INTERIOR.v();
  set(KX_D2DX2_SET1, interiorX);
  set(KX_D2DX2_SET2, kx::interiorAndEnds(Y));
  set(KX_D2DX2_SET3, kx::interiorAndEnds(Z));
  // Builds the x index of D2DY2 and D2DZ2: X's nodes scaled by the used order of that array's own
  // direction, then combined by *= with X's interior-and-ends set.
  auto boundedX = [&](Axis d) {
    KX_IntSetValue value = firstNodes(above(d, 1));
    value *= kx::interiorAndEnds(X);
    return value;
  };
  set(KX_D2DY2_SET1, boundedX(Axis::Y));
  set(KX_D2DY2_SET3, kx::interiorAndEnds(Z));
  set(KX_D2DZ2_SET1, boundedX(Axis::Z));
  set(KX_D2DZ2_SET2, kx::interiorAndEnds(Y));

  // Each integral always spans all y and z nodes; only its x range depends on INTEGRALS.
  overNodes(KX_IDX_SET1, KX_IDX_SET2, KX_IDX_SET3, firstNodes(integralFactor(Integral::IDX)));
  overNodes(KX_IDY_SET1, KX_IDY_SET2, KX_IDY_SET3, firstNodes(integralFactor(Integral::IDY)));
  overNodes(KX_IDZ_SET1, KX_IDZ_SET2, KX_IDZ_SET3, firstNodes(integralFactor(Integral::IDZ)));
  overNodes(KX_IDXDY_SET1, KX_IDXDY_SET2, KX_IDXDY_SET3, firstNodes(integralFactor(Integral::IDXDY)));
  overNodes(KX_IDXDZ_SET1, KX_IDXDZ_SET2, KX_IDXDZ_SET3, firstNodes(integralFactor(Integral::IDXDZ)));
  overNodes(KX_IDYDZ_SET1, KX_IDYDZ_SET2, KX_IDYDZ_SET3, firstNodes(integralFactor(Integral::IDYDZ)));
  overNodes(KX_IDXDYDZ_SET1, KX_IDXDYDZ_SET2, KX_IDXDYDZ_SET3, firstNodes(integralFactor(Integral::IDXDYDZ)));
}

// Statements 41 to 50: the declared orders from the domains, the used orders
// from them, raised to 2 where a domain of order 2 meets a declared order of
// 1, and INTEGRALS.
void KX_DISTRIBUTION3D::assignParameters(kx::Assignments& statements) {
  unsigned number = 41;
  // Statements 41 to 43 copy each domain's HIGHESTORDERDERIVATIVE into the declared order, in X,
  // Y, Z order.
  for (Axis d : kx3d::kAxes) statements.assign(declaredOrder(d), domain(d).HIGHESTORDERDERIVATIVE.v(), number++);
  // Statements 44 to 46 copy each declared order into the used order.
  for (Axis d : kx3d::kAxes) statements.assign(usedOrder(d), declaredOrder(d).v(), number++);
  for (Axis d : kx3d::kAxes) {
    // For example, a domain of order 2 with declared order 1 gets used order 2 from statement 47,
    // 48 or 49. Any other pair assigns nothing here.
    if (domain(d).HIGHESTORDERDERIVATIVE.v() == 2 && declaredOrder(d).v() == 1) statements.assign(usedOrder(d), 2, number);
    // Incremented even when nothing is assigned, so each direction keeps a fixed statement number
    // and INTEGRALS always gets 50.
    ++number;
  }
  statements.assign(INTEGRALS, "None", number);
}

// ---------------------------------------------------------------- equations

void KX_DISTRIBUTION3D::DeclareEquations(int& count) { kx::declareGroups(*this, kGroups, count, groupWalk()); }

// Takes the same group count and walk as DeclareEquations, so the declaration, pattern, residuals
// and Jacobian all visit groups 1 to kGroups through walkGroup.
void KX_DISTRIBUTION3D::PatternEquations(int& row, int*& rows, int*& cols) {
  kx::patternGroups(*this, kGroups, row, rows, cols, groupWalk());
}

int KX_DISTRIBUTION3D::EvaluateResiduals(double* residuals, int group, int index) {
  // Residuals and Jacobian pass kx::kLineRuns as a template argument; the declaration and pattern
  // do not.
  return kx::residualGroups<kx::kLineRuns>(*this, kGroups, residuals, group, index, groupWalk());
}

int KX_DISTRIBUTION3D::EvaluateJacobian(double* values, int group, int index) {
  return kx::jacobianGroups<kx::kLineRuns>(*this, kGroups, values, group, index, groupWalk());
}

// Explicit instantiations. The header declares the External and Virtual ones extern, so other
// files use these.
template class KX_GeneratedType<KX_DISTRIBUTION3D, KX_ModelTypeEx2>;
template class KX_External<KX_DISTRIBUTION3D>;
template class KX_Virtual<KX_DISTRIBUTION3D>;
