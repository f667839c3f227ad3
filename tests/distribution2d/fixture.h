// A two-dimensional distribution driven by the host driver: created through
// its factory as the main instance of a session of its own, with its two
// domains created and connected by the driver.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "distribution2d/distribution2d.h"
#include "host/driver.h"

namespace testing_distribution2d {

inline const kxhost::ModelLibrary& library() {
  static const kxhost::ModelLibrary lib(KX_LIBRARY_PATH);
  return lib;
}

// Property values fixed through the driver, by path from the model, in order.
using Fixes = std::vector<std::pair<std::string, std::string>>;

inline std::vector<int> range(int lo, int hi) {
  std::vector<int> members;
  for (long long i = lo; i <= hi; ++i) members.push_back(static_cast<int>(i));
  return members;
}

inline const std::vector<int>& members(const KX_Set& set) { return set.v().Integers(); }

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
