// The translator against the game's own sentence and word tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <random>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "text/i18n.h"

namespace {

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

// The rows of the word table as the translator reads them: WORDS, then the
// words added since.
std::vector<I18N::DictPair> wordRows() {
  std::vector<I18N::DictPair> rows(I18N::WORDS, I18N::WORDS + I18N::WORDS_PAIR_COUNT);
  rows.insert(rows.end(), I18N::ADDED_WORDS, I18N::ADDED_WORDS + I18N::ADDED_WORDS_PAIR_COUNT);
  return rows;
}

// The value the word table gives a key: that of its last row.
std::string lastWordsValue(const std::string& key) {
  std::string found;
  for (const I18N::DictPair& row : wordRows()) {
    if (upper(row.en) == upper(key)) found = row.ru;
  }
  return found;
}

class Translator : public ::testing::Test {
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

TEST(TranslatorEnglish, ReturnsTheTextUnchangedAndCachesNothing) {
  I18N::setLang(I18N::Lang::English);
  const std::vector<std::string> texts = {"NEW GAME", "", "route blocked: overweight", "\xff\xfe odd bytes"};
  // A fresh thread has an empty cache; English must leave it empty.
  std::size_t cached = 99;
  std::thread worker([&] {
    for (const std::string& t : texts) EXPECT_EQ(I18N::tr(t), t);
    cached = I18N::cachedTranslationCount();
  });
  worker.join();
  EXPECT_EQ(cached, 0u);
}

TEST_F(Translator, WorkedExamples) {
  struct Case {
    const char* english;
    const char* russian;
  };
  const Case cases[] = {
      // Words and phrases, in any ASCII case.
      {"NEW GAME", "НОВАЯ ИГРА"},
      {"new game", "НОВАЯ ИГРА"},
      {"New Game", "НОВАЯ ИГРА"},
      // A whole sentence beats the word-by-word reading.
      {"route blocked: drive cannot reach on this propellant",
       "маршрут закрыт: на этом рабочем теле двигатель не дотянет"},
      // Phrases: the separators between them stay as they are.
      {"route blocked: overweight", "МАРШРУТ ЗАКРЫТ: ПЕРЕВЕС"},
      // The longest phrase wins; its separators must match the key exactly.
      {"LOAD GAME", "ЗАГРУЗИТЬ ИГРУ"},
      {"LOAD  GAME", "ЗАГРУЗИТЬ  ИГРА"},
      {"CARGO POD I", "ГРУЗОВОЙ МОДУЛЬ I"},
      {"SUPER-FREIGHTER", "СУПЕРГРУЗОВИК"},
      // A format filled in first is translated around its number, and the
      // noun after it agrees with it (8192 takes the form of 2).
      {"GENERATING CLUSTER - 8192 SYSTEMS", "СОБИРАЕМ СКОПЛЕНИЕ - 8192 СИСТЕМЫ"},
      // A format translated first keeps its conversion.
      {"GENERATING CLUSTER - %d SYSTEMS", "СОБИРАЕМ СКОПЛЕНИЕ - %d СИСТЕМ"},
      {"SEED %u   -   F1 SHOWS CONTROLS IN GAME", "ЗЕРНО %u   -   F1 ПОКАЖЕТ УПРАВЛЕНИЕ В ИГРЕ"},
      // Latin words inside Russian text are still looked up.
      {"НАЖМИТЕ ENTER - НАЧАТЬ", "НАЖМИТЕ ВОЙТИ - НАЧАТЬ"},
      // Mixed known and unknown words; the unknown keep their own case.
      {"HAULER Zyxqwv 42", "ТЯГАЧ Zyxqwv 42"},
      {"IRON, GOLD; HYDROGEN!", "ЖЕЛЕЗО, ЗОЛОТО; ВОДОРОД!"},
      {"VANTORELLIS", "VANTORELLIS"},
      {"<-- TARGET", "<-- СЮДА"},
      {"Cargo hold full — mining stopped", "Трюм полон — добыча остановлена"},
  };
  for (const Case& c : cases) EXPECT_EQ(I18N::tr(c.english), c.russian) << c.english;
}

// The status lines of the orders that tell what they did, as the game
// fills them: the words around a star's name, a class name and a figure are
// Russian, the name and the figure stay.
TEST_F(Translator, OrderStatusLinesAroundNamesAndFigures) {
  I18N::registerProperNoun("Vega", "Вега");
  struct Case {
    const char* english;
    const char* russian;
  };
  const Case cases[] = {
      {"stop: still docked at Vega", "СТОП: КОРАБЛЬ ОСТАЛСЯ В ДОКЕ СИСТЕМЫ Вега"},
      {"stayed docked", "ОСТАЛСЯ В ДОКЕ"},
      {"route blocked: already docked at Vega", "МАРШРУТ ЗАКРЫТ: КОРАБЛЬ УЖЕ В ДОКЕ СИСТЕМЫ Вега"},
      {"route blocked: no star selected", "МАРШРУТ ЗАКРЫТ: ЗВЕЗДА НЕ ВЫБРАНА"},
      {"mining started at Vega", "ДОБЫЧА НАЧАТА В Вега"},
      {"mining halted", "ДОБЫЧА ОСТАНОВЛЕНА"},
      {"cannot mine in deep space", "НЕЛЬЗЯ ВЕСТИ ДОБЫЧУ В ГЛУБОКОМ КОСМОСЕ"},
      {"hull change needs 190.0 K Cr", "ДЛЯ СМЕНЫ КОРПУСА НУЖНО 190.0 K Cr"},
      {"new hull needs 12.5 K Cr", "ДЛЯ НОВОГО КОРПУСА НУЖНО 12.5 K Cr"},
      {"hull traded in for Hauler: -190.0 K Cr", "КОРПУС ОБМЕНЯН НА ТЯГАЧ: -190.0 K Cr"},
      {"licence needs 1000000 Cr", "ДЛЯ ЛИЦЕНЗИИ НУЖНО 1000000 Cr"},
      {"buyback needs 19153 Cr", "ДЛЯ ВЫКУПА НУЖНО 19153 Cr"},
      {"player bought Vega", "КУПЛЕНА СИСТЕМА Вега"},
  };
  for (const Case& c : cases) EXPECT_EQ(I18N::tr(c.english), c.russian) << c.english;
}

// What follows a name reads right after any name: a name has no gender a
// past tense could agree with, so the end of a market event, a colony's new
// market, a power's new star, a failed raid and a fight's outcome are said
// with words that fit every name (here a feminine, a neuter and a masculine
// one, and the roles of the ships).
TEST_F(Translator, LinesAfterANameFitEveryName) {
  I18N::registerProperNoun("Vega", "Вега");
  struct Case {
    const char* english;
    const char* russian;
  };
  const Case cases[] = {
      {"Plague in Vega has passed", "ЧУМА В Вега ПОЗАДИ"},
      {"ProductionGlut in Vega has passed", "ПЕРЕПРОИЗВОДСТВО В Вега ПОЗАДИ"},
      {"ResourceStrike in space has passed", "ЗАБАСТОВКА ГОРНЯКОВ В КОСМОСЕ ПОЗАДИ"},
      {"Famine at a colony has passed", "ГОЛОД В КОЛОНИИ ПОЗАДИ"},
      {"WarDemand in Vega has passed", "ВОЕННЫЙ СПРОС В Вега ПОЗАДИ"},
      {"Vega has outgrown its old market", "Вега - ПРЕЖНИЙ РЫНОК СТАЛ ТЕСЕН"},
      {"buy blocked: Vega is already yours", "ПОКУПКА ЗАКРЫТА: Вега - УЖЕ ВАША СИСТЕМА"},
      {"Player Freehold integrated Vega", "ВЛАДЕНИЕ ИГРОКА - ПРИСОЕДИНЕНИЕ СИСТЕМЫ Вега"},
      {"North chartered Vega", "North - ОСНОВАНИЕ КОЛОНИИ В СИСТЕМЕ Вега"},
      {"Hauler failed raid near Vega", "ТЯГАЧ - НАЛЁТ ПРОВАЛЕН У Вега"},
      // A fight, as each side tells it: who did what to whom stays clear.
      {"robbed by pirate", "ОГРАБИЛ ПИРАТ"},
      {"repelled by trader", "ОТПОР ДАЛ ТОРГОВЕЦ"},
      {"destroyed by trader", "УНИЧТОЖИЛ ТОРГОВЕЦ"},
      {"failed to catch scout", "УПУСТИЛ ЦЕЛЬ: РАЗВЕДЧИК"},
      {"fled from pirate", "УШЁЛ ОТ НАПАДЕНИЯ: ПИРАТ"},
      {"destroyed pirate player", "УНИЧТОЖЕН НАПАДАВШИЙ ИГРОК"},
      {"repelled pirate trader", "ОТБИТ НАПАДАВШИЙ ТОРГОВЕЦ"},
  };
  for (const Case& c : cases) EXPECT_EQ(I18N::tr(c.english), c.russian) << c.english;
}

// A sale while the licence is revoked says in Russian too where the
// proceeds went.
TEST_F(Translator, SalesUnderARevokedLicenceSayWhereTheProceedsWent) {
  struct Case {
    const char* english;
    const char* russian;
  };
  const Case cases[] = {
      {"sold Li - 10755 Cr to the licence buyback, 9149 CR left to pay",
       "ПРОДАНО Li - 10755 Cr НА ВЫКУП ЛИЦЕНЗИИ, 9149 CR ОСТАЛОСЬ ВЫПЛАТИТЬ"},
      {"sold NM - 1606 Cr after the buyback - licence worked off - trading resumed",
       "ПРОДАНО NM - 1606 Cr ПОСЛЕ ВЫКУПА - ЛИЦЕНЗИЯ ОТРАБОТАНА - ТОРГОВЛЯ ВОЗОБНОВЛЕНА"},
  };
  for (const Case& c : cases) EXPECT_EQ(I18N::tr(c.english), c.russian) << c.english;
}

TEST_F(Translator, TextsNoDictionaryKnowsComeBackIdentical) {
  const std::string texts[] = {
      "",
      "   ",
      " ... !? -- () ",
      "Zyxqwv Plorb 12345 3.14",
      "уже по-русски",
      std::string("bad \xff\xc3 utf8 \x80\x80 bytes"),
      std::string("nul\0inside", 10),
      "%d%s%%",
  };
  for (const std::string& t : texts) EXPECT_EQ(I18N::tr(t), t) << t;
}

TEST_F(Translator, RepeatedKeysKeepTheirLastRow) {
  struct Case {
    const char* english;
    const char* russian;
  };
  const Case cases[] = {
      {"SHIPS", "БОРТОВ"},
      {"DESTINATION", "ЦЕЛЬ"},
      {"DOCK", "СТЫКОВКА"},
      {"FIT", "МОДУЛИ"},
      {"KNOWN", "ЗНАКОМЫЙ"},
      {"DEEP SPACE", "ГЛУБОКИЙ КОСМОС"},
      {"Deep Space", "ГЛУБОКИЙ КОСМОС"},
      {"deep space", "ГЛУБОКИЙ КОСМОС"},
      {"FUSION FUEL", "ТОПЛИВО СИНТЕЗА"},
      {"FISSION FUEL", "ТОПЛИВО ДЕЛЕНИЯ"},
      {"SHD", "ЗАЩ"},
      {"HULLS", "КОРПУСА"},
      {"CONTRACTS", "ЗАКАЗЫ"},
      // Inside a longer text too.
      {"12 SHIPS DOCK", "12 БОРТОВ СТЫКОВКА"},
  };
  for (const Case& c : cases) EXPECT_EQ(I18N::tr(c.english), c.russian) << c.english;

  // Every key on several rows of the word table takes the value of its last
  // row, wherever the rows sit: whole, and as a phrase in a longer text.
  std::map<std::string, std::vector<std::string>> valuesOf;
  for (const I18N::DictPair& row : wordRows()) valuesOf[upper(row.en)].push_back(row.ru);
  std::set<std::string> sentences;
  for (int i = 0; i < I18N::EXACT_PAIR_COUNT; ++i) sentences.insert(upper(I18N::EXACT[i].en));
  int repeated = 0, overridden = 0;
  for (const auto& [key, values] : valuesOf) {
    if (values.size() < 2 || sentences.count(key) != 0) continue;
    SCOPED_TRACE(key);
    ++repeated;
    EXPECT_EQ(I18N::tr(key), values.back());
    EXPECT_EQ(I18N::tr("Zyxq " + key), "Zyxq " + values.back());
    if (std::any_of(values.begin(), values.end() - 1, [&](const std::string& v) { return v != values.back(); })) {
      ++overridden;
    }
  }
  // The rule is seen only where a later row changes the value.
  EXPECT_GT(repeated, 0);
  EXPECT_GT(overridden, 0);
}

TEST_F(Translator, DictionaryCounts) {
  I18N::tr("NEW GAME");  // builds the dictionaries
  const I18N::DictionaryStats s = I18N::dictionaryStats();
  EXPECT_EQ(s.sentenceKeys, 115u);
  EXPECT_EQ(s.wordKeys, 874u);
  EXPECT_EQ(s.maxPhraseWords, 27u);
  EXPECT_EQ(I18N::EXACT[I18N::EXACT_PAIR_COUNT].en, nullptr);
  EXPECT_EQ(I18N::EXACT[I18N::EXACT_PAIR_COUNT].ru, nullptr);
}

TEST_F(Translator, WholeWordKeysEndingInPunctuationAreFoundWhole) {
  const std::string advisor =
      "Master, this port trades matter that is not on the periodic table at all. "
      "Antimatter, neutronium, coherent condensate - press Y.";
  const std::string expected = lastWordsValue(advisor);
  ASSERT_FALSE(expected.empty()) << "the advisor's exotic-matter sentence is a word key";
  EXPECT_EQ(I18N::tr(advisor), expected);
  // Every word key handed over whole gives its last row's value, unless it
  // is a whole sentence too, which wins.
  const std::vector<I18N::DictPair> rows = wordRows();
  std::map<std::string, std::string> last;
  for (const I18N::DictPair& row : rows) last[upper(row.en)] = row.ru;
  std::set<std::string> sentences;
  for (int i = 0; i < I18N::EXACT_PAIR_COUNT; ++i) sentences.insert(upper(I18N::EXACT[i].en));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string key = rows[i].en;
    if (sentences.count(upper(key)) != 0) continue;
    EXPECT_EQ(I18N::tr(key), last[upper(key)]) << "row " << i;
  }
}

TEST_F(Translator, EverySentenceKeyTranslatesToItsRow) {
  for (int i = 0; i < I18N::EXACT_PAIR_COUNT; ++i) {
    EXPECT_EQ(I18N::tr(I18N::EXACT[i].en), I18N::EXACT[i].ru) << "row " << i;
    EXPECT_TRUE(I18N::isInterfaceWord(I18N::EXACT[i].en)) << "row " << i;
  }
}

TEST_F(Translator, ProperNounsTranslateStarNames) {
  I18N::registerProperNoun("Totril", "Тотрил");
  I18N::registerProperNoun("Ga'vudro", "Га'вудро");
  I18N::registerProperNoun("Strofaim", "Строфайм");
  EXPECT_EQ(I18N::tr("Totril-2"), "Тотрил-2");
  EXPECT_EQ(I18N::tr("TOTRIL-2"), "Тотрил-2");
  EXPECT_EQ(I18N::tr("Ga'vudro-11"), "Га'вудро-11");
  EXPECT_EQ(I18N::tr("route set: Strofaim-7 via Totril-2"), "КУРС ЗАДАН: Строфайм-7 via Тотрил-2");
  // Only whole words match: a stem inside a longer word is left alone.
  EXPECT_EQ(I18N::tr("Totrilx-3"), "Totrilx-3");
  // The apostrophe is part of the two-word key; with another separator the
  // words are looked up one by one.
  EXPECT_EQ(I18N::tr("Ga vudro"), "Ga vudro");
  EXPECT_FALSE(I18N::isInterfaceWord("Totril"));
  EXPECT_EQ(I18N::dictionaryStats().properNouns, 3u);

  I18N::clearProperNouns();
  EXPECT_EQ(I18N::tr("Totril-2"), "Totril-2");
  EXPECT_EQ(I18N::dictionaryStats().properNouns, 0u);
}

TEST_F(Translator, LongestPhraseWinsAcrossDictionaries) {
  // A three-word proper noun beats the two-word phrase at its start...
  I18N::registerProperNoun("Load Game Zeta", "Зета");
  EXPECT_EQ(I18N::tr("LOAD GAME ZETA-1"), "Зета-1");
  // ...and the phrase still wins where the proper noun does not fit.
  EXPECT_EQ(I18N::tr("LOAD GAME"), "ЗАГРУЗИТЬ ИГРУ");
  I18N::registerProperNoun("Zeta", "Зета");
  EXPECT_EQ(I18N::tr("ZETA HAULER"), "Зета ТЯГАЧ");
  // A proper noun may equal a sentence key; the whole-text lookup still wins.
  I18N::registerProperNoun("CLUSTER FORMING...", "не то");
  EXPECT_EQ(I18N::tr("CLUSTER FORMING..."), "СКОПЛЕНИЕ СОБИРАЕТСЯ...");
}

TEST_F(Translator, RegistrationRulesAndGeneration) {
  const std::uint32_t g0 = I18N::registryGeneration();
  // Interface words are never overridden and do not advance the generation.
  I18N::registerProperNoun("IRON", "Айрон");
  I18N::registerProperNoun("iron", "Айрон");
  EXPECT_EQ(I18N::registryGeneration(), g0);
  EXPECT_EQ(I18N::tr("IRON"), "ЖЕЛЕЗО");
  // Empty names or translations are ignored.
  I18N::registerProperNoun("", "Пусто");
  I18N::registerProperNoun("Vexa", "");
  EXPECT_EQ(I18N::registryGeneration(), g0);
  EXPECT_EQ(I18N::tr("Vexa"), "Vexa");
  // The same pair twice advances once; a new Russian form advances again.
  I18N::registerProperNoun("Vexa", "Векса");
  I18N::registerProperNoun("VEXA", "Векса");
  EXPECT_EQ(I18N::registryGeneration(), g0 + 1);
  EXPECT_EQ(I18N::tr("Vexa"), "Векса");
  I18N::registerProperNoun("Vexa", "Вэкса");
  EXPECT_EQ(I18N::registryGeneration(), g0 + 2);
  EXPECT_EQ(I18N::tr("Vexa"), "Вэкса");
  EXPECT_EQ(I18N::dictionaryStats().properNouns, 1u);
  // Clearing always advances it.
  I18N::clearProperNouns();
  EXPECT_EQ(I18N::registryGeneration(), g0 + 3);
}

TEST_F(Translator, PhraseLimitRisesWithProperNounsAndIsNeverLowered) {
  std::string english;
  for (int i = 0; i < 30; ++i) english += (i ? " W" : "W") + std::to_string(i);
  I18N::registerProperNoun(english, "Тридцать");
  EXPECT_EQ(I18N::dictionaryStats().maxPhraseWords, 30u);
  EXPECT_EQ(I18N::tr(english + " HAULER"), "Тридцать ТЯГАЧ");
  I18N::clearProperNouns();
  EXPECT_EQ(I18N::dictionaryStats().maxPhraseWords, 30u);
  EXPECT_EQ(I18N::tr(english), english);
}

TEST_F(Translator, InterfaceWordsIgnoreCaseAndProperNouns) {
  EXPECT_TRUE(I18N::isInterfaceWord("Trading licence"));
  EXPECT_TRUE(I18N::isInterfaceWord("TRADING LICENCE"));
  EXPECT_TRUE(I18N::isInterfaceWord("trading licence"));
  EXPECT_TRUE(I18N::isInterfaceWord("hauler"));
  EXPECT_TRUE(I18N::isInterfaceWord("Licence bought back. Trading resumed."));
  EXPECT_FALSE(I18N::isInterfaceWord("Trading  licence"));
  EXPECT_FALSE(I18N::isInterfaceWord("Totril"));
  EXPECT_FALSE(I18N::isInterfaceWord(""));
  I18N::registerProperNoun("Totril", "Тотрил");
  EXPECT_FALSE(I18N::isInterfaceWord("Totril"));
}

// Star names avoid the words of WORDS and the sentences of EXACT, and no
// other: a word added to the word table since ("lot" for "1 lot") is outside
// that vocabulary, so it renames no star, and a star that spells it is
// registered and read as a name wherever a text names the star.
TEST_F(Translator, StarNamesSpellingAWordAddedSinceStayNames) {
  for (int i = 0; i < I18N::WORDS_PAIR_COUNT; ++i) EXPECT_TRUE(I18N::isInterfaceWord(I18N::WORDS[i].en)) << i;
  std::set<std::string> vocabulary;
  for (int i = 0; i < I18N::WORDS_PAIR_COUNT; ++i) vocabulary.insert(upper(I18N::WORDS[i].en));
  for (int i = 0; i < I18N::EXACT_PAIR_COUNT; ++i) vocabulary.insert(upper(I18N::EXACT[i].en));
  int added = 0;
  for (int i = 0; i < I18N::ADDED_WORDS_PAIR_COUNT; ++i) {
    const std::string key = I18N::ADDED_WORDS[i].en;
    if (vocabulary.count(upper(key)) != 0) continue;
    EXPECT_FALSE(I18N::isInterfaceWord(key)) << key;
    ++added;
  }
  EXPECT_GT(added, 0);
  for (int i = 0; i < I18N::MESSAGES_PAIR_COUNT; ++i) {
    if (vocabulary.count(upper(I18N::MESSAGES[i].en)) != 0) continue;
    EXPECT_FALSE(I18N::isInterfaceWord(I18N::MESSAGES[i].en)) << I18N::MESSAGES[i].en;
  }

  I18N::registerProperNoun("Lot", "Лот");
  I18N::registerProperNoun("Danger", "Дангер");
  EXPECT_EQ(I18N::dictionaryStats().properNouns, 2u);
  const struct {
    const char* english;
    const char* russian;
  } cases[] = {
      {"Lot-8124", "Лот-8124"},
      {"LOT-473", "Лот-473"},
      {"route set: Lot-8124", "КУРС ЗАДАН: Лот-8124"},
      // A count before a name does not decline it.
      {"hold sold: 2 Lot-8124", "ТРЮМ ПРОДАН: 2 Лот-8124"},
      // Where no star is named, the word is the word.
      {"hold sold: 1 lot", "ТРЮМ ПРОДАН: 1 ПАРТИЯ"},
      {"DANGER", "ОПАСНОСТЬ"},
      {"DANGER Danger-3492", "ОПАСНОСТЬ Дангер-3492"},
      {"renamed Lot-8124 to Danger-3492", "СИСТЕМА Лот-8124 ПЕРЕИМЕНОВАНА В Дангер-3492"},
  };
  for (const auto& c : cases) EXPECT_EQ(I18N::tr(c.english), c.russian) << c.english;
  // A word of WORDS is never a name.
  I18N::registerProperNoun("Iron", "Айрон");
  EXPECT_EQ(I18N::tr("Iron-5"), "ЖЕЛЕЗО-5");
}

TEST_F(Translator, CacheTakesOneEntryPerTextAndDropsStaleEntries) {
  std::thread worker([] {
    EXPECT_EQ(I18N::cachedTranslationCount(), 0u);
    EXPECT_EQ(I18N::tr("NEW GAME"), "НОВАЯ ИГРА");
    EXPECT_EQ(I18N::tr("new game"), "НОВАЯ ИГРА");
    EXPECT_EQ(I18N::tr("NEW GAME"), "НОВАЯ ИГРА");
    EXPECT_EQ(I18N::cachedTranslationCount(), 2u);
    // A cached result must not outlive a registration it depends on.
    EXPECT_EQ(I18N::tr("Orvex-5"), "Orvex-5");
    I18N::registerProperNoun("Orvex", "Орвекс");
    EXPECT_EQ(I18N::tr("Orvex-5"), "Орвекс-5");
    EXPECT_EQ(I18N::cachedTranslationCount(), 1u);
    I18N::registerProperNoun("Orvex", "Орвикс");
    EXPECT_EQ(I18N::tr("Orvex-5"), "Орвикс-5");
    I18N::clearProperNouns();
    EXPECT_EQ(I18N::tr("Orvex-5"), "Orvex-5");
  });
  worker.join();
}

TEST_F(Translator, ARegistrationEmptiesTheCacheOfEveryThread) {
  // The main thread fills its cache, another thread registers a name, and
  // the main thread's next call starts from an empty cache.
  I18N::tr("NEW GAME");
  I18N::tr("LOAD GAME");
  ASSERT_EQ(I18N::cachedTranslationCount(), 2u);
  std::thread other([] { I18N::registerProperNoun("Orvex", "Орвекс"); });
  other.join();
  EXPECT_EQ(I18N::tr("NEW GAME"), "НОВАЯ ИГРА");
  EXPECT_EQ(I18N::cachedTranslationCount(), 1u);
  EXPECT_EQ(I18N::tr("Orvex-5"), "Орвекс-5");
}

TEST_F(Translator, CacheIsEmptiedWholeOncePastItsBound) {
  std::thread worker([] {
    for (int i = 0; i < 8193; ++i) I18N::tr("CARGO " + std::to_string(i));
    EXPECT_EQ(I18N::cachedTranslationCount(), 8193u);
    // Even a text cached already is looked up afresh after the emptying.
    EXPECT_EQ(I18N::tr("CARGO 0"), I18N::tr("CARGO 0"));
    EXPECT_EQ(I18N::cachedTranslationCount(), 1u);
  });
  worker.join();
}

TEST_F(Translator, ResultsStayValidAcrossLaterCalls) {
  // Each result is its own string: concatenating two translations, or
  // keeping one while the cache is emptied, is safe.
  const std::string a = I18N::tr("NEW GAME");
  for (int i = 0; i < 8300; ++i) I18N::tr("LOAD " + std::to_string(i));
  I18N::registerProperNoun("Orvex", "Орвекс");
  EXPECT_EQ(a, "НОВАЯ ИГРА");
  EXPECT_EQ(I18N::tr("NEW GAME") + " / " + I18N::tr("Orvex-1"), "НОВАЯ ИГРА / Орвекс-1");
}

// The translator against a plain reading of the rules: whole text, then at
// each word every phrase length from the longest down, word table before
// proper nouns (but a proper noun first where "-" and a digit follow: a star
// named there). Texts are stitched from pieces of real keys, star names,
// numbers and assorted separators, so phrases meet, overlap and break.
TEST_F(Translator, AgreesWithAPlainReadingOfTheRulesOnMixedTexts) {
  std::map<std::string, std::string> exact, words, proper, messages;
  std::set<std::string> vocabulary;
  for (int i = 0; i < I18N::EXACT_PAIR_COUNT; ++i) exact[upper(I18N::EXACT[i].en)] = I18N::EXACT[i].ru;
  for (const I18N::DictPair& row : wordRows()) words[upper(row.en)] = row.ru;
  for (int i = 0; i < I18N::WORDS_PAIR_COUNT; ++i) vocabulary.insert(upper(I18N::WORDS[i].en));
  for (int i = 0; i < I18N::MESSAGES_PAIR_COUNT; ++i) messages[upper(I18N::MESSAGES[i].en)] = I18N::MESSAGES[i].ru;
  // "Lot" and "Danger" are star names and words added to the word table
  // since the names were drawn: read as names only where a star is named.
  const std::vector<std::pair<std::string, std::string>> stars = {
      {"Totril", "Тотрил"}, {"Ga'vudro", "Га'вудро"}, {"Chex", "Чекс"}, {"Load Game Zeta", "Зета"},
      {"Sol Iron", "Сол Айрон"}, {"Lot", "Лот"}, {"Danger", "Дангер"}};
  for (const auto& [en, ru] : stars) {
    I18N::registerProperNoun(en, ru);
    if (vocabulary.count(upper(en)) == 0) proper[upper(en)] = ru;
  }
  auto isWordByte = [](unsigned char c) { return std::isalnum(c) != 0 || c == '_'; };
  auto reference = [&](const std::string& text) -> std::string {
    const std::string up = upper(text);
    if (exact.count(up)) return exact[up];
    if (words.count(up)) return words[up];
    if (messages.count(up)) return messages[up];
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t i = 0; i < text.size();) {
      if (!isWordByte(static_cast<unsigned char>(text[i]))) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < text.size() && isWordByte(static_cast<unsigned char>(text[j]))) ++j;
      spans.push_back({i, j});
      i = j;
    }
    std::string out;
    std::size_t p = 0;
    for (std::size_t w = 0; w < spans.size();) {
      out += text.substr(p, spans[w].first - p);
      bool hit = false;
      for (std::size_t n = std::min<std::size_t>(27, spans.size() - w); n >= 1 && !hit; --n) {
        const std::size_t end = spans[w + n - 1].second;
        const std::string key = up.substr(spans[w].first, end - spans[w].first);
        const bool star = end + 1 < text.size() && text[end] == '-' && std::isdigit(static_cast<unsigned char>(text[end + 1]));
        const std::string* v = star && proper.count(key) ? &proper[key]
                               : words.count(key)        ? &words[key]
                               : proper.count(key)       ? &proper[key]
                               : messages.count(key)     ? &messages[key]
                                                         : nullptr;
        if (v != nullptr) {
          out += *v;
          p = spans[w + n - 1].second;
          w += n;
          hit = true;
        }
      }
      if (!hit) {
        out += text.substr(spans[w].first, spans[w].second - spans[w].first);
        p = spans[w].second;
        ++w;
      }
    }
    return out + text.substr(p);
  };

  // Pieces: whole keys, their first or last words, star names, numbers.
  std::vector<std::string> pieces;
  const std::vector<I18N::DictPair> rows = wordRows();
  for (std::size_t i = 0; i < rows.size(); i += 3) {
    const std::string key = rows[i].en;
    pieces.push_back(key);
    const std::size_t space = key.find(' ');
    if (space != std::string::npos) {
      pieces.push_back(key.substr(0, space));
      pieces.push_back(key.substr(space + 1));
    }
  }
  for (const auto& star : stars) pieces.push_back(star.first + "-" + std::to_string(pieces.size()));
  pieces.insert(pieces.end(), {"12", "3.50", "Cr", "Zyx", "ПУТЬ", "load", "game"});
  const std::vector<std::string> separators = {" ", " ", " ", "  ", ": ", " - ", "-", ", ", "'", "/", "\n"};

  std::mt19937 gen(20261214u);
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    const int count = 1 + static_cast<int>(gen() % 6);
    for (int k = 0; k < count; ++k) {
      if (k > 0) text += separators[gen() % separators.size()];
      text += pieces[gen() % pieces.size()];
    }
    if (gen() % 4 == 0) text = upper(text);
    ASSERT_EQ(I18N::tr(text), reference(text)) << text;
  }
}

