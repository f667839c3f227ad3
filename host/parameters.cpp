/*
 * Implements the value stores behind KX_VarParamProp::Assign (Differs, Store, Current, Default)
 * for each concrete parameter, variable, component-list name and set. KX_VarParam reads the
 * virtual default-value operations into attributes when InitializeSystemAttributes runs, and the
 * concrete constructors call it when initialise is true. The scalar parameters share one template
 * whose kind-specific work is done by the ValueKind specialisations. A real variable keeps its
 * value either inline or, once its array offers a slot, in that array's value store. A set keeps a
 * list of dependents that it tells when its value changes and when it is destroyed.
 */
#include "host/parameters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/arrays.h"

namespace {

// Compares bit patterns, not values, so 0.0 and -0.0 count as different and a NaN matches an
// identical NaN; Differs reports a change on exactly those terms.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Accepts Integer and Real kinds only; an integer 3 gives 3.0. On any other kind x is left
// untouched and false is returned.
bool numberOf(const KX_Value& value, double& x) {
  if (value.kind() == KX_Value::Kind::Integer) {
    x = value.integer();
    return true;
  }
  if (value.kind() == KX_Value::Kind::Real) {
    x = value.real();
    return true;
  }
  return false;
}

// Every text that reads to a finite double; one that underflows to a
// subnormal or to zero is such a text, one that overflows is not. Nothing
// stands before the number: the reading would skip blanks and line breaks.
bool parseReal(const char* text, double& x) {
  if (text == nullptr || *text == '\0' || std::isspace(static_cast<unsigned char>(*text))) return false;
  char* end = nullptr;
  x = std::strtod(text, &end);
  // end != text refuses text with no number, *end == '\0' refuses trailing text such as "1.5m",
  // and isfinite refuses "inf", "nan" and overflow: "1e999" reads to infinity and is refused,
  // while "1e-400" reads to zero or a subnormal and is accepted.
  return end != text && *end == '\0' && std::isfinite(x);
}

}  // namespace

// ---------------------------------------------------------------- KX_VarParam

KX_VarParam::KX_VarParam() = default;
// The base copy keeps the attributes the object's own, so the initialised flag and the attributes
// are carried over explicitly here.
KX_VarParam::KX_VarParam(const KX_VarParam& other) : KX_VarParamProp(other), m_initialized(other.m_initialized) {
  SetAttributes(other.Attributes());
}
KX_VarParam& KX_VarParam::operator=(const KX_VarParam& other) {
  KX_VarParamProp::operator=(other);
  if (this != &other) {
    m_initialized = other.m_initialized;
    SetAttributes(other.Attributes());
  }
  return *this;
}
KX_VarParam::~KX_VarParam() = default;

// With none of these overridden, a type gets no attributes and its scalar default is the
// value-initialised T.
const KX_Value* KX_VarParam::KX_DefaultVALUE() const { return nullptr; }
const KX_Value* KX_VarParam::KX_DefaultVALID() const { return nullptr; }
const KX_Value* KX_VarParam::KX_DefaultLOWER() const { return nullptr; }
const KX_Value* KX_VarParam::KX_DefaultUPPER() const { return nullptr; }
const KX_Value* KX_VarParam::KX_DefaultPHYSICALQUANTITY() const { return nullptr; }
const KX_Value* KX_VarParam::KX_DefaultUNITS() const { return nullptr; }
const KX_Value* KX_VarParam::KX_DefaultTAG() const { return nullptr; }
int KX_VarParam::KX_PQCol() const { return 0; }
int KX_VarParam::KX_PQRow() const { return 0; }

