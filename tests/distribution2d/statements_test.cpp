// The 207 equation statements written out once more, tree by tree, over
// symbolic nodes, with the loops of every group as small data, and checked
// against the model's recorded instances: on grids where every statement
// occurs, every instance (every section, element, node and index across)
// must come in the order of the groups' loops, carry its statement's name and
// group, render to its tree with the nodes and the section's element length
// put in, and declare the tree's leaves as its non-zeros.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "support/node_rows.h"

namespace statements_test {

using kx2d::Axis;
using testing_distribution2d::Case;
using testing_distribution2d::Direction;
using testing_distribution2d::EquationRun;
using testing_distribution2d::Fixes;
using testing_distribution2d::index;
using testing_distribution2d::kMethods;
using testing_distribution2d::statementOf;

// ----------------------------------------------------------------- the trees

// As the pattern tables write them: i is the x node and j the y node, b the
// BASE of the row's section and E = b + NODECOUNT its last node, n the first
// node of an element, h the section's ELEMENTLENGTH. Integer leaves have no
// point, real leaves have one; term(A) is the residual that is A alone.
const std::map<int, std::string> kTrees = {
    // start values
    {1, "term(IDX(0, j))"},
    {2, "term(IDY(i, 0))"},
    {3, "term(IDXDY(0, j))"},
    {4, "term(IDXDY(i, 0))"},
    // BFD1, along x
    {5, "((DDX(b, j) * h) + (VALUE(b, j) - VALUE(b + 1, j)))"},
    {6, "((DDX(i, j) * h) + (VALUE(i - 1, j) - VALUE(i, j)))"},
    {7, "((D2DX2(i, j) * sqr(h)) - ((VALUE(i - 1, j) - (2 * VALUE(i, j))) + VALUE(i + 1, j)))"},
    {8, "((DDX(b, j) * h) + (VALUE(b, j) - VALUE(b + 1, j)))"},
    {9, "(IDX(i + 1, j) - (h * ((0.5 * VALUE(i, j)) + (0.5 * VALUE(i + 1, j)))))"},
    // along y
    {10, "((DDY(i, b) * h) + (VALUE(i, b) - VALUE(i, b + 1)))"},
    {11, "((DDY(i, j) * h) + (VALUE(i, j - 1) - VALUE(i, j)))"},
    {12, "((D2DY2(i, j) * sqr(h)) - ((VALUE(i, j - 1) - (2 * VALUE(i, j))) + VALUE(i, j + 1)))"},
    {13, "((DDY(i, b) * h) + (VALUE(i, b) - VALUE(i, b + 1)))"},
    {14, "(IDY(i, j + 1) - (h * ((0.5 * VALUE(i, j)) + (0.5 * VALUE(i, j + 1)))))"},
    {15, "(IDXDY(i, j + 1) - (h * ((0.5 * IDX(i, j)) + (0.5 * IDX(i, j + 1)))))"},
    // BFD2, along x
    {16, "((2 * (DDX(b, j) * h)) + (VALUE(b + 2, j) - ((-3 * VALUE(b, j)) + (4 * VALUE(b + 1, j)))))"},
    {17, "((2 * (DDX(b + 1, j) * h)) + (VALUE(b, j) - VALUE(b + 2, j)))"},
    {18, "((2 * (DDX(i, j) * h)) - ((VALUE(i - 2, j) - (4 * VALUE(i - 1, j))) + (3 * VALUE(i, j))))"},
    {19, "((D2DX2(i, j) * sqr(h)) - ((VALUE(i - 1, j) - (2 * VALUE(i, j))) + VALUE(i + 1, j)))"},
    {20, "((2 * (DDX(b, j) * h)) + (VALUE(b + 2, j) - ((-3 * VALUE(b, j)) + (4 * VALUE(b + 1, j)))))"},
    {21, "((IDX(n + 1, j) / (0.08333333333333333 * h)) + (VALUE(n + 2, j) - ((5 * VALUE(n, j)) + "
         "(8 * VALUE(n + 1, j)))))"},
    {22, "((IDX(n + 2, j) / (0.08333333333333333 * h)) - (((8 * VALUE(n + 1, j)) - VALUE(n, j)) + "
         "(5 * VALUE(n + 2, j))))"},
    // along y
    {23, "((2 * (DDY(i, b) * h)) + (VALUE(i, b + 2) - ((-3 * VALUE(i, b)) + (4 * VALUE(i, b + 1)))))"},
    {24, "((2 * (DDY(i, b + 1) * h)) + (VALUE(i, b) - VALUE(i, b + 2)))"},
    {25, "((2 * (DDY(i, j) * h)) - ((VALUE(i, j - 2) - (4 * VALUE(i, j - 1))) + (3 * VALUE(i, j))))"},
    {26, "((D2DY2(i, j) * sqr(h)) - ((VALUE(i, j - 1) - (2 * VALUE(i, j))) + VALUE(i, j + 1)))"},
    {27, "((2 * (DDY(i, b) * h)) + (VALUE(i, b + 2) - ((-3 * VALUE(i, b)) + (4 * VALUE(i, b + 1)))))"},
    {28, "((IDY(i, n + 1) / (0.08333333333333333 * h)) + (VALUE(i, n + 2) - ((5 * VALUE(i, n)) + "
         "(8 * VALUE(i, n + 1)))))"},
    {29, "((IDY(i, n + 2) / (0.08333333333333333 * h)) - (((8 * VALUE(i, n + 1)) - VALUE(i, n)) + "
         "(5 * VALUE(i, n + 2))))"},
    {30, "((IDXDY(i, n + 1) / (0.08333333333333333 * h)) + (IDX(i, n + 2) - ((5 * IDX(i, n)) + (8 * IDX(i, n + 1)))))"},
    {31, "((IDXDY(i, n + 2) / (0.08333333333333333 * h)) - (((8 * IDX(i, n + 1)) - IDX(i, n)) + (5 * IDX(i, n + 2))))"},
    // FFD1, along x
    {32, "((DDX(b, j) * h) + (VALUE(b, j) - VALUE(b + 1, j)))"},
    {33, "((DDX(i, j) * h) + (VALUE(i, j) - VALUE(i + 1, j)))"},
    {34, "((DDX(E, j) * h) + (VALUE(E - 1, j) - VALUE(E, j)))"},
    {35, "((D2DX2(i, j) * sqr(h)) - ((VALUE(i - 1, j) - (2 * VALUE(i, j))) + VALUE(i + 1, j)))"},
    {36, "((DDX(b, j) * h) + (VALUE(b, j) - VALUE(b + 1, j)))"},
    {37, "(IDX(i + 1, j) - (h * ((0.5 * VALUE(i, j)) + (0.5 * VALUE(i + 1, j)))))"},
    // along y
    {38, "((DDY(i, b) * h) + (VALUE(i, b) - VALUE(i, b + 1)))"},
    {39, "((DDY(i, j) * h) + (VALUE(i, j) - VALUE(i, j + 1)))"},
    {40, "((DDY(i, E) * h) + (VALUE(i, E - 1) - VALUE(i, E)))"},
    {41, "((D2DY2(i, j) * sqr(h)) - ((VALUE(i, j - 1) - (2 * VALUE(i, j))) + VALUE(i, j + 1)))"},
    {42, "((DDY(i, b) * h) + (VALUE(i, b) - VALUE(i, b + 1)))"},
    {43, "(IDY(i, j + 1) - (h * ((0.5 * VALUE(i, j)) + (0.5 * VALUE(i, j + 1)))))"},
    {44, "(IDXDY(i, j + 1) - (h * ((0.5 * IDX(i, j)) + (0.5 * IDX(i, j + 1)))))"},
    // FFD2, along x
    {45, "((2 * (DDX(b, j) * h)) + (VALUE(b + 2, j) - ((-3 * VALUE(b, j)) + (4 * VALUE(b + 1, j)))))"},
    {46, "((2 * (DDX(i, j) * h)) + (VALUE(i + 2, j) - ((-3 * VALUE(i, j)) + (4 * VALUE(i + 1, j)))))"},
    {47, "((2 * (DDX(E - 1, j) * h)) + (VALUE(E - 2, j) - VALUE(E, j)))"},
    {48, "((2 * (DDX(E, j) * h)) - ((VALUE(E - 2, j) - (4 * VALUE(E - 1, j))) + (3 * VALUE(E, j))))"},
    {49, "((D2DX2(i, j) * sqr(h)) - ((VALUE(i - 1, j) - (2 * VALUE(i, j))) + VALUE(i + 1, j)))"},
    {50, "((2 * (DDX(b, j) * h)) + (VALUE(b + 2, j) - ((-3 * VALUE(b, j)) + (4 * VALUE(b + 1, j)))))"},
    {51, "((IDX(n + 1, j) / (0.08333333333333333 * h)) + (VALUE(n + 2, j) - ((5 * VALUE(n, j)) + "
         "(8 * VALUE(n + 1, j)))))"},
    {52, "((IDX(n + 2, j) / (0.08333333333333333 * h)) - (((8 * VALUE(n + 1, j)) - VALUE(n, j)) + "
         "(5 * VALUE(n + 2, j))))"},
    // along y
    {53, "((2 * (DDY(i, b) * h)) + (VALUE(i, b + 2) - ((-3 * VALUE(i, b)) + (4 * VALUE(i, b + 1)))))"},
    {54, "((2 * (DDY(i, j) * h)) + (VALUE(i, j + 2) - ((-3 * VALUE(i, j)) + (4 * VALUE(i, j + 1)))))"},
    {55, "((2 * (DDY(i, E - 1) * h)) + (VALUE(i, E - 2) - VALUE(i, E)))"},
    {56, "((2 * (DDY(i, E) * h)) - ((VALUE(i, E - 2) - (4 * VALUE(i, E - 1))) + (3 * VALUE(i, E))))"},
    {57, "((D2DY2(i, j) * sqr(h)) - ((VALUE(i, j - 1) - (2 * VALUE(i, j))) + VALUE(i, j + 1)))"},
    {58, "((2 * (DDY(i, b) * h)) + (VALUE(i, b + 2) - ((-3 * VALUE(i, b)) + (4 * VALUE(i, b + 1)))))"},
    {59, "((IDY(i, n + 1) / (0.08333333333333333 * h)) + (VALUE(i, n + 2) - ((5 * VALUE(i, n)) + "
         "(8 * VALUE(i, n + 1)))))"},
    {60, "((IDY(i, n + 2) / (0.08333333333333333 * h)) - (((8 * VALUE(i, n + 1)) - VALUE(i, n)) + "
         "(5 * VALUE(i, n + 2))))"},
    {61, "((IDXDY(i, n + 1) / (0.08333333333333333 * h)) + (IDX(i, n + 2) - ((5 * IDX(i, n)) + (8 * IDX(i, n + 1)))))"},
    {62, "((IDXDY(i, n + 2) / (0.08333333333333333 * h)) - (((8 * IDX(i, n + 1)) - IDX(i, n)) + (5 * IDX(i, n + 2))))"},
    // CFD2, along x
    {63, "((2 * (DDX(b, j) * h)) + (VALUE(b + 2, j) - ((-3 * VALUE(b, j)) + (4 * VALUE(b + 1, j)))))"},
    {64, "((2 * (DDX(i, j) * h)) + (VALUE(i - 1, j) - VALUE(i + 1, j)))"},
    {65, "((2 * (DDX(E, j) * h)) - ((VALUE(E - 2, j) - (4 * VALUE(E - 1, j))) + (3 * VALUE(E, j))))"},
    {66, "((D2DX2(i, j) * sqr(h)) - ((VALUE(i - 1, j) - (2 * VALUE(i, j))) + VALUE(i + 1, j)))"},
    {67, "((2 * (DDX(b, j) * h)) + (VALUE(b + 2, j) - ((-3 * VALUE(b, j)) + (4 * VALUE(b + 1, j)))))"},
    {68, "((IDX(n + 1, j) / (0.08333333333333333 * h)) + (VALUE(n + 2, j) - ((5 * VALUE(n, j)) + "
         "(8 * VALUE(n + 1, j)))))"},
    {69, "((IDX(n + 2, j) / (0.08333333333333333 * h)) - (((8 * VALUE(n + 1, j)) - VALUE(n, j)) + "
         "(5 * VALUE(n + 2, j))))"},
    // along y
    {70, "((2 * (DDY(i, b) * h)) + (VALUE(i, b + 2) - ((-3 * VALUE(i, b)) + (4 * VALUE(i, b + 1)))))"},
    {71, "((2 * (DDY(i, j) * h)) + (VALUE(i, j - 1) - VALUE(i, j + 1)))"},
    {72, "((2 * (DDY(i, E) * h)) - ((VALUE(i, E - 2) - (4 * VALUE(i, E - 1))) + (3 * VALUE(i, E))))"},
    {73, "((D2DY2(i, j) * sqr(h)) - ((VALUE(i, j - 1) - (2 * VALUE(i, j))) + VALUE(i, j + 1)))"},
    {74, "((2 * (DDY(i, b) * h)) + (VALUE(i, b + 2) - ((-3 * VALUE(i, b)) + (4 * VALUE(i, b + 1)))))"},
    {75, "((IDY(i, n + 1) / (0.08333333333333333 * h)) + (VALUE(i, n + 2) - ((5 * VALUE(i, n)) + "
         "(8 * VALUE(i, n + 1)))))"},
    {76, "((IDY(i, n + 2) / (0.08333333333333333 * h)) - (((8 * VALUE(i, n + 1)) - VALUE(i, n)) + "
         "(5 * VALUE(i, n + 2))))"},
    {77, "((IDXDY(i, n + 1) / (0.08333333333333333 * h)) + (IDX(i, n + 2) - ((5 * IDX(i, n)) + (8 * IDX(i, n + 1)))))"},
    {78, "((IDXDY(i, n + 2) / (0.08333333333333333 * h)) - (((8 * IDX(i, n + 1)) - IDX(i, n)) + (5 * IDX(i, n + 2))))"},
    // CFD4, along x
    {79, "((24 * (DDX(b, j) * h)) + ((6 * VALUE(b + 4, j)) - ((((-50 * VALUE(b, j)) + (96 * VALUE(b + 1, j))) - "
         "(72 * VALUE(b + 2, j))) + (32 * VALUE(b + 3, j)))))"},
    {80, "((24 * (DDX(b + 1, j) * h)) - (((((-6 * VALUE(b, j)) - (20 * VALUE(b + 1, j))) + (36 * VALUE(b + 2, j))) - "
         "(12 * VALUE(b + 3, j))) + (2 * VALUE(b + 4, j))))"},
    {81, "((24 * (DDX(i, j) * h)) + ((2 * VALUE(i + 2, j)) - (((2 * VALUE(i - 2, j)) - (16 * VALUE(i - 1, j))) + "
         "(16 * VALUE(i + 1, j)))))"},
    {82, "((24 * (DDX(E - 1, j) * h)) - (((((-2 * VALUE(E - 4, j)) + (12 * VALUE(E - 3, j))) - "
         "(36 * VALUE(E - 2, j))) + (20 * VALUE(E - 1, j))) + (6 * VALUE(E, j))))"},
    {83, "((24 * (DDX(E, j) * h)) - (((((6 * VALUE(E - 4, j)) - (32 * VALUE(E - 3, j))) + (72 * VALUE(E - 2, j))) - "
         "(96 * VALUE(E - 1, j))) + (50 * VALUE(E, j))))"},
    {84, "((12 * (D2DX2(b + 1, j) * sqr(h))) + (VALUE(b + 4, j) - ((((11 * VALUE(b, j)) - (20 * VALUE(b + 1, j))) + "
         "(6 * VALUE(b + 2, j))) + (4 * VALUE(b + 3, j)))))"},
    {85, "((12 * (D2DX2(i, j) * sqr(h))) + (VALUE(i + 2, j) - ((((16 * VALUE(i - 1, j)) - VALUE(i - 2, j)) - "
         "(30 * VALUE(i, j))) + (16 * VALUE(i + 1, j)))))"},
    {86, "((12 * (D2DX2(E - 1, j) * sqr(h))) - (((((4 * VALUE(E - 3, j)) - VALUE(E - 4, j)) + "
         "(6 * VALUE(E - 2, j))) - (20 * VALUE(E - 1, j))) + (11 * VALUE(E, j))))"},
    {87, "((24 * (DDX(b, j) * h)) + ((6 * VALUE(b + 4, j)) - ((((-50 * VALUE(b, j)) + (96 * VALUE(b + 1, j))) - "
         "(72 * VALUE(b + 2, j))) + (32 * VALUE(b + 3, j)))))"},
    {88, "(IDX(n + 1, j) - (0.001388888888888889 * (h * (((((251 * VALUE(n, j)) + (646 * VALUE(n + 1, j))) - "
         "(264 * VALUE(n + 2, j))) + (106 * VALUE(n + 3, j))) - (19 * VALUE(n + 4, j))))))"},
    {89, "(IDX(n + 2, j) - (0.001388888888888889 * (h * (((((-19 * VALUE(n, j)) + (346 * VALUE(n + 1, j))) + "
         "(456 * VALUE(n + 2, j))) - (74 * VALUE(n + 3, j))) + (11 * VALUE(n + 4, j))))))"},
    {90, "(IDX(n + 3, j) - (0.001388888888888889 * (h * (((((11 * VALUE(n, j)) - (74 * VALUE(n + 1, j))) + "
         "(456 * VALUE(n + 2, j))) + (346 * VALUE(n + 3, j))) - (19 * VALUE(n + 4, j))))))"},
    {91, "(IDX(n + 4, j) - (0.001388888888888889 * (h * (((((-19 * VALUE(n, j)) + (106 * VALUE(n + 1, j))) - "
         "(264 * VALUE(n + 2, j))) + (646 * VALUE(n + 3, j))) + (251 * VALUE(n + 4, j))))))"},
    // along y
    {92, "((24 * (DDY(i, b) * h)) + ((6 * VALUE(i, b + 4)) - ((((-50 * VALUE(i, b)) + (96 * VALUE(i, b + 1))) - "
         "(72 * VALUE(i, b + 2))) + (32 * VALUE(i, b + 3)))))"},
    {93, "((24 * (DDY(i, b + 1) * h)) - (((((-6 * VALUE(i, b)) - (20 * VALUE(i, b + 1))) + (36 * VALUE(i, b + 2))) - "
         "(12 * VALUE(i, b + 3))) + (2 * VALUE(i, b + 4))))"},
    {94, "((24 * (DDY(i, j) * h)) + ((2 * VALUE(i, j + 2)) - (((2 * VALUE(i, j - 2)) - (16 * VALUE(i, j - 1))) + "
         "(16 * VALUE(i, j + 1)))))"},
    {95, "((24 * (DDY(i, E - 1) * h)) - (((((-2 * VALUE(i, E - 4)) + (12 * VALUE(i, E - 3))) - "
         "(36 * VALUE(i, E - 2))) + (20 * VALUE(i, E - 1))) + (6 * VALUE(i, E))))"},
    {96, "((24 * (DDY(i, E) * h)) - (((((6 * VALUE(i, E - 4)) - (32 * VALUE(i, E - 3))) + (72 * VALUE(i, E - 2))) - "
         "(96 * VALUE(i, E - 1))) + (50 * VALUE(i, E))))"},
    {97, "((12 * (D2DY2(i, b + 1) * sqr(h))) + (VALUE(i, b + 4) - ((((11 * VALUE(i, b)) - (20 * VALUE(i, b + 1))) + "
         "(6 * VALUE(i, b + 2))) + (4 * VALUE(i, b + 3)))))"},
    {98, "((12 * (D2DY2(i, j) * sqr(h))) + (VALUE(i, j + 2) - ((((16 * VALUE(i, j - 1)) - VALUE(i, j - 2)) - "
         "(30 * VALUE(i, j))) + (16 * VALUE(i, j + 1)))))"},
    {99, "((12 * (D2DY2(i, E - 1) * sqr(h))) - (((((4 * VALUE(i, E - 3)) - VALUE(i, E - 4)) + "
         "(6 * VALUE(i, E - 2))) - (20 * VALUE(i, E - 1))) + (11 * VALUE(i, E))))"},
    {100, "((24 * (DDY(i, b) * h)) + ((6 * VALUE(i, b + 4)) - ((((-50 * VALUE(i, b)) + (96 * VALUE(i, b + 1))) - "
         "(72 * VALUE(i, b + 2))) + (32 * VALUE(i, b + 3)))))"},
    {101, "(IDY(i, n + 1) - (0.001388888888888889 * (h * (((((251 * VALUE(i, n)) + (646 * VALUE(i, n + 1))) - "
         "(264 * VALUE(i, n + 2))) + (106 * VALUE(i, n + 3))) - (19 * VALUE(i, n + 4))))))"},
    {102, "(IDY(i, n + 2) - (0.001388888888888889 * (h * (((((-19 * VALUE(i, n)) + (346 * VALUE(i, n + 1))) + "
         "(456 * VALUE(i, n + 2))) - (74 * VALUE(i, n + 3))) + (11 * VALUE(i, n + 4))))))"},
    {103, "(IDY(i, n + 3) - (0.001388888888888889 * (h * (((((11 * VALUE(i, n)) - (74 * VALUE(i, n + 1))) + "
         "(456 * VALUE(i, n + 2))) + (346 * VALUE(i, n + 3))) - (19 * VALUE(i, n + 4))))))"},
    {104, "(IDY(i, n + 4) - (0.001388888888888889 * (h * (((((-19 * VALUE(i, n)) + (106 * VALUE(i, n + 1))) - "
         "(264 * VALUE(i, n + 2))) + (646 * VALUE(i, n + 3))) + (251 * VALUE(i, n + 4))))))"},
    {105, "(IDXDY(i, n + 1) - (0.001388888888888889 * (h * (((((251 * IDX(i, n)) + (646 * IDX(i, n + 1))) - "
         "(264 * IDX(i, n + 2))) + (106 * IDX(i, n + 3))) - (19 * IDX(i, n + 4))))))"},
    {106, "(IDXDY(i, n + 2) - (0.001388888888888889 * (h * (((((-19 * IDX(i, n)) + (346 * IDX(i, n + 1))) + "
         "(456 * IDX(i, n + 2))) - (74 * IDX(i, n + 3))) + (11 * IDX(i, n + 4))))))"},
    {107, "(IDXDY(i, n + 3) - (0.001388888888888889 * (h * (((((11 * IDX(i, n)) - (74 * IDX(i, n + 1))) + "
         "(456 * IDX(i, n + 2))) + (346 * IDX(i, n + 3))) - (19 * IDX(i, n + 4))))))"},
    {108, "(IDXDY(i, n + 4) - (0.001388888888888889 * (h * (((((-19 * IDX(i, n)) + (106 * IDX(i, n + 1))) - "
         "(264 * IDX(i, n + 2))) + (646 * IDX(i, n + 3))) + (251 * IDX(i, n + 4))))))"},
    // UBFD4, along x
    {109, "((24 * (DDX(b, j) * h)) + ((6 * VALUE(b + 4, j)) - ((((-50 * VALUE(b, j)) + (96 * VALUE(b + 1, j))) - "
         "(72 * VALUE(b + 2, j))) + (32 * VALUE(b + 3, j)))))"},
    {110, "((24 * (DDX(b + 1, j) * h)) - (((((-6 * VALUE(b, j)) - (20 * VALUE(b + 1, j))) + "
         "(36 * VALUE(b + 2, j))) - (12 * VALUE(b + 3, j))) + (2 * VALUE(b + 4, j))))"},
    {111, "((24 * (DDX(b + 2, j) * h)) + ((2 * VALUE(b + 4, j)) - (((2 * VALUE(b, j)) - (16 * VALUE(b + 1, j))) + "
         "(16 * VALUE(b + 3, j)))))"},
    {112, "((24 * (DDX(i, j) * h)) - (((((-2 * VALUE(i - 3, j)) + (12 * VALUE(i - 2, j))) - "
         "(36 * VALUE(i - 1, j))) + (20 * VALUE(i, j))) + (6 * VALUE(i + 1, j))))"},
    {113, "((24 * (DDX(E, j) * h)) - (((((6 * VALUE(E - 4, j)) - (32 * VALUE(E - 3, j))) + (72 * VALUE(E - 2, j))) - "
         "(96 * VALUE(E - 1, j))) + (50 * VALUE(E, j))))"},
    {114, "((12 * (D2DX2(b + 1, j) * sqr(h))) + (VALUE(b + 4, j) - ((((11 * VALUE(b, j)) - (20 * VALUE(b + 1, j))) + "
         "(6 * VALUE(b + 2, j))) + (4 * VALUE(b + 3, j)))))"},
    {115, "((12 * (D2DX2(b + 2, j) * sqr(h))) + (VALUE(b + 4, j) - ((((16 * VALUE(b + 1, j)) - VALUE(b, j)) - "
         "(30 * VALUE(b + 2, j))) + (16 * VALUE(b + 3, j)))))"},
    {116, "((12 * (D2DX2(i, j) * sqr(h))) - (((((4 * VALUE(i - 2, j)) - VALUE(i - 3, j)) + (6 * VALUE(i - 1, j))) - "
         "(20 * VALUE(i, j))) + (11 * VALUE(i + 1, j))))"},
    {117, "((24 * (DDX(b, j) * h)) + ((6 * VALUE(b + 4, j)) - ((((-50 * VALUE(b, j)) + (96 * VALUE(b + 1, j))) - "
         "(72 * VALUE(b + 2, j))) + (32 * VALUE(b + 3, j)))))"},
    {118, "(IDX(n + 1, j) - (0.001388888888888889 * (h * (((((251 * VALUE(n, j)) + (646 * VALUE(n + 1, j))) - "
         "(264 * VALUE(n + 2, j))) + (106 * VALUE(n + 3, j))) - (19 * VALUE(n + 4, j))))))"},
    {119, "(IDX(n + 2, j) - (0.001388888888888889 * (h * (((((-19 * VALUE(n, j)) + (346 * VALUE(n + 1, j))) + "
         "(456 * VALUE(n + 2, j))) - (74 * VALUE(n + 3, j))) + (11 * VALUE(n + 4, j))))))"},
    {120, "(IDX(n + 3, j) - (0.001388888888888889 * (h * (((((11 * VALUE(n, j)) - (74 * VALUE(n + 1, j))) + "
         "(456 * VALUE(n + 2, j))) + (346 * VALUE(n + 3, j))) - (19 * VALUE(n + 4, j))))))"},
    {121, "(IDX(n + 4, j) - (0.001388888888888889 * (h * (((((-19 * VALUE(n, j)) + (106 * VALUE(n + 1, j))) - "
         "(264 * VALUE(n + 2, j))) + (646 * VALUE(n + 3, j))) + (251 * VALUE(n + 4, j))))))"},
    // along y
    {122, "((24 * (DDY(i, b) * h)) + ((6 * VALUE(i, b + 4)) - ((((-50 * VALUE(i, b)) + (96 * VALUE(i, b + 1))) - "
         "(72 * VALUE(i, b + 2))) + (32 * VALUE(i, b + 3)))))"},
    {123, "((24 * (DDY(i, b + 1) * h)) - (((((-6 * VALUE(i, b)) - (20 * VALUE(i, b + 1))) + "
         "(36 * VALUE(i, b + 2))) - (12 * VALUE(i, b + 3))) + (2 * VALUE(i, b + 4))))"},
    {124, "((24 * (DDY(i, b + 2) * h)) + ((2 * VALUE(i, b + 4)) - (((2 * VALUE(i, b)) - (16 * VALUE(i, b + 1))) + "
         "(16 * VALUE(i, b + 3)))))"},
    {125, "((24 * (DDY(i, j) * h)) - (((((-2 * VALUE(i, j - 3)) + (12 * VALUE(i, j - 2))) - "
         "(36 * VALUE(i, j - 1))) + (20 * VALUE(i, j))) + (6 * VALUE(i, j + 1))))"},
    {126, "((24 * (DDY(i, E) * h)) - (((((6 * VALUE(i, E - 4)) - (32 * VALUE(i, E - 3))) + (72 * VALUE(i, E - 2))) - "
         "(96 * VALUE(i, E - 1))) + (50 * VALUE(i, E))))"},
    {127, "((12 * (D2DY2(i, b + 1) * sqr(h))) + (VALUE(i, b + 4) - ((((11 * VALUE(i, b)) - (20 * VALUE(i, b + 1))) + "
         "(6 * VALUE(i, b + 2))) + (4 * VALUE(i, b + 3)))))"},
    {128, "((12 * (D2DY2(i, b + 2) * sqr(h))) + (VALUE(i, b + 4) - ((((16 * VALUE(i, b + 1)) - VALUE(i, b)) - "
         "(30 * VALUE(i, b + 2))) + (16 * VALUE(i, b + 3)))))"},
    {129, "((12 * (D2DY2(i, j) * sqr(h))) - (((((4 * VALUE(i, j - 2)) - VALUE(i, j - 3)) + (6 * VALUE(i, j - 1))) - "
         "(20 * VALUE(i, j))) + (11 * VALUE(i, j + 1))))"},
    {130, "((24 * (DDY(i, b) * h)) + ((6 * VALUE(i, b + 4)) - ((((-50 * VALUE(i, b)) + (96 * VALUE(i, b + 1))) - "
         "(72 * VALUE(i, b + 2))) + (32 * VALUE(i, b + 3)))))"},
    {131, "(IDY(i, n + 1) - (0.001388888888888889 * (h * (((((251 * VALUE(i, n)) + (646 * VALUE(i, n + 1))) - "
         "(264 * VALUE(i, n + 2))) + (106 * VALUE(i, n + 3))) - (19 * VALUE(i, n + 4))))))"},
    {132, "(IDY(i, n + 2) - (0.001388888888888889 * (h * (((((-19 * VALUE(i, n)) + (346 * VALUE(i, n + 1))) + "
         "(456 * VALUE(i, n + 2))) - (74 * VALUE(i, n + 3))) + (11 * VALUE(i, n + 4))))))"},
    {133, "(IDY(i, n + 3) - (0.001388888888888889 * (h * (((((11 * VALUE(i, n)) - (74 * VALUE(i, n + 1))) + "
         "(456 * VALUE(i, n + 2))) + (346 * VALUE(i, n + 3))) - (19 * VALUE(i, n + 4))))))"},
    {134, "(IDY(i, n + 4) - (0.001388888888888889 * (h * (((((-19 * VALUE(i, n)) + (106 * VALUE(i, n + 1))) - "
         "(264 * VALUE(i, n + 2))) + (646 * VALUE(i, n + 3))) + (251 * VALUE(i, n + 4))))))"},
    {135, "(IDXDY(i, n + 1) - (0.001388888888888889 * (h * (((((251 * IDX(i, n)) + (646 * IDX(i, n + 1))) - "
         "(264 * IDX(i, n + 2))) + (106 * IDX(i, n + 3))) - (19 * IDX(i, n + 4))))))"},
    {136, "(IDXDY(i, n + 2) - (0.001388888888888889 * (h * (((((-19 * IDX(i, n)) + (346 * IDX(i, n + 1))) + "
         "(456 * IDX(i, n + 2))) - (74 * IDX(i, n + 3))) + (11 * IDX(i, n + 4))))))"},
    {137, "(IDXDY(i, n + 3) - (0.001388888888888889 * (h * (((((11 * IDX(i, n)) - (74 * IDX(i, n + 1))) + "
         "(456 * IDX(i, n + 2))) + (346 * IDX(i, n + 3))) - (19 * IDX(i, n + 4))))))"},
    {138, "(IDXDY(i, n + 4) - (0.001388888888888889 * (h * (((((-19 * IDX(i, n)) + (106 * IDX(i, n + 1))) - "
         "(264 * IDX(i, n + 2))) + (646 * IDX(i, n + 3))) + (251 * IDX(i, n + 4))))))"},
    // OCFE2, along x
    {139, "((DDX(b, j) * h) + (VALUE(b + 2, j) - ((-3.0 * VALUE(b, j)) + (4.0 * VALUE(b + 1, j)))))"},
    {140, "((DDX(n + 1, j) * h) + (VALUE(n, j) - VALUE(n + 2, j)))"},
    {141, "((DDX(n + 2, j) * h) - ((VALUE(n, j) - (4.0 * VALUE(n + 1, j))) + (3.0 * VALUE(n + 2, j))))"},
    {142, "((D2DX2(n + 1, j) * sqr(h)) - (((4.0 * VALUE(n, j)) - (8.0 * VALUE(n + 1, j))) + (4.0 * VALUE(n + 2, j))))"},
    {143, "((DDX(n, j) * h) + (VALUE(n + 2, j) - ((-3.0 * VALUE(n, j)) + (4.0 * VALUE(n + 1, j)))))"},
    {144, "(IDX(n + 1, j) - (h * (((0.20833 * VALUE(n, j)) + (0.33333 * VALUE(n + 1, j))) - "
         "(0.04166 * VALUE(n + 2, j)))))"},
    {145, "(IDX(n + 2, j) - (h * (((-0.04166 * VALUE(n, j)) + (0.33333 * VALUE(n + 1, j))) + "
         "(0.20833 * VALUE(n + 2, j)))))"},
    // along y
    {146, "((DDY(i, b) * h) + (VALUE(i, b + 2) - ((-3.0 * VALUE(i, b)) + (4.0 * VALUE(i, b + 1)))))"},
    {147, "((DDY(i, n + 1) * h) + (VALUE(i, n) - VALUE(i, n + 2)))"},
    {148, "((DDY(i, n + 2) * h) - ((VALUE(i, n) - (4.0 * VALUE(i, n + 1))) + (3.0 * VALUE(i, n + 2))))"},
    {149, "((DDY(i, n) * h) + (VALUE(i, n + 2) - ((-3.0 * VALUE(i, n)) + (4.0 * VALUE(i, n + 1)))))"},
    {150, "((D2DY2(i, n + 1) * sqr(h)) - (((4.0 * VALUE(i, n)) - (8.0 * VALUE(i, n + 1))) + (4.0 * VALUE(i, n + 2))))"},
    {151, "(IDY(i, n + 1) - (h * (((0.20833 * VALUE(i, n)) + (0.33333 * VALUE(i, n + 1))) - "
         "(0.04166 * VALUE(i, n + 2)))))"},
    {152, "(IDY(i, n + 2) - (h * (((-0.04166 * VALUE(i, n)) + (0.33333 * VALUE(i, n + 1))) + "
         "(0.20833 * VALUE(i, n + 2)))))"},
    {153, "(IDXDY(i, n + 1) - (h * (((0.20833 * IDX(i, n)) + (0.33333 * IDX(i, n + 1))) - "
         "(0.04166 * IDX(i, n + 2)))))"},
    {154, "(IDXDY(i, n + 2) - (h * (((-0.04166 * IDX(i, n)) + (0.33333 * IDX(i, n + 1))) + "
         "(0.20833 * IDX(i, n + 2)))))"},
    // OCFE3, along x
    {155, "((DDX(b, j) * h) - ((((-7.0 * VALUE(b, j)) + (8.19615 * VALUE(b + 1, j))) - "
         "(2.19615 * VALUE(b + 2, j))) + VALUE(b + 3, j)))"},
    {156, "((DDX(n + 1, j) * h) + ((0.73205 * VALUE(n + 3, j)) - (((-2.73205 * VALUE(n, j)) + "
         "(1.73205 * VALUE(n + 1, j))) + (1.73205 * VALUE(n + 2, j)))))"},
    {157, "((DDX(n + 2, j) * h) - ((((0.73205 * VALUE(n, j)) - (1.73205 * VALUE(n + 1, j))) - "
         "(1.73205 * VALUE(n + 2, j))) + (2.73205 * VALUE(n + 3, j))))"},
    {158, "((DDX(n + 3, j) * h) - ((((2.19615 * VALUE(n + 1, j)) - VALUE(n, j)) - (8.19615 * VALUE(n + 2, j))) + "
         "(7.0 * VALUE(n + 3, j))))"},
    {159, "((DDX(n, j) * h) - ((((-7.0 * VALUE(n, j)) + (8.19615 * VALUE(n + 1, j))) - "
         "(2.19615 * VALUE(n + 2, j))) + VALUE(n + 3, j)))"},
    {160, "((D2DX2(n + 1, j) * sqr(h)) + ((4.3923 * VALUE(n + 3, j)) - (((16.3923 * VALUE(n, j)) - "
         "(24.0 * VALUE(n + 1, j))) + (12.0 * VALUE(n + 2, j)))))"},
    {161, "((D2DX2(n + 2, j) * sqr(h)) - ((((-4.3923 * VALUE(n, j)) + (12.0 * VALUE(n + 1, j))) - "
         "(24.0 * VALUE(n + 2, j))) + (16.3923 * VALUE(n + 3, j))))"},
    {162, "(IDX(n + 1, j) - (h * ((((0.08978 * VALUE(n, j)) + (0.12972 * VALUE(n + 1, j))) - "
         "(0.01462 * VALUE(n + 2, j))) + (0.00645 * VALUE(n + 3, j)))))"},
    {163, "(IDX(n + 2, j) - (h * ((((-0.09623 * VALUE(n, j)) + (0.3849 * VALUE(n + 1, j))) + "
         "(0.3849 * VALUE(n + 2, j))) - (0.09623 * VALUE(n + 3, j)))))"},
    {164, "(IDX(n + 3, j) - (h * ((((0.00645 * VALUE(n, j)) - (0.01462 * VALUE(n + 1, j))) + "
         "(0.12972 * VALUE(n + 2, j))) + (0.08978 * VALUE(n + 3, j)))))"},
    // along y
    {165, "((DDY(i, b) * h) - ((((-7.0 * VALUE(i, b)) + (8.19615 * VALUE(i, b + 1))) - "
         "(2.19615 * VALUE(i, b + 2))) + VALUE(i, b + 3)))"},
    {166, "((DDY(i, n + 1) * h) + ((0.73205 * VALUE(i, n + 3)) - (((-2.73205 * VALUE(i, n)) + "
         "(1.73205 * VALUE(i, n + 1))) + (1.73205 * VALUE(i, n + 2)))))"},
    {167, "((DDY(i, n + 2) * h) - ((((0.73205 * VALUE(i, n)) - (1.73205 * VALUE(i, n + 1))) - "
         "(1.73205 * VALUE(i, n + 2))) + (2.73205 * VALUE(i, n + 3))))"},
    {168, "((DDY(i, n + 3) * h) - ((((2.19615 * VALUE(i, n + 1)) - VALUE(i, n)) - (8.19615 * VALUE(i, n + 2))) + "
         "(7.0 * VALUE(i, n + 3))))"},
    {169, "((D2DY2(i, n + 1) * sqr(h)) + ((4.3923 * VALUE(i, n + 3)) - (((16.3923 * VALUE(i, n)) - "
         "(24.0 * VALUE(i, n + 1))) + (12.0 * VALUE(i, n + 2)))))"},
    {170, "((D2DY2(i, n + 2) * sqr(h)) - ((((-4.3923 * VALUE(i, n)) + (12.0 * VALUE(i, n + 1))) - "
         "(24.0 * VALUE(i, n + 2))) + (16.3923 * VALUE(i, n + 3))))"},
    {171, "((DDY(i, n) * h) - ((((-7.0 * VALUE(i, n)) + (8.19615 * VALUE(i, n + 1))) - "
         "(2.19615 * VALUE(i, n + 2))) + VALUE(i, n + 3)))"},
    {172, "(IDY(i, n + 1) - (h * ((((0.08978 * VALUE(i, n)) + (0.12972 * VALUE(i, n + 1))) - "
         "(0.01462 * VALUE(i, n + 2))) + (0.00645 * VALUE(i, n + 3)))))"},
    {173, "(IDY(i, n + 2) - (h * ((((-0.09623 * VALUE(i, n)) + (0.3849 * VALUE(i, n + 1))) + "
         "(0.3849 * VALUE(i, n + 2))) - (0.09623 * VALUE(i, n + 3)))))"},
    {174, "(IDY(i, n + 3) - (h * ((((0.00645 * VALUE(i, n)) - (0.01462 * VALUE(i, n + 1))) + "
         "(0.12972 * VALUE(i, n + 2))) + (0.08978 * VALUE(i, n + 3)))))"},
    {175, "(IDXDY(i, n + 1) - (h * ((((0.08978 * IDX(i, n)) + (0.12972 * IDX(i, n + 1))) - "
         "(0.01462 * IDX(i, n + 2))) + (0.00645 * IDX(i, n + 3)))))"},
    {176, "(IDXDY(i, n + 2) - (h * ((((-0.09623 * IDX(i, n)) + (0.3849 * IDX(i, n + 1))) + "
         "(0.3849 * IDX(i, n + 2))) - (0.09623 * IDX(i, n + 3)))))"},
    {177, "(IDXDY(i, n + 3) - (h * ((((0.00645 * IDX(i, n)) - (0.01462 * IDX(i, n + 1))) + "
         "(0.12972 * IDX(i, n + 2))) + (0.08978 * IDX(i, n + 3)))))"},
    // OCFE4, along x
    {178, "((DDX(b, j) * h) + (VALUE(b + 4, j) - ((((-13.0 * VALUE(b, j)) + (14.78831 * VALUE(b + 1, j))) - "
         "(2.66667 * VALUE(b + 2, j))) + (1.87836 * VALUE(b + 3, j)))))"},
    {179, "((DDX(n + 1, j) * h) - (((((-5.32379 * VALUE(n, j)) + (3.87298 * VALUE(n + 1, j))) + "
         "(2.06559 * VALUE(n + 2, j))) - (1.29099 * VALUE(n + 3, j))) + (0.67621 * VALUE(n + 4, j))))"},
    {180, "((DDX(n + 2, j) * h) + ((1.5 * VALUE(n + 4, j)) - (((1.5 * VALUE(n, j)) - (3.22749 * VALUE(n + 1, j))) + "
         "(3.22749 * VALUE(n + 3, j)))))"},
    {181, "((DDX(n + 3, j) * h) - (((((-0.67621 * VALUE(n, j)) + (1.29099 * VALUE(n + 1, j))) - "
         "(2.06559 * VALUE(n + 2, j))) - (3.87298 * VALUE(n + 3, j))) + (5.32379 * VALUE(n + 4, j))))"},
    {182, "((DDX(n + 4, j) * h) - ((((VALUE(n, j) - (1.87836 * VALUE(n + 1, j))) + (2.66667 * VALUE(n + 2, j))) - "
         "(14.78831 * VALUE(n + 3, j))) + (13.0 * VALUE(n + 4, j))))"},
    {183, "((DDX(n, j) * h) + (VALUE(n + 4, j) - ((((-13.0 * VALUE(n, j)) + (14.78831 * VALUE(n + 1, j))) - "
         "(2.66667 * VALUE(n + 2, j))) + (1.87836 * VALUE(n + 3, j)))))"},
    {184, "((D2DX2(n + 1, j) * sqr(h)) - (((((53.2379 * VALUE(n, j)) - (73.33333 * VALUE(n + 1, j))) + "
         "(26.66666 * VALUE(n + 2, j))) - (13.33333 * VALUE(n + 3, j))) + (6.7621 * VALUE(n + 4, j))))"},
    {185, "((D2DX2(n + 2, j) * sqr(h)) + ((6.0 * VALUE(n + 4, j)) - ((((-6.0 * VALUE(n, j)) + "
         "(16.66667 * VALUE(n + 1, j))) - (21.33334 * VALUE(n + 2, j))) + (16.66667 * VALUE(n + 3, j)))))"},
    {186, "((D2DX2(n + 3, j) * sqr(h)) - (((((6.7621 * VALUE(n, j)) - (13.33333 * VALUE(n + 1, j))) + "
         "(26.66666 * VALUE(n + 2, j))) - (73.33333 * VALUE(n + 3, j))) + (53.2379 * VALUE(n + 4, j))))"},
    {187, "(IDX(n + 1, j) - (h * (((((0.04824 * VALUE(n, j)) + (0.06788 * VALUE(n + 1, j))) - "
         "(0.00499 * VALUE(n + 2, j))) + (0.00333 * VALUE(n + 3, j))) - (0.00176 * VALUE(n + 4, j)))))"},
    {188, "(IDX(n + 2, j) - (h * (((((-0.07949 * VALUE(n, j)) + (0.27272 * VALUE(n + 1, j))) + "
         "(0.22722 * VALUE(n + 2, j))) - (0.06616 * VALUE(n + 3, j))) + (0.03301 * VALUE(n + 4, j)))))"},
    {189, "(IDX(n + 3, j) - (h * (((((0.03301 * VALUE(n, j)) - (0.06616 * VALUE(n + 1, j))) + "
         "(0.22722 * VALUE(n + 2, j))) + (0.27272 * VALUE(n + 3, j))) - (0.07949 * VALUE(n + 4, j)))))"},
    {190, "(IDX(n + 4, j) - (h * (((((-0.00176 * VALUE(n, j)) + (0.00333 * VALUE(n + 1, j))) - "
         "(0.00499 * VALUE(n + 2, j))) + (0.06788 * VALUE(n + 3, j))) + (0.04824 * VALUE(n + 4, j)))))"},
    // along y
    {191, "((DDY(i, b) * h) + (VALUE(i, b + 4) - ((((-13.0 * VALUE(i, b)) + (14.78831 * VALUE(i, b + 1))) - "
         "(2.66667 * VALUE(i, b + 2))) + (1.87836 * VALUE(i, b + 3)))))"},
    {192, "((DDY(i, n + 1) * h) - (((((-5.32379 * VALUE(i, n)) + (3.87298 * VALUE(i, n + 1))) + "
         "(2.06559 * VALUE(i, n + 2))) - (1.29099 * VALUE(i, n + 3))) + (0.67621 * VALUE(i, n + 4))))"},
    {193, "((DDY(i, n + 2) * h) + ((1.5 * VALUE(i, n + 4)) - (((1.5 * VALUE(i, n)) - (3.22749 * VALUE(i, n + 1))) + "
         "(3.22749 * VALUE(i, n + 3)))))"},
    {194, "((DDY(i, n + 3) * h) - (((((-0.67621 * VALUE(i, n)) + (1.29099 * VALUE(i, n + 1))) - "
         "(2.06559 * VALUE(i, n + 2))) - (3.87298 * VALUE(i, n + 3))) + (5.32379 * VALUE(i, n + 4))))"},
    {195, "((DDY(i, n + 4) * h) - ((((VALUE(i, n) - (1.87836 * VALUE(i, n + 1))) + (2.66667 * VALUE(i, n + 2))) - "
         "(14.78831 * VALUE(i, n + 3))) + (13.0 * VALUE(i, n + 4))))"},
    {196, "((D2DY2(i, n + 1) * sqr(h)) - (((((53.2379 * VALUE(i, n)) - (73.33333 * VALUE(i, n + 1))) + "
         "(26.66666 * VALUE(i, n + 2))) - (13.33333 * VALUE(i, n + 3))) + (6.7621 * VALUE(i, n + 4))))"},
    {197, "((D2DY2(i, n + 2) * sqr(h)) + ((6.0 * VALUE(i, n + 4)) - ((((-6.0 * VALUE(i, n)) + "
         "(16.66667 * VALUE(i, n + 1))) - (21.33334 * VALUE(i, n + 2))) + (16.66667 * VALUE(i, n + 3)))))"},
    {198, "((D2DY2(i, n + 3) * sqr(h)) - (((((6.7621 * VALUE(i, n)) - (13.33333 * VALUE(i, n + 1))) + "
         "(26.66666 * VALUE(i, n + 2))) - (73.33333 * VALUE(i, n + 3))) + (53.2379 * VALUE(i, n + 4))))"},
    {199, "((DDY(i, n) * h) + (VALUE(i, n + 4) - ((((-13.0 * VALUE(i, n)) + (14.78831 * VALUE(i, n + 1))) - "
         "(2.66667 * VALUE(i, n + 2))) + (1.87836 * VALUE(i, n + 3)))))"},
    {200, "(IDY(i, n + 1) - (h * (((((0.04824 * VALUE(i, n)) + (0.06788 * VALUE(i, n + 1))) - "
         "(0.00499 * VALUE(i, n + 2))) + (0.00333 * VALUE(i, n + 3))) - (0.00176 * VALUE(i, n + 4)))))"},
    {201, "(IDY(i, n + 2) - (h * (((((-0.07949 * VALUE(i, n)) + (0.27272 * VALUE(i, n + 1))) + "
         "(0.22722 * VALUE(i, n + 2))) - (0.06616 * VALUE(i, n + 3))) + (0.03301 * VALUE(i, n + 4)))))"},
    {202, "(IDY(i, n + 3) - (h * (((((0.03301 * VALUE(i, n)) - (0.06616 * VALUE(i, n + 1))) + "
         "(0.22722 * VALUE(i, n + 2))) + (0.27272 * VALUE(i, n + 3))) - (0.07949 * VALUE(i, n + 4)))))"},
    {203, "(IDY(i, n + 4) - (h * (((((-0.00176 * VALUE(i, n)) + (0.00333 * VALUE(i, n + 1))) - "
         "(0.00499 * VALUE(i, n + 2))) + (0.06788 * VALUE(i, n + 3))) + (0.04824 * VALUE(i, n + 4)))))"},
    {204, "(IDXDY(i, n + 1) - (h * (((((0.04824 * IDX(i, n)) + (0.06788 * IDX(i, n + 1))) - "
         "(0.00499 * IDX(i, n + 2))) + (0.00333 * IDX(i, n + 3))) - (0.00176 * IDX(i, n + 4)))))"},
    {205, "(IDXDY(i, n + 2) - (h * (((((-0.07949 * IDX(i, n)) + (0.27272 * IDX(i, n + 1))) + "
         "(0.22722 * IDX(i, n + 2))) - (0.06616 * IDX(i, n + 3))) + (0.03301 * IDX(i, n + 4)))))"},
    {206, "(IDXDY(i, n + 3) - (h * (((((0.03301 * IDX(i, n)) - (0.06616 * IDX(i, n + 1))) + "
         "(0.22722 * IDX(i, n + 2))) + (0.27272 * IDX(i, n + 3))) - (0.07949 * IDX(i, n + 4)))))"},
    {207, "(IDXDY(i, n + 4) - (h * (((((-0.00176 * IDX(i, n)) + (0.00333 * IDX(i, n + 1))) - "
         "(0.00499 * IDX(i, n + 2))) + (0.06788 * IDX(i, n + 3))) + (0.04824 * IDX(i, n + 4)))))"},
};

// Where one instance stands: the direction and section of its group, its
// section's first and last node, its element's first node, its x and y node.
struct Binding {
  // Chooses which domain's section supplies h: XDOMAIN for X, YDOMAIN for Y. Start-value instances
  // keep the default X and section 1, which their trees never read because they contain no h.
  Axis axis = Axis::X;
  // One-based section number, used only to name h's ELEMENTLENGTH leaf.
  int section = 1;
  // b, E and n are nodes along the group's own axis, with E = BASE + NODECOUNT; i and j are always
  // the x and y node, whichever axis the group runs along (emit maps own and across onto them).
  int b = 0, E = 0, n = 0, i = 0, j = 0;
};

// Maps the letter an index expression starts with to its bound value; any letter other than b, E,
// n or i reads as j.
int symbolValue(char symbol, const Binding& at) {
  switch (symbol) {
    case 'b': return at.b;
    case 'E': return at.E;
    case 'n': return at.n;
    case 'i': return at.i;
    default: return at.j;
  }
}

// "b + 2", "i - 1", "j" or "0".
int indexValue(const std::string& expression, const Binding& at) {
  // Reads up to three space-separated tokens. For a bare "j" or "0" the reads of sign and offset
  // fail, leaving sign empty and offset 0, so the result is the base itself. Example: "E - 2" with
  // E = 9 gives 7.
  std::istringstream in(expression);
  std::string origin, sign;
  int offset = 0;
  in >> origin >> sign >> offset;
  // A leading digit marks a literal index such as the 0 in the start-value trees; anything else is
  // a symbol looked up in the binding.
  const int base = std::isdigit(static_cast<unsigned char>(origin[0])) ? std::stoi(origin) : symbolValue(origin[0], at);
  return sign == "-" ? base - offset : base + offset;
}

// Only these names are followed by an index pair in the trees; other words (sqr, term, h) are
// handled separately by instanceTree.
bool isArray(const std::string& name) {
  static const std::set<std::string> arrays = {"VALUE", "DDX", "DDY", "D2DX2", "D2DY2", "IDX", "IDY", "IDXDY"};
  return arrays.count(name) > 0;
}

// The tree of a statement with its nodes and h put in, leaves named as the
// host names them (VALUE(3,2), XDOMAIN.SECTION(1).ELEMENTLENGTH); its leaves
// in tree order go to `leaves`.
std::string instanceTree(int statement, const Binding& at, std::vector<std::string>& leaves) {
  // at() throws std::out_of_range for a statement number missing from the table, which fails the
  // test instead of rendering an empty tree.
  const std::string& tree = kTrees.at(statement);
  std::string out;
  // Characters that are not letters are copied unchanged: operators, spaces, parentheses, and the
  // digits and points of numeric leaves. A word starts only at a letter.
  for (std::size_t k = 0; k < tree.size();) {
    if (!std::isalpha(static_cast<unsigned char>(tree[k]))) {
      out += tree[k++];
      continue;
    }
    std::size_t end = k;
    while (end < tree.size() && (std::isalnum(static_cast<unsigned char>(tree[end])) || tree[end] == '_')) ++end;
    const std::string name = tree.substr(k, end - k);
    k = end;
    // h becomes the ELEMENTLENGTH of the instance's section on the group's axis. For example, axis
    // Y in section 2 gives "YDOMAIN.SECTION(2).ELEMENTLENGTH". Each occurrence is pushed as a
    // leaf, so the expected non-zeros repeat it if the tree does.
    if (name == "h") {
      leaves.push_back((at.axis == Axis::X ? "XDOMAIN" : "YDOMAIN") + std::string(".SECTION(") +
                       std::to_string(at.section) + ").ELEMENTLENGTH");
      out += leaves.back();
    } else if (isArray(name)) {
      // The ", " separates the two index expressions, and the first ')' after the name closes the
      // pair because the expressions contain no parentheses. Example: "VALUE(i - 1, j)" with i = 3
      // and j = 2 becomes "VALUE(2,2)", with no space after the comma, as the host writes full
      // names.
      const std::size_t comma = tree.find(", ", k), close = tree.find(')', k);
      leaves.push_back(name + "(" + std::to_string(indexValue(tree.substr(k + 1, comma - k - 1), at)) + "," +
                       std::to_string(indexValue(tree.substr(comma + 2, close - comma - 2), at)) + ")");
      out += leaves.back();
      // Resumes after the closing parenthesis, so the index text already evaluated is not scanned
      // again as words.
      k = close + 1;
    } else {
      out += name;  // sqr, term
    }
  }
  return out;
}

// A recorded tree as the table writes it.
std::string recordedTree(const kxhost::EquationRecord& r) {
  // Leaves are rendered by their full host names, the same form instanceTree produces.
  auto name = [](const KX_VarParamProp* leaf) { return leaf->FullName(); };
  // A tree that starts with the EOp_Term operator is written as term(...) around the rest, the
  // form of statements 1 to 4; all other trees are rendered as they stand.
  if (!r.tree.empty() && r.tree[0].kind == kxhost::Token::Kind::Op && r.tree[0].code == EOp_Term)
    return "term(" + kxhost::renderTree({r.tree.begin() + 1, r.tree.end()}, name) + ")";
  return kxhost::renderTree(r.tree, name);
}

// ------------------------------------------------------------ the groups' walks

// A statement of the x group and its twin in the y group; an integral row's
// statement for IDX (x group), IDY and IDXDY (y group).
struct Pair {
  int x, y;
  // Picks the x or the y group's statement number for direction d.
  int along(Axis d) const { return d == Axis::X ? x : y; }
};
struct Triple {
  // The statement numbers of one integral row for IDX (used in the x group), IDY and IDXDY (used
  // in the y group).
  int idx, idy, idxdy;
};

using namespace testing_rows;
using NodeRow = testing_rows::NodeRow<Pair>;
// Shorthand that keeps the method table below on one line per block.
Pair xy(int x, int y) { return {x, y}; }

// One method's two groups, as the tables give their blocks:
//   D   the index across over [0 : END], the sections, then the rows `d` (the
//       collocation methods: the row at the first section's base, then per
//       element the rows `elementD`);
//   D2  finite differences: the sections; the index across over {0} +
//       INTERIOR + {END} with the rows `d2`; then the continuity row at b of
//       every section but the first over the continuity range; collocation:
//       the sections and elements, the rows `elementD2` over {0} + INTERIOR +
//       {END} and the continuity row at n (not node 0, declared order 2)
//       over the continuity range, in the order `continuityFirst` gives per
//       direction;
//   I   the integral's lines, the sections, the trapezoid rows over the
//       section's intervals or the rows of each element.
struct Method {
  // Compared without regard to case against each domain's method name.
  const char* name;
  // First-derivative rows of the finite-difference methods, emitted in this order for each
  // section.
  std::vector<NodeRow> d = {};
  // Second-derivative rows of the finite-difference methods, repeated over the bounded lines
  // across.
  std::vector<NodeRow> d2 = {};
  // Row emitted at the base of every section but the first, or, for collocation methods, at each
  // element start other than node 0.
  Pair continuity = {};
  // Left at zero by methods that integrate per element; methodGroup emits trapezoid rows only when
  // idx is non-zero.
  Triple trapezoid = {};
  // One row per node of an element after its first, repeated for each element start.
  std::vector<Triple> elementIntegrals = {};
  // Switches methodGroup from node rows to element rows.
  bool collocation = false;
  // Row emitted once, at the first section's base.
  Pair atBase = {};
  // Per-element first-derivative rows, with n bound to the element's first node.
  std::vector<Pair> elementD = {};
  // Per-element second-derivative rows, repeated over the bounded lines across.
  std::vector<Pair> elementD2 = {};
  // Indexed by index(Axis): true puts an element's continuity rows before its D2 rows, false after
  // them.
  bool continuityFirst[2] = {false, false};
};

// Built once on first use. The statement numbers follow the headings of kTrees. The node positions
// (B(k) from the section's base, E(k) from its end) are resolved per section by nodeAt in
// nodeRows.
const std::vector<Method>& methods() {
  static const std::vector<Method> all = {
      {.name = "BFD1",
       .d = {atFirstBase(xy(5, 10)), over(xy(6, 11), B(1), E(0))},
       .d2 = {over(xy(7, 12), B(1), E(-1))},
       .continuity = {8, 13},
       .trapezoid = {9, 14, 15}},
      {.name = "BFD2",
       .d = {atFirstBase(xy(16, 23)), at(xy(17, 24), B(1)), over(xy(18, 25), B(2), E(0))},
       .d2 = {over(xy(19, 26), B(1), E(-1))},
       .continuity = {20, 27},
       .elementIntegrals = {{21, 28, 30}, {22, 29, 31}}},
      {.name = "FFD1",
       .d = {atFirstBase(xy(32, 38)), over(xy(33, 39), B(1), E(-1)), at(xy(34, 40), E(0))},
       .d2 = {over(xy(35, 41), B(1), E(-1))},
       .continuity = {36, 42},
       .trapezoid = {37, 43, 44}},
      {.name = "FFD2",
       .d = {atFirstBase(xy(45, 53)), over(xy(46, 54), B(1), E(-2)), at(xy(47, 55), E(-1)), at(xy(48, 56), E(0))},
       .d2 = {over(xy(49, 57), B(1), E(-1))},
       .continuity = {50, 58},
       .elementIntegrals = {{51, 59, 61}, {52, 60, 62}}},
      {.name = "CFD2",
       .d = {atFirstBase(xy(63, 70)), over(xy(64, 71), B(1), E(-1)), at(xy(65, 72), E(0))},
       .d2 = {over(xy(66, 73), B(1), E(-1))},
       .continuity = {67, 74},
       .elementIntegrals = {{68, 75, 77}, {69, 76, 78}}},
      {.name = "CFD4",
       .d = {atFirstBase(xy(79, 92)), at(xy(80, 93), B(1)), over(xy(81, 94), B(2), E(-2)), at(xy(82, 95), E(-1)),
             at(xy(83, 96), E(0))},
       .d2 = {at(xy(84, 97), B(1)), over(xy(85, 98), B(2), E(-2)), at(xy(86, 99), E(-1))},
       .continuity = {87, 100},
       .elementIntegrals = {{88, 101, 105}, {89, 102, 106}, {90, 103, 107}, {91, 104, 108}}},
      {.name = "UBFD4",
       .d = {atFirstBase(xy(109, 122)), at(xy(110, 123), B(1)), at(xy(111, 124), B(2)), over(xy(112, 125), B(3), E(-1)),
             at(xy(113, 126), E(0))},
       .d2 = {at(xy(114, 127), B(1)), at(xy(115, 128), B(2)), over(xy(116, 129), B(3), E(-1))},
       .continuity = {117, 130},
       .elementIntegrals = {{118, 131, 135}, {119, 132, 136}, {120, 133, 137}, {121, 134, 138}}},
      {.name = "OCFE2",
       .continuity = {143, 149},
       .elementIntegrals = {{144, 151, 153}, {145, 152, 154}},
       .collocation = true,
       .atBase = {139, 146},
       .elementD = {{140, 147}, {141, 148}},
       .elementD2 = {{142, 150}},
       .continuityFirst = {false, true}},
      {.name = "OCFE3",
       .continuity = {159, 171},
       .elementIntegrals = {{162, 172, 175}, {163, 173, 176}, {164, 174, 177}},
       .collocation = true,
       .atBase = {155, 165},
       .elementD = {{156, 166}, {157, 167}, {158, 168}},
       .elementD2 = {{160, 169}, {161, 170}},
       .continuityFirst = {true, false}},
      {.name = "OCFE4",
       .continuity = {183, 199},
       .elementIntegrals = {{187, 200, 204}, {188, 201, 205}, {189, 202, 206}, {190, 203, 207}},
       .collocation = true,
       .atBase = {178, 191},
       .elementD = {{179, 192}, {180, 193}, {181, 194}, {182, 195}},
       .elementD2 = {{184, 196}, {185, 197}, {186, 198}},
       .continuityFirst = {true, false}},
  };
  return all;
}

// The four-iterator std::equal also compares lengths, so a prefix never matches; "ocfe2" matches
// "OCFE2".
bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

// ------------------------------------------------------------------- the grid

struct Section {
  // BASE, NODECOUNT and NUMELEMENTS of one section as the session holds them, with the section's
  // one-based number.
  int number, base, nodes, elements;
};

struct Domain {
  std::string method;
  // NUMPOLYPOINTS, the used and declared derivative orders, and ENDNODE, all read back from the
  // session.
  int polyPoints = 0, used = 0, declared = 0, endNode = 0;
  std::vector<int> interior;
  std::vector<Section> sections;
};

// axes is indexed by index(Axis); integrals holds the names split from the setup's comma list.
struct Grid {
  Domain axes[2];
  std::set<std::string> integrals;
  // Exact, case-sensitive match against the split names, such as "idx".
  bool asks(const char* name) const { return integrals.count(name) > 0; }
};

// The reference dynamic_cast throws std::bad_cast when the path names something that is not a
// KX_VarParamProp, which fails the test.
int integerAt(kxhost::Session& session, const std::string& path) {
  return dynamic_cast<KX_VarParamProp&>(session.find(path)).Integer();
}

// Everything except the method names and integrals comes from the settled session rather than the
// setup, so the expected walk uses the node counts and sets the host actually placed.
Grid readGrid(EquationRun& run, const Case& setup) {
  kxhost::Session& session = run.session();
  Grid grid;
  for (Axis d : kx2d::kAxes) {
    Domain& domain = grid.axes[index(d)];
    const std::string prefix = testing_distribution2d::domainOf(d) + ".";
    domain.method = setup.axes[index(d)].method;
    domain.polyPoints = integerAt(session, prefix + "NUMPOLYPOINTS");
    // The used order is the property named like the declared order with "USED" appended.
    domain.used = integerAt(session, testing_distribution2d::declaredOrderOf(d) + "USED");
    domain.declared = integerAt(session, testing_distribution2d::declaredOrderOf(d));
    domain.endNode = integerAt(session, prefix + "ENDNODE");
    // The interior is kept in the set's own order; continuityRange returns it unchanged for the y
    // group.
    domain.interior = dynamic_cast<KX_Set&>(session.find(prefix + "INTERIOR")).v().Integers();
    const int count = integerAt(session, prefix + "NUMSECTIONS");
    // Sections are numbered from 1 through NUMSECTIONS, matching the SECTION(k) paths.
    for (int s = 1; s <= count; ++s) {
      const std::string section = prefix + "SECTION(" + std::to_string(s) + ").";
      domain.sections.push_back({s, integerAt(session, section + "BASE"), integerAt(session, section + "NODECOUNT"),
                                 integerAt(session, section + "NUMELEMENTS")});
    }
  }
  // An empty list yields no names, since the first getline already fails; "idx,idy,idxdy" yields
  // three.
  std::stringstream names(setup.integrals);
  for (std::string name; std::getline(names, name, ',');) grid.integrals.insert(name);
  return grid;
}

struct Instance {
  // group is counted from the run's group base: 1 to 3 for the start values, then two per method.
  int statement, group;
  Binding at;
};

// Inclusive of both ends; empty when hi < lo, as range(1, 0) is.
std::vector<int> range(int lo, int hi) {
  std::vector<int> out;
  for (int k = lo; k <= hi; ++k) out.push_back(k);
  return out;
}

// The instances the walk must produce on a grid, in order.
class ExpectedWalk {
 public:
  // Instances are appended in method-table order, x before y within one method. So with OCFE2
  // along x and BFD1 along y, the y group's rows come first. The group number 4 + 2m + index(d)
  // follows the three start-value groups: BFD1 along x is 4 and OCFE4 along y is 23, the last row
  // of kGroupTable.
  explicit ExpectedWalk(const Grid& grid) : m_grid(grid) {
    startValues();
    for (std::size_t m = 0; m < methods().size(); ++m)
      for (Axis d : kx2d::kAxes)
        if (sameIgnoringCase(methods()[m].name, domain(d).method))
          methodGroup(methods()[m], d, 4 + 2 * static_cast<int>(m) + index(d));
  }
  // Valid only while this walk lives; the caller copies it.
  const std::vector<Instance>& instances() const { return m_out; }

