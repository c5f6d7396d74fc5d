// The interface language and its preference file.
#include <atomic>
#include <cstdio>

#include "text/i18n.h"

namespace I18N {
namespace {

// Read and written by the main thread; atomic so that a stray read from
// another thread is never a data race. Relaxed order costs a plain load.
std::atomic<Lang> gLang{Lang::English};

}  // namespace

Lang lang() { return gLang.load(std::memory_order_relaxed); }

void setLang(Lang language) { gLang.store(language, std::memory_order_relaxed); }

void loadPreference(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return;
  // Only the first byte means anything; read a few and never more, so a
  // huge or strange file costs nothing.
  unsigned char buffer[16] = {};
  const std::size_t got = std::fread(buffer, 1, 15, f);
  std::fclose(f);
  if (got == 0) return;
  setLang((buffer[0] & ~0x20u) == 'R' ? Lang::Russian : Lang::English);
}

void savePreference(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  const char* text = lang() == Lang::Russian ? "ru\n" : "en\n";
  std::fwrite(text, 1, 3, f);
  std::fclose(f);
}

}  // namespace I18N
