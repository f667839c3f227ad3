// The model's assignments: the 40 index sets against a reference written from
// their definitions, over every order per direction, every combination of
// the integral names, one-node domains and a domain of order 2 under a model
// of order 1; the order parameters; and the two passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"

namespace assignments_test {

using testing_distribution3d::Axis;
using testing_distribution3d::Case;
using testing_distribution3d::domainOf;
using testing_distribution3d::index;
using testing_distribution3d::ModelRun;

using Members = std::vector<int>;

Members range(long long lo, long long hi) {
  Members out;
  for (long long i = lo; i <= hi; ++i) out.push_back(static_cast<int>(i));
  return out;
}

Members intersection(const Members& a, const Members& b) {
  Members out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

const char* const kNames[] = {"idx", "idy", "idz", "idxdy", "idxdz", "idydz", "idxdydz"};

// The names that ask for each integral array.
const std::map<std::string, std::vector<std::string>> kAskedBy = {
    {"IDX", {"idx", "idxdy", "idxdz", "idxdydz"}}, {"IDY", {"idy", "idydz"}}, {"IDZ", {"idz"}},
    {"IDXDY", {"idxdy", "idxdydz"}},               {"IDXDZ", {"idxdz"}},      {"IDYDZ", {"idydz"}},
    {"IDXDYDZ", {"idxdydz"}}};

// The 40 index sets, by property name, from the model's final values.
std::map<std::string, Members> referenceSets(KX_DISTRIBUTION3D& m) {
  long long end[3], used[3];
  Members interior[3], bounded[3];
  for (Axis d : kx3d::kAxes) {
    const int n = index(d);
    end[n] = m.domain(d).ENDNODE.v();
    used[n] = m.usedOrder(d).v();
    interior[n] = m.domain(d).INTERIOR.v().Integers();
    std::set<int> b(interior[n].begin(), interior[n].end());
    b.insert(0);
    b.insert(static_cast<int>(end[n]));
    bounded[n] = Members(b.begin(), b.end());
  }
  const std::vector<std::string> asked = m.INTEGRALS.v().Strings();
  auto requested = [&](const std::string& array) {
    for (const std::string& name : kAskedBy.at(array))
      for (const std::string& a : asked)
        if (a == name) return 1LL;
    return 0LL;
  };
  const long long X = end[0];
  std::map<std::string, Members> sets;
  auto overNodes = [&](const std::string& array, const Members& first) {
    sets["KX_" + array + "_SET1"] = first;
    sets["KX_" + array + "_SET2"] = range(0, end[1]);
    sets["KX_" + array + "_SET3"] = range(0, end[2]);
  };
  overNodes("VALUE", range(0, X));
  overNodes("DDX", range(0, (used[0] > 0) * X));
  overNodes("DDY", range(0, (used[1] > 0) * X));
  overNodes("DDZ", range(0, (used[2] > 0) * X));
  sets["KX_D2DX2_SET1"] = intersection(range(1, (used[0] > 1) * X), interior[0]);
  sets["KX_D2DX2_SET2"] = bounded[1];
  sets["KX_D2DX2_SET3"] = bounded[2];
  sets["KX_D2DY2_SET1"] = intersection(range(0, (used[1] > 1) * X), bounded[0]);
  sets["KX_D2DY2_SET3"] = bounded[2];
  sets["KX_D2DZ2_SET1"] = intersection(range(0, (used[2] > 1) * X), bounded[0]);
  sets["KX_D2DZ2_SET2"] = bounded[1];
  for (const auto& [array, names] : kAskedBy) overNodes(array, range(0, (2 * requested(array) - 1) * X));
  return sets;
}

void expectReferenceSets(KX_DISTRIBUTION3D& model) {
  const auto expected = referenceSets(model);
  ASSERT_EQ(expected.size(), 40u);
  int checked = 0;
  for (int i = 0; i < model.PropertyCount(); ++i) {
    auto* set = dynamic_cast<KX_INTEGERSET*>(model.Property(i));
    if (set == nullptr) continue;
    EXPECT_EQ(set->v().Integers(), expected.at(set->Name())) << set->Name();
    ++checked;
  }
  EXPECT_EQ(checked, 40);
}

struct AssignmentCase {
  std::string name;
  Case setup;
  int used[3];      // the used orders the assignments give
  int declared[3];  // the declared orders
};

Case distinctGrids() {
  // Different node counts per direction, so that a direction taken for
  // another shows; two sections where the interior then has a gap.
  Case c;
  c.axes[0].sections = 2;
  c.axes[1].spacing = "0.34";
  c.axes[2].sections = 2;
  c.axes[2].spacing = "0.25";
  return c;
}

std::vector<AssignmentCase> assignmentCases() {
  std::vector<AssignmentCase> cases;
  // Every order per direction.
  for (int ux : {0, 1, 2})
    for (int uy : {0, 1, 2})
      for (int uz : {0, 1, 2}) {
        AssignmentCase c{"Orders" + std::to_string(ux) + std::to_string(uy) + std::to_string(uz), distinctGrids(),
                         {ux, uy, uz}, {ux, uy, uz}};
        for (int n = 0; n < 3; ++n) c.setup.axes[n].used = c.used[n];
        c.setup.integrals = "idxdz";
        cases.push_back(c);
      }
  // Every combination of the seven names.
  for (int mask = 0; mask < 128; ++mask) {
    AssignmentCase c{"Integrals" + std::to_string(mask), distinctGrids(), {1, 1, 1}, {1, 1, 1}};
    for (int n = 0; n < 7; ++n)
      if (mask & (1 << n)) c.setup.integrals += (c.setup.integrals.empty() ? "" : ",") + std::string(kNames[n]);
    cases.push_back(c);
  }
  // A domain of order 2 under a model whose declared order stays 1.
  for (Axis d : kx3d::kAxes) {
    AssignmentCase c{std::string("DomainOrderTwoModelOrderOne") + testing_distribution3d::letter(d), distinctGrids(),
                     {1, 1, 1}, {1, 1, 1}};
    c.setup.axes[index(d)].used = 2;
    c.setup.axes[index(d)].declaredOrderOne = true;
    c.used[index(d)] = 2;
    cases.push_back(c);
  }
  // One-node domains: END 0 and no interior, in one direction or in all.
  for (int mask : {1, 2, 4, 7})
    for (const char* integrals : {"", "idx,idy,idz,idxdy,idxdz,idydz,idxdydz"}) {
      AssignmentCase c{"OneNode" + std::to_string(mask) + (*integrals ? "AllIntegrals" : "None"), distinctGrids(),
                       {2, 2, 2}, {2, 2, 2}};
      c.setup.integrals = integrals;
      for (Axis d : kx3d::kAxes) {
        c.setup.axes[index(d)].used = 2;
        if (!(mask & (1 << index(d)))) continue;
        c.setup.settings.push_back({domainOf(d) + ".ENDNODE", "0"});
        c.setup.settings.push_back({domainOf(d) + ".INTERIOR", "{}"});
      }
      cases.push_back(c);
    }
  return cases;
}

void PrintTo(const AssignmentCase& c, std::ostream* out) { *out << c.name; }

class IndexSets : public testing::TestWithParam<AssignmentCase> {};

TEST_P(IndexSets, FollowTheirDefinitions) {
  const AssignmentCase& c = GetParam();
  ModelRun run(c.setup);
  for (Axis d : kx3d::kAxes) {
    EXPECT_EQ(run.model().usedOrder(d).v(), c.used[index(d)]) << testing_distribution3d::letter(d);
    EXPECT_EQ(run.model().declaredOrder(d).v(), c.declared[index(d)]) << testing_distribution3d::letter(d);
  }
  expectReferenceSets(run.model());
}

INSTANTIATE_TEST_SUITE_P(Distribution3D, IndexSets, testing::ValuesIn(assignmentCases()),
                         [](const testing::TestParamInfo<AssignmentCase>& info) { return info.param.name; });

// Three domains of order 1 with eight nodes each, "None" asked for.
TEST(Assignments, DefaultsOverEightNodes) {
  Case eightNodes;
  for (auto& direction : eightNodes.axes) direction.spacing = "0.125";
  ModelRun run(eightNodes);
  KX_DISTRIBUTION3D& m = run.model();
  for (Axis d : kx3d::kAxes) {
    ASSERT_EQ(m.domain(d).ENDNODE.v(), 8);
    EXPECT_EQ(m.usedOrder(d).v(), 1);
  }
  EXPECT_EQ(m.KX_DDX_SET1.v().Integers(), range(0, 8));
  EXPECT_EQ(m.KX_D2DX2_SET1.v().SetSize(), 0);
  EXPECT_EQ(m.KX_D2DY2_SET1.v().Integers(), Members{0});
  EXPECT_EQ(m.INTEGRALS.v().Strings(), std::vector<std::string>{"None"});
  for (KX_INTEGERSET* first : {&m.KX_IDX_SET1, &m.KX_IDY_SET1, &m.KX_IDZ_SET1, &m.KX_IDXDY_SET1, &m.KX_IDXDZ_SET1,
                               &m.KX_IDYDZ_SET1, &m.KX_IDXDYDZ_SET1})
    EXPECT_EQ(first->v().SetSize(), 0) << first->Name();
}

// The sets of the first pass come from the values before the call, those of
// the second from the values just assigned: one call on a fresh instance
// already ends with sets that fit its parameters.
TEST(Assignments, OneCallOnAFreshInstanceEndsConsistent) {
  kxhost::Session session(testing_distribution3d::library());
  KX_ModelType& main = session.create("DISTRIBUTION3D");
  session.createReferencedInstances(main);
  session.fix("XDOMAIN.HIGHESTORDERDERIVATIVE", "2");
  session.fix("INTEGRALS", "idxdy");
  session.setDims();
  auto& model = dynamic_cast<KX_DISTRIBUTION3D&>(main);
  for (int run = 0; run < 3; ++run)
    for (Axis d : kx3d::kAxes) {
      kxhost::beginAssignmentRun();
      model.domain(d).ExecuteAssignments(kxhost::Session::kTopLevel, 0);
    }
  ASSERT_EQ(model.HIGHESTORDERXDERIVATIVEUSED.v(), 0);  // nothing assigned yet
  kxhost::beginAssignmentRun();
  EXPECT_EQ(model.ExecuteAssignments(kxhost::Session::kTopLevel, 0), 0);
  EXPECT_EQ(model.HIGHESTORDERXDERIVATIVEUSED.v(), 2);
  EXPECT_GT(model.KX_D2DX2_SET1.v().SetSize(), 0);
  EXPECT_EQ(model.KX_IDXDY_SET1.v().Integers(), range(0, (*model.XDOMAIN).ENDNODE.v()));
  expectReferenceSets(model);
}

}  // namespace assignments_test
