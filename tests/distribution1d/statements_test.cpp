// The 90 equation statements written out once more, tree by tree, over
// symbolic nodes, and checked against the model's recorded instances: for
// grids on which every statement of a method occurs, every instance (all
// sections, nodes and elements) must carry its statement's name, render to
// its tree with the nodes and the section's element length put in, declare
// the tree's leaves as its non-zeros, and come in the order of the walk.
// Further: the row counts the methods promise, and the walk's edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "support/later_settings.h"
#include "support/text.h"
#include "support/node_rows.h"

using testing_distribution::Case;
using testing_distribution::ModelRun;

namespace statements_test {

// ----------------------------------------------------------------- the trees

// Node symbols: b is the section's BASE, E = b + NODECOUNT its last node, j the
// node of a node loop, n the first node of an element; h is the section's
// ELEMENTLENGTH. Integer leaves have no point, real leaves have one.
const std::map<int, std::string> kTrees = {
    {1, "IDX(0)"},
    // BFD1
    {2, "((DDX(b) * h) + (VALUE(b) - VALUE(b+1)))"},
    {3, "((DDX(j) * h) + (VALUE(j-1) - VALUE(j)))"},
    {4, "((D2DX2(j) * sqr(h)) - ((VALUE(j-1) - (2 * VALUE(j))) + VALUE(j+1)))"},
    {5, "((DDX(b) * h) + (VALUE(b) - VALUE(b+1)))"},
    {6, "(IDX(j+1) - (h * ((0.5 * VALUE(j)) + (0.5 * VALUE(j+1)))))"},
    // BFD2
    {7, "((2 * (DDX(b) * h)) + (VALUE(b+2) - ((-3 * VALUE(b)) + (4 * VALUE(b+1)))))"},
    {8, "((2 * (DDX(b+1) * h)) + (VALUE(b) - VALUE(b+2)))"},
    {9, "((2 * (DDX(j) * h)) - ((VALUE(j-2) - (4 * VALUE(j-1))) + (3 * VALUE(j))))"},
    {10, "((D2DX2(j) * sqr(h)) - ((VALUE(j-1) - (2 * VALUE(j))) + VALUE(j+1)))"},
    {11, "((2 * (DDX(b) * h)) + (VALUE(b+2) - ((-3 * VALUE(b)) + (4 * VALUE(b+1)))))"},
    {12, "((IDX(n+1) / (0.08333333333333333 * h)) + (VALUE(n+2) - ((5 * VALUE(n)) + (8 * VALUE(n+1)))))"},
    {13, "((IDX(n+2) / (0.08333333333333333 * h)) - (((8 * VALUE(n+1)) - VALUE(n)) + (5 * VALUE(n+2))))"},
    // FFD1
    {14, "((DDX(b) * h) + (VALUE(b) - VALUE(b+1)))"},
    {15, "((DDX(j) * h) + (VALUE(j) - VALUE(j+1)))"},
    {16, "((DDX(E) * h) + (VALUE(E-1) - VALUE(E)))"},
    {17, "((D2DX2(j) * sqr(h)) - ((VALUE(j-1) - (2 * VALUE(j))) + VALUE(j+1)))"},
    {18, "((DDX(b) * h) + (VALUE(b) - VALUE(b+1)))"},
    {19, "(IDX(j+1) - (h * ((0.5 * VALUE(j)) + (0.5 * VALUE(j+1)))))"},
    // FFD2
    {20, "((2 * (DDX(b) * h)) + (VALUE(b+2) - ((-3 * VALUE(b)) + (4 * VALUE(b+1)))))"},
    {21, "((2 * (DDX(j) * h)) + (VALUE(j+2) - ((-3 * VALUE(j)) + (4 * VALUE(j+1)))))"},
    {22, "((2 * (DDX(E-1) * h)) + (VALUE(E-2) - VALUE(E)))"},
    {23, "((2 * (DDX(E) * h)) - ((VALUE(E-2) - (4 * VALUE(E-1))) + (3 * VALUE(E))))"},
    {24, "((D2DX2(j) * sqr(h)) - ((VALUE(j-1) - (2 * VALUE(j))) + VALUE(j+1)))"},
    {25, "((2 * (DDX(b) * h)) + (VALUE(b+2) - ((-3 * VALUE(b)) + (4 * VALUE(b+1)))))"},
    {26, "((IDX(n+1) / (0.08333333333333333 * h)) + (VALUE(n+2) - ((5 * VALUE(n)) + (8 * VALUE(n+1)))))"},
    {27, "((IDX(n+2) / (0.08333333333333333 * h)) - (((8 * VALUE(n+1)) - VALUE(n)) + (5 * VALUE(n+2))))"},
    // CFD2
    {28, "((2 * (DDX(b) * h)) + (VALUE(b+2) - ((-3 * VALUE(b)) + (4 * VALUE(b+1)))))"},
    {29, "((2 * (DDX(j) * h)) + (VALUE(j-1) - VALUE(j+1)))"},
    {30, "((2 * (DDX(E) * h)) - ((VALUE(E-2) - (4 * VALUE(E-1))) + (3 * VALUE(E))))"},
    {31, "((D2DX2(j) * sqr(h)) - ((VALUE(j-1) - (2 * VALUE(j))) + VALUE(j+1)))"},
    {32, "((2 * (DDX(b) * h)) + (VALUE(b+2) - ((-3 * VALUE(b)) + (4 * VALUE(b+1)))))"},
    {33, "((IDX(n+1) / (0.08333333333333333 * h)) + (VALUE(n+2) - ((5 * VALUE(n)) + (8 * VALUE(n+1)))))"},
    {34, "((IDX(n+2) / (0.08333333333333333 * h)) - (((8 * VALUE(n+1)) - VALUE(n)) + (5 * VALUE(n+2))))"},
    // CFD4
    {35, "((24 * (DDX(b) * h)) + ((6 * VALUE(b+4)) - ((((-50 * VALUE(b)) + (96 * VALUE(b+1))) - (72 * VALUE(b+2))) + "
         "(32 * VALUE(b+3)))))"},
    {36, "((24 * (DDX(b+1) * h)) - (((((-6 * VALUE(b)) - (20 * VALUE(b+1))) + (36 * VALUE(b+2))) - (12 * VALUE(b+3))) + "
         "(2 * VALUE(b+4))))"},
    {37, "((24 * (DDX(j) * h)) + ((2 * VALUE(j+2)) - (((2 * VALUE(j-2)) - (16 * VALUE(j-1))) + (16 * VALUE(j+1)))))"},
    {38, "((24 * (DDX(E-1) * h)) - (((((-2 * VALUE(E-4)) + (12 * VALUE(E-3))) - (36 * VALUE(E-2))) + "
         "(20 * VALUE(E-1))) + (6 * VALUE(E))))"},
    {39, "((24 * (DDX(E) * h)) - (((((6 * VALUE(E-4)) - (32 * VALUE(E-3))) + (72 * VALUE(E-2))) - (96 * VALUE(E-1))) + "
         "(50 * VALUE(E))))"},
    {40, "((12 * (D2DX2(b+1) * sqr(h))) + (VALUE(b+4) - ((((11 * VALUE(b)) - (20 * VALUE(b+1))) + (6 * VALUE(b+2))) + "
         "(4 * VALUE(b+3)))))"},
    {41, "((12 * (D2DX2(j) * sqr(h))) + (VALUE(j+2) - ((((16 * VALUE(j-1)) - VALUE(j-2)) - (30 * VALUE(j))) + "
         "(16 * VALUE(j+1)))))"},
    {42, "((12 * (D2DX2(E-1) * sqr(h))) - (((((4 * VALUE(E-3)) - VALUE(E-4)) + (6 * VALUE(E-2))) - (20 * VALUE(E-1))) + "
         "(11 * VALUE(E))))"},
    {44, "(IDX(n+1) - (0.001388888888888889 * (h * (((((251 * VALUE(n)) + (646 * VALUE(n+1))) - (264 * VALUE(n+2))) + "
         "(106 * VALUE(n+3))) - (19 * VALUE(n+4))))))"},
    {45, "(IDX(n+2) - (0.001388888888888889 * (h * (((((-19 * VALUE(n)) + (346 * VALUE(n+1))) + (456 * VALUE(n+2))) - "
         "(74 * VALUE(n+3))) + (11 * VALUE(n+4))))))"},
    {46, "(IDX(n+3) - (0.001388888888888889 * (h * (((((11 * VALUE(n)) - (74 * VALUE(n+1))) + (456 * VALUE(n+2))) + "
         "(346 * VALUE(n+3))) - (19 * VALUE(n+4))))))"},
    {47, "(IDX(n+4) - (0.001388888888888889 * (h * (((((-19 * VALUE(n)) + (106 * VALUE(n+1))) - (264 * VALUE(n+2))) + "
         "(646 * VALUE(n+3))) + (251 * VALUE(n+4))))))"},
    // UBFD4
    {50, "((24 * (DDX(b+2) * h)) + ((2 * VALUE(b+4)) - (((2 * VALUE(b)) - (16 * VALUE(b+1))) + (16 * VALUE(b+3)))))"},
    {51, "((24 * (DDX(j) * h)) - (((((-2 * VALUE(j-3)) + (12 * VALUE(j-2))) - (36 * VALUE(j-1))) + (20 * VALUE(j))) + "
         "(6 * VALUE(j+1))))"},
    {54, "((12 * (D2DX2(b+2) * sqr(h))) + (VALUE(b+4) - ((((16 * VALUE(b+1)) - VALUE(b)) - (30 * VALUE(b+2))) + "
         "(16 * VALUE(b+3)))))"},
    {55, "((12 * (D2DX2(j) * sqr(h))) - (((((4 * VALUE(j-2)) - VALUE(j-3)) + (6 * VALUE(j-1))) - (20 * VALUE(j))) + "
         "(11 * VALUE(j+1))))"},
    // OCFE2
    {61, "((DDX(b) * h) + (VALUE(b+2) - ((-3.0 * VALUE(b)) + (4.0 * VALUE(b+1)))))"},
    {62, "((DDX(n+1) * h) + (VALUE(n) - VALUE(n+2)))"},
    {63, "((DDX(n+2) * h) - ((VALUE(n) - (4.0 * VALUE(n+1))) + (3.0 * VALUE(n+2))))"},
    {64, "((DDX(n) * h) + (VALUE(n+2) - ((-3.0 * VALUE(n)) + (4.0 * VALUE(n+1)))))"},
    {65, "((D2DX2(n+1) * sqr(h)) - (((4.0 * VALUE(n)) - (8.0 * VALUE(n+1))) + (4.0 * VALUE(n+2))))"},
    {66, "(IDX(n+1) - (h * (((0.20833 * VALUE(n)) + (0.33333 * VALUE(n+1))) - (0.04166 * VALUE(n+2)))))"},
    {67, "(IDX(n+2) - (h * (((-0.04166 * VALUE(n)) + (0.33333 * VALUE(n+1))) + (0.20833 * VALUE(n+2)))))"},
    // OCFE3
    {68, "((DDX(b) * h) - ((((-7.0 * VALUE(b)) + (8.19615 * VALUE(b+1))) - (2.19615 * VALUE(b+2))) + VALUE(b+3)))"},
    {69, "((DDX(n+1) * h) + ((0.73205 * VALUE(n+3)) - (((-2.73205 * VALUE(n)) + (1.73205 * VALUE(n+1))) + "
         "(1.73205 * VALUE(n+2)))))"},
    {70, "((DDX(n+2) * h) - ((((0.73205 * VALUE(n)) - (1.73205 * VALUE(n+1))) - (1.73205 * VALUE(n+2))) + "
         "(2.73205 * VALUE(n+3))))"},
    {71, "((DDX(n+3) * h) - ((((2.19615 * VALUE(n+1)) - VALUE(n)) - (8.19615 * VALUE(n+2))) + (7.0 * VALUE(n+3))))"},
    {72, "((DDX(n) * h) - ((((-7.0 * VALUE(n)) + (8.19615 * VALUE(n+1))) - (2.19615 * VALUE(n+2))) + VALUE(n+3)))"},
    {73, "((D2DX2(n+1) * sqr(h)) + ((4.3923 * VALUE(n+3)) - (((16.3923 * VALUE(n)) - (24.0 * VALUE(n+1))) + "
         "(12.0 * VALUE(n+2)))))"},
    {74, "((D2DX2(n+2) * sqr(h)) - ((((-4.3923 * VALUE(n)) + (12.0 * VALUE(n+1))) - (24.0 * VALUE(n+2))) + "
         "(16.3923 * VALUE(n+3))))"},
    {75, "(IDX(n+1) - (h * ((((0.08978 * VALUE(n)) + (0.12972 * VALUE(n+1))) - (0.01462 * VALUE(n+2))) + "
         "(0.00645 * VALUE(n+3)))))"},
    {76, "(IDX(n+2) - (h * ((((-0.09623 * VALUE(n)) + (0.3849 * VALUE(n+1))) + (0.3849 * VALUE(n+2))) - "
         "(0.09623 * VALUE(n+3)))))"},
    {77, "(IDX(n+3) - (h * ((((0.00645 * VALUE(n)) - (0.01462 * VALUE(n+1))) + (0.12972 * VALUE(n+2))) + "
         "(0.08978 * VALUE(n+3)))))"},
    // OCFE4
    {78, "((DDX(b) * h) + (VALUE(b+4) - ((((-13.0 * VALUE(b)) + (14.78831 * VALUE(b+1))) - (2.66667 * VALUE(b+2))) + "
         "(1.87836 * VALUE(b+3)))))"},
    {79, "((DDX(n+1) * h) - (((((-5.32379 * VALUE(n)) + (3.87298 * VALUE(n+1))) + (2.06559 * VALUE(n+2))) - "
         "(1.29099 * VALUE(n+3))) + (0.67621 * VALUE(n+4))))"},
    {80, "((DDX(n+2) * h) + ((1.5 * VALUE(n+4)) - (((1.5 * VALUE(n)) - (3.22749 * VALUE(n+1))) + "
         "(3.22749 * VALUE(n+3)))))"},
    {81, "((DDX(n+3) * h) - (((((-0.67621 * VALUE(n)) + (1.29099 * VALUE(n+1))) - (2.06559 * VALUE(n+2))) - "
         "(3.87298 * VALUE(n+3))) + (5.32379 * VALUE(n+4))))"},
    {82, "((DDX(n+4) * h) - ((((VALUE(n) - (1.87836 * VALUE(n+1))) + (2.66667 * VALUE(n+2))) - "
         "(14.78831 * VALUE(n+3))) + (13.0 * VALUE(n+4))))"},
    {83, "((DDX(n) * h) + (VALUE(n+4) - ((((-13.0 * VALUE(n)) + (14.78831 * VALUE(n+1))) - (2.66667 * VALUE(n+2))) + "
         "(1.87836 * VALUE(n+3)))))"},
    {84, "((D2DX2(n+1) * sqr(h)) - (((((53.2379 * VALUE(n)) - (73.33333 * VALUE(n+1))) + (26.66666 * VALUE(n+2))) - "
         "(13.33333 * VALUE(n+3))) + (6.7621 * VALUE(n+4))))"},
    {85, "((D2DX2(n+2) * sqr(h)) + ((6.0 * VALUE(n+4)) - ((((-6.0 * VALUE(n)) + (16.66667 * VALUE(n+1))) - "
         "(21.33334 * VALUE(n+2))) + (16.66667 * VALUE(n+3)))))"},
    {86, "((D2DX2(n+3) * sqr(h)) - (((((6.7621 * VALUE(n)) - (13.33333 * VALUE(n+1))) + (26.66666 * VALUE(n+2))) - "
         "(73.33333 * VALUE(n+3))) + (53.2379 * VALUE(n+4))))"},
    {87, "(IDX(n+1) - (h * (((((0.04824 * VALUE(n)) + (0.06788 * VALUE(n+1))) - (0.00499 * VALUE(n+2))) + "
         "(0.00333 * VALUE(n+3))) - (0.00176 * VALUE(n+4)))))"},
    {88, "(IDX(n+2) - (h * (((((-0.07949 * VALUE(n)) + (0.27272 * VALUE(n+1))) + (0.22722 * VALUE(n+2))) - "
         "(0.06616 * VALUE(n+3))) + (0.03301 * VALUE(n+4)))))"},
    {89, "(IDX(n+3) - (h * (((((0.03301 * VALUE(n)) - (0.06616 * VALUE(n+1))) + (0.22722 * VALUE(n+2))) + "
         "(0.27272 * VALUE(n+3))) - (0.07949 * VALUE(n+4)))))"},
    {90, "(IDX(n+4) - (h * (((((-0.00176 * VALUE(n)) + (0.00333 * VALUE(n+1))) - (0.00499 * VALUE(n+2))) + "
         "(0.06788 * VALUE(n+3))) + (0.04824 * VALUE(n+4)))))"},
};

// Statements whose tree, non-zeros and Jacobian are another statement's, taken
// at their own section and element.
const std::map<int, int> kSameTreeAs = {{43, 35}, {48, 35}, {49, 36}, {52, 39}, {53, 40}, {56, 35},
                                        {57, 44}, {58, 45}, {59, 46}, {60, 47}};

// An aliased statement resolves to its partner's tree; kTrees.at throws for a statement that has
// neither.
const std::string& treeOf(int statement) {
  const auto alias = kSameTreeAs.find(statement);
  return kTrees.at(alias == kSameTreeAs.end() ? statement : alias->second);
}

// Where one instance stands.
struct Binding {
  // The defaults put everything at node 0 of section 1; the walk overwrites what each row uses.
  int section = 1, b = 0, E = 0, j = 0, n = 0;
};

// The full name of a section's h leaf as FullName reports it, so rendered trees and leaf lists
// compare as strings.
std::string sectionLength(int section) {
  return "XDOMAIN.SECTION(" + std::to_string(section) + ").ELEMENTLENGTH";
}

// The tree of a statement with its node symbols and h put in.
std::string instanceTree(int statement, const Binding& at) {
  // h is replaced as a word first, so sqr(h) becomes sqr(XDOMAIN.SECTION(s).ELEMENTLENGTH) before
  // the node calls are rewritten.
  const std::string withLength = testing_text::replaceWord(treeOf(statement), "h", sectionLength(at.section));
  // A call whose argument is a node symbol with an offset is rewritten to the absolute node: with
  // b = 8 and NODECOUNT 4, E = 12, so VALUE(E-1) becomes VALUE(11). The lambda returns nullopt for
  // any other call.
  return testing_text::replaceCalls(withLength, [&at](const testing_text::Call& call) -> std::optional<std::string> {
    const std::optional<testing_text::Node> node = testing_text::nodeOf(call.args, "bEjn");
    if (!node) return std::nullopt;
    // Any symbol other than b, E and j is taken as n, the only other letter passed to nodeOf.
    const int origin = node->symbol == 'b' ? at.b : node->symbol == 'E' ? at.E : node->symbol == 'j' ? at.j : at.n;
    return call.name + "(" + std::to_string(origin + node->offset) + ")";
  });
}

// The non-zeros of an instance: its variable and parameter leaves in the order
// they stand in the tree.
std::vector<std::string> leavesOf(const std::string& tree) { return testing_text::indexedNames(tree); }

// ------------------------------------------------------------ the methods' walks

using namespace testing_rows;
using NodeRow = testing_rows::NodeRow<int>;

// One method's group: its statements, their blocks and their loops.
struct Method {
  // Matched case-insensitively by methodNamed.
  const char* name;
  // group is the method's equation group counted from the model's group base; first and last bound
  // its statements inclusively.
  int group, first, last;
  // Selects the walk: node loops per section when false, rows per element when true.
  bool collocation = false;
  // Collocation: the first-node row at b of section 1, then rows per element.
  int atBase = 0;
  // Finite differences: first- and second-derivative rows over nodes.
  std::vector<NodeRow> d = {};
  // elementD and elementD2 are written once per element and are used by collocation only; d and d2
  // are node loops and are used by the finite differences only.
  std::vector<int> elementD = {};
  std::vector<NodeRow> d2 = {};
  std::vector<int> elementD2 = {};
  // Finite differences: at b of every section but the first, after its D2
  // rows; collocation: at every element start but node 0, before its D2 rows.
  int continuity = 0;
  // nodeIntegrals holds the trapezoid rows of the first-order methods, one per interval through a
  // node loop.
  std::vector<NodeRow> nodeIntegrals = {};
  // elementIntegrals lists statements written in this order for each element of each section.
  std::vector<int> elementIntegrals = {};
};

// Built once. B(k) and E(k) place a row relative to the section's base and last node, and at
// places a single row.
const std::vector<Method>& methods() {
  // BFD2's over(9, B(2), E(0)), on a section with base 0 and 2 nodes, is the single row at node 2.
  static const std::vector<Method> all = {
      {.name = "BFD1", .group = 2, .first = 2, .last = 6,
       .d = {atFirstBase(2), over(3, B(1), E(0))},
       .d2 = {over(4, B(1), E(-1))}, .continuity = 5,
       .nodeIntegrals = {over(6, B(0), E(-1))}},
      {.name = "BFD2", .group = 3, .first = 7, .last = 13,
       .d = {atFirstBase(7), at(8, B(1)), over(9, B(2), E(0))},
       .d2 = {over(10, B(1), E(-1))}, .continuity = 11,
       .elementIntegrals = {12, 13}},
      {.name = "FFD1", .group = 4, .first = 14, .last = 19,
       .d = {atFirstBase(14), over(15, B(1), E(-1)), at(16, E(0))},
       .d2 = {over(17, B(1), E(-1))}, .continuity = 18,
       .nodeIntegrals = {over(19, B(0), E(-1))}},
      {.name = "FFD2", .group = 5, .first = 20, .last = 27,
       .d = {atFirstBase(20), over(21, B(1), E(-2)), at(22, E(-1)), at(23, E(0))},
       .d2 = {over(24, B(1), E(-1))}, .continuity = 25,
       .elementIntegrals = {26, 27}},
      {.name = "CFD2", .group = 6, .first = 28, .last = 34,
       .d = {atFirstBase(28), over(29, B(1), E(-1)), at(30, E(0))},
       .d2 = {over(31, B(1), E(-1))}, .continuity = 32,
       .elementIntegrals = {33, 34}},
      {.name = "CFD4", .group = 7, .first = 35, .last = 47,
       .d = {atFirstBase(35), at(36, B(1)), over(37, B(2), E(-2)), at(38, E(-1)), at(39, E(0))},
       .d2 = {at(40, B(1)), over(41, B(2), E(-2)), at(42, E(-1))}, .continuity = 43,
       .elementIntegrals = {44, 45, 46, 47}},
      {.name = "UBFD4", .group = 8, .first = 48, .last = 60,
       .d = {atFirstBase(48), at(49, B(1)), at(50, B(2)), over(51, B(3), E(-1)), at(52, E(0))},
       .d2 = {at(53, B(1)), at(54, B(2)), over(55, B(3), E(-1))}, .continuity = 56,
       .elementIntegrals = {57, 58, 59, 60}},
      {.name = "OCFE2", .group = 9, .first = 61, .last = 67, .collocation = true, .atBase = 61,
       .elementD = {62, 63}, .elementD2 = {65}, .continuity = 64,
       .elementIntegrals = {66, 67}},
      {.name = "OCFE3", .group = 10, .first = 68, .last = 77, .collocation = true, .atBase = 68,
       .elementD = {69, 70, 71}, .elementD2 = {73, 74}, .continuity = 72,
       .elementIntegrals = {75, 76, 77}},
      {.name = "OCFE4", .group = 11, .first = 78, .last = 90, .collocation = true, .atBase = 78,
       .elementD = {79, 80, 81, 82}, .elementD2 = {84, 85, 86}, .continuity = 83,
       .elementIntegrals = {87, 88, 89, 90}},
  };
  return all;
}

// std::equal with both ranges also requires equal lengths, so BFD1 does not match BFD12.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Characters go through unsigned char before toupper, as its argument must be.
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

// Returns nullptr for a name none of the ten matches; expectedWalk then writes no method rows.
const Method* methodNamed(const std::string& name) {
  for (const Method& m : methods())
    if (sameIgnoringCase(m.name, name)) return &m;
  return nullptr;
}

// ------------------------------------------------------------------- the grid

struct Section {
  // nodes is the section's NODECOUNT, the count of intervals after base: base + nodes is its last
  // node, and the counts add up to ENDNODE.
  int number, base, nodes, elements;
};

// The settled values the walk depends on, read back from the session rather than taken from the
// Case.
struct Grid {
  std::string method;
  std::vector<Section> sections;
  // polyPoints sets the element width: an element spans polyPoints + 1 intervals.
  int polyPoints = 0;
  int used = 0;
  int declared = 0;
  bool idx = false;
  int endNode = 0;
};

int integerAt(kxhost::Session& session, const std::string& path) {
  // dynamic_cast on a reference throws std::bad_cast when the path names anything other than a
  // KX_VarParamProp.
  return dynamic_cast<KX_VarParamProp&>(session.find(path)).Integer();
}

// Called after the run has settled, so the values are the domain's placements, not the Case's
// requests.
Grid readGrid(ModelRun& run, const Case& setup) {
  kxhost::Session& session = run.session();
  Grid grid;
  // The method name as the Case spelled it; methodNamed ignores its case.
  grid.method = setup.method;
  grid.polyPoints = integerAt(session, "XDOMAIN.NUMPOLYPOINTS");
  grid.used = integerAt(session, "HIGHESTORDERXDERIVATIVEUSED");
  grid.declared = integerAt(session, "HIGHESTORDERXDERIVATIVE");
  grid.endNode = integerAt(session, "XDOMAIN.ENDNODE");
  grid.idx = setup.idx;
  const int count = integerAt(session, "XDOMAIN.NUMSECTIONS");
  for (int s = 1; s <= count; ++s) {
    const std::string section = "XDOMAIN.SECTION(" + std::to_string(s) + ").";
    // Sections are numbered from 1 in the paths.
    grid.sections.push_back({s, integerAt(session, section + "BASE"), integerAt(session, section + "NODECOUNT"),
                             integerAt(session, section + "NUMELEMENTS")});
  }
  return grid;
}

struct Instance {
  int statement;
  Binding at;
};

// The instances the walk must produce on a grid, in order.
std::vector<Instance> expectedWalk(const Grid& grid) {
  // Statement 1 comes first whenever integrals are requested, even for an unknown method.
  std::vector<Instance> out;
  if (grid.idx) out.push_back({1, {}});
  const Method* method = methodNamed(grid.method);
  if (method == nullptr) return out;
  const int P = grid.polyPoints;
  auto binding = [](const Section& s) {
    Binding at;
    at.section = s.number;
    // Every symbol starts at the base; E is base + NODECOUNT, the section's last node.
    at.b = at.j = at.n = s.base;
    at.E = s.base + s.nodes;
    return at;
  };
  auto element = [&](const Section& s, int e) {
    Binding at = binding(s);
    // Elements follow one another without gaps: with base 4 and P = 1, element 3 starts at 4 + 2·2
    // = 8.
    at.n = s.base + (e - 1) * (P + 1);
    return at;
  };
  // Resolves each row's first and last against the section's b and E and writes one instance for
  // every node in between.
  auto nodeRows = [&](const std::vector<NodeRow>& rows, const Section& s) {
    const Binding section = binding(s);
    for (const NodeRow& row : rows) {
      // Rows flagged firstSectionOnly, such as the first-derivative row at the base, are skipped
      // in later sections, so a shared boundary node gets one row, matching the count endNode + 1
      // checked below.
      if (row.firstSectionOnly && s.number != 1) continue;
      auto node = [&](At a) { return testing_rows::nodeAt(a, section.b, section.E); };
      // If first resolves past last, the loop writes nothing, as FFD2's over(21, B(1), E(-2)) does
      // on a two-node section.
      for (int j = node(row.first); j <= node(row.last); ++j) {
        Binding at = section;
        at.j = j;
        out.push_back({row.statement, at});
      }
    }
  };
  // Writes the listed statements element by element, all of element 1's first.
  auto elementRows = [&](const std::vector<int>& statements, const Section& s) {
    for (int e = 1; e <= s.elements; ++e)
      for (int statement : statements) out.push_back({statement, element(s, e)});
  };

  // Finite differences write all sections' d rows, then all sections' d2 and continuity rows, then
  // all integrals; collocation finishes each section before starting the next.
  if (!method->collocation) {
    // Any order above 0 gives the d rows; order 0 writes no derivative rows at all.
    if (grid.used > 0)
      for (const Section& s : grid.sections) nodeRows(method->d, s);
    // d2 and continuity rows need order 2 or more; order 1 gives d rows only.
    if (grid.used > 1)
      for (const Section& s : grid.sections) {
        nodeRows(method->d2, s);
        // The continuity row binds b to the section's base and h to its own element length, and
        // follows that section's d2 rows.
        if (s.number != 1) out.push_back({method->continuity, binding(s)});
      }
    if (grid.idx)
      for (const Section& s : grid.sections) {
        nodeRows(method->nodeIntegrals, s);
        elementRows(method->elementIntegrals, s);
      }
    return out;
  }
  for (const Section& s : grid.sections) {
    if (grid.used > 0) {
      // The row at b is written for section 1 only.
      if (s.number == 1) out.push_back({method->atBase, binding(s)});
      elementRows(method->elementD, s);
    }
    if (grid.used > 1)
      for (int e = 1; e <= s.elements; ++e) {
        const Binding at = element(s, e);
        // A continuity row goes at every element start except node 0, including the first element
        // of later sections, and only when the declared order is exactly 2; the d2 rows only need
        // used above 1.
        if (at.n != 0 && grid.declared == 2) out.push_back({method->continuity, at});
        for (int statement : method->elementD2) out.push_back({statement, at});
      }
    // With idx, each section's integral rows follow its own derivative rows, before the next
    // section starts.
    if (grid.idx) elementRows(method->elementIntegrals, s);
  }
  return out;
}

// ------------------------------------------------------------------- running

// A case, with values fixed on sections once the domain has placed them.
struct GridCase {
  Case setup;
  std::vector<std::pair<std::string, std::string>> sectionSettings;
};

std::unique_ptr<ModelRun> start(const GridCase& c) {
  // ModelRun sets up the equations with setup's values; the section settings go in only
  // afterwards.
  auto run = std::make_unique<ModelRun>(c.setup);
  testing_settings::fixAfterAssignments(run->session(), c.sectionSettings);
  return run;
}

std::string leafName(const KX_VarParamProp* leaf) { return leaf->FullName(); }

// Drops the six-character KX_Eqn prefix; std::stoi throws if what remains does not start with a
// number.
int statementOf(const kxhost::EquationRecord& record) { return std::stoi(record.name.substr(6)); }

std::vector<int> statementsOf(const std::vector<kxhost::EquationRecord>& records) {
  std::vector<int> out;
  for (const auto& r : records) out.push_back(statementOf(r));
  return out;
}

// The first leaf of each record, which names the row's node.
std::vector<std::string> firstLeaves(const std::vector<kxhost::EquationRecord>& records) {
  std::vector<std::string> out;
  // A record without non-zeros contributes an empty name, so positions still line up.
  for (const auto& r : records) out.push_back(r.nonzeros.empty() ? "" : leafName(r.nonzeros.front()));
  return out;
}

Case baseCase(const std::string& method, int sections, int used, bool idx) {
  Case c;
  c.method = method;
  c.sections = sections;
  c.used = used;
  c.idx = idx;
  return c;
}

// Three sections of length 1/3 whose middle one has the raw node count 4
// instead of 8: sections of different size and different element length.
const std::vector<std::pair<std::string, std::string>> kShortMiddleSection = {
    {"XDOMAIN.SECTION(2).SPACINGPREFERENCE", "0.08333333333333333"}};

// Ten full grids, six two-section grids at the smallest spacing, five on orders and names, and two
// without elements: 23 cases.
std::vector<GridCase> transcriptionCases() {
  std::vector<GridCase> cases;
  // On these grids every statement of each method occurs, as MeetEveryStatement checks.
  for (const char* method : {"BFD1", "BFD2", "FFD1", "FFD2", "CFD2", "CFD4", "UBFD4", "OCFE2", "OCFE3", "OCFE4"})
    cases.push_back({baseCase(method, 3, 2, true), kShortMiddleSection});
  // Sections of the smallest sizes.
  for (const char* method : {"BFD1", "BFD2", "FFD1", "FFD2", "CFD2", "OCFE2"}) {
    GridCase c{baseCase(method, 2, 2, true), {}};
    // Set by the ModelRun constructor, whereas sectionSettings go in after it.
    c.setup.settings = {{"XDOMAIN.SPACINGPREFERENCE", "0.25"}};
    cases.push_back(c);
  }
  // Lower derivative orders, the continuity guard and a lower-case name.
  cases.push_back({baseCase("BFD2", 2, 1, true), {}});
  // Order 1 without integrals: only the d rows, and no start statement.
  cases.push_back({baseCase("CFD4", 2, 1, false), {}});
  // Order 0: no derivative rows at all, which leaves the start statement and the integral rows.
  cases.push_back({baseCase("OCFE3", 2, 0, true), {}});
  // A lower-case name: the walk matches it regardless of case, so the model's rows must be
  // OCFE4's.
  cases.push_back({baseCase("ocfe4", 2, 2, true), {}});
  // Declared order 1 with the domain at 2: used stays 2, so OCFE2 writes its second-derivative
  // rows but no continuity rows.
  GridCase declaredOne{baseCase("OCFE2", 2, 2, true), {}};
  declaredOne.setup.declaredOrderOne = true;
  cases.push_back(declaredOne);
  // Sections without elements.
  cases.push_back({baseCase("OCFE2", 2, 2, true), {{"XDOMAIN.SECTION(1).NUMELEMENTS", "0"}}});
  // An element count set to zero after construction: that section's element rows drop out of the
  // walk, while node loops keep running.
  cases.push_back({baseCase("CFD4", 2, 2, true), {{"XDOMAIN.SECTION(2).NUMELEMENTS", "0"}}});
  return cases;
}

// describe plus every path and value set, turned into a test name by testing_text::testName.
std::string caseName(const GridCase& c) {
  std::string name = testing_distribution::describe(c.setup);
  for (const auto& [path, value] : c.setup.settings) name += " " + path + " " + value;
  for (const auto& [path, value] : c.sectionSettings) name += " " + path + " " + value;
  return testing_text::testName(name);
}

void PrintTo(const GridCase& c, std::ostream* os) { *os << caseName(c); }

// ------------------------------------------------------------------- the tests

class Transcription : public ::testing::TestWithParam<GridCase> {};

// Compares the statement order first, with ASSERT, so expected[row] below exists for every record.
TEST_P(Transcription, EveryInstanceIsItsStatementAtItsNodes) {
  auto run = start(GetParam());
  // Read after start, so the grid reflects the section settings too.
  const Grid grid = readGrid(*run, GetParam().setup);
  const std::vector<Instance> expected = expectedWalk(grid);
  const auto& records = run->records();

  std::vector<int> expectedOrder;
  for (const Instance& i : expected) expectedOrder.push_back(i.statement);
  ASSERT_EQ(statementsOf(records), expectedOrder);

  const Method* method = methodNamed(grid.method);
  // Non-null for every transcription case, since each one names one of the ten methods.
  ASSERT_NE(method, nullptr);
  for (std::size_t row = 0; row < records.size(); ++row) {
    const kxhost::EquationRecord& r = records[row];
    const Instance& want = expected[row];
    SCOPED_TRACE("row " + std::to_string(row) + " " + r.name);
    // The tree built from the expected instance, with its nodes and its section's h put in, must
    // equal the recorded tree as rendered.
    const std::string tree = instanceTree(want.statement, want.at);
    EXPECT_EQ(kxhost::renderTree(r.tree, leafName), tree);
    std::vector<std::string> nonzeros;
    for (const KX_VarParamProp* leaf : r.nonzeros) nonzeros.push_back(leafName(leaf));
    // The non-zeros must be exactly the tree's variable and parameter leaves, in reading order.
    EXPECT_EQ(nonzeros, leavesOf(tree));
    // Group numbers count from the model's base: 1 for the start statement, the method's own for
    // every other row.
    EXPECT_EQ(r.group - run->groupBase(), want.statement == 1 ? 1 : method->group);
  }
}

// Named by caseName, so each grid's test reports its method, orders and settings.
INSTANTIATE_TEST_SUITE_P(Grids, Transcription, ::testing::ValuesIn(transcriptionCases()),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return caseName(info.param); });

