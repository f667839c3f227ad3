// References to objects owned elsewhere, holders of an instance chosen at run
// time, and by-name references to global structures.
#pragma once

#include "host/export.h"
#include "host/object.h"
#include "host/parameters.h"

class KX_Container;
class KX_ModelType;

// A reference: the host decides what it refers to (Resolve) and hands the
// object out through ExternalLink.
class KX_HOST_API KX_ExternalBase : public KX_Containable {
 public:
  explicit KX_ExternalBase(KX_Containable* link = nullptr);
  KX_ExternalBase(const KX_ExternalBase& other);
  KX_ExternalBase& operator=(const KX_ExternalBase& other);
  ~KX_ExternalBase() override;

  KX_ExternalBase* AddProperty(KX_Container* owner, const char* name, const char* description,
                               int direction, bool flag);
  KX_Containable* ExternalLink() const { return m_link; }
  void Resolve(KX_Containable* target) { m_link = target; }
  bool IsResolved() const { return m_link != nullptr; }
  // Ends the operation that needed the referred object when the host has
  // connected none: raises the host's error naming the reference.
  [[noreturn]] void RaiseMissing() const;

  // The container id of the type referred to.
  virtual const char* ExternalTypeName() const;

 private:
  KX_Containable* m_link;
};

// A holder, itself a string parameter: holds and owns one instance, created
// from NewDefaultVirtual when the holder is registered or first used.
class KX_HOST_API KX_VirtualBase : public KX_STRINGPARAMETER {
 public:
  explicit KX_VirtualBase(KX_Type* held = nullptr);
  KX_VirtualBase(const KX_VirtualBase&) = delete;  // a holder is assigned, never copied
  KX_VirtualBase& operator=(const KX_VirtualBase& other);
  ~KX_VirtualBase() override;

  KX_VirtualBase* AddProperty(KX_Container* owner, const char* name, const char* description,
                              int direction, bool flag);
  KX_Type* VirtualLink() { return m_held ? m_held : CreateDefaultInstance(); }
  KX_Type* HeldInstance() const { return m_held; }
  // Ends the operation that needed the instance when there is none (the host
  // heap refused the default instance): raises the host's error, which the
  // driver reports.
  [[noreturn]] void RaiseMissing() const;

  virtual KX_Type* NewDefaultVirtual();
  virtual const char* VirtualBaseType() const;

  int ChildCount() const override;
  KX_Containable* Child(int index) const override;

 private:
  KX_Type* CreateDefaultInstance();
  KX_Type* m_held;
};

// A by-name reference to a global structure; the name is the parameter's
// value and the driver keeps the global instances.
class KX_HOST_API KX_GlobalStructureRefBase : public KX_STRINGPARAMETER {
 public:
  explicit KX_GlobalStructureRefBase(KX_ModelType* model = nullptr);
  KX_GlobalStructureRefBase(const KX_GlobalStructureRefBase& other);
  KX_GlobalStructureRefBase& operator=(const KX_GlobalStructureRefBase& other);
  ~KX_GlobalStructureRefBase() override;

  // The global structure named by the value; null when there is none.
  KX_ModelType* Dereference() const;
  virtual KX_ModelType* CreateDummyInstance();
  virtual bool CheckCompatibleStructureType(KX_ModelType* model);

 private:
  KX_ModelType* m_model;
};

namespace kxhost {

// Global structures by name, for KX_GlobalStructureRefBase::Dereference.
KX_HOST_API void registerGlobalStructure(const char* name, KX_ModelType* structure);
KX_HOST_API void forgetGlobalStructures();

}  // namespace kxhost
