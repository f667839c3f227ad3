// A real variable distributed over the grid that three domains span, with its
// first and second partial derivatives along each coordinate and, on
// request, its integrals over intervals, areas and volumes, defined by the
// equations of each domain's discretization method.
#pragma once

#include "distribution3d/notation.h"
#include "domains/domain.h"
#include "equations/group_walk.h"
#include "frame/multi_index_arrays.h"
#include "frame/templates.h"
#include "types/ports.h"
#include "types/skeleton.h"

class KX_DISTRIBUTION3D : public KX_GeneratedType<KX_DISTRIBUTION3D, KX_ModelTypeEx2> {
  friend class KX_GeneratedType<KX_DISTRIBUTION3D, KX_ModelTypeEx2>;

 public:
  using VariableArray = KX_ARRAY_III<KX_REALVARIABLE, KX_REALVARIABLE>;
  using DerivativeArray = KX_ARRAY_III<KX_PARTIALDERIVATIVE, KX_PARTIALDERIVATIVE>;
  using Axis = kx3d::Axis;
  using Integral = kx3d::Integral;
  using CrossRange = kx3d::CrossRange;
  using Node = kx::Node;
  // Groups 1 to 7 hold the integrals' start values; group 8 + 3m + d the rows
  // of method m (in the order of the walks below) along direction d.
  static constexpr int kStartGroups = 7;
  static constexpr int kGroups = 37;

  explicit KX_DISTRIBUTION3D(bool construct = true);
  KX_DISTRIBUTION3D(const KX_DISTRIBUTION3D&) = delete;
  KX_DISTRIBUTION3D& operator=(const KX_DISTRIBUTION3D& other);
  ~KX_DISTRIBUTION3D() override;
  static const char* KX_ContainerId();
  void Construct();

  KX_External<KX_DOMAIN> XDOMAIN;
  KX_External<KX_DOMAIN> YDOMAIN;
  KX_External<KX_DOMAIN> ZDOMAIN;
  KX_Virtual<VariableArray> VALUE;
  KX_INTEGERSET KX_VALUE_SET1;
  KX_INTEGERSET KX_VALUE_SET2;
  KX_INTEGERSET KX_VALUE_SET3;
  KX_STRINGPARAMETER USERNOTES{true};
  KX_CONTROLPORT INPUTSIGNAL{true};
  KX_CONTROLPORT OUTPUTSIGNAL{true};
  KX_INTEGERPARAMETER HIGHESTORDERXDERIVATIVE{true};
  KX_INTEGERPARAMETER HIGHESTORDERYDERIVATIVE{true};
  KX_INTEGERPARAMETER HIGHESTORDERZDERIVATIVE{true};
  KX_INTEGERPARAMETER HIGHESTORDERXDERIVATIVEUSED{true};
  KX_INTEGERPARAMETER HIGHESTORDERYDERIVATIVEUSED{true};
  KX_INTEGERPARAMETER HIGHESTORDERZDERIVATIVEUSED{true};
  KX_STRINGSET INTEGRALS{true};
  DerivativeArray DDX;
  KX_INTEGERSET KX_DDX_SET1;
  KX_INTEGERSET KX_DDX_SET2;
  KX_INTEGERSET KX_DDX_SET3;
  DerivativeArray DDY;
  KX_INTEGERSET KX_DDY_SET1;
  KX_INTEGERSET KX_DDY_SET2;
  KX_INTEGERSET KX_DDY_SET3;
  DerivativeArray DDZ;
  KX_INTEGERSET KX_DDZ_SET1;
  KX_INTEGERSET KX_DDZ_SET2;
  KX_INTEGERSET KX_DDZ_SET3;
  DerivativeArray D2DX2;
  KX_INTEGERSET KX_D2DX2_SET1;
  KX_INTEGERSET KX_D2DX2_SET2;
  KX_INTEGERSET KX_D2DX2_SET3;
  // The second index of D2DY2 and the third of D2DZ2 range over the INTERIOR
  // of their own direction's domain, which they are bound to directly.
  DerivativeArray D2DY2;
  KX_INTEGERSET KX_D2DY2_SET1;
  KX_INTEGERSET KX_D2DY2_SET3;
  DerivativeArray D2DZ2;
  KX_INTEGERSET KX_D2DZ2_SET1;
  KX_INTEGERSET KX_D2DZ2_SET2;
  VariableArray IDX;
  KX_INTEGERSET KX_IDX_SET1;
  KX_INTEGERSET KX_IDX_SET2;
  KX_INTEGERSET KX_IDX_SET3;
  VariableArray IDY;
  KX_INTEGERSET KX_IDY_SET1;
  KX_INTEGERSET KX_IDY_SET2;
  KX_INTEGERSET KX_IDY_SET3;
  VariableArray IDZ;
  KX_INTEGERSET KX_IDZ_SET1;
  KX_INTEGERSET KX_IDZ_SET2;
  KX_INTEGERSET KX_IDZ_SET3;
  VariableArray IDXDY;
  KX_INTEGERSET KX_IDXDY_SET1;
  KX_INTEGERSET KX_IDXDY_SET2;
  KX_INTEGERSET KX_IDXDY_SET3;
  VariableArray IDXDZ;
  KX_INTEGERSET KX_IDXDZ_SET1;
  KX_INTEGERSET KX_IDXDZ_SET2;
  KX_INTEGERSET KX_IDXDZ_SET3;
  VariableArray IDYDZ;
  KX_INTEGERSET KX_IDYDZ_SET1;
  KX_INTEGERSET KX_IDYDZ_SET2;
  KX_INTEGERSET KX_IDYDZ_SET3;
  VariableArray IDXDYDZ;
  KX_INTEGERSET KX_IDXDYDZ_SET1;
  KX_INTEGERSET KX_IDXDYDZ_SET2;
  KX_INTEGERSET KX_IDXDYDZ_SET3;

