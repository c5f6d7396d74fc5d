// Local flight with 40 craft fighting near the ship at a station system:
// patrols of two factions, pirates (some wanted), traders, civilians and
// craft turned hostile. The behaviour pass alone (frame step 7), whole
// frames at 1/60 s and under warp (64 sub-steps), the HUD overlay in
// English and Russian, and the whole frame with the HUD, on the software
// renderer at 1200x900. Each call starts from the same scene.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <random>

#include "game/game.h"
#include "local/localcraft.h"
#include "local/localdraw.h"
#include "local/localgen.h"
#include "local/localsim.h"
#include "bench_canvas.h"
#include "per_call_timing.h"
#include "text/i18n.h"

namespace {

struct Setup {
  Game game;
  LocalScene scene;
};

const Setup& fight() {
  static const Setup s = [] {
    Setup out;
    Game& g = out.game;
    g.seed = 42;
    ClusterStar star(0, 0, 0, "VESTA");
    star.population = 2e7;
    g.cluster.stars.push_back(star);
    for (const char* n : {"Player", "North", "South"}) g.factions.emplace_back(n);
    g.playerFaction = 0;
    g.resizeFactionRelations();
    g.setFactionRelation(0, 2, -110);  // South's law hunts the player
    Ship ship("Hauler", 0, 0, 0, 0.3, 0);
    ship.hull = ship.maxHull = 1e6;
    g.agents.emplace_back("player", ship);
    g.playerAgent = 0;
    buildLocalScene(g, 0, out.scene);
    LocalScene& sc = out.scene;
    sc.craft.clear();
    sc.position = {700.0, 0.0, 50.0};
    std::mt19937 pick(11);  // a fixed layout, not part of the game's draws
    const auto uniform = [&pick](double lo, double hi) {
      return lo + (hi - lo) * (static_cast<double>(pick()) / 4294967296.0);
    };
    const int roles[] = {LocalCraftRole::Patrol, LocalCraftRole::Pirate, LocalCraftRole::Trader,
                         LocalCraftRole::Civilian, LocalCraftRole::Pirate};
    for (int i = 0; i < 40; ++i) {
      LocalCraft c;
      c.role = roles[i % 5];
      c.pirate = c.role == LocalCraftRole::Pirate || i % 11 == 0;
      c.wanted = c.role == LocalCraftRole::Pirate && i % 3 == 0;
      c.bounty = c.wanted ? 500.0 : 0.0;
      c.faction = c.role == LocalCraftRole::Pirate ? -1 : 1 + i % 2;
      const double x = uniform(400.0, 1000.0);
      const double y = uniform(-300.0, 300.0);
      const double z = uniform(-100.0, 150.0);
      c.x = x, c.y = y, c.z = z;
      c.hull = c.maxHull = 1e5;  // nobody dies: every call does the same work
      c.shield = c.maxShield = 20.0;
      c.maxSpeed = 60.0, c.acceleration = 20.0;
      c.heavyWeapons = 6.0, c.lightWeapons = 4.0, c.armor = 4.0;
      c.routeBody = 0;
      sc.craft.push_back(c);
    }
    return out;
  }();
  return s;
}

void BM_CraftBehaviourPass(benchmark::State& state) {
  const Setup& start = fight();
  Setup run = start;
  timePerCall(
      state, [&] { run.scene = start.scene; },
      [&] { localCraftBehaviour(run.game, run.scene, 1.0 / 60, 1.0 / 60, localSceneRadius(run.scene)); });
}
BENCHMARK(BM_CraftBehaviourPass)->Unit(benchmark::kMicrosecond);

void BM_CraftFightFrame(benchmark::State& state) {
  const bool warp = state.range(0) != 0;
  const Setup& start = fight();
  Setup run = start;
  LocalInput in;
  in.fire = true;
  in.thrust = true;
  in.warp = warp;
  timePerCall(
      state, [&] { run.scene = start.scene; },
      [&] { benchmark::DoNotOptimize(updateLocalScene(run.game, run.scene, in, warp ? 0.1 : 1.0 / 60)); });
}
BENCHMARK(BM_CraftFightFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The 1200x900 canvas, releasing the shader textures before its renderer goes.
struct Surface : benchcanvas::Canvas {
  ~Surface() { releaseLocalShaderTextures(); }
};

// The scene after a second of fighting, so the craft have modes, hunters
// and raids to show, with the alert line and a revealed signal.
const Setup& fought() {
  static const Setup s = [] {
    Setup out = fight();
    for (int i = 0; i < 60; ++i) updateLocalScene(out.game, out.scene, LocalInput{.fire = true}, 1.0 / 60);
    out.scene.alert = "CONVOY RAID";
    out.scene.alertTimer = 2.0;
    out.scene.warp = true;
    LocalSignal sig;
    sig.x = 900.0, sig.y = 20.0;
    sig.revealed = true;
    sig.label = "DERELICT";
    out.scene.signals.push_back(sig);
    return out;
  }();
  return s;
}

void BM_LocalHudOverlay(benchmark::State& state) {
  I18N::setLang(state.range(0) ? I18N::Lang::Russian : I18N::Lang::English);
  const Setup& s = fought();
  Surface surface;
  View3D view{s.scene.position[0], s.scene.position[1], s.scene.position[2], 0.0, 0.0, 4.2, true, 720.0, 0.5};
  const double f[3] = {1.0, 0.0, 0.0}, u[3] = {0.0, 0.0, 1.0};
  const CameraBasis basis = shipCameraBasis(f, u);
  for (auto _ : state) {
    localDrawHud(surface.r, s.game, s.scene, view, basis, 1200, 900);
    SDL_RenderFlush(surface.r);
  }
  I18N::setLang(I18N::Lang::English);
}
BENCHMARK(BM_LocalHudOverlay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LocalSceneWithHud(benchmark::State& state) {
  const Setup& s = fought();
  Surface surface;
  View3D view{s.scene.position[0], s.scene.position[1], s.scene.position[2], 0.0, 0.0, 4.2, true, 720.0, 0.5};
  const double f[3] = {-1.0, 0.0, 0.0}, u[3] = {0.0, 0.0, 1.0};  // toward the star
  const CameraBasis basis = shipCameraBasis(f, u);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(surface.r, 3, 5, 14, 255);
    SDL_RenderClear(surface.r);
    renderLocalScene(surface.r, s.game, s.scene, view, basis, 1200, 900);
    SDL_RenderFlush(surface.r);
  }
}
BENCHMARK(BM_LocalSceneWithHud)->Unit(benchmark::kMillisecond);

}  // namespace
