// The title shell's costs: from start-up to the first presented title frame,
// part by part; a frame of the intro's morph and of the comic at 1200 x 900
// in the software renderer; the frames drawn while the 8192-star world is
// built on the worker (its route workers share the cores), with the resident
// memory during the shell and after the build.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/media.h"
#include "app/music.h"
#include "app/paths.h"
#include "app/shell_internal.h"
#include "bench/bench_canvas.h"
#include "bench/per_call_timing.h"
#include "bench/resident.h"
#include "game/game.h"
#include "runtime/art.h"
#include "text/i18n.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Without a display SDL's dummy drivers stand in; the run-time files are
// found in the game's own folder of the build (the working directory is the
// program's fallback), as an installed game finds them beside itself.
void prepareEnvironment() {
  static const bool done = [] {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
      setenv("SDL_VIDEODRIVER", "dummy", 0);
      setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (char* base = SDL_GetBasePath()) {
      const std::string app = std::string(base) + "../app";
      SDL_free(base);
      if (chdir(app.c_str()) != 0) {
        // Not there: the portrait and the music are then missing, and the
        // figures say so through the counters.
      }
    }
    return true;
  }();
  (void)done;
}

// What the program does from its start to the first presented title frame,
// each part on its own: SDL video with the window and renderer, the
// portrait, the audio with the music, the Game and the language preference,
// Shell::primeLogo, Shell::buildCluster and the first drawn frame.
void BM_ShellStartToFirstTitleFrame(benchmark::State& state) {
  prepareEnvironment();
  double parts[7] = {};
  double tracks = 0.0, portrait = 0.0;
  for (auto _ : state) {
    Media media;
    auto t = Clock::now();
    if (!openVideo(media)) {
      state.SkipWithError("no video");
      return;
    }
    parts[0] += millisSince(t);
    t = Clock::now();
    media.portraitTexture = loadImageTexture(media.renderer, assetPath("aurelind.png"), "aurelind.png");
    portrait = media.portraitTexture != nullptr ? 1.0 : 0.0;
    parts[1] += millisSince(t);
    t = Clock::now();
    if (openAudio()) media.musicTracks = loadMusicTracks();
    tracks = static_cast<double>(media.musicTracks.size());
    parts[2] += millisSince(t);
    t = Clock::now();
    auto game = std::make_unique<Game>();
    I18N::loadPreference("/nonexistent/vantorellis.save.lang");
    parts[3] += millisSince(t);
    t = Clock::now();
    auto shell = std::make_unique<Shell::State>();
    SDL_GetWindowSize(media.window, &shell->width, &shell->height);
    Shell::primeLogo(*shell);
    parts[4] += millisSince(t);
    t = Clock::now();
    Shell::buildCluster(*shell);
    parts[5] += millisSince(t);
    t = Clock::now();
    Shell::drawFrame(media.renderer, *shell, 42, 8192, true);
    SDL_RenderPresent(media.renderer);
    parts[6] += millisSince(t);
    closeMedia(media);
  }
  const double n = static_cast<double>(state.iterations());
  const char* names[7] = {"video_ms", "portrait_ms", "audio_music_ms", "game_ms", "primeLogo_ms", "cluster_ms",
                          "firstFrame_ms"};
  double total = 0.0;
  for (int i = 0; i < 7; ++i) {
    state.counters[names[i]] = parts[i] / n;
    total += parts[i] / n;
  }
  state.counters["total_ms"] = total;
  state.counters["tracks"] = tracks;
  state.counters["portrait"] = portrait;
}
BENCHMARK(BM_ShellStartToFirstTitleFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the intro while the cells replay their flight: a fixed step
// and the drawn frame. The logo starts over (outside the timing) before its
// quickest cells land.
void BM_ShellIntroMorphFrame(benchmark::State& state) {
  benchcanvas::Canvas canvas;
  auto s = std::make_unique<Shell::State>();
  int morphSteps = 0;
  const auto restart = [&] {
    Shell::primeLogo(*s);
    while (s->phaseTime <= 0.45f) Shell::fixedStep(*s);  // the exploded logo holds still
    morphSteps = 0;
  };
  restart();
  timePerCall(
      state,
      [&] {
        if (++morphSteps > 140) restart();
      },
      [&] {
        Shell::fixedStep(*s);
        Shell::drawFrame(canvas.r, *s, 42, 8192, true);
        canvas.flush();
      });
}
BENCHMARK(BM_ShellIntroMorphFrame)->Iterations(420)->Unit(benchmark::kMillisecond);

// The shell at 1200 x 900 once a world has been started: the cells wander
// (at the size the 1200-pixel logo gives them) over the whole backdrop.
std::unique_ptr<Shell::State> worldStartedShell(int phase) {
  auto s = std::make_unique<Shell::State>();
  Shell::primeLogo(*s);
  Shell::buildCluster(*s);
  Shell::retarget(*s, {}, s->logoScale / 2);
  s->phase = phase;
  s->clusterFade = 1.0f;
  return s;
}

// One comic frame: the wandering cells, the backdrop, and the slide scaled
// into its panel with the caption typing over it.
void BM_ShellComicFrame(benchmark::State& state) {
  benchcanvas::Canvas canvas;
  auto s = worldStartedShell(Shell::Comic);
  Runtime::Image slide = Runtime::slide(0);
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceFrom(slide.rgba.data(), slide.width, slide.height, 32, 4 * slide.width, 0x000000FFu,
                               0x0000FF00u, 0x00FF0000u, 0xFF000000u);
  s->slideTextures[0] = surface != nullptr ? SDL_CreateTextureFromSurface(canvas.r, surface) : nullptr;
  SDL_FreeSurface(surface);
  if (s->slideTextures[0] == nullptr) {
    state.SkipWithError("no slide texture");
    return;
  }
  timePerCall(state, [&] {
    s->captionChars = std::fmod(s->captionChars + 1.3f, 200.0f);
    Shell::fixedStep(*s);
    Shell::drawFrame(canvas.r, *s, 42, 8192, true);
    canvas.flush();
  });
  SDL_DestroyTexture(s->slideTextures[0]);
}
BENCHMARK(BM_ShellComicFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

// The progress screen while the worker builds the 8192-star world, paced as
// the shell paces its frames (at least 10 ms each): the time each frame's
// work takes (mean and worst), the worst gap between frames, the build time,
// and the resident memory during the shell and after the build.
void BM_ShellFramesWhileTheWorldBuilds(benchmark::State& state) {
  prepareEnvironment();
  benchcanvas::Canvas canvas;
  for (auto _ : state) {
    auto s = worldStartedShell(Shell::Generating);
    for (int i = 0; i < 4; ++i) Shell::drawFrame(canvas.r, *s, 42, 8192, true);
    const double residentShell = residentMiB();

    auto game = std::make_unique<Game>();
    game->seed = 42;
    const Shell::WorldTask task{game.get(), false, std::string(), 8192, &s->worldDone, &s->worldLoaded};
    const auto start = Clock::now();
    std::thread worker([task] { Shell::buildWorld(task, Shell::SaveLoader{}); });
    std::vector<double> work;
    double worstGap = 0.0;
    auto previous = Clock::now();
    while (!s->worldDone.load()) {
      const auto frameStart = Clock::now();
      worstGap = std::max(worstGap, std::chrono::duration<double, std::milli>(frameStart - previous).count());
      previous = frameStart;
      const float dt = 1.0f / 60.0f;
      Shell::fixedStep(*s);
      s->generatingTime += dt;
      Shell::drawFrame(canvas.r, *s, 42, 8192, true);
      canvas.flush();
      const double spent = millisSince(frameStart);
      work.push_back(spent);
      if (spent < 10.0) SDL_Delay(static_cast<Uint32>(10.0 - spent));
    }
    worker.join();
    const double buildSeconds = millisSince(start) / 1000.0;
    double sum = 0.0;
    for (double w : work) sum += w;
    std::sort(work.begin(), work.end());
    state.counters["build_s"] = buildSeconds;
    state.counters["frames"] = static_cast<double>(work.size());
    state.counters["frame_mean_ms"] = work.empty() ? 0.0 : sum / static_cast<double>(work.size());
    state.counters["frame_p99_ms"] = work.empty() ? 0.0 : work[std::min(work.size() - 1, work.size() * 99 / 100)];
    state.counters["frame_worst_ms"] = work.empty() ? 0.0 : work.back();
    state.counters["gap_worst_ms"] = worstGap;
    state.counters["rss_shell_MiB"] = residentShell;
    state.counters["rss_built_MiB"] = residentMiB();
  }
}
BENCHMARK(BM_ShellFramesWhileTheWorldBuilds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
