// The run-time files: the copies the build made beside the game program are
// checked as the game will read them (PNG decoding, MP3 frame headers,
// SDL_mixer), and made again to show they come out byte for byte the same.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "runtime/art.h"
#include "runtime/files.h"
#include "runtime/music.h"

#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

std::string built(const std::string& name) { return std::string(VANTORELLIS_RUNTIME_DIR) + "/" + name; }

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Decoded {
  int w = 0, h = 0, channels = 0;
  std::vector<std::uint8_t> px;
  const std::uint8_t* at(int x, int y) const { return &px[(static_cast<std::size_t>(y) * w + x) * 4]; }
  double luma(int x, int y) const {
    const std::uint8_t* p = at(x, y);
    return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
  }
  double meanLuma(int x0, int y0, int x1, int y1) const {
    double sum = 0.0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += luma(x, y);
    return sum / ((x1 - x0) * (y1 - y0));
  }
};

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

Decoded decodePng(const std::string& path) {
  Decoded d;
  const Bytes bytes = readFile(path);
  if (bytes.empty()) return d;
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &d.w, &d.h,
                                        &d.channels, 4);
  if (!data) return d;
  d.px.assign(data, data + static_cast<std::size_t>(d.w) * d.h * 4);
  stbi_image_free(data);
  return d;
}

TEST(RuntimeFiles, ThePortraitIsAFigureOnATransparentGround) {
  const Decoded img = decodePng(built(Runtime::portraitFile()));
  ASSERT_EQ(img.w, 420);
  ASSERT_EQ(img.h, 640);
  EXPECT_EQ(img.channels, 4);  // stored with its alpha
  // Around the figure: the top corners and the side edges high up are clear.
  for (int y = 0; y < 60; ++y) {
    EXPECT_EQ(img.at(0, y)[3], 0) << "left edge, row " << y;
    EXPECT_EQ(img.at(419, y)[3], 0) << "right edge, row " << y;
  }
  int clearTop = 0;
  for (int x = 0; x < img.w; ++x) clearTop += img.at(x, 0)[3] == 0;
  EXPECT_GT(clearTop, img.w * 9 / 10);
  // Inside: the face, the chest and the shoulders down to the bottom edge
  // are solid, so the bust stands on the bottom of the window.
  for (auto [x, y] : {std::pair{210, 200}, {200, 300}, {210, 470}, {120, 560}, {300, 600}, {210, 639}})
    EXPECT_EQ(img.at(x, y)[3], 255) << x << "," << y;
  // The outline is anti-aliased and glows: partly transparent pixels exist.
  int soft = 0;
  for (std::size_t i = 3; i < img.px.size(); i += 4) soft += img.px[i] > 0 && img.px[i] < 255;
  EXPECT_GT(soft, 2000);
}

TEST(RuntimeFiles, EverySlideIsAFullOpaquePicture) {
  std::set<std::uint64_t> seen;
  for (int i = 0; i < Runtime::SLIDE_COUNT; ++i) {
    SCOPED_TRACE(Runtime::slideFile(i));
    const Decoded img = decodePng(built(Runtime::slideFile(i)));
    ASSERT_EQ(img.w, 1024);
    ASSERT_EQ(img.h, 576);
    double sum = 0.0, sumSq = 0.0;
    bool opaque = true;
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        opaque = opaque && img.at(x, y)[3] == 255;
        const double l = img.luma(x, y);
        sum += l;
        sumSq += l * l;
      }
    const double n = static_cast<double>(img.w) * img.h;
    const double mean = sum / n, spread = std::sqrt(sumSq / n - mean * mean);
    EXPECT_TRUE(opaque);
    EXPECT_GT(spread, 10.0) << "a flat picture";
    EXPECT_LT(mean, 110.0) << "space should stay dark";
    EXPECT_TRUE(seen.insert(fnv1a(img.px)).second) << "the same picture as another slide";
  }
}

TEST(RuntimeFiles, TheClusterSlideIsBrightestAtItsCore) {
  const Decoded img = decodePng(built(Runtime::slideFile(0)));
  ASSERT_EQ(img.w, 1024);
  int coreBright = 0, edgeBright = 0;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      if (img.luma(x, y) < 200.0) continue;
      const bool core = std::hypot(x - 540.0, y - 300.0) < 150.0;
      (core ? coreBright : edgeBright) += 1;
    }
  EXPECT_GT(coreBright, 5000);
  EXPECT_GT(edgeBright, 100);  // single stars out in the halo too
  EXPECT_GT(img.meanLuma(490, 250, 590, 350), 4.0 * img.meanLuma(0, 0, 100, 100));
}

TEST(RuntimeFiles, TheAuditSlideHasDarkTerminalsAmongLitOnes) {
  const Decoded img = decodePng(built(Runtime::slideFile(3)));
  ASSERT_EQ(img.w, 1024);
  int dark = 0, lit = 0;
  for (const Runtime::Terminal& t : Runtime::auditTerminals()) {
    const double l = img.meanLuma(t.x + 6, t.y + 6, t.x + t.w - 6, t.y + t.h - 6);
    if (t.dark) {
      ++dark;
      EXPECT_LT(l, 16.0) << "terminal at " << t.x << "," << t.y << " should be dark";
    } else {
      ++lit;
      EXPECT_GT(l, 45.0) << "terminal at " << t.x << "," << t.y << " should be lit";
    }
  }
  EXPECT_GE(dark, 3);
  EXPECT_GE(lit, 3 * dark / 2);
}

