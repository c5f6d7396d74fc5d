#include "game/workpool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace workpool {
namespace {

constexpr int MOST_HELPERS = 3;

int defaultHelpers() {
  const unsigned threads = std::thread::hardware_concurrency();
  if (threads <= 1) return 0;
  return std::min(static_cast<int>(threads) - 1, MOST_HELPERS);
}

// The claim word holds the job's number in its upper half and the next
// unclaimed piece in its lower half, so a helper that wakes late for a job
// that has already finished can never claim a piece of the next one with
// the old job's function.
std::uint64_t claimWord(std::uint32_t job, std::uint32_t piece) {
  return (static_cast<std::uint64_t>(job) << 32) | piece;
}

class Pool {
 public:
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void setHelpers(int n) {
    std::lock_guard<std::mutex> lock(mutex_);
    wanted_ = n < 0 ? defaultHelpers() : std::min(n, MOST_HELPERS);
  }

  int helpers() {
    std::lock_guard<std::mutex> lock(mutex_);
    return wanted_;
  }

  void run(int pieces, void (*piece)(void*, int), void* context) {
    if (pieces <= 0) return;
    std::unique_lock<std::mutex> job(jobMutex_, std::try_to_lock);
    int started = 0;
    if (job.owns_lock() && pieces > 1) started = startHelpers();
    if (started == 0) {
      for (int i = 0; i < pieces; ++i) piece(context, i);
      return;
    }
    std::uint32_t number = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      number = ++jobNumber_;
      piece_ = piece;
      context_ = context;
      pieces_ = pieces;
      finished_.store(0, std::memory_order_relaxed);
      claim_.store(claimWord(number, 0), std::memory_order_relaxed);
      enlisted_ = started;
    }
    wake_.notify_all();
    work(number, piece, context, pieces);
    // The last pieces may still be running on helpers: each takes about as
    // long as one of ours, so wait for them without sleeping.
    for (int spins = 0; finished_.load(std::memory_order_acquire) < pieces; ++spins) {
      if (spins > 64) std::this_thread::yield();
    }
  }

 private:
  // Claims and runs pieces of job `number` until none is left.
  void work(std::uint32_t number, void (*piece)(void*, int), void* context, int pieces) {
    std::uint64_t word = claim_.load(std::memory_order_relaxed);
    for (;;) {
      if ((word >> 32) != number || static_cast<int>(word & 0xffffffffu) >= pieces) return;
      if (!claim_.compare_exchange_weak(word, word + 1, std::memory_order_relaxed)) continue;
      piece(context, static_cast<int>(word & 0xffffffffu));
      finished_.fetch_add(1, std::memory_order_release);
      word = claim_.load(std::memory_order_relaxed);
    }
  }

  // Starts helpers up to the wanted count (under the job lock) and returns
  // how many take part in the next job. A thread that cannot be started is
  // simply not there: the caller does its share.
  int startHelpers() {
    std::lock_guard<std::mutex> lock(mutex_);
    while (static_cast<int>(threads_.size()) < wanted_) {
      try {
        const int index = static_cast<int>(threads_.size());
        threads_.emplace_back([this, index] { helperLoop(index); });
      } catch (const std::system_error&) {
        wanted_ = static_cast<int>(threads_.size());
        break;
      }
    }
    return std::min(wanted_, static_cast<int>(threads_.size()));
  }

  void helperLoop(int index) {
    std::uint32_t seen = 0;
    for (;;) {
      void (*piece)(void*, int) = nullptr;
      void* context = nullptr;
      int pieces = 0;
      std::uint32_t number = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // Helpers beyond the enlisted count sit the job out (after the count
        // was lowered).
        wake_.wait(lock, [&] { return stopping_ || (jobNumber_ != seen && index < enlisted_); });
        if (stopping_) return;
        seen = number = jobNumber_;
        piece = piece_;
        context = context_;
        pieces = pieces_;
      }
      work(number, piece, context, pieces);
    }
  }

  std::mutex jobMutex_;  // one job at a time
  std::mutex mutex_;     // guards everything below but the two atomics
  std::condition_variable wake_;
  std::vector<std::thread> threads_;
  int wanted_ = defaultHelpers();
  int enlisted_ = 0;
  bool stopping_ = false;
  std::uint32_t jobNumber_ = 0;
  void (*piece_)(void*, int) = nullptr;
  void* context_ = nullptr;
  int pieces_ = 0;
  std::atomic<std::uint64_t> claim_{0};
  std::atomic<int> finished_{0};
};

Pool& pool() {
  static Pool p;
  return p;
}

}  // namespace

void run(int pieces, void (*piece)(void* context, int index), void* context) { pool().run(pieces, piece, context); }
void setHelpers(int n) { pool().setHelpers(n); }
int helpers() { return pool().helpers(); }

}  // namespace workpool
