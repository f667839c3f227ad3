// The host's grid bound lowered for one test, its default restored after it,
// so that a test can reach the bound with a small grid.
#pragma once

#include "host/values.h"

namespace testing_limits {

class GridBound {
 public:
  explicit GridBound(long long bound) { kxhost::setGridBound(bound); }
  GridBound(const GridBound&) = delete;
  GridBound& operator=(const GridBound&) = delete;
  ~GridBound() { kxhost::setGridBound(0); }
};

}  // namespace testing_limits
