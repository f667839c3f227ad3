// Cost of elements made on demand: a section's NUMELEMENTS fixed larger once
// the assignments have placed a small grid, so that the set-up walk reads
// past the grid and the arrays make the elements it asks for, one at a time,
// in the walk's order. Each row times the host sequence after the fix
// (dimensions, assignments, set-up) at n and at 4n elements, and for one and
// two dimensions a grid of the same nodes made by the assignments, timed
// from dimensions to set-up. Then a grid made coarser once settled.
#include <malloc.h>

#include <algorithm>
#include <string>

#include "harness.h"
#include "host/equations.h"

namespace {

struct Model {
  const char* name;
  const char* type;
  bench::Fixes fixes;  // before the first assignments
  int nodesPerElement;
};

// OCFE3 along x (the other directions as their defaults), and BFD2 with the
// second derivatives declared and "idx".
const Model kModels[] = {
    {"1D/OCFE3", "DISTRIBUTION1D", {{"XDOMAIN.DISCRETIZATIONMETHOD", "OCFE3"}, {"XDOMAIN.NUMSECTIONS", "1"}}, 3},
    {"1D/BFD2",
     "DISTRIBUTION1D",
     {{"XDOMAIN.DISCRETIZATIONMETHOD", "BFD2"},
      {"XDOMAIN.NUMSECTIONS", "1"},
      {"XDOMAIN.HIGHESTORDERDERIVATIVE", "2"},
      {"HIGHESTORDERXDERIVATIVE", "2"},
      {"INTEGRALS", "idx"}},
     1},
    {"2D/OCFE3", "DISTRIBUTION2D", {{"XDOMAIN.DISCRETIZATIONMETHOD", "OCFE3"}, {"XDOMAIN.NUMSECTIONS", "1"}}, 3},
    {"3D/OCFE3", "DISTRIBUTION3D", {{"XDOMAIN.DISCRETIZATIONMETHOD", "OCFE3"}, {"XDOMAIN.NUMSECTIONS", "1"}}, 3},
};

// Seconds of the host sequence from dimensions to set-up on a new session of
// the model: with `later` fixed once the first assignments have settled, or,
// when later is empty, with `fixes` alone.
double setUpSeconds(const Model& model, const bench::Fixes& fixes, const bench::Fixes& later) {
  kxhost::Session session(bench::library());
  session.createReferencedInstances(session.create(model.type));
  for (const auto& [path, value] : fixes) session.fix(path, value);
  if (!later.empty()) {
    session.setDims();
    session.settleAssignments();
    for (const auto& [path, value] : later) session.fix(path, value);
  }
  const auto start = bench::Clock::now();
  session.setDims();
  session.settleAssignments();
  session.setUpEquations();
  return bench::secondsSince(start);
}

// The row's time (manual) is the best of three runs of the sequence after
// the fix, each on a new session, built and released outside it; so is the
// grid's.
double bestOfThree(const Model& model, const bench::Fixes& fixes, const bench::Fixes& later) {
  double best = setUpSeconds(model, fixes, later);
  for (int run = 1; run < 3; ++run) best = std::min(best, setUpSeconds(model, fixes, later));
  return best;
}

void ElementsMadeOnDemand(benchmark::State& state, const Model& model) {
  const auto elements = static_cast<int>(state.range(0));
  const bench::Fixes later = {{"XDOMAIN.SECTION(1).NUMELEMENTS", std::to_string(elements)}};
  double seconds = 0.0;
  for (auto _ : state) {
    seconds = bestOfThree(model, model.fixes, later);
    state.SetIterationTime(seconds);
  }
  state.counters["elements"] = elements;
  state.counters["ns_per_element"] = seconds * 1e9 / elements;
  // The same nodes along x, one section, placed by the assignments.
  if (model.type != std::string("DISTRIBUTION3D")) {
    bench::Fixes grid = model.fixes;
    grid.push_back({"XDOMAIN.SPACINGPREFERENCE", kxhost::realText(1.0 / (model.nodesPerElement * elements))});
    const double gridSeconds = bestOfThree(model, grid, {});
    state.counters["grid_ms"] = gridSeconds * 1e3;
    state.counters["grid_ratio"] = seconds / gridSeconds;
  }
}

// A grid made coarser once settled, n nodes down to 1,000 (1D BFD1, all
// three blocks): the elements its sets no longer hold go once the
// assignments have settled again, in time linear in the arrays. Timed from
// dimensions to the settled assignments, against the same 1,000 nodes
// settled on a session that never had more.
double coarsenedSeconds(long long nodes) {
  kxhost::Session session(bench::library());
  session.createReferencedInstances(session.create("DISTRIBUTION1D"));
  if (nodes > 0) {
    session.fix("XDOMAIN.SPACINGPREFERENCE", kxhost::realText(1.0 / static_cast<double>(nodes)));
    session.setDims();
    session.settleAssignments();
  }
  session.fix("XDOMAIN.SPACINGPREFERENCE", "0.001");
  const auto start = bench::Clock::now();
  session.setDims();
  session.settleAssignments();
  return bench::secondsSince(start);
}

void GridCoarsened(benchmark::State& state) {
  const auto nodes = state.range(0);
  double seconds = 0.0;
  for (auto _ : state) {
    seconds = coarsenedSeconds(nodes);
    state.SetIterationTime(seconds);
  }
  state.counters["ns_per_dropped_node"] = seconds * 1e9 / static_cast<double>(nodes - 1000);
  state.counters["at_once_ms"] = coarsenedSeconds(0) * 1e3;
}

}  // namespace

// Each model at n and 4n elements, the sizes at which elements made one at
// a time used to take seconds. The heap keeps what is freed (no trimming, no
// mapping of its own for a large block), so that each run is timed on memory
// the process has touched before, at either size: otherwise the page faults
// of fresh memory weigh on the larger size alone, whose runs outgrow what
// the smaller left.
void bench::registerAll() {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const int sizes[] = {15000, 20000, 3000, 500};
  for (int m = 0; m < 4; ++m)
    benchmark::RegisterBenchmark((std::string("ElementsMadeOnDemand/") + kModels[m].name).c_str(),
                                 ElementsMadeOnDemand, kModels[m])
        ->Arg(sizes[m])
        ->Arg(4 * sizes[m])
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("GridCoarsened/1D/BFD1", GridCoarsened)
      ->Arg(100000)
      ->Arg(1000000)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}
