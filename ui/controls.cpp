// The controls card: every key of the game in six groups, over a dimmed screen.
#include "ui/controls.h"

#include <algorithm>

#include "text/render2d.h"

namespace UI {

namespace {

// The key column and the description are laid out with spaces, as drawn.
constexpr ControlsGroup kGroups[CONTROLS_GROUP_COUNT] = {
    {"FLIGHT",
     {"L    ENTER SYSTEM", "G    GO TO SELECTED", "X    STOP SHIP", "H    ANSWER DISTRESS", "F    FOLLOW SHIP",
      "TAB  NEXT AGENT", "ENTER OPEN SYSTEM", "SPACE PAUSE", "1-4  SIM SPEED", ""}},
    {"TRADE",
     {"T    AUTO TRADE", "B    BUY", "Q    SELL", "E    BROKERAGE", "O    CARGO", "U    SHIPYARD",
      "I    TRANSACTION LOG", "V    ADVISOR", "F2   BUY BACK LICENCE", "[ ]  CYCLE ELEMENT"}},
    {"SHIP",
     {"U    SHIPYARD", "M    MINE ORE", "J    REPAIR HULL", "K    SCAN ANOMALY", "C    COLONY / BUY SYSTEM",
      "N    SWITCH SHIP", "Y    EXOTICS AND FORGE", "R    ROB", "", ""}},
    {"VIEW",
     {"LMB  SELECT", "RMB  SET ROUTE", "WHEEL ZOOM", "MMB  DRAG PAN", "ARROWS PAN", "WASD ROTATE",
      "P    PLAYER SHIP", "0    RESET VIEW", "", ""}},
    {"GAME", {"F5   SAVE", "F9   LOAD", "F1   THIS CARD", "ESC  CLOSE / QUIT", "", "", "", "", "", ""}},
    {"IN SYSTEM",
     {"W A S D  FLY", "Q E   ROLL", "R F   PITCH", "SPACE FIRE", "SHIFT WARP", "M     MINE", "K     DOCK",
      "TAB   TARGET", "C     MAP VIEW", "ESC   LEAVE"}},
};

}  // namespace

const ControlsGroup* controlsCardGroups() { return kGroups; }

ControlsCardLayout controlsCardLayout(int w, int h) {
  ControlsCardLayout l{};
  const bool wide = w >= 1000;
  l.columns = wide ? 3 : 2;
  const int panelW = wide ? 724 : 492;
  const int panelH = wide ? 340 : 483;
  l.w = std::min(panelW, std::max(w, -1000) - 24);
  l.h = std::min(panelH, std::max(h, -1000) - 24);
  l.x = (w - l.w) / 2;
  l.y = (h - l.h) / 2;
  return l;
}

void drawControlsCard(SDL_Renderer* r, int w, int h) {
  const ControlsCardLayout l = controlsCardLayout(w, h);
  fillRect(r, 0, 0, w, h, SDL_Color{3, 5, 14, 205});
  panel(r, l.x, l.y, l.w, l.h);
  drawText(r, l.x + 14, l.y + 12, "CONTROLS", P::accent, 2);
  // The hint keeps its place while it fits; a longer one ends as far inside
  // the right edge as the title starts inside the left.
  const char* hint = "F1 / ESC CLOSE";
  drawText(r, std::min(l.x + l.w - 108, l.x + l.w - 14 - textWidth(hint, 1)), l.y + 14, hint, P::muted, 1);
  for (int i = 0; i < CONTROLS_GROUP_COUNT; ++i) {
    const int x = l.x + 16 + 232 * (i % l.columns);
    const int top = l.y + 42 + CONTROLS_ROW_PITCH * (i / l.columns);
    drawText(r, x, top, kGroups[i].title, P::accent, 1);
    for (int j = 0; j < 10 && kGroups[i].lines[j][0] != '\0'; ++j) {
      drawText(r, x, top + 15 + 13 * j, kGroups[i].lines[j], i == 0 && j == 0 ? P::amber : P::muted, 1);
    }
  }
}

}  // namespace UI
