// The amount field and the rename field: typing, editing keys, reading the
// amount, and the precedence that keeps typed letters out of the commands.
#include <gtest/gtest.h>

#include <string>

#include "ui/textfield.h"
#include "ui/ui.h"
#include "ui_world.h"

using UI::WindowState;

namespace {

void type(WindowState& st, std::initializer_list<const char*> fragments) {
  for (const char* f : fragments) UI::handleTextInput(st, f);
}

const char* const kZhe = "\xd0\x96";  // a two-byte Cyrillic capital

}  // namespace

TEST(AmountField, Typing) {
  struct Case {
    std::initializer_list<const char*> typed;
    std::string want;
  };
  const Case cases[] = {
      {{"1", "2", ".", "5", ".", "3"}, "12.53"},
      {{"12345678901234"}, "123456789012"},
      {{"1", "a", "-", "e", " ", "2", kZhe, "+"}, "12"},
      {{"..", "5", "."}, ".5"},
      {{"12345678901", "..5"}, "12345678901."},
  };
  for (const Case& c : cases) {
    WindowState st;
    UI::startAmountEditing(st);
    type(st, c.typed);
    EXPECT_EQ(st.amountText, c.want);
  }
  // Nothing is typed while no field is active, and a null fragment is ignored.
  WindowState idle;
  UI::handleTextInput(idle, "123");
  UI::handleTextInput(idle, nullptr);
  EXPECT_EQ(idle.amountText, "");
}

TEST(AmountField, EditingKeys) {
  Game game;
  WindowState st;
  EXPECT_FALSE(UI::handleKeyDown(st, game, SDLK_BACKSPACE));  // no field: the key is free
  UI::startAmountEditing(st);
  type(st, {"12.5"});
  EXPECT_TRUE(UI::handleKeyDown(st, game, SDLK_BACKSPACE));
  EXPECT_EQ(st.amountText, "12.");
  EXPECT_TRUE(UI::handleKeyDown(st, game, SDLK_2));  // the speed key types, it sets nothing
  EXPECT_EQ(st.amountText, "12.");
  EXPECT_TRUE(UI::handleKeyDown(st, game, SDLK_DELETE));
  EXPECT_EQ(st.amountText, "");
  EXPECT_TRUE(UI::handleKeyDown(st, game, SDLK_BACKSPACE));  // on empty text
  for (int key : {SDLK_RETURN, SDLK_KP_ENTER, SDLK_ESCAPE}) {
    UI::startAmountEditing(st);
    type(st, {"7"});
    EXPECT_TRUE(UI::handleKeyDown(st, game, key));
    EXPECT_FALSE(st.amountEditing);
    EXPECT_EQ(st.amountText, "7");  // the text stays after editing ends
    st.amountText.clear();
  }
}

TEST(AmountField, Reading) {
  struct Case {
    const char* text;
    double want;
  };
  const Case cases[] = {
      {"", 1e12},       {"0", 0.0},         {".", 0.0},           {"0.0", 0.0},
      {"007", 7.0},     {"12.53", 12.53},   {"5000000000000", 1e12}, {"1000000000000", 1e12},
      {".5", 0.5},      {"5.", 5.0},        // and texts no typing can make:
      {"abc", 0.0},     {"-5", 0.0},        {"inf", 0.0},         {"nan", 0.0},
      {"1e999", 1e12},  {"1e-999", 0.0},    {" 5", 0.0},
  };
  for (const Case& c : cases) {
    WindowState st;
    st.amountText = c.text;
    EXPECT_DOUBLE_EQ(UI::requestedAmount(st), c.want) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(UI::tradeRequestedAmount(st), c.want) << '"' << c.text << '"';
  }
}

