// The driver against a fixture model library: loading, factories, paths and
// fixed values, references, settling assignments, and failures of the
// models' operations; with the model library as well, sessions side by side
// and refused dimensions or assignments.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/driver.h"
#include "host/heap.h"
#include "host/parameters.h"
#include "host/values.h"

namespace driver_test {

using kxhost::DriverError;
using kxhost::ModelLibrary;
using kxhost::Session;
using ::testing::NanSensitiveDoubleEq;
using ::testing::Pointwise;

// The message of the DriverError that action throws; "" when it throws none.
std::string errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const DriverError& error) {
    return error.what();
  }
  return "";
}

template <class T>
T& property(Session& session, const std::string& path) {
  auto* object = dynamic_cast<T*>(&session.find(path));
  if (object == nullptr) throw DriverError(path + " is not of the expected type");
  return *object;
}

int integerAt(Session& session, const std::string& path) {
  return property<KX_INTEGERPARAMETER>(session, path).v();
}

class Driver : public ::testing::Test {
 protected:
  ModelLibrary library{KX_FIXTURE_LIBRARY};
};

TEST(DriverLibrary, LibraryThatCannotBeLoadedIsReported) {
  for (const std::string path : {"/no/such/dir/libmodels.so", "/dev/null", ""}) {
    const std::string message = errorOf([&] { ModelLibrary library(path); });
    EXPECT_EQ(message.rfind("cannot load model library " + path + ": ", 0), 0u) << path << ": " << message;
  }
}

TEST_F(Driver, FactoriesAreFoundByName) {
  EXPECT_TRUE(library.hasFactory("SETTLING"));
  EXPECT_FALSE(library.hasFactory("NOSUCHTYPE"));
  EXPECT_FALSE(library.hasFactory("settling")) << "exported names are exact";
  EXPECT_EQ(errorOf([&] { library.createInstance("NOSUCHTYPE"); }),
            "the model library has no type NOSUCHTYPE (no NOSUCHTYPEFactory)");
  EXPECT_EQ(errorOf([&] { library.createInstance("REFUSED"); }),
            "REFUSEDFactory returned no instance (out of memory)");

  Session session(library);
  EXPECT_EQ(errorOf([&] { session.main(); }), "no instance has been created");
  KX_ModelType& model = session.create("SETTLING");
  EXPECT_EQ(&session.main(), &model);
  EXPECT_EQ(model.RefCount(), 1u) << "the one reference the factory added";
  EXPECT_EQ(errorOf([&] { session.create("NOSUCHTYPE"); }),
            "the model library has no type NOSUCHTYPE (no NOSUCHTYPEFactory)");
  EXPECT_EQ(session.instances().size(), 1u);
}

