// Groups 29 to 37: the rows of the three collocation methods along x, y and
// z, in the frame of methodGroup. One walk serves the nine groups; what
// differs between them stands in the tables below: the statement numbers,
// the one loop order that is a group's own, and the element rule of each
// method (its row forms, which equations/row_forms.h holds). Each method's
// walks are compiled in a file of their own (statements_ocfe2.cpp, ...), so
// that the three build side by side.
//
// The nest every collocation group keeps, outermost first (a, b the indices
// across the group's direction d in index order; s, e, n the section, the
// element and the element's first node):
//   first derivatives   the cross loops over [0 : END] (their order per group),
//                       s; at b of section 1 the first-node row, then per
//                       element its rows at n+1 .. n+P+1
//   second derivatives  s, e, n; a, b over {0} + INTERIOR + {END}: the rows at
//                       the element's interior points; then, unless n is node
//                       0 and only when d's declared order is exactly 2, the
//                       continuity row at n (the first-node row over this
//                       element) for a, b over their continuity ranges
//   integrals           per integral asked for: the later cross index
//                       outside, s, e, n; one row per interval of the element
#pragma once

#include <tuple>
#include <utility>

#include "distribution3d/statements.h"

namespace kx3d::collocation {

using kx::Node;
using kx3d::Axis;
using kx3d::CrossRange;
using kx3d::Integral;
namespace rows = kx::rows;

// One collocation group: its direction, its statements and the outer cross
// loop of its first-derivative rows. The rows of a block are numbered on from
// its first statement, in the order they stand in the element rule.
struct CollocationGroup {
  Axis d;
  int firstNode;           // at b of section 1
  int elementDerivatives;  // the first of an element's first-derivative rows
  int secondDerivatives;   // the first of an element's second-derivative rows
  int continuity;
  Axis firstDerivativesOuter;
  // The first row of each integral built along d, in the order they are asked.
  struct IntegralRows {
    Integral k;
    int first;
  };
  IntegralRows integrals[4];

