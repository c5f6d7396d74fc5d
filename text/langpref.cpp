// The interface language and its preference file.
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "text/i18n.h"
#include "text/regular_file.h"

namespace I18N {
namespace {

// Read and written by the main thread; atomic so that a stray read from
// another thread is never a data race. Relaxed order costs a plain load.
std::atomic<Lang> gLang{Lang::English};

}  // namespace

Lang lang() { return gLang.load(std::memory_order_relaxed); }

void setLang(Lang language) { gLang.store(language, std::memory_order_relaxed); }

void loadPreference(const std::string& path) {
  const int fd = openRegularFile(path);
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
  // Staged as the save is: a link at the path is replaced, never followed.
  const char* text = lang() == Lang::Russian ? "ru\n" : "en\n";
  writeFileStaged(path, [text](StagedFile& file) { return file.write(text); }, 0644);
}

}  // namespace I18N
