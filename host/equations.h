// The equation registry: what the models declare in set-up (equations with
// their groups and non-zeros) and in the pattern (names, groups, expression
// trees, Jacobian pattern entries), and the per-model, per-group counts by
// which evaluation skips groups. In recording mode every declaration is kept,
// so that the walks of a model can be checked against each other.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/export.h"
#include "host/models.h"

namespace kxhost {

struct Token {
  enum class Kind : unsigned char { Op, Integer, Real, Leaf };
  Kind kind;
  int code = 0;        // operator code or integer constant
  double real = 0.0;   // real constant
  KX_VarParamProp* leaf = nullptr;
};

struct EquationRecord {
  const KX_ModelType* model = nullptr;
  int setupGroup = 0;                       // from SetGroupLimits
  std::vector<KX_VarParamProp*> nonzeros;   // from AddNonZero, in order
  std::string name;                         // from AddEquation
  int group = 0;
  std::vector<Token> tree;                  // from AddOp and AddTerm
};

struct GroupCounts {
  int group = 0;
  int equations = 0;         // set-up
  int setupNonZeros = 0;     // set-up
  int patternEquations = 0;  // pattern
  int patternNonZeros = 0;   // pattern
};

// A procedure equation's expression and a procedure call, as a model's
// pattern declared them.
struct ProcedureExpression {
  const KX_ProcedureType* procedure = nullptr;
  int output = 0;
  int equation = 0;
  std::string name;
};

struct ProcedureCall {
  KX_ProcedureType* procedure = nullptr;
  int group = 0;
};

// What the registry knows of one model instance.
struct KX_HOST_API ModelEquations {
  std::vector<GroupCounts> groups;
  int lastGroupAtSetUp = 0;              // m_stLastGroup when its set-up began
  int setupStart = 0, setupEnd = 0;      // the model's rows
  int patternStart = 0;                  // its first pattern entry
  int resetExpressionsCalls = 0;
  // From the latest pattern; the equation objects are owned.
  std::vector<KX_EquationType*> procedureEquations;
  std::vector<ProcedureExpression> procedureExpressions;
  std::vector<ProcedureCall> procedureCalls;

  ModelEquations() = default;
  ModelEquations(const ModelEquations&) = delete;
  ModelEquations& operator=(const ModelEquations&) = delete;
  ~ModelEquations();

  GroupCounts* find(int group);
  GroupCounts& at(int group);
  void clearProcedures();
};

// Each session owns one; the process has one more for the models that no
// session runs (tests that drive a model directly).
class KX_HOST_API EquationRegistry {
 public:
  EquationRegistry();
  EquationRegistry(const EquationRegistry&) = delete;
  EquationRegistry& operator=(const EquationRegistry&) = delete;
  ~EquationRegistry();

  // The registry the models' equation calls reach: the one made current last
  // (a session makes its own current for each of its operations, and it stays
  // so until another is made current or it is destroyed), else the process's.
  static EquationRegistry& instance();
  void makeCurrent();

  // Forgets all equations and columns; starts a new set-up.
  void reset();
  // Recording is the process's choice, for every registry.
  static void setRecording(bool on);
  static bool recording();

  // Set-up.
  int equationCount() const { return m_equationCount; }
  int nonZeroCount() const { return m_nonZeroCount; }
  // Pattern: entry buffers sized by the set-up's non-zero count.
  void beginPattern();
  int* rows() { return m_rows.data(); }
  int* cols() { return m_cols.data(); }
  // Once the pattern is complete: keeps it in the form a solver holds, where
  // each row's entries follow the row before's, so that the row of every
  // entry is known from where each row's entries start. Entries out of row
  // order stay as they are. The per-row groups, needed only while the
  // pattern is made, go.
  void endPattern();
  // The row and the column of each entry.
  std::vector<int> rowEntries() const;
  const std::vector<int>& colEntries() const { return m_cols; }
  // The heap the pattern and its columns hold.
  std::size_t patternBytes() const;
  int patternRow() const { return m_patternRow; }
  int patternEntries() const { return m_patternEntries; }

  // Columns: the distinct variables and parameters of all equations.
  int columnCount() const { return static_cast<int>(m_columns.size()); }
  KX_VarParamProp* columnObject(int column) const { return m_columns[column]; }

  const std::vector<EquationRecord>& records() const { return m_records; }
  const std::vector<std::string>& problems() const { return m_problems; }

  // Called by the model bases.
  int noteSetUpStart(KX_ModelType& model);
  void noteGroupLimits(KX_ModelType& model, int group);
  void noteNonZero(KX_ModelType& model, KX_VarParamProp& leaf);
  int noteLocalEqnCount(KX_ModelType& model, int count);
  int notePatternStart(KX_ModelType& model);
  void noteEquation(KX_ModelType& model, const char* name, int row, int group);
  void noteResetExpressions(KX_ModelType& model);
  void noteToken(int equation, const Token& token);
  void noteLeaf(KX_ModelType& model, KX_VarParamProp& leaf, int*& rows, int*& cols, int equation);
  void noteProcedureNonZeros(KX_ModelType& model, int count);
  // A model or a leaf being destroyed, forgotten by every registry that
  // holds it, whichever is current.
  static void forgetModel(const KX_ModelType& model);
  static void forgetColumn(const KX_VarParamProp& leaf);
  // Many objects about to be destroyed at once (the elements an array drops):
  // their leaves forgotten in one pass over each registry's records, so that
  // their destructors find nothing left to forget.
  static void forgetLeaves(const std::vector<KX_Type*>& objects);

 private:
  void forgetModelHere(const KX_ModelType& model);
  template <class Leaves, class Contains>
  void forgetLeavesHere(const Leaves& leaves, const Contains& contains);
  int columnOf(KX_VarParamProp& leaf);
  void problem(std::string text);
  // The registry's storage grows with the equations, outside the host heap:
  // growth past the heap's budget is refused with the host's error, and what
  // is held is told to the budget.
  void refusePastBudget(std::size_t more) const;
  template <class T>
  void append(std::vector<T>& entries, T entry, long long* counted);
  void countStorage();

  int m_equationCount = 0;
  int m_nonZeroCount = 0;
  int m_patternRow = 0;
  int m_patternEntries = 0;
  int m_currentSetupGroup = 0;
  std::vector<int> m_rowGroups;
  std::vector<int> m_rows, m_cols;
  std::vector<int> m_rowStarts;  // after endPattern, in place of m_rows: equations + 1 entries
  std::vector<KX_VarParamProp*> m_columns;
  std::vector<EquationRecord> m_records;
  std::vector<std::string> m_problems;
  long long m_recordedBytes = 0;  // the storage the records' own vectors and names hold
  long long m_counted = 0;        // the storage told to the heap's budget
};

// A tree as a fully parenthesised infix formula whose left-to-right reading is
// its prefix order: "((DDX(1) * h) + (VALUE(0) - VALUE(1)))". Real constants
// are written with their shortest round-trip digits and a point.
KX_HOST_API std::string renderTree(const std::vector<Token>& tree,
                                   const std::function<std::string(const KX_VarParamProp*)>& leafName);
KX_HOST_API std::string realText(double x);

}  // namespace kxhost
