/*
 * Implements the procedure template's two runs of argument calls and its evaluation. The set-up
 * run gives each argument a range of 8-byte slots in one buffer and records the array sizes in
 * m_dims. The second run records the element objects in m_argumentObjects, inputs first and
 * outputs after them. At evaluation, CallFn packs the inputs into the buffer and skips the routine
 * when the same kind of call repeats with no packed value changed; otherwise it calls the routine
 * and post-processes its derivatives. Residuals and Jacobian then read the computed outputs and
 * derivatives in the same element order that CreateEquations gave each equation's terms.
 */
#include "frame/interpolate_procedure.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "frame/templates.h"

// Every member definition below carries this parameter list; both macros are undefined before the
// explicit KXProc_INTERPOLATE instance.
#define KX_PROC_TEMPLATE template <class Proc, int In, int Out, int DimSizes, class Base, int Runs>
#define KX_PROC KX_ProcedureTemplate<Proc, In, Out, DimSizes, Base, Runs>

namespace {

// Keeps every slot count of a call within int.
constexpr long long kMaxElements = std::numeric_limits<int>::max() / 16;

// Each argument slot is one double of m_argBuffer whatever its type; an int or a text address sits
// in the slot's first bytes.
constexpr int kSlotBytes = 8;

// Rounds a byte count up to whole slots: 12 bytes give (12 + 7) / 8 = 2 slots, 8 bytes give 1.
int SlotsFor(long long bytes) { return static_cast<int>((bytes + kSlotBytes - 1) / kSlotBytes); }

// Slots of the table of text addresses that precedes a C text array.
int TextTableSlots(int count) { return SlotsFor(static_cast<long long>(sizeof(const char*)) * count); }

}  // namespace

// ------------------------------------------------------ construction, copying

KX_PROC_TEMPLATE
KX_PROC::KX_ProcedureTemplate()
    : Base(),
      m_elementCount(0),
      m_dimsPending(0),
      m_dimCursor(0),
      m_firstOutputDim(0),
      m_dims{},
      m_argIndex(-1),
      m_slotCount(0),
      m_offsets{},
      m_settingUp(true),
      m_byReference{},
      m_constants{},
      m_runsEnded(0),
      m_elementsOfArgument(0) {
  this->m_hostFlag = false;
}

KX_PROC_TEMPLATE KX_PROC::~KX_ProcedureTemplate() = default;

// ------------------------------------------------------------ argument calls

KX_PROC_TEMPLATE
bool KX_PROC::SetArg(bool byReference) {
  // Refused once the runs have ended, which includes after any CallFn, or when every argument was
  // already given; an argument still owed sizes or elements blocks the next one.
  if (m_runsEnded >= Runs || m_argIndex + 1 >= TotalArgs()) return false;
  if (m_argIndex >= 0 && !CurrentArgumentComplete()) return false;
  const int i = m_argIndex + 1;
  // In the second run each argument must be passed the same way as in the set-up run, because its
  // slots and expected element count were laid out from that choice.
  if (!m_settingUp && m_byReference[i] != byReference) return false;
  m_argIndex = i;
  m_byReference[i] = byReference;
  m_elementsOfArgument = 0;
  if (m_settingUp) {
    // The argument's slots start where the previous argument's ended; an array's slots are added
    // only when its last size arrives in SetDimensionSize.
    SetOffset(m_slotCount);
    m_dimsPending = Proc::Dimensions(i);
    // 1 is the neutral start of the product of the sizes still to come.
    if (m_dimsPending != 0) m_elementCount = 1;
    else m_slotCount += SlotsFor(this->TypeSize(Proc::Type(i)));
    // The outputs' sizes begin where the cursor stands after all input sizes; CallFn passes them
    // to the routine from this position.
    if (i == In) m_firstOutputDim = m_dimCursor;
  }
  return true;
}

KX_PROC_TEMPLATE
bool KX_PROC::Constant(const ConstProcValue& value) {
  // A constant is always passed by value and takes no Element calls; it counts as one input value,
  // the unit that indexes the derivative table in Jacobian.
  if (!SetArg(false)) return false;
  ++this->m_inputValueCount;
  m_constants[m_argIndex] = value;
  return true;
}

