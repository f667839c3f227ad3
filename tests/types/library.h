// Shared by the type tests: the model library loaded by path, as the host
// loads it, and instances of the area's types by type name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/driver.h"
#include "host/models.h"
#include "types/generic_models.h"
#include "types/multiports.h"

namespace kxtest {

inline const kxhost::ModelLibrary& modelLibrary() {
  static const kxhost::ModelLibrary library(KX_LIBRARY_PATH);
  return library;
}

// Releases the host's reference; an object the library created without one
// (a default instance, an element, a dummy structure) is then destroyed too.
struct Release {
  void operator()(KX_Containable* object) const { object->Release(); }
};
template <class T>
using Owned = std::unique_ptr<T, Release>;

// A new instance through the type's exported factory, as its class.
template <class T>
Owned<T> createAs(const std::string& typeName) {
  return Owned<T>(dynamic_cast<T*>(modelLibrary().createInstance(typeName)));
}

// The library's default instance of T (built with its flag set where T has
// one), as a holder of T creates it.
template <class T>
Owned<T> defaultInstance() {
  KX_Virtual<T> holder;
  return Owned<T>(dynamic_cast<T*>(holder.NewDefaultVirtual()));
}

// An instance of a type of this area by name: through the type's exported
// factory where it has one, else the library's default instance.
inline Owned<KX_ModelType> instanceOf(const std::string& type) {
  if (modelLibrary().hasFactory(type)) return Owned<KX_ModelType>(modelLibrary().createInstance(type));
  static const std::map<std::string, std::function<Owned<KX_ModelType>()>> others = {
      {"CONTROLPORT", defaultInstance<KX_CONTROLPORT>},
      {"GENERICPORT", defaultInstance<KX_GENERICPORT>},
      {"CONNECTIONPORT", defaultInstance<KX_CONNECTIONPORT>},
      {"KX_KX_MICONTROLPORT", defaultInstance<KX_KX_MICONTROLPORT>},
      {"KX_KX_MOCONTROLPORT", defaultInstance<KX_KX_MOCONTROLPORT>},
      {"KX_KX_MIOCONTROLPORT", defaultInstance<KX_KX_MIOCONTROLPORT>},
      {"KX_KX_MIGENERICPORT", defaultInstance<KX_KX_MIGENERICPORT>},
      {"KX_KX_MOGENERICPORT", defaultInstance<KX_KX_MOGENERICPORT>},
      {"KX_KX_MIOGENERICPORT", defaultInstance<KX_KX_MIOGENERICPORT>},
      {"KX_KX_MICONNECTIONPORT", defaultInstance<KX_KX_MICONNECTIONPORT>},
      {"KX_KX_MOCONNECTIONPORT", defaultInstance<KX_KX_MOCONNECTIONPORT>},
      {"KX_KX_MIOCONNECTIONPORT", defaultInstance<KX_KX_MIOCONNECTIONPORT>},
  };
  auto it = others.find(type);
  if (it == others.end()) throw std::invalid_argument("no type " + type + " in this area");
  return it->second();
}

}  // namespace kxtest
