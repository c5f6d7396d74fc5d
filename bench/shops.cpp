// The shop and property windows on SDL's software renderer at 1200x900, over
// the seed-42 world of 8192 stars, the player docked at a star with a level-3
// shipyard, a colony of its own and a high-tech market: each window's whole
// draw in English (arg 0) and Russian (arg 1), the common frame alone on the
// same rectangle (the content is the difference), and each press handler on
// a spot that issues no command.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "bench/bench_canvas.h"
#include "game/game.h"
#include "game/holdings.h"
#include "text/i18n.h"
#include "ui/ui.h"
#include "ui/windows.h"
#include "world/modules.h"

namespace {

using benchcanvas::Canvas;
using benchcanvas::kH;
using benchcanvas::kW;

struct Shops {
  Game game;
  int home = -1;  // the player's docked star: yard 3, colony, exotic market
  int sale = -1;  // a faction's star with a colony, for the offer
};

Shops& shops() {
  static Shops* s = [] {
    auto* w = new Shops();
    Game& g = w->game;
    g.seed = 42;
    g.init(8192);
    for (int i = 0; i < g.starCount() && w->home < 0; ++i)
      if (g.cluster.stars[i].role == "shipyard" && g.exoticMarketAt(i)) w->home = i;
    for (int i = 0; i < g.starCount() && w->sale < 0; ++i) {
      const int owner = g.cluster.stars[i].owner;
      if (i == w->home || !g.validFaction(owner) || owner == g.playerFaction) continue;
      for (const Colony& c : g.colonies)
        if (c.star == i) w->sale = i;
    }
    setStarOwner(g, w->home, g.playerFaction);
    bool colony = false;
    for (const Colony& c : g.colonies) colony = colony || c.star == w->home;
    if (!colony) addColony(g, w->home, g.playerFaction, false);
    Agent& p = g.agents[g.playerAgent];
    p.star = w->home;
    p.ship.inTransit = false;
    p.credits = 3.5e6;
    p.ship.exoticHoldCapacity = 180.0;
    p.ship.neutronium = 45.0;
    p.ship.condensate = 30.0;
    p.ship.moduleSlots = 8;
    for (int m = 0; m < 8; ++m) {
      p.ship.modules.push_back(m);
      p.ship.cargo.push_back({"Module: " + moduleDefs()[static_cast<std::size_t>(m + 8)].name, 1.0 + m});
    }
    return w;
  }();
  return *s;
}

UI::WindowState opened(UI::WindowKind kind, int star) {
  UI::WindowState st;
  switch (kind) {
    case UI::WindowKind::Shipyard: UI::openShipyardWindow(st, star, kW, kH); break;
    case UI::WindowKind::ShipFit: UI::openShipFitWindow(st, star, kW, kH); break;
    case UI::WindowKind::Exotics: UI::openExoticsWindow(st, star, kW, kH); break;
    default: UI::openColonyWindow(st, star, kW, kH); break;
  }
  return st;
}

void drawWindow(benchmark::State& state, UI::WindowKind kind, bool forSale) {
  Shops& w = shops();
  Canvas c;
  I18N::setLang(state.range(0) ? I18N::Lang::Russian : I18N::Lang::English);
  UI::WindowState st = opened(kind, forSale ? w.sale : w.home);
  st.shipyardConfirmClass = 5;
  const UI::HudSelection sel;
  for (auto _ : state) {
    UI::drawWindows(c.r, w.game, kW, kH, sel, st, UI::MouseState{});
    c.flush();
  }
  I18N::setLang(I18N::Lang::English);
}

void frameOnly(benchmark::State& state, UI::WindowKind kind) {
  Canvas c;
  const UI::WindowState st = opened(kind, shops().home);
  for (auto _ : state) {
    UI::drawWindowFrame(c.r, st.windows.back(), "SHIPYARD / X", true, UI::MouseState{});
    c.flush();
  }
}

void BM_Shipyard(benchmark::State& s) { drawWindow(s, UI::WindowKind::Shipyard, false); }
void BM_ShipyardFrame(benchmark::State& s) { frameOnly(s, UI::WindowKind::Shipyard); }
void BM_ShipFit(benchmark::State& s) { drawWindow(s, UI::WindowKind::ShipFit, false); }
void BM_ShipFitFrame(benchmark::State& s) { frameOnly(s, UI::WindowKind::ShipFit); }
void BM_Exotics(benchmark::State& s) { drawWindow(s, UI::WindowKind::Exotics, false); }
void BM_ExoticsFrame(benchmark::State& s) { frameOnly(s, UI::WindowKind::Exotics); }
void BM_ColonyOwned(benchmark::State& s) { drawWindow(s, UI::WindowKind::Colony, false); }
void BM_ColonyForSale(benchmark::State& s) { drawWindow(s, UI::WindowKind::Colony, true); }
void BM_ColonyFrame(benchmark::State& s) { frameOnly(s, UI::WindowKind::Colony); }

// A press that reaches a handler and issues no command: the shipyard's
// heading line, the ship-fit's cargo heading, the exchange's column heading
// and the colony's left column.
void press(benchmark::State& state, UI::WindowKind kind, int dx, int dy) {
  Shops& w = shops();
  UI::WindowState st = opened(kind, w.home);
  UI::HudSelection sel;
  const UI::Window win = st.windows.back();
  for (auto _ : state) {
    bool taken = false;
    switch (kind) {
      case UI::WindowKind::Shipyard:
        taken = UI::handleShipyardWindowMouseDown(st, w.game, win, sel,
                                                  UI::MousePress{win.rect.x + dx, win.rect.y + dy, 1, kW, kH});
        break;
      case UI::WindowKind::ShipFit:
        taken = UI::handleShipFitWindowMouseDown(
            st, w.game, win, sel, UI::MousePress{win.rect.x + win.rect.w - 50, win.rect.y + dy, 1, kW, kH});
        break;
      case UI::WindowKind::Exotics:
        taken = UI::handleExoticsWindowMouseDown(st, w.game, win, sel,
                                                 UI::MousePress{win.rect.x + dx, win.rect.y + dy, 1, kW, kH});
        break;
      default:
        taken = UI::handleColonyWindowMouseDown(st, w.game, win, sel,
                                                UI::MousePress{win.rect.x + dx, win.rect.y + dy, 1, kW, kH});
        break;
    }
    benchmark::DoNotOptimize(taken);
  }
}

// The gap between the two hull buttons of the last shown row.
void BM_ShipyardPress(benchmark::State& s) { press(s, UI::WindowKind::Shipyard, 600 - 112, 68 + 42 * 13); }
// Below the last carried row (8 fitted, 8 carried).
void BM_ShipFitPress(benchmark::State& s) { press(s, UI::WindowKind::ShipFit, 0, 48 + 24 * 8 + 24 + 24 * 9); }
void BM_ExoticsPress(benchmark::State& s) { press(s, UI::WindowKind::Exotics, 40, 68); }
void BM_ColonyPress(benchmark::State& s) { press(s, UI::WindowKind::Colony, 40, 150); }

}  // namespace

BENCHMARK(BM_Shipyard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShipyardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShipFit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShipFitFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Exotics)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExoticsFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColonyOwned)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColonyForSale)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColonyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShipyardPress)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShipFitPress)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExoticsPress)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColonyPress)->Unit(benchmark::kMicrosecond);
