// The 126 statements of the collocation groups 29 to 37 written out once
// more, tree by tree over symbolic nodes, with the loop nest of each group as
// a table, and checked against every recorded instance: on grids where each
// statement occurs, every instance must come in the order of its group's
// nest, carry its statement's name and group, render to its tree with the
// nodes, the cross indices and the section's element length put in, and
// declare the tree's leaves as its non-zeros.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "collocation_fixture.h"
#include "support/later_settings.h"
#include "support/text.h"

namespace collocation_statements_test {

using kx3d::Integral;
using namespace testing_distribution3d;

// ----------------------------------------------------------------- the trees

// Symbols: D and D2 are the first- and second-derivative arrays of the
// group's direction, V is VALUE, Q the integral a row defines and F what it
// integrates (VALUE or the lower integral); b is the section's BASE, n an
// element's first node, h the section's ELEMENTLENGTH. Every constant is a
// real leaf.
enum class Block { FirstNode, Element, Second, Integral };

struct Row {
  Block block;
  const char* tree;
  // Along x, y, z; an integral row by the integral it defines, in the order
  // IDX, IDY, IDZ, IDXDY, IDXDZ, IDYDZ, IDXDYDZ.
  std::vector<int> statements;
};

struct Method {
  const char* name;
  int groups[3];
  std::vector<Row> rows;
  int continuity[3];  // the first-node row at an element's first node
  // The outer cross loop of the first-derivative rows, along x, y, z.
  Axis firstDerivativesOuter[3];
};

const Method kMethods[] = {
    {"OCFE2",
     {29, 30, 31},
     {
         {Block::FirstNode, "((D(b) * h) + (V(b+2) - ((-3.0 * V(b)) + (4.0 * V(b+1)))))", {254, 261, 270}},
         {Block::Element, "((D(n+1) * h) + (V(n) - V(n+2)))", {255, 262, 271}},
         {Block::Element, "((D(n+2) * h) - ((V(n) - (4.0 * V(n+1))) + (3.0 * V(n+2))))", {256, 263, 272}},
         {Block::Second, "((D2(n+1) * sqr(h)) - (((4.0 * V(n)) - (8.0 * V(n+1))) + (4.0 * V(n+2))))", {257, 264, 273}},
         {Block::Integral,
          "(Q(n+1) - (h * (((0.20833 * F(n)) + (0.33333 * F(n+1))) - (0.04166 * F(n+2)))))",
          {259, 266, 275, 268, 277, 279, 281}},
         {Block::Integral,
          "(Q(n+2) - (h * (((-0.04166 * F(n)) + (0.33333 * F(n+1))) + (0.20833 * F(n+2)))))",
          {260, 267, 276, 269, 278, 280, 282}},
     },
     {258, 265, 274},
     {Axis::Z, Axis::X, Axis::X}},
    {"OCFE3",
     {32, 33, 34},
     {
         {Block::FirstNode,
          "((D(b) * h) - ((((-7.0 * V(b)) + (8.19615 * V(b+1))) - (2.19615 * V(b+2))) + V(b+3)))",
          {283, 293, 306}},
         {Block::Element,
          "((D(n+1) * h) + ((0.73205 * V(n+3)) - (((-2.73205 * V(n)) + (1.73205 * V(n+1))) + "
          "(1.73205 * V(n+2)))))",
          {284, 294, 307}},
         {Block::Element,
          "((D(n+2) * h) - ((((0.73205 * V(n)) - (1.73205 * V(n+1))) - (1.73205 * V(n+2))) + "
          "(2.73205 * V(n+3))))",
          {285, 295, 308}},
         {Block::Element,
          "((D(n+3) * h) - ((((2.19615 * V(n+1)) - V(n)) - (8.19615 * V(n+2))) + (7.0 * V(n+3))))",
          {286, 296, 309}},
         {Block::Second,
          "((D2(n+1) * sqr(h)) + ((4.3923 * V(n+3)) - (((16.3923 * V(n)) - (24.0 * V(n+1))) + "
          "(12.0 * V(n+2)))))",
          {287, 297, 310}},
         {Block::Second,
          "((D2(n+2) * sqr(h)) - ((((-4.3923 * V(n)) + (12.0 * V(n+1))) - (24.0 * V(n+2))) + "
          "(16.3923 * V(n+3))))",
          {288, 298, 311}},
         {Block::Integral,
          "(Q(n+1) - (h * ((((0.08978 * F(n)) + (0.12972 * F(n+1))) - (0.01462 * F(n+2))) + "
          "(0.00645 * F(n+3)))))",
          {290, 300, 313, 303, 316, 319, 322}},
         {Block::Integral,
          "(Q(n+2) - (h * ((((-0.09623 * F(n)) + (0.3849 * F(n+1))) + (0.3849 * F(n+2))) - "
          "(0.09623 * F(n+3)))))",
          {291, 301, 314, 304, 317, 320, 323}},
         {Block::Integral,
          "(Q(n+3) - (h * ((((0.00645 * F(n)) - (0.01462 * F(n+1))) + (0.12972 * F(n+2))) + "
          "(0.08978 * F(n+3)))))",
          {292, 302, 315, 305, 318, 321, 324}},
     },
     {289, 299, 312},
     {Axis::Y, Axis::X, Axis::X}},
    {"OCFE4",
     {35, 36, 37},
     {
         {Block::FirstNode,
          "((D(b) * h) + (V(b+4) - ((((-13.0 * V(b)) + (14.78831 * V(b+1))) - (2.66667 * V(b+2))) + "
          "(1.87836 * V(b+3)))))",
          {325, 338, 355}},
         {Block::Element,
          "((D(n+1) * h) - (((((-5.32379 * V(n)) + (3.87298 * V(n+1))) + (2.06559 * V(n+2))) - "
          "(1.29099 * V(n+3))) + (0.67621 * V(n+4))))",
          {326, 339, 356}},
         {Block::Element,
          "((D(n+2) * h) + ((1.5 * V(n+4)) - (((1.5 * V(n)) - (3.22749 * V(n+1))) + (3.22749 * V(n+3)))))",
          {327, 340, 357}},
         {Block::Element,
          "((D(n+3) * h) - (((((-0.67621 * V(n)) + (1.29099 * V(n+1))) - (2.06559 * V(n+2))) - "
          "(3.87298 * V(n+3))) + (5.32379 * V(n+4))))",
          {328, 341, 358}},
         {Block::Element,
          "((D(n+4) * h) - ((((V(n) - (1.87836 * V(n+1))) + (2.66667 * V(n+2))) - (14.78831 * V(n+3))) + "
          "(13.0 * V(n+4))))",
          {329, 342, 359}},
         {Block::Second,
          "((D2(n+1) * sqr(h)) - (((((53.2379 * V(n)) - (73.33333 * V(n+1))) + (26.66666 * V(n+2))) - "
          "(13.33333 * V(n+3))) + (6.7621 * V(n+4))))",
          {330, 343, 360}},
         {Block::Second,
          "((D2(n+2) * sqr(h)) + ((6.0 * V(n+4)) - ((((-6.0 * V(n)) + (16.66667 * V(n+1))) - "
          "(21.33334 * V(n+2))) + (16.66667 * V(n+3)))))",
          {331, 344, 361}},
         {Block::Second,
          "((D2(n+3) * sqr(h)) - (((((6.7621 * V(n)) - (13.33333 * V(n+1))) + (26.66666 * V(n+2))) - "
          "(73.33333 * V(n+3))) + (53.2379 * V(n+4))))",
          {332, 345, 362}},
         {Block::Integral,
          "(Q(n+1) - (h * (((((0.04824 * F(n)) + (0.06788 * F(n+1))) - (0.00499 * F(n+2))) + "
          "(0.00333 * F(n+3))) - (0.00176 * F(n+4)))))",
          {334, 347, 364, 351, 368, 372, 376}},
         {Block::Integral,
          "(Q(n+2) - (h * (((((-0.07949 * F(n)) + (0.27272 * F(n+1))) + (0.22722 * F(n+2))) - "
          "(0.06616 * F(n+3))) + (0.03301 * F(n+4)))))",
          {335, 348, 365, 352, 369, 373, 377}},
         {Block::Integral,
          "(Q(n+3) - (h * (((((0.03301 * F(n)) - (0.06616 * F(n+1))) + (0.22722 * F(n+2))) + "
          "(0.27272 * F(n+3))) - (0.07949 * F(n+4)))))",
          {336, 349, 366, 353, 370, 374, 378}},
         {Block::Integral,
          "(Q(n+4) - (h * (((((-0.00176 * F(n)) + (0.00333 * F(n+1))) - (0.00499 * F(n+2))) + "
          "(0.06788 * F(n+3))) + (0.04824 * F(n+4)))))",
          {337, 350, 367, 354, 371, 375, 379}},
     },
     {333, 346, 363},
     {Axis::Y, Axis::X, Axis::X}},
};

const Method* methodNamed(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Method& m : kMethods)
    if (name == m.name) return &m;
  return nullptr;
}

