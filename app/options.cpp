/*
 * Reads the --seed value and scans the arguments into launch options; the smoke switches, whether
 * given on the command line or in the environment, are applied after the loop so they see every
 * argument.
 */
#include "app/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

uint32_t parseSeedArgument(const char* text) {
  // strtoull would accept leading spaces or a minus sign; this digit test rejects them first.
  if (text == nullptr || text[0] < '0' || text[0] > '9') return 0;
  errno = 0;
  const unsigned long long v = std::strtoull(text, nullptr, 10);
  if (errno == ERANGE || v > 4294967295ULL) return 4294967295U;
  return static_cast<uint32_t>(v);
}

LaunchOptions scanLaunchOptions(int argc, const char* const argv[], uint32_t randomSeed, const char* smokeEnv) {
  LaunchOptions o;
  o.worldSeed = randomSeed;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (a == nullptr) continue;
    if (std::strcmp(a, "--localsmoke") == 0) {
      o.smokeMode = true;
      o.localSmokeMode = true;
    }
    if (std::strcmp(a, "--smoke") == 0) o.smokeMode = true;
    if (std::strcmp(a, "--econreport") == 0) {
      o.econReport = true;
      // Returning here skips the smoke seed of 42 and the environment check.
      return o;
    }
    if (std::strcmp(a, "--shellsmoke") == 0) o.shellSmokeMode = true;
    if (std::strcmp(a, "--seed") == 0 && i + 1 < argc) {
      o.worldSeed = parseSeedArgument(argv[i + 1]);
      ++i;
    }
  }
  // Applied after the scan, so "--seed 7 --smoke" still builds world 42.
  if (o.smokeMode || o.shellSmokeMode) o.worldSeed = 42;
  if (smokeEnv != nullptr && std::strcmp(smokeEnv, "0") != 0) o.smokeMode = true;
  return o;
}