void KX_VarParam::InitializeSystemAttributes() {
  m_initialized = true;
  // SetDefaultFrom writes only while the value source is Default, so running this again keeps an
  // assigned or fixed value.
  if (const KX_Value* value = KX_DefaultVALUE()) SetDefaultFrom(*value);
  const KX_Value* lower = KX_DefaultLOWER();
  const KX_Value* upper = KX_DefaultUPPER();
  const KX_Value* valid = KX_DefaultVALID();
  const KX_Value* quantity = KX_DefaultPHYSICALQUANTITY();
  // Plain elements carry no attributes: keep them small.
  if (!lower && !upper && !valid && !quantity && !Attributes()) return;
  // Reached when any attribute is given or attributes already exist; in the second case they are
  // rewritten, so attributes that are no longer given are cleared.
  kxhost::ParameterAttributes& a = MakeAttributes();
  // A bound of a kind other than integer or real counts as no bound; an integer lower bound 0
  // gives hasLower true and lower 0.0.
  a.hasLower = lower && numberOf(*lower, a.lower);
  a.hasUpper = upper && numberOf(*upper, a.upper);
  a.hasValid = valid && valid->kind() == KX_Value::Kind::Set;
  if (a.hasValid) a.valid = valid->set();
  a.quantity = quantity ? quantity->text() : "";
}

bool KX_VarParam::SystemAttributesInitialized() const { return m_initialized; }
// Without attributes these answer false, 0.0, null and "".
bool KX_VarParam::HasLowerBound() const { return Attributes() && Attributes()->hasLower; }
double KX_VarParam::LowerBound() const { return Attributes() ? Attributes()->lower : 0.0; }
bool KX_VarParam::HasUpperBound() const { return Attributes() && Attributes()->hasUpper; }
double KX_VarParam::UpperBound() const { return Attributes() ? Attributes()->upper : 0.0; }
const KX_SetValue* KX_VarParam::ValidValues() const {
  return Attributes() && Attributes()->hasValid ? &Attributes()->valid : nullptr;
}
const char* KX_VarParam::PhysicalQuantity() const {
  return Attributes() ? Attributes()->quantity.c_str() : "";
}

// Bounds apply only to integer and real values; a text value goes straight to the valid-value
// check.
std::string KX_VarParam::CheckUserValue(const KX_Value& value) const {
  double x = 0.0;
  if (numberOf(value, x)) {
    if (HasLowerBound() && x < LowerBound())
      return value.Text() + " is below the lower bound " + kxhost::shortestText(LowerBound());
    if (HasUpperBound() && x > UpperBound())
      return value.Text() + " is above the upper bound " + kxhost::shortestText(UpperBound());
  }
  const KX_SetValue* valid = ValidValues();
  if (valid == nullptr) return {};
  // A name is checked against valid names, an integer against valid integers.
  std::string refused;
  // An integer is checked only against an integer set, and a real value is never refused here,
  // however the set is typed.
  if (value.kind() == KX_Value::Kind::Text && !(*valid >= value.text()))
    refused = "\"" + std::string(value.text()) + "\"";
  else if (value.kind() == KX_Value::Kind::Integer && valid->IsIntegerSet() && !(*valid >= value.integer()))
    refused = value.Text();
  if (refused.empty()) return {};
  std::string members;
  // Lists the members in set order, comma-separated; a valid set {A, B} and the value "C" give a
  // message that starts "C" in double quotes and ends with "A, B".
  for (int i = 0; i < valid->SetSize(); ++i)
    members += (i ? ", " : "") + (valid->IsStringSet() ? std::string(valid->String(i)) : std::to_string(valid->Integer(i)));
  return refused + " is not one of the valid values " + members;
}

// ---------------------------------------------------------- scalar parameters

