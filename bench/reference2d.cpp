// The two-dimensional reference walk: the start values, then the method's x
// group and y group, each block with the loops of the model's statements.
#include "reference.h"
#include "reference_rows.h"

namespace reference {

using namespace rows;

namespace {

enum class Axis { X, Y };

class Walk {
 public:
  Walk(const Grid2D& grid, const Values2D& v, double* out, bool jacobian)
      : w(out, jacobian), m_grid(grid), m_v(v), m_stride(grid.y.endNode() + 1) {}

  Writer w;

  const Grid& along(Axis d) const { return d == Axis::X ? m_grid.x : m_grid.y; }
  int end(Axis d) const { return along(d).endNode(); }
  const std::vector<int>& interior(Axis d) const { return d == Axis::X ? m_grid.interiorX : m_grid.interiorY; }
  static Axis across(Axis d) { return d == Axis::X ? Axis::Y : Axis::X; }

  // The line along d through the index a across it.
  Line line(const std::vector<double>& array, Axis d, int a) const {
    return d == Axis::X ? Line{array.data() + a, m_stride} : Line{array.data() + static_cast<long>(a) * m_stride, 1};
  }
  // Points the writer at the derivative lines, or at the lines of an integral
  // (IDX along x, IDY or, with `lower`, IDXDY of IDX along y).
  void derivatives(Axis d, int a) {
    w.V = line(m_v.value, d, a);
    w.D = line(d == Axis::X ? m_v.ddx : m_v.ddy, d, a);
    w.D2 = line(d == Axis::X ? m_v.d2dx2 : m_v.d2dy2, d, a);
  }
  void integral(Axis d, int a, bool lower) {
    w.V = line(lower ? m_v.idx : m_v.value, d, a);
    w.Q = line(d == Axis::X ? m_v.idx : lower ? m_v.idxdy : m_v.idy, d, a);
  }

  // The sections and elements along d (forSections, forElements).
  template <class Body>
  void sections(Axis d, const Body& body) const {
    forSections(along(d), body);
  }
  template <class Body>
  void elements(Axis d, int b, const Body& body) const {
    forElements(along(d), b, body);
  }
  // {0} + INTERIOR + {END} across d.
  template <class Body>
  void bounded(Axis d, const Body& body) const {
    body(0);
    for (int a : interior(across(d))) body(a);
    body(end(across(d)));
  }
  // Along x every y node but the ends; along y the members of X.INTERIOR.
  template <class Body>
  void continuity(Axis d, const Body& body) const {
    if (d == Axis::X)
      for (int a = 1; a <= end(Axis::Y) - 1; ++a) body(a);
    else
      for (int a : interior(Axis::X)) body(a);
  }
  // The integral rows along d: IDX along x; IDY, then IDXDY (from x node 1)
  // along y; body(s, b, h) for each line and section.
  template <class Body>
  void integrals(Axis d, const Body& body) {
    for (bool lower : {false, true}) {
      if (d == Axis::X && lower) return;
      for (int a = lower ? 1 : 0; a <= end(across(d)); ++a) {
        integral(d, a, lower);
        sections(d, [&](int, int b, int, double h) { body(b, h); });
      }
    }
  }

  void startValues() {
    auto start = [&](const std::vector<double>& array, int i, int j) {
      w.row(array[static_cast<std::size_t>(i) * m_stride + j]);
      w.values({1.0});
    };
    for (int j = 0; j <= end(Axis::Y); ++j) start(m_v.idx, 0, j);
    for (int i = 0; i <= end(Axis::X); ++i) start(m_v.idy, i, 0);
    for (int j = 0; j <= end(Axis::Y); ++j) start(m_v.idxdy, 0, j);
    for (int i = 1; i <= end(Axis::X); ++i) start(m_v.idxdy, i, 0);
  }

  void cfd2(Axis d) {
    for (int a = 0; a <= end(across(d)); ++a) {
      derivatives(d, a);
      sections(d, [&](int s, int b, int E, double h) {
        if (s == 1) forward3(w, b, h);
        for (int k = b + 1; k <= E - 1; ++k) central3(w, k, h);
        backward3(w, E, h);
      });
    }
    sections(d, [&](int s, int b, int E, double h) {
      bounded(d, [&](int a) {
        derivatives(d, a);
        for (int k = b + 1; k <= E - 1; ++k) secondDifference(w, k, h);
      });
      if (s != 1)
        continuity(d, [&](int a) {
          derivatives(d, a);
          forward3(w, b, h);
        });
    });
    integrals(d, [&](int b, double h) {
      elements(d, b, [&](int n) {
        interval1(w, n, h);
        interval2(w, n, h);
      });
    });
  }

  void ocfe3(Axis d) {
    for (int a = 0; a <= end(across(d)); ++a) {
      derivatives(d, a);
      ocfe3FirstDerivatives(w, along(d));
    }
    sections(d, [&](int, int b, int, double h) {
      elements(d, b, [&](int n) {
        auto continuityRows = [&] {
          if (n == 0) return;
          continuity(d, [&](int a) {
            derivatives(d, a);
            ocfe3First(w, n, h);
          });
        };
        // Along x the continuity rows come first, along y last.
        if (d == Axis::X) continuityRows();
        bounded(d, [&](int a) {
          derivatives(d, a);
          ocfe3Second1(w, n, h);
          ocfe3Second2(w, n, h);
        });
        if (d == Axis::Y) continuityRows();
      });
    });
    integrals(d, [&](int b, double h) { elements(d, b, [&](int n) { ocfe3Intervals(w, n, h); }); });
  }

 private:
  const Grid2D& m_grid;
  const Values2D& m_v;
  long m_stride;
};

Counts walk(const std::string& method, const Grid2D& grid, const Values2D& v, double* out, bool jacobian) {
  Walk walk(grid, v, out, jacobian);
  walk.startValues();
  for (Axis d : {Axis::X, Axis::Y}) {
    if (method == "CFD2") walk.cfd2(d);
    if (method == "OCFE3") walk.ocfe3(d);
  }
  return walk.w.counts;
}

}  // namespace

Counts residuals2d(const std::string& method, const Grid2D& grid, const Values2D& v, double* out) {
  return walk(method, grid, v, out, false);
}

Counts jacobian2d(const std::string& method, const Grid2D& grid, const Values2D& v, double* out) {
  return walk(method, grid, v, out, true);
}

}  // namespace reference
