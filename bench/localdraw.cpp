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

void drawFrame(const Surface& surface, const Game& game, const LocalScene& scene, int w, int h, const Camera& cam) {
  SDL_SetRenderDrawColor(surface.r, 3, 5, 14, 255);
  SDL_RenderClear(surface.r);
  renderLocalScene(surface.r, game, scene, cam.view, cam.basis, w, h);
  SDL_RenderFlush(surface.r);
}

// Steady frames: one frame is drawn before the timing, so the textures, the
// view rays and every other cache are made before it starts (a run of one
// iteration, as under callgrind, then counts a steady frame too).
void drawLoop(benchmark::State& state, const Game& game, const LocalScene& scene, int w, int h, const Camera& cam) {
  Surface surface(w, h);
  drawFrame(surface, game, scene, w, h, cam);
  for (auto _ : state) drawFrame(surface, game, scene, w, h, cam);
}

void BM_LocalFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  drawLoop(state, clusterOnly(), worstSystem(true, true, true, true), w, h, camera(w));
}
BENCHMARK(BM_LocalFrame)->Args({1200, 900})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The first frame of the worst system on a fresh renderer, with every cache
// of the shaders emptied (their textures, the view rays and their working
// rows): the first frame of a flight. The surface is made and cleared
// outside the timing, as a window's is before the flight starts.
void BM_LocalFirstFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const LocalScene scene = worstSystem(true, true, true, true);
  const Camera cam = camera(w);
  const Game& game = clusterOnly();
  for (auto _ : state) {
    state.PauseTiming();
    {
      Surface surface(w, h);
      SDL_SetRenderDrawColor(surface.r, 3, 5, 14, 255);
      SDL_RenderClear(surface.r);
      SDL_RenderFlush(surface.r);
      state.ResumeTiming();
      renderLocalScene(surface.r, game, scene, cam.view, cam.basis, w, h);
      SDL_RenderFlush(surface.r);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LocalFirstFrame)->Args({1200, 900})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The whole frame with a giant close by, a little off the middle: its
// silhouette runs well past 1.14 projected radii of its centre and over the
// edges of the view, and all of it in view is shaded, as every planet is
// drawn whole.
void BM_LocalFrameCloseGiant(benchmark::State& state) {
  LocalScene s = worstSystem(true, true, true, true);
  s.bodies = {body(LocalBodyKind::GasGiant, 80, -14, 0, 60, {200, 160, 110})};
  drawLoop(state, clusterOnly(), s, 1200, 900, camera(1200));
}
BENCHMARK(BM_LocalFrameCloseGiant)->Unit(benchmark::kMillisecond);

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
// blending of nearly every pixel, several times over (composited in one
// pass on the software renderer).
void topViewLoop(benchmark::State& state, bool nebula, int w, int h) {
  LocalScene s = worstSystem(nebula, true, true, true);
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
  drawLoop(state, clusterOnly(), s, w, h, cam);
}
void BM_LocalTopView(benchmark::State& state) { topViewLoop(state, state.range(0) != 0, 1200, 900); }
BENCHMARK(BM_LocalTopView)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
// The same at 1920x1080, with the nebula.
void BM_LocalTopViewFullHd(benchmark::State& state) { topViewLoop(state, true, 1920, 1080); }
BENCHMARK(BM_LocalTopViewFullHd)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- the radar and the target panel --------------------------------------------
// Forty craft in four groups 5000 units apart, every relation in each: a
// patrol pursuing a wanted pirate, two pack raiders on it, two idle patrols
// backing up, a hunter, a raided trader with its raider and a docked craft.
// The relation table that the radar and the panel share, the one-craft
// queries it replaces, and the two layers drawn on a 1200x900 surface.

#include "local/localcraft.h"
#include "local/localrelations.h"

namespace {

LocalScene fortyCraft() {
  LocalScene s;
  s.active = true;
  s.realTime = 3.0;
  s.detectorTier = 2;
  const auto craft = [&](double x, double y, int role, int mode) -> LocalCraft& {
    LocalCraft c;
    c.x = x, c.y = y, c.z = 20.0;
    c.role = role;
    c.pirate = role == LocalCraftRole::Pirate;
    c.mode = mode;
    c.hull = c.maxHull = 50.0;
    c.shield = c.maxShield = 20.0;
    c.label = "CRAFT";
    s.craft.push_back(c);
    return s.craft.back();
  };
  for (int g = 0; g < 4; ++g) {
    const double ox = 5000.0 * g - 1000.0;
    craft(ox, 0, LocalCraftRole::Patrol, LocalCraftMode::Cruise).pursuingWanted = true;
    LocalCraft& wanted = craft(ox + 300, 200, LocalCraftRole::Pirate, LocalCraftMode::Cruise);
    wanted.wanted = true;
    wanted.bounty = 900.0;
    craft(ox + 1000, 0, LocalCraftRole::Pirate, LocalCraftMode::Attack);
    craft(ox + 900, -500, LocalCraftRole::Pirate, LocalCraftMode::Attack);
    craft(ox + 2300, 0, LocalCraftRole::Patrol, LocalCraftMode::Cruise);
    craft(ox + 2100, -600, LocalCraftRole::Patrol, LocalCraftMode::Cruise);
    craft(ox - 600, 0, LocalCraftRole::Patrol, LocalCraftMode::Attack).target = LOCAL_TARGET_PLAYER;
    craft(ox - 200, 900, LocalCraftRole::Trader, LocalCraftMode::Cruise).underRaid = true;
    craft(ox - 300, 1300, LocalCraftRole::Pirate, LocalCraftMode::Attack);
    craft(ox + 100, -900, LocalCraftRole::Civilian, LocalCraftMode::Cruise).routePhase = 1;
  }
  s.targetCraft = 0;
  s.lockedCraft = 0;
  for (int i = 0; i < 6; ++i) {
    LocalSignal sig;
    sig.x = 700.0 * i - 1500.0, sig.y = 300.0;
    sig.kind = i % 4;
    sig.strength = 0.5;
    sig.revealed = true;
    s.signals.push_back(sig);
  }
  return s;
}

void BM_LocalRelationTable(benchmark::State& state) {
  const LocalScene s = fortyCraft();
  LocalCraftRelations rel;
  for (auto _ : state) {
    localComputeRelations(noStars(), s, rel);
    benchmark::DoNotOptimize(rel.pursuit.data());
  }
  int pursuits = 0, packs = 0, backups = 0, hunters = 0;
  for (int i = 0; i < rel.size(); ++i) {
    pursuits += rel.pursuitOf(i) >= 0;
    packs += rel.packOf(i) >= 0;
    backups += rel.backupOf(i) >= 0;
    hunters += rel.isHunter(i);
  }
  state.counters["pursuits"] = pursuits;
  state.counters["packs"] = packs;
  state.counters["backups"] = backups;
  state.counters["hunters"] = hunters;
}
BENCHMARK(BM_LocalRelationTable)->Unit(benchmark::kMicrosecond);

// The same answers from the one-craft queries, asked for every craft.
void BM_LocalRelationQueries(benchmark::State& state) {
  const LocalScene s = fortyCraft();
  const int n = static_cast<int>(s.craft.size());
  for (auto _ : state) {
    int sum = 0;
    for (int i = 0; i < n; ++i) {
      sum += localPursuitTarget(s, i);
      if (localPackRaider(noStars(), s, i)) sum += localPackTarget(s, i);
      sum += localBackupTarget(s, i);
      sum += localHunter(s, i);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_LocalRelationQueries)->Unit(benchmark::kMicrosecond);

// The table, the radar and the target panel as the HUD draws them.
void BM_LocalRadarAndPanel(benchmark::State& state) {
  const LocalScene s = fortyCraft();
  Surface surface(1200, 900);
  LocalCraftRelations rel;
  for (auto _ : state) {
    localComputeRelations(noStars(), s, rel);
    localDrawTargetPanel(surface.r, noStars(), s, rel, 1200, 900);
    localDrawRadar(surface.r, noStars(), s, rel, 1200, 900);
    SDL_RenderFlush(surface.r);
  }
}
BENCHMARK(BM_LocalRadarAndPanel)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- craft markers, links, effects, shots and sight marks ---------------------------
// The seed-42 start star with 40 craft in every relation (pursuing patrols
// and their wanted pirates, pack raiders, idle patrols backing up, hunters,
// raided traders with the locked target among them, docked civilians), 200
// shots, 600 effects of every kind (or 3600, the cap), 50 pods, revealed
// signals, no nebula and no close rock. The layers over the rocks alone, in
// the 3D view and the top view at zoom 40, and the whole frame around them.

#include "standard_world.h"
#include "local/localcraft.h"
#include "local/localgen.h"

namespace {

struct MarksFrame {
  const Game* game = nullptr;
  LocalScene scene;
};

const MarksFrame& marksFrame(int effects) {
  static MarksFrame frames[2];
  MarksFrame& f = frames[effects > 600 ? 1 : 0];
  if (f.game) return f;
  const Game& g = standardWorld();
  f.game = &g;
  LocalScene& s = f.scene;
  buildLocalScene(g, g.agents[static_cast<std::size_t>(g.playerAgent)].star, s);
  s.active = true;
  s.nebulaDensity = 0.0;
  s.rocks.clear();
  s.craft.clear();
  s.realTime = 12.3;
  s.position = {2000.0, 0.0, 0.0};  // looking away from the star
  s.forward = {1.0, 0.0, 0.0};
  s.up = {0.0, 0.0, 1.0};
  s.velocity = {30.0, 5.0, 0.0};
  s.shield = 20.0, s.maxShield = 40.0;
  const int factions = static_cast<int>(g.factions.size());
  const auto craft = [&](int role, double x, double y, double z, int k) {
    LocalCraft c;
    c.role = role;
    c.x = x, c.y = y, c.z = z;
    c.vx = 20.0 - 3.0 * k, c.vy = 4.0 * k - 10.0;
    c.hull = 30.0 + k, c.maxHull = 50.0;
    c.shield = c.maxShield = 10.0;
    c.faction = factions > 0 ? k % factions : -1;
    c.pirate = role == LocalCraftRole::Pirate;
    c.label = "CRAFT " + std::to_string(s.craft.size());
    s.craft.push_back(c);
    return s.craft.size() - 1;
  };
  for (int k = 0; k < 8; ++k) {  // wanted pirates and the patrols chasing them
    const double y = -280.0 + 80.0 * k, z = 30.0 * (k % 3) - 30.0;
    LocalCraft& p = s.craft[craft(LocalCraftRole::Pirate, 2600.0, y, z, k)];
    p.wanted = true;
    p.bounty = 150.0 + 250.0 * k;
    LocalCraft& q = s.craft[craft(LocalCraftRole::Patrol, 2520.0, y + 20.0, z, k)];
    q.pursuingWanted = true;
  }
  for (int k = 0; k < 6; ++k) {  // pack raiders closing on those patrols
    LocalCraft& r = s.craft[craft(LocalCraftRole::Pirate, 3500.0, -250.0 + 100.0 * k, 0.0, k)];
    r.mode = LocalCraftMode::Attack;
  }
  for (int k = 0; k < 6; ++k) craft(LocalCraftRole::Patrol, 4400.0, -250.0 + 100.0 * k, 0.0, k);  // idle: backup
  for (int k = 0; k < 4; ++k) {  // hunters
    LocalCraft& h = s.craft[craft(LocalCraftRole::Patrol, 2300.0, -300.0 + 200.0 * k, 60.0, k)];
    h.mode = LocalCraftMode::Attack;
    h.target = LOCAL_TARGET_PLAYER;
  }
  for (int k = 0; k < 4; ++k) s.craft[craft(LocalCraftRole::Trader, 2450.0, -150.0 + 100.0 * k, -50.0, k)].underRaid = true;
  for (int k = 0; k < 4; ++k) s.craft[craft(LocalCraftRole::Civilian, 2480.0, -120.0 + 90.0 * k, 80.0, k)].routePhase = 1;
  s.targetCraft = s.lockedCraft = 32;  // the first raided trader
  for (int k = 0; k < 200; ++k) {
    LocalProjectile shot;
    shot.x = 2100.0 + 4.5 * k, shot.y = -200.0 + 2.0 * k, shot.z = 10.0 * (k % 5) - 20.0;
    shot.vx = k % 2 ? -520.0 : 520.0;
    shot.vy = 30.0;
    shot.owner = k % 2;
    s.projectiles.push_back(shot);
  }
  for (int k = 0; k < effects; ++k) {
    LocalFx fx;
    fx.x = 2100.0 + (k % 100) * 11.0, fx.y = -300.0 + (k / 100) * 100.0 / (effects / 600.0), fx.z = 5.0 * (k % 7) - 15.0;
    fx.kind = k % 6;
    fx.maxLife = 1.0, fx.life = 0.2 + 0.1 * (k % 8);
    fx.size = 3.0 + k % 9;
    fx.color = {255, static_cast<std::uint8_t>(100 + k % 150), 60, 230};
    s.fx.push_back(fx);
  }
  for (int k = 0; k < 50; ++k) {
    LocalSalvage pod;
    pod.x = 2040.0 + 10.0 * k, pod.y = -60.0 + 2.5 * k, pod.z = -10.0;
    pod.element = k % 40;
    pod.spin = 0.3 * k;
    s.salvage.push_back(pod);
  }
  for (LocalSignal& sig : s.signals) sig.revealed = true;
  return f;
}

LocalCamera marksCamera(const LocalScene& s, bool topView) {
  return localFrameCamera(s.position.data(), s.forward.data(), s.up.data(), topView, 40.0, 0.6, 1200);
}

// range(0): effects; range(1): 1 for the top view at zoom 40.
void BM_LocalMarksLayers(benchmark::State& state) {
  const MarksFrame& f = marksFrame(static_cast<int>(state.range(0)));
  const LocalCamera cam = marksCamera(f.scene, state.range(1) != 0);
  Surface surface(1200, 900);
  for (auto _ : state) {
    localDrawWorldLayers(surface.r, *f.game, f.scene, cam.view, cam.basis, 1200, 900);
    SDL_RenderFlush(surface.r);
  }
}
BENCHMARK(BM_LocalMarksLayers)->Args({600, 0})->Args({3600, 0})->Args({600, 1})->Unit(benchmark::kMillisecond);

// The whole frame of that scene: backdrop, star field, bodies, the layers
// above and the HUD; range(2): 1 with the densest nebula.
void BM_LocalMarksFrame(benchmark::State& state) {
  const MarksFrame& f = marksFrame(static_cast<int>(state.range(0)));
  const LocalCamera cam = marksCamera(f.scene, state.range(1) != 0);
  LocalScene scene = f.scene;
  if (state.range(2) != 0) {
    scene.nebulaDensity = 0.69;
    scene.nebulaColor = {110, 70, 190};
  }
  drawLoop(state, *f.game, scene, 1200, 900, Camera{cam.view, cam.basis});
}
BENCHMARK(BM_LocalMarksFrame)
    ->Args({600, 0, 0})
    ->Args({600, 0, 1})
    ->Args({3600, 0, 0})
    ->Args({600, 1, 0})
    ->Unit(benchmark::kMillisecond);

// The relation searches behind the links of that scene.
void BM_LocalLinkRelations(benchmark::State& state) {
  const MarksFrame& f = marksFrame(600);
  const int n = static_cast<int>(f.scene.craft.size());
  int links[3] = {0, 0, 0};
  for (auto _ : state) {
    links[0] = links[1] = links[2] = 0;
    for (int i = 0; i < n; ++i) {
      links[0] += localPursuitTarget(f.scene, i) >= 0;
      links[1] += localPackRaider(*f.game, f.scene, i) && localPackTarget(f.scene, i) >= 0;
      links[2] += localBackupTarget(f.scene, i) >= 0;
    }
    benchmark::DoNotOptimize(links);
  }
  state.counters["pursuit"] = links[0];
  state.counters["pack"] = links[1];
  state.counters["backup"] = links[2];
  state.counters["hunters"] = localHunterCount(f.scene);
}
BENCHMARK(BM_LocalLinkRelations)->Unit(benchmark::kMicrosecond);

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
  const auto draw = [&] {
    renderRockLit(surface.r, s.scene, s.cam.view, s.cam.basis, 1200, 900, s.rock, s.at, 1.0, 0, progress);
    SDL_RenderFlush(surface.r);
  };
  draw();  // the texture is made before the timing
  for (auto _ : state) draw();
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
