// The span loops are built twice, for AVX2 and for the baseline; the loader picks one for the
// processor it runs on. Sanitizer builds keep one copy (their start-up runs after the loader's
// choice would).
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MV_RENDER_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MV_RENDER_SANITIZED 1
#endif

#if defined(__x86_64__) && !defined(MV_RENDER_SANITIZED)
#define MV_SPAN_LOOPS __attribute__((target_clones("avx2", "default")))
#else
#define MV_SPAN_LOOPS
#endif
