// Runs of rows: the rows a loop hands over at its steps q = lo .. hi, the
// same rows of the same statements at every step (a block), each tree naming
// its array elements at node numbers that move on by a fixed amount per step.
// Where the elements a row reads at step q lie at a fixed distance from those
// it reads at step lo in their arrays' value stores, for every step, a run
// reads them at those addresses: the lookups are made for a few steps instead
// of once per leaf and row, and the loop that remains is as plain as one over
// flat arrays. Values are still read afresh at every row.
#pragma once

#include <array>
#include <cstddef>
#include <tuple>

#include "equations/expression.h"
#include "host/arrays.h"

namespace kx {

// Shorter runs are not worth locating.
inline constexpr Node kShortestRun = 4;

// A row of a block: its statement and its tree.
template <class Tree>
struct Row {
  int statement;
  Tree tree;
};
template <TreeNode Tree>
KX_ALWAYS_INLINE Row<Tree> row(int statement, const Tree& tree) {
  return {statement, tree};
}

// How the node numbers of a block's leaves move from step to step: by one
// (q + constant: a loop over nodes) or by any fixed amount (a loop over
// elements).
enum class NodeStep { One, Fixed };

// The leaves of one row of a run, in tree order: at step s, leaf k is read at
// base[k][s * stride[k]]. Leaves of their own objects are read from them.
template <std::size_t L>
struct Run {
  std::array<const double*, L> base;  // filled by locateRun
  std::array<std::ptrdiff_t, L> stride;
};

template <std::size_t L>
class RunRead {
 public:
  RunRead(const Run<L>& run, std::ptrdiff_t step) : m_run(run), m_step(step) {}
  template <int leaf, class E>
  KX_ALWAYS_INLINE double value(const E&) const {
    return m_run.base[leaf][m_step * m_run.stride[leaf]];
  }

 private:
  const Run<L>& m_run;
  std::ptrdiff_t m_step;
};

template <std::size_t L>
KX_ALWAYS_INLINE RunRead<L> readAt(const Run<L>& run, std::ptrdiff_t step) {
  return {run, step};
}

template <class Tree>
using RunOf = Run<static_cast<std::size_t>(kLeafCount<Tree>)>;

// Finds the run of treeAt(lo) .. treeAt(lo + n - 1), n >= 2: true when every
// element leaf stays in one array and is stored at the first and the last
// step, the last as far from the first as a whole number of steps, and every
// value between stored. For index values that form one range in every
// dimension a value's position is affine in it, so that suffices. Over gapped
// values, moving by one node per step, the second step must lie one step on:
// positions are consecutive for consecutive values, so the distance at the
// last step holds only if no value of the run is missing. Moving by more,
// every step is checked.
// Out of line: made once per run, and kept out of the walks' flattened loops.
template <NodeStep step, class TreeAt>
[[gnu::noinline]] KX_INLINE_ALL bool locateRun(const TreeAt& treeAt, Node lo, Node n,
                                               RunOf<decltype(treeAt(lo))>& run) {
  using Tree = decltype(treeAt(lo));
  constexpr std::size_t L = static_cast<std::size_t>(kLeafCount<Tree>);
  LeafAddresses<L> first, last;
  treeAt(lo).template locate<0>(first);
  last.described = false;
  treeAt(lo + n - 1).template locate<0>(last);
  bool gapped = false;
  // A step's distance: the quotient found in floating point (exact for any
  // distance a store holds) and checked in integers, with no division per
  // leaf.
  const double perStep = 1.0 / static_cast<double>(n - 1);
  for (std::size_t k = 0; k < L; ++k) {
    const double* p0 = first.value[k];
    if (p0 == nullptr || last.value[k] == nullptr || first.array[k] != last.array[k]) return false;
    const std::ptrdiff_t distance = last.value[k] - p0;
    const double quotient = static_cast<double>(distance) * perStep;
    const auto stride = static_cast<std::ptrdiff_t>(quotient < 0.0 ? quotient - 0.5 : quotient + 0.5);
    if (stride * (n - 1) != distance) return false;
    gapped = gapped || !first.ranges[k];
    if (!first.allStored[k] && (step == NodeStep::One || first.ranges[k]))
      for (Node s = 1; s < n - 1; ++s)
        if (!KX_LongPtrVectorOwnsData::IsStored(p0[s * stride])) return false;
    run.base[k] = p0;
    run.stride[k] = stride;
  }
  if (!gapped) return true;
  // Leaves over gapped values: the second step (one node on), or every step.
  for (Node s = 1; s < (step == NodeStep::One ? 2 : n - 1); ++s) {
    LeafAddresses<L> at;
    at.described = false;
    treeAt(lo + s).template locate<0>(at);
    for (std::size_t k = 0; k < L; ++k)
      if (!first.ranges[k] && at.value[k] != run.base[k] + s * run.stride[k]) return false;
  }
  return true;
}

// The runs of every row of a block, or false when one has none.
template <NodeStep step, class BlockAt, std::size_t... k>
bool locateRuns(const BlockAt& blockAt, Node lo, Node n, auto& runs, std::index_sequence<k...>) {
  return (locateRun<step>([&](Node q) { return std::get<k>(blockAt(q)).tree; }, lo, n, runAt<k>(runs)) && ...);
}

// The runs of a block's rows, one per row: left uninitialised until located
// (a std::tuple would clear them for every run).
template <class... Runs>
struct RunSet {};
template <class First, class... Rest>
struct RunSet<First, Rest...> {
  First first;
  RunSet<Rest...> rest;
};
template <std::size_t k, class... Runs>
KX_ALWAYS_INLINE auto& runAt(RunSet<Runs...>& runs) {
  if constexpr (k == 0)
    return runs.first;
  else
    return runAt<k - 1>(runs.rest);
}
template <std::size_t k, class... Runs>
KX_ALWAYS_INLINE const auto& runAt(const RunSet<Runs...>& runs) {
  if constexpr (k == 0)
    return runs.first;
  else
    return runAt<k - 1>(runs.rest);
}

template <class Block>
struct RunsOf;
template <class... Trees>
struct RunsOf<std::tuple<Row<Trees>...>> {
  using type = RunSet<RunOf<Trees>...>;
  static constexpr int kRows = sizeof...(Trees);
  static constexpr int kLeaves = (kLeafCount<Trees> + ... + 0);
  // The leaves of the rows before row k.
  static constexpr std::size_t leavesBefore(std::size_t k) {
    constexpr std::size_t leaves[] = {static_cast<std::size_t>(kLeafCount<Trees>)..., 0};
    std::size_t sum = 0;
    for (std::size_t r = 0; r < k; ++r) sum += leaves[r];
    return sum;
  }
};

}  // namespace kx
