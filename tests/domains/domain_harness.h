// Shared by the domain tests: a domain driven by the host driver in a session
// of its own, the ten discretization methods with the grid each gives a unit
// domain of one section, and a text form of a whole grid for comparing two
// domains bitwise.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "domains/domain.h"
#include "host/driver.h"

namespace kxtest {

inline const kxhost::ModelLibrary& modelLibrary() {
  static const kxhost::ModelLibrary library(KX_LIBRARY_PATH);
  return library;
}

// Property values fixed through the driver, by path, in order.
using Fixes = std::vector<std::pair<std::string, std::string>>;

inline std::vector<int> range(int lo, int hi) {
  std::vector<int> members;
  for (int i = lo; i <= hi; ++i) members.push_back(i);
  return members;
}

inline std::vector<int> members(const KX_Set& set) { return set.v().Integers(); }
inline std::vector<int> members(const SUValue& set) { return set.Integers(); }

// 17 significant digits: equal texts mean bitwise-equal doubles (the sign of
// zero included).
inline std::string exact(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

inline void expectSameDouble(double actual, double expected, const std::string& what) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected))
      << what << ": " << exact(actual) << " instead of " << exact(expected);
}

// The type name of a domain to create (a tag, so that a braced list of fixes
// reads unambiguously).
struct DomainType {
  const char* name = "DOMAIN";
};

// A domain (or length or angle domain) created through its factory as the
// main instance of a session of its own, with the fixes applied and its
// arrays dimensioned.
class TestDomain {
 public:
  explicit TestDomain(const Fixes& fixes = {}, DomainType type = {})
      : m_session(modelLibrary()), m_domain(dynamic_cast<KX_DOMAIN&>(m_session.create(type.name))) {
    fix(fixes);
    m_session.setDims();
  }

  KX_DOMAIN& domain() const { return m_domain; }
  kxhost::Session& session() { return m_session; }
  KX_SECTIONDATAMODEL& section(int s) const { return (*m_domain.SECTION)(s); }
  double value(int node) const { return (*m_domain.VALUE)(node).v(); }
  int sections() const { return m_domain.NUMSECTIONS.v(); }
  int endNode() const { return m_domain.ENDNODE.v(); }

  void fix(const Fixes& fixes) {
    for (const auto& [path, text] : fixes) m_session.fix(path, text);
  }
  int settle() { return m_session.settleAssignments(); }
  // One ExecuteAssignments call in a run of its own, as the driver makes it.
  void executeOnce() {
    kxhost::beginAssignmentRun();
    m_domain.ExecuteAssignments(kxhost::Session::kTopLevel, 0);
  }

  // Everything the assignments produce, over the members of the index sets,
  // one line per value.
  std::string grid() const {
    std::string text;
    auto line = [&](const std::string& name, const std::string& value) { text += name + " = " + value + "\n"; };
    auto set = [](const std::vector<int>& members) {
      std::string out = "{";
      for (int m : members) out += (out.size() > 1 ? " " : "") + std::to_string(m);
      return out + "}";
    };
    KX_DOMAIN& d = m_domain;
    line("KX_SECTION_SET1", set(members(d.KX_SECTION_SET1)));
    line("KX_VALUE_SET1", set(members(d.KX_VALUE_SET1)));
    line("KX_POLYPOINT_SET1", set(members(d.KX_POLYPOINT_SET1)));
    line("LENGTH", exact((*d.LENGTH).v()));
    line("SPACINGPREFERENCE", exact((*d.SPACINGPREFERENCE).v()));
    line("MINNODECOUNT", std::to_string(d.MINNODECOUNT.v()));
    line("NUMPOLYPOINTS", std::to_string(d.NUMPOLYPOINTS.v()));
    line("HIGHESTORDERDERIVATIVE", std::to_string(d.HIGHESTORDERDERIVATIVE.v()));
    line("INTERIOR", set(members(d.INTERIOR)));
    line("ENDNODE", std::to_string(d.ENDNODE.v()));
    for (int p : members(d.KX_POLYPOINT_SET1)) line("POLYPOINT(" + std::to_string(p) + ")", exact(d.POLYPOINT(p).v()));
    for (int j : members(d.KX_VALUE_SET1)) line("VALUE(" + std::to_string(j) + ")", exact(value(j)));
    for (int s : members(d.KX_SECTION_SET1)) {
      KX_SECTIONDATAMODEL& S = section(s);
      const std::string at = "SECTION(" + std::to_string(s) + ").";
      line(at + "LOCATION", exact((*S.LOCATION).v()));
      line(at + "SPACINGPREFERENCE", exact((*S.SPACINGPREFERENCE).v()));
      line(at + "SPACINGUSED", exact((*S.SPACINGUSED).v()));
      line(at + "LENGTH", exact(S.LENGTH.v()));
      line(at + "NODECOUNT", std::to_string(S.NODECOUNT.v()));
      line(at + "BASE", std::to_string(S.BASE.v()));
      line(at + "NUMELEMENTS", std::to_string(S.NUMELEMENTS.v()));
      line(at + "ELEMENTLENGTH", exact(S.ELEMENTLENGTH.v()));
      line(at + "INTERIOR", set(members(S.INTERIOR)));
    }
    return text;
  }

 private:
  kxhost::Session m_session;
  KX_DOMAIN& m_domain;
};

// The ten methods and what each gives a domain of length 1.0 and one section.
struct Method {
  const char* name;
  int minNodeCount;
  int polyPoints;
  std::vector<double> polyPoint;
  int nodeCount;
  int elements;
  double elementLength;
  std::vector<int> interiorWithSecondDerivative;
  // Collocation: the element length is (P + 1) spacings, and element
  // boundaries are left out of the interior with a second derivative.
  bool collocation;
};

inline const std::vector<Method>& methods() {
  static const std::vector<Method> table = {
      {"BFD1", 2, 0, {}, 8, 8, 0.125, range(1, 7), false},
      {"FFD1", 2, 0, {}, 8, 8, 0.125, range(1, 7), false},
      {"BFD2", 2, 1, {0.5}, 8, 4, 0.125, range(1, 7), false},
      {"FFD2", 2, 1, {0.5}, 8, 4, 0.125, range(1, 7), false},
      {"CFD2", 2, 1, {0.5}, 8, 4, 0.125, range(1, 7), false},
      {"CFD4", 4, 3, {0.25, 0.5, 0.75}, 8, 2, 0.125, range(1, 7), false},
      {"UBFD4", 4, 3, {0.25, 0.5, 0.75}, 8, 2, 0.125, range(1, 7), false},
      {"OCFE2", 2, 1, {0.5}, 8, 4, 0.25, {1, 3, 5, 7}, true},
      {"OCFE3", 3, 2, {0.21132, 0.78868}, 9, 3, (1.0 / 9) * 3, {1, 2, 4, 5, 7, 8}, true},
      {"OCFE4", 4, 3, {0.1127, 0.5, 0.8873}, 8, 2, 0.5, {1, 2, 3, 5, 6, 7}, true},
  };
  return table;
}

inline std::vector<const char*> methodNames() {
  std::vector<const char*> names;
  for (const Method& m : methods()) names.push_back(m.name);
  return names;
}

inline const Method& method(const std::string& name) {
  for (const Method& m : methods())
    if (name == m.name) return m;
  throw std::invalid_argument("no method " + name);
}

}  // namespace kxtest
