// The controls card: its layout by screen size, the shrink on small screens
// and the six groups as stored.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "text/render2d.h"
#include "text/sw_canvas.h"
#include "ui/controls.h"
#include "ui/ui.h"

using testing_text::Canvas;
using testing_text::rgba;

namespace {

// Any pixel of the colour: text is drawn opaque, over the dim and the panel.
bool anyOf(Canvas& c, int x, int y, int w, int h, SDL_Color colour) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (i >= 0 && j >= 0 && i < c.width() && j < c.height() && c.at(i, j) == rgba(colour)) return true;
  return false;
}

int groupLength(const UI::ControlsGroup& g) {
  int n = 0;
  while (n < 10 && g.lines[n][0] != '\0') ++n;
  return n;
}

}  // namespace

TEST(ControlsCard, LayoutSwitchesAt1000PixelsAndShrinks) {
  struct Case {
    int w, h, columns, pw, ph;
  };
  const Case cases[] = {
      {1000, 900, 3, 724, 340}, {999, 900, 2, 492, 483}, {1200, 600, 3, 724, 340},
      {800, 506, 2, 492, 482},  {800, 400, 2, 492, 376}, {300, 200, 2, 276, 176},
  };
  for (const Case& c : cases) {
    const UI::ControlsCardLayout l = UI::controlsCardLayout(c.w, c.h);
    EXPECT_EQ(l.columns, c.columns) << c.w << "x" << c.h;
    EXPECT_EQ(l.w, c.pw) << c.w << "x" << c.h;
    EXPECT_EQ(l.h, c.ph) << c.w << "x" << c.h;
    EXPECT_EQ(l.x, (c.w - c.pw) / 2);
    EXPECT_EQ(l.y, (c.h - c.ph) / 2);
  }
}

TEST(ControlsCard, GroupsAsStored) {
  const UI::ControlsGroup* g = UI::controlsCardGroups();
  const char* titles[] = {"FLIGHT", "TRADE", "SHIP", "VIEW", "GAME", "IN SYSTEM"};
  const int lengths[] = {9, 10, 8, 8, 4, 10};
  for (int i = 0; i < UI::CONTROLS_GROUP_COUNT; ++i) {
    EXPECT_STREQ(g[i].title, titles[i]);
    EXPECT_EQ(groupLength(g[i]), lengths[i]) << titles[i];
  }
  // The spaces count: key column and description as stored.
  EXPECT_STREQ(g[0].lines[6], "ENTER OPEN SYSTEM");
  EXPECT_STREQ(g[1].lines[9], "[ ]  CYCLE ELEMENT");
  EXPECT_STREQ(g[5].lines[0], "W A S D  FLY");
  EXPECT_STREQ(g[5].lines[1], "Q E   ROLL");
  EXPECT_STREQ(g[4].lines[3], "ESC  CLOSE / QUIT");
}

TEST(ControlsCard, DrawnGroupsEndAtTheirLastLine) {
  Canvas c(1200, 900);
  UI::drawControlsCard(c.r(), 1200, 900);
  const UI::ControlsCardLayout l = UI::controlsCardLayout(1200, 900);
  // The dim covers the whole screen.
  Canvas ref(2, 2);
  UI::fillRect(ref.r(), 0, 0, 2, 2, SDL_Color{3, 5, 14, 205});
  EXPECT_EQ(c.at(0, 0), ref.at(0, 0));
  EXPECT_EQ(c.at(1199, 899), ref.at(0, 0));
  // Group 0's first line is amber, its second muted.
  const int x0 = l.x + 16, top0 = l.y + 42;
  bool amber = false, amberOnSecond = false;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 100; ++x) {
      amber = amber || c.at(x0 + x, top0 + 15 + y) == rgba(UI::P::amber);
      amberOnSecond = amberOnSecond || c.at(x0 + x, top0 + 28 + y) == rgba(UI::P::amber);
    }
  EXPECT_TRUE(amber);
  EXPECT_FALSE(amberOnSecond);
  // Group 2 (third column, first row) has eight lines and no ninth; group 4
  // (second column, second row) four and no fifth.
  const int x2 = l.x + 16 + 232 * 2;
  EXPECT_TRUE(anyOf(c, x2, top0 + 15 + 13 * 7, 200, 7, UI::P::muted));
  EXPECT_FALSE(anyOf(c, x2, top0 + 15 + 13 * 8, 200, 20, UI::P::muted));
  const int x4 = l.x + 16 + 232, top4 = l.y + 42 + UI::CONTROLS_ROW_PITCH;
  EXPECT_TRUE(anyOf(c, x4, top4 + 15 + 13 * 3, 200, 7, UI::P::muted));
  EXPECT_FALSE(anyOf(c, x4, top4 + 15 + 13 * 4, 200, 7, UI::P::muted));
}

TEST(ControlsCard, SmallScreensKeepTheGroupSpacing) {
  Canvas c(640, 100);
  UI::drawControlsCard(c.r(), 640, 100);
  const UI::ControlsCardLayout l = UI::controlsCardLayout(640, 100);
  EXPECT_EQ(l.h, 76);
  EXPECT_EQ(l.y, 12);
  // The first group's title stands at its fixed place; its later lines run
  // past the panel's lower edge and off the screen.
  EXPECT_TRUE(anyOf(c, l.x + 16, l.y + 42, 36, 7, UI::P::accent));
  EXPECT_TRUE(anyOf(c, l.x + 16, l.y + 42 + 15 + 13 * 2, 100, 7, UI::P::muted));
  // Degenerate sizes draw nothing harmful.
  for (auto [w, h] : {std::pair{0, 0}, std::pair{-5, -5}, std::pair{INT_MAX, INT_MAX}}) {
    Canvas t(16, 16);
    UI::drawControlsCard(t.r(), w, h);
  }
}
