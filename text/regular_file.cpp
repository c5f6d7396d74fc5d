#include "text/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int openRegularFile(const std::string& path, RegularFileMode mode, std::uint64_t* size, unsigned permissions) {
  const int access = mode == RegularFileMode::Write ? (O_WRONLY | O_CREAT) : O_RDONLY;
  // Without blocking: opening a FIFO for reading returns at once, and for
  // writing with no reader fails at once; either is then refused below.
  const int fd = ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, static_cast<mode_t>(permissions));
  if (fd < 0) return -1;
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  // Reads and writes of the file itself may wait for the disk as usual.
  const int flags = regular ? ::fcntl(fd, F_GETFL) : -1;
  if (!regular || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      (mode == RegularFileMode::Write && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return -1;
  }
  if (size != nullptr) *size = mode == RegularFileMode::Write ? 0 : static_cast<std::uint64_t>(info.st_size);
  return fd;
}

std::FILE* openRegularStream(const std::string& path, RegularFileMode mode, std::uint64_t* size) {
  const int fd = openRegularFile(path, mode, size);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, mode == RegularFileMode::Write ? "wb" : "rb");
  if (stream == nullptr) ::close(fd);
  return stream;
}

bool isReadableRegularFile(const std::string& path) {
  const int fd = openRegularFile(path, RegularFileMode::Read);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}
