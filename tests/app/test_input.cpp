// The event dispatch, the key order and the action-button row.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "activities/anomaly.h"
#include "app/buttons.h"
#include "app/commands.h"
#include "app/input.h"
#include "app/localflight.h"
#include "app/mainloop.h"
#include "app/mapview.h"
#include "app/title.h"
#include "text/i18n.h"
#include "game/game.h"
#include "game/robbery.h"
#include "sdl_window.h"
#include "small_world.h"
#include "tests/folder_listing.h"
#include "text/render2d.h"
#include "ui/hud.h"
#include "world/element.h"

namespace {

// Stars by hand and no ship at all.
Game starsOnly(int n) {
  Game g;
  for (int i = 0; i < n; ++i) {
    ClusterStar s;
    s.x = 40.0 * i;
    g.cluster.stars.push_back(s);
  }
  return g;
}

AppState flatApp(const Game& g) {
  AppState app = initialAppState(g, false, false, 1200, 900);
  app.mapView.yaw = 0.0;
  app.mapView.pitch = 0.0;
  app.mapView.zoom = 1.0;
  return app;
}

// A computer trader docked beside the player's ship, selected: R's target.
void selectDockedTrader(Game& g, AppState& app) {
  Agent victim = g.agents[static_cast<std::size_t>(g.playerAgent)];
  victim.playerSide = false;
  victim.role = "trader";
  g.agents.push_back(victim);
  app.selectedAgent = static_cast<int>(g.agents.size()) - 1;
}

// A key press stamped at t milliseconds on SDL's clock.
SDL_Event key(int sym, uint32_t t = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.timestamp = t;
  return e;
}

SDL_Event press(int x, int y, int button) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = static_cast<Uint8>(button);
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event wheel(int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  return e;
}

void send(Game& g, AppState& app, const SDL_Event& e, int mx = 5, int my = 5) {
  UI::MouseState m;
  m.x = mx;
  m.y = my;
  handleEvent(g, app, e, m);
}

// Moves the flat camera so star 0 lands on the screen point (x, y).
void putStarAt(const Game& g, AppState& app, int x, int y, int star = 0) {
  const ClusterStar& s = g.cluster.stars[static_cast<std::size_t>(star)];
  app.mapView.x = s.x - (x - app.windowWidth / 2);
  app.mapView.y = s.y + (y - app.windowHeight / 2);
  app.mapView.z = s.z;
  app.followSelected = false;
}

// Strips the player's hull of arms and docks beside it a scout no hull
// survives, selected as the target of R: robbing it costs the ship.
void selectUnbeatableVictim(Game& g, AppState& app) {
  Agent& robber = g.agents[static_cast<std::size_t>(g.playerAgent)];
  robber.ship.heavyWeapons = robber.ship.lightWeapons = robber.ship.armor = robber.ship.sensors = 0.0;
  Agent victim = robber;
  victim.playerSide = false;
  victim.role = "scout";
  victim.ship.name = "Picket";
  victim.ship.heavyWeapons = 1e6;  // no hull survives its fire
  g.agents.push_back(victim);
  app.selectedAgent = static_cast<int>(g.agents.size()) - 1;
}

// The element the market at the star holds most of; -1 when it holds none.
int mostStockedElement(const Game& g, int star) {
  int best = -1;
  double most = 0.0;
  for (const Resource& r : g.markets[static_cast<std::size_t>(star)].stock) {
    const int e = elementIndex(r.name);
    if (e >= 0 && r.amount > most) best = e, most = r.amount;
  }
  return best;
}

}  // namespace

// ESC closes the windows one by one; once the screen is clear, a press
// after the run of closing presses offers to save and quit, and a second
// within 3 seconds (by the keys' own times) saves and quits.
TEST(Keys, EscapeClosesWindowsOneByOneThenPromptsThenQuits) {
  Game g = starsOnly(3);
  AppState app = flatApp(g);
  UI::openSystemWindow(app.windows, 0, 1200, 900);
  UI::openTradeWindow(app.windows, 1, 1200, 900);
  send(g, app, key(SDLK_ESCAPE, 1000));
  ASSERT_EQ(app.windows.windows.size(), 1u);
  EXPECT_EQ(app.windows.windows[0].kind, UI::WindowKind::System);
  send(g, app, key(SDLK_ESCAPE, 1200));
  EXPECT_TRUE(app.windows.windows.empty());
  EXPECT_FALSE(app.quitRequested);
  send(g, app, key(SDLK_ESCAPE, 3200));
  EXPECT_EQ(g.statusText, QUIT_PROMPT);
  ASSERT_TRUE(app.quitPrompt.has_value());
  EXPECT_EQ(app.quitPrompt->shownAt, 3200u);
  EXPECT_FALSE(app.quitRequested);
  stepFrame(g, app, 0.25, 6199);  // still within 3 seconds
  EXPECT_EQ(g.statusText, QUIT_PROMPT);
  // The second ESC saves, then quits.
  const std::string file = testing::TempDir() + "esc_quit_" + std::to_string(::getpid()) + ".save";
  app.saveFile = file;
  send(g, app, key(SDLK_ESCAPE, 6199));
  EXPECT_TRUE(app.quitRequested);
  EXPECT_EQ(g.statusText, "saved " + I18N::dataText(file));
  std::FILE* saved = std::fopen(file.c_str(), "rb");
  EXPECT_NE(saved, nullptr);
  if (saved != nullptr) std::fclose(saved);
  std::remove(file.c_str());
  // A save that fails does not quit, and disarms: the next ESC asks again.
  app.quitRequested = false;
  app.saveFile = testing::TempDir() + "no-such-folder/x.save";
  send(g, app, key(SDLK_ESCAPE, 10000));
  send(g, app, key(SDLK_ESCAPE, 10100));
  EXPECT_FALSE(app.quitRequested);
  EXPECT_EQ(g.statusText, "save failed: no folder for " + I18N::dataText(app.saveFile));
  send(g, app, key(SDLK_ESCAPE, 10200));
  EXPECT_EQ(g.statusText, QUIT_PROMPT);
  // A second ESC 3 seconds or more after the first asks again.
  send(g, app, key(SDLK_ESCAPE, 13200));
  EXPECT_FALSE(app.quitRequested);
  ASSERT_TRUE(app.quitPrompt.has_value());
  EXPECT_EQ(app.quitPrompt->shownAt, 13200u);
  // With the key card up, ESC only hides it (and takes the prompt down).
  send(g, app, key(SDLK_F1, 13300));
  EXPECT_TRUE(app.showControls);
  send(g, app, key(SDLK_ESCAPE, 13400));
  EXPECT_FALSE(app.showControls);
  EXPECT_FALSE(app.quitPrompt.has_value());
  EXPECT_EQ(g.statusText, "");
  EXPECT_FALSE(app.quitRequested);
}

// A prompt that arms a second press leaves the status line when its window
// runs out, so the line never offers what the next press no longer does; a
// message that replaced the prompt stays.
TEST(Keys, APromptLeavesTheStatusLineWithItsWindow) {
  struct Case {
    const char* name;
    int sym;
    double window;  // seconds
  };
  for (const Case& c : {Case{"save and quit", SDLK_ESCAPE, 3.0}, Case{"rob", SDLK_r, 4.0}}) {
    SCOPED_TRACE(c.name);
    Game g = smallWorld();
    AppState app = flatApp(g);
    const int p = g.playerAgent;
    selectDockedTrader(g, app);
    // Frames of the given seconds, on the clock in milliseconds.
    uint32_t now = 5000;
    const auto frame = [&](double seconds) {
      now += static_cast<uint32_t>(seconds * 1000.0);
      stepFrame(g, app, seconds, now);
    };
    send(g, app, key(c.sym, now));
    const std::string prompt = g.statusText;
    ASSERT_TRUE(prompt == QUIT_PROMPT || prompt.rfind("rob: ", 0) == 0) << prompt;
    frame(c.window - 0.25);
    EXPECT_EQ(g.statusText, prompt);  // still armed
    frame(0.25);
    EXPECT_EQ(g.statusText, "");
    // The next press arms the prompt again rather than acting.
    send(g, app, key(c.sym, now));
    EXPECT_EQ(g.statusText, prompt);
    EXPECT_FALSE(app.quitRequested);
    EXPECT_EQ(g.agents[static_cast<std::size_t>(p)].status.find("rob"), std::string::npos);
    // Another message in the meantime outlives the window.
    g.statusText = "saved " + I18N::dataText("x.save");
    frame(c.window);
    EXPECT_EQ(g.statusText, "saved " + I18N::dataText("x.save"));
  }
}

// A prompt is answered only while it is up, by the keys' own stamps: a
// message that replaced it on the status line took it down; a second press
// made while a save held the loop, or one that came after a stall of the
// loop as long as the prompt's span (the frames' clamped times add up to
// far less), does not answer it. Each such press puts the prompt up again,
// and a press within its span then answers it.
TEST(Keys, APromptIsAnsweredOnlyWhileItIsUp) {
  enum class Then { MessageInBetween, SaveInBetween, StalledLoop };
  for (const int sym : {SDLK_ESCAPE, SDLK_r}) {
    for (const Then then : {Then::MessageInBetween, Then::SaveInBetween, Then::StalledLoop}) {
      SCOPED_TRACE(std::string(sym == SDLK_r ? "rob" : "quit") + " case " + std::to_string(static_cast<int>(then)));
      Game g = smallWorld();
      AppState app = flatApp(g);
      app.saveFile = testing::TempDir() + "prompt_up_" + std::to_string(::getpid()) + ".save";
      uint32_t workEnds = 0;
      app.endBusy = [&] { return workEnds; };
      const int p = g.playerAgent;
      selectDockedTrader(g, app);
      const std::string quietStatus = g.agents[static_cast<std::size_t>(p)].status;  // an attack reports on it
      const auto acted = [&] { return app.quitRequested || g.agents[static_cast<std::size_t>(p)].status != quietStatus; };
      const auto prompted = [&] { return g.statusText == QUIT_PROMPT || g.statusText.rfind("rob: ", 0) == 0; };
      const uint32_t span = sym == SDLK_r ? ROB_WINDOW_MS : QUIT_WINDOW_MS;
      uint32_t now = 1000;
      send(g, app, key(sym, now));
      ASSERT_TRUE(prompted());
      switch (then) {
        case Then::MessageInBetween:
          g.statusText = "mining started at Hobu-72";
          send(g, app, key(sym, now += 500));
          break;
        case Then::SaveInBetween:
          workEnds = now + 1000;
          send(g, app, key(SDLK_F5, now += 100));
          ASSERT_FALSE(prompted());
          app.selectedAgent = static_cast<int>(g.agents.size()) - 1;
          send(g, app, key(sym, now = workEnds));  // pressed during the save
          // ESC's press belongs to the run the save's end started: the next,
          // a second on and within the first prompt's span, offers again.
          if (sym == SDLK_ESCAPE) send(g, app, key(sym, now += 1100));
          break;
        case Then::StalledLoop:
          stepFrame(g, app, 0.25, now += span);
          send(g, app, key(sym, now));
          break;
      }
      EXPECT_FALSE(acted());
      EXPECT_TRUE(prompted()) << g.statusText;
      send(g, app, key(sym, now += span - 1));
      EXPECT_TRUE(acted()) << g.statusText;
      std::remove(app.saveFile.c_str());
    }
  }
}

