#include "game/workers.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void runOnWorkers(int count, unsigned workers, int minPerWorker, const std::function<void(int)>& work) {
  if (count <= 0) return;
  if (workers == 0) {
    workers = std::thread::hardware_concurrency();
    if (workers == 0) workers = 4;
  }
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
  for (unsigned w = 1; w < workers; ++w) pool.emplace_back(loop);
  loop();
  for (std::thread& t : pool) t.join();
}
