// The equation registry: group numbering, per-model group counts by which
// evaluation skips groups, pattern buffers that are never overrun, recording
// mode, and the rendering of trees.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "frame/templates.h"
#include "host/arrays.h"
#include "host/equations.h"
#include "host/models.h"
#include "tests/host/test_models.h"

namespace equations_test {

using hosttest::SumModel;
using ::testing::NanSensitiveDoubleEq;
using ::testing::Pointwise;
using kxhost::Token;

// Every test shares the registry that instance() returns through reg. Both SetUp and TearDown
// reset it and switch recording off, so the group numbers, counts, records and problems from one
// test never reach the next.
class Equations : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  void clear() {
    // Resetting also brings KX_ModelType::m_stLastGroup back to 0, as the first test checks, so
    // each test numbers its groups from the start.
    reg.reset();
    reg.setRecording(false);
  }

  // Set-up of every model, then the pattern of every model, as the driver
  // runs them.
  void declare(std::initializer_list<KX_ModelType*> models) {
    // Every set-up runs before beginPattern, because the pattern buffers are laid out from what
    // set-up declared. A failed ASSERT here returns from declare only, not from the calling test.
    for (KX_ModelType* model : models) ASSERT_GE(model->SetUpEquations(), 0);
    reg.beginPattern();
    int* rows = reg.rows();
    int* cols = reg.cols();
    // rows and cols are cursors that JacPattern advances by reference, so each model writes its
    // entries just after those of the model before it.
    for (KX_ModelType* model : models) model->JacPattern(rows, cols, nullptr);
    // gtest builds the streamed message only when the assertion fails, so front() is never called
    // on an empty list.
    ASSERT_TRUE(reg.problems().empty()) << reg.problems().front();
    reg.endPattern();
  }

  // Two models: A with groups 1 and 2 of its own, B with one group.
  //   A: E1 = X1 + X2 - 1 (g1), E2 = X3 - 2 (g1), E3 = X1 + X2 + X3 - 3 (g2)
  //   B: F1 = X1 - 0.5 (g1)
  static std::unique_ptr<SumModel> modelA() {
    // Each SumEquation gives a name, a group, the indices of the X leaves it sums and the constant
    // it subtracts. {"E1", 1, {0, 1}, 1.0} is X1 + X2 - 1 in group 1.
    return std::make_unique<SumModel>(std::vector<hosttest::SumEquation>{
        {"E1", 1, {0, 1}, 1.0}, {"E2", 1, {2}, 2.0}, {"E3", 2, {0, 1, 2}, 3.0}});
  }
  static std::unique_ptr<SumModel> modelB() {
    return std::make_unique<SumModel>(std::vector<hosttest::SumEquation>{{"F1", 1, {0}, 0.5}});
  }

  // Bound once to the registry current when the fixture is built. Later tests that make another
  // registry current still reach the process's own through reg.
  kxhost::EquationRegistry& reg = kxhost::EquationRegistry::instance();
};

TEST_F(Equations, SetGroupLimitsRaisesTheLastGroupToTheLargestSeen) {
  // This holds only because SetUp has just reset the registry.
  EXPECT_EQ(KX_ModelType::m_stLastGroup, 0);
  KX_ModelTypeEx2 model;
  model.SetUpEquations();
  // Each pair is (group passed, last group expected). The last group only rises: 5 and 1 after 7
  // leave it at 7, and 8 raises it.
  const std::pair<int, int> steps[] = {{3, 3}, {7, 7}, {5, 7}, {1, 7}, {8, 8}};
  for (const auto& [group, last] : steps) {
    model.SetGroupLimits(group);
    EXPECT_EQ(KX_ModelType::m_stLastGroup, last) << group;
  }
  reg.reset();
  EXPECT_EQ(KX_ModelType::m_stLastGroup, 0);
}