KX_PROC_TEMPLATE bool KX_PROC::Argument(const char* text) { return Constant(ConstProcValue(text)); }
KX_PROC_TEMPLATE bool KX_PROC::Argument(int value) { return Constant(ConstProcValue(value)); }
KX_PROC_TEMPLATE bool KX_PROC::Argument(double value) { return Constant(ConstProcValue(value)); }
KX_PROC_TEMPLATE bool KX_PROC::Argument(KX_StringSetIter& member) {
  return Constant(ConstProcValue(member.String()));
}
KX_PROC_TEMPLATE bool KX_PROC::Argument(KX_IntegerSetIter& member) {
  return Constant(ConstProcValue(member.Integer()));
}
// A by-reference scalar takes exactly one element object, because a scalar's size product is 1.
KX_PROC_TEMPLATE bool KX_PROC::Argument(KX_VarParam& element) { return SetArg(true) && Element(element); }
KX_PROC_TEMPLATE bool KX_PROC::Argument() { return SetArg(true); }

KX_PROC_TEMPLATE
bool KX_PROC::SetDimensionSize(int n) {
  if (m_runsEnded >= Runs || m_argIndex < 0) return false;
  // Later runs may repeat size calls; these are accepted but ignored, so the layout fixed in the
  // set-up run stays.
  if (!m_settingUp) return true;  // the sizes were recorded in the set-up run
  if (m_dimsPending <= 0 || m_dimCursor >= DimSizes || n < 0) return false;
  // Multiplied in 64 bits and capped, so a product such as 100000 * 100000 is refused before it
  // can overflow int.
  const long long count = static_cast<long long>(m_elementCount) * n;
  if (count > kMaxElements) return false;
  m_dims[m_dimCursor++] = n;
  m_elementCount = static_cast<int>(count);
  if (--m_dimsPending == 0) {
    const int type = Proc::Type(m_argIndex);
    // A C text array gets its table of addresses ahead of its elements: with 8-byte addresses, 3
    // texts take SlotsFor(24) = 3 slots, followed by the elements' slots.
    if (!this->IsFortran() && type == 5) m_slotCount += TextTableSlots(m_elementCount);
    m_slotCount += SlotsFor(static_cast<long long>(this->TypeSize(type)) * m_elementCount);
  }
  return true;
}

KX_PROC_TEMPLATE
bool KX_PROC::Element(KX_VarParam& element) {
  if (m_runsEnded >= Runs || m_argIndex < 0) return false;
  if (m_settingUp && m_dimsPending > 0) return false;
  // Constants expect no elements and an array expects the product of its sizes, so a 3-element
  // array refuses a fourth element.
  if (m_elementsOfArgument >= ExpectedElements(m_argIndex)) return false;
  const bool input = m_argIndex < In;
  if (m_settingUp) {
    // Counted only in set-up; DeclareEquations sizes each output's Jacobian row from this count.
    if (input && element.IsSolverVariable()) ++this->m_varInputCount;
  } else {
    // Inputs fill the object table in order, and outputs go after every input, at input count plus
    // outputs given; PackOutputVars, Residuals and CreateEquations all rely on this.
    const int position = this->m_inputElementCount + (input ? 0 : this->m_outputsGiven);
    if (!this->SetArgumentObject(position, element)) return false;
  }
  ++m_elementsOfArgument;
  if (input) {
    ++this->m_inputElementCount;
    // Element inputs count as input values alongside constants, matching the derivative index used
    // in Jacobian.
    ++this->m_inputValueCount;
  } else {
    ++this->m_outputsGiven;
  }
  return true;
}

KX_PROC_TEMPLATE
void KX_PROC::LastArgument() {
  // Calls beyond Runs have no effect.
  if (m_runsEnded >= Runs) return;
  ++m_runsEnded;
  if (!m_settingUp) return;
  CreateDerivatives();
  // An incomplete layout gets no buffers: the procedure then declares no
  // equations and every call fails.
  if (m_argIndex == TotalArgs() - 1 && CurrentArgumentComplete())
    this->FinalizeConstruction(GetOffset(In), m_slotCount);
  // The counters restart because the second run counts the elements again while storing their
  // objects; m_argIndex -1 makes the next SetArg begin at argument 0.
  this->m_inputElementCount = this->m_outputsGiven = this->m_inputValueCount = 0;
  m_argIndex = -1;
  m_settingUp = false;
}

