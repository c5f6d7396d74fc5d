// Writing the save and the language preference beside links, stale staging
// files and other entries: nothing outside the save, its staging file and the
// preference file is ever written, a refusal keeps the old file and the
// running game, and the status line of the file holds plain text whatever
// bytes the save's path holds.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "game/game.h"
#include "game/save_codec.h"
#include "tests/game/save_world.h"
#include "text/i18n.h"

using namespace saveworld;

namespace {

namespace fs = std::filesystem;

// A folder of its own for one case, removed with everything in it.
class LinkFolder {
 public:
  explicit LinkFolder(const std::string& name)
      : dir_(fs::temp_directory_path() / ("vantorellis_links_" + std::to_string(::getpid()) + "_" + name)) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "elsewhere");
  }
  ~LinkFolder() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  fs::path dir_;
};

// Bytes at the path when it names a regular file, read through no link.
std::string regularBytes(const std::string& path) {
  return fs::is_regular_file(fs::symlink_status(path)) ? readFile(path) : "<not a regular file>";
}

TEST(SaveLinks, LinksAndStrayEntriesBesideTheSaveAndThePreference) {
  enum class Writer { Save, Preference };
  enum class Entry { Symlink, HardLink, StaleFile, Fifo };
  enum class Target { Outside, TheSave, Nowhere };
  struct Case {
    const char* name;
    Writer writer;
    const char* at;  // appended to the save's path
    Entry entry;
    Target target;  // of a link
    bool written;
  };
  const Case cases[] = {
      {"symlink at the staging file", Writer::Save, ".tmp", Entry::Symlink, Target::Outside, false},
      {"symlink at the staging file to the save", Writer::Save, ".tmp", Entry::Symlink, Target::TheSave, false},
      {"dangling symlink at the staging file", Writer::Save, ".tmp", Entry::Symlink, Target::Nowhere, false},
      {"hard link at the staging file", Writer::Save, ".tmp", Entry::HardLink, Target::Outside, false},
      {"hard link at the staging file to the save", Writer::Save, ".tmp", Entry::HardLink, Target::TheSave, false},
      {"stale staging file", Writer::Save, ".tmp", Entry::StaleFile, Target::Outside, true},
      {"symlink at the save", Writer::Save, "", Entry::Symlink, Target::Outside, true},
      {"dangling symlink at the save", Writer::Save, "", Entry::Symlink, Target::Nowhere, true},
      {"hard link at the save", Writer::Save, "", Entry::HardLink, Target::Outside, true},
      {"FIFO at the save", Writer::Save, "", Entry::Fifo, Target::Outside, false},
      {"symlink at the preference", Writer::Preference, ".lang", Entry::Symlink, Target::Outside, true},
      {"dangling symlink at the preference", Writer::Preference, ".lang", Entry::Symlink, Target::Nowhere, true},
      {"hard link at the preference", Writer::Preference, ".lang", Entry::HardLink, Target::Outside, true},
      {"FIFO at the preference", Writer::Preference, ".lang", Entry::Fifo, Target::Outside, false},
      {"symlink at the preference's staging file", Writer::Preference, ".lang.tmp", Entry::Symlink, Target::Outside,
       false},
      {"hard link at the preference's staging file", Writer::Preference, ".lang.tmp", Entry::HardLink,
       Target::Outside, false},
      {"stale staging file of the preference", Writer::Preference, ".lang.tmp", Entry::StaleFile, Target::Outside,
       true},
  };
  const std::string precious = "bytes that are not the game's\n";
  const std::string oldSave = "the previous save\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkFolder folder("case");
    const std::string save = folder.path("vantorellis.save"), pref = save + ".lang";
    const std::string outside = folder.path("elsewhere/precious"), nowhere = folder.path("elsewhere/nowhere");
    writeFile(outside, precious);
    writeFile(save, oldSave);
    writeFile(pref, "en\n");
    const std::string at = save + c.at;
    const std::string target = c.target == Target::Outside ? outside : c.target == Target::TheSave ? save : nowhere;
    fs::remove(at);
    switch (c.entry) {
      case Entry::Symlink: fs::create_symlink(target, at); break;
      case Entry::HardLink: fs::create_hard_link(target, at); break;
      case Entry::StaleFile: writeFile(at, "half a file"); break;
      case Entry::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); break;
    }
    const fs::file_type entryType = fs::symlink_status(at).type();
    const bool savingOverOld = c.writer == Writer::Save && std::string(c.at) != "";

    Game g = richWorld();
    const std::uint64_t before = loadedStateHash(g);
    if (c.writer == Writer::Save) {
      EXPECT_EQ(g.saveToFile(save), c.written);
      // A refusal names the entry in the way.
      const std::string refused = "save failed: " + I18N::dataText(at) +
                                  (c.entry == Entry::Fifo ? " is not a plain file" : " is a link");
      EXPECT_EQ(g.statusText, c.written ? "saved " + I18N::dataText(save) : refused);
    } else {
      I18N::setLang(I18N::Lang::Russian);
      I18N::savePreference(pref);
      I18N::setLang(I18N::Lang::English);
    }
    EXPECT_EQ(loadedStateHash(g), before);

    // Nothing outside was written, and no link made a file.
    EXPECT_TRUE(readFile(outside) == precious) << "the file outside was written";
    EXPECT_FALSE(fs::exists(fs::symlink_status(nowhere)));
    if (c.written) {
      const std::string written = c.writer == Writer::Save ? save : pref;
      EXPECT_FALSE(fs::exists(fs::symlink_status(written + ".tmp")));
      if (c.writer == Writer::Save) {
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(save)));
        Game loaded;
        EXPECT_TRUE(loaded.loadFromFile(save)) << loaded.statusText;
      } else {
        EXPECT_EQ(regularBytes(pref), "ru\n");
      }
    } else {
      // The entry is left as it was, and so are the old files.
      EXPECT_EQ(fs::symlink_status(at).type(), entryType);
      if (c.entry == Entry::HardLink) {
        EXPECT_EQ(fs::hard_link_count(at), 2u);
      }
      if (savingOverOld || c.writer == Writer::Preference) {
        EXPECT_TRUE(regularBytes(save) == oldSave) << "the old save was lost";
      }
      if (c.writer == Writer::Preference && c.entry != Entry::Fifo) {
        EXPECT_EQ(regularBytes(pref), "en\n");
      }
    }
  }
}

