// Makes the game's run-time files: vantorellis_runtime_gen <output folder>.
// The files are independent, so a few threads take them from a shared
// counter; each thread writes only the files it took, and each file depends
// on nothing but its own fixed seed, so the output never depends on timing.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "game/workers.h"
#include "runtime/files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const int count = static_cast<int>(Runtime::allFiles().size());
  std::atomic<bool> failed{false};
  std::mutex errorLock;
  const unsigned threads = static_cast<unsigned>(std::clamp(usableProcessors(), 1, 4));
  runOnWorkers(count, threads, 1, [&](int i) {
    std::string error;
    if (!Runtime::makeFile(folder, static_cast<std::size_t>(i), error)) {
      std::lock_guard<std::mutex> lock(errorLock);
      std::fprintf(stderr, "vantorellis_runtime_gen: %s\n", error.c_str());
      failed = true;
    }
  });
  return failed ? 1 : 0;
}
