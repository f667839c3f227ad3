// Runs over the lines of a grid: the same call of a walk (a block of rows
// over a few steps) at every line of a loop across a direction, its leaves
// naming elements at index values that move on by a fixed amount per step
// and in proportion to the line's index value (Position::overLines). Each leaf is located at the first and last
// step of the first and last line; the run then reads every line from those
// four corners, looking up the position of an index value only in a
// dimension whose values have gaps and that moves along the run.
// Where a walk makes the same loop again and again, each pass that of the
// pass before moved along (GroupEquations::passes), a pass is moved to the
// next instead of located again (moveEnds).
#pragma once

#include <array>
#include <cstddef>
#include <tuple>

#include "equations/runs.h"

namespace kx {

// A group of stretches: `count` stretches of `length` nodes, the first from
// lo, each `period` nodes on from the one before (a lone stretch has count
// 1). A range of nodes between the ends of elements, for instance, is one
// group.
struct StretchGroup {
  Node lo = 0, length = 0, period = 0, count = 0;
  bool operator==(const StretchGroup&) const = default;
};

// The index values of the lines of a loop across a direction: the nodes of a
// few groups of stretches in increasing order (a range lo .. hi is one
// stretch). Line i stands offset(i) = value(i) - value(0) from the first: a
// call's leaves move on by that many times their movement per unit, so that
// the lines need not be evenly spaced.
class NodeLines {
 public:
  constexpr NodeLines(const StretchGroup* groups, int count) : m_groups(groups), m_end(groups + count) {
    for (const StretchGroup* g = groups; g != m_end; ++g) m_count += g->count * g->length;
  }
  // The lines in order, one at a time.
  class Cursor {
   public:
    explicit Cursor(const StretchGroup* group) : m_group(group), m_value(group != nullptr ? group->lo : 0) {}
    Node value() const { return m_value; }
    // Moves to the next line, which there must be; returns how far its value
    // lies past this one's.
    KX_ALWAYS_INLINE Node next() {
      const Node previous = m_value;
      if (++m_j < m_group->length) return ++m_value - previous;
      m_j = 0;
      if (++m_t == m_group->count) {
        m_t = 0;
        ++m_group;
      }
      m_value = m_group->lo + m_t * m_group->period;
      return m_value - previous;
    }

   private:
    const StretchGroup* m_group;
    Node m_t = 0, m_j = 0, m_value;
  };

  Node count() const { return m_count; }
  Cursor begin() const { return Cursor(m_groups); }
  // body(a) for each line's index value in order.
  template <class Body>
  void forEach(const Body& body) const {
    Cursor line = begin();
    for (Node i = 0; i < m_count; ++i) {
      if (i > 0) line.next();
      body(line.value());
    }
  }
  Node first() const { return m_groups->lo; }
  Node last() const {
    const StretchGroup& g = m_end[-1];
    return g.lo + (g.count - 1) * g.period + g.length - 1;
  }
  // The offset of the last line.
  Node span() const { return last() - first(); }
  const StretchGroup* groups() const { return m_groups; }
  int groupCount() const { return static_cast<int>(m_end - m_groups); }