// On the first grid of each method every one of its statements occurs, so the
// transcription test above meets them all.
TEST(TranscriptionGrids, MeetEveryStatement) {
  // Also checks that the ten methods' statements together make up all 90, and that kTrees and its
  // aliases count 90 between them.
  std::set<int> met;
  for (const char* name : {"BFD1", "BFD2", "FFD1", "FFD2", "CFD2", "CFD4", "UBFD4", "OCFE2", "OCFE3", "OCFE4"}) {
    // Each method's first transcription grid: three sections with the short middle one.
    auto run = start({baseCase(name, 3, 2, true), kShortMiddleSection});
    const Method* method = methodNamed(name);
    std::set<int> inGroup;
    for (const auto& r : run->records()) inGroup.insert(statementOf(r));
    std::set<int> wanted{1};
    for (int s = method->first; s <= method->last; ++s) wanted.insert(s);
    // Exactly statement 1 plus the method's range, with nothing outside it.
    EXPECT_EQ(inGroup, wanted) << name;
    met.insert(inGroup.begin(), inGroup.end());
  }
  EXPECT_EQ(met.size(), 90u);
  EXPECT_EQ(kTrees.size() + kSameTreeAs.size(), 90u);
}

// Two sections of two nodes each, derivative order 2: the rows of the three
// blocks, by statement and the node their first leaf names.
TEST(WalkOrder, SecondOrderMethodsOnTwoSectionsOfTwoNodes) {
  // statements and nodes list the rows in record order; nodes holds each row's first leaf, the
  // row's own derivative.
  struct Expected {
    const char* method;
    std::vector<int> statements;
    std::vector<std::string> nodes;
  };
  // For BFD2 with sections 0..2 and 2..4: 7 at 0, 8 at 1 and 9 at 2 in section 1; 8 at 3 and 9 at
  // 4 in section 2; the d2 rows at the inner nodes 1 and 3; continuity at node 2.
  const Expected table[] = {
      {"BFD2",
       {7, 8, 9, 8, 9, 10, 10, 11},
       {"DDX(0)", "DDX(1)", "DDX(2)", "DDX(3)", "DDX(4)", "D2DX2(1)", "D2DX2(3)", "DDX(2)"}},
      {"FFD2",
       {20, 22, 23, 22, 23, 24, 24, 25},
       {"DDX(0)", "DDX(1)", "DDX(2)", "DDX(3)", "DDX(4)", "D2DX2(1)", "D2DX2(3)", "DDX(2)"}},
      {"CFD2",
       {28, 29, 30, 29, 30, 31, 31, 32},
       {"DDX(0)", "DDX(1)", "DDX(2)", "DDX(3)", "DDX(4)", "D2DX2(1)", "D2DX2(3)", "DDX(2)"}},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.method);
    Case c = baseCase(e.method, 2, 2, false);
    // Spacing 0.25 gives two nodes per section, asserted for section 2; on them FFD2's
    // statement-21 loop writes nothing and CFD2's statement-29 loop runs once.
    c.settings = {{"XDOMAIN.SPACINGPREFERENCE", "0.25"}};
    ModelRun run(c);
    ASSERT_EQ(integerAt(run.session(), "XDOMAIN.SECTION(2).NODECOUNT"), 2);
    EXPECT_EQ(statementsOf(run.records()), e.statements);
    EXPECT_EQ(firstLeaves(run.records()), e.nodes);
    // The continuity row uses the second section's element length.
    EXPECT_EQ(leafName(run.records().back().nonzeros[1]), sectionLength(2));
  }
}

