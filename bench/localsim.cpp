// Local flight: one frame of the flight step at its heaviest: warp held at
// the longest frame (6 world seconds in 64 sub-steps), the gun firing and
// the engine thrusting, 13 craft, 100 enemy shots closing on the ship from
// up to 600 units and a list of effects at the cap (3600) or just below it,
// where every hit's sparks find room and seed a generator of their own.
// Each call starts from the same scene; the private generators seeded per
// frame are counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "game/game.h"
#include "local/localgen.h"
#include "local/localmining.h"
#include "local/localsim.h"
#include "per_call_timing.h"

namespace {

struct Setup {
  Game game;
  LocalScene scene;
};

Setup heavyFrame(size_t effects) {
  Setup s;
  Game& g = s.game;
  g.seed = 42;
  ClusterStar star(0, 0, 0, "VESTA");
  star.population = 2e7;
  star.qcSourceFactor = 0.7;
  g.cluster.stars.push_back(star);
  Ship ship("Hauler", 0, 0, 0, 0.3, 0);
  ship.hull = ship.maxHull = 1e6;  // survives every hit, so every hit throws sparks
  g.agents.emplace_back("player", ship);
  g.playerAgent = 0;
  buildLocalScene(g, 0, s.scene);
  LocalScene& sc = s.scene;

  std::mt19937 pick(7);  // a fixed layout, not part of the game's draws
  auto uniform = [&pick](double lo, double hi) {
    const double u = static_cast<double>(pick()) / 4294967296.0;
    return lo + (hi - lo) * u;
  };
  while (sc.craft.size() < 13) {
    LocalCraft c;
    c.x = uniform(-800, 800);
    c.y = uniform(-800, 800);
    c.hull = c.maxHull = 40;
    sc.craft.push_back(c);
  }
  sc.craft.resize(13);
  sc.projectiles.clear();
  for (int i = 0; i < 100; ++i) {
    const double d = 10.0 + 6.0 * i;
    const double a = uniform(0, 6.283185307179586);
    const double e = uniform(-0.5, 0.5);
    const double dx = std::cos(e) * std::cos(a), dy = std::cos(e) * std::sin(a), dz = std::sin(e);
    LocalProjectile p;
    p.x = sc.position[0] + d * dx;
    p.y = sc.position[1] + d * dy;
    p.z = sc.position[2] + d * dz;
    p.vx = -520 * dx;
    p.vy = -520 * dy;
    p.vz = -520 * dz;
    p.damage = 0.01;
    p.owner = 1;
    sc.projectiles.push_back(p);
  }
  sc.fx.clear();
  for (size_t i = 0; i < effects; ++i) {
    LocalFx f;
    f.x = uniform(-500, 500);
    f.vx = uniform(-20, 20);
    f.life = f.maxLife = uniform(0.5, 10.0);
    f.kind = static_cast<int>(i % 6);
    sc.fx.push_back(f);
  }
  return s;
}

void BM_LocalFlightHeavyFrame(benchmark::State& state) {
  const Setup start = heavyFrame(static_cast<size_t>(state.range(0)));
  Setup run = start;
  LocalInput in;
  in.warp = true;
  in.fire = true;
  in.thrust = true;
  in.yawLeft = true;
  const std::uint64_t before = localGeneratorsSeeded();
  timePerCall(
      state,
      [&] {
        run.scene = start.scene;
        run.game.agents[0].ship.hull = start.game.agents[0].ship.hull;
      },
      [&] { benchmark::DoNotOptimize(updateLocalScene(run.game, run.scene, in, 0.1)); });
  state.counters["generators"] =
      static_cast<double>(localGeneratorsSeeded() - before) / static_cast<double>(state.iterations());
  state.counters["shots_left"] = static_cast<double>(run.scene.projectiles.size());
}
BENCHMARK(BM_LocalFlightHeavyFrame)->Arg(3600)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- drilling, salvage and signals --------------------------------------------------------
// Frame steps 11 to 13 alone while drilling under warp (a world step of 6 s):
// the toggle and drilling, the minable-rock probe, 200 drifting pods and 7
// revealed signals. Argument 0: the pods and signals lie out of reach (the
// common frame); 1: the ship sits on all of them, so every pod is picked up
// (while the hold has room) and every signal claimed in the one frame.

namespace {

Setup drillingFrame(bool inReach) {
  // The heavy frame's star and player, without its craft, shots and effects.
  Setup s = heavyFrame(0);
  s.game.agents[0].ship.cargoCapacity = 1e6;  // room for the whole frame's haul
  LocalScene& sc = s.scene;
  sc.active = true;
  sc.craft.clear();
  sc.projectiles.clear();
  const LocalRock& rock = sc.rocks.front();
  sc.position = {rock.x + rock.radius + 4.0, rock.y, rock.z};
  sc.rocks.front().ore = 1e6;  // a rock that outlasts the frame
  sc.miningRock = 0;
  sc.detectorTier = 2;
  const double far = inReach ? 0.0 : 200.0;
  sc.salvage.clear();
  for (int i = 0; i < 200; ++i) {
    LocalSalvage p;
    p.x = sc.position[0] + far + 0.01 * i;
    p.y = sc.position[1];
    p.z = sc.position[2];
    p.vx = 0.001;
    p.element = i % 100;
    p.amount = 0.5;
    sc.salvage.push_back(p);
  }
  sc.signals.resize(7);
  for (size_t i = 0; i < sc.signals.size(); ++i) {
    LocalSignal& sig = sc.signals[i];
    sig = LocalSignal{};
    sig.x = sc.position[0] - far - 0.1 * static_cast<double>(i);
    sig.y = sc.position[1];
    sig.z = sc.position[2];
    sig.tier = static_cast<int>(i % 3);
    sig.credits = 100.0;
    sig.research = 1.0;
    sig.element = static_cast<int>(i);
    sig.amount = 2.0;
    sig.label = "DERELICT";
  }
  return s;
}

void BM_LocalDrillSalvageSignals(benchmark::State& state) {
  const Setup start = drillingFrame(state.range(0) != 0);
  Setup run = start;
  LocalInput in;
  in.warp = true;
  const double worldStep = 0.1 * 60.0;
  timePerCall(
      state,
      [&] {
        run.scene = start.scene;
        run.game.agents[0].ship = start.game.agents[0].ship;
        run.game.news.clear();
        run.game.localClaims.clear();
      },
      [&] {
        localMiningStep(run.game, run.scene, in, worldStep);
        localProbeMinableRock(run.scene);
        localSalvageAndSignals(run.game, run.scene, worldStep);
      });
  state.counters["pods_left"] = static_cast<double>(run.scene.salvage.size());
  state.counters["drilling"] = run.scene.miningRock == 0 ? 1.0 : 0.0;
}
BENCHMARK(BM_LocalDrillSalvageSignals)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