// F5 saves to the save file; F9 loads it back, leaves local flight, closes
// the windows and selects the player's ship; a file that cannot be loaded
// leaves everything else as it was.
TEST(Keys, F5SavesAndF9LoadsTheGame) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  app.saveFile = testing::TempDir() + "keys_" + std::to_string(::getpid()) + ".save";
  std::remove(app.saveFile.c_str());
  send(g, app, key(SDLK_F9));
  EXPECT_EQ(g.statusText, "load failed: no save at " + I18N::dataText(app.saveFile));
  send(g, app, key(SDLK_F5));
  EXPECT_EQ(g.statusText, "saved " + I18N::dataText("vantorellis.save"));
  EXPECT_EQ(app.titleCounter, 11);
  const double savedTime = g.time;
  const int playerStar = g.agents[g.playerAgent].star;
  for (int i = 0; i < 5; ++i) g.update(0.01);
  UI::openSystemWindow(app.windows, 3, 1200, 900);
  app.local.active = true;
  app.selectedAgent = 4;
  app.selectedStar = 7;
  app.titleCounter = 0;
  send(g, app, key(SDLK_F9));
  EXPECT_EQ(g.statusText, "loaded " + I18N::dataText("vantorellis.save"));
  EXPECT_EQ(g.time, savedTime);
  EXPECT_FALSE(app.local.active);
  // The windows start again: only the system window of the player's star.
  ASSERT_EQ(app.windows.windows.size(), 1u);
  EXPECT_EQ(app.windows.windows[0].kind, UI::WindowKind::System);
  EXPECT_EQ(app.selectedAgent, g.playerAgent);
  EXPECT_EQ(app.selectedStar, playerStar);
  EXPECT_EQ(app.titleCounter, 11);
  // A damaged file: the game goes on as it was.
  {
    std::FILE* f = std::fopen(app.saveFile.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("VANTORELLIS_SAVE 99 3\n", f);
    std::fclose(f);
  }
  app.selectedAgent = 2;
  g.update(0.01);
  const double before = g.time;
  send(g, app, key(SDLK_F9));
  EXPECT_EQ(g.statusText, "load failed: version");  // the part that failed, as LOAD GAME shows it
  EXPECT_EQ(g.time, before);
  EXPECT_EQ(app.selectedAgent, 2);
  std::remove(app.saveFile.c_str());
}

// F5 on a game the save refuses keeps the reason the save gave, the part of
// the file it names, in either language; the old file stays as it was.
TEST(Keys, F5KeepsTheReasonARefusedSaveGives) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  app.saveFile = testing::TempDir() + "refused_" + std::to_string(::getpid()) + ".save";
  send(g, app, key(SDLK_F5));
  ASSERT_EQ(g.statusText, "saved " + I18N::dataText("vantorellis.save"));
  const auto fileText = [&app] {
    std::string text;
    if (std::FILE* f = std::fopen(app.saveFile.c_str(), "rb")) {
      for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text.push_back(static_cast<char>(c));
      std::fclose(f);
    }
    return text;
  };
  const std::string before = fileText();
  g.cluster.stars[0].industry = 2e6;  // beyond any industry a save holds
  send(g, app, key(SDLK_F5));
  EXPECT_EQ(g.statusText, "save failed: star");
  EXPECT_TRUE(fileText() == before);
  I18N::setLang(I18N::Lang::Russian);
  EXPECT_EQ(I18N::tr(g.statusText), "СОХРАНИТЬ НЕ УДАЛОСЬ: ЗВЕЗДА");
  I18N::setLang(I18N::Lang::English);
  std::remove(app.saveFile.c_str());
}

// F5 and F9 that the file system refuses say why: a folder where the save
// or its staging file belongs, or no save at all (the save's own path is
// named, not the working folder's file F9 tried next); the game and the
// folder stay as they were.
TEST(Keys, F5AndF9SayWhatTheFileSystemRefused) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  const std::string folder = testing::TempDir() + "refusals_" + std::to_string(::getpid());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder + "/vantorellis.save");
  app.saveFile = folder + "/vantorellis.save";
  const double before = g.time;
  send(g, app, key(SDLK_F9));
  EXPECT_EQ(g.statusText, "load failed: " + I18N::dataText(app.saveFile) + " is a folder");
  send(g, app, key(SDLK_F5));
  EXPECT_EQ(g.statusText, "save failed: " + I18N::dataText(app.saveFile) + " is a folder");
  EXPECT_TRUE(std::filesystem::is_empty(app.saveFile));
  std::filesystem::remove(app.saveFile);
  std::filesystem::create_directory(app.saveFile + ".tmp");
  send(g, app, key(SDLK_F5));
  EXPECT_EQ(g.statusText, "save failed: " + I18N::dataText(app.saveFile + ".tmp") + " is a folder");
  EXPECT_FALSE(std::filesystem::exists(app.saveFile));
  send(g, app, key(SDLK_F9));
  EXPECT_EQ(g.statusText, "load failed: no save at " + I18N::dataText(app.saveFile));
  I18N::setLang(I18N::Lang::Russian);
  EXPECT_EQ(I18N::tr(g.statusText), "ЗАГРУЗИТЬ НЕ УДАЛОСЬ: НЕТ СОХРАНЕНИЯ ПО ПУТИ " + app.saveFile);
  I18N::setLang(I18N::Lang::English);
  // With no save at the path but a damaged one in the working folder, the
  // damaged file's own reason is the one that says more.
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  {
    std::FILE* f = std::fopen("vantorellis.save", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("VANTORELLIS_SAVE 99 3\n", f);
    std::fclose(f);
  }
  send(g, app, key(SDLK_F9));
  std::filesystem::current_path(here);
  EXPECT_EQ(g.statusText, "load failed: version");
  EXPECT_EQ(g.time, before);
  std::filesystem::remove_all(folder);
}