TEST_F(Equations, ModelsNumberTheirGroupsAfterTheLastGroup) {
  auto a = modelA(), b = modelB();
  declare({a.get(), b.get()});
  // A has groups 1 and 2, so B's base is 2 and B's own group 1 becomes group 3. The equations are
  // 3 + 1 = 4 and the non-zeros are 2 + 1 + 3 + 1 = 7.
  EXPECT_EQ(a->groupBase(), 0);
  EXPECT_EQ(b->groupBase(), 2);
  EXPECT_EQ(KX_ModelType::m_stLastGroup, 3);
  EXPECT_EQ(reg.equationCount(), 4);
  EXPECT_EQ(reg.nonZeroCount(), 7);
  EXPECT_EQ(reg.patternRow(), 4);
  EXPECT_EQ(reg.patternEntries(), 7);
  // One entry per leaf: the row, and the column of the distinct leaf.
  EXPECT_EQ(reg.rowEntries(), (std::vector<int>{0, 0, 1, 2, 2, 2, 3}));
  // A's X1, X2 and X3 take columns 0 to 2. B's X1 is a different object, so it gets column 3
  // rather than sharing column 0.
  EXPECT_EQ(reg.colEntries(), (std::vector<int>{0, 1, 2, 0, 1, 2, 3}));
  EXPECT_EQ(reg.columnCount(), 4);
  EXPECT_EQ(reg.columnObject(3), &b->X1);
}

// Once complete, the pattern keeps the rows of its entries as where each
// row's entries start, when they come in row order; every entry keeps its
// row either way.
TEST_F(Equations, ACompletePatternKeepsEveryEntrysRow) {
  struct Case {
    const char* what;
    int equations;
    std::vector<int> rows;
    // The value is true where the entries come in non-decreasing row order and there is at least
    // one entry.
    bool starts;  // the rows kept as where each row's entries start (fewer here)
  };
  const Case cases[] = {
      {"in row order, some rows without entries", 5, {0, 0, 0, 2, 2, 3, 3}, true},
      {"the first and last rows without entries", 4, {1, 1, 2, 2, 2, 2}, true},
      {"one row", 1, {0, 0, 0, 0, 0, 0}, true},
      {"out of row order", 3, {1, 0, 2}, false},
      {"a row's entries apart", 2, {0, 1, 0}, false},
      {"no entries", 2, {}, false},
  };
  for (const Case& c : cases) {
    clear();
    KX_ModelTypeEx2 model;
    KX_REALVARIABLE x;
    const int first = model.SetUpEquations();
    // One SetGroupLimits call per equation and one AddNonZero per entry make set-up declare
    // exactly what the pattern then writes.
    for (int e = 0; e < c.equations; ++e) model.SetGroupLimits(1);
    for (std::size_t k = 0; k < c.rows.size(); ++k) model.AddNonZero(x);
    model.SetLocalEqnCount(first + c.equations);
    reg.beginPattern();
    int* rows = reg.rows();
    int* cols = reg.cols();
    model.JacPattern(rows, cols, nullptr);
    // The row is passed straight to AddTerm, bypassing JacPattern's numbering, so rows out of
    // order or apart can be fed in.
    for (int row : c.rows) model.AddTerm(x, rows, cols, row);
    ASSERT_TRUE(reg.problems().empty()) << c.what << ": " << reg.problems().front();
    const std::size_t bytes = reg.patternBytes();
    reg.endPattern();
    // Storing row starts counts only if the completed pattern shrinks by more than one int per
    // equation. Where that does not happen, the rows are kept entry by entry.
    EXPECT_EQ(reg.patternBytes() < bytes - sizeof(int) * c.equations, c.starts) << c.what;
    EXPECT_EQ(reg.rowEntries(), c.rows) << c.what;
    EXPECT_EQ(reg.colEntries(), std::vector<int>(c.rows.size(), 0)) << c.what;
    // A pattern made again starts from buffers of its own.
    reg.beginPattern();
    rows = reg.rows();
    cols = reg.cols();
    for (int row : c.rows) model.AddTerm(x, rows, cols, row);
    EXPECT_EQ(reg.rowEntries(), c.rows) << c.what << ", made again";
  }
}

