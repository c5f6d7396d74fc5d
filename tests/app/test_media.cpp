// Images: a PNG becomes a texture; a missing, corrupt, foreign or oversized
// file gives one failure line and no texture.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <algorithm>
#include <vector>

#include <stb/stb_image_write.h>

#include "app/media.h"
#include "sdl_window.h"

namespace fs = std::filesystem;

namespace {

// Fixture giving each test its own folder under the system temp path: the folder is made before
// the software window is set up and removed after the window is torn down, so the files that png
// and raw write there never outlive a test.
class Images : public SoftwareWindow {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes that run at the same time from
    // sharing files.
    dir = fs::temp_directory_path() / ("vantorellis_img_" + std::to_string(static_cast<long long>(::getpid())));
    fs::create_directories(dir);
    SoftwareWindow::SetUp();
  }
  void TearDown() override {
    SoftwareWindow::TearDown();
    fs::remove_all(dir);
  }
  std::string png(const char* name, int w, int h) {
    // Four bytes per pixel (RGBA), sized in std::size_t before multiplying; every pixel is the
    // opaque colour 200,40,10 that the first test reads back.
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
      px[i] = 200;
      px[i + 1] = 40;
      px[i + 2] = 10;
      px[i + 3] = 255;
    }
    const std::string p = (dir / name).string();
    // Each row is w*4 bytes; stbi_write_png returns zero on failure, so anything else counts as
    // written.
    EXPECT_NE(stbi_write_png(p.c_str(), w, h, 4, px.data(), w * 4), 0);
    return p;
  }
  // Writes the bytes exactly as given, for files that are not valid PNGs.
  std::string raw(const char* name, const std::string& bytes) {
    const std::string p = (dir / name).string();
    std::FILE* f = std::fopen(p.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return p;
  }
  fs::path dir;
};

TEST_F(Images, APngBecomesATextureWithItsColours) {
  SDL_Texture* t = loadImageTexture(media.renderer, png("ok.png", 5, 3), "ok.png");
  ASSERT_NE(t, nullptr);
  int w = 0, h = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 3);
  SDL_SetRenderDrawColor(media.renderer, 0, 0, 0, 255);
  SDL_RenderClear(media.renderer);
  const SDL_Rect to{0, 0, 5, 3};
  SDL_RenderCopy(media.renderer, t, nullptr, &to);
  // The 5x3 texture is copied to the top-left corner: pixel (2,1) lies inside it and shows its
  // colour, while (6,1) lies outside and keeps the black of the clear.
  expectRgb(pixelAt(2, 1), 200, 40, 10);
  expectRgb(pixelAt(6, 1), 0, 0, 0);
  SDL_DestroyTexture(t);
}

TEST_F(Images, BadFilesGiveOneLineAndNoTexture) {
  // Each case pairs a label with a path: a file never written, an empty one, plain text, a PNG cut
  // off in its header, BMP bytes under a .png name, and a valid PNG one pixel wider than
  // IMAGE_MAX_SIDE.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"missing", (dir / "none.png").string()},
      {"empty", raw("empty.png", "")},
      {"not an image", raw("text.png", "hello, this is no picture at all")},
      {"truncated PNG", raw("cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0", 18))},
      {"a BMP", raw("pic.png", std::string("BM") + std::string(60, '\0'))},
      {"wider than the cap", png("wide.png", IMAGE_MAX_SIDE + 1, 1)},
  };
  for (const auto& [what, path] : cases) {
    SCOPED_TRACE(what);
    testing::internal::CaptureStderr();
    // The last argument is the name the failure line reports, not the path that is read.
    SDL_Texture* t = loadImageTexture(media.renderer, path, "aurelind.png");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(t, nullptr);
    // rfind with position 0 returns 0 only when err starts with the prefix, and one newline means
    // exactly one line was printed.
    EXPECT_EQ(err.rfind("Failed to load aurelind.png: ", 0), 0U) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

// The game's window cannot be made smaller than the size its screens are
// laid out for: a smaller size asked of it is raised to the minimum on each
// side, a larger one is kept.
TEST(VideoWindow, KeepsTheSmallestSizeTheScreensFit) {
  Media video;
  ASSERT_TRUE(openVideo(video)) << SDL_GetError();
  int minW = 0, minH = 0;
  SDL_GetWindowMinimumSize(video.window, &minW, &minH);
  EXPECT_EQ(minW, MIN_WINDOW_WIDTH);
  EXPECT_EQ(minH, MIN_WINDOW_HEIGHT);
  struct Case {
    int askW, askH, w, h;
  };
  // Each row holds the requested size, then the expected size: 640x480 is raised on both sides,
  // MIN_WINDOW_WIDTH-1 by 900 only in width, and 1920x1080 is kept.
  const Case cases[] = {
      {640, 480, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT},
      {MIN_WINDOW_WIDTH - 1, 900, MIN_WINDOW_WIDTH, 900},
      {1024, MIN_WINDOW_HEIGHT - 1, 1024, MIN_WINDOW_HEIGHT},
      {MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT},
      {1920, 1080, 1920, 1080},
  };
  for (const Case& c : cases) {
    SDL_SetWindowSize(video.window, c.askW, c.askH);
    int w = 0, h = 0;
    SDL_GetWindowSize(video.window, &w, &h);
    EXPECT_EQ(w, c.w) << c.askW << "x" << c.askH;
    EXPECT_EQ(h, c.h) << c.askW << "x" << c.askH;
  }
  closeMedia(video);
}

}  // namespace
