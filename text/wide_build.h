#pragma once
// Marks a hot function to be compiled twice, for processors with AVX2 and
// for any other x86-64, the loader picking one when the program starts.
// Such functions run the same operations on the same lanes either way (AVX2
// brings no fused multiply-add), so both copies give the same numbers.
//
// ThreadSanitizer cannot start a program whose functions the loader
// chooses, so its builds keep the one portable copy; they also run the
// tests that compare these functions with plain code.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define WIDE_BUILD __attribute__((target_clones("avx2", "default")))
#else
#define WIDE_BUILD
#endif
