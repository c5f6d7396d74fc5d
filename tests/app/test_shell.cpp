// The title shell with events pushed frame by frame on a dummy-driver
// window: skipping the intro, the menu, the comic, the worker and its
// results, and the screens it draws.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell_internal.h"
#include "game/game.h"
#include "sdl_window.h"
#include "text/i18n.h"
#include "text/render2d.h"

namespace fs = std::filesystem;

namespace {

void pushKey(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  SDL_PushEvent(&e);
}

void pushClick(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
}

class ShellRun : public SoftwareWindow {
 protected:
  void SetUp() override {
    SoftwareWindow::SetUp();
    dir = fs::temp_directory_path() / ("vantorellis_shell_" + std::to_string(static_cast<long long>(::getpid())));
    fs::create_directories(dir);
    save = (dir / "vantorellis.save").string();
  }
  void TearDown() override {
    I18N::setLang(I18N::Lang::English);
    SoftwareWindow::TearDown();
    fs::remove_all(dir);
  }
  // Runs the shell on a small world; script(state, frame) pushes the events.
  int runShell(const Shell::FrameHook& script, const Shell::SaveLoader& loader = {}) {
    return Shell::runWith(media.window, media.renderer, game, 300, 77, save, sound, {}, music, false, loader,
                          [&](const Shell::State& s, int frame) {
                            if (frame > 4000) {  // a stuck shell ends the test, not the suite
                              SDL_Event q{};
                              q.type = SDL_QUIT;
                              SDL_PushEvent(&q);
                            }
                            script(s, frame);
                          });
  }
  fs::path dir;
  std::string save;
  Game game;
  bool sound = true;
  Shell::MusicState music;
};

TEST_F(ShellRun, EnterSkipsTheIntroAClickDoesNotAndUpWrapsToExit) {
  std::vector<int> phases;
  const int result = runShell([&](const Shell::State& s, int frame) {
    phases.push_back(s.phase);
    if (frame == 2) pushClick(160, 100);
    if (frame == 4) pushKey(SDLK_RETURN);
    if (frame == 6) pushKey(SDLK_UP);
    if (frame == 7) pushKey(SDLK_KP_ENTER);
  });
  EXPECT_EQ(result, 0);
  ASSERT_GE(phases.size(), 7U);
  EXPECT_EQ(phases[3], Shell::Logo);  // the click only knocked cells loose
  EXPECT_EQ(phases[4], Shell::Menu);
  EXPECT_EQ(game.starCount(), 0);  // no world was built
}

TEST_F(ShellRun, LanguageAndSoundEntriesAndClicksOutsideTheMenu) {
  std::vector<int> menuIndex;
  I18N::setLang(I18N::Lang::English);
  const int result = runShell([&](const Shell::State& s, int frame) {
    menuIndex.push_back(s.menuIndex);
    if (frame == 2) pushKey(SDLK_ESCAPE);  // skip
    if (frame == 3) {
      pushKey(SDLK_DOWN);
      pushKey(SDLK_s);  // LANGUAGE
    }
    if (frame == 4) pushKey(SDLK_RETURN);
    if (frame == 5) pushKey(SDLK_DOWN);  // SOUND
    if (frame == 6) pushKey(SDLK_SPACE);
    if (frame == 7) pushClick(2, 2);  // outside every entry: nothing
    if (frame == 8) {
      pushKey(SDLK_w);
      pushKey(SDLK_w);
      pushKey(SDLK_w);
      pushKey(SDLK_w);  // EXIT, by wrapping upwards
      pushKey(SDLK_RETURN);
    }
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(I18N::lang(), I18N::Lang::Russian);
  std::FILE* f = std::fopen((save + ".lang").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buf[4] = {};
  EXPECT_EQ(std::fread(buf, 1, 3, f), 3U);
  std::fclose(f);
  EXPECT_STREQ(buf, "ru\n");
  EXPECT_FALSE(sound);
  ASSERT_GE(menuIndex.size(), 8U);
  EXPECT_EQ(menuIndex[7], 3);  // the click outside left SOUND selected
  EXPECT_EQ(Shell::menuLabel(2, sound), "LANGUAGE: RUS / ENG");
  EXPECT_EQ(Shell::menuLabel(3, sound), "SOUND OFF");
}

// The world is built on the worker while the main thread draws (and
// translates) every frame in Russian.
TEST_F(ShellRun, NewGamePagesTheComicWhileTheWorkerBuildsInRussian) {
  I18N::setLang(I18N::Lang::Russian);
  std::vector<int> phases;
  const int result = runShell([&](const Shell::State& s, int frame) {
    phases.push_back(s.phase);
    if (frame == 2) pushKey(SDLK_RETURN);  // skip to the menu
    if (frame == 3) pushKey(SDLK_RETURN);  // NEW GAME
    if (frame == 5) pushClick(1, 1);       // the whole first caption shows
    if (frame == 6) pushClick(1, 1);       // second slide
    if (frame == 7) pushKey(SDLK_ESCAPE);  // skip the rest
    if (s.phase == Shell::PressEnter) pushKey(SDLK_RETURN);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(game.starCount(), 300);
  EXPECT_EQ(game.seed, 77U);
  EXPECT_EQ(phases[4], Shell::Comic);
  EXPECT_NE(std::find(phases.begin(), phases.end(), Shell::PressEnter), phases.end());
}

TEST_F(ShellRun, LoadGameWithStandInLoaders) {
  // No save file: LOAD GAME does nothing.
  int result = runShell(
      [&](const Shell::State& s, int frame) {
        if (frame == 2) pushKey(SDLK_RETURN);
        if (frame == 3) {
          pushKey(SDLK_DOWN);
          pushKey(SDLK_RETURN);  // LOAD GAME: nothing
        }
        if (frame == 4) {
          EXPECT_EQ(s.phase, Shell::Menu);
          EXPECT_FALSE(s.saveExists);
          pushKey(SDLK_ESCAPE);
          SDL_Event q{};
          q.type = SDL_QUIT;
          SDL_PushEvent(&q);
        }
      },
      [](Game&, const std::string&) { return true; });
  EXPECT_EQ(result, 0);

  std::FILE* f = std::fopen(save.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  const auto loadThenBegin = [&](const Shell::State& s, int frame) {
    if (frame == 2) pushKey(SDLK_RETURN);
    if (frame == 3) {
      pushKey(SDLK_DOWN);
      pushKey(SDLK_RETURN);
    }
    if (s.phase == Shell::PressEnter) pushKey(SDLK_RETURN);
  };
  result = runShell(loadThenBegin, [](Game& g, const std::string&) {
    g.statusText = "load failed: bad header";
    return false;
  });
  EXPECT_EQ(result, 1);  // a new world from the seed, and the reason kept
  EXPECT_EQ(game.starCount(), 300);
  EXPECT_EQ(game.statusText, "load failed: bad header");

  Game other;
  result = runShell(loadThenBegin, [](Game& g, const std::string& path) {
    g.statusText = "loaded " + fs::path(path).filename().string();
    return true;
  });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(game.statusText, "loaded vantorellis.save");
}

// The --shellsmoke script: after 7 s of its own clock it confirms every 30th
// frame, which skips the intro, starts a new game, pages the comic and begins.
TEST_F(ShellRun, ScriptedRunBuildsANewWorld) {
  const int result = Shell::runWith(media.window, media.renderer, game, 300, 42, save, sound, {}, music, true, {});
  EXPECT_EQ(result, 1);
  EXPECT_EQ(game.starCount(), 300);
  EXPECT_EQ(game.seed, 42U);
  EXPECT_TRUE(sound);
}

TEST(ShellCaption, WrapCaption) {
  const std::vector<std::tuple<std::string, int, std::string>> cases = {
      {"", 10, ""},
      {"   ", 10, ""},
      {"ONE TWO THREE", 7, "ONE TWO\nTHREE"},
      {"  ONE    TWO  ", 20, "ONE TWO"},
      {"A TREMENDOUSLYLONGWORD B", 8, "A\nTREMENDOUSLYLONGWORD\nB"},
      {"ОДИН ДВА ТРИ", 8, "ОДИН ДВА\nТРИ"},  // code points, not bytes
  };
  for (const auto& [text, width, want] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Shell::wrapCaption(text, width), want);
  }
}

using ShellScreens = SoftwareWindow;

TEST_F(ShellScreens, MenuBoxesAndTheDisabledLoadEntry) {
  Shell::State s;
  s.width = 320;
  s.height = 200;
  s.phase = Shell::Menu;
  for (int selected : {0, 1}) {
    SCOPED_TRACE(selected);
    s.menuIndex = selected;
    Shell::drawFrame(media.renderer, s, 5, 300, true);
    ASSERT_EQ(s.menuItems.size(), 5U);
    const SDL_Rect newGame = s.menuItems[0];
    const SDL_Rect load = s.menuItems[1];
    EXPECT_EQ(newGame.y, 100 + 9 - 9);
    EXPECT_EQ(newGame.w, UI::textWidth("NEW GAME", 2) + 80);
    EXPECT_EQ(newGame.x, 160 - newGame.w / 2);
    // A corner just inside the box: the accent outline and the dark fill for
    // the selected enabled entry; LOAD GAME has no box without a save.
    if (selected == 0) {
      expectRgb(pixelAt(newGame.x, newGame.y), UI::P::accent.r, UI::P::accent.g, UI::P::accent.b);
      expectNearRgb(pixelAt(newGame.x + 2, newGame.y + 2), blendOver(Shell::MENU_BOX, Shell::SHELL_BACKGROUND));
    } else {
      expectRgb(pixelAt(load.x, load.y), 3, 5, 14);
      expectRgb(pixelAt(newGame.x, newGame.y), 3, 5, 14);
    }
  }
}

TEST_F(ShellScreens, PanelPendingWithoutSlides) {
  Shell::State s;
  s.width = 320;
  s.height = 400;
  s.phase = Shell::Comic;
  Shell::drawFrame(media.renderer, s, 5, 300, true);
  // Below 350 px the margin is 24; the panel's outline is the edge colour
  // blended over the background.
  const SDL_Color edge = pixelAt(24, 40);
  EXPECT_GT(edge.b, 100);
  // "PANEL PENDING" in the middle of the panel: some muted pixel on its row.
  const int top = 40, ph = std::max(400 - 40 - 224, 140);
  const int y = top + ph / 2 - 8 + 2;
  bool found = false;
  for (int x = 24; x < 296 && !found; ++x) {
    const SDL_Color c = pixelAt(x, y);
    found = c.r == UI::P::muted.r && c.g == UI::P::muted.g && c.b == UI::P::muted.b;
  }
  EXPECT_TRUE(found);
}

TEST_F(ShellScreens, TinyAndEmptyWindowsDrawWithoutFault) {
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {0, 0}, {100, 60}, {124, 900}}) {
    for (int phase = Shell::Logo; phase <= Shell::Leave; ++phase) {
      Shell::State s;
      s.width = w;
      s.height = h;
      Shell::primeLogo(s);
      Shell::buildCluster(s);
      s.phase = phase;
      s.clusterFade = 1.0f;
      s.captionChars = 1e9f;
      s.generatingTime = 3.7f;
      for (int i = 0; i < 5; ++i) Shell::fixedStep(s);
      Shell::drawFrame(media.renderer, s, 5, 8192, false);
    }
  }
  SUCCEED();
}

}  // namespace
