// Cost of the three-dimensional distribution's equation operations against a
// plain loop over flat arrays that computes the same residuals and Jacobian
// values, on a cube of one section per direction, a finite-difference or a
// collocation method along all three directions, derivative order 2 and
// "idx".
#include <algorithm>
#include <cmath>

#include "distribution3d/distribution3d.h"
#include "harness.h"
#include "reference3d.h"

namespace {

const char* const kMethods[] = {"BFD1", "OCFE3"};

// The intervals per direction that give about `nodes` grid nodes: a whole
// number of three-interval elements for OCFE3, any number for BFD1.
int intervalsFor(const std::string& method, int nodes) {
  const int step = method == "OCFE3" ? 3 : 1;
  return std::max(2, step * static_cast<int>(std::lround((std::cbrt(nodes) - 1.0) / step)));
}

// A distribution over about `nodes` nodes, set up, with its reference data.
// The one-group rows evaluate the method's x group.
class Problem : public bench::Distribution {
 public:
  Problem(const std::string& method, int nodes) : m_method(method) {
    setUp("DISTRIBUTION3D", fixes(method, 27), fixes(method, nodes));
    m_model = &static_cast<KX_DISTRIBUTION3D&>(*model);
    readGrid();
    readValues();
    // Groups after the start values: three per method, x first.
    finish(method, static_cast<int>(m_grid.size()),
           m_model->GroupBase() + KX_DISTRIBUTION3D::kStartGroups + 1 + 3 * bench::methodNumber(method));
  }

  int reference(double* to, bool jacobian) const override {
    return jacobian ? reference3d::jacobian(m_method, m_grid, m_values, to).nonZeros
                    : reference3d::residuals(m_method, m_grid, m_values, to).equations;
  }

 private:
  static bench::Fixes fixes(const std::string& method, int nodes) {
    bench::Fixes fixes = {{"INTEGRALS", "idx"}};
    const std::string spacing = std::to_string(1.0 / intervalsFor(method, nodes));
    for (std::string domain : {"XDOMAIN.", "YDOMAIN.", "ZDOMAIN."})
      fixes.insert(fixes.end(), {{domain + "DISCRETIZATIONMETHOD", method},
                                 {domain + "SPACINGPREFERENCE", spacing},
                                 {domain + "HIGHESTORDERDERIVATIVE", "2"}});
    return fixes;
  }

  void readGrid() {
    for (kx3d::Axis d : kx3d::kAxes) {
      KX_DOMAIN& domain = m_model->domain(d);
      reference3d::Direction& direction = m_grid.axes[static_cast<int>(d)];
      direction.sections = domain.NUMSECTIONS.v();
      direction.nodesPerSection = (*domain.SECTION)(1).NODECOUNT.v();
      direction.polyPoints = domain.NUMPOLYPOINTS.v();
      for (int s = 1; s <= direction.sections; ++s) direction.h.push_back((*domain.SECTION)(s).ELEMENTLENGTH.v());
      direction.interior = domain.INTERIOR.v().Integers();
    }
  }

  // Every element the walk reads; the second derivatives only where the walk
  // has them, so that no element is made for the reference.
  void readValues() {
    const reference3d::Grid& grid = m_grid;
    reference3d::Values& v = m_values;
    KX_DISTRIBUTION3D& m = *m_model;
    const std::size_t size = static_cast<std::size_t>(grid.size());
    v.value.assign(size, 0.0);
    v.idx.assign(size, 0.0);
    for (int d = 0; d < 3; ++d) v.first[d].assign(size, 0.0), v.second[d].assign(size, 0.0);
    std::vector<bool> interior[3];
    for (int d = 0; d < 3; ++d) {
      interior[d].assign(static_cast<std::size_t>(grid.nodes(d)), false);
      for (int i : grid.axes[d].interior) interior[d][static_cast<std::size_t>(i)] = true;
    }
    auto bounded = [&](int d, int i) { return i == 0 || i == grid.axes[d].endNode() || interior[d][i]; };
    KX_DISTRIBUTION3D::DerivativeArray* second[] = {&m.D2DX2, &m.D2DY2, &m.D2DZ2};
    for (int x = 0; x < grid.nodes(0); ++x)
      for (int y = 0; y < grid.nodes(1); ++y)
        for (int z = 0; z < grid.nodes(2); ++z) {
          const auto at = static_cast<std::size_t>(grid.at(x, y, z));
          const int point[] = {x, y, z};
          v.value[at] = (*m.VALUE)(x, y, z).v();
          v.idx[at] = m.IDX(x, y, z).v();
          for (kx3d::Axis axis : kx3d::kAxes) {
            const int d = static_cast<int>(axis);
            v.first[d][at] = m.firstDerivative(axis)(x, y, z).v();
            bool read = interior[d][point[d]];
            for (int e = 0; e < 3; ++e) read = read && (e == d || bounded(e, point[e]));
            if (read) v.second[d][at] = (*second[d])(x, y, z).v();
          }
        }
  }

  std::string m_method;
  KX_DISTRIBUTION3D* m_model = nullptr;
  reference3d::Grid m_grid;
  reference3d::Values m_values;
};

}  // namespace

// Ordered by method and grid size, so that each problem is built once.
void bench::registerAll() {
  for (const char* method : kMethods)
    for (int nodes : {1000, 10000, 100000, 1000000}) bench::registerOperations<Problem>(method, nodes, "XGroup");
}
