#pragma once
// Work spread over threads, and the one way the game starts a thread.
//
// When a thread cannot be started (the system has none to give, and
// std::thread throws std::system_error) it is simply not there, and its work
// is not lost: whatever starts threads here is written so that the threads
// that did start, or the calling thread itself, take the share of one that
// did not, and every piece of work is still done exactly once. The failure
// never escapes half-way: threads started together are joined together,
// however many of them started.
#include <cstddef>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

// The processor threads this process may run on (fewer than the machine has
// when it is confined to some of them); at least 1.
int usableProcessors();

// Runs work(i) once for every i in 0..count-1 on up to `workers` threads
// (0: one fewer than the processors the process may use, the caller
// included, so that a thread drawing frames meanwhile keeps a processor of
// its own; at least one), with at least minPerWorker items for each thread.
// Items are taken from one shared counter, the caller working as one of the
// threads, so a thread that cannot be started only leaves more items to
// the others. The order in which items run is not fixed, so each item must
// touch only what is its own.
void runOnWorkers(int count, unsigned workers, int minPerWorker, const std::function<void(int)>& work);

// Starts `body` on a new thread held in `thread`, which must be empty. False
// when no thread can be had: then `thread` stays empty, `body` has not run,
// and the caller does the work itself.
bool tryStartThread(std::thread& thread, std::function<void()> body);

// Threads started together and joined together. A group that once could not
// start a thread starts no more (another try would mostly fail again, at the
// cost of a system call each time): whoever gives the group its work counts
// only the threads that are there.
class ThreadGroup {
 public:
  ThreadGroup() = default;
  ThreadGroup(const ThreadGroup&) = delete;
  ThreadGroup& operator=(const ThreadGroup&) = delete;
  ~ThreadGroup() { join(); }

  // Starts threads running body(index), the index counting on from size(),
  // until the group holds `count` threads or one cannot be started; returns
  // size(). A group that holds `count` already starts nothing.
  template <class Body>
  int start(int count, const Body& body) {
    if (size() >= count || refused_) return size();
    threads_.reserve(static_cast<std::size_t>(count));  // no allocation between a start and its keeping
    while (size() < count && !refused_) {
      std::thread thread;
      if (tryStartThread(thread, [body, index = size()] { body(index); })) {
        threads_.push_back(std::move(thread));
      } else {
        refused_ = true;
      }
    }
    return size();
  }

  int size() const { return static_cast<int>(threads_.size()); }

  // Waits for every thread to end; the group is empty afterwards.
  void join();

 private:
  std::vector<std::thread> threads_;
  bool refused_ = false;
};

// For tests: makes thread starts fail as they do when the system has no
// thread to give. After `succeed` more starts succeed, the next `fail` fail
// (a negative count: every start from then on); (0, 0) ends it.
void simulateThreadStartFailures(int succeed, int fail);
