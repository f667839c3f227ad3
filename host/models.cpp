/*
 * Implements the container, model, port and structure bases. A container keeps its registered
 * properties as raw pointers and reports each growth of that list's storage to the host heap
 * budget. The model's set-up, pattern and expression-tree calls pass straight to the process-wide
 * equation registry, which keeps the running counts. Each model's group counts sit in a
 * ModelEquations object created on first use, and the evaluation helpers use it to step past whole
 * groups. Copies keep the base state but start with no registered properties and no equations.
 */
#include "host/models.h"


#include "host/equations.h"
#include "host/error.h"
#include "host/heap.h"

namespace {
kxhost::EquationRegistry& registry() { return kxhost::EquationRegistry::instance(); }
}  // namespace

// --------------------------------------------------------------- KX_Container

KX_Container::KX_Container() = default;
// Registered properties belong to the object that registered them.
KX_Container::KX_Container(const KX_Container& other) : KX_Type(other) {}
// Only the KX_Type base is assigned, so the target keeps its own property list and its last
// assignment level and mode.
KX_Container& KX_Container::operator=(const KX_Container& other) {
  KX_Type::operator=(other);
  return *this;
}
KX_Container::~KX_Container() {
  // Gives back exactly what AddRegisteredProperty reported, since that reported each capacity
  // growth; a copy starts with capacity 0 and gives back nothing it did not add.
  kxhost::noteHostBytes(-static_cast<long long>(m_properties.capacity() * sizeof(KX_Containable*)));
}

const char* KX_Container::KX_ContainerId() { return "Host CONTAINER\tV7.0"; }

// Takes the text between the first blank and the first tab. For "Host MULTIPORT\tV7.0" the blank
// is at 4 and the tab at 14, so substr(5, 9) gives "MULTIPORT". A null id, a missing blank or tab,
// or a tab before the blank gives an empty string.
std::string kxhost::typeNameOfContainerId(const char* id) {
  const std::string text = id ? id : "";
  const std::size_t blank = text.find(' ');
  const std::size_t tab = text.find('\t');
  if (blank == std::string::npos || tab == std::string::npos || tab < blank) return {};
  return text.substr(blank + 1, tab - blank - 1);
}

std::string kxhost::refusedAsComputed(const std::string& name) {
  return name + " cannot be fixed: it is an index set that the model's assignments compute";
}

void KX_Container::SetDims() {}

// The base runs no assignments and reports 0; it only records the arguments so they can be read
// back.
long KX_Container::ExecuteAssignments(int level, int mode) {
  m_lastAssignmentLevel = level;
  m_lastAssignmentMode = mode;
  return 0;
}

void KX_Container::InitialiseInternalIndexSet(KX_Set& set, const KX_Value& value, int pass) {
  // Index sets are the model's own: their value is always taken, and a value
  // fixed before the host knew the set for one is refused, not replaced.
  set.MarkComputedByModel();
  // The check comes after the set is marked computed, so a refused set is still known to be the
  // model's own.
  if (set.ValueSource() == KX_VarParamProp::Source::Fixed) {
    // Unfix returns the set to its default before the throw, so it does not keep the refused
    // value.
    set.Unfix();
    throw kxhost::FixRefused(kxhost::refusedAsComputed(set.FullName()));
  }
  // assignIndexSet makes the pass visible to the assignment log for this one Assign call.
  kxhost::assignIndexSet(set, value, pass);
}

const char* KX_Container::KX_DefaultDESCRIPTION() const { return ""; }

KX_Containable* KX_Container::Property(int index) const {
  // Any index outside 0..count-1, negative ones included, gives null instead of failing.
  return index >= 0 && index < PropertyCount() ? m_properties[static_cast<std::size_t>(index)] : nullptr;
}

KX_Containable* KX_Container::FindProperty(const char* name) const {
  // Linear scan in registration order, so if a name is registered twice the first one is found.
  for (KX_Containable* p : m_properties)
    if (SUValue::CompareCI(p->Name(), name) == 0) return p;
  return nullptr;
}

