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

// The equation walks' hot path: the few reads made for every leaf always
// inline (KX_ALWAYS_INLINE, KX_ALWAYS_INLINE_LAMBDA after a lambda's
// parameters), and the walks that evaluate inline all they call
// (KX_INLINE_ALL), so that a tree's leaves compile into its loop and share
// what they read. Unoptimized and sanitized builds (the tests, the fuzzer)
// force nothing: it would only slow their compiling, and the results are the
// same bit for bit either way (no contraction into fused multiply-adds).
#if defined(__OPTIMIZE__) && !defined(KX_NO_FORCED_INLINING)
#  define KX_ALWAYS_INLINE [[gnu::always_inline]] inline
#  define KX_ALWAYS_INLINE_LAMBDA __attribute__((always_inline))
#  define KX_INLINE_ALL [[gnu::flatten]]
#else
#  define KX_ALWAYS_INLINE inline
#  define KX_ALWAYS_INLINE_LAMBDA
#  define KX_INLINE_ALL
#endif
