/*
 * Implements the base property objects and the run-scoped tracking of value changes. Each
 * assignment run gets a number. A value's first change in a run saves its earlier value in a
 * global list, so the host can later ask which values really differ. KX_Containable holds its
 * owner inline until it needs its name, description, direction or attributes; it then allocates an
 * Extra, which reports its storage to the heap budget. KX_VarParamProp records whether its value
 * is default, assigned or fixed, with the level and run of the assignment. Its Assign refuses
 * fixed values, lower levels within the same run, and values of the wrong kind.
 */
#include "host/object.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "host/equations.h"
#include "host/heap.h"
#include "host/models.h"

namespace {

// Starts at 0 and only grows, so a change run of 0 means the value never changed.
unsigned g_run = 0;
// The values as they were before their first change in the running run, in
// the order of the changes. Past a limit only the fact of a change is kept:
// so many changes are a new grid, not the few values a settled run assigns
// twice. A value destroyed meanwhile leaves its entry without an object,
// found through its index: a grid torn down after a run that stopped half
// way forgets each value in constant time.
using Changes = std::vector<std::pair<const KX_VarParamProp*, KX_Value>>;
// Never destroyed: values released at exit still reach them.
Changes& g_changes = *new Changes;
// Maps each object to its slot in g_changes, so forgetChange clears a slot without a search.
auto& g_changeIndex = *new std::unordered_map<const KX_VarParamProp*, std::size_t>;
bool g_changesOverflowed = false;
constexpr std::size_t kChangesKept = 4096;

// Null means assignments are not logged.
std::vector<kxhost::AssignmentRecord>* g_assignmentLog = nullptr;
// Assign copies this into each log entry; it is -1 for ordinary assignments.
int g_indexSetPass = -1;  // while an index set is initialised


}  // namespace

namespace kxhost {

void noteFirstChange(const KX_VarParamProp& object, KX_Value before);
void forgetChange(const KX_VarParamProp& object);

// Must come before each run. Clearing the list means a value changed in an earlier run no longer
// matches g_run, so its next change is saved again.
void beginAssignmentRun() {
  ++g_run;
  g_changes.clear();
  g_changeIndex.clear();
  g_changesOverflowed = false;
}

unsigned currentAssignmentRun() { return g_run; }

void noteFirstChange(const KX_VarParamProp& object, KX_Value before) {
  // Slots cleared by forgetChange still count toward the 4096 limit, since the list never shrinks
  // within a run.
  if (g_changes.size() >= kChangesKept) {
    g_changesOverflowed = true;
    return;
  }
  g_changeIndex[&object] = g_changes.size();
  g_changes.emplace_back(&object, std::move(before));
}

void forgetChange(const KX_VarParamProp& object) {
  const auto found = g_changeIndex.find(&object);
  if (found == g_changeIndex.end()) return;
  // Only the pointer is cleared; the slot stays so that every other stored index remains valid.
  g_changes[found->second].first = nullptr;
  g_changeIndex.erase(found);
}

std::vector<const KX_Containable*> changedInRun() {
  std::vector<const KX_Containable*> changed;
  for (const auto& [object, before] : g_changes)
    if (object != nullptr && object->ValueDiffers(before) && changed.size() < 8) changed.push_back(object);
  return changed;
}

// After an overflow the answer is true, whatever the kept entries show.
bool valuesChangedInRun() { return g_changesOverflowed || !changedInRun().empty(); }

void recordAssignments(std::vector<AssignmentRecord>* log) { g_assignmentLog = log; }

int assignIndexSet(KX_VarParamProp& set, const KX_Value& value, int pass) {
  // The pass is reset after the call, so only this Assign logs it.
  g_indexSetPass = pass;
  const int status = set.Assign(value);
  g_indexSetPass = -1;
  return status;
}

}  // namespace kxhost

struct KX_Containable::Extra {
  KX_Containable* owner = nullptr;
  std::string name;
  bool registered = false;
  std::string description;
  bool hasDescription = false;
  int direction = KX_NotAPort;
  bool flag = false;
  bool exported = true;
  int hostPortType = 0;
  std::unique_ptr<kxhost::ParameterAttributes> attributes;
  // What Count last added, so the destructor can subtract exactly that.
  long long counted = 0;  // the storage told to the heap's budget

  Extra() = default;
  Extra(const Extra&) = delete;
  Extra& operator=(const Extra&) = delete;
  ~Extra() { kxhost::noteHostBytes(-counted); }
  // Every registered property of every instance has this data: tells the
  // heap's budget of its storage as it now stands.
  void Count();
};

void KX_Containable::Extra::Count() {
  const long long bytes = static_cast<long long>(sizeof(Extra)) + kxhost::textBytes(name) + kxhost::textBytes(description) +
                          (attributes ? static_cast<long long>(sizeof(kxhost::ParameterAttributes)) : 0);
  // Only the difference is reported. If counted was 100 and the storage is now 140, +40 is noted.
  kxhost::noteHostBytes(bytes - counted);
  counted = bytes;
}