TEST_F(Driver, FixRefusesBadPathsAndValuesAndKeepsTheOldValue) {
  Session session(library);
  session.create("SETTLING");
  struct Case {
    const char* path;
    const char* value;
    std::string message;
  };
  const Case cases[] = {
      {"NOPE", "1", "unknown property NOPE"},
      {"N.X", "1", "unknown property N.X"},
      {"N(1)", "1", "N(1): N is not an array"},
      {"VALUE(9)", "1", "no element VALUE(9): VALUE has no elements"},
      {"", "1", "the path is empty"},
      {"N..X", "1", "N..X: the path has an empty name"},
      {"(1).N", "1", "(1).N: the path has an empty name"},
      {"VALUE(1", "1", "malformed path component \"VALUE(1\""},
      {"VALUE(1)X", "1", "malformed path component \"VALUE(1)X\""},
      // A path is cut at dots outside the index only, and quoted as written.
      {"VALUE(1.5)", "1", "VALUE(1.5): the index is not 1 integer(s) separated by commas"},
      {"VALUE(1.5).X", "1", "VALUE(1.5): the index is not 1 integer(s) separated by commas"},
      {"VALUE(\"a.b\").X", "1", "VALUE(\"a.b\"): the index is not 1 integer(s) separated by commas"},
      {"VALUE(1.5", "1", "malformed path component \"VALUE(1.5\""},
      {"VALUE(1)).X", "1", "malformed path component \"VALUE(1)).X\""},
      // A whole number past the range of an int, whatever its sign or blanks.
      {"VALUE(2147483648)", "1", "VALUE(2147483648): the index value 2147483648 is out of the range of an int"},
      {"VALUE( -2147483649 ).X", "1",
       "VALUE( -2147483649 ): the index value -2147483649 is out of the range of an int"},
      {"VALUE(99999999999999999999)", "1",
       "VALUE(99999999999999999999): the index value 99999999999999999999 is out of the range of an int"},
      {"VALUE(2147483647)", "1", "no element VALUE(2147483647): VALUE has no elements"},
      {"N", "abc", "N: \"abc\" is not an integer"},
      {"N", "2.5", "N: \"2.5\" is not an integer"},
      {"N", "", "N: \"\" is not an integer"},
      {"N", "99999999999", "N: \"99999999999\" is not an integer"},
      {"N", " 2", "N: \" 2\" is not an integer"},
      {"VALUE_SET", "{1,, 2}", "VALUE_SET: \"{1,, 2}\" is not a set of integers"},
      {"N", "0", "N: 0 is below the lower bound 1"},
      {"LENGTH", "inf", "LENGTH: \"inf\" is not a finite real number"},
      {"LENGTH", "1,5", "LENGTH: \"1,5\" is not a finite real number"},
      {"LENGTH", "nan", "LENGTH: \"nan\" is not a finite real number"},
      {"LENGTH", "1e400", "LENGTH: \"1e400\" is not a finite real number"},
      {"LENGTH", "-1e400", "LENGTH: \"-1e400\" is not a finite real number"},
      {"METHOD", "XYZ", "METHOD: \"XYZ\" is not one of the valid values BFD1, CFD4, FFD1"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf([&] { session.fix(c.path, c.value); }), c.message) << c.path;
  EXPECT_EQ(integerAt(session, "N"), 1);
  EXPECT_STREQ(property<KX_STRINGPARAMETER>(session, "METHOD").v(), "BFD1");
  EXPECT_EQ(property<KX_REALPARAMETER>(session, "LENGTH").v(), 0.0);

  // Paths and valid values ignore case.
  session.fix("n", "3");
  session.fix("Method", "cfd4");
  EXPECT_EQ(integerAt(session, "N"), 3);
  EXPECT_EQ(property<KX_INTEGERPARAMETER>(session, "N").ValueSource(), KX_VarParamProp::Source::Fixed);
  EXPECT_STREQ(property<KX_STRINGPARAMETER>(session, "METHOD").v(), "cfd4");
}

// An index name may hold a dot or a parenthesis: a path is cut only at the
// dots outside its parentheses and double quotes.
TEST_F(Driver, PathsNameElementsWhoseIndexNamesHoldDots) {
  Session session(library);
  session.create("NAMED");
  for (const char* path : {"TABLE(\"a.b\")", "TABLE( \"b).c\" )", "TABLE(C)"}) {
    KX_REALPARAMETER& element = property<KX_REALPARAMETER>(session, path);
    session.fix(path, "2.5");
    EXPECT_EQ(element.v(), 2.5) << path;
  }
  EXPECT_EQ(errorOf([&] { session.fix("TABLE(\"a.b\").X", "1"); }), "unknown property TABLE(\"a.b\").X");
  EXPECT_EQ(errorOf([&] { session.fix("TABLE(\"b).c\").X", "1"); }), "unknown property TABLE(\"b).c\").X");
  EXPECT_EQ(errorOf([&] { session.fix("TABLE(\"a.c\")", "1"); }),
            "no element TABLE(\"a.c\"): TABLE is indexed by {a.b, b).c, c}");
}

// Every text that reads to a finite double is taken, down to the subnormals
// and the texts that underflow to zero.
TEST_F(Driver, FixTakesEveryTextThatReadsToAFiniteReal) {
  Session session(library);
  session.create("SETTLING");
  const double smallest = std::numeric_limits<double>::denorm_min();
  const std::pair<const char*, double> cases[] = {
      {"1e-310", 1e-310},
      {"-1e-310", -1e-310},
      {"4.9e-324", smallest},
      {"2e-324", 0.0},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"0x1p-1074", smallest},
  };
  for (const auto& [text, x] : cases) {
    EXPECT_EQ(errorOf([&] { session.fix("LENGTH", text); }), "") << text;
    const double fixed = property<KX_REALPARAMETER>(session, "LENGTH").v();
    EXPECT_EQ(std::bit_cast<std::uint64_t>(fixed), std::bit_cast<std::uint64_t>(x)) << text;
  }
}

