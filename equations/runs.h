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

// The rows a call of a walk hands over at step q (the walk's blockAt(q)),
// behind one pointer: the sinks' work that is out of the walk's way (locating
// runs, computing them, rows one by one) then exists once per type of block,
// not once per call of the walk's code.
template <class Block>
class BlockSource {
 public:
  template <class BlockAt>
  explicit BlockSource(const BlockAt& blockAt)
      : m_blockAt(&blockAt), m_at([](const void* at, Node q) -> Block { return (*static_cast<const BlockAt*>(at))(q); }) {}
  Block operator()(Node q) const { return m_at(m_blockAt, q); }

 private:
  const void* m_blockAt;
  Block (*m_at)(const void*, Node);
};

// Whether a run's leaf in an array whose index values have gaps, at
// firstIndex at its first step and lastIndex at its last (n steps), reads at
// steps 1 .. checked - 1 what the run reads there (base[s * stride]): the
// index values move on by a whole amount per step, each is present, and the
// value is stored at that address.
bool gappedStepsRead(const KX_Matrix& array, const std::array<Node, kMostDimensions>& firstIndex,
                     const std::array<Node, kMostDimensions>& lastIndex, Node n, Node checked, const double* base,
                     std::ptrdiff_t stride);

// Finds the run of n >= 2 steps of a tree, given its first and its last: true
// when every element leaf stays in one array and is stored at the first and
// the last step, the last as far from the first as a whole number of steps,
// and every value between stored. For index values that form one range in
// every dimension a value's position is affine in it, so that suffices. Over
// gapped values (index values move on by a whole amount per step, as a
// block's node numbers do), every value a step reads must be present where
// the run reads it: moving by one node per step, the second step must lie one
// step on (positions are consecutive for consecutive values, so the distance
// at the last step holds only if no value of the run is missing); moving by
// more, every step is checked.
template <NodeStep step, class Tree>
bool locateRun(const Tree& firstTree, const Tree& lastTree, Node n, RunOf<Tree>& run) {
  constexpr std::size_t L = static_cast<std::size_t>(kLeafCount<Tree>);
  LeafAddresses<L> first, last;
  firstTree.template locate<0>(first);
  lastTree.template locate<0>(last);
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
  for (std::size_t k = 0; k < L; ++k)
    if (!first.ranges[k] && !gappedStepsRead(*first.array[k], first.index[k], last.index[k], n,
                                             step == NodeStep::One ? 2 : n - 1, run.base[k], run.stride[k]))
      return false;
  return true;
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

// The runs of every row of blockAt(lo) .. blockAt(lo + n - 1), n >= 2, or
// false when one has none.
template <NodeStep step, class Block, std::size_t... k>
bool locateRunsOf(const BlockSource<Block>& blockAt, Node lo, Node n, typename RunsOf<Block>::type& runs,
                  std::index_sequence<k...>) {
  const Block first = blockAt(lo), last = blockAt(lo + n - 1);
  return (locateRun<step>(std::get<k>(first).tree, std::get<k>(last).tree, n, runAt<k>(runs)) && ...);
}
template <NodeStep step, class Block>
bool locateRuns(const BlockSource<Block>& blockAt, Node lo, Node n, typename RunsOf<Block>::type& runs) {
  return locateRunsOf<step>(blockAt, lo, n, runs, std::make_index_sequence<RunsOf<Block>::kRows>());
}

}  // namespace kx