// ----------------------------------------------------------- the integrals

// The integral blocks along each direction, in the order they are tested:
// the names that ask for one, what it integrates, and its cross loops (the
// later cross direction outside), each from 0 or 1.
struct IntegralBlock {
  Integral k;
  const char* array;
  const char* integrand;
  std::vector<std::string> names;
  int outerFrom, innerFrom;
};

const std::vector<IntegralBlock> kIntegralBlocks[3] = {
    {{Integral::IDX, "IDX", "VALUE", {"idx", "idxdy", "idxdz", "idxdydz"}, 0, 0}},
    {{Integral::IDY, "IDY", "VALUE", {"idy", "idydz"}, 0, 0},
     {Integral::IDXDY, "IDXDY", "IDX", {"idxdy", "idxdydz"}, 0, 1}},
    {{Integral::IDZ, "IDZ", "VALUE", {"idz"}, 0, 0},
     {Integral::IDXDZ, "IDXDZ", "IDX", {"idxdz"}, 0, 1},
     {Integral::IDYDZ, "IDYDZ", "IDY", {"idydz"}, 1, 0},
     {Integral::IDXDYDZ, "IDXDYDZ", "IDXDY", {"idxdydz"}, 1, 1}},
};

// ------------------------------------------------------------------ the grid

struct SectionData {
  int number, base, elements;
};

