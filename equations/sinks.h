// The four interpretations of a statement walk. A walk calls
// sink(statement, group, tree) once per equation instance, in row order, or
// sink.blocks<step>(group, lo, hi, blockAt) for the rows of blockAt(q) at
// q = lo .. hi (GroupEquations::rows and ::blocks); a sink without blocks
// gets them one by one.
#pragma once

#include <cstddef>
#include <tuple>
#include <utility>

#include "equations/expression.h"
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
  ((out[k] = std::get<k>(block).tree.evaluate(RunRead(runAt<k>(runs), s))), ...);
}
template <class Block, class Runs, class Emit, std::size_t... k>
KX_ALWAYS_INLINE void differentiateBlock(const Block& block, const Runs& runs, std::ptrdiff_t s, Emit& emit,
                                         std::index_sequence<k...>) {
  (std::get<k>(block).tree.differentiate(1.0, emit, RunRead(runAt<k>(runs), s)), ...);
}

// The running position of the residual and Jacobian sinks: their own, and of
// a type the arrays' lookup data (int positions, pointers) cannot alias, so
// that moving it on does not make the walk read those again for every row.
class Position {
 public:
  Position(int index, int end) : m_index(index), m_end(end) {}
  int index() const { return static_cast<int>(m_index); }
  void moveTo(int index) { m_index = index; }

 protected:
  // The rows of blockAt(q) for q = lo .. hi: where a run of them, `perStep`
  // entries a step, fits within the block and is located (equations/runs.h),
  // run(runs, n) writes it from the running index on; any other row by row
  // through sink.
  template <NodeStep step, class Sink, class BlockAt, class RunBody>
  KX_ALWAYS_INLINE void runOrRows(Sink& sink, int group, Node lo, Node hi, const BlockAt& blockAt,
                                  std::ptrdiff_t perStep, const RunBody& run) {
    using Runs = RunsOf<decltype(blockAt(lo))>;
    const Node n = hi - lo + 1;
    typename Runs::type runs;
    if (n >= kShortestRun && m_index <= m_end - n * perStep &&
        locateRuns<step>(blockAt, lo, n, runs, std::make_index_sequence<Runs::kRows>())) {
      run(runs, n);
      m_index += n * perStep;
      return;
    }
    for (Node q = lo; q <= hi; ++q) rowByRow(sink, group, blockAt(q));
  }

  std::ptrdiff_t m_index;
  std::ptrdiff_t m_end;
};

// Residuals: each instance's tree value at the running index. Nothing is
// written at or past `end`, the end of the block that set-up declared.
class ResidualSink : public Position {
 public:
  ResidualSink(double* residuals, int index, int end) : Position(index, end), m_residuals(residuals) {}

  template <TreeNode Tree>
  KX_ALWAYS_INLINE void operator()(int, int, const Tree& tree) {
    const double value = tree.evaluate();
    if (m_index < m_end) m_residuals[m_index] = value;
    ++m_index;
  }

  // A run within the block is read as a run (equations/runs.h); any other
  // row by row.
  template <NodeStep step, class BlockAt>
  KX_ALWAYS_INLINE void blocks(int group, Node lo, Node hi, const BlockAt& blockAt) {
    using Runs = RunsOf<decltype(blockAt(lo))>;
    runOrRows<step>(*this, group, lo, hi, blockAt, Runs::kRows, [&](const auto& runs, Node n) {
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
class JacobianSink : public Position {
 public:
  JacobianSink(double* values, int index, int end) : Position(index, end), m_values(values) {}

  template <TreeNode Tree>
  KX_ALWAYS_INLINE void operator()(int, int, const Tree& tree) {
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
    runOrRows<step>(*this, group, lo, hi, blockAt, Runs::kLeaves, [&](const auto& runs, Node n) {
      double* next = m_values + m_index;
      auto emit = [&next](double derivative) { *next++ = derivative; };
      for (std::ptrdiff_t s = 0; s < n; ++s)
        differentiateBlock(blockAt(lo + s), runs, s, emit, std::make_index_sequence<Runs::kRows>());
    });
  }

 private:
  double* m_values;
};

}  // namespace kx
