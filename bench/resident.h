#pragma once
// The resident set of this process, for the memory figures of the benchmarks.
#include <cstdio>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Resident set of this process in MiB (Linux); 0 when it cannot be read.
inline double residentMiB() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0.0;
  long pages = 0, resident = 0;
  const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1048576.0) : 0.0;
}

// Bytes the allocator has handed out and not yet had back, in MiB (glibc);
// 0 when unknown. Unlike the resident set it does not depend on what earlier
// work freed and left for reuse, so its difference before and after making
// a world is that world's own heap.
inline double heapInUseMiB() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / 1048576.0;
#else
  return 0.0;
#endif
}