// F9 falls back to the working folder's save only where the save's own
// folder is there and is a folder and nothing at all stands at the player's
// save path. A damaged, cut short, unreadable or foreign file there, a link
// there that leads nowhere (its target gone, or running through a plain
// file) or round in a loop, and a folder on the way that is a link leading
// nowhere (a save folder on a disk not mounted), a loop of links, a plain
// file or not there at all, are reported ("load failed: ..." and what
// failed, naming the entry at fault), in both languages, and the game and
// every file, link and folder stay as they were: another world never
// replaces the player's by the back door. Where the folder is at fault, F5
// names it too and makes nothing. Through a link to a folder that is there,
// and with no folder at all (a bare name: the platform gave no preference
// folder, and the save lives in the working folder), a missing save falls
// back.
TEST(Keys, F9FallsBackToTheWorkingFolderOnlyWithoutASave) {
  const std::string folder = testing::TempDir() + "fallback_" + std::to_string(::getpid());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder + "/work");
  std::filesystem::create_directories(folder + "/folder");
  const std::string elsewhere = folder + "/work/vantorellis.save";
  Game other = smallWorld();
  other.update(0.5);
  ASSERT_TRUE(other.saveToFile(elsewhere));
  const auto bytesOf = [](const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      for (int c; (c = std::fgetc(f)) != EOF;) bytes += static_cast<char>(c);
      std::fclose(f);
    }
    return bytes;
  };
  const std::string whole = bytesOf(elsewhere);
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;  // what stands at the entry
    std::string said;                              // the status line after F9, with <path> for the entry
    std::string russian = "";                      // the same in Russian, where it is pinned
    std::string entry = "vantorellis.save";        // what make makes, within the folder
    std::string save = "vantorellis.save";         // the player's save path, within the folder
    std::string saveSaid = "";                     // what F5 then says, where it is pressed
    bool modeStopsRoot = false;                    // a folder's mode keeps it out of reach: no case for root
  };
  const auto linkTo = [](const std::string& target) {
    return [target](const std::string& path) { std::filesystem::create_symlink(target, path); };
  };
  const auto writeText = [](const std::string& text) {
    return [text](const std::string& path) {
      std::FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    };
  };
  const std::string inPrefs = "prefs/vantorellis.save";
  const Case cases[] = {
      {"a damaged save", writeText("VANTORELLIS_SAVE 99 3\n"), "load failed: version"},
      {"a save cut short", writeText(whole.substr(0, whole.size() / 2)), ""},  // the part where it ends
      {"a file of another program", writeText("PNG\x89 not a save"), "load failed: version"},
      {"a link to itself", linkTo("vantorellis.save"), "load failed: <path> is a loop of links",
       "ЗАГРУЗИТЬ НЕ УДАЛОСЬ: <path> - ЭТО ПЕТЛЯ ИЗ ССЫЛОК"},
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); },
       "load failed: <path> is a folder"},
      {"a link to a file that is gone", linkTo(folder + "/gone/vantorellis.save"),
       "load failed: <path> is a link that leads nowhere",
       "ЗАГРУЗИТЬ НЕ УДАЛОСЬ: <path> - ЭТО ССЫЛКА В НИКУДА"},
      {"a relative link to a file that is gone", linkTo("gone.save"),
       "load failed: <path> is a link that leads nowhere"},
      {"a link through a plain file", linkTo(elsewhere + "/x"), "load failed: <path> is a link that leads nowhere",
       "ЗАГРУЗИТЬ НЕ УДАЛОСЬ: <path> - ЭТО ССЫЛКА В НИКУДА"},
      {"its folder a link to a disk not mounted", linkTo(folder + "/unmounted/saves"),
       "load failed: <path> is a link that leads nowhere", "ЗАГРУЗИТЬ НЕ УДАЛОСЬ: <path> - ЭТО ССЫЛКА В НИКУДА",
       "prefs", inPrefs, "save failed: <path> is a link that leads nowhere"},
      {"its folder a loop of links", linkTo("prefs"), "load failed: <path> is a loop of links", "", "prefs", inPrefs,
       "save failed: <path> is a loop of links"},
      {"its folder a plain file", writeText("not a folder"), "load failed: <path> is not a folder",
       "ЗАГРУЗИТЬ НЕ УДАЛОСЬ: <path> - НЕ ПАПКА", "prefs", inPrefs, "save failed: <path> is not a folder"},
      {"its folder a link to a plain file", linkTo(elsewhere), "load failed: <path> is not a folder", "", "prefs",
       inPrefs, "save failed: <path> is not a folder"},
      {"its folder not there", [](const std::string&) {}, "load failed: no folder for <path>",
       "ЗАГРУЗИТЬ НЕ УДАЛОСЬ: НЕТ ПАПКИ ДЛЯ ФАЙЛА <path>", inPrefs, inPrefs, "save failed: no folder for <path>"},
      {"its folder one that may not be entered",
       [](const std::string& path) {
         const std::filesystem::path prefs = std::filesystem::path(path).parent_path();
         std::filesystem::create_directory(prefs);
         std::filesystem::permissions(prefs, std::filesystem::perms::none);
       },
       "load failed: no permission to read <path>", "", inPrefs, inPrefs, "save failed: no permission to write <path>",
       true},
  };
  // A folder of mode 000 is opened again before it is removed.
  const auto clear = [&folder] {
    std::error_code ignored;
    std::filesystem::permissions(folder + "/prefs", std::filesystem::perms::owner_all, ignored);
    for (const char* made : {"vantorellis.save", "prefs"}) std::filesystem::remove_all(folder + "/" + made);
  };
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(folder + "/work");
  // The status line marks the path as data; the translation shows it as it is.
  const auto named = [](std::string text, const std::string& path) {
    if (const std::size_t at = text.find("<path>"); at != std::string::npos) text.replace(at, 6, path);
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.modeStopsRoot && ::geteuid() == 0) continue;  // root goes wherever a mode says it may not
    Game g = smallWorld();
    AppState app = flatApp(g);
    app.saveFile = folder + "/" + c.save;
    clear();
    const std::string entry = folder + "/" + c.entry;
    c.make(entry);
    const std::string before = folderListing(folder);
    app.selectedAgent = 2;
    send(g, app, key(SDLK_F9));
    EXPECT_EQ(g.statusText.rfind("load failed: ", 0), 0u) << g.statusText;
    if (!c.said.empty()) {
      EXPECT_EQ(g.statusText, named(c.said, I18N::dataText(entry)));
    }
    I18N::setLang(I18N::Lang::Russian);
    EXPECT_EQ(I18N::tr(g.statusText).rfind("ЗАГРУЗИТЬ НЕ УДАЛОСЬ: ", 0), 0u) << I18N::tr(g.statusText);
    if (!c.russian.empty()) {
      EXPECT_EQ(I18N::tr(g.statusText), named(c.russian, entry));
    }
    I18N::setLang(I18N::Lang::English);
    EXPECT_EQ(g.time, smallWorld().time);
    EXPECT_EQ(app.selectedAgent, 2);
    EXPECT_EQ(folderListing(folder), before);
    if (!c.saveSaid.empty()) {
      send(g, app, key(SDLK_F5));
      EXPECT_EQ(g.statusText, named(c.saveSaid, I18N::dataText(entry)));
      EXPECT_EQ(folderListing(folder), before);
    }
  }
  // No save at all at the player's path, in a folder that is there (named
  // whole, through a link to it, or the working folder itself): the working
  // folder's is loaded, and nothing else changes.
  for (const std::string& save : {folder + "/vantorellis.save", folder + "/" + inPrefs, std::string(SAVE_FILE_NAME)}) {
    SCOPED_TRACE(save);
    clear();
    std::filesystem::create_symlink("folder", folder + "/prefs");
    const std::string before = folderListing(folder);
    Game g = smallWorld();
    AppState app = flatApp(g);
    app.saveFile = save;
    send(g, app, key(SDLK_F9));
    EXPECT_EQ(g.statusText, "loaded " + I18N::dataText(SAVE_FILE_NAME));
    EXPECT_EQ(g.time, other.time);
    EXPECT_EQ(folderListing(folder), before);
  }
  std::filesystem::current_path(here);
  std::filesystem::remove_all(folder);
}

// A save whose clock and two timers (the contracts' and the factions') read
// -0 (written by hand: the game writes 0) loads at year 0: the map's clock
// line and the window title say 0.0, and F5 writes "TIME 0 0 0" back.
TEST(Keys, F9OfASaveAtTimeMinusZeroReadsYearZero) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  app.saveFile = testing::TempDir() + "minus_zero_" + std::to_string(::getpid()) + ".save";
  const auto readText = [](const std::string& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
      std::fclose(f);
    }
    return text;
  };
  // The first three fields of the TIME line: the time and the two timers.
  const auto timeFields = [](const std::string& text) {
    const std::size_t at = text.find("\nTIME ");
    if (at == std::string::npos) return std::string("<no TIME line>");
    std::size_t end = at + 5;
    for (int field = 0; field < 3 && end != std::string::npos; ++field) end = text.find(' ', end + 1);
    return text.substr(at + 6, end - (at + 6));
  };
  ASSERT_EQ(g.time, 0.0);
  g.contractTimer = g.factionTimer = 0.0;
  ASSERT_TRUE(g.saveToFile(app.saveFile));
  std::string text = readText(app.saveFile);
  ASSERT_EQ(timeFields(text), "0 0 0");
  const std::size_t fields = text.find("\nTIME ") + 6;
  text.replace(fields, 5, "-0 -0 -0");
  {
    std::FILE* f = std::fopen(app.saveFile.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  ASSERT_EQ(timeFields(readText(app.saveFile)), "-0 -0 -0");
  g.time = 3.25;  // the running game's clock, which the load replaces
  g.contractTimer = g.factionTimer = 0.5;
  send(g, app, key(SDLK_F9));
  ASSERT_EQ(g.statusText, "loaded " + I18N::dataText(SAVE_FILE_NAME));
  for (const double clock : {g.time, g.contractTimer, g.factionTimer}) {
    EXPECT_EQ(clock, 0.0);
    EXPECT_FALSE(std::signbit(clock));
  }
  const std::string clock = UI::hudClockLine(g, hudSelection(app)).text;
  EXPECT_NE(clock.find("YEAR 0.0 "), std::string::npos) << clock;
  EXPECT_EQ(clock.find("-0"), std::string::npos) << clock;
  const std::string title = buildWindowTitle(g, app);
  EXPECT_NE(title.find("| t 0.0 "), std::string::npos) << title;
  EXPECT_EQ(title.find("t -0"), std::string::npos) << title;
  send(g, app, key(SDLK_F5));
  ASSERT_EQ(g.statusText, "saved " + I18N::dataText(SAVE_FILE_NAME));
  EXPECT_EQ(timeFields(readText(app.saveFile)), "0 0 0");
  std::remove(app.saveFile.c_str());
}

// F5, F9 and the saving ESC first show their line, with the game and the
// file still as they were, then do the work.
TEST(Keys, SavesAndLoadsShowTheirLineBeforeTheWork) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  app.saveFile = testing::TempDir() + "busy.save";
  std::remove(app.saveFile.c_str());
  struct Shown {
    std::string text;
    bool fileThere;
    double time;
  };
  std::vector<Shown> shown;
  app.showBusy = [&](const char* text) {
    std::FILE* f = std::fopen(app.saveFile.c_str(), "rb");
    shown.push_back({text, f != nullptr, g.time});
    if (f != nullptr) std::fclose(f);
  };
  send(g, app, key(SDLK_F5));
  const double savedTime = g.time;
  g.update(0.01);
  send(g, app, key(SDLK_F9));
  EXPECT_EQ(g.time, savedTime);
  // The load left the system window open: ESC closes it; after the run of
  // closing presses one prompts, and the next saves.
  send(g, app, key(SDLK_ESCAPE, 0));
  send(g, app, key(SDLK_ESCAPE, 1500));
  send(g, app, key(SDLK_ESCAPE, 2000));
  EXPECT_TRUE(app.quitRequested);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "saving...");
  EXPECT_FALSE(shown[0].fileThere);
  EXPECT_EQ(shown[1].text, "loading...");
  EXPECT_GT(shown[1].time, savedTime);
  EXPECT_EQ(shown[2].text, "saving...");
  std::remove(app.saveFile.c_str());
}

// At the start of a new game the advisor's slide and the windows its
// tutorial opened are up, and a save of another game is on disk. A newcomer
// taps ESC ten times, 150 ms apart, to tidy the screen: the taps close all of
// it and never run on into a quit, so the game goes on and the old save
// keeps its bytes. Then ESC twice on the clear map still saves and quits.
TEST(Keys, ARunOfEscapeThatClosesThingsNeverQuits) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  setUpAdvisorAtStart(app.windows, g, false, 1);
  uint32_t now = 1000;
  // Return reads the slides on to the seventh, which with the sixth opens a
  // window at the player's star.
  for (int i = 0; i < 40 && app.windows.visualNovel.slide < 7; ++i) {
    stepFrame(g, app, 0.25, now += 250);
    send(g, app, key(SDLK_RETURN, now));
  }
  ASSERT_EQ(app.windows.visualNovel.slide, 7);
  ASSERT_TRUE(app.windows.visualNovel.visible);
  ASSERT_EQ(app.windows.windows.size(), 2u);
  app.saveFile = testing::TempDir() + "esc_run_" + std::to_string(::getpid()) + ".save";
  const std::string oldSave = "a save of a game of year 590";
  {
    std::FILE* f = std::fopen(app.saveFile.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(oldSave.c_str(), f);
    std::fclose(f);
  }
  const auto saveBytes = [&] {
    std::string bytes;
    if (std::FILE* f = std::fopen(app.saveFile.c_str(), "rb")) {
      for (int c; (c = std::fgetc(f)) != EOF;) bytes += static_cast<char>(c);
      std::fclose(f);
    }
    return bytes;
  };
  for (int i = 0; i < 10; ++i) {
    now += 150;
    send(g, app, key(SDLK_ESCAPE, now));
    stepFrame(g, app, 0.15, now);
    EXPECT_NE(g.statusText, QUIT_PROMPT) << "press " << i;
  }
  EXPECT_FALSE(app.quitRequested);
  EXPECT_EQ(saveBytes(), oldSave);
  EXPECT_TRUE(app.windows.windows.empty());
  EXPECT_FALSE(app.windows.visualNovel.visible);
  // V brings the tutorial back where it stood.
  send(g, app, key(SDLK_v, now += 100));
  EXPECT_TRUE(app.windows.visualNovel.visible);
  EXPECT_EQ(app.windows.visualNovel.slide, 7);
  send(g, app, key(SDLK_ESCAPE, now += 100));
  EXPECT_FALSE(app.windows.visualNovel.visible);
  // A pause after the run, then ESC twice on the clear map.
  send(g, app, key(SDLK_ESCAPE, now += 1000));
  EXPECT_EQ(g.statusText, QUIT_PROMPT);
  EXPECT_FALSE(app.quitRequested);
  send(g, app, key(SDLK_ESCAPE, now += 400));
  EXPECT_TRUE(app.quitRequested);
  EXPECT_NE(saveBytes(), oldSave);
  std::remove(app.saveFile.c_str());
}