TEST(RenameField, TypingKeepsWholeCharacters) {
  WindowState st;
  UI::startRename(st, 3, "");
  type(st, {"New Hope"});
  EXPECT_EQ(st.renameText, "NewHope");
  type(st, {"\t\n\x01\x7f"});  // control bytes of 32 or below are dropped; 127 is not
  EXPECT_EQ(st.renameText, "NewHope\x7f");

  // Eleven code points: a two-byte letter is taken whole; at twelve it is
  // refused whole, its continuation byte with it.
  st.renameText = "ABCDEFGHIJK";
  type(st, {kZhe});
  EXPECT_EQ(st.renameText, std::string("ABCDEFGHIJK") + kZhe);
  type(st, {kZhe, "Z", "\xe2\x82\xac"});
  EXPECT_EQ(st.renameText, std::string("ABCDEFGHIJK") + kZhe);

  // A character split across fragments is completed; stray continuation
  // bytes are dropped however many arrive.
  st.renameText = "A";
  type(st, {"\xe2", "\x82", "\xac"});
  EXPECT_EQ(st.renameText, "A\xe2\x82\xac");
  type(st, {std::string(5000, '\x80').c_str()});
  EXPECT_EQ(st.renameText, "A\xe2\x82\xac");
}

TEST(RenameField, TakesPrecedenceOverTheAmount) {
  Game game;
  WindowState st;
  UI::startAmountEditing(st);
  UI::startRename(st, 2, "AB");
  type(st, {"5"});
  EXPECT_EQ(st.renameText, "AB5");
  EXPECT_EQ(st.amountText, "");
  EXPECT_TRUE(UI::handleKeyDown(st, game, SDLK_ESCAPE));  // ends the rename only
  EXPECT_EQ(st.renameStar, -1);
  EXPECT_TRUE(st.amountEditing);
  EXPECT_EQ(st.renameText, "AB5");  // not cleared when the rename ends
}

TEST(RenameField, EditingKeys) {
  Game game;
  WindowState st;
  UI::startRename(st, 3, std::string("AB") + kZhe);
  EXPECT_TRUE(UI::handleKeyDown(st, game, SDLK_BACKSPACE));  // both bytes of the letter
  EXPECT_EQ(st.renameText, "AB");
  EXPECT_TRUE(UI::handleKeyDown(st, game, SDLK_q));  // any other key: taken, nothing done
  EXPECT_EQ(st.renameText, "AB");
  EXPECT_TRUE(UI::handleKeyDown(st, game, SDLK_DELETE));
  EXPECT_EQ(st.renameText, "");
  EXPECT_TRUE(UI::handleKeyDown(st, game, SDLK_BACKSPACE));
  EXPECT_EQ(st.renameStar, 3);
}

TEST(RenameField, EnterAppliesAndEscapeCancels) {
  Game game = uiworld::makeGame();
  const int star = uiworld::playerStar(game);
  ASSERT_EQ(game.cluster.stars[star].owner, game.playerFaction);
  const std::string oldName = game.cluster.stars[star].name;

  WindowState st;
  UI::startRename(st, star, "Haven");
  EXPECT_TRUE(UI::handleKeyDown(st, game, SDLK_ESCAPE));
  EXPECT_EQ(st.renameStar, -1);
  EXPECT_EQ(game.cluster.stars[star].name, oldName);

  UI::startRename(st, star, "Haven");
  EXPECT_TRUE(UI::handleKeyDown(st, game, SDLK_KP_ENTER));
  EXPECT_EQ(st.renameStar, -1);
  EXPECT_EQ(game.cluster.stars[star].name, "Haven-" + std::to_string(star));

  // A refused rename closes the field all the same.
  const int other = uiworld::foreignStar(game);
  UI::startRename(st, other, "Mine");
  EXPECT_TRUE(UI::handleKeyDown(st, game, SDLK_RETURN));
  EXPECT_EQ(st.renameStar, -1);
  EXPECT_NE(game.cluster.stars[other].name, "Mine-" + std::to_string(other));
}

// The main loop acts on E only when no field is active: typing "e" into a
// rename adds the letter and opens no window.
TEST(RenameField, TypingETypesTheLetter) {
  Game game;
  WindowState st;
  UI::openSystemWindow(st, 1, 1200, 900);
  UI::startRename(st, 1, "Mor");
  ASSERT_TRUE(UI::textFieldActive(st));
  EXPECT_TRUE(UI::handleKeyDown(st, game, SDLK_e));
  UI::handleTextInput(st, "e");
  EXPECT_EQ(st.renameText, "More");
  EXPECT_EQ(st.windows.size(), 1u);
  EXPECT_EQ(st.focusedWindowId, st.windows.back().id);

  WindowState idle;
  EXPECT_FALSE(UI::textFieldActive(idle));
  EXPECT_FALSE(UI::handleKeyDown(idle, game, SDLK_e));
}