struct DomainData {
  std::string method;
  int end = 0, polyPoints = 0, used = 0, declared = 0;
  std::vector<int> interior;
  std::vector<SectionData> sections;
};

struct GridData {
  DomainData axes[3];
  std::set<std::string> integrals;
};

GridData readGrid(ModelRun& run) {
  KX_DISTRIBUTION3D& model = run.model();
  GridData grid;
  for (Axis d : kx3d::kAxes) {
    KX_DOMAIN& domain = model.domain(d);
    DomainData& data = grid.axes[index(d)];
    data.method = (*domain.DISCRETIZATIONMETHOD).v();
    data.end = domain.ENDNODE.v();
    data.polyPoints = domain.NUMPOLYPOINTS.v();
    data.used = model.usedOrder(d).v();
    data.declared = model.declaredOrder(d).v();
    data.interior = domain.INTERIOR.v().Integers();
    for (int s = 1; s <= domain.NUMSECTIONS.v(); ++s) {
      KX_SECTIONDATAMODEL& section = (*domain.SECTION)(s);
      data.sections.push_back({s, section.BASE.v(), section.NUMELEMENTS.v()});
    }
  }
  const std::vector<std::string> names = model.INTEGRALS.v().Strings();
  grid.integrals.insert(names.begin(), names.end());
  return grid;
}

std::vector<int> range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

std::vector<int> interiorAndEnds(const DomainData& domain) {
  std::set<int> nodes(domain.interior.begin(), domain.interior.end());
  nodes.insert(0);
  nodes.insert(domain.end);
  return {nodes.begin(), nodes.end()};
}

// ----------------------------------------------------------- the walk

struct Instance {
  int statement, group;
  std::string tree;
};

std::ostream& operator<<(std::ostream& out, const Instance& i) {
  return out << "KX_Eqn" << i.statement << " g" << i.group << " " << i.tree;
}

// The tree of a row with its symbols put in: along direction d at cross
// indices (a, b) in index order, in section s, the symbol b standing for node
// `base` and n for node n.
std::string instanceTree(const char* tree, Axis d, int a, int b, int s, int base, int n, const char* q, const char* f) {
  const std::string withLength = testing_text::replaceWord(
      tree, "h", std::string(letter(d)) + "DOMAIN.SECTION(" + std::to_string(s) + ").ELEMENTLENGTH");
  const std::string dl = letter(d);
  const std::map<std::string, std::string> arrays = {
      {"D", "DD" + dl}, {"D2", "D2D" + dl + "2"}, {"V", "VALUE"}, {"Q", q ? q : "?"}, {"F", f ? f : "?"}};
  const kx3d::Across across = kx3d::across(d);
  return testing_text::replaceCalls(withLength, [&](const testing_text::Call& call) -> std::optional<std::string> {
    const auto array = arrays.find(call.name);
    const std::optional<testing_text::Node> node = testing_text::nodeOf(call.args, "bn");
    if (array == arrays.end() || !node) return std::nullopt;
    int at[3];
    at[index(d)] = (node->symbol == 'b' ? base : n) + node->offset;
    at[index(across.first)] = a;
    at[index(across.second)] = b;
    return array->second + "(" + std::to_string(at[0]) + "," + std::to_string(at[1]) + "," + std::to_string(at[2]) +
           ")";
  });
}