// Whatever ESC closes or hides starts a run: a press with nothing left open
// less than a second after the run's last press neither offers to quit nor
// quits, and lengthens the run; one a second or more after it offers.
TEST(Keys, EveryThingEscapeClosesStartsARun) {
  struct Case {
    const char* name;
    std::function<void(Game&, AppState&)> open;
    std::function<bool(const AppState&)> isOpen;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Game&, AppState&) {}, [](const AppState&) { return false; }},
      {"a window", [](Game&, AppState& a) { UI::openSystemWindow(a.windows, 0, 1200, 900); },
       [](const AppState& a) { return !a.windows.windows.empty(); }},
      {"the advisor", [](Game&, AppState& a) { a.windows.visualNovel.visible = true; },
       [](const AppState& a) { return a.windows.visualNovel.visible; }},
      {"the key card", [](Game&, AppState& a) { a.showControls = true; },
       [](const AppState& a) { return a.showControls; }},
      {"the amount field", [](Game&, AppState& a) { a.windows.amountEditing = true; },
       [](const AppState& a) { return a.windows.amountEditing; }},
      {"a rename", [](Game&, AppState& a) { a.windows.renameStar = 0; },
       [](const AppState& a) { return a.windows.renameStar >= 0; }},
      {"local flight", [](Game& g, AppState& a) { enterLocalFlight(g, a); },
       [](const AppState& a) { return a.local.active; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g = smallWorld();
    AppState app = flatApp(g);
    app.saveFile = testing::TempDir() + "never_written.save";
    c.open(g, app);
    ASSERT_EQ(c.isOpen(app), std::string(c.name) != "nothing");
    send(g, app, key(SDLK_ESCAPE, 5000));
    EXPECT_FALSE(c.isOpen(app));
    if (std::string(c.name) == "nothing") {
      EXPECT_EQ(g.statusText, QUIT_PROMPT);  // a clear map offers at once
      continue;
    }
    EXPECT_NE(g.statusText, QUIT_PROMPT);
    for (uint32_t t : {5999u, 6998u, 7997u}) {  // each within a second of the last
      send(g, app, key(SDLK_ESCAPE, t));
      EXPECT_NE(g.statusText, QUIT_PROMPT) << t;
      EXPECT_FALSE(app.quitPrompt.has_value()) << t;
    }
    send(g, app, key(SDLK_ESCAPE, 8997));
    EXPECT_EQ(g.statusText, QUIT_PROMPT);
    EXPECT_FALSE(app.quitRequested);
  }
}

// A save that held the loop for 20 s: the ESC presses queued meanwhile,
// 4 s and 1 s apart, count toward no quit; after it, presses 4 s apart
// each ask again and none quits; two within 3 s do.
TEST(Keys, EscapePressedWhileASaveHeldTheLoopNeverQuits) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  app.saveFile = testing::TempDir() + "slow_" + std::to_string(::getpid()) + ".save";
  uint32_t workEnds = 0;
  app.endBusy = [&] { return workEnds; };
  workEnds = 20000;
  send(g, app, key(SDLK_F5, 0));
  ASSERT_EQ(g.statusText, "saved " + I18N::dataText(SAVE_FILE_NAME));
  for (uint32_t t : {4000u, 8000u, 12000u, 16000u, 18000u, 19000u, 20000u}) {
    send(g, app, key(SDLK_ESCAPE, t));
    EXPECT_FALSE(app.quitPrompt.has_value()) << t;
    EXPECT_FALSE(app.quitRequested) << t;
  }
  for (uint32_t t : {24000u, 28000u, 32000u}) {
    send(g, app, key(SDLK_ESCAPE, t));
    EXPECT_EQ(g.statusText, QUIT_PROMPT) << t;
    EXPECT_FALSE(app.quitRequested) << t;
  }
  send(g, app, key(SDLK_ESCAPE, 34999));
  EXPECT_TRUE(app.quitRequested);
  std::remove(app.saveFile.c_str());
}

// Two windows open, ESC twice (both close), F5, and ESC every 0.2 to 0.6 s
// through the save and on: the presses queued during the save (stamped at
// its end, as SDL does) keep the run going, and so does its end, whatever
// the save's length. No prompt, no quit; after a pause of a second, ESC
// twice still saves and quits. A load alike.
TEST(Keys, ARunOfEscapeWithASaveOrLoadInsideItNeverQuits) {
  const uint32_t gaps[] = {200, 600, 350, 500, 250, 600, 400};
  for (const int work : {SDLK_F5, SDLK_F9}) {
    for (const uint32_t holdMs : {300u, 1500u, 20000u}) {
      SCOPED_TRACE(std::string(work == SDLK_F5 ? "save of " : "load of ") + std::to_string(holdMs) + " ms");
      Game g = smallWorld();
      AppState app = flatApp(g);
      app.saveFile = testing::TempDir() + "esc_hold_" + std::to_string(::getpid()) + ".save";
      ASSERT_TRUE(g.saveToFile(app.saveFile));
      uint32_t workEnds = 0;
      app.endBusy = [&] { return workEnds; };
      UI::openSystemWindow(app.windows, 0, 1200, 900);
      UI::openTradeWindow(app.windows, 1, 1200, 900);
      uint32_t now = 1000;
      send(g, app, key(SDLK_ESCAPE, now));
      send(g, app, key(SDLK_ESCAPE, now += 300));
      ASSERT_TRUE(app.windows.windows.empty());
      workEnds = (now += 300) + holdMs;
      send(g, app, key(work, now));
      for (int i = 0; now < workEnds + 4000; ++i) {
        now += gaps[i % 7];
        const uint32_t stamp = std::max(now, workEnds);  // pressed during the work: stamped at its end
        if (stamp > workEnds) stepFrame(g, app, 0.01, stamp);
        send(g, app, key(SDLK_ESCAPE, stamp));
        EXPECT_NE(g.statusText, QUIT_PROMPT) << "at " << now;
        ASSERT_FALSE(app.quitRequested) << "at " << now;
      }
      const double before = g.time;
      g.update(0.01);
      send(g, app, key(SDLK_ESCAPE, now += 1000));
      EXPECT_EQ(g.statusText, QUIT_PROMPT);
      send(g, app, key(SDLK_ESCAPE, now += 500));
      EXPECT_TRUE(app.quitRequested);
      Game saved;
      EXPECT_TRUE(saved.loadFromFile(app.saveFile));
      EXPECT_GT(saved.time, before);
      std::remove(app.saveFile.c_str());
    }
  }
}

// F5 and F9 pressed while a save or a load held the loop are merged into it
// when it is of their own kind: ten F5 queued during one save make one save,
// five F9 during a load one load; an F9 during a save loads, once; the first
// press after the work acts. The clock may wrap meanwhile.
TEST(Keys, SavesAndLoadsPressedWhileOneRanAreMergedIntoIt) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  app.saveFile = testing::TempDir() + "merged_" + std::to_string(::getpid()) + ".save";
  int saves = 0, loads = 0;
  app.showBusy = [&](const char* text) { ++(std::string(text) == "saving..." ? saves : loads); };
  uint32_t workEnds = 0;
  app.endBusy = [&] { return workEnds; };
  workEnds = 1500;
  for (uint32_t i = 0; i < 10; ++i) send(g, app, key(SDLK_F5, 100 * i));
  EXPECT_EQ(saves, 1);
  workEnds = 2300;
  send(g, app, key(SDLK_F5, 2000));  // the game answers at once again
  EXPECT_EQ(saves, 2);
  workEnds = 9000;
  for (uint32_t i = 0; i < 5; ++i) send(g, app, key(SDLK_F9, 3000 + 200 * i));
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(g.statusText, "loaded " + I18N::dataText(SAVE_FILE_NAME));
  workEnds = 12000;
  send(g, app, key(SDLK_F5, 10000));
  send(g, app, key(SDLK_F9, 10500));
  send(g, app, key(SDLK_F9, 12000));
  EXPECT_EQ(saves, 3);
  EXPECT_EQ(loads, 2);
  workEnds = 12500;
  send(g, app, key(SDLK_F9, 12001));
  EXPECT_EQ(loads, 3);
  // Where the hold is not measured, no press is taken for one made during it.
  app.endBusy = nullptr;
  send(g, app, key(SDLK_F5, 13000));
  send(g, app, key(SDLK_F5, 13000));
  EXPECT_EQ(saves, 5);

  // A save that ends just past the wrap of the clock (after 49 days): a
  // press before the wrap came during it, one after its end did not.
  AppState wrapped = flatApp(g);
  wrapped.saveFile = app.saveFile;
  wrapped.showBusy = app.showBusy;
  wrapped.endBusy = [&] { return workEnds; };
  workEnds = 40;
  send(g, wrapped, key(SDLK_F5, 0xFFFFFF00u));
  send(g, wrapped, key(SDLK_F5, 0xFFFFFFF0u));
  send(g, wrapped, key(SDLK_F5, 40));
  EXPECT_EQ(saves, 6);
  send(g, wrapped, key(SDLK_F5, 41));
  EXPECT_EQ(saves, 7);
  std::remove(app.saveFile.c_str());
}