// Position in m_dims of argument i's first size.
KX_PROC_TEMPLATE
int KX_PROC::FirstDim(int i) {
  int position = 0;
  // For KXProc_INTERPOLATE, dimensions {0,1,1,0,0} give FirstDim(2) = 1 and FirstDim(4) = 2.
  for (int j = 0; j < i; ++j) position += Proc::Dimensions(j);
  return position;
}

KX_PROC_TEMPLATE
int KX_PROC::ElementCount(int firstDim, int i) const {
  int count = 1;
  // A scalar has no sizes, so the product stays 1.
  for (int d = 0; d < Proc::Dimensions(i); ++d) count *= m_dims[firstDim + d];
  return count;
}

KX_PROC_TEMPLATE
int KX_PROC::ExpectedElements(int i) const {
  return m_byReference[i] ? ElementCount(FirstDim(i), i) : 0;
}

KX_PROC_TEMPLATE
bool KX_PROC::CurrentArgumentComplete() const {
  if (m_settingUp && m_dimsPending > 0) return false;
  return m_elementsOfArgument == ExpectedElements(m_argIndex);
}

// ------------------------------------------------------------------ accessors

KX_PROC_TEMPLATE
int KX_PROC::GetIntegerArg(int i) const { return ValidArg(i) ? m_constants[i].AsInteger() : 0; }

KX_PROC_TEMPLATE
double KX_PROC::GetRealArg(int i) const { return ValidArg(i) ? m_constants[i].AsReal() : 0.0; }

KX_PROC_TEMPLATE
const char* KX_PROC::GetStringArg(int i) const { return ValidArg(i) ? m_constants[i].AsText() : nullptr; }

KX_PROC_TEMPLATE
bool KX_PROC::ByReference(int i) const { return ValidArg(i) && m_byReference[i]; }

// m_offsets holds each slot shifted by the language's base index, the form the routine receives;
// GetOffset removes the shift so the result indexes m_argBuffer.
KX_PROC_TEMPLATE
int KX_PROC::GetOffset(int i) const { return ValidArg(i) ? m_offsets[i] - this->LanguageBaseIndex() : -1; }

KX_PROC_TEMPLATE
int* KX_PROC::GetOffsets(int i) { return ValidArg(i) ? &m_offsets[i] : nullptr; }

KX_PROC_TEMPLATE
void KX_PROC::SetOffset(int n) {
  // Only the current argument's offset is set, so this is meaningful only from within SetArg.
  if (ValidArg(m_argIndex)) m_offsets[m_argIndex] = n + this->LanguageBaseIndex();
}

// The slot of argument i's first element: C text arrays begin with their
// table of text addresses.
KX_PROC_TEMPLATE
int KX_PROC::FirstElementSlot(int i, int count) const {
  // Uses the same condition that added the table in SetDimensionSize, so the element slot agrees
  // with the layout.
  const bool textTable = Proc::Type(i) == 5 && Proc::Dimensions(i) > 0 && !this->IsFortran();
  return GetOffset(i) + (textTable ? TextTableSlots(count) : 0);
}

// ------------------------------------------------------------------- packing

KX_PROC_TEMPLATE
bool KX_PROC::PackInputVars() {
  // Until every argument was given there is no layout to write into, and the change flag is
  // returned untouched.
  if (!this->ArgumentsComplete()) return this->m_changed;
  m_dimCursor = 0;
  m_argIndex = 0;
  // By-reference scalar inputs take their objects from this cursor in argument order.
  this->m_argumentCursor = this->m_argumentObjects;
  for (int i = 0; i < In; ++i) {
    switch (Proc::Type(i)) {
      case 2:
      case 3:
        if (m_byReference[i]) PackVarInteger();
        else PackVal(GetIntegerArg(i));
        break;
      case 4:
        if (m_byReference[i]) PackVarReal();
        else PackVal(GetRealArg(i));
        break;
      case 5:
        if (m_byReference[i]) PackVarString();
        else PackVal(GetStringArg(i));
        break;
      // An unknown type only moves on to the next argument and leaves its slot as it was.
      default: ++m_argIndex;
    }
  }
  return this->m_changed;
}

