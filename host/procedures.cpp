/*
 * Implements the host side of external routines: where routine libraries are found, how constant
 * arguments are read, and the life of a procedure object's buffers. A procedure's set-up run ends
 * in FinalizeConstruction, which sizes the argument slots, element-object room, workspace and
 * derivative buffers from the counts gathered in that run. The pack methods then write argument
 * values into slots and set m_changed when a value differs. Before and after each routine call,
 * CheckReadyToCall, EnsureCompatibleDLLLoaded and CheckIFailAndOutputs either record the completed
 * call type or clear it and keep a failure message. Equation objects, calls and expressions are
 * appended to the model's equation lists, whose destructor deletes the equation objects.
 */
#include "host/procedures.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "host/driver.h"
#include "host/equations.h"
#include "host/heap.h"

// ------------------------------------------------------------ routine libraries

namespace {
// Relative to the process's working directory until setRoutineLibraryDirectory replaces it.
std::string g_routineDirectory = ".";
}  // namespace

namespace kxhost {

void setRoutineLibraryDirectory(const std::string& directory) { g_routineDirectory = directory; }
std::string routineLibraryDirectory() { return g_routineDirectory; }

// With directory "/opt/r" and name "abc" this gives "/opt/r/libabc.so", or "/opt/r/abc.dll" on
// Windows; the name is used as given, with no check.
std::string routineLibraryPath(const char* name) {
#if defined(_WIN32)
  return g_routineDirectory + "/" + name + ".dll";
#else
  return g_routineDirectory + "/lib" + name + ".so";
#endif
}

}  // namespace kxhost

// -------------------------------------------------------------- ConstProcValue

int ConstProcValue::AsInteger() const {
  // None and Text kinds read as 0.
  switch (m_kind) {
    case Integer: return m_value.integer;
    case Real: {
      // The open bounds admit every real whose truncation fits in an int: -2147483648.5 truncates
      // to INT_MIN and 2147483647.9 to INT_MAX, while 2147483648.0 fails the test and also gives
      // INT_MIN.
      const double x = m_value.real;
      // Also false for NaN.
      return x > -2147483649.0 && x < 2147483648.0 ? static_cast<int>(x) : INT_MIN;
    }
    default: return 0;
  }
}

// An integer widens to double exactly; None and Text give 0.0.
double ConstProcValue::AsReal() const {
  switch (m_kind) {
    case Integer: return m_value.integer;
    case Real: return m_value.real;
    default: return 0.0;
  }
}

const char* ConstProcValue::AsText() const { return m_kind == Text ? m_value.text : nullptr; }

// ------------------------------------------------------------ KX_ProcedureType

namespace {

// A zeroed block of count values on the host heap; null for none.
template <class T>
T* allocateArray(int count) {
  // Zero or negative counts give null, so callers must accept a null buffer wherever a count can
  // be 0.
  if (count <= 0) return nullptr;
  // A null result from the heap passes straight through, and FinalizeConstruction and CopyFrom
  // detect it.
  void* block = MyAllocate(sizeof(T) * static_cast<std::size_t>(count));
  if (block != nullptr) std::memset(block, 0, sizeof(T) * static_cast<std::size_t>(count));
  return static_cast<T*>(block);
}

template <class T>
T* copyArray(const T* source, int count) {
  // A null source or a zero count gives null without allocating; a non-null source with a refused
  // allocation also gives null, which CopyFrom's completeness test catches.
  T* copy = source != nullptr ? allocateArray<T>(count) : nullptr;
  if (copy != nullptr) std::memcpy(copy, source, sizeof(T) * static_cast<std::size_t>(count));
  return copy;
}

}  // namespace

KX_ProcedureType::KX_ProcedureType(bool fortran) : m_fortran(fortran) {}

// The other members start at their default initializers, so a Release inside CopyFrom frees only
// buffers CopyFrom itself allocated.
KX_ProcedureType::KX_ProcedureType(const KX_ProcedureType& other) : m_fortran(other.m_fortran) {
  CopyFrom(other);
}

KX_ProcedureType& KX_ProcedureType::operator=(const KX_ProcedureType& other) {
  if (this != &other) {
    // Releasing first frees this object's buffers and unloads its library; the self-check keeps
    // this from freeing the source before it is copied.
    Release();
    CopyFrom(other);
  }
  return *this;
}

KX_ProcedureType::~KX_ProcedureType() { Release(); }