// A press is merged only into work of its own kind with nothing between
// them. F5, then M, then F5 while the first save runs: the second F5 saves
// the world with mining on, and the file has it. An F5 pressed during a load
// saves the world as the load left it (here a load that failed, whose reason
// the save's line then replaces), and an F9 pressed after a command during a
// load loads again. A click between them comes between as well; ESC, which
// changes nothing of the world, does not: F5 and ESC pressed by turns
// through a save make that one save.
TEST(Keys, APressIsMergedOnlyIntoWorkOfItsOwnKindWithNothingBetween) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  app.saveFile = testing::TempDir() + "between_" + std::to_string(::getpid()) + ".save";
  std::remove(app.saveFile.c_str());
  std::vector<std::string> work;
  app.showBusy = [&](const char* text) { work.emplace_back(text); };
  uint32_t workEnds = 0;
  app.endBusy = [&] { return workEnds; };
  const auto savedMining = [&] {
    Game loaded;
    EXPECT_TRUE(loaded.loadFromFile(app.saveFile)) << loaded.statusText;
    return loaded.miningActive;
  };
  ASSERT_FALSE(g.miningActive);

  workEnds = 3000;
  send(g, app, key(SDLK_F5, 1000));
  send(g, app, key(SDLK_m, 3000));  // pressed during the save: stamped at its end, as SDL does
  ASSERT_TRUE(g.miningActive);
  send(g, app, key(SDLK_F5, 3000));
  EXPECT_EQ(work, (std::vector<std::string>{"saving...", "saving..."}));
  EXPECT_EQ(g.statusText, "saved " + I18N::dataText(SAVE_FILE_NAME));
  EXPECT_TRUE(savedMining());
  workEnds = 4000;
  send(g, app, key(SDLK_F5, 3500));
  for (int i = 0; i < 10; ++i) {
    send(g, app, key(SDLK_ESCAPE, 4000));
    send(g, app, key(SDLK_F5, 4000));
  }
  EXPECT_EQ(work.size(), 3u);
  EXPECT_FALSE(app.quitRequested);

  // During a load that fails: an F5 saves the world as it is.
  work.clear();
  {
    std::FILE* f = std::fopen(app.saveFile.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("VANTORELLIS_SAVE 99 3\n", f);
    std::fclose(f);
  }
  workEnds = 6000;
  send(g, app, key(SDLK_F9, 5000));
  EXPECT_EQ(g.statusText, "load failed: version");
  send(g, app, key(SDLK_F5, 6000));
  EXPECT_EQ(work, (std::vector<std::string>{"loading...", "saving..."}));
  EXPECT_EQ(g.statusText, "saved " + I18N::dataText(SAVE_FILE_NAME));
  EXPECT_TRUE(savedMining());

  // F9, then M, then F9 during the load: the second F9 loads (the world
  // without the M it undid); F9, click, F9 alike.
  uint32_t now = 8000;
  for (const SDL_Event& between : {key(SDLK_m), press(5, 5, SDL_BUTTON_LEFT)}) {
    SCOPED_TRACE(between.type == SDL_KEYDOWN ? "M" : "a click");
    work.clear();
    workEnds = now + 1000;
    send(g, app, key(SDLK_F9, now));
    SDL_Event during = between;
    during.common.timestamp = workEnds;
    send(g, app, during);
    send(g, app, key(SDLK_F9, workEnds));
    EXPECT_EQ(work, (std::vector<std::string>{"loading...", "loading..."}));
    EXPECT_EQ(g.statusText, "loaded " + I18N::dataText(SAVE_FILE_NAME));
    EXPECT_TRUE(g.miningActive);
    now += 5000;
  }
  std::remove(app.saveFile.c_str());
}

TEST(Keys, ATextFieldTakesTheLettersButNotTheLoopsOwnKeys) {
  Game g = starsOnly(3);
  AppState app = flatApp(g);
  app.selectedStar = 1;
  app.windows.amountEditing = true;
  const bool paused = app.paused;
  send(g, app, key(SDLK_SPACE));
  send(g, app, key(SDLK_4));
  send(g, app, key(SDLK_e));  // typed into the field, no exchange window
  EXPECT_EQ(app.paused, paused);
  EXPECT_DOUBLE_EQ(app.simSpeed, 1.0);
  EXPECT_TRUE(app.windows.windows.empty());
  send(g, app, key(SDLK_F1));
  EXPECT_TRUE(app.showControls);
  // Without a field E opens the exchange at the action star (here the selection).
  app.windows.amountEditing = false;
  send(g, app, key(SDLK_e));
  ASSERT_EQ(app.windows.windows.size(), 1u);
  EXPECT_EQ(app.windows.windows[0].kind, UI::WindowKind::Exchange);
  EXPECT_EQ(app.windows.windows[0].star, 1);
}

TEST(Keys, MapTable) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  const int count = static_cast<int>(elementCount());
  struct Case {
    int sym;
    void (*prepare)(AppState&);
    bool (*check)(const AppState&);
  };
  const std::vector<Case> cases = {
      {SDLK_SPACE, [](AppState& a) { a.paused = true; }, [](const AppState& a) { return !a.paused; }},
      {SDLK_3, [](AppState&) {}, [](const AppState& a) { return a.simSpeed == 5.0; }},
      {SDLK_4, [](AppState&) {}, [](const AppState& a) { return a.simSpeed == 10.0; }},
      {SDLK_EQUALS, [](AppState& a) { a.mapView.zoom = 100.0; }, [](const AppState& a) { return a.mapView.zoom == 42.0; }},
      {SDLK_MINUS, [](AppState& a) { a.mapView.zoom = 1.5; }, [](const AppState& a) { return a.mapView.zoom == 1.4; }},
      {SDLK_KP_PLUS, [](AppState& a) { a.mapView.zoom = 5.0; }, [](const AppState& a) { return a.mapView.zoom == 5.0; }},
      {SDLK_f, [](AppState& a) { a.selectedAgent = -1, a.followSelected = true; },
       [](const AppState& a) { return !a.followSelected; }},
      {SDLK_0, [](AppState& a) { a.mapView.zoom = 77.0, a.followSelected = true; },
       [](const AppState& a) { return a.mapView.zoom == 4.2 && a.mapView.yaw == 0.62 && !a.followSelected; }},
      {SDLK_LEFT, [](AppState& a) { a.mapView.x = 0.0, a.followSelected = true; },
       [](const AppState& a) { return a.mapView.x == -18.0 && !a.followSelected; }},
      {SDLK_i, [](AppState&) {},
       [](const AppState& a) { return a.windows.windows.size() == 1 && a.windows.windows[0].kind == UI::WindowKind::Transactions; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sym);
    AppState a = app;
    c.prepare(a);
    send(g, a, key(c.sym));
    EXPECT_TRUE(c.check(a));
  }
  // [ on the first element wraps to the last, ] back again.
  app.selectedElement = 0;
  send(g, app, key(SDLK_LEFTBRACKET));
  EXPECT_EQ(app.selectedElement, count - 1);
  send(g, app, key(SDLK_RIGHTBRACKET));
  EXPECT_EQ(app.selectedElement, 0);
  app.selectedElement = -1;
  send(g, app, key(SDLK_RIGHTBRACKET));
  EXPECT_EQ(app.selectedElement, -1);
  // TAB from an index out of range selects a visible agent.
  app.selectedAgent = 100000;
  send(g, app, key(SDLK_TAB));
  EXPECT_TRUE(g.playerCanSeeAgent(app.selectedAgent));
}

TEST(Keys, ExoticsNeedAMarketAndASecondOwnHull) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  // Y at the player's star: the window opens only where an exotics market is.
  const int star = actionStar(g, app.selectedStar);
  ASSERT_GE(star, 0);
  send(g, app, key(SDLK_y));
  EXPECT_EQ(app.titleCounter, 11);
  if (g.exoticMarketAt(star)) {
    ASSERT_EQ(app.windows.windows.size(), 1u);
    EXPECT_EQ(app.windows.windows[0].kind, UI::WindowKind::Exotics);
  } else {
    EXPECT_EQ(g.statusText, "no exotics market in this system");
    EXPECT_TRUE(app.windows.windows.empty());
  }
  // N with one own hull changes nothing but says so.
  const int player = g.playerAgent;
  app.selectedAgent = -1;
  send(g, app, key(SDLK_n));
  EXPECT_EQ(g.playerAgent, player);
  EXPECT_EQ(app.selectedAgent, -1);
  EXPECT_EQ(g.statusText, "no other hull to switch to");
  // A second own hull: N flies it and names it, untranslated.
  Agent second = g.agents[static_cast<std::size_t>(player)];
  second.ship.name = "Save Runner";
  g.agents.push_back(second);
  send(g, app, key(SDLK_n));
  EXPECT_EQ(g.playerAgent, static_cast<int>(g.agents.size()) - 1);
  EXPECT_EQ(g.statusText, "switched to " + I18N::dataText("Save Runner"));
  // H with no call to hear.
  g.distressBeacons.clear();
  send(g, app, key(SDLK_h));
  EXPECT_EQ(g.statusText, "no distress call in range");
}

// With the clock stopped the flown hull buys an element (B), N hands the
// helm to a second own hull, which buys too; F5 then F9. Each purchase has
// its line in the log, the first hull's logged at the switch as its own, at
// its star, and the loaded game keeps both (the lines dropped from the
// running game after F5 come back with F9). After three ticks the log's
// lines add up to what the two hulls paid while each was flown.
TEST(WalletLog, APurchaseBeforeASwitchOfHullOutlivesF5AndF9) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  app.saveFile = testing::TempDir() + "switch_log_" + std::to_string(::getpid()) + ".save";
  const int first = g.playerAgent;
  ASSERT_GE(first, 0);
  Agent& flownFirst = g.agents[static_cast<std::size_t>(first)];
  ASSERT_FALSE(flownFirst.ship.inTransit);
  flownFirst.credits = 5000.0;
  flownFirst.ship.cargo.clear();
  Agent second = flownFirst;
  second.ship.name = "Second Hull";
  second.credits = 3000.0;
  g.agents.push_back(second);
  const int other = static_cast<int>(g.agents.size()) - 1;
  g.update(0.01);  // the wallet check has its baseline; then the clock stands still
  const std::size_t from = g.journal.size();
  const auto wallet = [&g](int agent) { return g.agents[static_cast<std::size_t>(agent)].credits; };
  const double firstStart = wallet(first), secondStart = wallet(other);
  // The element the start market holds most of, five units a purchase.
  const int element = mostStockedElement(g, g.agents[static_cast<std::size_t>(first)].star);
  ASSERT_GE(element, 0);
  app.selectedElement = element;
  app.windows.amountText = "5";
  send(g, app, key(SDLK_b));
  const double firstPaid = wallet(first) - firstStart;
  ASSERT_LT(firstPaid, -0.01) << g.statusText;
  send(g, app, key(SDLK_n));
  ASSERT_EQ(g.playerAgent, other) << g.statusText;
  send(g, app, key(SDLK_b));
  const double secondPaid = wallet(other) - secondStart;
  ASSERT_LT(secondPaid, -0.01) << g.statusText;
  send(g, app, key(SDLK_F5));
  ASSERT_EQ(g.statusText, "saved " + I18N::dataText(SAVE_FILE_NAME));
  const auto amounts = [&g, from] {
    std::vector<double> lines;
    for (std::size_t i = from; i < g.journal.size(); ++i) lines.push_back(g.journal[i].amount);
    return lines;
  };
  const std::vector<double> saved = amounts();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_NEAR(saved[0], firstPaid, 1e-9);
  EXPECT_NEAR(saved[1], secondPaid, 1e-9);
  EXPECT_EQ(g.journal[from].kind, JournalKind::Balance);
  EXPECT_EQ(g.journal[from].star, g.agents[static_cast<std::size_t>(first)].star);
  g.journal.resize(from);  // what F9 must bring back
  send(g, app, key(SDLK_F9));
  ASSERT_EQ(g.statusText, "loaded " + I18N::dataText(SAVE_FILE_NAME));
  EXPECT_EQ(g.playerAgent, other);
  EXPECT_EQ(amounts(), saved);
  for (int tick = 0; tick < 3; ++tick) g.update(0.01);
  double sum = 0.0;
  for (const double amount : amounts()) sum += amount;
  // Each tick lets at most a cent go unlogged.
  EXPECT_NEAR(sum, firstPaid + (wallet(other) - secondStart), 0.04);
  std::remove(app.saveFile.c_str());
}