namespace kxhost {

template <>
struct ValueKind<double> {
  // Integers are accepted too, so an assigned 2 is stored in a real parameter as 2.0.
  static bool from(const KX_Value& value, double& x) { return numberOf(value, x); }
  static bool same(double a, double b) { return sameBits(a, b); }
  static KX_Value carried(double x) { return KX_Value(x, 0, 0, 0); }
  static std::string text(double x) { return kxhost::shortestText(x); }
  static bool parse(const char* text, double& x) { return parseReal(text, x); }
};

template <>
struct ValueKind<int> {
  static bool from(const KX_Value& value, int& x) {
    // Only the Integer kind fits, so a real 2.0 makes Differs return -1.
    if (value.kind() != KX_Value::Kind::Integer) return false;
    x = value.integer();
    return true;
  }
  static bool same(int a, int b) { return a == b; }
  static KX_Value carried(int x) { return KX_Value(x, 0, 0, 0); }
  static std::string text(int x) { return std::to_string(x); }
  // A null text is read as an empty one.
  static bool parse(const char* text, int& x) { return kxhost::readInteger(text ? text : "", x); }
};

template <>
struct ValueKind<bool> {
  static bool from(const KX_Value& value, bool& x) {
    if (value.kind() != KX_Value::Kind::Integer) return false;
    // Any nonzero integer reads as true: 5 stores true, and Current then carries 1.
    x = value.integer() != 0;
    return true;
  }
  static bool same(bool a, bool b) { return a == b; }
  static KX_Value carried(bool x) { return KX_Value(x ? 1 : 0, 0, 0, 0); }
  static std::string text(bool x) { return x ? "true" : "false"; }
  static bool parse(const char* text, bool& x) {
    // Only the three listed texts for each value are accepted, compared by SUValue::CompareCI; any
    // other text returns false and x is not used.
    for (const char* t : {"true", "yes", "1"})
      if (SUValue::CompareCI(text, t) == 0) return x = true, true;
    for (const char* f : {"false", "no", "0"})
      if (SUValue::CompareCI(text, f) == 0) return x = false, true;
    return false;
  }
};

template <>
struct ValueKind<std::string> {
  static bool from(const KX_Value& value, std::string& x) {
    if (value.kind() != KX_Value::Kind::Text) return false;
    x = value.text();
    return true;
  }
  static bool same(const std::string& a, const std::string& b) { return a == b; }
  static KX_Value carried(const std::string& x) { return KX_Value(x.c_str(), 0, 0, 0); }
  static std::string text(const std::string& x) { return x; }
  // Every text fits a string parameter; null becomes "".
  static bool parse(const char* text, std::string& x) {
    x = text ? text : "";
    return true;
  }
};

template <class T> ScalarParameter<T>::ScalarParameter() = default;
template <class T> ScalarParameter<T>::ScalarParameter(const ScalarParameter& other) = default;
template <class T> ScalarParameter<T>& ScalarParameter<T>::operator=(const ScalarParameter& other) = default;
template <class T> ScalarParameter<T>::~ScalarParameter() = default;

template <class T>
std::string ScalarParameter<T>::ValueText() const {
  return ValueKind<T>::text(m_value);
}

template <class T>
bool ScalarParameter<T>::ValueFromText(const char* text, KX_Value& value) const {
  T x{};
  if (!ValueKind<T>::parse(text, x)) return false;
  value = ValueKind<T>::carried(x);
  return true;
}

template <class T>
int ScalarParameter<T>::Differs(const KX_Value& value) const {
  T x{};
  // A double parameter holding 1.0, given the integer 1, reads it as 1.0, finds the same bits and
  // returns 0.
  if (!ValueKind<T>::from(value, x)) return -1;
  return ValueKind<T>::same(x, m_value) ? 0 : 1;
}

template <class T>
void ScalarParameter<T>::Store(const KX_Value& value) {
  // Each from writes x only on success, so a value that does not fit leaves m_value as it was.
  ValueKind<T>::from(value, m_value);
}

template <class T>
KX_Value ScalarParameter<T>::Current() const {
  return ValueKind<T>::carried(m_value);
}

// The default is what the type's default-value operation gives once the
// attributes are initialised: read when asked for (at the end of an
// assignment run) rather than kept in each of a grid's parameters.
template <class T>
KX_Value ScalarParameter<T>::Default() const {
  // Before initialisation, when the type gives no default, or when the default is of the wrong
  // kind, the result is T{}: 0.0, 0, false or "".
  T x{};
  const KX_Value* value = SystemAttributesInitialized() ? KX_DefaultVALUE() : nullptr;
  if (value != nullptr && !ValueKind<T>::from(*value, x)) x = T{};
  return ValueKind<T>::carried(x);
}

template <class T>
void ScalarParameter<T>::SetDefaultFrom(const KX_Value& value) {
  T x{};
  // Only a value still at its default is replaced, so a fixed or assigned value survives; the move
  // avoids copying a string.
  if (ValueKind<T>::from(value, x) && ValueSource() == Source::Default) m_value = std::move(x);
}

// The header declares these extern, so these four are the only instantiations.
template class ScalarParameter<double>;
template class ScalarParameter<int>;
template class ScalarParameter<bool>;
template class ScalarParameter<std::string>;

}  // namespace kxhost

