/*
 * Collects what models declare while they set up and lay out their Jacobian pattern, keeps
 * per-model, per-group counts, and tells the heap budget how much host storage it holds. The usual
 * order is reset, then per model noteSetUpStart, noteGroupLimits, noteNonZero and
 * noteLocalEqnCount. Next come beginPattern, which sizes the entry buffers from the set-up totals,
 * then notePatternStart, noteEquation and noteLeaf, which fill those buffers through caller-held
 * cursors. Last, endPattern compresses the rows into row starts. The recording flag, the current
 * registry and the list of live registries are file-level and shared by every registry, so the
 * static forget calls reach all of them.
 */
#include "host/equations.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "host/error.h"
#include "host/heap.h"
#include "host/values.h"

namespace kxhost {

// A linear search that returns null when the group has no entry yet.
GroupCounts* ModelEquations::find(int group) {
  for (GroupCounts& counts : groups)
    if (counts.group == group) return &counts;
  return nullptr;
}

// Creates the entry on first use; the push_back can move the vector, so a pointer or reference
// from an earlier find or at may dangle.
GroupCounts& ModelEquations::at(int group) {
  if (GroupCounts* counts = find(group)) return *counts;
  groups.push_back(GroupCounts{group});
  return groups.back();
}

// Zero bytes never throws, even when the heap is already past its budget.
void EquationRegistry::refusePastBudget(std::size_t more) const {
  if (more == 0 || fitsHeapBudget(static_cast<long long>(more))) return;
  throw DriverError("the equation registry needs " + std::to_string(more) + " bytes more, past the host heap's budget of " +
                    std::to_string(heapBudget()) + " bytes");
}

// Appends an entry; a full vector grows only within the budget. `counted`,
// when given, keeps the growth (a record's own vectors, which countStorage
// does not see).
template <class T>
void EquationRegistry::append(std::vector<T>& entries, T entry, long long* counted) {
  // The budget is checked only when the vector is full, and only for a guess of doubling: at
  // capacity 8 it asks for 8*sizeof(T) more, or one element at capacity 0.
  const std::size_t had = entries.capacity();
  if (entries.size() == had) refusePastBudget(std::max<std::size_t>(had, 1) * sizeof(T));
  entries.push_back(std::move(entry));
  // With no reallocation there is no new storage to report.
  if (entries.capacity() == had) return;
  // Only the capacity gained is added, (new - old) * sizeof(T), so a later countStorage includes
  // it.
  if (counted != nullptr) *counted += static_cast<long long>((entries.capacity() - had) * sizeof(T));
  countStorage();
}

// Recomputes the whole total and reports only the change since the last call, so hostBytes carries
// this registry's bytes exactly once: 1000 held before and 1200 now notes +200.
void EquationRegistry::countStorage() {
  const auto bytes = static_cast<long long>(patternBytes() + m_records.capacity() * sizeof(EquationRecord)) + m_recordedBytes;
  noteHostBytes(bytes - m_counted);
  m_counted = bytes;
}

namespace {

bool recordingOn = false;
EquationRegistry* currentRegistry = nullptr;  // null: the process's own

// Every registry that exists, the process's own included. Never destroyed:
// models released at exit still reach it.
std::vector<EquationRegistry*>& liveRegistries() {
  // Allocated and never freed, so the list outlives static destruction.
  static auto* registries = new std::vector<EquationRegistry*>;
  return *registries;
}

}  // namespace

// Registers itself so that the static forget calls reach it.
EquationRegistry::EquationRegistry() { liveRegistries().push_back(this); }

// A destroyed registry stops being current, leaves the list and returns every byte it reported.
EquationRegistry::~EquationRegistry() {
  if (currentRegistry == this) currentRegistry = nullptr;
  std::vector<EquationRegistry*>& registries = liveRegistries();
  registries.erase(std::find(registries.begin(), registries.end(), this));
  noteHostBytes(-m_counted);
}

EquationRegistry& EquationRegistry::instance() {
  if (currentRegistry != nullptr) return *currentRegistry;
  // Never destroyed: models released at exit still reach it.
  static auto* processRegistry = new EquationRegistry;
  return *processRegistry;
}

void EquationRegistry::makeCurrent() { currentRegistry = this; }

void EquationRegistry::setRecording(bool on) { recordingOn = on; }
bool EquationRegistry::recording() { return recordingOn; }

void EquationRegistry::reset() {
  // Detaches each leaf still held, so that its next columnOf numbers it afresh; null slots are
  // leaves already forgotten.
  for (KX_VarParamProp* leaf : m_columns)
    if (leaf != nullptr) leaf->SetColumn(-1);
  // The storage goes too: a large problem's buffers are not kept for the next.
  std::vector<KX_VarParamProp*>().swap(m_columns);
  m_equationCount = m_nonZeroCount = m_patternRow = m_patternEntries = 0;
  m_currentSetupGroup = 0;
  std::vector<int>().swap(m_rowGroups);
  std::vector<int>().swap(m_rows);
  std::vector<int>().swap(m_cols);
  std::vector<int>().swap(m_rowStarts);
  std::vector<EquationRecord>().swap(m_records);
  m_recordedBytes = 0;
  m_problems.clear();
  // This static is shared by every model, so every registry's reset clears it.
  KX_ModelType::m_stLastGroup = 0;
  countStorage();
}

// Checks the budget before any buffer changes, and only for growth past current capacity: with
// m_rows at capacity 100 and 150 entries it asks for 50*sizeof(int).
void EquationRegistry::beginPattern() {
  const auto entries = static_cast<std::size_t>(m_nonZeroCount);
  const auto rows = static_cast<std::size_t>(m_equationCount);
  auto growth = [](const std::vector<int>& buffer, std::size_t size) {
    return size > buffer.capacity() ? (size - buffer.capacity()) * sizeof(int) : 0;
  };
  refusePastBudget(growth(m_rows, entries) + growth(m_cols, entries) + growth(m_rowGroups, rows));
  m_patternRow = 0;
  m_patternEntries = 0;
  std::vector<int>().swap(m_rowStarts);
  // The -1 marks entries no leaf has filled; endPattern then leaves the rows uncompressed.
  m_rows.assign(entries, -1);
  m_cols.assign(entries, -1);
  m_rowGroups.assign(rows, 0);
  countStorage();
  // Clearing keeps the strings' and trees' capacities, so m_recordedBytes still matches. The
  // set-up non-zeros stay.
  for (EquationRecord& record : m_records) {
    record.name.clear();
    record.group = 0;
    record.tree.clear();
  }
}

void EquationRegistry::endPattern() {
  // The row groups go even when the rows below are kept uncompressed.
  std::vector<int>().swap(m_rowGroups);
  countStorage();
  if (m_rows.empty()) return;
  const auto rows = static_cast<std::size_t>(m_equationCount);
  std::vector<int> starts(rows + 1, 0);
  std::size_t started = 0;  // the rows whose start is known
  for (std::size_t entry = 0; entry < m_rows.size(); ++entry) {
    // For entry rows [0,0,2,2] over 3 rows this yields starts [0,2,2,4], and row 1 is empty. A row
    // below the last one seen, or -1, returns early with m_rowStarts still empty.
    const int row = m_rows[entry];
    // An entry of a row before the last one seen, or of no row, keeps the rows.
    if (row < 0 || static_cast<std::size_t>(row) >= rows || static_cast<std::size_t>(row) + 1 < started) return;
    while (started <= static_cast<std::size_t>(row)) starts[started++] = static_cast<int>(entry);
  }
  while (started <= rows) starts[started++] = static_cast<int>(m_rows.size());
  // From here on the rows live only in m_rowStarts; m_rows is released.
  m_rowStarts = std::move(starts);
  std::vector<int>().swap(m_rows);
  countStorage();
}

std::size_t EquationRegistry::patternBytes() const {
  return sizeof(int) * (m_rows.capacity() + m_cols.capacity() + m_rowStarts.capacity() + m_rowGroups.capacity()) +
         sizeof(KX_VarParamProp*) * m_columns.capacity();
}

std::vector<int> EquationRegistry::rowEntries() const {
  // Without row starts (no endPattern yet, or rows out of order) the raw rows are copied.
  // Otherwise starts [0,2,2,4] expand to [0,0,2,2].
  if (m_rowStarts.empty()) return m_rows;
  std::vector<int> rows;
  rows.reserve(m_cols.size());
  for (std::size_t row = 0; row + 1 < m_rowStarts.size(); ++row)
    rows.insert(rows.end(), static_cast<std::size_t>(m_rowStarts[row + 1] - m_rowStarts[row]), static_cast<int>(row));
  return rows;
}

void EquationRegistry::problem(std::string text) {
  // Keeps the first 100 messages and drops later ones silently.
  if (m_problems.size() < 100) m_problems.push_back(std::move(text));
}

int EquationRegistry::columnOf(KX_VarParamProp& leaf) {
  // Columns are numbered in first-seen order; a negative Column means the leaf has none yet. If
  // append throws, the leaf stays without one.
  if (leaf.Column() < 0) {
    append(m_columns, &leaf, nullptr);
    leaf.SetColumn(static_cast<int>(m_columns.size()) - 1);
  }
  return leaf.Column();
}

// Returns the running equation count, the first row this model's set-up will use.
int EquationRegistry::noteSetUpStart(KX_ModelType& model) {
  ModelEquations& equations = model.Equations();
  equations.groups.clear();
  equations.setupStart = equations.setupEnd = m_equationCount;
  equations.lastGroupAtSetUp = KX_ModelType::m_stLastGroup;
  m_currentSetupGroup = 0;  // a non-zero before the model's first group is not another model's
  return m_equationCount;
}

// Each call counts one set-up equation in the group. When recording, it also appends one record,
// so record index equals row, which noteEquation, noteToken and noteResetExpressions rely on.
void EquationRegistry::noteGroupLimits(KX_ModelType& model, int group) {
  if (group > KX_ModelType::m_stLastGroup) KX_ModelType::m_stLastGroup = group;
  m_currentSetupGroup = group;
  ++model.Equations().at(group).equations;
  if (recording()) {
    EquationRecord record;
    record.model = &model;
    record.setupGroup = group;
    append(m_records, std::move(record), nullptr);
  }
}

// The non-zero is charged to the group of the latest noteGroupLimits and, when recording, to the
// latest record.
void EquationRegistry::noteNonZero(KX_ModelType& model, KX_VarParamProp& leaf) {
  columnOf(leaf);
  ++m_nonZeroCount;
  ++model.Equations().at(m_currentSetupGroup).setupNonZeros;
  if (recording() && !m_records.empty()) append(m_records.back().nonzeros, &leaf, &m_recordedBytes);
}

// The count is the running total after this model. A start of 10 with groups declaring 3 and 2
// expects 15.
int EquationRegistry::noteLocalEqnCount(KX_ModelType& model, int count) {
  ModelEquations& equations = model.Equations();
  equations.setupEnd = count;
  if (count != equations.setupStart + [&] {
        int declared = 0;
        for (const GroupCounts& g : equations.groups) declared += g.equations;
        return declared;
      }())
    problem("a model's equation count differs from the groups it declared");
  m_equationCount = count;
  return count;
}

// Pattern counts and procedures are cleared per pattern. The returned row is where this model's
// pattern equations begin.
int EquationRegistry::notePatternStart(KX_ModelType& model) {
  ModelEquations& equations = model.Equations();
  for (GroupCounts& g : equations.groups) g.patternEquations = g.patternNonZeros = 0;
  equations.clearProcedures();
  equations.patternStart = m_patternEntries;
  return m_patternRow;
}

void EquationRegistry::noteEquation(KX_ModelType& model, const char* name, int row, int group) {
  // Only the rows that beginPattern laid out exist for the pattern: a set-up
  // run after it adds none.
  if (row < 0 || static_cast<std::size_t>(row) >= m_rowGroups.size()) {
    problem("pattern equation " + std::to_string(row) + " was not declared in set-up");
  } else {
    m_rowGroups[static_cast<std::size_t>(row)] = group;
    if (recording() && static_cast<std::size_t>(row) < m_records.size()) {
      EquationRecord& record = m_records[static_cast<std::size_t>(row)];
      const long long had = textBytes(record.name);
      record.name = name ? name : "";
      record.group = group;
      m_recordedBytes += textBytes(record.name) - had;
      countStorage();
    }
  }
  ++model.Equations().at(group).patternEquations;
  // Advances even past a refused row.
  m_patternRow = row + 1;
}

void EquationRegistry::noteResetExpressions(KX_ModelType& model) {
  ModelEquations& equations = model.Equations();
  ++equations.resetExpressionsCalls;
  if (!recording()) return;
  // Clears only this model's own set-up rows.
  for (int row = equations.setupStart; row < equations.setupEnd; ++row)
    if (static_cast<std::size_t>(row) < m_records.size()) m_records[static_cast<std::size_t>(row)].tree.clear();
}

void EquationRegistry::noteToken(int equation, const Token& token) {
  // Checked against the set-up count, not the pattern's row groups, so tokens are kept outside a
  // pattern too.
  if (equation < 0 || equation >= m_equationCount) {
    problem("a tree term names equation " + std::to_string(equation) + ", which does not exist");
    return;
  }
  if (recording() && static_cast<std::size_t>(equation) < m_records.size())
    append(m_records[static_cast<std::size_t>(equation)].tree, token, &m_recordedBytes);
}

void EquationRegistry::noteLeaf(KX_ModelType& model, KX_VarParamProp& leaf, int*& rows,
                                int*& cols, int equation) {
  if (equation < 0 || static_cast<std::size_t>(equation) >= m_rowGroups.size()) {
    problem("a tree leaf names equation " + std::to_string(equation) + ", which does not exist");
    return;
  }
  // The cursors must sit on the same index inside the buffers. After endPattern m_rows is empty,
  // so every leaf is refused.
  const bool inside = !m_rows.empty() && rows >= m_rows.data() && rows < m_rows.data() + m_rows.size() &&
                      cols == m_cols.data() + (rows - m_rows.data());
  if (!inside) {
    problem("the pattern has more non-zeros than set-up declared");
    return;
  }
  *rows++ = equation;
  *cols++ = columnOf(leaf);
  ++m_patternEntries;
  // The group is the one noteEquation gave the row, or 0 if it has none.
  ++model.Equations().at(m_rowGroups[static_cast<std::size_t>(equation)]).patternNonZeros;
  if (recording()) noteToken(equation, Token{Token::Kind::Leaf, 0, 0.0, &leaf});
}

// Procedure non-zeros add to the totals without columns or records.
void EquationRegistry::noteProcedureNonZeros(KX_ModelType& model, int count) {
  if (count < 0) {
    problem("a procedure reported a negative number of non-zeros");
    return;
  }
  m_nonZeroCount += count;
  model.Equations().at(m_currentSetupGroup).setupNonZeros += count;
}

template <class Leaves, class Contains>
void EquationRegistry::forgetLeavesHere(const Leaves& leaves, const Contains& contains) {
  for (const KX_VarParamProp* leaf : leaves) {
    const int column = leaf->Column();
    // A column slot is cleared only if it still holds this leaf; the leaf's own Column is left
    // alone here.
    if (column >= 0 && column < static_cast<int>(m_columns.size()) && m_columns[column] == leaf)
      m_columns[column] = nullptr;
  }
  for (EquationRecord& record : m_records) {
    for (KX_VarParamProp*& p : record.nonzeros)
      if (p != nullptr && contains(p)) p = nullptr;
    for (Token& t : record.tree)
      if (t.leaf != nullptr && contains(t.leaf)) t.leaf = nullptr;
  }
}

void EquationRegistry::forgetModel(const KX_ModelType& model) {
  for (EquationRegistry* registry : liveRegistries()) registry->forgetModelHere(model);
}

void EquationRegistry::forgetColumn(const KX_VarParamProp& leaf) {
  const std::array<const KX_VarParamProp*, 1> leaves = {&leaf};
  for (EquationRegistry* registry : liveRegistries())
    registry->forgetLeavesHere(leaves, [&leaf](const KX_VarParamProp* p) { return p == &leaf; });
}

void EquationRegistry::forgetLeaves(const std::vector<KX_Type*>& objects) {
  const std::vector<EquationRegistry*>& registries = liveRegistries();
  // Without records, each destructor forgets its leaf at no cost.
  if (std::all_of(registries.begin(), registries.end(), [](const EquationRegistry* r) { return r->m_records.empty(); }))
    return;
  std::unordered_set<const KX_VarParamProp*> leaves;
  for (KX_Type* object : objects)
    if (auto* leaf = dynamic_cast<KX_VarParamProp*>(object); leaf != nullptr && leaf->Column() >= 0) leaves.insert(leaf);
  for (EquationRegistry* registry : registries)
    registry->forgetLeavesHere(leaves, [&leaves](const KX_VarParamProp* p) { return leaves.count(p) != 0; });
  // With Column at -1, the destructor's forgetColumn finds no slot to clear.
  for (const KX_VarParamProp* leaf : leaves) const_cast<KX_VarParamProp*>(leaf)->SetColumn(-1);
}

void EquationRegistry::forgetModelHere(const KX_ModelType& model) {
  const bool referenced = std::any_of(m_records.begin(), m_records.end(),
                                      [&](const EquationRecord& r) { return r.model == &model; });
  // Every record goes, not only this model's, because records are indexed by row.
  if (!referenced) return;
  m_records.clear();
  m_recordedBytes = 0;
  countStorage();
}

std::string realText(double x) {
  std::string text = shortestText(x);
  // Adds a point to integral text such as "2", giving "2.0". Text with an exponent, or with an 'n'
  // as in "nan" or "inf", is left alone.
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

namespace {

// Reads prefix order: an operator is followed by its operands. Tokens [Op Plus, Leaf a, Real 2]
// give "(a + 2.0)". A missing token gives "?".
std::string renderFrom(const std::vector<Token>& tree, std::size_t& at,
                       const std::function<std::string(const KX_VarParamProp*)>& leafName) {
  if (at >= tree.size()) return "?";
  const Token& token = tree[at++];
  switch (token.kind) {
    case Token::Kind::Integer: return std::to_string(token.code);
    case Token::Kind::Real: return realText(token.real);
    case Token::Kind::Leaf: return leafName(token.leaf);
    case Token::Kind::Op: break;
  }
  const char* infix = nullptr;
  switch (token.code) {
    case EOp_Term: return renderFrom(tree, at, leafName);
    case EOp_Sqr: return "sqr(" + renderFrom(tree, at, leafName) + ")";
    case EOp_Plus: infix = " + "; break;
    case EOp_Minus: infix = " - "; break;
    case EOp_Times: infix = " * "; break;
    case EOp_Divide: infix = " / "; break;
    // An unknown operator consumes no operands, so the tokens after it are read as following
    // terms.
    default: return "op" + std::to_string(token.code) + "?";
  }
  std::string left = renderFrom(tree, at, leafName);
  std::string right = renderFrom(tree, at, leafName);
  return "(" + left + infix + right + ")";
}

}  // namespace

std::string renderTree(const std::vector<Token>& tree,
                       const std::function<std::string(const KX_VarParamProp*)>& leafName) {
  std::size_t at = 0;
  std::string text = renderFrom(tree, at, leafName);
  // Tokens left unread are flagged rather than dropped silently.
  if (at != tree.size()) text += " ?trailing tokens";
  return text;
}

}  // namespace kxhost
