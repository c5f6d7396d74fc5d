// First flights in generated systems: from the start, with the stick held
// forward or left alone, a new pilot lives through the first minute unless
// pirates shoot the ship down; a collision warning leaves time to brake; and
// a pilot who reads only the screen docks in most systems. Time is the
// scene's own clock, stepped by fixed values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "game/game.h"
#include "local/localgen.h"
#include "local/localsim.h"

namespace {

constexpr int FIRST_FLIGHT_SYSTEMS = 50;

// A generated world of 200 stars; its first 50 systems are flown.
const Game& firstFlightWorld() {
  static const Game* g = [] {
    auto* w = new Game();
    w->seed = 7;
    w->init(200, 1);
    return w;
  }();
  return *g;
}

// The ship's limits: the world's own starting hull (60 units/s) or the
// fastest hull (140 units/s, acceleration 49).
void firstFlightHull(LocalScene& s, double topSpeed) {
  s.maxSpeed = topSpeed;
  s.acceleration = 0.35 * topSpeed;
}

// The start as it was: 2.8 star radii out on +x, the nose on the star.
void starFacingStart(LocalScene& s) {
  s.position = {2.8 * s.starRadius, 0.0, 0.0};
  s.forward = {-1.0, 0.0, 0.0};
  s.up = {0.0, 0.0, 1.0};
}

bool firstFlightDanger(const LocalScene& s) { return s.alertTimer > 0.0 && s.alert.rfind("!!! DANGER", 0) == 0; }

struct FirstFlightEnd {
  bool lost = false;
  bool crashed = false;  // lost against the star or a body (not to shots)
};

// 60 seconds at a fixed 0.1 s a frame: thrust held (and the brake once
// `brakeAfter` seconds have passed since the first danger alert, when it is
// not negative) or nothing at all.
FirstFlightEnd flyFirstMinute(Game& g, LocalScene& s, bool thrust, double brakeAfter = -1.0) {
  double warnedAt = -1.0;
  for (int frame = 0; frame < 600 && !s.destroyed; ++frame) {
    LocalInput in;
    in.thrust = thrust;
    if (warnedAt >= 0.0 && s.realTime - warnedAt >= brakeAfter) in.thrust = false, in.brake = true;
    updateLocalScene(g, s, in, 0.1);
    if (brakeAfter >= 0.0 && warnedAt < 0.0 && firstFlightDanger(s)) warnedAt = s.realTime;
  }
  FirstFlightEnd end;
  end.lost = s.destroyed;
  end.crashed = s.destroyed && s.alert == "FATAL COLLISION";
  return end;
}

struct FirstFlightCount {
  int lost = 0, crashed = 0;
};

// The start's pose: as built, as it was (`oldStart`), or at the built
// position with the nose on the star (`atStar`).
FirstFlightCount countFirstFlights(double topSpeed, bool oldStart, bool thrust, double brakeAfter = -1.0,
                                   bool atStar = false) {
  FirstFlightCount n;
  for (int star = 0; star < FIRST_FLIGHT_SYSTEMS; ++star) {
    Game g = firstFlightWorld();
    LocalScene s;
    buildLocalScene(g, star, s);
    firstFlightHull(s, topSpeed);
    if (oldStart) starFacingStart(s);
    if (atStar) {
      const double d = std::hypot(s.position[0], s.position[1], s.position[2]);
      s.forward = {-s.position[0] / d, -s.position[1] / d, -s.position[2] / d};
    }
    const FirstFlightEnd end = flyFirstMinute(g, s, thrust, brakeAfter);
    n.lost += end.lost;
    n.crashed += end.crashed;
  }
  return n;
}

}  // namespace

TEST(LocalFirstFlight, FromTheStartStraightOnMissesTheStarAndEveryBody) {
  for (const double speed : {60.0, 140.0}) {
    const FirstFlightCount oldThrust = countFirstFlights(speed, true, true);
    const FirstFlightCount newThrust = countFirstFlights(speed, false, true);
    const FirstFlightCount oldIdle = countFirstFlights(speed, true, false);
    const FirstFlightCount newIdle = countFirstFlights(speed, false, false);
    std::printf(
        "top speed %.0f, ships lost within 60 s of %d systems (of them crashed): full thrust %d (%d) from the "
        "star-facing start, %d (%d) from the start; no input %d (%d) and %d (%d)\n",
        speed, FIRST_FLIGHT_SYSTEMS, oldThrust.lost, oldThrust.crashed, newThrust.lost, newThrust.crashed,
        oldIdle.lost, oldIdle.crashed, newIdle.lost, newIdle.crashed);
    // Facing the star, full thrust ends in it nearly everywhere.
    EXPECT_GE(oldThrust.crashed, FIRST_FLIGHT_SYSTEMS - 2) << speed;
    // From the start, no crash at all, held forward or left alone; what is
    // lost is lost to pirates' fire.
    EXPECT_EQ(newThrust.crashed, 0) << speed;
    EXPECT_EQ(newIdle.crashed, 0) << speed;
    EXPECT_LT(newThrust.lost, FIRST_FLIGHT_SYSTEMS / 2) << speed;
  }
}