// A copy has its own buffers and the same element objects; it loads the
// routine library itself and has made no call yet.
void KX_ProcedureType::CopyFrom(const KX_ProcedureType& other) {
  // Repeated here for assignment, where the constructor's initializer does not run.
  m_fortran = other.m_fortran;
  m_alwaysCall = other.m_alwaysCall;
  m_routineSetting = other.m_routineSetting;
  m_varInputCount = other.m_varInputCount;
  m_inputElementCount = other.m_inputElementCount;
  m_outputElementCount = other.m_outputElementCount;
  m_inputValueCount = other.m_inputValueCount;
  m_outputsGiven = other.m_outputsGiven;
  m_hostFlag = other.m_hostFlag;
  m_changed = other.m_changed;
  m_slotCount = other.m_slotCount;
  m_firstOutputSlot = other.m_firstOutputSlot;
  m_inputElementRoom = other.m_inputElementRoom;
  m_argumentRoom = other.m_argumentRoom;
  m_workspaceLength = other.m_workspaceLength;
  m_routineDerivativeCount = other.m_routineDerivativeCount;
  m_texts = other.m_texts;
  // The copy starts with no completed call, routine or library; EnsureCompatibleDLLLoaded loads
  // them again for it.
  m_lastCall = kNoCall;
  m_routine = nullptr;
  m_library = nullptr;

  m_argBuffer = copyArray(other.m_argBuffer, m_slotCount);
  m_argumentObjects = copyArray(other.m_argumentObjects, m_argumentRoom);
  m_workspace = copyArray(other.m_workspace, m_workspaceLength);
  m_routineDerivatives = copyArray(other.m_routineDerivatives, m_routineDerivativeCount);
  // m_derivatives is left out of the test below, since the procedure can work without it.
  m_derivatives = copyArray(other.m_derivatives, m_routineDerivativeCount);
  // Only a buffer the source has but the copy lacks counts as missing; a buffer null in both, such
  // as one of zero length, is fine.
  const bool complete = (m_argBuffer != nullptr) == (other.m_argBuffer != nullptr) &&
                        (m_argumentObjects != nullptr) == (other.m_argumentObjects != nullptr) &&
                        (m_workspace != nullptr) == (other.m_workspace != nullptr) &&
                        (m_routineDerivatives != nullptr) == (other.m_routineDerivatives != nullptr);
  m_layoutFailure = other.m_layoutFailure;
  // Release zeroes the counts and clears m_texts, so the loop below writes nothing, and
  // CheckReadyToCall later reports m_layoutFailure because m_argBuffer is null.
  if (!complete) {
    Release();
    m_layoutFailure = "the host heap refused the buffers of a copy of the procedure" + kxhost::budgetNote();
    m_failure = m_layoutFailure;
  }
  // Packed texts point into the host's copies, which are this object's now.
  for (auto& [slot, text] : m_texts) {
    // The slot bytes copied from the source still hold addresses of the source's strings; each is
    // overwritten with the address of this object's string for that slot.
    const char* address = text.c_str();
    if (m_argBuffer != nullptr) std::memcpy(m_argBuffer + slot, &address, sizeof address);
  }
  // The cursor keeps its offset: a source cursor 3 elements past its start becomes
  // m_argumentObjects + 3.
  m_argumentCursor = m_argumentObjects != nullptr && other.m_argumentCursor != nullptr
                         ? m_argumentObjects + (other.m_argumentCursor - other.m_argumentObjects)
                         : m_argumentObjects;
}

// The element and value counts (m_inputElementCount, m_outputsGiven, m_inputValueCount) and both
// failure texts survive, because FinalizeConstruction reads the counts after calling Release.
void KX_ProcedureType::Release() {
  MyFree(m_argBuffer);
  MyFree(m_argumentObjects);
  MyFree(m_workspace);
  MyFree(m_routineDerivatives);
  MyFree(m_derivatives);
  m_argBuffer = m_workspace = m_routineDerivatives = m_derivatives = nullptr;
  m_argumentObjects = m_argumentCursor = nullptr;
  m_slotCount = m_argumentRoom = m_inputElementRoom = m_outputElementCount = 0;
  m_workspaceLength = m_routineDerivativeCount = 0;
  m_texts.clear();
  delete m_library;
  m_library = nullptr;
  m_routine = nullptr;
  m_lastCall = kNoCall;
}

// Defaults for routines with no component list, no precall work and no C strings to set up.
KX_COMPONENTLISTNAME* KX_ProcedureType::ComponentListName() { return nullptr; }
int KX_ProcedureType::Precall(bool) { return 0; }
void KX_ProcedureType::InitializeCStrings() {}

