// The title shell with events pushed frame by frame on a dummy-driver
// window: skipping the intro, the menu, the comic, the worker and its
// results, and the screens it draws. The shell runs on a simulated clock
// (each frame's pause is its time step), and a test that needs the world
// waits for the worker: no result depends on the machine's speed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/media.h"
#include "app/shell_internal.h"
#include "game/game.h"
#include "game/workers.h"
#include "local/frame_checks.h"
#include "screen_fit.h"
#include "sdl_window.h"
#include "simulated_clock.h"
#include "text/draw_record.h"
#include "text/i18n.h"
#include "text/render2d.h"
#include "tests/folder_listing.h"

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

void pushMotion(int x, int y, int xrel = 3, int yrel = 2) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = xrel;
  e.motion.yrel = yrel;
  SDL_PushEvent(&e);
}

void pushQuit() {
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
}

SDL_Point centreOf(const SDL_Rect& r) { return SDL_Point{r.x + r.w / 2, r.y + r.h / 2}; }

// Waits, however long it takes, until the shell's worker has made the world.
void waitForShellWorld(const Shell::State& s) {
  while (!s.worldDone.load()) std::this_thread::yield();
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
  // On the progress screen the test waits for the worker, so the screen
  // lasts one frame whatever the worker's speed (unless waitOnProgress is
  // cleared).
  int runShell(const Shell::FrameHook& script, const Shell::SaveLoader& loader = {}) {
    return Shell::runWith({.window = media.window,
                           .renderer = media.renderer,
                           .game = game,
                           .systems = 300,
                           .seed = 77,
                           .savePath = save,
                           .soundOn = sound,
                           .tracks = {},
                           .music = music,
                           .scripted = scripted,
                           .loader = loader,
                           .hook =
                               [&](const Shell::State& s, int frame) {
                                 if (frame > 4000) pushQuit();  // a stuck shell ends the test, not the suite
                                 script(s, frame);
                                 if (waitOnProgress && s.phase == Shell::Generating) waitForShellWorld(s);
                               },
                           .clock = clock});
  }
  fs::path dir;
  std::string save;
  Game game;
  bool sound = true;
  Shell::MusicState music;
  SimulatedClock clock;  // 10 ms a frame: the shell's own pacing
  bool scripted = false;
  bool waitOnProgress = true;
};

