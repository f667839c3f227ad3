// A node count the host cannot build is refused at the section where it is
// made, naming the section: its raw count (length over spacing, rounded),
// its count rounded up to whole elements of P + 1 nodes, and the running
// total of the sections so far, whose grid numbers its nodes from 0. The
// host's grid bound is lowered so that each edge is a small grid; either
// side of every edge is a row.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "domain_harness.h"
#include "support/grid_bound.h"
#include "support/text.h"

namespace node_count_limits_test {

using kxtest::Fixes;

struct Limit {
  const char* name;
  const char* model;
  const char* domain;  // the domain tested: "" for the main instance
  long long bound;     // the host's grid bound; 0 for its default
  Fixes first;         // before the first settling
  Fixes later;         // a section's own values, once it has settled
  const char* refusal; // the end of the host's error, or null where the grid is built
  int endNode;         // where it is built
};

void PrintTo(const Limit& l, std::ostream* out) { *out << l.name; }

Fixes lengthAtUnitSpacing(const char* method, const char* length) {
  return {{"DISCRETIZATIONMETHOD", method}, {"LENGTH", length}, {"SPACINGPREFERENCE", "1"}};
}

const char* const kPastBound = ", more than the host builds (1000)";

const std::vector<Limit>& limits() {
  static const std::string past = kPastBound;
  static const std::vector<std::string> refusals = {
      "SECTION(1): its 1000 nodes make a grid of 1001 nodes (0 to 1000)" + past,
      "SECTION(1): its length 1000.5 at a preferred spacing of 1 makes 1001 nodes" + past,
      "SECTION(1): its length 1000 at a preferred spacing of 1 makes 1000 nodes, 1002 in whole elements of 3 nodes" +
          past,
      "SECTION(1): its length 1 at a preferred spacing of 0.125 makes 8 nodes, 1001 in whole elements of 1001 nodes" +
          past,
      "SECTION(2): its 1000 nodes after the 8 of the sections before it make a grid of 1009 nodes (0 to 1008)" + past,
      "SECTION(2): its length 0.5 at a preferred spacing of 0.00025 makes 2000 nodes" + past,
      "SECTION(3): its 400 nodes after the 800 of the sections before it make a grid of 1201 nodes (0 to 1200)" + past,
      "YDOMAIN.SECTION(1): its length 1001 at a preferred spacing of 1 makes 1001 nodes" + past,
      "YDOMAIN.SECTION(1): its length 1 at a preferred spacing of 5e-04 makes 2000 nodes" + past,
      "ZDOMAIN.SECTION(1): its 1000 nodes make a grid of 1001 nodes (0 to 1000)" + past,
      "SECTION(1): a preferred spacing of 0 cannot place the nodes of its length 0.5: in a domain of length zero a "
      "spacing takes the sign of its section's own length",
      "SECTION(1): a preferred spacing of -0.1 cannot place the nodes of its length 0.5: in a domain of length zero a "
      "spacing takes the sign of its section's own length",
      "SECTION(2): its -5 nodes after the -2147483648 of the sections before it end the grid at node -2147483653, past "
      "the range of an int",
      "XDOMAIN.SECTION(1): its length 1 at a preferred spacing of 4.656612875245797e-10 makes 2147483647 nodes, more "
      "than the host builds (10000000)",
      "XDOMAIN.SECTION(1): its length 1 at a preferred spacing of 1e-07 makes 10000000 nodes, 10000002 in whole "
      "elements of 3 nodes, more than the host builds (10000000)",
  };
  static const std::vector<Limit> table = {
      // One section, P = 0: a raw count k places nodes 0 to k.
      {"BFD1 999 nodes", "DOMAIN", "", 1000, lengthAtUnitSpacing("BFD1", "998.5"), {}, nullptr, 999},
      {"BFD1 1000 nodes", "DOMAIN", "", 1000, lengthAtUnitSpacing("BFD1", "999.5"), {}, refusals[0].c_str(), 0},
      {"BFD1 raw count just within", "DOMAIN", "", 1000, lengthAtUnitSpacing("BFD1", "1000.25"), {},
       refusals[0].c_str(), 0},
      {"BFD1 raw count past", "DOMAIN", "", 1000, lengthAtUnitSpacing("BFD1", "1000.5"), {}, refusals[1].c_str(), 0},
      // Rounded up to whole elements: multiples of 2, 3 and 4 nodes.
      {"OCFE2 998 nodes", "DOMAIN", "", 1000, lengthAtUnitSpacing("OCFE2", "997.6"), {}, nullptr, 998},
      {"CFD2 rounded to 1000", "DOMAIN", "", 1000, lengthAtUnitSpacing("CFD2", "999"), {}, refusals[0].c_str(), 0},
      {"OCFE3 999 nodes", "DOMAIN", "", 1000, lengthAtUnitSpacing("OCFE3", "998"), {}, nullptr, 999},
      {"OCFE3 rounded past", "DOMAIN", "", 1000, lengthAtUnitSpacing("OCFE3", "1000"), {}, refusals[2].c_str(), 0},
      {"CFD4 996 nodes", "DOMAIN", "", 1000, lengthAtUnitSpacing("CFD4", "996"), {}, nullptr, 996},
      {"OCFE4 rounded to 1000", "DOMAIN", "", 1000, lengthAtUnitSpacing("OCFE4", "997"), {}, refusals[0].c_str(), 0},
      // The user's own number of polynomial points widens the elements.
      {"1000 polynomial points", "DOMAIN", "", 1000, {{"DISCRETIZATIONMETHOD", "OCFE3"}, {"NUMPOLYPOINTS", "1000"}},
       {}, refusals[3].c_str(), 0},
      // A section's own spacing, once the sections exist.
      {"section total past", "DOMAIN", "", 1000, {{"NUMSECTIONS", "2"}}, {{"SECTION(2).SPACINGPREFERENCE", "0.0005"}},
       refusals[4].c_str(), 0},
      {"section raw past", "DOMAIN", "", 1000, {{"NUMSECTIONS", "2"}}, {{"SECTION(2).SPACINGPREFERENCE", "0.00025"}},
       refusals[5].c_str(), 0},
      // Sections each within the bound, together past it.
      {"three sections past", "DOMAIN", "", 1000, {{"NUMSECTIONS", "3"}, {"LENGTH", "3"}, {"SPACINGPREFERENCE", "0.0025"}},
       {}, refusals[6].c_str(), 0},
      {"three sections within", "DOMAIN", "", 1000,
       {{"NUMSECTIONS", "3"}, {"LENGTH", "3"}, {"SPACINGPREFERENCE", "0.003003003003003003"}}, {}, nullptr, 999},
      // Along y and z of the distributions.
      {"2D y raw past", "DISTRIBUTION2D", "YDOMAIN", 1000,
       {{"YDOMAIN.LENGTH", "1001"}, {"YDOMAIN.SPACINGPREFERENCE", "1"}}, {}, refusals[7].c_str(), 0},
      {"2D y section past", "DISTRIBUTION2D", "YDOMAIN", 1000, {{"YDOMAIN.DISCRETIZATIONMETHOD", "UBFD4"}},
       {{"YDOMAIN.SECTION(1).SPACINGPREFERENCE", "0.0005"}}, refusals[8].c_str(), 0},
      {"3D z BFD2 rounded to 1000", "DISTRIBUTION3D", "ZDOMAIN", 1000,
       {{"ZDOMAIN.DISCRETIZATIONMETHOD", "BFD2"}, {"ZDOMAIN.LENGTH", "999.5"}, {"ZDOMAIN.SPACINGPREFERENCE", "1"}}, {},
       refusals[9].c_str(), 0},
      // A domain of length zero: a section's own length gives the way.
      {"zero length, zero spacing", "DOMAIN", "", 1000, {{"LENGTH", "0"}}, {{"SECTION(1).LENGTH", "0.5"}},
       refusals[10].c_str(), 0},
      {"zero length, spacing against", "DOMAIN", "", 1000, {{"LENGTH", "0"}, {"SPACINGPREFERENCE", "-0.1"}},
       {{"SECTION(1).LENGTH", "0.5"}}, refusals[11].c_str(), 0},
      {"zero length, spacing along", "DOMAIN", "", 1000, {{"LENGTH", "0"}, {"SPACINGPREFERENCE", "-0.1"}},
       {{"SECTION(1).LENGTH", "-0.5"}}, nullptr, 5},
      {"zero length, zero section", "DOMAIN", "", 1000, {{"LENGTH", "0"}}, {}, nullptr, 2},
      // Counts the user fixed below zero: the total leaves the integers.
      {"total below the integers", "DOMAIN", "", 1000, {{"NUMSECTIONS", "2"}},
       {{"SECTION(1).NODECOUNT", "-2147483648"}, {"SECTION(2).NODECOUNT", "-5"}}, refusals[12].c_str(), 0},
      // The host's own bound, with counts within the range of an int.
      {"CFD2 just within an int", "DISTRIBUTION1D", "XDOMAIN", 0, {{"XDOMAIN.DISCRETIZATIONMETHOD", "CFD2"}},
       {{"XDOMAIN.SECTION(1).SPACINGPREFERENCE", "4.656612875245797e-10"}}, refusals[13].c_str(), 0},
      {"OCFE3 the bound itself", "DISTRIBUTION1D", "XDOMAIN", 0,
       {{"XDOMAIN.DISCRETIZATIONMETHOD", "OCFE3"}, {"XDOMAIN.SPACINGPREFERENCE", "1e-7"}}, {}, refusals[14].c_str(), 0},
  };
  return table;
}

using testing_limits::GridBound;

class NodeCountLimit : public testing::TestWithParam<Limit> {};

TEST_P(NodeCountLimit, IsRefusedAtItsSectionOrBuilt) {
  const Limit& l = GetParam();
  const GridBound bound(l.bound);
  kxhost::Session session(kxtest::modelLibrary());
  session.createReferencedInstances(session.create(l.model));
  auto fix = [&](const Fixes& fixes) {
    for (const auto& [path, value] : fixes) session.fix(path, value);
  };
  fix(l.first);
  session.setDims();
  try {
    if (!l.later.empty()) {
      session.settleAssignments();
      fix(l.later);
      session.setDims();
    }
    session.settleAssignments();
  } catch (const kxhost::DriverError& error) {
    ASSERT_NE(l.refusal, nullptr) << error.what();
    const std::string message = error.what();
    const std::string refusal = l.refusal;
    EXPECT_TRUE(message.size() >= refusal.size() && message.compare(message.size() - refusal.size(), refusal.size(),
                                                                    refusal) == 0)
        << message;
    // Refused before the grid was made.
    auto& domain = dynamic_cast<KX_DOMAIN&>(l.domain[0] == '\0' ? session.main() : session.find(l.domain));
    EXPECT_LT((*domain.VALUE).SlotCount(), 1000u);
    return;
  }
  ASSERT_EQ(l.refusal, nullptr) << "the grid was built";
  auto& domain = dynamic_cast<KX_DOMAIN&>(session.main());
  EXPECT_EQ(domain.ENDNODE.v(), l.endNode);
  EXPECT_EQ((*domain.VALUE).SlotCount(), static_cast<unsigned>(l.endNode) + 1);
}

INSTANTIATE_TEST_SUITE_P(Table, NodeCountLimit, testing::ValuesIn(limits()),
                         [](const auto& info) { return testing_text::testName(info.param.name); });

}  // namespace node_count_limits_test
