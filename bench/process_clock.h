#pragma once
// The processor time of the whole process (every thread), for the figures
// that count what the helper threads spend as well as the caller.
#include <time.h>

inline double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}