TEST_F(ShellRun, EnterSkipsTheIntroAClickDoesNotAndUpWrapsToExit) {
  std::vector<int> phases;
  std::vector<Uint32> ticks;
  const int result = runShell([&](const Shell::State& s, int frame) {
    phases.push_back(s.phase);
    ticks.push_back(s.ticks);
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
  // Frame f drew at the clock's time then: 10 ms a frame from 0.
  for (std::size_t f = 1; f < ticks.size(); ++f) EXPECT_EQ(ticks[f], 10 * (f - 1)) << f;
}

// Each skip key during the intro goes straight to the menu with the cells
// snapped onto the logo and flying to the title word.
TEST_F(ShellRun, EverySkipKeyEndsTheIntro) {
  for (const SDL_Keycode key : {SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE, SDLK_ESCAPE}) {
    SCOPED_TRACE(key);
    int phaseAfter = -1;
    bool flying = false;
    runShell([&](const Shell::State& s, int frame) {
      if (frame == 2) pushKey(key);
      if (frame == 3) {
        phaseAfter = s.phase;
        flying = std::all_of(s.cells.begin(), s.cells.end(), [](const Shell::Cell& c) { return c.moving; });
        pushQuit();
      }
    });
    EXPECT_EQ(phaseAfter, Shell::Menu);
    EXPECT_TRUE(flying);
  }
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
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);  // muted
  ASSERT_GE(menuIndex.size(), 8U);
  EXPECT_EQ(menuIndex[7], 3);  // the click outside left SOUND selected
  EXPECT_EQ(Shell::menuLabel(2, sound), "LANGUAGE: RUS / ENG");
  EXPECT_EQ(Shell::menuLabel(3, sound), "SOUND OFF");
}

// The world is built on the worker while the main thread draws (and
// translates) every frame in Russian. (That frames go on while the worker
// works is shown by the test that holds the worker in its loader.)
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

// With no thread to be had for the worker (nor for the world's own workers),
// the shell builds the world itself when NEW GAME is chosen, and goes on to
// the comic and the prompt with the world ready.
TEST_F(ShellRun, NoThreadForTheWorkerBuildsTheWorldOnTheShell) {
  std::vector<int> phases;
  bool readyAtTheComic = false;
  simulateThreadStartFailures(0, -1);
  const int result = runShell([&](const Shell::State& s, int frame) {
    phases.push_back(s.phase);
    if (frame == 2) pushKey(SDLK_RETURN);  // skip to the menu
    if (frame == 3) pushKey(SDLK_RETURN);  // NEW GAME
    if (frame == 4) readyAtTheComic = s.phase == Shell::Comic && s.worldDone.load();
    if (frame == 5) pushKey(SDLK_ESCAPE);  // skip the comic
    if (s.phase == Shell::PressEnter) pushKey(SDLK_RETURN);
  });
  simulateThreadStartFailures(0, 0);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(readyAtTheComic);
  EXPECT_EQ(game.starCount(), 300);
  EXPECT_EQ(game.markets.size(), 300U);
  EXPECT_EQ(game.seed, 77U);
  EXPECT_NE(std::find(phases.begin(), phases.end(), Shell::PressEnter), phases.end());
}

TEST_F(ShellRun, HoverSelectsEnterActivatesAClickOnlyOnAnEntry) {
  std::vector<int> index;
  bool soundWhenHovered = false;
  int lastFrame = 0;
  const int result = runShell([&](const Shell::State& s, int frame) {
    index.push_back(s.menuIndex);
    lastFrame = frame;
    if (frame == 2) pushKey(SDLK_ESCAPE);
    if (frame < 3 || s.menuItems.size() != 5) return;
    const SDL_Point loadAt = centreOf(s.menuItems[1]), soundAt = centreOf(s.menuItems[3]);
    const SDL_Point exitAt = centreOf(s.menuItems[4]);
    if (frame == 3) pushMotion(loadAt.x, loadAt.y);  // hovering the disabled LOAD GAME selects it
    if (frame == 4) pushKey(SDLK_RETURN);            // and Enter on it does nothing
    if (frame == 5) pushMotion(soundAt.x, soundAt.y);
    if (frame == 6) {
      soundWhenHovered = sound;
      pushMotion(4, 4);  // off every entry, then a click there: nothing
      pushClick(4, 4);
    }
    if (frame == 7) {
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = SDLK_DOWN;
      e.key.repeat = 1;  // a key repeat counts as a press
      SDL_PushEvent(&e);
    }
    if (frame == 8) pushKey(SDLK_UP);
    if (frame == 9) pushKey(SDLK_RETURN);  // SOUND, wherever the cursor is
    if (frame == 10) {
      pushMotion(exitAt.x, exitAt.y);
      pushClick(exitAt.x, exitAt.y);  // a click on an entry selects and activates it
    }
  });
  EXPECT_EQ(result, 0);
  // index[f] is the selection after frame f.
  ASSERT_EQ(index.size(), 10U);  // EXIT ended the run on frame 10
  EXPECT_EQ(lastFrame, 10);
  EXPECT_EQ(index[3], 1);
  EXPECT_EQ(index[4], 1);
  EXPECT_EQ(index[5], 3);
  EXPECT_TRUE(soundWhenHovered);  // hovering did not activate SOUND
  EXPECT_EQ(index[6], 3);         // the click off the entries changed nothing
  EXPECT_EQ(index[7], 4);
  EXPECT_EQ(index[8], 3);
  EXPECT_EQ(index[9], 3);
  EXPECT_FALSE(sound);
  EXPECT_EQ(game.starCount(), 0);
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

// Closing the window while the worker runs: the shell goes on animating and
// drawing until the worker ends, joins it and returns 0; a second close
// changes nothing. The worker is held in its loader until the test lets it
// go, so the frames drawn meanwhile are the test's to count.
TEST_F(ShellRun, QuitWhileTheWorldIsMadeWaitsForTheWorker) {
  waitOnProgress = false;
  std::FILE* f = std::fopen(save.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  std::atomic<bool> release{false};
  int quitFrame = 0, releaseFrame = 0, lastFrame = 0;
  float sweepBefore = -1.0f, sweepAfter = -1.0f;
  const int result = runShell(
      [&](const Shell::State& s, int frame) {
        lastFrame = frame;
        if (frame == 2) pushKey(SDLK_RETURN);
        if (frame == 3) {
          pushKey(SDLK_DOWN);
          pushKey(SDLK_RETURN);  // LOAD GAME: the worker waits in the stand-in loader
        }
        if (s.phase == Shell::Generating && quitFrame == 0) {
          quitFrame = frame;
          sweepBefore = s.generatingTime;
          pushQuit();
        }
        if (quitFrame != 0 && frame == quitFrame + 6) {
          EXPECT_TRUE(s.quitRequested);
          EXPECT_TRUE(s.workerRunning);
          sweepAfter = s.generatingTime;  // the progress screen kept running
          pushQuit();
          releaseFrame = frame;
          release.store(true);
        }
      },
      [&](Game&, const std::string&) {
        while (!release.load()) std::this_thread::yield();
        return true;
      });
  EXPECT_EQ(result, 0);
  ASSERT_GT(quitFrame, 0);
  EXPECT_NEAR(sweepAfter - sweepBefore, 6 * 0.01f, 1e-4f);  // six frames of 10 ms
  EXPECT_GE(lastFrame, releaseFrame);
}

// A world that is ready before the comic ends: the comic goes on, and the
// progress screen lasts one frame.
TEST_F(ShellRun, AWorldReadyBeforeTheComicEndsLeavesTheComicToThePlayer) {
  std::vector<int> phases;
  int readyFrame = 0;
  const int result = runShell([&](const Shell::State& s, int frame) {
    phases.push_back(s.phase);
    if (frame == 2) pushKey(SDLK_RETURN);
    if (frame == 3) pushKey(SDLK_RETURN);  // NEW GAME
    if (frame == 5) {                      // on the first slide, the world is made
      EXPECT_EQ(s.phase, Shell::Comic);
      waitForShellWorld(s);
      readyFrame = frame;
      EXPECT_EQ(s.slide, 0);
    }
    if (readyFrame != 0 && frame == readyFrame + 3) pushKey(SDLK_ESCAPE);
    if (s.phase == Shell::PressEnter) pushKey(SDLK_SPACE);
  });
  EXPECT_EQ(result, 1);
  ASSERT_GT(readyFrame, 0);
  // phases[f] is the phase after frame f.
  for (int f = readyFrame - 1; f < readyFrame + 2; ++f) EXPECT_EQ(phases[static_cast<std::size_t>(f)], Shell::Comic);
  EXPECT_EQ(std::count(phases.begin(), phases.end(), Shell::Generating), 1);
  EXPECT_EQ(phases.back(), Shell::PressEnter);
}

// The window grows narrow in the menu: the title word is laid out again at
// the narrow scale, inside the window.
TEST_F(ShellRun, AResizeInTheMenuLaysOutTheTitleAgain) {
  Shell::State seen;
  int sizeFrame = 0;
  runShell([&](const Shell::State& s, int frame) {
    if (frame == 2) pushKey(SDLK_RETURN);
    if (frame == 4) {
      EXPECT_EQ(s.titleScale, 2);  // the test window is 320 px wide
      SDL_SetWindowSize(media.window, 900, 700);
    }
    if (frame == 5) {
      sizeFrame = frame;
      seen.width = s.width;
      seen.height = s.height;
      seen.titleScale = s.titleScale;
      seen.clusterRadius = s.clusterRadius;
      seen.cells = s.cells;
      pushQuit();
    }
  });
  ASSERT_EQ(sizeFrame, 5);
  EXPECT_EQ(seen.width, 900);
  EXPECT_EQ(seen.height, 700);
  EXPECT_EQ(seen.titleScale, 4);  // (int)(0.66 x 900) / 130
  EXPECT_FLOAT_EQ(seen.clusterRadius, 0.13f * 700.0f);
  std::vector<SDL_Point> title;
  Shell::layoutWord("VANTORELLIS", 4, 450 - 65 * 4, static_cast<int>(0.13 * 700), title);
  ASSERT_LE(title.size(), seen.cells.size());
  EXPECT_FLOAT_EQ(seen.cells[0].targetX, static_cast<float>(title[0].x));
  for (const Shell::Cell& c : seen.cells) {  // the wanderers' points too
    EXPECT_TRUE(c.targetX >= 0.0f && c.targetX < 900.0f && c.targetY >= 0.0f && c.targetY < 700.0f);
  }
}

// The window made smaller than the game's minimum in the menu, over and over
// (small, large, small again, a frame apart): the shell sets it back each
// time and lays the title out at the minimum.
TEST_F(ShellRun, AWindowMadeTooSmallIsSetBack) {
  struct Seen {
    int width = 0, height = 0, windowW = 0, windowH = 0;
  };
  std::vector<Seen> seen;
  runShell([&](const Shell::State& s, int frame) {
    if (frame == 2) pushKey(SDLK_RETURN);
    if (frame == 4 || frame == 8) SDL_SetWindowSize(media.window, 320, 240);
    if (frame == 6) SDL_SetWindowSize(media.window, 1200, 900);
    if (frame == 5 || frame == 7 || frame == 9) {
      Seen now{s.width, s.height};
      SDL_GetWindowSize(media.window, &now.windowW, &now.windowH);
      seen.push_back(now);
    }
    if (frame == 9) pushQuit();
  });
  ASSERT_EQ(seen.size(), 3u);
  for (std::size_t i : {0u, 2u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].width, MIN_WINDOW_WIDTH);
    EXPECT_EQ(seen[i].height, MIN_WINDOW_HEIGHT);
    EXPECT_EQ(seen[i].windowW, MIN_WINDOW_WIDTH);
    EXPECT_EQ(seen[i].windowH, MIN_WINDOW_HEIGHT);
  }
  EXPECT_EQ(seen[1].width, 1200);
  EXPECT_EQ(seen[1].windowW, 1200);
}

// The start of a save file of year 590.5: all the question reads of it.
std::string saveStartOfYear590() {
  std::string text = "VANTORELLIS_SAVE 21 300\nSEED 77\nRNG";
  for (int i = 0; i < 625; ++i) text += " 1";
  return text + "\nTIME 590.5 0 0 1 0 0 0 0 1 saved\n";
}

std::string shellFileBytes(const std::string& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;) bytes += static_cast<char>(c);
    std::fclose(f);
  }
  return bytes;
}