// Rows per block as the methods promise them, on three sections of different
// size, with derivative order 2 and the integrals requested.
TEST(WorkedCounts, RowsPerBlock) {
  struct Blocks {
    const char* method;
    std::set<int> d, d2, continuity, integrals;
    bool threeRowsPerNode = false;  // the second-order methods' count
  };
  const Blocks table[] = {
      {"BFD1", {2, 3}, {4}, {5}, {6}},
      {"BFD2", {7, 8, 9}, {10}, {11}, {12, 13}, true},
      {"FFD1", {14, 15, 16}, {17}, {18}, {19}},
      {"FFD2", {20, 21, 22, 23}, {24}, {25}, {26, 27}, true},
      {"CFD2", {28, 29, 30}, {31}, {32}, {33, 34}, true},
      {"CFD4", {35, 36, 37, 38, 39}, {40, 41, 42}, {43}, {44, 45, 46, 47}},
      {"UBFD4", {48, 49, 50, 51, 52}, {53, 54, 55}, {56}, {57, 58, 59, 60}},
      {"OCFE2", {61, 62, 63}, {65}, {64}, {66, 67}},
      {"OCFE3", {68, 69, 70, 71}, {73, 74}, {72}, {75, 76, 77}},
      {"OCFE4", {78, 79, 80, 81, 82}, {84, 85, 86}, {83}, {87, 88, 89, 90}},
  };
  for (const Blocks& blocks : table) {
    SCOPED_TRACE(blocks.method);
    const GridCase c{baseCase(blocks.method, 3, 2, true), kShortMiddleSection};
    auto run = start(c);
    const Grid grid = readGrid(*run, c.setup);
    // Counts the records per block; a statement in none of the sets counts nowhere, and start
    // counts statement 1.
    int d = 0, d2 = 0, continuity = 0, integrals = 0, start = 0;
    for (const auto& r : run->records()) {
      const int s = statementOf(r);
      d += blocks.d.count(s);
      d2 += blocks.d2.count(s);
      continuity += blocks.continuity.count(s);
      integrals += blocks.integrals.count(s);
      start += s == 1;
    }
    // The start statement occurs exactly once.
    EXPECT_EQ(start, 1);
    const int sections = static_cast<int>(grid.sections.size());
    int nodes = 0, elements = 0;
    for (const Section& s : grid.sections) {
      nodes += s.nodes;
      elements += s.elements;
    }
    // The NODECOUNTs add up to ENDNODE, so endNode is the number of intervals.
    ASSERT_EQ(nodes, grid.endNode);
    const Method& method = *methodNamed(blocks.method);
    if (!method.collocation) {
      // One first-derivative row per node, one second-derivative row per node
      // inside a section, one continuity row per inner section boundary, one
      // integral row per interval.
      EXPECT_EQ(d, grid.endNode + 1);
      // For NODECOUNTs 8, 4 and 8, ENDNODE is 20: 21 d rows, 17 d2 rows, 2 continuity rows (19
      // together) and 20 integral rows.
      EXPECT_EQ(d2, grid.endNode - sections);
      EXPECT_EQ(continuity, sections - 1);
      EXPECT_EQ(d2 + continuity, grid.endNode - 1);
      EXPECT_EQ(integrals, grid.endNode);
      if (blocks.threeRowsPerNode) {
        // Second-order methods: (E + 1) + (E − 1) + E = 3E, since their element integrals also
        // give one row per interval.
        EXPECT_EQ(d + d2 + continuity + integrals, 3 * grid.endNode);
      }
    } else {
      // k intervals per element: k first-derivative rows per element plus the
      // row at node 0, k - 1 second-derivative rows per element, a continuity
      // row at every element start but node 0, k integral rows per element.
      const int k = grid.polyPoints + 1;
      // For example, four elements with k = 2 give 9 d rows, 4 d2 rows, 3 continuity rows and 8
      // integral rows.
      EXPECT_EQ(d, elements * k + 1);
      EXPECT_EQ(d2, elements * (k - 1));
      EXPECT_EQ(continuity, elements - 1);
      EXPECT_EQ(integrals, elements * k);
    }
  }
}