// The leaves of a tree in the order they stand: its non-zeros.
std::vector<std::string> leavesOf(const std::string& tree) { return testing_text::indexedNames(tree); }

// The instances the nine groups must produce, in walk order.
std::vector<Instance> expectedWalk(const GridData& grid) {
  std::vector<Instance> out;
  for (const Method& method : kMethods)
    for (Axis d : kx3d::kAxes) {
      const DomainData& along = grid.axes[index(d)];
      if (methodNamed(along.method) != &method) continue;
      const int dn = index(d);
      const int group = method.groups[dn];
      const kx3d::Across across = kx3d::across(d);
      const DomainData& first = grid.axes[index(across.first)];
      const DomainData& second = grid.axes[index(across.second)];
      // A row at element start n (and, for the first-node rows, b = n).
      auto emit = [&](const char* tree, int statement, int a, int b, const SectionData& s, int n,
                      const char* q = nullptr, const char* f = nullptr) {
        out.push_back({statement, group, instanceTree(tree, d, a, b, s.number, n, n, q, f)});
      };
      auto rowsOf = [&](Block block) {
        std::vector<const Row*> rows;
        for (const Row& r : method.rows)
          if (r.block == block) rows.push_back(&r);
        return rows;
      };
      auto elementStart = [&](const SectionData& s, int e) { return s.base + (e - 1) * (along.polyPoints + 1); };

      if (along.used > 0) {
        const bool firstOuter = method.firstDerivativesOuter[dn] == across.first;
        const std::vector<int> outer = range(0, (firstOuter ? first : second).end);
        const std::vector<int> inner = range(0, (firstOuter ? second : first).end);
        for (int o : outer)
          for (int i : inner) {
            const int a = firstOuter ? o : i, b = firstOuter ? i : o;
            for (const SectionData& s : along.sections) {
              if (s.number == 1)
                for (const Row* r : rowsOf(Block::FirstNode)) emit(r->tree, r->statements[dn], a, b, s, s.base);
              for (int e = 1; e <= s.elements; ++e)
                for (const Row* r : rowsOf(Block::Element))
                  emit(r->tree, r->statements[dn], a, b, s, elementStart(s, e));
            }
          }
      }
      if (along.used > 1) {
        // Continuity: a cross direction before d over its INTERIOR, one after
        // it over [1 : END - 1].
        auto continuityRange = [&](Axis e) {
          const DomainData& cross = grid.axes[index(e)];
          return e < d ? cross.interior : range(1, cross.end - 1);
        };
        for (const SectionData& s : along.sections)
          for (int e = 1; e <= s.elements; ++e) {
            const int n = elementStart(s, e);
            for (int a : interiorAndEnds(first))
              for (int b : interiorAndEnds(second))
                for (const Row* r : rowsOf(Block::Second)) emit(r->tree, r->statements[dn], a, b, s, n);
            if (n == 0 || along.declared != 2) continue;
            for (int a : continuityRange(across.first))
              for (int b : continuityRange(across.second))
                emit(rowsOf(Block::FirstNode).front()->tree, method.continuity[dn], a, b, s, n);
          }
      }
      for (const IntegralBlock& k : kIntegralBlocks[dn]) {
        const bool asked = std::any_of(k.names.begin(), k.names.end(),
                                       [&](const std::string& name) { return grid.integrals.count(name) > 0; });
        if (!asked) continue;
        for (int b : range(k.outerFrom, second.end))
          for (int a : range(k.innerFrom, first.end))
            for (const SectionData& s : along.sections)
              for (int e = 1; e <= s.elements; ++e)
                for (const Row* r : rowsOf(Block::Integral))
                  emit(r->tree, r->statements[static_cast<int>(k.k)], a, b, s, elementStart(s, e), k.array,
                       k.integrand);
      }
    }
  return out;
}

// ------------------------------------------------------------------ the cases