TEST(Mouse, WheelZoomsOnlyOutsideWindowsAndStaysInRange) {
  Game g = starsOnly(2);
  AppState app = flatApp(g);
  app.mapView.zoom = 4.2;
  for (int i = 0; i < 5; ++i) send(g, app, wheel(1), 1190, 10);
  EXPECT_NEAR(app.mapView.zoom, 8.45, 0.01);
  for (int i = 0; i < 60; ++i) send(g, app, wheel(3), 1190, 10);
  EXPECT_DOUBLE_EQ(app.mapView.zoom, 300.0);
  for (int i = 0; i < 80; ++i) send(g, app, wheel(-1), 1190, 10);
  EXPECT_DOUBLE_EQ(app.mapView.zoom, 1.4);
  UI::openSystemWindow(app.windows, 0, 1200, 900);
  const SDL_Rect r = app.windows.windows[0].rect;
  send(g, app, wheel(1), r.x + r.w / 2, r.y + r.h / 2);
  EXPECT_DOUBLE_EQ(app.mapView.zoom, 1.4);
}

TEST(Mouse, LeftClickPicksStarsButNotThroughADisabledButton) {
  Game g = starsOnly(2);
  AppState app = flatApp(g);
  app.selectedStar = -1;
  std::vector<ActionButton> row;
  buildActionButtons(g, app, row);
  const ActionButton& stop = row[2];
  ASSERT_EQ(stop.label, "X STOP");
  ASSERT_FALSE(stop.enabled);
  const int bx = stop.x + stop.w / 2, by = stop.y + stop.h / 2;
  putStarAt(g, app, bx, by);
  ASSERT_EQ(nearestStar(g, bx, by, 1200, 900, app.mapView), 0);
  send(g, app, press(bx, by, SDL_BUTTON_LEFT));
  EXPECT_EQ(app.selectedStar, -1);
  EXPECT_TRUE(app.windows.windows.empty());
  // The same star away from the row is selected and its window opens.
  putStarAt(g, app, 900, 300);
  send(g, app, press(902, 301, SDL_BUTTON_LEFT));
  EXPECT_EQ(app.selectedStar, 0);
  ASSERT_EQ(app.windows.windows.size(), 1u);
  EXPECT_EQ(app.windows.windows[0].star, 0);
}

TEST(Mouse, AShipBesideAStarWinsAndARefusedRightClickStillSelects) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  const Agent& p = g.agents[static_cast<std::size_t>(g.playerAgent)];
  app.mapView.x = p.ship.x;
  app.mapView.y = p.ship.y;
  app.mapView.z = p.ship.z;
  app.mapView.zoom = 4.2;
  app.followSelected = true;
  app.selectedAgent = -1;
  app.selectedStar = -1;
  send(g, app, press(601, 450, SDL_BUTTON_LEFT));
  EXPECT_EQ(app.selectedAgent, g.playerAgent);
  EXPECT_EQ(app.selectedStar, -1);
  EXPECT_FALSE(app.followSelected);

  // Without a player ship the travel command is refused.
  Game bare = starsOnly(2);
  AppState b = flatApp(bare);
  b.selectedAgent = -1;
  putStarAt(bare, b, 700, 200);
  send(bare, b, press(700, 200, SDL_BUTTON_RIGHT));
  EXPECT_EQ(b.selectedStar, 0);
  ASSERT_EQ(b.windows.windows.size(), 1u);
  EXPECT_EQ(b.windows.windows[0].kind, UI::WindowKind::System);
  EXPECT_FALSE(b.followSelected);
  EXPECT_EQ(b.selectedAgent, -1);
  // A middle press does nothing; a middle drag pans.
  send(bare, b, press(10, 10, SDL_BUTTON_MIDDLE));
  EXPECT_EQ(b.windows.windows.size(), 1u);
}

TEST(Buttons, MapRowWithoutAPlayerShip) {
  Game g = starsOnly(2);
  AppState app = flatApp(g);
  for (int star : {-1, 1}) {
    app.selectedStar = star;
    std::vector<ActionButton> row;
    buildActionButtons(g, app, row);
    const std::vector<std::string> labels = {"L ENTER", "G GO",    "X STOP",  "TRADE", "FIT",      "N SWITCH",
                                             "J REPAIR", "C COLONY", "O CARGO", "I LOG", "|| PAUSE", "SPD X1"};
    ASSERT_EQ(row.size(), labels.size());
    int total = 6 * 11;
    for (std::size_t i = 0; i < row.size(); ++i) {
      EXPECT_EQ(row[i].label, labels[i]);
      EXPECT_EQ(row[i].w, UI::textWidth(labels[i], 1) + 14);
      EXPECT_EQ(row[i].h, 24);
      EXPECT_EQ(row[i].y, 870);
      if (i > 0) {
        EXPECT_EQ(row[i].x, row[i - 1].x + row[i - 1].w + 6);
      }
      total += row[i].w;
      const bool always = i == 0 || i == 10 || i == 11;
      const bool atStar = i == 3 || i == 7;
      EXPECT_EQ(row[i].enabled, always || (atStar && star >= 0)) << labels[i];
    }
    EXPECT_EQ(row[0].x, (1200 - total) / 2);
    EXPECT_TRUE(row[10].highlighted);
  }
  // A narrow window starts the row at 6.
  app.windowWidth = 300;
  std::vector<ActionButton> row;
  buildActionButtons(g, app, row);
  EXPECT_EQ(row[0].x, 6);
}

TEST(Buttons, SpeedCyclesAndPauseShowsTheState) {
  Game g = starsOnly(1);
  AppState app = flatApp(g);
  for (double want : {2.0, 5.0, 10.0, 1.0}) {
    runButtonAction(g, app, ButtonAction::Speed);
    EXPECT_DOUBLE_EQ(app.simSpeed, want);
  }
  app.simSpeed = 3.0;
  runButtonAction(g, app, ButtonAction::Speed);
  EXPECT_DOUBLE_EQ(app.simSpeed, 5.0);
  app.paused = true;
  runButtonAction(g, app, ButtonAction::Pause);
  std::vector<ActionButton> row;
  buildActionButtons(g, app, row);
  EXPECT_EQ(row[10].label, "> PLAY");
  EXPECT_EQ(row[11].label, "SPD X5");
  runButtonAction(g, app, 0);
  runButtonAction(g, app, 21);
  EXPECT_FALSE(app.paused);
}

TEST(Buttons, LocalRowZoomLimits) {
  Game g = starsOnly(1);
  AppState app = flatApp(g);
  app.local.active = true;
  app.localMapOverlay = true;
  app.localMapZoom = 39.99;
  std::vector<ActionButton> row;
  buildActionButtons(g, app, row);
  ASSERT_EQ(row.size(), 8u);
  EXPECT_EQ(row[4].label, "- ZOOM");
  EXPECT_EQ(row[5].label, "+ ZOOM");
  EXPECT_FALSE(row[5].enabled);
  EXPECT_EQ(row[6].label, "C 3D");
  EXPECT_EQ(row[0].y, 900 - 58);
  runButtonAction(g, app, ButtonAction::ZoomIn);
  EXPECT_DOUBLE_EQ(app.localMapZoom, 40.0);
  app.localMapOverlay = false;
  app.localViewScale = 0.401;
  buildActionButtons(g, app, row);
  EXPECT_FALSE(row[4].enabled);
  runButtonAction(g, app, ButtonAction::ZoomOut);
  EXPECT_DOUBLE_EQ(app.localViewScale, 0.4);
}

using ButtonPixels = SoftwareWindow;

TEST_F(ButtonPixels, DisabledAndHoveredButtonColours) {
  Game g = starsOnly(1);
  AppState app = flatApp(g);
  app.windowWidth = 320;
  app.windowHeight = 200;
  app.selectedStar = -1;
  std::vector<ActionButton> row;
  buildActionButtons(g, app, row);
  SDL_SetRenderDrawColor(media.renderer, 0, 0, 0, 255);
  SDL_RenderClear(media.renderer);
  // Only the first three buttons fit; hover the first.
  const ActionButton& enter = row[0];
  const ActionButton& go = row[1];
  ASSERT_LT(go.x + go.w, 320);
  drawActionButtons(media.renderer, row, UI::MouseState{enter.x + 2, enter.y + 2, false});
  // Disabled: dark fill, muted outline.
  expectNearRgb(pixelAt(go.x + 2, go.y + 2), blendOver(SDL_Color{12, 16, 26, 200}, SDL_Color{0, 0, 0, 255}));
  expectRgb(pixelAt(go.x, go.y + 5), UI::P::muted.r, UI::P::muted.g, UI::P::muted.b);
  // Hovered: the hover tint of the accent colour, outline in the accent colour.
  const SDL_Color a = UI::P::accent;
  const SDL_Color hover{static_cast<uint8_t>(a.r / 3 + 16), static_cast<uint8_t>(a.g / 3 + 22),
                        static_cast<uint8_t>(a.b / 3 + 38), 235};
  expectNearRgb(pixelAt(enter.x + 2, enter.y + 2), blendOver(hover, SDL_Color{0, 0, 0, 255}));
  expectRgb(pixelAt(enter.x, enter.y + 5), a.r, a.g, a.b);
}