// Group 0 means every group, so even the model without equations answers 1. B's only group is
// numbered 3 globally, so B answers 0 for 1 and 1 for 3.
TEST_F(Equations, ContainsGroupAnswersForTheModelsOwnGroupsAndZero) {
  auto a = modelA(), b = modelB();
  KX_ModelTypeEx2 empty;
  declare({a.get(), b.get(), &empty});
  struct Case {
    KX_ModelType& model;
    int group, expected;
  };
  const Case cases[] = {
      {*a, 0, 1}, {*a, 1, 1}, {*a, 2, 1}, {*a, 3, 0},  {*a, 99, 0}, {*a, -1, 0},
      {*b, 0, 1}, {*b, 1, 0}, {*b, 3, 1}, {empty, 0, 1}, {empty, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.model.ContainsGroup(c.group), c.expected) << c.group;
}

// The index advances by the model's own count of equations, or of non-zeros, in the group. For A,
// group 1 holds E1 and E2 with 2 + 1 = 3 non-zeros, and group 2 holds E3 with 3. Group 0 adds
// nothing here, unlike ContainsGroup.
TEST_F(Equations, GroupsAreSkippedByTheModelsOwnCounts) {
  auto a = modelA(), b = modelB();
  declare({a.get(), b.get()});
  struct Case {
    KX_ModelTypeEx& model;
    int group, equations, values;
  };
  const Case cases[] = {
      {*a, 1, 2, 3}, {*a, 2, 1, 3}, {*a, 3, 0, 0}, {*b, 3, 1, 1}, {*b, 1, 0, 0}, {*a, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int index = 10;
    c.model.AddEqnsInGroup(c.group, index);
    EXPECT_EQ(index, 10 + c.equations) << c.group;
    index = 20;
    c.model.AddNZsandProcsInGroup(c.group, index);
    EXPECT_EQ(index, 20 + c.values) << c.group;
  }
}

// No pattern is made. Both models put their equations in group 4, and the counts stay per model: p
// adds 2, then q adds 3 on top, giving 5. The repeated number raises no problem.
TEST_F(Equations, SameGroupNumberInTwoModelsIsCountedPerModel) {
  KX_ModelTypeEx2 p, q;
  KX_REALVARIABLE x;
  const std::pair<KX_ModelTypeEx2*, int> declared[] = {{&p, 2}, {&q, 3}};
  for (const auto& [model, count] : declared) {
    int n = model->SetUpEquations();
    for (int i = 0; i < count; ++i, ++n) {
      model->SetGroupLimits(4);
      model->AddNonZero(x);
    }
    model->SetLocalEqnCount(n);
  }
  int index = 0;
  p.AddEqnsInGroup(4, index);
  EXPECT_EQ(index, 2);
  q.AddEqnsInGroup(4, index);
  EXPECT_EQ(index, 5);
  EXPECT_TRUE(reg.problems().empty());
}

TEST_F(Equations, EvaluationOfOneGroupWritesOnlyItsEntries) {
  auto a = modelA(), b = modelB();
  declare({a.get(), b.get()});
  // With X1 = 1, X2 = 2, X3 = 4 and B.X1 = 0.25 the residuals are E1 = 2, E2 = 4 - 2 = 2, E3 = 7 -
  // 3 = 4 and F1 = -0.25. Every Jacobian entry of a plain sum is 1.
  a->X1.SetValue(KX_Value(1.0, 0, 0, 0));
  a->X2.SetValue(KX_Value(2.0, 0, 0, 0));
  a->X3.SetValue(KX_Value(4.0, 0, 0, 0));
  b->X1.SetValue(KX_Value(0.25, 0, 0, 0));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int group;
    std::vector<double> residuals;
    std::vector<double> jacobian;
  };
  const Case cases[] = {
      {0, {2.0, 2.0, 4.0, -0.25}, {1, 1, 1, 1, 1, 1, 1}},
      {1, {2.0, 2.0, nan, nan}, {1, 1, 1, nan, nan, nan, nan}},
      {2, {nan, nan, 4.0, nan}, {nan, nan, nan, 1, 1, 1, nan}},
      {3, {nan, nan, nan, -0.25}, {nan, nan, nan, nan, nan, nan, 1}},
      {99, {nan, nan, nan, nan}, {nan, nan, nan, nan, nan, nan, nan}},
  };
  for (const Case& c : cases) {
    // A NaN prefill marks what a call leaves untouched. NanSensitiveDoubleEq lets those NaNs
    // compare equal.
    std::vector<double> r(4, nan), v(7, nan);
    int k = a->Residuals(r.data(), c.group, 0);
    // k is threaded from A into B. The returned index always reaches 4 residuals and 7 Jacobian
    // entries, even for group 99, so skipped groups still move the cursor past their slots without
    // writing them.
    EXPECT_EQ(b->Residuals(r.data(), c.group, k), 4) << c.group;
    k = a->Jacobian(v.data(), c.group, 0);
    EXPECT_EQ(b->Jacobian(v.data(), c.group, k), 7) << c.group;
    EXPECT_THAT(r, Pointwise(NanSensitiveDoubleEq(), c.residuals)) << "residuals of group " << c.group;
    EXPECT_THAT(v, Pointwise(NanSensitiveDoubleEq(), c.jacobian)) << "Jacobian of group " << c.group;
  }
}

// Set-up declares one non-zero but the tree adds three leaves. Only the first leaf is written, the
// cursors stay at the end of the one-entry buffer, and the overrun becomes a problem message.
TEST_F(Equations, MoreLeavesThanSetUpDeclaredAreReportedNotWritten) {
  KX_ModelTypeEx2 model;
  KX_REALVARIABLE x, y;
  int n = model.SetUpEquations();
  model.SetGroupLimits(1);
  model.AddNonZero(x);
  model.SetLocalEqnCount(++n);
  reg.beginPattern();
  int* rows = reg.rows();
  int* cols = reg.cols();
  int row = model.JacPattern(rows, cols, nullptr);
  model.AddEquation("E", row, 1);
  model.AddOp(EOp_Plus, 0);
  model.AddTerm(x, rows, cols, 0);
  model.AddTerm(y, rows, cols, 0);
  model.AddTerm(y, rows, cols, 0);
  EXPECT_EQ(rows, reg.rows() + 1) << "the cursor stops at the end of the buffer";
  EXPECT_EQ(cols, reg.cols() + 1);
  EXPECT_EQ(reg.rowEntries(), std::vector<int>{0});
  EXPECT_EQ(reg.patternEntries(), 1);
  ASSERT_FALSE(reg.problems().empty());
  EXPECT_EQ(reg.problems().front(), "the pattern has more non-zeros than set-up declared");
}

// Set-up declared only equation 0. Row 3 and every equation number that a term or leaf names other
// than 0 are reported, in call order, and nothing is written, so the cursor does not move.
TEST_F(Equations, TermsOfUndeclaredEquationsAreReported) {
  KX_ModelTypeEx2 model;
  KX_REALVARIABLE x;
  int n = model.SetUpEquations();
  model.SetGroupLimits(1);
  model.AddNonZero(x);
  model.SetLocalEqnCount(++n);
  reg.beginPattern();
  int* rows = reg.rows();
  int* cols = reg.cols();
  // row is passed by reference, which is how AddEquation advances it from 3 to 4.
  int row = 3;
  model.AddEquation("E", row, 1);
  model.AddOp(EOp_Term, 5);
  model.AddTerm(2, -1);
  model.AddTerm(0.5, 1);
  model.AddTerm(x, rows, cols, 7);
  EXPECT_EQ(rows, reg.rows());
  EXPECT_EQ(row, 4) << "AddEquation advances the row";
  EXPECT_EQ(reg.problems(), (std::vector<std::string>{
                                "pattern equation 3 was not declared in set-up",
                                "a tree term names equation 5, which does not exist",
                                "a tree term names equation -1, which does not exist",
                                "a tree term names equation 1, which does not exist",
                                "a tree leaf names equation 7, which does not exist",
                            }));
}

// beginPattern comes before set-up here, so the buffers are sized for zero equations.
TEST_F(Equations, PatternAfterALargerSetUpWithoutNewBuffersIsReported) {
  // Buffers laid out for no equations; a set-up then declares one. The
  // pattern must not write group or entry tables it has not laid out.
  KX_ModelTypeEx2 model;
  KX_REALVARIABLE x;
  reg.beginPattern();
  int* rows = reg.rows();
  int* cols = reg.cols();
  int n = model.SetUpEquations();
  model.SetGroupLimits(1);
  model.AddNonZero(x);
  model.SetLocalEqnCount(++n);
  int row = model.JacPattern(rows, cols, nullptr);
  model.AddEquation("E", row, 1);
  model.AddTerm(x, rows, cols, 0);
  EXPECT_FALSE(reg.problems().empty());
  // No entry is written into tables that were never laid out.
  EXPECT_EQ(reg.patternEntries(), 0);
}

TEST_F(Equations, RecordingKeepsNamesGroupsTreesAndNonZeros) {
  reg.setRecording(true);
  auto a = modelA(), b = modelB();
  // The empty identity gives A's leaves bare names. B's identity prefixes its leaves as B.X1.
  a->SetIdentity(nullptr, "");
  b->SetIdentity(nullptr, "B");
  declare({a.get(), b.get()});
  const auto name = [](const KX_VarParamProp* leaf) { return leaf ? leaf->FullName() : std::string("?"); };
  struct Expected {
    const char* name;
    int group;
    std::vector<std::string> nonzeros;
    std::string tree;
  };
  // The group is the global number, so F1 records 3. Trees render as nested binary sums with the
  // constant subtracted last.
  const Expected expected[] = {
      {"E1", 1, {"X1", "X2"}, "((X1 + X2) - 1.0)"},
      {"E2", 1, {"X3"}, "(X3 - 2.0)"},
      {"E3", 2, {"X1", "X2", "X3"}, "(((X1 + X2) + X3) - 3.0)"},
      {"F1", 3, {"B.X1"}, "(B.X1 - 0.5)"},
  };
  const auto& records = reg.records();
  ASSERT_EQ(records.size(), std::size(expected));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const kxhost::EquationRecord& r = records[i];
    EXPECT_EQ(r.model, i < 3 ? static_cast<KX_ModelType*>(a.get()) : b.get());
    EXPECT_EQ(r.name, expected[i].name);
    EXPECT_EQ(r.group, expected[i].group);
    EXPECT_EQ(r.setupGroup, expected[i].group);
    std::vector<std::string> nonzeros;
    for (const KX_VarParamProp* leaf : r.nonzeros) nonzeros.push_back(name(leaf));
    EXPECT_EQ(nonzeros, expected[i].nonzeros) << expected[i].name;
    EXPECT_EQ(kxhost::renderTree(r.tree, name), expected[i].tree);
  }

  // ResetExpressions drops the model's own trees only.
  a->ResetExpressions();
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(records[i].tree.empty());
  EXPECT_EQ(records[0].name, "E1");
  EXPECT_EQ(records[3].tree.size(), 3u);
  EXPECT_EQ(a->EquationsIfAny()->resetExpressionsCalls, 2);
}

