// The interface's per-frame drawing on SDL's software renderer at 1200x900,
// over the seed-42 world of 8192 stars with a full news log and a status
// text: the HUD (in English and Russian, the clock changing every frame so
// the translator works as in play), the panel fills it stands on, two open
// windows, the controls card, and a hit test among ten windows.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

#include "bench/bench_canvas.h"
#include "game/game.h"
#include "text/i18n.h"
#include "text/render2d.h"
#include "ui/hud.h"
#include "ui/ui.h"
#include "ui/windows.h"

namespace {

using benchcanvas::Canvas;
using benchcanvas::kH;
using benchcanvas::kW;

Game& world() {
  static Game* g = [] {
    auto* game = new Game();
    game->seed = 42;
    game->init(8192);
    game->news.clear();
    for (int i = 0; i < 64; ++i)
      game->pushNews("Trader " + std::to_string(i) + " sold iron at a market far from here, prices fell", i % 5);
    game->statusText = "route set: fuel 12.4 risk 0.08";
    return game;
  }();
  return *g;
}

void hud(benchmark::State& state, I18N::Lang lang) {
  Game& g = world();
  Canvas c;
  I18N::setLang(lang);
  UI::HudSelection sel;
  sel.star = g.agents[g.playerAgent].star;
  sel.agent = g.playerAgent;
  const double start = g.time;
  for (auto _ : state) {
    g.time += 0.1;  // a new clock line every frame
    UI::drawHud(c.r, g, kW, kH, sel);
    c.flush();
  }
  g.time = start;
  I18N::setLang(I18N::Lang::English);
}

void BM_HudEnglish(benchmark::State& state) { hud(state, I18N::Lang::English); }
void BM_HudRussian(benchmark::State& state) { hud(state, I18N::Lang::Russian); }

// The HUD's panel fills alone (title, player status, ship systems, log and
// status panels at 1200x900): what SDL's blending costs before any content.
void BM_HudPanelFills(benchmark::State& state) {
  Game& g = world();
  Canvas c;
  const int tw = UI::hudColumnWidth(kW);
  const UI::HudLogLayout log = UI::hudLogLayout(kW, kH, UI::hudShipPanelTop(g));
  for (auto _ : state) {
    UI::panel(c.r, 12, 12, tw, 62);
    UI::panel(c.r, 12, 84, tw, 62);
    UI::panel(c.r, 12, 156, tw, 106);
    UI::panel(c.r, log.x, log.y, log.w, log.h);
    UI::panel(c.r, 12, kH - 70, 640, 34);
    c.flush();
  }
}

void BM_TwoWindows(benchmark::State& state) {
  Game& g = world();
  Canvas c;
  UI::WindowState st;
  UI::openSystemWindow(st, 1, kW, kH);
  UI::openTradeWindow(st, 2, kW, kH);
  UI::HudSelection sel;
  for (auto _ : state) {
    UI::drawWindows(c.r, g, kW, kH, sel, st, UI::MouseState{});
    c.flush();
  }
}

void BM_ControlsCard(benchmark::State& state) {
  Canvas c;
  for (auto _ : state) {
    UI::drawControlsCard(c.r, kW, kH);
    c.flush();
  }
}

void BM_HitTestTenWindows(benchmark::State& state) {
  UI::WindowState st;
  for (int i = 0; i < 10; ++i) UI::openSystemWindow(st, i, kW, kH);
  int x = 0, y = 0, hits = 0;
  for (auto _ : state) {
    x = (x + 37) % kW;
    y = (y + 23) % kH;
    hits += UI::windowAt(st, x, y) >= 0 ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
}

}  // namespace

BENCHMARK(BM_HudEnglish)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HudRussian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HudPanelFills)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoWindows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlsCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTestTenWindows);
