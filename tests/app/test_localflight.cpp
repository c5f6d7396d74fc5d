// The main loop's side of local flight: entering and leaving, the frame's
// input, destruction and docking, the fire button and the local smoke run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "app/buttons.h"
#include "app/input.h"
#include "app/localflight.h"
#include "app/mainloop.h"
#include "app/title.h"
#include "game/game.h"
#include "local/localgen.h"
#include "local/localsim.h"
#include "sdl_window.h"
#include "small_world.h"
#include "text/i18n.h"
#include "text/render2d.h"

namespace {

SDL_Event keyDown(int sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  return e;
}

void sendLocal(Game& g, AppState& app, const SDL_Event& e) {
  UI::MouseState m;
  handleEvent(g, app, e, m);
}

Agent& player(Game& g) { return g.agents[static_cast<std::size_t>(g.playerAgent)]; }

}  // namespace

TEST(LocalFlight, EnteringChoosesTheStarOfThePlayersShip) {
  Game g = smallWorld();
  AppState app = initialAppState(g, false, false, 1200, 900);
  const int home = player(g).star;
  ASSERT_GE(home, 0);
  app.selectedStar = home == 0 ? 1 : 0;  // the selection does not count while there is a ship
  sendLocal(g, app, keyDown(SDLK_l));
  EXPECT_TRUE(app.local.active);
  EXPECT_EQ(app.local.star, home);
  EXPECT_TRUE(app.local.hasStar);
  EXPECT_TRUE(g.enteredLocalFlight);
  EXPECT_EQ(g.statusText, "entered local flight");
  EXPECT_EQ(app.titleCounter, 11);

  // In transit: deep space.
  Game t = smallWorld();
  AppState a2 = initialAppState(t, false, false, 1200, 900);
  player(t).ship.inTransit = true;
  runButtonAction(t, a2, ButtonAction::EnterLocal);
  EXPECT_TRUE(a2.local.active);
  EXPECT_EQ(a2.local.star, -1);
  EXPECT_FALSE(a2.local.hasStar);

  // Without a player ship: the selected star, or deep space.
  Game n = smallWorld();
  n.playerAgent = -1;
  AppState a3 = initialAppState(n, false, false, 1200, 900);
  a3.selectedStar = 7;
  enterLocalFlight(n, a3);
  EXPECT_EQ(a3.local.star, 7);
  leaveLocalFlight(a3);
  a3.selectedStar = -1;
  enterLocalFlight(n, a3);
  EXPECT_TRUE(a3.local.active);
  EXPECT_EQ(a3.local.star, -1);
}

// L, the EXIT button and ESC all leave local flight the same way: the
// default scene, "exited local flight" on the status line (both languages)
// and the title refreshed to say it; a lost ship's wreck ends in the escape
// pod whichever of them ends it.
TEST(LocalFlight, EveryWayOutLeavesTheDefaultScene) {
  struct Case {
    const char* name;
    void (*leave)(Game&, AppState&);
  } cases[] = {
      {"L", [](Game& g, AppState& a) { sendLocal(g, a, keyDown(SDLK_l)); }},
      {"L EXIT", [](Game& g, AppState& a) { runButtonAction(g, a, ButtonAction::ExitLocal); }},
      {"ESC", [](Game& g, AppState& a) { sendLocal(g, a, keyDown(SDLK_ESCAPE)); }},
  };
  for (const Case& c : cases) {
    for (const bool wreck : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (wreck ? " from a wreck" : ""));
      Game g = smallWorld();
      AppState app = initialAppState(g, false, false, 1200, 900);
      enterLocalFlight(g, app);
      app.local.destroyed = wreck;
      app.titleCounter = 0;
      c.leave(g, app);
      EXPECT_EQ(app.local, LocalScene{});
      const std::string said = wreck ? "ship destroyed - using escape pod" : "exited local flight";
      EXPECT_EQ(g.statusText, said);
      EXPECT_EQ(app.titleCounter, AppState::TITLE_FRAMES - 1);
      EXPECT_NE(buildWindowTitle(g, app).find(said), std::string::npos);
      if (!wreck) {
        I18N::setLang(I18N::Lang::Russian);
        EXPECT_EQ(I18N::tr(g.statusText), "ВЫХОД ИЗ МЕСТНОГО ПОЛЁТА");
        I18N::setLang(I18N::Lang::English);
      }
    }
  }
}

