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
  NodeLines(const StretchGroup* groups, int count) : m_groups(groups), m_end(groups + count) {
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

// Where a leaf of a block stands at its first and last step: its array (null
// for a leaf of its own object), its value's addresses and its index values.
struct LeafEnds {
  const KX_Matrix* array;
  const double* first;
  const double* last;
  std::array<Node, kMostDimensions> firstIndex, lastIndex;
};

// The ends of each leaf of a tree at its first and last step into ends[0 ..
// leaves): true when every element leaf is stored at both in one array.
template <class Tree>
bool locateEnds(const Tree& firstTree, const Tree& lastTree, LeafEnds* ends) {
  constexpr std::size_t L = static_cast<std::size_t>(kLeafCount<Tree>);
  LeafAddresses<L> first, last;
  firstTree.template locate<0>(first);
  lastTree.template locate<0>(last);
  for (std::size_t k = 0; k < L; ++k) {
    if (first.value[k] == nullptr || last.value[k] == nullptr || last.array[k] != first.array[k]) return false;
    ends[k] = {first.array[k], first.value[k], last.value[k], first.index[k], last.index[k]};
  }
  return true;
}

// A dimension, with gaps between its index values, in which a leaf of a run
// over lines moves: the position of its index value is looked up at every
// read, from the dimension's table.
struct LookedUpDimension {
  const int* table;  // the position of value v at table[v - first]
  long long first;
  Node value;  // at the first step of the current line
  Node perStep, perLine;  // perLine: per unit of a line's offset
  std::ptrdiff_t slots;  // between consecutive positions
  int start;             // the position at the first step of the first line
};

// One row of a run over lines, leaf by leaf: the run of its current line
// (read as any run), each line moving base on by line[k].
template <std::size_t L>
struct LineRun : Run<L> {
  std::array<std::ptrdiff_t, L> line;
};

// The same with positions looked up: at step s of the current line, leaf k
// is read at base[k][s * stride[k]], moved by its looked-up dimensions'
// positions relative to their start. A dimension the steps do not move in
// (perStep 0) is looked up once a line instead, moving base.
// A leaf in an array with empty slots has every value it reads checked
// stored, line by line.
template <std::size_t L>
struct LookedUpLineRun : LineRun<L> {
  std::array<int, L> lookedUp, lookedUpPerLine;
  std::array<std::array<LookedUpDimension, kMostDimensions>, L> dimensions, lineDimensions;
  std::array<bool, L> emptySlots;
};

// Where leaf k of a run reads at step s of its current line.
template <std::size_t L>
KX_ALWAYS_INLINE const double* addressAt(const LookedUpLineRun<L>& run, std::size_t k, std::ptrdiff_t s) {
  const double* at = run.base[k] + s * run.stride[k];
  for (int g = 0; g < run.lookedUp[k]; ++g) {
    const LookedUpDimension& d = run.dimensions[k][g];
    at += d.slots * (d.table[d.value + s * d.perStep - d.first] - d.start);
  }
  return at;
}

template <std::size_t L>
class LookedUpRead {
 public:
  LookedUpRead(const LookedUpLineRun<L>& run, std::ptrdiff_t step) : m_run(run), m_step(step) {}
  template <int leaf, class E>
  KX_ALWAYS_INLINE double value(const E&) const {
    return *addressAt(m_run, leaf, m_step);
  }

 private:
  const LookedUpLineRun<L>& m_run;
  std::ptrdiff_t m_step;
};

template <std::size_t L>
KX_ALWAYS_INLINE LookedUpRead<L> readAt(const LookedUpLineRun<L>& run, std::ptrdiff_t step) {
  return {run, step};
}

// The position of a value, or -1 when absent.
inline long long positionOf(const kxhost::PositionLookup& positions, Node value) {
  unsigned pos = 0;
  return positions.Find(value, pos) ? static_cast<long long>(pos) : -1;
}

// How a run over lines reads a dimension with gaps between its index values:
// not at all (a value it reads is absent), as a range (the positions of the
// values it reads are affine in the step and the line's offset too), or
// looking each position up.
enum class GappedRead { Absent, Affine, LookedUp };

// A dimension's index values at the four corners of a run of n steps over
// `lines`: they must move on by whole amounts per step and per unit of a
// line's offset, and every value the run reads must be present. Fills
// `dimension` for a run that looks positions up.
inline GappedRead lookUpDimension(const kxhost::PositionLookup& positions, std::ptrdiff_t slots,
                                  const std::array<Node, 4>& corners, Node n, const NodeLines& lines,
                                  LookedUpDimension& dimension) {
  const auto [first, firstEnd, last, lastEnd] = corners;
  const Node span = lines.span();
  if (lastEnd - last != firstEnd - first || (n > 1 && (firstEnd - first) % (n - 1) != 0) ||
      (n == 1 && firstEnd != first) || (last - first) % span != 0)
    return GappedRead::Absent;
  dimension = {positions.table, positions.first, first, n > 1 ? (firstEnd - first) / (n - 1) : 0,
               (last - first) / span, slots, 0};
  const long long start = positionOf(positions, first), stepEnd = positionOf(positions, firstEnd),
                  lastStart = positionOf(positions, last);
  if (start < 0 || stepEnd < 0 || lastStart < 0) return GappedRead::Absent;
  // The positions the corners give per step and per unit of offset.
  bool affine = (n == 1 || (stepEnd - start) % (n - 1) == 0) && (lastStart - start) % span == 0;
  const long long perStep = n > 1 ? (stepEnd - start) / (n - 1) : 0, perLine = (lastStart - start) / span;
  // Values that stay the same from line to line (or from step to step) are
  // the same at every line (or step): those of one are checked.
  const Node count = dimension.perLine == 0 ? 1 : lines.count(), steps = dimension.perStep == 0 ? 1 : n;
  NodeLines::Cursor line = lines.begin();
  for (Node i = 0; i < count; ++i) {
    if (i > 0) line.next();
    const Node offset = line.value() - lines.first();
    for (Node s = 0; s < steps; ++s) {
      const long long position = positionOf(positions, first + offset * dimension.perLine + s * dimension.perStep);
      if (position < 0) return GappedRead::Absent;
      affine = affine && position == start + s * perStep + offset * perLine;
    }
  }
  dimension.start = static_cast<int>(start);
  return affine ? GappedRead::Affine : GappedRead::LookedUp;
}

// The run over `lines` of a row whose leaves' ends were located at the
// first line (here) and at the last (atLast), n steps each: true when each
// leaf stays in one array, its index values move on by whole amounts per
// step and per unit of a line's offset, every value it reads in a dimension
// with gaps is present, the rest of its address moves on by a whole number
// of elements per step and per unit of offset. In a dimension whose values
// form one range, a position is affine in the value and every value between
// two present ones is present; a dimension with gaps whose value stays the
// same adds a constant. Whether the values it reads in an array with empty
// slots are stored is left to each line (readsStored).
template <std::size_t L>
[[gnu::noinline]] bool lineRunFromEnds(const LeafEnds* here, const LeafEnds* atLast, Node n, const NodeLines& lines,
                                       LookedUpLineRun<L>& run) {
  for (std::size_t k = 0; k < L; ++k) {
    const LeafEnds& first = here[k];
    const LeafEnds& last = atLast[k];
    if (first.array != last.array) return false;
    std::ptrdiff_t along = first.last - first.first, alongLast = last.last - last.first;
    std::ptrdiff_t across = last.first - first.first;
    int lookedUp = 0, lookedUpPerLine = 0;
    for (int d = 0; first.array != nullptr && d < first.array->Dimensions(); ++d) {
      const std::array<Node, 4> corners{first.firstIndex[d], first.lastIndex[d], last.firstIndex[d], last.lastIndex[d]};
      const kxhost::PositionLookup& positions = first.array->Positions(d);
      if (positions.table == nullptr ||
          (corners[1] == corners[0] && corners[2] == corners[0] && corners[3] == corners[0]))
        continue;
      LookedUpDimension dimension{};
      const GappedRead read =
          lookUpDimension(positions, first.array->SlotsPerPosition(d), corners, n, lines, dimension);
      if (read == GappedRead::Absent) return false;
      if (read == GappedRead::Affine) continue;  // its part of the address moves on as in a range
      if (dimension.perStep == 0)
        run.lineDimensions[k][lookedUpPerLine++] = dimension;
      else
        run.dimensions[k][lookedUp++] = dimension;
      // What remains once this dimension's part is taken out.
      auto part = [&](Node value) { return dimension.slots * positionOf(positions, value); };
      along -= part(corners[1]) - part(corners[0]);
      alongLast -= part(corners[3]) - part(corners[2]);
      across -= part(corners[2]) - part(corners[0]);
    }
    if (alongLast != along || (n > 1 && along % (n - 1) != 0) || across % lines.span() != 0) return false;
    run.base[k] = first.first;
    run.stride[k] = n > 1 ? along / (n - 1) : 0;
    run.line[k] = across / lines.span();
    run.lookedUp[k] = lookedUp;
    run.lookedUpPerLine[k] = lookedUpPerLine;
    run.emptySlots[k] = first.array != nullptr && !first.array->ValuesAllStored();
  }
  return true;
}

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
inline bool moveEnds(LeafEnds* first, LeafEnds* last, const LeafEnds* at, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    if (at[k].array != first[k].array) return false;
    if (at[k].array == nullptr) continue;  // a leaf of its own object: read from it
    for (int d = 0; d < at[k].array->Dimensions(); ++d) {
      const Node shift = at[k].firstIndex[d] - first[k].firstIndex[d];
      if (shift == 0) continue;
      const std::array<Node*, 4> corners{&first[k].firstIndex[d], &first[k].lastIndex[d], &last[k].firstIndex[d],
                                         &last[k].lastIndex[d]};
      const kxhost::PositionLookup& positions = at[k].array->Positions(d);
      for (Node* value : corners)
        if ((positions.table != nullptr && *value != *corners[0]) || positionOf(positions, *value + shift) < 0)
          return false;
      for (Node* value : corners) *value += shift;
    }
    const std::ptrdiff_t by = at[k].first - first[k].first;
    first[k].first += by;
    first[k].last += by;
    last[k].first += by;
    last[k].last += by;
  }
  return true;
}