// Sections of four nodes, the smallest the fourth-order methods get: the node
// loops run once per section.
TEST(WorkedCounts, FourthOrderOnSectionsOfFourNodes) {
  struct Expected {
    const char* method;
    std::vector<int> statements;
    std::vector<std::string> nodes;
  };
  // CFD4 on bases 0 and 4: 35 at 0, then 36, 37, 38, 39 at 1 to 4 and again at 5 to 8; the d2 rows
  // 40, 41, 42 at base + 1 to base + 3 of each section; continuity 43 at node 4.
  const Expected table[] = {
      {"CFD4",
       {35, 36, 37, 38, 39, 36, 37, 38, 39, 40, 41, 42, 40, 41, 42, 43},
       {"DDX(0)", "DDX(1)", "DDX(2)", "DDX(3)", "DDX(4)", "DDX(5)", "DDX(6)", "DDX(7)", "DDX(8)", "D2DX2(1)",
        "D2DX2(2)", "D2DX2(3)", "D2DX2(5)", "D2DX2(6)", "D2DX2(7)", "DDX(4)"}},
      {"UBFD4",
       {48, 49, 50, 51, 52, 49, 50, 51, 52, 53, 54, 55, 53, 54, 55, 56},
       {"DDX(0)", "DDX(1)", "DDX(2)", "DDX(3)", "DDX(4)", "DDX(5)", "DDX(6)", "DDX(7)", "DDX(8)", "D2DX2(1)",
        "D2DX2(2)", "D2DX2(3)", "D2DX2(5)", "D2DX2(6)", "D2DX2(7)", "DDX(4)"}},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.method);
    Case c = baseCase(e.method, 2, 2, false);
    // Spacing 0.125 gives four nodes per section, asserted below; over(37, B(2), E(-2)) and
    // UBFD4's over(51, B(3), E(-1)) then cover one node each.
    c.settings = {{"XDOMAIN.SPACINGPREFERENCE", "0.125"}};
    ModelRun run(c);
    ASSERT_EQ(integerAt(run.session(), "XDOMAIN.SECTION(1).NODECOUNT"), 4);
    ASSERT_EQ(integerAt(run.session(), "XDOMAIN.SECTION(2).NODECOUNT"), 4);
    EXPECT_EQ(statementsOf(run.records()), e.statements);
    EXPECT_EQ(firstLeaves(run.records()), e.nodes);
  }
}

