// The strategic HUD: column width, panel positions, the formatted lines and
// their colours, the news log's cut, the absent panels and the follow tag.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "text/draw_record.h"
#include "text/i18n.h"
#include "text/render2d.h"
#include "text/sw_canvas.h"
#include "ui/hud.h"
#include "ui/ui.h"
#include "ui_world.h"

using testing_text::Canvas;
using testing_text::Rgba;
using testing_text::rgba;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kHudNaN = std::numeric_limits<double>::quiet_NaN();

// Any pixel of the colour inside the rectangle.
bool hudAnyOf(Canvas& c, int x, int y, int w, int h, SDL_Color colour) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (c.at(i, j) == rgba(colour)) return true;
  return false;
}

bool anyLit(Canvas& c, int x, int y, int w, int h) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (c.lit(i, j)) return true;
  return false;
}

// The colour a standard panel's fill leaves on black.
Rgba panelFillOnBlack() {
  Canvas ref(4, 4);
  UI::fillRect(ref.r(), 0, 0, 4, 4, UI::P::panel);
  return ref.at(1, 1);
}

class HudTest : public ::testing::Test {
 protected:
  Game game = uiworld::makeGame();
  UI::HudSelection sel;
  Ship& ship() { return game.agents[game.playerAgent].ship; }
};

}  // namespace

TEST(HudLayout, ColumnWidthThresholds) {
  const std::pair<int, int> cases[] = {{600, 250}, {752, 250}, {753, 251}, {800, 266}, {989, 329}, {990, 330},
                                       {4000, 330}};
  for (auto [w, tw] : cases) EXPECT_EQ(UI::hudColumnWidth(w), tw) << w;
}

TEST_F(HudTest, PanelPositionsAt1200x900And800x600) {
  EXPECT_EQ(UI::hudShipPanelTop(game), 156);
  const UI::HudLogLayout big = UI::hudLogLayout(1200, 900, 156);
  EXPECT_EQ(big.y, 634);
  EXPECT_EQ(big.w, 620);
  EXPECT_EQ(big.h, 194);
  EXPECT_EQ(big.lines, 14);
  EXPECT_EQ(big.maxChars, 100);
  const UI::HudLogLayout small = UI::hudLogLayout(800, 600, 156);
  EXPECT_EQ(small.y, 440);
  EXPECT_EQ(small.w, 620);
  EXPECT_EQ(small.h, 122);
  EXPECT_EQ(small.lines, 8);
  EXPECT_EQ(UI::hudLogLayout(300, 780, 84).w, 280);
  EXPECT_EQ(UI::hudLogLayout(300, 779, 84).h, 122);

  // Drawn: the panels' fills at their corners, nothing between them.
  const Rgba fill = panelFillOnBlack();
  for (auto [W, H] : {std::pair{1200, 900}, std::pair{800, 600}}) {
    Canvas c(W, H);
    UI::drawHud(c.r(), game, W, H, sel);
    const int tw = UI::hudColumnWidth(W);
    const UI::HudLogLayout log = UI::hudLogLayout(W, H, 156);
    EXPECT_EQ(c.at(13, 86), fill) << W;             // player status, inside its top highlight
    EXPECT_EQ(c.at(tw + 10, 260), fill) << W;        // ship systems, lower right corner
    EXPECT_FALSE(c.lit(13, 264)) << W;               // below it: the star panel's place, empty
    EXPECT_EQ(c.at(13, log.y + 2), fill) << W;       // the log
    EXPECT_EQ(c.at(log.w + 10, log.y + log.h - 2), fill) << W;
    EXPECT_FALSE(c.lit(13, log.y - 1)) << W;
    EXPECT_EQ(c.at(W - 259, 12 + 30 * 4 + 44 - 2), fill) << W;  // the faction panel, four factions
    EXPECT_FALSE(c.lit(W - 261, 20)) << W;
  }
}

