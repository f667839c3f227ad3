// What the distributions' benchmarks share: the model library, the heap in
// use, the problems (a distribution set up in a session, with the flat-array
// reference that computes the same values), the timers, the counters every
// row reports, and the rows of the equation operations.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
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

// Every heap block in use: those the allocator carves from its arenas and
// the large ones it maps on their own (a grid's long vectors).
inline std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The methods in the order of the distributions' method groups.
inline int methodNumber(const std::string& method) {
  const char* const order[] = {"BFD1", "BFD2", "FFD1", "FFD2", "CFD2", "CFD4", "UBFD4", "OCFE2", "OCFE3", "OCFE4"};
  for (int m = 0; m < 10; ++m)
    if (method == order[m]) return m;
  throw std::invalid_argument("no such method: " + method);
}

using Fixes = std::vector<std::pair<std::string, std::string>>;

// The size of a problem, for the counters: its grid nodes, and per node the
// heap of the whole session (model, equation registry, residual and Jacobian
// vectors) and of the model alone (its arrays and its domains).
struct Size {
  int nodes = 0;
  double bytesPerNode = 0.0;
  double modelBytesPerNode = 0.0;
};

// A distribution set up in a session, as the rows measure it. Each benchmark
// program's Problem derives from it: its constructor calls setUp, reads its
// grid and values for the reference, then calls finish.
class Distribution {
 public:
  Distribution() = default;
  Distribution(const Distribution&) = delete;
  Distribution& operator=(const Distribution&) = delete;
  virtual ~Distribution() = default;

  // The reference's residuals (or Jacobian values) into `out`, in the order
  // of the model's walk; returns how many it wrote.
  virtual int reference(double* out, bool jacobian) const = 0;

  std::unique_ptr<kxhost::Session> session;
  KX_ModelType* model = nullptr;
  int equations = 0, nonZeros = 0;
  // The host group that the one-group rows evaluate, and its counts.
  int oneGroup = 0, oneGroupEquations = 0, oneGroupNonZeros = 0;
  Size size;
  std::vector<double> out;  // what the reference writes

 protected:
  // The session: a new model of `type` with a domain for each of its
  // references, `fixes` applied, the assignments settled, the equations set
  // up and the variables filled in. So that the heap counted is this
  // problem's only, the same model is built and dropped first with
  // `tinyFixes`: what an earlier problem left in the library's caches (the
  // registry's equations, the values its last assignment run changed, the
  // set values kept for the next computation) goes then. The first problem
  // of a program is built and dropped once more before that: the host keeps
  // its log of the values an assignment run changes at the largest size it
  // reached (about half a megabyte), which no later problem is charged for.
  void setUp(const char* type, const Fixes& tinyFixes, const Fixes& fixes) {
    static bool hostBuffersGrown = false;
    if (!hostBuffersGrown) build(type, fixes);
    hostBuffersGrown = true;
    build(type, tinyFixes);
    session.reset();
    const std::size_t before = heapInUse();
    m_modelBytes = build(type, fixes);
    m_sessionBytes = heapInUse() - before;
    model = &session->main();
    equations = session->registry().equationCount();
    nonZeros = session->registry().nonZeroCount();
  }

  // The counts per node, the one-group rows' group, and the check that the
  // reference computes exactly what the model computes, bit for bit.
  void finish(const std::string& method, int nodes, int group) {
    size = {nodes, static_cast<double>(m_sessionBytes) / nodes, static_cast<double>(m_modelBytes) / nodes};
    oneGroup = group;
    const kxhost::GroupCounts& counts = model->Equations().at(group);
    oneGroupEquations = counts.equations;
    oneGroupNonZeros = counts.setupNonZeros;
    out.resize(static_cast<std::size_t>(std::max(equations, nonZeros)));
    session->evaluate();
    expectSame(method + " residuals", session->residuals(), equations, false);
    expectSame(method + " Jacobian values", session->jacobian(), nonZeros, true);
  }

 private:
  // Builds the session; returns the heap its model and domains took up to
  // the end of the assignments.
  std::size_t build(const char* type, const Fixes& fixes) {
    session = std::make_unique<kxhost::Session>(library());
    const std::size_t before = heapInUse();
    session->createReferencedInstances(session->create(type));
    for (const auto& [path, value] : fixes) session->fix(path, value);
    session->setDims();
    session->settleAssignments();
    const std::size_t modelBytes = heapInUse() - before;
    session->setUpEquations();
    session->fillVariables(1);
    return modelBytes;
  }

  void expectSame(const std::string& what, const std::vector<double>& model, int count, bool jacobian) {
    const int written = reference(out.data(), jacobian);
    if (written != count || std::memcmp(out.data(), model.data(), sizeof(double) * static_cast<std::size_t>(count)) != 0)
      throw std::runtime_error("the reference " + what + " differ from the model's");
  }

  std::size_t m_modelBytes = 0, m_sessionBytes = 0;
};

