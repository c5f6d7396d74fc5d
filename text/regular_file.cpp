#include "text/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace {

// The trouble an error number of the system stands for.
FileTrouble troubleOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FileTrouble::Missing;
    case EISDIR:
      return FileTrouble::Folder;
    case EACCES:
    case EPERM:
      return FileTrouble::NoPermission;
    case ENOSPC:
    case EDQUOT:
      return FileTrouble::NoSpace;
    case EFBIG:  // past the process's file size limit (its signal ignored) or the file system's
      return FileTrouble::TooLarge;
    case ENAMETOOLONG:
      return FileTrouble::NameTooLong;
    case EROFS:
      return FileTrouble::ReadOnly;
    case ELOOP:
      return FileTrouble::Loop;
    default:
      return FileTrouble::Other;
  }
}

// The trouble of an entry that is there but is no regular file.
FileTrouble troubleOfEntry(mode_t mode) { return S_ISDIR(mode) ? FileTrouble::Folder : FileTrouble::NotPlainFile; }

void report(FileProblem* problem, FileTrouble trouble, const std::string& path) {
  if (problem != nullptr && problem->trouble == FileTrouble::None) *problem = FileProblem{trouble, path};
}

void report(FileProblem* problem, const FileProblem& found) { report(problem, found.trouble, found.path); }

bool isSymbolicLink(const std::string& path) {
  struct stat entry {};
  return ::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
}

// Why the path could not be reached after a call on it failed with error:
// where nothing was found (or links looped), a folder on the way that is at
// fault, as folderProblem names it; otherwise what the error says of the
// path itself.
FileProblem troubleOnTheWay(const std::string& path, int error) {
  if (error == ENOENT || error == ENOTDIR || error == ELOOP) {
    FileProblem folder = folderProblem(path);
    if (folder.trouble != FileTrouble::None) return folder;
  }
  return FileProblem{troubleOf(error), path};
}

}  // namespace

FileProblem folderProblem(const std::string& path) {
  // Each folder of the path in turn, "/a", "/a/b", ... up to the file's own:
  // the ones before it are folders by then, so what one says is its own.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (path[slash - 1] == '/') continue;  // a doubled separator names no folder of its own
    const std::string folder = path.substr(0, slash);
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) continue;
      return FileProblem{FileTrouble::NotFolder, folder};
    }
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
      // A link there whose target is gone (a folder on a disk not mounted)
      // is no folder that is simply not there.
      if (isSymbolicLink(folder)) return FileProblem{FileTrouble::DeadLink, folder};
      return FileProblem{FileTrouble::NoFolder, path};
    }
    return FileProblem{troubleOf(error), folder};
  }
  return {};
}

int openRegularFile(const std::string& path, std::uint64_t* size, FileProblem* problem) {
  // Without blocking: opening a FIFO for reading returns at once and is then
  // refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (problem == nullptr) return -1;
    // Nothing where the path leads, though a link stands at the path itself
    // (its target gone, or running through a plain file): the link is
    // there, so this is no missing file.
    FileProblem found = troubleOnTheWay(path, errno);
    if (found.trouble == FileTrouble::Missing && isSymbolicLink(path)) found.trouble = FileTrouble::DeadLink;
    report(problem, found);
    return -1;
  }
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  const int statError = errno;
  const bool regular = known && S_ISREG(info.st_mode);
  // Reads of the file itself may wait for the disk as usual.
  const int flags = regular ? ::fcntl(fd, F_GETFL) : -1;
  if (!regular || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    report(problem, !known ? troubleOf(statError) : regular ? FileTrouble::Other : troubleOfEntry(info.st_mode),
           path);
    ::close(fd);
    return -1;
  }
  if (size != nullptr) *size = static_cast<std::uint64_t>(info.st_size);
  return fd;
}

std::FILE* openRegularStream(const std::string& path, std::uint64_t* size, FileProblem* problem) {
  const int fd = openRegularFile(path, size, problem);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "rb");
  if (stream == nullptr) ::close(fd);
  return stream;
}

bool isReadableRegularFile(const std::string& path) {
  const int fd = openRegularFile(path);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool fileAtPath(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode));
}

std::string stagingPath(const std::string& path) { return path + ".tmp"; }

