// What the equation walks of every distribution read of a domain: its
// method, its sections and their elements. Every value is read afresh at each
// use; nothing of the domain is ever written.
#pragma once

#include "domains/assignments.h"
#include "domains/domain.h"
#include "equations/expression.h"
#include "equations/line_runs.h"
#include "equations/runs.h"

namespace kx {

// One section of a domain during one pass of a section loop: the section
// object is found once, its values are read at each use.
class Section {
 public:
  Section(KX_DOMAIN& domain, int number) : m_data((*domain.SECTION)(number)), m_number(number) {}
  int number() const { return m_number; }
  // The node before the section's first own node.
  Node b() const { return m_data.BASE.v(); }
  // The section's last node.
  Node E() const { return b() + m_data.NODECOUNT.v(); }
  Node elements() const { return m_data.NUMELEMENTS.v(); }
  auto h() const { return leaf(m_data.ELEMENTLENGTH); }

 private:
  KX_SECTIONDATAMODEL& m_data;
  int m_number;
};

// The domain's method is the named one, ignoring case.
inline bool methodIs(KX_DOMAIN& domain, const char* name) {
  return SUValue::CompareCI(name, (*domain.DISCRETIZATIONMETHOD).v()) == 0;
}

// body(Section) for the sections 1 to NUMSECTIONS.
template <class Body>
void forSections(KX_DOMAIN& domain, const Body& body) {
  forRange(1, (*domain.NUMSECTIONS).v(), [&](Node s) { body(Section(domain, static_cast<int>(s))); });
}

// body(n) for the elements of a section, n the element's first node:
// element e starts at node b + (e - 1)(P + 1).
template <class Body>
void forElements(KX_DOMAIN& domain, const Section& section, const Body& body) {
  forRange(1, section.elements(),
           [&](Node e) { body(section.b() + (e - 1) * ((*domain.NUMPOLYPOINTS).v() + 1LL)); });
}

// The elements lo .. hi of a section that start at node 0 (none when hi <
// lo): one at most, or all of them where they all start at b = 0, `nodes`
// apart being none. Wherever a host fixes the section's first node b, the
// element that starts at node 0 has no element before it to tie to.
struct ElementSpan {
  Node lo, hi;
};
inline ElementSpan elementsAtNodeZero(Node b, Node nodes, Node elements) {
  Node lo = 1, hi = 0;
  if (nodes == 0) {
    if (b == 0) hi = elements;
  } else if (b % nodes == 0) {
    lo = hi = 1 - b / nodes;
  }
  if (lo < 1 || hi > elements || hi < lo) return {elements + 1, elements};
  return {lo, hi};
}

// body(n) for the elements of a section as forElements hands them over, the
// elements as lines of the walk (GroupEquations::lines): where every element
// makes the same calls, its rows' nodes a fixed amount on from the element
// before, the evaluating sinks compute each call for every element at once.
// The elements that start at node 0 (elementsAtNodeZero), whose calls may
// differ, are lines apart from those before and after them; `calls` says
// what the calls of each of the three loops are known to be. The section's
// first node and element length in nodes are read once for its elements.
template <class Eq, class Body>
void forElementLines(const Eq& eq, KX_DOMAIN& domain, const Section& section, const Body& body,
                     LineCalls calls = LineCalls::Compared) {
  const Node b = section.b();
  const Node nodes = (*domain.NUMPOLYPOINTS).v() + 1LL;
  const Node elements = section.elements();
  const ElementSpan atNodeZero = elementsAtNodeZero(b, nodes, elements);
  const Node first[] = {1, atNodeZero.lo, atNodeZero.hi + 1};
  const Node last[] = {atNodeZero.lo - 1, atNodeZero.hi, elements};
  for (int part = 0; part < 3; ++part)
    eq.lines(first[part], last[part], [&](Node e) { body(b + (e - 1) * nodes); }, calls);
}

// The rows of blockAt(n) (a tuple of kx::row) for the elements of a section,
// n the element's first node, as forElements hands them over: what the
// evaluating sinks take as runs (equations/runs.h). The section's first node
// and element length in nodes are read once for its elements: nothing
// changes them during a walk.
template <class Eq, class BlockAt>
KX_ALWAYS_INLINE void forElementBlocks(const Eq& eq, KX_DOMAIN& domain, const Section& section,
                                       const BlockAt& blockAt) {
  const Node b = section.b();
  const Node nodes = (*domain.NUMPOLYPOINTS).v() + 1LL;
  eq.template blocks<NodeStep::Fixed>(1, section.elements(),
                                      [&](Node e) KX_ALWAYS_INLINE_LAMBDA { return blockAt(b + (e - 1) * nodes); });
}

// The same, but the elements that start at node 0 (elementsAtNodeZero),
// which have no element before them to tie to, hand over the rows of
// atNodeZero(n) instead.
template <class Eq, class BlockAt, class AtNodeZero>
void forElementBlocks(const Eq& eq, KX_DOMAIN& domain, const Section& section, const BlockAt& blockAt,
                      const AtNodeZero& atNodeZero) {
  const Node b = section.b();
  const Node nodes = (*domain.NUMPOLYPOINTS).v() + 1LL;
  const Node elements = section.elements();
  const auto [lo, hi] = elementsAtNodeZero(b, nodes, elements);
  auto start = [&](Node e) { return b + (e - 1) * nodes; };
  eq.template blocks<NodeStep::Fixed>(1, lo - 1, [&](Node e) { return blockAt(start(e)); });
  eq.template blocks<NodeStep::Fixed>(lo, hi, [&](Node e) { return atNodeZero(start(e)); });
  eq.template blocks<NodeStep::Fixed>(hi + 1, elements, [&](Node e) { return blockAt(start(e)); });
}

}  // namespace kx
