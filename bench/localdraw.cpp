// Local flight's drawing on the software renderer, flushed inside each
// timing, layer by layer on the worst system: a nebula of density 0.69, the
// star in view with its halos (about 240 px), a rocky planet at 40 px and a
// pale one at 80 px, a ringed giant at 150 px whose ring spans the texture, a
// giant at 300 px, two moons, 89 rocks and the seed-42 star field. Each
// layer is timed alone by drawing a scene that holds only it; the whole
// frame at 1200x900 and 1920x1080, and the top view at its closest zoom.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/game.h"
#include "local/localdraw.h"
#include "local/localgen.h"
#include "standard_world.h"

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
void BM_LocalTopView(benchmark::State& state) {
  LocalScene s = worstSystem(true, true, true, true);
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
BENCHMARK(BM_LocalTopView)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- lit rocks ------------------------------------------------------------------
// One renderRockLit call a timing on the 1200x900 software renderer (its
// scaled copy included), with the texels of its rectangle and those it drew
// per call; then the dense belt of an 89-rock system seen along its ring, and
// the local smoke run's start, 4 units from the first rock of the seed-42
// world's start star.

namespace {

// A rock of radius 3 straight ahead at the depth that projects it to `pixels`
// in radius (focal 720), lit from the side by a star 300 units away.
struct RockShot {
  LocalScene scene;
  LocalRock rock;
  Camera cam;
  ProjectedPoint at;
};
RockShot rockShot(double pixels) {
  RockShot s;
  s.cam = camera(1200);
  s.scene.hasStar = true;
  s.scene.starRadius = 40.0;
  s.rock.radius = 3.0;
  s.rock.x = -330.0 + 720.0 * 3.0 / pixels;
  s.rock.y = 300.0;
  s.rock.color = {156, 133, 121};
  s.rock.gloss = 0.62;
  s.rock.orbitAngle = 0.83;
  s.rock.spinAngle = 2.1;
  s.scene.rocks = {s.rock};
  s.cam.view.y = 300.0;
  s.at = projectPointWithBasis(s.rock.x, s.rock.y, s.rock.z, 1200, 900, s.cam.view, s.cam.basis);
  return s;
}

void rockCounters(benchmark::State& state, const RockShot& s, double progress) {
  std::vector<std::uint32_t> texels(600u * 450u);
  RockTexels out;
  shadeRockTexels(s.scene, s.cam.view, s.cam.basis, 1200, 900, s.rock, s.at, 1.0, 0, progress, texels.data(), 600 * 4,
                  out);
  state.counters["rect_texels"] = static_cast<double>(out.x1 - out.x0) * (out.y1 - out.y0);
  state.counters["drawn_texels"] = out.drawn;
}

// Arguments: projected radius in pixels, break progress in hundredths.
void BM_RockLit(benchmark::State& state) {
  const RockShot s = rockShot(static_cast<double>(state.range(0)));
  const double progress = static_cast<double>(state.range(1)) / 100.0;
  Surface surface(1200, 900);
  for (auto _ : state) {
    renderRockLit(surface.r, s.scene, s.cam.view, s.cam.basis, 1200, 900, s.rock, s.at, 1.0, 0, progress);
    SDL_RenderFlush(surface.r);
  }
  rockCounters(state, s, progress);
}
BENCHMARK(BM_RockLit)
    ->Args({5, 0})->Args({50, 0})->Args({150, 0})->Args({300, 0})
    ->Args({100, 25})->Args({100, 50})->Args({100, 100})
    ->Args({300, 25})->Args({300, 50})->Args({300, 100})
    ->Unit(benchmark::kMicrosecond);

// The shading alone, without the texture and the renderer's copy.
void BM_RockLitShading(benchmark::State& state) {
  const RockShot s = rockShot(static_cast<double>(state.range(0)));
  const double progress = static_cast<double>(state.range(1)) / 100.0;
  std::vector<std::uint32_t> texels(600u * 450u);
  RockTexels out;
  for (auto _ : state) {
    shadeRockTexels(s.scene, s.cam.view, s.cam.basis, 1200, 900, s.rock, s.at, 1.0, 0, progress, texels.data(),
                    600 * 4, out);
    benchmark::DoNotOptimize(texels.data());
  }
  rockCounters(state, s, progress);
}
BENCHMARK(BM_RockLitShading)
    ->Args({50, 0})->Args({300, 0})->Args({300, 50})
    ->Unit(benchmark::kMicrosecond);

// A generated system of the seed-42 cluster with the full 89 rocks.
const LocalScene& beltSystem() {
  static const LocalScene scene = [] {
    LocalScene s;
    const Game& g = clusterOnly();
    for (int star = 0; star < g.starCount(); ++star) {
      buildLocalScene(g, star, s);
      if (s.rocks.size() == 89 && s.hasStar) break;
    }
    return s;
  }();
  return scene;
}

// The ship on the belt ring beside its middle rock, looking along the ring.
Camera alongTheBelt(LocalScene& s) {
  std::vector<double> radii;
  for (const LocalRock& r : s.rocks) radii.push_back(r.orbitRadius);
  std::sort(radii.begin(), radii.end());
  const double ring = radii[radii.size() / 2];
  const double a = 0.3;
  s.position = {ring * std::cos(a), ring * std::sin(a), 0.0};
  s.forward = {-std::sin(a), std::cos(a), 0.0};
  s.up = {0.0, 0.0, 1.0};
  Camera c;
  c.view = View3D{s.position[0], s.position[1], s.position[2], 0.0, 0.0, 4.2, true, 720.0, 0.5};
  c.basis = shipCameraBasis(s.forward.data(), s.up.data());
  return c;
}

// The whole frame of that system at 1200x900 without its rocks (0) and with
// them (1): the difference is the belt's share of the frame.
void BM_RockBelt(benchmark::State& state) {
  LocalScene s = beltSystem();
  const Camera cam = alongTheBelt(s);
  int shaded = 0;
  for (const LocalRock& r : s.rocks) {
    const ProjectedPoint p = projectPointWithBasis(r.x, r.y, r.z, 1200, 900, cam.view, cam.basis);
    shaded += !p.behind && cam.view.focal * r.radius / p.depth >= 5.0 && p.x > -100 && p.x < 1300 && p.y > -100 &&
              p.y < 1000;
  }
  if (state.range(0) == 0) s.rocks.clear();
  drawLoop(state, clusterOnly(), s, 1200, 900, cam);
  state.counters["rocks"] = static_cast<double>(s.rocks.size());
  state.counters["shaded_rocks"] = state.range(0) == 0 ? 0 : shaded;
}
BENCHMARK(BM_RockBelt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The local smoke run's start: the whole texture is the first rock's.
void BM_RockSmokeStart(benchmark::State& state) {
  const Game& g = standardWorld();
  LocalScene s;
  buildLocalScene(g, g.agents[static_cast<std::size_t>(g.playerAgent)].star, s);
  const LocalRock rock = s.rocks.front();
  s.position = {rock.x + 4.0, rock.y, rock.z};
  Camera cam;
  cam.view = View3D{s.position[0], s.position[1], s.position[2], 0.0, 0.0, 4.2, true, 720.0, 0.5};
  cam.basis = shipCameraBasis(s.forward.data(), s.up.data());
  RockShot shot;
  shot.scene = s;
  shot.rock = rock;
  shot.cam = cam;
  shot.at = projectPointWithBasis(rock.x, rock.y, rock.z, 1200, 900, cam.view, cam.basis);
  const double k = localDistanceShade(true, shot.at.depth);
  Surface surface(1200, 900);
  std::vector<std::uint32_t> texels(600u * 450u);
  RockTexels out;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      shadeRockTexels(s, cam.view, cam.basis, 1200, 900, rock, shot.at, k, 0, 0.0, texels.data(), 600 * 4, out);
      benchmark::DoNotOptimize(texels.data());
    } else {
      renderRockLit(surface.r, s, cam.view, cam.basis, 1200, 900, rock, shot.at, k, 0, 0.0);
      SDL_RenderFlush(surface.r);
    }
  }
  rockCounters(state, shot, 0.0);
}
// 0: the shading alone; 1: the whole call with the renderer's copy.
BENCHMARK(BM_RockSmokeStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