void KX_ProcedureType::SetMode(bool alwaysCall, int setting) {
  m_alwaysCall = alwaysCall;
  m_routineSetting = setting;
}

// Code 5 takes the pointer size, which is 8 bytes on a 64-bit build.
int KX_ProcedureType::TypeSize(int type) {
  switch (type) {
    case 2:
    case 3: return 4;
    case 4: return 8;
    case 5: return static_cast<int>(sizeof(const char*));
    default: return 0;
  }
}

// The counts of the argument run must equal the room and output count FinalizeConstruction
// captured from the set-up run.
bool KX_ProcedureType::ArgumentsComplete() const {
  return m_argBuffer != nullptr && m_inputElementCount == m_inputElementRoom &&
         m_outputsGiven == m_outputElementCount;
}

void KX_ProcedureType::FinalizeConstruction(int firstOutputSlot, int slotCount) {
  Release();
  m_layoutFailure.clear();
  // For example, firstOutputSlot 5 with slotCount 4 fails; the buffers are already released, so
  // the procedure stays unusable.
  if (slotCount < 0 || firstOutputSlot < 0 || firstOutputSlot > slotCount) {
    m_layoutFailure = std::string("the argument layout of ") + ProcedureName() + " is inconsistent";
    m_failure = m_layoutFailure;
    return;
  }
  // At least one slot, so a routine with no arguments still gets an argument buffer and can pass
  // ArgumentsComplete.
  m_slotCount = std::max(slotCount, 1);
  m_firstOutputSlot = firstOutputSlot;
  m_inputElementRoom = m_inputElementCount;
  m_argumentRoom = m_inputElementCount + m_outputsGiven;
  m_outputElementCount = m_outputsGiven;
  m_workspaceLength = m_inputValueCount;
  // For example, 2 outputs and 3 input values give 6 derivative values, stored output by output in
  // their product.
  m_routineDerivativeCount = m_outputsGiven * m_inputValueCount;

  m_argBuffer = allocateArray<double>(m_slotCount);
  m_argumentObjects = allocateArray<KX_VarParam*>(m_argumentRoom);
  m_workspace = allocateArray<double>(m_workspaceLength);
  m_routineDerivatives = allocateArray<double>(m_routineDerivativeCount);
  // Zero-length buffers are null by allocateArray's rule, so only a null buffer with a non-zero
  // count is a refusal.
  const bool allocated = m_argBuffer != nullptr &&
                         (m_argumentObjects != nullptr || m_argumentRoom == 0) &&
                         (m_workspace != nullptr || m_workspaceLength == 0) &&
                         (m_routineDerivatives != nullptr || m_routineDerivativeCount == 0);
  if (!allocated) {
    // The first buffer refused, and the bytes the buffers take together.
    const char* refused = m_argBuffer == nullptr                                 ? "argument slots"
                          : m_argumentObjects == nullptr && m_argumentRoom != 0 ? "argument elements"
                          : m_workspace == nullptr && m_workspaceLength != 0     ? "workspace"
                                                                                 : "derivatives";
    auto bytesOf = [](int count, std::size_t size) { return size * static_cast<std::size_t>(std::max(count, 0)); };
    // With 4 slots, room for 5 objects, a workspace of 3 and 6 derivatives, and 8-byte pointers,
    // this is 32 + 40 + 24 + 48 = 144 bytes.
    const std::size_t bytes = bytesOf(m_slotCount, sizeof(double)) + bytesOf(m_argumentRoom, sizeof(KX_VarParam*)) +
                              bytesOf(m_workspaceLength, sizeof(double)) +
                              bytesOf(m_routineDerivativeCount, sizeof(double));
    m_layoutFailure = std::string("the host heap refused the buffer of the ") + refused + " of " + ProcedureName() +
                      " (its buffers take " + std::to_string(bytes) + " bytes)" + kxhost::budgetNote();
    // Release runs only after the message is built, because it zeroes the counts the byte total
    // reads.
    Release();
    m_failure = m_layoutFailure;
    return;
  }
  // Allocated after the check so that a refusal here leaves only m_derivatives null, which
  // HandleDerivatives tolerates.
  m_derivatives = allocateArray<double>(m_routineDerivativeCount);
  m_argumentCursor = m_argumentObjects;
  // The virtual hook runs once the buffers exist, so derived types can pack their texts into
  // slots.
  InitializeCStrings();
}

