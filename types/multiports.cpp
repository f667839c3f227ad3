#include "types/multiports.h"

template <class T>
KX_MULTIPORT<T>::KX_MULTIPORT() {
  kx::Register(*this, CONNECTION, "CONNECTION", "Active Multiport connections");
  CONNECTION.SetDim(m_connectionSet);
}

template <class T>
KX_MULTIPORT<T>& KX_MULTIPORT<T>::operator=(const KX_MULTIPORT& other) = default;

template <class T>
KX_MULTIPORT<T>::~KX_MULTIPORT() = default;

template <class T>
void KX_MULTIPORT<T>::DumpStructure() {
  KX_PortType::DumpStructure();
}

// The caller's flag is not handed on: the array always counts all its ports.
template <class T>
int KX_MULTIPORT<T>::PortCount(bool) {
  return CONNECTION.PortCount(false) + 1;
}

template <class T>
KX_Type* KX_MULTIPORT<T>::GetPort(int& index, bool) {
  --index;
  if (index < 0) return this;
  return CONNECTION.GetPort(index, false);
}

// The array takes the multiport's direction and export state at every new
// connection, not at construction; the set's status is not examined, and a
// name the set already holds is left to the set value.
template <class T>
KX_PortType* KX_MULTIPORT<T>::CreateConnectionPort(const char* name, unsigned int flags) {
  CONNECTION.SetDirection(Direction());
  if (IsToBeExported()) CONNECTION.HostPortType(HostPortType());
  else CONNECTION.UnsetIsToBeExported();
  KX_StrSetValue names(m_connectionSet.v());
  names += name;
  m_connectionSet.Assign(KX_Value(names, flags));
  return PortFor(name);
}

template <class T>
KX_PortType* KX_MULTIPORT<T>::FindConnectionPort(const char* name) {
  return PortFor(name);
}

template <class T>
KX_PortType* KX_MULTIPORT<T>::PortFor(const char* name) {
  return static_cast<T*>(CONNECTION.Find(name));
}

template class KX_MULTIPORT<KX_CONTROLPORT>;
template class KX_MULTIPORT<KX_GENERICPORT>;
template class KX_MULTIPORT<KX_CONNECTIONPORT>;

#define KX_DEFINE_MULTIPORT_CLASS(Class)                               \
  Class::Class() = default;                                            \
  Class& Class::operator=(const Class& other) = default;               \
  Class::~Class() = default;                                           \
  Class& Class::operator*() { return *this; }                          \
  template class KX_External<Class>;                                   \
  template class KX_Virtual<Class>

KX_DEFINE_MULTIPORT_CLASS(KX_KX_MICONTROLPORT);
KX_DEFINE_MULTIPORT_CLASS(KX_KX_MOCONTROLPORT);
KX_DEFINE_MULTIPORT_CLASS(KX_KX_MIOCONTROLPORT);
KX_DEFINE_MULTIPORT_CLASS(KX_KX_MIGENERICPORT);
KX_DEFINE_MULTIPORT_CLASS(KX_KX_MOGENERICPORT);
KX_DEFINE_MULTIPORT_CLASS(KX_KX_MIOGENERICPORT);
KX_DEFINE_MULTIPORT_CLASS(KX_KX_MICONNECTIONPORT);
KX_DEFINE_MULTIPORT_CLASS(KX_KX_MOCONNECTIONPORT);
KX_DEFINE_MULTIPORT_CLASS(KX_KX_MIOCONNECTIONPORT);