 private:
  const Domain& domain(Axis d) const { return m_grid.axes[index(d)]; }
  // The domain across d, whose nodes are the lines that the group's rows repeat over.
  const Domain& other(Axis d) const { return domain(kx2d::across(d)); }

  // own is the node along d and across the node on the other axis. Example: d = Y, own = 3, across
  // = 5 gives i = 5, j = 3. n defaults to 0 for rows whose trees do not use it.
  void emit(int statement, int group, Axis d, const Section& s, int own, int across, int n = 0) {
    Binding at;
    at.axis = d;
    at.section = s.number;
    at.b = s.base;
    at.E = s.base + s.nodes;
    at.n = n;
    at.i = d == Axis::X ? own : across;
    at.j = d == Axis::X ? across : own;
    m_out.push_back({statement, group, at});
  }

  // Start-value instances bind only i and j; their trees address nodes through literals and i or j
  // alone.
  void startValues() {
    const int endX = m_grid.axes[0].endNode, endY = m_grid.axes[1].endNode;
    auto face = [&](int statement, int group, std::vector<int> is, std::vector<int> js) {
      for (int i : is)
        for (int j : js) {
          Binding at;
          at.i = i;
          at.j = j;
          m_out.push_back({statement, group, at});
        }
    };
    // The IDX column at x = 0 is also needed when only idxdy is asked, because the IDXDY rows are
    // built from IDX.
    if (m_grid.asks("idx") || m_grid.asks("idxdy")) face(1, 1, {0}, range(0, endY));
    if (m_grid.asks("idy")) face(2, 2, range(0, endX), {0});
    // The face along y = 0 starts at i = 1 so the corner (0, 0) is fixed only once, by statement
    // 3.
    if (m_grid.asks("idxdy")) {
      face(3, 3, {0}, range(0, endY));
      face(4, 3, range(1, endX), {0});
    }
  }