TEST(Title, TheThreeFormats) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  app.paused = true;
  // No star selected: the fleet counts.
  app.selectedStar = -1;
  app.selectedAgent = -1;
  g.statusText = "hello";
  std::string t = buildWindowTitle(g, app);
  char want[128];
  std::snprintf(want, sizeof want, "founded %d captures %d | traders %d military %d colonists %d | none none/free -> -",
                g.foundedCount, g.captureCount, countAgentsOfType(g, "trader"), countAgentsOfType(g, "military"),
                countAgentsOfType(g, "colonist"));
  EXPECT_NE(t.find(want), std::string::npos) << t;
  EXPECT_EQ(t.rfind("Vantorellis | pos x ", 0), 0u);
  EXPECT_NE(t.find("PAUSED | view Fe |"), std::string::npos) << t;
  EXPECT_NE(t.find("T auto H distress C colony/reinforce | hello"), std::string::npos) << t;
  // The docked star: owner live and the market part.
  const int here = g.agents[static_cast<std::size_t>(g.playerAgent)].star;
  app.selectedStar = here;
  app.selectedAgent = g.playerAgent;
  app.followSelected = true;
  t = buildWindowTitle(g, app);
  EXPECT_NE(t.find(g.cluster.stars[here].name + " owner "), std::string::npos) << t;
  EXPECT_NE(t.find(" live "), std::string::npos) << t;
  EXPECT_NE(t.find("| Fe price "), std::string::npos) << t;
  EXPECT_NE(t.find("| shortage "), std::string::npos) << t;
  EXPECT_NE(t.find(" cr 100 tr 0 last 0 "), std::string::npos) << t;
  EXPECT_NE(t.find("| hello follow"), std::string::npos) << t;
  // A star never heard of.
  int far = -1;
  for (int s = 0; s < g.starCount() && far < 0; ++s)
    if (!g.playerKnowsOwner(s) && !g.playerKnowsMarket(s)) far = s;
  ASSERT_GE(far, 0);
  app.selectedStar = far;
  t = buildWindowTitle(g, app);
  EXPECT_NE(t.find(" owner unknown | market unknown until arrival | "), std::string::npos) << t;
}

// A figure that prints as zero reads "0", never "-0": a small loss, a
// rounding residue of the wallet, a hull a hair west of the centre. A figure
// that does not round to zero keeps its sign.
TEST(Title, FiguresThatRoundToZeroHaveNoSign) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  const int p = g.playerAgent;
  app.selectedStar = g.agents[static_cast<std::size_t>(p)].star;
  app.selectedAgent = p;
  Agent& me = g.agents[static_cast<std::size_t>(p)];
  me.lastProfit = -0.3;
  me.credits = -1e-7;
  me.ship.x = -0.04;
  me.ship.y = -0.0;
  me.ship.z = -0.06;
  std::string t = buildWindowTitle(g, app);
  EXPECT_NE(t.find("pos x 0.0 y 0.0 z -0.1 |"), std::string::npos) << t;
  EXPECT_NE(t.find(" cr 0 tr 0 last 0 "), std::string::npos) << t;
  me.lastProfit = -0.6;
  t = buildWindowTitle(g, app);
  EXPECT_NE(t.find(" last -1 "), std::string::npos) << t;
  // Without a selection the player's hull gives the position.
  app.selectedStar = -1;
  app.selectedAgent = -1;
  t = buildWindowTitle(g, app);
  EXPECT_EQ(t.rfind("Vantorellis | pos x 0.0 y 0.0 z -0.1 |", 0), 0u) << t;
}

TEST(Title, ALongNameIsCutBetweenCharacters) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  app.selectedStar = -1;
  app.selectedAgent = -1;
  for (int pad = 0; pad < 4; ++pad) {
    g.statusText = std::string(static_cast<std::size_t>(600 + pad), 'a');
    for (int i = 0; i < 300; ++i) g.statusText += "\xD0\x96";  // a Cyrillic letter
    const std::string t = buildWindowTitle(g, app);
    ASSERT_LE(t.size(), 1023u);
    EXPECT_GE(t.size(), 1022u);
    const unsigned char last = static_cast<unsigned char>(t.back());
    EXPECT_TRUE(last == 0x96 || last == 'a') << pad;
  }
}

// X stops the player's ship in flight: the order reaches the game and the
// travel step brakes the hull to rest in open space.
TEST(Keys, XOrdersTheEmergencyStopInFlight) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  const int p = g.playerAgent;
  ASSERT_GE(p, 0);
  // Docked, X does nothing but say so.
  send(g, app, key(SDLK_x));
  EXPECT_FALSE(g.agents[static_cast<std::size_t>(p)].ship.inTransit);
  EXPECT_NE(g.agents[static_cast<std::size_t>(p)].status, "emergency braking");
  EXPECT_EQ(g.statusText, "stop: ship is not under way");
  const int target = g.typicalHopStar(g.agents[static_cast<std::size_t>(p)].star);
  ASSERT_GE(target, 0);
  g.agents[static_cast<std::size_t>(p)].credits = 1e6;
  ASSERT_TRUE(g.commandAgentToStar(p, target)) << g.statusText;
  for (int i = 0; i < 3; ++i) g.update(0.01);
  ASSERT_TRUE(g.agents[static_cast<std::size_t>(p)].ship.inTransit);
  send(g, app, key(SDLK_x));
  EXPECT_EQ(g.agents[static_cast<std::size_t>(p)].ship.destination, -2);
  EXPECT_EQ(g.agents[static_cast<std::size_t>(p)].status, "emergency braking");
  EXPECT_EQ(g.statusText, "emergency braking");
}

// B buys the requested units of the selected element into the player's hold
// at the docked star, and Q sells the first parcel back.
TEST(Keys, BBuysTheSelectedElementAndQSellsIt) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  const int p = g.playerAgent;
  ASSERT_GE(p, 0);
  Agent& hull = g.agents[static_cast<std::size_t>(p)];
  ASSERT_FALSE(hull.ship.inTransit);
  hull.credits = 1e6;
  hull.ship.cargo.clear();
  // The element the start market holds most of.
  const int best = mostStockedElement(g, hull.star);
  ASSERT_GE(best, 0);
  app.selectedElement = best;
  app.windows.amountText = "5";
  send(g, app, key(SDLK_b));
  ASSERT_FALSE(hull.ship.cargo.empty()) << g.statusText;
  EXPECT_EQ(hull.ship.cargo[0].name, elementDefinitions()[static_cast<std::size_t>(best)].symbol);
  EXPECT_NEAR(hull.ship.cargo[0].amount, 5.0, 1e-6);
  const double paid = 1e6 - hull.credits;
  EXPECT_GT(paid, 0.0);
  const std::string symbol = elementDefinitions()[static_cast<std::size_t>(best)].symbol;
  EXPECT_EQ(g.statusText.rfind("bought 5.0 " + symbol + " - ", 0), 0u) << g.statusText;
  send(g, app, key(SDLK_q));
  EXPECT_TRUE(hull.ship.cargo.empty() || hull.ship.cargo[0].amount < 5.0) << g.statusText;
  EXPECT_GT(hull.credits, 1e6 - paid);
  EXPECT_EQ(g.statusText.rfind("sold " + symbol + " - ", 0), 0u) << g.statusText;
  // Q with nothing aboard, and T with cargo aboard, say why nothing happened.
  hull.ship.cargo.clear();
  send(g, app, key(SDLK_q));
  EXPECT_EQ(g.statusText, "hold empty");
  hull.ship.cargo = {{symbol, 1.0}};
  send(g, app, key(SDLK_t));
  EXPECT_EQ(g.statusText, "auto trade: empty the hold first");
}

// R: the first press on another hull shows the odds, a second press on the
// same hull within four seconds attacks; anything else starts over.
TEST(Keys, RobberyTakesTwoPressesOnTheSameHull) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  const int p = g.playerAgent;
  ASSERT_GE(p, 0);
  const int here = g.agents[static_cast<std::size_t>(p)].star;
  const auto addVictim = [&](const char* name, int star) {
    Agent v = g.agents[static_cast<std::size_t>(p)];
    v.role = "trader";
    v.playerSide = false;
    v.ship.name = name;
    v.ship.owner = 0;
    v.star = star;
    v.ship.cargo = {{"Fe", 3.0}};
    g.agents.push_back(v);
    return static_cast<int>(g.agents.size()) - 1;
  };
  const int victim = addVictim("Prize", here);
  const int other = addVictim("Other", here);
  const int away = addVictim("Away", here == 0 ? 1 : 0);
  uint32_t now = 1000;  // the keys' stamps, in milliseconds
  const auto rob = [&](int target, uint32_t t) {
    app.selectedAgent = target;
    send(g, app, key(SDLK_r, t));
  };
  char prompt[80];
  std::snprintf(prompt, sizeof prompt, "rob: %d%% odds, press R again to attack",
                static_cast<int>(g.robOdds(p, victim) * 100.0 + 0.5));
  const auto attacked = [&] { return g.agents[static_cast<std::size_t>(p)].status.find("rob") != std::string::npos; };

  // Nothing selected, a bad index or the player's own hull: no prompt, and
  // the line says why.
  for (const int target : {-1, 99999, p}) {
    g.statusText = "before";
    rob(target, now);
    EXPECT_NE(g.statusText, "before") << target;
    EXPECT_FALSE(app.robPrompt.has_value()) << target;
  }
  rob(victim, now);
  EXPECT_EQ(g.statusText, prompt);
  EXPECT_EQ(app.robTarget, victim);
  ASSERT_TRUE(app.robPrompt.has_value());
  EXPECT_EQ(app.robPrompt->shownAt, now);
  EXPECT_EQ(app.titleCounter, 11);
  // Another hull within the window: a new prompt, no attack.
  rob(other, now += 500);
  EXPECT_EQ(app.robTarget, other);
  EXPECT_EQ(g.statusText.rfind("rob: ", 0), 0u);
  EXPECT_FALSE(attacked());
  // The window runs out in the loop: the next R prompts again.
  rob(victim, now += 500);
  stepFrame(g, app, 0.25, now + 250);
  stepFrame(g, app, 4.0, now += ROB_WINDOW_MS);
  EXPECT_FALSE(app.robPrompt.has_value());
  rob(victim, now);
  EXPECT_EQ(g.statusText, prompt);
  EXPECT_FALSE(attacked());
  // The hull at that index changed (indices move as craft come and go).
  g.agents[static_cast<std::size_t>(victim)].ship.name = "Someone Else";
  rob(victim, now += 100);
  EXPECT_EQ(g.statusText, prompt);
  EXPECT_FALSE(attacked());
  // Inside the window on the same hull: the attack, and the game's own
  // report of it.
  stepFrame(g, app, 1.0, now + 1000);
  rob(victim, now += 1000);
  EXPECT_FALSE(app.robPrompt.has_value());
  const Agent& robber = g.agents[static_cast<std::size_t>(p)];
  ASSERT_FALSE(robber.status.empty());
  EXPECT_EQ(g.statusText, robber.status);
  // A hull docked elsewhere: the game refuses with its reason.
  rob(away, now += 100);
  rob(away, now += 100);
  EXPECT_EQ(g.statusText, "rob blocked: target not docked here");
}