// Walks the MPEG audio frames of an MP3 from the first byte to the last: each
// must be an MPEG-1 Layer III stereo frame at 44.1 kHz.
struct FrameWalk {
  bool ok = false;
  std::string error;
  long frames = 0;
  double seconds() const { return frames * 1152.0 / 44100.0; }
};

FrameWalk walkFrames(const Bytes& b) {
  static const int KBPS[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  FrameWalk w;
  std::size_t at = 0;
  while (at < b.size()) {
    if (at + 4 > b.size()) {
      w.error = "truncated frame header";
      return w;
    }
    const std::uint32_t h = (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
                            (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
    if ((h >> 21) != 0x7FF) {
      w.error = "lost frame sync at byte " + std::to_string(at);
      return w;
    }
    const unsigned version = (h >> 19) & 3, layer = (h >> 17) & 3, rate = (h >> 10) & 3;
    const unsigned kbpsIndex = (h >> 12) & 15, padding = (h >> 9) & 1, mode = (h >> 6) & 3;
    if (version != 3 || layer != 1 || rate != 0 || mode == 3 || KBPS[kbpsIndex] == 0) {
      w.error = "not an MPEG-1 Layer III stereo 44.1 kHz frame at byte " + std::to_string(at);
      return w;
    }
    at += static_cast<std::size_t>(144 * KBPS[kbpsIndex] * 1000 / 44100 + static_cast<int>(padding));
    ++w.frames;
  }
  w.ok = at == b.size();
  return w;
}

TEST(RuntimeFiles, EveryTrackIsAWholeStereoMp3OfOneToThreeMinutes) {
  ASSERT_GE(Runtime::trackCount(), 3);
  for (int i = 0; i < Runtime::trackCount(); ++i) {
    SCOPED_TRACE(Runtime::trackFile(i));
    const Bytes mp3 = readFile(built(Runtime::trackFile(i)));
    ASSERT_GT(mp3.size(), 4u);
    const FrameWalk w = walkFrames(mp3);
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_GE(w.seconds(), 60.0);
    EXPECT_LE(w.seconds(), 180.0);
  }
  // A frame on a file that stops half-way is reported, not walked past.
  const Bytes whole = readFile(built(Runtime::trackFile(0)));
  ASSERT_GT(whole.size(), 1000u);
  EXPECT_FALSE(walkFrames(Bytes(whole.begin(), whole.begin() + 1000)).ok);
}

TEST(RuntimeFiles, EveryTrackLoadsWithSdlMixer) {
  // Never a real sound device, however the test is started.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
  Mix_Init(MIX_INIT_MP3);
  ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048), 0) << Mix_GetError();
  for (int i = 0; i < Runtime::trackCount(); ++i) {
    SCOPED_TRACE(Runtime::trackFile(i));
    Mix_Music* music = Mix_LoadMUS(built(Runtime::trackFile(i)).c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(music), MUS_MP3);
    const double seconds = Mix_MusicDuration(music);
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 180.0);
    Mix_FreeMusic(music);
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_Quit();
}

// Runs the generator again into a fresh folder: every file must come out
// exactly as the build made it.
TEST(RuntimeFiles, TheGeneratorMakesTheSameBytesEveryTime) {
  const fs::path again = fs::temp_directory_path() / ("vantorellis_runtime_" + std::to_string(getpid()));
  fs::remove_all(again);
  const std::string command = std::string("\"") + VANTORELLIS_RUNTIME_GEN + "\" \"" + again.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const std::string& name : Runtime::allFiles()) {
    const Bytes first = readFile(built(name));
    EXPECT_FALSE(first.empty()) << name;
    EXPECT_TRUE(first == readFile((again / name).string())) << name << " differs between runs";
  }
  fs::remove_all(again);
}

// The build lists the files it expects from the generator: the same ones.
TEST(RuntimeFiles, TheBuildListsExactlyTheFilesTheGeneratorMakes) {
  std::set<std::string> listed;
  const std::string joined = VANTORELLIS_RUNTIME_FILES;
  for (std::size_t from = 0; from <= joined.size();) {
    const std::size_t bar = std::min(joined.find('|', from), joined.size());
    listed.insert(joined.substr(from, bar - from));
    from = bar + 1;
  }
  const std::vector<std::string> made = Runtime::allFiles();
  EXPECT_EQ(listed, std::set<std::string>(made.begin(), made.end()));
  EXPECT_EQ(listed.size(), made.size());
}

TEST(RuntimeFiles, AFolderThatCannotBeWrittenIsReported) {
  const fs::path blocker = fs::temp_directory_path() / ("vantorellis_blocker_" + std::to_string(getpid()));
  { std::ofstream(blocker.string()) << "a file, not a folder"; }
  std::string error;
  // The portrait is the first picture after the tracks.
  const std::size_t portrait = static_cast<std::size_t>(Runtime::trackCount());
  EXPECT_FALSE(Runtime::makeFile((blocker / "sub").string(), portrait, error));
  EXPECT_NE(error.find("aurelind.png"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(Runtime::makeFile(fs::temp_directory_path().string(), Runtime::allFiles().size(), error));
  EXPECT_FALSE(error.empty());
  fs::remove(blocker);
}

}  // namespace