// Every run of a set moved on to the next line, `by` units of offset on
// (one, between the lines of a stretch, adds without multiplying).
template <std::size_t L>
KX_ALWAYS_INLINE void nextLine(LineRun<L>& run, Node by) {
  if (by == 1)
    for (std::size_t k = 0; k < L; ++k) run.base[k] += run.line[k];
  else
    for (std::size_t k = 0; k < L; ++k) run.base[k] += run.line[k] * by;
}
template <std::size_t L>
KX_ALWAYS_INLINE void nextLine(LookedUpLineRun<L>& run, Node by) {
  nextLine(static_cast<LineRun<L>&>(run), by);
  for (std::size_t k = 0; k < L; ++k) {
    for (int g = 0; g < run.lookedUp[k]; ++g) run.dimensions[k][g].value += run.dimensions[k][g].perLine * by;
    for (int g = 0; g < run.lookedUpPerLine[k]; ++g) {
      LookedUpDimension& d = run.lineDimensions[k][g];
      const int before = d.table[d.value - d.first];
      d.value += d.perLine * by;
      run.base[k] += d.slots * (d.table[d.value - d.first] - before);
    }
  }
}
KX_ALWAYS_INLINE void nextLine(RunSet<>&, Node) {}
template <class First, class... Rest>
KX_ALWAYS_INLINE void nextLine(RunSet<First, Rest...>& runs, Node by) {
  nextLine(runs.first, by);
  nextLine(runs.rest, by);
}

