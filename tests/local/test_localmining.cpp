// Drilling, salvage and radio signals in local flight: the mining toggle and
// the minable-rock probe, the yield by rock class, grade and warp, the hold
// limit with the reactor's ash, a dry reactor, an exhausted rock and its
// shatter effects, pod drift, expiry and pick-up, signals revealed by tier
// and range, claims paid once and remembered, and the local smoke run's
// twelve frames on the seed-42 world.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/game.h"
#include "local/localgen.h"
#include "local/localmining.h"
#include "local/localsim.h"
#include "seed42_world.h"
#include "text/i18n.h"
#include "world/element.h"
#include "world/ship.h"

namespace {

const int FE = elementIndex("Fe");

// The first element of each rock class.
int elementOfClass(int cls) {
  for (int e = 0; e < static_cast<int>(elementCount()); ++e)
    if (rockClass(e) == cls) return e;
  return -1;
}

// Resource lists compared entry by entry.
bool sameList(const std::vector<Resource>& a, const std::vector<Resource>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].amount != b[i].amount) return false;
  return true;
}

double cargoOf(const Ship& ship, const std::string& symbol) {
  double n = 0.0;
  for (const Resource& r : ship.cargo) n += r.name == symbol ? r.amount : 0.0;
  return n;
}

// The player's "Hauler" (hold 100, a bunker of reactor fuel) in an active
// scene of star 0 without bodies or craft, the ship at the origin, and one
// iron rock of grade 1 ten units ahead.
struct Mine {
  Game game;
  LocalScene scene;

  explicit Mine(bool player = true) {
    game.seed = 42;
    if (player) {
      game.agents.emplace_back("player", Ship("Hauler", 0, 0, 0, 0.3, 0));
      game.playerAgent = 0;
    }
    scene.active = true;
    scene.star = 0;
    scene.starRadius = 0.0;
    addRock(10.0, 5.0, FE);
  }

  Ship& ship() { return game.agents[0].ship; }
  LocalRock& rock(size_t i = 0) { return scene.rocks[i]; }
  double lean(int track) const {
    return game.researchLean.size() > static_cast<size_t>(track) ? game.researchLean[static_cast<size_t>(track)] : 0.0;
  }

  // A rock standing still at (x, 0, 0).
  LocalRock& addRock(double x, double radius, int element, double ore = 1000.0, double grade = 1.0) {
    LocalRock r;
    r.x = r.orbitRadius = x;
    r.radius = radius;
    r.element = element;
    r.ore = ore;
    r.grade = grade;
    r.color = {150, 120, 90};
    scene.rocks.push_back(r);
    return scene.rocks.back();
  }

  int step(double dt = 0.05, bool warp = false, bool toggle = false) {
    LocalInput in;
    in.warp = warp;
    in.toggleMining = toggle;
    return updateLocalScene(game, scene, in, dt);
  }
  void toggle(double dt = 0.05) { step(dt, false, true); }

  // Fills the hold with hydrogen up to `mass`.
  void fillHold(double mass) {
    ship().cargo.clear();
    ship().cargo.emplace_back("H", mass / resourceUnitMass("H"));
  }
};

// ---- the toggle and the probe -----------------------------------------------------------