TEST_F(Translator, TheMessagesMetHalfInEnglishReadInRussian) {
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
      {"TechBoom in space has passed", "ТЕХНОБУМ В КОСМОСЕ ПОЗАДИ"},
      // The escort's job code is also the key ESC: it reads as a code only
      // beside its neighbour, and the key keeps its name.
      {"ESC route", "ЭСК МАРШРУТ"},
      {"ESC SKIP", "ESC - ПРОПУСТИТЬ"},
      // A radio signal's alert names its kind.
      {"DERELICT CLAIMED +120 CR", "ОБЛОМКИ ЗАБРАНЫ +120 CR"},
      {"load failed: job fuel allowance", "ЗАГРУЗИТЬ НЕ УДАЛОСЬ: ТОПЛИВНЫЙ ЛИМИТ ЗАКАЗА"},
      // Formats translated before they are filled in.
      {"IN %d  DOCK %d", "ПОДЛЁТ %d  В ДОКЕ %d"},
      // A piece glued to a number keeps its unit.
      {"+6 sensors (utility)", "+6 СЕНСОРОВ (ВСПОМОГАТЕЛЬНЫХ)"},
  };
  for (const Case& c : cases) EXPECT_EQ(I18N::tr(c.english), c.russian) << c.english;
}

TEST_F(Translator, StarNamesKeepTheirFormsAndTheirWorld) {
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

TEST(TranslatorFormats, ShippedSentencesKeepTheirConversions) {
  EXPECT_TRUE(I18N::formatSpecsConsistent(nullptr));
  std::string bad;
  EXPECT_TRUE(I18N::formatSpecsConsistent(&bad));
  EXPECT_TRUE(bad.empty());
}

TEST(TranslatorFormats, MismatchedConversionsAreReported) {
  const I18N::DictPair pairs[] = {
      {"fine %d of %s", "%d из %s"},
      {"%s pays %.2f", "платит %.2f за %s"},  // swapped: the first mismatch
      {"%d left", "осталось"},                // missing conversion
      {"100%% sure %5.1f", "на 100%% %-8.3f"},
      {"odd % ", "странно % "},              // a "%" with only flags after it
      {"tail %", "хвост"},                    // a "%" as the last byte
  };
  std::string bad;
  EXPECT_FALSE(I18N::formatSpecsConsistent(pairs, 6, &bad));
  EXPECT_EQ(bad, "%s pays %.2f");
  // A message already stored is kept.
  std::string kept = "earlier";
  EXPECT_FALSE(I18N::formatSpecsConsistent(pairs, 6, &kept));
  EXPECT_EQ(kept, "earlier");
  EXPECT_FALSE(I18N::formatSpecsConsistent(pairs, 6, nullptr));

  // Literal percent signs, flags, widths and a trailing "%" are not conversions.
  const I18N::DictPair consistent[] = {
      {"100%% sure %5.1f", "на 100%% %-8.3f"},
      {"odd % ", "странно % "},
      {"tail %", "хвост"},
      {"%+05d%%", "%d %%"},
  };
  std::string none;
  EXPECT_TRUE(I18N::formatSpecsConsistent(consistent, 4, &none));
  EXPECT_TRUE(none.empty());
}

// One thread registers and clears a cluster's worth of star names while the
// main thread keeps translating in Russian, as the title shell does while the
// world is built.
TEST(TranslatorConcurrency, RegisteringWhileTranslating) {
  constexpr int kStars = 8192;
  I18N::clearProperNouns();
  I18N::setLang(I18N::Lang::Russian);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int round = 0; round < 2; ++round) {
      I18N::clearProperNouns();
      for (int i = 0; i < kStars; ++i) {
        const std::string stem = "Qorv" + std::to_string(i) + "x";
        I18N::registerProperNoun(stem, "Корв" + std::to_string(i) + "кс");
        if (i % 1024 == 0) {
          EXPECT_FALSE(I18N::isInterfaceWord(stem));
        }
      }
    }
    done.store(true);
  });
  long translated = 0;
  while (!done.load() || translated < 2000) {
    const int i = static_cast<int>(translated % kStars);
    const std::string star = "Qorv" + std::to_string(i) + "x-" + std::to_string(i);
    const std::string got = I18N::tr("route set: " + star);
    const std::string english = "КУРС ЗАДАН: " + star;
    const std::string russian = "КУРС ЗАДАН: Корв" + std::to_string(i) + "кс-" + std::to_string(i);
    EXPECT_TRUE(got == english || got == russian) << got;
    EXPECT_EQ(I18N::tr("NEW GAME"), "НОВАЯ ИГРА");
    ++translated;
  }
  worker.join();
  // Every name of the last round is registered, and the cache has caught up.
  EXPECT_EQ(I18N::dictionaryStats().properNouns, static_cast<std::size_t>(kStars));
  EXPECT_EQ(I18N::tr("Qorv77x-77"), "Корв77кс-77");
  I18N::setLang(I18N::Lang::English);
  I18N::clearProperNouns();
}

