/*
 * Sets up the two-dimensional distribution. Members are registered by name, every array is sized
 * over an x set and a y set, and MakeAssignments derives those sets and the per-direction
 * derivative orders from XDOMAIN, YDOMAIN and INTEGRALS. requested tests one integral kind against
 * INTEGRALS. Declaration and pattern pass groupWalk() to the shared group helpers as the
 * one-dimensional model does, while residuals and Jacobian select the kx::kLineRuns variants; all
 * four are handed the same walk.
 */
#include "distribution2d/distribution2d.h"

#include <climits>

#include "domains/assignments.h"
#include "equations/node_sets.h"
#include "frame/registration.h"
#include "frame/shared_functions.h"
#include "types/definitions.h"

KX_DEFINE_GENERATED_TYPE(KX_DISTRIBUTION2D);

const char* KX_DISTRIBUTION2D::KX_ContainerId() { return "Model DISTRIBUTION2D\tV7.0"; }

// Only the two control ports pass a port kind. For D2DY2 only KX_D2DY2_SET1 is registered, because
// DimensionArrays takes its y dimension from the domain.
void KX_DISTRIBUTION2D::Construct() {
  kx::Register(*this, XDOMAIN, "XDOMAIN");
  kx::Register(*this, YDOMAIN, "YDOMAIN");
  kx::Register(*this, KX_VALUE_SET1, "KX_VALUE_SET1");
  kx::Register(*this, KX_VALUE_SET2, "KX_VALUE_SET2");
  kx::Register(*this, VALUE, "VALUE", "Variable value at a node point");
  kx::Register(*this, USERNOTES, "USERNOTES");
  kx::Register(*this, INPUTSIGNAL, "INPUTSIGNAL", nullptr, KX_InputPort);
  kx::Register(*this, OUTPUTSIGNAL, "OUTPUTSIGNAL", nullptr, KX_OutputPort);
  kx::Register(*this, HIGHESTORDERXDERIVATIVE, "HIGHESTORDERXDERIVATIVE");
  kx::Register(*this, HIGHESTORDERYDERIVATIVE, "HIGHESTORDERYDERIVATIVE");
  kx::Register(*this, HIGHESTORDERXDERIVATIVEUSED, "HIGHESTORDERXDERIVATIVEUSED");
  kx::Register(*this, HIGHESTORDERYDERIVATIVEUSED, "HIGHESTORDERYDERIVATIVEUSED");
  kx::Register(*this, INTEGRALS, "INTEGRALS", "Integrals to be calculated. Valid values: idx, idy, idxdy");
  kx::Register(*this, KX_DDX_SET1, "KX_DDX_SET1");
  kx::Register(*this, KX_DDX_SET2, "KX_DDX_SET2");
  kx::Register(*this, DDX, "DDX", "1st-order partial deriv wrt x");
  kx::Register(*this, KX_DDY_SET1, "KX_DDY_SET1");
  kx::Register(*this, KX_DDY_SET2, "KX_DDY_SET2");
  kx::Register(*this, DDY, "DDY", "1st-order partial deriv wrt y");
  kx::Register(*this, KX_D2DX2_SET1, "KX_D2DX2_SET1");
  kx::Register(*this, KX_D2DX2_SET2, "KX_D2DX2_SET2");
  kx::Register(*this, D2DX2, "D2DX2", "2nd-order partial deriv wrt x");
  kx::Register(*this, KX_D2DY2_SET1, "KX_D2DY2_SET1");
  kx::Register(*this, D2DY2, "D2DY2", "2nd-order partial deriv wrt y");
  kx::Register(*this, KX_IDX_SET1, "KX_IDX_SET1");
  kx::Register(*this, KX_IDX_SET2, "KX_IDX_SET2");
  kx::Register(*this, IDX, "IDX", "integral of distributed variable wrt x");
  kx::Register(*this, KX_IDY_SET1, "KX_IDY_SET1");
  kx::Register(*this, KX_IDY_SET2, "KX_IDY_SET2");
  kx::Register(*this, IDY, "IDY", "integral of distributed variable wrt y");
  kx::Register(*this, KX_IDXDY_SET1, "KX_IDXDY_SET1");
  kx::Register(*this, KX_IDXDY_SET2, "KX_IDXDY_SET2");
  kx::Register(*this, IDXDY, "IDXDY", "integral of distributed variable wrt x and y");
}