// Every instance has its list: the heap's budget counts it.
void KX_Container::AddRegisteredProperty(KX_Containable* property) {
  const std::size_t had = m_properties.capacity();
  m_properties.push_back(property);
  // Only capacity growth is counted. A push_back that does not reallocate notes 0, while growth
  // from 4 to 8 slots notes 4 pointers' worth.
  kxhost::noteHostBytes(static_cast<long long>((m_properties.capacity() - had) * sizeof(KX_Containable*)));
}

int KX_Container::ChildCount() const { return PropertyCount(); }
KX_Containable* KX_Container::Child(int index) const { return Property(index); }

// -------------------------------------------------------- KX_ModelExtensions

KX_ModelExtensions::KX_ModelExtensions(KX_ModelType& model) : m_model(model) {}
KX_ModelExtensions::~KX_ModelExtensions() = default;

void KX_ModelExtensions::ResetExpressions() { registry().noteResetExpressions(m_model); }

void KX_ModelExtensions::AddOp(int code, int equation) {
  // Tokens are filed by equation number in the registry, in the order of the calls, which is what
  // gives the prefix order.
  registry().noteToken(equation, kxhost::Token{kxhost::Token::Kind::Op, code});
}

void KX_ModelExtensions::AddTerm(int constant, int equation) {
  registry().noteToken(equation, kxhost::Token{kxhost::Token::Kind::Integer, constant});
}

void KX_ModelExtensions::AddTerm(double constant, int equation) {
  // A real token carries 0 in its integer field and the value in its real field.
  registry().noteToken(equation, kxhost::Token{kxhost::Token::Kind::Real, 0, constant});
}

void KX_ModelExtensions::AddTerm(KX_VarParamProp& leaf, int*& rows, int*& cols, int equation) {
  registry().noteLeaf(m_model, leaf, rows, cols, equation);
}

KX_ModelDiscontinuity::~KX_ModelDiscontinuity() = default;
KX_ModelExtensions2::~KX_ModelExtensions2() = default;

// --------------------------------------------------------------- KX_ModelType

int KX_ModelType::m_stLastGroup = 0;

KX_ModelType::KX_ModelType() = default;
KX_ModelType::KX_ModelType(const KX_ModelType& other) : KX_Container(other) {}
KX_ModelType& KX_ModelType::operator=(const KX_ModelType& other) {
  KX_Container::operator=(other);
  return *this;
}
KX_ModelType::~KX_ModelType() {
  // The registry forgets this model before its counts are deleted.
  kxhost::EquationRegistry::forgetModel(*this);
  delete m_equations;
}

const char* KX_ModelType::KX_ContainerId() { return "Host MODELTYPE\tV7.0"; }

kxhost::ModelEquations& KX_ModelType::Equations() {
  // Created on the first call; until then EquationsIfAny returns null and the group queries below
  // report nothing.
  if (m_equations == nullptr) m_equations = new kxhost::ModelEquations;
  return *m_equations;
}

int KX_ModelType::SetUpEquations() { return registry().noteSetUpStart(*this); }

int KX_ModelType::JacPattern(int*&, int*&, KX_EquationType**) {
  return registry().notePatternStart(*this);
}

int KX_ModelType::Residuals(double*, int, int index) { return index; }
int KX_ModelType::Jacobian(double*, int, int index) { return index; }

void KX_ModelType::SetGroupLimits(int group) { registry().noteGroupLimits(*this, group); }
void KX_ModelType::AddNonZero(KX_VarParamProp& leaf) { registry().noteNonZero(*this, leaf); }
int KX_ModelType::SetLocalEqnCount(int count) { return registry().noteLocalEqnCount(*this, count); }

void KX_ModelType::AddEquation(const char* name, int& row, int group) {
  // The registry gets the row as passed in, and the increment leaves the caller's row on the next
  // free one.
  registry().noteEquation(*this, name, row, group);
  ++row;
}

int KX_ModelType::ContainsGroup(int group) {
  // Group 0 means all groups and always answers 1, even for a model with no equations.
  if (group == 0) return 1;
  const kxhost::GroupCounts* counts = m_equations ? m_equations->find(group) : nullptr;
  return counts != nullptr && counts->equations > 0 ? 1 : 0;
}