TEST_F(Driver, UnresolvedReferenceIsRefusedBeforeAnyOperation) {
  Session session(library);
  KX_ModelType& referrer = session.create("REFERRER");
  const std::string unresolved = "XDOMAIN is not connected to an instance of SETTLING";
  EXPECT_EQ(errorOf([&] { session.setDims(); }), unresolved);
  EXPECT_EQ(errorOf([&] { session.settleAssignments(); }), unresolved);
  EXPECT_EQ(errorOf([&] { session.setUpEquations(); }), unresolved);
  EXPECT_EQ(errorOf([&] { session.fix("XDOMAIN.N", "2"); }), "XDOMAIN: the reference is not connected");

  KX_ModelType& restless = session.create("RESTLESS", "OTHER");
  EXPECT_EQ(errorOf([&] { session.connect(referrer, "XDOMAIN", restless); }),
            "XDOMAIN refers to SETTLING, not to OTHER");
  EXPECT_EQ(errorOf([&] { session.connect(referrer, "NOPE", restless); }),
            "the main instance has no reference NOPE");
  EXPECT_EQ(errorOf([&] { session.connect(referrer, "SCALE", restless); }),
            "the main instance has no reference SCALE");
}

TEST_F(Driver, ReferencedInstancesAreCreatedConnectedAndRunFirst) {
  Session session(library);
  KX_ModelType& referrer = session.create("REFERRER");
  session.createReferencedInstances(referrer);
  ASSERT_EQ(session.instances().size(), 2u);
  KX_ModelType& domain = *session.instances().front();
  EXPECT_EQ(domain.FullName(), "XDOMAIN") << "the instance referred to runs first";
  EXPECT_EQ(session.instances().back(), &referrer);
  EXPECT_EQ(&session.main(), &referrer) << "paths still start from the first instance created";

  EXPECT_EQ(&session.find("XDOMAIN.N"), domain.FindProperty("N"));
  EXPECT_EQ(errorOf([&] { session.fix("XDOMAIN.NOPE", "1"); }), "unknown property XDOMAIN.NOPE");
  EXPECT_EQ(errorOf([&] { session.fix("XDOMAIN", "1"); }), "XDOMAIN does not hold a value");
  session.fix("XDOMAIN.N", "4");
  session.run();
  EXPECT_EQ(property<KX_REALPARAMETER>(session, "SCALE").v(), 10.0);
}

TEST_F(Driver, SettlingCountsTheRunsUntilNothingChanges) {
  Session session(library);
  session.create("SETTLING");
  session.setDims();
  // Run 1 assigns A from the old B, run 2 from the new one, run 3 changes
  // nothing.
  EXPECT_EQ(session.settleAssignments(), 3);
  EXPECT_EQ(integerAt(session, "A"), 3);
  EXPECT_EQ(integerAt(session, "B"), 2);
  EXPECT_EQ(session.settleAssignments(), 1) << "already settled";
  EXPECT_EQ(session.main().LastAssignmentLevel(), Session::kTopLevel - 1) << "the base gets the level minus one";

  // The index set, and the array bound to it, follow N.
  session.fix("N", "3");
  EXPECT_EQ(session.settleAssignments(), 3);
  EXPECT_EQ(integerAt(session, "A"), 5);
  EXPECT_EQ(property<KX_INTEGERSET>(session, "VALUE_SET").v().Text(), "{0, 1, 2, 3}");
  session.fix("VALUE(3)", "0.75");
  EXPECT_EQ(property<KX_REALPARAMETER>(session, "VALUE( 3 )").v(), 0.75);
  EXPECT_EQ(session.find("VALUE(3)").FullName(), "VALUE(3)");
}

TEST_F(Driver, ValueNoAssignmentMakesAnyMoreReturnsToItsDefault) {
  Session session(library);
  session.create("SETTLING");
  session.setDims();
  session.fix("METHOD", "CFD4");
  session.settleAssignments();
  EXPECT_EQ(integerAt(session, "POINTS"), 3);
  session.fix("METHOD", "FFD1");
  EXPECT_EQ(session.settleAssignments(), 2);
  EXPECT_EQ(integerAt(session, "POINTS"), 0);
}

