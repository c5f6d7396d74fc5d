#include "game/workpool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "game/workers.h"

namespace workpool {
namespace {

constexpr int MOST_HELPERS = 3;

// The most helpers the processor allows: one fewer than the processor
// threads this process may run on, at most 3.
int mostHelpers() { return std::clamp(usableProcessors() - 1, 0, MOST_HELPERS); }

void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// The claim word holds the job's number in its upper half and the next
// unclaimed piece in its lower half, so a helper that comes late for a job
// that has already finished can never claim a piece of the next one with
// the old job's function.
std::uint64_t claimWord(std::uint32_t job, std::uint32_t piece) {
  return (static_cast<std::uint64_t>(job) << 32) | piece;
}

}  // namespace

class Pool::Impl {
 public:
  ~Impl() {
    stopping_.store(true);
    {
      std::lock_guard<std::mutex> lock(sleepMutex_);
    }
    wake_.notify_all();
    threads_.join();
  }

  void setHelpers(int n) {
    chosen_.store(n < 0);
    wanted_.store(n < 0 ? mostHelpers() : std::min(n, MOST_HELPERS));
  }

  int helpers() const {
    if (!chosen_.load()) return wanted_.load();
    std::lock_guard<std::mutex> lock(jobMutex_);
    return chooser_.preferred(wanted_.load());
  }

  void run(int pieces, void (*piece)(void*, int), void* context) {
    if (pieces <= 0) return;
    std::unique_lock<std::mutex> job(jobMutex_, std::try_to_lock);
    if (!job.owns_lock() || pieces <= 1) {
      for (int i = 0; i < pieces; ++i) piece(context, i);
      return;
    }
    const bool chosen = chosen_.load();
    const int helpers = chosen ? chooser_.pick(wanted_.load()) : wanted_.load();
    const auto start = std::chrono::steady_clock::now();
    if (anyJob_) {
      window_.record(std::chrono::duration<double>(start - lastStart_).count());
      watchNanoseconds_.store(static_cast<std::int64_t>(1e9 * window_.seconds()));
    }
    lastStart_ = start;
    anyJob_ = true;
    const int started = startHelpers(helpers);
    if (started == 0) {
      for (int i = 0; i < pieces; ++i) piece(context, i);
    } else {
      runWithHelpers(pieces, piece, context, started);
    }
    if (chosen) {
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      chooser_.record(started, seconds / pieces);
    }
  }

 private:
  void runWithHelpers(int pieces, void (*piece)(void*, int), void* context, int started) {
    // Job numbers skip 0, the number no helper has seen yet.
    number_ = number_ + 1 == 0 ? 1 : number_ + 1;
    const std::uint32_t number = number_;
    // The claim word first: a helper that reads any field of this job
    // afterwards also sees that the job before has ended.
    finished_.store(0, std::memory_order_relaxed);
    claim_.store(claimWord(number, 0), std::memory_order_release);
    piece_.store(piece, std::memory_order_release);
    context_.store(context, std::memory_order_release);
    pieces_.store(pieces, std::memory_order_release);
    enlisted_.store(started, std::memory_order_release);
    posted_.store(number);
    wakeSleepers();
    work(number, piece, context, pieces);
    // The last pieces may still be running on helpers: each takes about as
    // long as one of ours, so wait for them without sleeping.
    for (int spins = 0; finished_.load(std::memory_order_acquire) < pieces; ++spins) {
      if (spins > 64) std::this_thread::yield();
      relax();
    }
  }

  // Claims and runs pieces of job `number` until none is left.
  void work(std::uint32_t number, void (*piece)(void*, int), void* context, int pieces) {
    std::uint64_t word = claim_.load(std::memory_order_acquire);
    for (;;) {
      if ((word >> 32) != number || static_cast<int>(word & 0xffffffffu) >= pieces) return;
      if (!claim_.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel)) continue;
      piece(context, static_cast<int>(word & 0xffffffffu));
      finished_.fetch_add(1, std::memory_order_release);
      word = claim_.load(std::memory_order_acquire);
    }
  }

  // Wakes the sleeping helpers, if any sleeps, all at once: woken one by
  // one, each by the one before, the last would come when the job is nearly
  // done. Taking the sleep lock first means a helper that has just found
  // nothing posted is already waiting.
  void wakeSleepers() {
    if (sleepers_.load() == 0) return;
    {
      std::lock_guard<std::mutex> lock(sleepMutex_);
    }
    wake_.notify_all();
  }

  std::chrono::steady_clock::time_point watchEnd() const {
    return std::chrono::steady_clock::now() + std::chrono::nanoseconds(watchNanoseconds_.load());
  }

  // Starts helpers up to the wanted count (under the job lock) and returns
  // how many take part in the next job. A thread that cannot be started is
  // simply not there: the caller and the other helpers do its share.
  int startHelpers(int wanted) {
    return std::min(wanted, threads_.start(wanted, [this](int index) { helperLoop(index); }));
  }

