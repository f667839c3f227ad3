// Registration of a type's properties with the host, in the order of the
// type's property list. Each member registers through the AddProperty of its
// host base: references and holders have their own.
#pragma once

#include "host/models.h"
#include "host/references.h"

namespace kx {

inline KX_Type* Register(KX_Container& owner, KX_Type& member, const char* name,
                         const char* description = nullptr, int direction = KX_NotAPort) {
  return member.KX_Type::AddProperty(&owner, name, description, direction, false);
}

inline KX_ExternalBase* Register(KX_Container& owner, KX_ExternalBase& member, const char* name,
                                 const char* description = nullptr, int direction = KX_NotAPort) {
  return member.KX_ExternalBase::AddProperty(&owner, name, description, direction, false);
}

inline KX_VirtualBase* Register(KX_Container& owner, KX_VirtualBase& member, const char* name,
                                const char* description = nullptr, int direction = KX_NotAPort) {
  return member.KX_VirtualBase::AddProperty(&owner, name, description, direction, false);
}

}  // namespace kx
