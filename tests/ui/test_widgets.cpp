// The push button, the label-and-value pair and the money label.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "text/render2d.h"
#include "text/sw_canvas.h"
#include "ui/widgets.h"

using testing_text::Canvas;
using testing_text::Rgba;
using testing_text::rgba;

TEST(CreditsLabel, UnitsAndRounding) {
  struct Case {
    double amount;
    const char* want;
  };
  const Case cases[] = {
      {0.0, "0"},          {999.4, "999"},       {999.6, "1000"},       {1000.0, "1.0 K"},
      {999999.0, "1000.0 K"}, {1500000.0, "1.50 M"}, {2.5e9, "2.50 B"}, {3e12, "3.00 T"},
      {-1234.0, "-1.2 K"}, {-2500.0, "-2.5 K"}, {-5e15, "-5000.00 T"}, {-2.5e16, "-2.50E16"},
      {1.32188e51, "1.32E51"}, {9.999e20, "1.00E21"},
  };
  for (const Case& c : cases) EXPECT_EQ(UI::creditsLabel(c.amount), c.want) << c.amount;
  // From 10^16 on a sum is a power of ten, never longer than its buffer.
  EXPECT_LE(UI::creditsLabel(1e300).size(), 31u);
  EXPECT_EQ(UI::creditsLabel(std::numeric_limits<double>::infinity()), "INF T");
}

// The shorter forms, for where the label above or a whole figure does not
// fit: a sum loses a digit and its blank; a figure goes whole below its
// bound, then in units with one decimal below ten of them; past thousands of
// trillions either is a power of ten.
TEST(CreditsLabel, ShorterFormsAndFigures) {
  struct Money {
    double amount;
    const char* want;
  };
  const Money sums[] = {{0.0, "0"},          {999.4, "999"},       {1499.0, "1K"},       {999999.0, "1000K"},
                        {1.5e6, "1.5M"},     {149.99e9, "150.0B"}, {9e14, "900.0T"},     {-2.5e9, "-2.5B"},
                        {-5e15, "-5000.0T"},  {1e50, "1.0E50"},      {9.96e20, "1.0E21"}};
  for (const Money& c : sums) EXPECT_EQ(UI::creditsLabelShort(c.amount), c.want) << c.amount;
  EXPECT_LE(UI::creditsLabelShort(1e300).size(), 31u);

  struct Figure {
    double value, wholeBelow;
    bool sign;
    const char* want;
  };
  const Figure figures[] = {
      {47430.0, 99999.5, false, "47430"}, {47430.0, 9999.5, false, "47K"},  {4700.0, 1000.0, false, "4.7K"},
      {99999.4, 99999.5, true, "+99999"}, {99999.5, 99999.5, true, "+100K"}, {999499.0, 99999.5, false, "999K"},
      {999500.0, 99999.5, false, "1.0M"}, {6150030.0, 9999.5, false, "6.2M"}, {-1.2e6, 99999.5, true, "-1.2M"},
      {4.7e7, 9999.5, false, "47M"},      {2e12, 9999.5, false, "2.0T"},    {5e15, 9999.5, false, "5000T"},
      {9.9994e15, 9999.5, false, "9999T"}, {9.9995e15, 9999.5, false, "1.0E16"}, {1e50, 999999999.5, true, "+1.0E50"},
      {-1.32e51, 9999.5, false, "-1.3E51"},
      {-3.0, 9999.5, true, "-3"},         {std::nan(""), 9999.5, false, "NAN"},
      {std::numeric_limits<double>::infinity(), 9999.5, false, "INF"},
  };
  for (const Figure& c : figures) EXPECT_EQ(UI::figureLabel(c.value, c.wholeBelow, c.sign), c.want) << c.value;
  EXPECT_LE(UI::figureLabel(1e300, 9999.5).size(), 47u);

  // The whole text where it lights no more than the width, else the shorter.
  EXPECT_EQ(UI::textFitting("12345", "12K", 29), "12345");
  EXPECT_EQ(UI::textFitting("12345", "12K", 28), "12K");
}

TEST(Button, LookByState) {
  const SDL_Rect r{10, 10, 80, 20};
  const SDL_Color accent{82, 222, 246, 255};
  const UI::MouseState over{20, 15, false}, held{20, 15, true}, away{200, 200, true};
  EXPECT_EQ(rgba(UI::buttonLook(r, accent, true, over).fill), (Rgba{43, 96, 120, 235}));
  EXPECT_EQ(rgba(UI::buttonLook(r, accent, true, held).fill), rgba(accent));
  EXPECT_EQ(rgba(UI::buttonLook(r, accent, true, held).text), (Rgba{12, 16, 26, 255}));
  EXPECT_EQ(rgba(UI::buttonLook(r, accent, true, away).fill), (Rgba{12, 16, 26, 200}));
  EXPECT_EQ(rgba(UI::buttonLook(r, accent, false, held).border), rgba(UI::P::muted));
  // The right and bottom edges are outside the button.
  EXPECT_EQ(rgba(UI::buttonLook(r, accent, true, UI::MouseState{90, 15, false}).fill), (Rgba{12, 16, 26, 200}));
}

