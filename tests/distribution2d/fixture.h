// A two-dimensional distribution driven by the host driver: created through
// its factory as the main instance of a session of its own, with its two
// domains created and connected by the driver.
#pragma once

#include <memory>

#include "distribution2d/distribution2d.h"
#include "host/driver.h"
#include "tests/domains/domain_harness.h"

namespace testing_distribution2d {

using kxtest::members;
using kxtest::range;

inline const kxhost::ModelLibrary& library() { return kxtest::modelLibrary(); }

// Property values fixed through the driver, by path from the model, in order.
using Fixes = kxtest::Fixes;

class ModelRun {
 public:
  // The fixes are applied and the arrays dimensioned; nothing is assigned yet.
  explicit ModelRun(const Fixes& fixes = {}) : m_session(std::make_unique<kxhost::Session>(library())) {
    KX_ModelType& main = m_session->create("DISTRIBUTION2D");
    m_session->createReferencedInstances(main);
    fix(fixes);
    m_session->setDims();
  }

  kxhost::Session& session() { return *m_session; }
  KX_DISTRIBUTION2D& model() const { return dynamic_cast<KX_DISTRIBUTION2D&>(m_session->main()); }
  KX_DOMAIN& X() const { return *model().XDOMAIN; }
  KX_DOMAIN& Y() const { return *model().YDOMAIN; }

  void fix(const Fixes& fixes) {
    for (const auto& [path, text] : fixes) m_session->fix(path, text);
  }
  int settle() { return m_session->settleAssignments(); }

 private:
  std::unique_ptr<kxhost::Session> m_session;
};

}  // namespace testing_distribution2d
