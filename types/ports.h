// The three port types: the control port (the signal connection point of
// models), the generic port (a component list and two logical flags) and the
// connection port (the end point of connections); the string-indexed arrays
// of each; and the registration of port members, which marks every control
// port not to be exported and gives every connection port host port type 4.
#pragma once

#include "frame/registration.h"
#include "frame/templates.h"
#include "host/models.h"
#include "host/parameters.h"
#include "types/skeleton.h"

class KX_CONTROLPORT : public KX_GeneratedType<KX_CONTROLPORT, KX_PortTypeEx> {
 public:
  explicit KX_CONTROLPORT(bool construct = true);
  ~KX_CONTROLPORT() override;
  KX_CONTROLPORT& operator=(const KX_CONTROLPORT& other);
  static const char* KX_ContainerId();
  void Construct();
};

class KX_GENERICPORT : public KX_GeneratedType<KX_GENERICPORT, KX_PortTypeEx> {
 public:
  explicit KX_GENERICPORT(bool construct = true);
  ~KX_GENERICPORT() override;
  KX_GENERICPORT& operator=(const KX_GENERICPORT& other);
  static const char* KX_ContainerId();
  void Construct();

  KX_COMPONENTLISTNAME* ComponentList() override;
  KX_VarParamProp* IsConnected() override;

  KX_FalseLOGICALPARAMETER ISCONNECTED{true};
  KX_FalseLOGICALPARAMETER ISLINKED{true};
  KX_COMPONENTLISTNAME COMPONENTLIST;
};

class KX_CONNECTIONPORT : public KX_GeneratedType<KX_CONNECTIONPORT, KX_PortTypeEx> {
 public:
  explicit KX_CONNECTIONPORT(bool construct = true);
  ~KX_CONNECTIONPORT() override;
  KX_CONNECTIONPORT& operator=(const KX_CONNECTIONPORT& other);
  static const char* KX_ContainerId();
  void Construct();
};

namespace kx {

// A port member registers like any property; what follows depends on its
// type. The defaults match the general overload's, so that every call with a
// port member lands here.
inline KX_Type* Register(KX_Container& owner, KX_CONTROLPORT& port, const char* name,
                         const char* description = nullptr, int direction = KX_NotAPort) {
  KX_Type* property = Register(owner, static_cast<KX_Type&>(port), name, description, direction);
  property->UnsetIsToBeExported();
  return property;
}

inline KX_Type* Register(KX_Container& owner, KX_CONNECTIONPORT& port, const char* name,
                         const char* description = nullptr, int direction = KX_NotAPort) {
  KX_Type* property = Register(owner, static_cast<KX_Type&>(port), name, description, direction);
  property->HostPortType(4);
  return property;
}

}  // namespace kx

extern template class KX_GeneratedType<KX_CONTROLPORT, KX_PortTypeEx>;
extern template class KX_GeneratedType<KX_GENERICPORT, KX_PortTypeEx>;
extern template class KX_GeneratedType<KX_CONNECTIONPORT, KX_PortTypeEx>;

KX_ARRAY_INSTANCES(extern, KX_ARRAY_S, KX_CONTROLPORT)
KX_ARRAY_INSTANCES(extern, KX_ARRAY_S, KX_GENERICPORT)
KX_ARRAY_INSTANCES(extern, KX_ARRAY_S, KX_CONNECTIONPORT)

extern template class KX_External<KX_CONTROLPORT>;
extern template class KX_Virtual<KX_CONTROLPORT>;
extern template class KX_External<KX_GENERICPORT>;
extern template class KX_Virtual<KX_GENERICPORT>;
extern template class KX_External<KX_CONNECTIONPORT>;
extern template class KX_Virtual<KX_CONNECTIONPORT>;