TEST(Button, DrawnFillBorderAndLabel) {
  const SDL_Rect r{10, 10, 80, 20};
  Canvas c(120, 50), ref(120, 50);
  UI::drawButton(c.r(), r, "BUY", UI::P::accent, true, UI::MouseState{20, 15, false});
  UI::fillRect(ref.r(), 0, 0, 5, 5, SDL_Color{43, 96, 120, 235});
  EXPECT_EQ(c.at(12, 12), ref.at(1, 1));  // the hovered fill
  EXPECT_EQ(c.at(10, 10), rgba(UI::P::accent));
  // The label is centred: "BUY" is 18 wide, so it starts at 10 + 31, 7 high from 10 + 6.
  bool labelLit = false;
  for (int y = 16; y < 23; ++y)
    for (int x = 41; x < 59; ++x) labelLit = labelLit || c.at(x, y) == rgba(UI::P::text);
  EXPECT_TRUE(labelLit);
  for (int y = 11; y < 29; ++y) EXPECT_NE(c.at(40, y), rgba(UI::P::text));
}

TEST(Button, DisabledLooksTheSameUnderAHeldButton) {
  const SDL_Rect r{10, 10, 80, 20};
  Canvas a(120, 50), b(120, 50);
  UI::drawButton(a.r(), r, "SELL", UI::P::amber, false, UI::MouseState{30, 20, true});
  UI::drawButton(b.r(), r, "SELL", UI::P::amber, false, UI::MouseState{500, 500, false});
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
  EXPECT_EQ(a.at(10, 10), rgba(UI::P::muted));
}

TEST(Stat, ReturnsWhereTheNextPairStarts) {
  Canvas c(200, 30);
  EXPECT_EQ(UI::drawStat(c.r(), 10, 5, "MASS ", "120", UI::P::muted, UI::P::green), 70);
  // The value starts right after the label: its first glyph column is green.
  bool green = false;
  for (int y = 5; y < 12; ++y)
    for (int x = 40; x < 46; ++x) green = green || c.at(x, y) == rgba(UI::P::green);
  EXPECT_TRUE(green);
}

TEST(FitText, CutsAtACharacterStartToTheLitWidth) {
  struct Case {
    const char* text;
    long long width;
    bool mark;
    const char* shown;
  };
  const Case cases[] = {
      {"DESTINATION", 65, false, "DESTINATION"},  // 66 wide with its blank column: lights 65
      {"DESTINATION", 64, false, "DESTINATIO"},
      {"DESTINATION", 64, true, "DESTINATI~"},
      {"\xd0\x9a\xd0\x9e\xd0\xa0\xd0\x9f\xd0\xa3\xd0\xa1", 23, true, "\xd0\x9a\xd0\x9e\xd0\xa0~"},  // whole letters
      {"AB", 4, true, ""},  // not even "A~" fits
      {"", 0, true, ""},
  };
  for (const Case& k : cases) EXPECT_EQ(UI::fitText(k.text, k.width, k.mark), k.shown) << k.text << " " << k.width;
}

TEST(FitTextLines, BreaksAtBlanksAndLongWordsAtACharacter) {
  struct Case {
    const char* text;
    long long width;
    std::vector<std::string> lines;
  };
  const char* zhe3 = "\xd0\x96\xd0\x96\xd0\x96";  // ЖЖЖ
  const Case cases[] = {
      {"PAID +2528 CR", 77, {"PAID +2528 CR"}},            // lights exactly 77: one line, as it is
      {"PAID +2528 CR", 76, {"PAID +2528", "CR"}},         // the blank at the break is dropped
      {"A  B", 100, {"A  B"}},                             // blanks inside a line are kept
      {"FUEL  +1396", 23, {"FUEL", "+139", "6"}},          // blanks at a break go, however many
      {"ABCDEFGHIJ", 23, {"ABCD", "EFGH", "IJ"}},          // a long word goes in pieces
      {"AB CDEFGH", 23, {"AB", "CDEF", "GH"}},
      {"AB", 0, {"A", "B"}},                               // each piece holds a character however narrow
      {"", 10, {""}},
      {"\xd0\x96\xd0\x96\xd0\x96 \xd0\x96", 11, {"\xd0\x96\xd0\x96", "\xd0\x96", "\xd0\x96"}},  // whole letters
  };
  for (const Case& k : cases) {
    const std::vector<std::string> lines = UI::fitTextLines(k.text, k.width);
    EXPECT_EQ(lines, k.lines) << k.text << " " << k.width;
    if (k.width < 5) continue;  // narrower than a character: a piece is one anyway
    for (const std::string& line : lines) {
      EXPECT_LE(UI::textWidthRaw(UI::alreadyTranslated(line), 1) - 1, k.width) << line;
    }
  }
  EXPECT_EQ(UI::fitTextLines(zhe3, 100), std::vector<std::string>{zhe3});
}

TEST(Button, ALabelWiderThanItsButtonIsCutInsideIt) {
  Canvas c(120, 40);
  const SDL_Rect b{10, 8, 40, 24};
  UI::drawButton(c.r(), b, "DESTINATION", UI::P::accent, true, UI::MouseState{-100, -100, false});
  // Nothing left of the border's inner blank column, nothing right of it.
  for (int y = b.y + 1; y < b.y + b.h - 1; ++y) {
    EXPECT_FALSE(c.at(b.x + 1, y) == rgba(UI::P::text)) << y;
    EXPECT_FALSE(c.at(b.x + b.w - 2, y) == rgba(UI::P::text)) << y;
    for (int x = b.x + b.w; x < 120; ++x) EXPECT_FALSE(c.lit(x, y)) << x << "," << y;
  }
}
