// Procedures: external routines that a model calls through a procedure
// object. The host lays out the routine's argument buffer, keeps the element
// objects of the arguments, loads the routine library, calls the routine's
// failure checks and keeps its derivatives. The argument protocol itself
// belongs to the procedure types of the model libraries.
#pragma once

#include <map>
#include <string>

#include "host/export.h"
#include "host/models.h"
#include "host/parameters.h"

namespace kxhost {
class ModelLibrary;

// Where routine libraries are looked for; the name "KXOrvane" gives the file
// libKXOrvane.so (KXOrvane.dll on Windows) in that directory.
KX_HOST_API void setRoutineLibraryDirectory(const std::string& directory);
KX_HOST_API std::string routineLibraryDirectory();
KX_HOST_API std::string routineLibraryPath(const char* name);
}  // namespace kxhost

// A routine: every argument is an address (integers 32-bit, reals 64-bit).
// The failure flag arrives as 1 and the routine sets it to 0 on success.
extern "C" typedef void KX_RoutineFn(double* inputs, int* dims, double* outputs, int* outputDims,
                                     int* inputOffsets, int* outputOffsets, int* failure,
                                     int* setting, double* workspace, int* workspaceLength,
                                     double* derivatives, int* outputCount, int* inputValueCount,
                                     int* callType);

// Kinds of routine call. Values and Jacobian requests become
// KX_CallValuesAndDerivatives for routines that return derivatives.
enum KX_CallType : int {
  KX_CallRestored = -1,  // results the host restored without a call (this host never does)
  KX_CallValues = 0,
  KX_CallPrecall = 1,
  KX_CallInitial = 2,    // a call for the outputs' starting values
  KX_CallJacobian = 3,
  KX_CallValuesAndDerivatives = 4,
};

// A constant argument: an integer, a real or a text pointer (the text stays
// its owner's). Reading it as another kind converts where that makes sense.
struct KX_HOST_API ConstProcValue {
  enum Kind : int { None, Integer, Real, Text };

  ConstProcValue() { m_value.real = 0.0; }
  explicit ConstProcValue(int value) : m_kind(Integer) { m_value.integer = value; }
  explicit ConstProcValue(double value) : m_kind(Real) { m_value.real = value; }
  explicit ConstProcValue(const char* value) : m_kind(Text) { m_value.text = value; }

  Kind kind() const { return m_kind; }
  // A real truncates toward zero; NaN, infinity and out-of-range values give
  // the smallest integer.
  int AsInteger() const;
  double AsReal() const;
  const char* AsText() const;  // null unless a text

 private:
  union Value {
    int integer;
    double real;
    const char* text;
  };
  alignas(8) Value m_value;
  Kind m_kind = None;
};
static_assert(sizeof(ConstProcValue) == 16, "a constant argument is a 16-byte plain value");

class KX_HOST_API KX_ProcedureType {
 public:
  // The host's negative results.
  static constexpr int kLibraryMissing = -1;
  static constexpr int kRoutineMissing = -2;
  static constexpr int kRoutineFailed = -3;
  static constexpr int kArgumentsIncomplete = -4;

  KX_ProcedureType(const KX_ProcedureType& other);
  KX_ProcedureType& operator=(const KX_ProcedureType& other);
  virtual ~KX_ProcedureType();

  virtual const char* ProcedureName() const = 0;
  virtual const char* DLLName() const = 0;
  // The component list whose properties the routine reads, if any.
  virtual KX_COMPONENTLISTNAME* ComponentListName();
  virtual int Jacobian(double* values, int& index) = 0;
  virtual int Residuals(double* values, int& index) = 0;
  virtual int Precall(bool flag);
  virtual void InitializeCStrings();

  // alwaysCall: call the routine at every evaluation, even with unchanged
  // inputs; setting: the integer handed to the routine.
  void SetMode(bool alwaysCall, int setting);
  bool AlwaysCall() const { return m_alwaysCall; }
  // Bytes of one value of a type code (2, 3 integer, 4 real, 5 text); 0 for
  // codes that are not packed.
  static int TypeSize(int type);
  bool IsFortran() const { return m_fortran; }
  int LanguageBaseIndex() const { return m_fortran ? 1 : 0; }
  // The host hands the routine the outputs' current values and takes back
  // the inputs it may change.
  bool PresetOutputs() const { return true; }
  bool PostsetInputs() const { return true; }

  // Whether the most recent completed call was of this type; a failed load
  // or call leaves no completed call.
  bool LastCall(int type) const { return m_lastCall == type; }
  // Why the last failing call failed.
  const char* LastFailure() const { return m_failure.c_str(); }
  // Every argument element recorded in the second argument run.
  bool ArgumentsComplete() const;
  int OutputElementCount() const { return m_outputElementCount; }
  int VarInputCount() const { return m_varInputCount; }

 protected:
  explicit KX_ProcedureType(bool fortran);

