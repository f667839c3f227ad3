// Cost of the two-dimensional distribution's equation operations against a
// plain loop over flat arrays that computes the same residuals and Jacobian
// values, for a finite-difference and a collocation method along both
// directions.
#include "distribution2d/distribution2d.h"
#include "harness.h"
#include "reference.h"

namespace {

using Axis = KX_DISTRIBUTION2D::Axis;

const char* const kMethods[] = {"CFD2", "OCFE3"};
constexpr int kSections = 4;

// A distribution over about `perDirection` nodes along x and along y, four
// sections each, with all three blocks (declared order 2) and the three
// integrals, set up, with its reference data. The one-group rows evaluate
// the method's x group.
class Problem : public bench::Distribution {
 public:
  Problem(const std::string& method, int perDirection) : m_method(method) {
    setUp("DISTRIBUTION2D", fixes(method, 4), fixes(method, perDirection));
    m_model = &static_cast<KX_DISTRIBUTION2D&>(*model);
    m_grid.x = along(Axis::X);
    m_grid.y = along(Axis::Y);
    m_grid.interiorX = m_model->domain(Axis::X).INTERIOR.v().Integers();
    m_grid.interiorY = m_model->domain(Axis::Y).INTERIOR.v().Integers();
    readValues();
    // Groups after the start values: two per method, x first.
    finish(method, (m_grid.x.endNode() + 1) * (m_grid.y.endNode() + 1),
           m_model->GroupBase() + KX_DISTRIBUTION2D::kStartGroups + 1 + 2 * bench::methodNumber(method));
  }

  int reference(double* to, bool jacobian) const override {
    return jacobian ? reference::jacobian2d(m_method, m_grid, m_values, to).nonZeros
                    : reference::residuals2d(m_method, m_grid, m_values, to).equations;
  }

 private:
  static bench::Fixes fixes(const std::string& method, int perDirection) {
    bench::Fixes fixes = {{"INTEGRALS", "idx,idy,idxdy"}};
    for (std::string domain : {"XDOMAIN.", "YDOMAIN."})
      fixes.insert(fixes.end(), {{domain + "DISCRETIZATIONMETHOD", method},
                                 {domain + "NUMSECTIONS", std::to_string(kSections)},
                                 {domain + "SPACINGPREFERENCE", std::to_string(1.0 / perDirection)},
                                 {domain + "HIGHESTORDERDERIVATIVE", "2"}});
    return fixes;
  }

  reference::Grid along(Axis d) {
    KX_DOMAIN& domain = m_model->domain(d);
    reference::Grid g;
    g.sections = kSections;
    g.nodesPerSection = (*domain.SECTION)(1).NODECOUNT.v();
    g.polyPoints = domain.NUMPOLYPOINTS.v();
    for (int s = 1; s <= kSections; ++s) g.h.push_back((*domain.SECTION)(s).ELEMENTLENGTH.v());
    return g;
  }

  // Every element the equations read, flat; the second derivatives only
  // where their arrays have elements.
  void readValues() {
    const int nx = m_grid.x.endNode(), ny = m_grid.y.endNode();
    const std::size_t count = static_cast<std::size_t>(nx + 1) * (ny + 1);
    auto& v = m_values;
    for (auto* array : {&v.value, &v.ddx, &v.ddy, &v.d2dx2, &v.d2dy2, &v.idx, &v.idy, &v.idxdy})
      array->assign(count, 0.0);
    auto at = [ny](int i, int j) { return static_cast<std::size_t>(i) * (ny + 1) + j; };
    KX_DISTRIBUTION2D& m = *m_model;
    for (int i = 0; i <= nx; ++i)
      for (int j = 0; j <= ny; ++j) {
        v.value[at(i, j)] = (*m.VALUE)(i, j).v();
        v.ddx[at(i, j)] = m.DDX(i, j).v();
        v.ddy[at(i, j)] = m.DDY(i, j).v();
        v.idx[at(i, j)] = m.IDX(i, j).v();
        v.idy[at(i, j)] = m.IDY(i, j).v();
        v.idxdy[at(i, j)] = m.IDXDY(i, j).v();
      }
    for (int i : m.KX_D2DX2_SET1.v().Integers())
      for (int j : m.KX_D2DX2_SET2.v().Integers()) v.d2dx2[at(i, j)] = m.D2DX2(i, j).v();
    for (int i : m.KX_D2DY2_SET1.v().Integers())
      for (int j : m_grid.interiorY) v.d2dy2[at(i, j)] = m.D2DY2(i, j).v();
  }

  std::string m_method;
  KX_DISTRIBUTION2D* m_model = nullptr;
  reference::Grid2D m_grid;
  reference::Values2D m_values;
};

}  // namespace

// Ordered by method and grid size, so that each problem is built once; the
// argument is the node count along each direction (10^3 to 10^6 nodes).
void bench::registerAll() {
  for (const char* method : kMethods)
    for (int perDirection : {32, 100, 316, 1000}) bench::registerOperations<Problem>(method, perDirection, "XGroup");
}
