// A grid is what its values make, whatever the road to them: values changed
// once the assignments have settled (as a host's user changes them once the
// host shows the first grid), then settled again, give the model that the
// same values fixed before the first settling give: the same array slots
// and elements, the same variables in the same order, the same random
// values, the same rows, trees, residuals and Jacobian values, bit for bit.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/arrays.h"
#include "host/driver.h"
#include "host/parameters.h"
#include "kxrun_process.h"
#include "report.h"
#include "support/text.h"

namespace grid_in_rounds_test {

using Settings = std::vector<std::pair<std::string, std::string>>;

struct Case {
  const char* name;
  const char* model;
  Settings first;     // before the first settling, on both roads
  Settings changed;   // after it in rounds, with `first` at once
  Settings elements;  // values of elements the first settling makes, fixed once it has, on both roads
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Settings kCollocation1D = {{"XDOMAIN.DISCRETIZATIONMETHOD", "OCFE3"},
                                 {"XDOMAIN.HIGHESTORDERDERIVATIVE", "2"},
                                 {"HIGHESTORDERXDERIVATIVE", "2"},
                                 {"INTEGRALS", "idx"}};

Settings with(Settings settings, const Settings& more) {
  settings.insert(settings.end(), more.begin(), more.end());
  return settings;
}

const Case kCases[] = {
    {"1D coarser", "DISTRIBUTION1D", {}, {{"XDOMAIN.SPACINGPREFERENCE", "0.25"}}, {{"VALUE(2)", "0.5"}}},
    {"1D finer", "DISTRIBUTION1D", {{"XDOMAIN.SPACINGPREFERENCE", "0.25"}}, {{"XDOMAIN.SPACINGPREFERENCE", "0.0625"}},
     {{"VALUE(2)", "0.5"}}},
    {"1D collocation, fewer sections", "DISTRIBUTION1D", with(kCollocation1D, {{"XDOMAIN.NUMSECTIONS", "3"}}),
     {{"XDOMAIN.NUMSECTIONS", "2"}}, {{"D2DX2(4)", "0.25"}}},
    {"1D collocation, more sections", "DISTRIBUTION1D", with(kCollocation1D, {{"XDOMAIN.NUMSECTIONS", "2"}}),
     {{"XDOMAIN.NUMSECTIONS", "3"}}, {}},
    {"1D collocation to BFD1", "DISTRIBUTION1D", kCollocation1D, {{"XDOMAIN.DISCRETIZATIONMETHOD", "BFD1"}}, {}},
    {"1D CFD4 to OCFE2", "DISTRIBUTION1D", {{"XDOMAIN.DISCRETIZATIONMETHOD", "CFD4"}, {"XDOMAIN.NUMSECTIONS", "2"}},
     {{"XDOMAIN.DISCRETIZATIONMETHOD", "OCFE2"}}, {}},
    // The first run after the change reads the old grid's locations: a
    // length so much shorter makes the old sections' node counts pass the
    // host's bound, or, at length zero, a spacing of zero for a section
    // whose old length is not zero. Only the settled run counts.
    {"1D length ten million times shorter", "DISTRIBUTION1D", {{"XDOMAIN.NUMSECTIONS", "2"}},
     {{"XDOMAIN.LENGTH", "1e-7"}}, {}},
    {"1D length to zero", "DISTRIBUTION1D", {{"XDOMAIN.NUMSECTIONS", "2"}}, {{"XDOMAIN.LENGTH", "0"}}, {}},
    {"2D y sections three to one", "DISTRIBUTION2D",
     {{"YDOMAIN.DISCRETIZATIONMETHOD", "OCFE3"},
      {"YDOMAIN.NUMSECTIONS", "3"},
      {"YDOMAIN.HIGHESTORDERDERIVATIVE", "2"},
      {"HIGHESTORDERYDERIVATIVE", "2"},
      {"INTEGRALS", "idx, idy, idxdy"}},
     {{"YDOMAIN.NUMSECTIONS", "1"}}, {{"VALUE(3,2)", "0.5"}}},
    {"2D x coarser", "DISTRIBUTION2D", {{"XDOMAIN.DISCRETIZATIONMETHOD", "CFD4"}},
     {{"XDOMAIN.SPACINGPREFERENCE", "0.25"}}, {}},
    {"3D z collocation coarser", "DISTRIBUTION3D",
     {{"ZDOMAIN.DISCRETIZATIONMETHOD", "OCFE3"},
      {"ZDOMAIN.HIGHESTORDERDERIVATIVE", "2"},
      {"HIGHESTORDERZDERIVATIVE", "2"},
      {"ZDOMAIN.SPACINGPREFERENCE", "0.1"},
      {"INTEGRALS", "idz, idxdydz"}},
     {{"ZDOMAIN.SPACINGPREFERENCE", "0.25"}}, {{"VALUE(1,2,3)", "0.5"}}},
    {"3D x OCFE4 finer", "DISTRIBUTION3D", {{"XDOMAIN.DISCRETIZATIONMETHOD", "OCFE4"}},
     {{"XDOMAIN.SPACINGPREFERENCE", "0.0625"}}, {}},
};

void fix(kxhost::Session& session, const Settings& settings) {
  for (const auto& [path, value] : settings) session.fix(path, value);
}

void settle(kxhost::Session& session) {
  session.setDims();
  session.settleAssignments();
}

// Every array's slots, each with its index values and whether it holds an
// element, in the order the host keeps them.
std::string arraysOf(const kxhost::Session& session) {
  std::string text;
  for (KX_ModelType* instance : session.instances())
    kxhost::forEachObject(*instance, [&](KX_Containable& object) {
      const auto* array = dynamic_cast<const KX_Matrix*>(&object);
      if (array == nullptr) return;
      text += array->FullName() + ":";
      for (unsigned slot = 0; slot < array->SlotCount(); ++slot)
        text += " " + array->IndexTextOfSlot(slot) + (array->ElementInSlot(slot) != nullptr ? "" : "(empty)");
      text += "\n";
    });
  return text;
}

// The variables in the host's order, each with its value.
std::string variablesOf(const kxhost::Session& session) {
  std::string text;
  for (const KX_VarParamProp* variable : session.variables())
    text += variable->FullName() + " = " + kxhost::shortestText(variable->Real()) +
            (variable->IsSolverVariable() ? "\n" : " (fixed)\n");
  return text;
}

// The model once settled, once its variables are filled and once its
// equations are set up and evaluated, as kxrun reports it.
std::string modelAfter(const Case& c, bool inRounds) {
  kxhost::ModelLibrary library(KX_LIBRARY_PATH);
  kxhost::Session session(library);
  session.registry().setRecording(true);
  session.createReferencedInstances(session.create(c.model));
  if (inRounds) {
    fix(session, c.first);
    settle(session);
    fix(session, c.elements);
    fix(session, c.changed);
  } else {
    fix(session, with(c.first, c.changed));
    settle(session);
    fix(session, c.elements);
  }
  settle(session);
  std::string model = "settled:\n" + arraysOf(session) + variablesOf(session);
  session.setUpEquations();
  session.fillVariables(5);
  session.evaluate();
  model += "set up:\n" + arraysOf(session) + variablesOf(session);
  std::ostringstream json;
  kxrun::writeSessionJson(json, session);
  return model + json.str();
}

class GridInRounds : public testing::TestWithParam<Case> {};

TEST_P(GridInRounds, IsTheGridMadeAtOnce) {
  const Case& c = GetParam();
  const std::string atOnce = modelAfter(c, false);
  const std::string inRounds = modelAfter(c, true);
  EXPECT_EQ(inRounds, atOnce);
  // An element fixed before the change keeps its value.
  for (const auto& [path, value] : c.elements)
    EXPECT_NE(inRounds.find(path + " = " + value + " (fixed)"), std::string::npos) << path;
}

INSTANTIATE_TEST_SUITE_P(Table, GridInRounds, testing::ValuesIn(kCases),
                         [](const auto& info) { return testing_text::testName(info.param.name); });

// kxrun fixes a section's own value once the assignments have settled, then
// settles them again: the report is the one of the same spacing given to the
// domain at once, but for the domain's own spacing.
TEST(GridInRounds, ASectionsSpacingGivesTheReportOfTheDomainsSpacing) {
  const kxrun_process::Outcome section =
      kxrun_process::run("DISTRIBUTION1D --set 'XDOMAIN.SECTION(1).SPACINGPREFERENCE=0.25' --values random:5");
  const kxrun_process::Outcome domain =
      kxrun_process::run("DISTRIBUTION1D --set XDOMAIN.SPACINGPREFERENCE=0.25 --values random:5");
  ASSERT_EQ(section.status, 0) << section.output;
  ASSERT_EQ(domain.status, 0) << domain.output;
  const std::string spacing = "SPACINGPREFERENCE  \"Preferred node spacing for domain\"  = ";
  EXPECT_EQ(testing_text::replaceWord(section.output, spacing + "0.125", spacing + "0.25"), domain.output);
  EXPECT_NE(section.output.find("VALUE  \"Variable value at a node point\"  = 5 element slots"), std::string::npos);
}

// A value fixed on an element that the settled grid no longer holds went
// with it: refused, saying what the array holds then.
TEST(GridInRounds, AValueOnAnElementTheSettledGridLacksIsRefused) {
  const std::pair<const char*, const char*> refused[] = {
      {"DISTRIBUTION1D --set 'XDOMAIN.SECTION(1).SPACINGPREFERENCE=0.25' --set 'VALUE(8)=0.5'",
       "kxrun: --set VALUE(8): once the assignments settled, no element VALUE(8): VALUE is indexed by 0 to 4\n"},
      {"DISTRIBUTION1D --set 'XDOMAIN.SECTION(1).SPACINGPREFERENCE=0.25' --set 'VALUE(9)=0.5'",
       "kxrun: --set VALUE(9): no element VALUE(9): VALUE is indexed by 0 to 4\n"},
  };
  for (const auto& [arguments, message] : refused) {
    const kxrun_process::Outcome outcome = kxrun_process::run(arguments);
    EXPECT_EQ(outcome.status, 2) << arguments;
    EXPECT_EQ(outcome.output, message) << arguments;
  }
}

}  // namespace grid_in_rounds_test
