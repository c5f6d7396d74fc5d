// The trade and hold windows drawn on SDL's software renderer at 1200x900
// over the seed-42 world of 8192 stars, the player docked at the start star
// with goods in the hold and iron selected, in English and Russian. Each
// window is measured whole and as its bare frame on the same rectangle, so
// the content's own cost is the difference. Last, the map frame with the
// HUD and both windows open.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "app/mainloop.h"
#include "bench/bench_canvas.h"
#include "bench/standard_world.h"
#include "game/game.h"
#include "text/i18n.h"
#include "ui/cargo_window.h"
#include "ui/trade_window.h"
#include "ui/ui.h"
#include "ui/windows.h"
#include "world/element.h"

namespace {

using benchcanvas::Canvas;
using benchcanvas::kH;
using benchcanvas::kW;

constexpr UI::MouseState kAway{-1000, -1000, false};

// The standard world with 16 parcels in the player's hold.
const Game& world() {
  static const Game g = [] {
    Game w = standardWorld();
    Agent& p = w.agents[static_cast<std::size_t>(w.playerAgent)];
    p.ship.cargo.clear();
    for (int e = 0; e < 16; ++e) p.ship.cargo.emplace_back(elementDefinitions()[static_cast<std::size_t>(e * 5)].symbol, 2.0 + e);
    p.ship.cargoCapacity = 1e6;
    p.journeyTarget = (p.star + 11) % w.starCount();
    return w;
  }();
  return g;
}

UI::Window openedAt(UI::WindowKind kind) {
  const Game& g = world();
  UI::WindowState st;
  const int star = g.agents[static_cast<std::size_t>(g.playerAgent)].star;
  if (kind == UI::WindowKind::Trade) UI::openTradeWindow(st, star, kW, kH);
  else UI::openCargoWindow(st, star, kW, kH);
  return st.windows.back();
}

UI::HudSelection ironSelected() {
  UI::HudSelection sel;
  sel.element = elementIndex("Fe");
  sel.star = world().agents[static_cast<std::size_t>(world().playerAgent)].star;
  sel.agent = world().playerAgent;
  return sel;
}

void tradeWindow(benchmark::State& state, I18N::Lang lang) {
  const Game& g = world();
  Canvas c;
  I18N::setLang(lang);
  const UI::Window w = openedAt(UI::WindowKind::Trade);
  const UI::HudSelection sel = ironSelected();
  const UI::WindowState st;
  for (auto _ : state) {
    UI::drawTradeWindow(c.r, g, w, UI::WindowDrawInput{sel, st, true, kAway});
    c.flush();
  }
  I18N::setLang(I18N::Lang::English);
}

void cargoWindow(benchmark::State& state, I18N::Lang lang) {
  const Game& g = world();
  Canvas c;
  I18N::setLang(lang);
  const UI::Window w = openedAt(UI::WindowKind::Cargo);
  const UI::HudSelection sel;
  const UI::WindowState st;
  for (auto _ : state) {
    UI::drawCargoWindow(c.r, g, w, UI::WindowDrawInput{sel, st, true, kAway});
    c.flush();
  }
  I18N::setLang(I18N::Lang::English);
}

void frameAlone(benchmark::State& state, UI::WindowKind kind) {
  world();
  Canvas c;
  const UI::Window w = openedAt(kind);
  for (auto _ : state) {
    UI::drawWindowFrame(c.r, w, "HOLD / TANKS", true, kAway);
    c.flush();
  }
}

void BM_TradeWindowEnglish(benchmark::State& state) { tradeWindow(state, I18N::Lang::English); }
void BM_TradeWindowRussian(benchmark::State& state) { tradeWindow(state, I18N::Lang::Russian); }
void BM_TradeFrameAlone(benchmark::State& state) { frameAlone(state, UI::WindowKind::Trade); }
void BM_CargoWindowEnglish(benchmark::State& state) { cargoWindow(state, I18N::Lang::English); }
void BM_CargoWindowRussian(benchmark::State& state) { cargoWindow(state, I18N::Lang::Russian); }
void BM_CargoFrameAlone(benchmark::State& state) { frameAlone(state, UI::WindowKind::Cargo); }

// The map frame with the HUD and both trading windows open.
void BM_MapFrameWithTradingWindows(benchmark::State& state) {
  const Game& g = world();
  Canvas c;
  AppState app = initialAppState(g, false, false, kW, kH);
  app.selectedElement = elementIndex("Fe");
  const int star = g.agents[static_cast<std::size_t>(g.playerAgent)].star;
  UI::openTradeWindow(app.windows, star, kW, kH);
  UI::openCargoWindow(app.windows, star, kW, kH);
  for (auto _ : state) {
    drawFrame(c.r, g, app, UI::MouseState{}, 0);
    c.flush();
  }
}

void BM_MapFrameWithoutWindows(benchmark::State& state) {
  const Game& g = world();
  Canvas c;
  const AppState app = initialAppState(g, false, false, kW, kH);
  for (auto _ : state) {
    drawFrame(c.r, g, app, UI::MouseState{}, 0);
    c.flush();
  }
}

}  // namespace

BENCHMARK(BM_TradeWindowEnglish)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TradeWindowRussian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TradeFrameAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CargoWindowEnglish)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CargoWindowRussian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CargoFrameAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFrameWithTradingWindows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFrameWithoutWindows)->Unit(benchmark::kMillisecond);
