// The advisor overlay on SDL's software renderer over the seed-42 world of
// 8192 stars: the whole overlay with the generated 420x640 portrait on slide
// 3 while it types and when complete, in English and Russian, unscaled at
// 1200x900 and scaled at 1200x700; the portrait's band copies and the box
// fill alone (what the renderer itself costs); the per-frame step after the
// tutorial; and the frames that load the slides running the best-run search.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <random>
#include <string>
#include <vector>

#include "bench/bench_canvas.h"
#include "bench/standard_world.h"
#include "game/game.h"
#include "runtime/art.h"
#include "text/i18n.h"
#include "text/render2d.h"
#include "ui/advisor.h"
#include "ui/ui.h"

namespace {

using benchcanvas::Canvas;
using benchcanvas::kW;

struct Portrait {
  SDL_Texture* texture = nullptr;
  explicit Portrait(SDL_Renderer* r) {
    static const Runtime::Image image = Runtime::portrait();
    texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
  ~Portrait() { SDL_DestroyTexture(texture); }
};

UI::WindowState onSlide3() {
  UI::WindowState st;
  UI::VisualNovelState& vn = st.visualNovel;
  vn.visible = true;
  UI::TutorialCue cue;
  vn.slide = 3;
  vn.fullText = UI::getTutorialText(standardWorld(), 3, cue, vn);
  vn.cueHighlight = cue.highlight;
  vn.shownText = vn.fullText;
  vn.revealed = static_cast<float>(UI::textLength(vn.fullText));
  return st;
}

// Args: language (0 English, 1 Russian), typing (1: a new prefix every frame), screen height.
void BM_DrawVisualNovel(benchmark::State& state) {
  I18N::setLang(state.range(0) == 1 ? I18N::Lang::Russian : I18N::Lang::English);
  const bool typing = state.range(1) == 1;
  const int h = static_cast<int>(state.range(2));
  Canvas canvas;
  Portrait portrait(canvas.r);
  UI::WindowState st = onSlide3();
  std::vector<std::string> prefixes;
  for (std::uint64_t n = 1; n <= UI::textLength(st.visualNovel.fullText); ++n)
    prefixes.push_back(UI::textPrefix(st.visualNovel.fullText, n));
  st.visualNovel.shownText.reserve(st.visualNovel.fullText.size());
  std::mt19937 glitches(1);
  std::uint32_t tick = 0;
  std::size_t frame = 0;
  for (auto _ : state) {
    if (typing) st.visualNovel.shownText = prefixes[frame++ % prefixes.size()];
    UI::drawVisualNovel(canvas.r, st, kW, h, h, portrait.texture, tick, glitches);
    tick += 16;
    canvas.flush();
  }
  I18N::setLang(I18N::Lang::English);
}
BENCHMARK(BM_DrawVisualNovel)
    ->ArgNames({"ru", "typing", "h"})
    ->Args({0, 1, 900})
    ->Args({0, 0, 900})
    ->Args({1, 1, 900})
    ->Args({1, 0, 900})
    ->Args({0, 0, 700})
    ->Unit(benchmark::kMicrosecond);

// The 160 band copies of the unscaled portrait, nothing else.
void BM_PortraitBandCopies(benchmark::State& state) {
  Canvas canvas;
  Portrait portrait(canvas.r);
  const int left = kW - 420 - 40, top = benchcanvas::kH - 640;
  for (auto _ : state) {
    for (int y0 = 0; y0 < 640; y0 += 4) {
      const SDL_Rect src{0, y0, 420, 4};
      const SDL_Rect dst{left + (y0 / 4) % 7 - 3, top + y0, 420, 5};
      SDL_RenderCopy(canvas.r, portrait.texture, &src, &dst);
    }
    canvas.flush();
  }
}
BENCHMARK(BM_PortraitBandCopies)->Unit(benchmark::kMicrosecond);

// The dialog box's translucent fill alone.
void BM_DialogBoxFill(benchmark::State& state) {
  Canvas canvas;
  const SDL_Rect box = UI::advisorBoxRect(kW, benchcanvas::kH);
  for (auto _ : state) {
    UI::fillRect(canvas.r, box.x, box.y, box.w, box.h, SDL_Color{0, 0, 0, 220});
    canvas.flush();
  }
}
BENCHMARK(BM_DialogBoxFill)->Unit(benchmark::kMicrosecond);

// A frame's step after the tutorial, docked at a star already reported.
void BM_UpdateAfterTutorial(benchmark::State& state) {
  Game& g = standardWorld();
  UI::WindowState st;
  UI::VisualNovelState& vn = st.visualNovel;
  vn.tutorialDone = true;
  vn.exoticsIntroShown = true;
  vn.seenStars.insert(g.agents[static_cast<std::size_t>(g.playerAgent)].star);
  for (auto _ : state) {
    UI::updateVisualNovel(st, g, 0.016, kW, benchcanvas::kH);
    benchmark::DoNotOptimize(vn.visible);
  }
}
BENCHMARK(BM_UpdateAfterTutorial);

// Loading a slide that runs the best-run search (a fresh state each time, so
// slide 10 computes its run).
void BM_LoadSearchSlide(benchmark::State& state) {
  const Game& g = standardWorld();
  const int slide = static_cast<int>(state.range(0));
  for (auto _ : state) {
    UI::VisualNovelState vn;
    UI::TutorialCue cue;
    benchmark::DoNotOptimize(UI::getTutorialText(g, slide, cue, vn));
  }
}
BENCHMARK(BM_LoadSearchSlide)->ArgName("slide")->Arg(10)->Arg(100)->Arg(101)->Unit(benchmark::kMillisecond);

}  // namespace