// Virtual calls made during this constructor reach the default-value operations as
// KX_REALPARAMETER sees them, not the overrides of a type derived from it.
KX_REALPARAMETER::KX_REALPARAMETER(bool initialise) {
  if (initialise) InitializeSystemAttributes();
}
KX_REALPARAMETER::KX_REALPARAMETER(const KX_REALPARAMETER& other) = default;
KX_REALPARAMETER& KX_REALPARAMETER::operator=(const KX_REALPARAMETER& other) = default;
KX_REALPARAMETER::~KX_REALPARAMETER() = default;
const char* KX_REALPARAMETER::KX_ContainerId() { return "Host REALPARAMETER\tV7.0"; }
double KX_REALPARAMETER::Real() const { return m_value; }
// Rounds to the nearest integer, halves away from zero, after clamping to ±2e9 so the result fits
// an int: 2.5 gives 3 and 1e12 gives 2000000000.
int KX_REALPARAMETER::Integer() const { return static_cast<int>(std::lround(std::clamp(m_value, -2e9, 2e9))); }

KX_INTEGERPARAMETER::KX_INTEGERPARAMETER(bool initialise) {
  if (initialise) InitializeSystemAttributes();
}
KX_INTEGERPARAMETER::KX_INTEGERPARAMETER(const KX_INTEGERPARAMETER& other) = default;
KX_INTEGERPARAMETER& KX_INTEGERPARAMETER::operator=(const KX_INTEGERPARAMETER& other) = default;
KX_INTEGERPARAMETER::~KX_INTEGERPARAMETER() = default;
const char* KX_INTEGERPARAMETER::KX_ContainerId() { return "Host INTEGERPARAMETER\tV7.0"; }
double KX_INTEGERPARAMETER::Real() const { return m_value; }
int KX_INTEGERPARAMETER::Integer() const { return m_value; }

KX_STRINGPARAMETER::KX_STRINGPARAMETER(bool initialise) {
  if (initialise) InitializeSystemAttributes();
}
KX_STRINGPARAMETER::KX_STRINGPARAMETER(const KX_STRINGPARAMETER& other) = default;
KX_STRINGPARAMETER& KX_STRINGPARAMETER::operator=(const KX_STRINGPARAMETER& other) = default;
KX_STRINGPARAMETER::~KX_STRINGPARAMETER() = default;
const char* KX_STRINGPARAMETER::KX_ContainerId() { return "Host STRINGPARAMETER\tV7.0"; }
const char* KX_STRINGPARAMETER::String() const { return m_value.c_str(); }

KX_FalseLOGICALPARAMETER::KX_FalseLOGICALPARAMETER(bool initialise) {
  if (initialise) InitializeSystemAttributes();
}
KX_FalseLOGICALPARAMETER::KX_FalseLOGICALPARAMETER(const KX_FalseLOGICALPARAMETER& other) = default;
KX_FalseLOGICALPARAMETER& KX_FalseLOGICALPARAMETER::operator=(const KX_FalseLOGICALPARAMETER& other) = default;
KX_FalseLOGICALPARAMETER::~KX_FalseLOGICALPARAMETER() = default;
const char* KX_FalseLOGICALPARAMETER::KX_ContainerId() { return "Host LOGICALPARAMETER\tV7.0"; }
int KX_FalseLOGICALPARAMETER::Integer() const { return m_value ? 1 : 0; }

