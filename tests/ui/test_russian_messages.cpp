// Every text the game can show or log for the player reads in Russian.
//
// The texts are not listed by hand: the test reads the game's own sources
// (every folder that builds something the player sees) and takes every
// string literal in them, so a message added anywhere is checked the day it
// is written. Each literal is translated as the game translates it - a format
// filled in first with sample values and then translated word by word, or,
// where the code hands the literal to the translator before filling it,
// translated first and filled afterwards - and what is left in Latin letters
// must be a name, a key, a unit or a number.
//
// A literal handed straight to a function that draws or measures its text
// as it is given (drawTextRaw and the like) is shown as written: it is read
// untranslated, and passes only when it holds no English. The raw pair takes
// only a text made by alreadyTranslated, which no literal or string becomes
// by itself, so a literal reaches them only through that call.
//
// Literals that never reach the screen are left out by a short list of rules
// below (diagnostics on standard error, the economy report, the save file's
// tags, file names); each rule says why, and a rule that no longer matches
// anything fails the test so the list cannot go stale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/setup.h"
#include "source_literals.h"
#include "text/i18n.h"
#include "text/i18n_tables.h"
#include "text/render2d.h"
#include "world/element.h"
#include "world/exotic.h"

namespace {

namespace fs = std::filesystem;

// The folders whose code builds what the player sees, hears of or reads in
// the log (text/ holds the translator itself and runtime/ the generator of
// the run-time files).
const char* const kPlayerFolders[] = {"world", "game", "activities", "app", "ui", "local"};

struct FileRule {
  const char* file;
  const char* why;
};
// Sources that hold no text for the player at all.
const FileRule kNoPlayerText[] = {
    {"app/econreport.cpp", "the economy report goes to standard output as it is, in its own language"},
    {"app/options.cpp", "command-line options"},
    {"app/media.cpp", "start-up failures on standard error and run-time file names"},
    {"app/music.cpp", "the music folder and file names"},
    {"app/paths.cpp", "run-time and save file names"},
    {"app/title.cpp", "the window's title bar: the operating system draws it, in the fixed readout format"},
    {"game/save_codec.cpp", "the save file's encoding"},
    {"game/save_codec.h", "the save file's encoding"},
    {"game/save_fields.h", "the save file's field lists"},
    {"world/starnames.cpp", "the syllables star names are built from (names are shown as registered)"},
};

// The save writer and reader and the table of the file's rows: the file's
// own tags are upper case; every message there (the load failures, "saved",
// "save failed", the rows' names in them) has a lower-case word.
const char* const kSaveFileSources[] = {"game/save.cpp", "game/load.cpp", "game/save_rows.h"};

// The table of the save's rows names each row's fields after the row's tag
// and name (and, in a row named in two parts, the name of its later fields):
// those names name a number in the tests' messages and never reach a screen.
const char* const kSaveRowsSource = "game/save_rows.h";

struct MarkRule {
  const char* mark;
  const char* why;
};
// A literal on a line holding one of these never reaches the screen.
const MarkRule kUnshownMarks[] = {
    {"static_assert", "a compile-time check's message"},
    {"__builtin_cpu_supports", "a processor feature name"},
    {"__attribute__((target", "processor feature names"},
    {"std::fprintf(stderr", "a diagnostic on standard error"},
    {"checkIndexAgainstList(", "when a debug build's check of the contract index fails (standard error)"},
};

struct LiteralRule {
  const char* file;
  const char* literal;
  const char* why;
};
// Single literals that are never shown.
const LiteralRule kUnshownLiterals[] = {
    {"game/load.cpp", "dropped", "the name of a scratch record for a save row that is read and thrown away"},
    {"app/shell_particles.cpp", "LUMBRIN", "the studio's name, laid out as the logo's particles"},
    {"app/shell_particles.cpp", "GAMES", "the studio's name, laid out as the logo's particles"},
    {"ui/textfield.cpp", "e-", "the exponent sign looked for in a typed number"},
    {"game/tick.cpp", "routes", "a pass name of the tick's timing, read by the benchmarks"},
    {"game/tick.cpp", "events", "a pass name of the tick's timing, read by the benchmarks"},
    {"game/tick.cpp", "distress", "a pass name of the tick's timing, read by the benchmarks"},
    {"game/tick.cpp", "signals", "a pass name of the tick's timing, read by the benchmarks"},
    {"game/tick.cpp", "wallet", "a pass name of the tick's timing, read by the benchmarks"},
};

// A file name, or the end of one.
const std::regex kFileName(R"([\w/%.-]*\.(png|mp3|lang|save|tmp))");

// Words that stay in Latin letters in a Russian text.
const std::set<std::string> kKeyNames = {"ENTER", "ESC", "SPACE", "SPC", "TAB", "SHIFT", "WASD"};
const std::set<std::string> kUnits = {"CR", "cr", "LY", "LU"};
const std::set<std::string> kRomanNumerals = {"II", "III"};
// Names written into the code: the game's title, the studio, and the
// distress signal that reads the same in every language.
const char* const kNamePhrases[] = {"VANTORELLIS", "Vantorellis", "LUMBRIN GAMES", "SOS"};

bool isLatin(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return isLatin(c) || isDigit(c) || c == '_'; }

// The names the game shows untranslated: element symbols and exotic codes
// (as the catalogues spell them) and the computer powers' names.
struct Names {
  std::set<std::string> symbols;
  std::set<std::string> powers;
  Names() {
    for (const ElementDefinition& e : elementDefinitions()) symbols.insert(e.symbol);
    for (const ExoticDef& x : exoticDefs()) symbols.insert(x.code);
    for (const FactionDef& f : FACTION_DEFS) powers.insert(f.name);
  }
};

const Names& names() {
  static const Names n;
  return n;
}

bool allowedWord(const std::string& w) {
  if (w.find('_') != std::string::npos) return true;  // a ship's or a colony's name
  if (w.size() == 1) return w[0] >= 'A' && w[0] <= 'Z';  // a key, an axis or a one-letter unit
  if (kKeyNames.count(w) || kUnits.count(w) || kRomanNumerals.count(w) || names().symbols.count(w)) return true;
  static const std::regex functionKey("F[1-9][0-2]?");
  static const std::regex multiplier("[Xx][0-9]+|[0-9]+[Xx]");
  // A number written as a power of ten: "3E51" of "1.3E51".
  static const std::regex powerOfTen("[0-9]+E[0-9]+");
  if (std::regex_match(w, functionKey) || std::regex_match(w, multiplier) || std::regex_match(w, powerOfTen)) {
    return true;
  }
  // A number with its unit written on: "12Y", "0C", "40CR", "CR40".
  std::size_t d = 0;
  while (d < w.size() && isDigit(w[d])) ++d;
  if (d > 0) {
    const std::string unit = w.substr(d);
    return (unit.size() == 1 && unit[0] >= 'A' && unit[0] <= 'Z') || kUnits.count(unit);
  }
  std::size_t u = w.size();
  while (u > 0 && isDigit(w[u - 1])) --u;
  return u < w.size() && kUnits.count(w.substr(0, u));
}

// The Latin words of a translated text that are not names, keys, units or
// numbers.
std::vector<std::string> leftoverEnglish(std::string text) {
  for (const char* phrase : kNamePhrases) {
    for (std::size_t at; (at = text.find(phrase)) != std::string::npos;) text.replace(at, std::strlen(phrase), " ");
  }
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    if (!isWordChar(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && isWordChar(text[j])) ++j;
    const std::string w = text.substr(i, j - i);
    i = j;
    if (std::any_of(w.begin(), w.end(), isLatin) && !allowedWord(w)) out.push_back(w);
  }
  return out;
}

// A Russian star name, as a %s that names a place shows.
const std::string kSampleName = "\xD0\x92\xD0\x95\xD0\x93\xD0\x90";  // ВЕГА

// The text with each printf conversion filled in: numbers for numbers, a
// name for a string. The game never uses the blank flag, so a "%" before a
// blank is a percent sign in a text built by pieces ("12% of founding").
std::string fillSamples(const std::string& s) {
  static const std::string flags = "-+ #0123456789.*";
  static const std::string lengths = "hlLqjzt";
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%' || i + 1 == s.size()) {
      out.push_back(s[i]);
      continue;
    }
    if (s[i + 1] == '%' || s[i + 1] == ' ') {
      out.push_back('%');
      if (s[i + 1] == '%') ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < s.size() && flags.find(s[j]) != std::string::npos) ++j;
    while (j < s.size() && lengths.find(s[j]) != std::string::npos) ++j;
    if (j == s.size()) {
      out.push_back(s[i]);
      continue;
    }
    if (s[j] == 's') {
      out += kSampleName;
    } else if (std::string("diuxXofFeEgG").find(s[j]) != std::string::npos) {
      out += "12";
    } else if (s[j] == 'c') {
      out += '+';
    } else {
      out.push_back(s[i]);
      continue;
    }
    i = j;
  }
  return out;
}

