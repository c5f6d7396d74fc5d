/*
 * Starts the game's threads and spreads indexed work over them. Every start goes through
 * tryStartThread, which fails when std::thread throws std::system_error or when a test has asked
 * for failures through the counters that simulateThreadStartFailures sets under the mutex.
 * runOnWorkers limits the thread count, then has the caller and its helpers pull indices from one
 * atomic counter.
 */
#include "game/workers.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

// The failures a test asked for (simulateThreadStartFailures). The flag is
// all a start reads when none is asked for.
std::atomic<bool> failuresAsked{false};
std::mutex failuresMutex;
int startsToPass = 0;
int startsToFail = 0;  // negative: all

// Whether this start is to fail as a test asked.
bool simulatedFailure() {
  // The atomic flag lets the usual case, with no failures asked, skip the mutex.
  if (!failuresAsked.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> lock(failuresMutex);
  if (startsToPass > 0) {
    --startsToPass;
    return false;
  }
  if (startsToFail == 0) return false;
  // A positive count that reaches zero clears the flag. A negative count never does, so every
  // start fails until (0, 0).
  if (startsToFail > 0 && --startsToFail == 0) failuresAsked.store(false, std::memory_order_release);
  return true;
}

}  // namespace

int usableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  const unsigned threads = std::thread::hardware_concurrency();
  // hardware_concurrency returns 0 when it cannot tell, and then 4 is assumed.
  return threads == 0 ? 4 : static_cast<int>(threads);
}

bool tryStartThread(std::thread& thread, std::function<void()> body) {
  try {
    if (simulatedFailure()) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    thread = std::thread(std::move(body));
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void ThreadGroup::join() {
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void simulateThreadStartFailures(int succeed, int fail) {
  std::lock_guard<std::mutex> lock(failuresMutex);
  startsToPass = std::max(succeed, 0);
  startsToFail = fail;
  failuresAsked.store(fail != 0, std::memory_order_release);
}

void runOnWorkers(int count, unsigned workers, int minPerWorker, const std::function<void(int)>& work) {
  if (count <= 0) return;
  if (workers == 0) workers = static_cast<unsigned>(std::max(1, usableProcessors() - 1));
  const int per = std::max(minPerWorker, 1);
  // Each thread gets at least per items: count 10 with per 4 allows at most ceil(10/4) = 3
  // threads.
  workers = std::min<unsigned>(workers, static_cast<unsigned>((count + per - 1) / per));
  std::atomic<int> next{0};
  auto loop = [&] {
    // fetch_add hands each index to exactly one thread, and a thread stops once it draws an index
    // at or past count.
    for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) work(i);
  };
  if (workers <= 1) {
    loop();
    return;
  }
  ThreadGroup helpers;
  // The caller is one of the workers, so only workers-1 helpers are asked for, and fewer may
  // start.
  helpers.start(static_cast<int>(workers) - 1, [&loop](int) { loop(); });
  loop();
  // Joining before returning is required because loop and next live on this stack frame.
  helpers.join();
}