// The slot of the current argument, which packing then passes; -1, with
// nothing passed, until the arguments are all given or past the last.
KX_PROC_TEMPLATE
int KX_PROC::NextSlot() {
  if (!this->ArgumentsComplete() || !ValidArg(m_argIndex)) return -1;
  // The post-increment means each pack step consumes one argument.
  return GetOffset(m_argIndex++);
}

KX_PROC_TEMPLATE
bool KX_PROC::PackVal(int value) {
  const int at = NextSlot();
  if (at < 0) return this->m_changed;
  double* slot = this->m_argBuffer + at;
  int stored;
  // memcpy reads and writes the int inside the double slot without accessing it through a double;
  // only a changed value sets m_changed, which drives the cache in CallFn.
  std::memcpy(&stored, slot, sizeof stored);
  if (stored != value) {
    std::memcpy(slot, &value, sizeof value);
    this->m_changed = true;
  }
  return this->m_changed;
}

KX_PROC_TEMPLATE
bool KX_PROC::PackVal(double value) {
  const int at = NextSlot();
  if (at < 0) return this->m_changed;
  double* slot = this->m_argBuffer + at;
  // Written as a negated equality so that a NaN, which is unequal even to itself, always counts as
  // changed and forces a new call.
  if (!(*slot == value)) {
    *slot = value;
    this->m_changed = true;
  }
  return this->m_changed;
}

KX_PROC_TEMPLATE
bool KX_PROC::PackVal(const char* text) {
  const int at = NextSlot();
  return at < 0 ? this->m_changed : this->PackStr(at, text);
}

// An array goes to the host's packer; a scalar is the next element object.
KX_PROC_TEMPLATE
template <class Read>
bool KX_PROC::PackVar(bool (KX_ProcedureType::*packArray)(int, int, const int*), Read read) {
  const int i = m_argIndex;
  if (!ValidArg(i) || !this->ArgumentsComplete()) return this->m_changed;
  const int dims = Proc::Dimensions(i);
  if (dims == 0) {
    KX_VarParam** const cursor = this->m_argumentCursor;
    // A cursor outside the input element objects leaves the slot unpacked and m_argIndex unmoved.
    if (cursor < this->m_argumentObjects || cursor >= this->m_argumentObjects + this->m_inputElementCount)
      return this->m_changed;
    // PackVal advances m_argIndex through NextSlot, while the cursor moves on to the next element
    // object.
    return PackVal(read(**this->m_argumentCursor++));
  }
  (this->*packArray)(FirstElementSlot(i, ElementCount(m_dimCursor, i)), dims, m_dims + m_dimCursor);
  // The array path moves the argument index and the size cursor itself: by one argument and by its
  // count of sizes.
  ++m_argIndex;
  m_dimCursor += dims;
  return this->m_changed;
}

KX_PROC_TEMPLATE
bool KX_PROC::PackVarInteger() {
  return PackVar(&KX_ProcedureTemplate::PackIntegerArray, [](const KX_VarParam& p) { return p.Integer(); });
}

KX_PROC_TEMPLATE
bool KX_PROC::PackVarReal() {
  return PackVar(&KX_ProcedureTemplate::PackRealArray, [](const KX_VarParam& p) { return p.Real(); });
}

KX_PROC_TEMPLATE
bool KX_PROC::PackVarString() {
  return PackVar(&KX_ProcedureTemplate::PackStringArray, [](const KX_VarParam& p) { return p.String(); });
}

KX_PROC_TEMPLATE
void KX_PROC::PackOutputVars() {
  if (!this->ArgumentsComplete()) return;
  // The output elements follow the inputs, where packing the inputs ends.
  KX_VarParam* const* output = this->m_argumentObjects + this->m_inputElementCount;
  // Each output slot gets its element's current value, in element order.
  double* computed = this->m_argBuffer + GetOffset(In);
  for (int k = 0; k < this->m_outputElementCount; ++k) computed[k] = output[k]->Real();
}