void pushHeldKey(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  e.key.repeat = 1;
  SDL_PushEvent(&e);
}

// NEW GAME with a save at the save path asks first and names the saved
// game's year. ESC goes back to the menu, the save and the game untouched;
// an Enter pressed at once after NEW GAME, or a held Enter's repeat, does not
// answer; Enter once the question has settled begins the new world.
TEST_F(ShellRun, NewGameOverASaveAsksFirst) {
  const std::string saved = saveStartOfYear590();
  {
    std::FILE* f = std::fopen(save.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(saved.c_str(), f);
    std::fclose(f);
  }
  std::vector<int> phases;
  std::optional<double> year;
  int stage = 0;
  int starsWhenBack = -1;
  const int result = runShell(
      [&](const Shell::State& s, int frame) {
        phases.push_back(s.phase);
        if (frame == 2) pushKey(SDLK_RETURN);  // to the menu
        if (frame == 3) pushKey(SDLK_RETURN);  // NEW GAME
        if (frame == 4) {
          year = s.savedYear;
          pushKey(SDLK_RETURN);  // at once: no answer
        }
        const bool settled = s.phase == Shell::ReplaceSave && s.phaseTime >= Shell::REPLACE_SETTLE;
        if (stage == 0 && settled) {
          pushKey(SDLK_ESCAPE);
          stage = 1;
        } else if (stage == 1 && s.phase == Shell::Menu) {
          starsWhenBack = game.starCount();
          pushKey(SDLK_RETURN);  // NEW GAME again
          stage = 2;
        } else if (stage == 2 && settled) {
          pushHeldKey(SDLK_RETURN);
          stage = 3;
        } else if (stage == 3) {
          EXPECT_EQ(s.phase, Shell::ReplaceSave);
          pushKey(SDLK_KP_ENTER);
          stage = 4;
        }
        if (s.phase == Shell::Comic) pushKey(SDLK_ESCAPE);
        if (s.phase == Shell::PressEnter) pushKey(SDLK_RETURN);
      },
      [](Game&, const std::string&) {
        ADD_FAILURE() << "NEW GAME loads nothing";
        return false;
      });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(stage, 4);
  ASSERT_TRUE(year.has_value());
  EXPECT_EQ(*year, 590.5);
  ASSERT_GE(phases.size(), 6U);
  EXPECT_EQ(phases[3], Shell::ReplaceSave);
  EXPECT_EQ(phases[5], Shell::ReplaceSave);  // the Enter at once did not answer
  EXPECT_EQ(starsWhenBack, 0);               // ESC went back with no world made
  EXPECT_EQ(game.starCount(), 300);
  EXPECT_EQ(shellFileBytes(save), saved);
}

// The question's two choices take clicks: the second goes back to the menu,
// the first begins. A save whose year cannot be read is asked about all the
// same, without a year.
TEST_F(ShellRun, NewGameOverASaveTakesClicksAndAsksWithoutAYear) {
  {
    std::FILE* f = std::fopen(save.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("VANTORELLIS_SAVE 21 300\nSEED", f);
    std::fclose(f);
  }
  bool yearRead = true;
  int stage = 0;
  runShell(
      [&](const Shell::State& s, int frame) {
        if (frame == 2) pushKey(SDLK_RETURN);
        if (frame == 3) pushKey(SDLK_RETURN);
        const bool settled = s.phase == Shell::ReplaceSave && s.phaseTime >= Shell::REPLACE_SETTLE;
        if (settled && s.replaceChoices.size() == 2 && (stage == 0 || stage == 2)) {
          yearRead = s.savedYear.has_value();
          pushClick(1, 1);  // outside both: nothing
          const SDL_Point at = centreOf(s.replaceChoices[stage == 0 ? 1 : 0]);
          pushClick(at.x, at.y);
          ++stage;
        } else if (stage == 1 && s.phase == Shell::Menu) {
          pushKey(SDLK_RETURN);
          stage = 2;
        } else if (stage == 3 && s.phase == Shell::Comic) {
          pushQuit();
          stage = 4;
        }
      },
      [](Game&, const std::string&) { return false; });
  EXPECT_EQ(stage, 4);  // back to the menu, then on to the comic
  EXPECT_FALSE(yearRead);
}

// NEW GAME asks before replacing any file at the save path, also one the
// game cannot read: of mode 000 (another user's save reads the same; as root
// the mode stops no read, and the links below fail for root too), a link
// that loops, a link to nothing. It asks too where the save's folder is out
// of reach, as F9 reports it rather than fall back: a link to a disk not
// mounted, a loop of links, a plain file or a link to one in the folder's
// place, or no folder at all; a save may be there, which the first save
// once the folder is back would replace. It asks without a year, LOAD GAME
// is not offered, and ESC goes back to the menu with every file, link and
// folder as it was. Through a link to a folder that is there, a save is
// offered and asked about with its year.
TEST_F(ShellRun, NewGameOverAFileItCannotReadAsksAllTheSame) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& save)> make;
    bool inPrefs = false;  // the save path is dir/prefs/vantorellis.save, make makes what stands there
    bool loads = false;    // a save that opens is there: offered, and its year read
  };
  const auto write = [](const fs::path& at, const std::string& text) {
    std::FILE* f = std::fopen(at.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  };
  const Case cases[] = {
      {"mode 000",
       [&](const fs::path& save) {
         write(save, "a save");
         fs::permissions(save, fs::perms::none);
       }},
      {"a link that loops", [](const fs::path& save) { fs::create_symlink(save.filename(), save); }},
      {"a link to nothing", [](const fs::path& save) { fs::create_symlink(save.string() + ".gone", save); }},
      {"its folder a link to a disk not mounted",
       [](const fs::path& save) {
         fs::create_symlink(save.parent_path().parent_path() / "unmounted" / "saves", save.parent_path());
       },
       true},
      {"its folder a loop of links", [](const fs::path& save) { fs::create_symlink("prefs", save.parent_path()); },
       true},
      {"its folder a plain file", [&](const fs::path& save) { write(save.parent_path(), "not a folder"); }, true},
      {"its folder a link to a plain file",
       [&](const fs::path& save) {
         write(save.parent_path().parent_path() / "plain", "not a folder");
         fs::create_symlink("plain", save.parent_path());
       },
       true},
      {"its folder not there", [](const fs::path&) {}, true},
      {"its folder a link to a folder that holds a save",
       [&](const fs::path& save) {
         fs::create_directory(save.parent_path().parent_path() / "saves");
         write(save.parent_path().parent_path() / "saves" / "vantorellis.save", saveStartOfYear590());
         fs::create_symlink("saves", save.parent_path());
       },
       true, true},
  };
  const std::string plain = save;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* made : {"vantorellis.save", "prefs", "plain", "saves"}) fs::remove_all(dir / made);
    save = c.inPrefs ? (dir / "prefs" / "vantorellis.save").string() : plain;
    c.make(save);
    const std::string before = folderListing(dir);
    bool asked = false, loadOffered = !c.loads, yearRead = !c.loads;
    int stage = 0;
    const int result = runShell(
        [&](const Shell::State& s, int frame) {
          if (frame == 2) pushKey(SDLK_RETURN);  // to the menu
          if (frame == 3) pushKey(SDLK_RETURN);  // NEW GAME
          if (stage == 0 && s.phase == Shell::ReplaceSave && s.phaseTime >= Shell::REPLACE_SETTLE) {
            asked = true;
            loadOffered = s.saveExists;
            yearRead = s.savedYear.has_value();
            pushKey(SDLK_ESCAPE);
            stage = 1;
          } else if (stage == 1 && s.phase == Shell::Menu) {
            pushQuit();
            stage = 2;
          }
          if (frame > 200 && stage == 0) pushQuit();
        },
        [](Game&, const std::string&) { return true; });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(yearRead, c.loads);
    if (c.name != std::string("mode 000") || ::geteuid() != 0) {
      EXPECT_EQ(loadOffered, c.loads);
    }
    EXPECT_EQ(folderListing(dir), before);
    EXPECT_EQ(game.starCount(), 0);
  }
  for (const char* made : {"vantorellis.save", "prefs"}) fs::remove_all(dir / made);
  save = plain;
}

