// The main loop at speed 10 as a player sees it: each frame's step (the
// game time the last frame asks for, in ticks of at most 0.01 years, at most
// 32 a frame) and the map frame with its HUD drawn into a 1200 x 900
// software renderer, from a seed-42 world saved at year 0, 500 and 2000.
// Each frame lasts at least 10 ms, as the loop paces it; the benchmark does
// not sleep but counts a shorter frame as 10 ms. Reported: game years per
// real second, frames per second, the frame, tick and drawing times, and the
// same years per second from the processor time of the thread (years_per_cpu_s,
// the figure to read on a busy machine).
//
// The saved worlds: bench/saved_worlds.h.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/mainloop.h"
#include "bench/bench_canvas.h"
#include "bench/saved_worlds.h"
#include "game/game.h"

namespace {

double threadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_SpeedTenReplay(benchmark::State& state) {
  const int year = static_cast<int>(state.range(0));
  const std::string path = savedWorldOfYear(year);
  Game g;
  if (path.empty() || !g.loadFromFile(path)) {
    state.SkipWithError("no saved world");
    return;
  }
  // As the title shell has it done: the background searchers fill the route
  // table while the player reads the progress screen (where the processor
  // has none to spare, the rows come as the game asks for them).
  g.searchRoutesInBackground();
  RouteTable::waitForBackground();
  benchcanvas::Canvas canvas;
  AppState app = initialAppState(g, false, false, benchcanvas::kW, benchcanvas::kH);
  app.paused = false;
  app.simSpeed = 10.0;
  const double startYear = g.time;
  double dt = 1.0 / 60.0;
  double frameSeconds = 0.0, stepSeconds = 0.0, drawSeconds = 0.0, cpuSeconds = 0.0;
  std::vector<double> frames;
  for (auto _ : state) {
    const double c0 = threadCpu();
    const auto t0 = std::chrono::steady_clock::now();
    stepFrame(g, app, dt, 0);
    const auto t1 = std::chrono::steady_clock::now();
    drawFrame(canvas.r, g, app, UI::MouseState{}, 0);
    canvas.flush();
    const auto t2 = std::chrono::steady_clock::now();
    cpuSeconds += std::max(threadCpu() - c0, 0.0);
    const double step = std::chrono::duration<double>(t1 - t0).count();
    const double draw = std::chrono::duration<double>(t2 - t1).count();
    const double frame = std::max(step + draw, 0.010);  // the loop's pacing
    stepSeconds += step;
    drawSeconds += draw;
    frameSeconds += frame;
    frames.push_back(frame);
    dt = std::min(0.25, frame);
  }
  const double n = static_cast<double>(frames.size());
  const double years = g.time - startYear;
  std::sort(frames.begin(), frames.end());
  state.counters["start_year"] = startYear;
  state.counters["years_per_s"] = years / frameSeconds;
  state.counters["years_per_cpu_s"] = years / std::max(cpuSeconds, 1e-9);
  state.counters["fps"] = n / frameSeconds;
  state.counters["frame_ms"] = 1e3 * frameSeconds / n;
  state.counters["frame_p99_ms"] = 1e3 * frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
  state.counters["tick_ms"] = 1e3 * stepSeconds / (years / 0.01);
  state.counters["draw_ms"] = 1e3 * drawSeconds / n;
  state.counters["colonies"] = static_cast<double>(g.colonies.size());
  state.counters["agents"] = static_cast<double>(g.agents.size());
}
BENCHMARK(BM_SpeedTenReplay)->Arg(0)->Arg(500)->Arg(2000)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
