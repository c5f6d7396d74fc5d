// Checks of the sentence table on its own: shape, unique keys, the long keys
// against the texts the game shows, printf conversions, and values the font
// can draw. Nothing here needs the translator, only the table and the font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "text/i18n_tables.h"
#include "text/render2d.h"

namespace {

using I18N::EXACT;
using I18N::EXACT_PAIR_COUNT;

std::string upperAscii(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Number of UTF-8 code points: every byte that is not a continuation byte.
std::size_t codePoints(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::vector<char32_t> decode(const std::string& s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// The printf conversion letters of a text in order: "%%" is a literal percent,
// flags, width and precision are skipped, and a "%" with nothing after its
// flags contributes nothing.
std::string conversions(const std::string& s) {
  static const std::string flags = "-+ #0123456789.";
  std::string seq;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '%') continue;
    if (s[i + 1] == '%') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < s.size() && flags.find(s[j]) != std::string::npos) ++j;
    if (j < s.size()) seq.push_back(s[j]);
  }
  return seq;
}

// The text with its printf conversions taken out, for the case checks.
std::string withoutConversions(const std::string& s) {
  static const std::string flags = "-+ #0123456789.";
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 1 < s.size()) {
      std::size_t j = i + 1;
      while (j < s.size() && flags.find(s[j]) != std::string::npos) ++j;
      i = j;
      continue;
    }
    out.push_back(s[i]);
  }
  return out;
}

bool isWordByte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Words as the translator splits them, with the byte before and after each.
struct Word {
  std::string text;
  char before;
  char after;
};