void KX_ProcedureType::HandleDerivatives(bool negate) {
  // With either buffer missing, m_derivatives keeps its old contents.
  if (m_derivatives == nullptr || m_routineDerivatives == nullptr) return;
  for (int i = 0; i < m_routineDerivativeCount; ++i)
    m_derivatives[i] = negate ? -m_routineDerivatives[i] : m_routineDerivatives[i];
}

bool KX_ProcedureType::SetArgumentObject(int position, KX_VarParam& object) {
  // An out-of-range position stores nothing and leaves the array unchanged.
  if (position < 0 || position >= m_argumentRoom) return false;
  m_argumentObjects[position] = &object;
  return true;
}

bool KX_ProcedureType::PackStr(int slot, const char* text) {
  // With no buffer or an out-of-range slot nothing is written, and the flag is returned as it was.
  if (m_argBuffer == nullptr || slot < 0 || slot >= m_slotCount) return m_changed;
  // A null text is packed as an empty string.
  const char* value = text != nullptr ? text : "";
  // The first pack of a slot inserts its copy; later packs compare contents, so the same text at a
  // new address counts as no change.
  auto [stored, inserted] = m_texts.try_emplace(slot, value);
  if (inserted || stored->second != value) {
    stored->second = value;
    // The address is taken after the assignment, since assigning can move the string's characters.
    const char* address = stored->second.c_str();
    // The pointer's bytes fill the start of the 8-byte slot.
    std::memcpy(m_argBuffer + slot, &address, sizeof address);
    m_changed = true;
  }
  return m_changed;
}

// Takes as many elements as the sizes give from the cursor on, no more than
// the buffer and the recorded objects hold.
template <class Read, class Store>
bool KX_ProcedureType::PackArray(int slot, int dimCount, const int* sizes, Read read, Store store) {
  // Negative sizes count as 0 and each product is capped at 2^31, so it cannot overflow; sizes {3,
  // 4} give 12, and no dimensions give 1 element.
  long long count = 1;
  for (int d = 0; d < dimCount; ++d) count = std::min(count * std::max(sizes[d], 0), 1LL << 31);
  if (m_argBuffer == nullptr || m_argumentCursor == nullptr || slot < 0) return m_changed;
  // With 10 slots and slot 8 at most 2 elements are packed; a slot at or past the end gives a
  // negative count, and the loop does not run.
  count = std::min({count, static_cast<long long>(m_slotCount - slot),
                    static_cast<long long>(m_argumentObjects + m_argumentRoom - m_argumentCursor)});
  // The cursor stays advanced across calls, so arrays must be packed in the order their element
  // objects were recorded.
  for (long long e = 0; e < count; ++e) store(slot + static_cast<int>(e), read(**m_argumentCursor++));
  return m_changed;
}

bool KX_ProcedureType::PackIntegerArray(int slot, int dimCount, const int* sizes) {
  return PackArray(slot, dimCount, sizes, [](const KX_VarParam& p) { return p.Integer(); },
                   [this](int at, int value) {
                     // Each integer occupies the first 4 bytes of its own 8-byte slot; memcpy
                     // avoids reading a double slot through an int pointer.
                     int stored;
                     std::memcpy(&stored, m_argBuffer + at, sizeof stored);
                     if (stored != value) {
                       std::memcpy(m_argBuffer + at, &value, sizeof value);
                       m_changed = true;
                     }
                   });
}

bool KX_ProcedureType::PackRealArray(int slot, int dimCount, const int* sizes) {
  return PackArray(slot, dimCount, sizes, [](const KX_VarParam& p) { return p.Real(); },
                   [this](int at, double value) {
                     // Written as a negated equality so that a NaN, never equal to itself, always
                     // counts as a change.
                     if (!(m_argBuffer[at] == value)) {
                       m_argBuffer[at] = value;
                       m_changed = true;
                     }
                   });
}

bool KX_ProcedureType::PackStringArray(int slot, int dimCount, const int* sizes) {
  return PackArray(slot, dimCount, sizes, [](const KX_VarParam& p) { return p.String(); },
                   [this](int at, const char* value) { PackStr(at, value); });
}

void KX_ProcedureType::ForgetLastCall(std::string why) {
  // A failed step erases the record of the previous completed call, so LastCall is false for every
  // type until a call succeeds.
  m_lastCall = kNoCall;
  m_failure = std::move(why);
}

int KX_ProcedureType::CheckReadyToCall() {
  if (ArgumentsComplete()) return 0;
  // Buffers the set-up run could not have are not arguments left out.
  ForgetLastCall(m_argBuffer == nullptr && !m_layoutFailure.empty()
                     ? m_layoutFailure
                     : std::string("the arguments of ") + ProcedureName() + " were not all given");
  return kArgumentsIncomplete;
}

