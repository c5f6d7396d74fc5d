// Checks the shape of the translator's word table on its own: the keys the
// dictionary is built from and a few rows whose Russian text the interface
// relies on. Only the table is linked; nothing here goes through the
// translator (which value a repeated key takes is the translator's rule,
// tested with it).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "text/i18n_tables.h"

namespace {

using I18N::WORDS;
using I18N::WORDS_PAIR_COUNT;

std::string wordsUpper(const std::string& s) {
  std::string out = s;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool wordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Number of maximal runs of 0-9, A-Z, a-z and '_' (every other byte separates).
int wordCount(const std::string& s) {
  int n = 0;
  bool in = false;
  for (unsigned char c : s) {
    const bool w = wordByte(c);
    if (w && !in) ++n;
    in = w;
  }
  return n;
}

// Decodes strict UTF-8; false on any malformed, overlong or truncated sequence.
bool decodeUtf8(const std::string& s, std::vector<std::uint32_t>& cps) {
  cps.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    int len = 0;
    std::uint32_t cp = 0;
    if (b < 0x80) {
      len = 1;
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
      cp = b & 0x0F;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (int k = 1; k < len; ++k) {
      const unsigned char c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800)) return false;
    cps.push_back(cp);
    i += len;
  }
  return true;
}

bool cyrillicLetter(std::uint32_t cp) { return cp == 0x401 || cp == 0x451 || (cp >= 0x410 && cp <= 0x44F); }
bool latinLetter(std::uint32_t cp) { return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z'); }

TEST(WordsTable, EveryPairIsPresentAndWellFormed) {
  std::vector<std::uint32_t> cps;
  for (int i = 0; i < WORDS_PAIR_COUNT; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    ASSERT_NE(WORDS[i].en, nullptr);
    ASSERT_NE(WORDS[i].ru, nullptr);
    const std::string en = WORDS[i].en;
    const std::string ru = WORDS[i].ru;
    EXPECT_FALSE(en.empty());
    EXPECT_FALSE(ru.empty());
    EXPECT_GE(wordCount(en), 1);
    // Keys are plain printable ASCII without surrounding blanks.
    for (unsigned char c : en) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << en;
    EXPECT_NE(en.front(), ' ');
    EXPECT_NE(en.back(), ' ');
    EXPECT_NE(ru.front(), ' ');
    EXPECT_NE(ru.back(), ' ');
    // Values are UTF-8 of printable ASCII and Cyrillic, and no letter run
    // mixes the two alphabets (a Latin look-alike inside a Russian word would
    // draw the same but be looked up again as an English word).
    ASSERT_TRUE(decodeUtf8(ru, cps)) << ru;
    bool latin = false, cyr = false;
    for (std::uint32_t cp : cps) {
      EXPECT_TRUE((cp >= 0x20 && cp < 0x7F) || cyrillicLetter(cp)) << ru << " U+" << std::hex << cp;
      if (latinLetter(cp)) {
        latin = true;
      } else if (cyrillicLetter(cp)) {
        cyr = true;
      } else {
        EXPECT_FALSE(latin && cyr) << ru;
        latin = cyr = false;
      }
    }
    EXPECT_FALSE(latin && cyr) << ru;
  }
}

TEST(WordsTable, KeyCountsMatchTheDictionaryShape) {
  std::set<std::string> distinct;
  int single = 0, twoWord = 0, lowerCase = 0;
  int maxWords = 0, maxRow = -1;
  for (int i = 0; i < WORDS_PAIR_COUNT; ++i) {
    const std::string en = WORDS[i].en;
    distinct.insert(wordsUpper(en));
    const int n = wordCount(en);
    if (n == 1) ++single;
    if (n == 2) ++twoWord;
    if (en != wordsUpper(en)) ++lowerCase;
    if (n > maxWords) {
      maxWords = n;
      maxRow = i;
    }
  }
  EXPECT_EQ(distinct.size(), 840u);
  EXPECT_EQ(single, 469);
  EXPECT_EQ(twoWord, 195);
  EXPECT_EQ(lowerCase, 134);
  EXPECT_EQ(maxWords, 27);
  EXPECT_EQ(maxRow, 385);
}

TEST(WordsTable, SpotRowsHoldTheirKeysAndValues) {
  struct Row {
    int row;
    const char* en;
    const char* ru;
  };
  const Row rows[] = {
      {0, "NEW GAME", "НОВАЯ ИГРА"},
      {1, "LOAD GAME", "ЗАГРУЗИТЬ ИГРУ"},
      {7, "PRESS ENTER TO BEGIN", "НАЖМИТЕ ENTER - НАЧАТЬ"},
      {13, "GENERATING CLUSTER", "СОБИРАЕМ СКОПЛЕНИЕ"},
      {42, "LMB", "ЛКМ"},
      {55, "VANTORELLIS", "VANTORELLIS"},
      {57, "SYSTEMS", "СИСТЕМ"},
      {141, "ENTER", "ВОЙТИ"},
      {163, "OF", "ИЗ"},
      {180, "AURELIND", "АУРЕЛИНД"},
      {280, "H    ANSWER DISTRESS", nullptr},
      {363, "POWER          PER SHARE  PER YEAR     HELD     VALUE    PROFIT", nullptr},
      {387, "MATTER      HELD    RESERVE      UNIT PRICE", nullptr},
      {393, "ANTIMATTER", "АНТИВЕЩЕСТВО"},
      {488, "CLEARING HOUSE", "КЛИРИНГОВАЯ ПАЛАТА"},
      {521, "TRADER", "ТОРГОВЕЦ"},
      {557, "CARGO POD I", "ГРУЗОВОЙ МОДУЛЬ I"},
      {586, "SUPER-FREIGHTER", "СУПЕРГРУЗОВИК"},
      {591, "HAULER", "ТЯГАЧ"},
      {610, "HYDROGEN", "ВОДОРОД"},
      {635, "IRON", "ЖЕЛЕЗО"},
      {688, "GOLD", "ЗОЛОТО"},
      {727, "OGANESSON", "ОГАНЕСОН"},
      {729, "Player Freehold", "ВЛАДЕНИЕ ИГРОКА"},
      {732, "route blocked", "МАРШРУТ ЗАКРЫТ"},
      {739, "overweight", "ПЕРЕВЕС"},
      {766, "trading frozen: licence revoked (buy back for", "ТОРГОВЛЯ ЗАМОРОЖЕНА: ЛИЦЕНЗИЯ ОТОЗВАНА (ВЫКУП ЗА"},
      {807, "saved", "СОХРАНЕНО"},
      {839, "Rode the ion storm: hull", nullptr},
      {860, "TO", "КУДА"},
      {865, "ETA", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("row " + std::to_string(r.row));
    EXPECT_STREQ(WORDS[r.row].en, r.en);
    if (r.ru) {
      EXPECT_STREQ(WORDS[r.row].ru, r.ru);
    }
  }
}

TEST(WordsTable, AdvisorSentencesAreWholeKeys) {
  const std::string first = WORDS[383].en;
  EXPECT_EQ(first,
            "Master, this port trades matter that is not on the periodic table at all. "
            "Antimatter, neutronium, coherent condensate - press Y.");
  EXPECT_EQ(first.size(), 128u);
  EXPECT_EQ(std::string(WORDS[384].en).size(), 142u);
  EXPECT_EQ(std::string(WORDS[385].en).size(), 133u);
  EXPECT_EQ(std::string(WORDS[384].en).rfind("The table of elements ends where chemistry ends.", 0), 0u);
  EXPECT_EQ(std::string(WORDS[385].en).rfind("You will need a containment bay before you can carry any of it.", 0), 0u);
  // The advisor shows these as sentences; the key letter stays Latin.
  const std::string ru = WORDS[383].ru;
  EXPECT_NE(ru.find(" Y."), std::string::npos);
  for (int row = 383; row <= 385; ++row) EXPECT_EQ(std::string(WORDS[row].ru).back(), '.');
}

TEST(WordsTable, ColumnHeadersKeepTheirColumns) {
  // The exchange headers sit over rows printed in fixed character columns:
  // the first column is left-aligned, the figures are right-aligned and the
  // exotic price text is left-aligned again. The Russian labels keep the
  // edges the English ones have, so the figures below stay under them.
  struct Span {
    std::size_t start, end;
  };
  // A label is a run of characters separated from the next by two or more blanks.
  auto labels = [](const std::string& s) {
    std::vector<std::uint32_t> cps;
    EXPECT_TRUE(decodeUtf8(s, cps));
    std::vector<Span> out;
    std::size_t i = 0;
    while (i < cps.size()) {
      while (i < cps.size() && cps[i] == ' ') ++i;
      if (i == cps.size()) break;
      const std::size_t b = i;
      while (i < cps.size() && !(cps[i] == ' ' && (i + 1 == cps.size() || cps[i + 1] == ' '))) ++i;
      out.push_back({b, i});
    }
    return out;
  };
  struct Header {
    int row;
    std::string edges;  // per label: 'L' keeps its start, 'R' keeps its end
  };
  for (const Header& h : {Header{363, "LRRRRR"}, Header{387, "LRRL"}}) {
    SCOPED_TRACE("row " + std::to_string(h.row));
    const auto en = labels(WORDS[h.row].en);
    const auto ru = labels(WORDS[h.row].ru);
    ASSERT_EQ(en.size(), h.edges.size());
    ASSERT_EQ(ru.size(), h.edges.size());
    for (std::size_t k = 0; k < en.size(); ++k) {
      if (h.edges[k] == 'L') {
        EXPECT_EQ(ru[k].start, en[k].start) << "label " << k;
      } else {
        EXPECT_EQ(ru[k].end, en[k].end) << "label " << k;
      }
    }
  }
}

}  // namespace
