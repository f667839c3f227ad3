#include "reference3d.h"

#include "reference_rows.h"

namespace reference3d {

namespace {

double sqr(double x) { return x * x; }

// The nodes of one array along a direction, the other two indices fixed.
struct Line {
  const double* base;
  long long stride;
  double operator[](int q) const { return base[q * stride]; }
};

using Writer = reference::rows::Writer;

// The OCFE3 rows in the trees' grouping, over the nodes n to n+3 of a line.
void ocfe3FirstNode(Writer& w, const Line& D, const Line& V, int n, double h) {
  w.row((D[n] * h) - ((((-7.0 * V[n]) + (8.19615 * V[n + 1])) - (2.19615 * V[n + 2])) + V[n + 3]));
  w.values({h, D[n], 7.0, -8.19615, 2.19615, -1.0});
}

void ocfe3ElementDerivatives(Writer& w, const Line& D, const Line& V, int n, double h) {
  w.row((D[n + 1] * h) + ((0.73205 * V[n + 3]) - (((-2.73205 * V[n]) + (1.73205 * V[n + 1])) + (1.73205 * V[n + 2]))));
  w.values({h, D[n + 1], 0.73205, 2.73205, -1.73205, -1.73205});
  w.row((D[n + 2] * h) - ((((0.73205 * V[n]) - (1.73205 * V[n + 1])) - (1.73205 * V[n + 2])) + (2.73205 * V[n + 3])));
  w.values({h, D[n + 2], -0.73205, 1.73205, 1.73205, -2.73205});
  w.row((D[n + 3] * h) - ((((2.19615 * V[n + 1]) - V[n]) - (8.19615 * V[n + 2])) + (7.0 * V[n + 3])));
  w.values({h, D[n + 3], -2.19615, 1.0, 8.19615, -7.0});
}

void ocfe3SecondDerivatives(Writer& w, const Line& D2, const Line& V, int n, double h) {
  w.row((D2[n + 1] * sqr(h)) + ((4.3923 * V[n + 3]) - (((16.3923 * V[n]) - (24.0 * V[n + 1])) + (12.0 * V[n + 2]))));
  w.values({sqr(h), (h * 2.0) * D2[n + 1], 4.3923, -16.3923, 24.0, -12.0});
  w.row((D2[n + 2] * sqr(h)) - ((((-4.3923 * V[n]) + (12.0 * V[n + 1])) - (24.0 * V[n + 2])) + (16.3923 * V[n + 3])));
  w.values({sqr(h), (h * 2.0) * D2[n + 2], 4.3923, -12.0, 24.0, -16.3923});
}

void ocfe3Integrals(Writer& w, const Line& Q, const Line& V, int n, double h) {
  const double s1 = (((0.08978 * V[n]) + (0.12972 * V[n + 1])) - (0.01462 * V[n + 2])) + (0.00645 * V[n + 3]);
  w.row(Q[n + 1] - (h * s1));
  w.values({1.0, -s1, -0.08978 * h, -0.12972 * h, 0.01462 * h, -0.00645 * h});
  const double s2 = (((-0.09623 * V[n]) + (0.3849 * V[n + 1])) + (0.3849 * V[n + 2])) - (0.09623 * V[n + 3]);
  w.row(Q[n + 2] - (h * s2));
  w.values({1.0, -s2, 0.09623 * h, -0.3849 * h, -0.3849 * h, 0.09623 * h});
  const double s3 = (((0.00645 * V[n]) - (0.01462 * V[n + 1])) + (0.12972 * V[n + 2])) + (0.08978 * V[n + 3]);
  w.row(Q[n + 3] - (h * s3));
  w.values({1.0, -s3, -0.00645 * h, 0.01462 * h, -0.12972 * h, -0.08978 * h});
}

std::vector<int> range(int lo, int hi) {
  std::vector<int> out;
  for (int i = lo; i <= hi; ++i) out.push_back(i);
  return out;
}

// {0} + INTERIOR + {END}, in increasing order.
std::vector<int> bounded(const Direction& d) {
  std::vector<int> out{0};
  for (int i : d.interior)
    if (i != 0 && i != d.endNode()) out.push_back(i);
  out.push_back(d.endNode());
  return out;
}

// The OCFE3 group along direction d: first derivatives (the earlier direction
// across outside), second derivatives and continuity per element, and along
// x the IDX rows (the later direction across outside).
void ocfe3Group(Writer& w, const Grid& grid, const Values& v, int d) {
  const int first = d == 0 ? 1 : 0, second = d == 2 ? 1 : 2;
  const Direction& along = grid.axes[d];
  const long long stride = d == 0 ? static_cast<long long>(grid.nodes(1)) * grid.nodes(2) : d == 1 ? grid.nodes(2) : 1;
  auto line = [&](const std::vector<double>& array, int a, int b) {
    int at[3] = {0, 0, 0};
    at[first] = a;
    at[second] = b;
    return Line{array.data() + grid.at(at[0], at[1], at[2]), stride};
  };
  auto forElements = [&](auto&& body) {
    for (int s = 1; s <= along.sections; ++s)
      for (int e = 1; e <= along.nodesPerSection / (along.polyPoints + 1); ++e)
        body(s, (s - 1) * along.nodesPerSection + (e - 1) * (along.polyPoints + 1), along.h[s - 1]);
  };
  for (int a = 0; a <= grid.axes[first].endNode(); ++a)
    for (int b = 0; b <= grid.axes[second].endNode(); ++b) {
      const Line D = line(v.first[d], a, b), V = line(v.value, a, b);
      ocfe3FirstNode(w, D, V, 0, along.h[0]);
      forElements([&](int, int n, double h) { ocfe3ElementDerivatives(w, D, V, n, h); });
    }
  auto continuity = [&](int e) { return e < d ? grid.axes[e].interior : range(1, grid.axes[e].endNode() - 1); };
  forElements([&](int, int n, double h) {
    for (int a : bounded(grid.axes[first]))
      for (int b : bounded(grid.axes[second]))
        ocfe3SecondDerivatives(w, line(v.second[d], a, b), line(v.value, a, b), n, h);
    if (n == 0) return;
    for (int a : continuity(first))
      for (int b : continuity(second)) ocfe3FirstNode(w, line(v.first[d], a, b), line(v.value, a, b), n, h);
  });
  if (d != 0) return;
  for (int b = 0; b <= grid.axes[second].endNode(); ++b)
    for (int a = 0; a <= grid.axes[first].endNode(); ++a) {
      const Line Q = line(v.idx, a, b), V = line(v.value, a, b);
      forElements([&](int, int n, double h) { ocfe3Integrals(w, Q, V, n, h); });
    }
}

Counts walk(const std::string& method, const Grid& grid, const Values& v, double* out, bool jacobian) {
  Writer w(out, jacobian);
  // Group 1: IDX is zero on the face x = 0.
  for (int y = 0; y <= grid.axes[1].endNode(); ++y)
    for (int z = 0; z <= grid.axes[2].endNode(); ++z) {
      w.row(v.idx[grid.at(0, y, z)]);
      w.values({1.0});
    }
  // The finite-difference method (BFD1, groups 8 to 10) takes its place here
  // once the model's finite-difference groups exist.
  if (method == "OCFE3")
    for (int d = 0; d < 3; ++d) ocfe3Group(w, grid, v, d);
  return w.counts;
}

}  // namespace

Counts residuals(const std::string& method, const Grid& grid, const Values& v, double* out) {
  return walk(method, grid, v, out, false);
}

Counts jacobian(const std::string& method, const Grid& grid, const Values& v, double* out) {
  return walk(method, grid, v, out, true);
}

}  // namespace reference3d
