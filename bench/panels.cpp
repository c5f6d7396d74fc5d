// The HUD's selection, faction and objective panels and the System and
// Contracts windows on SDL's software renderer at 1200x900, over the seed-42
// world of 8192 stars with the player docked: the faction cache's rebuild
// with every owner known and its cached draw, the ladder, the star and agent
// panels, each window with and without its frame, and the HUD with both
// windows open. English and Russian where text dominates.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "bench/bench_canvas.h"
#include "bench/standard_world.h"
#include "game/game.h"
#include "text/i18n.h"
#include "text/render2d.h"
#include "ui/panels.h"
#include "ui/ui.h"
#include "ui/windows.h"

namespace {

using benchcanvas::Canvas;
using benchcanvas::kH;
using benchcanvas::kW;

constexpr int kFe = 25;

// The standard world with every owner known to the player, a threat heard of
// at the player's star and seven jobs on its board (two of them held).
Game& world() {
  static Game g = [] {
    Game w = standardWorld();
    const int n = w.starCount();
    for (int s = 0; s < n; ++s)
      w.factionStarKnowledge[static_cast<std::size_t>(w.playerFaction) * n + s] =
          FactionStarKnowledge{true, w.cluster.stars[s].owner, w.time, false};
    const int home = w.agents[w.playerAgent].star;
    SignalMemoryRecord threat;
    threat.type = SignalType::CombatReport;
    threat.addresseeFaction = w.playerFaction;
    threat.subjectStar = home;
    threat.sentTime = w.time;
    threat.value = 40.0;
    w.signalMemory[home].push_back(threat);
    int open = 0;
    for (const Contract& c : w.contracts)
      if (c.originStar == home && c.takerAgent < 0 && !c.completed && !c.failed) ++open;
    for (int i = open; i < 7; ++i) {
      Contract c;
      c.id = w.nextContractId++;
      c.type = static_cast<ContractType>(i % 7);
      c.originStar = home;
      c.targetStar = w.routeNextStar(home, (home + 100 * (i + 1)) % n);
      c.element = kFe;
      c.amount = 20.0;
      c.reward = 900.0;
      c.dueTime = w.time + 80.0;
      c.takerAgent = i < 2 ? w.playerAgent : -1;
      if (c.takerAgent >= 0) c.carriers = {c.takerAgent};
      w.contracts.push_back(c);
    }
    return w;
  }();
  return g;
}

int home() { return world().agents[world().playerAgent].star; }

void BM_FactionCacheRebuildAllKnown(benchmark::State& state) {
  const Game& g = world();
  for (auto _ : state) {
    UI::resetFactionSummaryCache();
    benchmark::DoNotOptimize(UI::refreshFactionSummaryCache(g));
  }
}

void BM_FactionPanelCachedDraw(benchmark::State& state) {
  const Game& g = world();
  Canvas c;
  UI::refreshFactionSummaryCache(g);
  for (auto _ : state) {
    UI::drawFactionPanel(c.r, g, kW - 260, 12, 248);
    c.flush();
  }
}

void BM_ObjectiveLadder(benchmark::State& state) {
  const Game& g = world();
  for (auto _ : state) benchmark::DoNotOptimize(UI::objectiveLadder(g).size());
}

void starAndAgentPanels(benchmark::State& state, I18N::Lang lang) {
  const Game& g = world();
  Canvas c;
  I18N::setLang(lang);
  for (auto _ : state) {
    UI::drawStarPanel(c.r, g, home(), kFe, 12, 272, 330);
    UI::drawAgentPanel(c.r, g, g.playerAgent, 12, 432, 330);
    c.flush();
  }
  I18N::setLang(I18N::Lang::English);
}
void BM_StarAndAgentPanelsEnglish(benchmark::State& state) { starAndAgentPanels(state, I18N::Lang::English); }
void BM_StarAndAgentPanelsRussian(benchmark::State& state) { starAndAgentPanels(state, I18N::Lang::Russian); }

// The translucent fills the panels above stand on, alone: what SDL's
// blending costs before any content.
void BM_StarAndAgentPanelFills(benchmark::State& state) {
  Canvas c;
  for (auto _ : state) {
    UI::panel(c.r, 12, 272, 330, 150);
    UI::panel(c.r, 12, 432, 330, 120);
    c.flush();
  }
}
void BM_FactionPanelFill(benchmark::State& state) {
  const Game& g = world();
  Canvas c;
  for (auto _ : state) {
    UI::panel(c.r, kW - 260, 12, 248, UI::factionPanelHeight(g));
    c.flush();
  }
}

// A window of the kind at the player's star: whole (content = whole - frame).
void window(benchmark::State& state, UI::WindowKind kind, bool frameOnly, I18N::Lang lang) {
  const Game& g = world();
  Canvas c;
  I18N::setLang(lang);
  UI::WindowState st;
  UI::openWindow(st, kind, home(), kW, kH);
  const UI::Window w = st.windows.back();
  UI::HudSelection sel;
  sel.element = kFe;
  const std::string title = UI::windowTitle(g, kind, w.star);
  for (auto _ : state) {
    if (frameOnly) {
      UI::drawWindowFrame(c.r, w, title, true, UI::MouseState{});
    } else if (kind == UI::WindowKind::System) {
      UI::drawSystemWindow(c.r, g, w, UI::WindowDrawInput{sel, st, true, UI::MouseState{}});
    } else {
      UI::drawContractsWindow(c.r, g, w, UI::WindowDrawInput{sel, st, true, UI::MouseState{}});
    }
    c.flush();
  }
  I18N::setLang(I18N::Lang::English);
}
void BM_SystemWindowLive(benchmark::State& s) { window(s, UI::WindowKind::System, false, I18N::Lang::English); }
void BM_SystemWindowLiveRussian(benchmark::State& s) { window(s, UI::WindowKind::System, false, I18N::Lang::Russian); }
void BM_SystemWindowFrameOnly(benchmark::State& s) { window(s, UI::WindowKind::System, true, I18N::Lang::English); }
void BM_ContractsWindowSevenRows(benchmark::State& s) { window(s, UI::WindowKind::Contracts, false, I18N::Lang::English); }
void BM_ContractsWindowSevenRowsRussian(benchmark::State& s) {
  window(s, UI::WindowKind::Contracts, false, I18N::Lang::Russian);
}
void BM_ContractsWindowFrameOnly(benchmark::State& s) { window(s, UI::WindowKind::Contracts, true, I18N::Lang::English); }

// The HUD with every panel and both windows open, as a docked player sees it.
void BM_HudWithPanelsAndBothWindows(benchmark::State& state) {
  const Game& g = world();
  Canvas c;
  UI::WindowState st;
  UI::openSystemWindow(st, home(), kW, kH);
  UI::openContractsWindow(st, home(), kW, kH);
  UI::HudSelection sel;
  sel.star = home();
  sel.agent = g.playerAgent;
  sel.element = kFe;
  for (auto _ : state) {
    UI::drawHud(c.r, g, kW, kH, sel);
    UI::drawWindows(c.r, g, kW, kH, sel, st, UI::MouseState{});
    c.flush();
  }
}

}  // namespace

BENCHMARK(BM_FactionCacheRebuildAllKnown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FactionPanelCachedDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectiveLadder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StarAndAgentPanelsEnglish)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StarAndAgentPanelsRussian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StarAndAgentPanelFills)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FactionPanelFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemWindowLive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemWindowLiveRussian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemWindowFrameOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContractsWindowSevenRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContractsWindowSevenRowsRussian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContractsWindowFrameOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HudWithPanelsAndBothWindows)->Unit(benchmark::kMillisecond);
