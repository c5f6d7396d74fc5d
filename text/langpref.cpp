// The interface language and its preference file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "text/i18n.h"

namespace I18N {
namespace {

// Read and written by the main thread; atomic so that a stray read from
// another thread is never a data race. Relaxed order costs a plain load.
std::atomic<Lang> gLang{Lang::English};

// Opens the path only when it names a regular file; -1 for anything else (a
// pipe or a device would block or never end). Opened without blocking, so a
// pipe is refused before anything waits on it.
int openRegularFile(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

Lang lang() { return gLang.load(std::memory_order_relaxed); }

void setLang(Lang language) { gLang.store(language, std::memory_order_relaxed); }

void loadPreference(const std::string& path) {
  const int fd = openRegularFile(path, O_RDONLY);
  if (fd < 0) return;
  // Only the first byte means anything; read a few and never more, so a
  // huge or strange file costs nothing.
  unsigned char buffer[16] = {};
  const ssize_t got = ::read(fd, buffer, 15);
  ::close(fd);
  if (got <= 0) return;
  setLang((buffer[0] & ~0x20u) == 'R' ? Lang::Russian : Lang::English);
}

void savePreference(const std::string& path) {
  // Emptied only once it is known to be a regular file.
  const int fd = openRegularFile(path, O_WRONLY | O_CREAT);
  if (fd < 0) return;
  const char* text = lang() == Lang::Russian ? "ru\n" : "en\n";
  if (::ftruncate(fd, 0) == 0) {
    const ssize_t wrote = ::write(fd, text, 3);
    static_cast<void>(wrote);
  }
  ::close(fd);
}

}  // namespace I18N