TEST_F(Equations, NothingIsRecordedOutsideRecordingMode) {
  auto a = modelA();
  declare({a.get()});
  EXPECT_TRUE(reg.records().empty());
  // A alone has 2 + 1 + 3 = 6 non-zeros, and the pattern counts them even without recording.
  EXPECT_EQ(reg.patternEntries(), 6);
}

// One equation of a model, E = x, declared to the current registry.
void declareOneEquation(KX_ModelTypeEx2& model, KX_REALVARIABLE& x) {
  // The registry is looked up at call time, so this declares to whichever registry is current, as
  // the nested-registry test relies on. The tree is a Term op followed by the leaf, which is why
  // later checks read tree[1].leaf.
  kxhost::EquationRegistry& reg = kxhost::EquationRegistry::instance();
  int n = model.SetUpEquations();
  model.SetGroupLimits(1);
  model.AddNonZero(x);
  model.SetLocalEqnCount(++n);
  reg.beginPattern();
  int* rows = reg.rows();
  int* cols = reg.cols();
  int row = model.JacPattern(rows, cols, nullptr);
  model.AddEquation("E", row, 1);
  model.AddOp(EOp_Term, 0);
  model.AddTerm(x, rows, cols, 0);
}

TEST_F(Equations, DestroyedLeavesAndModelsLeaveNoDanglingRecords) {
  reg.setRecording(true);
  auto model = std::make_unique<KX_ModelTypeEx2>();
  auto x = std::make_unique<KX_REALVARIABLE>();
  declareOneEquation(*model, *x);
  ASSERT_EQ(reg.records().size(), 1u);
  EXPECT_EQ(reg.columnObject(0), x.get());

  // A destroyed leaf nulls its column object and every record pointer to it, but its record stays.
  // Destroying the model then removes that model's records.
  x.reset();
  EXPECT_EQ(reg.columnObject(0), nullptr);
  EXPECT_EQ(reg.records()[0].nonzeros[0], nullptr);
  EXPECT_EQ(reg.records()[0].tree[1].leaf, nullptr);
  model.reset();
  EXPECT_TRUE(reg.records().empty());
  // reset must run after both objects are gone without dereferencing either.
  reg.reset();  // touches neither
}

