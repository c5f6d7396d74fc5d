// Drawing and measuring go through the translator: widths and pixels are
// those of the text in the interface language.
#include <gtest/gtest.h>

#include <string>

#include "sw_canvas.h"
#include "text/i18n.h"
#include "text/render2d.h"

using testing_text::Canvas;
using testing_text::rgba;

namespace {

constexpr SDL_Color kTranslateInk{214, 228, 238, 200};

class TranslatedText : public ::testing::Test {
 protected:
  void TearDown() override { I18N::setLang(I18N::Lang::English); }

  // True when drawing `text` through the translator lights the same pixels
  // as drawing `shown` untranslated.
  static bool drawsAs(const std::string& text, const std::string& shown, int scale) {
    Canvas a(220, 40), b(220, 40);
    UI::drawText(a.r(), 2, 3, text, kTranslateInk, scale);
    UI::drawTextRaw(b.r(), 2, 3, UI::alreadyTranslated(shown), kTranslateInk, scale);
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.at(x, y) != b.at(x, y)) return false;
    return a.litCount() > 0 || shown.empty();
  }
};

const std::string kNewGameRu = "\xD0\x9D\xD0\x9E\xD0\x92\xD0\x90\xD0\xAF \xD0\x98\xD0\x93\xD0\xA0\xD0\x90";
const std::string kLoadGameRu =
    "\xD0\x97\xD0\x90\xD0\x93\xD0\xA0\xD0\xA3\xD0\x97\xD0\x98\xD0\xA2\xD0\xAC \xD0\x98\xD0\x93\xD0\xA0\xD0\xA3";

}  // namespace

TEST_F(TranslatedText, EnglishDrawsAndMeasuresTheTextAsGiven) {
  I18N::setLang(I18N::Lang::English);
  EXPECT_TRUE(drawsAs("NEW GAME", "NEW GAME", 2));
  EXPECT_EQ(UI::textWidth("NEW GAME", 1), 48);
  EXPECT_EQ(UI::textWidth("A\nBC", 3), 36);
  EXPECT_EQ(UI::textWidth("", 2), 0);
}

TEST_F(TranslatedText, RussianDrawsAndMeasuresTheTranslation) {
  I18N::setLang(I18N::Lang::Russian);
  ASSERT_EQ(I18N::tr("NEW GAME"), kNewGameRu);
  EXPECT_EQ(UI::textWidth("NEW GAME", 1), 60);  // ten letters against eight
  EXPECT_EQ(UI::textWidth("new game", 2), 120);
  EXPECT_EQ(UI::textWidth("LOAD GAME", 1), 84);
  EXPECT_TRUE(drawsAs("NEW GAME", kNewGameRu, 1));
  EXPECT_TRUE(drawsAs("LOAD GAME", kLoadGameRu, 2));
  // What no dictionary knows passes through unchanged.
  EXPECT_EQ(UI::textWidth("XQZW 123", 1), 48);
  EXPECT_TRUE(drawsAs("XQZW 123", "XQZW 123", 1));

  Canvas c(10, 10);
  UI::drawText(c.r(), 0, 0, "", kTranslateInk, 1);
  EXPECT_EQ(c.drawColor(), rgba(kTranslateInk));
}

TEST_F(TranslatedText, SwitchingLanguageTakesEffectAtTheNextDraw) {
  I18N::setLang(I18N::Lang::Russian);
  EXPECT_EQ(UI::textWidth("NEW GAME", 1), 60);
  I18N::setLang(I18N::Lang::English);
  EXPECT_EQ(UI::textWidth("NEW GAME", 1), 48);
  EXPECT_TRUE(drawsAs("NEW GAME", "NEW GAME", 1));
}
