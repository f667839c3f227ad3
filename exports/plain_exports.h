// The four plain, undecorated exports of a type with a factory:
//   <T>Factory          a new instance holding one reference for the host;
//   <T>PropertyInfo     the address of the type's property-info integer, 0 at
//                       load; the library never writes it, the host may;
//   _Compatibility<T>   6;
//   _JacData<T>         an opaque block of the given length for the host.
// All of them are constant-initialised: loading builds nothing.
#pragma once

#include <cstdint>

#include "host/models.h"
#include "types/skeleton.h"

#define KX_PLAIN_EXPORTS(TYPE, JACDATA_BYTES)                                   \
  extern "C" KX_ModelType* TYPE##Factory() { return kx::NewInstance<KX_##TYPE>(); } \
  extern "C" std::int32_t* TYPE##PropertyInfo() {                               \
    static std::int32_t propertyInfo = 0;                                       \
    return &propertyInfo;                                                       \
  }                                                                             \
  extern "C" const std::int32_t _Compatibility##TYPE = 6;                       \
  extern "C" const unsigned char _JacData##TYPE[JACDATA_BYTES] = {}
