// The finite-difference statements 13 to 253 as finite_difference_table.h
// writes them out once more, with each group's cross ranges, checked against
// every recorded instance of grids on which every statement occurs. An
// instance must carry its statement's name and group, render to its tree with
// the nodes, the cross indices and the section's element length put in (the
// y and z trees are the x trees along their own direction, a chained integral
// row the integral row with the lower integral for VALUE), declare the tree's
// leaves as its non-zeros, and come in the order of the walk. Further: the
// counts per group and the worked examples of the methods.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "finite_difference_table.h"

namespace finite_difference_statements_test {

using namespace testing_finite_differences;
using testing_distribution3d::domainOf;

// ------------------------------------------------------------------ the grid

struct SectionGrid {
  int number, base, nodes, elements;
};

struct DirectionGrid {
  std::string method;
  int used = 0, end = 0, polyPoints = 0;
  std::vector<int> interior;
  std::vector<SectionGrid> sections;
};

struct Grid {
  std::array<DirectionGrid, 3> axes;
  std::set<std::string> integrals;
};

int integerAt(kxhost::Session& session, const std::string& path) {
  return dynamic_cast<KX_VarParamProp&>(session.find(path)).Integer();
}

Grid readGrid(ModelRun& run) {
  KX_DISTRIBUTION3D& model = run.model();
  Grid grid;
  for (Axis d : kAxes) {
    KX_DOMAIN& domain = model.domain(d);
    DirectionGrid& g = grid.axes[index(d)];
    g.method = (*domain.DISCRETIZATIONMETHOD).v();
    g.used = model.usedOrder(d).v();
    g.end = domain.ENDNODE.v();
    g.polyPoints = (*domain.NUMPOLYPOINTS).v();
    KX_IntegerSetIter member(domain.INTERIOR.v());
    while (member.Next()) g.interior.push_back(member.v());
    const std::string prefix = domainOf(d) + ".SECTION(";
    for (int s = 1; s <= (*domain.NUMSECTIONS).v(); ++s) {
      const std::string section = prefix + std::to_string(s) + ").";
      g.sections.push_back({s, integerAt(run.session(), section + "BASE"),
                            integerAt(run.session(), section + "NODECOUNT"),
                            integerAt(run.session(), section + "NUMELEMENTS")});
    }
  }
  const std::vector<std::string> asked = model.INTEGRALS.v().Strings();
  grid.integrals = {asked.begin(), asked.end()};
  return grid;
}

// ----------------------------------------------------------- the instances

// Where one instance stands: its direction, the indices across it, its
// section and its nodes.
struct Place {
  Axis d;
  int a = 0, c = 0;  // across d, in index order
  int section = 1, b = 0, E = 0, j = 0, n = 0;
};

struct Instance {
  int statement;
  int group;
  std::string tree;
};

// The tree of an x statement at a place: the arrays renamed for the
// direction, every node symbol put in along d with the indices across d, h
// the section's element length.
std::string render(const std::string& xTree, const Place& at, const std::map<std::string, std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < xTree.size();) {
    const char ch = xTree[i];
    if (ch == 'h' && (i == 0 || !std::isalnum(static_cast<unsigned char>(xTree[i - 1])))) {
      out += domainOf(at.d) + ".SECTION(" + std::to_string(at.section) + ").ELEMENTLENGTH";
      ++i;
      continue;
    }
    if (!std::isupper(static_cast<unsigned char>(ch))) {
      out += ch;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (std::isalnum(static_cast<unsigned char>(xTree[end]))) ++end;
    const std::string array = xTree.substr(i, end - i);
    const char symbol = xTree[end + 1];  // after the '('
    std::size_t close = xTree.find(')', end);
    const int offset = close > end + 2 ? std::stoi(xTree.substr(end + 2, close - end - 2)) : 0;
    const int origin = symbol == 'b' ? at.b : symbol == 'E' ? at.E : symbol == 'j' ? at.j : at.n;
    const int q = origin + offset;
    const auto renamed = names.find(array);
    const int x = at.d == X ? q : at.a, y = at.d == Y ? q : at.d == X ? at.a : at.c, z = at.d == Z ? q : at.c;
    out += (renamed == names.end() ? array : renamed->second) + "(" + std::to_string(x) + "," + std::to_string(y) +
           "," + std::to_string(z) + ")";
    i = close + 1;
  }
  return out;
}

// The leaves of a rendered tree, in order: array elements and element lengths.
std::vector<std::string> leavesOf(const std::string& tree) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < tree.size();) {
    if (!std::isupper(static_cast<unsigned char>(tree[i]))) {
      ++i;
      continue;
    }
    std::size_t end = tree.find(')', i) + 1;
    if (tree.compare(end, 14, ".ELEMENTLENGTH") == 0) end += 14;
    out.push_back(tree.substr(i, end - i));
    i = end;
  }
  return out;
}

