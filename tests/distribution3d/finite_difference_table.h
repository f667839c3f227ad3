// The finite-difference statements 13 to 253 written out once more, for the
// tests to hold the model's instances against: each method's trees along x
// over symbolic nodes, the rows of its blocks, each group's loop nest as the
// residual walk lists it, and where the rows of y and z and of the chained
// integrals stand in their groups.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "support/node_rows.h"

namespace testing_finite_differences {

using testing_distribution3d::Axis;
using testing_distribution3d::Case;
using testing_distribution3d::Direction;
using testing_distribution3d::index;
using testing_distribution3d::kGroupStatements;
using testing_distribution3d::ModelRun;
using testing_distribution3d::statementOf;

inline constexpr Axis X = Axis::X, Y = Axis::Y, Z = Axis::Z;
inline constexpr Axis kAxes[] = {X, Y, Z};

// ----------------------------------------------------------------- the trees

// The trees of each method's group along x, statement by statement, over
// node symbols: b the section's BASE, E = b + NODECOUNT its last node, j the
// node of a node loop, n the first node of an element; h is the section's
// ELEMENTLENGTH. Integer leaves have no point, real leaves have one.
inline const std::map<int, std::string> kXTrees = {
    // BFD1
    {13, "((DDX(b) * h) + (VALUE(b) - VALUE(b+1)))"},
    {14, "((DDX(j) * h) + (VALUE(j-1) - VALUE(j)))"},
    {15, "((D2DX2(j) * sqr(h)) - ((VALUE(j-1) - (2 * VALUE(j))) + VALUE(j+1)))"},
    {16, "((DDX(b) * h) + (VALUE(b) - VALUE(b+1)))"},
    {17, "(IDX(j+1) - (h * ((0.5 * VALUE(j)) + (0.5 * VALUE(j+1)))))"},
    // BFD2
    {32, "((2 * (DDX(b) * h)) + (VALUE(b+2) - ((-3 * VALUE(b)) + (4 * VALUE(b+1)))))"},
    {33, "((2 * (DDX(b+1) * h)) + (VALUE(b) - VALUE(b+2)))"},
    {34, "((2 * (DDX(j) * h)) - ((VALUE(j-2) - (4 * VALUE(j-1))) + (3 * VALUE(j))))"},
    {35, "((D2DX2(j) * sqr(h)) - ((VALUE(j-1) - (2 * VALUE(j))) + VALUE(j+1)))"},
    {36, "((2 * (DDX(b) * h)) + (VALUE(b+2) - ((-3 * VALUE(b)) + (4 * VALUE(b+1)))))"},
    {37, "((IDX(n+1) / (0.08333333333333333 * h)) + (VALUE(n+2) - ((5 * VALUE(n)) + (8 * VALUE(n+1)))))"},
    {38, "((IDX(n+2) / (0.08333333333333333 * h)) - (((8 * VALUE(n+1)) - VALUE(n)) + (5 * VALUE(n+2))))"},
    // FFD1
    {61, "((DDX(b) * h) + (VALUE(b) - VALUE(b+1)))"},
    {62, "((DDX(j) * h) + (VALUE(j) - VALUE(j+1)))"},
    {63, "((DDX(E) * h) + (VALUE(E-1) - VALUE(E)))"},
    {64, "((D2DX2(j) * sqr(h)) - ((VALUE(j-1) - (2 * VALUE(j))) + VALUE(j+1)))"},
    {65, "((DDX(b) * h) + (VALUE(b) - VALUE(b+1)))"},
    {66, "(IDX(j+1) - (h * ((0.5 * VALUE(j)) + (0.5 * VALUE(j+1)))))"},
    // FFD2
    {83, "((2 * (DDX(b) * h)) + (VALUE(b+2) - ((-3 * VALUE(b)) + (4 * VALUE(b+1)))))"},
    {84, "((2 * (DDX(j) * h)) + (VALUE(j+2) - ((-3 * VALUE(j)) + (4 * VALUE(j+1)))))"},
    {85, "((2 * (DDX(E-1) * h)) + (VALUE(E-2) - VALUE(E)))"},
    {86, "((2 * (DDX(E) * h)) - ((VALUE(E-2) - (4 * VALUE(E-1))) + (3 * VALUE(E))))"},
    {87, "((D2DX2(j) * sqr(h)) - ((VALUE(j-1) - (2 * VALUE(j))) + VALUE(j+1)))"},
    {88, "((2 * (DDX(b) * h)) + (VALUE(b+2) - ((-3 * VALUE(b)) + (4 * VALUE(b+1)))))"},
    {89, "((IDX(n+1) / (0.08333333333333333 * h)) + (VALUE(n+2) - ((5 * VALUE(n)) + (8 * VALUE(n+1)))))"},
    {90, "((IDX(n+2) / (0.08333333333333333 * h)) - (((8 * VALUE(n+1)) - VALUE(n)) + (5 * VALUE(n+2))))"},
    // CFD2
    {115, "((2 * (DDX(b) * h)) + (VALUE(b+2) - ((-3 * VALUE(b)) + (4 * VALUE(b+1)))))"},
    {116, "((2 * (DDX(j) * h)) + (VALUE(j-1) - VALUE(j+1)))"},
    {117, "((2 * (DDX(E) * h)) - ((VALUE(E-2) - (4 * VALUE(E-1))) + (3 * VALUE(E))))"},
    {118, "((D2DX2(j) * sqr(h)) - ((VALUE(j-1) - (2 * VALUE(j))) + VALUE(j+1)))"},
    {119, "((2 * (DDX(b) * h)) + (VALUE(b+2) - ((-3 * VALUE(b)) + (4 * VALUE(b+1)))))"},
    {120, "((IDX(n+1) / (0.08333333333333333 * h)) + (VALUE(n+2) - ((5 * VALUE(n)) + (8 * VALUE(n+1)))))"},
    {121, "((IDX(n+2) / (0.08333333333333333 * h)) - (((8 * VALUE(n+1)) - VALUE(n)) + (5 * VALUE(n+2))))"},
    // CFD4
    {144, "((24 * (DDX(b) * h)) + ((6 * VALUE(b+4)) - ((((-50 * VALUE(b)) + (96 * VALUE(b+1))) - (72 * VALUE(b+2))) + "
          "(32 * VALUE(b+3)))))"},
    {145, "((24 * (DDX(b+1) * h)) - (((((-6 * VALUE(b)) - (20 * VALUE(b+1))) + (36 * VALUE(b+2))) - "
          "(12 * VALUE(b+3))) + (2 * VALUE(b+4))))"},
    {146, "((24 * (DDX(j) * h)) + ((2 * VALUE(j+2)) - (((2 * VALUE(j-2)) - (16 * VALUE(j-1))) + (16 * VALUE(j+1)))))"},
    {147, "((24 * (DDX(E-1) * h)) - (((((-2 * VALUE(E-4)) + (12 * VALUE(E-3))) - (36 * VALUE(E-2))) + "
          "(20 * VALUE(E-1))) + (6 * VALUE(E))))"},
    {148, "((24 * (DDX(E) * h)) - (((((6 * VALUE(E-4)) - (32 * VALUE(E-3))) + (72 * VALUE(E-2))) - "
          "(96 * VALUE(E-1))) + (50 * VALUE(E))))"},
    {149, "((12 * (D2DX2(b+1) * sqr(h))) + (VALUE(b+4) - ((((11 * VALUE(b)) - (20 * VALUE(b+1))) + "
          "(6 * VALUE(b+2))) + (4 * VALUE(b+3)))))"},
    {150, "((12 * (D2DX2(j) * sqr(h))) + (VALUE(j+2) - ((((16 * VALUE(j-1)) - VALUE(j-2)) - (30 * VALUE(j))) + "
          "(16 * VALUE(j+1)))))"},
    {151, "((12 * (D2DX2(E-1) * sqr(h))) - (((((4 * VALUE(E-3)) - VALUE(E-4)) + (6 * VALUE(E-2))) - "
          "(20 * VALUE(E-1))) + (11 * VALUE(E))))"},
    {152, "((24 * (DDX(b) * h)) + ((6 * VALUE(b+4)) - ((((-50 * VALUE(b)) + (96 * VALUE(b+1))) - (72 * VALUE(b+2))) + "
          "(32 * VALUE(b+3)))))"},
    {153, "(IDX(n+1) - (0.001388888888888889 * (h * (((((251 * VALUE(n)) + (646 * VALUE(n+1))) - "
          "(264 * VALUE(n+2))) + (106 * VALUE(n+3))) - (19 * VALUE(n+4))))))"},
    {154, "(IDX(n+2) - (0.001388888888888889 * (h * (((((-19 * VALUE(n)) + (346 * VALUE(n+1))) + "
          "(456 * VALUE(n+2))) - (74 * VALUE(n+3))) + (11 * VALUE(n+4))))))"},
    {155, "(IDX(n+3) - (0.001388888888888889 * (h * (((((11 * VALUE(n)) - (74 * VALUE(n+1))) + "
          "(456 * VALUE(n+2))) + (346 * VALUE(n+3))) - (19 * VALUE(n+4))))))"},
    {156, "(IDX(n+4) - (0.001388888888888889 * (h * (((((-19 * VALUE(n)) + (106 * VALUE(n+1))) - "
          "(264 * VALUE(n+2))) + (646 * VALUE(n+3))) + (251 * VALUE(n+4))))))"},
    // UBFD4
    {199, "((24 * (DDX(b) * h)) + ((6 * VALUE(b+4)) - ((((-50 * VALUE(b)) + (96 * VALUE(b+1))) - (72 * VALUE(b+2))) + "
          "(32 * VALUE(b+3)))))"},
    {200, "((24 * (DDX(b+1) * h)) - (((((-6 * VALUE(b)) - (20 * VALUE(b+1))) + (36 * VALUE(b+2))) - "
          "(12 * VALUE(b+3))) + (2 * VALUE(b+4))))"},
    {201, "((24 * (DDX(b+2) * h)) + ((2 * VALUE(b+4)) - (((2 * VALUE(b)) - (16 * VALUE(b+1))) + (16 * VALUE(b+3)))))"},
    {202, "((24 * (DDX(j) * h)) - (((((-2 * VALUE(j-3)) + (12 * VALUE(j-2))) - (36 * VALUE(j-1))) + "
          "(20 * VALUE(j))) + (6 * VALUE(j+1))))"},
    {203, "((24 * (DDX(E) * h)) - (((((6 * VALUE(E-4)) - (32 * VALUE(E-3))) + (72 * VALUE(E-2))) - "
          "(96 * VALUE(E-1))) + (50 * VALUE(E))))"},
    {204, "((12 * (D2DX2(b+1) * sqr(h))) + (VALUE(b+4) - ((((11 * VALUE(b)) - (20 * VALUE(b+1))) + "
          "(6 * VALUE(b+2))) + (4 * VALUE(b+3)))))"},
    {205, "((12 * (D2DX2(b+2) * sqr(h))) + (VALUE(b+4) - ((((16 * VALUE(b+1)) - VALUE(b)) - (30 * VALUE(b+2))) + "
          "(16 * VALUE(b+3)))))"},
    {206, "((12 * (D2DX2(j) * sqr(h))) - (((((4 * VALUE(j-2)) - VALUE(j-3)) + (6 * VALUE(j-1))) - "
          "(20 * VALUE(j))) + (11 * VALUE(j+1))))"},
    {207, "((24 * (DDX(b) * h)) + ((6 * VALUE(b+4)) - ((((-50 * VALUE(b)) + (96 * VALUE(b+1))) - (72 * VALUE(b+2))) + "
          "(32 * VALUE(b+3)))))"},
    {208, "(IDX(n+1) - (0.001388888888888889 * (h * (((((251 * VALUE(n)) + (646 * VALUE(n+1))) - "
          "(264 * VALUE(n+2))) + (106 * VALUE(n+3))) - (19 * VALUE(n+4))))))"},
    {209, "(IDX(n+2) - (0.001388888888888889 * (h * (((((-19 * VALUE(n)) + (346 * VALUE(n+1))) + "
          "(456 * VALUE(n+2))) - (74 * VALUE(n+3))) + (11 * VALUE(n+4))))))"},
    {210, "(IDX(n+3) - (0.001388888888888889 * (h * (((((11 * VALUE(n)) - (74 * VALUE(n+1))) + "
          "(456 * VALUE(n+2))) + (346 * VALUE(n+3))) - (19 * VALUE(n+4))))))"},
    {211, "(IDX(n+4) - (0.001388888888888889 * (h * (((((-19 * VALUE(n)) + (106 * VALUE(n+1))) - "
          "(264 * VALUE(n+2))) + (646 * VALUE(n+3))) + (251 * VALUE(n+4))))))"},
};

// ------------------------------------------------------------ the statements

// A row at the nodes first to last of a section (one node when they are the
// same), by its x statement.
using testing_rows::At;
using testing_rows::B;
using testing_rows::E;
using testing_rows::at;
using testing_rows::atFirstBase;
using testing_rows::over;
using NodeRow = testing_rows::NodeRow<int>;

// Which direction across the group's own runs outside: in the first-derivative
// rows, and in the second-derivative and continuity rows.
struct Nest {
  Axis first, second;
};

// One method's three groups, written as its group along x (statement numbers,
// trees); the groups along y and z hold the same rows in the same order, their
// integral rows one block per integral of the direction.
struct Method {
  const char* name;
  int xGroup;
  std::vector<NodeRow> d;   // first-derivative rows of a section
  std::vector<NodeRow> d2;  // second-derivative rows of a section, at one cross pair
  int continuity;
  // Integral rows: over the intervals [b : E - 1] (the tree in j), or per
  // element (the trees in n), by x statement.
  std::vector<int> intervalRows = {}, elementRows = {};
  // The nests along x, y and z.
  std::array<Nest, 3> nests;
};

inline const std::vector<Method>& methods() {
  static const std::vector<Method> all = {
      {.name = "BFD1", .xGroup = 8,
       .d = {atFirstBase(13), over(14, B(1), E(0))},
       .d2 = {over(15, B(1), E(-1))}, .continuity = 16,
       .intervalRows = {17},
       .nests = {Nest{Z, Z}, Nest{Z, X}, Nest{Y, X}}},
      {.name = "BFD2", .xGroup = 11,
       .d = {atFirstBase(32), at(33, B(1)), over(34, B(2), E(0))},
       .d2 = {over(35, B(1), E(-1))}, .continuity = 36,
       .elementRows = {37, 38},
       .nests = {Nest{Z, Y}, Nest{Z, X}, Nest{Y, X}}},
      {.name = "FFD1", .xGroup = 14,
       .d = {atFirstBase(61), over(62, B(1), E(-1)), at(63, E(0))},
       .d2 = {over(64, B(1), E(-1))}, .continuity = 65,
       .intervalRows = {66},
       .nests = {Nest{Z, Z}, Nest{Z, X}, Nest{Y, X}}},
      {.name = "FFD2", .xGroup = 17,
       .d = {atFirstBase(83), over(84, B(1), E(-2)), at(85, E(-1)), at(86, E(0))},
       .d2 = {over(87, B(1), E(-1))}, .continuity = 88,
       .elementRows = {89, 90},
       .nests = {Nest{Z, Y}, Nest{Z, X}, Nest{Y, X}}},
      {.name = "CFD2", .xGroup = 20,
       .d = {atFirstBase(115), over(116, B(1), E(-1)), at(117, E(0))},
       .d2 = {over(118, B(1), E(-1))}, .continuity = 119,
       .elementRows = {120, 121},
       .nests = {Nest{Z, Y}, Nest{Z, X}, Nest{Y, X}}},
      {.name = "CFD4", .xGroup = 23,
       .d = {atFirstBase(144), at(145, B(1)), over(146, B(2), E(-2)), at(147, E(-1)), at(148, E(0))},
       .d2 = {at(149, B(1)), over(150, B(2), E(-2)), at(151, E(-1))}, .continuity = 152,
       .elementRows = {153, 154, 155, 156},
       .nests = {Nest{Z, Y}, Nest{Z, X}, Nest{Y, X}}},
      {.name = "UBFD4", .xGroup = 26,
       .d = {atFirstBase(199), at(200, B(1)), at(201, B(2)), over(202, B(3), E(-1)), at(203, E(0))},
       .d2 = {at(204, B(1)), at(205, B(2)), over(206, B(3), E(-1))}, .continuity = 207,
       .elementRows = {208, 209, 210, 211},
       .nests = {Nest{Y, Y}, Nest{X, X}, Nest{Y, X}}},
  };
  return all;
}

inline bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

// The integral rows along each direction, in the order of their blocks: what
// they define, what they integrate, the names that ask for them, and which
// cross directions start at 1 (the lower integral's).
struct IntegralBlock {
  Axis along;
  const char* array;
  const char* integrand;
  std::vector<std::string> names;
  std::set<Axis> fromOne;
};

inline const IntegralBlock kIntegralBlocks[] = {
    {X, "IDX", "VALUE", {"idx", "idxdy", "idxdz", "idxdydz"}, {}},
    {Y, "IDY", "VALUE", {"idy", "idydz"}, {}},
    {Y, "IDXDY", "IDX", {"idxdy", "idxdydz"}, {X}},
    {Z, "IDZ", "VALUE", {"idz"}, {}},
    {Z, "IDXDZ", "IDX", {"idxdz"}, {X}},
    {Z, "IDYDZ", "IDY", {"idydz"}, {Y}},
    {Z, "IDXDYDZ", "IDXDY", {"idxdydz"}, {X, Y}},
};

// The statement of an x statement's row in the group along d: the derivative
// rows keep their place in the group; the integral rows of the i-th integral
// block of the direction come i blocks after the first.
inline int statementAlong(const Method& m, Axis d, int xStatement, int integralBlock = 0) {
  const int xFirst = kGroupStatements[m.xGroup - 1].first;
  const int first = kGroupStatements[m.xGroup - 1 + index(d)].first;
  const int rowsPerBlock = static_cast<int>(m.intervalRows.size() + m.elementRows.size());
  return first + (xStatement - xFirst) + integralBlock * rowsPerBlock;
}

inline bool isFiniteDifference(const kxhost::EquationRecord& r) {
  const int statement = statementOf(r);
  return statement >= 13 && statement <= 253;
}

inline std::vector<const kxhost::EquationRecord*> finiteDifferenceRecords(ModelRun& run) {
  std::vector<const kxhost::EquationRecord*> out;
  for (const kxhost::EquationRecord& r : run.records())
    if (isFiniteDifference(r)) out.push_back(&r);
  return out;
}

inline const char* const kFiniteDifferences[] = {"BFD1", "BFD2", "FFD1", "FFD2", "CFD2", "CFD4", "UBFD4"};
inline const char* const kAllIntegrals = "idx,idy,idz,idxdy,idxdz,idydz,idxdydz";

// A direction of two sections on which every row of its method occurs.
inline Direction everyRow(const char* method, int used = 2) {
  Direction d{method, 2, used};
  // FFD2's forward rows need a section of four nodes.
  d.spacing = std::string(method) == "FFD2" ? "0.125" : "0.25";
  return d;
}

// Each method along each direction once, beside two others, every row of its
// groups occurring; every integral asked for.
inline std::vector<Case> cycleCases() {
  std::vector<Case> cases;
  for (int m = 0; m < 7; ++m) {
    Case c;
    for (Axis d : kAxes) c.axes[index(d)] = everyRow(kFiniteDifferences[(m + index(d)) % 7]);
    c.integrals = kAllIntegrals;
    cases.push_back(c);
  }
  return cases;
}

}  // namespace testing_finite_differences