struct GridCase {
  std::string name;
  Case setup;
  std::vector<std::pair<std::string, std::string>> sectionSettings;  // fixed once the sections exist
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

std::vector<GridCase> gridCases() {
  std::vector<GridCase> cases;
  // Each method along each direction, with every statement of its group.
  const char* const rotations[3][3] = {
      {"OCFE2", "OCFE3", "OCFE4"}, {"OCFE3", "OCFE4", "OCFE2"}, {"OCFE4", "OCFE2", "OCFE3"}};
  for (int r = 0; r < 3; ++r) {
    GridCase c{"AllBlocks" + std::to_string(r), {}, {}};
    for (int n = 0; n < 3; ++n) c.setup.axes[n] = collocation(rotations[r][n], n == 1 ? 1 : 2, 2);
    c.setup.integrals = kAllIntegrals;
    cases.push_back(c);
  }
  // Beside finite differences; lower orders; the declared order 1 under a
  // used order of 2; names in lower case; single integral names.
  GridCase mixed{"BesideFiniteDifferences", {}, {}};
  mixed.setup.axes = {Direction{"BFD2", 1, 2}, collocation("ocfe3", 2, 2), Direction{"CFD4", 1, 1}};
  mixed.setup.axes[1].declaredOrderOne = true;
  mixed.setup.integrals = "idxdydz";
  cases.push_back(mixed);
  GridCase orders{"OrdersZeroAndOne", {}, {}};
  orders.setup.axes = {collocation("OCFE4", 2, 0), collocation("OCFE2", 2, 1), collocation("ocfe3", 1, 2)};
  orders.setup.integrals = "idydz";
  cases.push_back(orders);
  GridCase declaredOne{"DeclaredOrderOne", {}, {}};
  declaredOne.setup.axes = {collocation("OCFE2", 2, 2), collocation("OCFE4", 1, 2), collocation("OCFE3", 2, 2)};
  for (Direction& a : declaredOne.setup.axes) a.declaredOrderOne = true;
  declaredOne.setup.integrals = "idxdz";
  cases.push_back(declaredOne);
  // A first section without elements: its row at b stays.
  GridCase empty{
      "SectionWithoutElements", {}, {{"XDOMAIN.SECTION(1).NUMELEMENTS", "0"}, {"ZDOMAIN.SECTION(2).NUMELEMENTS", "0"}}};
  empty.setup.axes = {collocation("OCFE3", 2, 2), collocation("OCFE2", 1, 2), collocation("OCFE4", 2, 2)};
  empty.setup.integrals = "idxdydz,idz";
  cases.push_back(empty);
  return cases;
}

std::unique_ptr<ModelRun> start(const GridCase& c) {
  auto run = std::make_unique<ModelRun>(c.setup);
  testing_settings::fixAfterAssignments(run->session(), c.sectionSettings);
  return run;
}

std::vector<Instance> recordedWalk(ModelRun& run) {
  std::vector<Instance> out;
  for (const kxhost::EquationRecord& r : run.records()) {
    const int statement = statementOf(r);
    if (statement < 254) continue;
    out.push_back({statement, r.group - run.groupBase(),
                   kxhost::renderTree(r.tree, [](const KX_VarParamProp* leaf) { return leaf->FullName(); })});
    std::vector<std::string> nonzeros;
    for (const KX_VarParamProp* leaf : r.nonzeros) nonzeros.push_back(leaf->FullName());
    EXPECT_EQ(nonzeros, leavesOf(out.back().tree)) << out.back();
  }
  return out;
}

class CollocationTranscription : public ::testing::TestWithParam<GridCase> {};

TEST_P(CollocationTranscription, EveryInstanceIsItsStatementAtItsNodes) {
  auto run = start(GetParam());
  const std::vector<Instance> expected = expectedWalk(readGrid(*run));
  const std::vector<Instance> recorded = recordedWalk(*run);
  ASSERT_FALSE(expected.empty());
  std::vector<int> expectedStatements, recordedStatements;
  for (const Instance& i : expected) expectedStatements.push_back(i.statement);
  for (const Instance& i : recorded) recordedStatements.push_back(i.statement);
  ASSERT_EQ(recordedStatements, expectedStatements);
  for (std::size_t row = 0; row < expected.size(); ++row) {
    EXPECT_EQ(recorded[row].group, expected[row].group) << expected[row];
    EXPECT_EQ(recorded[row].tree, expected[row].tree) << "row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, CollocationTranscription, ::testing::ValuesIn(gridCases()),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return info.param.name; });

// The grids of the first three cases meet every one of the 126 statements,
// and the table holds each statement once.
TEST(CollocationTranscriptionGrids, MeetEveryStatement) {
  std::set<int> met, tabled;
  for (int r = 0; r < 3; ++r) {
    auto run = start(gridCases()[r]);
    for (const kxhost::EquationRecord& record : run->records())
      if (statementOf(record) >= 254) met.insert(statementOf(record));
  }
  for (const Method& m : kMethods) {
    for (const Row& row : m.rows) tabled.insert(row.statements.begin(), row.statements.end());
    tabled.insert(m.continuity, m.continuity + 3);
  }
  const std::vector<int> all = range(254, 379);
  EXPECT_EQ(met, std::set<int>(all.begin(), all.end()));
  EXPECT_EQ(tabled, met);
}

}  // namespace collocation_statements_test