  // Every node 0..END of the other domain.
  std::vector<int> nodes(Axis d) const { return range(0, other(d).endNode); }
  // The interior plus both ends, deduplicated and sorted by the std::set. Example: interior {1..7}
  // with END 8 gives 0..8; an interior already holding 0 or END adds nothing twice.
  std::vector<int> bounded(Axis d) const {
    std::set<int> members(other(d).interior.begin(), other(d).interior.end());
    members.insert(0);
    members.insert(other(d).endNode);
    return {members.begin(), members.end()};
  }
  // The x group takes 1..END−1 of the y domain; the y group takes the x domain's INTERIOR exactly
  // as read.
  std::vector<int> continuityRange(Axis d) const {
    return d == Axis::X ? range(1, other(d).endNode - 1) : other(d).interior;
  }
  // Elements share their end nodes, so starts step by polyPoints + 1. Example: base 0, polyPoints
  // 1 and three elements give 0, 2, 4. A section with NUMELEMENTS 0 has no starts and so emits no
  // element rows.
  std::vector<int> elementStarts(Axis d, const Section& s) const {
    std::vector<int> out;
    for (int e = 1; e <= s.elements; ++e) out.push_back(s.base + (e - 1) * (domain(d).polyPoints + 1));
    return out;
  }

  // Each row in turn covers its whole node span before the next row starts; rows marked
  // firstSectionOnly are skipped in later sections.
  void nodeRows(const std::vector<NodeRow>& rows, int group, Axis d, const Section& s, int across) {
    auto node = [&](At a) { return testing_rows::nodeAt(a, s.base, s.base + s.nodes); };
    for (const NodeRow& row : rows) {
      if (row.firstSectionOnly && s.number != 1) continue;
      // The span is empty when its last node resolves before its first, so a section too short for
      // a row emits none of it.
      for (int q : range(node(row.first), node(row.last))) emit(row.statement.along(d), group, d, s, q, across);
    }
  }