TEST_F(HudTest, LogAndStatusKeepClearOfTheSelectionPanels) {
  // The selection panels end at 552 with the agent panel, 422 without.
  struct Case {
    const char* what;
    int W, H;
    bool agent, status;
    SDL_Rect log;  // x, y, w, h
    int lines;
    SDL_Rect status_;
  };
  const Case cases[] = {
      // Tall screens: the places of the layout as they were.
      {"1200 tall", 1200, 900, true, true, {12, 634, 620, 194}, 14, {12, 830, 640, 34}},
      // Short: the log beside the column, the status panel too.
      {"800 agent", 800, 600, true, true, {290, 406, 498, 122}, 8, {290, 530, 498, 34}},
      {"800 agent, no status", 800, 600, true, false, {290, 406, 498, 122}, 8, {12, 530, 640, 34}},
      // No agent panel: the log stays under the column and the status
      // panel covers its last lines, so it shows five.
      {"800 star only", 800, 600, false, true, {12, 440, 620, 88}, 5, {12, 530, 640, 34}},
      {"800 star only, no status", 800, 600, false, false, {12, 440, 620, 122}, 8, {12, 530, 640, 34}},
  };
  sel.star = uiworld::playerStar(game);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    sel.agent = k.agent ? game.playerAgent : -1;
    game.statusText = k.status ? "route set" : "";
    const UI::HudLowerLayout l = UI::hudLowerLayout(game, sel, k.W, k.H);
    EXPECT_EQ(l.log.x, k.log.x);
    EXPECT_EQ(l.log.y, k.log.y);
    EXPECT_EQ(l.log.w, k.log.w);
    EXPECT_EQ(l.log.h, k.log.h);
    EXPECT_EQ(l.log.lines, k.lines);
    EXPECT_EQ(l.log.maxChars, (k.log.w - 20) / 6);
    EXPECT_EQ(l.status.x, k.status_.x);
    EXPECT_EQ(l.status.y, k.status_.y);
    EXPECT_EQ(l.status.w, k.status_.w);
  }
}

TEST_F(HudTest, TitlePositionAndClockLines) {
  sel.paused = true;
  sel.rate = 2.0;
  game.time = 12.34;
  const UI::HudLine clock = UI::hudClockLine(game, sel);
  EXPECT_EQ(clock.text, "PAUSED  YEAR 12.3  2.00Y/S  STARS 48  SHIPS " +
                            std::to_string(game.playerVisibleAgentCount()));
  EXPECT_EQ(rgba(clock.colour), rgba(UI::P::amber));
  sel.paused = false;
  EXPECT_EQ(rgba(UI::hudClockLine(game, sel).colour), rgba(UI::P::muted));

  ship().x = 1.25;
  ship().y = -2.0;
  ship().z = 100.04;
  EXPECT_EQ(UI::hudPositionLine(game, sel).text, "X 1.2  Y -2.0  Z 100.0 LY");
  Agent other("trader", Ship("Skiff", 5, 6, 7, 0.2, 0));
  game.agents.push_back(other);
  sel.agent = static_cast<int>(game.agents.size()) - 1;
  EXPECT_EQ(UI::hudPositionLine(game, sel).text, "X 5.0  Y 6.0  Z 7.0 LY");
  sel.agent = 999;  // out of range: the player's ship
  EXPECT_EQ(UI::hudPositionLine(game, sel).text, "X 1.2  Y -2.0  Z 100.0 LY");
  game.playerAgent = -1;
  EXPECT_EQ(UI::hudPositionLine(game, sel).text, "X -  Y -  Z -");
}

TEST_F(HudTest, PlayerStats) {
  game.agents[game.playerAgent].credits = 1234.6;
  game.agents[game.playerAgent].tradeCount = 7;
  Contract held, done, open;
  held.takerAgent = done.takerAgent = game.playerAgent;
  done.completed = true;
  game.contracts = {held, done, open, held};
  const auto stats = UI::hudPlayerStats(game);
  EXPECT_EQ(stats[0].label + stats[0].value, "CREDITS 1235");
  EXPECT_EQ(rgba(stats[0].labelColour), rgba(UI::P::green));
  EXPECT_EQ(stats[1].label + stats[1].value, "TRADES 7");
  EXPECT_EQ(stats[2].label + stats[2].value, "COLONIES " + std::to_string(game.playerColonyCount()));
  EXPECT_EQ(stats[3].label + stats[3].value, "JOBS 2");
  game.agents[game.playerAgent].credits = kHudNaN;
  EXPECT_EQ(UI::hudPlayerStats(game)[0].value, "NAN");
  game.agents[game.playerAgent].credits = 1e300;  // cut by the cell's buffer
  EXPECT_EQ(UI::hudPlayerStats(game)[0].value.size(), 23u);
}

