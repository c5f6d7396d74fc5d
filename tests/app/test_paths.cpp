// Where run-time files and the save file are looked for.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/paths.h"

namespace fs = std::filesystem;

namespace {

fs::path scratchFolder(const char* name) {
  const fs::path p = fs::temp_directory_path() / (std::string("vantorellis_paths_") + name + "_" +
                                                  std::to_string(static_cast<long long>(::getpid())));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::FILE* f = std::fopen(p.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("x", f);
  std::fclose(f);
}

TEST(AssetPath, BesideTheProgramElseTheBareName) {
  const fs::path base = scratchFolder("base");
  const std::string baseText = base.string() + "/";
  touch(base / "aurelind.png");
  touch(base / "music/processed/a.mp3");

  // Present beside the program: the joined path (whatever the working folder holds).
  EXPECT_EQ(assetPathUnder(baseText, "aurelind.png"), baseText + "aurelind.png");
  // A folder goes through the same open test (a folder opens for reading here).
  EXPECT_EQ(assetPathUnder(baseText, "music/processed"), baseText + "music/processed");
  EXPECT_EQ(assetPathUnder(baseText, "music/missing"), "music/missing");
  // Missing beside the program, or no base at all: the bare name.
  EXPECT_EQ(assetPathUnder(baseText, "comic/slide1.png"), "comic/slide1.png");
  EXPECT_EQ(assetPathUnder("", "aurelind.png"), "aurelind.png");
  fs::remove_all(base);
}

TEST(AssetPath, AsksTheProgramFolderOfSdl) {
  char* b = SDL_GetBasePath();
  ASSERT_NE(b, nullptr);
  const std::string base = b;
  SDL_free(b);
  const std::string name = "vantorellis_asset_probe_" + std::to_string(static_cast<long long>(::getpid()));
  EXPECT_EQ(assetPath(name), name);
  touch(fs::path(base) / name);
  // The outcome is tested on every call; only the folder is kept.
  EXPECT_EQ(assetPath(name), base + name);
  fs::remove(fs::path(base) / name);
  EXPECT_EQ(assetPath(name), name);
}

TEST(SavePath, PreferenceFolderOrWorkingDirectory) {
  EXPECT_EQ(savePathIn(nullptr), "vantorellis.save");
  EXPECT_EQ(savePathIn(nullptr) + ".lang", "vantorellis.save.lang");
  EXPECT_EQ(savePathIn("/home/p/.local/share/vantorellis/Vantorellis/"),
            "/home/p/.local/share/vantorellis/Vantorellis/vantorellis.save");
}

TEST(SavePath, AskedOnceForTheWholeRun) {
  const fs::path first = scratchFolder("xdg1");
  const fs::path second = scratchFolder("xdg2");
  setenv("XDG_DATA_HOME", first.c_str(), 1);
  const std::string path = savePath();
  EXPECT_EQ(path, (first / "vantorellis/Vantorellis/vantorellis.save").string());
  EXPECT_TRUE(fs::is_directory(first / "vantorellis/Vantorellis"));
  // Where SDL would answer differently now, the first answer stands.
  setenv("XDG_DATA_HOME", second.c_str(), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(savePath(), path);
  EXPECT_FALSE(fs::exists(second / "vantorellis"));
  fs::remove_all(first);
  fs::remove_all(second);
}

}  // namespace