// The members of a cross range of direction e.
enum class Range { Nodes, Bounded, Continuity, FromOne };
std::vector<int> crossValues(const Grid& grid, Axis e, Range range, Axis d) {
  const DirectionGrid& g = grid.axes[index(e)];
  std::vector<int> out;
  auto span = [&out](int lo, int hi) {
    for (int v = lo; v <= hi; ++v) out.push_back(v);
  };
  switch (range) {
    case Range::Nodes:
      span(0, g.end);
      break;
    case Range::FromOne:
      span(1, g.end);
      break;
    case Range::Bounded: {
      std::set<int> bounded(g.interior.begin(), g.interior.end());
      bounded.insert(0);
      bounded.insert(g.end);
      out.assign(bounded.begin(), bounded.end());
      break;
    }
    case Range::Continuity:  // INTERIOR before d, [1 : END - 1] after it
      if (index(e) < index(d))
        out = g.interior;
      else
        span(1, g.end - 1);
      break;
  }
  return out;
}

// body(a, c) over two cross directions of d, `outer` outside; a and c in
// index order.
void forPairs(Axis d, Axis outer, const std::vector<int>& first, const std::vector<int>& second,
              const std::function<void(int, int)>& body) {
  const bool firstOutside = outer == (d == X ? Y : X);
  if (firstOutside) {
    for (int a : first)
      for (int c : second) body(a, c);
  } else {
    for (int c : second)
      for (int a : first) body(a, c);
  }
}

std::pair<Axis, Axis> acrossOf(Axis d) { return d == X ? std::pair{Y, Z} : d == Y ? std::pair{X, Z} : std::pair{X, Y}; }

// The finite-difference instances the walk must produce on a grid, in order.
std::vector<Instance> expectedWalk(const Grid& grid) {
  std::vector<Instance> out;
  for (const Method& m : methods()) {
    for (Axis d : kAxes) {
      const DirectionGrid& g = grid.axes[index(d)];
      if (!sameIgnoringCase(g.method, m.name)) continue;
      const int group = m.xGroup + index(d);
      const Nest nest = m.nests[index(d)];
      const Axis first = acrossOf(d).first, second = acrossOf(d).second;
      const std::map<std::string, std::string> derivatives = {{"DDX", d == X   ? "DDX"
                                                                      : d == Y ? "DDY"
                                                                               : "DDZ"},
                                                              {"D2DX2", d == X   ? "D2DX2"
                                                                        : d == Y ? "D2DY2"
                                                                                 : "D2DZ2"}};
      auto place = [&](const SectionGrid& s, int a, int c) {
        return Place{d, a, c, s.number, s.base, s.base + s.nodes, s.base, s.base};
      };
      auto rows = [&](const std::vector<NodeRow>& list, const Place& section) {
        for (const NodeRow& row : list) {
          if (row.firstSectionOnly && section.section != 1) continue;
          auto node = [&](At p) { return testing_rows::nodeAt(p, section.b, section.E); };
          for (int j = node(row.first); j <= node(row.last); ++j) {
            Place at = section;
            at.j = j;
            out.push_back(
                {statementAlong(m, d, row.statement), group, render(kXTrees.at(row.statement), at, derivatives)});
          }
        }
      };
      auto cross = [&](Range range) {
        return std::pair{crossValues(grid, first, range, d), crossValues(grid, second, range, d)};
      };

      if (g.used > 0) {
        const auto [as, cs] = cross(Range::Nodes);
        forPairs(d, nest.first, as, cs, [&](int a, int c) {
          for (const SectionGrid& s : g.sections) rows(m.d, place(s, a, c));
        });
      }
      if (g.used > 1) {
        for (const SectionGrid& s : g.sections) {
          const auto [as, cs] = cross(Range::Bounded);
          forPairs(d, nest.second, as, cs, [&](int a, int c) { rows(m.d2, place(s, a, c)); });
          if (s.number == 1) continue;
          const auto [ac, cc] = cross(Range::Continuity);
          forPairs(d, nest.second, ac, cc, [&](int a, int c) { rows({at(m.continuity, B(0))}, place(s, a, c)); });
        }
      }
      int block = 0;
      for (const IntegralBlock& integral : kIntegralBlocks) {
        if (integral.along != d) continue;
        const int thisBlock = block++;
        bool asked = false;
        for (const std::string& name : integral.names) asked = asked || grid.integrals.count(name) > 0;
        if (!asked) continue;
        const std::map<std::string, std::string> names = {{"IDX", integral.array}, {"VALUE", integral.integrand}};
        const auto range = [&](Axis e) { return integral.fromOne.count(e) ? Range::FromOne : Range::Nodes; };
        // The later direction across d outside.
        forPairs(d, second, crossValues(grid, first, range(first), d), crossValues(grid, second, range(second), d),
                 [&](int a, int c) {
                   for (const SectionGrid& s : g.sections) {
                     const Place section = place(s, a, c);
                     for (int j = s.base; j <= s.base + s.nodes - 1; ++j)
                       for (int x : m.intervalRows) {
                         Place p = section;
                         p.j = j;
                         out.push_back({statementAlong(m, d, x, thisBlock), group, render(kXTrees.at(x), p, names)});
                       }
                     for (int e = 1; e <= s.elements; ++e)
                       for (int x : m.elementRows) {
                         Place p = section;
                         p.n = s.base + (e - 1) * (g.polyPoints + 1);
                         out.push_back({statementAlong(m, d, x, thisBlock), group, render(kXTrees.at(x), p, names)});
                       }
                   }
                 });
      }
    }
  }
  return out;
}

