// The reference of the benchmarks: the same residuals and Jacobian values as
// the distributions' equations (same formulas, same count), computed by plain
// loops over flat arrays of doubles, with no host objects.
#pragma once

#include <string>
#include <vector>

namespace reference {

// A grid as the domain places it: sections of equal node count.
struct Grid {
  int sections = 1;
  int nodesPerSection = 8;  // NODECOUNT
  int polyPoints = 0;       // NUMPOLYPOINTS
  std::vector<double> h;    // ELEMENTLENGTH per section
  int endNode() const { return sections * nodesPerSection; }
};

struct Values {
  std::vector<double> value, ddx, d2dx2, idx;
};

// Residuals and Jacobian values of all three blocks (USED 2, "idx") and the
// start value; returns the counts written.
struct Counts {
  int equations = 0, nonZeros = 0;
};

Counts residuals(const std::string& method, const Grid& grid, const Values& v, double* out);
Counts jacobian(const std::string& method, const Grid& grid, const Values& v, double* out);

// A two-dimensional distribution with one method along x and y, all three
// blocks along both (declared order 2) and the three integrals. Each array
// is flat, element (i, j) at i * (y.endNode() + 1) + j; the interiors are
// the domains' INTERIOR sets.
struct Grid2D {
  Grid x, y;
  std::vector<int> interiorX, interiorY;
};

struct Values2D {
  std::vector<double> value, ddx, ddy, d2dx2, d2dy2, idx, idy, idxdy;
};

Counts residuals2d(const std::string& method, const Grid2D& grid, const Values2D& v, double* out);
Counts jacobian2d(const std::string& method, const Grid2D& grid, const Values2D& v, double* out);

}  // namespace reference