TEST(LocalFlight, TheGameClockStandsStillAndDockingOpensTheTradeWindow) {
  Game g = smallWorld();
  AppState app = initialAppState(g, true, false, 1200, 900);  // clock running
  enterLocalFlight(g, app);
  const double years = g.time;
  int station = -1;
  for (std::size_t i = 0; i < app.local.bodies.size(); ++i)
    if (app.local.bodies[i].kind == LocalBodyKind::Station) station = static_cast<int>(i);
  ASSERT_GE(station, 0);
  stepFrame(g, app, 0.02, 0);
  EXPECT_EQ(g.time, years);
  EXPECT_TRUE(app.local.active);
  EXPECT_GT(app.local.realTime, 0.0);

  const LocalBody& b = app.local.bodies[static_cast<std::size_t>(station)];
  app.local.position = {b.x + b.radius + 6.0, b.y, b.z};
  app.local.velocity = {0.0, 0.0, 0.0};
  app.selectedStar = -1;
  app.pendingDock = true;
  const int star = app.local.star;
  stepFrame(g, app, 0.001, 0);
  EXPECT_FALSE(app.local.active);
  EXPECT_EQ(app.selectedStar, star);
  EXPECT_EQ(g.statusText, "docked - market open");
  ASSERT_FALSE(app.windows.windows.empty());
  EXPECT_EQ(app.windows.windows.back().kind, UI::WindowKind::Trade);
  EXPECT_EQ(app.windows.windows.back().star, star);
  EXPECT_FALSE(app.pendingDock);
}

// K far from anything that docks and M far from any rock with ore say why
// nothing happened, on the scene's alert line and the status line, in both
// languages; local flight goes on. Near a rock, M drills instead.
TEST(LocalFlight, KAndMWithNothingInReachSaySo) {
  struct Case {
    SDL_Keycode key;
    bool nearRock;
    const char* status;
    const char* russian;
  };
  const Case cases[] = {
      {SDLK_k, false, "nothing to dock within reach", "РЯДОМ НЕТ НИЧЕГО ДЛЯ СТЫКОВКИ"},
      {SDLK_m, false, "no rock to mine within reach", "РЯДОМ НЕТ ГЛЫБЫ ДЛЯ ДОБЫЧИ"},
      {SDLK_m, true, "entered local flight", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(SDL_GetKeyName(c.key)) + (c.nearRock ? " near a rock" : " far from everything"));
    Game g = smallWorld();
    AppState app = initialAppState(g, false, false, 1200, 900);
    enterLocalFlight(g, app);
    app.local.position = {1e5, 0.0, 0.0};
    app.local.velocity = {0.0, 0.0, 0.0};
    if (c.nearRock) {  // 10 units ahead on its orbit
      LocalRock rock;
      rock.x = rock.orbitRadius = 1e5 + 10.0;
      rock.radius = 5.0;
      rock.element = 25;
      rock.ore = 1000.0;
      app.local.rocks = {rock};
    }
    g.statusText = "entered local flight";
    sendLocal(g, app, keyDown(c.key));
    stepFrame(g, app, 0.001, 0);
    EXPECT_TRUE(app.local.active);
    EXPECT_TRUE(app.windows.windows.empty());
    EXPECT_EQ(g.statusText, c.status);
    if (c.russian == nullptr) {
      EXPECT_EQ(app.local.miningRock, 0);
      continue;
    }
    EXPECT_EQ(app.local.alert, g.statusText);
    I18N::setLang(I18N::Lang::Russian);
    EXPECT_EQ(I18N::tr(g.statusText), c.russian);
    I18N::setLang(I18N::Lang::English);
    // Without the key the status line is left alone.
    g.statusText = "entered local flight";
    stepFrame(g, app, 0.001, 0);
    EXPECT_EQ(g.statusText, "entered local flight");
  }
}