// ------------------------------------------------------------------- running

std::string leafName(const KX_VarParamProp* leaf) { return leaf->FullName(); }

// A case, with values fixed on sections once the domains have placed them.
struct GridCase {
  std::string name;
  Case setup;
  std::vector<std::pair<std::string, std::string>> sectionSettings = {};
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

std::unique_ptr<ModelRun> start(const GridCase& c) {
  auto run = std::make_unique<ModelRun>(c.setup);
  if (!c.sectionSettings.empty()) run->fixAndSetUpAgain(c.sectionSettings);
  return run;
}

std::vector<GridCase> transcriptionCases() {
  std::vector<GridCase> cases;
  const std::vector<Case> cycle = cycleCases();
  for (int m = 0; m < 7; ++m) cases.push_back({std::string("Cycle") + kFiniteDifferences[m], cycle[m]});
  // Three sections of different length and node count along one direction.
  for (const char* method : {"BFD2", "CFD4"}) {
    Case c;
    c.axes = {everyRow("FFD1", 1), Direction{method, 3, 2}, everyRow("BFD1", 0)};
    c.axes[1].spacing = std::string(method) == "CFD4" ? "0.08333333333333333" : "0.16666666666666666";
    c.integrals = "idy,idxdy,idydz";
    cases.push_back({std::string("ThreeUnequalSections") + method,
                     c,
                     {{"YDOMAIN.SECTION(2).SPACINGPREFERENCE",
                       std::string(method) == "CFD4" ? "0.041666666666666664" : "0.08333333333333333"}}});
  }
  // Orders 0 and 1, one section, a lower-case name, one integral asked for.
  {
    Case c;
    c.axes = {Direction{"ubfd4", 1, 1}, Direction{"CFD2", 1, 0}, Direction{"FFD2", 2, 1}};
    c.integrals = "idxdydz";
    cases.push_back({"LowOrders", c});
  }
  // Declared order 1 against used order 2.
  {
    Case c;
    c.axes = {everyRow("CFD4"), everyRow("BFD1"), everyRow("FFD1")};
    c.axes[0].declaredOrderOne = c.axes[2].declaredOrderOne = true;
    c.integrals = "idxdz,idy";
    cases.push_back({"DeclaredOrderOne", c});
  }
  return cases;
}

// ------------------------------------------------------------------- the tests

class Transcription : public ::testing::TestWithParam<GridCase> {};

TEST_P(Transcription, EveryInstanceIsItsStatementAtItsNodes) {
  auto run = start(GetParam());
  const std::vector<Instance> expected = expectedWalk(readGrid(*run));
  const std::vector<const kxhost::EquationRecord*> records = finiteDifferenceRecords(*run);
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t row = 0; row < records.size(); ++row) {
    const kxhost::EquationRecord& r = *records[row];
    const Instance& want = expected[row];
    SCOPED_TRACE("row " + std::to_string(row) + " " + r.name);
    ASSERT_EQ(statementOf(r), want.statement);
    EXPECT_EQ(r.group - run->groupBase(), want.group);
    EXPECT_EQ(r.setupGroup, r.group);
    EXPECT_EQ(kxhost::renderTree(r.tree, leafName), want.tree);
    std::vector<std::string> nonzeros;
    for (const KX_VarParamProp* leaf : r.nonzeros) nonzeros.push_back(leafName(leaf));
    EXPECT_EQ(nonzeros, leavesOf(want.tree));
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, Transcription, ::testing::ValuesIn(transcriptionCases()),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return info.param.name; });

