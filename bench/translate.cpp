// Translating one frame's HUD texts: 60 typical strings, about 2,000
// characters, in English and in Russian, cold (the first frame after the star
// names changed) and warm (every frame after that).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "text/i18n.h"

namespace {

// Built on the first call and shared by every benchmark in this file. Several texts carry star
// names that registerStarNames maps, such as Totril-2 and Vorn812a-812.
const std::vector<std::string>& hudTexts() {
  static const std::vector<std::string> texts = {
      "VANTORELLIS",
      "NEW GAME",
      "LOAD GAME",
      "PLAYER STATUS",
      "CREDITS 1234.56 Cr",
      "HULL 87%  CARGO 120/400",
      "FUEL 12.40  PROP 310.0",
      "SIM SPEED x5",
      "YEAR 3127.42",
      "SPACE PAUSE",
      "A POWER IS PRICED BY WHAT IT EARNS - HELP IT AND YOUR STAKE GROWS",
      "SYSTEM Totril-2",
      "OWNER Player Freehold",
      "POPULATION 4.2M  INDUSTRY 63  HABITABILITY 0.71",
      "MARKET SNAPSHOT",
      "LAST-KNOWN OWNER/MARKET MAY BE STALE",
      "ELEM  DESTINATION      UNITS   BUY  MODEL   PROFIT  LY  AGE CONF",
      "IRON        Ga'vudro-11     240   3.12  4.80  +403  12.3  4 0.8",
      "GOLD        Strofaim-7       18  41.20 55.10  +250   8.1  2 0.9",
      "HYDROGEN    Chex-4096      1200   0.31  0.55  +288  22.0  9 0.4",
      "route set: Ga'vudro-11 fuel 3.20 risk 0.12",
      "route blocked: overweight",
      "route blocked: drive cannot reach on this propellant",
      "docked - market open",
      "contract accepted",
      "market report",
      "signal arrived from Totril-2",
      "stopped in deep space near Vorn4095a-4095",
      "REMOTE SYSTEM DATA UNKNOWN UNTIL ARRIVAL - OWNER UNKNOWN",
      "ETA 3.4 YRS",
      "DISTRESS CALL: PRESS H",
      "QUOTA 40%  TARIFF 3%",
      "VISIT NEIGHBOURING SYSTEMS - EACH ONE YOU DOCK AT",
      "TRADING FROZEN - PAY IT WITH F2 OR SELL CARGO, EXOTICS OR SHARES TO WORK OFF",
      "W/S THRUST  A/D YAW  R/F PITCH  Q/E ROLL  SHIFT WARP  M MINE  K DOCK  TAB LOCK  C VIEW  L EXIT",
      "contract completed: delivery to Strofaim-7, 1820.00 Cr paid",
      "licence acquired - one more hull permitted",
      "AUTO TRADE",
      "TRANSACTION LOG",
      "FILL FUEL+PROP",
      "THROTTLE 0.60  CRUISE 0.25",
      "CARGO POD I",
      "LIGHT FREIGHTER",
      "MINING LASER II",
      "FUSION FUEL",
      "NO SYSTEM SELECTED",
      "REMOTE SYSTEM DATA FROM SIGNALS",
      "FILTER BY ELEMENT",
      "BEST DEALS ACROSS 812 SURVEYED MARKETS",
      "STANDING AND KNOWN OWNER REPORTS",
      "CLEARING HOUSE",
      "PICK AN ELEMENT TO LIST EVERY SURVEYED MARKET FOR IT",
      "CLICK AMOUNT + TYPE NUMBER / EMPTY=MAX / RMB CELL QUICK BUY",
      "NO LIVE MARKET - DOCK IN THIS SYSTEM  /  LAST-KNOWN OWNER MAY BE STALE",
      "NET WORTH 98231 Cr",
      "COPPER      Vorn812a-812     96   6.40  9.95  +341  15.7  6 0.7",
      "MEET THE QUOTA - OR SETTLE IT (E)",
      "Nothing worth the fuel, Master: of the 12 markets we have seen, none pays for a run from here.",
      "F1 / ESC CLOSE",
      "Master, I am Aurelind - your AI core Agent.",
  };
  return texts;
}

// Counts UTF-8 bytes with size(), not characters. It is recomputed on each call, but only after
// the timed loops.
std::size_t totalBytes() {
  std::size_t n = 0;
  for (const std::string& t : hudTexts()) n += t.size();
  return n;
}

// A cluster's worth of star names, as after world building.
void registerStarNames() {
  // The static initialiser runs the registrations once per process, although both Russian
  // benchmarks call this. That makes 4 plus 8188, or 8192 names in all.
  static const bool done = [] {
    I18N::registerProperNoun("Totril", "Тотрил");
    I18N::registerProperNoun("Ga'vudro", "Га'вудро");
    I18N::registerProperNoun("Strofaim", "Строфайм");
    I18N::registerProperNoun("Chex", "Чекс");
    for (int i = 0; i < 8188; ++i) {
      // i = 812 registers Vorn812a as Ворн812а, which covers the Vorn812a-812 and Vorn4095a-4095
      // texts (4095 is below 8188).
      I18N::registerProperNoun("Vorn" + std::to_string(i) + "a", "Ворн" + std::to_string(i) + "а");
    }
    return true;
  }();
  (void)done;
}

void setCounters(benchmark::State& state) {
  // Items are texts translated, so each iteration adds the number of texts; bytes add totalBytes
  // per iteration.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(hudTexts().size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(totalBytes()));
}

// What English costs at least: one copy of each text.
void BM_CopyOnly(benchmark::State& state) {
  const auto& texts = hudTexts();
  for (auto _ : state) {
    for (const std::string& t : texts) {
      // The copy is kept alive through DoNotOptimize so the compiler cannot drop it. This gives
      // the floor that any tr call returning a new string must pay.
      std::string copy = t;
      benchmark::DoNotOptimize(copy);
    }
  }
  setCounters(state);
}
BENCHMARK(BM_CopyOnly);

void BM_TranslateFrameEnglish(benchmark::State& state) {
  // Set explicitly so this run does not inherit Russian from another benchmark.
  I18N::setLang(I18N::Lang::English);
  const auto& texts = hudTexts();
  for (auto _ : state) {
    for (const std::string& t : texts) {
      std::string out = I18N::tr(t);
      benchmark::DoNotOptimize(out);
    }
  }
  setCounters(state);
}
BENCHMARK(BM_TranslateFrameEnglish);

void BM_TranslateFrameRussianWarm(benchmark::State& state) {
  registerStarNames();
  I18N::setLang(I18N::Lang::Russian);
  const auto& texts = hudTexts();
  // One untimed pass before the loop, so every timed pass is the warm case.
  for (const std::string& t : texts) I18N::tr(t);
  for (auto _ : state) {
    for (const std::string& t : texts) {
      std::string out = I18N::tr(t);
      benchmark::DoNotOptimize(out);
    }
  }
  setCounters(state);
  // Restores English for the benchmarks that follow.
  I18N::setLang(I18N::Lang::English);
}
BENCHMARK(BM_TranslateFrameRussianWarm);

// Each frame follows a change of the star names, so every text misses the
// cache and is translated from the dictionaries. The change itself (one
// renamed star, a lock and an atomic increment) is inside the timing.
void BM_TranslateFrameRussianCold(benchmark::State& state) {
  registerStarNames();
  I18N::setLang(I18N::Lang::Russian);
  const auto& texts = hudTexts();
  // Alternating the spelling makes each registration differ from the one before: iteration 1
  // registers Чэкс, iteration 2 Чекс, iteration 3 Чэкс again.
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    // Inside the timed loop, so the renaming's own cost is counted with the frame's translations.
    I18N::registerProperNoun("Chex", flip ? "Чэкс" : "Чекс");
    for (const std::string& t : texts) {
      std::string out = I18N::tr(t);
      benchmark::DoNotOptimize(out);
    }
  }
  setCounters(state);
  // Restores English for later benchmarks.
  I18N::setLang(I18N::Lang::English);
}
BENCHMARK(BM_TranslateFrameRussianCold);

}  // namespace
