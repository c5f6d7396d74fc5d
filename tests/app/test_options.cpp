// The command line and the smoke switch: test order, seed forcing and
// parsing, the environment values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace {

// Puts a program name in front as argv[0], as main would receive it; the default randomSeed 991
// shows in the results whenever no option set the seed, and a null env stands for the variable
// being unset.
LaunchOptions scan(std::vector<const char*> args, const char* env = nullptr, uint32_t randomSeed = 991) {
  args.insert(args.begin(), "vantorellis");
  return scanLaunchOptions(static_cast<int>(args.size()), args.data(), randomSeed, env);
}

struct ScanCase {
  const char* what;
  std::vector<const char*> args;
  const char* env;
  uint32_t seed;
  bool smoke, localSmoke, shellSmoke, report;
};

// The rows show that --smoke, --localsmoke and --shellsmoke force seed 42 whether they come before
// or after --seed, and that --econreport stops the scan. The environment value turns on smoke mode
// without touching the seed unless it is "0"; an empty string or "00" still counts as set.
TEST(LaunchOptions, ScanTable) {
  const std::vector<ScanCase> cases = {
      {"no arguments: random seed, normal start", {}, nullptr, 991, false, false, false, false},
      {"seed alone", {"--seed", "7"}, nullptr, 7, false, false, false, false},
      {"seed then smoke: 42", {"--seed", "7", "--smoke"}, nullptr, 42, true, false, false, false},
      {"smoke then seed: 42", {"--smoke", "--seed", "7"}, nullptr, 42, true, false, false, false},
      {"seed as the last argument has no effect", {"--seed"}, nullptr, 991, false, false, false, false},
      {"the seed's value is skipped", {"--seed", "--smoke"}, nullptr, 0, false, false, false, false},
      {"localsmoke is also a smoke run", {"--localsmoke"}, nullptr, 42, true, true, false, false},
      {"shellsmoke alone forces 42", {"--seed", "9", "--shellsmoke"}, nullptr, 42, false, false, true, false},
      {"shellsmoke with smoke: both flags", {"--shellsmoke", "--smoke"}, nullptr, 42, true, false, true, false},
      {"unknown arguments are ignored", {"--nope", "-s", "smoke", "--SMOKE"}, nullptr, 991, false, false, false, false},
      {"econreport ends the scan", {"--econreport", "--seed", "5", "--smoke"}, nullptr, 991, false, false, false, true},
      {"econreport after smoke still reports", {"--smoke", "--econreport"}, nullptr, 991, true, false, false, true},
      {"env 0 is a normal start", {}, "0", 991, false, false, false, false},
      {"env 1 is a smoke run that keeps the seed", {}, "1", 991, true, false, false, false},
      {"env 00 counts as set", {"--seed", "7"}, "00", 7, true, false, false, false},
      {"env empty counts as set", {}, "", 991, true, false, false, false},
      {"env with smoke option: 42", {"--smoke"}, "1", 42, true, false, false, false},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.what);
    const LaunchOptions o = scan(c.args, c.env);
    EXPECT_EQ(o.worldSeed, c.seed);
    EXPECT_EQ(o.smokeMode, c.smoke);
    EXPECT_EQ(o.localSmokeMode, c.localSmoke);
    EXPECT_EQ(o.shellSmokeMode, c.shellSmoke);
    EXPECT_EQ(o.econReport, c.report);
  }
}

TEST(LaunchOptions, SeedParsing) {
  // Only leading decimal digits are read ("12abc" gives 12); text that does not start with a
  // digit, even with a sign or a space, gives 0, and anything above 4294967295 is held at that
  // value rather than wrapping.
  const std::vector<std::pair<const char*, uint32_t>> cases = {
      {"", 0},
      {"abc", 0},
      {"-5", 0},
      {" 5", 0},
      {"+5", 0},
      {"12abc", 12},
      {"0", 0},
      {"4294967295", 4294967295U},
      {"4294967296", 4294967295U},
      {"99999999999", 4294967295U},
      {"999999999999999999999999999", 4294967295U},
  };
  for (const auto& [text, want] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parseSeedArgument(text), want);
  }
  // A null pointer, the case of --seed given as the last argument, also gives 0.
  EXPECT_EQ(parseSeedArgument(nullptr), 0U);
}

}  // namespace
