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

// body(lo, hi) for the stretches of consecutive members of an integer set,
// in increasing order (a loop over the members is a loop over each stretch).
// The loop walks its own copy of the set.
template <class Body>
void forStretches(const SUValue& set, const Body& body) {
  KX_IntegerSetIter member(set);
  bool open = false;
  Node lo = 0, last = 0;
  while (member.Next()) {
    const Node value = member.v();
    if (open && value == last + 1) {
      last = value;
      continue;
    }
    if (open) body(lo, last);
    lo = last = value;
    open = true;
  }
  if (open) body(lo, last);
}

// The interior, and {0} + INTERIOR + {END}, as stretches of consecutive
// nodes: body(lo, hi).
template <class Body>
void forInteriorStretches(KX_DOMAIN& domain, const Body& body) {
  forStretches(domain.INTERIOR.v(), body);
}

template <class Body>
void forInteriorAndEndsStretches(KX_DOMAIN& domain, const Body& body) {
  forStretches(interiorAndEnds(domain), body);
}

}  // namespace kx