// The continuity rows of the collocation methods follow the declared order,
// which must be exactly 2; the second-derivative rows follow USED.
TEST(WorkedCounts, CollocationContinuityNeedsDeclaredOrderTwo) {
  struct Expected {
    const char* declared;  // fixed HIGHESTORDERXDERIVATIVE, or none
    int used;
    int continuity;
  };
  // Two sections of four OCFE2 elements, the domain's order at 2: seven
  // element starts besides node 0.
  const Expected table[] = {{nullptr, 2, 7}, {"1", 2, 0}, {"3", 3, 0}};
  for (const Expected& e : table) {
    SCOPED_TRACE(e.declared ? e.declared : "the domain's order");
    // baseCase with used 2 sets the domain's order to 2 in every row of the table.
    Case c = baseCase("OCFE2", 2, 2, false);
    if (e.declared) c.settings = {{"HIGHESTORDERXDERIVATIVE", e.declared}};
    ModelRun run(c);
    // Declaring order 3 raises used to 3; declaring 1 leaves it at 2.
    ASSERT_EQ(integerAt(run.session(), "HIGHESTORDERXDERIVATIVEUSED"), e.used);
    int continuity = 0, d2 = 0;
    for (const auto& r : run.records()) {
      continuity += statementOf(r) == 64;
      d2 += statementOf(r) == 65;
    }
    EXPECT_EQ(continuity, e.continuity);
    // OCFE2 writes one statement-65 row per element, 8 for two sections of four elements, whatever
    // the declared order.
    EXPECT_EQ(d2, 8);
  }
}

