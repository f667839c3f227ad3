// A --set whose path names an array element that the assignments make (a
// section's own values, a polynomial point) is fixed once the assignments
// have settled and made it, then the dimensions and assignments run again:
// what a host's user gets fixing the same values through the host once the
// host shows the sections, bit for bit. A path that names no element even
// then is refused in one line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/driver.h"
#include "kxrun_process.h"
#include "report.h"
#include "support/text.h"

namespace values_fixed_later_test {

using Settings = std::vector<std::pair<std::string, std::string>>;

struct Case {
  const char* name;
  const char* model;
  // The settings the host API fixes before the dimensions, then after each
  // settling of the assignments.
  std::vector<Settings> rounds;
};

const Case kCases[] = {
    {"one dimension, a section's spacing",
     "DISTRIBUTION1D",
     {{{"XDOMAIN.DISCRETIZATIONMETHOD", "CFD2"}, {"XDOMAIN.NUMSECTIONS", "2"}},
      {{"XDOMAIN.SECTION(1).SPACINGPREFERENCE", "0.015625"}}}},
    {"one dimension, a polynomial point given before the method",
     "DISTRIBUTION1D",
     {{{"XDOMAIN.DISCRETIZATIONMETHOD", "OCFE3"}, {"XDOMAIN.HIGHESTORDERDERIVATIVE", "2"}},
      {{"XDOMAIN.POLYPOINT(1)", "0.25"}}}},
    // A node exists only once the section's finer spacing has placed it.
    {"one dimension, a node that the section's own spacing makes",
     "DISTRIBUTION1D",
     {{}, {{"XDOMAIN.SECTION(1).SPACINGPREFERENCE", "0.0625"}}, {{"XDOMAIN.VALUE(12)", "0.7"}}}},
    {"two dimensions, a section of y",
     "DISTRIBUTION2D",
     {{{"YDOMAIN.DISCRETIZATIONMETHOD", "OCFE3"}, {"YDOMAIN.NUMSECTIONS", "2"}},
      {{"YDOMAIN.SECTION(2).SPACINGPREFERENCE", "0.125"}, {"YDOMAIN.SECTION(2).LOCATION", "0.4"}}}},
    {"three dimensions, a section of z",
     "DISTRIBUTION3D",
     {{{"ZDOMAIN.NUMSECTIONS", "2"}}, {{"ZDOMAIN.SECTION(1).SPACINGPREFERENCE", "0.25"}}}},
};

// The settings as kxrun takes them: the later rounds first, so that their
// order on the command line is not what puts them after the others.
std::string commandLine(const Case& c) {
  std::string line = c.model;
  for (auto round = c.rounds.rbegin(); round != c.rounds.rend(); ++round)
    for (const auto& [path, value] : *round) line += " --set '" + path + "=" + value + "'";
  return line + " --values random:3 --json";
}

// The same through the host API, reported as kxrun reports it.
std::string throughTheHost(const Case& c) {
  kxhost::ModelLibrary library(KX_LIBRARY_PATH);
  kxhost::Session session(library);
  kxhost::EquationRegistry::instance().setRecording(true);
  session.createReferencedInstances(session.create(c.model));
  for (const Settings& round : c.rounds) {
    for (const auto& [path, value] : round) session.fix(path, value);
    session.setDims();
    session.settleAssignments();
  }
  session.setUpEquations();
  session.fillVariables(3);
  session.evaluate();
  std::ostringstream json;
  kxrun::writeSessionJson(json, session);
  return json.str();
}

class ValuesFixedLater : public testing::TestWithParam<Case> {};

TEST_P(ValuesFixedLater, GiveWhatTheHostGivesFixingThemOnceTheAssignmentsHaveSettled) {
  const Case& c = GetParam();
  const kxrun_process::Outcome outcome = kxrun_process::run(commandLine(c), false);
  ASSERT_EQ(outcome.status, 0) << commandLine(c);
  EXPECT_EQ(outcome.output, throughTheHost(c)) << commandLine(c);
}

INSTANTIATE_TEST_SUITE_P(Table, ValuesFixedLater, testing::ValuesIn(kCases),
                         [](const auto& info) { return testing_text::testName(info.param.name); });

// Two sections of CFD2 over the unit length, the first with its own spacing
// of 1/64: 33 nodes 1/64 apart up to 0.5, then 8 more 1/16 apart.
TEST(ValuesFixedLater, ASectionsOwnSpacingPlacesItsNodes) {
  const kxrun_process::Outcome outcome = kxrun_process::run(commandLine(kCases[0]), false);
  ASSERT_EQ(outcome.status, 0);
  const nlohmann::json nodes = nlohmann::json::parse(outcome.output)["domains"]["XDOMAIN"]["nodes"];
  ASSERT_EQ(nodes.size(), 41u);
  for (int j = 0; j <= 32; ++j) EXPECT_EQ(nodes[j].get<double>(), j / 64.0) << j;
  for (int j = 33; j <= 40; ++j) EXPECT_EQ(nodes[j].get<double>(), 0.5 + (j - 32) / 16.0) << j;
}

// A variable the user fixes is no longer the solver's: --values leaves it as
// given, and every other variable takes the value the seed gives it.
TEST(ValuesFixedLater, AVariableFixedKeepsItsValueUnderRandomValues) {
  const auto leaves = [](const std::string& settings) {
    const kxrun_process::Outcome outcome =
        kxrun_process::run("DISTRIBUTION1D " + settings + " --values random:3 --json", false);
    EXPECT_EQ(outcome.status, 0) << settings;
    return nlohmann::json::parse(outcome.output)["leaves"];
  };
  nlohmann::json fixed = leaves("--set 'VALUE(3)=0.5'");
  nlohmann::json free = leaves("");
  EXPECT_EQ(fixed["VALUE(3)"].get<double>(), 0.5);
  EXPECT_NE(free["VALUE(3)"].get<double>(), 0.5);
  fixed.erase("VALUE(3)");
  free.erase("VALUE(3)");
  EXPECT_EQ(fixed, free);
}

// The same path given twice: the later value wins, whether the path names
// a value the model has from the start or an element the assignments make.
TEST(ValuesFixedLater, TheLaterOfTwoSettingsForOnePathWins) {
  struct Case {
    std::string common, earlier, later;
  };
  const Case cases[] = {
      {"DISTRIBUTION1D --set XDOMAIN.DISCRETIZATIONMETHOD=CFD2 --set XDOMAIN.NUMSECTIONS=2",
       " --set 'XDOMAIN.SECTION(1).SPACINGPREFERENCE=0.1'", " --set 'XDOMAIN.SECTION(1).SPACINGPREFERENCE=0.015625'"},
      {"DISTRIBUTION1D", " --set XDOMAIN.NUMSECTIONS=3", " --set XDOMAIN.NUMSECTIONS=2"},
  };
  for (const Case& c : cases) {
    const auto json = [&](const std::string& settings) {
      const kxrun_process::Outcome outcome = kxrun_process::run(c.common + settings + " --json", false);
      EXPECT_EQ(outcome.status, 0) << settings;
      return outcome.output;
    };
    const std::string both = json(c.earlier + c.later);
    EXPECT_EQ(both, json(c.later)) << c.earlier << c.later;
    EXPECT_NE(both, json(c.earlier)) << c.earlier << c.later;
  }
}

TEST(ValuesFixedLater, APathThatNamesNoElementEvenThenIsRefusedSayingWhatTheArrayHolds) {
  const std::pair<const char*, const char*> refused[] = {
      {"DISTRIBUTION1D --set XDOMAIN.NUMSECTIONS=2 --set 'XDOMAIN.SECTION(3).LENGTH=2'",
       "kxrun: --set XDOMAIN.SECTION(3).LENGTH: no element XDOMAIN.SECTION(3): XDOMAIN.SECTION is indexed by 1 to 2\n"},
      {"DISTRIBUTION1D --set 'XDOMAIN.POLYPOINT(1)=0.5'",
       "kxrun: --set XDOMAIN.POLYPOINT(1): no element XDOMAIN.POLYPOINT(1): XDOMAIN.POLYPOINT has no elements\n"},
      // Two such paths: the refusal names the first and its own array.
      {"DISTRIBUTION1D --set XDOMAIN.NUMSECTIONS=2 --set 'XDOMAIN.SECTION(3).LENGTH=2' "
       "--set 'XDOMAIN.POLYPOINT(1)=0.5'",
       "kxrun: --set XDOMAIN.SECTION(3).LENGTH: no element XDOMAIN.SECTION(3): XDOMAIN.SECTION is indexed by 1 to 2\n"},
      {"DISTRIBUTION1D --set XDOMAIN.NUMSECTIONS=2 --set 'XDOMAIN.POLYPOINT(1)=0.5' "
       "--set 'XDOMAIN.SECTION(3).LENGTH=2'",
       "kxrun: --set XDOMAIN.POLYPOINT(1): no element XDOMAIN.POLYPOINT(1): XDOMAIN.POLYPOINT has no elements\n"},
      {"DISTRIBUTION2D --set 'VALUE(9,0)=1'",
       "kxrun: --set VALUE(9,0): no element VALUE(9,0): VALUE is indexed by 0 to 8 and 0 to 8\n"},
      // Second derivatives on the collocation points alone: index values
      // with gaps, few of them or many.
      {"DISTRIBUTION1D --set XDOMAIN.DISCRETIZATIONMETHOD=OCFE3 --set XDOMAIN.HIGHESTORDERDERIVATIVE=2 "
       "--set HIGHESTORDERXDERIVATIVE=2 --set 'D2DX2(3)=1'",
       "kxrun: --set D2DX2(3): no element D2DX2(3): D2DX2 is indexed by {1, 2, 4, 5, 7, 8}\n"},
      {"DISTRIBUTION1D --set XDOMAIN.DISCRETIZATIONMETHOD=OCFE3 --set XDOMAIN.HIGHESTORDERDERIVATIVE=2 "
       "--set HIGHESTORDERXDERIVATIVE=2 --set XDOMAIN.NUMSECTIONS=3 --set 'D2DX2(3)=1'",
       "kxrun: --set D2DX2(3): no element D2DX2(3): D2DX2 is indexed by 18 values from 1 to 26\n"},
  };
  for (const auto& [arguments, message] : refused) {
    const kxrun_process::Outcome outcome = kxrun_process::run(arguments);
    EXPECT_EQ(outcome.status, 2) << arguments;
    EXPECT_EQ(outcome.output, message) << arguments;
  }
}

}  // namespace values_fixed_later_test