// The cycle meets every statement 13 to 253, each in its group, and the
// groups hold the statements and non-zeros their table gives.
TEST(TranscriptionGrids, MeetEveryStatementWithItsCounts) {
  struct GroupCount {
    int statements, nonZeros;
  };
  // Groups 8 to 28: statements, and the non-zeros of one instance of each.
  const std::map<int, GroupCount> kGroups = {
      {8, {5, 21}},   {9, {6, 25}},    {10, {8, 33}},   {11, {7, 34}},  {12, {9, 44}},   {13, {13, 64}},
      {14, {6, 25}},  {15, {7, 29}},   {16, {9, 37}},   {17, {8, 39}},  {18, {10, 49}},  {19, {14, 69}},
      {20, {7, 34}},  {21, {9, 44}},   {22, {13, 64}},  {23, {13, 90}}, {24, {17, 118}}, {25, {25, 174}},
      {26, {13, 90}}, {27, {17, 118}}, {28, {25, 174}},
  };
  std::map<int, std::map<int, int>> nonZerosByGroup;  // group -> statement -> non-zeros
  for (const Case& c : cycleCases()) {
    ModelRun run(c);
    for (const kxhost::EquationRecord* r : finiteDifferenceRecords(run)) {
      const int g = r->group - run.groupBase();
      auto [it, fresh] = nonZerosByGroup[g].emplace(statementOf(*r), static_cast<int>(r->nonzeros.size()));
      EXPECT_EQ(it->second, static_cast<int>(r->nonzeros.size())) << r->name;
      EXPECT_EQ(testing_distribution3d::groupOfStatement(statementOf(*r)), g) << r->name;
    }
  }
  int statements = 0;
  for (const auto& [g, count] : kGroups) {
    SCOPED_TRACE("group " + std::to_string(g));
    const std::map<int, int>& met = nonZerosByGroup[g];
    ASSERT_EQ(static_cast<int>(met.size()), count.statements);
    EXPECT_EQ(met.begin()->first, kGroupStatements[g - 1].first);
    EXPECT_EQ(met.rbegin()->first, kGroupStatements[g - 1].second);
    int nonZeros = 0;
    for (const auto& [statement, n] : met) nonZeros += n;
    EXPECT_EQ(nonZeros, count.nonZeros);
    statements += count.statements;
  }
  EXPECT_EQ(statements, 253 - 12);
  EXPECT_EQ(nonZerosByGroup.size(), kGroups.size());
}

// ------------------------------------------------------------- worked counts

// Rows per statement of the groups 8 to 28, and their non-zeros.
struct Tally {
  std::map<int, int> rows;  // statement -> rows
  std::map<int, int> groupRows, groupNonZeros;
};

Tally tally(ModelRun& run) {
  Tally t;
  for (const kxhost::EquationRecord* r : finiteDifferenceRecords(run)) {
    ++t.rows[statementOf(*r)];
    const int g = r->group - run.groupBase();
    ++t.groupRows[g];
    t.groupNonZeros[g] += static_cast<int>(r->nonzeros.size());
  }
  return t;
}

Direction sections(const char* method, int count, const char* spacing, int used) {
  Direction d{method, count, used};
  d.spacing = spacing;
  return d;
}

// Three BFD1 domains of one section of 8 nodes, orders 1, no integrals: the
// first-derivative rows alone, 729 per direction with 4 non-zeros each.
TEST(WorkedCounts, ThreeBFD1DomainsOfEightNodes) {
  Case c;
  for (Direction& d : c.axes) d = sections("BFD1", 1, "0.125", 1);
  ModelRun run(c);
  const Tally t = tally(run);
  const std::map<int, int> rows = {{13, 81}, {14, 648}, {18, 81}, {19, 648}, {24, 81}, {25, 648}};
  EXPECT_EQ(t.rows, rows);
  for (int g : {8, 9, 10}) {
    EXPECT_EQ(t.groupRows.at(g), 729);
    EXPECT_EQ(t.groupNonZeros.at(g), 4 * 729);
  }
  EXPECT_EQ(run.model().LocalEqnCount(), 2187);
}

