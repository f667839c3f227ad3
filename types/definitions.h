// The out-of-line members that every generated type defines alike: the
// constructor, which registers the properties when its flag is set, the
// destructor and the copy assignment. Keeping them in the library keeps the
// classes' code and virtual tables there.
#pragma once

#define KX_DEFINE_GENERATED_TYPE(T)                     \
  T::T(bool construct) {                                \
    if (construct) Construct();                         \
  }                                                     \
  T::~T() = default;                                    \
  T& T::operator=(const T& other) = default