KX_PROC_TEMPLATE
void KX_PROC::UnpackInputVars() {
  if (!this->ArgumentsComplete()) return;
  m_dimCursor = 0;
  m_argIndex = 0;
  KX_VarParam** element = this->m_argumentObjects;
  int dim = 0;
  for (int i = 0; i < In; ++i) {
    // Constants own no element objects, so they move the element pointer by 0.
    const int count = m_byReference[i] ? ElementCount(dim, i) : 0;
    // For KXProc_INTERPOLATE no input is variable, so nothing is written back.
    if (Proc::IsVariableInput(i)) {
      const double* slot = this->m_argBuffer + FirstElementSlot(i, count);
      for (int e = 0; e < count; ++e) WriteBack(*element[e], Proc::Type(i), slot + e);
    }
    element += count;
    dim += Proc::Dimensions(i);
  }
}

KX_PROC_TEMPLATE
void KX_PROC::WriteBack(KX_VarParam& element, int type, const double* slot) {
  switch (type) {
    case 2:
    case 3: {
      int value;
      // Integers are read from the slot's first bytes, where PackVal(int) stored them.
      std::memcpy(&value, slot, sizeof value);
      element.SetValue(KX_Value(value, 0u, 0u, 0u));
      break;
    }
    case 4: element.SetValue(KX_Value(*slot, 0u, 0u, 0u)); break;
    case 5: {
      const char* text;
      std::memcpy(&text, slot, sizeof text);
      element.SetValue(KX_Value(text, 0u, 0u, 0u));
      break;
    }
    default: break;
  }
}

KX_PROC_TEMPLATE
void KX_PROC::InitializeCStrings() {
  // Fortran passes texts without the table, and without a buffer from FinalizeConstruction there
  // is nothing to fill.
  if (this->IsFortran() || this->m_argBuffer == nullptr) return;
  int dim = 0;
  for (int i = 0; i < In; ++i) {
    if (Proc::Type(i) == 5 && Proc::Dimensions(i) > 0) {
      const int count = ElementCount(dim, i);
      auto* table = reinterpret_cast<unsigned char*>(this->m_argBuffer + GetOffset(i));
      double* first = this->m_argBuffer + FirstElementSlot(i, count);
      for (int e = 0; e < count; ++e) {
        const double* address = first + e;
        // Entry e points at element e's slot: with 3 texts and 8-byte addresses, table slots 0 to
        // 2 point at slots 3 to 5 of the argument.
        std::memcpy(table + e * sizeof address, &address, sizeof address);
      }
    }
    dim += Proc::Dimensions(i);
  }
}

// -------------------------------------------------------------------- calling