TEST(LocalDrilling, ToggleTakesTheNearestRockInReachAndTurnsOff) {
  struct Case {
    const char* what;
    double x0, ore0;  // rock 0: at x0 (radius 5), with ore0
    double x1;        // rock 1, radius 5, ore 100
    bool destroyed0;
    int chosen;
    const char* alert;
  };
  const Case cases[] = {
      {"beyond radius + 20", 25.01, 100.0, -25.01, false, -1, LOCAL_NOTHING_TO_MINE},
      {"only an empty rock in reach", 3.0, 0.0, -25.01, false, -1, LOCAL_NOTHING_TO_MINE},
      {"at radius + 20", 25.0, 100.0, -40.0, false, 0, "MINING Fe METAL"},
      {"ties go to the lower index", 12.0, 100.0, -12.0, false, 0, "MINING Fe METAL"},
      {"the nearer rock", 20.0, 100.0, -12.0, false, 1, "MINING Fe METAL"},
      {"an empty rock is skipped", 3.0, 0.0, -12.0, false, 1, "MINING Fe METAL"},
      {"a destroyed rock is skipped", 3.0, 100.0, -12.0, true, 1, "MINING Fe METAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mine m;
    m.scene.rocks.clear();
    m.addRock(c.x0, 5.0, FE, c.ore0).destroyed = c.destroyed0;
    m.addRock(c.x1, 5.0, FE, 100.0);
    m.step();
    EXPECT_EQ(m.scene.minableRock, c.chosen);  // the probe and the toggle agree
    m.toggle();
    EXPECT_EQ(m.scene.miningRock, c.chosen);
    EXPECT_EQ(m.scene.alert, c.alert);
    if (c.chosen < 0) continue;
    EXPECT_EQ(m.scene.minableRock, c.chosen);
    EXPECT_GT(m.scene.minedFromRock, 0.0);  // drilling starts in the same frame
    m.toggle();
    EXPECT_EQ(m.scene.miningRock, -1);
    EXPECT_EQ(m.scene.alert, "MINING OFF");
  }
  // The alert names the class of each rock.
  for (int cls : {RockClass::Silicate, RockClass::Ice, RockClass::Carbon, RockClass::Metal}) {
    Mine m;
    const int e = elementOfClass(cls);
    m.rock().element = e;
    m.toggle();
    EXPECT_EQ(m.scene.alert, std::string("MINING ") + elementDefinitions()[static_cast<size_t>(e)].symbol + " " +
                                 rockClassWord(cls));
  }
  // A wreck takes no orders: M says nothing there.
  Mine wreck;
  wreck.scene.rocks.clear();
  wreck.scene.destroyed = true;
  wreck.toggle();
  EXPECT_EQ(wreck.scene.alert, "");
  // A rock element outside the catalogue is clamped for the alert and the hold.
  Mine bad;
  bad.rock().element = 5000;
  bad.toggle();
  EXPECT_EQ(bad.scene.alert, std::string("MINING Og ") + rockClassWord(rockClass(117)));
  EXPECT_GT(cargoOf(bad.ship(), "Og"), 0.0);
}

// ---- the yield ----------------------------------------------------------------------------

TEST(LocalDrilling, YieldScalesWithClassGradeAndWarp) {
  // The ore drilled in one frame, from a fresh ship, and the drilling research.
  const auto drilled = [](int element, double grade, bool warp, double* research = nullptr) {
    Mine m;
    m.rock().element = element;
    m.rock().grade = grade;
    m.scene.miningRock = 0;
    m.step(0.05, warp);
    if (research) *research = m.lean(4);
    EXPECT_EQ(m.scene.miningRock, 0);
    return 1000.0 - m.rock().ore;
  };
  const double silicate = drilled(elementOfClass(RockClass::Silicate), 1.0, false);
  // About 0.91 x drill power x grade factor x grade per world second.
  EXPECT_NEAR(silicate, 9.28e-6 / 1.02e-5 * shipDrillPower(Ship("Hauler", 0, 0, 0, 0.3, 0)) * 0.05, 1e-9);
  struct Case {
    int cls;
    double grade;
    double factor;
  };
  const Case cases[] = {{RockClass::Metal, 1.0, 1.6},  {RockClass::Ice, 1.0, 1.25}, {RockClass::Carbon, 1.0, 0.65},
                        {RockClass::Silicate, 2.5, 2.5}, {RockClass::Metal, 0.02, 0.032}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    EXPECT_NEAR(drilled(elementOfClass(c.cls), c.grade, false) / silicate, c.factor, 1e-9);
  }
  // Under warp the world step, the mass and the research are 60 times larger.
  double plain = 0.0;
  double warped = 0.0;
  const double m1 = drilled(FE, 1.0, false, &plain);
  const double m60 = drilled(FE, 1.0, true, &warped);
  EXPECT_NEAR(m60 / m1, 60.0, 1e-9);
  EXPECT_NEAR(plain, 0.2 * 0.05, 1e-12);
  EXPECT_NEAR(warped, 0.2 * 3.0, 1e-12);
}

TEST(LocalDrilling, OreEntersTheHoldByMassWithTheAshOfTheFuelBurned) {
  Mine m;
  const double fuel0 = shipFuelMass(m.ship());
  m.scene.miningRock = 0;
  m.step(0.02, true);
  const double ore = 1000.0 - m.rock().ore;
  ASSERT_GT(ore, 0.0);
  EXPECT_NEAR(cargoOf(m.ship(), "Fe") * resourceUnitMass("Fe"), ore, 1e-9);
  EXPECT_NEAR(m.scene.minedFromRock, ore, 1e-12);
  const double burned = fuel0 - shipFuelMass(m.ship());
  const double ash = shipCargoMass(m.ship()) - ore;
  EXPECT_GT(burned, 0.0);
  EXPECT_GT(ash, 0.0);
  EXPECT_LE(ash, burned + 1e-12);
  // Further frames add to the same entries.
  const size_t entries = m.ship().cargo.size();
  m.step(0.02, true);
  EXPECT_EQ(m.scene.miningRock, 0);
  EXPECT_EQ(m.ship().cargo.size(), entries);
  EXPECT_NEAR(cargoOf(m.ship(), "Fe") * resourceUnitMass("Fe"), 1000.0 - m.rock().ore, 1e-9);
}

// A low-grade rock drilled into a nearly full hold: the reactor's ash
// counts, so the hold never ends above its capacity, and a frame refused
// for lack of room burns no fuel.
TEST(LocalDrilling, AshCountsTowardTheHold) {
  for (const bool warp : {false, true}) {
    SCOPED_TRACE(warp ? "warp" : "plain");
    const int carbon = elementOfClass(RockClass::Carbon);
    // One frame into an empty hold measures what a frame drills and burns.
    Mine probe;
    probe.rock().element = carbon;
    probe.rock().grade = 0.02;
    probe.scene.miningRock = 0;
    probe.step(0.05, warp);
    const double ore = 1000.0 - probe.rock().ore;
    const double ash = shipCargoMass(probe.ship()) - ore;
    ASSERT_GT(ash, 0.1 * ore) << "a low grade burns much fuel for its ore";

    // Room for the ore but not for its ash too.
    Mine m;
    m.rock().element = carbon;
    m.rock().grade = 0.02;
    m.fillHold(m.ship().cargoCapacity - ore - 0.5 * ash);
    const std::vector<Resource> fuel = m.ship().fuel;
    const std::vector<Resource> cargo = m.ship().cargo;
    m.scene.miningRock = 0;
    m.step(0.05, warp);
    EXPECT_EQ(m.scene.alert, "CARGO FULL");
    EXPECT_EQ(m.scene.miningRock, -1);
    EXPECT_TRUE(sameList(m.ship().fuel, fuel));
    EXPECT_TRUE(sameList(m.ship().cargo, cargo));
    EXPECT_DOUBLE_EQ(m.rock().ore, 1000.0);

    // Drilling on from several fills: never above the capacity.
    for (const double room : {3.0 * (ore + ash), 10.5 * (ore + ash), 0.999 * ore}) {
      Mine r;
      r.rock().element = carbon;
      r.rock().grade = 0.02;
      r.fillHold(r.ship().cargoCapacity - room);
      r.scene.miningRock = 0;
      for (int i = 0; i < 40 && r.scene.miningRock == 0; ++i) {
        r.step(0.05, warp);
        EXPECT_LE(shipCargoMass(r.ship()), r.ship().cargoCapacity * (1.0 + 1e-12));
      }
      EXPECT_EQ(r.scene.miningRock, -1);
      EXPECT_EQ(r.scene.alert, "CARGO FULL");
    }
  }
}

TEST(LocalDrilling, ADryReactorStopsDrilling) {
  // An empty bunker: nothing drilled, the research of the frame still granted.
  Mine dry;
  dry.ship().fuel.clear();
  dry.scene.miningRock = 0;
  dry.step(0.05);
  EXPECT_EQ(dry.scene.alert, "NO REACTOR FUEL");
  EXPECT_EQ(dry.scene.miningRock, -1);
  EXPECT_DOUBLE_EQ(dry.rock().ore, 1000.0);
  EXPECT_TRUE(dry.ship().cargo.empty());
  EXPECT_NEAR(dry.lean(4), 0.2 * 0.05, 1e-15);

  // A bunker that delivers part of the energy: the yield shrinks with it and
  // drilling goes on until the next frame finds it empty.
  Mine full;
  full.scene.miningRock = 0;
  full.step(0.05, true);
  const double wanted = 1000.0 - full.rock().ore;
  Mine low;
  for (Resource& r : low.ship().fuel) r.amount *= 1e-5;
  low.scene.miningRock = 0;
  low.step(0.05, true);
  const double got = 1000.0 - low.rock().ore;
  EXPECT_GT(got, 0.0);
  EXPECT_LT(got, 0.5 * wanted);
  EXPECT_EQ(low.scene.miningRock, 0);
  EXPECT_NEAR(cargoOf(low.ship(), "Fe") * resourceUnitMass("Fe"), got, 1e-12);
  low.step(0.05, true);
  EXPECT_EQ(low.scene.alert, "NO REACTOR FUEL");

  // A frame that took no time drills nothing and leaves drilling on.
  for (const double dt : {0.0, -1.0}) {
    Mine m;
    m.scene.miningRock = 0;
    m.step(dt);
    EXPECT_EQ(m.scene.miningRock, 0);
    EXPECT_EQ(m.scene.alert, "");
  }
}

TEST(LocalDrilling, OutOfReachPausesAndTheLastOreShattersTheRock) {
  Mine m;
  m.rock().ore = 20.0;
  m.toggle();
  ASSERT_EQ(m.scene.miningRock, 0);
  // Away from the rock drilling pauses and stays on.
  m.scene.position = {-30.0, 0.0, 0.0};
  const double ore = m.rock().ore;
  m.step();
  EXPECT_EQ(m.rock().ore, ore);
  EXPECT_EQ(m.scene.miningRock, 0);
  EXPECT_EQ(m.scene.minableRock, -1);
  m.scene.position = {0.0, 0.0, 0.0};

  // Drilled out in plain frames (under warp the effects would run out in
  // the frame they are born).
  int frames = 0;
  while (m.scene.miningRock == 0 && frames < 100) {
    m.step(0.05);
    ++frames;
  }
  EXPECT_EQ(m.scene.alert, "ROCK SHATTERED");
  EXPECT_EQ(m.rock().ore, 0.0);
  EXPECT_NEAR(m.scene.minedFromRock, 20.0, 1e-9);
  EXPECT_NEAR(cargoOf(m.ship(), "Fe") * resourceUnitMass("Fe"), 20.0, 1e-9);
  EXPECT_EQ(m.rock().breakTimer, 1e-6);
  EXPECT_FALSE(m.rock().destroyed);
  // The ship 10 units from a rock of radius 5: shake 6 x (1 - 10 / 50).
  EXPECT_DOUBLE_EQ(m.scene.shake, 6.0 * (1.0 - 10.0 / 50.0));
  int kinds[6] = {};
  for (const LocalFx& f : m.scene.fx) ++kinds[f.kind];
  EXPECT_EQ(kinds[LocalFxKind::Ring], 1);
  EXPECT_EQ(kinds[LocalFxKind::Debris], 14);
  EXPECT_EQ(kinds[LocalFxKind::Flash], 6);
  EXPECT_GE(kinds[LocalFxKind::Smoke], 10);  // and perhaps the frames' dust
  EXPECT_EQ(m.scene.minableRock, -1);

  // The rock breaks up over 1.1 real seconds and is then gone for good.
  for (int i = 0; i < 10; ++i) m.step(0.1);
  EXPECT_FALSE(m.rock().destroyed);
  m.step(0.1);
  EXPECT_TRUE(m.rock().destroyed);
  // M then finds nothing left to drill, and says so.
  m.toggle();
  EXPECT_EQ(m.scene.miningRock, -1);
  EXPECT_EQ(m.scene.alert, LOCAL_NOTHING_TO_MINE);
}

TEST(LocalDrilling, ShatterEffectsFollowTheRockAndTheCap) {
  LocalScene scene;
  scene.realTime = 3.25;
  LocalRock rock;
  rock.x = 120.0, rock.y = -40.0, rock.z = 3.0;
  rock.radius = 0.0;  // counted as 0.5
  rock.color = {200, 250, 100};
  shatterRockFx(scene, rock);
  ASSERT_EQ(scene.fx.size(), 31u);
  const LocalFx& ring = scene.fx[0];
  EXPECT_EQ(ring.kind, LocalFxKind::Ring);
  EXPECT_DOUBLE_EQ(ring.size, 1.7);
  EXPECT_EQ(ring.color, (LocalRgba{200, 250, 100, 170}));
  for (size_t i = 1; i < scene.fx.size(); ++i) {
    const LocalFx& f = scene.fx[i];
    const int want = i <= 14 ? LocalFxKind::Debris : i <= 24 ? LocalFxKind::Smoke : LocalFxKind::Flash;
    EXPECT_EQ(f.kind, want) << i;
    EXPECT_EQ(f.life, f.maxLife);
    if (f.kind == LocalFxKind::Debris) {
      // Scattered within half the size around the rock; colour k = 0.75..1.2, capped at 255.
      EXPECT_LE(std::abs(f.x - rock.x), 0.25);
      EXPECT_GE(f.color[1], 187);
      EXPECT_LE(f.color[0], 240);
    }
    if (f.kind == LocalFxKind::Flash) {
      EXPECT_EQ(f.x, rock.x);
      EXPECT_GE(f.color[1], 160);
      EXPECT_LT(f.color[1], 230);
    }
  }
  // The generator is seeded from the real clock, the effect count and the
  // rock's place, and the first piece of debris draws its place first.
  LocalRandom random(localSeedTerm(733.0 * 3.25) ^ localSalt(0) ^ localSeedTerm(16.0 * 120.0 + 4.0 * 40.0 + 3.0));
  const double dx = (2.0 * random.unit() - 1.0) * 0.5 * 0.5;
  EXPECT_EQ(scene.fx[1].x, 120.0 + dx);
  // The same state gives the same effects; a near-full list takes only what fits.
  LocalScene again;
  again.realTime = 3.25;
  shatterRockFx(again, rock);
  EXPECT_EQ(again.fx, scene.fx);
  LocalScene full;
  full.fx.resize(LOCAL_MAX_FX - 5);
  shatterRockFx(full, rock);
  EXPECT_EQ(full.fx.size(), LOCAL_MAX_FX);
  EXPECT_EQ(full.fx[LOCAL_MAX_FX - 5].kind, LocalFxKind::Ring);
  EXPECT_EQ(full.fx.back().kind, LocalFxKind::Debris);
}

// ---- salvage --------------------------------------------------------------------------------

TEST(LocalSalvage, PodsDriftExpireAndArePickedUpWithin24Units) {
  struct Case {
    const char* what;
    double x;          // the pod on the x axis
    int element;
    double life;
    double hold;       // hold mass before
    bool destroyed;
    bool picked;
    const char* alert;
    const char* symbol;
  };
  const Case cases[] = {
      {"at 24", 24.0, FE, 300.0, 0.0, false, true, "+10 Fe", "Fe"},
      {"at 24.1", 24.1, FE, 300.0, 0.0, false, false, "", ""},
      {"does not fit", 10.0, FE, 300.0, 99.8, false, false, "", ""},
      {"ship destroyed", 10.0, FE, 300.0, 0.0, true, false, "", ""},
      {"expired", 10.0, FE, 0.0, 0.0, false, false, "", ""},
      {"element above the catalogue", 10.0, 500, 300.0, 0.0, false, true, "+10 Og", "Og"},
      {"element below it", 10.0, -3, 300.0, 0.0, false, true, "+10 H", "H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mine m;
    m.scene.rocks.clear();
    m.scene.destroyed = c.destroyed;
    if (c.hold > 0.0) m.fillHold(c.hold);
    const double hold0 = shipCargoMass(m.ship());
    LocalSalvage pod;
    pod.x = c.x;
    pod.element = c.element;
    pod.amount = 10.9;  // shown truncated
    pod.life = c.life;
    m.scene.salvage.push_back(pod);
    m.step(0.0);
    EXPECT_EQ(m.scene.salvage.size(), c.picked || c.life < 1.0 ? 0u : 1u);
    EXPECT_EQ(m.scene.alert, c.alert);
    if (c.picked) {
      EXPECT_DOUBLE_EQ(cargoOf(m.ship(), c.symbol), 10.9);
      EXPECT_NEAR(m.lean(2), 0.1, 1e-15);
    } else {
      EXPECT_DOUBLE_EQ(shipCargoMass(m.ship()), hold0);
    }
  }
  // Pods drift and spin in world time; the pod moved into a freed slot is
  // examined in the same frame.
  Mine m;
  for (const double x : {5.0, 5.0, 7.0, 300.0}) {
    LocalSalvage pod;
    pod.x = x;
    pod.vx = -1.0;
    pod.element = FE;
    pod.amount = 1.0;
    m.scene.salvage.push_back(pod);
  }
  m.step(0.05, true);  // a world step of 3 s
  ASSERT_EQ(m.scene.salvage.size(), 1u);
  EXPECT_DOUBLE_EQ(m.scene.salvage[0].x, 297.0);
  EXPECT_DOUBLE_EQ(m.scene.salvage[0].life, 297.0);
  EXPECT_DOUBLE_EQ(m.scene.salvage[0].spin, 6.0);
  EXPECT_DOUBLE_EQ(cargoOf(m.ship(), "Fe"), 3.0);
}

// Local flight's alerts name the element by its symbol, which stays as it is
// in Russian for all 118 ("MINING In METAL", "+2 At"), never the word it
// spells in another case.
TEST(LocalSalvage, EverySymbolStandsAsItIsInTheDrillingAndPickUpAlerts) {
  I18N::setLang(I18N::Lang::Russian);
  for (int e = 0; e < static_cast<int>(elementCount()); ++e) {
    const std::string symbol = elementDefinitions()[static_cast<std::size_t>(e)].symbol;
    SCOPED_TRACE(symbol);
    Mine m;
    m.rock().element = e;
    m.toggle();
    const std::string drilling = I18N::tr(m.scene.alert);
    EXPECT_EQ(drilling.rfind(I18N::tr("MINING") + " " + symbol + " ", 0), 0u) << drilling;
    Mine p;
    p.scene.rocks.clear();
    LocalSalvage pod;
    pod.x = 5.0;
    pod.element = e;
    pod.amount = 2.0;
    pod.life = 300.0;
    p.scene.salvage.push_back(pod);
    p.step(0.0);
    EXPECT_EQ(I18N::tr(p.scene.alert), "+2 " + symbol);
  }
  I18N::setLang(I18N::Lang::English);
}

// ---- radio signals --------------------------------------------------------------------------

LocalSignal signalAt(double x, int tier) {
  LocalSignal s;
  s.x = x;
  s.tier = tier;
  s.credits = 120.7;
  s.research = 3.0;
  s.element = FE;
  s.amount = 5.5;
  s.label = "DERELICT";
  return s;
}

TEST(LocalSignals, RevealedByTierAndRangeAndClaimedWithin36) {
  struct Case {
    int detector;
    int tier;
    double distance;
    bool revealed;
    bool claimed;
  };
  const Case cases[] = {
      {1, 2, 10.0, false, false},  {1, 2, 400.0, false, false}, {2, 2, 36.0, true, true},
      {2, 0, 660.0, true, false},  {2, 0, 660.5, false, false}, {0, 0, 300.0, true, false},
      {0, 0, 300.5, false, false}, {1, 1, 480.0, true, false},  {0, 0, 36.01, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.detector) + " " + std::to_string(c.tier) + " " + std::to_string(c.distance));
    Mine m;
    m.scene.detectorTier = c.detector;
    m.scene.signals.push_back(signalAt(c.distance, c.tier));
    m.step(0.0);
    EXPECT_EQ(m.scene.signals[0].revealed, c.revealed);
    EXPECT_EQ(m.scene.signals[0].claimed, c.claimed);
  }
  // Once revealed a signal stays revealed out of range, and is claimed when
  // the ship comes within 36.
  Mine m;
  m.scene.signals.push_back(signalAt(200.0, 0));
  m.step(0.0);
  m.scene.position = {-1000.0, 0.0, 0.0};
  m.step(0.0);
  EXPECT_TRUE(m.scene.signals[0].revealed);
  m.scene.position = {170.0, 0.0, 0.0};
  m.step(0.0);
  EXPECT_TRUE(m.scene.signals[0].claimed);
}

TEST(LocalSignals, AClaimPaysOnceWithLootAlertNewsAndEffects) {
  Mine m;
  m.scene.rocks.clear();
  m.scene.signals.push_back(signalAt(100.0, 0));
  m.scene.signals.push_back(signalAt(20.0, 0));
  const double credits = m.game.agents[0].credits;
  m.step(0.0);
  EXPECT_FALSE(m.scene.signals[0].claimed);
  EXPECT_TRUE(m.scene.signals[1].claimed);
  EXPECT_DOUBLE_EQ(m.game.agents[0].credits, credits + 120.7);
  EXPECT_NEAR(m.lean(5), 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(cargoOf(m.ship(), "Fe"), 5.5);
  EXPECT_EQ(m.scene.alert, "DERELICT CLAIMED +120 CR +5 Fe");
  EXPECT_DOUBLE_EQ(m.scene.alertTimer, 3.0);
  ASSERT_FALSE(m.game.news.empty());
  EXPECT_EQ(m.game.news.back().text, "Signal resolved: DERELICT");
  EXPECT_EQ(m.game.news.back().kind, 2);
  EXPECT_TRUE(m.game.localRadioClaimed(0, 1));
  EXPECT_FALSE(m.game.localRadioClaimed(0, 0));
  ASSERT_EQ(m.scene.fx.size(), 7u);
  EXPECT_EQ(m.scene.fx[0].kind, LocalFxKind::Ring);
  EXPECT_EQ(m.scene.fx[0].size, 14.0);
  EXPECT_EQ(m.scene.fx[0].x, 20.0);
  for (size_t i = 1; i < 7; ++i) {
    EXPECT_EQ(m.scene.fx[i].kind, LocalFxKind::Flash);
    EXPECT_EQ(m.scene.fx[i].color, (LocalRgba{80, 255, 200, 255}));
  }
  // It never pays again.
  m.step(0.0);
  EXPECT_DOUBLE_EQ(m.game.agents[0].credits, credits + 120.7);
  EXPECT_EQ(m.game.news.size(), 1u);

  // Loot that does not fit stays behind; the credits are still paid.
  Mine full;
  full.fillHold(99.99);
  full.scene.signals.push_back(signalAt(0.0, 0));
  full.step(0.0);
  EXPECT_EQ(full.scene.alert, "DERELICT CLAIMED +120 CR CARGO FULL");
  EXPECT_DOUBLE_EQ(cargoOf(full.ship(), "Fe"), 0.0);
  EXPECT_DOUBLE_EQ(full.game.agents[0].credits, credits + 120.7);

  // A signal without loot, and one whose loot element is outside the catalogue.
  Mine plain;
  LocalSignal call = signalAt(0.0, 0);
  call.element = -1;
  call.label = "DISTRESS CALL";
  call.credits = -0.5;  // shown as 0, whatever its sign
  plain.scene.signals.push_back(call);
  LocalSignal far = signalAt(0.0, 0);
  far.element = 9999;
  plain.scene.signals.push_back(far);
  plain.step(0.0);
  EXPECT_EQ(plain.game.news.size(), 2u);
  EXPECT_EQ(plain.game.news[0].text, "Signal resolved: DISTRESS CALL");
  EXPECT_EQ(plain.scene.alert, "DERELICT CLAIMED +120 CR +5 Og");

  // Without a player only the research is granted; the signal is spent.
  Mine none(false);
  none.scene.signals.push_back(signalAt(0.0, 0));
  none.step(0.0);
  EXPECT_TRUE(none.scene.signals[0].claimed);
  EXPECT_NEAR(none.lean(5), 3.0, 1e-12);
  EXPECT_EQ(none.scene.alert, "DERELICT CLAIMED +120 CR");
}

TEST(LocalSignals, ClaimsAreRememberedPerStarAndDeepSpace) {
  // A small world: one star with a station, the player's hull docked there.
  Game g;
  g.seed = 42;
  ClusterStar s(0, 0, 0, "VESTA");
  s.population = 2e7;
  g.cluster.stars.push_back(s);
  g.agents.emplace_back("player", Ship("Hauler", 0, 0, 0, 0.3, 0));
  g.playerAgent = 0;
  g.sensorBonus = 2.0;  // the best detector
  for (const int star : {0, -1}) {
    SCOPED_TRACE(star);
    LocalScene scene;
    buildLocalScene(g, star, scene);
    ASSERT_FALSE(scene.signals.empty());
    const double credits0 = g.agents[0].credits;
    // Visit every signal in turn.
    double paid = 0.0;
    for (const LocalSignal& sig : scene.signals) paid += sig.claimed ? 0.0 : sig.credits;
    for (size_t i = 0; i < scene.signals.size(); ++i) {
      scene.position = {scene.signals[i].x, scene.signals[i].y, scene.signals[i].z};
      updateLocalScene(g, scene, LocalInput{}, 0.0);
      EXPECT_TRUE(scene.signals[i].claimed);
      EXPECT_TRUE(g.localRadioClaimed(star, static_cast<int>(i)));
    }
    EXPECT_NEAR(g.agents[0].credits - credits0, paid, 1e-9);
    // The same star built again: every signal is claimed and pays nothing.
    LocalScene again;
    buildLocalScene(g, star, again);
    ASSERT_EQ(again.signals.size(), scene.signals.size());
    const double credits1 = g.agents[0].credits;
    for (const LocalSignal& sig : again.signals) {
      EXPECT_TRUE(sig.claimed);
      again.position = {sig.x, sig.y, sig.z};
      updateLocalScene(g, again, LocalInput{}, 0.0);
    }
    EXPECT_EQ(g.agents[0].credits, credits1);
  }
  // A signal beyond the 32 a star can remember is claimed in its scene only.
  Mine m;
  for (int i = 0; i < 33; ++i) m.scene.signals.push_back(signalAt(1e6, 0));
  m.scene.signals.back().x = 0.0;
  m.step(0.0);
  EXPECT_TRUE(m.scene.signals.back().claimed);
  EXPECT_TRUE(m.game.localClaims.empty());
}

// ---- the local smoke run --------------------------------------------------------------------

// The twelve frames of `--localsmoke`: fire held throughout, mining toggled
// in the first frame, thrust from the fifth and warp from the seventh, the
// ship starting 4 units from the first rock of the start star.
TEST(LocalSmokeRun, TwelveFramesDrillShootAndWarp) {
  if (kSeed42WorldSkipped) GTEST_SKIP() << "the seed-42 world is set up in the optimised build";
  Game game = seed42World();
  const int star = game.agents[static_cast<size_t>(game.playerAgent)].star;
  LocalScene scene;
  buildLocalScene(game, std::max(star, 0), scene);
  scene.active = true;
  ASSERT_FALSE(scene.rocks.empty());
  scene.position = {scene.rocks[0].x + 4.0, scene.rocks[0].y, scene.rocks[0].z};
  const double ore0 = scene.rocks[0].ore;
  const double hold0 = shipCargoMass(game.agents[static_cast<size_t>(game.playerAgent)].ship);
  bool shot = false;
  for (int frame = 0; frame < 12; ++frame) {
    LocalInput in;
    in.fire = true;
    in.toggleMining = frame == 0;
    in.thrust = frame > 3;
    in.warp = frame > 5;
    updateLocalScene(game, scene, in, 0.010);
    EXPECT_EQ(scene.warp, frame >= 6) << frame;
    shot = shot || !scene.projectiles.empty();
    if (frame == 0) {
      EXPECT_EQ(scene.miningRock, 0);
      const int e = scene.rocks[0].element;
      EXPECT_EQ(scene.alert, std::string("MINING ") + elementDefinitions()[static_cast<size_t>(e)].symbol + " " +
                                 rockClassWord(rockClass(e)));
      EXPECT_LT(scene.rocks[0].ore, ore0);
    }
  }
  EXPECT_TRUE(shot);
  EXPECT_FALSE(scene.destroyed);
  // Six plain frames of 10 ms, then six under warp of 0.6 world seconds each.
  EXPECT_NEAR(scene.time, 6 * 0.01 + 6 * 0.6, 1e-9);
  EXPECT_LT(scene.rocks[0].ore, ore0);
  EXPECT_GT(shipCargoMass(game.agents[static_cast<size_t>(game.playerAgent)].ship), hold0);
}

}  // namespace