  // Waits for a job after `seen` that this helper takes part in and returns
  // its number, or 0 when the pool is closing.
  std::uint32_t awaitJob(int index, std::uint32_t seen) {
    auto watchUntil = watchEnd();
    for (int spins = 0;; ++spins) {
      if (stopping_.load()) return 0;
      const std::uint32_t posted = posted_.load();
      if (posted != seen) {
        if (index < enlisted_.load(std::memory_order_acquire)) return posted;
        // Helpers beyond the enlisted count (after it was lowered) sit the
        // job out.
        seen = posted;
        continue;
      }
      if ((spins & 63) != 63 || std::chrono::steady_clock::now() < watchUntil) {
        relax();
        continue;
      }
      std::unique_lock<std::mutex> lock(sleepMutex_);
      sleepers_.fetch_add(1);
      // A helper the next job does not enlist sleeps on through it.
      wake_.wait(lock, [&] {
        return stopping_.load() || (posted_.load() != seen && index < enlisted_.load(std::memory_order_acquire));
      });
      sleepers_.fetch_sub(1);
      watchUntil = watchEnd();
    }
  }

  void helperLoop(int index) {
    std::uint32_t seen = 0;
    for (;;) {
      const std::uint32_t number = awaitJob(index, seen);
      if (number == 0) return;
      seen = number;
      work(number, piece_.load(std::memory_order_acquire), context_.load(std::memory_order_acquire),
           pieces_.load(std::memory_order_acquire));
    }
  }

  // The caller's side, under the job lock.
  mutable std::mutex jobMutex_;  // one job at a time
  HelperChooser chooser_;
  WatchWindow window_;
  std::chrono::steady_clock::time_point lastStart_;  // of the job before, if anyJob_
  bool anyJob_ = false;
  ThreadGroup threads_;  // joined in the destructor
  std::uint32_t number_ = 0;

  // Shared with the helpers.
  std::atomic<std::int64_t> watchNanoseconds_{static_cast<std::int64_t>(1e9 * WatchWindow::SHORTEST)};
  std::atomic<int> wanted_{mostHelpers()};
  std::atomic<bool> chosen_{true};  // the count is chosen job by job
  std::atomic<bool> stopping_{false};
  std::atomic<std::uint32_t> posted_{0};
  std::atomic<int> enlisted_{0};
  std::atomic<void (*)(void*, int)> piece_{nullptr};
  std::atomic<void*> context_{nullptr};
  std::atomic<int> pieces_{0};
  std::atomic<std::uint64_t> claim_{0};
  std::atomic<int> finished_{0};
  std::mutex sleepMutex_;
  std::condition_variable wake_;
  std::atomic<int> sleepers_{0};
};

namespace {

Pool& pool() {
  static Pool p;
  return p;
}

}  // namespace

Pool::Pool() : impl_(std::make_unique<Impl>()) {}
Pool::~Pool() = default;
void Pool::run(int pieces, void (*piece)(void*, int), void* context) { impl_->run(pieces, piece, context); }
void Pool::setHelpers(int n) { impl_->setHelpers(n); }
int Pool::helpers() const { return impl_->helpers(); }

int HelperChooser::pick(int most) {
  most = std::clamp(most, 0, MOST);
  ++jobs_;
  for (int h = 0; h <= most; ++h) {
    if (tries_[h] < FIRST_TRIES) return h;
  }
  const int best = preferred(most);
  if (most > 0 && jobs_ % PROBE_EVERY == 0) {
    // Another count, in turn.
    const int other = static_cast<int>((jobs_ / PROBE_EVERY) % static_cast<unsigned>(most));
    return other >= best ? other + 1 : other;
  }
  return best;
}

void HelperChooser::record(int helpers, double secondsPerPiece) {
  if (helpers < 0 || helpers > MOST || !(secondsPerPiece >= 0.0)) return;
  double& c = cost_[helpers];
  c = tries_[helpers] == 0 ? secondsPerPiece : c + (secondsPerPiece - c) / 8.0;
  ++tries_[helpers];
}

int HelperChooser::preferred(int most) const {
  most = std::clamp(most, 0, MOST);
  int best = 0;
  for (int h = 1; h <= most; ++h) {
    if (tries_[h] > 0 && (tries_[best] == 0 || cost_[h] < cost_[best])) best = h;
  }
  return best;
}

void WatchWindow::record(double secondsBetweenJobs) {
  if (!(secondsBetweenJobs >= 0.0)) return;
  spacing_ = measured_ ? spacing_ + (secondsBetweenJobs - spacing_) / 8.0 : secondsBetweenJobs;
  measured_ = true;
}

double WatchWindow::seconds() const {
  const double covering = 1.25 * spacing_;
  if (!measured_ || covering > LONGEST) return SHORTEST;
  return std::max(SHORTEST, covering);
}

void run(int pieces, void (*piece)(void* context, int index), void* context) { pool().run(pieces, piece, context); }
void setHelpers(int n) { pool().setHelpers(n); }
int helpers() { return pool().helpers(); }

}  // namespace workpool
