// The start-value groups 1 to 7 (statements 1 to 12) written out once more
// as a table, face by face, and checked against every recorded instance for
// every combination of the integral names: which statements occur, in which
// group, at which elements, in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"

namespace start_values_test {

using testing_distribution3d::Axis;
using testing_distribution3d::Case;
using testing_distribution3d::domainOf;
using testing_distribution3d::index;
using testing_distribution3d::ModelRun;
using testing_distribution3d::statementOf;

// A face of an integral where it is zero: the direction whose index is 0 and
// where the two other indices (in index order, the first the outer loop)
// start.
struct Face {
  int statement;
  int group;
  const char* array;
  Axis zero;
  int firstFrom, secondFrom;
};

const Face kFaces[] = {
    {1, 1, "IDX", Axis::X, 0, 0},     {2, 2, "IDY", Axis::Y, 0, 0},     {3, 3, "IDZ", Axis::Z, 0, 0},
    {4, 4, "IDXDY", Axis::X, 0, 0},   {5, 4, "IDXDY", Axis::Y, 1, 0},   {6, 5, "IDXDZ", Axis::X, 0, 0},
    {7, 5, "IDXDZ", Axis::Z, 1, 0},   {8, 6, "IDYDZ", Axis::Y, 0, 0},   {9, 6, "IDYDZ", Axis::Z, 0, 1},
    {10, 7, "IDXDYDZ", Axis::X, 0, 0}, {11, 7, "IDXDYDZ", Axis::Y, 1, 0}, {12, 7, "IDXDYDZ", Axis::Z, 1, 1},
};

// The names that open each group.
const std::vector<std::string> kGroupNames[] = {
    {"idx", "idxdy", "idxdz", "idxdydz"}, {"idy", "idydz"}, {"idz"}, {"idxdy", "idxdydz"}, {"idxdz"}, {"idydz"},
    {"idxdydz"}};

const char* const kNames[] = {"idx", "idy", "idz", "idxdy", "idxdz", "idydz", "idxdydz"};

struct Row {
  int statement, group;
  std::string leaf;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << "KX_Eqn" << r.statement << " g" << r.group << " " << r.leaf;
}

std::vector<Row> expectedRows(const std::set<std::string>& asked, const int end[3]) {
  std::vector<Row> rows;
  for (int g = 1; g <= 7; ++g) {
    bool open = false;
    for (const std::string& name : kGroupNames[g - 1]) open = open || asked.count(name) > 0;
    if (!open) continue;
    for (const Face& f : kFaces) {
      if (f.group != g) continue;
      const kx3d::Across across = kx3d::across(f.zero);
      for (int a = f.firstFrom; a <= end[index(across.first)]; ++a)
        for (int b = f.secondFrom; b <= end[index(across.second)]; ++b) {
          int at[3];
          at[index(f.zero)] = 0;
          at[index(across.first)] = a;
          at[index(across.second)] = b;
          rows.push_back({f.statement, g,
                          std::string(f.array) + "(" + std::to_string(at[0]) + "," + std::to_string(at[1]) + "," +
                              std::to_string(at[2]) + ")"});
        }
    }
  }
  return rows;
}

bool isStartValue(const kxhost::EquationRecord& r) { return statementOf(r) <= 12; }

// The start-value rows of the walk (the method groups follow them).
std::vector<Row> recordedRows(ModelRun& run) {
  std::vector<Row> rows;
  for (const kxhost::EquationRecord& r : run.records()) {
    if (!isStartValue(r)) continue;
    EXPECT_EQ(r.setupGroup, r.group);
    EXPECT_EQ(r.nonzeros.size(), 1u);
    // The tree is the single term of the one leaf.
    EXPECT_EQ(r.tree.size(), 2u);
    if (r.tree.size() != 2u || r.nonzeros.size() != 1u) continue;
    EXPECT_EQ(r.tree[0].kind, kxhost::Token::Kind::Op);
    EXPECT_EQ(r.tree[0].code, EOp_Term);
    EXPECT_EQ(r.tree[1].leaf, r.nonzeros[0]);
    rows.push_back({statementOf(r), r.group - run.groupBase(), r.nonzeros[0]->FullName()});
  }
  return rows;
}

struct StartCase {
  std::string name;
  Case setup;
};

Case grid(const std::string& integrals) {
  Case c;  // END_X 2, END_Y 3, END_Z 4
  c.axes[1].spacing = "0.34";
  c.axes[2].spacing = "0.25";
  c.integrals = integrals;
  return c;
}

std::vector<StartCase> startCases() {
  std::vector<StartCase> cases;
  for (int mask = 0; mask < 128; ++mask) {
    std::string integrals;
    for (int n = 0; n < 7; ++n)
      if (mask & (1 << n)) integrals += (integrals.empty() ? "" : ",") + std::string(kNames[n]);
    cases.push_back({"Integrals" + std::to_string(mask), grid(integrals)});
  }
  // A one-node direction: the faces that start it at 1 have no instances.
  for (Axis d : kx3d::kAxes) {
    StartCase c{std::string("OneNode") + testing_distribution3d::letter(d), grid("idx,idy,idz,idxdy,idxdz,idydz,idxdydz")};
    c.setup.settings = {{domainOf(d) + ".ENDNODE", "0"}, {domainOf(d) + ".INTERIOR", "{}"}};
    cases.push_back(c);
  }
  return cases;
}

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class StartValues : public testing::TestWithParam<StartCase> {};

TEST_P(StartValues, EveryFaceInstanceInOrder) {
  ModelRun run(GetParam().setup);
  const std::vector<std::string> asked = run.model().INTEGRALS.v().Strings();
  int end[3];
  for (Axis d : kx3d::kAxes) end[index(d)] = run.endNode(d);
  EXPECT_EQ(recordedRows(run), expectedRows({asked.begin(), asked.end()}, end));
}

INSTANTIATE_TEST_SUITE_P(Distribution3D, StartValues, testing::ValuesIn(startCases()),
                         [](const testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// Eight nodes in every direction and every integral: 919 start rows, and
// the IDX face runs z fastest.
TEST(StartValues, WorkedCounts) {
  Case c;
  for (auto& direction : c.axes) direction.spacing = "0.125";
  c.integrals = "idx,idy,idz,idxdy,idxdz,idydz,idxdydz";
  ModelRun run(c);
  EXPECT_EQ(std::count_if(run.records().begin(), run.records().end(), isStartValue), 919);
  const char* const first[] = {"IDX(0,0,0)", "IDX(0,0,1)", "IDX(0,0,2)"};
  for (int n = 0; n < 3; ++n) EXPECT_EQ(run.records()[n].nonzeros[0]->FullName(), first[n]);
  EXPECT_EQ(run.records()[9].nonzeros[0]->FullName(), "IDX(0,1,0)");
}

}  // namespace start_values_test
