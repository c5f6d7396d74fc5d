// One screen's worth of HUD text (60 strings, about 2,000 characters) drawn
// into a software renderer per frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "text/i18n.h"
#include "text/render2d.h"

namespace {

// Lines of the kind the HUD shows: labels, states, numbers and names.
std::vector<std::string> hudLinesEnglish() {
  // The 60 lines are built into a static array once; each call then copies them into a new vector
  // of strings.
  static const char* const kLines[] = {
      "PLAYER STATUS",
      "CREDITS 1,204,553   CARGO 412 / 600 T",
      "FUEL 82%   PROPELLANT 61%   HULL 97%",
      "DRIVE: FUSION TORCH   DELTA-V 14.2 KM/S",
      "POSITION 12.4 LY FROM CENTRE - DOCKED",
      "YEAR 2417.38   SPEED X5   PAUSED",
      "SELECTED SYSTEM: VEYRANTH PRIME",
      "OWNER: CLEARING HOUSE (KNOWN 0.4 YEARS AGO)",
      "MARKET: FE 41.2  CU 88.0  AU 1,420.5  PT 2,210.0",
      "POPULATION 4.2 MILLION   INDUSTRY 1.84",
      "HABITABILITY 0.62   DEFENSE 3.1",
      "SELECTED AGENT: TRADER 1182",
      "ROLE: TRADER   ALLEGIANCE: PLAYER FREEHOLD",
      "HOLD: 120 T OF IRON, 40 T OF COPPER",
      "TANKS: FUEL 44 T   PROPELLANT 310 T",
      "FACTIONS",
      "PLAYER FREEHOLD       STANDING 128   12 SYSTEMS",
      "CLEARING HOUSE        STANDING 64    88 SYSTEMS",
      "ORIN CONCORD          STANDING -12   140 SYSTEMS",
      "VASK MERIDIAN         STANDING 30    95 SYSTEMS",
      "THE HALDANE COMPACT   STANDING -90   77 SYSTEMS",
      "OBJECTIVES",
      "1. EARN 10,000 CREDITS IN TRADE",
      "2. BUY A SECOND HULL AT A SHIPYARD",
      "3. FOUND A COLONY IN AN EMPTY SYSTEM",
      "NEWS",
      "2417.21 PIRATES RAIDED A CONVOY NEAR TAUREN",
      "2417.19 IRON SHORTAGE AT KESSAR DRIVES PRICES UP",
      "2417.12 ORIN CONCORD CLAIMED MERRIT'S REACH",
      "2417.05 A DISTRESS BEACON WAS ANSWERED",
      "2416.98 NEW TRADING LICENCE QUOTAS ISSUED",
      "2416.90 VASK MERIDIAN RAISED ITS TARIFF",
      "route set: fuel 12.0 t, risk 4%",
      "FOLLOWING: TRADER 1182",
      "F1 CONTROLS   E EXCHANGE   F5 SAVE   F9 LOAD",
      "SHIP SYSTEMS",
      "CORES: MIND 2 CHARM 1 FRAME 3 TACTICS 0",
      "SPEED 1 SENSOR 2 LUCK 0",
      "LICENCE: STANDARD   QUOTA 1,200 / 5,000",
      "MINED THIS YEAR: 340 T",
      "CONTRACTS",
      "DELIVER 80 T OF NICKEL TO ARDEN - 4,200 CR",
      "DELIVER 25 T OF GOLD TO SOLVEY - 18,400 CR",
      "CARRY 12 PASSENGERS TO KELM - 2,900 CR",
      "EXOTIC MATTER",
      "ANTIMATTER 0.4 G   NEUTRONIUM 0 G",
      "SHARES",
      "ORIN CONCORD 12,000 SHARES AT 3.40",
      "VASK MERIDIAN 4,500 SHARES AT 11.20",
      "ECONOMY",
      "CLUSTER PRICE LEVEL 1.031",
      "TRADE PROFIT PAST YEAR 84,220 CR",
      "ROUTE",
      "NEXT HOP: DRELLAN   3.4 LY   ETA 0.7 YEARS",
      "FINAL: VEYRANTH PRIME   11.9 LY",
      "THREAT: LOW   PIRATE SIGHTINGS 2",
      "SIGNALS IN FLIGHT 1,840",
      "STATUS: ALL SYSTEMS NOMINAL",
      "AUTO-TRADE OFF",
      "PRESS SPACE TO PAUSE",
  };
  return std::vector<std::string>(std::begin(kLines), std::end(kLines));
}

// Sums UI::textLength over the lines rather than byte sizes. In the Russian run it still measures
// the English lines it is given, which is why that run also reports shownChars.
std::size_t characters(const std::vector<std::string>& lines) {
  std::size_t n = 0;
  for (const auto& l : lines) n += UI::textLength(l);
  return n;
}

// Owns a 1280x720 32-bit ARGB surface and a software renderer that draws into it. Neither can be
// copied safely, so each runFrames call makes its own.
struct Screen {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  Screen() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    // The renderer is only made when the surface exists. On either failure it stays null, and
    // runFrames skips the run.
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    // Blend mode lets colours with alpha below 255 mix with what is already on the surface rather
    // than overwrite it.
    if (renderer) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  }
  ~Screen() {
    // The renderer is destroyed before the surface it draws into is freed.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

// Draws every line once per benchmark iteration, so one iteration is one HUD frame, and the time
// per iteration is the frame's text cost.
template <typename Draw>
void runFrames(benchmark::State& state, const std::vector<std::string>& lines, Draw draw) {
  Screen screen;
  if (!screen.renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int x = i < 30 ? 8 : 640;
      const int y = 8 + static_cast<int>(i % 30) * 12;
      draw(screen.renderer, x, y, lines[i]);
    }
    // Flushing makes the renderer execute any batched draw commands inside the iteration, so the
    // drawing is counted in this frame's time.
    SDL_RenderFlush(screen.renderer);
    benchmark::ClobberMemory();
  }
  // Set after the loop as plain per-run figures, not rates.
  state.counters["strings"] = static_cast<double>(lines.size());
  state.counters["chars"] = static_cast<double>(characters(lines));
}

// The plain way, for comparison: one filled rectangle per lit font cell.
void drawCellByCell(SDL_Renderer* r, int x, int y, const std::string& text, SDL_Color c) {
  // The colour is set once per string; every cell rectangle below uses it.
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  int penX = x;
  for (std::size_t i = 0; i < text.size();) {
    unsigned int cp = 0;
    bool valid = true;
    // The return value is how many bytes were consumed, so the loop walks the string one code
    // point at a time. A bad sequence sets valid to false and draws the default glyph instead.
    i += UI::decodeUtf8Step(text, i, cp, valid);
    const char* g = valid ? UI::glyphCp(cp) : UI::defaultGlyph();
    // A glyph is 35 characters, 5 columns by 7 rows, with '1' marking a lit cell. Cell 12, for
    // example, is column 2, row 2, and becomes a 1x1 rectangle at (penX + 2, y + 2).
    for (int cell = 0; cell < 35; ++cell) {
      if (g[cell] != '1') continue;
      const SDL_Rect rect{penX + cell % 5, y + cell / 5, 1, 1};
      SDL_RenderFillRect(r, &rect);
    }
    // Each glyph advances the pen 6 pixels: 5 cell columns plus one blank column.
    penX += 6;
  }
}

void BM_HudTextUntranslated(benchmark::State& state) {
  runFrames(state, hudLinesEnglish(), [](SDL_Renderer* r, int x, int y, const std::string& s) {
    // The text is marked as already translated, so this timing leaves out the translation step
    // that BM_HudTextEnglish includes.
    UI::drawTextRaw(r, x, y, UI::alreadyTranslated(s), UI::P::text, 1);
  });
}
BENCHMARK(BM_HudTextUntranslated)->Unit(benchmark::kMicrosecond);

void BM_HudTextCellByCellBaseline(benchmark::State& state) {
  runFrames(state, hudLinesEnglish(), [](SDL_Renderer* r, int x, int y, const std::string& s) {
    drawCellByCell(r, x, y, s, UI::P::text);
  });
}
BENCHMARK(BM_HudTextCellByCellBaseline)->Unit(benchmark::kMicrosecond);

// What the game does every frame: English texts handed to drawing, which
// translates them to the interface language first.
void BM_HudTextEnglish(benchmark::State& state) {
  // Set explicitly so the figure does not depend on the language a previous benchmark left behind.
  I18N::setLang(I18N::Lang::English);
  runFrames(state, hudLinesEnglish(), [](SDL_Renderer* r, int x, int y, const std::string& s) {
    UI::drawText(r, x, y, s, UI::P::text, 1);
  });
}
BENCHMARK(BM_HudTextEnglish)->Unit(benchmark::kMicrosecond);

void BM_HudTextRussian(benchmark::State& state) {
  I18N::setLang(I18N::Lang::Russian);
  const std::vector<std::string> lines = hudLinesEnglish();
  std::size_t shown = 0;
  // These translations run before runFrames, so they are outside the timing. shownChars counts the
  // translated text, while chars counts the English input.
  for (const auto& l : lines) shown += UI::textLength(I18N::tr(l));
  runFrames(state, lines, [](SDL_Renderer* r, int x, int y, const std::string& s) {
    UI::drawText(r, x, y, s, UI::P::text, 1);
  });
  state.counters["shownChars"] = static_cast<double>(shown);
  // Restores English so that benchmarks running later start from the default language.
  I18N::setLang(I18N::Lang::English);
}
BENCHMARK(BM_HudTextRussian)->Unit(benchmark::kMicrosecond);

}  // namespace