// An error raised inside the assignments names the run it stopped, since
// what it names (here the size of an index range) is as that run made it.
TEST_F(Driver, ErrorInsideTheAssignmentsNamesItsRun) {
  Session session(library);
  session.create("SETTLING");
  session.setDims();
  kxhost::setGridBound(5);
  session.fix("N", "9");
  const std::string error = errorOf([&] { session.settleAssignments(); });
  kxhost::setGridBound(0);
  EXPECT_EQ(error,
            "the assignments of the main instance in run 1 (values as they stood in that run, not settled): the "
            "index range 0 to 9 has 10 members, more than the host builds (5)");
}

TEST_F(Driver, AssignmentsThatDoNotSettleAreReported) {
  Session session(library);
  session.create("RESTLESS");
  EXPECT_EQ(errorOf([&] { session.settleAssignments(); }),
            "the assignments did not settle within " + std::to_string(Session::kMaxAssignmentRuns) +
                " runs (COUNT still changing)");
  EXPECT_EQ(integerAt(session, "COUNT"), Session::kMaxAssignmentRuns);
}

TEST_F(Driver, FailuresOfTheModelsOperationsAreReported) {
  struct Case {
    const char* where;
    std::string message;
  };
  const Case cases[] = {
      {"1", "the assignments of the main instance failed with -1"},
      {"2", "the equation set-up of the main instance failed with -2"},
      {"3", "the residuals of the main instance failed with -3"},
      {"4", "the Jacobian of the main instance failed with -4"},
      {"5", "the residuals ended at 2 of 1"},
      {"6", "the Jacobian ended at 2 of 1"},
      {"7", "the pattern has 0 equations and 0 non-zeros; set-up declared 1 and 1"},
      {"0", ""},
  };
  for (const Case& c : cases) {
    Session session(library);
    session.create("FAILING");
    session.fix("WHERE", c.where);
    EXPECT_EQ(errorOf([&] { session.run(); }), c.message) << c.where;
  }
}

TEST_F(Driver, EvaluatesResidualsAndJacobianByGroup) {
  Session session(library);
  session.create("SETTLING");
  session.fix("X1", "1");
  session.fix("X2", "2");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int group;
    std::vector<double> residuals, jacobian;
  };
  const Case cases[] = {
      {0, {-0.5, -1.0}, {1.0, 1.0, 1.0}},
      {1, {-0.5, nan}, {1.0, nan, nan}},
      {2, {nan, -1.0}, {nan, 1.0, 1.0}},
  };
  for (const Case& c : cases) {
    session.run(c.group);
    EXPECT_THAT(session.residuals(), Pointwise(NanSensitiveDoubleEq(), c.residuals)) << c.group;
    EXPECT_THAT(session.jacobian(), Pointwise(NanSensitiveDoubleEq(), c.jacobian)) << c.group;
  }
  EXPECT_EQ(session.registry().equationCount(), 2);
  EXPECT_EQ(session.registry().nonZeroCount(), 3);
}

TEST_F(Driver, FillVariablesIsRepeatableBySeed) {
  Session session(library);
  session.create("SETTLING");
  const std::vector<KX_VarParamProp*> variables = session.variables();
  ASSERT_EQ(variables.size(), 3u);
  const auto values = [&] {
    std::vector<double> v;
    for (KX_VarParamProp* x : variables) v.push_back(x->Real());
    return v;
  };
  session.fillVariables(7);
  const std::vector<double> first = values();
  session.fillVariables(8);
  EXPECT_NE(values(), first);
  session.fillVariables(7);
  EXPECT_EQ(values(), first);
  for (double x : first) EXPECT_TRUE(x >= -1.0 && x <= 1.0) << x;
}

// ------------------------------------------------------ sessions side by side

