// The allocation-failure sweep: for each distribution the library builds and
// for a model that calls the interpolation procedure, the whole host sequence
// (create, connect, fix, dimensions, assignments, set-up, pattern, residuals,
// Jacobian, release) runs once for every n, with the n-th heap allocation
// refused. Every run must end in the host's error or complete with the
// failure handled, and leave the heap as it found it.
//
// KX_SWEEP_STEP=k refuses only every k-th allocation; by default the test
// command samples large sequences, and scripts/sweep.sh runs the full sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <tuple>

#include "host/driver.h"
#include "host/heap.h"
#include "host/procedures.h"
#include "tests/support/factory_types.h"

namespace allocation_sweep_test {

struct Subject {
  std::string library;
  std::string type;
  // The settings as PATH=VALUE; "*." stands for every domain reference.
  std::vector<std::pair<std::string, std::string>> settings;
  bool randomValues = true;  // fill the variables before evaluating
  // Whether a run that completes despite a refusal may compute other results
  // (a handled status): the procedure keeps no derivatives when the heap
  // refuses their copy, and its Jacobian then holds zeros.
  bool refusalMayChangeResults = false;
};

std::ostream& operator<<(std::ostream& out, const Subject& subject) { return out << subject.type; }

std::vector<Subject> subjects() {
  std::vector<Subject> found;
  for (const std::string& type : kxtest::factoryTypeNames(KX_FACTORY_TYPES))
    if (type.rfind("DISTRIBUTION", 0) == 0)
      found.push_back({KX_LIBRARY_PATH, type,
                       {{"*.DISCRETIZATIONMETHOD", "OCFE3"},
                        {"*.NUMSECTIONS", "2"},
                        {"*.SPACINGPREFERENCE", "0.25"},  // the fewest nodes: 3 per section
                        {"*.HIGHESTORDERDERIVATIVE", "2"},
                        {"INTEGRALS", "idx,idy,idz,idxdy,idxdz,idydz,idxdydz"}}});
  found.push_back({KX_PROCEDURE_MODEL_PATH, "INTERPOLATIONMODEL", {{"NUMPOINTS", "4"}, {"OUTSIDE", "1"}, {"X", "1.5"}},
                   false,
                   true});
  return found;
}

// The names of the references of an instance that the driver connected.
std::vector<std::string> connectedReferences(KX_ModelType& instance) {
  std::vector<std::string> names;
  for (int i = 0; i < instance.PropertyCount(); ++i)
    if (auto* reference = dynamic_cast<KX_ExternalBase*>(instance.Property(i)); reference && reference->IsResolved())
      names.push_back(reference->Name());
  return names;
}

// The residuals and Jacobian values a run computed.
using Results = std::pair<std::vector<double>, std::vector<double>>;

// The whole host sequence, released at the end; the host's error it ended
// with, or "" when it completed (with its results).
std::string runHostSequence(const kxhost::ModelLibrary& library, const Subject& subject, Results* results = nullptr) {
  try {
    kxhost::Session session(library);
    KX_ModelType& main = session.create(subject.type);
    session.createReferencedInstances(main);
    for (const auto& [path, value] : subject.settings) {
      if (path.rfind("*.", 0) != 0) session.fix(path, value);
      else
        for (const std::string& reference : connectedReferences(main)) session.fix(reference + path.substr(1), value);
    }
    session.setDims();
    session.settleAssignments();
    session.setUpEquations();
    if (subject.randomValues) session.fillVariables(1);
    session.evaluate(0);
    if (results != nullptr) *results = {session.residuals(), session.jacobian()};
    return "";
  } catch (const kxhost::DriverError& error) {
    const std::string message = error.what();
    return message.empty() ? "(an error without a message)" : message;
  }
}

// Every k-th allocation: KX_SWEEP_STEP, or by default a step that keeps the
// test command's sample to some 128 runs per model and mode.
// Where two runs' results first differ, for the report of a failure.
std::string firstDifference(const Results& actual, const Results& expected) {
  for (const auto& [name, a, e] : {std::tuple{"residual", &actual.first, &expected.first},
                                   std::tuple{"Jacobian value", &actual.second, &expected.second}}) {
    if (a->size() != e->size())
      return std::string(name) + "s: " + std::to_string(a->size()) + " instead of " + std::to_string(e->size());
    for (std::size_t i = 0; i < a->size(); ++i)
      if (!((*a)[i] == (*e)[i]))
        return std::string(name) + " " + std::to_string(i) + ": " + std::to_string((*a)[i]) + " instead of " +
               std::to_string((*e)[i]);
  }
  return "none";
}

long long sweepStep(long long total) {
  const char* step = std::getenv("KX_SWEEP_STEP");
  if (step != nullptr && std::atoll(step) > 0) return std::atoll(step);
  return std::max(1LL, total / 128);
}

class AllocationSweep : public ::testing::TestWithParam<Subject> {
 protected:
  void SetUp() override { kxhost::setRoutineLibraryDirectory(KX_ROUTINE_DIR); }
  void TearDown() override {
    kxhost::failAllocationAfter(-1);
    kxhost::setHeapBudget(0);
  }
};

TEST_P(AllocationSweep, EveryRefusedAllocationEndsCleanlyAndLeavesTheHeapBalanced) {
  const Subject& subject = GetParam();
  kxhost::ModelLibrary library(subject.library);
  // A first run builds the library's function-local statics, which live as
  // long as the library.
  Results expected;
  ASSERT_EQ(runHostSequence(library, subject, &expected), "");
  const kxhost::HeapStats before = kxhost::heapStats();
  ASSERT_EQ(runHostSequence(library, subject), "");
  const long long total = kxhost::heapStats().allocations - before.allocations;
  ASSERT_EQ(kxhost::heapStats().liveBlocks, before.liveBlocks) << "a run that completes leaks";

  // Each n twice: the one allocation refused, and every allocation from it on
  // (the heap exhausted).
  for (const bool once : {true, false}) {
    long long runs = 0, completed = 0, otherResults = 0;
    std::map<std::string, int> errors;
    for (long long n = 0; n < total; n += sweepStep(total)) {
      const long long live = kxhost::heapStats().liveBlocks;
      if (once) kxhost::failOneAllocationAfter(n);
      else kxhost::failAllocationAfter(n);
      Results results;
      const std::string outcome = runHostSequence(library, subject, &results);
      kxhost::failAllocationAfter(-1);
      ++runs;
      if (outcome.empty()) ++completed;
      else ++errors[outcome];
      EXPECT_TRUE(outcome.empty() || outcome.find("refused") != std::string::npos ||
                  outcome.find("out of memory") != std::string::npos)
          << "refusing allocation " << n << " ended in an error that does not say so: " << outcome;
      if (outcome.empty() && results != expected) {
        ++otherResults;
        EXPECT_TRUE(subject.refusalMayChangeResults)
            << "refusing allocation " << n << " changed the results: " << firstDifference(results, expected);
      }
      ASSERT_EQ(kxhost::heapStats().liveBlocks, live)
          << (once ? "refusing allocation " : "refusing from allocation ") << n << " of " << total << ": " << outcome;
    }
    std::cout << subject.type << ": " << total << " allocations; " << runs << " runs refusing "
              << (once ? "one allocation" : "every allocation from one on") << ": " << completed << " completed, "
              << runs - completed << " ended in the host's error; " << otherResults << " completed with other results\n";
    for (const auto& [message, count] : errors) std::cout << "  " << count << " x " << message << "\n";
  }
}

// A heap budget refuses through the same path. Under budgets that double
// from 4 KB beside what the heap and the host hold, each run ends in the
// host's error naming the budget or, once the budget suffices, completes with
// the same results; each leaves the heap and the host's storage as it found
// them.
TEST_P(AllocationSweep, EveryBudgetEndsInTheHostsErrorOrTheSameResults) {
  const Subject& subject = GetParam();
  kxhost::ModelLibrary library(subject.library);
  Results expected;
  ASSERT_EQ(runHostSequence(library, subject, &expected), "");
  std::map<std::string, int> errors;
  for (long long room = 4096;; room *= 2) {
    ASSERT_LT(room, 1LL << 32) << "no budget suffices";
    const kxhost::HeapStats before = kxhost::heapStats();
    kxhost::setHeapBudget(before.liveBytes + before.hostBytes + room);
    Results results;
    const std::string outcome = runHostSequence(library, subject, &results);
    kxhost::setHeapBudget(0);
    const kxhost::HeapStats after = kxhost::heapStats();
    ASSERT_EQ(after.liveBlocks, before.liveBlocks) << room << " bytes: " << outcome;
    ASSERT_EQ(after.hostBytes, before.hostBytes) << room << " bytes: " << outcome;
    if (outcome.empty()) {
      EXPECT_TRUE(results == expected || subject.refusalMayChangeResults)
          << room << " bytes: " << firstDifference(results, expected);
      std::cout << subject.type << ": completes with " << room << " bytes beside what was held\n";
      break;
    }
    EXPECT_NE(outcome.find("budget"), std::string::npos) << room << " bytes: " << outcome;
    ++errors[outcome];
  }
  for (const auto& [message, count] : errors) std::cout << "  " << count << " x " << message << "\n";
}

INSTANTIATE_TEST_SUITE_P(HostSequence, AllocationSweep, ::testing::ValuesIn(subjects()),
                         [](const auto& info) { return info.param.type; });

}  // namespace allocation_sweep_test
