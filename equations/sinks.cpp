/*
 * Implements the out-of-line parts of the sinks: statement names, the start of each equation for
 * set-up and pattern, and Position's handling of runs and of the lines of a grid. A block call is
 * routed by `call` to the line machinery while lines are active, or computed as one run when its
 * leaves' ends give exact strides, or else handed to `kind.oneByOne`. `overLines` moves through
 * stages: record the last line, compare the lines between, replay the first line for every line,
 * or move a pass kept from before. Each stage resets `m_calls` and `m_leaves` and sets `m_lines`,
 * which tells `lineCall` what to do with each block. Any failure rewinds `m_index` to the loop's
 * start and redoes it line by line. `overLinePairs` nests `overLines` over one-line sets to record
 * outer and inner ends, then replays pairs through `linePairCall`.
 */
#include "equations/sinks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kx {

// Each name is formatted once into its own static slot and the same pointer is returned
// afterwards; for example, 7 gives "KX_Eqn7". Numbers outside 1 .. 399 all share the one fallback
// string.
const char* statementName(int statement) {
  // Built on first use, one name per statement number; no global constructor.
  constexpr int kStatements = 400;
  static char names[kStatements][12];
  if (statement < 1 || statement >= kStatements) return "KX_Eqn?";
  char* name = names[statement];
  // The table is static and so starts zeroed; an empty first byte marks a slot not yet formatted,
  // and snprintf keeps the text within the slot's 12 bytes.
  if (name[0] == '\0') std::snprintf(name, sizeof names[0], "KX_Eqn%d", statement);
  return name;
}

namespace {

// A promise of a walk to the sinks found broken (kCheckWalks).
[[noreturn]] void brokenPromise(const char* what) {
  // Writes the message to stderr, then aborts the process with no unwinding, so no partial result
  // is returned to the walk.
  std::fprintf(stderr, "a walk broke its promise to the sinks: %s\n", what);
  std::abort();
}

// Compares the array and the first and last pointers, then, for a non-null array, the index ends
// in every dimension; this serves as the predicate for std::equal in checkMovedPass.
bool sameEnds(const LeafEnds& a, const LeafEnds& b) {
  if (a.array != b.array || a.first != b.first || a.last != b.last) return false;
  for (int d = 0; a.array != nullptr && d < a.array->Dimensions(); ++d)
    if (a.firstIndex[d] != b.firstIndex[d] || a.lastIndex[d] != b.lastIndex[d]) return false;
  return true;
}

// With kCheckWalks: each leaf of a run, located at every step between its
// ends, stands where the run reads it.
void checkRunSteps(const void* blockAt, Node lo, Node n, const BlockKind& kind, const CallRuns& runs) {
  // Steps 0 and n-1 were located by `call` itself, so only the interior steps are located here,
  // one at a time; for n = 5 these are s = 1, 2, 3, each expected at base + s * stride.
  for (Node s = 1; s + 1 < n; ++s) {
    LeafEnds at[kMostBlockLeaves];
    if (!kind.locate(blockAt, lo + s, 1, at, nullptr)) brokenPromise("a step of a run names an element not stored");
    for (std::size_t k = 0; k < kind.leaves; ++k)
      if (at[k].first != runs.base[k] + s * runs.stride[k])
        brokenPromise("a step of a run names an element other than the run reads");
  }
}

}  // namespace

// In pattern mode, AddEquation advances the row, so the new equation's index is the row before it.
// In set-up mode, the group is declared and the running count advances.
void StructureSink::begin(int statement, int group) {
  if (m_trees) {
    m_model.AddEquation(statementName(statement), *m_row, group);
    m_equation = *m_row - 1;
  } else {
    m_model.SetGroupLimits(group);
    ++*m_count;
  }
}

