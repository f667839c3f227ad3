// Where the evaluating sinks compute: a block's rows over the steps of a run,
// at every line of a loop across a direction or every pair of lines of two,
// each tree compiled into the loop with its leaves read at addresses located
// once. What exists per type of block is only this: its kernel for each sink
// (computeRuns), its rows one by one (rowsOneByOne) and the locating of its
// leaves (locateEnds), gathered in its BlockKind; the sinks' control over
// runs and lines is ordinary code (equations/sinks.cpp), and a kernel's call
// is paid once per run, not once per row.
//
// A block's trees differ from step to step and from line to line only in the
// elements their leaves name, which the runs read: the rows' constants and
// leaves of their own objects are those of the block at the first step of
// the first line.
#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <utility>

#include "equations/line_runs.h"
#include "equations/runs.h"

namespace kx {

// Where a call's leaves (its block's rows' leaves one after the other) are
// read: leaf k at step s of the line or pair (i, j) at base[k] + s *
// stride[k] + offset(i) * outside[k] + offset(j) * inside[k], offset(i) the
// distance of line i's index value from the first's.
struct CallRuns {
  std::array<const double*, kMostBlockLeaves> base;
  std::array<std::ptrdiff_t, kMostBlockLeaves> stride, outside, inside;
};

// The lines a kernel computes a call at: every inside line within every
// outside one, each writing its entries so far on from the first's.
struct CallLines {
  NodeLines outside, inside;
  std::ptrdiff_t outsideOutputs, insideOutputs;
};

// A run of steps on one line.
inline constexpr StretchGroup kOneLine{0, 1, 0, 1};
inline constexpr CallLines kOneRun{NodeLines(&kOneLine, 1), NodeLines(&kOneLine, 1), 0, 0};

// A step's reads of the leaves of one row: leaf k at base[k][step *
// stride[k]], the first leaf of a subtree at base[0]. One type for every row
// and block, so that an unoptimized build makes each tree's reading once.
class StepRead {
 public:
  StepRead(const double* const* base, const std::ptrdiff_t* stride, std::ptrdiff_t step)
      : m_base(base), m_stride(stride), m_step(step) {}
  template <class E>
  KX_ALWAYS_INLINE double value(const E&) const {
    return m_base[0][m_step * m_stride[0]];
  }
  KX_ALWAYS_INLINE StepRead after(int leaves) const { return {m_base + leaves, m_stride + leaves, m_step}; }

 private:
  const double* const* m_base;
  const std::ptrdiff_t* m_stride;
  std::ptrdiff_t m_step;
};

// The Jacobian's values written one after the other; and the same stopping
// at an end, where a row's entries pass it.
struct Emitter {
  double* next;
  KX_ALWAYS_INLINE void operator()(double derivative) { *next++ = derivative; }
};
struct BoundedEmitter {
  double* values;
  std::ptrdiff_t index, end;
  void operator()(double derivative) {
    if (index < end) values[index] = derivative;
    ++index;
  }
};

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

  template <class Block, std::size_t... r>
  KX_ALWAYS_INLINE static void steps(const Block& block, const double* const* base, const std::ptrdiff_t* stride,
                                     Node n, double* out, std::index_sequence<r...>) {
    constexpr std::size_t rows = sizeof...(r);
    for (std::ptrdiff_t s = 0; s < n; ++s)
      ((out[s * rows + r] = std::get<r>(block).tree.evaluate(
            StepRead(base + RunsOf<Block>::leavesBefore(r), stride + RunsOf<Block>::leavesBefore(r), s))),
       ...);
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
      Emitter emit{values + index};
      tree.differentiate(1.0, emit);
    } else {
      BoundedEmitter emit{values, index, end};
      tree.differentiate(1.0, emit);
    }
  }

  template <class Block, std::size_t... r>
  KX_ALWAYS_INLINE static void steps(const Block& block, const double* const* base, const std::ptrdiff_t* stride,
                                     Node n, double* out, std::index_sequence<r...>) {
    Emitter emit{out};
    for (std::ptrdiff_t s = 0; s < n; ++s)
      (std::get<r>(block).tree.differentiate(
           1.0, emit, StepRead(base + RunsOf<Block>::leavesBefore(r), stride + RunsOf<Block>::leavesBefore(r), s)),
       ...);
  }
};

