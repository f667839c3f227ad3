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
#include "equations/kernels.h"
#include "equations/line_runs.h"
#include "equations/runs.h"
#include "host/models.h"

namespace kx {

// "KX_Eqn" followed by the statement number.
const char* statementName(int statement);

// Set-up and pattern, which walk the statements alike and differ only in
// what they make of an instance: one sink for both, so that every walk is
// compiled once for the two.
// Set-up: each instance declares its group and then its non-zeros in tree
// order; the running count advances once per instance.
// Pattern: each instance is registered under its statement's name (which
// advances the row) and its tree handed over in prefix order.
class StructureSink {
 public:
  // Set-up.
  StructureSink(KX_ModelType& model, int& count) : m_model(model), m_count(&count) {}
  // Pattern.
  StructureSink(KX_ModelType& model, KX_ModelExtensions& trees, int& row, int*& rows, int*& cols)
      : m_model(model), m_trees(&trees), m_row(&row), m_rows(&rows), m_cols(&cols) {}

  template <TreeNode Tree>
  void operator()(int statement, int group, const Tree& tree) {
    begin(statement, group);
    tree.emit(*this);
  }

  void op(int code) {
    if (m_trees) m_trees->AddOp(code, m_equation);
  }
  void integer(int constant) {
    if (m_trees) m_trees->AddTerm(constant, m_equation);
  }
  void real(double constant) {
    if (m_trees) m_trees->AddTerm(constant, m_equation);
  }
  void leaf(KX_VarParamProp& object) {
    if (m_trees)
      m_trees->AddTerm(object, *m_rows, *m_cols, m_equation);
    else
      m_model.AddNonZero(object);
  }

 private:
  void begin(int statement, int group);

  KX_ModelType& m_model;
  int* m_count = nullptr;
  KX_ModelExtensions* m_trees = nullptr;  // set for pattern
  int* m_row = nullptr;
  int** m_rows = nullptr;
  int** m_cols = nullptr;
  int m_equation = 0;
};

// The rows of a block handed to a sink one by one.
template <class Sink, class... Trees>
KX_ALWAYS_INLINE void rowByRow(Sink& sink, int group, const std::tuple<Row<Trees>...>& block) {
  std::apply([&](const Row<Trees>&... row) { (sink(row.statement, group, row.tree), ...); }, block);
}

// A call of a walk's code with its arguments, behind one pointer: the
// sinks' control over lines is then compiled once, not once per loop of a
// walk.
template <class... Args>
class Callback {
 public:
  template <class Body>
  Callback(const Body& body)  // NOLINT: taken where a body is given
      : m_body(&body), m_call([](const void* body, Args... args) { (*static_cast<const Body*>(body))(args...); }) {}
  void operator()(Args... args) const { m_call(m_body, args...); }

 private:
  const void* m_body;
  void (*m_call)(const void*, Args...);
};

// Whether the sinks check every promise a walk makes to them (the test
// build, KX_CHECK_WALKS): lines said to make the same calls
// (LineCalls::Same) are compared as any others are, a pass moved is located
// again at its last line, and a run is located at every step. A promise
// broken ends the process with a message, where another build could
// compute a wrong value.
#ifdef KX_CHECK_WALKS
inline constexpr bool kCheckWalks = true;
#else
inline constexpr bool kCheckWalks = false;
#endif

// The running position of the residual and Jacobian sinks, and their control
// over runs and the lines of a grid, compiled once (equations/sinks.cpp);
// what depends on a type of block comes with its BlockKind. Its own type,
// which the arrays' lookup data (int positions, pointers) cannot alias, so
// that moving it on does not make the walk read those again for every row.
class Position {
 public:
  Position(double* out, int index, int end) : m_out(out), m_index(index), m_end(end) {}
  std::ptrdiff_t index() const { return m_index; }
  void moveTo(int index) { m_index = index; }
  // Nothing is written at or past `end` from now on.
  void endAt(int end) { m_end = end; }

  // body(), a loop's passes (the elements of a section, say), in each of
  // which the walk makes the same loops of lines, their calls the same at
  // every line (LineCalls::Same), each loop's pass making the calls of its
  // pass before with every leaf moved on by one amount at every line and
  // step. A loop's pass is then not located again: the one before is moved
  // to where the first line's first step names each leaf, where that is
  // exact (moveEnds), and its calls are compared with the first line's.
  void passes(Callback<> body);

