/*
 * Implements three reference members. An external reference stores a pointer it does not own. A
 * holder owns one instance and can create a default one. A by-name reference looks its target up
 * in a process-wide map from names to structures. In each AddProperty, Register runs first.
 * RaiseMissing throws a DriverError that begins with the member's full name, or with a generic
 * phrase when that name is empty.
 */
#include "host/references.h"

#include <map>
#include <string>

#include "host/error.h"
#include "host/heap.h"
#include "host/models.h"

KX_ExternalBase::KX_ExternalBase(KX_Containable* link) : m_link(link) {}
// A copy shares the link and neither copy owns it, so both point at the same target.
KX_ExternalBase::KX_ExternalBase(const KX_ExternalBase& other)
    : KX_Containable(other), m_link(other.m_link) {}
KX_ExternalBase& KX_ExternalBase::operator=(const KX_ExternalBase& other) {
  KX_Containable::operator=(other);
  m_link = other.m_link;
  return *this;
}
KX_ExternalBase::~KX_ExternalBase() = default;

KX_ExternalBase* KX_ExternalBase::AddProperty(KX_Container* owner, const char* name,
                                              const char* description, int direction, bool flag) {
  Register(owner, name, description, direction, flag);
  return this;
}

// The base class names no type; a subclass supplies one by overriding this.
const char* KX_ExternalBase::ExternalTypeName() const { return nullptr; }

void KX_ExternalBase::RaiseMissing() const {
  const std::string name = FullName();
  throw kxhost::DriverError((name.empty() ? std::string("a reference") : name) + ": the reference is not connected");
}

KX_VirtualBase::KX_VirtualBase(KX_Type* held) : KX_STRINGPARAMETER(false), m_held(held) {}

// Only the string-parameter part is assigned; m_held is neither copied nor released, so each
// holder keeps the instance it had.
KX_VirtualBase& KX_VirtualBase::operator=(const KX_VirtualBase& other) {
  KX_STRINGPARAMETER::operator=(other);
  return *this;
}

// The holder owns m_held, so the instance is deleted with it.
KX_VirtualBase::~KX_VirtualBase() { delete m_held; }

// An instance given to the constructor takes the holder's owner and name; without one, a default
// instance is made here, which may still be null.
KX_VirtualBase* KX_VirtualBase::AddProperty(KX_Container* owner, const char* name,
                                            const char* description, int direction, bool flag) {
  Register(owner, name, description, direction, flag);
  if (m_held == nullptr) CreateDefaultInstance();
  else m_held->SetIdentity(owner, name);
  return this;
}

KX_Type* KX_VirtualBase::NewDefaultVirtual() { return nullptr; }
const char* KX_VirtualBase::VirtualBaseType() const { return nullptr; }

// The base NewDefaultVirtual returns null, so m_held stays null unless a subclass overrides it;
// VirtualLink calls this again on each use while m_held is null.
KX_Type* KX_VirtualBase::CreateDefaultInstance() {
  m_held = NewDefaultVirtual();
  if (m_held != nullptr) m_held->SetIdentity(Owner(), Name());
  return m_held;
}

void KX_VirtualBase::RaiseMissing() const {
  const std::string name = FullName();
  throw kxhost::DriverError((name.empty() ? std::string("a holder") : name) +
                            ": no instance: the host heap refused its default instance" + kxhost::budgetNote());
}

// The held instance is the only child, and it is counted only once it exists.
int KX_VirtualBase::ChildCount() const { return m_held ? 1 : 0; }
KX_Containable* KX_VirtualBase::Child(int index) const { return index == 0 ? m_held : nullptr; }

namespace {

std::map<std::string, KX_ModelType*>& globalStructures() {
  static auto* structures = new std::map<std::string, KX_ModelType*>;  // outlives every model
  return *structures;
}

}  // namespace

namespace kxhost {

void registerGlobalStructure(const char* name, KX_ModelType* structure) {
  // A null name is stored under the empty string; registering a name again replaces the earlier
  // structure.
  globalStructures()[name ? name : ""] = structure;
}

// Only the entries are removed; the map holds raw pointers and deletes no structure.
void forgetGlobalStructures() { globalStructures().clear(); }

}  // namespace kxhost

KX_GlobalStructureRefBase::KX_GlobalStructureRefBase(KX_ModelType* model)
    : KX_STRINGPARAMETER(true), m_model(model) {}
KX_GlobalStructureRefBase::KX_GlobalStructureRefBase(const KX_GlobalStructureRefBase& other) = default;
KX_GlobalStructureRefBase& KX_GlobalStructureRefBase::operator=(const KX_GlobalStructureRefBase& other) = default;
KX_GlobalStructureRefBase::~KX_GlobalStructureRefBase() = default;

KX_ModelType* KX_GlobalStructureRefBase::Dereference() const {
  auto& structures = globalStructures();
  // The name is matched exactly, case included.
  auto it = structures.find(v());
  return it == structures.end() ? nullptr : it->second;
}

KX_ModelType* KX_GlobalStructureRefBase::CreateDummyInstance() { return nullptr; }
bool KX_GlobalStructureRefBase::CheckCompatibleStructureType(KX_ModelType*) { return false; }