// The previous flag is saved and restored, so nested calls work. Only the outermost call clears
// the kept passes on exit, which keeps them for every iteration of body but not beyond it.
void Position::passes(Callback<> body) {
  const bool within = m_inPasses;
  m_inPasses = true;
  body();
  m_inPasses = within;
  if (!within)
    for (Pass& pass : m_passes) pass.site = nullptr;
}

void Position::call(const void* site, Node lo, Node hi, const void* blockAt, const BlockKind& kind, NodeStep step,
                    bool lines) {
  // Steps are inclusive: lo = 3 and hi = 7 give n = 5.
  const Node n = hi - lo + 1;
  if (lines && m_lines != Lines::Off) [[unlikely]]
    return lineCall(site, lo, n, blockAt, kind);
  // A run is tried only when it is long enough and all its n * perStep entries fit before m_end;
  // the comparison is written as m_index <= m_end - n * perStep.
  if (n >= kShortestRun && m_index <= m_end - n * kind.perStep) {
    LeafEnds ends[kMostBlockLeaves];
    BlockRoom block;
    CallRuns runs;
    if (kind.locate(blockAt, lo, n, ends, &block) &&
        runFromEnds(ends, kind.leaves, n, step, runs.base.data(), runs.stride.data())) {
      // Zero line strides: a single run, with no lines around it.
      std::fill_n(runs.outside.begin(), kind.leaves, 0);
      std::fill_n(runs.inside.begin(), kind.leaves, 0);
      kind.compute(block, runs, n, kOneRun, m_out + m_index);
      m_index += n * kind.perStep;
      if constexpr (kCheckWalks) checkRunSteps(blockAt, lo, n, kind, runs);
      return;
    }
  }
  // Anything not computed as a run goes row by row, and oneByOne is given m_end to bound its own
  // writes.
  kind.oneByOne(blockAt, lo, hi, m_out, m_index, m_end);
}

void Position::lineCall(const void* site, Node lo, Node n, const void* blockAt, const BlockKind& kind) {
  const Call call{site, n, kind.perStep};
  switch (m_lines) {
    case Lines::Record:
      // Record fails when the call table is full, the leaves would pass their capacity, or
      // locating fails. The ends of each call's leaves are stored next to the previous call's
      // ends, from m_ends + m_leaves onwards.
      if (m_calls == kLineCalls || m_leaves + kind.leaves > m_leafCapacity ||
          !kind.locate(blockAt, lo, n, m_ends + m_leaves, nullptr)) {
        m_lines = Lines::Failed;
        return;
      }
      m_recorded[m_calls++] = call;
      m_leaves += kind.leaves;
      // The entries one line writes; later this is the distance between consecutive lines'
      // outputs.
      m_lineOutputs += n * kind.perStep;
      return;
    case Lines::Check:
      // Only site, steps and entries per step are compared. m_calls still advances after a
      // mismatch, so the count compared in overLines stays right.
      if (m_calls == m_recordedCalls || !(m_recorded[m_calls] == call)) m_lines = Lines::Failed;
      ++m_calls;
      return;
    case Lines::RecordInner:
      // A leaf in an array with empty slots sends the pairs back now, before
      // every pair is compared (linePairCall reads no such array).
      if (m_calls == m_recordedCalls || !(m_recorded[m_calls] == call) ||
          !kind.locate(blockAt, lo, n, innerEnds() + m_leaves, nullptr) ||
          !valuesAllStored(innerEnds() + m_leaves, kind.leaves)) {
        m_lines = Lines::Failed;
        return;
      }
      ++m_calls;
      m_leaves += kind.leaves;
      return;
    case Lines::ReplayPairs: return linePairCall(lo, n, blockAt, kind, call);
    case Lines::Replay:
    case Lines::Move: {
      LineLeaf leaves[kMostBlockLeaves];
      BlockRoom block;
      // m_calls and m_leaves advance only on success, so the next call still lines up with its own
      // recorded call and ends.
      if (!firstLineLeaves(blockAt, lo, n, kind, call, leaves, block)) {
        m_lines = Lines::Failed;
        return;
      }
      ++m_calls;
      m_leaves += kind.leaves;
      return replayLines(block, n, kind, leaves);
    }
    case Lines::Off:
    case Lines::Failed: return;
  }
}

