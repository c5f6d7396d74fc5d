#pragma once
// The command line and the smoke switch of the environment, read once at
// start-up into the launch options.
#include <cstdint>

struct LaunchOptions {
  uint32_t worldSeed = 0;       // the world to build (42 in any smoke run the options ask for)
  bool smokeMode = false;       // --smoke, --localsmoke or VANTORELLIS_SMOKE
  bool localSmokeMode = false;  // --localsmoke
  bool shellSmokeMode = false;  // --shellsmoke
  bool econReport = false;      // --econreport: print the report and end; the scan stopped there
};

// The value of --seed: 0 unless the text starts with a decimal digit, else
// its leading digits, anything above 4294967295 (overflow included) giving
// 4294967295.
uint32_t parseSeedArgument(const char* text);

// Scans argv[1..argc-1]; every test is made against every argument, in the
// order --localsmoke, --smoke, --econreport, --shellsmoke, --seed (which
// takes the next argument as its value). Unknown arguments are ignored.
// randomSeed is the seed drawn before the scan; smokeEnv is the value of
// VANTORELLIS_SMOKE, null when it is not set (set to anything but exactly
// "0", empty included, it asks for a smoke run and keeps the seed).
LaunchOptions scanLaunchOptions(int argc, const char* const argv[], uint32_t randomSeed, const char* smokeEnv);
