// The program under hostile input: run-time files and save paths that are
// not regular files (a FIFO would block for ever, a folder cannot be read)
// count as missing, and window sizes from SDL are brought into what a
// renderer can hold before any arithmetic is done with them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/mainloop.h"
#include "app/mapview.h"
#include "app/media.h"
#include "app/music.h"
#include "app/paths.h"
#include "app/shell_internal.h"
#include "game/game.h"
#include "sdl_window.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder holding a FIFO and a folder under each name asked for.
class NoRegularFiles : public SoftwareWindow {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vantorellis_hostile_app_" + std::to_string(static_cast<long long>(::getpid())));
    fs::remove_all(dir);
    fs::create_directories(dir);
    SoftwareWindow::SetUp();
  }
  void TearDown() override {
    SoftwareWindow::TearDown();
    fs::remove_all(dir);
  }
  // The path of a FIFO or a folder made under the name.
  std::string make(const std::string& name, bool fifo) {
    const fs::path p = dir / name;
    fs::create_directories(p.parent_path());
    EXPECT_TRUE(fifo ? ::mkfifo(p.c_str(), 0600) == 0 : fs::create_directory(p)) << p;
    return p.string();
  }
  fs::path dir;
};

TEST_F(NoRegularFiles, PortraitSlidesMusicAndAssetLookupTreatThemAsMissing) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a folder");
    const std::string kind = fifo ? "fifo" : "folder";
    // The portrait: one failure line, as for a missing file, and no texture.
    const std::string portrait = make(kind + "/aurelind.png", fifo);
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadImageTexture(media.renderer, portrait, "aurelind.png"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to load aurelind.png: can't fopen\n");
    // A slide: no texture, silently.
    bool decoded = true;
    EXPECT_EQ(pngTexture(media.renderer, make(kind + "/comic/slide1.png", fifo), decoded), nullptr);
    EXPECT_FALSE(decoded);
    // Music: entries named like tracks are skipped.
    make(kind + "/music/a.mp3", fifo);
    std::vector<std::string> entries;
    ASSERT_TRUE(listFolder((dir / kind / "music").string(), entries));
    EXPECT_TRUE(loadMusicFiles((dir / kind / "music").string(), entries).empty());
  }
  // Beside the program, a FIFO is no run-time file; a folder is (the music
  // folder is looked up the same way).
  const std::string base = dir.string() + "/";
  EXPECT_EQ(assetPathUnder(base, "fifo/aurelind.png"), "fifo/aurelind.png");
  EXPECT_EQ(assetPathUnder(base, "folder/music"), base + "folder/music");
}

// LOAD GAME on the title menu is offered only when the save path names a
// regular file.
TEST_F(NoRegularFiles, LoadGameIsOfferedOnlyForARegularSaveFile) {
  struct Case {
    const char* name;
    std::string path;
    bool offered;
  };
  const std::string regular = (dir / "regular.save").string();
  std::FILE* f = std::fopen(regular.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  const Case cases[] = {
      {"a folder", make("folder.save", false), false},
      {"a FIFO", make("fifo.save", true), false},
      {"a regular file", regular, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game game;
    bool sound = true;
    Shell::MusicState music;
    bool seen = false, offered = !c.offered;
    Shell::runWith({.window = media.window,
                    .renderer = media.renderer,
                    .game = game,
                    .systems = 300,
                    .seed = 77,
                    .savePath = c.path,
                    .soundOn = sound,
                    .tracks = {},
                    .music = music,
                    .scripted = false,
                    .loader = [](Game&, const std::string&) { return false; },
                    .hook =
                        [&](const Shell::State& s, int) {
                          seen = true;
                          offered = s.saveExists;
                          SDL_Event q{};
                          q.type = SDL_QUIT;
                          SDL_PushEvent(&q);
                        },
                    .clock = sdlClock()});
    EXPECT_TRUE(seen);
    EXPECT_EQ(offered, c.offered);
  }
}

// A size event of any value leaves the window size inside the minimum to
// the limit, and the map's star rule works at the limit without overflow.
TEST(HostileWindowSize, SizeEventsAreClampedBeforeUse) {
  struct Case {
    int w, h;
    int wantW, wantH;
  };
  const Case cases[] = {
      {INT_MAX, INT_MAX, WINDOW_SIDE_LIMIT, WINDOW_SIDE_LIMIT},
      {INT_MIN, -1, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT},
      {WINDOW_SIDE_LIMIT + 1, 0, WINDOW_SIDE_LIMIT, MIN_WINDOW_HEIGHT},
      {800, 600, 800, 600},
  };
  Game g;
  ClusterStar star;
  star.colorR = 200;
  g.cluster.stars.push_back(star);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    AppState app;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = c.w;
    e.window.data2 = c.h;
    handleEvent(g, app, e, UI::MouseState{});
    EXPECT_EQ(app.windowWidth, c.wantW);
    EXPECT_EQ(app.windowHeight, c.wantH);
    ScreenPoint far;
    far.x = app.windowWidth + 4;
    far.y = app.windowHeight;
    far.finite = true;
    EXPECT_TRUE(starGlyphRule(g, 0, far, app.windowWidth, app.windowHeight, View3D{}, 0).visible);
  }
  // The state a loop starts with is held to the same bounds.
  const AppState start = initialAppState(g, false, false, INT_MAX, -5);
  EXPECT_EQ(start.windowWidth, WINDOW_SIDE_LIMIT);
  EXPECT_EQ(start.windowHeight, 0);
}

}  // namespace