// One problem at a time, built on first use from its arguments and kept
// while the benchmarks that follow ask for the same one.
template <class P, class... Arguments>
P& problem(const Arguments&... arguments) {
  library();  // loaded before the problems exist, so unloaded after they are gone
  static std::unique_ptr<P> current;
  static std::tuple<Arguments...> currentArguments;
  if (!current || currentArguments != std::tuple<Arguments...>(arguments...)) {
    current.reset();
    current = std::make_unique<P>(arguments...);
    currentArguments = std::tuple<Arguments...>(arguments...);
  }
  return *current;
}

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds per iteration of the benchmark's loop, each running `body`.
template <class F>
double secondsPerIteration(benchmark::State& state, const F& body) {
  const auto start = Clock::now();
  for (auto _ : state) body();
  const double seconds = secondsSince(start);
  return state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0.0;
}

// Seconds per call of f, measured over at least 50 ms.
template <class F>
double secondsPerCall(const F& f) {
  int calls = 0;
  const auto start = Clock::now();
  while (secondsSince(start) < 0.05 || calls < 3) {
    f();
    ++calls;
  }
  return secondsSince(start) / calls;
}

// The counters of a row, plain numbers: ns per item (equation, non-zero or
// node), the grid, the heap per node and, with a reference time, the
// model's time over the reference's.
inline void report(benchmark::State& state, const Size& size, int count, double seconds, double referenceSeconds) {
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ns_per_item"] = count > 0 ? seconds * 1e9 / count : 0.0;
  state.counters["nodes"] = size.nodes;
  state.counters["bytes_per_node"] = size.bytesPerNode;
  state.counters["model_bytes_per_node"] = size.modelBytesPerNode;
  if (referenceSeconds > 0.0) state.counters["ratio"] = seconds / referenceSeconds;
}

// The rows of a problem. The one-group rows set the group's time against
// the reference's for all groups.
template <class P>
P& problemOf(benchmark::State& state, const char* method) {
  return problem<P>(std::string(method), static_cast<int>(state.range(0)));
}

// Residuals or Jacobian values, of all groups or of the one group.
template <class P>
void evaluationRow(benchmark::State& state, const char* method, bool jacobian, bool oneGroup) {
  P& p = problemOf<P>(state, method);
  KX_ModelType& model = *p.model;
  double* to = const_cast<double*>((jacobian ? p.session->jacobian() : p.session->residuals()).data());
  const int group = oneGroup ? p.oneGroup : 0;
  const double seconds = secondsPerIteration(state, [&] {
    benchmark::DoNotOptimize(jacobian ? model.Jacobian(to, group, 0) : model.Residuals(to, group, 0));
  });
  const int count = jacobian ? (oneGroup ? p.oneGroupNonZeros : p.nonZeros)
                             : (oneGroup ? p.oneGroupEquations : p.equations);
  report(state, p.size, count, seconds, secondsPerCall([&] { p.reference(p.out.data(), jacobian); }));
}

template <class P>
void setUpRow(benchmark::State& state, const char* method) {
  P& p = problemOf<P>(state, method);
  kxhost::EquationRegistry& registry = p.session->registry();
  const double seconds = secondsPerIteration(state, [&] {
    registry.reset();
    benchmark::DoNotOptimize(p.model->SetUpEquations());
  });
  report(state, p.size, p.equations, seconds, 0.0);
  p.session->setUpEquations();
}

template <class P>
void patternRow(benchmark::State& state, const char* method) {
  P& p = problemOf<P>(state, method);
  kxhost::EquationRegistry& registry = p.session->registry();
  registry.setRecording(false);
  const double seconds = secondsPerIteration(state, [&] {
    registry.beginPattern();
    int* rows = registry.rows();
    int* cols = registry.cols();
    benchmark::DoNotOptimize(p.model->JacPattern(rows, cols, nullptr));
  });
  report(state, p.size, p.nonZeros, seconds, 0.0);
}

template <class P>
void assignmentsRow(benchmark::State& state, const char* method) {
  P& p = problemOf<P>(state, method);
  const double seconds = secondsPerIteration(state, [&] {
    kxhost::beginAssignmentRun();
    benchmark::DoNotOptimize(p.model->ExecuteAssignments(kxhost::Session::kTopLevel, 0));
  });
  report(state, p.size, p.size.nodes, seconds, 0.0);
}

// The rows of one problem, in the order they run: residuals and Jacobian
// values of all groups and of one group (named `oneGroup`), set-up, pattern
// and assignments.
template <class P>
void registerOperations(const char* method, int argument, const char* oneGroup) {
  auto add = [&](const std::string& kind, auto function, auto... arguments) {
    benchmark::RegisterBenchmark((kind + "/" + method).c_str(), function, method, arguments...)
        ->Arg(argument)
        ->Unit(benchmark::kMillisecond);
  };
  for (bool jacobian : {false, true}) {
    const std::string kind = jacobian ? "Jacobian" : "Residuals";
    add(kind, evaluationRow<P>, jacobian, false);
    add(kind + oneGroup, evaluationRow<P>, jacobian, true);
  }
  add("SetUpEquations", setUpRow<P>);
  add("JacPattern", patternRow<P>);
  add("DistributionAssignments", assignmentsRow<P>);
}

}  // namespace bench
