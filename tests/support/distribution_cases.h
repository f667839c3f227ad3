// The cases the walk tests of the multi-dimensional distributions run: per
// direction the domain's method, sections and grid and the derivative
// orders, and the integrals asked for; their text, test names and the values
// they fix; and the check that each statement stands in its group.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/equations.h"
#include "support/text.h"

namespace testing_cases {

const char* const kMethods[] = {"BFD1", "BFD2", "FFD1", "FFD2", "CFD2", "CFD4", "UBFD4", "OCFE2", "OCFE3", "OCFE4"};

// The directions' letters, in index order.
inline const char* letterOf(std::size_t d) { return d == 0 ? "X" : d == 1 ? "Y" : "Z"; }

using Fixes = std::vector<std::pair<std::string, std::string>>;

// One direction's domain and orders.
struct Direction {
  std::string method = "BFD1";
  int sections = 1;
  // HIGHESTORDER<d>DERIVATIVEUSED: 0 with the declared order fixed at 0, 1
  // by default, 2 with the domain's order fixed at 2 (its INTERIOR then
  // leaves out section and, for collocation, element boundaries).
  int used = 1;
  // With used 2: the declared order fixed at 1 (the collocation continuity
  // rows then stay away).
  bool declaredOrderOne = false;
  // The domain's SPACINGPREFERENCE, relative to a section: 0.5 gives each
  // section its method's least node count (2 to 4 nodes), 0.2 four or five.
  std::string spacing = "0.5";
};

template <std::size_t N>
struct Case {
  std::array<Direction, N> axes;
  // Fixed INTEGRALS, names separated by commas; empty keeps the model's own
  // "None".
  std::string integrals;
  Fixes settings = {};  // further fixed values, by path, after the rest
};

template <std::size_t N>
std::string describe(const Case<N>& c) {
  std::string text;
  for (std::size_t d = 0; d < N; ++d) {
    const Direction& a = c.axes[d];
    text += std::string(letterOf(d)) + " " + a.method + " s" + std::to_string(a.sections) + " u" +
            std::to_string(a.used) + (a.declaredOrderOne ? " d1" : "") + " h" + a.spacing + " ";
  }
  text += c.integrals.empty() ? "None" : c.integrals;
  for (const auto& [path, value] : c.settings) text += " " + path + "=" + value;
  return text;
}

template <std::size_t N>
void PrintTo(const Case<N>& c, std::ostream* out) {
  *out << describe(c);
}

// A name usable as a test name.
template <std::size_t N>
std::string testName(const Case<N>& c) {
  return testing_text::testName(describe(c));
}

// The values a case fixes, by path from the model, in the order they are
// fixed.
template <std::size_t N>
Fixes fixesOf(const Case<N>& c) {
  Fixes fixes;
  for (std::size_t d = 0; d < N; ++d) {
    const Direction& a = c.axes[d];
    const std::string domain = std::string(letterOf(d)) + "DOMAIN.";
    const std::string declaredOrder = std::string("HIGHESTORDER") + letterOf(d) + "DERIVATIVE";
    fixes.push_back({domain + "DISCRETIZATIONMETHOD", a.method});
    fixes.push_back({domain + "NUMSECTIONS", std::to_string(a.sections)});
    fixes.push_back({domain + "SPACINGPREFERENCE", a.spacing});
    if (a.used == 0) fixes.push_back({declaredOrder, "0"});
    if (a.used == 2) fixes.push_back({domain + "HIGHESTORDERDERIVATIVE", "2"});
    if (a.declaredOrderOne) fixes.push_back({declaredOrder, "1"});
  }
  if (!c.integrals.empty()) fixes.push_back({"INTEGRALS", c.integrals});
  fixes.insert(fixes.end(), c.settings.begin(), c.settings.end());
  return fixes;
}

// A set of nodes within 1 to `last`, as text to fix a domain's INTERIOR
// with: stretches of one and of two nodes in turn, a node left out between
// them, so that no two stretches form a group and a walk across the domain
// meets two groups for every five nodes.
inline std::string alternatingStretches(int last) {
  std::string text;
  int length = 1;
  for (int lo = 1; lo <= last; lo += length + 1, length = 3 - length)
    for (int q = lo; q < lo + length && q <= last; ++q) text += (text.empty() ? "" : ", ") + std::to_string(q);
  return "{" + text + "}";
}

inline std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Every recorded statement stands in its group, the group base plus
// groupOf(statement); the groups after the start groups hold method m's rows
// along direction d, in group startGroups + 1 + directions * m + d, and only
// where methodAlong(d), the method of d's domain, is m.
template <class GroupOf, class MethodAlong>
void expectStatementsInTheirGroups(const std::vector<kxhost::EquationRecord>& records, int base, int startGroups,
                                   int directions, const GroupOf& groupOf, const MethodAlong& methodAlong) {
  for (const kxhost::EquationRecord& r : records) {
    ASSERT_EQ(r.name.substr(0, 6), "KX_Eqn");
    const int g = groupOf(std::stoi(r.name.substr(6)));
    ASSERT_NE(g, 0) << r.name;
    EXPECT_EQ(r.group, base + g) << r.name;
    if (g <= startGroups) continue;
    const int method = (g - startGroups - 1) / directions, d = (g - startGroups - 1) % directions;
    EXPECT_EQ(lower(methodAlong(d)), lower(kMethods[method])) << r.name;
  }
}

}  // namespace testing_cases