KX_Containable::KX_Containable() = default;
// A copy starts with no Extra, owner or name: identity is never copied.
KX_Containable::KX_Containable(const KX_Containable&) {}
KX_Containable& KX_Containable::operator=(const KX_Containable&) { return *this; }
KX_Containable::~KX_Containable() { delete existingExtra(); }

unsigned long KX_Containable::AddRef() { return ++m_refCount; }

unsigned long KX_Containable::Release() {
  // A count of 1, or 0 for an object never AddRef'd, deletes the object.
  if (m_refCount > 1) return --m_refCount;
  m_refCount = 0;
  delete this;
  return 0;
}

KX_Containable::Extra& KX_Containable::extra() {
  if (!m_hasExtra) {
    Extra* extra = new Extra;
    // From here on the owner is read from the Extra, so it is copied there before the pointer is
    // stored.
    extra->owner = m_link.owner;
    extra->Count();
    m_link.extra = extra;
    m_hasExtra = true;
  }
  return *m_link.extra;
}

// Precondition: the Extra exists.
KX_Containable* KX_Containable::OwnerKeptInExtra() const { return m_link.extra->owner; }

const char* KX_Containable::Name() const { return m_hasExtra ? m_link.extra->name.c_str() : ""; }

void KX_Containable::SetIdentity(KX_Containable* owner, const char* name) {
  m_isElement = false;
  // A null name with no Extra yet avoids allocating one; a null name with an Extra clears the name
  // to "".
  if (name != nullptr || m_hasExtra) {
    Extra& e = extra();
    e.name = name ? name : "";
    e.Count();
  }
  if (m_hasExtra) m_link.extra->owner = owner;
  else m_link.owner = owner;
}

void KX_Containable::SetElementOf(KX_Containable* array) {
  m_isElement = true;
  if (m_hasExtra) {
    m_link.extra->owner = array;
    // An element has no name of its own; FullName shows its index instead.
    m_link.extra->name.clear();
  } else {
    m_link.owner = array;
  }
}

std::string KX_Containable::FullName() const {
  KX_Containable* owner = Owner();
  if (owner == nullptr) return Name();
  const std::string prefix = owner->FullName();
  // With owner "Plant.X" this gives "Plant.X(" + index + ")"; the base ElementIndexText gives
  // "Plant.X()".
  if (m_isElement) return prefix + "(" + owner->ElementIndexText(this) + ")";
  // Under owner "Plant", name "T" gives "Plant.T"; an owner with an empty full name adds no dot.
  return prefix.empty() ? std::string(Name()) : prefix + "." + Name();
}

std::string KX_Containable::ElementIndexText(const KX_Containable*) const { return {}; }

bool KX_Containable::IsRegistered() const { return m_hasExtra && m_link.extra->registered; }
const char* KX_Containable::Description() const {
  const Extra* extra = existingExtra();
  return extra && extra->hasDescription ? extra->description.c_str() : nullptr;
}
// Without an Extra this gives 0, while a new Extra starts at KX_NotAPort.
int KX_Containable::Direction() const { return m_hasExtra ? m_link.extra->direction : 0; }
void KX_Containable::SetDirection(int direction) { extra().direction = direction; }
bool KX_Containable::RegistrationFlag() const { return m_hasExtra && m_link.extra->flag; }
// Exported by default; only UnsetIsToBeExported changes that, and it allocates an Extra.
bool KX_Containable::IsToBeExported() const { return !m_hasExtra || m_link.extra->exported; }
void KX_Containable::UnsetIsToBeExported() { extra().exported = false; }
int KX_Containable::HostPortType() const { return m_hasExtra ? m_link.extra->hostPortType : 0; }
void KX_Containable::HostPortType(int type) { extra().hostPortType = type; }

const kxhost::ParameterAttributes* KX_Containable::Attributes() const {
  return m_hasExtra ? m_link.extra->attributes.get() : nullptr;
}

kxhost::ParameterAttributes& KX_Containable::MakeAttributes() {
  Extra& e = extra();
  if (!e.attributes) {
    e.attributes = std::make_unique<kxhost::ParameterAttributes>();
    // Recounts only on creation; later copies keep the same size.
    e.Count();
  }
  return *e.attributes;
}

void KX_Containable::SetAttributes(const kxhost::ParameterAttributes* attributes) {
  if (attributes != nullptr) MakeAttributes() = *attributes;
  else if (m_hasExtra) {
    m_link.extra->attributes.reset();
    m_link.extra->Count();
  }
}

bool KX_Containable::ContainerDerivesFrom(const char*) { return false; }
KX_COMPONENTLISTNAME* KX_Containable::ComponentList() { return nullptr; }
int KX_Containable::ChildCount() const { return 0; }
KX_Containable* KX_Containable::Child(int) const { return nullptr; }
void KX_Containable::DependencyChanged(KX_VarParamProp&) {}
void KX_Containable::DependencyDestroyed(KX_VarParamProp&) {}

void KX_Containable::Register(KX_Container* owner, const char* name, const char* description,
                              int direction, bool flag) {
  SetIdentity(owner, name);
  Extra& r = extra();
  r.registered = true;
  // Keeps null apart from "", so Description returns null only when none was given.
  r.hasDescription = description != nullptr;
  r.description = description ? description : "";
  r.Count();
  r.direction = direction;
  r.flag = flag;
  // Registering twice adds the property to the owner's list twice.
  if (owner != nullptr) owner->AddRegisteredProperty(this);
}

