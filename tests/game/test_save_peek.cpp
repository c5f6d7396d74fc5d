// The year of a save read from the start of its file alone: every version the
// game loads, and crafted starts that must give no year rather than a wrong
// one (a value cut off by the bytes read, a header of another version, a
// time out of range), and files that are not regular files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/save_peek.h"
#include "tests/game/save_world.h"

namespace {

// The save text of the rich world with its clock at the given year.
std::string peekSaveTextAt(double year) {
  Game g = saveworld::richWorld();
  g.time = year;
  return saveworld::saveText(g);
}

// The text with its first line's version replaced.
std::string peekWithVersion(std::string text, int version) {
  const std::size_t at = std::string("VANTORELLIS_SAVE ").size();
  const std::size_t end = text.find(' ', at);
  return text.replace(at, end - at, std::to_string(version));
}

// The text with the first value of its TIME line replaced.
std::string peekWithTime(std::string text, const std::string& value) {
  const std::size_t at = text.find("\nTIME ") + 6;
  const std::size_t end = text.find(' ', at);
  return text.replace(at, end - at, value);
}

}  // namespace

TEST(SavePeek, EveryVersionTheGameLoadsGivesItsYear) {
  const std::string text = peekSaveTextAt(590.25);
  for (int version = SAVE_OLDEST_VERSION; version <= SAVE_VERSION; ++version) {
    SCOPED_TRACE(version);
    const std::optional<double> year = savedYearIn(peekWithVersion(text, version));
    ASSERT_TRUE(year.has_value());
    EXPECT_EQ(*year, 590.25);
  }
  // The year stands well within the bytes read, also with tabs for blanks.
  EXPECT_LT(text.find("\nTIME "), SAVE_PEEK_BYTES / 2);
  EXPECT_EQ(savedYearIn(text.substr(0, SAVE_PEEK_BYTES)), 590.25);
  std::string tabs = text;
  for (char& c : tabs) {
    if (c == ' ') c = '\t';
  }
  EXPECT_EQ(savedYearIn(tabs.substr(0, SAVE_PEEK_BYTES)), 590.25);
  EXPECT_EQ(savedYearIn(peekWithTime(text, "0")), 0.0);
}

// Each crafted start gives no year: a wrong one would tell the player that
// another game is replaced.
TEST(SavePeek, CraftedStartsGiveNoYear) {
  const std::string text = peekSaveTextAt(590.25);
  const std::size_t timeAt = text.find("\nTIME ") + 6;
  std::string widened = text;
  widened.insert(timeAt - 6, SAVE_PEEK_BYTES, ' ');  // the year past the bytes read
  std::string shortRng = text;  // the generator's first number taken out
  const std::size_t rngAt = text.find("\nRNG ") + 5;
  shortRng.erase(rngAt, text.find(' ', rngAt) - rngAt + 1);
  struct Case {
    const char* name;
    std::string start;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"not a save", "hello world\n"},
      {"another game's magic", "VANTORELLIS_SAV 21 24\n" + text.substr(text.find('\n') + 1)},
      {"a version too new", peekWithVersion(text, SAVE_VERSION + 1)},
      {"a version too old", peekWithVersion(text, SAVE_OLDEST_VERSION - 1)},
      {"a negative version", peekWithVersion(text, -21)},
      {"too many stars", "VANTORELLIS_SAVE 21 16385\n" + text.substr(text.find('\n') + 1)},
      {"no seed", text.substr(0, text.find("SEED")) + text.substr(text.find("\nRNG ") + 1)},
      {"a generator number short", shortRng},
      {"cut before the year", text.substr(0, timeAt)},
      // "590.25" cut to "590." or "59" would read as another year.
      {"cut inside the year", text.substr(0, timeAt + 2)},
      {"cut after the year's point", text.substr(0, timeAt + 4)},
      {"a negative year", peekWithTime(text, "-1")},
      {"a year past the clock's end", peekWithTime(text, "1e13")},
      {"not a number", peekWithTime(text, "nan")},
      {"infinite", peekWithTime(text, "inf")},
      {"hexadecimal", peekWithTime(text, "0x250")},
      {"a word", peekWithTime(text, "year")},
      {"the year past the bytes read", widened.substr(0, SAVE_PEEK_BYTES)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(savedYearIn(c.start).has_value()) << c.name;
  }
}

// The file's year from at most SAVE_PEEK_BYTES of it; anything but a
// regular file that opens gives none, at once (a FIFO would block a reader).
TEST(SavePeek, FromTheFileOnlyARegularFile) {
  const saveworld::TempFile file("peek.save");
  const std::string text = peekSaveTextAt(590.75);
  ASSERT_GT(text.size(), SAVE_PEEK_BYTES);
  saveworld::writeFile(file.path(), text);
  EXPECT_EQ(savedGameYear(file.path()), 590.75);
  saveworld::writeFile(file.path(), text.substr(0, text.find("\nTIME ") + 8));  // the file ends in the year
  EXPECT_FALSE(savedGameYear(file.path()).has_value());

  EXPECT_FALSE(savedGameYear(file.path() + ".none").has_value());
  const saveworld::TempFile fifo("peek.fifo");
  ASSERT_EQ(::mkfifo(fifo.path().c_str(), 0600), 0);
  EXPECT_FALSE(savedGameYear(fifo.path()).has_value());
  const std::filesystem::path folder = std::filesystem::path(file.path() + ".d");
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(savedGameYear(folder.string()).has_value());
  std::filesystem::remove(folder);
}
