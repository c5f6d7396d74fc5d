// A small pool of helper threads for the passes of the tick whose pieces are
// independent of one another (the market pass). The calling thread takes
// pieces too, so a pool of no helpers simply runs every piece in turn.
//
// The pieces of one job may run in any order and on any thread: a pass hands
// the pool only work whose results do not depend on that order, so the world
// stays the same to the bit whatever the number of helpers.
#pragma once

#include <memory>

namespace workpool {

// Runs `piece(context, i)` for every i in [0, pieces) and returns when all
// have finished. One job runs at a time; a second caller while a job runs
// (another game on another thread) does its pieces itself.
void run(int pieces, void (*piece)(void* context, int index), void* context);

// The number of helper threads besides the caller. By default (or after a
// negative count) it is chosen job by job, up to one fewer than the
// processor threads the process may use and at most 3: each count is timed
// on the jobs themselves and the cheapest used, so that on a busy machine
// the caller works alone. A count of 0 to 3 fixes it (0 runs every job on
// the caller). Takes effect from the next job. helpers() tells the fixed
// count, or the count the choice prefers now.
void setHelpers(int helpers);
int helpers();

// A pool of its own: the functions above use the one the whole program
// shares, and tests make their own. Its helper threads are started as
// workers.h has it: a helper that cannot be started is not there, and the
// caller and the helpers that did start take its share. The helpers end
// with the pool.
class Pool {
 public:
  Pool();
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  void run(int pieces, void (*piece)(void* context, int index), void* context);
  void setHelpers(int helpers);
  int helpers() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// How the pool chooses its count: each job's time per piece is recorded
// for the count that ran it (a running mean, so a change of load shows
// within a few dozen jobs); every count is tried a few times first, then the
// cheapest is used, with another count tried every 32nd job.
class HelperChooser {
 public:
  static constexpr int MOST = 3;
  // The count for the next job, 0..most.
  int pick(int most);
  // What a job run with that many helpers cost, per piece.
  void record(int helpers, double secondsPerPiece);
  // The cheapest count measured so far, 0..most (0 before any).
  int preferred(int most) const;

 private:
  static constexpr int FIRST_TRIES = 4;
  static constexpr unsigned PROBE_EVERY = 32;
  double cost_[MOST + 1] = {};
  int tries_[MOST + 1] = {};
  unsigned jobs_ = 0;
};

// How long a helper watches for the next job after one before it goes to
// sleep. Waking a sleeping thread costs the caller tens of microseconds and
// the helper longer still (on virtual machines above all), so when jobs come
// close together (the market pass of tick after tick) the helpers watch a
// little beyond their usual spacing (a running mean, like the chooser's);
// jobs further apart than the longest watch (one tick a frame) are not worth
// watching for beyond the shortest.
class WatchWindow {
 public:
  static constexpr double SHORTEST = 500e-6;  // seconds
  static constexpr double LONGEST = 2e-3;
  // The time from the start of the job before to the start of this one.
  void record(double secondsBetweenJobs);
  double seconds() const;

 private:
  double spacing_ = 0.0;
  bool measured_ = false;
};

}  // namespace workpool