TEST_F(Translator, TheCacheIsBoundedByBytesAndSkipsLongTexts) {
  I18N::tr("TRADE");
  ASSERT_GE(I18N::cachedTranslationCount(), 1u);
  // Texts far longer than any interface line are translated, not cached.
  const std::string iron = I18N::tr("IRON");
  ASSERT_NE(iron, "IRON");
  const std::size_t count = I18N::cachedTranslationCount();
  const std::size_t bytes = I18N::cachedTranslationBytes();
  for (int i = 0; i < 20; ++i) {
    const std::string text = "IRON " + std::to_string(i) + std::string(100 * 1024, 'x');
    EXPECT_EQ(I18N::tr(text).substr(0, iron.size() + 1), iron + " ") << i;
  }
  EXPECT_EQ(I18N::cachedTranslationCount(), count);
  EXPECT_EQ(I18N::cachedTranslationBytes(), bytes);
  // Many distinct texts of a few kilobytes: the cache is emptied whenever it
  // passes 4 MiB, long before it holds them all.
  for (int i = 0; i < 3000; ++i) {
    I18N::tr(std::to_string(i) + " IRON " + std::string(3000, 'y'));
    ASSERT_LE(I18N::cachedTranslationBytes(), (std::size_t{4} << 20) + 16384) << i;
  }
  EXPECT_LT(I18N::cachedTranslationCount(), 3000u);
}

