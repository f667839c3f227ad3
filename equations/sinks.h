// The four interpretations of a statement walk. A walk calls
// sink(statement, group, tree) once per equation instance, in row order, or
// sink.blocks<step>(group, lo, hi, blockAt) for the rows of blockAt(q) at
// q = lo .. hi (GroupEquations::rows and ::blocks); a sink without blocks
// gets them one by one.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

#include "equations/expression.h"
#include "equations/line_runs.h"
#include "equations/runs.h"
#include "host/models.h"

namespace kx {

// "KX_Eqn" followed by the statement number.
const char* statementName(int statement);

// Set-up: each instance declares its group and then its non-zeros in tree
// order; the running count advances once per instance.
class SetUpSink {
 public:
  SetUpSink(KX_ModelType& model, int& count) : m_model(model), m_count(count) {}

  template <TreeNode Tree>
  void operator()(int, int group, const Tree& tree) {
    m_model.SetGroupLimits(group);
    ++m_count;
    auto declare = [this](KX_VarParamProp& leaf) { m_model.AddNonZero(leaf); };
    tree.forEachLeaf(declare);
  }

 private:
  KX_ModelType& m_model;
  int& m_count;
};

// Pattern: each instance is registered under its statement's name (which
// advances the row) and its tree handed over in prefix order.
class PatternSink {
 public:
  PatternSink(KX_ModelType& model, KX_ModelExtensions& trees, int& row, int*& rows, int*& cols)
      : m_model(model), m_trees(trees), m_row(row), m_rows(rows), m_cols(cols) {}

  template <TreeNode Tree>
  void operator()(int statement, int group, const Tree& tree) {
    m_model.AddEquation(statementName(statement), m_row, group);
    m_equation = m_row - 1;
    tree.emit(*this);
  }

  void op(int code) { m_trees.AddOp(code, m_equation); }
  void integer(int constant) { m_trees.AddTerm(constant, m_equation); }
  void real(double constant) { m_trees.AddTerm(constant, m_equation); }
  void leaf(KX_VarParamProp& object) { m_trees.AddTerm(object, m_rows, m_cols, m_equation); }

 private:
  KX_ModelType& m_model;
  KX_ModelExtensions& m_trees;
  int& m_row;
  int*& m_rows;
  int*& m_cols;
  int m_equation = 0;
};

// The rows of a block handed to a sink one by one.
template <class Sink, class... Trees>
KX_ALWAYS_INLINE void rowByRow(Sink& sink, int group, const std::tuple<Row<Trees>...>& block) {
  std::apply([&](const Row<Trees>&... row) { (sink(row.statement, group, row.tree), ...); }, block);
}

// The rows of a block at step s of its runs: their values into out, and their
// derivatives to emit.
template <class Block, class Runs, std::size_t... k>
KX_ALWAYS_INLINE void evaluateBlock(const Block& block, const Runs& runs, std::ptrdiff_t s, double* out,
                                    std::index_sequence<k...>) {
  ((out[k] = std::get<k>(block).tree.evaluate(readAt(runAt<k>(runs), s))), ...);
}
template <class Block, class Runs, class Emit, std::size_t... k>
KX_ALWAYS_INLINE void differentiateBlock(const Block& block, const Runs& runs, std::ptrdiff_t s, Emit& emit,
                                         std::index_sequence<k...>) {
  (std::get<k>(block).tree.differentiate(1.0, emit, readAt(runAt<k>(runs), s)), ...);
}

// The running position of the residual and Jacobian sinks: their own, and of
// a type the arrays' lookup data (int positions, pointers) cannot alias, so
// that moving it on does not make the walk read those again for every row.
class Position {
 public:
  Position(int index, int end) : m_index(index), m_end(end) {}
  int index() const { return static_cast<int>(m_index); }
  void moveTo(int index) { m_index = index; }

