#include "equations/runs.h"

namespace kx {

namespace {

// Whether a leaf in an array whose index values have gaps, at firstIndex at
// its first step and lastIndex at its last (n steps), reads at steps 1 ..
// checked - 1 what its run reads there (base[s * stride]): the index values
// move on by a whole amount per step, each is present, and the value is
// stored at that address.
bool gappedStepsRead(const KX_Matrix& array, const std::array<Node, kMostDimensions>& firstIndex,
                     const std::array<Node, kMostDimensions>& lastIndex, Node n, Node checked, const double* base,
                     std::ptrdiff_t stride) {
  struct Moving {
    const kxhost::PositionLookup* positions;
    Node first, perStep;
    unsigned start;
    std::ptrdiff_t slots;
  };
  std::array<Moving, kMostDimensions> moving;
  int count = 0;
  for (int d = 0; d < array.Dimensions(); ++d) {
    const Node distance = lastIndex[d] - firstIndex[d];
    if (distance % (n - 1) != 0) return false;
    if (distance == 0) continue;  // the same position at every step
    Moving& m = moving[count++];
    m = {&array.Positions(d), firstIndex[d], distance / (n - 1), 0, array.SlotsPerPosition(d)};
    if (!m.positions->Find(m.first, m.start)) return false;
  }
  for (Node s = 1; s < checked; ++s) {
    std::ptrdiff_t offset = 0;
    for (int g = 0; g < count; ++g) {
      const Moving& m = moving[g];
      unsigned position = 0;
      if (!m.positions->Find(m.first + s * m.perStep, position)) return false;
      offset += m.slots * (static_cast<std::ptrdiff_t>(position) - static_cast<std::ptrdiff_t>(m.start));
    }
    if (offset != s * stride || !KX_LongPtrVectorOwnsData::IsStored(base[offset])) return false;
  }
  return true;
}

}  // namespace

bool runFromEnds(const LeafEnds* ends, std::size_t count, Node n, NodeStep step, const double** base,
                 std::ptrdiff_t* stride) {
  // A step's distance: the quotient found in floating point (exact for any
  // distance a store holds) and checked in integers, with no division per
  // leaf.
  const double perStep = 1.0 / static_cast<double>(n - 1);
  bool gapped = false;
  for (std::size_t k = 0; k < count; ++k) {
    const LeafEnds& leaf = ends[k];
    const double* p0 = leaf.first;
    const std::ptrdiff_t distance = leaf.last - p0;
    const double quotient = static_cast<double>(distance) * perStep;
    const auto steps = static_cast<std::ptrdiff_t>(quotient < 0.0 ? quotient - 0.5 : quotient + 0.5);
    if (steps * (n - 1) != distance) return false;
    const bool ranges = leaf.array == nullptr || leaf.array->IndexValuesAreRanges();
    const bool allStored = leaf.array == nullptr || leaf.array->ValuesAllStored();
    gapped = gapped || !ranges;
    if (!allStored && (step == NodeStep::One || ranges))
      for (Node s = 1; s < n - 1; ++s)
        if (!KX_LongPtrVectorOwnsData::IsStored(p0[s * steps])) return false;
    base[k] = p0;
    stride[k] = steps;
  }
  if (!gapped) return true;
  for (std::size_t k = 0; k < count; ++k)
    if (ends[k].array != nullptr && !ends[k].array->IndexValuesAreRanges() &&
        !gappedStepsRead(*ends[k].array, ends[k].firstIndex, ends[k].lastIndex, n,
                         step == NodeStep::One ? 2 : n - 1, base[k], stride[k]))
      return false;
  return true;
}

}  // namespace kx