  // The members by direction and by integral. Values are read through them
  // at each use.
  KX_DOMAIN& domain(Axis d);
  KX_INTEGERPARAMETER& declaredOrder(Axis d);  // HIGHESTORDER<d>DERIVATIVE
  KX_INTEGERPARAMETER& usedOrder(Axis d);      // HIGHESTORDER<d>DERIVATIVEUSED
  // Inline: the lines of every row ask for them.
  DerivativeArray& firstDerivative(Axis d) {
    DerivativeArray* const arrays[] = {&DDX, &DDY, &DDZ};
    return *arrays[static_cast<int>(d)];
  }
  DerivativeArray& secondDerivative(Axis d) {
    DerivativeArray* const arrays[] = {&D2DX2, &D2DY2, &D2DZ2};
    return *arrays[static_cast<int>(d)];
  }
  // In the order of kx3d::Integral.
  VariableArray& integral(Integral k) {
    VariableArray* const arrays[] = {&IDX, &IDY, &IDZ, &IDXDY, &IDXDZ, &IDYDZ, &IDXDYDZ};
    return *arrays[static_cast<int>(k)];
  }
  // INTEGRALS holds a name that asks for the integral (kx3d::namesOf).
  bool requested(Integral k);

  // The walk of the statements of group g (1 to kGroups), for any sink.
  template <class Sink> void walkGroup(int g, Sink& sink);

  // ------------------------------------------------------------------
  // The notation of the statements (defined in distribution3d/statements.h).
  // A line is the node-to-leaf accessor of an array along a direction, the
  // indices across it fixed (a, b in index order); the row forms of
  // equations/row_forms.h take lines.

  auto V(Axis d, Node a, Node b);               // VALUE
  auto D(Axis d, Node a, Node b);               // DDX, DDY, DDZ along d
  auto D2(Axis d, Node a, Node b);              // D2DX2, D2DY2, D2DZ2 along d
  auto Q(Integral k, Node a, Node b);           // integral k along its rows' direction
  auto integrand(Integral k, Node a, Node b);   // what k integrates: VALUE or the lower integral