  // body(), a loop's passes (the elements of a section, say), in each of
  // which the walk makes the same loops of lines, their calls the same at
  // every line (LineCalls::Same), each loop's pass making the calls of its
  // pass before with every leaf moved on by one amount at every line and
  // step. A loop's pass is then not located again: the one before is moved
  // to where the first line's first step names each leaf, where that is
  // exact (moveEnds), and its calls are compared with the first line's.
  template <class Body>
  KX_ALWAYS_INLINE void passes(const Body& body) {
    const bool within = m_inPasses;
    m_inPasses = true;
    body();
    m_inPasses = within;
    if (!within)
      for (Pass& pass : m_passes) pass.site = nullptr;
  }

 protected:
  // body(a) for the lines of a loop across a direction, a the index values
  // of `lines` in order. Lines of a grid hand over the same calls in the
  // same order: the same rows and blocks over the same steps, with the same
  // constants and leaves of their own objects, naming array elements at
  // index values that move on in proportion to a (a + constant, say). The
  // calls of the last line are located (each leaf at the first and last step
  // of its block), those of every line between are compared with them (where
  // the walk makes each, and its steps), and the first line's calls are then
  // computed for every line at once where their runs over the lines are
  // exact (lineRunFromEnds). With LineCalls::Same, which the walk says where
  // its body's calls cannot differ from line to line, no line between is
  // compared, and within passes the pass before is moved instead of located
  // (passes). Anything else, or a loop within the lines of another, goes
  // line by line. body is called at one place, so that a flattened walk
  // holds one copy of it.
  template <class Body>
  KX_ALWAYS_INLINE void overLines(const NodeLines& lines, const Body& body, LineCalls calls = LineCalls::Compared) {
    const Node count = lines.count();
    if (count == 0) return;
    enum class Stage { Move, Record, Check, Replay, OneByOne };
    Stage stage = m_lines == Lines::Off && count >= kFewestLines ? Stage::Record : Stage::OneByOne;
    const std::ptrdiff_t start = m_index;
    // Within passes, a loop whose calls are the same at every line keeps its
    // pass, and a pass kept at the same place over the same lines is moved.
    static constexpr char kSite = 0;
    Pass* const pass = stage == Stage::Record && calls == LineCalls::Same ? passAt(&kSite, lines) : nullptr;
    if (pass != nullptr) {
      if (pass->site == &kSite && pass->storeChanges == kxhost::storeChanges() &&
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
        if (pass != nullptr && stage == Stage::Replay) keepPass(*pass, &kSite, lines);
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
  template <class Body>
  KX_ALWAYS_INLINE void overLines(Node lo, Node hi, const Body& body, LineCalls calls = LineCalls::Compared) {
    if (hi < lo) return;
    const StretchGroup range{lo, hi - lo + 1, 0, 1};
    overLines(NodeLines(&range, 1), body, calls);
  }

  // body(a, b) for the lines of two nested loops across two directions, a
  // the index values of `outer` and b those of `inner` in order: every pair
  // is a line of one set, its leaves moving on in proportion to a and to b
  // apart. The calls are located at (last a, first b) and (first a, last b),
  // those of every pair compared with them (with LineCalls::Same, which the
  // walk says where its body's calls cannot differ, only the two located
  // pairs are), and the calls of the first pair computed for every pair at
  // once where each leaf moves in a dimension with one of a and b at most
  // and reads no value looked up or maybe missing (linePairCall). Anything
  // else goes outer line by outer line, each taking its inner lines as one
  // loop. body is called at one place.
  template <class Body>
  KX_ALWAYS_INLINE void overLinePairs(const NodeLines& outer, const NodeLines& inner, const Body& body,
                                      LineCalls calls) {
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
      overLines(stage == Stage::OneByOne ? inner : NodeLines(&pair, 1), [&](Node lineB) { body(atA, lineB); }, calls);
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

  // The rows of blockAt(q) for q = lo .. hi: where a run of them, `perStep`
  // entries a step, fits within the block and is located (equations/runs.h),
  // run(runs, n) writes it from the running index on; any other row by row
  // through sink. Within lines, recorded or computed for every line.
  template <NodeStep step, bool kLines, class Sink, class BlockAt, class RunBody>
  KX_ALWAYS_INLINE void runOrRows(Sink& sink, int group, Node lo, Node hi, const BlockAt& blockAt,
                                  std::ptrdiff_t perStep, const RunBody& run) {
    using Runs = RunsOf<decltype(blockAt(lo))>;
    const Node n = hi - lo + 1;
    if constexpr (kLines) {
      if (m_lines != Lines::Off) [[unlikely]] {
        if (n > 0) lineCall(lo, n, blockAt, perStep, run);
        return;
      }
    }
    typename Runs::type runs;
    if (n >= kShortestRun && m_index <= m_end - n * perStep &&
        locateRuns<step>(blockAt, lo, n, runs, std::make_index_sequence<Runs::kRows>())) {
      run(runs, n);
      m_index += n * perStep;
      return;
    }
    for (Node q = lo; q <= hi; ++q) rowByRow(sink, group, blockAt(q));
  }

  // A single row within lines, as a block of one step; out of the way of
  // the walks' loops, which take it row by row at every other time.
  template <class Sink, class Tree>
  [[gnu::noinline]] static void lineRow(Sink& sink, int statement, int group, const Tree& tree) {
    sink.template blocks<NodeStep::One>(group, 0, 0, [&](Node) { return std::tuple(row(statement, tree)); });
  }

  // Fewer lines are not worth locating over.
  static constexpr Node kFewestLines = 3;
  // What one line may hand over to be computed for every line at once.
  static constexpr int kLineCalls = 256;
  static constexpr int kLineLeaves = 512;

  // Off: no lines, or line by line. Record: the calls of the last line are
  // being located. Check: a line between is being compared with it, call by
  // call. Replay: the first line's calls are being computed for every line.
  // Failed: a call could not be; the lines go one by one. Over pairs of
  // lines, Record locates the calls at the last outer line, RecordInner at
  // the last inner one, and ReplayPairs computes them for every pair.
  // Move: the pass before is being moved to the first line and computed for
  // every line.
  enum class Lines : unsigned char { Off, Move, Record, RecordInner, Check, Replay, ReplayPairs, Failed };

  std::ptrdiff_t m_index;
  std::ptrdiff_t m_end;
  Lines m_lines = Lines::Off;

 private:
  // A call of a line: where the walk makes it, its steps and the entries of
  // a step. The same call of every other line must have the same.
  struct Call {
    const void* site;
    Node steps;
    std::ptrdiff_t perStep;
    bool operator==(const Call&) const = default;
  };

  // A block of a line, recorded (the ends of its leaves) or computed for
  // every line from the first.
  template <class BlockAt, class RunBody>
  [[gnu::noinline]] KX_INLINE_ALL void lineCall(Node lo, Node n, const BlockAt& blockAt, std::ptrdiff_t perStep,
                                                const RunBody& run) {
    using Runs = RunsOf<decltype(blockAt(lo))>;
    const auto rows = std::make_index_sequence<Runs::kRows>();
    static constexpr char kSite = 0;  // one per call of the walk's code
    const Call call{&kSite, n, perStep};
    if (m_lines == Lines::Record) {
      if (m_calls == kLineCalls || m_leaves > m_leafCapacity - Runs::kLeaves ||
          !locateBlockEnds(blockAt, lo, n, m_ends + m_leaves, rows)) {
        m_lines = Lines::Failed;
        return;
      }
      m_recorded[m_calls++] = call;
      m_leaves += Runs::kLeaves;
      m_lineOutputs += n * perStep;
      return;
    }
    if (m_lines == Lines::Check) {
      if (m_calls == m_recordedCalls || !(m_recorded[m_calls] == call)) m_lines = Lines::Failed;
      ++m_calls;
      return;
    }
    if (m_lines == Lines::RecordInner) {
      // A leaf in an array with empty slots sends the pairs back now, before
      // every pair is compared (linePairCall reads no such array).
      if (m_calls == m_recordedCalls || !(m_recorded[m_calls] == call) ||
          !locateBlockEnds(blockAt, lo, n, innerEnds() + m_leaves, rows) ||
          !valuesAllStored(innerEnds() + m_leaves, Runs::kLeaves)) {
        m_lines = Lines::Failed;
        return;
      }
      ++m_calls;
      m_leaves += Runs::kLeaves;
      return;
    }
    if (m_lines == Lines::ReplayPairs) return linePairCall(lo, n, blockAt, perStep, run, call);
    if (m_lines != Lines::Replay && m_lines != Lines::Move) return;
    using LineRuns = LineRunsOf<decltype(blockAt(lo))>;
    typename LineRuns::lookingUp runs;
    if (!firstLineRuns(blockAt, lo, n, call, runs)) {
      m_lines = Lines::Failed;
      return;
    }
    ++m_calls;
    m_leaves += Runs::kLeaves;
    const std::ptrdiff_t first = m_index;
    // Runs that look nothing up at a read are read as plain runs: moved on
    // by a plain add, or taken from the looked-up ones once a line. Those
    // move on too where a line's values in arrays with empty slots are
    // checked stored; one that is not sends the lines one by one.
    const bool plainReads = !looksUp(runs, false), perLine = looksUp(runs, true), emptySlots = hasEmptySlots(runs);
    typename LineRuns::plain plain{};  // read only once set; cleared for the compiler, which cannot tell
    if (plainReads) plainRuns(runs, plain);
    NodeLines::Cursor line = m_lineValues.begin();
    for (Node i = 0; i < m_lineValues.count(); ++i) {
      if (i > 0) {
        const Node by = line.next();
        if (!plainReads || perLine || emptySlots) nextLine(runs, by);
        if (plainReads && perLine)
          plainRuns(runs, plain);
        else if (plainReads)
          nextLine(plain, by);
      }
      if (emptySlots && !readsStored(runs, n)) {
        m_lines = Lines::Failed;
        return;
      }
      m_index = first + i * m_lineOutputs;
      if (plainReads)
        run(plain, n);
      else
        run(runs, n);
    }
    m_index = first + n * perStep;
  }

  // The runs over the lines of a block of the first line: located there
  // (Replay) and kept, with the ends at the last line, for the next pass; or
  // the pass before moved to where this one's first step is (Move). Out of
  // the way of the loop that computes them.
  template <class BlockAt, class LineRuns>
  [[gnu::noinline]] KX_INLINE_ALL bool firstLineRuns(const BlockAt& blockAt, Node lo, Node n, const Call& call,
                                                     LineRuns& runs) {
    using Block = decltype(blockAt(lo));
    constexpr std::size_t leaves = RunsOf<Block>::kLeaves;
    const auto rows = std::make_index_sequence<RunsOf<Block>::kRows>();
    if (m_lines == Lines::Replay) {
      std::array<LeafEnds, leaves> here;
      if (m_calls == m_recordedCalls || !(m_recorded[m_calls] == call) ||
          !locateBlockEnds(blockAt, lo, n, here.data(), rows) ||
          !lineRunsFromEnds<Block>(here.data(), m_ends + m_leaves, n, m_lineValues, runs, rows))
        return false;
      if (m_pass != nullptr && m_leaves + leaves <= kPassLeaves) {
        std::copy(here.begin(), here.end(), m_pass->first + m_leaves);
        std::copy(m_ends + m_leaves, m_ends + m_leaves + leaves, m_pass->last + m_leaves);
      }
      return true;
    }
    std::array<LeafEnds, leaves> at;
    LeafEnds* const first = m_pass->first + m_leaves;
    LeafEnds* const last = m_pass->last + m_leaves;
    return m_calls < m_recordedCalls && m_pass->recorded[m_calls] == call &&
           locateBlockEnds(blockAt, lo, 1, at.data(), rows) && moveEnds(first, last, at.data(), leaves) &&
           lineRunsFromEnds<Block>(first, last, n, m_lineValues, runs, rows);
  }

  // A block of the first pair of lines computed for every pair, the pairs
  // in order (outer lines outside), from its runs over the outer lines and
  // over the inner ones. Only plain reads: a leaf that moves in a dimension
  // with both lines (whose far corner no locating has seen), or that reads
  // looked-up positions or values maybe not stored, sends the pairs outer
  // line by outer line.
  template <class BlockAt, class RunBody>
  [[gnu::noinline]] KX_INLINE_ALL void linePairCall(Node lo, Node n, const BlockAt& blockAt, std::ptrdiff_t perStep,
                                                    const RunBody& run, const Call& call) {
    using Block = decltype(blockAt(lo));
    using Runs = RunsOf<Block>;
    using LineRuns = LineRunsOf<Block>;
    const auto rows = std::make_index_sequence<Runs::kRows>();
    std::array<LeafEnds, Runs::kLeaves> here;
    typename LineRuns::lookingUp alongOuter, alongInner;
    if (m_calls == m_recordedCalls || !(m_recorded[m_calls] == call) ||
        !locateBlockEnds(blockAt, lo, n, here.data(), rows) ||
        !movesWithOneLineAtMost(here.data(), m_ends + m_leaves, innerEnds() + m_leaves, Runs::kLeaves) ||
        !lineRunsFromEnds<Block>(here.data(), m_ends + m_leaves, n, m_lineValues, alongOuter, rows) ||
        !lineRunsFromEnds<Block>(here.data(), innerEnds() + m_leaves, n, m_innerLines, alongInner, rows) ||
        !readsPlainly(alongOuter) || !readsPlainly(alongInner)) {
      m_lines = Lines::Failed;
      return;
    }
    ++m_calls;
    m_leaves += Runs::kLeaves;
    typename LineRuns::plain outerRuns{}, innerRuns{};
    plainRuns(alongOuter, outerRuns);
    plainRuns(alongInner, innerRuns);
    // Each pair writes entries of its own: the pairs are computed with the
    // lines whose values lie nearer each other inside, whichever loop that
    // is, so that consecutive pairs read neighbouring values.
    const bool outerInside = lineDistance(outerRuns) < lineDistance(innerRuns);
    const NodeLines& outside = outerInside ? m_innerLines : m_lineValues;
    const NodeLines& inside = outerInside ? m_lineValues : m_innerLines;
    auto& outsideRuns = outerInside ? innerRuns : outerRuns;
    auto& insideRuns = outerInside ? outerRuns : innerRuns;
    const std::ptrdiff_t innerOutputs = m_lineOutputs, outerOutputs = m_lineOutputs * m_innerLines.count();
    const std::ptrdiff_t outsideOutputs = outerInside ? innerOutputs : outerOutputs;
    const std::ptrdiff_t insideOutputs = outerInside ? outerOutputs : innerOutputs;
    const std::ptrdiff_t first = m_index;
    NodeLines::Cursor a = outside.begin();
    for (Node i = 0; i < outside.count(); ++i) {
      if (i > 0) {
        nextLine(outsideRuns, a.next());
        sameBases(outsideRuns, insideRuns);
      }
      NodeLines::Cursor b = inside.begin();
      for (Node j = 0; j < inside.count(); ++j) {
        if (j > 0) nextLine(insideRuns, b.next());
        m_index = first + i * outsideOutputs + j * insideOutputs;
        run(insideRuns, n);
      }
    }
    m_index = first + n * perStep;
  }

  // A loop's pass kept for the next (passes): where the walk makes the
  // loop, its lines, its calls, the entries of a line, and the ends of each
  // leaf at the first line and at the last. site is null while none is kept.
  static constexpr int kPasses = 2, kPassGroups = 16, kPassCalls = 16, kPassLeaves = 96;
  struct Pass {
    const void* site = nullptr;
    unsigned long long storeChanges;  // when its ends were located: they hold while no store changes
    int groupCount;
    StretchGroup groups[kPassGroups];
    int calls;
    std::ptrdiff_t lineOutputs;
    Call recorded[kPassCalls];
    LeafEnds first[kPassLeaves], last[kPassLeaves];
  };

  // Within passes, the pass kept for the loop at site over lines (site set),
  // or else one to keep it in (site null); null outside passes, or when the
  // first loops made within them have taken every pass.
  Pass* passAt(const void* site, const NodeLines& lines) {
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
  // After the lines were located and computed: keeps their pass when it
  // fits (the ends of its leaves are kept as they are located).
  void keepPass(Pass& pass, const void* site, const NodeLines& lines) {
    if (m_leaves > kPassLeaves || m_recordedCalls > kPassCalls || lines.groupCount() > kPassGroups) return;
    pass.groupCount = lines.groupCount();
    std::copy(lines.groups(), lines.groups() + pass.groupCount, pass.groups);
    pass.calls = m_recordedCalls;
    pass.lineOutputs = m_lineOutputs;
    pass.storeChanges = kxhost::storeChanges();
    std::copy(m_recorded, m_recorded + m_recordedCalls, pass.recorded);
    pass.site = site;
  }

  // Over pairs, the ends at the last inner line: the second half of m_ends.
  LeafEnds* innerEnds() { return m_ends + kLineLeaves / 2; }

  // The lines being recorded or replayed: the calls of a line and the ends
  // of their leaves at the last line (over pairs, the first half of m_ends,
  // at the last outer line), the entries a line writes and the lines' index
  // values. Left uninitialised until recorded.
  int m_calls = 0, m_recordedCalls = 0, m_leaves = 0, m_leafCapacity = kLineLeaves;
  std::ptrdiff_t m_lineOutputs = 0;
  NodeLines m_lineValues{nullptr, 0}, m_innerLines{nullptr, 0};
  Call m_recorded[kLineCalls];
  LeafEnds m_ends[kLineLeaves];
  // Within passes: the kept passes, and the one of the loop being computed.
  bool m_inPasses = false;
  Pass* m_pass = nullptr;
  Pass m_passes[kPasses];
};

// Residuals: each instance's tree value at the running index. Nothing is
// written at or past `end`, the end of the block that set-up declared. With
// kLines, the loops across a direction are taken over their lines
// (Position::overLines); only a walk that has such loops pays for the test.
template <bool kLines>
class ResidualSinkOf : public Position {
 public:
  ResidualSinkOf(double* residuals, int index, int end) : Position(index, end), m_residuals(residuals) {}

  template <class Body>
    requires kLines
  KX_ALWAYS_INLINE void lines(Node lo, Node hi, const Body& body, LineCalls calls) {
    overLines(lo, hi, body, calls);
  }
  template <class Body>
    requires kLines
  KX_ALWAYS_INLINE void lines(const NodeLines& lines, const Body& body, LineCalls calls) {
    overLines(lines, body, calls);
  }
  template <class Body>
    requires kLines
  KX_ALWAYS_INLINE void linePairs(const NodeLines& outer, const NodeLines& inner, const Body& body, LineCalls calls) {
    overLinePairs(outer, inner, body, calls);
  }

  template <TreeNode Tree>
  KX_ALWAYS_INLINE void operator()(int statement, int group, const Tree& tree) {
    if constexpr (kLines)
      if (m_lines != Lines::Off) [[unlikely]]
        return lineRow(*this, statement, group, tree);
    const double value = tree.evaluate();
    if (m_index < m_end) m_residuals[m_index] = value;
    ++m_index;
  }

  // A run within the block is read as a run (equations/runs.h); any other
  // row by row.
  template <NodeStep step, class BlockAt>
  KX_ALWAYS_INLINE void blocks(int group, Node lo, Node hi, const BlockAt& blockAt) {
    using Runs = RunsOf<decltype(blockAt(lo))>;
    runOrRows<step, kLines>(*this, group, lo, hi, blockAt, Runs::kRows, [&](const auto& runs, Node n) {
      double* out = m_residuals + m_index;
      for (std::ptrdiff_t s = 0; s < n; ++s)
        evaluateBlock(blockAt(lo + s), runs, s, out + s * Runs::kRows, std::make_index_sequence<Runs::kRows>());
    });
  }

 private:
  double* m_residuals;
};

// Jacobian: one value per non-zero, the derivative of the tree with respect
// to that leaf, in tree order; bounded by `end` like the residuals. Where the
// whole tree fits, the bound is checked once for all its leaves.
template <bool kLines>
class JacobianSinkOf : public Position {
 public:
  JacobianSinkOf(double* values, int index, int end) : Position(index, end), m_values(values) {}

  template <class Body>
    requires kLines
  KX_ALWAYS_INLINE void lines(Node lo, Node hi, const Body& body, LineCalls calls) {
    overLines(lo, hi, body, calls);
  }
  template <class Body>
    requires kLines
  KX_ALWAYS_INLINE void lines(const NodeLines& lines, const Body& body, LineCalls calls) {
    overLines(lines, body, calls);
  }
  template <class Body>
    requires kLines
  KX_ALWAYS_INLINE void linePairs(const NodeLines& outer, const NodeLines& inner, const Body& body, LineCalls calls) {
    overLinePairs(outer, inner, body, calls);
  }

  template <TreeNode Tree>
  KX_ALWAYS_INLINE void operator()(int statement, int group, const Tree& tree) {
    if constexpr (kLines)
      if (m_lines != Lines::Off) [[unlikely]]
        return lineRow(*this, statement, group, tree);
    constexpr int leaves = kLeafCount<Tree>;
    if (m_index <= m_end - leaves) {
      double* next = m_values + m_index;
      auto emit = [&next](double derivative) { *next++ = derivative; };
      tree.differentiate(1.0, emit);
    } else {
      std::ptrdiff_t index = m_index;
      auto emit = [&](double derivative) {
        if (index < m_end) m_values[index] = derivative;
        ++index;
      };
      tree.differentiate(1.0, emit);
    }
    m_index += leaves;
  }

  template <NodeStep step, class BlockAt>
  KX_ALWAYS_INLINE void blocks(int group, Node lo, Node hi, const BlockAt& blockAt) {
    using Runs = RunsOf<decltype(blockAt(lo))>;
    runOrRows<step, kLines>(*this, group, lo, hi, blockAt, Runs::kLeaves, [&](const auto& runs, Node n) {
      double* next = m_values + m_index;
      auto emit = [&next](double derivative) { *next++ = derivative; };
      for (std::ptrdiff_t s = 0; s < n; ++s)
        differentiateBlock(blockAt(lo + s), runs, s, emit, std::make_index_sequence<Runs::kRows>());
    });
  }

 private:
  double* m_values;
};

using ResidualSink = ResidualSinkOf<false>;
using JacobianSink = JacobianSinkOf<false>;
// The sinks of the walks with loops across a direction: over lines unless
// the build leaves them out (KX_LINE_RUNS).
#ifdef KX_NO_LINE_RUNS
inline constexpr bool kLineRuns = false;
#else
inline constexpr bool kLineRuns = true;
#endif
using LineResidualSink = ResidualSinkOf<kLineRuns>;
using LineJacobianSink = JacobianSinkOf<kLineRuns>;

}  // namespace kx
