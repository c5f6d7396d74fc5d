#pragma once
// Small pieces the local flight HUD's panels share: the text buffer size,
// pixel conversion, centred and right-aligned text and the signal colours.
#include <SDL.h>

#include <cmath>
#include <string>

#include "local/localdraw.h"
#include "local/localscene.h"
#include "text/render2d.h"

namespace localhud {

// On a window narrower than this the centred button row along the bottom
// (drawn by the application at h - 58, 24 high) can reach the flight panel
// and the radar, so both stand that much higher, clear of it.
inline constexpr int ROW_CLEAR_WIDTH = 1100;
inline constexpr int ROW_CLEAR_LIFT = 36;
inline int bottomPanelsLift(int w) { return w < ROW_CLEAR_WIDTH ? ROW_CLEAR_LIFT : 0; }

// Every formatted HUD text fits this buffer; longer ones are cut.
inline constexpr int TEXT_CAP = 192;

// trunc(v) held to lo..hi; a value that is not a number counts lo.
inline int clampInt(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (v >= hi) return hi;
  return static_cast<int>(v);
}

// trunc((0.5 sin(phase) + 0.5) x amplitude): a pulse from 0 to the
// amplitude; 0 when the phase is not a number.
inline int pulse(double phase, double amplitude) {
  return clampInt((0.5 * std::sin(phase) + 0.5) * amplitude, 0, static_cast<int>(amplitude));
}

inline void centred(SDL_Renderer* r, int x, int y, const std::string& text, SDL_Color c, int scale) {
  UI::drawText(r, x - UI::textWidth(text, scale) / 2, y, text, c, scale);
}

// Drawn with its right edge at x.
inline void rightAligned(SDL_Renderer* r, int x, int y, const std::string& text, SDL_Color c, int scale) {
  UI::drawText(r, x - UI::textWidth(text, scale), y, text, c, scale);
}

// The colour of a radio signal by its kind (alpha 255).
inline SDL_Color signalColor(int kind) {
  switch (kind) {
    case LocalSignalKind::SupplyCache:
      return rgba(245, 191, 78, 255);
    case LocalSignalKind::DistressCall:
      return rgba(238, 88, 82, 255);
    case LocalSignalKind::Anomaly:
      return rgba(190, 110, 240, 255);
    default:
      return rgba(150, 200, 210, 255);
  }
}

}  // namespace localhud
