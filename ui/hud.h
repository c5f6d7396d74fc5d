#pragma once
// The strategic HUD's layout and formatted lines, one small function each, so
// that drawHud and the tests share them.
#include <SDL.h>

#include <array>
#include <string>

#include "ui/ui.h"

struct Game;
struct NewsItem;

namespace UI {

// A formatted HUD text with its colour.
struct HudLine {
  std::string text;
  SDL_Color colour;
};

// A label-and-value pair of the player status row.
struct HudStat {
  std::string label;
  std::string value;
  SDL_Color labelColour;
};

// Width of the left column for a screen w pixels wide.
int hudColumnWidth(int w);
// Top of the ship systems panel: below the player status when it is drawn.
int hudShipPanelTop(const Game& game);
// True when the player status panel is drawn: a valid player agent.
bool hudHasPlayerStatus(const Game& game);

// The news log's panel and line limit.
struct HudLogLayout {
  int x, y, w, h;
  int lines;
  int maxChars;  // longest text shown whole, in bytes of the English text
};
HudLogLayout hudLogLayout(int w, int h, int shipPanelTop);

// Where the log and the status panel stand on a short screen. The left
// column (the selection panels) may reach below the log's place: then the
// log stands right of the column, as does the status panel when the column
// reaches its place; a log the status panel would cover shows fewer lines.
struct HudLowerLayout {
  HudLogLayout log;
  SDL_Rect status;  // where the status panel stands when there is a status text
};
HudLowerLayout hudLowerLayout(const Game& game, const HudSelection& selection, int w, int h);

HudLine hudPositionLine(const Game& game, const HudSelection& selection);
HudLine hudClockLine(const Game& game, const HudSelection& selection);
std::array<HudStat, 4> hudPlayerStats(const Game& game);
HudLine hudLicenceLine(const Game& game);
// Empty text when the mined mass is not shown.
HudLine hudMinedLine(const Game& game);

// The hull row: the bar's fill and colour and the "hull/max" text.
struct HudBar {
  double fraction;
  SDL_Color colour;
  std::string text;
};
HudBar hudHullBar(const Game& game);
// The hull row's figure as drawn: the bar's text where it lights at most
// `room` pixels, else both values short ("6.2M/6.2M").
std::string hudHullFigure(const Game& game, int room);
HudBar hudResearchBar(const Game& game);  // text: "CORES %d"
// One cell of the stat grid, stat 0..6; the speed cell carries "*" in amber
// when the hull's speed limit caps it.
HudLine hudStatCell(const Game& game, int stat);
// True when the "* HULL AT 0.5C LIMIT" note is drawn.
bool hudSpeedCapped(const Game& game);
// The x of the three columns of the stat grid in a left column tw wide: at
// the panel's thirds, each moved right as far as the widest cell of the
// column before it needs to keep a blank character between them (less, down
// to two pixels, where the panel has no room for that).
std::array<int, 3> hudStatColumns(const Game& game, int tw);

// One news line: the text cut to maxChars bytes with "~", in its kind's colour.
HudLine hudNewsLine(const NewsItem& item, int maxChars);

// The status line as the status panel of that width shows it: translated
// (data such as a path kept as it is) and cut at a character start with "~"
// when it would run past the panel's edge.
std::string hudStatusLine(const std::string& status, int panelWidth);

// A double cut toward zero into the int range (NaN gives 0), for "%d".
int clampToInt(double value);

}  // namespace UI