// One element per section: no continuity row for a single section; with two,
// one at the second section's base with the second section's h.
TEST(WorkedCounts, CollocationContinuityAtSectionBoundary) {
  for (int sections : {1, 2}) {
    SCOPED_TRACE(sections);
    Case c = baseCase("OCFE2", sections, 2, false);
    // Spacings chosen so that each section has one element, asserted for section 1.
    c.settings = {{"XDOMAIN.SPACINGPREFERENCE", sections == 1 ? "0.5" : "0.25"}};
    ModelRun run(c);
    ASSERT_EQ(integerAt(run.session(), "XDOMAIN.SECTION(1).NUMELEMENTS"), 1);
    std::vector<std::string> rows;
    for (const auto& r : run.records())
      if (statementOf(r) == 64) rows.push_back(kxhost::renderTree(r.tree, leafName));
    const std::vector<std::string> expected =
        sections == 1 ? std::vector<std::string>{} : std::vector<std::string>{instanceTree(64, Binding{2, 2, 4, 2, 2})};
    EXPECT_EQ(rows, expected);
  }
}

// A section without elements: the collocation walk writes only the row at node
// 0 for it; a fourth-order section without elements loses its integral rows.
TEST(WorkedCounts, SectionWithoutElements) {
  auto run = start({baseCase("OCFE2", 2, 2, true), {{"XDOMAIN.SECTION(1).NUMELEMENTS", "0"}}});
  // The zero must survive settling before the walk is read.
  ASSERT_EQ(integerAt(run->session(), "XDOMAIN.SECTION(1).NUMELEMENTS"), 0);
  const int base2 = integerAt(run->session(), "XDOMAIN.SECTION(2).BASE");
  const auto& records = run->records();
  ASSERT_GE(records.size(), 3u);
  // After the start statement come 61 at node 0 and, directly, the first element row of section 2,
  // whose DDX(n+1) is base2 + 1.
  EXPECT_EQ(statementOf(records[1]), 61);
  EXPECT_EQ(statementOf(records[2]), 62);
  EXPECT_EQ(leafName(records[2].nonzeros.front()), "DDX(" + std::to_string(base2 + 1) + ")");
  int rowsOfSection1 = 0;
  for (const auto& r : records)
    for (const KX_VarParamProp* leaf : r.nonzeros) rowsOfSection1 += leafName(leaf) == sectionLength(1);
  // Counts the occurrences of section 1's h as a leaf across all rows: only row 61 may use it.
  EXPECT_EQ(rowsOfSection1, 1);

  auto cfd4 = start({baseCase("CFD4", 2, 2, true), {{"XDOMAIN.SECTION(2).NUMELEMENTS", "0"}}});
  int integrals = 0, d = 0;
  for (const auto& r : cfd4->records()) {
    integrals += statementOf(r) >= 44 && statementOf(r) <= 47;
    d += statementOf(r) >= 35 && statementOf(r) <= 39;
  }
  // Integral rows come per element, so section 2 contributes none.
  EXPECT_EQ(integrals, 4 * integerAt(cfd4->session(), "XDOMAIN.SECTION(1).NUMELEMENTS"));
  // The d rows still cover every node of both sections: ENDNODE + 1.
  EXPECT_EQ(d, integerAt(cfd4->session(), "XDOMAIN.ENDNODE") + 1);
}

