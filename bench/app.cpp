// The program's own costs: the simulation a frame asks for at speed 10
// (10/60 of a year at 60 frames a second, and the clamped worst case of 2.5
// years), start-up before the world (SDL, window, renderer, portrait, audio,
// music), the title shell's first-frame work and one menu frame, and the
// economy report's own work on a built world.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app/econreport.h"
#include "app/mainloop.h"
#include "app/media.h"
#include "app/paths.h"
#include "app/shell_internal.h"
#include "bench/per_call_timing.h"
#include "bench/standard_world.h"
#include "game/game.h"

namespace {

void BM_AdvanceGameFrameAtSpeed10(benchmark::State& state) {
  Game g = standardWorld();
  timePerCall(state, [&] { benchmark::DoNotOptimize(advanceGame(g, 10.0 / 60.0)); });
}
BENCHMARK(BM_AdvanceGameFrameAtSpeed10)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_AdvanceGameClampedFrame(benchmark::State& state) {
  Game g = standardWorld();
  timePerCall(state, [&] { benchmark::DoNotOptimize(advanceGame(g, 2.5)); });
}
BENCHMARK(BM_AdvanceGameClampedFrame)->Iterations(150)->Unit(benchmark::kMillisecond);

// Without a display, SDL's dummy drivers stand in.
void useDummyDriversWithoutADisplay() {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
}

void BM_StartupBeforeWorld(benchmark::State& state) {
  useDummyDriversWithoutADisplay();
  timePerCall(state, [&] {
    Media media;
    if (!openVideo(media)) {
      state.SkipWithError("no video");
      return;
    }
    media.portraitTexture = loadImageTexture(media.renderer, assetPath("aurelind.png"), "aurelind.png");
    if (openAudio()) media.musicTracks = loadMusicTracks();
    closeMedia(media);
  });
}
BENCHMARK(BM_StartupBeforeWorld)->Iterations(10)->Unit(benchmark::kMillisecond);

// One title-shell frame at 1200 x 900 in the software renderer: a fixed step
// with a moving cursor and the backdrop, then the menu at full backdrop fade.
void BM_ShellMenuFrame(benchmark::State& state) {
  useDummyDriversWithoutADisplay();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no video");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("Vantorellis", 0, 0, 1200, 900, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (renderer == nullptr) {
    state.SkipWithError("no renderer");
    SDL_Quit();
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  Shell::State s;
  Shell::primeLogo(s);
  Shell::buildCluster(s);
  while (s.phase != Shell::Menu) Shell::fixedStep(s);
  s.clusterFade = 1.0f;
  int f = 0;
  timePerCall(state, [&] {
    ++f;
    s.cursorX = static_cast<float>((17 * f) % 1200);
    s.cursorY = static_cast<float>((11 * f) % 900);
    s.cursorVX = 900.0f;
    Shell::fixedStep(s);
    Shell::drawFrame(renderer, s, 42, 8192, true);
  });
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
}
BENCHMARK(BM_ShellMenuFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

// What the shell does before its first frame: the logo with its recorded
// explosion and the backdrop cluster, at 1200 x 900.
void BM_ShellPrimeLogoAndCluster(benchmark::State& state) {
  timePerCall(state, [&] {
    Shell::State s;
    Shell::primeLogo(s);
    Shell::buildCluster(s);
    benchmark::DoNotOptimize(s.cells.data());
  });
}
BENCHMARK(BM_ShellPrimeLogoAndCluster)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_EconReportOwnWork(benchmark::State& state) {
  const Game& g = standardWorld();
  std::FILE* sink = std::fopen("/dev/null", "w");
  timePerCall(state, [&] { benchmark::DoNotOptimize(writeEconReport(g, sink)); });
  if (sink != nullptr) std::fclose(sink);
}
BENCHMARK(BM_EconReportOwnWork)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
