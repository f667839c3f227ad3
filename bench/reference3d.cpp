// The three-dimensional reference walk: the start values of IDX, then the
// method's groups along x, y and z, each block in the loops of the model's
// own group; every row is a one-dimensional row form along the group's
// direction, the two indices across it fixed.
#include "reference3d.h"

#include "reference_rows.h"

namespace reference3d {

namespace {

using namespace reference::rows;

constexpr int X = 0, Y = 1, Z = 2;

// The two directions across d, in index order.
struct Across {
  int first, second;
};
Across across(int d) { return d == X ? Across{Y, Z} : d == Y ? Across{X, Z} : Across{X, Y}; }

// The ranges of the indices across a group's direction d:
//   Nodes        [0 : END]
//   Bounded      {0} + INTERIOR + {END}
//   Continuity   INTERIOR across a direction before d, [1 : END - 1] across
//                one after it
enum class Range { Nodes, Bounded, Continuity };

// Which direction across d runs outside in the cross loops of a BFD1 group:
// those of the first-derivative rows, and those of the second-derivative and
// continuity rows (the model's table: along x z outside for both, along y z
// then x, along z y then x).
struct Nest {
  int firstDerivatives, secondDerivatives;
};
constexpr Nest kBFD1Nests[] = {{Z, Z}, {Z, X}, {Y, X}};

class Walk {
 public:
  Walk(const Grid& grid, const Values& v, double* out, bool jacobian) : w(out, jacobian), m_grid(grid), m_v(v) {
    for (int e = X; e <= Z; ++e) {
      const Direction& g = grid.axes[e];
      m_bounded[e].push_back(0);
      for (int i : g.interior)
        if (i != 0 && i != g.endNode()) m_bounded[e].push_back(i);
      m_bounded[e].push_back(g.endNode());
      for (int i = 0; i <= g.endNode(); ++i) m_nodes[e].push_back(i);
      m_inside[e].assign(m_nodes[e].begin() + 1, m_nodes[e].end() - 1);
    }
  }

  Writer w;

  // Group 1: IDX is zero on the face x = 0.
  void startValues() {
    for (int y = 0; y <= m_grid.axes[Y].endNode(); ++y)
      for (int z = 0; z <= m_grid.axes[Z].endNode(); ++z) {
        w.row(m_v.idx[m_grid.at(0, y, z)]);
        w.values({1.0});
      }
  }

  // Groups 8 to 10.
  void bfd1(int d) {
    const Direction& g = m_grid.axes[d];
    const Nest nest = kBFD1Nests[d];
    cross(d, Range::Nodes, nest.firstDerivatives, [&](int a, int b) {
      derivatives(d, a, b);
      forSections(g, [&](int s, int first, int last, double h) {
        if (s == 1) twoPointForward(w, first, h);
        for (int j = first + 1; j <= last; ++j) twoPointBackward(w, j, h);
      });
    });
    forSections(g, [&](int s, int first, int last, double h) {
      cross(d, Range::Bounded, nest.secondDerivatives, [&](int a, int b) {
        derivatives(d, a, b);
        for (int j = first + 1; j <= last - 1; ++j) secondDifference(w, j, h);
      });
      if (s == 1) return;
      cross(d, Range::Continuity, nest.secondDerivatives, [&](int a, int b) {
        derivatives(d, a, b);
        twoPointForward(w, first, h);
      });
    });
    if (d == X)
      idxLines([&] {
        forSections(g, [&](int, int first, int last, double h) {
          for (int j = first; j <= last - 1; ++j) trapezoid(w, j, h);
        });
      });
  }

  // Groups 32 to 34: the earlier direction across outside in every block but
  // the integrals.
  void ocfe3(int d) {
    const Direction& g = m_grid.axes[d];
    const int outer = across(d).first;
    cross(d, Range::Nodes, outer, [&](int a, int b) {
      derivatives(d, a, b);
      ocfe3FirstDerivatives(w, g);
    });
    forSections(g, [&](int, int first, int, double h) {
      forElements(g, first, [&](int n) {
        cross(d, Range::Bounded, outer, [&](int a, int b) {
          derivatives(d, a, b);
          ocfe3Second1(w, n, h);
          ocfe3Second2(w, n, h);
        });
        if (n == 0) return;
        cross(d, Range::Continuity, outer, [&](int a, int b) {
          derivatives(d, a, b);
          ocfe3First(w, n, h);
        });
      });
    });
    if (d == X) idxLines([&] { ocfe3IntegralLine(w, g); });
  }

 private:
  // The line of an array along d through the indices a and b across it.
  Line line(const std::vector<double>& array, int d, int a, int b) const {
    const Across c = across(d);
    int at[3] = {0, 0, 0};
    at[c.first] = a;
    at[c.second] = b;
    const long stride = d == X ? static_cast<long>(m_grid.nodes(Y)) * m_grid.nodes(Z) : d == Y ? m_grid.nodes(Z) : 1;
    return Line{array.data() + m_grid.at(at[X], at[Y], at[Z]), stride};
  }

  // Points the writer at the lines the derivative rows read.
  void derivatives(int d, int a, int b) {
    w.V = line(m_v.value, d, a, b);
    w.D = line(m_v.first[d], d, a, b);
    w.D2 = line(m_v.second[d], d, a, b);
  }

  const std::vector<int>& indices(int d, Range range, int e) const {
    switch (range) {
      case Range::Nodes: return m_nodes[e];
      case Range::Bounded: return m_bounded[e];
      case Range::Continuity: return e < d ? m_grid.axes[e].interior : m_inside[e];
    }
    return m_nodes[e];
  }

  // body(a, b) for the indices across d over the range, the direction
  // `outer` outside the other.
  template <class Body>
  void cross(int d, Range range, int outer, const Body& body) const {
    const Across c = across(d);
    const std::vector<int>& as = indices(d, range, c.first);
    const std::vector<int>& bs = indices(d, range, c.second);
    if (outer == c.first)
      for (int a : as)
        for (int b : bs) body(a, b);
    else
      for (int b : bs)
        for (int a : as) body(a, b);
  }

  // body() on each line of the IDX rows, the writer pointed at it: z
  // outside y, both over [0 : END].
  template <class Body>
  void idxLines(const Body& body) {
    for (int z : m_nodes[Z])
      for (int y : m_nodes[Y]) {
        w.V = line(m_v.value, X, y, z);
        w.Q = line(m_v.idx, X, y, z);
        body();
      }
  }

  const Grid& m_grid;
  const Values& m_v;
  std::vector<int> m_nodes[3], m_bounded[3], m_inside[3];
};

Counts walk(const std::string& method, const Grid& grid, const Values& v, double* out, bool jacobian) {
  Walk walk(grid, v, out, jacobian);
  walk.startValues();
  for (int d = X; d <= Z; ++d) {
    if (method == "BFD1") walk.bfd1(d);
    if (method == "OCFE3") walk.ocfe3(d);
  }
  return walk.w.counts;
}

}  // namespace

Counts residuals(const std::string& method, const Grid& grid, const Values& v, double* out) {
  return walk(method, grid, v, out, false);
}

Counts jacobian(const std::string& method, const Grid& grid, const Values& v, double* out) {
  return walk(method, grid, v, out, true);
}

}  // namespace reference3d