void KX_DISTRIBUTION2D::DimensionArrays() {
  (*VALUE).SetDim(KX_VALUE_SET1, KX_VALUE_SET2);
  DDX.SetDim(KX_DDX_SET1, KX_DDX_SET2);
  DDY.SetDim(KX_DDY_SET1, KX_DDY_SET2);
  D2DX2.SetDim(KX_D2DX2_SET1, KX_D2DX2_SET2);
  // The set object itself, not a copy: the array follows the domain's set.
  // Without a domain yet, bound to nothing until the next call.
  if (YDOMAIN.IsResolved()) D2DY2.SetDim(KX_D2DY2_SET1, *(*YDOMAIN).INTERIOR);
  else D2DY2.CancelDependenceOnDeclaredSets();
  IDX.SetDim(KX_IDX_SET1, KX_IDX_SET2);
  IDY.SetDim(KX_IDY_SET1, KX_IDY_SET2);
  IDXDY.SetDim(KX_IDXDY_SET1, KX_IDXDY_SET2);
}

namespace {

// [lo : factor * end], the bound formed without overflow.
KX_IntSetValue scaledRange(int lo, long long factor, int end) {
  // factor * end is computed in long long, since factor is long long. With end 20, factor 1 gives
  // [lo : 20], factor 0 gives [lo : 0] and factor -1 gives [lo : -20].
  return KX_IntSetValue(lo, kx::toInteger(factor * end));
}

}  // namespace