// ------------------------------------------------------------------ variables

KX_Variable::KX_Variable() = default;
KX_Variable::KX_Variable(const KX_Variable& other) = default;
KX_Variable& KX_Variable::operator=(const KX_Variable& other) = default;
KX_Variable::~KX_Variable() = default;
// An assigned variable is still solved for; only a fixed one is not.
bool KX_Variable::IsSolverVariable() const { return ValueSource() != Source::Fixed; }

// A grid's arrays hold millions of these: the vtable pointer, the owner (or
// the data most elements lack), the assignment state and the value or slot.
static_assert(sizeof(void*) != 8 || sizeof(KX_REALVARIABLE) <= 48, "array elements grew");
static_assert(sizeof(void*) != 8 || sizeof(KX_REALPARAMETER) <= 48, "array elements grew");

KX_REALVARIABLE::KX_REALVARIABLE(bool initialise) {
  if (initialise) InitializeSystemAttributes();
}
// A copy is a variable on its own, with the value of the original.
KX_REALVARIABLE::KX_REALVARIABLE(const KX_REALVARIABLE& other) : KX_Variable(other), m_value(other.v()) {}
// Writes through Value(), so an element in its array's store writes into its own slot and keeps
// its m_inArray and m_slot; the copy constructor instead always keeps the value inline.
KX_REALVARIABLE& KX_REALVARIABLE::operator=(const KX_REALVARIABLE& other) {
  KX_Variable::operator=(other);
  Value() = other.v();
  return *this;
}
KX_REALVARIABLE::~KX_REALVARIABLE() = default;
const char* KX_REALVARIABLE::KX_ContainerId() { return "Host REALVARIABLE\tV7.0"; }

// The element's owner is the array that offered it the store.
double KX_REALVARIABLE::ArrayValue() const { return static_cast<const KX_Matrix*>(Owner())->ValueInSlot(m_slot); }
// Refers to the slot in the owning array's store when the value lives there, otherwise to the
// inline member.
double& KX_REALVARIABLE::Value() {
  return m_inArray ? static_cast<KX_Matrix*>(Owner())->ValueInSlot(m_slot) : m_value;
}

// The value is copied out before m_slot is written, because the slot shares storage with m_value
// and would overwrite it. A variable already in a store, or one that is not an array element,
// refuses and answers false.
bool KX_REALVARIABLE::MoveValueToArray(double& value, unsigned slot) {
  if (m_inArray || !IsElement()) return false;
  value = m_value;
  m_slot = slot;
  m_inArray = true;
  return true;
}
bool KX_REALVARIABLE::KeepsValueInArray() const { return m_inArray; }
// Ignored for a variable that keeps its value inline.
void KX_REALVARIABLE::ArraySlotMoved(unsigned slot) {
  if (m_inArray) m_slot = slot;
}

double KX_REALVARIABLE::Real() const { return v(); }
std::string KX_REALVARIABLE::ValueText() const { return kxhost::shortestText(v()); }

bool KX_REALVARIABLE::ValueFromText(const char* text, KX_Value& value) const {
  double x = 0.0;
  if (!parseReal(text, x)) return false;
  value = KX_Value(x, 0, 0, 0);
  return true;
}

// Integers are accepted as numbers, and the comparison is by bits as for a real parameter.
int KX_REALVARIABLE::Differs(const KX_Value& value) const {
  double x = 0.0;
  if (!numberOf(value, x)) return -1;
  return sameBits(x, v()) ? 0 : 1;
}

// A value that is not a number leaves the stored value unchanged.
void KX_REALVARIABLE::Store(const KX_Value& value) { numberOf(value, Value()); }
KX_Value KX_REALVARIABLE::Current() const { return KX_Value(v(), 0, 0, 0); }
// A variable keeps its value when an assignment no longer makes it: it is
// the solver's, not a computed setting.
KX_Value KX_REALVARIABLE::Default() const { return Current(); }

