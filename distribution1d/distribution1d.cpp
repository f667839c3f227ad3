/*
 * Sets up the one-dimensional distribution in the framework. Each member is registered by name,
 * and the value, derivative and integral arrays are sized by their index sets. MakeAssignments
 * derives those sets and the derivative orders from XDOMAIN and INTEGRALS. Declaring, patterning
 * and evaluating equations all hand the same groupWalk() to the shared kx helpers for groups 1 to
 * kGroups, so every stage walks the one statement list in statements.cpp.
 */
#include "distribution1d/distribution1d.h"

#include "equations/group_walk.h"
#include "domains/assignments.h"
#include "frame/registration.h"
#include "frame/shared_functions.h"
#include "types/definitions.h"

KX_DEFINE_GENERATED_TYPE(KX_DISTRIBUTION1D);
const char* KX_DISTRIBUTION1D::KX_ContainerId() { return "Model DISTRIBUTION1D\tV7.0"; }

void KX_DISTRIBUTION1D::Construct() {
  kx::Register(*this, XDOMAIN, "XDOMAIN");
  kx::Register(*this, KX_VALUE_SET1, "KX_VALUE_SET1");
  kx::Register(*this, VALUE, "VALUE", "Variable value at a node point");
  kx::Register(*this, USERNOTES, "USERNOTES");
  kx::Register(*this, INPUTSIGNAL, "INPUTSIGNAL", nullptr, KX_InputPort);
  kx::Register(*this, OUTPUTSIGNAL, "OUTPUTSIGNAL", nullptr, KX_OutputPort);
  kx::Register(*this, HIGHESTORDERXDERIVATIVE, "HIGHESTORDERXDERIVATIVE");
  kx::Register(*this, HIGHESTORDERXDERIVATIVEUSED, "HIGHESTORDERXDERIVATIVEUSED");
  kx::Register(*this, INTEGRALS, "INTEGRALS", "Integrals to be calculated. Valid value: idx");
  kx::Register(*this, KX_DDX_SET1, "KX_DDX_SET1");
  kx::Register(*this, DDX, "DDX", "1st-order partial deriv wrt x");
  kx::Register(*this, KX_D2DX2_SET1, "KX_D2DX2_SET1");
  kx::Register(*this, D2DX2, "D2DX2", "2nd-order partial deriv wrt x");
  kx::Register(*this, KX_IDX_SET1, "KX_IDX_SET1");
  kx::Register(*this, IDX, "IDX", "integral of distributed variable over X domain");
}

void KX_DISTRIBUTION1D::DimensionArrays() {
  (*VALUE).SetDim(KX_VALUE_SET1);
  DDX.SetDim(KX_DDX_SET1);
  D2DX2.SetDim(KX_D2DX2_SET1);
  IDX.SetDim(KX_IDX_SET1);
}

void KX_DISTRIBUTION1D::MakeAssignments(int level, int mode) {
  using kx::toInteger;
  kx::Assignments run(*this, level, mode);
  run.run(
      [this](kx::Assignments& sets) {
        // Take ENDNODE 12. Used 0 gives DDX [0 : 0] and the interior range [1 : 0]. Used 1 gives
        // DDX [0 : 12] with the interior still [1 : 0]. Used 2 gives [0 : 12] and [1 : 12]. The
        // products are formed in long long before toInteger narrows them.
        const long long used = HIGHESTORDERXDERIVATIVEUSED.v();
        sets.indexSet(KX_VALUE_SET1, KX_IntSetValue(0, (*XDOMAIN).ENDNODE.v()), 1);
        sets.indexSet(KX_DDX_SET1, KX_IntSetValue(0, toInteger((used > 0 ? 1 : 0) * (long long)(*XDOMAIN).ENDNODE.v())), 2);
        KX_IntSetValue interior(1, toInteger((used > 1 ? 1 : 0) * (long long)(*XDOMAIN).ENDNODE.v()));
        interior *= (*XDOMAIN).INTERIOR.v();
        sets.indexSet(KX_D2DX2_SET1, interior, 3);
        // The bound is computed from the membership arithmetically: [0 : ENDNODE]
        // with "idx" requested, [0 : -ENDNODE] without.
        const long long requested = StringInSet("idx", INTEGRALS.v());
        sets.indexSet(KX_IDX_SET1, KX_IntSetValue(0, toInteger((2 * requested - 1) * (*XDOMAIN).ENDNODE.v())), 4);
      },
      [this](kx::Assignments& statements) {
        // The used order starts as the declared one. It is raised to 2 when the domain declares 2
        // but this model's own order reads 1. D2DX2 rows are then still built, but the collocation
        // groups of the walk leave out their continuity rows, which need HIGHESTORDERXDERIVATIVE
        // to be exactly 2.
        statements.assign(HIGHESTORDERXDERIVATIVE, (*XDOMAIN).HIGHESTORDERDERIVATIVE.v(), 5);
        statements.assign(HIGHESTORDERXDERIVATIVEUSED, HIGHESTORDERXDERIVATIVE.v(), 6);
        if ((*XDOMAIN).HIGHESTORDERDERIVATIVE.v() == 2 && HIGHESTORDERXDERIVATIVE.v() == 1)
          statements.assign(HIGHESTORDERXDERIVATIVEUSED, 2, 7);
        statements.assign(INTEGRALS, "None", 8);
      });
}

void KX_DISTRIBUTION1D::DeclareEquations(int& count) { kx::declareGroups(*this, kGroups, count, groupWalk()); }

void KX_DISTRIBUTION1D::PatternEquations(int& row, int*& rows, int*& cols) {
  kx::patternGroups(*this, kGroups, row, rows, cols, groupWalk());
}

// group and index pass straight through, and the helper's int result is returned unchanged.
int KX_DISTRIBUTION1D::EvaluateResiduals(double* residuals, int group, int index) {
  return kx::residualGroups(*this, kGroups, residuals, group, index, groupWalk());
}

int KX_DISTRIBUTION1D::EvaluateJacobian(double* values, int group, int index) {
  return kx::jacobianGroups(*this, kGroups, values, group, index, groupWalk());
}

// These explicit instantiations match the extern declarations in the header, so other files use
// these copies instead of instantiating their own.
template class KX_GeneratedType<KX_DISTRIBUTION1D, KX_ModelTypeEx2>;
template class KX_External<KX_DISTRIBUTION1D>;
template class KX_Virtual<KX_DISTRIBUTION1D>;
