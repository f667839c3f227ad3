// The node sets of a domain that the walks of the multi-dimensional
// distributions loop over across a direction, and their assignments size
// index sets by: the domain's INTERIOR and {0} + INTERIOR + {END}. Each set
// is built when its loop is entered, from the values current then; a loop
// walks its own copy.
#pragma once

#include <climits>

#include "domains/domain.h"
#include "equations/expression.h"
#include "equations/runs.h"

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

// The stretches of consecutive nodes of a range, in increasing order: a
// loop over the nodes is a loop over each stretch. A set is built when the
// stretches are made and walked as their own copy.
class NodeStretches {
 public:
  NodeStretches(KX_DOMAIN& domain, NodeRange range)
      : m_bySet(range == NodeRange::Interior || range == NodeRange::InteriorAndEnds),
        m_ends(range == NodeRange::InteriorAndEnds ? interiorAndEnds(domain) : KX_SetValue()),
        m_member(range == NodeRange::Interior ? domain.INTERIOR.v() : m_ends) {
    if (m_bySet) {
      m_more = m_member.Next();
    } else {
      lo = range == NodeRange::All ? 0 : 1;
      hi = endNode(domain) - lo;
      m_more = hi >= lo;
    }
  }
  // Moves to the next stretch, [lo : hi]; false when there is none.
  bool next() {
    if (!m_more) return false;
    if (!m_bySet) {
      m_more = false;
      return true;
    }
    lo = hi = m_member.v();
    while ((m_more = m_member.Next()) && m_member.v() == hi + 1) ++hi;
    return true;
  }

  Node lo = 0, hi = 0;

 private:
  bool m_bySet;
  KX_SetValue m_ends;  // empty unless asked for
  KX_IntegerSetIter m_member;
  bool m_more = false;
};

// The stretches of a range in groups: body(lo, length, period, count) for
// `count` stretches of `length` nodes, the first from lo, each `period` nodes
// on from the one before (a lone stretch has count 1). A range of nodes
// between the ends of elements, for instance, is one group. body is called
// at one place, so that a flattened walk holds one copy of it.
template <class Body>
void forStretchGroups(KX_DOMAIN& domain, NodeRange range, const Body& body) {
  NodeStretches stretches(domain, range);
  bool more = stretches.next();
  while (more) {
    const Node lo = stretches.lo, length = stretches.hi - stretches.lo + 1;
    Node period = 0, count = 1;
    while ((more = stretches.next()) && stretches.hi - stretches.lo + 1 == length &&
           (count == 1 || stretches.lo == lo + count * period)) {
      if (count == 1) period = stretches.lo - lo;
      ++count;
    }
    body(lo, length, period, count);
  }
}

// visit(a) for the nodes of a range, each node a line of the grid whose rows
// eq takes (GroupEquations::lines): the stretches of a group are lines, and
// so are the nodes of a stretch.
template <class Eq, class Visit>
void forNodeLines(const Eq& eq, KX_DOMAIN& domain, NodeRange range, const Visit& visit) {
  forStretchGroups(domain, range, [&](Node lo, Node length, Node period, Node count) {
    eq.lines(0, count - 1, [&](Node t) {
      const Node first = lo + t * period;
      eq.lines(first, first + length - 1, visit);
    });
  });
}

// The rows of blockAt(a) (a tuple of kx::row) for the nodes of a range, as
// runs along each stretch (GroupEquations::blocks), the stretches of a group
// as lines.
template <class Eq, class BlockAt>
void forNodeBlocks(const Eq& eq, KX_DOMAIN& domain, NodeRange range, const BlockAt& blockAt) {
  forStretchGroups(domain, range, [&](Node lo, Node length, Node period, Node count) {
    eq.lines(0, count - 1, [&](Node t) {
      const Node first = lo + t * period;
      eq.template blocks<NodeStep::One>(first, first + length - 1, blockAt);
    });
  });
}

}  // namespace kx