  // Three blocks in order. First derivatives: for each line across, every section. Second
  // derivatives: for each section, the lines across. Integrals last. Each block is skipped when
  // the used order or the integrals asked do not call for it.
  void methodGroup(const Method& m, Axis d, int group) {
    const Domain& D = domain(d);
    if (D.used > 0)
      for (int a : nodes(d))
        for (const Section& s : D.sections) {
          if (!m.collocation) {
            nodeRows(m.d, group, d, s, a);
            continue;
          }
          // Collocation trees address nodes through b and n only, so own is passed as 0; the base
          // row is emitted only in section 1.
          if (s.number == 1) emit(m.atBase.along(d), group, d, s, 0, a, s.base);
          for (int n : elementStarts(d, s))
            for (Pair p : m.elementD) emit(p.along(d), group, d, s, 0, a, n);
        }
    // The second-derivative block runs only when the used order is at least 2.
    if (D.used > 1) {
      for (const Section& s : D.sections) {
        if (!m.collocation) {
          // Finite-difference D2 rows are emitted for the bounded lines; the continuity rows
          // follow, at b of each later section, with n also set to b.
          for (int a : bounded(d)) nodeRows(m.d2, group, d, s, a);
          if (s.number != 1)
            for (int a : continuityRange(d)) emit(m.continuity.along(d), group, d, s, s.base, a, s.base);
          continue;
        }
        for (int n : elementStarts(d, s)) {
          // An element starting at node 0 gets no continuity row, and none are emitted unless the
          // declared order is exactly 2.
          auto continuity = [&] {
            if (n == 0 || D.declared != 2) return;
            for (int a : continuityRange(d)) emit(m.continuity.along(d), group, d, s, 0, a, n);
          };
          // For example, OCFE2 along y emits the continuity rows before the element's D2 rows,
          // while OCFE2 along x emits them after.
          if (m.continuityFirst[index(d)]) continuity();
          for (int a : bounded(d))
            for (Pair p : m.elementD2) emit(p.along(d), group, d, s, 0, a, n);
          if (!m.continuityFirst[index(d)]) continuity();
        }
      }
    }
    // The generic lambda takes the selector for the Triple field and the first line across.
    // Trapezoid rows cover one interval per node from base to base + nodes − 1; element integrals
    // are emitted once per element start.
    auto integral = [&](auto statementOf, int firstLine) {
      for (int a : range(firstLine, other(d).endNode))
        for (const Section& s : D.sections) {
          if (m.trapezoid.idx != 0)
            for (int q : range(s.base, s.base + s.nodes - 1)) emit(statementOf(m.trapezoid), group, d, s, q, a);
          for (int n : elementStarts(d, s))
            for (Triple t : m.elementIntegrals) emit(statementOf(t), group, d, s, 0, a, n);
        }
    };
    // IDX rows live in the x group and are also needed for idxdy, whose rows read IDX.
    if (d == Axis::X && (m_grid.asks("idx") || m_grid.asks("idxdy"))) integral([](Triple t) { return t.idx; }, 0);
    if (d == Axis::Y && m_grid.asks("idy")) integral([](Triple t) { return t.idy; }, 0);
    if (d == Axis::Y && m_grid.asks("idxdy")) integral([](Triple t) { return t.idxdy; }, 1);
  }