// After docking in local flight, entering it again at that star starts
// beside the body docked at (the station, or the dockable planet): within
// its docking reach, level, at rest, the same each time; elsewhere the
// scene starts where it is built to.
TEST(LocalFlight, EnteringAgainAfterDockingStartsBesideTheBodyDockedAt) {
  const Game& w = smallWorld();
  LocalScene probe;
  buildLocalScene(w, w.agents[static_cast<std::size_t>(w.playerAgent)].star, probe);
  std::vector<int> docks;
  for (std::size_t i = 0; i < probe.bodies.size(); ++i)
    if (probe.bodies[i].dockable) docks.push_back(static_cast<int>(i));
  ASSERT_FALSE(docks.empty());
  for (const int target : docks) {
    SCOPED_TRACE(probe.bodies[static_cast<std::size_t>(target)].name);
    Game g = w;
    AppState app = initialAppState(g, false, false, 1200, 900);
    enterLocalFlight(g, app);
    const LocalScene built = app.local;
    const LocalBody& b = app.local.bodies[static_cast<std::size_t>(target)];
    app.local.position = {b.x + b.radius + 6.0, b.y, b.z};  // in reach of this body alone
    app.pendingDock = true;
    stepFrame(g, app, 0.001, 0);
    ASSERT_FALSE(app.local.active);
    ASSERT_EQ(g.statusText, "docked - market open");

    sendLocal(g, app, keyDown(SDLK_l));
    ASSERT_TRUE(app.local.active);
    const LocalScene first = app.local;
    const LocalBody& at = first.bodies[static_cast<std::size_t>(target)];
    const double gap = std::hypot(first.position[0] - at.x, first.position[1] - at.y, first.position[2] - at.z);
    EXPECT_LE(gap, at.radius + LOCAL_DOCK_REACH);
    EXPECT_GT(gap, at.radius);
    EXPECT_EQ(first.velocity, (LocalVec{0.0, 0.0, 0.0}));
    EXPECT_DOUBLE_EQ(first.forward[2], 0.0);
    EXPECT_EQ(first.up, (LocalVec{0.0, 0.0, 1.0}));
    // The prompt shows at once; K docks again.
    stepFrame(g, app, 0.001, 0);
    EXPECT_EQ(app.local.dockableBody, target);
    // Left and entered again: the same start.
    sendLocal(g, app, keyDown(SDLK_l));
    ASSERT_FALSE(app.local.active);
    sendLocal(g, app, keyDown(SDLK_l));
    EXPECT_EQ(app.local, first);
    // In flight between stars the memory goes: back at the star the scene
    // starts as built.
    leaveLocalFlight(app);
    player(g).ship.inTransit = true;
    enterLocalFlight(g, app);
    EXPECT_EQ(app.local.star, -1);
    leaveLocalFlight(app);
    player(g).ship.inTransit = false;
    enterLocalFlight(g, app);
    EXPECT_EQ(app.local, built);
  }
}

namespace {

// A local flight whose ship is lost in its first frame: shot down while
// drifting at 5 units/s along +x, or (`crash`) inside the star.
void loseShipInTheStar(Game& g, AppState& app, bool crash = false) {
  enterLocalFlight(g, app);
  ASSERT_TRUE(app.local.hasStar);
  player(g).ship.hull = 1e-6;  // one touch ends it
  app.local.shield = 0.0;
  app.local.craft.clear();
  app.local.velocity = {5.0, 0.0, 0.0};
  if (crash) {
    app.local.position = {0.0, 0.0, 0.0};
  } else {
    LocalProjectile shot;
    shot.x = app.local.position[0], shot.y = app.local.position[1], shot.z = app.local.position[2];
    shot.damage = 5.0;
    shot.owner = 1;
    app.local.projectiles = {shot};
  }
  stepFrame(g, app, 0.02, 0);
  ASSERT_TRUE(app.local.destroyed);
}

void expectEscapePod(const Game& g, std::size_t newsBefore) {
  EXPECT_EQ(g.statusText, "ship destroyed - using escape pod");
  ASSERT_EQ(g.news.size(), std::min<std::size_t>(newsBefore + 1, 64));
  EXPECT_EQ(g.news.back().text, "Ship destroyed! Cargo lost, using escape pod.");
  EXPECT_EQ(g.news.back().kind, 2);  // a loss
  const Ship& ship = g.agents[static_cast<std::size_t>(g.playerAgent)].ship;
  EXPECT_EQ(ship.name, "Escape Pod");
  EXPECT_TRUE(ship.cargo.empty());
  EXPECT_EQ(ship.hull, ship.maxHull);
}

}  // namespace