 private:
  const StretchGroup* m_groups;
  const StretchGroup* m_end;
  Node m_count = 0;
};

// What the calls of the lines of a loop (or of pairs of lines) are known to
// be (Position::overLines, ::overLinePairs): to be compared line by line, or
// the same at every line because the walk's body reads nothing of the line's
// index values to choose its calls (the rows of each section along a
// direction, say). Either way each call's leaves are located where the
// computing needs them, and the calls of the line located are compared with
// those of the line computed first.
enum class LineCalls { Compared, Same };

// A dimension, with gaps between its index values, in which a leaf of a run
// over lines moves: the position of its index value is looked up at every
// read (perStep not 0), or once a line, from the dimension's table.
struct LookedUpDimension {
  const int* table;  // the position of value v at table[v - first]
  long long first;
  Node value;  // at the first step of the current line
  Node perStep, perLine;  // perLine: per unit of a line's offset
  std::ptrdiff_t slots;  // between consecutive positions
  int start;             // the position at the first step of the first line
};

// Where a leaf of a call reads over the lines of a loop: at step s of the
// current line at base[s * stride], moved by its looked-up dimensions'
// positions relative to their start; each line moves base on by `line` per
// unit of its offset and by the change of the positions looked up once a
// line. A leaf in an array with empty slots has every value it reads
// checked stored, line by line.
struct LineLeaf {
  const double* base;
  std::ptrdiff_t stride, line;
  int lookedUp, lookedUpPerLine;
  std::array<LookedUpDimension, kMostDimensions> dimensions;  // looked up at a read, then once a line
  bool emptySlots;
};

// Where a leaf reads at step s of its current line.
KX_ALWAYS_INLINE const double* addressAt(const LineLeaf& leaf, std::ptrdiff_t s) {
  const double* at = leaf.base + s * leaf.stride;
  for (int g = 0; g < leaf.lookedUp; ++g) {
    const LookedUpDimension& d = leaf.dimensions[g];
    at += d.slots * (d.table[d.value + s * d.perStep - d.first] - d.start);
  }
  return at;
}

// The runs over `lines` of `count` leaves whose ends were located at the
// first line (here) and at the last (atLast), n steps each: true when each
// leaf stays in one array, its index values move on by whole amounts per
// step and per unit of a line's offset, every value it reads in a dimension
// with gaps is present, the rest of its address moves on by a whole number
// of elements per step and per unit of offset. In a dimension whose values
// form one range, a position is affine in the value and every value between
// two present ones is present; a dimension with gaps whose value stays the
// same adds a constant. Whether the values it reads in an array with empty
// slots are stored is left to each line (readsStored).
bool lineLeavesFromEnds(const LeafEnds* here, const LeafEnds* atLast, std::size_t count, Node n,
                        const NodeLines& lines, LineLeaf* leaves);

// A leaf's lookups moved on to the next line, `by` units of offset on, its
// base already moved by `line` per unit: the positions looked up once a
// line move base, those looked up at a read move their values.
void moveLookUps(LineLeaf& leaf, Node by);

// Whether every value a leaf reads at its current line is stored; just
// before the line is computed, while its values are near.
bool readsStored(const LineLeaf& leaf, Node n);
bool hasEmptySlots(const LineLeaf* leaves, std::size_t count);
// Whether a leaf looks a position up at a read, or once a line.
bool looksUp(const LineLeaf* leaves, std::size_t count, bool perLine);
// Whether the leaves read every value at an address that moves on by plain
// adds: no position looked up, no value maybe not stored.
bool readsPlainly(const LineLeaf* leaves, std::size_t count);
// How far the values the leaves read move from one line to the next, over
// all of them.
std::ptrdiff_t lineDistance(const LineLeaf* leaves, std::size_t count);

// The ends of `count` leaves at the first line (first) and at the last
// (last) of a loop's pass, moved in place to the next pass, whose first
// line's first step the leaves name at `at` (the walk says that a pass makes
// the calls of the pass before, every leaf moved on by one amount at every
// line and step: GroupEquations::passes). True when that is exact: each leaf
// in the same array, and in every dimension it moves in from pass to pass
// every moved value present; and, in a dimension with gaps, one value at
// every line and step, so that its position moves the same everywhere.
// Moved index values in a dimension that forms one range move their
// positions alike. Every address then moves with the first step's.
bool moveEnds(LeafEnds* first, LeafEnds* last, const LeafEnds* at, std::size_t count);

// Over pairs of lines: whether each of `count` leaves, located at the first
// pair (here), at the last outer line (alongOuter) and at the last inner line
// (alongInner), moves in each of its dimensions with one of the two lines at
// most. Then the positions at the far corner, which no locating sees, are
// those of the two near ones: present, and affine wherever those are.
bool movesWithOneLineAtMost(const LeafEnds* here, const LeafEnds* alongOuter, const LeafEnds* alongInner,
                            std::size_t count);

// Whether the arrays of `count` leaves hold every value in their stores.
bool valuesAllStored(const LeafEnds* leaves, std::size_t count);

}  // namespace kx
