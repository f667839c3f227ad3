// The four equation operations of a distribution, derived from one walk of
// its statement groups. walk(g, sink) walks the statements of group g (1 to
// `groups`) into any sink of equations/sinks.h; the model's group g is the
// host's group GroupBase() + g.
#pragma once

#include <tuple>

#include "equations/sinks.h"
#include "host/arrays.h"

namespace kx {

// The equation instances of one group: eq(statement, tree) hands each to the
// sink under the group's host number.
template <class Sink>
class GroupEquations {
 public:
  GroupEquations(Sink& sink, int group) : m_sink(sink), m_group(group) {}
  template <TreeNode Tree>
  KX_ALWAYS_INLINE void operator()(int statement, const Tree& tree) const {
    m_sink(statement, m_group, tree);
  }
  // The rows of blockAt(q), a tuple of kx::row(statement, tree), for q = lo
  // .. hi (none when hi < lo), their node numbers moving on by a fixed amount
  // per step (NodeStep::Fixed) or by one (NodeStep::One): what
  //   forRange(lo, hi, [&](Node q) { eq(statement, tree1); eq(...); })
  // hands over, which the sinks that evaluate take as runs (equations/runs.h).
  template <NodeStep step, class BlockAt>
  KX_ALWAYS_INLINE void blocks(Node lo, Node hi, const BlockAt& blockAt) const {
    if constexpr (requires { m_sink.template blocks<step>(m_group, lo, hi, blockAt); })
      m_sink.template blocks<step>(m_group, lo, hi, blockAt);
    else
      for (Node q = lo; q <= hi; ++q) rowByRow(m_sink, m_group, blockAt(q));
  }
  // body(a) for the lines a = lo .. hi of a loop across a direction, each
  // handing over the same rows at index values that move on by a fixed
  // amount per line: the sinks that evaluate compute each row for every line
  // at once where they can (Position::overLines), comparing the calls of
  // every line unless `calls` says they are the same.
  template <class Body>
  KX_ALWAYS_INLINE void lines(Node lo, Node hi, const Body& body, LineCalls calls = LineCalls::Compared) const {
    if constexpr (requires { m_sink.lines(lo, hi, body, calls); })
      m_sink.lines(lo, hi, body, calls);
    else
      forRange(lo, hi, body);
  }
  // The same for lines at the index values of `lines`, the leaves moving on
  // in proportion to a line's index value.
  template <class Body>
  KX_ALWAYS_INLINE void lines(const NodeLines& lines, const Body& body, LineCalls calls = LineCalls::Compared) const {
    if constexpr (requires { m_sink.lines(lines, body, calls); }) {
      m_sink.lines(lines, body, calls);
    } else {
      lines.forEach(body);
    }
  }
  // body(a, b) for the lines of two nested loops across two directions, a
  // over `outer`, b over `inner` for each a: the sinks that evaluate take
  // every pair as a line of one set (Position::overLinePairs), comparing the
  // calls of every pair unless `calls` says they are the same.
  template <class Body>
  KX_ALWAYS_INLINE void linePairs(const NodeLines& outer, const NodeLines& inner, const Body& body,
                                  LineCalls calls = LineCalls::Compared) const {
    if constexpr (requires { m_sink.linePairs(outer, inner, body, calls); }) {
      m_sink.linePairs(outer, inner, body, calls);
    } else {
      outer.forEach([&](Node a) { inner.forEach([&](Node b) { body(a, b); }); });
    }
  }
  // The same for the ranges outerLo .. outerHi and innerLo .. innerHi.
  template <class Body>
  KX_ALWAYS_INLINE void linePairs(Node outerLo, Node outerHi, Node innerLo, Node innerHi, const Body& body,
                                  LineCalls calls = LineCalls::Compared) const {
    if (outerHi < outerLo || innerHi < innerLo) return;
    const StretchGroup outer{outerLo, outerHi - outerLo + 1, 0, 1}, inner{innerLo, innerHi - innerLo + 1, 0, 1};
    linePairs(NodeLines(&outer, 1), NodeLines(&inner, 1), body, calls);
  }
  // body(), the passes of a loop (the elements of a section, say), in each
  // of which the walk makes the same loops of lines, each loop's calls the
  // same at every line (LineCalls::Same) and, from pass to pass, those of
  // its pass before with every leaf moved on by one amount at every line and
  // step: the sinks that evaluate move a loop's pass on instead of locating
  // it again (Position::passes).
  template <class Body>
  KX_ALWAYS_INLINE void passes(const Body& body) const {
    if constexpr (requires { m_sink.passes(body); })
      m_sink.passes(body);
    else
      body();
  }
  // The rows rowAt(q) of one statement, each naming its elements at node
  // numbers q + constant.
  template <class RowAt>
  KX_ALWAYS_INLINE void rows(int statement, Node lo, Node hi, const RowAt& rowAt) const {
    blocks<NodeStep::One>(lo, hi, [&](Node q) KX_ALWAYS_INLINE_LAMBDA { return std::tuple(row(statement, rowAt(q))); });
  }