TEST(LocalFlight, AWreckDriftsDeafToTheControlsForThreeRealSecondsThenAnEscapePod) {
  Game g = smallWorld();
  AppState app = initialAppState(g, false, false, 1200, 900);
  const std::size_t news = g.news.size();
  loseShipInTheStar(g, app);
  // The explosion and the alert are there to be drawn.
  EXPECT_TRUE(app.local.active);
  EXPECT_EQ(app.local.alert, "HULL BREACH");
  EXPECT_FALSE(app.local.fx.empty());
  EXPECT_EQ(g.news.size(), news);
  // Thrust, warp, dock and fire held: the wreck only drifts, 0.5 units a
  // 0.1 s frame, and warp does not shorten the 3 real seconds.
  LocalInput held;
  held.thrust = held.warp = held.dock = held.fire = held.yawLeft = true;
  const LocalVec forward = app.local.forward;
  for (int frame = 1; frame <= 29; ++frame) {  // 0.02 + 2.9 seconds
    const double x = app.local.position[0];
    stepLocalFlight(g, app, held, 0.1);
    ASSERT_TRUE(app.local.active) << frame;
    EXPECT_NEAR(app.local.position[0] - x, 0.5, 1e-9);
    EXPECT_EQ(app.local.alert, "HULL BREACH");
  }
  EXPECT_EQ(app.local.forward, forward);
  EXPECT_TRUE(app.local.projectiles.empty());
  stepLocalFlight(g, app, held, 0.1);
  EXPECT_FALSE(app.local.active);
  EXPECT_EQ(app.local, LocalScene{});
  expectEscapePod(g, news);

  // A crash into the star: the wreck rests just outside its surface, and
  // the view draws back from it.
  Game c = smallWorld();
  AppState a1 = initialAppState(c, false, false, 1200, 900);
  loseShipInTheStar(c, a1, true);
  EXPECT_EQ(a1.local.alert, "FATAL COLLISION");
  const LocalVec p = a1.local.position;
  EXPECT_NEAR(std::hypot(p[0], p[1], p[2]), a1.local.starRadius + 1.0, 1e-9);
  EXPECT_EQ(a1.local.velocity, (LocalVec{0.0, 0.0, 0.0}));
  for (int frame = 0; frame < 10; ++frame) stepLocalFlight(c, a1, LocalInput{}, 0.1);
  const LocalVec eye = localViewPoint(a1.local);
  EXPECT_NEAR(std::hypot(eye[0] - p[0], eye[1] - p[1], eye[2] - p[2]), 70.0 * std::hypot(1.0, 0.25), 1e-6);

  // Without a player the loop still acts on a loss flagged with no alert
  // left to show: at once.
  Game n = smallWorld();
  AppState a2 = initialAppState(n, false, false, 1200, 900);
  enterLocalFlight(n, a2);
  n.playerAgent = -1;
  a2.local.craft.clear();  // no trader's alert in the way
  a2.local.destroyed = true;
  stepFrame(n, a2, 0.02, 0);
  EXPECT_FALSE(a2.local.active);
  EXPECT_EQ(n.statusText, "ship destroyed - using escape pod");
}