TEST_F(HudTest, LicenceLineAndItsColours) {
  TradingLicence& l = game.licence();
  l.paid = 4000;
  l.periodEnd = 1000;
  l.tariffRate = 0.1;
  game.time = 300;  // 700 years left: the pace reaches the target
  UI::HudLine line = UI::hudLicenceLine(game);
  EXPECT_EQ(line.text, "QUOTA 4000/10000 CR  700Y LEFT  TARIFF 10%");
  EXPECT_EQ(rgba(line.colour), rgba(UI::P::amber));
  game.time = 900;  // 100 years left: 4444 projected
  EXPECT_EQ(rgba(UI::hudLicenceLine(game).colour), rgba(UI::P::red));
  l.paid = 10000 - 1e-7;
  EXPECT_EQ(rgba(UI::hudLicenceLine(game).colour), rgba(UI::P::green));
  game.time = 999.2;  // a part year left counts whole
  EXPECT_EQ(UI::hudLicenceLine(game).text, "QUOTA 9999/10000 CR  1Y LEFT  TARIFF 10%");
  game.time = 1500;
  EXPECT_EQ(UI::hudLicenceLine(game).text, "QUOTA 9999/10000 CR  0Y LEFT  TARIFF 10%");

  // Huge or non-finite sums give ints in range.
  l.paid = 1e300;
  EXPECT_EQ(UI::hudLicenceLine(game).text, "QUOTA 2147483647/10000 CR  0Y LEFT  TARIFF 10%");
  l.paid = kHudNaN;
  l.periodEnd = kHudNaN;
  EXPECT_EQ(UI::hudLicenceLine(game).text, "QUOTA 0/10000 CR  0Y LEFT  TARIFF 10%");
  EXPECT_EQ(rgba(UI::hudLicenceLine(game).colour), rgba(UI::P::red));

  l.revoked = true;
  l.buybackPrice = 1234.2;
  line = UI::hudLicenceLine(game);
  EXPECT_EQ(line.text, "LICENCE REVOKED - BUY BACK 1235 CR (F2)");
  EXPECT_EQ(rgba(line.colour), rgba(UI::P::red));
  l.buybackPrice = -kInf;
  EXPECT_EQ(UI::hudLicenceLine(game).text, "LICENCE REVOKED - BUY BACK -2147483648 CR (F2)");
}

TEST_F(HudTest, HullBarFillAndColour) {
  const int sy = 156, tw = 330;
  const struct {
    double hull, maxHull, fraction;
    SDL_Color colour;
    const char* text;
  } cases[] = {
      {45, 60, 0.75, UI::P::green, "45/60"},  {30, 60, 0.5, UI::P::amber, "30/60"},
      {15, 60, 0.25, UI::P::red, "15/60"},    {5, 0, 1.0, UI::P::green, "5/0"},
      {kHudNaN, 60, 0.0, UI::P::red, "NAN/60"},  {kInf, kInf, 0.0, UI::P::red, "INF/INF"},
  };
  for (const auto& c : cases) {
    ship().hull = c.hull;
    ship().maxHull = c.maxHull;
    const UI::HudBar bar = UI::hudHullBar(game);
    EXPECT_DOUBLE_EQ(bar.fraction, c.fraction) << c.text;
    EXPECT_EQ(rgba(bar.colour), rgba(c.colour)) << c.text;
    EXPECT_EQ(bar.text, c.text);
  }
  // Drawn: 210 pixels wide, three quarters filled in green.
  ship().hull = 45;
  ship().maxHull = 60;
  Canvas canvas(1200, 900);
  UI::drawHud(canvas.r(), game, 1200, 900, sel);
  const int bw = tw - 120, filled = static_cast<int>(std::lround(bw * 0.75));
  EXPECT_EQ(canvas.at(58 + filled - 1, sy + 28), rgba(UI::P::green));
  EXPECT_NE(canvas.at(58 + filled, sy + 28), rgba(UI::P::green));

  // A figure too long for its place shows both values short.
  struct Figure {
    double hull, maxHull;
    const char* whole;
    const char* drawn;
  };
  const Figure figures[] = {{45, 60, "45/60", "45/60"},
                            {9999, 9999, "9999/9999", "9999/9999"},
                            {47430, 47430, "47430/47430", "47K/47K"},
                            {1234, 47430, "1234/47430", "1234/47K"},
                            {6150030, 6150030, "6150030/6150030", "6.2M/6.2M"},
                            {kHudNaN, 60, "NAN/60", "NAN/60"}};
  for (const Figure& f : figures) {
    ship().hull = f.hull;
    ship().maxHull = f.maxHull;
    EXPECT_EQ(UI::hudHullBar(game).text, f.whole);
    EXPECT_EQ(UI::hudHullFigure(game, 56), f.drawn);
  }

  // Without a player the values are 0 and 1 and the bar is empty.
  game.playerAgent = -1;
  EXPECT_EQ(UI::hudHullFigure(game, 56), "0/1");
  EXPECT_EQ(UI::hudHullBar(game).text, "0/1");
  EXPECT_DOUBLE_EQ(UI::hudHullBar(game).fraction, 0.0);
}