TEST_F(Translator, ProperNounsOfTooManyWordsAreRefused) {
  const auto nounOf = [](int words) {
    std::string english;
    for (int i = 0; i < words; ++i) english += (i ? " ZQ" : "ZQ") + std::to_string(i);
    return english;
  };
  struct Case {
    int words;
    bool registered;
  };
  for (const Case& c : {Case{1600, false}, Case{33, false}, Case{32, true}, Case{2, true}}) {
    I18N::clearProperNouns();
    const std::string english = nounOf(c.words);
    I18N::registerProperNoun(english, "Имя");
    EXPECT_EQ(I18N::dictionaryStats().properNouns, c.registered ? 1u : 0u) << c.words;
    EXPECT_LE(I18N::dictionaryStats().maxPhraseWords, 32u) << c.words;
    EXPECT_EQ(I18N::tr(english), c.registered ? "Имя" : english) << c.words;
  }
  // A long text of the noun's first word repeated: the search at each word
  // stops at 32 words, and the text comes back whole.
  I18N::registerProperNoun(nounOf(1600), "Имя");
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "ZQ0 ";
  EXPECT_EQ(I18N::tr(text), text);
}

}  // namespace

namespace {

// Data marked in a text (a path, a hull's name) passes through untouched in
// both languages while the words around it are translated; no mark is ever
// left in what drawing gets.
TEST_F(Translator, MarkedDataPassesThroughAndTheWordsAroundItTranslate) {
  const std::string path = "/home/pilot/.local/share/vantorellis/Vantorellis/vantorellis.save";
  const std::string loaded = "loaded " + I18N::dataText(path);
  EXPECT_EQ(I18N::tr(loaded), lastWordsValue("loaded") + " " + path);
  EXPECT_EQ(I18N::tr("switched to " + I18N::dataText("Save Hauler") + " now"),
            lastWordsValue("switched to") + " Save Hauler now");
  // An unclosed mark runs to the end; a mark or an escape byte inside the
  // data is kept, as every other byte of it is, in both languages and in
  // the plain text.
  EXPECT_EQ(I18N::tr("saved \x1fshare/save"), lastWordsValue("saved") + " share/save");
  for (const std::string data : {"a\x1f" "b", "\x1f", "\x1e", "a\x1e\x1f" "b\x1f\x1e", "\x1e\x1e\x1f\x1f"}) {
    EXPECT_EQ(I18N::tr("saved " + I18N::dataText(data) + I18N::dataText(data)),
              lastWordsValue("saved") + " " + data + data);
    EXPECT_EQ(I18N::plainText("saved " + I18N::dataText(data)), "saved " + data);
  }
  I18N::setLang(I18N::Lang::English);
  EXPECT_EQ(I18N::tr(loaded), "loaded " + path);
  EXPECT_EQ(I18N::plainText(loaded), "loaded " + path);
  EXPECT_EQ(I18N::tr("hold empty"), "hold empty");
}

}  // namespace

