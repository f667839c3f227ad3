// Cost of kxrun's reports, the text one and the JSON one, on the
// one-dimensional distribution as its sections grow: time and output per
// equation, and the heap the report itself takes at its peak, per equation.
#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>

#include "harness.h"
#include "report.h"

// Every allocation through operator new counted, so that a row can tell the
// report's own peak from what the session holds before it starts.
namespace {

std::size_t g_inUse = 0;
std::size_t g_peak = 0;

void* counted(void* block) {
  if (block == nullptr) throw std::bad_alloc();
  g_inUse += malloc_usable_size(block);
  if (g_inUse > g_peak) g_peak = g_inUse;
  return block;
}

void uncounted(void* block) noexcept {
  if (block == nullptr) return;
  g_inUse -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return counted(std::malloc(size == 0 ? 1 : size)); }
void* operator new[](std::size_t size) { return counted(std::malloc(size == 0 ? 1 : size)); }
void operator delete(void* block) noexcept { uncounted(block); }
void operator delete[](void* block) noexcept { uncounted(block); }
void operator delete(void* block, std::size_t) noexcept { uncounted(block); }
void operator delete[](void* block, std::size_t) noexcept { uncounted(block); }

namespace {

// A stream that keeps nothing and counts what it is given.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t bytes = 0;

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) ++bytes;
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char*, std::streamsize count) override {
    bytes += static_cast<std::size_t>(count);
    return count;
  }
};

// The model of kxrun's default run, at `sections` sections: OCFE3, second
// derivatives, "idx", random values, every group evaluated.
struct Model {
  explicit Model(int sections) : session(std::make_unique<kxhost::Session>(bench::library())) {
    kxhost::EquationRegistry::instance().setRecording(true);  // the trees and names the reports print
    session->createReferencedInstances(session->create("DISTRIBUTION1D"));
    session->fix("XDOMAIN.DISCRETIZATIONMETHOD", "OCFE3");
    session->fix("XDOMAIN.NUMSECTIONS", std::to_string(sections));
    session->fix("XDOMAIN.HIGHESTORDERDERIVATIVE", "2");
    session->fix("INTEGRALS", "idx");
    session->setDims();
    session->settleAssignments();
    session->setUpEquations();
    session->fillVariables(3);
    session->evaluate();
  }
  std::unique_ptr<kxhost::Session> session;
};

void Report(benchmark::State& state, bool json) {
  const int sections = static_cast<int>(state.range(0));
  const kxhost::Session& session = *bench::problem<Model>(sections).session;
  std::size_t bytes = 0, peak = 0;
  const double seconds = bench::secondsPerIteration(state, [&] {
    CountingBuffer buffer;
    std::ostream out(&buffer);
    const std::size_t before = g_inUse;
    g_peak = before;
    if (json) {
      kxrun::writeSessionJson(out, session);
    } else {
      kxrun::printProperties(out, session);
      kxrun::printDomains(out, session);
      kxrun::printEquations(out, session);
    }
    bytes = buffer.bytes;
    peak = g_peak - before;
  });
  const double equations = session.registry().equationCount();
  state.SetItemsProcessed(state.iterations() * session.registry().equationCount());
  state.counters["sections"] = sections;
  state.counters["equations"] = equations;
  state.counters["ns_per_eq"] = seconds * 1e9 / equations;
  state.counters["out_bytes_per_eq"] = static_cast<double>(bytes) / equations;
  state.counters["peak_bytes_per_eq"] = static_cast<double>(peak) / equations;
}

}  // namespace

// Ordered by size, so that each model is built once for both reports.
void bench::registerAll() {
  for (int sections : {1562, 3125, 6250, 12500, 25000})
    for (bool json : {false, true})
      benchmark::RegisterBenchmark(json ? "Report/json" : "Report/text", Report, json)
          ->Arg(sections)
          ->Unit(benchmark::kMillisecond);
}
