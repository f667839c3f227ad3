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

// The equations' hot path: a tree's nodes and the few reads made for every
// leaf always inline (KX_ALWAYS_INLINE, KX_ALWAYS_INLINE_LAMBDA after a
// lambda's parameters), so that a kernel compiles a block's trees into its
// loop. Unoptimized and sanitized builds (the tests, the fuzzer) force
// nothing: it would only slow their compiling, and the results are the same
// bit for bit either way (no contraction into fused multiply-adds).
#if defined(__OPTIMIZE__) && !defined(KX_NO_FORCED_INLINING)
#  define KX_ALWAYS_INLINE [[gnu::always_inline]] inline
#  define KX_ALWAYS_INLINE_LAMBDA __attribute__((always_inline))
#else
#  define KX_ALWAYS_INLINE inline
#  define KX_ALWAYS_INLINE_LAMBDA
#endif