// x two sections of 4 nodes, order 2, "idx"; y and z one section of 2 nodes
// (interior {1}) on a method of no finite-difference group here: 208 rows of
// the x group, by statement.
TEST(WorkedCounts, TwoXSectionsOfFourNodes) {
  struct Expected {
    const char* method;
    std::map<int, int> rows;
    int nonZeros;
  };
  const Expected table[] = {
      {"BFD1", {{13, 9}, {14, 72}, {15, 54}, {16, 1}, {17, 72}}, 886},
      {"FFD2", {{83, 9}, {84, 36}, {85, 18}, {86, 18}, {87, 54}, {88, 1}, {89, 36}, {90, 36}}, 0},
      {"CFD2", {{115, 9}, {116, 54}, {117, 18}, {118, 54}, {119, 1}, {120, 36}, {121, 36}}, 0},
      {"UBFD4", {}, 1438},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.method);
    Case c;
    c.axes = {sections(e.method, 2, "0.125", 2), sections("OCFE2", 1, "0.5", 1), sections("OCFE2", 1, "0.5", 1)};
    c.integrals = "idx";
    ModelRun run(c);
    ASSERT_EQ(run.endNode(Axis::X), 8);
    ASSERT_EQ(run.endNode(Axis::Y), 2);
    const Tally t = tally(run);
    const int group = 8 + 3 * static_cast<int>(std::find(std::begin(kFiniteDifferences), std::end(kFiniteDifferences),
                                                         std::string(e.method)) -
                                               std::begin(kFiniteDifferences));
    EXPECT_EQ(t.groupRows.at(group), 208);
    if (!e.rows.empty()) {
      EXPECT_EQ(t.rows, e.rows);
    }
    if (e.nonZeros != 0) {
      EXPECT_EQ(t.groupNonZeros.at(group), e.nonZeros);
    }
  }
}

// The fourth-order methods on one section of eight intervals, and on two
// sections of four, along every direction.
TEST(WorkedCounts, FourthOrderOnEightIntervals) {
  struct Expected {
    const char* method;
    int sections;
    int used;
    const char* integrals;
    std::array<int, 3> rows, nonZeros;
  };
  const Expected table[] = {
      {"CFD4", 1, 2, "idx", {1944, 1296, 1296}, {13203, 8667, 8667}},
      {"UBFD4", 1, 2, "idx", {1944, 1296, 1296}, {13527, 8991, 8991}},
      {"CFD4", 2, 2, "", {1162, 1155, 1149}, {7972, 7923, 7881}},
      {"UBFD4", 2, 2, "", {1162, 1155, 1149}, {7972, 7923, 7881}},
      {"CFD4", 2, 1, "idxdydz", {729 + 648, 729 + 576, 729 + 512}, {}},
      {"UBFD4", 2, 1, "idxdydz", {729 + 648, 729 + 576, 729 + 512}, {}},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(std::string(e.method) + " sections " + std::to_string(e.sections) + " " + e.integrals);
    Case c;
    for (Direction& d : c.axes) d = sections(e.method, e.sections, "0.125", e.used);
    c.integrals = e.integrals;
    ModelRun run(c);
    const Tally t = tally(run);
    const int first = std::string(e.method) == "CFD4" ? 23 : 26;
    for (int d = 0; d < 3; ++d) {
      EXPECT_EQ(t.groupRows.at(first + d), e.rows[d]) << "group " << first + d;
      if (e.nonZeros[0] != 0) {
        EXPECT_EQ(t.groupNonZeros.at(first + d), e.nonZeros[d]) << "group " << first + d;
      }
    }
    if (e.sections == 2 && e.used == 2) {
      // Continuity rows 49, 42 and 36: x across [1 : 7]^2, y across INT_X and
      // [1 : 7], z across INT_X and INT_Y.
      const bool cfd4 = std::string(e.method) == "CFD4";
      EXPECT_EQ(t.rows.at(cfd4 ? 152 : 207), 49);
      EXPECT_EQ(t.rows.at(cfd4 ? 165 : 220), 42);
      EXPECT_EQ(t.rows.at(cfd4 ? 182 : 237), 36);
    }
  }
}

