// Local flight's drawing on the software renderer, flushed inside each
// timing, layer by layer on the worst system: a nebula of density 0.69, the
// star in view with its halos (about 240 px), a rocky planet at 40 px and a
// pale one at 80 px, a ringed giant at 150 px whose ring spans the texture, a
// giant at 300 px, two moons, 89 rocks and the seed-42 star field. Each
// layer is timed alone by drawing a scene that holds only it; the whole
// frame at 1200x900 and 1920x1080, and the top view at its closest zoom.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "game/game.h"
#include "local/localdraw.h"

namespace {

struct Surface {
  SDL_Surface* surface;
  SDL_Renderer* r;
  Surface(int w, int h)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
        r(SDL_CreateSoftwareRenderer(surface)) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  }
  ~Surface() {
    releaseLocalShaderTextures();
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
  }
};

const Game& clusterOnly() {
  static const Game g = [] {
    Game w;
    w.seed = 42;
    w.cluster.generate(8192, 42);
    return w;
  }();
  return g;
}

const Game& noStars() {
  static const Game g;
  return g;
}

// The eye 330 units from the star on -x, looking at it; focal 0.6 x width.
struct Camera {
  View3D view;
  CameraBasis basis;
};
Camera camera(int w) {
  Camera c;
  c.view = View3D{-330.0, 0.0, 0.0, 0.0, 0.0, 4.2, true, 0.6 * w, 0.5};
  const double f[3] = {1.0, 0.0, 0.0}, u[3] = {0.0, 0.0, 1.0};
  c.basis = shipCameraBasis(f, u);
  return c;
}

LocalBody body(int kind, double depth, double side, double height, double radius, LocalRgb color) {
  LocalBody b;
  b.kind = kind;
  b.x = -330.0 + depth, b.y = side, b.z = height;
  b.radius = radius;
  b.color = color;
  b.orbitRadius = 300.0 + depth;
  b.phase = 0.1 * radius;
  return b;
}

LocalScene worstSystem(bool nebula, bool star, bool bodies, bool rocks) {
  LocalScene s;
  s.active = true;
  s.star = 0;
  s.hasStar = star;
  s.starRadius = 110.0;  // 720 x 110 / 330 = 240 px at 1200 wide
  s.realTime = 17.0;
  s.position = {-330.0, 0.0, 0.0};
  if (nebula) {
    s.nebulaDensity = 0.69;
    s.nebulaColor = {110, 70, 190};
  }
  if (bodies) {
    s.bodies.push_back(body(LocalBodyKind::RockyPlanet, 90, -50, 20, 5, {170, 120, 90}));     // 40 px
    s.bodies.push_back(body(LocalBodyKind::IcePlanet, 90, 40, -30, 10, {190, 210, 230}));     // 80 px
    LocalBody ringed = body(LocalBodyKind::GasGiant, 96, 0, 45, 20, {200, 160, 110});         // 150 px
    ringed.ringInner = 30.0;
    ringed.ringOuter = 120.0;  // beyond the eye's distance: the ring spans the texture
    s.bodies.push_back(ringed);
    s.bodies.push_back(body(LocalBodyKind::GasGiant, 96, 20, -60, 40, {150, 170, 210}));     // 300 px
    s.bodies.push_back(body(LocalBodyKind::Moon, 60, 30, 0, 3, {160, 160, 160}));
    s.bodies.push_back(body(LocalBodyKind::Moon, 60, -60, 10, 3, {140, 140, 150}));
  }
  if (rocks) {
    for (int i = 0; i < 89; ++i) {
      LocalRock r;
      const double a = 0.7 * i;
      r.x = -330.0 + 120.0 + 3.0 * i;
      r.y = 60.0 * std::sin(a);
      r.z = 40.0 * std::cos(1.3 * a);
      r.radius = 1.0 + (i % 3);
      r.color = {150, 130, 110};
      s.rocks.push_back(r);
    }
  }
  return s;
}

void drawLoop(benchmark::State& state, const Game& game, const LocalScene& scene, int w, int h, const Camera& cam) {
  Surface surface(w, h);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(surface.r, 3, 5, 14, 255);
    SDL_RenderClear(surface.r);
    renderLocalScene(surface.r, game, scene, cam.view, cam.basis, w, h);
    SDL_RenderFlush(surface.r);
  }
}

void BM_LocalFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  drawLoop(state, clusterOnly(), worstSystem(true, true, true, true), w, h, camera(w));
}
BENCHMARK(BM_LocalFrame)->Args({1200, 900})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The whole frame with the ship turning: the camera's basis changes every
// frame, so the view rays are made anew each time.
void BM_LocalFrameTurning(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const LocalScene scene = worstSystem(true, true, true, true);
  Surface surface(w, h);
  Camera cam = camera(w);
  int frame = 0;
  for (auto _ : state) {
    const double a = 1e-4 * (frame++ % 2);  // a tiny yaw, every other frame
    const double f[3] = {std::cos(a), std::sin(a), 0.0}, u[3] = {0.0, 0.0, 1.0};
    cam.basis = shipCameraBasis(f, u);
    SDL_SetRenderDrawColor(surface.r, 3, 5, 14, 255);
    SDL_RenderClear(surface.r);
    renderLocalScene(surface.r, clusterOnly(), scene, cam.view, cam.basis, w, h);
    SDL_RenderFlush(surface.r);
  }
}
BENCHMARK(BM_LocalFrameTurning)->Args({1200, 900})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_LocalClearOnly(benchmark::State& state) {
  drawLoop(state, noStars(), LocalScene{}, 1200, 900, camera(1200));
}
BENCHMARK(BM_LocalClearOnly)->Unit(benchmark::kMillisecond);

