#pragma once
// The files the game reads or writes from outside (the save file and its
// staging file, the language preference, the portrait, the slides, the
// music) are opened without blocking and used only when they are regular
// files: a FIFO would block the game for ever, a device could never end and
// a folder cannot be read. Anything else counts as a file that cannot be
// opened. No SDL here: the simulation's save code uses it too.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// Why a file could not be read or written, as far as the system says, and
// the entry it is about (the file itself or its staging file).
enum class FileTrouble {
  None,
  Missing,       // nothing at the path
  NoFolder,      // the folder the file is in (or would be made in) does not exist
  Folder,        // a folder stands at the path
  NotFolder,     // a file that is no folder stands where a folder of the path belongs
  Link,          // a symbolic or hard link stands at the staging name
  DeadLink,      // a symbolic link stands at the path (or at a folder on its way), and nothing stands where it leads
  Loop,          // the symbolic links at the path (or at a folder on its way) lead round in a loop
  NotPlainFile,  // a FIFO, a device or a socket stands at the path
  NoPermission,  // the system refuses the access
  NoSpace,       // the disk or the user's quota is full
  TooLarge,      // the file would pass the largest size it may have (the process's limit or the file system's)
  NameTooLong,   // the name, or one of its folders' names, is longer than the system takes
  ReadOnly,      // the file system is mounted read-only
  Other,         // any other failure of the system
};
struct FileProblem {
  FileTrouble trouble = FileTrouble::None;
  std::string path;
};

// What stands in the way of the folder a file at the path is in, the folders
// looked at from the first on: a folder that is a link leading nowhere
// (DeadLink) or round in a loop (Loop), that is a plain file or anything
// else but a folder (NotFolder), or that the system refuses to look into,
// with that folder's path; a folder that is simply not there gives NoFolder
// with the file's own path. None when the file's own folder is there and is
// a folder (a bare name is in the working folder, which is).
FileProblem folderProblem(const std::string& path);

// A descriptor of the path, open for reading, when it names a regular file,
// else -1. size, when given, receives the file's length in bytes; problem,
// when given, what kept the file from being opened. Missing means exactly
// that nothing stands at the path and its folder is there and is a folder:
// a folder on the way that is out of reach is named as folderProblem says,
// and a link at the path that leads nowhere or loops is no missing file.
int openRegularFile(const std::string& path, std::uint64_t* size = nullptr, FileProblem* problem = nullptr);
// The same as a stdio stream of binary bytes; null when the path is not a
// regular file or cannot be opened.
std::FILE* openRegularStream(const std::string& path, std::uint64_t* size = nullptr,
                             FileProblem* problem = nullptr);
// True when the path names a regular file that opens for reading.
bool isReadableRegularFile(const std::string& path);
// True when something stands at the path that a file written there by
// writeFileStaged would replace: a regular file, whether it can be read or
// not, or a symbolic link, wherever it points.
bool fileAtPath(const std::string& path);

// The name a file is written under before it is moved to its own: the path
// with ".tmp" appended.
std::string stagingPath(const std::string& path);

// The staging file a writer of writeFileStaged puts its bytes into. A
// write or a flush that fails keeps the error number of its own system call,
// taken at once in the thread that made it, and the first one kept is what
// writeFileStaged reports: a writer may hand its bytes to other threads (the
// save's market rows reach the file from whichever worker finished the
// piece it waits for), and the failure still says why, whatever the errno of
// another thread holds. Calls must not overlap; the writer puts them in
// order (a lock). After a failure every call fails at once.
class StagedFile {
 public:
  explicit StagedFile(std::FILE* file) : file_(file) {}
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Appends the bytes; false when not all of them went.
  bool write(std::string_view bytes);
  // Hands the buffered bytes to the system.
  bool flush();
  // The file's descriptor, for hints to the system about bytes already
  // written (the bytes themselves go through write).
  int descriptor() const;
  // The error number of the first write or flush that failed; 0 while none did.
  int error() const { return error_.load(std::memory_order_acquire); }

 private:
  bool failed();

  std::FILE* file_;
  std::atomic<int> error_{0};
};

// Writes a file whole or not at all, and never through a link. write(file)
// puts the bytes into a staging file made new at stagingPath(path); once it
// returns true and every byte is flushed and synced to the disk, the staging
// file is renamed over the path. So:
//   - a stale staging file that is a plain regular file (one left by a
//     crash) is removed first; anything else there (a link of either kind, a
//     folder, a FIFO, a device) fails the write and is left as it was;
//   - the path itself may be missing, a regular file or a symbolic link; a
//     link is replaced by the new file (what it points at is never opened),
//     a hard link leaves the file's other names with their old bytes, and
//     anything else (a folder, a FIFO, a device) fails the write untouched;
//   - on any failure the file at the path stays as it was and the staging
//     file made here is removed.
// A file that replaces a regular file keeps that file's permission bits
// (read, write and execute of owner, group and others); permissions are
// those of a file made where there was none, or in place of a link (before
// the process's umask).
// problem, when given, receives what the file system refused (the entry in
// the way, a full disk, a missing folder, a name too long), from the error
// of the call that failed, in whatever thread it was made; it stays None
// when write itself returned false without a failed call of its file.
bool writeFileStaged(const std::string& path, const std::function<bool(StagedFile&)>& write,
                     unsigned permissions = 0666, FileProblem* problem = nullptr);
