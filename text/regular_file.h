#pragma once
// The files the game reads or writes from outside (the save file and its
// staging file, the language preference, the portrait, the slides, the
// music) are opened without blocking and used only when they are regular
// files: a FIFO would block the game for ever, a device could never end and
// a folder cannot be read. Anything else counts as a file that cannot be
// opened. No SDL here: the simulation's save code uses it too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// Why a file could not be read or written, as far as the system says, and
// the entry it is about (the file itself or its staging file).
enum class FileTrouble {
  None,
  Missing,       // nothing at the path
  NoFolder,      // the folder the file would be made in does not exist
  Folder,        // a folder stands at the path
  Link,          // a symbolic or hard link stands at the staging name
  NotPlainFile,  // a FIFO, a device or a socket stands at the path
  NoPermission,  // the system refuses the access
  NoSpace,       // the disk or the user's quota is full
  ReadOnly,      // the file system is mounted read-only
  Other,         // any other failure of the system
};
struct FileProblem {
  FileTrouble trouble = FileTrouble::None;
  std::string path;
};

// A descriptor of the path, open for reading, when it names a regular file,
// else -1. size, when given, receives the file's length in bytes; problem,
// when given, what kept the file from being opened.
int openRegularFile(const std::string& path, std::uint64_t* size = nullptr, FileProblem* problem = nullptr);
// The same as a stdio stream of binary bytes; null when the path is not a
// regular file or cannot be opened.
std::FILE* openRegularStream(const std::string& path, std::uint64_t* size = nullptr,
                             FileProblem* problem = nullptr);
// True when the path names a regular file that opens for reading.
bool isReadableRegularFile(const std::string& path);

// The name a file is written under before it is moved to its own: the path
// with ".tmp" appended.
std::string stagingPath(const std::string& path);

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
// permissions are those of the new file (before the process's umask).
// problem, when given, receives what the file system refused (the entry in
// the way, a full disk, a missing folder); it stays None when write itself
// returned false without an error of its stream.
bool writeFileStaged(const std::string& path, const std::function<bool(std::FILE*)>& write,
                     unsigned permissions = 0666, FileProblem* problem = nullptr);
