// Runs a one-dimensional distribution over a domain through the driver, with
// the equation registry recording every declaration.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "distribution1d/distribution1d.h"
#include "host/driver.h"

namespace testing_distribution {

inline kxhost::ModelLibrary& library() {
  static kxhost::ModelLibrary lib(KX_LIBRARY_PATH);
  return lib;
}

inline bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

struct Case {
  std::string method = "BFD1";
  int sections = 1;
  // The derivative order the equations use (HIGHESTORDERXDERIVATIVEUSED): 0
  // with the declared order fixed at 0, 1 by default, 2 with the domain's
  // order fixed at 2.
  int used = 1;
  bool idx = false;
  // With used 2: the declared order fixed at 1 (the continuity rows of the
  // collocation methods then stay away).
  bool declaredOrderOne = false;
  std::vector<std::pair<std::string, std::string>> settings;  // further fixed values
};

inline std::string describe(const Case& s) {
  return s.method + " sections " + std::to_string(s.sections) + " used " + std::to_string(s.used) +
         (s.idx ? " idx" : "") + (s.declaredOrderOne ? " declared 1" : "");
}

class ModelRun {
 public:
  explicit ModelRun(const Case& setup) : m_session(std::make_unique<kxhost::Session>(library())) {
    kxhost::EquationRegistry::instance().setRecording(true);
    KX_ModelType& main = m_session->create("DISTRIBUTION1D");
    m_session->createReferencedInstances(main);
    m_session->fix("XDOMAIN.DISCRETIZATIONMETHOD", setup.method);
    m_session->fix("XDOMAIN.NUMSECTIONS", std::to_string(setup.sections));
    if (setup.used == 0) m_session->fix("HIGHESTORDERXDERIVATIVE", "0");
    if (setup.used == 2) m_session->fix("XDOMAIN.HIGHESTORDERDERIVATIVE", "2");
    if (setup.declaredOrderOne) m_session->fix("HIGHESTORDERXDERIVATIVE", "1");
    if (setup.idx) m_session->fix("INTEGRALS", "idx");
    for (const auto& [path, value] : setup.settings) m_session->fix(path, value);
    m_session->setDims();
    m_session->settleAssignments();
    m_session->setUpEquations();
  }

  kxhost::Session& session() { return *m_session; }
  KX_DISTRIBUTION1D& model() { return static_cast<KX_DISTRIBUTION1D&>(m_session->main()); }
  KX_DOMAIN& domain() { return *model().XDOMAIN; }
  const std::vector<kxhost::EquationRecord>& records() const {
    return kxhost::EquationRegistry::instance().records();
  }
  int groupBase() { return model().GroupBase(); }

 private:
  std::unique_ptr<kxhost::Session> m_session;
};

}  // namespace testing_distribution
