// The class levels of the generated types: each level hands its base a level
// one lower, resets the expression list once, keeps its own three trailing
// integers and passes its base's failures on unchanged.
#include <gtest/gtest.h>

#include <vector>

#include "host/equations.h"
#include "library.h"

namespace class_levels_test {

// The registry is one shared instance. The fixture resets it before and after each test, so no
// test sees another's equations.
kxhost::EquationRegistry& registry() { return kxhost::EquationRegistry::instance(); }

class ClassLevels : public testing::Test {
 protected:
  void SetUp() override { registry().reset(); }
  void TearDown() override { registry().reset(); }
};

// Each type is asked for level 5 in mode 7. The level reaching the host is 5 less one per
// generated class level: CONTROLSIGNAL, above GENERICCONTROLSIGNAL, hands 3, and the generic types
// hand 4. The mode passes through unchanged.
TEST_F(ClassLevels, AssignmentLevelDropsOncePerClassLevel) {
  struct Row {
    const char* type;
    int hostLevel;
  };
  for (const Row& row : std::vector<Row>{{"CONTROLSIGNAL", 3},
                                         {"CONNECTION", 3},
                                         {"GENERICCONTROLSIGNAL", 4},
                                         {"GENERICMODEL", 4},
                                         {"GENERICSTRUCTURE", 4},
                                         {"CONTROLPORT", 4}}) {
    SCOPED_TRACE(row.type);
    kxtest::Owned<KX_ModelType> instance = kxtest::instanceOf(row.type);
    EXPECT_EQ(instance->ExecuteAssignments(5, 7), 0);
    EXPECT_EQ(instance->LastAssignmentLevel(), row.hostLevel);
    EXPECT_EQ(instance->LastAssignmentMode(), 7);
  }
}

// The reset count equals the number of class levels: two for CONTROLSIGNAL and CONNECTION, one for
// the generic types.
TEST_F(ClassLevels, PatternResetsExpressionsOncePerLevel) {
  struct Row {
    const char* type;
    int resets;
  };
  for (const Row& row : std::vector<Row>{{"CONTROLSIGNAL", 2},
                                         {"CONNECTION", 2},
                                         {"GENERICCONNECTION", 1},
                                         {"GENERICSTRUCTURE", 1},
                                         {"GENERICPORT", 1}}) {
    SCOPED_TRACE(row.type);
    kxtest::Owned<KX_ModelType> instance = kxtest::instanceOf(row.type);
    EXPECT_EQ(instance->SetUpEquations(), 0);
    registry().beginPattern();
    int* rows = registry().rows();
    int* cols = registry().cols();
    int* const start = rows;
    // JacPattern advances rows and cols by reference past any entries it writes. Still being at
    // start means these types add none.
    EXPECT_EQ(instance->JacPattern(rows, cols, nullptr), 0);
    EXPECT_EQ(rows, start);
    ASSERT_NE(instance->EquationsIfAny(), nullptr);
    EXPECT_EQ(instance->EquationsIfAny()->resetExpressionsCalls, row.resets);
    // The registry is reset for each row, so the next type starts with an empty pattern.
    registry().reset();
  }
}

TEST_F(ClassLevels, SetUpReadsTheLastGroupAtEveryLevel) {
  kxtest::Owned<KX_CONTROLSIGNAL> signal = kxtest::createAs<KX_CONTROLSIGNAL>("CONTROLSIGNAL");
  KX_GENERICCONTROLSIGNAL& base = *signal;
  // m_stLastGroup is static and outlives each test, so every test that depends on it sets it
  // first.
  KX_ModelType::m_stLastGroup = 7;
  EXPECT_EQ(signal->SetUpEquations(), 0);
  EXPECT_EQ(signal->GroupBase(), 7);
  EXPECT_EQ(base.GroupBase(), 7);
  EXPECT_EQ(signal->LocalEqnCount(), 0);
  // These types declare no equations of their own, so both levels count zero.
  EXPECT_EQ(base.LocalEqnCount(), 0);
}

TEST_F(ClassLevels, TrailingIntegersStartAtZero) {
  KX_CONNECTION connection;
  const KX_GENERICCONNECTION& base = connection;
  for (int value : {connection.GroupBase(), connection.LocalEqnCount(), connection.LocalNonZeroCount(),
                    base.GroupBase(), base.LocalEqnCount(), base.LocalNonZeroCount()})
    EXPECT_EQ(value, 0);
}

// Assignment copies the integers of both levels but not the property registration. The target's
// property 1 stays its own SOURCE, owned by the target and not exported.
TEST_F(ClassLevels, CopyAssignmentCopiesEveryLevelsIntegersAndKeepsItsOwnProperties) {
  KX_CONTROLSIGNAL source;
  KX_CONTROLSIGNAL target;
  KX_ModelType::m_stLastGroup = 7;
  source.SetUpEquations();
  target = source;
  EXPECT_EQ(target.GroupBase(), 7);
  EXPECT_EQ(static_cast<KX_GENERICCONTROLSIGNAL&>(target).GroupBase(), 7);
  ASSERT_EQ(target.PropertyCount(), 3);
  EXPECT_EQ(target.Property(1), &target.SOURCE);
  EXPECT_EQ(target.SOURCE.Owner(), &target);
  EXPECT_FALSE(target.SOURCE.IsToBeExported());
}

TEST_F(ClassLevels, EvaluationReturnsTheBaseIndexWhateverTheGroup) {
  for (const char* type : {"CONTROLSIGNAL", "GENERICMODEL", "CONNECTIONPORT"}) {
    SCOPED_TRACE(type);
    kxtest::Owned<KX_ModelType> instance = kxtest::instanceOf(type);
    instance->SetUpEquations();
    // For both groups, and for a negative index too, each evaluation returns the index it was
    // given. The value array passed is null.
    for (int group : {0, 3}) {
      EXPECT_EQ(instance->Residuals(nullptr, group, 12), 12);
      EXPECT_EQ(instance->Jacobian(nullptr, group, 12), 12);
      EXPECT_EQ(instance->Residuals(nullptr, group, -4), -4);
      EXPECT_EQ(instance->Jacobian(nullptr, group, -4), -4);
    }
  }
}

// A host base whose operations all fail, under two generated class levels;
// its pattern still adds two entries, which are not the levels' own.
class FailingHost : public KX_ModelTypeEx2 {
 public:
  // Each operation fails with its own status, so the test can tell which one came through.
  long ExecuteAssignments(int, int) override { return -5; }
  int SetUpEquations() override { return -3; }
  // The host advances both cursors by two without writing them.
  int JacPattern(int*& rows, int*& cols, KX_EquationType**) override {
    rows += 2;
    cols += 2;
    return -2;
  }
  int Residuals(double*, int, int) override { return -1; }
  int Jacobian(double*, int, int) override { return -1; }
};

class KX_PROBEBASE : public KX_GeneratedType<KX_PROBEBASE, FailingHost> {
 public:
  explicit KX_PROBEBASE(bool = true) {}
  static const char* KX_ContainerId() { return "Model PROBEBASE\tV7.0"; }
};

// These are two generated levels over FailingHost, matching the depth of CONTROLSIGNAL.
class KX_PROBE : public KX_GeneratedType<KX_PROBE, KX_PROBEBASE> {
 public:
  static const char* KX_ContainerId() { return "Model PROBE\tV7.0"; }
};

TEST_F(ClassLevels, BaseFailuresPassThroughEveryLevelUnchanged) {
  KX_PROBE probe;
  // Had the failed set-up read the group, GroupBase would show 9.
  KX_ModelType::m_stLastGroup = 9;
  EXPECT_EQ(probe.ExecuteAssignments(5, 0), -5);
  EXPECT_EQ(probe.SetUpEquations(), -3);
  EXPECT_EQ(probe.GroupBase(), 0);  // a failed set-up leaves the integers alone
  EXPECT_EQ(static_cast<KX_PROBEBASE&>(probe).GroupBase(), 0);
  // The arrays hold the two entries the host steps over.
  int rowEntries[2] = {};
  int colEntries[2] = {};
  int* rows = rowEntries;
  int* cols = colEntries;
  EXPECT_EQ(probe.JacPattern(rows, cols, nullptr), -2);
  // The cursor moved only the host's two entries, and neither level counts them as its own
  // non-zeros.
  EXPECT_EQ(rows, rowEntries + 2);
  EXPECT_EQ(probe.LocalNonZeroCount(), 0);
  EXPECT_EQ(static_cast<KX_PROBEBASE&>(probe).LocalNonZeroCount(), 0);
  EXPECT_EQ(probe.Residuals(nullptr, 0, 4), -1);
  EXPECT_EQ(probe.Jacobian(nullptr, 0, 4), -1);
}

}  // namespace class_levels_test
