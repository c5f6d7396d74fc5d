// The twin test pattern itself: a case whose forms part reports once, with
// its count of differences and the first few of them by place, however long
// its lists; and a table stops after a few failing cases.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/plain_twin.h"
#include "world/element.h"

namespace {

// The failures a run reports, caught so that they do not fail this test.
std::vector<std::string> twinFailuresOf(const std::function<void()>& run) {
  ::testing::TestPartResultArray results;
  {
    const ::testing::ScopedFakeTestPartResultReporter catcher(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    run();
  }
  std::vector<std::string> messages;
  for (int i = 0; i < results.size(); ++i) messages.push_back(results.GetTestPartResult(i).message());
  return messages;
}

// One case: how the fast form's result strays from the plain one.
struct PatternRow {
  std::string name;
  int count;           // the fast form's count (the plain one's is 3)
  int strayValues;     // values, from the first, that the fast form gets wrong
  double last;         // the fast form's last value (the plain one's is +0)
  bool wrongParcels;   // each of two parcels differs in name and amount
  bool shortList;      // the fast form's value list lacks its last element
  bool sameNaN = false;  // value 5 is the same NaN in both
};
struct PatternResult {
  int count = 3;
  std::vector<double> values;
  std::vector<Resource> parcels;
};

constexpr int TWIN_VALUES = 100000;

PatternResult twinPlain(const PatternRow& row) {
  PatternResult r;
  r.values.assign(TWIN_VALUES, 1.0);
  r.values.back() = 0.0;
  r.parcels = {Resource("H", 1.0), Resource("He", 2.0)};
  if (row.sameNaN) r.values[5] = std::numeric_limits<double>::quiet_NaN();
  return r;
}

PatternResult twinFast(const PatternRow& row) {
  PatternResult r = twinPlain(row);
  r.count = row.count;
  for (int i = 0; i < row.strayValues; ++i) r.values[static_cast<size_t>(i)] = 2.0;
  r.values.back() = row.last;
  if (row.wrongParcels) r.parcels = {Resource("Li", 1.5), Resource("Be", 2.5)};
  if (row.shortList) r.values.pop_back();
  return r;
}

void compareTwins(const plaintwin::Same& same, const PatternResult& fast, const PatternResult& plain) {
  same("count", fast.count, plain.count);
  same("values", fast.values, plain.values);
  same("parcels", fast.parcels, plain.parcels);
}

TEST(PlainTwin, AFailingCaseReportsOnceWithItsCountAndFirstDifferences) {
  struct Expected {
    PatternRow row;
    std::string message;  // "" when the forms agree
  };
  const std::vector<Expected> table = {
      {{"agree", 3, 0, 0.0, false, false}, ""},
      {{"the same NaN", 3, 0, 0.0, false, false, true}, ""},
      {{"minus zero", 3, 0, -0.0, false, false},
       "case \"minus zero\": 1 difference from the plain form:\n"
       "  values[99999]: fast -0, plain 0 (bits 8000000000000000 and 0)"},
      {{"every value", 4, TWIN_VALUES - 1, 0.0, true, false},
       "case \"every value\": 100004 differences from the plain form, the first 5:\n"
       "  count: fast 4, plain 3\n"
       "  values[0]: fast 2, plain 1 (bits 4000000000000000 and 3ff0000000000000)\n"
       "  values[1]: fast 2, plain 1 (bits 4000000000000000 and 3ff0000000000000)\n"
       "  values[2]: fast 2, plain 1 (bits 4000000000000000 and 3ff0000000000000)\n"
       "  values[3]: fast 2, plain 1 (bits 4000000000000000 and 3ff0000000000000)"},
      {{"parcels and a short list", 3, 0, 0.0, true, true},
       "case \"parcels and a short list\": 5 differences from the plain form:\n"
       "  values length: fast 99999, plain 100000\n"
       "  parcels[0] name: fast Li, plain H\n"
       "  parcels[0] amount: fast 1.5, plain 1 (bits 3ff8000000000000 and 3ff0000000000000)\n"
       "  parcels[1] name: fast Be, plain He\n"
       "  parcels[1] amount: fast 2.5, plain 2 (bits 4004000000000000 and 4000000000000000)"},
  };
  for (const Expected& e : table) {
    const std::vector<std::string> failures = twinFailuresOf(
        [&] { plaintwin::expectSameAsPlain(std::vector<PatternRow>{e.row}, twinFast, twinPlain, compareTwins); });
    if (e.message.empty()) {
      EXPECT_TRUE(failures.empty()) << e.row.name << ": " << failures.front();
    } else {
      ASSERT_EQ(failures.size(), 1u) << e.row.name;
      EXPECT_EQ(failures.front(), "Failed\n" + e.message);
    }
  }
}

TEST(PlainTwin, ATableStopsAfterFiveFailingCases) {
  // Eight cases, the second agreeing: five failing cases are reported, then
  // the table stops; the last two cases never run.
  std::vector<PatternRow> rows;
  for (int i = 0; i < 8; ++i) rows.push_back({"case " + std::to_string(i), i == 1 ? 3 : 9, 0, 0.0, false, false});
  std::vector<std::string> ran;
  const auto fastOf = [&ran](const PatternRow& r) {
    ran.push_back(r.name);
    return twinFast(r);
  };
  const std::vector<std::string> failures =
      twinFailuresOf([&] { plaintwin::expectSameAsPlain(rows, fastOf, twinPlain, compareTwins); });
  ASSERT_EQ(failures.size(), 6u);
  for (int k = 0; k < 5; ++k) {
    const std::string name = "case " + std::to_string(k < 1 ? k : k + 1);
    EXPECT_EQ(failures[static_cast<size_t>(k)],
              "Failed\ncase \"" + name + "\": 1 difference from the plain form:\n  count: fast 9, plain 3");
  }
  EXPECT_EQ(failures.back(), "Failed\nstopped after 5 failing cases; 2 later cases not run");
  EXPECT_EQ(ran, (std::vector<std::string>{"case 0", "case 1", "case 2", "case 3", "case 4", "case 5"}));
}

}  // namespace