// Holding a key: toggles ignore SDL's repeats, panning, zoom and a text field
// take them.
TEST(Keys, HeldTogglesDoNotRepeatButPanningAndTextFieldsDo) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  const auto held = [](int sym) {
    SDL_Event e = key(sym);
    e.key.repeat = 1;
    return e;
  };
  app.paused = false;
  send(g, app, key(SDLK_SPACE));
  for (int i = 0; i < 5; ++i) send(g, app, held(SDLK_SPACE));
  EXPECT_TRUE(app.paused);
  for (const int sym : {SDLK_F1, SDLK_v, SDLK_l, SDLK_m, SDLK_r, SDLK_i, SDLK_c}) {
    SCOPED_TRACE(sym);
    AppState a = app;
    const std::string said = g.statusText;
    send(g, a, held(sym));
    EXPECT_EQ(a.showControls, app.showControls);
    EXPECT_EQ(a.local.active, app.local.active);
    EXPECT_EQ(a.windows.windows.size(), app.windows.windows.size());
    EXPECT_EQ(a.windows.visualNovel.visible, app.windows.visualNovel.visible);
    EXPECT_EQ(g.statusText, said);
  }
  app.mapView.x = 0.0;
  send(g, app, held(SDLK_LEFT));
  send(g, app, held(SDLK_LEFT));
  EXPECT_EQ(app.mapView.x, -36.0);
  app.windows.amountEditing = true;
  app.windows.amountText = "123";
  send(g, app, held(SDLK_BACKSPACE));
  send(g, app, held(SDLK_BACKSPACE));
  EXPECT_EQ(app.windows.amountText, "1");
}

// The orders that used to say nothing: each tells on the status line what it
// did or why it could not. M, J and K repeat their log line there.
TEST(Keys, OrdersSayWhatTheyDidOrWhyNot) {
  const auto starName = [](const Game& g, int s) { return g.cluster.stars[static_cast<std::size_t>(s)].name; };
  const auto logLine = [](const Game& g) {
    std::string line = g.news.empty() ? std::string() : g.news.back().text;
    if (!line.empty()) line[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
    return line;
  };
  struct Case {
    const char* name;
    std::function<void(Game&, AppState&, Agent&)> prepare;
    std::vector<SDL_Event> events;
    std::function<std::string(const Game&, const Agent&)> said;
  };
  const Case cases[] = {
      {"G with no star selected", [](Game&, AppState& app, Agent&) { app.selectedStar = -1; }, {key(SDLK_g)},
       [](const Game&, const Agent&) { return std::string("route blocked: no star selected"); }},
      {"G to the star the ship is docked at", [](Game&, AppState& app, Agent& ship) { app.selectedStar = ship.star; },
       {key(SDLK_g)}, [&](const Game& g, const Agent& ship) { return "route blocked: already docked at " + starName(g, ship.star); }},
      {"a right click on the star the ship is docked at",
       [](Game& g, AppState& app, Agent& ship) { putStarAt(g, app, 700, 200, ship.star); },
       {press(700, 200, SDL_BUTTON_RIGHT)},
       [&](const Game& g, const Agent& ship) { return "route blocked: already docked at " + starName(g, ship.star); }},
      {"G, then X before the clock runs",
       [](Game& g, AppState& app, Agent& ship) {
         app.selectedStar = g.typicalHopStar(ship.star);
         ship.credits = 1e6;
         shipEmergencyPrime(ship.ship, 1.0);
       },
       {key(SDLK_g), key(SDLK_x)}, [&](const Game& g, const Agent& ship) { return "stop: still docked at " + starName(g, ship.star); }},
      {"M starts mining", [](Game&, AppState&, Agent&) {}, {key(SDLK_m)},
       [&](const Game& g, const Agent& ship) { return "mining started at " + starName(g, ship.star); }},
      {"M stops mining", [](Game&, AppState&, Agent&) {}, {key(SDLK_m), key(SDLK_m)},
       [](const Game&, const Agent&) { return std::string("mining halted"); }},
      {"M with a full hold",
       [](Game&, AppState&, Agent& ship) {
         ship.ship.cargo = {{"Fe", 10.0}};
         ship.ship.cargoCapacity = shipCargoMass(ship.ship);
       },
       {key(SDLK_m)}, [](const Game&, const Agent&) { return std::string("mining blocked: hold full"); }},
      {"M at rest in deep space", [](Game&, AppState&, Agent& ship) { ship.star = -1; }, {key(SDLK_m)},
       [](const Game&, const Agent&) { return std::string("cannot mine in deep space"); }},
      {"J mends the hull",
       [](Game&, AppState&, Agent& ship) {
         ship.ship.hull = 0.5 * ship.ship.maxHull;
         ship.credits = 1e6;
       },
       {key(SDLK_j)}, [&](const Game& g, const Agent&) { return logLine(g); }},
      {"K scans a cache",
       [](Game& g, AppState&, Agent& ship) {
         Anomaly a;
         a.type = static_cast<int>(AnomalyType::Cache);
         a.detected = true;
         a.x = ship.ship.x, a.y = ship.ship.y, a.z = ship.ship.z;
         a.star = ship.star;
         g.anomalies = {a};
       },
       {key(SDLK_k)}, [](const Game&, const Agent&) { return std::string("cache recovered"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g = smallWorld();
    AppState app = flatApp(g);
    Agent& ship = g.agents[static_cast<std::size_t>(g.playerAgent)];
    c.prepare(g, app, ship);
    g.statusText = "before";
    for (const SDL_Event& e : c.events) send(g, app, e);
    EXPECT_EQ(g.statusText, c.said(g, ship));
  }
  // J's line is the repair's own log line, figures and all.
  Game g = smallWorld();
  AppState app = flatApp(g);
  Agent& ship = g.agents[static_cast<std::size_t>(g.playerAgent)];
  ship.ship.hull = 0.5 * ship.ship.maxHull;
  send(g, app, key(SDLK_j));
  EXPECT_EQ(g.statusText.rfind("hull repaired +", 0), 0u) << g.statusText;
}

// Losing the ship in a robbery: the log says so as after a loss in local
// flight, and the target's panel goes with the selection.
TEST(Keys, LosingTheShipInARobberyIsToldAndEndsTheSelection) {
  Game g = smallWorld();
  AppState app = flatApp(g);
  const int p = g.playerAgent;
  selectUnbeatableVictim(g, app);
  send(g, app, key(SDLK_r));
  send(g, app, key(SDLK_r));
  const Agent& lost = g.agents[static_cast<std::size_t>(p)];
  EXPECT_EQ(lost.ship.name, "Escape Pod");
  EXPECT_EQ(g.statusText, lost.status);
  ASSERT_FALSE(g.news.empty());
  EXPECT_EQ(g.news.back().text, SHIP_LOST_NEWS);
  EXPECT_EQ(app.selectedAgent, -1);
  EXPECT_FALSE(app.followSelected);
}

// The keys that said nothing: R without a ship to rob (none selected, the
// player's own, or the selection gone with a hull lost in the fight) and
// TAB with no other ship in sight say why on the status line.
TEST(Keys, RobAndNextShipSayWhyWhenThereIsNothingToAct) {
  const char* const pickOne = "rob blocked: select a ship docked here first";
  struct Case {
    const char* name;
    std::function<void(Game&, AppState&)> prepare;
    std::vector<SDL_Event> events;
    std::string said;
  };
  const auto nobodyElse = [](Game& g) {
    for (std::size_t i = 0; i < g.agents.size(); ++i)
      if (static_cast<int>(i) != g.playerAgent) g.agents[i].ship.inTransit = true;
  };
  const Case cases[] = {
      {"R with no ship selected", [](Game&, AppState& app) { app.selectedAgent = -1; }, {key(SDLK_r)}, pickOne},
      {"R on the player's own ship", [](Game& g, AppState& app) { app.selectedAgent = g.playerAgent; },
       {key(SDLK_r)}, "rob blocked: that is your own ship"},
      {"R after a fight that cost the ship",
       selectUnbeatableVictim, {key(SDLK_r), key(SDLK_r), key(SDLK_r)}, pickOne},
      {"TAB with no other ship docked here", [&](Game& g, AppState&) { nobodyElse(g); }, {key(SDLK_TAB)},
       "no other ship docked here"},
      {"TAB in flight",
       [](Game& g, AppState&) { g.agents[static_cast<std::size_t>(g.playerAgent)].ship.inTransit = true; },
       {key(SDLK_TAB)}, "no other ship in sight - ships show when you dock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g = smallWorld();
    AppState app = flatApp(g);
    c.prepare(g, app);
    g.statusText = "before";
    for (const SDL_Event& e : c.events) send(g, app, e);
    EXPECT_EQ(g.statusText, c.said);
    EXPECT_FALSE(app.robPrompt.has_value());
  }
  // With another ship docked here, TAB selects it and says nothing.
  Game g = smallWorld();
  AppState app = flatApp(g);
  ASSERT_GT(g.playerVisibleAgentCount(), 1);
  app.selectedAgent = g.playerAgent;
  g.statusText = "before";
  send(g, app, key(SDLK_TAB));
  EXPECT_NE(app.selectedAgent, g.playerAgent);
  EXPECT_EQ(g.statusText, "before");
}

// A lost ship is bad news: the log writes it in the warning colour, as it
// does every loss, whether the ship went down in local flight or in a fight
// it picked on the map.
TEST(ShipLoss, TheLogWritesALostShipInTheWarningColour) {
  struct Case {
    const char* name;
    std::function<void(Game&, AppState&)> lose;
  };
  const Case cases[] = {
      {"in local flight", [](Game& g, AppState& app) { endLostShip(g, app); }},
      {"in a robbery",
       [](Game& g, AppState& app) {
         selectUnbeatableVictim(g, app);
         send(g, app, key(SDLK_r));
         send(g, app, key(SDLK_r));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g = smallWorld();
    AppState app = flatApp(g);
    c.lose(g, app);
    ASSERT_FALSE(g.news.empty());
    ASSERT_EQ(g.news.back().text, SHIP_LOST_NEWS);
    const SDL_Color colour = UI::hudNewsLine(g.news.back(), 80).colour;
    EXPECT_TRUE(colour.r == UI::P::red.r && colour.g == UI::P::red.g && colour.b == UI::P::red.b);
  }
}