// The elements an array drops go together: the records forget them in one
// pass (a grid made coarser after a recorded set-up), as they forget a leaf
// that goes alone.
TEST_F(Equations, ElementsAnArrayDropsLeaveNoDanglingRecords) {
  reg.setRecording(true);
  KX_INTEGERSET nodes;
  KX_ARRAY_I<KX_REALVARIABLE, KX_REALVARIABLE> line;
  line.SetDim(nodes);
  kxhost::beginAssignmentRun();
  // Element 7 lies inside 0..9, so it is a declared element that becomes the equation's only leaf.
  nodes.Assign(KX_Value(KX_IntSetValue(0, 9), 0, 10, 1));
  auto model = std::make_unique<KX_ModelTypeEx2>();
  declareOneEquation(*model, line(7));
  ASSERT_EQ(reg.columnObject(0), &line(7));

  nodes.Assign(KX_Value(KX_IntSetValue(0, 4), 0, 10, 1));
  // Shrinking the set to 0..4 and dropping destroys element 7, and the records forget it just as
  // they forget a lone leaf.
  line.DropElementsOutsideDeclaredSets();
  EXPECT_EQ(reg.columnObject(0), nullptr);
  ASSERT_EQ(reg.records().size(), 1u);
  EXPECT_EQ(reg.records()[0].nonzeros[0], nullptr);
  EXPECT_EQ(reg.records()[0].tree[1].leaf, nullptr);
  model.reset();
  reg.reset();
}