KX_Type::KX_Type() = default;
KX_Type::KX_Type(const KX_Type& other) = default;
KX_Type& KX_Type::operator=(const KX_Type& other) = default;
KX_Type::~KX_Type() = default;

KX_Type* KX_Type::AddProperty(KX_Container* owner, const char* name, const char* description,
                              int direction, bool flag) {
  Register(owner, name, description, direction, flag);
  return this;
}

int KX_Type::PortCount(bool) { return 0; }
KX_Type* KX_Type::GetPort(int&, bool) { return nullptr; }
bool KX_Type::MoveValueToArray(double&, unsigned) { return false; }
bool KX_Type::KeepsValueInArray() const { return false; }
void KX_Type::ArraySlotMoved(unsigned) {}

KX_VarParamProp::KX_VarParamProp() = default;
KX_VarParamProp::KX_VarParamProp(const KX_VarParamProp& other)
    : KX_Type(other), m_source(other.m_source), m_level(other.m_level), m_run(other.m_run) {}
KX_VarParamProp& KX_VarParamProp::operator=(const KX_VarParamProp& other) {
  KX_Type::operator=(other);
  m_source = other.m_source;
  m_level = other.m_level;
  m_run = other.m_run;
  return *this;
}
KX_VarParamProp::~KX_VarParamProp() {
  if (m_column >= 0) kxhost::EquationRegistry::forgetColumn(*this);
  // Only a record from the current run is still in g_changes; older ones were cleared by
  // beginAssignmentRun.
  if (m_changedRun != 0 && m_changedRun == kxhost::currentAssignmentRun()) kxhost::forgetChange(*this);
}

void KX_VarParamProp::Change(const KX_Value& value) {
  const unsigned run = kxhost::currentAssignmentRun();
  if (m_changedRun != run) {
    m_changedRun = run;
    // Current() is taken before Store, so the saved value is the one from before the run.
    kxhost::noteFirstChange(*this, Current());
  }
  Store(value);
  NotifyDependents();
}

void KX_VarParamProp::RestoreDefault() {
  const KX_Value value = Default();
  // Only a positive difference changes the value; a value of the wrong kind (negative) is ignored.
  if (Differs(value) > 0) Change(value);
}

bool KX_VarParamProp::ValueDiffers(const KX_Value& value) const { return Differs(value) != 0; }

int KX_VarParamProp::Assign(const KX_Value& value) {
  // Every attempt is logged, refused ones included.
  if (g_assignmentLog != nullptr)
    g_assignmentLog->push_back({this, value.number(), value.level(), value.mode(), g_indexSetPass});
  if (m_source == Source::Fixed) return kRefusedFixed;
  const unsigned run = kxhost::currentAssignmentRun();
  // Within one run a higher level wins. After level 3, level 2 is refused while level 3 again is
  // accepted; an assignment from an earlier run does not block.
  if (m_source == Source::Assigned && m_run == run && m_level > value.level()) return kRefusedLevel;
  const int differs = Differs(value);
  if (differs < 0) return kRefusedKind;
  if (differs > 0) Change(value);
  m_source = Source::Assigned;
  // Levels above 65535 are stored as 65535 to fit 16 bits.
  m_level = static_cast<std::uint16_t>(value.level() < 65535u ? value.level() : 65535u);
  m_run = run;
  return kAccepted;
}

int KX_VarParamProp::Fix(const KX_Value& value) {
  const int differs = Differs(value);
  if (differs < 0) return kRefusedKind;
  if (differs > 0) Change(value);
  // Fix ignores levels and marks the value fixed even when the value is unchanged.
  m_source = Source::Fixed;
  return kAccepted;
}

int KX_VarParamProp::SetValue(const KX_Value& value) {
  const int differs = Differs(value);
  if (differs < 0) return kRefusedKind;
  if (differs > 0) {
    // This bypasses Change, so the change is not recorded for the run and the source stays as it
    // was.
    Store(value);
    NotifyDependents();
  }
  return kAccepted;
}

void KX_VarParamProp::Unfix() {
  if (m_source != Source::Fixed) return;
  m_source = Source::Default;
  RestoreDefault();
}

void KX_VarParamProp::ForgetStaleAssignment() {
  // Only a value assigned in an earlier run goes back to its default; one assigned this run is
  // kept.
  if (m_source != Source::Assigned || m_run == kxhost::currentAssignmentRun()) return;
  m_source = Source::Default;
  RestoreDefault();
}

void KX_VarParamProp::AddDependent(KX_Containable*) {}
void KX_VarParamProp::RemoveDependent(KX_Containable*) {}
double KX_VarParamProp::Real() const { return 0.0; }
int KX_VarParamProp::Integer() const { return 0; }
const char* KX_VarParamProp::String() const { return ""; }
bool KX_VarParamProp::IsSolverVariable() const { return false; }
void KX_VarParamProp::NotifyDependents() {}