bool Position::firstLineLeaves(const void* blockAt, Node lo, Node n, const BlockKind& kind, const Call& call,
                               LineLeaf* leaves, BlockRoom& block) {
  // Replay locates the first line's ends and derives each leaf's run over the lines from them and
  // the ends recorded at the last line. Both sets of ends are copied into the pass when they fit,
  // so keepPass can keep them.
  if (m_lines == Lines::Replay) {
    LeafEnds here[kMostBlockLeaves];
    if (m_calls == m_recordedCalls || !(m_recorded[m_calls] == call) || !kind.locate(blockAt, lo, n, here, &block) ||
        !lineLeavesFromEnds(here, m_ends + m_leaves, kind.leaves, n, m_lineValues, leaves))
      return false;
    if (m_pass != nullptr && m_leaves + kind.leaves <= kPassLeaves) {
      std::copy(here, here + kind.leaves, m_pass->first + m_leaves);
      std::copy(m_ends + m_leaves, m_ends + m_leaves + kind.leaves, m_pass->last + m_leaves);
    }
    return true;
  }
  // Move locates only the first step at the first line and shifts the pass's kept first and last
  // ends to match it (moveEnds) before deriving the leaves. This stage is reached only with a
  // non-null pass.
  LeafEnds at[kMostBlockLeaves];
  LeafEnds* const first = m_pass->first + m_leaves;
  LeafEnds* const last = m_pass->last + m_leaves;
  return m_calls < m_recordedCalls && m_pass->recorded[m_calls] == call && kind.locate(blockAt, lo, 1, at, &block) &&
         moveEnds(first, last, at, kind.leaves) &&
         lineLeavesFromEnds(first, last, kind.leaves, n, m_lineValues, leaves);
}

