#pragma once
// What the trade and hold window tests share: a small world from world
// setup at a fixed seed (built once, copied per test), a software canvas at
// 1200x900, pixel checks, and the oracle that a press did exactly what the
// same command does on a copy of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "game/game.h"
#include "game/world_state_hash.h"
#include "pixel_checks.h"
#include "tests/built_world.h"
#include "text/i18n.h"
#include "text/render2d.h"
#include "text/sw_canvas.h"
#include "ui/ui.h"
#include "ui/windows.h"

namespace tradingworld {

using testing_text::Canvas;
using testing_text::rgba;

inline constexpr int kW = 1200;
inline constexpr int kH = 900;

// A mouse far from everything: no hover, no press.
inline constexpr UI::MouseState kAway{-1000, -1000, false};

// The seed-42 world of 160 stars from world setup, built once.
inline const Game& prototype() { return builtWorld<42, 160>(); }

using uipixels::labelSpot;
using uipixels::textAt;

// Lit pixels within the rectangle.
inline int litIn(Canvas& c, const SDL_Rect& r) {
  int n = 0;
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, c.height()); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, c.width()); ++x) n += c.lit(x, y) ? 1 : 0;
  return n;
}

// Pixels within the rectangle where two frames differ.
inline int changedIn(Canvas& a, Canvas& b, const SDL_Rect& r) {
  int n = 0;
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, a.height()); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, a.width()); ++x) n += a.at(x, y) != b.at(x, y) ? 1 : 0;
  return n;
}

// Lit pixels outside the rectangle.
inline int litOutside(Canvas& c, const SDL_Rect& r) {
  return c.litCount() - litIn(c, r);
}

// True when the label's glyphs lie inside the button's box.
inline bool labelFits(const SDL_Rect& b, const std::string& label) {
  const SDL_Point at = labelSpot(b, label);
  return at.x >= b.x && at.x + UI::textWidth(label, 1) - 1 <= b.x + b.w;
}

inline SDL_Point centre(const SDL_Rect& r) { return SDL_Point{r.x + r.w / 2, r.y + r.h / 2}; }

// The press, run on the game, ends exactly where the command, run on a copy
// taken before the press from the same rng state, ends.
template <typename Press, typename Command>
::testing::AssertionResult sameAsCommand(Game& game, Press press, Command command) {
  Game copy = game;
  const std::mt19937 before = rng;
  press();
  const std::mt19937 afterPress = rng;
  rng = before;
  command(copy);
  if (!(rng == afterPress)) return ::testing::AssertionFailure() << "the rng moved differently";
  if (worldhash::worldStateHash(copy) != worldhash::worldStateHash(game))
    return ::testing::AssertionFailure() << "the game differs from the command's (status \"" << game.statusText
                                         << "\" against \"" << copy.statusText << "\")";
  return ::testing::AssertionSuccess();
}

class TradingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    I18N::setLang(I18N::Lang::English);
    game.statusText.clear();
    sel.element = 0;
  }
  void TearDown() override { I18N::setLang(I18N::Lang::English); }

  Agent& player() { return game.agents[static_cast<std::size_t>(game.playerAgent)]; }
  int home() { return player().star; }
  // A second hull of the player's, docked beside the flown one.
  Agent& addSecondHull(double credits) {
    Agent second = player();
    second.ship.name = "Tender";
    second.credits = credits;
    second.autoTrade = false;
    game.agents.push_back(second);
    return game.agents.back();
  }
  const UI::Window& openOnly(UI::WindowKind kind, int star, int w = kW, int h = kH) {
    st = UI::WindowState();
    if (kind == UI::WindowKind::Trade) UI::openTradeWindow(st, star, w, h);
    else UI::openCargoWindow(st, star, w, h);
    return st.windows.back();
  }
  bool press(int x, int y, int button = SDL_BUTTON_LEFT) {
    return UI::handleMouseDown(st, game, sel, UI::MousePress{x, y, button, kW, kH});
  }
  bool press(const SDL_Rect& r, int button = SDL_BUTTON_LEFT) {
    const SDL_Point p = centre(r);
    return press(p.x, p.y, button);
  }
  std::uint64_t hash() const { return worldhash::worldStateHash(game); }

  Game game = prototype();
  UI::HudSelection sel;
  UI::WindowState st;
  Canvas c{kW, kH};
};

}  // namespace tradingworld