 protected:
  // The rows of the block of a BlockSource (blockAt) for q = lo .. hi, the
  // call of the walk's code at `site`: a run where one fits within the block
  // and is located (equations/runs.h), computed as a whole; any other row by
  // row. Within lines (with `lines`), recorded or computed for every line.
  void call(const void* site, Node lo, Node hi, const void* blockAt, const BlockKind& kind, NodeStep step,
            bool lines);

  // body(a) for the lines of a loop across a direction, a the index values
  // of `lines` in order; `site` names the loop in the walk's code. Lines of
  // a grid hand over the same calls in the same order: the same rows and
  // blocks over the same steps, with the same constants and leaves of their
  // own objects, naming array elements at index values that move on in
  // proportion to a (a + constant, say). The calls of the last line are
  // located (each leaf at the first and last step of its block), those of
  // every line between are compared with them (where the walk makes each,
  // and its steps), and the first line's calls are then computed for every
  // line at once where their runs over the lines are exact
  // (lineLeavesFromEnds). With LineCalls::Same, which the walk says where its
  // body's calls cannot differ from line to line, no line between is
  // compared, and within passes the pass before is moved instead of located
  // (passes). Anything else, or a loop within the lines of another, goes
  // line by line.
  void overLines(const void* site, const NodeLines& lines, Callback<Node> body, LineCalls calls);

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
  // loop.
  void overLinePairs(const void* site, const NodeLines& outer, const NodeLines& inner, Callback<Node, Node> body,
                     LineCalls calls);

  // Off: no lines, or line by line. Record: the calls of the last line are
  // being located. Check: a line between is being compared with it, call by
  // call. Replay: the first line's calls are being computed for every line.
  // Failed: a call could not be; the lines go one by one. Over pairs of
  // lines, Record locates the calls at the last outer line, RecordInner at
  // the last inner one, and ReplayPairs computes them for every pair.
  // Move: the pass before is being moved to the first line and computed for
  // every line.
  enum class Lines : unsigned char { Off, Move, Record, RecordInner, Check, Replay, ReplayPairs, Failed };

  double* m_out;  // the entries: residuals or Jacobian values
  std::ptrdiff_t m_index;
  std::ptrdiff_t m_end;
  Lines m_lines = Lines::Off;

 private:
  // Fewer lines are not worth locating over.
  static constexpr Node kFewestLines = 3;
  // What one line may hand over to be computed for every line at once.
  static constexpr int kLineCalls = 256;
  static constexpr std::size_t kLineLeaves = 512;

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
  void lineCall(const void* site, Node lo, Node n, const void* blockAt, const BlockKind& kind);
  // The leaves of a block of the first line over the lines: located there
  // (Replay) and kept, with the ends at the last line, for the next pass; or
  // the pass before moved to where this one's first step is (Move).
  bool firstLineLeaves(const void* blockAt, Node lo, Node n, const BlockKind& kind, const Call& call,
                       LineLeaf* leaves, BlockRoom& block);
  // The first line's block computed for every line from its leaves, line by
  // line where a leaf looks positions up or reads an array with empty slots.
  void replayLines(const BlockRoom& block, Node n, const BlockKind& kind, LineLeaf* leaves);
  // A block of the first pair of lines computed for every pair, the pairs
  // in order (outer lines outside), from its runs over the outer lines and
  // over the inner ones. Only plain reads: a leaf that moves in a dimension
  // with both lines (whose far corner no locating has seen), or that reads
  // looked-up positions or values maybe not stored, sends the pairs outer
  // line by outer line.
  void linePairCall(Node lo, Node n, const void* blockAt, const BlockKind& kind, const Call& call);

  // A loop's pass kept for the next (passes): where the walk makes the
  // loop, its lines, its calls, the entries of a line, and the ends of each
  // leaf at the first line and at the last. site is null while none is kept.
  static constexpr int kPasses = 2, kPassGroups = 16, kPassCalls = 16;
  static constexpr std::size_t kPassLeaves = 96;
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
  Pass* passAt(const void* site, const NodeLines& lines);
  // After the lines were located and computed: keeps their pass when it
  // fits (the ends of its leaves are kept as they are located).
  void keepPass(Pass& pass, const void* site, const NodeLines& lines);