namespace {

// True when the entry at the path, the link itself and not what it points
// at, may be replaced by a rename: nothing there, a regular file or a
// symbolic link. keptMode receives a regular file's permission bits, which
// the file written in its place keeps; it stays empty for anything else.
bool replaceableEntry(const std::string& path, FileProblem* problem, std::optional<mode_t>& keptMode) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return true;
    report(problem, troubleOnTheWay(path, errno));
    return false;
  }
  if (S_ISREG(info.st_mode)) keptMode = info.st_mode & 0777;
  if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) return true;
  report(problem, troubleOfEntry(info.st_mode), path);
  return false;
}

// Clears the staging name: true when nothing is there, or when what is
// there was a regular file with no other name and is now removed.
bool clearStagingEntry(const std::string& staging, FileProblem* problem) {
  struct stat info {};
  if (::lstat(staging.c_str(), &info) != 0) {
    if (errno == ENOENT) return true;
    report(problem, troubleOf(errno), staging);
    return false;
  }
  if (S_ISLNK(info.st_mode) || (S_ISREG(info.st_mode) && info.st_nlink != 1)) {
    report(problem, FileTrouble::Link, staging);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    report(problem, troubleOfEntry(info.st_mode), staging);
    return false;
  }
  if (::unlink(staging.c_str()) == 0 || errno == ENOENT) return true;
  report(problem, troubleOf(errno), staging);
  return false;
}

}  // namespace

bool StagedFile::failed() {
  // A call that failed without saying why still fails the file.
  const int error = errno != 0 ? errno : EIO;
  int none = 0;
  error_.compare_exchange_strong(none, error, std::memory_order_acq_rel);
  return false;
}

bool StagedFile::write(std::string_view bytes) {
  if (error() != 0) return false;
  errno = 0;
  return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() || failed();
}

bool StagedFile::flush() {
  if (error() != 0) return false;
  errno = 0;
  return std::fflush(file_) == 0 || failed();
}

int StagedFile::descriptor() const { return ::fileno(file_); }

bool writeFileStaged(const std::string& path, const std::function<bool(StagedFile&)>& write, unsigned permissions,
                     FileProblem* problem) {
  if (path.empty()) {  // its staging name would be ".tmp" of the working folder
    report(problem, FileTrouble::NoFolder, path);
    return false;
  }
  const std::string staging = stagingPath(path);
  std::optional<mode_t> keptMode;
  if (!replaceableEntry(path, problem, keptMode) || !clearStagingEntry(staging, problem)) return false;
  // Made new: should anything take the name meanwhile, the open fails
  // rather than follow it. A file that replaces a regular file is made with
  // that file's mode (a private save stays private: it is never open to more
  // than the old one was, not even while it is written).
  const int fd = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                        keptMode ? *keptMode : static_cast<mode_t>(permissions));
  if (fd < 0) {
    // A folder on the way that is not there, or is out of reach: the file
    // has nowhere to go.
    FileProblem found = troubleOnTheWay(path, errno);
    if (found.trouble == FileTrouble::Missing) found.trouble = FileTrouble::NoFolder;
    report(problem, found);
    return false;
  }
  // The umask may have taken bits the old file had; they are given back. A
  // file system that keeps no modes refuses, and the file keeps what it got.
  if (keptMode) (void)::fchmod(fd, *keptMode);
  // A step that fails notes the system's error at once, before another call
  // can change it; the first one noted is kept. The writer's own calls,
  // made in any thread, noted theirs in the staging file.
  const auto step = [&](bool done) {
    if (!done) report(problem, troubleOf(errno), path);
    return done;
  };
  std::FILE* file = ::fdopen(fd, "wb");
  if (!step(file != nullptr)) {
    ::close(fd);
    ::unlink(staging.c_str());
    return false;
  }
  // A write that returned false with no failed call (a value it refused)
  // leaves the problem to the caller; a failed call fails the file even when
  // the writer went on.
  StagedFile staged(file);
  bool ok = write(staged);
  if (staged.error() != 0) {
    report(problem, troubleOf(staged.error()), path);
    ok = false;
  }
  ok = step(std::fflush(file) == 0) && ok;
  ok = ok && step(::fsync(fd) == 0);
  ok = step(std::fclose(file) == 0) && ok;
  ok = ok && step(::rename(staging.c_str(), path.c_str()) == 0);
  if (!ok) ::unlink(staging.c_str());
  return ok;
}