// Each session's evaluation gives its own equations, whether another session
// set up the same count of equations since (its pattern and columns would
// pass for the first's) and lives on, or is gone.
TEST_F(Driver, EachSessionKeepsItsOwnEquationsBesideAnother) {
  for (const bool otherKept : {true, false}) {
    SCOPED_TRACE(otherKept ? "the other session kept" : "the other session destroyed");
    Session first(library);
    first.create("SETTLING");
    first.fix("X1", "1");
    first.fix("X2", "2");
    first.setDims();
    first.settleAssignments();
    first.setUpEquations();
    auto other = std::make_unique<Session>(library);
    other->create("SETTLING");
    other->fix("X1", "5");
    other->run();
    if (!otherKept) other.reset();

    first.evaluate();
    EXPECT_THAT(first.residuals(), Pointwise(NanSensitiveDoubleEq(), std::vector<double>{-0.5, -1.0}));
    EXPECT_THAT(first.jacobian(), Pointwise(NanSensitiveDoubleEq(), std::vector<double>{1.0, 1.0, 1.0}));
    ASSERT_EQ(first.registry().columnCount(), 2);
    EXPECT_EQ(first.registry().columnObject(0), &first.find("X1"));
    EXPECT_EQ(first.registry().columnObject(1), &first.find("X2"));
    if (otherKept) {
      other->evaluate();
      EXPECT_THAT(other->residuals(), Pointwise(NanSensitiveDoubleEq(), std::vector<double>{3.5, 1.0}));
      EXPECT_EQ(other->registry().columnObject(0), &other->find("X1"));
    }
  }
}

// An instance of another session would have its leaves in the equations of
// two sessions, and could go while this one still refers to it.
TEST_F(Driver, AReferenceToAnotherSessionsInstanceIsRefused) {
  Session first(library), second(library);
  KX_ModelType& referrer = first.create("REFERRER");
  KX_ModelType& domain = second.create("SETTLING");
  EXPECT_EQ(errorOf([&] { first.connect(referrer, "XDOMAIN", domain); }),
            "XDOMAIN cannot refer to an instance that this session did not create");
  EXPECT_EQ(errorOf([&] { first.setDims(); }), "XDOMAIN is not connected to an instance of SETTLING");
}

// What set-up and evaluation answer once the dimensions or the assignments
// were refused for `reason`.
std::string unsettled(const std::string& reason) {
  return "the assignments did not settle: no equations are set up or evaluated until they do; they were refused: " +
         reason;
}

// Dimensions that raise the host's error leave the model as they stopped:
// no set-up or evaluation until the assignments settle again, equations set
// up before included; a setting that removes the cause and dimensions that
// succeed are not enough.
TEST_F(Driver, RefusedDimensionsStopTheEquationsUntilTheAssignmentsSettle) {
  Session session(library);
  session.create("FAILING");
  session.fix("WHERE", "8");  // the dimensions fail, the rest runs
  session.settleAssignments();
  session.setUpEquations();
  session.evaluate();
  const std::string refusal = "the dimensions of FAILING cannot be made";
  EXPECT_EQ(errorOf([&] { session.setDims(); }), refusal);
  EXPECT_EQ(errorOf([&] { session.evaluate(); }), unsettled(refusal));
  EXPECT_EQ(errorOf([&] { session.setUpEquations(); }), unsettled(refusal));
  session.fix("WHERE", "0");
  session.setDims();
  EXPECT_EQ(errorOf([&] { session.evaluate(); }), unsettled(refusal));
  session.settleAssignments();
  session.evaluate();
  EXPECT_THAT(session.residuals(), Pointwise(NanSensitiveDoubleEq(), std::vector<double>{0.0}));
}

// The model library's one-dimensional distribution.
class DriverOnModels : public ::testing::Test {
 protected:
  struct Results {
    std::vector<std::uint64_t> residuals, jacobian;  // bit patterns
    std::vector<int> rows, columns;
  };

  void TearDown() override {
    kxhost::failAllocationAfter(-1);
    kxhost::setHeapBudget(0);
  }

  // A distribution set up over a domain of OCFE3 sections, or over the
  // default domain (one BFD1 section: 9 equations) when `sections` is empty.
  static void build(Session& session, const std::string& sections) {
    KX_ModelType& main = session.create("DISTRIBUTION1D");
    session.createReferencedInstances(main);
    if (!sections.empty()) {
      session.fix("XDOMAIN.DISCRETIZATIONMETHOD", "OCFE3");
      session.fix("XDOMAIN.NUMSECTIONS", sections);
    }
    session.setDims();
    session.settleAssignments();
    session.setUpEquations();
    session.fillVariables(5);
  }