TEST_F(HudTest, ResearchStatGridAndSpeedCap) {
  game.chromocoreCount = 2;
  game.researchPoints = 90;
  EXPECT_EQ(UI::hudResearchBar(game).text, "CORES 2");
  EXPECT_DOUBLE_EQ(UI::hudResearchBar(game).fraction, 0.5);
  game.researchPoints = kInf;
  EXPECT_DOUBLE_EQ(UI::hudResearchBar(game).fraction, 0.0);

  game.mindBonus = 1.1236;
  EXPECT_EQ(UI::hudStatCell(game, 0).text, "MIND 1.12");
  EXPECT_EQ(rgba(UI::hudStatCell(game, 0).colour), rgba(UI::P::green));
  EXPECT_EQ(rgba(UI::hudStatCell(game, 6).colour), rgba(UI::P::muted));
  EXPECT_EQ(UI::hudStatCell(game, 6).text, "LUCK 1.00");

  game.speedBonus = 1.06;
  ship().maxSpeed = 0.3;
  EXPECT_FALSE(UI::hudSpeedCapped(game));
  EXPECT_EQ(UI::hudStatCell(game, 4).text, "SPEED 1.06");
  EXPECT_EQ(rgba(UI::hudStatCell(game, 4).colour), rgba(UI::P::green));
  ship().maxSpeed = 0.4999;
  EXPECT_TRUE(UI::hudSpeedCapped(game));
  EXPECT_EQ(UI::hudStatCell(game, 4).text, "SPEED 1.06*");
  EXPECT_EQ(rgba(UI::hudStatCell(game, 4).colour), rgba(UI::P::amber));
  game.speedBonus = 1.0;
  EXPECT_FALSE(UI::hudSpeedCapped(game));

  game.miningActive = true;
  game.minedMass = 0;
  EXPECT_EQ(UI::hudMinedLine(game).text, "");
  game.minedMass = 12.34;
  EXPECT_EQ(UI::hudMinedLine(game).text, "MINED 12.3 U");
  game.miningActive = false;
  EXPECT_EQ(UI::hudMinedLine(game).text, "");
}

// The cells of one row of the stat grid stand a blank character apart, and
// the last ends inside the panel, in either language and with the longest
// cell (the capped speed's "*"), at each common screen width.
TEST_F(HudTest, StatGridCellsKeepABlankCharacterApart) {
  game.speedBonus = 1.06;
  ship().maxSpeed = 0.5;
  ASSERT_TRUE(UI::hudSpeedCapped(game));
  for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    for (int W : {800, 1024, 1200, 1920}) {
      SCOPED_TRACE(std::to_string(W) + (lang == I18N::Lang::Russian ? " ru" : " en"));
      Canvas canvas(W, 600);
      UI::DrawRecording recording;
      UI::drawHud(canvas.r(), game, W, 600, sel);
      // Each cell as drawn: its left edge and its advance width.
      std::vector<std::pair<int, int>> cells;
      for (int j = 0; j < 7; ++j) {
        const std::string shown = I18N::tr(UI::hudStatCell(game, j).text);
        for (const UI::DrawnItem& d : recording.items())
          if (d.kind == UI::DrawnItem::Text && d.text == shown)
            cells.emplace_back(d.rect.x, UI::textWidthRaw(UI::alreadyTranslated(shown), 1));
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(j + 1)) << shown;
      }
      for (int j = 0; j < 7; ++j) {
        const auto [x, width] = cells[static_cast<std::size_t>(j)];
        if (j % 3 > 0) {
          const auto [before, beforeWidth] = cells[static_cast<std::size_t>(j - 1)];
          EXPECT_GE(x - (before + beforeWidth), UI::GLYPH_ADVANCE) << j;
        }
        EXPECT_LE(x + width - 1, 12 + UI::hudColumnWidth(W) - 10) << j;
      }
    }
  }
  I18N::setLang(I18N::Lang::English);
}