void KX_DISTRIBUTION2D::MakeAssignments(int level, int mode) {
  kx::Assignments run(*this, level, mode);
  run.run(
      [this](kx::Assignments& sets) {
        KX_DOMAIN& X = *XDOMAIN;
        KX_DOMAIN& Y = *YDOMAIN;
        // A switched block scales the bound of the x index, whichever
        // direction it belongs to.
        auto on = [](bool condition) { return condition ? 1LL : 0LL; };
        // The y set of every pair is [0 : Y.ENDNODE], or interiorAndEnds(Y) for D2DX2, and only
        // the x bounds carry the switches.
        sets.indexSet(KX_VALUE_SET1, KX_IntSetValue(0, X.ENDNODE.v()), 1);
        sets.indexSet(KX_VALUE_SET2, KX_IntSetValue(0, Y.ENDNODE.v()), 2);
        sets.indexSet(KX_DDX_SET1, scaledRange(0, on(HIGHESTORDERXDERIVATIVEUSED.v() > 0), X.ENDNODE.v()), 3);
        sets.indexSet(KX_DDX_SET2, KX_IntSetValue(0, Y.ENDNODE.v()), 4);
        // Take X.ENDNODE 10 with a used y order of 0: KX_DDY_SET1 becomes [0 : 0] while
        // KX_DDY_SET2 keeps all of y.
        sets.indexSet(KX_DDY_SET1, scaledRange(0, on(HIGHESTORDERYDERIVATIVEUSED.v() > 0), X.ENDNODE.v()), 5);
        sets.indexSet(KX_DDY_SET2, KX_IntSetValue(0, Y.ENDNODE.v()), 6);
        // D2DX2's x range starts at 1 and is combined with X's INTERIOR value. D2DY2's x range
        // starts at 0 and is combined with interiorAndEnds(X).
        KX_IntSetValue xInterior = scaledRange(1, on(HIGHESTORDERXDERIVATIVEUSED.v() > 1), X.ENDNODE.v());
        xInterior *= (*X.INTERIOR).v();
        sets.indexSet(KX_D2DX2_SET1, xInterior, 7);
        sets.indexSet(KX_D2DX2_SET2, kx::interiorAndEnds(Y), 8);
        KX_IntSetValue xNodes = scaledRange(0, on(HIGHESTORDERYDERIVATIVEUSED.v() > 1), X.ENDNODE.v());
        xNodes *= kx::interiorAndEnds(X);
        sets.indexSet(KX_D2DY2_SET1, xNodes, 9);
        // An integral not requested gets [0 : -ENDNODE], from the membership
        // result itself: (2c - 1) is 1 or -1.
        const long long idx = on(StringInSet("idx", INTEGRALS.v()) != 0 || StringInSet("idxdy", INTEGRALS.v()) != 0);
        sets.indexSet(KX_IDX_SET1, scaledRange(0, 2 * idx - 1, X.ENDNODE.v()), 10);
        sets.indexSet(KX_IDX_SET2, KX_IntSetValue(0, Y.ENDNODE.v()), 11);
        sets.indexSet(KX_IDY_SET1, scaledRange(0, 2LL * StringInSet("idy", INTEGRALS.v()) - 1, X.ENDNODE.v()), 12);
        sets.indexSet(KX_IDY_SET2, KX_IntSetValue(0, Y.ENDNODE.v()), 13);
        sets.indexSet(KX_IDXDY_SET1, scaledRange(0, 2LL * StringInSet("idxdy", INTEGRALS.v()) - 1, X.ENDNODE.v()), 14);
        sets.indexSet(KX_IDXDY_SET2, KX_IntSetValue(0, Y.ENDNODE.v()), 15);
      },
      [this](kx::Assignments& statements) {
        // Each direction follows the one-dimensional rule: the used order starts as the declared
        // one and is raised to 2 when its domain declares 2 while the model's own order reads 1.
        statements.assign(HIGHESTORDERXDERIVATIVE, (*XDOMAIN).HIGHESTORDERDERIVATIVE.v(), 16);
        statements.assign(HIGHESTORDERYDERIVATIVE, (*YDOMAIN).HIGHESTORDERDERIVATIVE.v(), 17);
        statements.assign(HIGHESTORDERXDERIVATIVEUSED, HIGHESTORDERXDERIVATIVE.v(), 18);
        statements.assign(HIGHESTORDERYDERIVATIVEUSED, HIGHESTORDERYDERIVATIVE.v(), 19);
        if ((*XDOMAIN).HIGHESTORDERDERIVATIVE.v() == 2 && HIGHESTORDERXDERIVATIVE.v() == 1)
          statements.assign(HIGHESTORDERXDERIVATIVEUSED, 2, 20);
        if ((*YDOMAIN).HIGHESTORDERDERIVATIVE.v() == 2 && HIGHESTORDERYDERIVATIVE.v() == 1)
          statements.assign(HIGHESTORDERYDERIVATIVEUSED, 2, 21);
        statements.assign(INTEGRALS, "None", 22);
      });
}

// ------------------------------------------------------------- by integral

// In the order of kx2d::Integral.
// The names are tested in order, INTEGRALS read anew for each, up to the
// first it holds.
bool KX_DISTRIBUTION2D::requested(Integral k) {
  // A kind whose name list is empty is never requested.
  for (const char* name : kx2d::namesOf(k))
    if (StringInSet(name, INTEGRALS.v()) != 0) return true;
  return false;
}

// ---------------------------------------------------------------- equations

void KX_DISTRIBUTION2D::DeclareEquations(int& count) { kx::declareGroups(*this, kGroups, count, groupWalk()); }

void KX_DISTRIBUTION2D::PatternEquations(int& row, int*& rows, int*& cols) {
  kx::patternGroups(*this, kGroups, row, rows, cols, groupWalk());
}

// Only value evaluation selects kx::kLineRuns, while counting and pattern use the helpers'
// default.
int KX_DISTRIBUTION2D::EvaluateResiduals(double* residuals, int group, int index) {
  return kx::residualGroups<kx::kLineRuns>(*this, kGroups, residuals, group, index, groupWalk());
}

int KX_DISTRIBUTION2D::EvaluateJacobian(double* values, int group, int index) {
  return kx::jacobianGroups<kx::kLineRuns>(*this, kGroups, values, group, index, groupWalk());
}

// Explicit instantiation definitions of the framework templates for this type, compiled once here.
template class KX_GeneratedType<KX_DISTRIBUTION2D, KX_ModelTypeEx2>;
template class KX_External<KX_DISTRIBUTION2D>;
template class KX_Virtual<KX_DISTRIBUTION2D>;