  // A reference to the grid: the walk must not outlive it. At the call site the temporary grid
  // lasts until `expected` has been copied.
  const Grid& m_grid;
  std::vector<Instance> m_out;
};

// ------------------------------------------------------------------- the cases

// A case, with values fixed on sections once the domains have placed them.
struct GridCase {
  Case setup;
  // Applied only after a first settle, once the section paths such as XDOMAIN.SECTION(2) exist.
  Fixes sectionSettings = {};
};

// When sections are fixed, the run settles again and equations are set up again, so the records
// reflect the changed sections.
std::unique_ptr<EquationRun> start(const GridCase& c) {
  auto run = std::make_unique<EquationRun>(c.setup);
  if (!c.sectionSettings.empty()) {
    run->fix(c.sectionSettings);
    run->settle();
    run->session().setUpEquations();
  }
  return run;
}

const char* const kAllIntegrals = "idx,idy,idxdy";

// Both directions on one method, two sections of (at least) four intervals,
// every block and integral: every statement of the method's groups occurs.
GridCase everyStatement(const std::string& method) {
  // The same settings on both axes with every integral asked, so each block of both groups is
  // emitted.
  GridCase c;
  c.setup.axes[0] = {method, 2, 2, false, "0.2"};
  c.setup.axes[1] = {method, 2, 2, false, "0.2"};
  c.setup.integrals = kAllIntegrals;
  return c;
}

std::vector<GridCase> transcriptionCases() {
  std::vector<GridCase> cases;
  // The first cases, one per entry of kMethods, are the grids that MeetEveryStatement relies on.
  for (const char* method : kMethods) cases.push_back(everyStatement(method));
  // Each method along x with another along y, the orders, sections and
  // integrals varied.
  const char* const integrals[] = {"idx", "idy", "idxdy", kAllIntegrals, ""};
  for (int m = 0; m < 10; ++m) {
    GridCase c;
    // Example: m = 2 gives axes[0] = {kMethods[2], 1, 1}, axes[1] = {kMethods[5], 2, 2, false} and
    // integrals "idxdy".
    c.setup.axes[0] = {kMethods[m], 1 + m % 2, 2 - (m % 3 == 2 ? 1 : 0)};
    c.setup.axes[1] = {kMethods[(m + 3) % 10], 2, 2, m % 4 == 1};
    // The list cycles every five, so m = 4 and m = 9 ask for no integrals and emit no integral
    // rows.
    c.setup.integrals = integrals[m % 5];
    cases.push_back(c);
  }
  // Three sections along x, the middle one shorter (its own node spacing),
  // and a lower-case method name along y.
  for (const char* method : {"BFD2", "UBFD4", "OCFE3"}) {
    GridCase c;
    c.setup.axes[0] = {method, 3, 2};
    c.setup.axes[1] = {"ocfe2", 1, 2, false, "0.25"};
    c.setup.integrals = kAllIntegrals;
    // Set after the domains place their sections; start() then settles and sets up equations
    // again.
    c.sectionSettings = {{"XDOMAIN.SECTION(2).SPACINGPREFERENCE", "1.0"}};
    cases.push_back(c);
  }
  // Sections without elements.
  GridCase noElements = everyStatement("OCFE2");
  // Sections with no elements have no element starts, so collocation rows and element integrals
  // vanish there while the rest of the walk still runs.
  noElements.sectionSettings = {{"XDOMAIN.SECTION(1).NUMELEMENTS", "0"}, {"YDOMAIN.SECTION(2).NUMELEMENTS", "0"}};
  cases.push_back(noElements);
  return cases;
}

// The section settings are appended to the name so cases differing only there get distinct names.
std::string caseName(const GridCase& c) {
  Case named = c.setup;
  named.settings.insert(named.settings.end(), c.sectionSettings.begin(), c.sectionSettings.end());
  return testing_distribution2d::testName(named);
}

// Found through argument-dependent lookup, so failures print the case name instead of raw bytes.
void PrintTo(const GridCase& c, std::ostream* os) { *os << caseName(c); }

// ------------------------------------------------------------------- the tests

class Transcription : public ::testing::TestWithParam<GridCase> {};

// The statement order is compared first, as a whole. The ASSERT also guarantees equal lengths
// before the loop indexes expected by record position.
TEST_P(Transcription, EveryInstanceIsItsStatementAtItsNodes) {
  auto run = start(GetParam());
  const std::vector<Instance> expected = ExpectedWalk(readGrid(*run, GetParam().setup)).instances();
  const auto& records = run->records();
  std::vector<int> expectedOrder, recordedOrder;
  for (const Instance& i : expected) expectedOrder.push_back(i.statement);
  for (const auto& r : records) recordedOrder.push_back(statementOf(r));
  ASSERT_EQ(recordedOrder, expectedOrder);

  for (std::size_t row = 0; row < records.size(); ++row) {
    const kxhost::EquationRecord& r = records[row];
    const Instance& want = expected[row];
    SCOPED_TRACE("row " + std::to_string(row) + " " + r.name);
    std::vector<std::string> leaves;
    // Renders the expected tree and collects its leaves in tree order; the recorded non-zeros must
    // match that order, including repeated leaves.
    EXPECT_EQ(recordedTree(r), instanceTree(want.statement, want.at, leaves));
    std::vector<std::string> nonzeros;
    for (const KX_VarParamProp* leaf : r.nonzeros) nonzeros.push_back(leaf->FullName());
    EXPECT_EQ(nonzeros, leaves);
    // Groups are compared relative to the run's base, the numbering that ExpectedWalk uses.
    EXPECT_EQ(r.group - run->groupBase(), want.group);
  }
}

// Each case is named from its setup and section settings, the same name PrintTo gives.
INSTANTIATE_TEST_SUITE_P(Grids, Transcription, ::testing::ValuesIn(transcriptionCases()),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return caseName(info.param); });

