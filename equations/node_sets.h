// The node sets of a domain that the walks of the multi-dimensional
// distributions loop over across a direction, and their assignments size
// index sets by: the domain's INTERIOR and {0} + INTERIOR + {END}. Each set
// is built from the values current when its walk's block is entered; the
// block walks its own copy.
#pragma once

#include <array>
#include <climits>
#include <optional>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "domains/domain.h"
#include "equations/expression.h"
#include "equations/line_runs.h"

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

// The nodes of a range of a domain.
struct DomainNodes {
  KX_DOMAIN& domain;
  NodeRange range;
};

// The groups of stretches of a range in increasing order, found as they are
// asked for.
class StretchGroups {
 public:
  explicit StretchGroups(const DomainNodes& nodes) : m_stretches(nodes.domain, nodes.range) {
    m_more = m_stretches.next();
  }
  // Moves to the next group; false when there is none.
  bool next(StretchGroup& group) {
    if (!m_more) return false;
    group = {m_stretches.lo, m_stretches.hi - m_stretches.lo + 1, 0, 1};
    while ((m_more = m_stretches.next()) && m_stretches.hi - m_stretches.lo + 1 == group.length &&
           (group.count == 1 || m_stretches.lo == group.lo + group.count * group.period)) {
      if (group.count == 1) group.period = m_stretches.lo - group.lo;
      ++group.count;
    }
    return true;
  }

 private:
  NodeStretches m_stretches;
  bool m_more = false;
};

// The groups of a range, found once when a loop is entered, for a walk that
// loops over the range again and again inside it (across a direction, at
// every element or section along it): the set is built and its members
// grouped once, not at every pass. A range of a few groups, which is every
// range of a grid of regular sections, is kept in place; one of more groups
// is found again at each pass instead, so that a walk never asks the heap.
class NodeGroups {
 public:
  NodeGroups(KX_DOMAIN& domain, NodeRange range) : m_nodes{domain, range} {
    StretchGroups groups(m_nodes);
    while (m_kept < kMostKept && groups.next(m_groups[m_kept])) ++m_kept;
    StretchGroup more;
    m_complete = m_kept < kMostKept || !groups.next(more);
  }
  NodeGroups(const NodeGroups&) = delete;
  NodeGroups& operator=(const NodeGroups&) = delete;

  // body(groups) for the groups in increasing order, a span of up to
  // kMostKept groups at a time: all of them at once where they are kept.
  // body is called at one place, so that a walk holds one copy of it.
  template <class Body>
  void forEachSpan(const Body& body) const {
    std::optional<Again> again;
    if (!m_complete) again.emplace(m_nodes);
    for (;;) {
      int count = m_kept;
      if (again) {
        count = 0;
        while (count < kMostKept && again->groups.next(again->found[count])) ++count;
      }
      if (count > 0) body(std::span<const StretchGroup>(again ? again->found.data() : m_groups.data(), count));
      if (!again || count < kMostKept) return;
    }
  }
  // Every group is kept: forEachSpan hands them over at once.
  bool complete() const { return m_complete; }
  // body(group) for each group in increasing order.
  template <class Body>
  void forEach(const Body& body) const {
    forEachSpan([&](std::span<const StretchGroup> groups) {
      for (const StretchGroup& group : groups) body(group);
    });
  }

 private:
  static constexpr int kMostKept = 16;
  // The groups of a set of many, found again a span at a time; made only
  // for such a set.
  struct Again {
    explicit Again(const DomainNodes& nodes) : groups(nodes) {}
    StretchGroups groups;  // built in place: its set iterator refers into it
    std::array<StretchGroup, kMostKept> found;
  };
  DomainNodes m_nodes;
  std::array<StretchGroup, kMostKept> m_groups;
  int m_kept = 0;
  bool m_complete = true;
};

