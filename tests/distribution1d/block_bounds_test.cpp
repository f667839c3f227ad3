// A walk that would produce more entries than set-up and pattern declared
// (the grid grew behind their back) is the host's error, and writes none
// past the declared block; the driver sets the equations up again before it
// evaluates. So is a walk that comes to fewer (the grid shrank), and a group
// that grew where another group's entries follow its own: the error names
// the group, the entries its walk came to and those counted for it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "fixture.h"
#include "support/four_way.h"
#include "support/text.h"

using testing_distribution::Case;
using testing_distribution::ModelRun;

namespace block_bounds_test {

TEST(DeclaredBlock, GrownGridIsRefusedWritingNothingPastIt) {
  Case setup;
  setup.method = "CFD4";
  setup.used = 2;
  setup.idx = true;
  ModelRun run(setup);
  KX_DISTRIBUTION1D& model = run.model();
  const int equations = run.session().registry().equationCount();
  const int nonZeros = run.session().registry().nonZeroCount();

  run.session().fix("XDOMAIN.NUMSECTIONS", "3");  // three times the rows
  run.session().settleAssignments();
  testing_tree::expectGrownGridRefused(run.session(), model, equations, nonZeros);
}

// The rows and Jacobian values of each group, as the records of the last
// set-up give them.
struct Entries {
  int rows = 0, values = 0;
};
std::map<int, Entries> entriesOfEachGroup(const std::vector<kxhost::EquationRecord>& records) {
  std::map<int, Entries> entries;
  for (const kxhost::EquationRecord& r : records) {
    ++entries[r.group].rows;
    entries[r.group].values += static_cast<int>(r.nonzeros.size());
  }
  return entries;
}

struct Change {
  std::string name;
  Case setup;
  std::vector<std::pair<std::string, std::string>> after;  // fixed once the equations are set up
  int refused;  // the model's group whose walk is refused: the first that changed
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

Case withSections(const char* method, int sections, bool idx) {
  Case c;
  c.method = method;
  c.sections = sections;
  c.idx = idx;
  return c;
}

const Change kChanges[] = {
    // The method's group comes to 17 rows where 49 were counted, after the
    // integral's start value.
    {"three sections shrunk to one", withSections("CFD4", 3, true), {{"XDOMAIN.NUMSECTIONS", "1"}}, 7},
    // The start value of the integral, group 1, grows from none to one, the
    // method's group after it growing too.
    {"a group grown that another group follows", withSections("CFD4", 2, false), {{"INTEGRALS", "idx"}}, 1},
};

class ChangedGrid : public testing::TestWithParam<Change> {};

// Every group evaluated, and the refused one alone: the residuals and the
// Jacobian values each the host's error, naming the group with the entries
// its walk came to (those a set-up of the changed grid counts) and those
// counted; nothing written past the entries counted for the group, nor
// before them when it is evaluated alone.
TEST_P(ChangedGrid, WalkComingToOtherEntriesThanCountedIsRefusedNamingBoth) {
  const Change& c = GetParam();
  ModelRun run(c.setup);
  KX_DISTRIBUTION1D& model = run.model();
  const int group = run.groupBase() + c.refused;
  const std::map<int, Entries> counted = entriesOfEachGroup(run.records());
  // Where the group's counted rows and values begin.
  Entries first;
  for (const auto& [g, entries] : counted)
    if (g < group) {
      first.rows += entries.rows;
      first.values += entries.values;
    }
  const int equations = run.session().registry().equationCount();
  const int nonZeros = run.session().registry().nonZeroCount();

  for (const auto& [path, value] : c.after) run.session().fix(path, value);
  run.session().settleAssignments();
  constexpr double kGuard = 12345.0;
  std::vector<std::string> messages;
  auto expectRefused = [&](int count, int from, int to, const std::function<void(double*)>& evaluate) {
    std::vector<double> entries(static_cast<std::size_t>(count) + 16, kGuard);
    try {
      evaluate(entries.data());
      ADD_FAILURE() << "not refused";
    } catch (const kxhost::DriverError& error) {
      messages.push_back(error.what());
    }
    for (int k = 0; k < static_cast<int>(entries.size()); ++k)
      if (k < from || k >= to) {
        EXPECT_EQ(entries[static_cast<std::size_t>(k)], kGuard) << "entry " << k;
      }
  };
  const Entries own = counted.count(group) ? counted.at(group) : Entries{};
  // A group that set-up found without entries is none of the model's: the
  // host evaluates it only with the others.
  const std::vector<int> evaluations = own.rows > 0 ? std::vector<int>{0, group} : std::vector<int>{0};
  for (int evaluated : evaluations) {
    SCOPED_TRACE("group " + std::to_string(evaluated) + " evaluated");
    // With every group, those before the refused one are written too.
    const bool alone = evaluated != 0;
    expectRefused(equations, alone ? first.rows : 0, first.rows + own.rows,
                  [&](double* r) { model.Residuals(r, evaluated, 0); });
    expectRefused(nonZeros, alone ? first.values : 0, first.values + own.values,
                  [&](double* v) { model.Jacobian(v, evaluated, 0); });
  }

  run.session().setUpEquations();
  const std::map<int, Entries> made = entriesOfEachGroup(run.records());
  const Entries madeOwn = made.count(group) ? made.at(group) : Entries{};
  auto message = [&](int madeCount, const char* entries, int countedCount) {
    return "the walk of group " + std::to_string(group) + " of DISTRIBUTION1D (the main instance) came to " +
           std::to_string(madeCount) + " " + entries + " where set-up and pattern counted " +
           std::to_string(countedCount);
  };
  const std::string residuals = message(madeOwn.rows, "residuals", own.rows);
  const std::string jacobian = message(madeOwn.values, "Jacobian values", own.values);
  std::vector<std::string> expected;
  for (std::size_t k = 0; k < evaluations.size(); ++k) expected.insert(expected.end(), {residuals, jacobian});
  EXPECT_EQ(messages, expected);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedGrid, testing::ValuesIn(kChanges), [](const auto& info) {
  return testing_text::testName(info.param.name);
});

}  // namespace block_bounds_test