// On the first grid of each method every statement of its two groups occurs,
// so the transcription test above meets all 207.
TEST(TranscriptionGrids, MeetEveryStatement) {
  // Together with kTrees.at throwing for an unknown number, the two equal sizes mean the grids
  // meet exactly the table's statements.
  std::set<int> met;
  for (const char* method : kMethods) {
    auto run = start(everyStatement(method));
    for (const auto& r : run->records()) met.insert(statementOf(r));
  }
  EXPECT_EQ(met.size(), 207u);
  EXPECT_EQ(kTrees.size(), 207u);
}

// Per group: statements, and over one tree of each statement its non-zeros,
// operator codes, integer leaves and real leaves.
struct GroupRow {
  // Per-group totals of statements, leaf tokens (the non-zeros), operator tokens, integer and real
  // tokens.
  int statements, nonZeros, codes, integers, reals;
  // Defaulted member-wise comparison, so EXPECT_EQ reports the whole row.
  bool operator==(const GroupRow&) const = default;
};

// Gives EXPECT_EQ a readable row on failure.
std::ostream& operator<<(std::ostream& out, const GroupRow& g) {
  return out << g.statements << " statements, " << g.nonZeros << " non-zeros, " << g.codes << " codes, " << g.integers
             << " integer and " << g.reals << " real leaves";
}