// visit(a) for the nodes of a range, each node a line of the grid whose rows
// eq takes (GroupEquations::lines, `calls` as it says): the nodes of up to
// 16 groups at a time are the lines of one loop, whatever the gaps between
// them.
template <class Eq, class Visit>
void forNodeLines(const Eq& eq, const NodeGroups& groups, const Visit& visit, LineCalls calls = LineCalls::Compared) {
  groups.forEachSpan([&](std::span<const StretchGroup> kept) {
    eq.lines(NodeLines(kept.data(), static_cast<int>(kept.size())), visit, calls);
  });
}

// visit(a, b) for the nodes a of `outer` and, for each, the nodes b of
// `inner`: lines of two nested loops across two directions, which eq takes
// as pairs (GroupEquations::linePairs). Where the inner range is found again
// a span at a time, each outer line goes alone, so that the pairs keep
// their order.
template <class Eq, class Visit>
void forNodeLinePairs(const Eq& eq, const NodeGroups& outer, const NodeGroups& inner, const Visit& visit,
                      LineCalls calls = LineCalls::Compared) {
  outer.forEachSpan([&](std::span<const StretchGroup> outerKept) {
    const NodeLines outerLines(outerKept.data(), static_cast<int>(outerKept.size()));
    const bool whole = inner.complete();
    NodeLines::Cursor a = outerLines.begin();
    for (Node i = 0; i < (whole ? 1 : outerLines.count()); ++i) {
      if (i > 0) a.next();
      const StretchGroup alone{a.value(), 1, 0, 1};
      const NodeLines pieceOuter = whole ? outerLines : NodeLines(&alone, 1);
      inner.forEachSpan([&](std::span<const StretchGroup> innerKept) {
        eq.linePairs(pieceOuter, NodeLines(innerKept.data(), static_cast<int>(innerKept.size())), visit, calls);
      });
    }
  });
}

// The rows of the nodes of one stretch, first .. first + sizeof...(s) - 1,
// as one block: the rows of each node in turn.
template <class BlockAt, std::size_t... s>
KX_ALWAYS_INLINE auto stretchBlock(const BlockAt& blockAt, Node first, std::index_sequence<s...>) {
  return std::tuple_cat(blockAt(first + static_cast<Node>(s))...);
}

// How forNodeBlocks takes a group of stretches: as lines, each stretch a run
// along its nodes; or, a group of stretches of one to three nodes (those
// between the ends of elements, say), as one run whose steps are the
// stretches, each a block of the rows of its nodes. A loop within the lines
// of another (a walk across two directions) hands over one call per group
// that way instead of one per stretch.
enum class Stretches { AsLines, AsSteps };

// The rows of blockAt(a) (a tuple of kx::row) for the nodes of a range
// (GroupEquations::blocks), the stretches of each group taken as `stretches`
// says.
template <Stretches stretches = Stretches::AsLines, class Eq, class BlockAt>
void forNodeBlocks(const Eq& eq, const NodeGroups& groups, const BlockAt& blockAt) {
  groups.forEach([&](const StretchGroup& g) {
    auto asSteps = [&]<Node kLength>(std::integral_constant<Node, kLength>) KX_ALWAYS_INLINE_LAMBDA {
      eq.template blocks<NodeStep::Fixed>(0, g.count - 1, [&](Node t) KX_ALWAYS_INLINE_LAMBDA {
        return stretchBlock(blockAt, g.lo + t * g.period, std::make_index_sequence<kLength>());
      });
    };
    if constexpr (stretches == Stretches::AsSteps) {
      if (g.count > 1 && g.length == 1) return asSteps(std::integral_constant<Node, 1>());
      if (g.count > 1 && g.length == 2) return asSteps(std::integral_constant<Node, 2>());
      if (g.count > 1 && g.length == 3) return asSteps(std::integral_constant<Node, 3>());
    }
    eq.lines(
        0, g.count - 1,
        [&](Node t) {
          const Node first = g.lo + t * g.period;
          eq.template blocks<NodeStep::One>(first, first + g.length - 1, blockAt);
        },
        LineCalls::Same);
  });
}

}  // namespace kx