// ------------------------------------------------------------ the walk's frame

// A method name none of the ten matches: only the start statement remains.
TEST(WalkFrame, UnknownMethodLeavesOnlyTheStartStatement) {
  for (bool idx : {false, true}) {
    SCOPED_TRACE(idx);
    ModelRun run(baseCase("BFD1", 2, 2, idx));
    auto& method = dynamic_cast<KX_VarParamProp&>(run.session().find("XDOMAIN.DISCRETIZATIONMETHOD"));
    // The method is replaced after construction; settling and set-up run again so the walk sees
    // the unknown name.
    ASSERT_EQ(method.Fix(KX_Value("BFD3", 0, 0, 0)), KX_VarParamProp::kAccepted);
    run.session().settleAssignments();
    run.session().setUpEquations();
    // With no method matched, only statement 1 remains, and only when integrals are requested.
    EXPECT_EQ(statementsOf(run.records()), idx ? std::vector<int>{1} : std::vector<int>{});

    // Eight slots of −1 with offset 3: with idx the one residual goes to slot 3 and 4 comes back;
    // without it nothing is written and 3 comes back.
    std::vector<double> residuals(8, -1.0);
    EXPECT_EQ(run.session().main().Residuals(residuals.data(), 0, 3), idx ? 4 : 3);
    EXPECT_EQ(residuals[3] != -1.0, idx);
    // Every other slot must keep its −1.
    EXPECT_EQ(std::count(residuals.begin(), residuals.end(), -1.0), idx ? 7 : 8);
  }
}

