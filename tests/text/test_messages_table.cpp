// The message table on its own and through the translator: rows that can be
// found, formats that keep their conversions, no key that shadows another
// table, and the messages met half in English in play.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "text/i18n.h"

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

// What the bitmap font draws: printable ASCII but for the double quote, "$",
// "&", "*", ";", "\", "^", "`", "{" and "}", and the Russian alphabet.
bool msgFontDraws(std::uint32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return std::string("\"$&*;\\^`{}").find(static_cast<char>(cp)) == std::string::npos;
  return cp == 0x401 || cp == 0x451 || (cp >= 0x410 && cp <= 0x44F);
}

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
  for (int i = 0; i < MESSAGES_PAIR_COUNT; ++i) {
    const auto [at, fresh] = seen.emplace(msgUpper(MESSAGES[i].en), "row " + std::to_string(i));
    EXPECT_TRUE(fresh) << MESSAGES[i].en << " repeats a key of " << at->second;
  }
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

class MessagesInRussian : public ::testing::Test {
 protected:
  void SetUp() override {
    I18N::clearProperNouns();
    I18N::setLang(I18N::Lang::Russian);
  }
  void TearDown() override {
    I18N::setLang(I18N::Lang::English);
    I18N::clearProperNouns();
  }
};

TEST_F(MessagesInRussian, TheMessagesMetHalfInEnglishReadInRussian) {
  struct Case {
    const char* english;
    const char* russian;
  };
  const Case cases[] = {
      {"model run: 2.198 fuel burned", "ПРОСЧЁТ: 2.198 ТОПЛИВА СОЖЖЕНО"},
      {"LICENCE REVOKED: quota short by 9577 Cr. Trading frozen until bought back (19153 Cr).",
       "ЛИЦЕНЗИЯ ОТОЗВАНА: КВОТЕ НЕ ХВАТИЛО 9577 Cr. ТОРГОВЛЯ ЗАМОРОЖЕНА ДО ВЫКУПА (19153 Cr)."},
      {"Quota settled in cash for 7886 Cr.", "КВОТА ОТКУПЛЕНА НАЛИЧНЫМИ ЗА 7886 Cr."},
      {"NO", "НЕТ"},
      {"TechBoom in space has passed", "ТЕХНОБУМ В КОСМОСЕ ЗАВЕРШИЛСЯ"},
      {"load failed: job fuel allowance", "ЗАГРУЗИТЬ НЕ УДАЛОСЬ: ТОПЛИВНЫЙ ЛИМИТ ЗАКАЗА"},
      // Formats translated before they are filled in.
      {"IN %d  DOCK %d", "ПОДЛЁТ %d  В ДОКЕ %d"},
      // A piece glued to a number keeps its unit.
      {"+6 sensors (utility)", "+6 СЕНСОРОВ (ВСПОМОГАТЕЛЬНЫХ)"},
  };
  for (const Case& c : cases) EXPECT_EQ(I18N::tr(c.english), c.russian) << c.english;
}

TEST_F(MessagesInRussian, StarNamesKeepTheirFormsAndTheirWorld) {
  // The message table is not the vocabulary star names avoid: adding a row
  // there never rejects a name, so no world changes.
  EXPECT_FALSE(I18N::isInterfaceWord("patrol"));
  EXPECT_FALSE(I18N::isInterfaceWord("METAL"));
  EXPECT_TRUE(I18N::isInterfaceWord("HAULER"));
  // A ship's state reads as the table says ...
  EXPECT_EQ(I18N::tr("patrol"), "ПАТРУЛЬ");
  EXPECT_EQ(I18N::tr("SHIP patrol"), "КОРАБЛЬ ПАТРУЛЬ");
  // ... until a star bears the word as its name: the name is registered and
  // read before the table, as it is on the map.
  I18N::registerProperNoun("Patrol", "\xD0\x9F\xD0\xB0\xD1\x82\xD1\x80\xD0\xBE\xD0\xBB");  // Патрол
  EXPECT_EQ(I18N::tr("Patrol-12"), "\xD0\x9F\xD0\xB0\xD1\x82\xD1\x80\xD0\xBE\xD0\xBB-12");
  // A longer phrase of the table still wins over a name inside it.
  I18N::registerProperNoun("Model", "\xD0\x9C\xD0\xBE\xD0\xB4\xD0\xB5\xD0\xBB\xD1\x8C");  // Модель
  EXPECT_EQ(I18N::tr("model run: 1 fuel burned"), "ПРОСЧЁТ: 1 ТОПЛИВА СОЖЖЕНО");
  // A word table key is never a proper noun.
  I18N::registerProperNoun("Hauler", "\xD0\xA5\xD0\xBE\xD0\xBB\xD0\xB5\xD1\x80");
  EXPECT_EQ(I18N::tr("HAULER"), "ТЯГАЧ");
}

}  // namespace
