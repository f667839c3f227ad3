// The node sets of a domain that the walks of the multi-dimensional
// distributions loop over across a direction, and their assignments size
// index sets by: the domain's INTERIOR and {0} + INTERIOR + {END}. Each set
// is built when its loop is entered, from the values current then; a loop
// walks its own copy.
#pragma once

#include <climits>

#include "domains/domain.h"
#include "equations/expression.h"

namespace kx {

// The number of the domain's last node; its nodes are 0 to END.
inline Node endNode(KX_DOMAIN& domain) { return domain.ENDNODE.v(); }

// {0} + (INTERIOR + {END}): a copy of the interior, the end node added to it,
// then that union added to the one-member set {0}.
inline KX_SetValue interiorAndEnds(KX_DOMAIN& domain) {
  KX_SetValue withEnd(domain.INTERIOR.v());
  withEnd += domain.ENDNODE.v();
  KX_IntSetValue nodes(0, INT_MIN);
  nodes += withEnd;
  return nodes;
}

// The nodes of a domain that a walk loops over across a direction.
enum class NodeRange {
  All,              // 0 to END
  AllButEnds,       // 1 to END - 1
  Interior,         // INTERIOR
  InteriorAndEnds,  // {0} + INTERIOR + {END}
};

// body(lo, hi) for the stretches of consecutive nodes of a range, in
// increasing order (a loop over the nodes is a loop over each stretch). A
// set is built when the loop is entered and walked as its own copy. body is
// called at one place only, so that a flattened walk holds one copy of it.
template <class Body>
void forNodeStretches(KX_DOMAIN& domain, NodeRange range, const Body& body) {
  const bool bySet = range == NodeRange::Interior || range == NodeRange::InteriorAndEnds;
  KX_SetValue ends;  // empty unless asked for
  if (range == NodeRange::InteriorAndEnds) ends = interiorAndEnds(domain);
  KX_IntegerSetIter member(range == NodeRange::Interior ? domain.INTERIOR.v() : ends);
  bool more = !bySet || member.Next();
  while (more) {
    Node lo = 0, hi = 0;
    if (!bySet) {
      lo = range == NodeRange::All ? 0 : 1;
      hi = endNode(domain) - lo;
      more = false;
    } else {
      lo = hi = member.v();
      while ((more = member.Next()) && member.v() == hi + 1) ++hi;
    }
    body(lo, hi);
  }
}

}  // namespace kx