// Leaves moved on by `by` units of a line's offset.
template <std::size_t L>
KX_ALWAYS_INLINE void moveOn(std::array<const double*, L>& base, const std::array<std::ptrdiff_t, L>& perUnit,
                             Node by) {
  if (by == 1)
    for (std::size_t k = 0; k < L; ++k) base[k] += perUnit[k];
  else
    for (std::size_t k = 0; k < L; ++k) base[k] += perUnit[k] * by;
}

// The rows of a block (at the first step of the first line, as locateEnds
// left it) over n steps of its runs at every line of `lines`, Compute's
// entries a step. The block is copied, so that no entry written can be taken
// for one of its constants.
template <class Compute, class Block>
[[gnu::noinline]] void computeRuns(const BlockRoom& block, const CallRuns& runs, Node n, const CallLines& lines,
                                   double* out) {
  constexpr std::size_t L = RunsOf<Block>::kLeaves;
  const Block rows = *std::launder(reinterpret_cast<const Block*>(block.bytes));
  std::array<const double*, L> outsideBase;
  std::array<std::ptrdiff_t, L> stride, outside, inside;
  for (std::size_t k = 0; k < L; ++k) {
    outsideBase[k] = runs.base[k];
    stride[k] = runs.stride[k];
    outside[k] = runs.outside[k];
    inside[k] = runs.inside[k];
  }
  NodeLines::Cursor a = lines.outside.begin();
  for (Node i = 0; i < lines.outside.count(); ++i) {
    if (i > 0) moveOn(outsideBase, outside, a.next());
    std::array<const double*, L> base = outsideBase;
    NodeLines::Cursor b = lines.inside.begin();
    for (Node j = 0; j < lines.inside.count(); ++j) {
      if (j > 0) moveOn(base, inside, b.next());
      Compute::steps(rows, base.data(), stride.data(), n, out + i * lines.outsideOutputs + j * lines.insideOutputs,
                     std::make_index_sequence<RunsOf<Block>::kRows>());
    }
  }
}

// The rows of blockAt(lo) .. blockAt(hi) one by one, each element looked up,
// from entry `index` on; nothing written at or past `end`.
template <class Compute, class Block>
[[gnu::noinline]] void rowsOneByOne(const void* blockAt, Node lo, Node hi, double* values, std::ptrdiff_t& index,
                                    std::ptrdiff_t end) {
  const BlockSource<Block>& source = *static_cast<const BlockSource<Block>*>(blockAt);
  for (Node q = lo; q <= hi; ++q) {
    const Block block = source(q);
    std::apply(
        [&](const auto&... row) {
          ((Compute::row(row.tree, values, index, end), index += Compute::template kPerRow<decltype(row.tree)>), ...);
        },
        block);
  }
}

// What the sinks' control needs of a type of block, for one sink.
struct BlockKind {
  std::size_t leaves;
  std::ptrdiff_t perStep;  // entries a step
  bool (*locate)(const void* blockAt, Node lo, Node n, LeafEnds* ends, BlockRoom* room);
  void (*compute)(const BlockRoom& block, const CallRuns& runs, Node n, const CallLines& lines, double* out);
  void (*oneByOne)(const void* blockAt, Node lo, Node hi, double* values, std::ptrdiff_t& index, std::ptrdiff_t end);
};

template <class Compute, class Block>
inline constexpr BlockKind kBlockKind{static_cast<std::size_t>(RunsOf<Block>::kLeaves),
                                      Compute::template kPerStep<Block>, &locateEnds<Block>,
                                      &computeRuns<Compute, Block>, &rowsOneByOne<Compute, Block>};

}  // namespace kx
