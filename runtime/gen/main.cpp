// Makes the game's run-time files: vantorellis_runtime_gen <output folder>.
// The files are independent, so a few threads take them from a shared
// counter; each thread writes only the files it took, and each file depends
// on nothing but its own fixed seed, so the output never depends on timing.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const std::size_t count = Runtime::allFiles().size();
  std::atomic<std::size_t> nextFile{0};
  std::atomic<bool> failed{false};
  std::mutex errorLock;
  auto work = [&] {
    for (std::size_t i = nextFile++; i < count; i = nextFile++) {
      std::string error;
      if (!Runtime::makeFile(folder, i, error)) {
        std::lock_guard<std::mutex> lock(errorLock);
        std::fprintf(stderr, "vantorellis_runtime_gen: %s\n", error.c_str());
        failed = true;
      }
    }
  };
  const unsigned hw = std::thread::hardware_concurrency();
  const unsigned threads = std::clamp(hw, 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return failed ? 1 : 0;
}
