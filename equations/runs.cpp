#include "equations/runs.h"

namespace kx {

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

}  // namespace kx
