// What the distributions' benchmarks share: the model library, the heap in
// use, a timer for the reference loops, the counters every row reports, and
// the equation operations measured against the reference.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/driver.h"

namespace bench {

// Each benchmark program registers its rows here; bench/main.cpp runs them.
void registerAll();

inline kxhost::ModelLibrary& library() {
  static kxhost::ModelLibrary lib(KX_LIBRARY_PATH);
  return lib;
}

inline std::size_t heapInUse() { return mallinfo2().uordblks; }

// A session whose main instance is a new model of `type`, with a domain for
// each of its references, the values fixed by path, the equations set up
// and the variables filled in.
inline std::unique_ptr<kxhost::Session> setUpModel(const char* type,
                                                   const std::vector<std::pair<std::string, std::string>>& fixes) {
  auto session = std::make_unique<kxhost::Session>(library());
  session->createReferencedInstances(session->create(type));
  for (const auto& [path, value] : fixes) session->fix(path, value);
  session->setDims();
  session->settleAssignments();
  session->setUpEquations();
  session->fillVariables(1);
  return session;
}

// One problem at a time, built on first use from its arguments and kept
// while the benchmarks that follow ask for the same one.
template <class Problem, class... Arguments>
Problem& problem(const Arguments&... arguments) {
  library();  // loaded before the problems exist, so unloaded after they are gone
  static std::unique_ptr<Problem> current;
  static std::tuple<Arguments...> currentArguments;
  if (!current || currentArguments != std::tuple<Arguments...>(arguments...)) {
    current.reset();
    current = std::make_unique<Problem>(arguments...);
    currentArguments = std::tuple<Arguments...>(arguments...);
  }
  return *current;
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

// The size of a problem, for the counters.
struct Size {
  int nodes = 0;
  double bytesPerNode = 0.0;
};

// Time per item (equation or non-zero), the grid, the host memory per node
// and, with a reference time, the ratio of the model's time to it.
inline void report(benchmark::State& state, const Size& size, int count, double referenceSeconds) {
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(count) * state.iterations() * 1e-9,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["nodes"] = size.nodes;
  state.counters["bytes_per_node"] = size.bytesPerNode;
  if (referenceSeconds > 0.0)
    state.counters["ratio"] = benchmark::Counter(referenceSeconds * state.iterations(),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The reference must compute exactly what the model computes: `compute`
// writes the reference's entries into `out` and returns their count.
template <class Compute>
void expectSameEntries(const std::string& what, const std::vector<double>& model, int count, double* out,
                       const Compute& compute) {
  const int written = compute(out);
  if (written != count || std::memcmp(out, model.data(), sizeof(double) * static_cast<std::size_t>(count)) != 0)
    throw std::runtime_error("the reference " + what + " differ from the model's");
}

// The equation operations of a model set up in a session, each one row:
// residuals and Jacobian values of `group` (0: all) against a reference
// loop, set-up and pattern, the assignments.
template <class Reference>
void measureResiduals(benchmark::State& state, kxhost::Session& session, KX_ModelType& model, int group, int count,
                      const Size& size, const Reference& reference) {
  double* r = const_cast<double*>(session.residuals().data());
  for (auto _ : state) benchmark::DoNotOptimize(model.Residuals(r, group, 0));
  report(state, size, count, secondsPerCall(reference));
}

template <class Reference>
void measureJacobian(benchmark::State& state, kxhost::Session& session, KX_ModelType& model, int group, int count,
                     const Size& size, const Reference& reference) {
  double* v = const_cast<double*>(session.jacobian().data());
  for (auto _ : state) benchmark::DoNotOptimize(model.Jacobian(v, group, 0));
  report(state, size, count, secondsPerCall(reference));
}

inline void measureSetUp(benchmark::State& state, kxhost::Session& session, KX_ModelType& model, int count,
                         const Size& size) {
  kxhost::EquationRegistry& registry = session.registry();
  for (auto _ : state) {
    registry.reset();
    benchmark::DoNotOptimize(model.SetUpEquations());
  }
  report(state, size, count, 0.0);
  session.setUpEquations();
}

inline void measurePattern(benchmark::State& state, kxhost::Session& session, KX_ModelType& model, int count,
                           const Size& size) {
  kxhost::EquationRegistry& registry = session.registry();
  registry.setRecording(false);
  for (auto _ : state) {
    registry.beginPattern();
    int* rows = registry.rows();
    int* cols = registry.cols();
    benchmark::DoNotOptimize(model.JacPattern(rows, cols, nullptr));
  }
  report(state, size, count, 0.0);
}

inline void measureAssignments(benchmark::State& state, KX_ModelType& model, const Size& size) {
  for (auto _ : state) {
    kxhost::beginAssignmentRun();
    benchmark::DoNotOptimize(model.ExecuteAssignments(kxhost::Session::kTopLevel, 0));
  }
  report(state, size, size.nodes, 0.0);
}

// The rows of one problem, in the order they run: residuals and Jacobian
// values of all groups and of one group, set-up, pattern and assignments.
struct Operations {
  void (*residuals)(benchmark::State&, const char* method, bool oneGroup);
  void (*jacobian)(benchmark::State&, const char* method, bool oneGroup);
  void (*setUp)(benchmark::State&, const char* method);
  void (*pattern)(benchmark::State&, const char* method);
  void (*assignments)(benchmark::State&, const char* method);
  const char* oneGroup;  // how the one-group rows are named
};

inline void registerOperations(const char* method, int argument, const Operations& o) {
  auto add = [&](const std::string& kind, auto function, auto... arguments) {
    benchmark::RegisterBenchmark((kind + "/" + method).c_str(), function, method, arguments...)
        ->Arg(argument)
        ->Unit(benchmark::kMillisecond);
  };
  add("Residuals", o.residuals, false);
  add(std::string("Residuals") + o.oneGroup, o.residuals, true);
  add("Jacobian", o.jacobian, false);
  add(std::string("Jacobian") + o.oneGroup, o.jacobian, true);
  add("SetUpEquations", o.setUp);
  add("JacPattern", o.pattern);
  add("DistributionAssignments", o.assignments);
}

}  // namespace bench