// A cursor far outside the window, huge motions, a held button and clicks
// anywhere: the cells stay under their speed cap and the stars stay finite.
TEST_F(ShellRun, WildMouseInputKeepsSpeedsCapped) {
  float fastest = 0.0f;
  bool finite = true;
  runShell([&](const Shell::State& s, int frame) {
    for (const Shell::Cell& c : s.cells) {
      fastest = std::max(fastest, std::hypot(c.vx, c.vy));
      finite = finite && std::isfinite(c.x) && std::isfinite(c.y);
    }
    for (const Shell::BackdropStar& b : s.cluster) finite = finite && std::isfinite(b.x) && std::isfinite(b.vx);
    if (frame == 12) pushKey(SDLK_ESCAPE);  // on into the menu, where the backdrop shows
    const int far = frame % 2 == 0 ? 2000000000 : -2000000000;
    pushMotion(frame % 3 == 0 ? 160 : far, frame % 3 == 0 ? 100 : -far, far, far);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;  // held down throughout
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = frame % 4 == 0 ? 150 : far;
    e.button.y = frame % 4 == 0 ? 90 : far;
    SDL_PushEvent(&e);
    if (frame == 40) pushQuit();
  });
  EXPECT_TRUE(finite);
  EXPECT_LE(fastest, 1.05f * Shell::CELL_SPEED_CAP);
}