void Position::replayLines(const BlockRoom& block, Node n, const BlockKind& kind, LineLeaf* leaves) {
  const std::size_t count = kind.leaves;
  // The outputs of line i start at first + i * m_lineOutputs.
  const std::ptrdiff_t first = m_index;
  CallRuns runs;
  for (std::size_t k = 0; k < count; ++k) {
    runs.base[k] = leaves[k].base;
    runs.stride[k] = leaves[k].stride;
    runs.outside[k] = leaves[k].line;
    runs.inside[k] = 0;
  }
  // Leaves that look nothing up at a read are read as plain runs: moved on
  // by a plain add, for all lines at once, or line by line where positions
  // are looked up once a line or a line's values in arrays with empty slots
  // are checked stored (one that is not sends the lines one by one).
  const bool plainReads = !looksUp(leaves, count, false);
  // With no lookups and no empty slots, a single compute covers every line, and CallLines gives it
  // the line values and the output stride.
  if (plainReads && !looksUp(leaves, count, true) && !hasEmptySlots(leaves, count)) {
    kind.compute(block, runs, n, CallLines{m_lineValues, kOneRun.inside, m_lineOutputs, 0}, m_out + first);
  } else {
    // Every leaf moves on by its `line` per unit of offset (in runs.base);
    // those that look positions up or read an array with empty slots, a few,
    // have their records kept at the current line too.
    std::size_t kept[kMostBlockLeaves];
    std::size_t keptCount = 0;
    for (std::size_t k = 0; k < count; ++k)
      if (leaves[k].lookedUp != 0 || leaves[k].lookedUpPerLine != 0 || leaves[k].emptySlots) kept[keptCount++] = k;
    NodeLines::Cursor line = m_lineValues.begin();
    // Line by line: before each line after the first, every base moves by its per-line amount
    // times the gap between the line values.
    for (Node i = 0; i < m_lineValues.count(); ++i) {
      if (i > 0) {
        const Node by = line.next();
        for (std::size_t k = 0; k < count; ++k) runs.base[k] += runs.outside[k] * by;
        // Leaves with lookups or empty slots also move their lookup records by the same gap, so
        // their base is routed through moveLookUps.
        for (std::size_t j = 0; j < keptCount; ++j) {
          LineLeaf& leaf = leaves[kept[j]];
          leaf.base = runs.base[kept[j]];
          moveLookUps(leaf, by);
          runs.base[kept[j]] = leaf.base;
        }
      }
      for (std::size_t j = 0; j < keptCount; ++j)
        if (leaves[kept[j]].emptySlots && !readsStored(leaves[kept[j]], n)) {
          m_lines = Lines::Failed;
          return;
        }
      double* const out = m_out + first + i * m_lineOutputs;
      if (plainReads) {
        kind.compute(block, runs, n, kOneRun, out);
        continue;
      }
      // Positions looked up at every read: those leaves' values are gathered
      // a few steps at a time and read from there, the others in place.
      constexpr Node kGathered = 32;
      double gathered[kMostBlockLeaves * kGathered];
      CallRuns chunk;
      std::fill_n(chunk.outside.begin(), count, 0);
      std::fill_n(chunk.inside.begin(), count, 0);
      for (Node s0 = 0; s0 < n; s0 += kGathered) {
        const Node steps = std::min(kGathered, n - s0);
        double* next = gathered;
        for (std::size_t k = 0; k < count; ++k) {
          const LineLeaf& leaf = leaves[k];
          if (leaf.lookedUp == 0) {
            chunk.base[k] = runs.base[k] + s0 * leaf.stride;
            chunk.stride[k] = leaf.stride;
            continue;
          }
          for (Node s = 0; s < steps; ++s) next[s] = *addressAt(leaf, s0 + s);
          chunk.base[k] = next;
          chunk.stride[k] = 1;
          next += kGathered;
        }
        // Each chunk's outputs start s0 steps, that is s0 * perStep entries, into the line.
        kind.compute(block, chunk, steps, kOneRun, out + s0 * kind.perStep);
      }
    }
  }
  // Set from first on every path, so the block advances the position by exactly one line's share.
  m_index = first + n * kind.perStep;
}

void Position::linePairCall(Node lo, Node n, const void* blockAt, const BlockKind& kind, const Call& call) {
  const std::size_t count = kind.leaves;
  LeafEnds here[kMostBlockLeaves];
  LineLeaf alongOuter[kMostBlockLeaves], alongInner[kMostBlockLeaves];
  BlockRoom block;
  // Fails unless the call matches the recording and is located, each leaf moves with one of the
  // two lines at most, both derived runs are exact, and neither set of runs looks anything up or
  // reads possibly missing values.
  if (m_calls == m_recordedCalls || !(m_recorded[m_calls] == call) || !kind.locate(blockAt, lo, n, here, &block) ||
      !movesWithOneLineAtMost(here, m_ends + m_leaves, innerEnds() + m_leaves, count) ||
      !lineLeavesFromEnds(here, m_ends + m_leaves, count, n, m_lineValues, alongOuter) ||
      !lineLeavesFromEnds(here, innerEnds() + m_leaves, count, n, m_innerLines, alongInner) ||
      !readsPlainly(alongOuter, count) || !readsPlainly(alongInner, count)) {
    m_lines = Lines::Failed;
    return;
  }
  ++m_calls;
  m_leaves += count;
  // Each pair writes entries of its own: the pairs are computed with the
  // lines whose values lie nearer each other inside, whichever loop that
  // is, so that consecutive pairs read neighbouring values.
  const bool outerInside = lineDistance(alongOuter, count) < lineDistance(alongInner, count);
  const LineLeaf* const outside = outerInside ? alongInner : alongOuter;
  const LineLeaf* const inside = outerInside ? alongOuter : alongInner;
  CallRuns runs;
  for (std::size_t k = 0; k < count; ++k) {
    runs.base[k] = here[k].first;
    runs.stride[k] = outside[k].stride;
    runs.outside[k] = outside[k].line;
    runs.inside[k] = inside[k].line;
  }
  // Outputs are laid out outer-major: pair (i, j) starts at m_index + i * innerCount * lineOutputs
  // + j * lineOutputs. With lineOutputs 4 and 10 inner lines, the outer stride is 40.
  const std::ptrdiff_t innerOutputs = m_lineOutputs, outerOutputs = m_lineOutputs * m_innerLines.count();
  const CallLines lines = outerInside ? CallLines{m_innerLines, m_lineValues, innerOutputs, outerOutputs}
                                      : CallLines{m_lineValues, m_innerLines, outerOutputs, innerOutputs};
  kind.compute(block, runs, n, lines, m_out + m_index);
  m_index += n * kind.perStep;
}