TEST(HudNews, CutAndKindColours) {
  const std::string text150(150, 'A');
  const UI::HudLine cut = UI::hudNewsLine(NewsItem{text150, 0, 0}, 100);
  EXPECT_EQ(cut.text, std::string(99, 'A') + "~");
  EXPECT_EQ(UI::hudNewsLine(NewsItem{std::string(100, 'B'), 0, 0}, 100).text, std::string(100, 'B'));
  // A cut that would split a character backs off to its start.
  const std::string cyr = std::string(98, 'C') + "\xd0\x96\xd0\x96";
  EXPECT_EQ(UI::hudNewsLine(NewsItem{cyr, 0, 0}, 100).text, std::string(98, 'C') + "~");

  const std::pair<int, SDL_Color> kinds[] = {{0, UI::P::text},   {1, UI::P::accent}, {2, UI::P::red},
                                             {3, UI::P::green},  {4, UI::P::amber},  {5, UI::P::text},
                                             {-1, UI::P::text}};
  for (auto [kind, colour] : kinds)
    EXPECT_EQ(rgba(UI::hudNewsLine(NewsItem{"X", 0, kind}, 100).colour), rgba(colour)) << kind;
}

TEST_F(HudTest, LogShowsTheNewestFirstUpToItsLimit) {
  game.news.clear();
  for (int i = 0; i < 20; ++i) game.pushNews("N", i == 19 ? 2 : (i == 6 ? 3 : (i == 5 ? 4 : 0)));
  Canvas c(1200, 900);
  UI::drawHud(c.r(), game, 1200, 900, sel);
  const UI::HudLogLayout log = UI::hudLogLayout(1200, 900, 156);
  EXPECT_TRUE(hudAnyOf(c, 22, log.y + 24, 6, 7, UI::P::red));            // newest, first line
  EXPECT_TRUE(hudAnyOf(c, 22, log.y + 24 + 12 * 13, 6, 7, UI::P::green));  // the 14th newest, last line
  EXPECT_FALSE(hudAnyOf(c, log.x, log.y, log.w, log.h, UI::P::amber));  // the 15th newest is not shown
}

TEST_F(HudTest, WithoutAPlayerTheStatusPanelIsLeftOut) {
  game.playerAgent = -1;
  EXPECT_EQ(UI::hudShipPanelTop(game), 84);
  Canvas c(1200, 900);
  UI::drawHud(c.r(), game, 1200, 900, sel);
  const Rgba fill = panelFillOnBlack();
  EXPECT_EQ(c.at(13, 88), fill);       // the ship panel moved up to 84
  EXPECT_FALSE(c.lit(13, 84 + 110));   // and nothing below it
  EXPECT_FALSE(hudAnyOf(c, 22, 94, 80, 7, UI::P::amber));  // no "PLAYER STATUS"

  // A player index one past the end is no player either.
  game.playerAgent = static_cast<int>(game.agents.size());
  EXPECT_FALSE(UI::hudHasPlayerStatus(game));
  EXPECT_EQ(UI::hudPlayerStats(game)[0].value, "");
}

TEST_F(HudTest, StatusTextAndFollowTag) {
  Canvas c(1200, 900);
  UI::drawHud(c.r(), game, 1200, 900, sel);
  EXPECT_FALSE(anyLit(c, 600 - 36, 14, 72, 14));
  EXPECT_FALSE(c.lit(13, 900 - 70 + 2));

  game.statusText = "route set: fuel 1";
  sel.follow = true;
  c.clear();
  UI::drawHud(c.r(), game, 1200, 900, sel);
  EXPECT_TRUE(hudAnyOf(c, 600 - 36, 14, 72, 14, UI::P::amber));
  EXPECT_TRUE(hudAnyOf(c, 22, 900 - 70 + 12, 60, 7, UI::P::amber));
  EXPECT_EQ(c.at(13, 900 - 70 + 2), panelFillOnBlack());
}

