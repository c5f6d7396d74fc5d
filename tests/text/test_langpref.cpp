// The interface language and its preference file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "text/i18n.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder and starts and ends in English, so no test depends on a file or a
// language left behind by another test.
class LanguagePreference : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name go into the folder name, so separate runs and separate
    // tests never share one preference file.
    dir_ = fs::temp_directory_path() /
           ("vantorellis_langpref_" + std::to_string(::getpid()) + "_" + info->name());
    // Clears anything left under the same name before the folder is made again.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "vantorellis.save.lang").string();
    // The language is global I18N state; resetting it here is what the first test checks as the
    // starting language.
    I18N::setLang(I18N::Lang::English);
  }
  void TearDown() override {
    I18N::setLang(I18N::Lang::English);
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }

  void writeFile(const std::string& bytes) const {
    // Truncating means a shorter write fully replaces longer earlier content.
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string readFile() const {
    std::ifstream in(path_, std::ios::binary);
    // Reads every byte, NULs included, so the saved content can be compared exactly.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The language the file selects, starting from the given one.
  I18N::Lang loadFrom(I18N::Lang start) const {
    // Setting the start first shows whether loadPreference changed the language or left it as it
    // was.
    I18N::setLang(start);
    I18N::loadPreference(path_);
    return I18N::lang();
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(LanguagePreference, EnglishAtStartAndSetLangSwitches) {
  EXPECT_EQ(I18N::lang(), I18N::Lang::English);
  I18N::setLang(I18N::Lang::Russian);
  EXPECT_EQ(I18N::lang(), I18N::Lang::Russian);
  // The two languages are pinned to the values 0 and 1.
  EXPECT_EQ(static_cast<int>(I18N::Lang::English), 0);
  EXPECT_EQ(static_cast<int>(I18N::Lang::Russian), 1);
}

TEST_F(LanguagePreference, OnlyTheFirstByteCounts) {
  struct Case {
    std::string bytes;
    I18N::Lang expected;
  };
  // Only a first byte of 'r' or 'R' selects Russian. Any other first byte selects English,
  // including a blank, a newline, a NUL, a UTF-8 lead byte or a byte-order mark. For example, "
  // ru\n" starts with 0x20 and so gives English.
  const Case cases[] = {
      {"ru\n", I18N::Lang::Russian},
      {"r", I18N::Lang::Russian},
      {"R", I18N::Lang::Russian},
      {"Russian, please", I18N::Lang::Russian},
      {"rx\r\n\0\0garbage", I18N::Lang::Russian},
      {"en\n", I18N::Lang::English},
      {"e", I18N::Lang::English},
      {" ru\n", I18N::Lang::English},
      {"\nru", I18N::Lang::English},
      {std::string("\0ru", 3), I18N::Lang::English},
      {"\xD1\x80у", I18N::Lang::English},  // a Cyrillic letter is not "r"
      {"\xD2", I18N::Lang::English},         // "R" with bit 0x80 set
      {"\x72\xff\xfe", I18N::Lang::Russian},
      {"\xef\xbb\xbfru\n", I18N::Lang::English},  // a byte-order mark comes first
  };
  for (const Case& c : cases) {
    writeFile(c.bytes);
    // Trying both starting languages shows that the result comes from the file and not from the
    // earlier state.
    for (I18N::Lang start : {I18N::Lang::English, I18N::Lang::Russian}) {
      // The first byte is printed as a number because it may not be printable.
      EXPECT_EQ(loadFrom(start), c.expected) << "file starts with byte " << int(static_cast<unsigned char>(c.bytes[0]));
    }
  }
}

TEST_F(LanguagePreference, MissingEmptyOrUnreadableFilesLeaveTheLanguage) {
  // Missing.
  EXPECT_EQ(loadFrom(I18N::Lang::English), I18N::Lang::English);
  // With no file, either starting language stays as it was.
  EXPECT_EQ(loadFrom(I18N::Lang::Russian), I18N::Lang::Russian);
  // Empty.
  writeFile("");
  EXPECT_EQ(loadFrom(I18N::Lang::English), I18N::Lang::English);
  EXPECT_EQ(loadFrom(I18N::Lang::Russian), I18N::Lang::Russian);
  // A folder where the file should be, and a path that cannot exist.
  fs::remove(path_);
  // A directory standing at the file's path must be treated like an unreadable file.
  fs::create_directory(path_);
  EXPECT_EQ(loadFrom(I18N::Lang::Russian), I18N::Lang::Russian);
  EXPECT_EQ(loadFrom(I18N::Lang::English), I18N::Lang::English);
  I18N::setLang(I18N::Lang::Russian);
  // An empty path and a path under folders that do not exist must both leave the language
  // unchanged.
  I18N::loadPreference("");
  I18N::loadPreference((dir_ / "no" / "such" / "folder.lang").string());
  EXPECT_EQ(I18N::lang(), I18N::Lang::Russian);
}

TEST_F(LanguagePreference, HugeFilesAreNotReadWhole) {
  // A sparse file of 4 GiB: reading it whole would take the memory or the
  // time of the whole test run.
  writeFile("ru\n");
  // Resizing to 4 << 30 = 4294967296 bytes pads the file after the three written bytes, so the
  // first byte stays 'r'.
  fs::resize_file(path_, std::uintmax_t{4} << 30);
  EXPECT_EQ(loadFrom(I18N::Lang::English), I18N::Lang::Russian);
  writeFile("en\n");
  fs::resize_file(path_, std::uintmax_t{4} << 30);
  EXPECT_EQ(loadFrom(I18N::Lang::Russian), I18N::Lang::English);
}

TEST_F(LanguagePreference, BinaryContentGivesOneOfTheTwoLanguages) {
  // Each pass fills 4096 bytes from an xorshift generator with shifts 13, 17 and 5. The fixed seed
  // makes runs repeat, and x carries on between passes, so each first byte gets different
  // following bytes.
  std::string bytes(4096, '\0');
  std::uint32_t x = 2463534242u;
  for (int first = 0; first < 256; ++first) {
    for (char& b : bytes) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      b = static_cast<char>(x & 0xff);
    }
    // Overwriting byte 0 covers every value from 0 to 255 as the first byte.
    bytes[0] = static_cast<char>(first);
    writeFile(bytes);
    const I18N::Lang expected = (first == 'r' || first == 'R') ? I18N::Lang::Russian : I18N::Lang::English;
    EXPECT_EQ(loadFrom(I18N::Lang::Russian), expected) << first;
    EXPECT_EQ(loadFrom(I18N::Lang::English), expected) << first;
  }
}

TEST_F(LanguagePreference, SaveWritesThreeBytesAndRoundTrips) {
  // Two switches from the menu: each rewrites the file.
  I18N::setLang(I18N::Lang::Russian);
  I18N::savePreference(path_);
  // The saved file must be exactly a two-letter code and a newline.
  EXPECT_EQ(readFile(), "ru\n");
  EXPECT_EQ(loadFrom(I18N::Lang::English), I18N::Lang::Russian);

  I18N::setLang(I18N::Lang::English);
  I18N::savePreference(path_);
  EXPECT_EQ(readFile(), "en\n");
  EXPECT_EQ(loadFrom(I18N::Lang::Russian), I18N::Lang::English);

  // Rewriting replaces a longer file whole.
  writeFile(std::string(1000, 'x'));
  I18N::setLang(I18N::Lang::Russian);
  I18N::savePreference(path_);
  EXPECT_EQ(readFile(), "ru\n");
  EXPECT_EQ(fs::file_size(path_), 3u);

  // A private file stays private.
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
  I18N::setLang(I18N::Lang::English);
  I18N::savePreference(path_);
  EXPECT_EQ(readFile(), "en\n");
  EXPECT_EQ(fs::status(path_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(LanguagePreference, UnwritableFileIsLeftAloneSilently) {
  const std::string missingFolder = (dir_ / "no" / "such" / "folder.lang").string();
  I18N::setLang(I18N::Lang::Russian);
  // Saving to an unreachable path must neither throw nor create the missing folders.
  I18N::savePreference(missingFolder);
  I18N::savePreference("");
  EXPECT_FALSE(fs::exists(missingFolder));
  // A folder in the way is not replaced.
  fs::create_directory(path_);
  I18N::savePreference(path_);
  EXPECT_TRUE(fs::is_directory(path_));
  EXPECT_EQ(I18N::lang(), I18N::Lang::Russian);
}

}  // namespace
