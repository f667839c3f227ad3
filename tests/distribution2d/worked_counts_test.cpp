// The worked counts the methods' groups promise, on the grids they name: rows
// per statement and non-zeros of one group, and where the order of the rows
// is given, that order.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fixture.h"

namespace worked_counts_test {

using testing_distribution2d::Case;
using testing_distribution2d::Direction;
using testing_distribution2d::EquationRun;
using testing_distribution2d::statementOf;

const char* const kAllIntegrals = "idx,idy,idxdy";

// Grids by their nodes: two sections of two nodes (nodes 0 to 4, interior
// {1, 3} with order 2), one section of three or four nodes, ...
Direction twoSectionsOfTwo(const char* method) { return {method, 2, 2, false, "0.5"}; }
Direction oneSectionOf(const char* method, const char* spacing) { return {method, 1, 2, false, spacing}; }
// Nodes 0 to 2 with the interior {1}, along a direction whose groups are not
// counted.
Direction threeNodes() { return {"BFD1", 1, 1, false, "0.5"}; }

struct WorkedCount {
  const char* name;
  Case setup;
  int group;                     // 1 to 23
  int endX, endY;                // the grid the count assumes
  std::map<int, int> rows;       // per statement
  int nonZeros;
};

std::vector<WorkedCount> workedCounts() {
  const Case bfd1{{twoSectionsOfTwo("BFD1"), oneSectionOf("BFD1", "0.34")}, kAllIntegrals};
  const Case ffd1{{twoSectionsOfTwo("FFD1"), oneSectionOf("FFD1", "0.34")}, kAllIntegrals};
  const Case bfd2{{twoSectionsOfTwo("BFD2"), oneSectionOf("BFD2", "0.25")}, kAllIntegrals};
  const Case cfd2{{twoSectionsOfTwo("CFD2"), oneSectionOf("CFD2", "0.25")}, kAllIntegrals};
  Case cfd4x{{Direction{"CFD4", 2, 2}, threeNodes()}, ""};
  Case cfd4xIdx = cfd4x;
  cfd4xIdx.integrals = "idx";
  return {
      {"BFD1 x", bfd1, 4, 4, 3, {{5, 4}, {6, 16}, {7, 8}, {8, 2}, {9, 16}}, 192},
      {"BFD1 y", bfd1, 5, 4, 3, {{10, 5}, {11, 15}, {12, 8}, {14, 15}, {15, 12}}, 228},
      {"BFD2 x", bfd2, 6, 4, 4, {{16, 5}, {17, 10}, {18, 10}, {19, 10}, {20, 3}, {21, 10}, {22, 10}}, 280},
      {"BFD2 y", bfd2, 7, 4, 4, {{23, 5}, {24, 5}, {25, 15}, {26, 12}, {28, 10}, {29, 10}, {30, 8}, {31, 8}}, 360},
      {"FFD1 x", ffd1, 8, 4, 3, {{32, 4}, {33, 8}, {34, 8}, {35, 8}, {36, 2}, {37, 16}}, 192},
      {"FFD1 y", ffd1, 9, 4, 3, {{38, 5}, {39, 10}, {40, 5}, {41, 8}, {43, 15}, {44, 12}}, 228},
      {"FFD2 x",
       {{oneSectionOf("FFD2", "0.25"), threeNodes()}, "idx"},
       10, 4, 2, {{45, 3}, {46, 6}, {47, 3}, {48, 3}, {49, 9}, {51, 6}, {52, 6}}, 177},
      {"CFD2 x", cfd2, 12, 4, 4, {{63, 5}, {64, 10}, {65, 10}, {66, 10}, {67, 3}, {68, 10}, {69, 10}}, 280},
      {"CFD2 y", cfd2, 13, 4, 4, {{70, 5}, {71, 15}, {72, 5}, {73, 12}, {75, 10}, {76, 10}, {77, 8}, {78, 8}}, 350},
      {"CFD4 x", cfd4x, 14, 8, 2, {{79, 3}, {80, 6}, {81, 6}, {82, 6}, {83, 6}, {84, 6}, {85, 6}, {86, 6}, {87, 1}},
       316},
      {"CFD4 x with idx", cfd4xIdx, 14, 8, 2,
       {{79, 3}, {80, 6}, {81, 6}, {82, 6}, {83, 6}, {84, 6}, {85, 6}, {86, 6}, {87, 1}, {88, 6}, {89, 6}, {90, 6},
        {91, 6}},
       316 + 168},
      {"CFD4 y",
       {{threeNodes(), oneSectionOf("CFD4", "0.125")}, "idxdy"},
       15, 2, 8,
       {{92, 3}, {93, 3}, {94, 15}, {95, 3}, {96, 3}, {97, 3}, {98, 15}, {99, 3}, {105, 4}, {106, 4}, {107, 4},
        {108, 4}},
       27 * 7 - 15 + 21 * 7 + 16 * 7},
      {"OCFE2 x",
       {{oneSectionOf("OCFE2", "0.25"), threeNodes()}, "idx"},
       18, 4, 2, {{139, 3}, {140, 6}, {141, 6}, {142, 6}, {143, 1}, {144, 6}, {145, 6}}, 164},
      {"OCFE3 x",
       {{oneSectionOf("OCFE3", "0.17"), {"BFD1", 1, 1, false, "0.25"}}, "idx"},
       20, 6, 4, {{155, 5}, {156, 10}, {157, 10}, {158, 10}, {159, 3}, {160, 10}, {161, 10}, {162, 10}, {163, 10},
                  {164, 10}},
       88 * 6},
      {"OCFE4 x",
       {{oneSectionOf("OCFE4", "0.125"), {"BFD1", 1, 1, false, "0.25"}}, "idx"},
       22, 8, 4,
       {{178, 5}, {179, 10}, {180, 10}, {181, 10}, {182, 10}, {183, 3}, {184, 10}, {185, 10}, {186, 10}, {187, 10},
        {188, 10}, {189, 10}, {190, 10}},
       118 * 7 - 10},
  };
}

TEST(WorkedCounts, RowsPerStatementAndNonZeros) {
  for (const WorkedCount& w : workedCounts()) {
    SCOPED_TRACE(w.name);
    EquationRun run(w.setup);
    ASSERT_EQ(run.X().ENDNODE.v(), w.endX);
    ASSERT_EQ(run.Y().ENDNODE.v(), w.endY);
    std::map<int, int> rows;
    int nonZeros = 0;
    for (const kxhost::EquationRecord& r : run.records()) {
      if (r.group != run.groupBase() + w.group) continue;
      ++rows[statementOf(r)];
      nonZeros += static_cast<int>(r.nonzeros.size());
    }
    EXPECT_EQ(rows, w.rows);
    EXPECT_EQ(nonZeros, w.nonZeros);
  }
}

// The grids these counts assume have the interiors they name.
TEST(WorkedCountGrids, Interiors) {
  EquationRun bfd1({{twoSectionsOfTwo("BFD1"), oneSectionOf("BFD1", "0.34")}, kAllIntegrals});
  EXPECT_EQ(bfd1.X().INTERIOR.v().Integers(), (std::vector<int>{1, 3}));
  EXPECT_EQ(bfd1.Y().INTERIOR.v().Integers(), (std::vector<int>{1, 2}));
  EquationRun ffd2({{oneSectionOf("FFD2", "0.25"), threeNodes()}, "idx"});
  EXPECT_EQ(ffd2.Y().INTERIOR.v().Integers(), (std::vector<int>{1}));
}

// The x groups of the collocation methods along one section of two elements:
// the first rows stand at y node 0, and the continuity rows at the second
// element's start come between the two elements' second-derivative rows.
TEST(WorkedCounts, CollocationOrderAlongX) {
  struct Expected {
    const char* method;
    const char* spacing;
    std::vector<int> firstStatements;
    std::vector<std::string> firstNodes;
    int continuity, secondDerivativesPerElement;
    std::string continuityNode;
  };
  const Expected table[] = {
      {"OCFE3", "0.17", {155, 156, 157, 158, 156, 157, 158},
       {"DDX(0,0)", "DDX(1,0)", "DDX(2,0)", "DDX(3,0)", "DDX(4,0)", "DDX(5,0)", "DDX(6,0)"}, 159, 10, "DDX(3,"},
      {"OCFE4", "0.125", {178, 179, 180, 181, 182, 179, 180, 181, 182},
       {"DDX(0,0)", "DDX(1,0)", "DDX(2,0)", "DDX(3,0)", "DDX(4,0)", "DDX(5,0)", "DDX(6,0)", "DDX(7,0)", "DDX(8,0)"},
       183, 15, "DDX(4,"},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.method);
    EquationRun run({{oneSectionOf(e.method, e.spacing), {"BFD1", 1, 1, false, "0.25"}}, "idx"});
    const auto& records = run.records();
    std::vector<int> statements;
    std::vector<std::string> nodes;
    std::size_t firstContinuity = records.size(), firstD2 = records.size();
    for (std::size_t row = 0; row < records.size(); ++row) {
      const kxhost::EquationRecord& r = records[row];
      const int statement = statementOf(r);
      if (statement >= e.firstStatements.front() && statements.size() < e.firstStatements.size()) {
        statements.push_back(statement);
        nodes.push_back(r.nonzeros[0]->FullName());
      }
      if (statement == e.continuity && firstContinuity == records.size()) firstContinuity = row;
      if (statement == e.continuity + 1 && firstD2 == records.size()) firstD2 = row;
    }
    EXPECT_EQ(statements, e.firstStatements);
    EXPECT_EQ(nodes, e.firstNodes);
    ASSERT_LT(firstContinuity, records.size());
    EXPECT_EQ(firstContinuity - firstD2, static_cast<std::size_t>(e.secondDerivativesPerElement));
    for (int j = 1; j <= 3; ++j)
      EXPECT_EQ(records[firstContinuity + j - 1].nonzeros[0]->FullName(), e.continuityNode + std::to_string(j) + ")");
  }
}

// With every section at least four nodes long, the first-derivative rows of
// the fourth-order methods define each DDX and DDY element exactly once.
TEST(WorkedCounts, FourthOrderFirstDerivativesOncePerNode) {
  for (const char* method : {"CFD4", "UBFD4"}) {
    SCOPED_TRACE(method);
    EquationRun run({{Direction{method, 2, 1, false, "0.2"}, Direction{method, 1, 1, false, "0.1"}}, ""});
    std::map<std::string, int> defined;
    for (const kxhost::EquationRecord& r : run.records()) ++defined[r.nonzeros[0]->FullName()];
    const int nodes = (run.X().ENDNODE.v() + 1) * (run.Y().ENDNODE.v() + 1);
    EXPECT_EQ(defined.size(), 2u * nodes);
    for (const auto& [element, count] : defined) EXPECT_EQ(count, 1) << element;
  }
}

}  // namespace worked_counts_test
