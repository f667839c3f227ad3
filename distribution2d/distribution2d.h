// A real variable distributed over the node pairs of two domains, with its
// first and second partial derivatives along each and its integrals over x,
// over y and over both, defined by the equations of each domain's
// discretization method. Every array is indexed (x node, y node).
#pragma once

#include "distribution2d/notation.h"
#include "domains/domain.h"
#include "equations/group_walk.h"
#include "equations/grid.h"
#include "frame/multi_index_arrays.h"
#include "frame/templates.h"
#include "types/ports.h"
#include "types/skeleton.h"

class KX_DISTRIBUTION2D : public KX_GeneratedType<KX_DISTRIBUTION2D, KX_ModelTypeEx2> {
  friend class KX_GeneratedType<KX_DISTRIBUTION2D, KX_ModelTypeEx2>;

 public:
  using VariableArray = KX_ARRAY_II<KX_REALVARIABLE, KX_REALVARIABLE>;
  using DerivativeArray = KX_ARRAY_II<KX_PARTIALDERIVATIVE, KX_PARTIALDERIVATIVE>;
  using Axis = kx2d::Axis;
  using Integral = kx2d::Integral;
  using CrossRange = kx2d::CrossRange;
  using Node = kx::Node;
  using Section = kx::Section;
  // Groups 1 to 3 hold the integrals' start values; group 4 + 2m + d the rows
  // of method m (in the order of the walks below) along direction d.
  static constexpr int kStartGroups = 3;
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

  // The members by direction and by integral. Values are read through them
  // at each use.
  KX_DOMAIN& domain(Axis d) { return d == Axis::X ? *XDOMAIN : *YDOMAIN; }
  // HIGHESTORDER<d>DERIVATIVE and HIGHESTORDER<d>DERIVATIVEUSED.
  KX_INTEGERPARAMETER& declaredOrder(Axis d) {
    return d == Axis::X ? HIGHESTORDERXDERIVATIVE : HIGHESTORDERYDERIVATIVE;
  }
  KX_INTEGERPARAMETER& usedOrder(Axis d) {
    return d == Axis::X ? HIGHESTORDERXDERIVATIVEUSED : HIGHESTORDERYDERIVATIVEUSED;
  }
  DerivativeArray& firstDerivative(Axis d) { return d == Axis::X ? DDX : DDY; }
  DerivativeArray& secondDerivative(Axis d) { return d == Axis::X ? D2DX2 : D2DY2; }
  VariableArray& integral(Integral k) {
    VariableArray* const arrays[] = {&IDX, &IDY, &IDXDY};
    return *arrays[static_cast<int>(k)];
  }
  // INTEGRALS holds a name that asks for the integral (kx2d::namesOf).
  bool requested(Integral k);

  // The walk of the statements of group g (1 to kGroups), for any sink.
  template <class Sink> void walkGroup(int g, Sink& sink);

  // ------------------------------------------------------------------
  // The notation of the statements (defined in distribution2d/statements.h).
  // A line is the node-to-leaf accessor of an array along a direction, the
  // index across it fixed at a; the row forms of equations/row_forms.h take
  // lines. Every array access of the statements goes through these.

  auto V(Axis d, Node a);                     // VALUE
  auto D(Axis d, Node a);                     // DDX or DDY along d
  auto D2(Axis d, Node a);                    // D2DX2 or D2DY2 along d
  auto Q(Integral k, Node a);                 // integral k along its rows' direction
  auto integrand(Integral k, Node a);         // what k integrates: VALUE, or IDX for IDXDY
  auto element(Integral k, Node i, Node j);   // one element of integral k

  // The loops of the statements' tables. Each builds its set or range when
  // it is entered (a loop across d inside a block, from the groups of
  // kx2d::crossGroups found when the block is entered).
  // body(a) for the index across d over the range, a line of d's grid each,
  // whose rows eq takes (kx::GroupEquations::lines).
  template <class Eq, class Body> void forCross(Axis d, CrossRange range, const Eq& eq, const Body& body);
  // body(s) for the sections of d's domain.
  template <class Body> void forSections(Axis d, const Body& body);
  // body(a, s): the index across d over [0 : END] outside, the sections of d
  // inside; the nest of every first-derivative block.
  template <class Eq, class Body> void forLinesAndSections(Axis d, const Eq& eq, const Body& body);
  // body(a, s) for the rows of integral k: the x node across its direction
  // from firstLine(k) (IDX: the y node from 0) to END outside, the sections
  // inside.
  template <class Eq, class Body> void forIntegralLines(Integral k, const Eq& eq, const Body& body);
  // The rows of blockAt(a, s, n) for the element starts n of those sections
  // (kx::forElementBlocks).
  template <class Eq, class BlockAt>
  void forIntegralElementBlocks(Integral k, const Eq& eq, const BlockAt& blockAt);

  // The frame of a method group along d: nothing unless d's domain uses the
  // method (ignoring case); then firstDerivatives() when d's used order is
  // above 0, secondDerivatives() (which also writes the continuity rows) when
  // it is above 1, and integralRows(k) for each integral k built along d that
  // INTEGRALS asks for, in the order of kx2d::kIntegrals.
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
  // instantiates them for the three sinks (KX_DISTRIBUTION2D_WALKS).

  // Groups 1 to 3 (statements 1 to 4): integral k is zero where it starts.
  template <class Sink> void walkStartValues(Integral k, const kx::GroupEquations<Sink>& eq);

  // The method groups 4 to 23, one walk per method for both directions.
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
};

extern template class KX_External<KX_DISTRIBUTION2D>;
extern template class KX_Virtual<KX_DISTRIBUTION2D>;