// Whether every value a set's runs read at their current line in arrays with
// empty slots is stored; just before the line is computed, while its values
// are near.
template <std::size_t L>
bool readsStored(const LookedUpLineRun<L>& run, Node n) {
  for (std::size_t k = 0; k < L; ++k)
    for (Node s = 0; run.emptySlots[k] && s < n; ++s)
      if (!KX_LongPtrVectorOwnsData::IsStored(*addressAt(run, k, s))) return false;
  return true;
}
inline bool readsStored(const RunSet<>&, Node) { return true; }
template <class First, class... Rest>
bool readsStored(const RunSet<First, Rest...>& runs, Node n) {
  return readsStored(runs.first, n) && readsStored(runs.rest, n);
}
template <std::size_t L>
bool hasEmptySlots(const LookedUpLineRun<L>& run) {
  for (std::size_t k = 0; k < L; ++k)
    if (run.emptySlots[k]) return true;
  return false;
}
inline bool hasEmptySlots(const RunSet<>&) { return false; }
template <class First, class... Rest>
bool hasEmptySlots(const RunSet<First, Rest...>& runs) {
  return hasEmptySlots(runs.first) || hasEmptySlots(runs.rest);
}

// Whether a run of a set looks a position up at a read, or once a line.
template <std::size_t L>
bool looksUp(const LookedUpLineRun<L>& run, bool perLine) {
  for (std::size_t k = 0; k < L; ++k)
    if ((perLine ? run.lookedUpPerLine[k] : run.lookedUp[k]) != 0) return true;
  return false;
}
inline bool looksUp(const RunSet<>&, bool) { return false; }
template <class First, class... Rest>
bool looksUp(const RunSet<First, Rest...>& runs, bool perLine) {
  return looksUp(runs.first, perLine) || looksUp(runs.rest, perLine);
}

