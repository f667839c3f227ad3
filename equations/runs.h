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
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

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

template <class Block>
struct RunsOf;
template <class... Trees>
struct RunsOf<std::tuple<Row<Trees>...>> {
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

// The most leaves a block may have, its rows' leaves together, and room for
// a block of any type, made where the sinks' control keeps it for a call.
inline constexpr std::size_t kMostBlockLeaves = 128;
struct BlockRoom {
  alignas(std::max_align_t) unsigned char bytes[8192];
};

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

// Where a leaf of a block stands at its first and last step: its array (null
// for a leaf of its own object), its value's addresses and its index values.
struct LeafEnds {
  const KX_Matrix* array;
  const double* first;
  const double* last;
  std::array<Node, kMostDimensions> firstIndex, lastIndex;
};

// The ends of every leaf of the block of a BlockSource<Block> at steps lo and
// lo + n - 1 (n >= 1), its rows' leaves one after the other: true when every
// element leaf is stored at both in one array. The block at lo is left in
// `room`, when given, for the kernels (equations/kernels.h).
template <class Block, std::size_t... r>
bool locateEndsOf(const BlockSource<Block>& blockAt, Node lo, Node n, LeafEnds* ends, BlockRoom* room,
                  std::index_sequence<r...>) {
  static_assert(sizeof(Block) <= sizeof(BlockRoom) && alignof(Block) <= alignof(BlockRoom) &&
                std::is_trivially_destructible_v<Block>);
  const Block first = blockAt(lo);
  if (room != nullptr) new (room->bytes) Block(first);
  const Block last = n > 1 ? blockAt(lo + n - 1) : first;
  auto rowEnds = [](const auto& firstTree, const auto& lastTree, LeafEnds* at) {
    constexpr std::size_t L = static_cast<std::size_t>(kLeafCount<decltype(firstTree)>);
    LeafAddresses<L> atFirst, atLast;
    firstTree.locate(atFirst, 0);
    lastTree.locate(atLast, 0);
    for (std::size_t k = 0; k < L; ++k) {
      if (atFirst.value[k] == nullptr || atLast.value[k] == nullptr || atLast.array[k] != atFirst.array[k])
        return false;
      at[k] = {atFirst.array[k], atFirst.value[k], atLast.value[k], atFirst.index[k], atLast.index[k]};
    }
    return true;
  };
  return (rowEnds(std::get<r>(first).tree, std::get<r>(last).tree, ends + RunsOf<Block>::leavesBefore(r)) && ...);
}
template <class Block>
bool locateEnds(const void* blockAt, Node lo, Node n, LeafEnds* ends, BlockRoom* room) {
  return locateEndsOf(*static_cast<const BlockSource<Block>*>(blockAt), lo, n, ends, room,
                      std::make_index_sequence<RunsOf<Block>::kRows>());
}

// The run of `count` leaves over n >= 2 steps from their ends: at step s,
// leaf k is read at base[k][s * stride[k]]. True when the last step of every
// leaf lies as far from the first as a whole number of steps and every value
// between is stored. For index values that form one range in every dimension
// a value's position is affine in it, so that suffices. Over gapped values
// (index values move on by a whole amount per step, as a block's node numbers
// do), every value a step reads must be present where the run reads it:
// moving by one node per step, the second step must lie one step on
// (positions are consecutive for consecutive values, so the distance at the
// last step holds only if no value of the run is missing); moving by more,
// every step is checked.
bool runFromEnds(const LeafEnds* ends, std::size_t count, Node n, NodeStep step, const double** base,
                 std::ptrdiff_t* stride);

}  // namespace kx
