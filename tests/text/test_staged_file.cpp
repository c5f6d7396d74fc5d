// A staged write that fails says why with the error of the call that
// failed, made in whichever thread: a writer that hands its bytes to another
// thread leaves its own thread's errno holding whatever it held (here the
// ENOENT of the absent staging name's lstat), and that must not be the
// reason given. The old file stays as it was and no staging file is left.
// A file opened for reading says what stood in its way too.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/file_size_limit.h"
#include "text/regular_file.h"

namespace {

namespace fs = std::filesystem;

std::string bytesOfStagedTest(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(StagedFileFailure, TheCallThatFailedInAnotherThreadGivesTheReason) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  const fs::path dir = fs::temp_directory_path() / ("vantorellis_staged_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path path = dir / "vantorellis.save";
  const std::string block(64 * 1024, 'x');  // past the stream's own buffer: each write reaches the system
  enum class Fault { FullDisk, FileSizeLimit };
  struct Case {
    const char* name;
    Fault fault;
    bool writerGoesOn;  // the writer ignores its failed call and reports success
    FileTrouble trouble;
  };
  const Case cases[] = {
      {"a full disk", Fault::FullDisk, false, FileTrouble::NoSpace},
      {"a full disk, the writer going on", Fault::FullDisk, true, FileTrouble::NoSpace},
      {"past the file size limit", Fault::FileSizeLimit, false, FileTrouble::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    { std::ofstream(path, std::ios::binary) << "the previous save"; }
    bool threadWrote = true;
    const auto writer = [&](StagedFile& file) {
      if (c.fault == Fault::FullDisk) {
        // The staging file's bytes go to a device that is always full.
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        EXPECT_GE(full, 0);
        EXPECT_EQ(::dup2(full, file.descriptor()), file.descriptor());
        ::close(full);
      }
      std::thread worker([&] {
        threadWrote = file.write(block) && file.write(block) && file.flush();
      });
      worker.join();
      // What this thread last met: a name that was not there.
      errno = ENOENT;
      return c.writerGoesOn || threadWrote;
    };
    FileProblem problem;
    bool written = true;
    if (c.fault == Fault::FileSizeLimit) {
      FileSizeLimit limit(4096);
      ASSERT_TRUE(limit.set());
      written = writeFileStaged(path.string(), writer, 0666, &problem);
    } else {
      written = writeFileStaged(path.string(), writer, 0666, &problem);
    }
    EXPECT_FALSE(threadWrote);
    EXPECT_FALSE(written);
    EXPECT_EQ(problem.trouble, c.trouble);
    EXPECT_EQ(problem.path, path.string());
    EXPECT_EQ(bytesOfStagedTest(path), "the previous save");
    EXPECT_FALSE(fs::exists(stagingPath(path.string())));
  }
  // The same writer with room on the disk writes the file.
  FileProblem problem;
  EXPECT_TRUE(writeFileStaged(path.string(), [&](StagedFile& file) { return file.write(block); }, 0666, &problem));
  EXPECT_EQ(problem.trouble, FileTrouble::None);
  EXPECT_EQ(bytesOfStagedTest(path), block);
  fs::remove_all(dir);
}

// A file written over a regular file keeps that file's permission bits, a
// private one (0600) included, whatever the umask says; one made where there
// was none, or over a link, gets the mode asked for less the umask, as
// before. The staging file is never more open than the file it replaces.
TEST(StagedFileMode, AFileKeepsItsModeAndANewOneIsMadeAsAskedFor) {
  const fs::path dir = fs::temp_directory_path() / ("vantorellis_staged_mode_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path path = dir / "vantorellis.save";
  const mode_t mask = ::umask(022);
  const auto modeOf = [](const fs::path& p) {
    struct stat info {};
    EXPECT_EQ(::lstat(p.c_str(), &info), 0) << p;
    return info.st_mode & 07777;
  };
  struct Case {
    const char* name;
    int old;  // the mode of the file there; -1: none, -2: a link to a file of 0600
    mode_t written;
  };
  const Case cases[] = {
      {"a private save", 0600, 0600},
      {"a save its group reads", 0640, 0640},
      {"a save with bits the umask takes", 0666, 0666},
      {"a read-only save", 0400, 0400},
      {"a save no one may read", 0000, 0000},
      {"no save", -1, 0644},
      {"a link", -2, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path);
    fs::remove(dir / "target");
    if (c.old >= 0) {
      { std::ofstream(path, std::ios::binary) << "old"; }
      ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.old)), 0);
    } else if (c.old == -2) {
      { std::ofstream(dir / "target", std::ios::binary) << "old"; }
      ASSERT_EQ(::chmod((dir / "target").c_str(), 0600), 0);
      fs::create_symlink(dir / "target", path);
    }
    mode_t stagedMode = 0;
    EXPECT_TRUE(writeFileStaged(path.string(), [&](StagedFile& file) {
      struct stat info {};
      EXPECT_EQ(::fstat(file.descriptor(), &info), 0);
      stagedMode = info.st_mode & 07777;
      return file.write("new");
    }));
    EXPECT_EQ(modeOf(path), c.written);
    EXPECT_EQ(stagedMode & ~c.written, 0u) << std::oct << stagedMode;
    EXPECT_EQ(bytesOfStagedTest(path), "new");
    if (c.old == -2) {
      EXPECT_EQ(bytesOfStagedTest(dir / "target"), "old");
    }
  }
  ::umask(mask);
  fs::remove_all(dir);
}

}  // namespace