  static Results evaluated(Session& session) {
    session.evaluate();
    const auto bits = [](const std::vector<double>& values) {
      std::vector<std::uint64_t> b;
      for (double x : values) b.push_back(std::bit_cast<std::uint64_t>(x));
      return b;
    };
    return {bits(session.residuals()), bits(session.jacobian()), session.registry().rowEntries(),
            session.registry().colEntries()};
  }

  static void expectSame(const Results& got, const Results& wanted) {
    EXPECT_EQ(got.residuals, wanted.residuals);
    EXPECT_EQ(got.jacobian, wanted.jacobian);
    EXPECT_EQ(got.rows, wanted.rows);
    EXPECT_EQ(got.columns, wanted.columns);
  }

  Results alone(const std::string& sections) const {
    Session session(models);
    build(session, sections);
    return evaluated(session);
  }

  ModelLibrary models{KX_LIBRARY_PATH};
};

// A session of 37 equations, then another of 9 set up on the same library,
// kept or destroyed: the first evaluates what it evaluates alone, and the
// second, kept, its own, also once the first is gone.
TEST_F(DriverOnModels, EachSessionEvaluatesWhatItEvaluatesAlone) {
  const Results first = alone("4"), second = alone("");
  ASSERT_EQ(first.residuals.size(), 37u);
  ASSERT_EQ(second.residuals.size(), 9u);
  for (const bool otherKept : {true, false}) {
    SCOPED_TRACE(otherKept ? "the other session kept" : "the other session destroyed");
    auto session = std::make_unique<Session>(models);
    build(*session, "4");
    auto other = std::make_unique<Session>(models);
    build(*other, "");
    if (!otherKept) other.reset();
    expectSame(evaluated(*session), first);
    if (otherKept) {
      session.reset();
      expectSame(evaluated(*other), second);
    }
  }
}

// Assignments refused for a section count past the host's bound, or for a
// heap that refused the sections: set-up and evaluation are refused at once,
// making nothing of the refused grid, until a setting that the assignments
// settle; then the model evaluates as if the refused one had never been
// given.
TEST_F(DriverOnModels, RefusedAssignmentsStopTheEquationsUntilTheySettle) {
  struct Case {
    const char* why;
    const char* sections;
    bool heapRefuses;
    std::string refusal;
  };
  const std::string run1 = "the assignments of XDOMAIN in run 1 (values as they stood in that run, not settled): ";
  const Case cases[] = {
      {"past the bound", "2000000000", false,
       run1 + "the index range 1 to 2000000000 has 2000000000 members, more than the host builds (10000000)"},
      {"heap refused", "40", true, run1 + "XDOMAIN.SECTION: no element for the index asked: the host heap refused it"},
  };
  // Four sections, then two.
  const auto runWithFour = [&](Session& session) {
    build(session, "4");
    session.evaluate();
  };
  const auto settleTwo = [&](Session& session) {
    session.fix("XDOMAIN.NUMSECTIONS", "2");
    session.setDims();
    session.settleAssignments();
    session.setUpEquations();
    session.fillVariables(5);
    return evaluated(session);
  };
  Session unrefused(models);
  runWithFour(unrefused);
  const Results wanted = settleTwo(unrefused);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Session session(models);
    runWithFour(session);
    // Should anything build the refused grid, it stops at this budget.
    kxhost::setHeapBudget(256LL << 20);
    session.fix("XDOMAIN.NUMSECTIONS", c.sections);
    if (c.heapRefuses) kxhost::failAllAllocations();
    EXPECT_EQ(errorOf([&] { session.settleAssignments(); }), c.refusal);
    kxhost::failAllocationAfter(-1);
    const long long blocks = kxhost::heapStats().liveBlocks;
    EXPECT_EQ(errorOf([&] { session.evaluate(); }), unsettled(c.refusal));
    EXPECT_EQ(errorOf([&] { session.setUpEquations(); }), unsettled(c.refusal));
    EXPECT_EQ(kxhost::heapStats().liveBlocks, blocks) << "nothing of the refused grid is made";

    session.fix("XDOMAIN.NUMSECTIONS", "1");
    EXPECT_EQ(errorOf([&] { session.evaluate(); }), unsettled(c.refusal)) << "a setting is not settled";
    expectSame(settleTwo(session), wanted);
    kxhost::setHeapBudget(0);
  }
}

}  // namespace driver_test
