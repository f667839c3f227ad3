// What the distribution benchmarks share: the model library, their problems
// built one at a time, the check that a reference computes what the model
// computes, the heap in use, a reference's seconds per call, and the
// counters every benchmark reports.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/driver.h"

namespace measure {

inline kxhost::ModelLibrary& library() {
  static kxhost::ModelLibrary lib(KX_LIBRARY_PATH);
  return lib;
}

// The problem of a method and grid size, built when first asked for; one
// large problem at a time.
template <class Problem>
Problem& problem(const char* method, int nodes) {
  library();  // loaded before the problems exist, so unloaded after they are gone
  static std::map<std::pair<std::string, int>, std::unique_ptr<Problem>> problems;
  auto& p = problems[{method, nodes}];
  if (!p) {
    problems.clear();
    problems[{method, nodes}] = std::make_unique<Problem>(method, nodes);
    return *problems[{method, nodes}];
  }
  return *p;
}

// The reference must compute exactly what the model computes, bit for bit:
// `residuals(out)` and `jacobian(out)` write the reference's values and
// return their counts.
template <class Residuals, class Jacobian>
void checkAgainstReference(kxhost::Session& session, const std::string& method, int equations, int nonZeros,
                           std::vector<double>& out, const Residuals& residuals, const Jacobian& jacobian) {
  auto expectSame = [&](const std::vector<double>& model, int count, int referenceCount, const char* what) {
    if (referenceCount != count || std::memcmp(out.data(), model.data(), sizeof(double) * count) != 0)
      throw std::runtime_error(std::string("the reference ") + what + " differ from the model's for " + method);
  };
  session.evaluate();
  expectSame(session.residuals(), equations, residuals(out.data()).equations, "residuals");
  expectSame(session.jacobian(), nonZeros, jacobian(out.data()).nonZeros, "Jacobian values");
}

inline std::size_t heapInUse() { return mallinfo2().uordblks; }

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

// ns per item (equation or non-zero), the grid's nodes, the host memory per
// node and, with a reference time, the library's time over the reference's.
inline void report(benchmark::State& state, int count, double nodes, double bytesPerNode, double referenceSeconds) {
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(count) * state.iterations() * 1e-9,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["nodes"] = nodes;
  state.counters["bytes_per_node"] = bytesPerNode;
  if (referenceSeconds > 0.0)
    state.counters["ratio"] = benchmark::Counter(referenceSeconds * state.iterations(),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace measure