// The file keeps the status line as the player read it, never the
// translator's marks, and a save at a path of any bytes saves and loads.
TEST(SaveLinks, APathOfAnyBytesSavesAndLoadsAndTheFileHoldsNoControlBytes) {
  const char* names[] = {
      "plain.save", "with blanks.save", "Новая Надежда.save", "line\nbreak\r.save", "mark\x1F" "ed.save",
      "ctl\x01\x7F%41\t.save",
  };
  LinkFolder folder("paths");
  Game expected = richWorld();
  asLoadGivesBack(expected);
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string path = folder.path(name);
    Game g = richWorld();
    ASSERT_TRUE(g.saveToFile(path));
    ASSERT_EQ(g.statusText, "saved " + I18N::dataText(path));
    // The second file holds the status the first save left.
    ASSERT_TRUE(g.saveToFile(path));
    const std::string text = readFile(path);
    for (const char byte : text) {
      const auto b = static_cast<unsigned char>(byte);
      ASSERT_TRUE(b == '\n' || (b >= 0x20 && b != 0x7F)) << "byte " << int{b} << " at " << text.find(byte);
    }
    EXPECT_EQ(loadToken(tokenAfterTag(text, "TIME", 10)), "saved " + I18N::plainText(I18N::dataText(path)));

    Game loaded;
    ASSERT_TRUE(loaded.loadFromFile(path)) << loaded.statusText;
    EXPECT_EQ(loaded.statusText, "loaded " + I18N::dataText(path));
    EXPECT_EQ(loadedStateHash(loaded), loadedStateHash(expected));
  }
}

}  // namespace