// Functions that translate the text they are given before they fill it in:
// the translator itself and the advisor's line builders.
const std::set<std::string> kTranslatingCalls = {"tr", "fillLine", "runLine"};

// Functions that draw or measure the text they are given exactly as it is:
// the font's raw pair, the title shell's centred raw line and the cargo
// window's lit width, and alreadyTranslated, which makes the only text the
// first three take. Each must still be called somewhere in the sources.
const std::set<std::string> kRawCalls = {"drawTextRaw", "textWidthRaw", "centredRaw", "litWidth",
                                         "alreadyTranslated"};

// The names of the calls whose argument lists are still open at the end of
// `before` (the source up to a literal), innermost first: "formatLine",
// "drawText" for `drawText(r, x, y, formatLine("...`. Empty when the literal
// is no call's argument.
std::vector<std::string> enclosingCalls(const std::string& before) {
  std::vector<std::string> calls;
  int depth = 0;
  for (std::size_t i = before.size(); i-- > 0;) {
    const char c = before[i];
    if (c == ')' || c == ']' || c == '}') ++depth;
    if (c == '[' || c == '{') {
      if (depth == 0) return calls;
      --depth;
    }
    if (c == ';') return calls;
    if (c != '(') continue;
    if (depth > 0) {
      --depth;
      continue;
    }
    std::size_t end = i;
    while (end > 0 && before[end - 1] == ' ') --end;
    std::size_t begin = end;
    while (begin > 0 && (isWordChar(before[begin - 1]))) --begin;
    calls.push_back(before.substr(begin, end - begin));
  }
  return calls;
}

