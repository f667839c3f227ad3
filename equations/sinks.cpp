#include "equations/sinks.h"

#include <algorithm>
#include <cstdio>

namespace kx {

const char* statementName(int statement) {
  // Built on first use, one name per statement number; no global constructor.
  constexpr int kStatements = 400;
  static char names[kStatements][12];
  if (statement < 1 || statement >= kStatements) return "KX_Eqn?";
  char* name = names[statement];
  if (name[0] == '\0') std::snprintf(name, sizeof names[0], "KX_Eqn%d", statement);
  return name;
}

}  // namespace kx

namespace kx {

void Position::passes(Callback<> body) {
  const bool within = m_inPasses;
  m_inPasses = true;
  body();
  m_inPasses = within;
  if (!within)
    for (Pass& pass : m_passes) pass.site = nullptr;
}

void Position::overLines(const void* site, const NodeLines& lines, Callback<Node> body, LineCalls calls) {
  const Node count = lines.count();
  if (count == 0) return;
  enum class Stage { Move, Record, Check, Replay, OneByOne };
  Stage stage = m_lines == Lines::Off && count >= kFewestLines ? Stage::Record : Stage::OneByOne;
  const std::ptrdiff_t start = m_index;
  // Within passes, a loop whose calls are the same at every line keeps its
  // pass, and a pass kept at the same place over the same lines is moved.
  Pass* const pass = stage == Stage::Record && calls == LineCalls::Same ? passAt(site, lines) : nullptr;
  if (pass != nullptr) {
    if (pass->site == site && pass->storeChanges == kxhost::storeChanges() &&
        pass->lineOutputs <= (m_end - start) / count)
      stage = Stage::Move;
    else
      pass->site = nullptr;  // to be kept afresh
  }
  NodeLines::Cursor line = lines.begin();
  Node i = 0;  // the line at the cursor
  Node a = stage == Stage::Record ? lines.last() : line.value();
  for (;;) {
    if (stage != Stage::OneByOne) {
      m_lines = stage == Stage::Move     ? Lines::Move
                : stage == Stage::Record ? Lines::Record
                : stage == Stage::Check  ? Lines::Check
                                         : Lines::Replay;
      m_calls = 0;
      m_leaves = 0;
      m_pass = pass;
      if (stage == Stage::Record || stage == Stage::Move) {
        m_lineOutputs = stage == Stage::Move ? pass->lineOutputs : 0;
        m_recordedCalls = stage == Stage::Move ? pass->calls : 0;
        m_lineValues = lines;
        m_leafCapacity = kLineLeaves;
      }
    }
    body(a);
    if (stage == Stage::OneByOne) {
      if (++i == count) return;
      a += line.next();
      continue;
    }
    // A stage done: the calls of the line as many as recorded, and the
    // lines' entries within the block.
    const bool done =
        m_lines != Lines::Failed &&
        (stage == Stage::Record ? m_lineOutputs <= (m_end - start) / count : m_calls == m_recordedCalls);
    if (stage == Stage::Record) m_recordedCalls = m_calls;
    if (done && (stage == Stage::Replay || stage == Stage::Move)) {
      if (pass != nullptr && stage == Stage::Replay) keepPass(*pass, site, lines);
      m_lines = Lines::Off;
      m_index = start + m_lineOutputs * count;
      return;
    }
    if (stage == Stage::Move) {
      // Not moved after all: located afresh.
      pass->site = nullptr;
      m_index = start;
      stage = Stage::Record;
      a = lines.last();
      continue;
    }
    const bool allCompared = stage == Stage::Check ? i + 2 == count : calls == LineCalls::Same;
    if (!done || allCompared) {
      // Line by line from the first, or the lines between all compared.
      if (!done) m_lines = Lines::Off;
      m_index = start;
      stage = done ? Stage::Replay : Stage::OneByOne;
      line = lines.begin();
      i = 0;
    } else {
      // The next line between the first and the last.
      stage = Stage::Check;
      line.next();
      ++i;
    }
    a = line.value();
  }
}

void Position::overLinePairs(const void* site, const NodeLines& outer, const NodeLines& inner,
                             Callback<Node, Node> body, LineCalls calls) {
  const Node outerCount = outer.count(), innerCount = inner.count();
  if (outerCount == 0 || innerCount == 0) return;
  enum class Stage { RecordOuter, RecordInner, Check, Replay, OneByOne };
  Stage stage = m_lines == Lines::Off && outerCount >= kFewestLines && innerCount >= kFewestLines
                    ? Stage::RecordOuter
                    : Stage::OneByOne;
  const std::ptrdiff_t start = m_index;
  NodeLines::Cursor a = outer.begin(), b = inner.begin();
  Node i = 0, j = 0;  // the pair at the cursors
  for (;;) {
    Node atA = a.value(), atB = b.value();
    if (stage == Stage::RecordOuter) atA = outer.last();
    if (stage == Stage::RecordInner) atB = inner.last();
    if (stage != Stage::OneByOne) {
      m_lines = stage == Stage::RecordOuter   ? Lines::Record
                : stage == Stage::RecordInner ? Lines::RecordInner
                : stage == Stage::Check       ? Lines::Check
                                              : Lines::ReplayPairs;
      m_calls = 0;
      m_leaves = 0;
      if (stage == Stage::RecordOuter) {
        m_lineOutputs = 0;
        m_lineValues = outer;
        m_innerLines = inner;
        m_leafCapacity = kLineLeaves / 2;  // the other half for the inner ends
      }
    }
    const StretchGroup pair{atB, 1, 0, 1};
    auto atLineB = [&](Node lineB) { body(atA, lineB); };
    overLines(site, stage == Stage::OneByOne ? inner : NodeLines(&pair, 1), atLineB, calls);
    if (stage == Stage::OneByOne) {
      if (++i == outerCount) return;
      a.next();
      continue;
    }
    const bool done = m_lines != Lines::Failed && (stage == Stage::RecordOuter
                                                       ? m_lineOutputs <= (m_end - start) / (outerCount * innerCount)
                                                       : m_calls == m_recordedCalls);
    if (stage == Stage::RecordOuter) m_recordedCalls = m_calls;
    if (!done) {
      m_lines = Lines::Off;
      m_index = start;
      stage = Stage::OneByOne;
      a = outer.begin();
      i = 0;
      continue;
    }
    switch (stage) {
      case Stage::RecordOuter: stage = Stage::RecordInner; break;
      case Stage::RecordInner: stage = calls == LineCalls::Same ? Stage::Replay : Stage::Check; break;
      case Stage::Check:
        // The next pair; the first again, to be computed, after the last.
        if (++j < innerCount) {
          b.next();
          break;
        }
        j = 0;
        b = inner.begin();
        if (++i < outerCount) {
          a.next();
          break;
        }
        i = 0;
        a = outer.begin();
        stage = Stage::Replay;
        break;
      case Stage::Replay:
        m_lines = Lines::Off;
        m_index = start + m_lineOutputs * outerCount * innerCount;
        return;
      case Stage::OneByOne: break;
    }
  }
}

Position::Pass* Position::passAt(const void* site, const NodeLines& lines) {
  if (!m_inPasses) return nullptr;
  Pass* free = nullptr;
  for (Pass& pass : m_passes) {
    if (pass.site == site) {
      if (pass.groupCount != lines.groupCount() ||
          !std::equal(pass.groups, pass.groups + pass.groupCount, lines.groups()))
        pass.site = nullptr;
      return &pass;
    }
    if (pass.site == nullptr && free == nullptr) free = &pass;
  }
  return free;
}

void Position::keepPass(Pass& pass, const void* site, const NodeLines& lines) {
  if (m_leaves > kPassLeaves || m_recordedCalls > kPassCalls || lines.groupCount() > kPassGroups) return;
  pass.groupCount = lines.groupCount();
  std::copy(lines.groups(), lines.groups() + pass.groupCount, pass.groups);
  pass.calls = m_recordedCalls;
  pass.lineOutputs = m_lineOutputs;
  pass.storeChanges = kxhost::storeChanges();
  std::copy(m_recorded, m_recorded + m_recordedCalls, pass.recorded);
  pass.site = site;
}

}  // namespace kx
