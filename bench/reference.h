// The reference of the benchmarks: the same residuals and Jacobian values as
// the distribution's equations (same formulas, same count), computed by plain
// loops over flat arrays of doubles, with no host objects.
#pragma once

#include <initializer_list>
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

// Writes residuals or Jacobian values in the order of a model's walk.
class Output {
 public:
  Output(double* out, bool jacobian) : m_out(out), m_jacobian(jacobian) {}
  void row(double residual) {
    if (!m_jacobian) m_out[counts.equations] = residual;
    ++counts.equations;
  }
  void values(std::initializer_list<double> jacobianValues) {
    if (m_jacobian)
      for (double x : jacobianValues) m_out[counts.nonZeros++] = x;
    else
      counts.nonZeros += static_cast<int>(jacobianValues.size());
  }
  Counts counts;

 private:
  double* m_out;
  bool m_jacobian;
};
Counts residuals(const std::string& method, const Grid& grid, const Values& v, double* out);
Counts jacobian(const std::string& method, const Grid& grid, const Values& v, double* out);

}  // namespace reference