void Position::overLines(const void* site, const NodeLines& lines, Callback<Node> body, LineCalls calls) {
  const Node count = lines.count();
  // An empty set of lines calls nothing and leaves the position where it was.
  if (count == 0) return;
  enum class Stage { Move, Record, Check, Replay, OneByOne };
  // Lines nested inside active lines (m_lines not Off), or fewer than kFewestLines, go one by one.
  Stage stage = m_lines == Lines::Off && count >= kFewestLines ? Stage::Record : Stage::OneByOne;
  const std::ptrdiff_t start = m_index;
  // Within passes, a loop whose calls are the same at every line keeps its
  // pass, and a pass kept at the same place over the same lines is moved.
  Pass* const pass = stage == Stage::Record && calls == LineCalls::Same ? passAt(site, lines) : nullptr;
  if (pass != nullptr) {
    // A pass is moved only when it belongs to this site, no store has changed since its ends were
    // located, and a line's entries for every line fit before m_end.
    if (pass->site == site && pass->storeChanges == kxhost::storeChanges() &&
        pass->lineOutputs <= (m_end - start) / count)
      stage = Stage::Move;
    else
      pass->site = nullptr;  // to be kept afresh
  }
  NodeLines::Cursor line = lines.begin();
  Node i = 0;  // the line at the cursor
  // Recording starts at the last line; every other stage starts at the cursor.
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
        // Move takes its call count and line size from the pass. Check and Replay reuse those left
        // by Record.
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
    if (kCheckWalks && !done && stage == Stage::Check && calls == LineCalls::Same)
      brokenPromise("lines said to make the same calls made different ones");
    if (done && (stage == Stage::Replay || stage == Stage::Move)) {
      if (pass != nullptr && stage == Stage::Replay) keepPass(*pass, site, lines);
      m_lines = Lines::Off;
      // The index jumps past every line; for example, start 100, 6 entries a line and 5 lines give
      // 130.
      m_index = start + m_lineOutputs * count;
      if (kCheckWalks && stage == Stage::Move) checkMovedPass(*pass, lines, body);
      return;
    }
    // A move that fails falls back to recording at the last line. The cleared site lets keepPass
    // refill the pass after replay.
    if (stage == Stage::Move) {
      // Not moved after all: located afresh.
      pass->site = nullptr;
      m_index = start;
      stage = Stage::Record;
      a = lines.last();
      continue;
    }
    const bool allCompared = stage == Stage::Check ? i + 2 == count : calls == LineCalls::Same && !kCheckWalks;
    if (!done || allCompared) {
      // Line by line from the first, or the lines between all compared.
      if (!done) m_lines = Lines::Off;
      // Rewind to the first line, either to replay or to go line by line.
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
    // RecordOuter runs at (last outer, first inner) and RecordInner at (first outer, last inner);
    // the cursors are still at the first lines.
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
        // The other half of m_ends, from innerEnds(), holds the ends at the last inner line.
        m_leafCapacity = kLineLeaves / 2;  // the other half for the inner ends
      }
    }
    // The staged stages hand overLines one line at atB, which it takes one by one, so its calls
    // reach lineCall in the current mode. One by one, each outer line takes the whole inner set as
    // its own loop.
    const StretchGroup pair{atB, 1, 0, 1};
    auto atLineB = [&](Node lineB) { body(atA, lineB); };
    overLines(site, stage == Stage::OneByOne ? inner : NodeLines(&pair, 1), atLineB, calls);
    if (stage == Stage::OneByOne) {
      if (++i == outerCount) return;
      a.next();
      continue;
    }
    // For RecordOuter, the room check divides by every pair; for example, 1000 entries left and 5
    // by 10 pairs allow 20 entries a pair.
    const bool done = m_lines != Lines::Failed && (stage == Stage::RecordOuter
                                                       ? m_lineOutputs <= (m_end - start) / (outerCount * innerCount)
                                                       : m_calls == m_recordedCalls);
    if (stage == Stage::RecordOuter) m_recordedCalls = m_calls;
    if (kCheckWalks && !done && stage == Stage::Check && calls == LineCalls::Same)
      brokenPromise("pairs of lines said to make the same calls made different ones");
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
      case Stage::RecordInner:
        // After both records, every pair is compared unless the walk declared the calls the same.
        stage = calls == LineCalls::Same && !kCheckWalks ? Stage::Replay : Stage::Check;
        break;
      // Check walks every pair, the two located ones included, inner index fastest.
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
        // Replay computed every pair from the first, so the position skips all pairs at once.
        m_index = start + m_lineOutputs * outerCount * innerCount;
        return;
      case Stage::OneByOne: break;
    }
  }
}