void KX_ModelType::AddEqnsInGroup(int group, int& index) {
  // A group with no counts leaves index unchanged.
  if (const kxhost::GroupCounts* counts = m_equations ? m_equations->find(group) : nullptr)
    index += counts->equations;
}

void KX_ModelType::RefuseGrid(const std::string& why) const {
  const std::string name = FullName();
  // A model with an empty full name is called "the section" in the message.
  throw kxhost::DriverError((name.empty() ? std::string("the section") : name) + ": " + why);
}

void KX_ModelType::RefuseGroupEntries(int group, const char* entries, long long made, long long counted) const {
  const std::string name = FullName();
  // The type name comes from KX_DefaultDESCRIPTION. The base returns "", which gives an empty
  // name, while a multiport's id gives "MULTIPORT".
  throw kxhost::DriverError("the walk of group " + std::to_string(group) + " of " +
                            kxhost::typeNameOfContainerId(KX_DefaultDESCRIPTION()) +
                            (name.empty() ? " (the main instance)" : " " + name) + " came to " + std::to_string(made) +
                            " " + entries + " where set-up and pattern counted " + std::to_string(counted));
}

void KX_ModelType::SkipPatternEntriesOfGroup(int group, int& index) {
  // Same step as AddEqnsInGroup, but it counts the group's pattern non-zeros.
  if (const kxhost::GroupCounts* counts = m_equations ? m_equations->find(group) : nullptr)
    index += counts->patternNonZeros;
}

// ----------------------------------------------------- model, port, structure

KX_ModelTypeEx::KX_ModelTypeEx() : KX_ModelExtensions(static_cast<KX_ModelType&>(*this)) {}
// The extensions' model reference is bound to this new object, never to other's model; the
// extensions copy constructor is deleted.
KX_ModelTypeEx::KX_ModelTypeEx(const KX_ModelTypeEx& other)
    : KX_ModelType(other), KX_ModelExtensions(static_cast<KX_ModelType&>(*this)) {}
KX_ModelTypeEx& KX_ModelTypeEx::operator=(const KX_ModelTypeEx& other) {
  // The extensions base is not assigned, so its reference keeps pointing at this object.
  KX_ModelType::operator=(other);
  return *this;
}
KX_ModelTypeEx::~KX_ModelTypeEx() = default;

void KX_ModelTypeEx::AddNZsandProcsInGroup(int group, int& index) {
  // The group's Jacobian values are as many as its pattern non-zeros.
  SkipPatternEntriesOfGroup(group, index);
}

KX_ModelTypeEx2::KX_ModelTypeEx2() = default;
KX_ModelTypeEx2::KX_ModelTypeEx2(const KX_ModelTypeEx2& other) : KX_ModelTypeEx(other) {}
KX_ModelTypeEx2& KX_ModelTypeEx2::operator=(const KX_ModelTypeEx2& other) {
  KX_ModelTypeEx::operator=(other);
  return *this;
}
KX_ModelTypeEx2::~KX_ModelTypeEx2() = default;

KX_PortType::KX_PortType() = default;
KX_PortType::KX_PortType(const KX_PortType& other) : KX_ModelType(other) {}
KX_PortType& KX_PortType::operator=(const KX_PortType& other) {
  KX_ModelType::operator=(other);
  return *this;
}
KX_PortType::~KX_PortType() = default;
const char* KX_PortType::KX_ContainerId() { return "Host PORTTYPE\tV7.0"; }

int KX_PortType::PortCount(bool) { return 1; }

// The caller's index counts down across ports. Index 0 becomes -1 and returns this; index 2
// becomes 1 and returns null, leaving 1 for the next port.
KX_Type* KX_PortType::GetPort(int& index, bool) {
  --index;
  return index < 0 ? this : nullptr;
}

KX_VarParamProp* KX_PortType::IsConnected() { return nullptr; }
// The base only counts the calls.
void KX_PortType::DumpStructure() { ++m_dumpCount; }