void BM_LocalNebula(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  drawLoop(state, noStars(), worstSystem(true, false, false, false), w, h, camera(w));
}
BENCHMARK(BM_LocalNebula)->Args({1200, 900})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The nebula's shading alone, without the renderer's scaled copy.
void BM_LocalNebulaShading(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const LocalScene s = worstSystem(true, false, false, false);
  const Camera cam = camera(w);
  std::vector<std::uint32_t> texels(static_cast<std::size_t>((w + 1) / 2) * static_cast<std::size_t>((h + 1) / 2));
  for (auto _ : state) {
    shadeNebulaTexels(s, cam.view, cam.basis, w, h, texels.data(), (w + 1) / 2 * 4);
    benchmark::DoNotOptimize(texels.data());
  }
}
BENCHMARK(BM_LocalNebulaShading)->Args({1200, 900})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_LocalBodies(benchmark::State& state) {
  drawLoop(state, noStars(), worstSystem(false, false, true, false), 1200, 900, camera(1200));
}
BENCHMARK(BM_LocalBodies)->Unit(benchmark::kMillisecond);

// One body of the worst system alone: 0 rocky 40 px, 1 pale 80 px, 2 ringed
// giant 150 px, 3 giant 300 px, 4 and 5 moons.
void BM_LocalOneBody(benchmark::State& state) {
  LocalScene s = worstSystem(false, false, true, false);
  s.bodies = {s.bodies[static_cast<std::size_t>(state.range(0))]};
  drawLoop(state, noStars(), s, 1200, 900, camera(1200));
}
BENCHMARK(BM_LocalOneBody)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The bodies' shading alone, without the renderer's copies: each body's
// texel rectangle as renderBodySphere shades it, with the star in the scene
// (its occlusion test runs). Argument: one body as above, or -1 for all six.
void BM_LocalBodyShading(benchmark::State& state) {
  const int w = 1200, h = 900, tw = (w + 1) / 2, th = (h + 1) / 2;
  LocalScene s = worstSystem(false, true, true, false);
  if (state.range(0) >= 0) s.bodies = {s.bodies[static_cast<std::size_t>(state.range(0))]};
  const Camera cam = camera(w);
  std::vector<std::uint32_t> texels(static_cast<std::size_t>(tw) * static_cast<std::size_t>(th));
  for (auto _ : state) {
    for (const LocalBody& b : s.bodies) {
      const ProjectedPoint p = projectPointWithBasis(b.x, b.y, b.z, w, h, cam.view, cam.basis);
      const SDL_Rect r = bodyTexelRect(cam.view, w, h, b, p);
      if (r.w <= 0) continue;
      const std::size_t at = static_cast<std::size_t>(r.y) * static_cast<std::size_t>(tw) + static_cast<std::size_t>(r.x);
      benchmark::DoNotOptimize(shadeBodyTexels(s, cam.view, cam.basis, w, h, b, 1.0, r, texels.data() + at, tw * 4));
    }
    benchmark::DoNotOptimize(texels.data());
  }
}
BENCHMARK(BM_LocalBodyShading)->DenseRange(-1, 5)->Unit(benchmark::kMillisecond);

void BM_LocalStarAndHalos(benchmark::State& state) {
  LocalScene s = worstSystem(false, true, false, false);
  s.starRadius = 110.0 * static_cast<double>(state.range(0)) / 240.0;
  drawLoop(state, noStars(), s, 1200, 900, camera(1200));
}
BENCHMARK(BM_LocalStarAndHalos)->Arg(240)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_LocalStarField(benchmark::State& state) {
  drawLoop(state, clusterOnly(), worstSystem(false, false, false, false), 1200, 900, camera(1200));
}
BENCHMARK(BM_LocalStarField)->Unit(benchmark::kMillisecond);

void BM_LocalRockDiscs(benchmark::State& state) {
  drawLoop(state, noStars(), worstSystem(false, false, false, true), 1200, 900, camera(1200));
}
BENCHMARK(BM_LocalRockDiscs)->Unit(benchmark::kMillisecond);

// The top view at its closest zoom (40 pixels a unit) over the whole system,
// with orbit circles of a generated-size system around the star.
// Argument 0 leaves the nebula out: its wash and blobs are the renderer's
// blending of nearly every pixel, several times over.
void BM_LocalTopView(benchmark::State& state) {
  LocalScene s = worstSystem(state.range(0) != 0, true, true, true);
  for (int i = 0; i < 11; ++i) {
    LocalBody b;
    b.orbitRadius = 90.0 + 0.5 * i;  // circles of about 3600 to 4000 px
    b.x = b.orbitRadius;
    b.radius = 2.0;
    s.bodies.push_back(b);
  }
  Camera cam;
  cam.view = View3D{-80.0, 0.0, 0.0, 0.0, 0.0, 40.0, false, 800.0, 0.5};
  cam.basis = overlayCameraBasis();
  drawLoop(state, clusterOnly(), s, 1200, 900, cam);
}
BENCHMARK(BM_LocalTopView)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
