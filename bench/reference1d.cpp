/*
 * Reproduces the one-dimensional model's residuals or Jacobian values: walk writes the start row,
 * then for BFD1, CFD2, CFD4 or OCFE3 the first-derivative, second-derivative and integral rows in
 * the model's order through a Writer. Both outputs run the same walk, so their counts agree; any
 * other method name yields only the start row. For BFD1 with 4 sections of 8 nodes: 1 + 33 + 31 +
 * 32 = 97 equations.
 */
#include "reference.h"

#include "reference_rows.h"

namespace reference {

using namespace rows;

static Counts walk(const std::string& method, const Grid& grid, const Values& v, double* out, bool jacobian) {
  Writer w(out, jacobian);
  w.V = {v.value.data()};
  w.D = {v.ddx.data()};
  w.D2 = {v.d2dx2.data()};
  w.Q = {v.idx.data()};
  // Row for IDX at node 0, whose only Jacobian value is 1.0.
  w.row(v.idx[0]);  // the start value
  w.values({1.0});
  auto sections = [&](const auto& body) { forSections(grid, body); };
  auto elements = [&](int b, const auto& body) { forElements(grid, b, body); };
  if (method == "BFD1") {
    sections([&](int s, int b, int E, double h) {
      // Each later section's first node gets its forward row in the second block instead, as a
      // continuity row.
      if (s == 1) twoPointForward(w, b, h);
      for (int j = b + 1; j <= E; ++j) twoPointBackward(w, j, h);
    });
    sections([&](int s, int b, int E, double h) {
      for (int j = b + 1; j <= E - 1; ++j) secondDifference(w, j, h);
      if (s != 1) twoPointForward(w, b, h);
    });
    sections([&](int, int b, int E, double h) {
      for (int j = b; j <= E - 1; ++j) trapezoid(w, j, h);
    });
  } else if (method == "CFD2") {
    sections([&](int s, int b, int E, double h) {
      if (s == 1) forward3(w, b, h);
      for (int j = b + 1; j <= E - 1; ++j) central3(w, j, h);
      backward3(w, E, h);
    });
    sections([&](int s, int b, int E, double h) {
      for (int j = b + 1; j <= E - 1; ++j) secondDifference(w, j, h);
      if (s != 1) forward3(w, b, h);
    });
    sections([&](int, int b, int, double h) {
      elements(b, [&](int n) {
        interval1(w, n, h);
        interval2(w, n, h);
      });
    });
  } else if (method == "CFD4") {
    sections([&](int s, int b, int E, double h) {
      if (s == 1) forwardEnd5(w, b, h);
      secondNode5(w, b + 1, h);
      for (int j = b + 2; j <= E - 2; ++j) central5(w, j, h);
      oneAhead5(w, E - 1, h);
      backwardEnd5(w, E, h);
    });
    sections([&](int s, int b, int E, double h) {
      d2SecondNode5(w, b + 1, h);
      for (int j = b + 2; j <= E - 2; ++j) d2Central5(w, j, h);
      d2OneAhead5(w, E - 1, h);
      if (s != 1) forwardEnd5(w, b, h);
    });
    sections([&](int, int b, int, double h) { elements(b, [&](int n) { quarticIntervals(w, n, h); }); });
  } else if (method == "OCFE3") {
    // OCFE3 writes all three blocks section by section, not each block over all sections.
    sections([&](int s, int b, int, double h) {
      if (s == 1) ocfe3First(w, b, h);
      elements(b, [&](int n) {
        ocfe3Node1(w, n, h);
        ocfe3Node2(w, n, h);
        ocfe3Last(w, n, h);
      });
      elements(b, [&](int n) {
        // Only node 0 is skipped, having its row from the first block; every other element start,
        // section starts included, gets a continuity row.
        if (n != 0) ocfe3First(w, n, h);
        ocfe3Second1(w, n, h);
        ocfe3Second2(w, n, h);
      });
      elements(b, [&](int n) { ocfe3Intervals(w, n, h); });
    });
  }
  return w.counts;
}

Counts residuals(const std::string& method, const Grid& grid, const Values& v, double* out) {
  return walk(method, grid, v, out, false);
}

Counts jacobian(const std::string& method, const Grid& grid, const Values& v, double* out) {
  return walk(method, grid, v, out, true);
}

}  // namespace reference
