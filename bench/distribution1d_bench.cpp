// Cost of the one-dimensional distribution's equation operations against a
// plain loop over flat arrays that computes the same residuals and Jacobian
// values. Reported per benchmark: ns per equation (or non-zero), the ratio to
// the reference in the same run, and the host memory per grid node.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

#include "distribution1d/distribution1d.h"
#include "host/driver.h"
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

kxhost::ModelLibrary& library() {
  static kxhost::ModelLibrary lib(KX_LIBRARY_PATH);
  return lib;
}

std::size_t heapInUse() { return mallinfo2().uordblks; }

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

  Problem(const char* method, int nodes) {
    const std::size_t before = heapInUse();
    session = std::make_unique<kxhost::Session>(library());
    KX_ModelType& main = session->create("DISTRIBUTION1D");
    session->createReferencedInstances(main);
    session->fix("XDOMAIN.DISCRETIZATIONMETHOD", method);
    session->fix("XDOMAIN.NUMSECTIONS", std::to_string(kSections));
    session->fix("XDOMAIN.SPACINGPREFERENCE", std::to_string(1.0 / nodes));
    session->fix("XDOMAIN.HIGHESTORDERDERIVATIVE", "2");
    session->fix("INTEGRALS", "idx");
    session->setDims();
    session->settleAssignments();
    session->setUpEquations();
    session->fillVariables(1);
    model = &static_cast<KX_DISTRIBUTION1D&>(main);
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
      values.d2dx2.push_back(model->D2DX2(j).v());
      values.idx.push_back(model->IDX(j).v());
    }
    out.resize(static_cast<std::size_t>(std::max(equations, nonZeros)));
    checkAgainstReference(method);
  }

  // The reference must compute exactly what the model computes.
  void checkAgainstReference(const std::string& method) {
    session->evaluate();
    const auto r = reference::residuals(method, grid, values, out.data());
    if (r.equations != equations || std::memcmp(out.data(), session->residuals().data(), sizeof(double) * equations))
      throw std::runtime_error("the reference residuals differ from the model's for " + method);
    const auto j = reference::jacobian(method, grid, values, out.data());
    if (j.nonZeros != nonZeros || std::memcmp(out.data(), session->jacobian().data(), sizeof(double) * nonZeros))
      throw std::runtime_error("the reference Jacobian differs from the model's for " + method);
  }
};

Problem& problem(const char* method, int nodes) {
  library();  // loaded before the problems exist, so unloaded after they are gone
  static std::map<std::pair<std::string, int>, std::unique_ptr<Problem>> problems;
  auto& p = problems[{method, nodes}];
  if (!p) {
    problems.clear();  // one large problem at a time
    problems[{method, nodes}] = std::make_unique<Problem>(method, nodes);
    return *problems[{method, nodes}];
  }
  return *p;
}

// Seconds per call of f, measured over at least 50 ms.
template <class F>
double secondsPerCall(F&& f) {
  using clock = std::chrono::steady_clock;
  int calls = 0;
  const auto start = clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(clock::now() - start).count(); };
  while (elapsed() < 0.05 || calls < 3) {
    f();
    ++calls;
  }
  return elapsed() / calls;
}

void report(benchmark::State& state, const Problem& p, int count, double referenceSeconds) {
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(count) * state.iterations() * 1e-9,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["nodes"] = p.endNode + 1;
  state.counters["bytes_per_node"] = p.bytesPerNode;
  if (referenceSeconds > 0.0)
    state.counters["ratio"] = benchmark::Counter(referenceSeconds * state.iterations(),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Residuals(benchmark::State& state, const char* method, bool oneGroup) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  double* r = const_cast<double*>(p.session->residuals().data());
  // The method's own group holds all equations but the start value.
  const int group = oneGroup ? p.model->GroupBase() + groupOf(method) : 0;
  const int count = oneGroup ? p.equations - 1 : p.equations;
  for (auto _ : state) benchmark::DoNotOptimize(p.model->Residuals(r, group, 0));
  const double ref = secondsPerCall([&] { reference::residuals(method, p.grid, p.values, p.out.data()); });
  report(state, p, count, ref);
}

void Jacobian(benchmark::State& state, const char* method, bool oneGroup) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  double* v = const_cast<double*>(p.session->jacobian().data());
  const int group = oneGroup ? p.model->GroupBase() + groupOf(method) : 0;
  const int count = oneGroup ? p.nonZeros - 1 : p.nonZeros;
  for (auto _ : state) benchmark::DoNotOptimize(p.model->Jacobian(v, group, 0));
  const double ref = secondsPerCall([&] { reference::jacobian(method, p.grid, p.values, p.out.data()); });
  report(state, p, count, ref);
}

void SetUpEquations(benchmark::State& state, const char* method) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  kxhost::EquationRegistry& registry = p.session->registry();
  for (auto _ : state) {
    registry.reset();
    benchmark::DoNotOptimize(p.model->SetUpEquations());
  }
  report(state, p, p.equations, 0.0);
  p.session->setUpEquations();
}

void JacPattern(benchmark::State& state, const char* method) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  kxhost::EquationRegistry& registry = p.session->registry();
  registry.setRecording(false);
  for (auto _ : state) {
    registry.beginPattern();
    int* rows = registry.rows();
    int* cols = registry.cols();
    benchmark::DoNotOptimize(p.model->JacPattern(rows, cols, nullptr));
  }
  report(state, p, p.nonZeros, 0.0);
}

void DistributionAssignments(benchmark::State& state, const char* method) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    kxhost::beginAssignmentRun();
    benchmark::DoNotOptimize(p.model->ExecuteAssignments(kxhost::Session::kTopLevel, 0));
  }
  report(state, p, p.endNode + 1, 0.0);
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

// Ordered by method and grid size, so that each problem is built once.
void registerAll() {
  for (const char* method : kMethods)
    for (int nodes : {1000, 10000, 100000, 1000000}) {
      auto add = [&](const std::string& kind, auto function, auto... arguments) {
        benchmark::RegisterBenchmark((kind + "/" + method).c_str(), function, method, arguments...)
            ->Arg(nodes)
            ->Unit(benchmark::kMillisecond);
      };
      add("Residuals", Residuals, false);
      add("ResidualsOneGroup", Residuals, true);
      add("Jacobian", Jacobian, false);
      add("JacobianOneGroup", Jacobian, true);
      add("SetUpEquations", SetUpEquations);
      add("JacPattern", JacPattern);
      add("DistributionAssignments", DistributionAssignments);
    }
  benchmark::RegisterBenchmark("DomainAssignments", DomainAssignments)
      ->RangeMultiplier(8)
      ->Range(16, 262144)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