void KX_REALVARIABLE::SetDefaultFrom(const KX_Value& value) {
  double x = 0.0;
  // As for scalar parameters, only a value still at its default is replaced, and an element writes
  // into its array slot.
  if (numberOf(value, x) && ValueSource() == Source::Default) Value() = x;
}

KX_PARTIALDERIVATIVE::KX_PARTIALDERIVATIVE(bool initialise) : KX_REALVARIABLE(initialise) {}
KX_PARTIALDERIVATIVE::KX_PARTIALDERIVATIVE(const KX_PARTIALDERIVATIVE& other) = default;
KX_PARTIALDERIVATIVE& KX_PARTIALDERIVATIVE::operator=(const KX_PARTIALDERIVATIVE& other) = default;
KX_PARTIALDERIVATIVE::~KX_PARTIALDERIVATIVE() = default;
const char* KX_PARTIALDERIVATIVE::KX_ContainerId() { return "Host PARTIALDERIVATIVE\tV7.0"; }

// ------------------------------------------------------- KX_COMPONENTLISTNAME

KX_COMPONENTLISTNAME::KX_COMPONENTLISTNAME() = default;
// The call depth is not copied: a copy starts at 0, and an assignment keeps the object's own
// depth.
KX_COMPONENTLISTNAME::KX_COMPONENTLISTNAME(const KX_COMPONENTLISTNAME& other)
    : KX_VarParamProp(other), m_value(other.m_value) {}
KX_COMPONENTLISTNAME& KX_COMPONENTLISTNAME::operator=(const KX_COMPONENTLISTNAME& other) {
  KX_VarParamProp::operator=(other);
  m_value = other.m_value;
  return *this;
}
KX_COMPONENTLISTNAME::~KX_COMPONENTLISTNAME() = default;
const char* KX_COMPONENTLISTNAME::KX_ContainerId() { return "Host COMPONENTLISTNAME\tV7.0"; }

const char* KX_COMPONENTLISTNAME::v() const { return m_value.c_str(); }
const char* KX_COMPONENTLISTNAME::String() const { return m_value.c_str(); }
std::string KX_COMPONENTLISTNAME::ValueText() const { return m_value; }

bool KX_COMPONENTLISTNAME::ValueFromText(const char* text, KX_Value& value) const {
  value = KX_Value(text ? text : "", 0, 0, 0);
  return true;
}

// Brackets nest by counting: two begins give depth 2, and two matching ends bring it back to 0.
void KX_COMPONENTLISTNAME::BeginPropertiesCall() { ++m_callDepth; }
void KX_COMPONENTLISTNAME::EndPropertiesCall() { --m_callDepth; }

int KX_COMPONENTLISTNAME::Differs(const KX_Value& value) const {
  // Only text fits a component-list name.
  if (value.kind() != KX_Value::Kind::Text) return -1;
  return m_value == value.text() ? 0 : 1;
}

void KX_COMPONENTLISTNAME::Store(const KX_Value& value) { m_value = value.text(); }
KX_Value KX_COMPONENTLISTNAME::Current() const { return KX_Value(m_value.c_str(), 0, 0, 0); }
// An empty name is the value a stale assignment returns to.
KX_Value KX_COMPONENTLISTNAME::Default() const { return KX_Value("", 0, 0, 0); }

// ----------------------------------------------------------------------- sets

KX_Set::KX_Set(unsigned short type) : m_value(type) {}
// A copy takes the value but neither the dependents nor the computed-by-model mark, so arrays
// bound to the original stay bound to it alone.
KX_Set::KX_Set(const KX_Set& other) : KX_VarParamProp(other), m_value(other.m_value) {}
KX_Set& KX_Set::operator=(const KX_Set& other) {
  KX_VarParamProp::operator=(other);
  // Dependents are told only when the value actually changes, after the base part has been
  // assigned.
  if (m_value != other.m_value) {
    m_value = other.m_value;
    NotifyDependents();
  }
  return *this;
}