// One row per group in ExpectedWalk's numbering: the three start-value groups, then the x and y
// group of each method in table order.
const GroupRow kGroupTable[] = {
    {1, 1, 1, 0, 0},       {1, 1, 1, 0, 0},       {2, 2, 2, 0, 0},        {5, 21, 20, 1, 2},
    {6, 25, 25, 1, 4},     {7, 34, 45, 15, 2},    {9, 44, 59, 19, 4},     {6, 25, 23, 1, 2},
    {7, 29, 28, 1, 4},     {8, 39, 52, 18, 2},    {10, 49, 66, 22, 4},    {7, 34, 45, 15, 2},
    {9, 44, 59, 19, 4},    {13, 90, 153, 69, 4},  {17, 118, 201, 89, 8},  {13, 90, 153, 69, 4},
    {17, 118, 201, 89, 8}, {7, 34, 43, 0, 15},    {9, 44, 57, 0, 21},     {10, 60, 89, 0, 37},
    {13, 78, 116, 0, 49},  {13, 90, 141, 0, 61},  {17, 118, 185, 0, 81}};

// The group table counted from the trees the model emits, one instance of
// each statement; in all 207 statements, 1,188 non-zeros, 1,765 operator
// codes, 428 integer and 318 real leaves.
TEST(GroupTable, CountedFromTheEmittedTrees) {
  // emplace keeps the first record seen for each statement, so each statement is counted over
  // exactly one tree.
  std::map<int, kxhost::EquationRecord> first;
  int groupBase = 0;
  for (const char* method : kMethods) {
    auto run = start(everyStatement(method));
    // The last run's base is applied to every record, so the indexing below relies on each run
    // reporting the same base.
    groupBase = run->groupBase();
    for (const auto& r : run->records()) first.emplace(statementOf(r), r);
  }
  ASSERT_EQ(first.size(), 207u);
  GroupRow groups[KX_DISTRIBUTION2D::kGroups] = {}, all = {};
  for (const auto& [statement, r] : first) {
    // Groups are numbered from 1 above the base, hence the − 1 to index the array.
    GroupRow& g = groups[r.group - groupBase - 1];
    // Each tree is counted into its group and into the overall total.
    for (GroupRow* row : {&g, &all}) {
      ++row->statements;
      for (const kxhost::Token& t : r.tree) {
        // Each comparison adds 0 or 1; leaf tokens, including every occurrence of h, count as
        // non-zeros.
        row->codes += t.kind == kxhost::Token::Kind::Op;
        row->integers += t.kind == kxhost::Token::Kind::Integer;
        row->reals += t.kind == kxhost::Token::Kind::Real;
        row->nonZeros += t.kind == kxhost::Token::Kind::Leaf;
      }
    }
  }
  for (int g = 0; g < KX_DISTRIBUTION2D::kGroups; ++g) EXPECT_EQ(groups[g], kGroupTable[g]) << "group " << g + 1;
  // The overall totals, which must equal the sums of kGroupTable's 23 rows.
  EXPECT_EQ(all, (GroupRow{207, 1188, 1765, 428, 318}));
}

}  // namespace statements_test
