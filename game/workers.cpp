#include "game/workers.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

int usableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  const unsigned threads = std::thread::hardware_concurrency();
  return threads == 0 ? 4 : static_cast<int>(threads);
}

void runOnWorkers(int count, unsigned workers, int minPerWorker, const std::function<void(int)>& work) {
  if (count <= 0) return;
  if (workers == 0) workers = static_cast<unsigned>(std::max(1, usableProcessors() - 1));
  const int per = std::max(minPerWorker, 1);
  workers = std::min<unsigned>(workers, static_cast<unsigned>((count + per - 1) / per));
  std::atomic<int> next{0};
  auto loop = [&] {
    for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) work(i);
  };
  if (workers <= 1) {
    loop();
    return;
  }
  std::vector<std::thread> pool;
  pool.reserve(workers - 1);
  // A thread that cannot be started is simply not there: the others take
  // its share.
  for (unsigned w = 1; w < workers; ++w) {
    try {
      pool.emplace_back(loop);
    } catch (const std::system_error&) {
      break;
    }
  }
  loop();
  for (std::thread& t : pool) t.join();
}