// The runs of a set that looks nothing up, as plain runs over lines: read
// with no test per leaf.
KX_ALWAYS_INLINE void plainRuns(const RunSet<>&, RunSet<>&) {}
template <class First, class... Rest, class Plain, class... PlainRest>
KX_ALWAYS_INLINE void plainRuns(const RunSet<First, Rest...>& runs, RunSet<Plain, PlainRest...>& plain) {
  plain.first.base = runs.first.base;
  plain.first.stride = runs.first.stride;
  plain.first.line = runs.first.line;
  plainRuns(runs.rest, plain.rest);
}

// Whether a set's runs read every value at an address that moves on by
// plain adds: no position looked up, no value maybe not stored.
template <class Runs>
bool readsPlainly(const Runs& runs) {
  return !looksUp(runs, false) && !looksUp(runs, true) && !hasEmptySlots(runs);
}

// Over pairs of lines: whether each of `count` leaves, located at the first
// pair (here), at the last outer line (alongOuter) and at the last inner line
// (alongInner), moves in each of its dimensions with one of the two lines at
// most. Then the positions at the far corner, which no locating sees, are
// those of the two near ones: present, and affine wherever those are.
inline bool movesWithOneLineAtMost(const LeafEnds* here, const LeafEnds* alongOuter, const LeafEnds* alongInner,
                                   std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    if (here[k].array == nullptr) continue;
    for (int d = 0; d < here[k].array->Dimensions(); ++d) {
      const bool outer = alongOuter[k].firstIndex[d] != here[k].firstIndex[d] ||
                         alongOuter[k].lastIndex[d] != here[k].lastIndex[d];
      const bool inner = alongInner[k].firstIndex[d] != here[k].firstIndex[d] ||
                         alongInner[k].lastIndex[d] != here[k].lastIndex[d];
      if (outer && inner) return false;
    }
  }
  return true;
}

// Whether the arrays of `count` leaves hold every value in their stores.
inline bool valuesAllStored(const LeafEnds* leaves, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k)
    if (leaves[k].array != nullptr && !leaves[k].array->ValuesAllStored()) return false;
  return true;
}

// The bases of one set of plain runs given to another of the same rows.
KX_ALWAYS_INLINE void sameBases(const RunSet<>&, RunSet<>&) {}
template <class First, class... Rest>
KX_ALWAYS_INLINE void sameBases(const RunSet<First, Rest...>& from, RunSet<First, Rest...>& to) {
  to.first.base = from.first.base;
  sameBases(from.rest, to.rest);
}

// How far the values a set's first run reads move from one line to the
// next, over all its leaves.
template <std::size_t L, class... Rest>
std::ptrdiff_t lineDistance(const RunSet<LineRun<L>, Rest...>& runs) {
  std::ptrdiff_t distance = 0;
  for (std::size_t k = 0; k < L; ++k) distance += runs.first.line[k] < 0 ? -runs.first.line[k] : runs.first.line[k];
  return distance;
}

// A block's runs over lines, located with positions looked up, and plain.
template <class Block>
struct LineRunsOf;
template <class... Trees>
struct LineRunsOf<std::tuple<Row<Trees>...>> {
  using lookingUp = RunSet<LookedUpLineRun<static_cast<std::size_t>(kLeafCount<Trees>)>...>;
  using plain = RunSet<LineRun<static_cast<std::size_t>(kLeafCount<Trees>)>...>;
};

// The ends of every row's leaves of blockAt(lo) .. blockAt(lo + n - 1), n >=
// 1, one row after the other.
template <class Block, std::size_t... k>
bool locateBlockEndsOf(const BlockSource<Block>& blockAt, Node lo, Node n, LeafEnds* ends,
                       std::index_sequence<k...>) {
  const Block first = blockAt(lo);
  const Block last = n > 1 ? blockAt(lo + n - 1) : first;
  return (locateEnds(std::get<k>(first).tree, std::get<k>(last).tree, ends + RunsOf<Block>::leavesBefore(k)) && ...);
}
template <class Block>
bool locateBlockEnds(const BlockSource<Block>& blockAt, Node lo, Node n, LeafEnds* ends) {
  return locateBlockEndsOf(blockAt, lo, n, ends, std::make_index_sequence<RunsOf<Block>::kRows>());
}

// The runs of every row of a block over lines, from its leaves' ends at the
// first line and at the last (lineRunFromEnds), or false when one has none.
template <class Block, std::size_t... k>
bool lineRunsFromEnds(const LeafEnds* here, const LeafEnds* atLast, Node n, const NodeLines& lines, auto& runs,
                      std::index_sequence<k...>) {
  return (lineRunFromEnds(here + RunsOf<Block>::leavesBefore(k), atLast + RunsOf<Block>::leavesBefore(k), n, lines,
                          runAt<k>(runs)) &&
          ...);
}

}  // namespace kx
