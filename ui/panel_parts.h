#pragma once
// Small pieces the HUD panels and the System and Contracts windows share:
// faction colours and names, the labelled gauge rows and a hull's speed.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "text/render2d.h"

namespace UI {

// A faction's colour, each channel clamped to 0..255, opaque.
inline SDL_Color factionColour(const Faction& f) {
  return SDL_Color{static_cast<Uint8>(std::clamp(f.colorR, 0, 255)), static_cast<Uint8>(std::clamp(f.colorG, 0, 255)),
                   static_cast<Uint8>(std::clamp(f.colorB, 0, 255)), 255};
}

// A faction's name, or "FREE" for an index that names no faction.
inline const char* factionNameOrFree(const Game& game, int faction) {
  return game.validFaction(faction) ? game.factions[static_cast<std::size_t>(faction)].name.c_str() : "FREE";
}

// A star's name, or "-" for an index that names no star.
inline const char* starNameOrDash(const Game& game, int star) {
  return game.validStar(star) ? game.cluster.stars[static_cast<std::size_t>(star)].name.c_str() : "-";
}

// A muted label and a 7-pixel gauge one pixel above the label's line.
struct LabelledBar {
  const char* label;
  int dy;           // the label's line below the base y
  double fraction;  // clamped by the gauge
  SDL_Color colour;
};
// Where gauges meant to start at barX start when their labels begin at
// labelX: at barX, or a character's width after the widest label when a
// label (a translated one) would reach it; the gauges then end where they
// would have.
inline int labelledBarStart(const LabelledBar* bars, int count, int labelX, int barX) {
  int start = barX;
  for (int i = 0; i < count; ++i) start = std::max(start, labelX + textWidth(bars[i].label, 1) + GLYPH_ADVANCE);
  return start;
}
// Labelled gauges in a column, all starting where the widest label allows.
inline void drawLabelledBars(SDL_Renderer* r, const LabelledBar* bars, int count, int labelX, int barX, int baseY,
                             int barWidth) {
  const int start = labelledBarStart(bars, count, labelX, barX);
  for (int i = 0; i < count; ++i) {
    drawText(r, labelX, baseY + bars[i].dy, bars[i].label, P::muted, 1);
    bar(r, start, baseY + bars[i].dy - 1, barWidth - (start - barX), 7, bars[i].fraction, bars[i].colour);
  }
}
inline void drawLabelledBar(SDL_Renderer* r, const LabelledBar& b, int labelX, int barX, int baseY, int barWidth) {
  drawLabelledBars(r, &b, 1, labelX, barX, baseY, barWidth);
}

// The length of a hull's velocity: light years per year, so in units of c.
inline double shipSpeed(const Ship& s) { return std::sqrt(s.vx * s.vx + s.vy * s.vy + s.vz * s.vz); }

}  // namespace UI