// A pass at this site whose groups differ is cleared but still returned to be refilled; otherwise
// the first free slot is returned, or null when every slot belongs to another site.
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
  // A pass that does not fit is not kept and keeps a null site. The ends copied by firstLineLeaves
  // are present exactly when m_leaves <= kPassLeaves.
  if (m_leaves > kPassLeaves || m_recordedCalls > kPassCalls || lines.groupCount() > kPassGroups) return;
  pass.groupCount = lines.groupCount();
  std::copy(lines.groups(), lines.groups() + pass.groupCount, pass.groups);
  pass.calls = m_recordedCalls;
  pass.lineOutputs = m_lineOutputs;
  // The store-change count when the ends were located; a later change keeps the pass from being
  // moved.
  pass.storeChanges = kxhost::storeChanges();
  std::copy(m_recorded, m_recorded + m_recordedCalls, pass.recorded);
  pass.site = site;
}

void Position::checkMovedPass(const Pass& pass, const NodeLines& lines, Callback<Node> body) {
  // The pass's calls become the reference for the Check and Record stages below.
  std::copy(pass.recorded, pass.recorded + pass.calls, m_recorded);
  m_recordedCalls = pass.calls;
  NodeLines::Cursor line = lines.begin();
  // From the second line on, lines between are compared call by call, and the last is located
  // afresh. Its calls and ends must then equal those of the moved pass.
  for (Node i = 1; i < lines.count(); ++i) {
    line.next();
    const bool last = i + 1 == lines.count();
    // The last line is located afresh, every line between compared.
    m_lines = last ? Lines::Record : Lines::Check;
    m_calls = 0;
    m_leaves = 0;
    m_leafCapacity = kLineLeaves;
    body(line.value());
    bool same = m_lines != Lines::Failed && m_calls == pass.calls;
    if (last)
      same = same && std::equal(m_recorded, m_recorded + m_calls, pass.recorded) &&
             std::equal(m_ends, m_ends + m_leaves, pass.last, sameEnds);
    if (!same) brokenPromise("a pass moved on is not where its loop's lines stand");
  }
  m_lines = Lines::Off;
}

}  // namespace kx
