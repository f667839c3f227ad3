// Where the evaluating sinks compute: a block's rows over the steps of a run,
// over the lines of a grid, or over pairs of lines, each tree compiled into
// the loop with its leaves read at addresses located once. A kernel exists
// once per type of block and kind of sink, whichever call of a walk hands
// the block over, and its call is paid once per run, not once per row.
//
// A block's trees differ from step to step and from line to line only in the
// elements their leaves name, which the runs read: the rows' constants and
// leaves of their own objects are those of the block given, the first step's
// of the first line.
#pragma once

#include <cstddef>
#include <utility>

#include "equations/line_runs.h"
#include "equations/runs.h"

namespace kx {

// Residuals: each row's tree value, one entry per row.
struct TreeValues {
  template <class Tree>
  static constexpr std::ptrdiff_t kPerRow = 1;
  template <class Block>
  static constexpr std::ptrdiff_t kPerStep = RunsOf<Block>::kRows;

  // One row at entry `index`, its elements looked up; nothing written at or
  // past `end`.
  template <class Tree>
  [[gnu::noinline]] static void row(const Tree& tree, double* values, std::ptrdiff_t index, std::ptrdiff_t end) {
    const double value = tree.evaluate();
    if (index < end) values[index] = value;
  }

  template <class Block, class Runs, std::size_t... k>
  KX_ALWAYS_INLINE static void steps(const Block& block, const Runs& runs, Node n, double* out,
                                     std::index_sequence<k...>) {
    constexpr std::size_t rows = sizeof...(k);
    for (std::ptrdiff_t s = 0; s < n; ++s)
      ((out[s * rows + k] = std::get<k>(block).tree.evaluate(readAt(runAt<k>(runs), s))), ...);
  }
};

// Jacobian: each row's derivatives by its leaves, in tree order.
struct TreeDerivatives {
  template <class Tree>
  static constexpr std::ptrdiff_t kPerRow = kLeafCount<Tree>;
  template <class Block>
  static constexpr std::ptrdiff_t kPerStep = RunsOf<Block>::kLeaves;

  // Where the whole tree fits, the end is checked once for all its leaves.
  template <class Tree>
  [[gnu::noinline]] static void row(const Tree& tree, double* values, std::ptrdiff_t index, std::ptrdiff_t end) {
    if (index <= end - kLeafCount<Tree>) {
      double* next = values + index;
      auto emit = [&next](double derivative) { *next++ = derivative; };
      tree.differentiate(1.0, emit);
    } else {
      auto emit = [&](double derivative) {
        if (index < end) values[index] = derivative;
        ++index;
      };
      tree.differentiate(1.0, emit);
    }
  }

  template <class Block, class Runs, std::size_t... k>
  KX_ALWAYS_INLINE static void steps(const Block& block, const Runs& runs, Node n, double* out,
                                     std::index_sequence<k...>) {
    auto emit = [&out](double derivative) { *out++ = derivative; };
    for (std::ptrdiff_t s = 0; s < n; ++s)
      (std::get<k>(block).tree.differentiate(1.0, emit, readAt(runAt<k>(runs), s)), ...);
  }
};

// The rows of a block at steps 0 .. n - 1 of its runs into out, Compute's
// entries a step. The block is copied, so that no entry written can be taken
// for one of its constants.
template <class Compute, class Block, class Runs>
[[gnu::noinline]] void computeSteps(const Block& block, const Runs& runs, Node n, double* out) {
  const Block rows = block;
  Compute::steps(rows, runs, n, out, std::make_index_sequence<RunsOf<Block>::kRows>());
}

// The same at every line of `lines`, the runs plain and at the first line,
// each line's entries lineOutputs on from the line before's.
template <class Compute, class Block, class Runs>
[[gnu::noinline]] void computeLines(const Block& block, Runs runs, Node n, const NodeLines& lines,
                                    std::ptrdiff_t lineOutputs, double* out) {
  const Block rows = block;
  NodeLines::Cursor line = lines.begin();
  for (Node i = 0; i < lines.count(); ++i) {
    if (i > 0) nextLine(runs, line.next());
    Compute::steps(rows, runs, n, out + i * lineOutputs, std::make_index_sequence<RunsOf<Block>::kRows>());
  }
}

// The same at every pair of an outside and an inside line, the inside lines
// within each outside one; both sets of runs plain and at the first pair.
template <class Compute, class Block, class Runs>
[[gnu::noinline]] void computePairs(const Block& block, Runs outsideRuns, Runs insideRuns, Node n,
                                    const NodeLines& outside, const NodeLines& inside,
                                    std::ptrdiff_t outsideOutputs, std::ptrdiff_t insideOutputs, double* out) {
  const Block rows = block;
  NodeLines::Cursor a = outside.begin();
  for (Node i = 0; i < outside.count(); ++i) {
    if (i > 0) {
      nextLine(outsideRuns, a.next());
      sameBases(outsideRuns, insideRuns);
    }
    NodeLines::Cursor b = inside.begin();
    for (Node j = 0; j < inside.count(); ++j) {
      if (j > 0) nextLine(insideRuns, b.next());
      Compute::steps(rows, insideRuns, n, out + i * outsideOutputs + j * insideOutputs,
                     std::make_index_sequence<RunsOf<Block>::kRows>());
    }
  }
}

}  // namespace kx