// What the player sees of a literal: the first call around it that
// translates or draws as given decides. The translator as the innermost
// call translates the format and then fills it; a raw draw shows it filled
// but untranslated; anything else is filled and then translated where it is
// drawn.
std::string shownInRussian(const std::string& text, const std::string& before) {
  const std::vector<std::string> calls = enclosingCalls(before);
  for (std::size_t k = 0; k < calls.size(); ++k) {
    if (kTranslatingCalls.count(calls[k])) return k == 0 ? fillSamples(I18N::tr(text)) : I18N::tr(fillSamples(text));
    if (kRawCalls.count(calls[k])) return fillSamples(text);
  }
  return I18N::tr(fillSamples(text));
}

struct Finding {
  std::string where;
  std::string english;
  std::string russian;
  std::vector<std::string> left;
};

std::string relativeName(const fs::path& p) {
  return fs::relative(p, VANTORELLIS_SOURCE_ROOT).generic_string();
}

bool lowerCaseWord(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The field names of the rows of the save's table, by line and text: every
// literal of a row(...) after its tag and name, and of a rowInTwo(...) after
// its tag, its name and the name of its later fields (no text there holds a
// parenthesis).
std::set<std::pair<int, std::string>> rowFieldNames(const std::string& source) {
  std::set<std::pair<int, std::string>> fields;
  for (const std::string call : {"row(", "rowInTwo("}) {
    const std::size_t named = call == "row(" ? 2 : 3;
    for (std::size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
      if (at > 0 && isWordChar(source[at - 1])) continue;
      std::size_t end = at + call.size();
      for (int depth = 1; end < source.size() && depth > 0; ++end) {
        depth += source[end] == '(' ? 1 : source[end] == ')' ? -1 : 0;
      }
      const int line = 1 + static_cast<int>(std::count(source.begin(), source.begin() + at, '\n'));
      const std::vector<sourcetext::Literal> literals = sourcetext::literalsOf(source.substr(at, end - at));
      for (std::size_t k = named; k < literals.size(); ++k) fields.insert({line + literals[k].line - 1, literals[k].text});
    }
  }
  return fields;
}

// A literal the player sees and what it shows in Russian.
struct ShownLiteral {
  std::string where;
  std::string english;
  std::string russian;
};

// The walk over one source: every literal it holds that the player sees,
// with what it shows in Russian. Counts the rules it applies in ruleUses and
// the literals judged in checked.
std::vector<ShownLiteral> shownLiterals(const std::string& file, const std::string& source,
                                        std::map<std::string, int>& ruleUses, std::size_t& checked) {
  std::vector<ShownLiteral> shown;
  const bool saveFile = std::any_of(std::begin(kSaveFileSources), std::end(kSaveFileSources),
                                    [&](const char* f) { return file == f; });
  const std::set<std::pair<int, std::string>> fieldNames =
      file == kSaveRowsSource ? rowFieldNames(source) : std::set<std::pair<int, std::string>>();
  for (const sourcetext::Literal& lit : sourcetext::literalsOf(source)) {
    if (saveFile && !lowerCaseWord(lit.text)) {
      ++ruleUses["save tags"];
      continue;
    }
    if (fieldNames.count({lit.line, lit.text}) > 0) {
      ++ruleUses["save row field names"];
      continue;
    }
    const auto mark = std::find_if(std::begin(kUnshownMarks), std::end(kUnshownMarks), [&](const MarkRule& r) {
      return lit.context.find(r.mark) != std::string::npos;
    });
    if (mark != std::end(kUnshownMarks)) {
      ++ruleUses[mark->mark];
      continue;
    }
    const auto single = std::find_if(std::begin(kUnshownLiterals), std::end(kUnshownLiterals),
                                     [&](const LiteralRule& r) { return file == r.file && lit.text == r.literal; });
    if (single != std::end(kUnshownLiterals)) {
      ++ruleUses[std::string(single->file) + ":" + single->literal];
      continue;
    }
    if (names().symbols.count(lit.text) || names().powers.count(lit.text)) continue;
    ++checked;
    if (std::regex_match(lit.text, kFileName)) {
      ++ruleUses["file names"];
      continue;
    }
    shown.push_back({file + ":" + std::to_string(lit.line), lit.text, shownInRussian(lit.text, lit.before)});
  }
  // The raw calls the source makes, for the check that the list is not stale.
  for (const std::string& call : kRawCalls) {
    for (std::size_t at = source.find(call + "("); at != std::string::npos; at = source.find(call + "(", at + 1)) {
      if (at == 0 || !isWordChar(source[at - 1])) ++ruleUses["raw call " + call];
    }
  }
  return shown;
}

// The literals of one source whose Russian leaves English words.
std::vector<Finding> judgeSource(const std::string& file, const std::string& source,
                                 std::map<std::string, int>& ruleUses, std::size_t& checked) {
  std::vector<Finding> findings;
  for (ShownLiteral& lit : shownLiterals(file, source, ruleUses, checked)) {
    std::vector<std::string> left = leftoverEnglish(lit.russian);
    if (!left.empty()) findings.push_back({lit.where, lit.english, lit.russian, std::move(left)});
  }
  return findings;
}

// Every literal the player sees in the game's sources, folder by folder in
// file order, the sources that hold no player text left out.
std::vector<ShownLiteral> everyShownLiteral(std::map<std::string, int>& ruleUses, std::size_t& checked) {
  std::vector<ShownLiteral> all;
  for (const char* folder : kPlayerFolders) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(VANTORELLIS_SOURCE_ROOT) / folder)) {
      const auto ext = e.path().extension();
      if (ext == ".cpp" || ext == ".h") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
      const std::string file = relativeName(path);
      const auto skipFile = std::find_if(std::begin(kNoPlayerText), std::end(kNoPlayerText),
                                         [&](const FileRule& r) { return file == r.file; });
      if (skipFile != std::end(kNoPlayerText)) {
        ++ruleUses[file];
        continue;
      }
      std::string source;
      EXPECT_TRUE(sourcetext::readWholeFile(path.string(), source)) << file;
      for (ShownLiteral& lit : shownLiterals(file, source, ruleUses, checked)) all.push_back(std::move(lit));
    }
  }
  return all;
}

