// Cost of the one-dimensional distribution's equation operations against a
// plain loop over flat arrays that computes the same residuals and Jacobian
// values. Reported per benchmark, as plain numbers: ns per equation (or
// non-zero), the ratio to the reference in the same run, and the host memory
// per grid node.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

#include "problem.h"

namespace {

const char* const kMethods[] = {"BFD1", "CFD2", "CFD4", "OCFE3"};

using bench::Problem;
using bench::groupOf;
using bench::library;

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

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Seconds per call of f, measured over at least 50 ms.
template <class F>
double secondsPerCall(F&& f) {
  int calls = 0;
  const auto start = Clock::now();
  while (secondsSince(start) < 0.05 || calls < 3) {
    f();
    ++calls;
  }
  return secondsSince(start) / calls;
}

// Runs the benchmark's loop over f and returns the seconds per call.
template <class F>
double timeLoop(benchmark::State& state, F&& f) {
  const auto start = Clock::now();
  for (auto _ : state) f();
  return secondsSince(start) / static_cast<double>(state.iterations());
}

// The counters, as plain numbers: ns per item, the ratio to the reference's
// time in the same run (when there is one), host bytes per grid node.
void report(benchmark::State& state, const Problem& p, int count, double seconds, double referenceSeconds) {
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ns_per_item"] = seconds * 1e9 / count;
  state.counters["nodes"] = p.endNode + 1;
  state.counters["bytes_per_node"] = p.bytesPerNode;
  if (referenceSeconds > 0.0) state.counters["ratio"] = seconds / referenceSeconds;
}

void Residuals(benchmark::State& state, const char* method, bool oneGroup) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  double* r = const_cast<double*>(p.session->residuals().data());
  // The method's own group holds all equations but the start value.
  const int group = oneGroup ? p.model->GroupBase() + groupOf(method) : 0;
  const int count = oneGroup ? p.equations - 1 : p.equations;
  const double seconds = timeLoop(state, [&] { benchmark::DoNotOptimize(p.model->Residuals(r, group, 0)); });
  const double ref = secondsPerCall([&] { reference::residuals(method, p.grid, p.values, p.out.data()); });
  report(state, p, count, seconds, ref);
}

void Jacobian(benchmark::State& state, const char* method, bool oneGroup) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  double* v = const_cast<double*>(p.session->jacobian().data());
  const int group = oneGroup ? p.model->GroupBase() + groupOf(method) : 0;
  const int count = oneGroup ? p.nonZeros - 1 : p.nonZeros;
  const double seconds = timeLoop(state, [&] { benchmark::DoNotOptimize(p.model->Jacobian(v, group, 0)); });
  const double ref = secondsPerCall([&] { reference::jacobian(method, p.grid, p.values, p.out.data()); });
  report(state, p, count, seconds, ref);
}

void SetUpEquations(benchmark::State& state, const char* method) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  kxhost::EquationRegistry& registry = p.session->registry();
  const double seconds = timeLoop(state, [&] {
    registry.reset();
    benchmark::DoNotOptimize(p.model->SetUpEquations());
  });
  report(state, p, p.equations, seconds, 0.0);
  p.session->setUpEquations();
}

void JacPattern(benchmark::State& state, const char* method) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  kxhost::EquationRegistry& registry = p.session->registry();
  registry.setRecording(false);
  const double seconds = timeLoop(state, [&] {
    registry.beginPattern();
    int* rows = registry.rows();
    int* cols = registry.cols();
    benchmark::DoNotOptimize(p.model->JacPattern(rows, cols, nullptr));
  });
  report(state, p, p.nonZeros, seconds, 0.0);
}

void DistributionAssignments(benchmark::State& state, const char* method) {
  Problem& p = problem(method, static_cast<int>(state.range(0)));
  const double seconds = timeLoop(state, [&] {
    kxhost::beginAssignmentRun();
    benchmark::DoNotOptimize(p.model->ExecuteAssignments(kxhost::Session::kTopLevel, 0));
  });
  report(state, p, p.endNode + 1, seconds, 0.0);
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
      ->RangeMultiplier(2)
      ->Range(16, 1024)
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
