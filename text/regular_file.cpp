#include "text/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int openRegularFile(const std::string& path, std::uint64_t* size) {
  // Without blocking: opening a FIFO for reading returns at once and is then
  // refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  // Reads of the file itself may wait for the disk as usual.
  const int flags = regular ? ::fcntl(fd, F_GETFL) : -1;
  if (!regular || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  if (size != nullptr) *size = static_cast<std::uint64_t>(info.st_size);
  return fd;
}

std::FILE* openRegularStream(const std::string& path, std::uint64_t* size) {
  const int fd = openRegularFile(path, size);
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

std::string stagingPath(const std::string& path) { return path + ".tmp"; }

namespace {

// True when the entry at the path, the link itself and not what it points
// at, may be replaced by a rename: nothing there, a regular file or a
// symbolic link.
bool replaceableEntry(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode) || S_ISLNK(info.st_mode);
}

// Clears the staging name: true when nothing is there, or when what is
// there was a regular file with no other name and is now removed.
bool clearStagingEntry(const std::string& staging) {
  struct stat info {};
  if (::lstat(staging.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISREG(info.st_mode) || info.st_nlink != 1) return false;
  return ::unlink(staging.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

bool writeFileStaged(const std::string& path, const std::function<bool(std::FILE*)>& write, unsigned permissions) {
  if (path.empty()) return false;  // its staging name would be ".tmp" of the working folder
  const std::string staging = stagingPath(path);
  if (!replaceableEntry(path) || !clearStagingEntry(staging)) return false;
  // Made new: should anything take the name meanwhile, the open fails
  // rather than follow it.
  const int fd = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                        static_cast<mode_t>(permissions));
  if (fd < 0) return false;
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    ::unlink(staging.c_str());
    return false;
  }
  bool ok = write(file);
  ok = std::fflush(file) == 0 && ok;
  ok = ok && ::fsync(fd) == 0;
  ok = std::fclose(file) == 0 && ok;
  ok = ok && ::rename(staging.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(staging.c_str());
  return ok;
}