class RussianMessages : public ::testing::Test {
 protected:
  void SetUp() override { I18N::setLang(I18N::Lang::Russian); }
  void TearDown() override { I18N::setLang(I18N::Lang::English); }
};

TEST_F(RussianMessages, EveryLiteralOfThePlayersScreensTranslatesFully) {
  std::map<std::string, int> ruleUses;
  std::size_t checked = 0;
  for (const ShownLiteral& lit : everyShownLiteral(ruleUses, checked)) {
    const std::vector<std::string> left = leftoverEnglish(lit.russian);
    if (left.empty()) continue;
    std::string words;
    for (const std::string& w : left) words += (words.empty() ? "" : ", ") + w;
    ADD_FAILURE() << lit.where << ": \"" << lit.english << "\" shows as \"" << lit.russian << "\" (English: " << words
                  << ")";
  }
  // Every rule still leaves something out.
  for (const FileRule& r : kNoPlayerText) EXPECT_GT(ruleUses[r.file], 0) << r.file << " (" << r.why << ")";
  EXPECT_GT(ruleUses["save tags"], 0);
  EXPECT_GT(ruleUses["save row field names"], 0) << kSaveRowsSource;
  EXPECT_GT(ruleUses["file names"], 0);
  for (const MarkRule& r : kUnshownMarks) EXPECT_GT(ruleUses[r.mark], 0) << r.mark << " (" << r.why << ")";
  for (const LiteralRule& r : kUnshownLiterals)
    EXPECT_GT((ruleUses[std::string(r.file) + ":" + r.literal]), 0) << r.file << ": " << r.literal;
  for (const std::string& call : kRawCalls) EXPECT_GT(ruleUses["raw call " + call], 0) << call;
  // The sources were found and read.
  EXPECT_GT(checked, 1000u);
}