// What stands at the path itself, not what a link leads to, tells a missing
// file from a link that leads nowhere: only where nothing stands at all, in
// a folder that is there and is a folder, is the file missing. A link whose
// target is gone, named whole or from the link's own folder, or runs through
// a plain file, is a link that leads nowhere; links that lead round in a
// loop are a loop; where a link leads to a file, that file opens. A folder
// on the way that is a link leading nowhere (a save folder on a disk not
// mounted), a loop of links, a plain file or a link to one, is named
// itself; one that is simply not there says there is no folder for the
// file; a link to a folder that is there is that folder.
TEST(RegularFileOpen, ALinkThatLeadsNowhereIsNoMissingFile) {
  const fs::path dir = fs::temp_directory_path() / ("vantorellis_open_links_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  {
    std::ofstream plain(dir / "plain", std::ios::binary);
    plain << "bytes";
  }
  const fs::path path = dir / "vantorellis.save";
  const fs::path inPrefs = dir / "prefs" / "vantorellis.save";
  struct Case {
    const char* name;
    fs::path at;                         // the path opened
    void (*make)(const fs::path& dir);   // what stands at dir/vantorellis.save or dir/prefs
    FileTrouble trouble;
    fs::path named = {};                 // the entry the problem names, when not the path opened
  };
  const Case cases[] = {
      {"nothing", path, [](const fs::path&) {}, FileTrouble::Missing},
      {"a path through a plain file", dir / "plain" / "x", [](const fs::path&) {}, FileTrouble::NotFolder,
       dir / "plain"},
      {"a link to a file that is gone", path,
       [](const fs::path& d) { fs::create_symlink(d / "gone" / "vantorellis.save", d / "vantorellis.save"); },
       FileTrouble::DeadLink},
      {"a relative link to a file that is gone", path,
       [](const fs::path& d) { fs::create_symlink("gone.save", d / "vantorellis.save"); }, FileTrouble::DeadLink},
      {"a link through a plain file", path,
       [](const fs::path& d) { fs::create_symlink(d / "plain" / "x", d / "vantorellis.save"); },
       FileTrouble::DeadLink},
      {"a link to a link that leads nowhere", path,
       [](const fs::path& d) {
         fs::create_symlink("gone.save", d / "between");
         fs::create_symlink("between", d / "vantorellis.save");
       },
       FileTrouble::DeadLink},
      {"a link to itself", path,
       [](const fs::path& d) { fs::create_symlink("vantorellis.save", d / "vantorellis.save"); }, FileTrouble::Loop},
      {"two links to each other", path,
       [](const fs::path& d) {
         fs::create_symlink("vantorellis.save", d / "between");
         fs::create_symlink("between", d / "vantorellis.save");
       },
       FileTrouble::Loop},
      {"a link to a folder", path, [](const fs::path& d) { fs::create_symlink("folder", d / "vantorellis.save"); },
       FileTrouble::Folder},
      {"a link to a file", path, [](const fs::path& d) { fs::create_symlink("plain", d / "vantorellis.save"); },
       FileTrouble::None},
      {"its folder a link to a disk not mounted", inPrefs,
       [](const fs::path& d) { fs::create_symlink(d / "unmounted" / "saves", d / "prefs"); }, FileTrouble::DeadLink,
       dir / "prefs"},
      {"its folder a link to a link that leads nowhere", inPrefs,
       [](const fs::path& d) {
         fs::create_symlink("gone", d / "between");
         fs::create_symlink("between", d / "prefs");
       },
       FileTrouble::DeadLink, dir / "prefs"},
      {"its folder a loop of links", inPrefs, [](const fs::path& d) { fs::create_symlink("prefs", d / "prefs"); },
       FileTrouble::Loop, dir / "prefs"},
      {"its folder a plain file", inPrefs,
       [](const fs::path& d) { std::ofstream(d / "prefs", std::ios::binary) << "not a folder"; },
       FileTrouble::NotFolder, dir / "prefs"},
      {"its folder a link to a plain file", inPrefs,
       [](const fs::path& d) { fs::create_symlink("plain", d / "prefs"); },
       FileTrouble::NotFolder, dir / "prefs"},
      {"a folder above it a link that leads nowhere", dir / "prefs" / "deeper" / "vantorellis.save",
       [](const fs::path& d) { fs::create_symlink("gone", d / "prefs"); }, FileTrouble::DeadLink, dir / "prefs"},
      {"its folder not there", inPrefs, [](const fs::path&) {}, FileTrouble::NoFolder},
      {"its folder a link to a folder, nothing in it", inPrefs,
       [](const fs::path& d) { fs::create_symlink("folder", d / "prefs"); }, FileTrouble::Missing},
      {"its folder a link to a folder, a link to nothing in it", inPrefs,
       [](const fs::path& d) {
         fs::create_symlink("folder", d / "prefs");
         fs::create_symlink("gone.save", d / "folder" / "vantorellis.save");
       },
       FileTrouble::DeadLink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* made : {"vantorellis.save", "between", "prefs", "folder/vantorellis.save"}) fs::remove(dir / made);
    c.make(dir);
    FileProblem problem;
    std::uint64_t size = 0;
    const int fd = openRegularFile(c.at.string(), &size, &problem);
    EXPECT_EQ(fd >= 0, c.trouble == FileTrouble::None);
    if (fd >= 0) {
      EXPECT_EQ(size, 5u);
      ::close(fd);
    }
    EXPECT_EQ(problem.trouble, c.trouble);
    EXPECT_EQ(problem.path, c.trouble == FileTrouble::None ? "" : (c.named.empty() ? c.at : c.named).string());
    // The folders alone: at fault only where the problem names a folder.
    const FileProblem folder = folderProblem(c.at.string());
    const bool folderAtFault = !c.named.empty() || c.trouble == FileTrouble::NoFolder;
    EXPECT_EQ(folder.trouble, folderAtFault ? c.trouble : FileTrouble::None);
    // NEW GAME's question counts the same link as a file at the path.
    if (c.trouble == FileTrouble::DeadLink || c.trouble == FileTrouble::Missing) {
      EXPECT_EQ(fileAtPath(c.at.string()), c.trouble == FileTrouble::DeadLink && !folderAtFault);
    }
  }
  // A bare name is in the working folder, which is there.
  EXPECT_EQ(folderProblem("vantorellis.save").trouble, FileTrouble::None);
  fs::remove_all(dir);
}