KX_PROC_TEMPLATE
int KX_PROC::CallFn(int t, bool flag) {
  // From here on, every further argument call is refused.
  m_runsEnded = Runs;  // evaluation ends the argument runs
  if (const int ready = this->CheckReadyToCall(); ready < 0) return ready;
  switch (t) {
    case KX_CallValues:
    case KX_CallJacobian:
      // A routine that returns derivatives computes both in one call, so value and Jacobian
      // requests share one kind and the second is served from the cache.
      if (Proc::ReturnsDerivatives()) t = KX_CallValuesAndDerivatives;
      [[fallthrough]];
    case KX_CallValuesAndDerivatives:
      // The routine is skipped only if the last call was of this kind, caching is allowed and
      // there are inputs; packing then sets m_changed if any input differs. Residuals followed by
      // Jacobian at the same point therefore make one routine call.
      this->m_changed = !(this->LastCall(t) && !this->AlwaysCall() && In != 0);
      break;
    case KX_CallPrecall:
      if (this->LastCall(KX_CallPrecall)) return 0;
      // A precall clears the routine's derivative array before the routine sees it.
      for (int d = 0; d < this->m_routineDerivativeCount; ++d) this->m_routineDerivatives[d] = 0.0;
      this->m_changed = true;
      break;
    case KX_CallInitial:
      if (this->LastCall(KX_CallInitial) || this->LastCall(KX_CallRestored)) return 0;
      this->m_changed = true;
      break;
    default: this->m_changed = true;  // a kind of call the cache does not know
  }
  PackInputVars();
  // Returning here also skips NegateDerivatives, so cached derivatives are never negated twice.
  if (!this->m_changed) return 0;  // the buffers hold the previous call's results
  if (this->PresetOutputs()) PackOutputVars();

  int failure = 1;
  if (const int loaded = this->EnsureCompatibleDLLLoaded(2); loaded < 0) return loaded;
  KX_COMPONENTLISTNAME* components = this->ComponentListName();
  if (components != nullptr) components->BeginPropertiesCall();
  // Copied to locals because the routine receives their addresses; its writes do not reach
  // m_workspaceLength or t.
  int workspaceLength = this->m_workspaceLength;
  int callType = t;
  // Inputs and outputs share m_argBuffer, told apart by their offsets. failure starts at 1 and is
  // judged after the call by CheckIFailAndOutputs.
  this->GetProcedureAddress(this->m_routine)(
      this->m_argBuffer, m_dims, this->m_argBuffer, m_dims + m_firstOutputDim, m_offsets,
      m_offsets + In, &failure, &this->m_routineSetting, this->m_workspace, &workspaceLength,
      this->m_routineDerivatives, &this->m_outputsGiven, &this->m_inputValueCount, &callType);
  if (components != nullptr) components->EndPropertiesCall();

  const int r = this->CheckIFailAndOutputs(failure, t, flag);
  if (r < 0) return r;
  if (this->LastCall(KX_CallValues) || this->LastCall(KX_CallValuesAndDerivatives)) {
    if (this->PostsetInputs()) UnpackInputVars();
    // The residual is output minus computed, so its derivative with respect to an input is the
    // negative of the routine's derivative.
    if (this->LastCall(KX_CallValuesAndDerivatives)) NegateDerivatives();
  }
  return r;
}

KX_PROC_TEMPLATE
int KX_PROC::Residuals(double* values, int& index) {
  const int r = CallFn(KX_CallValues, true);
  const int outputs = DeclaredOutputs();
  if (r < 0) {
    // On failure the index still advances by the output count, so the entries that follow keep
    // their positions.
    index += outputs;
    return r;
  }
  KX_VarParam* const* output = this->m_argumentObjects + this->m_inputElementCount;
  const double* computed = this->m_argBuffer + GetOffset(In);
  // An output element at 2.5 and a computed 2.0 give a residual of 0.5.
  for (int k = 0; k < outputs; ++k) values[index++] = output[k]->Real() - computed[k];
  return r;
}

// Per output element: 1.0 for the output, then the residual's derivative for
// each input element that is a solver variable. The derivatives run over every
// input value (constants and elements alike) in argument order.
KX_PROC_TEMPLATE
int KX_PROC::Jacobian(double* values, int& index) {
  const int r = CallFn(KX_CallJacobian, true);
  const int outputs = DeclaredOutputs();
  const double* derivatives = this->m_derivatives;
  int m = 0;
  for (int k = 0; k < outputs; ++k) {
    // The residual's derivative with respect to its own output is 1.
    values[index++] = 1.0;
    KX_VarParam* const* element = this->m_argumentObjects;
    int dim = 0;
    for (int i = 0; i < In; ++i) {
      const int count = m_byReference[i] ? ElementCount(dim, i) : 0;
      dim += Proc::Dimensions(i);
      // m runs on across outputs, so output k's derivatives start at k times the count of input
      // values. For INTERPOLATE with a variable x, two arrays of 3 non-variable elements and a
      // constant integer, each row gets 1.0 and one derivative, and m advances by 8.
      if (!m_byReference[i]) ++m;
      for (int e = 0; e < count; ++e) {
        if (!(*element++)->IsSolverVariable()) ++m;
        else values[index++] = derivatives != nullptr ? derivatives[m++] : 0.0;
      }
    }
  }
  return r;
}

// ------------------------------------------------------------------ equations

KX_PROC_TEMPLATE
int KX_PROC::DeclareEquations(KX_ModelType& model, int group, int& count) {
  model.SetGroupLimits(group);
  count += DeclaredOutputs();
  // Per output, one entry for itself plus one per variable input, matching Jacobian: 1 output and
  // 1 variable input give 2.
  return DeclaredOutputs() * (this->m_varInputCount + 1);
}

