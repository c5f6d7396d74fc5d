// First flights in generated systems: from the start, with the stick held
// forward or left alone, a new pilot lives through the first minute unless
// pirates shoot the ship down; a collision warning leaves time to brake; and
// a pilot who reads only the screen docks in most systems, and one who
// flies by the top view finds a station above the plane by the height the
// approach line tells. Time is the scene's own clock, stepped by fixed
// values. Then what the pilot sees of it: the start facing the star, a loss
// and a docking, in both languages at two window sizes (with
// VANTORELLIS_HUD_PNG set to a folder the frames are written there as PNG
// files).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "frame_checks.h"
#include "game/game.h"
#include "local/localdraw.h"
#include "local/localdraw_hudkit.h"
#include "local/localgen.h"
#include "local/localsim.h"
#include "tests/built_world.h"
#include "text/draw_record.h"
#include "text/i18n.h"
#include "text/render2d.h"

namespace {

constexpr int FIRST_FLIGHT_SYSTEMS = 50;

// A generated world of 200 stars; its first 50 systems are flown.
const Game& firstFlightWorld() { return builtWorld<7, 200>(); }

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

// The pilots' stick: yaw and pitch toward the point `to` (from the ship)
// while the nose is more than 0.03 rad off it; `aimed` within 0.2 rad.
LocalInput steerToward(const LocalScene& s, const LocalVec& to, bool& aimed) {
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
  aimed = std::atan2(std::hypot(x, y), z) < 0.2;
  return in;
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
    bool aimed = false;
    LocalInput in = steerToward(s, LocalVec{b.x - s.position[0], b.y - s.position[1], b.z - s.position[2]}, aimed);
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

namespace {

using framechecks::LocalCanvas;
using framechecks::litIn;
using framechecks::savePng;
using framechecks::showsText;
using testing_text::Rgba;

struct FirstLookLang {
  explicit FirstLookLang(I18N::Lang l) { I18N::setLang(l); }
  ~FirstLookLang() { I18N::setLang(I18N::Lang::English); }
};

// The scene of the player's own star in the generated world, as built.
struct FirstLook {
  Game game = firstFlightWorld();
  LocalScene scene;
  int station = -1;
  FirstLook() {
    buildLocalScene(game, game.agents[static_cast<std::size_t>(game.playerAgent)].star, scene);
    for (std::size_t i = 0; i < scene.bodies.size(); ++i)
      if (scene.bodies[i].kind == LocalBodyKind::Station) station = static_cast<int>(i);
  }
  void face(double x, double y, double z) {
    const double dx = x - scene.position[0], dy = y - scene.position[1], dz = z - scene.position[2];
    const double d = std::hypot(dx, dy, dz);
    scene.forward = {dx / d, dy / d, dz / d};
    scene.up = {0.0, 0.0, 1.0};
  }
  void draw(LocalCanvas& c) {
    const LocalVec eye = localViewPoint(scene);
    const LocalCamera cam = localFrameCamera(eye.data(), scene.forward.data(), scene.up.data(), false, 0.8, 0.6,
                                             c.width());
    renderLocalScene(c.r(), game, scene, cam.view, cam.basis, c.width(), c.height());
  }
};

std::string firstLookName(const char* what, int w, I18N::Lang lang) {
  return std::string("first_") + what + "_" + std::to_string(w) + (lang == I18N::Lang::Russian ? "_ru" : "_en") +
         ".png";
}

// The pixels the two canvases differ in, as a box; empty (w 0) when none.
SDL_Rect firstLookDiff(LocalCanvas& a, LocalCanvas& b, const SDL_Rect& within) {
  int x0 = within.x + within.w, y0 = within.y + within.h, x1 = within.x - 1, y1 = within.y - 1;
  for (int y = within.y; y < within.y + within.h; ++y)
    for (int x = within.x; x < within.x + within.w; ++x)
      if (!(a.at(x, y) == b.at(x, y)))
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  return x1 < x0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

const std::pair<int, int> FIRST_LOOK_SIZES[] = {{1200, 900}, {800, 600}};
const I18N::Lang FIRST_LOOK_LANGS[] = {I18N::Lang::English, I18N::Lang::Russian};

}  // namespace

TEST(LocalFirstLook, TheStartFacingTheStarReadsOverItsDisc) {
  for (const I18N::Lang lang : FIRST_LOOK_LANGS) {
    const FirstLookLang guard(lang);
    for (const auto& [w, h] : FIRST_LOOK_SIZES) {
      SCOPED_TRACE(firstLookName("start", w, lang));
      FirstLook f;
      ASSERT_GE(f.station, 0);
      {
        // As built: the star ahead on the left, the nose past it.
        LocalCanvas c(w, h);
        f.draw(c);
        savePng(c, firstLookName("start", w, lang));
        EXPECT_TRUE(litIn(c, 0, h / 4, w / 2 - 60, 3 * h / 4));  // the star's disc on the left
      }
      // Turned square on the star, its disc filling the middle, with the
      // danger alert, both prompts and a law ship hunting the player there.
      f.face(0.0, 0.0, 0.0);
      f.scene.alert = "!!! DANGER: STAR PROXIMITY !!!";
      f.scene.alertTimer = 0.2;
      f.scene.dockableBody = f.station;
      f.scene.rocks.resize(1);
      f.scene.rocks[0].ore = 40.0;
      f.scene.minableRock = 0;
      LocalCraft hunter;
      hunter.role = LocalCraftRole::Patrol;
      hunter.mode = LocalCraftMode::Attack;
      hunter.target = LOCAL_TARGET_PLAYER;
      hunter.hull = hunter.maxHull = 40.0;
      hunter.label = "MILITARY";
      const double k = 0.6;  // 60 % of the way to the star, in front of its disc
      hunter.x = k * 0.0 + (1 - k) * f.scene.position[0] + 20.0;
      hunter.y = (1 - k) * f.scene.position[1] - 15.0;
      hunter.z = (1 - k) * f.scene.position[2] + 10.0;
      f.scene.craft = {hunter};
      LocalCanvas c(w, h);
      f.draw(c);
      savePng(c, firstLookName("star", w, lang));
      // Cream everywhere behind the top line, yet the line's panel is dark
      // and the text shows as drawn.
      const std::string alert = "!!! DANGER: STAR PROXIMITY !!!";
      const int tw = UI::textWidth(alert, 2);
      int line = -1;  // at the top, or below the location panel where it would run under it
      for (int y = 0; y < h / 3 && line < 0; ++y)
        if (showsText(c, w / 2 - tw / 2, y, alert, UI::P::text, 2)) line = y;
      ASSERT_GE(line, 24);
      if (w == 1200) {
        EXPECT_EQ(line, 24);
      }
      const Rgba under = c.at(w / 2 - tw / 2 - 5, line + 6);
      EXPECT_LT(under.r + under.g + under.b, 200) << int(under.r) << "," << int(under.g) << "," << int(under.b);
      // The law ship's words are outlined: dark pixels hug them.
      const LocalCamera cam = localFrameCamera(f.scene.position.data(), f.scene.forward.data(), f.scene.up.data(),
                                               false, 0.8, 0.6, w);
      const ProjectedPoint hp = projectPointWithBasis(hunter.x, hunter.y, hunter.z, w, h, cam.view, cam.basis);
      int dark = 0;
      for (int y = hp.y - 70; y < hp.y; ++y)
        for (int x = hp.x - 60; x < hp.x + 60; ++x) {
          const Rgba p = c.at(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
          dark += p.r + p.g + p.b < 90;
        }
      EXPECT_GT(dark, 40);
    }
  }
}

TEST(LocalFirstLook, PromptsKeepClearOfTheFlightPanelAndTheRadar) {
  for (const I18N::Lang lang : FIRST_LOOK_LANGS) {
    const FirstLookLang guard(lang);
    for (const auto& [w, h] : FIRST_LOOK_SIZES) {
      SCOPED_TRACE(firstLookName("prompts", w, lang));
      FirstLook f;
      f.scene.bodies.clear();  // nothing but the HUD over black
      f.scene.craft.clear();
      f.scene.signals.clear();
      f.scene.hasStar = false;
      f.scene.nebulaDensity = 0.0;
      f.scene.rocks.resize(1);
      f.scene.rocks[0].x = f.scene.rocks[0].y = 1e6;  // out of sight
      LocalCanvas bare(w, h);
      f.draw(bare);
      // Every prompt at once: the drilling readout (while drilling) and a
      // long docking prompt; then the drilling prompt instead of the readout.
      LocalBody dock;
      dock.dockable = true;
      dock.name = "ZAVRALINSKAYA PRIMA STATION";
      dock.x = dock.y = 1e6;
      f.scene.bodies = {dock};
      f.scene.dockableBody = 0;
      f.scene.rocks[0].ore = 80.0;
      for (const bool drilling : {true, false}) {
        f.scene.miningRock = drilling ? 0 : -1;
        f.scene.minableRock = drilling ? -1 : 0;
        LocalCanvas c(w, h);
        f.draw(c);
        if (drilling) savePng(c, firstLookName("prompts", w, lang));
        const SDL_Rect flight{12, h - 130, 236, 104}, radar{w - 166, h - 230, 154, 178};
        EXPECT_EQ(firstLookDiff(bare, c, flight).w, 0);
        EXPECT_EQ(firstLookDiff(bare, c, radar).w, 0);
        const SDL_Rect drawn = firstLookDiff(bare, c, SDL_Rect{0, 0, w, h});
        EXPECT_GT(drawn.w, 300);
        EXPECT_GE(drawn.h, 2 * 26);  // two lines, neither over the other
      }
    }
  }
}

TEST(LocalFirstLook, ALossShowsItsExplosionAndAlert) {
  for (const I18N::Lang lang : FIRST_LOOK_LANGS) {
    const FirstLookLang guard(lang);
    for (const auto& [w, h] : FIRST_LOOK_SIZES) {
      SCOPED_TRACE(firstLookName("loss", w, lang));
      FirstLook f;
      // Turned on the star and flown in at full thrust; the wreck drifts on
      // for a few frames.
      f.face(0.0, 0.0, 0.0);
      LocalInput in;
      in.thrust = true;
      for (int frame = 0; frame < 600 && !f.scene.destroyed; ++frame) updateLocalScene(f.game, f.scene, in, 0.05);
      ASSERT_TRUE(f.scene.destroyed);
      // The wreck rests on the star's surface; 0.4 s on, the view has drawn
      // back from it.
      EXPECT_NEAR(std::hypot(f.scene.position[0], f.scene.position[1], f.scene.position[2]),
                  f.scene.starRadius + 1.0, 1e-6);
      for (int frame = 0; frame < 8; ++frame) updateLocalScene(f.game, f.scene, LocalInput{}, 0.05);
      LocalCanvas c(w, h);
      f.draw(c);
      savePng(c, firstLookName("loss", w, lang));
      const std::string alert = "FATAL COLLISION";
      EXPECT_TRUE(showsText(c, w / 2 - UI::textWidth(alert, 2) / 2, 24, alert, UI::P::text, 2));
      EXPECT_TRUE(showsText(c, 20, h - 58 - localhud::bottomPanelsLift(w), "HULL 0/" + std::to_string(static_cast<int>(
                                                        f.game.agents[f.game.playerAgent].ship.maxHull)),
                            UI::P::text, 1));
      // The fireball's ring and debris about the middle of the view: the
      // same frame without them differs there.
      LocalScene calm = f.scene;
      calm.fx.clear();
      std::swap(calm, f.scene);
      LocalCanvas without(w, h);
      f.draw(without);
      std::swap(calm, f.scene);
      const SDL_Rect fire = firstLookDiff(c, without, SDL_Rect{w / 2 - 150, h / 2 - 150, 300, 300});
      EXPECT_GT(fire.w * fire.h, 40 * 40);
    }
  }
}

TEST(LocalFirstLook, TheDockingApproachShowsTheDistanceThenThePrompt) {
  for (const I18N::Lang lang : FIRST_LOOK_LANGS) {
    const FirstLookLang guard(lang);
    for (const auto& [w, h] : FIRST_LOOK_SIZES) {
      FirstLook f;
      ASSERT_GE(f.station, 0);
      const LocalBody& st = f.scene.bodies[static_cast<std::size_t>(f.station)];
      for (const double gap : {120.0, 15.0}) {
        SCOPED_TRACE(firstLookName(gap > 26.0 ? "approach" : "dock", w, lang));
        // Out from the station on the side away from the star, facing it.
        const double d = std::hypot(st.x, st.y, st.z);
        const double out = st.radius + gap;
        f.scene.position = {st.x * (1 + out / d), st.y * (1 + out / d), st.z * (1 + out / d)};
        f.face(st.x, st.y, st.z);
        f.scene.craft.clear();
        updateLocalScene(f.game, f.scene, LocalInput{}, 0.0);
        LocalCanvas c(w, h);
        f.draw(c);
        savePng(c, firstLookName(gap > 26.0 ? "approach" : "dock", w, lang));
        char text[192];
        if (gap > 26.0) {
          ASSERT_EQ(f.scene.dockableBody, -1);
          std::snprintf(text, sizeof text, "DOCK %s  DIST %.0F LU", st.name.c_str(), gap - LOCAL_DOCK_REACH);
        } else {
          ASSERT_EQ(f.scene.dockableBody, f.station);
          std::snprintf(text, sizeof text, "PRESS K TO DOCK %s", st.name.c_str());
        }
        // In its place above the bottom edge, or lifted above the radar
        // where it would run under it.
        int line = -1;
        for (int y = h - 152; y > h / 4 && line < 0; --y)
          if (showsText(c, w / 2 - UI::textWidth(text, 2) / 2, y, text, UI::P::green, 2)) line = y;
        EXPECT_GT(line, h / 4) << text;
        if (w == 1200) {
          EXPECT_EQ(line, h - 152) << text;
        }
      }
    }
  }
}

namespace {

// The station of the scene (the only body to dock at) lifted `height` units
// above the plane and held still there, and the ship 300 units out from it
// along the plane, level.
void liftStation(FirstLook& f, double height) {
  for (LocalBody& b : f.scene.bodies) b.dockable = false;
  LocalBody& st = f.scene.bodies[static_cast<std::size_t>(f.station)];
  st.dockable = true;
  st.angularSpeed = 0.0;
  st.phase = 0.5 * std::numbers::pi;
  st.inclination = std::asin(height / st.orbitRadius);
  localPlaceBody(f.scene.bodies, st, f.scene.time);
  f.scene.position = {0.0, st.y + 300.0, 0.0};
  f.scene.forward = {0.0, -1.0, 0.0};
  f.scene.up = {0.0, 0.0, 1.0};
  f.scene.craft.clear();
}

// The texts the HUD draws this frame.
std::vector<std::string> hudTexts(FirstLook& f, int w, int h) {
  LocalCanvas c(w, h);
  UI::DrawRecording recording;
  f.draw(c);
  std::vector<std::string> texts;
  for (const UI::DrawnItem& d : recording.items())
    if (d.kind == UI::DrawnItem::Text) texts.push_back(d.text);
  return texts;
}

}  // namespace

// The approach line tells how far above or below the ship the station
// lies, in either language, when that is 10 units or more.
TEST(LocalFirstLook, TheApproachLineTellsTheStationsHeight) {
  const struct {
    double dz;           // the station's centre over the ship
    const char* height;  // what the line ends in ("" nothing)
    const char* russian;
  } cases[] = {
      {40.0, "  ABOVE 40", "ВЫШЕ 40"},
      {-40.0, "  BELOW 40", "НИЖЕ 40"},
      {5.0, "", nullptr},
  };
  for (const I18N::Lang lang : FIRST_LOOK_LANGS) {
    const FirstLookLang guard(lang);
    for (const auto& k : cases) {
      SCOPED_TRACE(std::to_string(k.dz) + (lang == I18N::Lang::Russian ? " ru" : " en"));
      FirstLook f;
      ASSERT_GE(f.station, 0);
      const LocalBody& st = f.scene.bodies[static_cast<std::size_t>(f.station)];
      // 60 units out from the station along +x, k.dz below its centre.
      f.scene.position = {st.x + 60.0, st.y, st.z - k.dz};
      f.face(st.x, st.y, st.z);
      f.scene.craft.clear();
      updateLocalScene(f.game, f.scene, LocalInput{}, 0.0);
      const double gap = std::hypot(60.0, k.dz) - st.radius - LOCAL_DOCK_REACH;
      char text[192];
      std::snprintf(text, sizeof text, "DOCK %s  DIST %.0F LU%s", st.name.c_str(), gap, k.height);
      LocalCanvas c(1200, 900);
      f.draw(c);
      savePng(c, std::string("first_height_") + std::to_string(static_cast<int>(k.dz)) +
                     (lang == I18N::Lang::Russian ? "_ru" : "_en") + ".png");
      EXPECT_TRUE(showsText(c, 600 - UI::textWidth(text, 2) / 2, 900 - 152, text, UI::P::green, 2)) << text;
      if (lang == I18N::Lang::Russian && k.russian) {
        const std::string shown = I18N::tr(text);
        EXPECT_NE(shown.find(k.russian), std::string::npos) << shown;
        EXPECT_EQ(shown.find("ABOVE"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("BELOW"), std::string::npos) << shown;
      }
    }
  }
}

// A pilot who flies by the top view: it steers level to where the station
// lies on the plane, climbs or dives only as far as the approach line on
// the screen tells it, brakes to a crawl while that line shows and presses
// K at the prompt. A station lifted 60 units above the plane (beyond the
// docking reach straight under it) is docked at within a minute.
TEST(LocalFirstLook, AStationAboveThePlaneIsFoundByItsHeightOnTheApproachLine) {
  for (const double lift : {60.0, -60.0}) {
    SCOPED_TRACE(lift);
    FirstLook f;
    ASSERT_GE(f.station, 0);
    liftStation(f, lift);
    const LocalBody& st = f.scene.bodies[static_cast<std::size_t>(f.station)];
    constexpr double DT = 0.05, CRAWL = 10.0;
    double climb = 0.0;  // what the line last told, from where the ship was then
    double toldAtZ = f.scene.position[2];
    bool near = false, prompt = false, docked = false;
    for (int frame = 0; frame < 1200 && !docked && !f.scene.destroyed; ++frame) {
      if (frame % 5 == 0) {  // the pilot reads the screen four times a second
        near = prompt = false;
        for (const std::string& t : hudTexts(f, 800, 600)) {
          prompt = prompt || t.rfind("PRESS K TO DOCK", 0) == 0;
          if (t.rfind("DOCK ", 0) != 0) continue;
          near = true;
          int n = 0;
          const std::size_t above = t.find("ABOVE "), below = t.find("BELOW ");
          if (above != std::string::npos && std::sscanf(t.c_str() + above + 6, "%d", &n) == 1) climb = n;
          if (below != std::string::npos && std::sscanf(t.c_str() + below + 6, "%d", &n) == 1) climb = -n;
          toldAtZ = f.scene.position[2];
        }
      }
      // The goal: the station's place on the plane at the height told.
      const LocalVec to{st.x - f.scene.position[0], st.y - f.scene.position[1],
                        toldAtZ + climb - f.scene.position[2]};
      bool aimed = false;
      LocalInput in = steerToward(f.scene, to, aimed);
      const double speed = std::hypot(f.scene.velocity[0], f.scene.velocity[1], f.scene.velocity[2]);
      in.dock = prompt;
      in.brake = near && speed > CRAWL;
      in.thrust = !in.brake && aimed && std::hypot(to[0], to[1], to[2]) > 2.0;
      if (!aimed || std::hypot(to[0], to[1], to[2]) <= 2.0) in.brake = speed > 0.5;
      docked = updateLocalScene(f.game, f.scene, in, DT) >= 0;
    }
    EXPECT_TRUE(docked) << "the ship ended " << std::hypot(st.x - f.scene.position[0], st.y - f.scene.position[1])
                        << " units from the station on the plane, the station " << st.z - f.scene.position[2]
                        << " units above it";
  }
}
