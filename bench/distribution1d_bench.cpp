// Cost of the one-dimensional distribution's equation operations against a
// plain loop over flat arrays that computes the same residuals and Jacobian
// values. Reported per benchmark: ns per equation (or non-zero), the ratio to
// the reference in the same run, and the host memory per grid node.
#include <memory>

#include "distribution1d/distribution1d.h"
#include "harness.h"
#include "reference.h"

namespace {

const char* const kMethods[] = {"BFD1", "CFD2", "CFD4", "OCFE3"};

// The group of a method within the model: 2 for BFD1 and on in this order.
int groupOf(const std::string& method) {
  const char* const order[] = {"BFD1", "BFD2", "FFD1", "FFD2", "CFD2", "CFD4", "UBFD4", "OCFE2", "OCFE3", "OCFE4"};
  for (int g = 0; g < 10; ++g)
    if (method == order[g]) return g + 2;
  return 0;
}
constexpr int kSections = 4;

using bench::heapInUse;
using bench::library;

// A distribution over a domain of about `nodes` nodes in four sections, with
// all three blocks (USED 2) and "idx", set up, with its reference data.
struct Problem {
  std::unique_ptr<kxhost::Session> session;
  KX_DISTRIBUTION1D* model = nullptr;
  int equations = 0, nonZeros = 0, endNode = 0;
  double bytesPerNode = 0.0;
  reference::Grid grid;
  reference::Values values;
  std::vector<double> out;

  Problem(const std::string& method, int nodes) {
    const std::size_t before = heapInUse();
    session = bench::setUpModel("DISTRIBUTION1D", {{"XDOMAIN.DISCRETIZATIONMETHOD", method},
                                                   {"XDOMAIN.NUMSECTIONS", std::to_string(kSections)},
                                                   {"XDOMAIN.SPACINGPREFERENCE", std::to_string(1.0 / nodes)},
                                                   {"XDOMAIN.HIGHESTORDERDERIVATIVE", "2"},
                                                   {"INTEGRALS", "idx"}});
    model = &static_cast<KX_DISTRIBUTION1D&>(session->main());
    KX_DOMAIN& domain = *model->XDOMAIN;
    endNode = domain.ENDNODE.v();
    bytesPerNode = static_cast<double>(heapInUse() - before) / (endNode + 1);
    equations = session->registry().equationCount();
    nonZeros = session->registry().nonZeroCount();

    grid.sections = kSections;
    grid.nodesPerSection = (*domain.SECTION)(1).NODECOUNT.v();
    grid.polyPoints = domain.NUMPOLYPOINTS.v();
    for (int s = 1; s <= kSections; ++s) grid.h.push_back((*domain.SECTION)(s).ELEMENTLENGTH.v());
    for (int j = 0; j <= endNode; ++j) {
      values.value.push_back((*model->VALUE)(j).v());
      values.ddx.push_back(model->DDX(j).v());
      values.idx.push_back(model->IDX(j).v());
    }
    // The second derivatives only where their array has elements: reading
    // others would make them.
    values.d2dx2.assign(values.value.size(), 0.0);
    for (int j : model->KX_D2DX2_SET1.v().Integers()) values.d2dx2[static_cast<std::size_t>(j)] = model->D2DX2(j).v();
    out.resize(static_cast<std::size_t>(std::max(equations, nonZeros)));
    checkAgainstReference(method);
  }

  void checkAgainstReference(const std::string& method) {
    session->evaluate();
    bench::expectSameEntries(method + " residuals", session->residuals(), equations, out.data(), [&](double* to) {
      return reference::residuals(method, grid, values, to).equations;
    });
    bench::expectSameEntries(method + " Jacobian values", session->jacobian(), nonZeros, out.data(), [&](double* to) {
      return reference::jacobian(method, grid, values, to).nonZeros;
    });
  }

  bench::Size size() const { return {endNode + 1, bytesPerNode}; }
};

Problem& problem(const char* method, int nodes) { return bench::problem<Problem>(std::string(method), nodes); }

void Residuals(benchmark::State& state, const char* method, bool oneGroup) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  // The method's own group holds all equations but the start value.
  const int group = oneGroup ? p.model->GroupBase() + groupOf(method) : 0;
  bench::measureResiduals(state, *p.session, *p.model, group, oneGroup ? p.equations - 1 : p.equations, p.size(),
                          [&] { reference::residuals(method, p.grid, p.values, p.out.data()); });
}

void Jacobian(benchmark::State& state, const char* method, bool oneGroup) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  const int group = oneGroup ? p.model->GroupBase() + groupOf(method) : 0;
  bench::measureJacobian(state, *p.session, *p.model, group, oneGroup ? p.nonZeros - 1 : p.nonZeros, p.size(),
                         [&] { reference::jacobian(method, p.grid, p.values, p.out.data()); });
}

void SetUpEquations(benchmark::State& state, const char* method) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  bench::measureSetUp(state, *p.session, *p.model, p.equations, p.size());
}

void JacPattern(benchmark::State& state, const char* method) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  bench::measurePattern(state, *p.session, *p.model, p.nonZeros, p.size());
}

void DistributionAssignments(benchmark::State& state, const char* method) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  bench::measureAssignments(state, *p.model, p.size());
}

void DomainAssignments(benchmark::State& state) {
  kxhost::Session session(library());
  KX_ModelType& domain = session.create("DOMAIN");
  session.fix("NUMSECTIONS", std::to_string(state.range(0)));
  session.setDims();
  session.settleAssignments();
  for (auto _ : state) {
    kxhost::beginAssignmentRun();
    benchmark::DoNotOptimize(domain.ExecuteAssignments(kxhost::Session::kTopLevel, 0));
  }
  state.counters["sections"] = static_cast<double>(state.range(0));
  // Time per section: flat where the assignments are linear in the sections.
  state.counters["s_per_section"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

}  // namespace

// Ordered by method and grid size, so that each problem is built once.
void bench::registerAll() {
  const bench::Operations operations = {Residuals, Jacobian, SetUpEquations, JacPattern, DistributionAssignments,
                                         "OneGroup"};
  for (const char* method : kMethods)
    for (int nodes : {1000, 10000, 100000, 1000000})
      bench::registerOperations(method, nodes, operations);
  benchmark::RegisterBenchmark("DomainAssignments", DomainAssignments)
      ->RangeMultiplier(8)
      ->Range(16, 262144)
      ->Unit(benchmark::kMillisecond);
}