int KX_ProcedureType::EnsureCompatibleDLLLoaded(int) {
  // The library is loaded once per object and kept until Release; the routine is looked up again
  // on every call.
  if (m_library == nullptr) {
    const std::string path = kxhost::routineLibraryPath(DLLName());
    try {
      // A failed load arrives as a DriverError, whose message becomes the failure text.
      m_library = new kxhost::ModelLibrary(path);
    } catch (const kxhost::DriverError& error) {
      ForgetLastCall(error.what());
      return kLibraryMissing;
    }
  }
  m_routine = m_library->symbol(ProcedureName());
  if (m_routine == nullptr) {
    ForgetLastCall(std::string("the routine library ") + DLLName() +
                                        " has no routine " + ProcedureName());
    return kRoutineMissing;
  }
  return 0;
}

KX_RoutineFn* KX_ProcedureType::GetProcedureAddress(void* routine) const {
  return reinterpret_cast<KX_RoutineFn*>(routine);
}

int KX_ProcedureType::CheckIFailAndOutputs(int failure, int type, bool report) {
  // The routine sets the flag to 0 on success; with report false a failure leaves an empty
  // message.
  if (failure != 0) {
    ForgetLastCall(report ? std::string("the routine ") + ProcedureName() +
                                                " set its failure flag to " + std::to_string(failure)
                                          : std::string());
    return kRoutineFailed;
  }
  // Only a call whose failure flag is 0 is recorded, clearing the previous failure.
  m_lastCall = type;
  m_failure.clear();
  return 0;
}

// The C variant uses base index 0.
KX_ProcedureType_C::KX_ProcedureType_C() : KX_ProcedureType(false) {}
KX_ProcedureType_C::KX_ProcedureType_C(const KX_ProcedureType_C& other) : KX_ProcedureType(other) {}
KX_ProcedureType_C& KX_ProcedureType_C::operator=(const KX_ProcedureType_C& other) {
  KX_ProcedureType::operator=(other);
  return *this;
}
KX_ProcedureType_C::~KX_ProcedureType_C() = default;

// ----------------------------------------------------------- equation objects

KX_EquationType::KX_EquationType(const std::string& name) : m_name(name) {}
KX_EquationType::~KX_EquationType() = default;

// Null name or label parts count as empty, so "flow" and "[2]" give the equation name "flow[2]".
KX_ProcedureEquationType::KX_ProcedureEquationType(KX_ProcedureType* procedure, int output,
                                                   int callNumber, KX_ModelType* model,
                                                   const char* name, int row, int options,
                                                   const char* label)
    : KX_EquationType(std::string(name ? name : "") + (label ? label : "")),
      m_procedure(procedure),
      m_output(output),
      m_callNumber(callNumber),
      m_model(model),
      m_row(row),
      m_options(options),
      m_label(label ? label : "") {}

KX_ProcedureEquationType::~KX_ProcedureEquationType() = default;

// ---------------------------------------------------- model operations, registry

void KX_ModelType::AddProcNonZeros(int count) {
  // The count goes to the registry singleton, keyed by this model.
  kxhost::EquationRegistry::instance().noteProcedureNonZeros(*this, count);
}

void KX_ModelType::AddEquation(KX_EquationType* equation, int& row, int group) {
  // The list owns the equation from here on; a null equation still reaches the named overload,
  // with an empty name.
  if (equation != nullptr) Equations().procedureEquations.push_back(equation);
  AddEquation(equation != nullptr ? equation->Name() : "", row, group);
}

void KX_ModelType::AddProcCall(KX_ProcedureType* procedure, int group) {
  // A null procedure is not recorded.
  if (procedure != nullptr) Equations().procedureCalls.push_back(kxhost::ProcedureCall{procedure, group});
}

void KX_ModelExtensions::AddProcExpression(KX_ProcedureType* procedure, int output, int equation,
                                           const char* name) {
  // A null name is stored as an empty string.
  m_model.Equations().procedureExpressions.push_back(
      kxhost::ProcedureExpression{procedure, output, equation, name ? name : ""});
}

namespace kxhost {

ModelEquations::~ModelEquations() { clearProcedures(); }

void ModelEquations::clearProcedures() {
  // Only the equation objects are deleted; calls and expressions are just dropped from their
  // lists.
  for (KX_EquationType* equation : procedureEquations) delete equation;
  procedureEquations.clear();
  procedureExpressions.clear();
  procedureCalls.clear();
}

}  // namespace kxhost