  // With kCheckWalks: after a pass was moved and computed for every line,
  // every line after the first makes the pass's calls, and at the last line
  // each leaf stands where the pass was moved to.
  void checkMovedPass(const Pass& pass, const NodeLines& lines, Callback<Node> body);

  // Over pairs, the ends at the last inner line: the second half of m_ends.
  LeafEnds* innerEnds() { return m_ends + kLineLeaves / 2; }

  // The lines being recorded or replayed: the calls of a line and the ends
  // of their leaves at the last line (over pairs, the first half of m_ends,
  // at the last outer line), the entries a line writes and the lines' index
  // values. Left uninitialised until recorded.
  int m_calls = 0, m_recordedCalls = 0;
  std::size_t m_leaves = 0, m_leafCapacity = kLineLeaves;
  std::ptrdiff_t m_lineOutputs = 0;
  NodeLines m_lineValues{nullptr, 0}, m_innerLines{nullptr, 0};
  Call m_recorded[kLineCalls];
  LeafEnds m_ends[kLineLeaves];
  // Within passes: the kept passes, and the one of the loop being computed.
  bool m_inPasses = false;
  Pass* m_pass = nullptr;
  Pass m_passes[kPasses];
};

// Residuals (Compute = TreeValues) or Jacobian values (TreeDerivatives) into
// the block that set-up and pattern declared, from `index` on; nothing is
// written at or past `end`. The walk's code hands over its rows and loops;
// what is done with them is out of its way: per type of tree or block where
// it computes (equations/kernels.h), else compiled once. With kLines, the
// loops across a direction are taken over their lines (Position::overLines);
// only a walk that has such loops pays for the test.
template <class Compute, bool kLines>
class EvaluatingSink : public Position {
 public:
  EvaluatingSink(double* out, int index, int end) : Position(out, index, end) {}

  template <class Body>
    requires kLines
  void lines(const NodeLines& lines, const Body& body, LineCalls calls) {
    static constexpr char kSite = 0;  // one per loop of the walk's code
    overLines(&kSite, lines, Callback<Node>(body), calls);
  }
  template <class Body>
    requires kLines
  void lines(Node lo, Node hi, const Body& body, LineCalls calls) {
    if (hi < lo) return;
    const StretchGroup range{lo, hi - lo + 1, 0, 1};
    lines(NodeLines(&range, 1), body, calls);
  }
  template <class Body>
    requires kLines
  void linePairs(const NodeLines& outer, const NodeLines& inner, const Body& body, LineCalls calls) {
    static constexpr char kSite = 0;
    overLinePairs(&kSite, outer, inner, Callback<Node, Node>(body), calls);
  }

  template <TreeNode Tree>
  void operator()(int statement, int group, const Tree& tree) {
    if constexpr (kLines)
      if (m_lines != Lines::Off) [[unlikely]]
        return lineRow(*this, statement, group, tree);
    Compute::row(tree, m_out, m_index, m_end);
    m_index += Compute::template kPerRow<Tree>;
  }

  template <NodeStep step, class BlockAt>
  void blocks(int, Node lo, Node hi, const BlockAt& blockAt) {
    using Block = decltype(blockAt(lo));
    static_assert(RunsOf<Block>::kLeaves <= kMostBlockLeaves, "a block with more leaves than a call holds");
    static constexpr char kSite = 0;  // one per call of the walk's code
    if (hi < lo) return;
    const BlockSource<Block> source(blockAt);
    call(&kSite, lo, hi, &source, kBlockKind<Compute, Block>, step, kLines);
  }

 private:
  // A single row within lines, as a block of one step; out of the way of
  // the walks' loops, which take it row by row at every other time.
  template <class Tree>
  [[gnu::noinline]] static void lineRow(EvaluatingSink& sink, int statement, int group, const Tree& tree) {
    sink.template blocks<NodeStep::One>(group, 0, 0, [&](Node) { return std::tuple(row(statement, tree)); });
  }
};

template <bool kLines>
using ResidualSinkOf = EvaluatingSink<TreeValues, kLines>;
template <bool kLines>
using JacobianSinkOf = EvaluatingSink<TreeDerivatives, kLines>;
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