std::vector<Word> words(const std::string& s) {
  std::vector<Word> out;
  for (std::size_t i = 0; i < s.size();) {
    if (!isWordByte(s[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < s.size() && isWordByte(s[j])) ++j;
    out.push_back({s.substr(i, j - i), i > 0 ? s[i - 1] : '\0', j < s.size() ? s[j] : '\0'});
    i = j;
  }
  return out;
}

bool hasLowerAscii(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool hasLowerLetter(const std::string& s) {
  for (char32_t cp : decode(s))
    if ((cp >= U'a' && cp <= U'z') || (cp >= U'а' && cp <= U'я') || cp == U'ё') return true;
  return false;
}

// Latin tokens a value must carry over from its key: "Cr", "F1", a key letter
// in brackets such as "(E)" or "[V]", and in the advisor's mixed-case sentences
// every single capital letter that names a key ("press H"); "A" and "I" there
// are plain English words.
std::multiset<std::string> keptTokens(const std::string& key) {
  const bool mixedCase = hasLowerAscii(withoutConversions(key));
  std::multiset<std::string> out;
  for (const Word& w : words(key)) {
    const bool bracketed = (w.before == '(' && w.after == ')') || (w.before == '[' && w.after == ']');
    const bool singleCapital = w.text.size() == 1 && w.text[0] >= 'A' && w.text[0] <= 'Z';
    if (w.text == "Cr" || w.text == "F1" || (bracketed && w.text.size() <= 2) ||
        (mixedCase && singleCapital && w.text != "A" && w.text != "I"))
      out.insert(w.text);
  }
  return out;
}

std::size_t countWord(const std::string& s, const std::string& token) {
  std::size_t n = 0;
  for (const Word& w : words(s))
    if (w.text == token) ++n;
  return n;
}

// Code points the bitmap font has a glyph for.
bool fontDraws(char32_t cp) { return UI::hasGlyph(static_cast<unsigned int>(cp)); }

TEST(ExactTable, HoldsEightyEightPairsThenTheClosingNullPair) {
  for (int i = 0; i < EXACT_PAIR_COUNT; ++i) {
    ASSERT_NE(EXACT[i].en, nullptr) << "row " << i;
    ASSERT_NE(EXACT[i].ru, nullptr) << "row " << i;
    EXPECT_GT(std::string(EXACT[i].en).size(), 0u) << "row " << i;
    EXPECT_GT(std::string(EXACT[i].ru).size(), 0u) << "row " << i;
  }
  EXPECT_EQ(EXACT[EXACT_PAIR_COUNT].en, nullptr);
  EXPECT_EQ(EXACT[EXACT_PAIR_COUNT].ru, nullptr);
}

TEST(ExactTable, NoKeyRepeatsAfterUpperCasing) {
  std::map<std::string, int> seen;
  for (int i = 0; i < EXACT_PAIR_COUNT; ++i) {
    const auto [it, fresh] = seen.emplace(upperAscii(EXACT[i].en), i);
    EXPECT_TRUE(fresh) << "row " << i << " repeats the key of row " << it->second;
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(EXACT_PAIR_COUNT));
}

// A sentence key a star name could spell (one word of letters) is a word of
// WORDS as well, so the sentences star names avoid add no word to those of
// WORDS: a label added to EXACT alone would rename every star that spells
// it; such a label goes into ADDED_WORDS.
TEST(ExactTable, OneWordKeysAreWordsOfTheVocabularyStarNamesAvoid) {
  std::set<std::string> vocabulary;
  for (int i = 0; i < I18N::WORDS_PAIR_COUNT; ++i) vocabulary.insert(upperAscii(I18N::WORDS[i].en));
  const auto nameShaped = [](const std::string& key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\'';
    });
  };
  int oneWord = 0;
  for (int i = 0; i < EXACT_PAIR_COUNT; ++i) {
    const std::string key = EXACT[i].en;
    if (!nameShaped(key)) continue;
    ++oneWord;
    EXPECT_EQ(vocabulary.count(upperAscii(key)), 1u) << "row " << i << ": " << key;
  }
  EXPECT_GT(oneWord, 0);  // "DEPOSIT"
}

TEST(ExactTable, KeysKeepTheGameCase) {
  // Advisor sentences, status lines and news are keyed as the game writes
  // them; two news lines carry a typographic dash.
  int withLower = 0;
  int withDash = 0;
  for (int i = 0; i < EXACT_PAIR_COUNT; ++i) {
    const std::string key = EXACT[i].en;
    if (hasLowerAscii(key)) ++withLower;
    if (key.find("\u2014") != std::string::npos) ++withDash;
  }
  EXPECT_EQ(withLower, 79);
  EXPECT_EQ(withDash, 2);
}

TEST(ExactTable, LongKeysMatchTheShownTextsRowByRow) {
  struct Long {
    int row;
    const char* start;
    std::size_t length;
  };
  const Long rows[] = {
      {0, "ONE GLOBULAR CLUSTER.", 193},
      {1, "NOTHING OUTRUNS LIGHT.", 176},
      {2, "SO THE REAL CARGO IS KNOWLEDGE.", 171},
      {3, "ONCE A MILLENNIUM THE BANKS RECONCILE THE WHOLE CLUSTER AND", 163},
      {4, "ONE HULL. ONE LICENCE.", 84},
      {12, "The tanks are dry, Master.", 139},
      {13, "The licence is a lease, not a gift.", 187},
      {17, "With your trading licence you can perform HIGH-FREQUENCY", 83},
      {18, "A periodic table based on standard supersymmetrical model is", 102},
      {22, "The local model finds nothing here worth a hold, Master.", 154},
      {24, "Where to sell is a question the ledger answers, Master:", 158},
      {25, "Nothing crosses the void for free, though.", 120},
      {26, "Fuel in the bunker is what BURNS.", 182},
      {27, "In port the short answer is the BUY FUEL+PROP button on the market window:", 125},
      {28, "The long answer is these arrows.", 175},
      {29, "THROTTLE decides what you spend:", 211},
      {30, "Name a destination, then press OPTIMAL and I will set both", 167},
      {31, "Read the tanks before every hop, Master.", 188},
      {32, "A dead engine raises a beacon, and it travels at the speed", 209},
      {33, "Hear one yourself and press H.", 206},
      {34, "Ports also post JOBS:", 116},
      {35, "Weigh every job in credits per year of flight against what a", 129},
      {36, "Your name is the ceiling of everything:", 120},
      {37, "Press L to fall into the system itself.", 151},
      {38, "When the vault allows it, press C and buy a system outright.", 141},
      {39, "Finally, the new technology of applied color", 91},
      {40, "They are still prototypes and very rare.", 81},
      {42, "F1 lists every control.", 88},
      {44, "No report yet, Master:", 135},
      {49, "I ran the model, Master, and it comes back empty:", 123},
      {50, "The bunker is dry, Master:", 108},
      // The local-flight HUD draws its key line with four blanks between
      // "TAB LOCK" and "C VIEW", two more than the 94 of the shorter spelling.
      {63, "W/S THRUST  A/D YAW  R/F PITCH  Q/E ROLL  SHIFT WARP  M MINE", 96},
  };
  for (const Long& l : rows) {
    const std::string key = EXACT[l.row].en;
    EXPECT_EQ(key.rfind(l.start, 0), 0u) << "row " << l.row << " starts " << key.substr(0, 40);
    EXPECT_EQ(codePoints(key), l.length) << "row " << l.row;
    EXPECT_EQ(conversions(key), "") << "row " << l.row;
  }
  EXPECT_NE(std::string(EXACT[63].en).find("TAB LOCK    C VIEW  L EXIT"), std::string::npos);
}

TEST(ExactTable, ConversionScannerFollowsPrintf) {
  EXPECT_EQ(conversions("%s goes for %.2f in %s, %.0f Cr"), "sfsf");
  EXPECT_EQ(conversions("%-5s %6.0F %3.0F%%"), "sFF");
  EXPECT_EQ(conversions("100%% sure"), "");
  EXPECT_EQ(conversions("ends in %"), "");
  EXPECT_EQ(conversions("only flags %-+ "), "");
  EXPECT_EQ(conversions("%d then %u"), "du");
  EXPECT_NE(conversions("%s at %.2f"), conversions("%.2f at %s"));
}

TEST(ExactTable, FormatsKeepTheirConversionsInOrder) {
  const std::set<int> formatRows = {6, 7, 8, 16, 20, 21, 23, 43, 45, 46, 47, 48, 51, 102, 110};
  for (int i = 0; i < EXACT_PAIR_COUNT; ++i) {
    const std::string key = EXACT[i].en;
    const std::string value = EXACT[i].ru;
    EXPECT_EQ(conversions(key), conversions(value)) << "row " << i << ": " << key;
    EXPECT_EQ(!conversions(key).empty(), formatRows.count(i) == 1) << "row " << i;
  }
  EXPECT_EQ(conversions(EXACT[43].en), "sffsfff");
  EXPECT_EQ(conversions(EXACT[51].ru), "F");
}

TEST(ExactTable, ValuesKeepKeyLettersAndTheCurrencySign) {
  for (int i = 0; i < EXACT_PAIR_COUNT; ++i) {
    const std::string key = EXACT[i].en;
    const std::string value = EXACT[i].ru;
    const std::multiset<std::string> tokens = keptTokens(key);
    for (const std::string& t : std::set<std::string>(tokens.begin(), tokens.end()))
      EXPECT_EQ(countWord(value, t), tokens.count(t)) << "row " << i << " token " << t;
  }
  // The rule above is not vacuous: these rows name keys, money and F1.
  EXPECT_EQ(keptTokens(EXACT[33].en).count("H"), 1u);
  EXPECT_EQ(keptTokens(EXACT[37].en).size(), 3u);
  EXPECT_EQ(keptTokens(EXACT[43].en).count("Cr"), 1u);
  EXPECT_EQ(keptTokens(EXACT[96].en).size(), 2u);
  EXPECT_EQ(keptTokens(EXACT[42].en), (std::multiset<std::string>{"F1", "V"}));
}

TEST(ExactTable, UpperCaseKeysHaveUpperCaseValues) {
  int upperKeys = 0;
  for (int i = 0; i < EXACT_PAIR_COUNT; ++i) {
    if (hasLowerAscii(withoutConversions(EXACT[i].en))) continue;
    ++upperKeys;
    EXPECT_FALSE(hasLowerLetter(withoutConversions(EXACT[i].ru))) << "row " << i << ": " << EXACT[i].ru;
  }
  EXPECT_EQ(upperKeys, 40);  // the mixed-case keys aside
}

TEST(ExactTable, ValuesUseOnlyCharactersTheFontDraws) {
  // A character the font lacks is allowed only where the English key shows
  // the very same one.
  for (int i = 0; i < EXACT_PAIR_COUNT; ++i) {
    const std::vector<char32_t> key = decode(EXACT[i].en);
    for (char32_t cp : decode(EXACT[i].ru)) {
      if (fontDraws(cp)) continue;
      EXPECT_NE(std::find(key.begin(), key.end(), cp), key.end())
          << "row " << i << " has U+" << std::hex << static_cast<unsigned>(cp);
    }
  }
  EXPECT_FALSE(fontDraws(U'$'));
  EXPECT_TRUE(fontDraws(U'\u2014'));
  EXPECT_TRUE(fontDraws(U'ё'));
}

}  // namespace
