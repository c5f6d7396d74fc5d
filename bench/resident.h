#pragma once
// The resident set of this process, for the memory figures of the benchmarks.
#include <cstdio>
#include <unistd.h>

// Resident set of this process in MiB (Linux); 0 when it cannot be read.
inline double residentMiB() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0.0;
  long pages = 0, resident = 0;
  const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1048576.0) : 0.0;
}
