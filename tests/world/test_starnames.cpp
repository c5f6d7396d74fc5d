#include "world/starnames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <type_traits>

#include "text/i18n.h"

namespace {

// The index has a type of its own: a call with seed and index swapped, or
// with a bare integer for the index, must not compile.
static_assert(std::is_invocable_v<decltype(&starNameFor), std::uint32_t, StarIndex>);
static_assert(!std::is_invocable_v<decltype(&starNameFor), StarIndex, std::uint32_t>);
static_assert(!std::is_invocable_v<decltype(&starNameFor), std::uint32_t, std::uint64_t>);
static_assert(!std::is_invocable_v<decltype(&starNameFor), int, int>);

std::string suffixOf(const std::string& name) { return name.substr(name.rfind('-') + 1); }

TEST(StarNames, SampleNamesOfWorldSeed42) {
  EXPECT_EQ(starNameFor(42, StarIndex(2)), "Totril-2");
  EXPECT_EQ(starNameFor(42, StarIndex(11)), "Ga'vudro-11");
}

// Names of world 42 worked out by a separate implementation of the generator,
// written from the procedure alone, each through a rarer path: an onset that
// clashed with the letter before it and was picked again (9), a word of two
// letters that failed its attempt (43), a two-letter coda that did not fit and
// ended the word (243), an onset whose three replacements all clashed, so
// that the fourth pick was taken unchecked (25719, and 31061 where it doubles
// the "m" before it), and a first word that is an interface word ("Sound" at
// 1516, "Bond" at 2095) and was drawn again. A change of the interface
// dictionaries that renames stars of saved worlds shows up here too.
TEST(StarNames, NamesThroughTheRarerPathsOfTheGenerator) {
  const struct {
    std::uint64_t index;
    const char* name;
  } cases[] = {
      {9, "Argind-9"},          {43, "Atuse-43"},         {243, "Dea'hotpa-243"},
      {1516, "Dust-1516"},      {2095, "Lonaman-2095"},   {25719, "Idamdu-25719"},
      {31061, "Pimmesk-31061"},
  };
  for (const auto& c : cases) EXPECT_EQ(starNameFor(42, StarIndex(c.index)), c.name) << c.index;
}

// Every name of whole worlds, as a digest (FNV-1a over the names, each ended
// by a line feed), so that a change of the vocabulary star names avoid, or of
// the generator, which renames any star of these worlds fails here. The
// worlds hold stars that spell words added to the word table after the names
// were first drawn, and keep those names: "Lot" ("1 lot"), "Gave", "Above"
// and "Danger".
TEST(StarNames, WholeWorldsKeepEveryName) {
  const struct {
    std::uint32_t seed;
    std::uint64_t digest;
    std::uint64_t index;  // a star that spells a word added since
    const char* name;
  } worlds[] = {
      {42, 0x8f96b394fd50aa88ULL, 8124, "Lot-8124"},
      {3000000000u, 0x9ac6e4a0c77deba7ULL, 473, "Lot-473"},
      {1, 0x4ecfb7a06aab07feULL, 423, "Gave-423"},
      {272, 0xcb6a6b3c3fa0ab92ULL, 4364, "Above-4364"},
      {608, 0x00255fa5a2533faeULL, 3492, "Danger-3492"},
      {7, 0x586f767bd9dd44d8ULL, 0, nullptr},
      {1962397935u, 0x2dab9d5b85c58805ULL, 0, nullptr},
  };
  for (const auto& w : worlds) {
    SCOPED_TRACE(w.seed);
    if (w.name != nullptr) {
      EXPECT_EQ(starNameFor(w.seed, StarIndex(w.index)), w.name);
    }
    std::uint64_t digest = 0xcbf29ce484222325ULL;
    for (std::uint64_t i = 0; i < 8192; ++i) {
      for (const char c : starNameFor(w.seed, StarIndex(i)) + "\n") {
        digest = (digest ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
      }
    }
    EXPECT_EQ(digest, w.digest) << std::hex << digest;
  }
}

// A seed and an index name the same star on every build and in any order
// of calls: names taken once from the generator, pinned (the lowest and
// highest seeds, the first stars, a star of the middle, the last of the
// standard world and the last a cluster may hold), asked for forwards and
// then backwards.
TEST(StarNames, SameSeedAndIndexGiveTheSameName) {
  const struct {
    std::uint32_t seed;
    std::uint64_t index;
    const char* name;
  } pinned[] = {
      {0u, 0, "Esk-0"},                  {0u, 1, "Maulton-1"},           {0u, 777, "Li'kupai-777"},
      {0u, 8191, "Favir-8191"},          {0u, 65533, "Ahi-65533"},       {1u, 0, "Rar'gasa-0"},
      {1u, 1, "Hobe-1"},                 {1u, 777, "Bafamou-777"},       {1u, 8191, "Miplife-8191"},
      {1u, 65533, "Geget-65533"},        {42u, 0, "Mouss-0"},            {42u, 1, "Chul-1"},
      {42u, 777, "Slurzeli-777"},        {42u, 8191, "Marka-8191"},      {42u, 65533, "Nuhou-65533"},
      {0xFFFFFFFFu, 0, "Nutvalko-0"},    {0xFFFFFFFFu, 1, "Vukbachax-1"}, {0xFFFFFFFFu, 777, "Ketia-777"},
      {0xFFFFFFFFu, 8191, "Zuntir-8191"}, {0xFFFFFFFFu, 65533, "Zoniar-65533"},
  };
  for (const auto& p : pinned) EXPECT_EQ(starNameFor(p.seed, StarIndex(p.index)), p.name) << p.seed << " " << p.index;
  for (auto p = std::rbegin(pinned); p != std::rend(pinned); ++p) {
    EXPECT_EQ(starNameFor(p->seed, StarIndex(p->index)), p->name) << p->seed << " " << p->index;
  }
  // The seed matters: two worlds do not share their list of names.
  int same = 0;
  for (std::uint64_t i = 0; i < 200; ++i) {
    if (starNameFor(1, StarIndex(i)) == starNameFor(2, StarIndex(i))) ++same;
  }
  EXPECT_LT(same, 20);
}

TEST(StarNames, GeneratedNamesHaveTheDocumentedShape) {
  std::set<std::string> names;
  int typical = 0;
  const int count = 4000;
  for (int i = 0; i < count; ++i) {
    const std::string name = starNameFor(42, StarIndex(static_cast<std::uint64_t>(i)));
    ASSERT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(suffixOf(name), std::to_string(i)) << name;

    const std::string stem = starNameStem(name);
    // At most 11 characters before the suffix (13 when the sixth attempt's
    // word had a vowel and "n" added), at least 3.
    EXPECT_GE(stem.size(), 3u) << name;
    EXPECT_LE(stem.size(), 13u) << name;
    if (stem.size() >= 4 && stem.size() <= 8) ++typical;

    EXPECT_TRUE(stem[0] >= 'A' && stem[0] <= 'Z') << name;
    for (std::size_t k = 1; k < stem.size(); ++k) {
      const char c = stem[k];
      EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '\'') << name;
    }
    // The apostrophe only ever follows the first syllable.
    EXPECT_NE(stem.back(), '\'') << name;
    EXPECT_FALSE(I18N::isInterfaceWord(stem)) << name;
  }
  EXPECT_GT(typical, count * 3 / 4);
}

TEST(StarNames, StemIsTheTextBeforeTheLastDash) {
  const struct {
    const char* name;
    const char* stem;
  } cases[] = {
      {"Totril-2", "Totril"},   {"Ga'vudro-11", "Ga'vudro"}, {"Totril", "Totril"},
      {"-5", "-5"},             {"", ""},                    {"New-Hope-12", "New-Hope"},
      {"Trailing-", "Trailing"}, {"a-", "a"},                {"-", "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(starNameStem(c.name), c.stem) << c.name;
}

TEST(StarNames, CyrillicTransliteration) {
  const struct {
    const char* latin;
    const char* cyrillic;
  } cases[] = {
      {"Strofaim", "Строфайм"},  // "str" and "ai" are taken whole
      {"Chex", "Чекс"},          // "ch" before "c" and "h"; x becomes two letters
      {"Totril", "Тотрил"},
      {"Ga'vudro", "Га'вудро"},  // the apostrophe is copied
      {"Tsaishou", "Цайшоу"},
      {"STR", "Стр"},            // case is ignored when matching
      {"quay", "Куаи"},
      {"Wojez", "Вожез"},
      {"st", "Ст"},              // "str" does not fit in the text that remains
      {"New Hope 7", "Нев хопе 7"},  // only the very first letter is capitalised
      {"xi", "Кси"},
      {"123", "123"},            // a text without letters is itself
      {"", ""},
      {"Жук", "Жук"},            // non-ASCII bytes are copied unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(starNameCyrillic(c.latin), c.cyrillic) << c.latin;
}

TEST(StarNames, CapitaliseFirstLetter) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"a", "A"},
      {"zed", "Zed"},
      {"Zed", "Zed"},
      {"", ""},
      {"'a", "'a"},
      {"1x", "1x"},
      {"абв", "Абв"},
      {"пух", "Пух"},
      {"рак", "Рак"},
      {"яма", "Яма"},
      {"ё", "ё"},              // outside а..я: left alone
      {"Я", "Я"},
      {std::string("\xD0"), std::string("\xD0")},  // half a letter: nothing is read past the end
      {std::string("\xD1"), std::string("\xD1")},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    capitaliseFirst(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

}  // namespace