// Each session has a registry of its own, current while the session runs an
// operation. A leaf or a model that goes while another registry is current
// is forgotten all the same by the one that holds it.
TEST_F(Equations, ARegistryForgetsWhatGoesWhileAnotherIsCurrent) {
  reg.setRecording(true);
  auto model = std::make_unique<KX_ModelTypeEx2>();
  auto x = std::make_unique<KX_REALVARIABLE>();
  {
    // This registry becomes current while it lives. The leaf and the model it records are
    // destroyed while a different registry is current.
    kxhost::EquationRegistry holding;
    holding.makeCurrent();
    EXPECT_EQ(&kxhost::EquationRegistry::instance(), &holding);
    declareOneEquation(*model, *x);
    ASSERT_EQ(holding.records().size(), 1u);
    EXPECT_TRUE(reg.records().empty());
    {
      kxhost::EquationRegistry other;
      other.makeCurrent();
      x.reset();
      EXPECT_EQ(holding.columnObject(0), nullptr);
      EXPECT_EQ(holding.records()[0].nonzeros[0], nullptr);
      model.reset();
      EXPECT_TRUE(holding.records().empty());
    }
    // When the current registry is destroyed, instance() falls back to the process's own registry,
    // not to the one that was current before.
    EXPECT_EQ(&kxhost::EquationRegistry::instance(), &reg) << "the process's own, once the current one is gone";
    holding.reset();  // touches neither
  }
  EXPECT_EQ(&kxhost::EquationRegistry::instance(), &reg);
}