TEST_F(ShellRun, ALanguageFileThatCannotBeWrittenStillSwitchesTheLanguage) {
  save = (dir / "no such folder" / "vantorellis.save").string();
  runShell([&](const Shell::State&, int frame) {
    if (frame == 2) pushKey(SDLK_RETURN);
    if (frame == 3) {
      pushKey(SDLK_DOWN);
      pushKey(SDLK_DOWN);
      pushKey(SDLK_RETURN);
    }
    if (frame == 4) pushQuit();
  });
  EXPECT_EQ(I18N::lang(), I18N::Lang::Russian);
  EXPECT_FALSE(fs::exists(save + ".lang"));
}

// The --shellsmoke script: after 7 s of its own clock it confirms every 30th
// frame, which skips the intro, starts a new game, pages the comic and begins.
TEST_F(ShellRun, ScriptedRunBuildsANewWorld) {
  scripted = true;
  int lastFrame = 0, firstComicFrame = 0;
  const int result = runShell([&](const Shell::State& s, int frame) {
    lastFrame = frame;
    if (s.phase == Shell::Comic && firstComicFrame == 0) firstComicFrame = frame;
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(game.starCount(), 300);
  EXPECT_EQ(game.seed, 77U);
  EXPECT_TRUE(sound);
  // Frames of 10 ms: the first confirm comes on frame 720 (past 7 s) and
  // NEW GAME on a confirm frame. Each slide then takes two confirms (a
  // caption types only 23 code points in 30 frames): ten confirms later the
  // progress screen, which lasts one frame here, and one more begins.
  EXPECT_GE(firstComicFrame, 721);
  EXPECT_EQ((firstComicFrame - 1) % 30, 0);
  EXPECT_EQ(lastFrame, firstComicFrame - 1 + 11 * 30);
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

// A window of any size, down to none at all: every phase's frame, with the
// cells and the backdrop moving, drawn on a canvas larger than the window,
// leaves each pixel beyond the window as the background, and shows each of
// the screen's lines that the window holds where the layout puts it, exactly
// as the line alone would be drawn. Logo and Leave have no lines of their
// own; every other screen shows one at some size of the table.
TEST_F(ShellScreens, TinyAndEmptyWindowsDrawOnlyWithinThemAndShowTheLinesThatFit) {
  struct Line {
    int phase;
    const char* text;
    int scale;
    SDL_Color colour;
    int (*x)(int w);  // null: centred
    int (*y)(int h);
  };
  const auto comicMargin = [](int w) { return w < 350 ? 24 : w / 14; };
  const Line lines[] = {
      {Shell::LogoHold, "31 CELLS SCATTERED - ALL OF THEM CAME BACK", 1, UI::P::muted, nullptr,
       [](int h) { return static_cast<int>(0.78 * h); }},
      {Shell::Menu, "NEW GAME", 2, UI::P::text, nullptr, [](int h) { return static_cast<int>(0.5 * h) + 9; }},
      {Shell::Menu, "EXIT", 2, UI::P::muted, nullptr, [](int h) { return static_cast<int>(0.5 * h) + 9 + 160; }},
      {Shell::Menu, "SEED 5   -   F1 SHOWS CONTROLS IN GAME", 1, UI::P::muted, nullptr, [](int h) { return h - 28; }},
      {Shell::Comic, "ESC SKIP", 1, UI::P::muted, comicMargin, [](int h) { return h - 30; }},
      {Shell::Comic, "CLICK TO CONTINUE", 1, UI::P::muted, nullptr, [](int h) { return h - 30; }},
      {Shell::Generating, "3.7S", 1, UI::P::muted, nullptr, [](int h) { return static_cast<int>(0.46 * h) + 54; }},
      {Shell::PressEnter, "PRESS ENTER TO BEGIN", 2, UI::P::accent, nullptr, [](int h) { return h - 34; }},
  };
  int shown[Shell::ReplaceSave + 1] = {};
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {100, 60}, {124, 900}, {320, 200}}) {
    testing_text::Canvas canvas(std::max(w + 48, 320), std::max(h + 48, 240));
    for (int phase = Shell::Logo; phase <= Shell::ReplaceSave; ++phase) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " phase " + std::to_string(phase));
      Shell::State s;
      s.width = w;
      s.height = h;
      Shell::primeLogo(s);
      Shell::buildCluster(s);
      s.phase = phase;
      s.clusterFade = 1.0f;
      s.captionChars = 1e9f;
      s.generatingTime = 3.7f;
      s.scattered = 31;
      for (int i = 0; i < 5; ++i) Shell::fixedStep(s);
      Shell::drawFrame(canvas.r(), s, 5, 8192, false);

      int outside = 0;
      std::string first;
      for (int y = 0; y < canvas.height(); ++y) {
        for (int x = y < h ? w : 0; x < canvas.width(); ++x) {
          const testing_text::Rgba c = canvas.at(x, y);
          if (c.r == Shell::SHELL_BACKGROUND.r && c.g == Shell::SHELL_BACKGROUND.g && c.b == Shell::SHELL_BACKGROUND.b) {
            continue;
          }
          if (outside++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
      }
      EXPECT_EQ(outside, 0) << "pixels drawn beyond the window, the first at " << first;

      for (const Line& line : lines) {
        if (line.phase != phase) continue;
        const int x = line.x != nullptr ? line.x(w) : w / 2 - UI::textWidth(line.text, line.scale) / 2;
        UI::DrawnItem drawn;
        drawn.text = line.text;
        drawn.rect = SDL_Rect{x, line.y(h), 0, 0};
        drawn.scale = line.scale;
        const screenfit::LitBox box = screenfit::litBoxOf(drawn);
        if (box.x0 < 0 || box.y0 < 0 || box.x1 >= w || box.y1 >= h) continue;  // the window cannot hold it
        EXPECT_TRUE(framechecks::showsText(canvas, x, drawn.rect.y, line.text, line.colour, line.scale))
            << "\"" << line.text << "\" at (" << x << ", " << drawn.rect.y << ")";
        ++shown[phase];
      }
      // The comic's mark of its first slide, in the accent colour.
      const int markX = w / 2 - 45, markY = h - 42;
      if (phase == Shell::Comic && markX >= 0 && markY >= 0 && markX + 12 <= w && markY + 4 <= h) {
        for (int y = markY; y < markY + 4; ++y) {
          for (int x = markX; x < markX + 12; ++x) {
            EXPECT_EQ(canvas.at(x, y), testing_text::rgba(UI::P::accent)) << "the slide mark at (" << x << ", " << y << ")";
          }
        }
      }
    }
  }
  for (const int phase : {Shell::LogoHold, Shell::Menu, Shell::Comic, Shell::Generating, Shell::PressEnter}) {
    EXPECT_GT(shown[phase], 0) << "no size of the table holds a line of phase " << phase;
  }
}

// An off-screen software canvas of any size, read back pixel by pixel.
class Canvas {
 public:
  Canvas(int w, int h)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer_(surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {
    if (renderer_ != nullptr) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  ~Canvas() {
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Color at(int x, int y) const {
    uint8_t px[4] = {};
    const SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, px, 4);
    return SDL_Color{px[0], px[1], px[2], px[3]};
  }
  // The pixels of [x0, x1) x [y0, y1), row by row (one read).
  std::vector<SDL_Color> area(int x0, int y0, int x1, int y1) const {
    std::vector<SDL_Color> px(static_cast<std::size_t>(std::max(x1 - x0, 0) * std::max(y1 - y0, 0)));
    const SDL_Rect box{x0, y0, x1 - x0, y1 - y0};
    if (px.empty() || SDL_RenderReadPixels(renderer_, &box, SDL_PIXELFORMAT_RGBA32, px.data(), 4 * box.w) != 0) {
      return {};
    }
    return px;
  }
  // The rightmost column in [x0, x1) x [y0, y1) holding the colour; -1 when none does.
  int rightmost(int x0, int y0, int x1, int y1, SDL_Color c) const {
    const std::vector<SDL_Color> px = area(x0, y0, x1, y1);
    int found = -1;
    for (std::size_t i = 0; i < px.size(); ++i) {
      if (px[i].r == c.r && px[i].g == c.g && px[i].b == c.b) {
        found = std::max(found, x0 + static_cast<int>(i % static_cast<std::size_t>(x1 - x0)));
      }
    }
    return found;
  }
  bool holds(int x0, int y0, int x1, int y1, SDL_Color c) const { return rightmost(x0, y0, x1, y1, c) >= 0; }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

// The comic's "CLICK TO CONTINUE" and the closing prompt blink by the
// frame's clock: on while ticks / 420 is even, off while it is odd; "CLICK TO
// REVEAL" stays on while the caption types. Each half is drawn at its first
// and last millisecond, and again one period on.
TEST_F(ShellScreens, PromptsBlinkOnceTheCaptionIsWhole) {
  const int w = 1200, h = 900;
  Canvas canvas(w, h);
  ASSERT_NE(canvas.renderer(), nullptr);
  Shell::State s;
  s.width = w;
  s.height = h;
  s.worldDone = true;
  // Draws the phase and reads the prompt: its rightmost pixel, -1 when it is not there.
  const auto prompt = [&](int phase, float chars, int result, const char* text, int scale, int y, SDL_Color c) {
    s.phase = phase;
    s.captionChars = chars;
    s.result = result;
    Shell::drawFrame(canvas.renderer(), s, 5, 300, true);
    const int tw = UI::textWidth(text, scale);
    return canvas.rightmost(w / 2 - tw / 2, y, w / 2 + tw / 2 + 1, y + 7 * scale, c);
  };
  const struct {
    Uint32 ticks;
    bool on;
  } times[] = {{0, true}, {419, true}, {420, false}, {839, false}, {840, true}, {1259, true}, {1260, false}};
  for (const auto& t : times) {
    SCOPED_TRACE(t.ticks);
    s.ticks = t.ticks;
    EXPECT_GE(prompt(Shell::Comic, 3.0f, 1, "CLICK TO REVEAL", 1, h - 30, UI::P::muted), 0);
    EXPECT_EQ(prompt(Shell::Comic, 1e6f, 1, "CLICK TO CONTINUE", 1, h - 30, UI::P::muted) >= 0, t.on);
    const int begin = prompt(Shell::PressEnter, 0.0f, 1, "PRESS ENTER TO BEGIN", 2, h - 34, UI::P::accent);
    EXPECT_EQ(begin >= 0, t.on);
    s.worldLoaded = true;
    const int resume = prompt(Shell::PressEnter, 0.0f, 2, "PRESS ENTER TO RESUME", 2, h - 34, UI::P::accent);
    EXPECT_EQ(resume >= 0, t.on);
    s.worldLoaded = false;  // the load failed and a new world began
    const int failed = prompt(Shell::PressEnter, 0.0f, 2, "PRESS ENTER TO RESUME", 2, h - 34, UI::P::accent);
    if (t.on) {
      EXPECT_GT(resume, begin);  // the longer prompt after a load
      EXPECT_EQ(failed, begin);
    }
  }
}

TEST_F(ShellScreens, NarrowWindowRules) {
  // Below 350 px the margin is 24, the panel never lower than 140 px, and
  // below 272 px of panel width a caption line holds 20 code points.
  {
    Canvas canvas(300, 300);
    Shell::State s;
    s.width = s.height = 300;
    s.phase = Shell::Comic;
    s.slide = 2;
    s.captionChars = 1e6f;
    Shell::drawFrame(canvas.renderer(), s, 5, 300, true);
    const SDL_Color outline = blendOver(UI::P::edge, blendOver(Shell::COMIC_PANEL, Shell::SHELL_BACKGROUND));
    expectNearRgb(canvas.at(24, 30), outline);
    expectNearRgb(canvas.at(24, 30 + 139), outline);
    expectRgb(canvas.at(24, 30 + 140), 3, 5, 14);
    expectRgb(canvas.at(23, 30 + 70), 3, 5, 14);
    const std::string first = Shell::wrapCaption(Shell::SLIDE_TEXT[2], 20).substr(0, 20);
    ASSERT_EQ(first, "SO THE REAL CARGO IS");  // a line of exactly 20 code points
    const int y = 30 + 140 + 18;
    const int right = canvas.rightmost(0, y, 300, y + 14, UI::P::text);
    EXPECT_GE(right, 28 + 19 * 12);
    EXPECT_LT(right, 28 + 20 * 12);
  }
  // The progress sweep: none at 124 px or less, and never outside the bar.
  for (const int w : {124, 125, 300}) {
    SCOPED_TRACE(w);
    Canvas canvas(w, 200);
    Shell::State s;
    s.width = w;
    s.height = 200;
    s.phase = Shell::Generating;
    const int bw = std::min(w - 120, 520), bx = w / 2 - bw / 2, by = static_cast<int>(0.46 * 200) + 34;
    const SDL_Color bar = blendOver(Shell::PROGRESS_BAR, Shell::SHELL_BACKGROUND);
    bool swept = false, outside = false;
    for (int i = 0; i < 40; ++i) {
      s.generatingTime = 0.05f * static_cast<float>(i);
      Shell::drawFrame(canvas.renderer(), s, 5, 8192, true);
      for (const SDL_Color c : canvas.area(bx + 1, by + 4, bx + bw - 1, by + 5)) {
        swept = swept || std::abs(c.g - bar.g) > 3 || std::abs(c.b - bar.b) > 3;
      }
      for (const int x : {bx - 1, bx + bw}) {
        const SDL_Color c = canvas.at(x, by + 4);
        outside = outside || c.r != 3 || c.g != 5 || c.b != 14;
      }
    }
    EXPECT_EQ(swept, w > 124);
    EXPECT_FALSE(outside);
  }
}

TEST_F(ShellScreens, NotesThatComeAndGo) {
  Canvas canvas(1200, 900);
  // "CLUSTER FORMING..." only while the world is not done.
  Shell::State s;
  s.width = 1200;
  s.height = 900;
  s.phase = Shell::Comic;
  for (const bool done : {false, true}) {
    s.worldDone = done;
    Shell::drawFrame(canvas.renderer(), s, 5, 300, true);
    EXPECT_EQ(canvas.holds(990, 870, 1200, 877, UI::P::muted), !done);
  }
  // The scattered-cells note: after the logo only, and only past 30 cells.
  const struct {
    int phase, scattered;
    bool shown;
  } cases[] = {{Shell::LogoHold, 31, true}, {Shell::LogoHold, 30, false}, {Shell::Logo, 500, false}};
  for (const auto& c : cases) {
    s.phase = c.phase;
    s.scattered = c.scattered;
    Shell::drawFrame(canvas.renderer(), s, 5, 300, true);
    EXPECT_EQ(canvas.holds(300, 702, 900, 709, UI::P::muted), c.shown) << c.phase << " " << c.scattered;
  }
}

}  // namespace

// A save of time -0 (a valid game time) is of year 0, never "-0".
TEST(ShellQuestion, ASavedTimeOfMinusZeroReadsYearZero) {
  I18N::setLang(I18N::Lang::English);
  EXPECT_EQ(Shell::replaceLine(-0.0), "THE SAVED GAME (YEAR 0) IS REPLACED");
  EXPECT_EQ(Shell::replaceLine(0.6), "THE SAVED GAME (YEAR 0) IS REPLACED");
  I18N::setLang(I18N::Lang::Russian);
  EXPECT_EQ(Shell::replaceLine(-0.0), "СОХРАНЁННАЯ ИГРА (ГОД 0) БУДЕТ ЗАМЕНЕНА");
  I18N::setLang(I18N::Lang::English);
}

// NEW GAME over a save: the question and its choices fit the smallest window
// and a large one in both languages, with the saved year (up to the clock's
// end) or without one, clear of the title word; Enter's choice is boxed.
TEST(ShellQuestion, NewGameOverASaveFitsInBothLanguages) {
  I18N::setLang(I18N::Lang::English);
  EXPECT_EQ(Shell::replaceLine(590.9), "THE SAVED GAME (YEAR 590) IS REPLACED");
  EXPECT_EQ(Shell::replaceLine(std::nullopt), "THE SAVED GAME IS REPLACED");
  I18N::setLang(I18N::Lang::Russian);
  EXPECT_EQ(Shell::replaceLine(590.9), "СОХРАНЁННАЯ ИГРА (ГОД 590) БУДЕТ ЗАМЕНЕНА");
  const std::optional<double> years[] = {590.5, 1e12, std::nullopt};
  for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    const char* tag = lang == I18N::Lang::Russian ? "ru" : "en";
    for (const auto& [W, H] : {std::pair{MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT}, std::pair{1920, 1080}}) {
      for (const std::optional<double>& year : years) {
        const std::string where = std::string(tag) + " " + std::to_string(W) + "x" + std::to_string(H) + " year " +
                                  (year ? std::to_string(*year) : "none");
        testing_text::Canvas canvas(W, H);
        Shell::State s;
        s.width = W;
        s.height = H;
        s.phase = Shell::ReplaceSave;
        s.savedYear = year;
        UI::DrawRecording recording;
        Shell::drawFrame(canvas.r(), s, 77, 8192, true);
        for (const std::string& f : screenfit::fitFaults(recording.items(), W, H)) ADD_FAILURE() << where << ": " << f;
        ASSERT_EQ(s.replaceChoices.size(), 2U) << where;
        const SDL_Rect enter = s.replaceChoices[0];
        const framechecks::Rgba edge = canvas.at(enter.x, enter.y);
        EXPECT_TRUE(edge.r == UI::P::accent.r && edge.g == UI::P::accent.g && edge.b == UI::P::accent.b) << where;
        // Below the title word and its tagline, as the menu is.
        const int titleBottom = static_cast<int>(0.13 * H) + 14 * s.titleScale + 18 + 7;
        for (const UI::DrawnItem& d : recording.items()) {
          if (d.kind == UI::DrawnItem::Text) {
            EXPECT_GT(d.rect.y, titleBottom) << where << ": " << d.text;
          }
        }
        if (year && *year < 1000.0) {
          // As the player sees it, with the title word formed above.
          Shell::primeLogo(s);  // which starts the intro over
          Shell::snapCells(s);
          Shell::retargetTitle(s);
          Shell::buildCluster(s);
          s.phase = Shell::ReplaceSave;
          for (int i = 0; i < 600; ++i) Shell::fixedStep(s);
          canvas.clear();
          Shell::drawFrame(canvas.r(), s, 77, 8192, true);
          framechecks::savePng(canvas, "replace_save_" + std::string(tag) + "_" + std::to_string(W) + ".png");
        }
      }
    }
  }
  I18N::setLang(I18N::Lang::English);
}