  // body(a, b) for the indices across d over the range, the loop over the
  // direction `outer` outside the other; every pair is a line of d's grid,
  // whose rows eq takes (kx::GroupEquations::linePairs). body makes the same
  // calls at every pair: what it hands over follows the sections along d,
  // never a or b (kx::LineCalls::Same).
  template <class Eq, class Body> void forCross(Axis d, CrossRange range, Axis outer, const Eq& eq, const Body& body);
  // The rows of blockAt(a, b) (a tuple of kx::row) over the indices of
  // `nodes` (kx3d::crossGroups), the inner loop as runs over its stretches
  // of consecutive indices, or over a group of short stretches at once
  // (kx::Stretches::AsSteps).
  template <class Eq, class BlockAt>
  void forCrossBlocks(const kx3d::CrossNodes& nodes, Axis outer, const Eq& eq, const BlockAt& blockAt);
  // body(a, b) for the lines of integral k's rows: the later direction
  // across outside, each from 1 where k also integrates along it (that face
  // holds start values), else from 0, to its END. Like forCross, body makes
  // the same calls at every pair.
  template <class Eq, class Body> void forIntegralLines(Integral k, const Eq& eq, const Body& body);

  // The frame of a method group along d: nothing unless d's domain uses the
  // method (ignoring case); then firstDerivatives() when d's used order is
  // above 0, secondDerivatives() (which also writes the continuity rows) when
  // it is above 1, and integralRows(k) for each integral k built along d that
  // INTEGRALS asks for, in the order of kx3d::kIntegrals.
  template <class First, class Second, class Integrals>
  void methodGroup(const char* method, Axis d, const First& firstDerivatives, const Second& secondDerivatives,
                   const Integrals& integralRows);

 protected:
  void DimensionArrays();
  void MakeAssignments(int level, int mode);
  void DeclareEquations(int& count);
  void PatternEquations(int& row, int*& rows, int*& cols);
  int EvaluateResiduals(double* residuals, int group, int index);
  int EvaluateJacobian(double* values, int group, int index);

  // ------------------------------------------------------------------
  // The groups' walks. Each statements_*.cpp defines its own and
  // instantiates them for the three sinks (KX_DISTRIBUTION3D_WALKS).

  // Groups 1 to 7 (statements 1 to 12): the start value of integral k on
  // each face where it starts.
  template <class Sink> void walkStartValues(Integral k, const kx::GroupEquations<Sink>& eq);

  // The method groups 8 to 37, one walk per method for its three directions.
  template <class Sink> void walkBFD1(Axis d, const kx::GroupEquations<Sink>& eq);
  template <class Sink> void walkBFD2(Axis d, const kx::GroupEquations<Sink>& eq);
  template <class Sink> void walkFFD1(Axis d, const kx::GroupEquations<Sink>& eq);
  template <class Sink> void walkFFD2(Axis d, const kx::GroupEquations<Sink>& eq);
  template <class Sink> void walkCFD2(Axis d, const kx::GroupEquations<Sink>& eq);
  template <class Sink> void walkCFD4(Axis d, const kx::GroupEquations<Sink>& eq);
  template <class Sink> void walkUBFD4(Axis d, const kx::GroupEquations<Sink>& eq);
  template <class Sink> void walkOCFE2(Axis d, const kx::GroupEquations<Sink>& eq);
  template <class Sink> void walkOCFE3(Axis d, const kx::GroupEquations<Sink>& eq);
  template <class Sink> void walkOCFE4(Axis d, const kx::GroupEquations<Sink>& eq);

 private:
  auto groupWalk() {
    return [this](int g, auto& sink) { walkGroup(g, sink); };
  }
  void assignIndexSets(kx::Assignments& sets);
  void assignParameters(kx::Assignments& statements);
};

extern template class KX_External<KX_DISTRIBUTION3D>;
extern template class KX_Virtual<KX_DISTRIBUTION3D>;