KX_PROC_TEMPLATE
int KX_PROC::NZAndEqnContribution(KX_ModelTypeEx* model, int group, int& count) {
  return DeclareEquations(*model, group, count);
}

KX_PROC_TEMPLATE
int KX_PROC::NZAndEqnContribution(KX_StructureTypeEx* model, int group, int& count) {
  return DeclareEquations(*model, group, count);
}

KX_PROC_TEMPLATE
void KX_PROC::CreateEquations(int group, int b, int*& rows, int*& cols, int& row, KX_ModelType& model,
                              KX_ModelExtensions& trees, const char* name, int c) {
  const int outputs = DeclaredOutputs();
  KX_VarParam* const* output = this->m_argumentObjects + this->m_inputElementCount;
  // Equations are numbered from 1 across all output elements.
  int k = 1;
  int dim = m_firstOutputDim;
  for (int i = In; outputs > 0 && i < TotalArgs(); ++i) {
    const int count = ElementCount(dim, i);
    const bool array = Proc::Dimensions(i) > 0;
    dim += Proc::Dimensions(i);
    for (int l = 1; l <= count; ++l) {
      char label[1024];
      // Labels number the output argument from 1 and, for arrays, the element from 1, so the
      // second element of the first output is [1_2].
      if (array) std::snprintf(label, sizeof label, "[%d_%d]", i - In + 1, l);
      else std::snprintf(label, sizeof label, "[%d]", i - In + 1);
      const int number = k++;
      // Its deleting destructor is this library's, whichever side releases it.
      KX_EquationType* equation = new kx::LibraryOwned<KX_ProcedureEquationType>(
          this, number, b, &model, name, row, c, label);
      model.AddEquation(equation, row, group);
      trees.AddProcExpression(this, number, row - 1, name);
      // The terms are the output element, then each solver-variable input in element order, the
      // same order in which Jacobian fills the row.
      trees.AddTerm(**output++, rows, cols, row - 1);
      for (int e = 0; e < this->m_inputElementCount; ++e) {
        KX_VarParam& input = *this->m_argumentObjects[e];
        if (input.IsSolverVariable()) trees.AddTerm(input, rows, cols, row - 1);
      }
    }
  }
  // A procedure without outputs registers no call.
  model.AddProcCall(outputs > 0 ? this : nullptr, group);
}

KX_PROC_TEMPLATE
void KX_PROC::CreateEquationsAndSetGroup(int group, int b, int*& rows, int*& cols, int& row,
                                         KX_ModelTypeEx* model, const char* name, int c) {
  CreateEquations(group, b, rows, cols, row, *model, *model, name, c);
}

KX_PROC_TEMPLATE
void KX_PROC::CreateEquationsAndSetGroup(int group, int b, int*& rows, int*& cols, int& row,
                                         KX_StructureTypeEx* model, const char* name, int c) {
  CreateEquations(group, b, rows, cols, row, *model, *model, name, c);
}

#undef KX_PROC
#undef KX_PROC_TEMPLATE

// -------------------------------------------------------- KXProc_INTERPOLATE

template class KX_ProcedureTemplate<KXProc_INTERPOLATE, 4, 1, 2, KX_ProcedureType_C, 2>;

KXProc_INTERPOLATE::KXProc_INTERPOLATE(bool flag, int n) { SetMode(flag, n); }
KXProc_INTERPOLATE::KXProc_INTERPOLATE(const KXProc_INTERPOLATE& other) = default;
KXProc_INTERPOLATE& KXProc_INTERPOLATE::operator=(const KXProc_INTERPOLATE& other) = default;
KXProc_INTERPOLATE::~KXProc_INTERPOLATE() = default;

const char* KXProc_INTERPOLATE::ProcedureName() const { return "INTERP"; }
const char* KXProc_INTERPOLATE::DLLName() const { return "KXOrvane"; }
// A precall is skipped when the previous call was also a precall.
int KXProc_INTERPOLATE::Precall(bool flag) { return CallFn(KX_CallPrecall, flag); }