  int integralRows(Integral k) const {
    for (const IntegralRows& rows : integrals)
      if (rows.k == k) return rows.first;
    return 0;
  }
};

// x runs its first-derivative rows with z outside y under OCFE2 and with y
// outside z under OCFE3 and OCFE4; y and z run x outside.
// clang-format off
// {direction, first node, element rows, second-derivative rows, continuity,
//  outer loop of the first-derivative rows, {integral, its first row}...}
constexpr CollocationGroup kOCFE2[] = {
    {Axis::X, 254, 255, 257, 258, Axis::Z,
     {{Integral::IDX, 259}}},
    {Axis::Y, 261, 262, 264, 265, Axis::X,
     {{Integral::IDY, 266}, {Integral::IDXDY, 268}}},
    {Axis::Z, 270, 271, 273, 274, Axis::X,
     {{Integral::IDZ, 275}, {Integral::IDXDZ, 277}, {Integral::IDYDZ, 279}, {Integral::IDXDYDZ, 281}}},
};

constexpr CollocationGroup kOCFE3[] = {
    {Axis::X, 283, 284, 287, 289, Axis::Y,
     {{Integral::IDX, 290}}},
    {Axis::Y, 293, 294, 297, 299, Axis::X,
     {{Integral::IDY, 300}, {Integral::IDXDY, 303}}},
    {Axis::Z, 306, 307, 310, 312, Axis::X,
     {{Integral::IDZ, 313}, {Integral::IDXDZ, 316}, {Integral::IDYDZ, 319}, {Integral::IDXDYDZ, 322}}},
};

constexpr CollocationGroup kOCFE4[] = {
    {Axis::X, 325, 326, 330, 333, Axis::Y,
     {{Integral::IDX, 334}}},
    {Axis::Y, 338, 339, 343, 346, Axis::X,
     {{Integral::IDY, 347}, {Integral::IDXDY, 351}}},
    {Axis::Z, 355, 356, 360, 363, Axis::X,
     {{Integral::IDZ, 364}, {Integral::IDXDZ, 368}, {Integral::IDYDZ, 372}, {Integral::IDXDYDZ, 376}}},
};
// clang-format on

inline const CollocationGroup& groupAlong(const CollocationGroup (&groups)[3], Axis d) {
  return groups[static_cast<int>(d)];
}

// The element rules: the first-node row (also the continuity row), then the
// rows of the element that starts at node n, block by block, each block's
// rows in the order they are numbered.

struct OCFE2 {
  static constexpr const char* kName = "OCFE2";
  KX_ALWAYS_INLINE static auto firstNode(auto d, auto v, Node n, auto h) { return rows::ocfe2FirstNode(d, v, n, h); }
  KX_ALWAYS_INLINE static auto derivatives(auto d, auto v, Node n, auto h) {
    return std::tuple(rows::ocfe2MidNode(d, v, n, h), rows::ocfe2LastNode(d, v, n, h));
  }
  KX_ALWAYS_INLINE static auto secondDerivatives(auto d2, auto v, Node n, auto h) {
    return std::tuple(rows::ocfe2SecondDerivative(d2, v, n, h));
  }
  KX_ALWAYS_INLINE static auto integrals(auto q, auto f, Node n, auto h) {
    return std::tuple(rows::ocfe2Interval1(q, f, n, h), rows::ocfe2Interval2(q, f, n, h));
  }
};

struct OCFE3 {
  static constexpr const char* kName = "OCFE3";
  KX_ALWAYS_INLINE static auto firstNode(auto d, auto v, Node n, auto h) { return rows::ocfe3FirstNode(d, v, n, h); }
  KX_ALWAYS_INLINE static auto derivatives(auto d, auto v, Node n, auto h) {
    return std::tuple(rows::ocfe3Node1(d, v, n, h), rows::ocfe3Node2(d, v, n, h), rows::ocfe3LastNode(d, v, n, h));
  }
  KX_ALWAYS_INLINE static auto secondDerivatives(auto d2, auto v, Node n, auto h) {
    return std::tuple(rows::ocfe3SecondDerivative1(d2, v, n, h), rows::ocfe3SecondDerivative2(d2, v, n, h));
  }
  KX_ALWAYS_INLINE static auto integrals(auto q, auto f, Node n, auto h) {
    return std::tuple(rows::ocfe3Interval1(q, f, n, h), rows::ocfe3Interval2(q, f, n, h),
                      rows::ocfe3Interval3(q, f, n, h));
  }
};

struct OCFE4 {
  static constexpr const char* kName = "OCFE4";
  KX_ALWAYS_INLINE static auto firstNode(auto d, auto v, Node n, auto h) { return rows::ocfe4FirstNode(d, v, n, h); }
  KX_ALWAYS_INLINE static auto derivatives(auto d, auto v, Node n, auto h) {
    return std::tuple(rows::ocfe4Node1(d, v, n, h), rows::ocfe4Node2(d, v, n, h), rows::ocfe4Node3(d, v, n, h),
                      rows::ocfe4LastNode(d, v, n, h));
  }
  KX_ALWAYS_INLINE static auto secondDerivatives(auto d2, auto v, Node n, auto h) {
    return std::tuple(rows::ocfe4SecondDerivative1(d2, v, n, h), rows::ocfe4SecondDerivative2(d2, v, n, h),
                      rows::ocfe4SecondDerivative3(d2, v, n, h));
  }
  KX_ALWAYS_INLINE static auto integrals(auto q, auto f, Node n, auto h) {
    return std::tuple(rows::ocfe4Interval1(q, f, n, h), rows::ocfe4Interval2(q, f, n, h),
                      rows::ocfe4Interval3(q, f, n, h), rows::ocfe4Interval4(q, f, n, h));
  }
};

// The rows of a block, numbered on from its first statement.
template <class... Trees, std::size_t... k>
KX_ALWAYS_INLINE auto numberedRows(int first, const std::tuple<Trees...>& trees, std::index_sequence<k...>) {
  return std::tuple(kx::row(first + static_cast<int>(k), std::get<k>(trees))...);
}
template <class... Trees>
KX_ALWAYS_INLINE auto numberedRows(int first, const std::tuple<Trees...>& trees) {
  return numberedRows(first, trees, std::index_sequence_for<Trees...>());
}

// The walk of one collocation group, in the nest at the head of this file.
template <class Rule, class Sink>
void walkCollocation(KX_DISTRIBUTION3D& model, const CollocationGroup& g, const kx::GroupEquations<Sink>& eq) {
  const Axis d = g.d;
  const Axis earlierAcross = kx3d::across(d).first;
  auto forElementsOf = [&](const kx::Section& s, const auto& body) { kx::forElements(model.domain(d), s, body); };
  model.methodGroup(
      Rule::kName, d,
      [&] {
        model.forCross(d, CrossRange::Nodes, g.firstDerivativesOuter, eq, [&](Node a, Node b) {
          kx::forSections(model.domain(d), [&](const kx::Section& s) {
            if (s.number() == 1) eq(g.firstNode, Rule::firstNode(model.D(d, a, b), model.V(d, a, b), s.b(), s.h()));
            kx::forElementBlocks(eq, model.domain(d), s, [&](Node n) {
              return numberedRows(g.elementDerivatives,
                                  Rule::derivatives(model.D(d, a, b), model.V(d, a, b), n, s.h()));
            });
          });
        });
      },
      [&] {
        const kx3d::CrossNodes bounded = kx3d::crossGroups(model, d, CrossRange::Bounded);
        const kx3d::CrossNodes continuity = kx3d::crossGroups(model, d, CrossRange::Continuity);
        // Every element's blocks are the element before's moved along d.
        kx::forSections(model.domain(d), [&](const kx::Section& s) {
          eq.passes([&] {
            forElementsOf(s, [&](Node n) {
              model.forCrossBlocks(bounded, earlierAcross, eq, [&](Node a, Node b) {
                return numberedRows(g.secondDerivatives,
                                    Rule::secondDerivatives(model.D2(d, a, b), model.V(d, a, b), n, s.h()));
              });
              if (n == 0 || model.declaredOrder(d).v() != 2) return;
              model.forCrossBlocks(continuity, earlierAcross, eq, [&](Node a, Node b) {
                return std::tuple(
                    kx::row(g.continuity, Rule::firstNode(model.D(d, a, b), model.V(d, a, b), n, s.h())));
              });
            });
          });
        });
      },
      [&](Integral k) {
        model.forIntegralLines(k, eq, [&](Node a, Node b) {
          kx::forSections(model.domain(d), [&](const kx::Section& s) {
            kx::forElementBlocks(eq, model.domain(d), s, [&](Node n) {
              return numberedRows(g.integralRows(k),
                                  Rule::integrals(model.Q(k, a, b), model.integrand(k, a, b), n, s.h()));
            });
          });
        });
      });
}

}  // namespace kx3d::collocation
