// The brokerage and the transaction history on SDL's software renderer at
// 1200x900 over the seed-42 world of 8192 stars, the player docked at the
// start star knowing every market and eight powers with published books.
// Each window is measured whole and as its bare frame on the same rectangle,
// so the content's own cost is the difference. The board's refresh is
// measured when it keeps the cached board and when it rebuilds it, and its
// first build on fresh scratch memory.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <thread>

#include "bench/bench_canvas.h"
#include "bench/standard_world.h"
#include "game/game.h"
#include "text/i18n.h"
#include "ui/exchange_window.h"
#include "ui/ui.h"
#include "ui/windows.h"
#include "world/element.h"

namespace {

using benchcanvas::Canvas;
using benchcanvas::kH;
using benchcanvas::kW;

constexpr UI::MouseState kAway{-1000, -1000, false};

// The standard world, every market known, eight powers with books, some
// shares held, and a full journal of 100 lines.
Game& world() {
  static Game g = [] {
    Game w = standardWorld();
    w.agents[static_cast<std::size_t>(w.playerAgent)].credits = 5000.0;
    for (int s = 0; s < w.starCount(); ++s) w.observeMarketForFaction(w.playerFaction, s);
    while (w.factions.size() < 8) {
      Faction f = w.factions[0];
      f.name = "Power " + std::to_string(w.factions.size());
      w.factions.push_back(f);
    }
    w.resizeShareBooks();
    for (std::size_t f = 0; f < w.factions.size(); ++f) {
      w.shareBookValue[f] = 3e7 + 1e6 * static_cast<double>(f);
      w.shareBookTime[f] = w.time - static_cast<double>(f);
      w.shareIncome[f] = 1e6;
      w.playerShares[f] = 10.0 * static_cast<double>(f);
      w.playerShareCost[f] = 250.0 * static_cast<double>(f);
    }
    for (int i = 0; i < 100; ++i)
      w.pushJournal(static_cast<JournalKind>(i % 4), "Contract " + std::to_string(i) + ": 40 Fe to a far star",
                    (i % 3 - 1) * 125.5, (i * 37) % w.starCount());
    return w;
  }();
  return g;
}

int home() { return world().agents[static_cast<std::size_t>(world().playerAgent)].star; }

// A window state with the brokerage open on the player's star and its board built.
UI::WindowState brokerage(int filter) {
  UI::WindowState st;
  UI::openExchangeWindow(st, home(), kW, kH);
  st.exchangeFilter = filter;
  UI::updateExchangeBoard(st, world());
  return st;
}

enum class Page { Deals, Picker, Shares };

void exchangeWindow(benchmark::State& state, Page page, I18N::Lang lang) {
  const Game& g = world();
  Canvas c;
  UI::WindowState st = brokerage(-1);
  st.exchangePickerOpen = page == Page::Picker;
  st.exchangeSharesPage = page == Page::Shares;
  I18N::setLang(lang);
  const UI::Window w = st.windows.back();
  for (auto _ : state) {
    UI::drawExchangeWindow(c.r, g, w, st, true, kAway);
    c.flush();
  }
  state.counters["rows"] = static_cast<double>(std::min<std::size_t>(st.exchangeBoard.size(), 28));
  I18N::setLang(I18N::Lang::English);
}

void BM_ExchangeDealsEnglish(benchmark::State& s) { exchangeWindow(s, Page::Deals, I18N::Lang::English); }
void BM_ExchangeDealsRussian(benchmark::State& s) { exchangeWindow(s, Page::Deals, I18N::Lang::Russian); }
void BM_ExchangePickerEnglish(benchmark::State& s) { exchangeWindow(s, Page::Picker, I18N::Lang::English); }
void BM_ExchangePickerRussian(benchmark::State& s) { exchangeWindow(s, Page::Picker, I18N::Lang::Russian); }
void BM_ExchangeSharesEnglish(benchmark::State& s) { exchangeWindow(s, Page::Shares, I18N::Lang::English); }
void BM_ExchangeSharesRussian(benchmark::State& s) { exchangeWindow(s, Page::Shares, I18N::Lang::Russian); }

void BM_ExchangeFrameAlone(benchmark::State& state) {
  world();
  Canvas c;
  const UI::Window w = brokerage(-1).windows.back();
  for (auto _ : state) {
    UI::drawWindowFrame(c.r, w, "BROKERAGE", true, kAway);
    c.flush();
  }
}

void BM_UpdateExchangeBoardKept(benchmark::State& state) {
  const Game& g = world();
  UI::WindowState st = brokerage(-1);
  for (auto _ : state) {
    UI::updateExchangeBoard(st, g);
    benchmark::DoNotOptimize(st.exchangeBoard.data());
  }
}

// A refresh whose key has run out: the whole board is priced again.
void rebuild(benchmark::State& state, int filter) {
  const Game& g = world();
  UI::WindowState st = brokerage(filter);
  for (auto _ : state) {
    st.exchangeBoardTime = -1e18;
    UI::updateExchangeBoard(st, g);
    benchmark::DoNotOptimize(st.exchangeBoard.data());
  }
  state.counters["rows"] = static_cast<double>(st.exchangeBoard.size());
}
void BM_UpdateExchangeBoardRebuildEveryElement(benchmark::State& s) { rebuild(s, -1); }
void BM_UpdateExchangeBoardRebuildIron(benchmark::State& s) { rebuild(s, elementIndex("Fe")); }

// The board's first build, as when the brokerage first opens in a game: on
// a thread of its own each time, so that the scratch memory the build keeps
// between calls is fresh (the process's CPU time is measured).
void BM_UpdateExchangeBoardFirstBuild(benchmark::State& state) {
  const Game& g = world();
  size_t rows = 0;
  for (auto _ : state) {
    std::thread([&] {
      UI::WindowState st;
      UI::openExchangeWindow(st, home(), kW, kH);
      UI::updateExchangeBoard(st, g);
      rows = st.exchangeBoard.size();
    }).join();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// The history 900 pixels high with 100 journal lines, and its bare frame.
UI::Window tallHistory() {
  UI::WindowState st;
  UI::openTransactionsWindow(st, kW, kH);
  UI::Window w = st.windows.back();
  w.rect.y = 0;
  w.rect.h = kH;
  return w;
}

void BM_TransactionsWindow(benchmark::State& state) {
  const Game& g = world();
  Canvas c;
  const UI::Window w = tallHistory();
  for (auto _ : state) {
    UI::drawTransactionsWindow(c.r, g, w, true, kAway);
    c.flush();
  }
  state.counters["lines"] = static_cast<double>(g.journal.size());
}

void BM_TransactionsFrameAlone(benchmark::State& state) {
  world();
  Canvas c;
  const UI::Window w = tallHistory();
  for (auto _ : state) {
    UI::drawWindowFrame(c.r, w, "TRANSACTION HISTORY", true, kAway);
    c.flush();
  }
}

}  // namespace

BENCHMARK(BM_ExchangeDealsEnglish)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExchangeDealsRussian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExchangePickerEnglish)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExchangePickerRussian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExchangeSharesEnglish)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExchangeSharesRussian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExchangeFrameAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateExchangeBoardKept)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateExchangeBoardRebuildEveryElement)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateExchangeBoardRebuildIron)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateExchangeBoardFirstBuild)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransactionsWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransactionsFrameAlone)->Unit(benchmark::kMillisecond);