// The characters of a text the font has no glyph for (a newline is a line
// break, not a character); a malformed byte counts as one of them.
std::vector<std::string> withoutGlyph(const std::string& text) {
  std::vector<std::string> missing;
  for (std::size_t i = 0; i < text.size();) {
    unsigned int cp = 0;
    bool valid = true;
    const std::size_t n = UI::decodeUtf8Step(text, i, cp, valid);
    if (!valid || (cp != '\n' && !UI::hasGlyph(cp))) missing.push_back(text.substr(i, n));
    i += n;
  }
  return missing;
}

// Every character the game writes for the player has a glyph of the font:
// every row of the translator's tables, in both languages, and every literal
// of the player's screens, as written and as shown in Russian.
TEST_F(RussianMessages, EveryCharacterOfTheGamesTextsHasAGlyph) {
  std::vector<std::pair<std::string, std::string>> texts;  // where, text
  const auto addPairs = [&](const std::string& table, const I18N::DictPair* pairs, int count) {
    for (int i = 0; i < count; ++i) {
      if (pairs[i].en == nullptr || pairs[i].ru == nullptr) continue;
      texts.emplace_back(table + " row " + std::to_string(i), pairs[i].en);
      texts.emplace_back(table + " row " + std::to_string(i), pairs[i].ru);
    }
  };
  addPairs("sentence table", I18N::EXACT, I18N::EXACT_PAIR_COUNT);
  addPairs("word table", I18N::WORDS, I18N::WORDS_PAIR_COUNT);
  addPairs("added words", I18N::ADDED_WORDS, I18N::ADDED_WORDS_PAIR_COUNT);
  addPairs("message table", I18N::MESSAGES, I18N::MESSAGES_PAIR_COUNT);
  addPairs("named lines", I18N::NAMED_LINES, I18N::NAMED_LINES_COUNT);
  for (int i = 0; i < I18N::COUNTED_COUNT; ++i) {
    const I18N::CountedForms& f = I18N::COUNTED[i];
    for (const char* form : {f.en, f.one, f.few, f.many}) texts.emplace_back("counted noun " + std::string(f.en), form);
  }
  const std::size_t tableTexts = texts.size();
  std::map<std::string, int> ruleUses;
  std::size_t checked = 0;
  for (const ShownLiteral& lit : everyShownLiteral(ruleUses, checked)) {
    texts.emplace_back(lit.where, lit.english);
    texts.emplace_back(lit.where + " in Russian", lit.russian);
  }
  EXPECT_GT(tableTexts, 2000u);
  EXPECT_GT(texts.size() - tableTexts, 2000u);
  std::set<std::string> reported;
  for (const auto& [where, text] : texts) {
    for (const std::string& c : withoutGlyph(text)) {
      if (reported.insert(c).second) ADD_FAILURE() << where << ": no glyph for \"" << c << "\" in \"" << text << "\"";
    }
  }
  // The check sees what it looks for.
  EXPECT_EQ(withoutGlyph("A\u2014B;*\n$"), std::vector<std::string>{"$"});
  EXPECT_EQ(withoutGlyph("\xD0"), std::vector<std::string>{"\xD0"});
}

