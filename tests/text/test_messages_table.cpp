// The message table on its own: rows that can be found and drawn, formats
// that keep their conversions, and no key that shadows another table.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "text/i18n.h"
#include "text/render2d.h"

namespace {

using I18N::MESSAGES;
using I18N::MESSAGES_PAIR_COUNT;

std::string msgUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool msgWordByte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Code points of strict UTF-8 of at most three bytes; false when malformed.
bool msgDecode(const std::string& s, std::vector<std::uint32_t>& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    const int len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
    if (len == 0 || i + len > s.size()) return false;
    std::uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1Fu) : (b & 0x0Fu);
    for (int k = 1; k < len; ++k) {
      const unsigned char c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return true;
}

// What the bitmap font draws.
bool msgFontDraws(std::uint32_t cp) { return UI::hasGlyph(cp); }

// The text without its printf conversions, which are never drawn as they
// stand.
std::string msgWithoutConversions(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%' || i + 1 == s.size()) {
      out.push_back(s[i]);
      continue;
    }
    std::size_t j = i + 1;
    while (j < s.size() && std::string("-+ #0123456789.%").find(s[j]) != std::string::npos) ++j;
    i = j;
  }
  return out;
}

bool msgLatin(std::uint32_t cp) { return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z'); }
bool msgCyrillic(std::uint32_t cp) { return cp == 0x401 || cp == 0x451 || (cp >= 0x410 && cp <= 0x44F); }

TEST(MessagesTable, EveryRowCanBeFoundAndDrawn) {
  ASSERT_GT(MESSAGES_PAIR_COUNT, 0);
  std::vector<std::uint32_t> cps;
  for (int i = 0; i < MESSAGES_PAIR_COUNT; ++i) {
    ASSERT_NE(MESSAGES[i].en, nullptr) << "row " << i;
    ASSERT_NE(MESSAGES[i].ru, nullptr) << "row " << i;
    const std::string en = MESSAGES[i].en;
    const std::string ru = MESSAGES[i].ru;
    SCOPED_TRACE(en);
    // A key is plain printable ASCII that begins with a word or a
    // conversion: a phrase is looked up from a word on.
    ASSERT_FALSE(en.empty());
    EXPECT_TRUE(msgWordByte(en.front()) || en.front() == '%') << "row " << i;
    for (char c : en) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "row " << i;
    // A value is drawn by the font, and no letter run mixes the alphabets (a
    // Latin look-alike in a Russian word would be looked up again).
    ASSERT_TRUE(msgDecode(msgWithoutConversions(ru), cps)) << "row " << i;
    EXPECT_FALSE(ru.empty());
    bool latin = false, cyrillic = false;
    for (std::uint32_t cp : cps) {
      EXPECT_TRUE(msgFontDraws(cp)) << "row " << i << " U+" << std::hex << cp;
      if (msgLatin(cp)) {
        latin = true;
      } else if (msgCyrillic(cp)) {
        cyrillic = true;
      } else {
        EXPECT_FALSE(latin && cyrillic) << "row " << i;
        latin = cyrillic = false;
      }
    }
    EXPECT_FALSE(latin && cyrillic) << "row " << i;
  }
}

TEST(MessagesTable, NoKeyRepeatsHereOrInTheOtherTables) {
  std::map<std::string, std::string> seen;
  for (int i = 0; i < I18N::EXACT_PAIR_COUNT; ++i) seen[msgUpper(I18N::EXACT[i].en)] = "the sentence table";
  for (int i = 0; i < I18N::WORDS_PAIR_COUNT; ++i) seen[msgUpper(I18N::WORDS[i].en)] = "the word table";
  for (int i = 0; i < I18N::ADDED_WORDS_PAIR_COUNT; ++i) seen[msgUpper(I18N::ADDED_WORDS[i].en)] = "the added words";
  for (int i = 0; i < MESSAGES_PAIR_COUNT; ++i) {
    const auto [at, fresh] = seen.emplace(msgUpper(MESSAGES[i].en), "row " + std::to_string(i));
    EXPECT_TRUE(fresh) << MESSAGES[i].en << " repeats a key of " << at->second;
  }
}

// A phrase row whose value is all Latin (names, keys and units that stand as
// they are) keeps every word of its key: a row such as "Cr deposit" read as
// "Cr" would drop the word wherever the phrase stands, in a log line as much
// as in the status line it was written for.
TEST(MessagesTable, NoPhraseRowDropsAWordOfItsKey) {
  const auto latinWords = [](const std::string& s) {
    std::vector<std::string> words;
    std::string word;
    for (char c : s + " ") {
      if (msgWordByte(c)) {
        word.push_back(c);
      } else if (!word.empty()) {
        words.push_back(msgUpper(word));
        word.clear();
      }
    }
    return words;
  };
  const auto check = [&](const I18N::DictPair* rows, int count, const char* table) {
    std::vector<std::uint32_t> cps;
    for (int i = 0; i < count; ++i) {
      if (rows[i].en == nullptr || rows[i].ru == nullptr) continue;
      ASSERT_TRUE(msgDecode(rows[i].ru, cps)) << table << " row " << i;
      if (std::any_of(cps.begin(), cps.end(), msgCyrillic)) continue;
      EXPECT_EQ(latinWords(rows[i].ru), latinWords(rows[i].en)) << table << " row " << i << ": " << rows[i].en;
    }
  };
  check(MESSAGES, MESSAGES_PAIR_COUNT, "message table");
  check(I18N::WORDS, I18N::WORDS_PAIR_COUNT, "word table");
  check(I18N::ADDED_WORDS, I18N::ADDED_WORDS_PAIR_COUNT, "added words");
  // The check tells such a row.
  const I18N::DictPair dropping[] = {{"Cr deposit", "Cr"}};
  EXPECT_NONFATAL_FAILURE(check(dropping, 1, "sample"), "Cr deposit");
}

TEST(MessagesTable, FormatsKeepTheirConversionsInOrder) {
  std::string first;
  EXPECT_TRUE(I18N::formatSpecsConsistent(MESSAGES, static_cast<std::size_t>(MESSAGES_PAIR_COUNT), &first)) << first;
  // The check itself tells a dropped conversion.
  const I18N::DictPair broken[] = {{"IN %d  DOCK %d", "ПОДЛЁТ %d"}};
  first.clear();
  EXPECT_FALSE(I18N::formatSpecsConsistent(broken, 1, &first));
  EXPECT_EQ(first, "IN %d  DOCK %d");
}

// The lines that keep names in place: each "%s" a slot of its own that
// ends at a blank or the text's end, as many in the value as in the key, no
// other conversion, a value the font draws, and no key another table holds.
TEST(MessagesTable, NamedLinesHoldOnlyNameSlots) {
  ASSERT_GT(I18N::NAMED_LINES_COUNT, 0);
  std::map<std::string, std::string> seen;
  for (int i = 0; i < I18N::EXACT_PAIR_COUNT; ++i) seen[msgUpper(I18N::EXACT[i].en)] = "the sentence table";
  for (int i = 0; i < I18N::WORDS_PAIR_COUNT; ++i) seen[msgUpper(I18N::WORDS[i].en)] = "the word table";
  for (int i = 0; i < I18N::ADDED_WORDS_PAIR_COUNT; ++i) seen[msgUpper(I18N::ADDED_WORDS[i].en)] = "the added words";
  for (int i = 0; i < MESSAGES_PAIR_COUNT; ++i) seen[msgUpper(MESSAGES[i].en)] = "the message table";
  std::vector<std::uint32_t> cps;
  for (int i = 0; i < I18N::NAMED_LINES_COUNT; ++i) {
    const std::string en = I18N::NAMED_LINES[i].en, ru = I18N::NAMED_LINES[i].ru;
    SCOPED_TRACE(en);
    std::size_t slots = 0;
    for (std::size_t at = en.find('%'); at != std::string::npos; at = en.find('%', at + 1)) {
      ASSERT_LT(at + 1, en.size());
      EXPECT_EQ(en[at + 1], 's');
      EXPECT_TRUE(at + 2 == en.size() || en[at + 2] == ' ');
      ++slots;
    }
    EXPECT_GT(slots, 0u);
    EXPECT_TRUE(I18N::formatSpecsConsistent(&I18N::NAMED_LINES[i], 1, nullptr));
    ASSERT_TRUE(msgDecode(msgWithoutConversions(ru), cps));
    for (std::uint32_t cp : cps) EXPECT_TRUE(msgFontDraws(cp)) << "U+" << std::hex << cp;
    const auto [at, fresh] = seen.emplace(msgUpper(en), "named line " + std::to_string(i));
    EXPECT_TRUE(fresh) << "repeats a key of " << at->second;
  }
}

// Every counted noun is a key of the word or message table (whose value is
// its form without a count), its three forms are Russian the font draws, and
// no key repeats.
TEST(MessagesTable, CountedNounsAreTableKeysWithThreeForms) {
  ASSERT_GT(I18N::COUNTED_COUNT, 0);
  std::map<std::string, int> keys;
  for (int i = 0; i < I18N::WORDS_PAIR_COUNT; ++i) keys[msgUpper(I18N::WORDS[i].en)] = i;
  for (int i = 0; i < I18N::ADDED_WORDS_PAIR_COUNT; ++i) keys[msgUpper(I18N::ADDED_WORDS[i].en)] = i;
  for (int i = 0; i < MESSAGES_PAIR_COUNT; ++i) keys[msgUpper(MESSAGES[i].en)] = i;
  std::map<std::string, int> counted;
  std::vector<std::uint32_t> cps;
  for (int i = 0; i < I18N::COUNTED_COUNT; ++i) {
    const I18N::CountedForms& f = I18N::COUNTED[i];
    SCOPED_TRACE(f.en);
    EXPECT_EQ(keys.count(msgUpper(f.en)), 1u);
    EXPECT_TRUE(counted.emplace(msgUpper(f.en), i).second);
    for (const char* form : {f.one, f.few, f.many}) {
      ASSERT_NE(form, nullptr);
      ASSERT_TRUE(msgDecode(form, cps));
      EXPECT_FALSE(cps.empty());
      for (std::uint32_t cp : cps) EXPECT_TRUE(msgCyrillic(cp) || cp == ' ') << "U+" << std::hex << cp;
    }
  }
}

}  // namespace