// With one group requested, the model writes that group's entries only and
// returns the index past all of its entries; a group it has no part in
// (BFD2's, one beyond its own, the empty start group) returns that index at
// once.
TEST(WalkFrame, GroupSelectionReturnsTheEndOfTheModel) {
  for (bool idx : {false, true}) {
    SCOPED_TRACE(idx);
    ModelRun run(baseCase("FFD1", 2, 2, idx));
    run.session().fillVariables(7);
    KX_ModelType& model = run.session().main();
    const auto& records = run.records();
    const int base = run.groupBase();
    // rows and values size the buffers past the offset; slots 0 to 4 must stay NaN in every case.
    const int rows = run.model().LocalEqnCount();
    const int values = run.model().LocalNonZeroCount();
    const int offset = 5;
    // g 0 requests all groups; otherwise group is base + g: 1 is the start group (empty without
    // idx), 3 is BFD2's, 4 is FFD1's own and 12 lies beyond the method groups.
    for (int g : {0, 1, 3, 4, 12}) {
      SCOPED_TRACE("group " + std::to_string(g));
      const int group = g == 0 ? 0 : base + g;
      std::vector<double> r(static_cast<std::size_t>(offset + rows), std::nan(""));
      std::vector<double> v(static_cast<std::size_t>(offset + values), std::nan(""));
      // Both calls return offset plus the model's full count, whatever the group and whether or
      // not anything was written.
      EXPECT_EQ(model.Residuals(r.data(), group, offset), offset + rows);
      EXPECT_EQ(model.Jacobian(v.data(), group, offset), offset + values);
      std::size_t value = offset;
      for (std::size_t row = 0; row < records.size(); ++row) {
        // A row's residual and all its Jacobian entries are written exactly when its group is
        // requested; unrequested slots stay NaN.
        const bool requested = g == 0 || records[row].group == group;
        EXPECT_EQ(!std::isnan(r[offset + row]), requested) << row;
        // value walks the Jacobian slots in record order, one per non-zero, starting at offset.
        for (std::size_t k = 0; k < records[row].nonzeros.size(); ++k) EXPECT_EQ(!std::isnan(v[value++]), requested);
      }
      // The slots before offset belong to whatever precedes the model and must stay untouched.
      for (int i = 0; i < offset; ++i) EXPECT_TRUE(std::isnan(r[i]) && std::isnan(v[i]));
    }
  }
}

}  // namespace statements_test
