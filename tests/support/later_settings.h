// Values that exist only once the assignments have run (a section's, say):
// fixed afterwards, then the assignments settle and the equations are set up
// again.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/driver.h"

namespace testing_settings {

using Settings = std::vector<std::pair<std::string, std::string>>;

inline void fixAfterAssignments(kxhost::Session& session, const Settings& settings) {
  if (settings.empty()) return;
  for (const auto& [path, value] : settings) session.fix(path, value);
  session.settleAssignments();
  session.setUpEquations();
}

}  // namespace testing_settings
