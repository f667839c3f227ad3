// The reference of the three-dimensional benchmarks: the residuals and
// Jacobian values of the distribution's walk (the start values of IDX and
// the method's groups along x, y and z, all blocks, INTEGRALS "idx"), by
// plain loops over flat arrays of doubles, with no host objects.
#pragma once

#include <string>
#include <vector>

#include "reference.h"

namespace reference3d {

using reference::Counts;

// One direction's grid (sections of equal node count) and its INTERIOR.
struct Direction : reference::Grid {
  std::vector<int> interior;
};

struct Grid {
  Direction axes[3];
  int nodes(int d) const { return axes[d].endNode() + 1; }
  // The flat position of (x, y, z): the last index fastest.
  long long at(int x, int y, int z) const { return (static_cast<long long>(x) * nodes(1) + y) * nodes(2) + z; }
  long long size() const { return static_cast<long long>(nodes(0)) * nodes(1) * nodes(2); }
};

// Flat arrays over the grid; derivatives by direction.
struct Values {
  std::vector<double> value, idx;
  std::vector<double> first[3], second[3];
};

// The methods of the walk: "BFD1" or "OCFE3" along all three directions.
Counts residuals(const std::string& method, const Grid& grid, const Values& v, double* out);
Counts jacobian(const std::string& method, const Grid& grid, const Values& v, double* out);

}  // namespace reference3d