// Local flight that ends by itself, the ship lost (its wreck's three
// seconds run out) or docked, starts a run of ESC as an ESC that left it
// would: the presses the player meant for local flight land on the map and
// neither offer to quit nor quit, however many follow within a second of
// each other. After a pause of a second, ESC twice saves and quits.
TEST(LocalFlight, EscapeAfterLocalFlightEndedByItselfNeverQuits) {
  struct Way {
    const char* name;
    void (*end)(Game&, AppState&, uint32_t& now);
  } ways[] = {
      {"the ship lost",
       [](Game& g, AppState& app, uint32_t& now) {
         loseShipInTheStar(g, app);
         while (app.local.active) stepFrame(g, app, 0.1, now += 100);
       }},
      {"docked",
       [](Game& g, AppState& app, uint32_t& now) {
         enterLocalFlight(g, app);
         for (const LocalBody& b : app.local.bodies) {
           if (b.kind != LocalBodyKind::Station) continue;
           app.local.position = {b.x + b.radius + 6.0, b.y, b.z};
           app.local.velocity = {0.0, 0.0, 0.0};
         }
         app.pendingDock = true;
         stepFrame(g, app, 0.01, now += 10);
         ASSERT_FALSE(app.local.active);
         ASSERT_EQ(g.statusText, "docked - market open");
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Game g = smallWorld();
    AppState app = initialAppState(g, false, false, 1200, 900);
    app.saveFile = testing::TempDir() + "ended_" + std::to_string(::getpid()) + ".save";
    std::remove(app.saveFile.c_str());
    uint32_t now = 5000;
    way.end(g, app, now);
    for (const uint32_t gap : {300u, 400u, 900u, 200u, 999u}) {
      SDL_Event esc = keyDown(SDLK_ESCAPE);
      esc.key.timestamp = now += gap;
      sendLocal(g, app, esc);
      stepFrame(g, app, 0.01, now);
      EXPECT_NE(g.statusText, "press ESC again to save and quit") << now;
      ASSERT_FALSE(app.quitRequested) << now;
    }
    EXPECT_EQ(std::fopen(app.saveFile.c_str(), "rb"), nullptr);
    for (const uint32_t gap : {1000u, 400u}) {
      SDL_Event esc = keyDown(SDLK_ESCAPE);
      esc.key.timestamp = now += gap;
      sendLocal(g, app, esc);
    }
    EXPECT_TRUE(app.quitRequested);
    std::remove(app.saveFile.c_str());
  }
}

TEST(LocalFlight, OnlyLEscAndTheExitButtonEndAWreckEarly) {
  struct Way {
    const char* name;
    void (*leave)(Game&, AppState&);
  } ways[] = {
      {"ESC", [](Game& g, AppState& a) { sendLocal(g, a, keyDown(SDLK_ESCAPE)); }},
      {"L", [](Game& g, AppState& a) { sendLocal(g, a, keyDown(SDLK_l)); }},
      {"L EXIT", [](Game& g, AppState& a) {
         std::vector<ActionButton> row;
         buildActionButtons(g, a, row);
         SDL_Event press{};
         press.type = SDL_MOUSEBUTTONDOWN;
         press.button.button = SDL_BUTTON_LEFT;
         press.button.x = row.back().x + 2;
         press.button.y = row.back().y + 2;
         sendLocal(g, a, press);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Game g = smallWorld();
    AppState app = initialAppState(g, false, false, 1200, 900);
    app.saveFile = testing::TempDir() + "wreck_" + std::to_string(::getpid()) + ".save";
    std::remove(app.saveFile.c_str());
    const std::size_t news = g.news.size();
    loseShipInTheStar(g, app);
    // Every other key, and a click anywhere else, does nothing.
    for (const int key : {SDLK_k, SDLK_m, SDLK_c, SDLK_TAB, SDLK_F1, SDLK_F5, SDLK_F9, SDLK_e, SDLK_v, SDLK_SPACE})
      sendLocal(g, app, keyDown(key));
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = press.button.y = 300;
    sendLocal(g, app, press);
    EXPECT_TRUE(app.local.active);
    EXPECT_FALSE(app.localMapOverlay);
    EXPECT_FALSE(app.showControls);
    EXPECT_TRUE(app.windows.windows.empty());
    EXPECT_EQ(std::fopen(app.saveFile.c_str(), "rb"), nullptr);
    EXPECT_EQ(g.news.size(), news);
    // The button row offers only L EXIT.
    std::vector<ActionButton> row;
    buildActionButtons(g, app, row);
    for (const ActionButton& b : row) EXPECT_EQ(b.enabled, b.label == "L EXIT") << b.label;
    way.leave(g, app);
    EXPECT_FALSE(app.local.active);
    expectEscapePod(g, news);
  }
}

namespace {

// What a key in local flight must leave alone: the map's windows, their
// fields and the advisor overlay, and the key card.
struct MapSideState {
  std::vector<std::tuple<int, int, int, int, int, int, int>> windows;
  int focused = 0;
  std::string amountText, renameText;
  bool amountEditing = false;
  int renameStar = 0;
  bool advisorVisible = false, tutorialDone = false;
  int slide = 0;
  float revealed = 0.0f;
  bool card = false;
  bool operator==(const MapSideState&) const = default;
};
MapSideState mapSide(const AppState& app) {
  MapSideState m;
  for (const UI::Window& w : app.windows.windows)
    m.windows.emplace_back(w.id, static_cast<int>(w.kind), w.star, w.rect.x, w.rect.y, w.rect.w, w.rect.h);
  m.focused = app.windows.focusedWindowId;
  m.amountText = app.windows.amountText;
  m.amountEditing = app.windows.amountEditing;
  m.renameStar = app.windows.renameStar;
  m.renameText = app.windows.renameText;
  m.advisorVisible = app.windows.visualNovel.visible;
  m.tutorialDone = app.windows.visualNovel.tutorialDone;
  m.slide = app.windows.visualNovel.slide;
  m.revealed = app.windows.visualNovel.revealed;
  m.card = app.showControls;
  return m;
}

}  // namespace

TEST(LocalFlight, NoKeyOfEitherTableTouchesTheMapsWindowsInLocalFlight) {
  // Every key of the map's table and of local flight's, and the loop's own
  // keys but F9 (a load starts the windows afresh by design).
  const int keys[] = {SDLK_SPACE, SDLK_ESCAPE, SDLK_1, SDLK_2, SDLK_3, SDLK_4, SDLK_TAB, SDLK_f, SDLK_r,
                      SDLK_RETURN, SDLK_p, SDLK_g, SDLK_b, SDLK_q, SDLK_o, SDLK_y, SDLK_n, SDLK_t, SDLK_x,
                      SDLK_h, SDLK_c, SDLK_m, SDLK_j, SDLK_k, SDLK_u, SDLK_i, SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN,
                      SDLK_UP, SDLK_EQUALS, SDLK_PLUS, SDLK_MINUS, SDLK_LEFTBRACKET, SDLK_RIGHTBRACKET, SDLK_0,
                      SDLK_F1, SDLK_F2, SDLK_F5, SDLK_e, SDLK_v, SDLK_l, SDLK_BACKSPACE, SDLK_DELETE, 'E', 'V'};
  for (const bool fieldAndCard : {false, true}) {
    Game g = smallWorld();
    AppState base = initialAppState(g, false, false, 1200, 900);
    base.saveFile = testing::TempDir() + "local_keys_" + std::to_string(::getpid()) + ".save";
    UI::openSystemWindow(base.windows, 1, 1200, 900);
    UI::openTradeWindow(base.windows, 2, 1200, 900);
    base.windows.visualNovel.visible = true;
    if (fieldAndCard) {
      base.windows.amountEditing = true;
      base.windows.amountText = "12";
      base.showControls = true;
    }
    enterLocalFlight(g, base);
    const MapSideState before = mapSide(base);
    for (const int key : keys) {
      SCOPED_TRACE(std::to_string(key) + (fieldAndCard ? " with a field and the card" : ""));
      Game gk = g;
      AppState app = base;
      SDL_Event text{};
      text.type = SDL_TEXTINPUT;
      std::snprintf(text.text.text, sizeof text.text.text, "7");
      sendLocal(gk, app, text);
      sendLocal(gk, app, keyDown(key));
      EXPECT_TRUE(mapSide(app) == before);
      // Only ESC and L leave; the loop's keys keep flying.
      EXPECT_EQ(app.local.active, key != SDLK_ESCAPE && key != SDLK_l);
    }
    std::remove(base.saveFile.c_str());
  }
}

TEST(LocalFlight, ALeftPressFiresOnlyInTheThreeDimensionalView) {
  Game g = smallWorld();
  AppState app = initialAppState(g, false, false, 1200, 900);
  enterLocalFlight(g, app);
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  // On the L EXIT button: in the 3D view the press is the trigger all the same.
  std::vector<ActionButton> row;
  buildActionButtons(g, app, row);
  ASSERT_FALSE(row.empty());
  press.button.x = row.back().x + 2;
  press.button.y = row.back().y + 2;
  sendLocal(g, app, press);
  EXPECT_TRUE(app.mouseFireHeld);
  EXPECT_TRUE(app.local.active);
  EXPECT_TRUE(localFrameInput(app, nullptr, 0, 0).fire);
  SDL_Event release = press;
  release.type = SDL_MOUSEBUTTONUP;
  sendLocal(g, app, release);
  EXPECT_FALSE(app.mouseFireHeld);
  // On the overlay the press reaches the buttons instead.
  app.localMapOverlay = true;
  sendLocal(g, app, press);
  EXPECT_FALSE(app.mouseFireHeld);
  EXPECT_FALSE(app.local.active);
  EXPECT_EQ(g.statusText, "exited local flight");
}

TEST(LocalFlight, TheFramesInputFromKeysRequestsAndMouse) {
  AppState app;
  std::uint8_t keys[SDL_NUM_SCANCODES] = {};
  keys[SDL_SCANCODE_W] = keys[SDL_SCANCODE_D] = keys[SDL_SCANCODE_F] = keys[SDL_SCANCODE_E] = 1;
  keys[SDL_SCANCODE_RSHIFT] = 1;
  app.pendingMining = app.pendingLock = true;
  LocalInput in = localFrameInput(app, keys, 40, -20);
  EXPECT_TRUE(in.thrust && in.yawRight && in.pitchDown && in.rollRight && in.warp && in.toggleMining && in.lockTarget);
  EXPECT_FALSE(in.brake || in.yawLeft || in.pitchUp || in.rollLeft || in.fire || in.dock);
  EXPECT_EQ(in.mouseDx, 0.0);  // no relative mode: the mouse does not steer
  app.relativeMouse = true;
  app.pendingFire = true;
  in = localFrameInput(app, keys, 40, -20);
  EXPECT_DOUBLE_EQ(in.mouseDx, 0.1);
  EXPECT_DOUBLE_EQ(in.mouseDy, 0.05);
  EXPECT_TRUE(in.fire);
}

TEST(LocalFlight, TheSmokeRunStartsBesideTheFirstRockAndScriptsItsInputs) {
  const Game& g = smallWorld();
  const AppState app = initialAppState(g, true, true, 1200, 900);
  EXPECT_TRUE(app.local.active);
  EXPECT_EQ(app.local.star, std::max(app.selectedStar, 0));
  ASSERT_FALSE(app.local.rocks.empty());
  EXPECT_EQ(app.local.position[0], app.local.rocks[0].x + 4.0);
  EXPECT_EQ(app.local.position[1], app.local.rocks[0].y);
  EXPECT_EQ(app.local.position[2], app.local.rocks[0].z);
  // fire always, mining on frame 0, thrust after frame 3, warp after frame 5.
  AppState s = app;
  std::uint8_t keys[SDL_NUM_SCANCODES] = {};
  keys[SDL_SCANCODE_W] = 1;  // the script overrides held keys
  for (int frame = 0; frame < 12; ++frame) {
    s.smokeFrames = frame;
    const LocalInput in = localFrameInput(s, keys, 0, 0);
    EXPECT_TRUE(in.fire) << frame;
    EXPECT_EQ(in.toggleMining, frame == 0) << frame;
    EXPECT_EQ(in.thrust, frame > 3) << frame;
    EXPECT_EQ(in.warp, frame > 5) << frame;
  }
  // A smoke run never takes the mouse.
  s.relativeMouse = false;
  syncRelativeMouse(s);
  EXPECT_FALSE(s.relativeMouse);
}

using LocalWindow = SoftwareWindow;

TEST_F(LocalWindow, TheLocalFrameDrawsTheSceneAndItsButtonRow) {
  Game g = smallWorld();
  AppState app = initialAppState(g, false, false, 320, 200);
  enterLocalFlight(g, app);
  // Look at the star from the start position, turned so that it sits 154
  // pixels right of the centre, in the margin right of the HUD's panels.
  LocalVec& f = app.local.forward;
  f = {-app.local.position[0], -app.local.position[1], -app.local.position[2]};
  const double focal = 320 * app.localViewScale;
  rodriguesRotate(f[0], f[1], f[2], 0.0, 0.0, 1.0, std::atan(154.0 / focal));
  drawFrame(media.renderer, g, app, UI::MouseState{}, 0);
  // The faint ecliptic ring crosses the star's centre row: a few rows above.
  const SDL_Color star = pixelAt(314, 97);
  expectRgb(star, app.local.starColor[0], app.local.starColor[1], app.local.starColor[2]);
  // The local row sits 58 pixels above the bottom edge, outlined in its colours.
  std::vector<ActionButton> row;
  buildActionButtons(g, app, row);
  ASSERT_EQ(row.size(), 8u);
  EXPECT_EQ(row[0].y, 200 - 58);
  EXPECT_EQ(row.back().label, "L EXIT");
  expectRgb(pixelAt(row[0].x + 3, row[0].y), UI::P::red.r, UI::P::red.g, UI::P::red.b);  // SPC FIRE is ready
}