TEST(LocalFirstFlight, TheFirstWarningOnACollisionCourseLeavesTimeToBrake) {
  // Full thrust at the star from the start's position; half a second after
  // the first danger alert the pilot lets go and brakes, and stops short.
  for (const double speed : {60.0, 140.0}) {
    const FirstFlightCount n = countFirstFlights(speed, false, true, 0.5, true);
    EXPECT_EQ(n.crashed, 0) << speed;
  }
}

namespace {

// What the screen shows of docking: the prompt, and (unless `approachShown`
// is off, as the screen was before) the distance still to fly while it is
// within braking reach.
struct DockCues {
  bool prompt = false, near = false;
};
DockCues dockCuesShown(const LocalScene& s, bool approachShown) {
  DockCues c;
  c.prompt = s.dockableBody >= 0;
  c.near = c.prompt || (approachShown && localDockApproach(s).body >= 0);
  return c;
}

// The scripted pilot: it turns toward the nearest dockable body (the one
// the green marker points at), thrusts while it points there, brakes to a
// crawl once the screen shows it near and presses K once the prompt shows,
// each a quarter of a second after seeing the cue. 20 frames a second for
// at most 60 seconds; true when it docked.
bool pilotDocks(Game& g, LocalScene& s, bool approachShown) {
  constexpr double REACTION = 0.25, DT = 0.05, CRAWL = 15.0;
  double promptSince = -1.0, nearSince = -1.0;
  DockCues seen;
  for (int frame = 0; frame < 1200; ++frame) {
    int target = -1;
    double best = 0.0;
    for (std::size_t i = 0; i < s.bodies.size(); ++i) {
      const LocalBody& b = s.bodies[i];
      const double d = std::hypot(b.x - s.position[0], b.y - s.position[1], b.z - s.position[2]);
      if (b.dockable && (target < 0 || d < best)) target = static_cast<int>(i), best = d;
    }
    if (target < 0) return false;
    const LocalBody& b = s.bodies[static_cast<std::size_t>(target)];
    const LocalVec to{b.x - s.position[0], b.y - s.position[1], b.z - s.position[2]};
    const LocalVec& f = s.forward;
    const LocalVec& u = s.up;
    const LocalVec right{f[1] * u[2] - f[2] * u[1], f[2] * u[0] - f[0] * u[2], f[0] * u[1] - f[1] * u[0]};
    const auto along = [&](const LocalVec& axis) { return to[0] * axis[0] + to[1] * axis[1] + to[2] * axis[2]; };
    const double x = along(right), y = along(u), z = along(f);
    LocalInput in;
    in.yawRight = std::atan2(x, z) > 0.03;
    in.yawLeft = std::atan2(x, z) < -0.03;
    in.pitchUp = std::atan2(y, z) > 0.03;
    in.pitchDown = std::atan2(y, z) < -0.03;
    const bool aimed = std::atan2(std::hypot(x, y), z) < 0.2;
    promptSince = seen.prompt ? (promptSince < 0.0 ? s.realTime : promptSince) : -1.0;
    nearSince = seen.near ? (nearSince < 0.0 ? s.realTime : nearSince) : -1.0;
    const double speed = std::hypot(s.velocity[0], s.velocity[1], s.velocity[2]);
    if (promptSince >= 0.0 && s.realTime - promptSince >= REACTION) {
      in.dock = true;
    } else if (nearSince >= 0.0 && s.realTime - nearSince >= REACTION) {
      in.brake = speed > CRAWL;
      in.thrust = !in.brake && aimed;
    } else {
      in.thrust = aimed;
    }
    if (updateLocalScene(g, s, in, DT) >= 0) return true;
    if (s.destroyed) return false;
    seen = dockCuesShown(s, approachShown);
  }
  return false;
}

}  // namespace

TEST(LocalFirstFlight, AScriptedPilotDocksInMostSystemsWithinAMinute) {
  for (const double speed : {60.0, 140.0}) {
    int docked[2] = {0, 0}, systems = 0;
    for (int star = 0; systems < FIRST_FLIGHT_SYSTEMS && star < firstFlightWorld().starCount(); ++star) {
      LocalScene probe;
      buildLocalScene(firstFlightWorld(), star, probe);
      bool dockable = false;
      for (const LocalBody& b : probe.bodies) dockable = dockable || b.dockable;
      if (!dockable) continue;
      ++systems;
      for (const bool approachShown : {false, true}) {
        Game g = firstFlightWorld();
        LocalScene s;
        buildLocalScene(g, star, s);
        firstFlightHull(s, speed);
        docked[approachShown] += pilotDocks(g, s, approachShown);
      }
    }
    ASSERT_EQ(systems, FIRST_FLIGHT_SYSTEMS);
    std::printf("top speed %.0f: the pilot docked within 60 s in %d of %d systems with the prompt alone, %d with "
                "the approach distance shown\n",
                speed, docked[0], systems, docked[1]);
    EXPECT_GT(docked[1], FIRST_FLIGHT_SYSTEMS / 2) << speed;
  }
}
