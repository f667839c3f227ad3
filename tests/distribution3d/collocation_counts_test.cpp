// Counted from what the walk declares: the worked counts of the collocation
// groups (instances and non-zeros per group, per block and per statement on
// cube grids of whole elements), and the table of all 37 groups: which
// statements each holds and how many non-zeros they declare together.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "collocation_fixture.h"

namespace collocation_counts_test {

using namespace testing_distribution3d;

// Instances and non-zeros per group and per statement of one walk.
struct Tally {
  std::map<int, int> groupInstances, groupNonZeros, statementInstances;
  // Statements from `first` to `last`, instances together.
  int instances(int first, int last) const {
    int count = 0;
    for (int s = first; s <= last; ++s) count += statementInstances.count(s) ? statementInstances.at(s) : 0;
    return count;
  }
};

Tally tally(ModelRun& run) {
  Tally t;
  for (const kxhost::EquationRecord& r : run.records()) {
    const int g = r.group - run.groupBase();
    ++t.groupInstances[g];
    t.groupNonZeros[g] += static_cast<int>(r.nonzeros.size());
    ++t.statementInstances[statementOf(r)];
  }
  return t;
}

// Three domains of one section of two elements of the method, declared and
// used order 2 along each, the given integrals.
Case cube(const char* method, const char* integrals) {
  Case c;
  for (Direction& a : c.axes) a = collocation(method, 1, 2);
  c.integrals = integrals;
  return c;
}

struct Statements {
  int first, last, instances;
};

struct GroupCount {
  int group, instances, nonZeros;
  std::vector<Statements> blocks;
};

struct WorkedCount {
  const char* name;
  Case setup;
  std::vector<GroupCount> groups;
};

std::vector<WorkedCount> workedCounts() {
  // X of two sections of one OCFE3 element, Y and Z of one section of three.
  Case splitX;
  splitX.axes[0] = Direction{"OCFE3", 2, 2, false, "0.16666666666666666"};
  splitX.axes[1] = splitX.axes[2] = Direction{"OCFE3", 1, 2, false, "0.1111111111111111"};
  Case threeElements = splitX;
  threeElements.axes[0] = threeElements.axes[1];
  threeElements.integrals = kAllIntegrals;
  // X of one section of two OCFE4 elements; Y and Z of two intervals, their
  // interior {1}.
  Case lineOfTwoElements;
  lineOfTwoElements.axes[0] = collocation("OCFE4", 1, 2);
  lineOfTwoElements.integrals = "idx";
  return {
      // The continuity rows: one at each node of [1 : END - 1] in all three
      // indices that lies on an element boundary in at least one, from the
      // first such direction.
      {"OCFE2 cube",
       cube("OCFE2", kAllIntegrals),
       {{29, 266, 1280, {{254, 256, 125}, {257, 257, 32}, {258, 258, 9}, {259, 260, 100}}},
        {30, 343, 1665, {{261, 263, 125}, {264, 264, 32}, {265, 265, 6}, {266, 267, 100}, {268, 269, 80}}},
        {31,
         485,
         2375,
         {{270, 272, 125},
          {273, 273, 32},
          {274, 274, 4},
          {275, 276, 100},
          {277, 278, 80},
          {279, 280, 80},
          {281, 282, 64}}}}},
      {"OCFE3 cube",
       cube("OCFE3", kAllIntegrals),
       {{32, 806, 4836, {{283, 286, 343}, {287, 288, 144}, {289, 289, 25}, {290, 292, 294}}},
        {33, 1053, 6318, {{293, 296, 343}, {297, 298, 144}, {299, 299, 20}, {300, 302, 294}, {303, 305, 252}}},
        {34,
         1517,
         9102,
         {{306, 309, 343},
          {310, 311, 144},
          {312, 312, 16},
          {313, 315, 294},
          {316, 318, 252},
          {319, 321, 252},
          {322, 324, 216}}}}},
      {"OCFE4 cube",
       cube("OCFE4", kAllIntegrals),
       {{35, 1810, 12508, {{325, 329, 729}, {330, 332, 384}, {333, 333, 49}, {334, 337, 648}}},
        {36, 2379, 16491, {{338, 342, 729}, {343, 345, 384}, {346, 346, 42}, {347, 350, 648}, {351, 354, 576}}},
        {37,
         3461,
         24065,
         {{355, 359, 729},
          {360, 362, 384},
          {363, 363, 36},
          {364, 367, 648},
          {368, 371, 576},
          {372, 375, 576},
          {376, 379, 512}}}}},
      {"OCFE4 cube, idxdydz alone",
       cube("OCFE4", "idxdydz"),
       {{35, 1810, 12508, {{334, 337, 648}}},
        {36, 1731, 0, {{347, 350, 0}, {351, 354, 576}}},
        {37, 1661, 0, {{364, 375, 0}, {376, 379, 512}}}}},
      // Per statement, six non-zeros each: the continuity rows only at the
      // element starts 3 and 6.
      {"OCFE3 on three elements a side",
       threeElements,
       {{32,
         2412,
         6 * 2412,
         {{283, 283, 100},
          {284, 284, 300},
          {285, 285, 300},
          {286, 286, 300},
          {287, 287, 192},
          {288, 288, 192},
          {289, 289, 128},
          {290, 290, 300},
          {291, 291, 300},
          {292, 292, 300}}},
        {33,
         3190,
         6 * 3190,
         {{293, 293, 100},
          {294, 296, 900},
          {297, 298, 384},
          {299, 299, 96},
          {300, 302, 900},
          {303, 303, 270},
          {304, 304, 270},
          {305, 305, 270}}},
        {34,
         4705,
         6 * 4705,
         {{306, 306, 100},
          {307, 309, 900},
          {310, 311, 384},
          {312, 312, 72},
          {313, 315, 900},
          {316, 316, 270},
          {317, 317, 270},
          {318, 318, 270},
          {319, 321, 810},
          {322, 322, 243},
          {323, 323, 243},
          {324, 324, 243}}}}},
      {"OCFE3 on x of two sections of one element",
       splitX,
       {{32,
         100 + 600 + 256 + 64,
         6 * 1020,
         {{283, 283, 100},
          {284, 284, 200},
          {285, 285, 200},
          {286, 286, 200},
          {287, 287, 128},
          {288, 288, 128},
          {289, 289, 64}}}}},
      // 9 cross pairs, each with the row at node 0 and two elements of four
      // rows; 27 second-derivative rows per element and one continuity row;
      // 72 integral rows: 208 rows, 549 + 378 + 7 + 504 values.
      {"OCFE4 on x beside two intervals",
       lineOfTwoElements,
       {{35, 208, 1438, {{325, 325, 9}, {326, 329, 72}, {330, 332, 54}, {333, 333, 1}, {334, 337, 72}}}}},
  };
}

TEST(CollocationWorkedCounts, InstancesAndNonZerosPerGroupAndBlock) {
  for (const WorkedCount& w : workedCounts()) {
    SCOPED_TRACE(w.name);
    ModelRun run(w.setup);
    const Tally t = tally(run);
    for (const GroupCount& g : w.groups) {
      SCOPED_TRACE("group " + std::to_string(g.group));
      EXPECT_EQ(t.groupInstances.count(g.group) ? t.groupInstances.at(g.group) : 0, g.instances);
      if (g.nonZeros > 0) {
        EXPECT_EQ(t.groupNonZeros.at(g.group), g.nonZeros);
      }
      for (const Statements& s : g.blocks)
        EXPECT_EQ(t.instances(s.first, s.last), s.instances) << s.first << " to " << s.last;
    }
  }
}

// The rows of one element come together, the continuity row after the
// element's second-derivative rows, and with two sections the element
// starting at the second section's base gets it.
TEST(CollocationWorkedCounts, OrderOfTheRowsOfAnElement) {
  Case c;
  c.axes[0] = collocation("OCFE4", 1, 2);
  c.integrals = "idx";
  ModelRun run(c);
  std::vector<std::string> rows;
  for (const kxhost::EquationRecord& r : run.records())
    if (statementOf(r) >= 330 && statementOf(r) <= 333) rows.push_back(r.nonzeros[0]->FullName());
  ASSERT_EQ(rows.size(), 55u);
  EXPECT_EQ(rows[0], "D2DX2(1,0,0)");
  EXPECT_EQ(rows[1], "D2DX2(2,0,0)");
  EXPECT_EQ(rows[2], "D2DX2(3,0,0)");
  EXPECT_EQ(rows[3], "D2DX2(1,0,1)");
  EXPECT_EQ(rows[27], "D2DX2(5,0,0)");
  EXPECT_EQ(rows[54], "DDX(4,1,1)");

  // Two sections of one OCFE2 element along x and their own element lengths;
  // block (a) of group 29 writes (END_Y + 1)(END_Z + 1)(5 + 9 M) values.
  Case sections;
  sections.axes[0] = collocation("OCFE2", 2, 2);
  ModelRun second(sections);
  int values = 0;
  std::vector<std::string> continuity;
  for (const kxhost::EquationRecord& r : second.records()) {
    if (statementOf(r) >= 254 && statementOf(r) <= 256) values += static_cast<int>(r.nonzeros.size());
    if (statementOf(r) == 258) continuity.push_back(r.nonzeros[0]->FullName() + " " + r.nonzeros[1]->FullName());
  }
  EXPECT_EQ(values, 3 * 3 * (5 + 9 * 2));
  EXPECT_EQ(continuity, std::vector<std::string>{"DDX(2,1,1) XDOMAIN.SECTION(2).ELEMENTLENGTH"});
}

// ------------------------------------------------------ the table of groups

// The non-zeros the statements of each group declare together, in the order
// of kGroupStatements: groups 1 to 7 the start values, then method m along
// x, y, z.
constexpr int kGroupNonZeros[] = {1,  1,  1,  2,  2,   2,   3,  21,  25,  33, 34, 44, 64, 25, 29,  37, 39,  49, 69,
                                  34, 44, 64, 90, 118, 174, 90, 118, 174, 34, 44, 64, 60, 78, 114, 90, 118, 174};

// Each method along all three directions of two sections, orders 2 and all
// seven integrals: every statement of the method's groups and of the start
// values occurs (the finite-difference rows away from a section's ends need
// sections of four nodes or more).
Case everyStatementOf(const char* method) {
  const bool collocation = std::string(method).starts_with("OCFE");
  Case c;
  for (Direction& a : c.axes) a = Direction{method, 2, 2, false, collocation ? "0.25" : "0.125"};
  c.integrals = kAllIntegrals;
  return c;
}

TEST(GroupTable, StatementsAndNonZerosOfEveryGroup) {
  int statements = 0, nonZeros = 0;
  for (int g = 1; g <= KX_DISTRIBUTION3D::kGroups; ++g) {
    statements += kGroupStatements[g - 1].second - kGroupStatements[g - 1].first + 1;
    nonZeros += kGroupNonZeros[g - 1];
  }
  EXPECT_EQ(statements, 379);
  EXPECT_EQ(nonZeros, 2163);

  // Per statement: its group and the number of non-zeros of its instances.
  std::map<int, std::pair<int, int>> seen;
  std::set<int> lengthsSeen;
  for (const char* method : kMethods) {
    SCOPED_TRACE(method);
    ModelRun run(everyStatementOf(method));
    for (const kxhost::EquationRecord& r : run.records()) {
      const int statement = statementOf(r);
      const int g = r.group - run.groupBase();
      const auto [entry, fresh] = seen.emplace(statement, std::make_pair(g, static_cast<int>(r.nonzeros.size())));
      if (!fresh) {
        EXPECT_EQ(entry->second, std::make_pair(g, static_cast<int>(r.nonzeros.size()))) << r.name;
        continue;
      }
      // A method statement names its section's element length once, second.
      int lengths = 0;
      for (const KX_VarParamProp* leaf : r.nonzeros)
        lengths += leaf->FullName().find("ELEMENTLENGTH") != std::string::npos;
      if (g > KX_DISTRIBUTION3D::kStartGroups) {
        EXPECT_EQ(lengths, 1) << r.name;
        EXPECT_NE(r.nonzeros[1]->FullName().find("ELEMENTLENGTH"), std::string::npos) << r.name;
        lengthsSeen.insert(statement);
      } else {
        EXPECT_EQ(lengths, 0) << r.name;
      }
    }
  }
  // Every group holds exactly its statements.
  for (int g = 1; g <= KX_DISTRIBUTION3D::kGroups; ++g) {
    SCOPED_TRACE("group " + std::to_string(g));
    std::set<int> inGroup;
    int groupNonZeros = 0;
    for (const auto& [statement, groupAndCount] : seen)
      if (groupAndCount.first == g) {
        inGroup.insert(statement);
        groupNonZeros += groupAndCount.second;
      }
    std::set<int> expected;
    for (int s = kGroupStatements[g - 1].first; s <= kGroupStatements[g - 1].second; ++s) expected.insert(s);
    EXPECT_EQ(inGroup, expected);
    EXPECT_EQ(groupNonZeros, kGroupNonZeros[g - 1]);
  }
  EXPECT_EQ(lengthsSeen.size(), 367u);
}

}  // namespace collocation_counts_test