// The x group of a second-order method on two sections of two nodes, with y
// and z of one interval and empty interiors: five first-derivative rows per
// (z, y) pair, the second-derivative rows at node 1 and then node 3 for the
// four pairs, in the group's own order of the pairs, no continuity row, four
// integral rows per pair: 44 rows.
TEST(WorkedCounts, XGroupOverOneIntervalAcross) {
  struct Expected {
    const char* method;
    int firstStatement, secondStatement;
    // The (y, z) pairs of the second-derivative rows at one node, in order.
    std::vector<std::string> pairs;
  };
  const std::vector<std::string> zOutside = {"0,0", "1,0", "0,1", "1,1"};
  const std::vector<std::string> yOutside = {"0,0", "0,1", "1,0", "1,1"};
  const Expected table[] = {{"BFD1", 13, 15, zOutside}, {"FFD1", 61, 64, zOutside}, {"BFD2", 32, 35, yOutside}};
  for (const Expected& e : table) {
    SCOPED_TRACE(e.method);
    Case c;
    c.axes = {sections(e.method, 2, "0.5", 2), sections("OCFE2", 1, "0.5", 1), sections("OCFE2", 1, "0.5", 1)};
    c.integrals = "idx";
    for (Axis d : {Y, Z})
      c.settings.insert(c.settings.end(), {{domainOf(d) + ".ENDNODE", "1"}, {domainOf(d) + ".INTERIOR", "{}"}});
    ModelRun run(c);
    ASSERT_EQ(run.endNode(Axis::X), 4);
    const std::vector<const kxhost::EquationRecord*> records = finiteDifferenceRecords(run);
    ASSERT_EQ(records.size(), 44u);
    // Block (a): nodes 0 to 4 for each (z, y), z outside.
    for (int pair = 0; pair < 4; ++pair)
      for (int node = 0; node <= 4; ++node) {
        const kxhost::EquationRecord& r = *records[5 * pair + node];
        EXPECT_EQ(leafName(r.nonzeros.front()), "DDX(" + std::to_string(node) + "," + zOutside[pair] + ")");
      }
    EXPECT_EQ(statementOf(*records[0]), e.firstStatement);
    // Block (b): node 1 then node 3, the pairs in the group's order.
    for (int row = 0; row < 8; ++row) {
      const kxhost::EquationRecord& r = *records[20 + row];
      EXPECT_EQ(statementOf(r), e.secondStatement);
      EXPECT_EQ(leafName(r.nonzeros.front()),
                "D2DX2(" + std::to_string(row < 4 ? 1 : 3) + "," + e.pairs[row % 4] + ")");
    }
    // Block (c): the integrals at nodes 1 to 4 for each (z, y).
    for (int row = 0; row < 16; ++row)
      EXPECT_EQ(leafName(records[28 + row]->nonzeros.front()),
                "IDX(" + std::to_string(row % 4 + 1) + "," + zOutside[row / 4] + ")");
  }
}

// The first-derivative values per cross pair of the x groups, as the Jacobian
// counts them: 4 (1 + END) for the first-order methods, 5 + 5 END - NS for
// the one-sided second-order ones, 4 END + NS + 5 for CFD2.
TEST(WorkedCounts, FirstDerivativeValuesPerCrossPair) {
  struct Expected {
    const char* method;
    std::set<int> firstDerivatives;
    std::function<int(int end, int sections)> perPair;
  };
  const Expected table[] = {
      {"BFD1", {13, 14}, [](int end, int) { return 4 * (1 + end); }},
      {"FFD1", {61, 62, 63}, [](int end, int) { return 4 * (1 + end); }},
      {"BFD2", {32, 33, 34}, [](int end, int ns) { return 5 + 5 * end - ns; }},
      {"FFD2", {83, 84, 85, 86}, [](int end, int ns) { return 5 + 5 * end - ns; }},
      {"CFD2", {115, 116, 117}, [](int end, int ns) { return 4 * end + ns + 5; }},
  };
  for (const Expected& e : table)
    for (int ns : {1, 3}) {
      SCOPED_TRACE(std::string(e.method) + " sections " + std::to_string(ns));
      Case c;
      c.axes = {sections(e.method, ns, "0.125", 1), sections("OCFE2", 1, "0.5", 1), sections("OCFE3", 1, "0.5", 1)};
      ModelRun run(c);
      int values = 0;
      for (const kxhost::EquationRecord* r : finiteDifferenceRecords(run))
        if (e.firstDerivatives.count(statementOf(*r))) values += static_cast<int>(r->nonzeros.size());
      const int pairs = (run.endNode(Axis::Y) + 1) * (run.endNode(Axis::Z) + 1);
      EXPECT_EQ(values, pairs * e.perPair(run.endNode(Axis::X), ns));
    }
}

}  // namespace finite_difference_statements_test