// Small worlds, empty games, odd sizes and Russian: drawing never fails.
TEST(HudDraw, OddGamesAndScreens) {
  Game empty;
  UI::HudSelection sel;
  sel.star = 5;
  sel.agent = 3;
  sel.rate = kHudNaN;
  Canvas c(320, 200);
  UI::drawHud(c.r(), empty, 320, 200, sel);
  UI::drawHud(c.r(), empty, 0, 0, sel);
  UI::drawHud(c.r(), empty, -50, 100000, sel);
  EXPECT_TRUE(c.lit(13, 14));

  Game g = uiworld::makeGame();
  g.pushNews(std::string(300, 'Z'), 1);
  g.statusText = "bought Fe";
  I18N::setLang(I18N::Lang::Russian);
  Canvas big(1200, 900);
  UI::drawHud(big.r(), g, 1200, 900, sel);
  I18N::setLang(I18N::Lang::English);
  EXPECT_EQ(big.at(13, 86), panelFillOnBlack());
}

// The status line: translated but for its data, cut at a character start to
// the panel's width (a load failure or a long path must not run off it).
TEST_F(HudTest, StatusLineKeepsItsDataAndStaysInsideItsPanel) {
  const std::string path = "/home/pilot/.local/share/Vantorellis/vantorellis.save";
  EXPECT_EQ(UI::hudStatusLine("hold empty", 640), "hold empty");
  EXPECT_EQ(UI::hudStatusLine("loaded " + I18N::dataText(path), 640), "loaded " + path);
  const std::string longLine = "load failed: " + std::string(200, 'x');
  const std::string cut = UI::hudStatusLine(longLine, 640);
  EXPECT_EQ(cut, "load failed: " + std::string(103 - 13 - 1, 'x') + "~");
  EXPECT_LE(UI::textWidthRaw(UI::alreadyTranslated(cut), 1), 640 - 20);
  I18N::setLang(I18N::Lang::Russian);
  const std::string ru = UI::hudStatusLine("loaded " + I18N::dataText(path), 640);
  EXPECT_EQ(ru, I18N::tr("loaded") + " " + path);  // the path's words stay English
  const std::string ruCut = UI::hudStatusLine("contract expired " + std::string(200, 'x'), 300);
  EXPECT_EQ(UI::textLength(ruCut), static_cast<std::uint64_t>((300 - 20) / 6));
  EXPECT_EQ(ruCut.rfind(I18N::tr("contract expired"), 0), 0u);
  I18N::setLang(I18N::Lang::English);

  // A path too long for the line gives up its middle: the words saying what
  // happened, and the path's start and end, stay.
  const std::string save = "/home/pilot/.local/share/vantorellis/Vantorellis/vantorellis.save.tmp";
  for (const int width : {300, 400, 500, 640}) {
    SCOPED_TRACE(width);
    for (const I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
      I18N::setLang(lang);
      const std::string reason = I18N::tr(" is a folder");
      const std::string status = "save failed: " + I18N::dataText(save) + " is a folder";
      const std::string line = UI::hudStatusLine(status, width);
      EXPECT_LE(UI::textWidthRaw(UI::alreadyTranslated(line), 1) - 1, width - 23) << line;
      EXPECT_EQ(line.rfind(I18N::tr("save failed") + ": /home/", 0), 0u) << line;
      EXPECT_NE(line.find(".tmp" + reason), std::string::npos) << line;
      const bool whole = UI::textWidthRaw(UI::alreadyTranslated(I18N::tr(status)), 1) - 1 <= width - 23;
      EXPECT_EQ(line.find("~") == std::string::npos, whole) << line;
    }
  }
  I18N::setLang(I18N::Lang::English);
  EXPECT_EQ(UI::hudStatusLine("save failed: " + I18N::dataText(save) + " is a folder", 1000),
            "save failed: " + save + " is a folder");  // room enough: whole
  EXPECT_EQ(I18N::shortenData("saved " + I18N::dataText("abcdef") + " x", 2), "saved " + I18N::dataText("ab~ef") + " x");
  EXPECT_EQ(I18N::shortenData("saved " + I18N::dataText("abc") + " x", 2), "saved " + I18N::dataText("abc") + " x");
  EXPECT_EQ(I18N::shortenData("no data here", 2), "no data here");

  // Drawn: nothing of the amber text right of a narrow window's panel.
  game.statusText = longLine;
  const int W = 400, H = 600;
  Canvas c(W, H);
  UI::drawHud(c.r(), game, W, H, sel);
  const int top = H - 70;
  EXPECT_TRUE(hudAnyOf(c, 22, top + 12, 60, 7, UI::P::amber));
  EXPECT_FALSE(hudAnyOf(c, 12 + (W - 24), top + 12, W - (12 + (W - 24)), 7, UI::P::amber));
}