KX_Set::~KX_Set() {
  // Dependents drop their link before the set goes.
  const std::vector<KX_Containable*> dependents = m_dependents;
  // Iterates over a copy because a dependent may call RemoveDependent from DependencyDestroyed,
  // which would erase from the list being walked.
  for (KX_Containable* d : dependents) d->DependencyDestroyed(*this);
}

void KX_Set::AddDependent(KX_Containable* dependent) {
  // Duplicates are ignored, so each dependent is told once per change.
  if (std::find(m_dependents.begin(), m_dependents.end(), dependent) == m_dependents.end())
    m_dependents.push_back(dependent);
}

void KX_Set::RemoveDependent(KX_Containable* dependent) {
  // Removes every occurrence; removing an object that is not a dependent does nothing.
  m_dependents.erase(std::remove(m_dependents.begin(), m_dependents.end(), dependent),
                     m_dependents.end());
}

std::string KX_Set::ValueText() const { return m_value.Text(); }

bool KX_Set::ValueFromText(const char* text, KX_Value& value) const {
  // The text is read as a set of this set's own type.
  KX_SetValue set(m_value.Type());
  if (!kxhost::readSetText(text, set)) return false;
  value = KX_Value(set, 0, 0, 0);
  return true;
}

// The set a value stands for, typed as this set; false when it cannot be.
bool KX_Set::SetOf(const KX_Value& value, KX_SetValue& set) const {
  // The result starts as an empty set of this type, so an empty set of any type is taken as the
  // empty set here, while a non-empty set of another type is refused.
  set = KX_SetValue(m_value.Type());
  if (value.kind() == KX_Value::Kind::Set) {
    const KX_SetValue& given = value.set();
    if (given.SetSize() == 0) return true;
    if (given.Type() != m_value.Type()) return false;
    set = given;
    return true;
  }
  if (value.kind() != KX_Value::Kind::Text) return false;
  // A name set's text is the host's form, each name followed by a double
  // quote; an integer set's is the form a user writes.
  if (m_value.IsStringSet()) {
    set = KX_StrSetValue(value.text());
    return true;
  }
  // Integer-set text is read as a user writes it; false when it does not read.
  return kxhost::readSetText(value.text(), set);
}

int KX_Set::Differs(const KX_Value& value) const {
  KX_SetValue set;
  if (!SetOf(value, set)) return -1;
  return set == m_value ? 0 : 1;
}

// SetOf resets its target, here m_value, to an empty set before reading, so Store depends on being
// handed only a value that Differs accepted.
void KX_Set::Store(const KX_Value& value) { SetOf(value, m_value); }
KX_Value KX_Set::Current() const { return KX_Value(m_value, 0, 0, 0); }
// The default is the empty set of the same type.
KX_Value KX_Set::Default() const { return KX_Value(KX_SetValue(m_value.Type()), 0, 0, 0); }

void KX_Set::NotifyDependents() {
  const std::vector<KX_Containable*> dependents = m_dependents;
  // Iterates over a copy because a dependent reacting to the change may add or remove dependents.
  for (KX_Containable* d : dependents) d->DependencyChanged(*this);
}

KX_INTEGERSET::KX_INTEGERSET() : KX_Set(SUValue::kIntegerSet) {}
KX_INTEGERSET::KX_INTEGERSET(const KX_INTEGERSET& other) = default;
KX_INTEGERSET& KX_INTEGERSET::operator=(const KX_INTEGERSET& other) = default;
KX_INTEGERSET::~KX_INTEGERSET() = default;
const char* KX_INTEGERSET::KX_ContainerId() { return "Host INTEGERSET\tV7.0"; }

// The bool is ignored; the set type alone is passed on.
KX_STRINGSET::KX_STRINGSET(bool) : KX_Set(SUValue::kStringSet) {}
KX_STRINGSET::KX_STRINGSET(const KX_STRINGSET& other) = default;
KX_STRINGSET& KX_STRINGSET::operator=(const KX_STRINGSET& other) = default;
KX_STRINGSET::~KX_STRINGSET() = default;
const char* KX_STRINGSET::KX_ContainerId() { return "Host STRINGSET\tV7.0"; }