  // At the end of the set-up run: the buffers for slotCount slots (the
  // outputs from firstOutputSlot on), room for the element objects counted
  // in the run, the workspace and the derivative buffers (outputs x input
  // values). When the heap refuses a buffer the procedure stays unusable;
  // m_derivatives, allocated last, is the one buffer it can do without.
  void FinalizeConstruction(int firstOutputSlot, int slotCount);
  // Copies the routine's derivatives into m_derivatives, negated when the
  // residual's derivatives are wanted.
  void HandleDerivatives(bool negate);
  // Stores an element object at a position of m_argumentObjects; false when
  // there is no room for it.
  bool SetArgumentObject(int position, KX_VarParam& object);

  // Packing into slots: each sets m_changed when a stored value differs (a
  // NaN always differs) and returns m_changed. The array forms take their
  // elements from m_argumentCursor on and advance it.
  bool PackStr(int slot, const char* text);
  bool PackIntegerArray(int slot, int dimCount, const int* sizes);
  bool PackRealArray(int slot, int dimCount, const int* sizes);
  bool PackStringArray(int slot, int dimCount, const int* sizes);

  // 0, or kArgumentsIncomplete when the argument runs left the procedure
  // unusable.
  int CheckReadyToCall();
  // 0, or kLibraryMissing / kRoutineMissing; resolves m_routine.
  int EnsureCompatibleDLLLoaded(int mode);
  KX_RoutineFn* GetProcedureAddress(void* routine) const;
  // 0, or kRoutineFailed when the routine set its failure flag; records the
  // call type of a completed call. report: keep a failure message.
  int CheckIFailAndOutputs(int failure, int type, bool report);

  double* m_argBuffer = nullptr;
  double* m_derivatives = nullptr;
  double* m_routineDerivatives = nullptr;
  double* m_workspace = nullptr;
  int m_workspaceLength = 0;
  int m_routineDerivativeCount = 0;
  void* m_routine = nullptr;
  int m_routineSetting = 0;
  int m_varInputCount = 0;
  int m_inputElementCount = 0;
  int m_outputElementCount = 0;
  int m_inputValueCount = 0;
  int m_outputsGiven = 0;
  KX_VarParam** m_argumentObjects = nullptr;
  KX_VarParam** m_argumentCursor = nullptr;
  bool m_hostFlag = false;
  bool m_changed = false;

 private:
  template <class Read, class Store>
  bool PackArray(int slot, int dimCount, const int* sizes, Read read, Store store);
  void ForgetLastCall(std::string why);
  void CopyFrom(const KX_ProcedureType& other);
  void Release();

  bool m_fortran;
  bool m_alwaysCall = false;
  static constexpr int kNoCall = -2147483647 - 1;  // no completed call
  int m_lastCall = kNoCall;
  int m_slotCount = 0;
  int m_firstOutputSlot = 0;
  int m_inputElementRoom = 0;
  int m_argumentRoom = 0;
  kxhost::ModelLibrary* m_library = nullptr;
  std::map<int, std::string> m_texts;  // the host's copies of packed texts, by slot
  std::string m_failure;
  std::string m_layoutFailure;  // why the set-up run left no buffers; "" when it did not
};

class KX_HOST_API KX_ProcedureType_C : public KX_ProcedureType {
 public:
  KX_ProcedureType_C(const KX_ProcedureType_C& other);
  KX_ProcedureType_C& operator=(const KX_ProcedureType_C& other);
  ~KX_ProcedureType_C() override;

 protected:
  KX_ProcedureType_C();
};

// The host's description of one equation that a model hands over in its
// pattern; the model's registry owns it from then on.
class KX_HOST_API KX_EquationType {
 public:
  KX_EquationType(const KX_EquationType&) = delete;
  KX_EquationType& operator=(const KX_EquationType&) = delete;
  virtual ~KX_EquationType();
  const char* Name() const { return m_name.c_str(); }

 protected:
  explicit KX_EquationType(const std::string& name);

 private:
  std::string m_name;
};

// One output element of a procedure call, as an equation: the output's value
// minus the value the routine computed. Its name is the call's name followed
// by the label ("[1]").
class KX_HOST_API KX_ProcedureEquationType : public KX_EquationType {
 public:
  KX_ProcedureEquationType(KX_ProcedureType* procedure, int output, int callNumber,
                           KX_ModelType* model, const char* name, int row, int options,
                           const char* label);
  ~KX_ProcedureEquationType() override;

  KX_ProcedureType* Procedure() const { return m_procedure; }
  int Output() const { return m_output; }          // 1 for the first output element
  int CallNumber() const { return m_callNumber; }  // passed through from the model
  KX_ModelType* Model() const { return m_model; }
  int Row() const { return m_row; }
  int Options() const { return m_options; }        // passed through from the model
  const char* Label() const { return m_label.c_str(); }

 private:
  KX_ProcedureType* m_procedure;
  int m_output;
  int m_callNumber;
  KX_ModelType* m_model;
  int m_row;
  int m_options;
  std::string m_label;
};