// Trees are in prefix order. Each binary op is wrapped in parentheses, and Term passes its one
// operand through. A missing operand renders as "?", leftover tokens add " ?trailing tokens", an
// unknown code renders as opNN?, and an empty tree renders as "?".
TEST(RenderTree, WritesPrefixTreesFullyParenthesised) {
  KX_REALVARIABLE a, b;
  a.SetIdentity(nullptr, "VALUE(0)");
  b.SetIdentity(nullptr, "h");
  // Token fields run kind, integer (an op code or integer value), real, then leaf.
  const auto op = [](int code) { return Token{Token::Kind::Op, code}; };
  const auto integer = [](int k) { return Token{Token::Kind::Integer, k}; };
  const auto real = [](double x) { return Token{Token::Kind::Real, 0, x}; };
  const auto leaf = [](KX_VarParamProp& p) { return Token{Token::Kind::Leaf, 0, 0.0, &p}; };
  struct Case {
    std::vector<Token> tree;
    std::string text;
  };
  const Case cases[] = {
      {{op(EOp_Term), leaf(a)}, "VALUE(0)"},
      {{op(EOp_Minus), op(EOp_Times), leaf(a), leaf(b), integer(-3)}, "((VALUE(0) * h) - -3)"},
      {{op(EOp_Divide), leaf(a), op(EOp_Sqr), leaf(b)}, "(VALUE(0) / sqr(h))"},
      {{op(EOp_Plus), real(0.5), real(4.0)}, "(0.5 + 4.0)"},
      {{real(1.0 / 12.0)}, "0.08333333333333333"},
      {{integer(2)}, "2"},
      {{op(EOp_Plus), leaf(a)}, "(VALUE(0) + ?)"},
      {{leaf(a), leaf(b)}, "VALUE(0) ?trailing tokens"},
      {{op(77), leaf(a)}, "op77? ?trailing tokens"},
      {{}, "?"},
  };
  const auto name = [](const KX_VarParamProp* p) { return p->FullName(); };
  for (const Case& c : cases) EXPECT_EQ(kxhost::renderTree(c.tree, name), c.text);
}

// realText gives the shortest text that std::stod reads back to the same double. Integral values
// below exponent form keep ".0", while 1e21 and above switch to exponent form.
TEST(RenderTree, RealsReadBackToTheSameDouble) {
  const std::pair<double, const char*> cases[] = {
      {0.5, "0.5"},         {4.0, "4.0"},       {-3.0, "-3.0"},   {0.21132, "0.21132"},
      {1e300, "1e+300"},    {1e21, "1e+21"},    {0.1 + 0.2, "0.30000000000000004"},
      {std::numeric_limits<double>::infinity(), "inf"},
  };
  for (const auto& [x, text] : cases) {
    EXPECT_EQ(kxhost::realText(x), text);
    // std::stod accepts "inf", so infinity round-trips too.
    EXPECT_EQ(std::stod(kxhost::realText(x)), x);
  }
}

}  // namespace equations_test