// A made-up source: a literal handed to a raw draw or measure, directly or
// through a call that does not translate, is read as the player would see
// it, in English, and fails; one translated first, or drawn by a
// translating draw, passes, and so does a raw text of numbers and units.
TEST_F(RussianMessages, ALiteralDrawnRawIsReadUntranslated) {
  const std::string source = R"src(void drawNote(SDL_Renderer* r, const State& s, int n) {
  UI::drawTextRaw(r, 4, 4, UI::alreadyTranslated("CLICK TO CONTINUE"), UI::P::muted, 1);
  const int w = UI::textWidthRaw(UI::alreadyTranslated(formatLine("CLICK TO CONTINUE %d", n)), 1);
  centredRaw(r, s, 10, UI::alreadyTranslated("CLICK TO CONTINUE"), UI::P::muted, 1);
  litWidth("CLICK TO CONTINUE");
  UI::drawTextRaw(r, 4, 4, UI::alreadyTranslated(I18N::tr("CLICK TO CONTINUE")), UI::P::muted, 1);
  centred(r, s, 10, "CLICK TO CONTINUE", UI::P::muted, 1);
  UI::drawText(r, 4, 4, formatLine("CLICK TO CONTINUE %d", n), UI::P::muted, 1);
  UI::drawTextRaw(r, 4, 4 + w, UI::alreadyTranslated(formatLine("%d CR", n)), UI::P::muted, 1);
}
)src";
  std::map<std::string, int> ruleUses;
  std::size_t checked = 0;
  const std::vector<Finding> findings = judgeSource("ui/made_up.cpp", source, ruleUses, checked);
  EXPECT_EQ(checked, 8u);
  std::vector<std::string> where;
  for (const Finding& f : findings) {
    where.push_back(f.where);
    EXPECT_EQ(f.left.front(), "CLICK") << f.where << ": " << f.russian;
  }
  EXPECT_EQ(where, (std::vector<std::string>{"ui/made_up.cpp:2", "ui/made_up.cpp:3", "ui/made_up.cpp:4",
                                             "ui/made_up.cpp:5"}));
}

}  // namespace
