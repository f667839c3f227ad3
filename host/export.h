// Export control of the host runtime: everything declared with KX_HOST_API is
// part of the interface that model libraries link against.
#pragma once

#if defined(_WIN32)
#  if defined(KXHOST_BUILDING)
#    define KX_HOST_API __declspec(dllexport)
#  else
#    define KX_HOST_API __declspec(dllimport)
#  endif
#else
#  define KX_HOST_API __attribute__((visibility("default")))
#endif

// The few reads the equation walks make for every leaf: always inline, so
// that a tree's leaves compile into its loop and share what they read.
#define KX_ALWAYS_INLINE [[gnu::always_inline]] inline
