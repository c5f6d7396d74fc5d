/*
 * Derives per-frame values from AppState: the interface's selection record, a clamp, a ship's
 * speed and whether a key came while a save or load held the loop.
 */
#include "app/appstate.h"

#include <algorithm>
#include <cmath>

#include "world/ship.h"

UI::HudSelection hudSelection(const AppState& app) {
  UI::HudSelection sel;
  sel.star = app.selectedStar;
  sel.agent = app.selectedAgent;
  sel.element = app.selectedElement;
  sel.paused = app.paused;
  sel.follow = app.followSelected;
  sel.showControls = app.showControls;
  sel.speed = app.simSpeed;
  sel.rate = app.simSpeed;
  return sel;
}

double clampDouble(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

double shipSpeed(const Ship& ship) { return std::sqrt(ship.vx * ship.vx + ship.vy * ship.vy + ship.vz * ship.vz); }

bool pressedWhileHeld(const AppState& app, std::uint32_t timestamp) {
  // Stamps up to and including heldUntil count, compared across the clock's wrap; with no held
  // work, no key counts.
  return app.heldUntil.has_value() && msFrom(*app.heldUntil, timestamp) <= 0;
}
