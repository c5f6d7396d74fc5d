// Key names stay keys in Russian: in every text that names a key (the
// controls card, the title and advisor prompts, the objectives, the button
// rows, the local-flight help line and prompts, the advisor's lines) the
// key's name (ENTER, ESC, SPACE, TAB, SHIFT, F1..F12, letters, digits) is
// still there, in Latin, after translation; only the words around it change.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "app/buttons.h"
#include "app/mainloop.h"
#include "game/game.h"
#include "text/i18n.h"
#include "ui/advisor.h"
#include "ui/controls.h"
#include "ui/panels.h"

namespace keynames {

bool isKeyName(const std::string& w) {
  static const std::regex key("ENTER|ESC|SPACE|SPC|TAB|SHIFT|WASD|F[0-9]{1,2}|[A-Z0-9]|[0-9]-[0-9]");
  return std::regex_match(w, key);
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> out;
  static const std::regex word("[A-Za-z0-9_]+(-[0-9])?");
  for (std::sregex_iterator i(text.begin(), text.end(), word), end; i != end; ++i) out.push_back(i->str());
  return out;
}

// How often the word stands alone in the text.
int wholeWordCount(const std::string& text, const std::string& key) {
  int n = 0;
  for (const std::string& w : wordsOf(text)) n += w == key ? 1 : 0;
  return n;
}

struct Named {
  std::string text;
  std::vector<std::string> keys;
  bool twice = false;  // drawn from an already translated text (the advisor), so translated again
};

// The keys a sentence names: after "press", in brackets, "with X", and the
// named keys anywhere; the pronoun I and the article A are words, not keys.
std::vector<std::string> keysInSentence(const std::string& text) {
  std::vector<std::string> keys;
  static const std::regex pressed("(?:[Pp][Rr][Ee][Ss][Ss]|with|[(\\[]) ?([A-Z0-9]{1,2})\\b");
  for (std::sregex_iterator i(text.begin(), text.end(), pressed), end; i != end; ++i) keys.push_back((*i)[1]);
  for (const std::string& w : wordsOf(text))
    if (w.size() > 1 && isKeyName(w) && std::find(keys.begin(), keys.end(), w) == keys.end()) keys.push_back(w);
  return keys;
}

// The card's lines name their keys in the key column: up to the first run
// of two blanks, or the first word when there is none.
std::vector<std::string> keysOfCardLine(const std::string& line) {
  const std::size_t cut = line.find("  ");
  const std::string column = cut == std::string::npos ? line.substr(0, line.find(' ')) : line.substr(0, cut);
  std::vector<std::string> keys;
  for (const std::string& w : wordsOf(column))
    if (isKeyName(w)) keys.push_back(w);
  return keys;
}

std::vector<Named> textsThatNameKeys() {
  std::vector<Named> out;
  const UI::ControlsGroup* groups = UI::controlsCardGroups();
  for (int i = 0; i < UI::CONTROLS_GROUP_COUNT; ++i)
    for (int j = 0; j < 10 && groups[i].lines[j][0] != '\0'; ++j)
      if (!keysOfCardLine(groups[i].lines[j]).empty())  // not the mouse's lines
        out.push_back({groups[i].lines[j], keysOfCardLine(groups[i].lines[j])});
  const Named fixed[] = {
      {"F1 / ESC CLOSE", {"F1", "ESC"}},
      {"ENTER >", {"ENTER"}},
      {"PRESS ENTER TO BEGIN", {"ENTER"}},
      {"PRESS ENTER TO RESUME", {"ENTER"}},
      {"ESC SKIP", {"ESC"}},
      {"F1 SHOWS CONTROLS IN GAME", {"F1"}},
      {"ENTER APPLIES / ESC CANCELS", {"ENTER", "ESC"}},
      {"QUEUE EMPTY / C COLONY", {"C"}},
      {"LICENCE REVOKED - BUY BACK 120 CR (F2)", {"F2"}},
      {"TRADING FROZEN - PAY IT WITH F2 OR SELL CARGO, EXOTICS OR SHARES TO WORK OFF", {"F2"}},
      {"SCAN ANOMALY: PRESS K", {"K"}},
      {"REPAIR HULL: DOCK + PRESS J", {"J"}},
      {"DISTRESS CALL: PRESS H", {"H"}},
      {"BUY A SECOND HULL (E)", {"E"}},
      {"no free licence - buy one at the brokerage (E)", {"E"}},
      {"PRESS K TO DOCK Vesta", {"K"}},
      {"PRESS M TO MINE - METAL  GRADE X1.20  ORE 40", {"M"}},
      {"W/S THRUST  A/D YAW  R/F PITCH  Q/E ROLL  SHIFT WARP  M MINE  K DOCK  TAB LOCK    C VIEW  L EXIT",
       {"W", "S", "A", "D", "R", "F", "Q", "E", "SHIFT", "M", "K", "TAB", "C", "L"}},
  };
  out.insert(out.end(), std::begin(fixed), std::end(fixed));
  // The objectives and both button rows of a fresh world.
  Game g;
  g.seed = 42;
  g.init(120, 1);
  for (const UI::ObjectiveStep& s : UI::objectiveLadder(g))
    if (!keysInSentence(s.text).empty()) out.push_back({s.text, keysInSentence(s.text)});
  AppState app = initialAppState(g, false, false, 1200, 900);
  for (bool local : {false, true}) {
    app.local.active = local;
    std::vector<ActionButton> row;
    buildActionButtons(g, app, row);
    for (const ActionButton& b : row) {
      const std::vector<std::string> words = wordsOf(b.label);
      if (!words.empty() && isKeyName(words.front()) && b.label.rfind(words.front(), 0) == 0)
        out.push_back({b.label, {words.front()}});
    }
  }
  // The advisor's lines, translated when the slide is made and again when drawn.
  I18N::setLang(I18N::Lang::English);
  std::vector<int> slides;
  for (int s = 0; s <= 29; ++s) slides.push_back(s);
  for (int s : {102, 110, 111, 112}) slides.push_back(s);
  for (int s : slides) {
    const std::string line = UI::tutorialLine(g, s);
    if (!keysInSentence(line).empty()) out.push_back({line, keysInSentence(line), true});
  }
  return out;
}

}  // namespace keynames

TEST(KeyNames, StayInLatinInRussian) {
  const std::vector<keynames::Named> texts = keynames::textsThatNameKeys();
  ASSERT_GT(texts.size(), 90u);
  I18N::setLang(I18N::Lang::Russian);
  for (const keynames::Named& t : texts) {
    ASSERT_FALSE(t.keys.empty()) << t.text;
    std::string ru = I18N::tr(t.text);
    if (t.twice) ru = std::string(I18N::tr(ru));
    for (const std::string& k : t.keys)
      EXPECT_GE(keynames::wholeWordCount(ru, k), keynames::wholeWordCount(t.text, k))
          << "\"" << t.text << "\" -> \"" << ru << "\" loses the key " << k;
  }
  I18N::setLang(I18N::Lang::English);
}