namespace {

// A text and what the translator makes of it in Russian.
struct RussianLine {
  const char* english;
  std::string russian;
};
template <std::size_t N>
void expectRussian(const RussianLine (&lines)[N]) {
  for (const RussianLine& l : lines) EXPECT_EQ(I18N::tr(l.english), l.russian) << l.english;
}

// Element symbols are names: "In", "At" and "No" stand as they are in a
// cell, a sale and a list, while "in", "at" and "NO", the words they spell in
// another case, still translate; a phrase that begins with a name ("Cr" is
// also the credit's sign) is still found.
TEST_F(Translator, NamesWrittenExactlySoStandAsTheyAre) {
  for (const char* symbol : {"In", "At", "No", "Cr", "K"}) I18N::registerExactName(symbol);
  const std::uint32_t generation = I18N::registryGeneration();
  I18N::registerExactName("In");  // known already: nothing changes
  EXPECT_EQ(I18N::registryGeneration(), generation);
  const RussianLine cases[] = {
      {"In", "In"},
      {"At", "At"},
      {"No", "No"},
      {"in", "В"},
      {"at", "В"},
      {"NO", "НЕТ"},
      {"sold At - 3 Cr", "ПРОДАНО At - 3 Cr"},
      {"bought 12 In - 40 Cr", "КУПЛЕНО 12 In - 40 Cr"},
      {"+5 No", "+5 No"},
      {"ORE In METAL", "РУДА In МЕТАЛЛ"},
      {"partial fill: keeping 5 Cr for fuel", "ЗАПРАВКА НЕ ДО КОНЦА: ОСТАВЛЕНО 5 Cr НА ТОПЛИВО"},
      {"PRESS K TO DOCK", "НАЖМИТЕ K ДЛЯ СТЫКОВКИ"},
  };
  expectRussian(cases);
  I18N::setLang(I18N::Lang::English);
  EXPECT_EQ(I18N::tr("sold At - 3 Cr"), "sold At - 3 Cr");
}

// The renamed system's line sets its two names where Russian wants them,
// each shown as it is shown on its own, whatever bytes they hold; a text
// that only begins like the line is read word by word.
TEST_F(Translator, ANamedLineKeepsItsNamesInPlace) {
  I18N::registerProperNoun("Hobu", "Хобу");
  I18N::registerProperNoun("Vega", "Вега");
  const RussianLine cases[] = {
      {"renamed Hobu-72 to Vega-72", "СИСТЕМА Хобу-72 ПЕРЕИМЕНОВАНА В Вега-72"},
      {"RENAMED Vega-3 TO Hobu-3", "СИСТЕМА Вега-3 ПЕРЕИМЕНОВАНА В Хобу-3"},
      {"renamed Hobu-72 to \xD0\x9D\xD0\xBE\xD0\xB2\xD1\x8B\xD0\xB9-72",
       "СИСТЕМА Хобу-72 ПЕРЕИМЕНОВАНА В \xD0\x9D\xD0\xBE\xD0\xB2\xD1\x8B\xD0\xB9-72"},
      {"renamed Ga'vudro-11 to Zq%s-11", "СИСТЕМА Ga'vudro-11 ПЕРЕИМЕНОВАНА В Zq%s-11"},
      {"renamed Hobu-72 to Vega-72 twice", "ПЕРЕИМЕНОВАНА Хобу-72 КУДА Вега-72 twice"},
      {"renamed  to Vega-72", "ПЕРЕИМЕНОВАНА  КУДА Вега-72"},
  };
  expectRussian(cases);
}

// The job log's and the status line's deposit lines keep every word: a
// deposit taken, handed back and lost, and a job the wallet cannot cover,
// each read the way the game writes them (the credit's sign "Cr" is the
// chromium symbol too); the colony window's DEPOSIT button still says what
// it does, and the trade window's fitness label is not the ship-fit button.
TEST_F(Translator, DepositLinesKeepEveryWord) {
  for (const char* symbol : {"Cr", "Fe"}) I18N::registerExactName(symbol);
  I18N::registerProperNoun("Vega", "Вега");
  const RussianLine cases[] = {
      {"#7 COURIER > Vega-2 EXPIRED -2 REP -12 Cr DEPOSIT", "#7 КУРЬЕР > Вега-2 ИСТЁК -2 РЕП -12 Cr ЗАЛОГ"},
      {"#7 DELIVERY 462 Fe > Vega-2 DEPOSIT -11 Cr", "#7 ДОСТАВКА 462 Fe > Вега-2 ЗАЛОГ -11 Cr"},
      {"#7 DELIVERY 462 Fe > Vega-2 DEPOSIT BACK +11 Cr", "#7 ДОСТАВКА 462 Fe > Вега-2 ЗАЛОГ ВОЗВРАЩЁН +11 Cr"},
      {"job needs a 11 Cr deposit", "ЗАКАЗУ НУЖЕН ЗАЛОГ 11 Cr"},
      {"DEPOSIT", "ВНЕСТИ"},
      {"DEPOSIT TOO HIGH", "ЗАЛОГ СЛИШКОМ ВЕЛИК"},
      {" FIT ", " ГОДН. "},
      {"FIT", "МОДУЛИ"},
  };
  expectRussian(cases);
}

// A noun after a count agrees with it: 1, 21, 101 take one form, 2 to 4 and
// 22 to 24 another, 0, 5 to 20 and 111 the third, and a number with a
// decimal point the second; without a count (or after a word that ends in
// digits) the noun keeps its word-table value.
TEST_F(Translator, NounsAfterACountAgreeWithIt) {
  const std::string huge = std::string(300, '9') + "1";
  const RussianLine cases[] = {
      {"hold sold: 1 lots", "ТРЮМ ПРОДАН: 1 ПАРТИЯ"},
      {"hold sold: 1 lot", "ТРЮМ ПРОДАН: 1 ПАРТИЯ"},
      {"lot", "ПАРТИЯ"},
      {"hold sold: 2 lots", "ТРЮМ ПРОДАН: 2 ПАРТИИ"},
      {"hold sold: 4 lots", "ТРЮМ ПРОДАН: 4 ПАРТИИ"},
      {"hold sold: 5 lots", "ТРЮМ ПРОДАН: 5 ПАРТИЙ"},
      {"hold sold: 11 lots", "ТРЮМ ПРОДАН: 11 ПАРТИЙ"},
      {"hold sold: 12 lots", "ТРЮМ ПРОДАН: 12 ПАРТИЙ"},
      {"hold sold: 14 lots", "ТРЮМ ПРОДАН: 14 ПАРТИЙ"},
      {"hold sold: 21 lots", "ТРЮМ ПРОДАН: 21 ПАРТИЯ"},
      {"hold sold: 22 lots", "ТРЮМ ПРОДАН: 22 ПАРТИИ"},
      {"hold sold: 101 lots", "ТРЮМ ПРОДАН: 101 ПАРТИЯ"},
      {"hold sold: 111 lots", "ТРЮМ ПРОДАН: 111 ПАРТИЙ"},
      {"hold sold: 0 lots", "ТРЮМ ПРОДАН: 0 ПАРТИЙ"},
      {"hold sold: 2.5 lots", "ТРЮМ ПРОДАН: 2.5 ПАРТИИ"},
      {"lots", "ПАРТИЙ"},
      {"X3 lots", "X3 ПАРТИЙ"},
      {"GENERATING CLUSTER - 1 SYSTEMS", "СОБИРАЕМ СКОПЛЕНИЕ - 1 СИСТЕМА"},
      {"GENERATING CLUSTER - 1024 SYSTEMS", "СОБИРАЕМ СКОПЛЕНИЕ - 1024 СИСТЕМЫ"},
      {"GENERATING CLUSTER - 8195 SYSTEMS", "СОБИРАЕМ СКОПЛЕНИЕ - 8195 СИСТЕМ"},
      {"BEST DEALS ACROSS 1 SURVEYED MARKETS - NOT A LIVE FEED",
       "ЛУЧШИЕ СДЕЛКИ СРЕДИ 1 ИЗУЧЕННОГО РЫНКА - НЕ В РЕАЛЬНОМ ВРЕМЕНИ"},
      {"BEST DEALS ACROSS 3 SURVEYED MARKETS - NOT A LIVE FEED",
       "ЛУЧШИЕ СДЕЛКИ СРЕДИ 3 ИЗУЧЕННЫХ РЫНКОВ - НЕ В РЕАЛЬНОМ ВРЕМЕНИ"},
      {"EVERY ONE OF 21 SURVEYED MARKETS BELOW", "КАЖДЫЙ ИЗ 21 ИЗУЧЕННОГО РЫНКА НИЖЕ"},
      {"BAY 0/90 UNITS", "ОТСЕК 0/90 ЕДИНИЦ"},
      {"BAY 1/1 UNITS", "ОТСЕК 1/1 ЕДИНИЦА"},
  };
  expectRussian(cases);
  EXPECT_EQ(I18N::tr("hold sold: " + huge + " lots"), "ТРЮМ ПРОДАН: " + huge + " ПАРТИЯ");
}

}  // namespace