 private:
  Sink& m_sink;
  int m_group;
};

template <class Model, class Walk>
void declareGroups(Model& model, int groups, int& count, const Walk& walk) {
  StructureSink sink(model, count);
  for (int g = 1; g <= groups; ++g) walk(g, sink);
}

template <class Model, class Walk>
void patternGroups(Model& model, int groups, int& row, int*& rows, int*& cols, const Walk& walk) {
  StructureSink sink(model, model, row, rows, cols);
  for (int g = 1; g <= groups; ++g) walk(g, sink);
}

// Residuals or Jacobian values into `out` from `index` on, the model's block
// holding `count` entries. With group 0 every group is walked. With one of the
// model's groups, the groups before it are skipped through the host (`skip`)
// and the index past the model's block is returned right after it. With any
// other group every group is skipped and the index the host leaves is
// returned. Each group walked writes only within the entries that set-up and
// pattern counted for it (`skip` gives them); a walk that comes to another
// number is the host's error naming the model and the group.
template <class Sink, class Model, class Walk, class Skip>
int evaluateGroups(Model& model, int groups, double* out, int group, int index, int count, const Walk& walk,
                   const Skip& skip, const char* entries) {
  const int end = index + count;
  // The sink keeps addresses into the value stores from line to line.
  const kxhost::AddressesKept addressesKept;
  Sink sink(out, index, index);
  for (int g = 1; g <= groups; ++g) {
    const int hostGroup = model.GroupBase() + g;
    const int start = static_cast<int>(sink.index());
    int counted = start;
    skip(hostGroup, counted);
    if (group == 0 || group == hostGroup) {
      sink.endAt(counted);
      walk(g, sink);
      if (sink.index() != counted)
        model.RefuseGroupEntries(hostGroup, entries, sink.index() - start, counted - start);
      if (group != 0) return end;
    } else {
      sink.moveTo(counted);
    }
  }
  return static_cast<int>(sink.index());
}

// kLines: the walks take their loops across a direction over lines.
template <bool kLines = false, class Model, class Walk>
int residualGroups(Model& model, int groups, double* residuals, int group, int index, const Walk& walk) {
  return evaluateGroups<ResidualSinkOf<kLines>>(
      model, groups, residuals, group, index, model.LocalEqnCount(), walk,
      [&model](int skipped, int& i) { model.AddEqnsInGroup(skipped, i); }, "residuals");
}

template <bool kLines = false, class Model, class Walk>
int jacobianGroups(Model& model, int groups, double* values, int group, int index, const Walk& walk) {
  return evaluateGroups<JacobianSinkOf<kLines>>(
      model, groups, values, group, index, model.LocalNonZeroCount(), walk,
      [&model](int skipped, int& i) { model.AddNZsandProcsInGroup(skipped, i); }, "Jacobian values");
}

}  // namespace kx
