// The strategic map's costs in the software renderer on a 1200x900 surface,
// the standard world of 8192 stars from seed 42 with the player's hull in
// transit on a route of several hops: the map's own layers, the whole frame
// (HUD, two windows, the button row), the panels alone, a late game where
// every owner is known, a zoom-300 close-up, picking, the title and the row.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <vector>

#include "app/buttons.h"
#include "app/mainloop.h"
#include "app/mapview.h"
#include "app/title.h"
#include "bench/standard_world.h"
#include "bench_canvas.h"
#include "game/game.h"
#include "ui/ui.h"

namespace {

Game& world() {
  static Game g = [] {
    Game w = standardWorld();
    // Put the player's hull on a journey of several hops (travel is set by
    // hand so the route is there whatever the travel code does).
    Agent& p = w.agents[static_cast<std::size_t>(w.playerAgent)];
    int target = 0;
    double best = 0.0;
    for (int s = 0; s < w.starCount(); ++s) {
      const ClusterStar& st = w.cluster.stars[static_cast<std::size_t>(s)];
      const double d = (st.x - p.ship.x) * (st.x - p.ship.x) + (st.y - p.ship.y) * (st.y - p.ship.y);
      if (d > best && d < 900.0) best = d, target = s;
    }
    p.journeyTarget = target;
    p.ship.destination = w.routeNextStar(p.star, target);
    p.ship.inTransit = true;
    return w;
  }();
  return g;
}

Game& lateWorld() {
  static Game g = [] {
    Game w = world();
    Agent& p = w.agents[static_cast<std::size_t>(w.playerAgent)];
    p.ship.inTransit = false;  // docked, so every known star is seen from here too
    w.playerKnowledge.resize(static_cast<std::size_t>(w.starCount()));
    for (int s = 0; s < w.starCount(); ++s) {
      w.playerKnowledge[static_cast<std::size_t>(s)].known = true;
      w.playerKnowledge[static_cast<std::size_t>(s)].owner = s % static_cast<int>(w.factions.size() + 1) - 1;
      w.playerKnowledge[static_cast<std::size_t>(s)].time = 0.0;
    }
    return w;
  }();
  return g;
}

AppState frameState(const Game& g, double zoom) {
  AppState app = initialAppState(g, false, false, benchcanvas::kW, benchcanvas::kH);
  const Ship& ship = g.agents[static_cast<std::size_t>(g.playerAgent)].ship;
  app.mapView.x = ship.x, app.mapView.y = ship.y, app.mapView.z = ship.z;
  app.mapView.zoom = zoom;
  return app;
}

void mapLayers(benchmark::State& state, const Game& g, double zoom) {
  benchcanvas::Canvas c;
  const AppState app = frameState(g, zoom);
  MapFrameInput in;
  in.view = &app.mapView;
  in.selectedStar = app.selectedStar;
  in.selectedAgent = app.selectedAgent;
  in.selectedElement = app.selectedElement;
  in.w = benchcanvas::kW;
  in.h = benchcanvas::kH;
  for (auto _ : state) {
    drawMapLayers(c.r, g, in);
    c.flush();
  }
}

void BM_MapLayers(benchmark::State& state) { mapLayers(state, world(), 4.2); }
BENCHMARK(BM_MapLayers)->Unit(benchmark::kMillisecond);

void BM_MapLayersLateGame(benchmark::State& state) { mapLayers(state, lateWorld(), 4.2); }
BENCHMARK(BM_MapLayersLateGame)->Unit(benchmark::kMillisecond);

void BM_MapLayersZoom300(benchmark::State& state) { mapLayers(state, world(), 300.0); }
BENCHMARK(BM_MapLayersZoom300)->Unit(benchmark::kMillisecond);

// The whole frame: clear, map, HUD, a system and a trade window, the row.
void BM_MapFrameWithHudWindowsAndRow(benchmark::State& state) {
  benchcanvas::Canvas c;
  const Game& g = world();
  AppState app = frameState(g, 4.2);
  UI::openSystemWindow(app.windows, app.selectedStar, benchcanvas::kW, benchcanvas::kH);
  UI::openTradeWindow(app.windows, app.selectedStar, benchcanvas::kW, benchcanvas::kH);
  for (auto _ : state) {
    drawFrame(c.r, g, app, UI::MouseState{}, 0);
    c.flush();
  }
}
BENCHMARK(BM_MapFrameWithHudWindowsAndRow)->Unit(benchmark::kMillisecond);

// The panels apart: the HUD, and the two windows.
void BM_HudAlone(benchmark::State& state) {
  benchcanvas::Canvas c;
  const Game& g = world();
  const AppState app = frameState(g, 4.2);
  const UI::HudSelection sel = hudSelection(app);
  for (auto _ : state) {
    UI::drawHud(c.r, g, benchcanvas::kW, benchcanvas::kH, sel);
    c.flush();
  }
}
BENCHMARK(BM_HudAlone)->Unit(benchmark::kMillisecond);

void BM_TwoWindowsAlone(benchmark::State& state) {
  benchcanvas::Canvas c;
  const Game& g = world();
  AppState app = frameState(g, 4.2);
  UI::openSystemWindow(app.windows, app.selectedStar, benchcanvas::kW, benchcanvas::kH);
  UI::openTradeWindow(app.windows, app.selectedStar, benchcanvas::kW, benchcanvas::kH);
  const UI::HudSelection sel = hudSelection(app);
  for (auto _ : state) {
    UI::drawWindows(c.r, g, benchcanvas::kW, benchcanvas::kH, sel, app.windows, UI::MouseState{});
    c.flush();
  }
}
BENCHMARK(BM_TwoWindowsAlone)->Unit(benchmark::kMillisecond);

void BM_ButtonRow(benchmark::State& state) {
  benchcanvas::Canvas c;
  const Game& g = world();
  const AppState app = frameState(g, 4.2);
  std::vector<ActionButton> row;
  for (auto _ : state) {
    buildActionButtons(g, app, row);
    drawActionButtons(c.r, row, UI::MouseState{600, 880, false});
    c.flush();
  }
}
BENCHMARK(BM_ButtonRow)->Unit(benchmark::kMicrosecond);

void BM_NearestStar(benchmark::State& state) {
  const Game& g = world();
  const AppState app = frameState(g, 4.2);
  int x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(nearestStar(g, 300 + (x & 511), 200 + (x & 255), benchcanvas::kW, benchcanvas::kH, app.mapView));
    ++x;
  }
}
BENCHMARK(BM_NearestStar)->Unit(benchmark::kMicrosecond);

void BM_NearestAgent(benchmark::State& state) {
  const Game& g = lateWorld();
  const AppState app = frameState(g, 4.2);
  state.counters["agents"] = static_cast<double>(g.agents.size());
  for (auto _ : state) benchmark::DoNotOptimize(nearestAgent(g, 600, 450, benchcanvas::kW, benchcanvas::kH, app.mapView));
}
BENCHMARK(BM_NearestAgent)->Unit(benchmark::kMicrosecond);

void BM_TitleRebuild(benchmark::State& state) {
  const Game& g = lateWorld();
  const AppState app = frameState(g, 4.2);
  for (auto _ : state) benchmark::DoNotOptimize(buildWindowTitle(g, app));
}
BENCHMARK(BM_TitleRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
