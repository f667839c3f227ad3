#include "equations/line_runs.h"

namespace kx {

namespace {

// The position of a value, or -1 when absent.
long long positionOf(const kxhost::PositionLookup& positions, Node value) {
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
GappedRead lookUpDimension(const kxhost::PositionLookup& positions, std::ptrdiff_t slots,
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

// One leaf's run over lines (lineLeavesFromEnds). Dimensions looked up at a
// read come first in `dimensions`, those looked up once a line last.
bool lineLeafFromEnds(const LeafEnds& first, const LeafEnds& last, Node n, const NodeLines& lines, LineLeaf& leaf) {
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
    const GappedRead read = lookUpDimension(positions, first.array->SlotsPerPosition(d), corners, n, lines, dimension);
    if (read == GappedRead::Absent) return false;
    if (read == GappedRead::Affine) continue;  // its part of the address moves on as in a range
    if (dimension.perStep == 0)
      leaf.dimensions[kMostDimensions - 1 - lookedUpPerLine++] = dimension;
    else
      leaf.dimensions[lookedUp++] = dimension;
    // What remains once this dimension's part is taken out.
    auto part = [&](Node value) { return dimension.slots * positionOf(positions, value); };
    along -= part(corners[1]) - part(corners[0]);
    alongLast -= part(corners[3]) - part(corners[2]);
    across -= part(corners[2]) - part(corners[0]);
  }
  if (alongLast != along || (n > 1 && along % (n - 1) != 0) || across % lines.span() != 0) return false;
  leaf.base = first.first;
  leaf.stride = n > 1 ? along / (n - 1) : 0;
  leaf.line = across / lines.span();
  leaf.lookedUp = lookedUp;
  leaf.lookedUpPerLine = lookedUpPerLine;
  leaf.emptySlots = first.array != nullptr && !first.array->ValuesAllStored();
  return true;
}

}  // namespace

bool lineLeavesFromEnds(const LeafEnds* here, const LeafEnds* atLast, std::size_t count, Node n,
                        const NodeLines& lines, LineLeaf* leaves) {
  for (std::size_t k = 0; k < count; ++k)
    if (!lineLeafFromEnds(here[k], atLast[k], n, lines, leaves[k])) return false;
  return true;
}

void moveLookUps(LineLeaf& leaf, Node by) {
  for (int g = 0; g < leaf.lookedUp; ++g) leaf.dimensions[g].value += leaf.dimensions[g].perLine * by;
  for (int g = kMostDimensions - leaf.lookedUpPerLine; g < kMostDimensions; ++g) {
    LookedUpDimension& d = leaf.dimensions[g];
    const int before = d.table[d.value - d.first];
    d.value += d.perLine * by;
    leaf.base += d.slots * (d.table[d.value - d.first] - before);
  }
}

bool readsStored(const LineLeaf& leaf, Node n) {
  for (Node s = 0; s < n; ++s)
    if (!KX_LongPtrVectorOwnsData::IsStored(*addressAt(leaf, s))) return false;
  return true;
}

bool hasEmptySlots(const LineLeaf* leaves, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k)
    if (leaves[k].emptySlots) return true;
  return false;
}

bool looksUp(const LineLeaf* leaves, std::size_t count, bool perLine) {
  for (std::size_t k = 0; k < count; ++k)
    if ((perLine ? leaves[k].lookedUpPerLine : leaves[k].lookedUp) != 0) return true;
  return false;
}

bool readsPlainly(const LineLeaf* leaves, std::size_t count) {
  return !looksUp(leaves, count, false) && !looksUp(leaves, count, true) && !hasEmptySlots(leaves, count);
}

std::ptrdiff_t lineDistance(const LineLeaf* leaves, std::size_t count) {
  std::ptrdiff_t distance = 0;
  for (std::size_t k = 0; k < count; ++k) distance += leaves[k].line < 0 ? -leaves[k].line : leaves[k].line;
  return distance;
}

bool moveEnds(LeafEnds* first, LeafEnds* last, const LeafEnds* at, std::size_t count) {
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

bool movesWithOneLineAtMost(const LeafEnds* here, const LeafEnds* alongOuter, const LeafEnds* alongInner,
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

bool valuesAllStored(const LeafEnds* leaves, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k)
    if (leaves[k].array != nullptr && !leaves[k].array->ValuesAllStored()) return false;
  return true;
}

}  // namespace kx
