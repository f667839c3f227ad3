// Procedure types: a procedure whose body is a routine in an external routine
// library, called through the host. The template records the layout of the
// call's arguments from the model's argument calls, packs their values, calls
// the routine when its inputs changed, and turns its results into equations:
// per output element, the output's value minus the value computed.
#pragma once

#include "host/models.h"
#include "host/parameters.h"
#include "host/procedures.h"
#include "host/values.h"

// Proc supplies the argument tables (Dimensions, Type, IsVariableInput) and
// ReturnsDerivatives. DimSizes: the dimension sizes of all array arguments
// together. Runs: the runs of argument calls an object takes (a set-up run
// that records the layout, then a run that records the element objects).
template <class Proc, int In, int Out, int DimSizes, class Base, int Runs>
class KX_ProcedureTemplate : public Base {
 public:
  static constexpr int InputArgs() { return In; }
  static constexpr int OutputArgs() { return Out; }
  static constexpr int TotalArgs() { return In + Out; }

  KX_ProcedureTemplate();
  // The host base's copy, then every field; the constants as plain values.
  KX_ProcedureTemplate(const KX_ProcedureTemplate& other);
  KX_ProcedureTemplate& operator=(const KX_ProcedureTemplate& other);
  ~KX_ProcedureTemplate() override;

  Proc& P() { return static_cast<Proc&>(*this); }
  const Proc& P() const { return static_cast<const Proc&>(*this); }

  // Argument calls, in argument order, each false when refused: past the
  // last argument, outside the runs, or not what the set-up run recorded.
  bool Argument(const char* text);
  bool Argument(int value);
  bool Argument(double value);
  bool Argument(KX_StringSetIter& member);
  bool Argument(KX_IntegerSetIter& member);
  bool Argument(KX_VarParam& element);
  bool Argument();  // an array: its sizes and elements follow
  bool SetDimensionSize(int n);
  bool Element(KX_VarParam& element);
  void LastArgument();

  // Set-up: declares the call's equations; returns their Jacobian entries.
  int NZAndEqnContribution(KX_ModelTypeEx* model, int group, int& count);
  int NZAndEqnContribution(KX_StructureTypeEx* model, int group, int& count);
  // Pattern: one equation per output element, with its expression and terms.
  void CreateEquationsAndSetGroup(int group, int b, int*& rows, int*& cols, int& row,
                                  KX_ModelTypeEx* model, const char* name, int c);
  void CreateEquationsAndSetGroup(int group, int b, int*& rows, int*& cols, int& row,
                                  KX_StructureTypeEx* model, const char* name, int c);

  int Residuals(double* values, int& index) override;
  int Jacobian(double* values, int& index) override;
  void InitializeCStrings() override;
  int CallFn(int t, bool flag);
  void CreateDerivatives() { this->HandleDerivatives(false); }
  void NegateDerivatives() { this->HandleDerivatives(true); }

  bool PackInputVars();
  void PackOutputVars();
  void UnpackInputVars();
  bool PackVal(int value);
  bool PackVal(double value);
  bool PackVal(const char* text);
  bool PackVarInteger();
  bool PackVarReal();
  bool PackVarString();

  // Argument i's constant, way of passing and first slot; neutral values for
  // an i outside the arguments.
  int GetIntegerArg(int i) const;
  double GetRealArg(int i) const;
  const char* GetStringArg(int i) const;
  bool ByReference(int i) const;
  int GetOffset(int i) const;
  int* GetOffsets(int i);
  void SetOffset(int n);
  bool SetArg(bool byReference);

 protected:
  int m_elementCount;
  int m_dimsPending;
  int m_dimCursor;
  int m_firstOutputDim;
  // One spare entry, so that the outputs' sizes always have an address in
  // the table, even when the outputs are scalars.
  int m_dims[DimSizes + 1];
  int m_argIndex;
  int m_slotCount;
  int m_offsets[In + Out];
  bool m_settingUp;
  bool m_byReference[In + Out];
  ConstProcValue m_constants[In + Out];
  int m_runsEnded;          // runs of argument calls ended; Runs once evaluation began
  int m_elementsOfArgument; // elements given for the current argument

 private:
  static bool ValidArg(int i) { return i >= 0 && i < In + Out; }
  static int FirstDim(int i);
  static void WriteBack(KX_VarParam& element, int type, const double* slot);
  bool Constant(const ConstProcValue& value);
  int ElementCount(int firstDim, int i) const;
  int ExpectedElements(int i) const;
  bool CurrentArgumentComplete() const;
  int FirstElementSlot(int i, int count) const;
  int NextSlot();
  // The outputs of a call whose arguments were all given; none otherwise.
  int DeclaredOutputs() const { return this->ArgumentsComplete() ? this->m_outputsGiven : 0; }
  template <class Read>
  bool PackVar(bool (KX_ProcedureType::*packArray)(int, int, const int*), Read read);
  int DeclareEquations(KX_ModelType& model, int group, int& count);
  void CreateEquations(int group, int b, int*& rows, int*& cols, int& row, KX_ModelType& model,
                       KX_ModelExtensions& trees, const char* name, int c);
};

// Defaulted out of line, so that the explicit instance exports them, and here,
// before any class derives from an instance: the compiler cannot default them
// once the instance is complete.
template <class Proc, int In, int Out, int DimSizes, class Base, int Runs>
KX_ProcedureTemplate<Proc, In, Out, DimSizes, Base, Runs>::KX_ProcedureTemplate(
    const KX_ProcedureTemplate& other) = default;
template <class Proc, int In, int Out, int DimSizes, class Base, int Runs>
KX_ProcedureTemplate<Proc, In, Out, DimSizes, Base, Runs>&
KX_ProcedureTemplate<Proc, In, Out, DimSizes, Base, Runs>::operator=(const KX_ProcedureTemplate& other) = default;

// Interpolation in a table: input 1 a real, inputs 2 and 3 the table's
// abscissas and ordinates (real arrays of one dimension), input 4 an integer;
// one real output.
class KXProc_INTERPOLATE;
extern template class KX_ProcedureTemplate<KXProc_INTERPOLATE, 4, 1, 2, KX_ProcedureType_C, 2>;

class KXProc_INTERPOLATE
    : public KX_ProcedureTemplate<KXProc_INTERPOLATE, 4, 1, 2, KX_ProcedureType_C, 2> {
 public:
  KXProc_INTERPOLATE(bool flag, int n);
  KXProc_INTERPOLATE(const KXProc_INTERPOLATE& other);
  KXProc_INTERPOLATE& operator=(const KXProc_INTERPOLATE& other);
  ~KXProc_INTERPOLATE() override;

  // The argument tables: constant, exported with the functions that hold
  // them, which the library emits even where every call is inlined.
  [[gnu::used]] static unsigned char Dimensions(int i) {
    static const unsigned char nDims[] = {0, 1, 1, 0, 0};
    return i >= 0 && i < 5 ? nDims[i] : 0;
  }
  [[gnu::used]] static unsigned char Type(int i) {
    static const unsigned char iTypes[] = {4, 4, 4, 2, 4};
    return i >= 0 && i < 5 ? iTypes[i] : 0;
  }
  [[gnu::used]] static bool IsVariableInput(int i) {
    static const bool bIsVar[] = {false, false, false, false, false};
    return i >= 0 && i < 5 && bIsVar[i];
  }
  [[gnu::used]] static bool ReturnsDerivatives() { return true; }

  const char* ProcedureName() const override;
  const char* DLLName() const override;
  int Precall(bool flag) override;
};
