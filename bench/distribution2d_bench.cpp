// Cost of the two-dimensional distribution's equation operations against a
// plain loop over flat arrays that computes the same residuals and Jacobian
// values, for a finite-difference and a collocation method along both
// directions. Reported per benchmark: ns per equation (or non-zero), the
// ratio to the reference in the same run, and the host memory per grid node.
#include <memory>

#include "distribution2d/distribution2d.h"
#include "harness.h"
#include "reference.h"

namespace {

using bench::heapInUse;
using bench::library;
using Axis = KX_DISTRIBUTION2D::Axis;

const char* const kMethods[] = {"CFD2", "OCFE3"};

// The x group of a method: 4 for BFD1 and on, two groups per method.
int xGroupOf(const std::string& method) {
  const char* const order[] = {"BFD1", "BFD2", "FFD1", "FFD2", "CFD2", "CFD4", "UBFD4", "OCFE2", "OCFE3", "OCFE4"};
  for (int m = 0; m < 10; ++m)
    if (method == order[m]) return KX_DISTRIBUTION2D::kStartGroups + 1 + 2 * m;
  return 0;
}
constexpr int kSections = 4;

// A distribution over about `perDirection` nodes along x and along y, four
// sections each, with all three blocks (declared order 2) and the three
// integrals, set up, with its reference data.
struct Problem {
  std::unique_ptr<kxhost::Session> session;
  KX_DISTRIBUTION2D* model = nullptr;
  int equations = 0, nonZeros = 0, xGroupEquations = 0, xGroupNonZeros = 0;
  bench::Size size;
  reference::Grid2D grid;
  reference::Values2D values;
  std::vector<double> out;

  Problem(const std::string& method, int perDirection) {
    const std::size_t before = heapInUse();
    std::vector<std::pair<std::string, std::string>> fixes = {{"INTEGRALS", "idx,idy,idxdy"}};
    for (std::string domain : {"XDOMAIN.", "YDOMAIN."})
      fixes.insert(fixes.end(), {{domain + "DISCRETIZATIONMETHOD", method},
                                 {domain + "NUMSECTIONS", std::to_string(kSections)},
                                 {domain + "SPACINGPREFERENCE", std::to_string(1.0 / perDirection)},
                                 {domain + "HIGHESTORDERDERIVATIVE", "2"}});
    session = bench::setUpModel("DISTRIBUTION2D", fixes);
    model = &static_cast<KX_DISTRIBUTION2D&>(session->main());
    grid.x = along(Axis::X);
    grid.y = along(Axis::Y);
    grid.interiorX = model->domain(Axis::X).INTERIOR.v().Integers();
    grid.interiorY = model->domain(Axis::Y).INTERIOR.v().Integers();
    const int nodes = (grid.x.endNode() + 1) * (grid.y.endNode() + 1);
    size = {nodes, static_cast<double>(heapInUse() - before) / nodes};
    equations = session->registry().equationCount();
    nonZeros = session->registry().nonZeroCount();
    const kxhost::GroupCounts& xGroup = model->Equations().at(model->GroupBase() + xGroupOf(method));
    xGroupEquations = xGroup.equations;
    xGroupNonZeros = xGroup.setupNonZeros;
    readValues();
    out.resize(static_cast<std::size_t>(std::max(equations, nonZeros)));

    session->evaluate();
    bench::expectSameEntries(method + " residuals", session->residuals(), equations, out.data(), [&](double* to) {
      return reference::residuals2d(method, grid, values, to).equations;
    });
    bench::expectSameEntries(method + " Jacobian values", session->jacobian(), nonZeros, out.data(), [&](double* to) {
      return reference::jacobian2d(method, grid, values, to).nonZeros;
    });
  }

  reference::Grid along(Axis d) {
    KX_DOMAIN& domain = model->domain(d);
    reference::Grid g;
    g.sections = kSections;
    g.nodesPerSection = (*domain.SECTION)(1).NODECOUNT.v();
    g.polyPoints = domain.NUMPOLYPOINTS.v();
    for (int s = 1; s <= kSections; ++s) g.h.push_back((*domain.SECTION)(s).ELEMENTLENGTH.v());
    return g;
  }

  // Every element the equations read, flat; the second derivatives only
  // where their arrays have elements.
  void readValues() {
    const int nx = grid.x.endNode(), ny = grid.y.endNode();
    const std::size_t count = static_cast<std::size_t>(nx + 1) * (ny + 1);
    for (auto* array : {&values.value, &values.ddx, &values.ddy, &values.d2dx2, &values.d2dy2, &values.idx,
                        &values.idy, &values.idxdy})
      array->assign(count, 0.0);
    auto at = [ny](int i, int j) { return static_cast<std::size_t>(i) * (ny + 1) + j; };
    for (int i = 0; i <= nx; ++i)
      for (int j = 0; j <= ny; ++j) {
        values.value[at(i, j)] = (*model->VALUE)(i, j).v();
        values.ddx[at(i, j)] = model->DDX(i, j).v();
        values.ddy[at(i, j)] = model->DDY(i, j).v();
        values.idx[at(i, j)] = model->IDX(i, j).v();
        values.idy[at(i, j)] = model->IDY(i, j).v();
        values.idxdy[at(i, j)] = model->IDXDY(i, j).v();
      }
    for (int i : model->KX_D2DX2_SET1.v().Integers())
      for (int j : model->KX_D2DX2_SET2.v().Integers()) values.d2dx2[at(i, j)] = model->D2DX2(i, j).v();
    for (int i : model->KX_D2DY2_SET1.v().Integers())
      for (int j : grid.interiorY) values.d2dy2[at(i, j)] = model->D2DY2(i, j).v();
  }
};

Problem& problem(const char* method, int perDirection) {
  return bench::problem<Problem>(std::string(method), perDirection);
}

// All groups, or the method's x group alone.
void Residuals(benchmark::State& state, const char* method, bool xGroup) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  const int group = xGroup ? p.model->GroupBase() + xGroupOf(method) : 0;
  bench::measureResiduals(state, *p.session, *p.model, group, xGroup ? p.xGroupEquations : p.equations, p.size,
                          [&] { reference::residuals2d(method, p.grid, p.values, p.out.data()); });
}

void Jacobian(benchmark::State& state, const char* method, bool xGroup) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  const int group = xGroup ? p.model->GroupBase() + xGroupOf(method) : 0;
  bench::measureJacobian(state, *p.session, *p.model, group, xGroup ? p.xGroupNonZeros : p.nonZeros, p.size,
                         [&] { reference::jacobian2d(method, p.grid, p.values, p.out.data()); });
}

void SetUpEquations(benchmark::State& state, const char* method) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  bench::measureSetUp(state, *p.session, *p.model, p.equations, p.size);
}

void JacPattern(benchmark::State& state, const char* method) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  bench::measurePattern(state, *p.session, *p.model, p.nonZeros, p.size);
}

void DistributionAssignments(benchmark::State& state, const char* method) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  bench::measureAssignments(state, *p.model, p.size);
}

}  // namespace

// Ordered by method and grid size, so that each problem is built once; the
// argument is the node count along each direction (10^3 to 10^6 nodes).
void bench::registerAll() {
  const bench::Operations operations = {Residuals, Jacobian, SetUpEquations, JacPattern, DistributionAssignments,
                                         "XGroup"};
  for (const char* method : kMethods)
    for (int perDirection : {32, 100, 316, 1000})
      bench::registerOperations(method, perDirection, operations);
}