KX_PortTypeEx::KX_PortTypeEx() : KX_ModelExtensions(static_cast<KX_ModelType&>(*this)) {}
KX_PortTypeEx::KX_PortTypeEx(const KX_PortTypeEx& other)
    : KX_PortType(other), KX_ModelExtensions(static_cast<KX_ModelType&>(*this)) {}
KX_PortTypeEx& KX_PortTypeEx::operator=(const KX_PortTypeEx& other) {
  KX_PortType::operator=(other);
  return *this;
}
KX_PortTypeEx::~KX_PortTypeEx() = default;

KX_MULTIPORT_BaseType::KX_MULTIPORT_BaseType() : m_connectionSet(true) {}
KX_MULTIPORT_BaseType::KX_MULTIPORT_BaseType(const KX_MULTIPORT_BaseType& other)
    : KX_PortType(other), m_connectionSet(other.m_connectionSet) {}
KX_MULTIPORT_BaseType& KX_MULTIPORT_BaseType::operator=(const KX_MULTIPORT_BaseType& other) {
  KX_PortType::operator=(other);
  m_connectionSet = other.m_connectionSet;
  return *this;
}
KX_MULTIPORT_BaseType::~KX_MULTIPORT_BaseType() = default;
const char* KX_MULTIPORT_BaseType::KX_ContainerId() { return "Host MULTIPORT\tV7.0"; }
// Using the id as description lets RefuseGroupEntries name the type "MULTIPORT".
const char* KX_MULTIPORT_BaseType::KX_DefaultDESCRIPTION() const { return KX_ContainerId(); }

bool KX_MULTIPORT_BaseType::ContainerDerivesFrom(const char* id) {
  // Only an exact case-insensitive match with this class's own id counts.
  return SUValue::CompareCI(id, KX_ContainerId()) == 0;
}

KX_PortType* KX_MULTIPORT_BaseType::CreateConnectionPort(const char*, unsigned int) { return nullptr; }
KX_PortType* KX_MULTIPORT_BaseType::FindConnectionPort(const char*) { return nullptr; }

bool KX_MULTIPORT_BaseType::Connect(const char* name) {
  // The base CreateConnectionPort returns null, so on this class Connect returns false.
  return CreateConnectionPort(name, 0) != nullptr;
}

bool KX_MULTIPORT_BaseType::Disconnect(const char* name) {
  // Rebuilds the set without every member that matches the name, ignoring case.
  KX_SetValue remaining(SUValue::kStringSet);
  bool found = false;
  for (const std::string& member : m_connectionSet.v().Strings()) {
    if (SUValue::CompareCI(member.c_str(), name) == 0) found = true;
    else remaining += member.c_str();
  }
  // Assigns only when a member was removed, so an absent name leaves the set and its change record
  // untouched.
  if (found) m_connectionSet.Assign(KX_Value(remaining, 0, 0, 0));
  return found;
}

KX_StructureType::KX_StructureType() = default;
KX_StructureType::KX_StructureType(const KX_StructureType& other) : KX_ModelType(other) {}
KX_StructureType& KX_StructureType::operator=(const KX_StructureType& other) {
  KX_ModelType::operator=(other);
  return *this;
}
KX_StructureType::~KX_StructureType() = default;
const char* KX_StructureType::KX_ContainerId() { return "Host STRUCTURETYPE\tV7.0"; }

KX_StructureTypeEx::KX_StructureTypeEx() : KX_ModelExtensions(static_cast<KX_ModelType&>(*this)) {}
// Same binding of the extensions to this object as in KX_ModelTypeEx.
KX_StructureTypeEx::KX_StructureTypeEx(const KX_StructureTypeEx& other)
    : KX_StructureType(other), KX_ModelExtensions(static_cast<KX_ModelType&>(*this)) {}
KX_StructureTypeEx& KX_StructureTypeEx::operator=(const KX_StructureTypeEx& other) {
  KX_StructureType::operator=(other);
  return *this;
}
KX_StructureTypeEx::~KX_StructureTypeEx() = default;
