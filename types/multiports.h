// Multiports: a port standing for any number of connections of one port type.
// The connection names are the members of the base's connection set; the
// array CONNECTION, bound to that set, holds one port per name. The input,
// output and input-output forms of each port type add nothing.
#pragma once

#include "frame/templates.h"
#include "host/models.h"
#include "types/ports.h"

template <class T>
class KX_MULTIPORT : public KX_MULTIPORT_BaseType {
 public:
  // Registers CONNECTION and binds it to the connection set, at every
  // construction.
  KX_MULTIPORT();
  KX_MULTIPORT(const KX_MULTIPORT&) = delete;
  KX_MULTIPORT& operator=(const KX_MULTIPORT& other);
  ~KX_MULTIPORT() override;

  KX_MULTIPORT& operator*() { return *this; }

  void DumpStructure() override;
  // The multiport itself counts as the first port, then the array's ports.
  int PortCount(bool flag) override;
  KX_Type* GetPort(int& index, bool flag) override;
  // Adds the name to the connection set and returns its port; null when no
  // port can be had for the name (no name, or no memory).
  KX_PortType* CreateConnectionPort(const char* name, unsigned int flags) override;
  KX_PortType* FindConnectionPort(const char* name) override;

  KX_ARRAY_S<T, T> CONNECTION;

 private:
  KX_PortType* PortFor(const char* name);
};

// The nine multiport classes: each form of each port type.
#define KX_DECLARE_MULTIPORT_CLASS(Class, Port)          \
  class Class : public KX_MULTIPORT<Port> {              \
   public:                                               \
    Class();                                             \
    Class& operator=(const Class& other);                \
    ~Class() override;                                   \
    Class& operator*();                                  \
  }

KX_DECLARE_MULTIPORT_CLASS(KX_KX_MICONTROLPORT, KX_CONTROLPORT);
KX_DECLARE_MULTIPORT_CLASS(KX_KX_MOCONTROLPORT, KX_CONTROLPORT);
KX_DECLARE_MULTIPORT_CLASS(KX_KX_MIOCONTROLPORT, KX_CONTROLPORT);
KX_DECLARE_MULTIPORT_CLASS(KX_KX_MIGENERICPORT, KX_GENERICPORT);
KX_DECLARE_MULTIPORT_CLASS(KX_KX_MOGENERICPORT, KX_GENERICPORT);
KX_DECLARE_MULTIPORT_CLASS(KX_KX_MIOGENERICPORT, KX_GENERICPORT);
KX_DECLARE_MULTIPORT_CLASS(KX_KX_MICONNECTIONPORT, KX_CONNECTIONPORT);
KX_DECLARE_MULTIPORT_CLASS(KX_KX_MOCONNECTIONPORT, KX_CONNECTIONPORT);
KX_DECLARE_MULTIPORT_CLASS(KX_KX_MIOCONNECTIONPORT, KX_CONNECTIONPORT);

#undef KX_DECLARE_MULTIPORT_CLASS

extern template class KX_MULTIPORT<KX_CONTROLPORT>;
extern template class KX_MULTIPORT<KX_GENERICPORT>;
extern template class KX_MULTIPORT<KX_CONNECTIONPORT>;

extern template class KX_External<KX_KX_MICONTROLPORT>;
extern template class KX_Virtual<KX_KX_MICONTROLPORT>;
extern template class KX_External<KX_KX_MOCONTROLPORT>;
extern template class KX_Virtual<KX_KX_MOCONTROLPORT>;
extern template class KX_External<KX_KX_MIOCONTROLPORT>;
extern template class KX_Virtual<KX_KX_MIOCONTROLPORT>;
extern template class KX_External<KX_KX_MIGENERICPORT>;
extern template class KX_Virtual<KX_KX_MIGENERICPORT>;
extern template class KX_External<KX_KX_MOGENERICPORT>;
extern template class KX_Virtual<KX_KX_MOGENERICPORT>;
extern template class KX_External<KX_KX_MIOGENERICPORT>;
extern template class KX_Virtual<KX_KX_MIOGENERICPORT>;
extern template class KX_External<KX_KX_MICONNECTIONPORT>;
extern template class KX_Virtual<KX_KX_MICONNECTIONPORT>;
extern template class KX_External<KX_KX_MOCONNECTIONPORT>;
extern template class KX_Virtual<KX_KX_MOCONNECTIONPORT>;
extern template class KX_External<KX_KX_MIOCONNECTIONPORT>;
extern template class KX_Virtual<KX_KX_MIOCONNECTIONPORT>;
