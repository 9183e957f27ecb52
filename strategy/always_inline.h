// Marks a small function on the path of every simulated spin that the compiler must inline into
// the session driver: the driver is one large function, into which compilers stop inlining by
// their own measure, and a call on each spin costs more than the work it does.
#pragma once

// DEEP_HARBOR_ALWAYS_INLINE_LAMBDA does the same for a lambda, after its parameter list.
// DEEP_HARBOR_NEVER_INLINE keeps a rare path beside that loop out of it, where inlined it would only
// crowd the registers and the code of every spin.
#if defined(__GNUC__) || defined(__clang__)
#define DEEP_HARBOR_ALWAYS_INLINE __attribute__((always_inline)) inline
#define DEEP_HARBOR_ALWAYS_INLINE_LAMBDA __attribute__((always_inline))
#define DEEP_HARBOR_NEVER_INLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define DEEP_HARBOR_ALWAYS_INLINE __forceinline
#define DEEP_HARBOR_ALWAYS_INLINE_LAMBDA [[msvc::forceinline]]
#define DEEP_HARBOR_NEVER_INLINE __declspec(noinline)
#else
#define DEEP_HARBOR_ALWAYS_INLINE inline
#define DEEP_HARBOR_ALWAYS_INLINE_LAMBDA
#define DEEP_HARBOR_NEVER_INLINE
#endif
