// The work pool: every piece of a job runs exactly once, whatever the number
// of helpers, however short the jobs, and when two threads post jobs at once.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <set>
#include <thread>
#include <vector>

#include "game/workers.h"
#include "game/workpool.h"

namespace {

struct PieceTally {
  std::vector<std::atomic<int>> runs;
  explicit PieceTally(int n) : runs(static_cast<std::size_t>(n)) {}
};

void countPiece(void* context, int index) { static_cast<PieceTally*>(context)->runs[static_cast<std::size_t>(index)]++; }

// Runs `jobs` jobs of 1..40 pieces and checks each piece ran once per job.
void expectEveryPieceOnce(int jobs) {
  for (int j = 0; j < jobs; ++j) {
    const int pieces = 1 + j % 40;
    PieceTally tally(pieces);
    workpool::run(pieces, countPiece, &tally);
    for (int i = 0; i < pieces; ++i) ASSERT_EQ(tally.runs[static_cast<std::size_t>(i)].load(), 1) << "job " << j << " piece " << i;
  }
}

}  // namespace

TEST(WorkPool, EveryPieceRunsOnceWithAnyNumberOfHelpers) {
  for (int helpers : {0, 1, 3, 2, 0, -1}) {
    workpool::setHelpers(helpers);
    if (helpers >= 0) {
      EXPECT_EQ(workpool::helpers(), helpers);
    } else {
      EXPECT_GE(workpool::helpers(), 0);
      EXPECT_LE(workpool::helpers(), 3);
    }
    expectEveryPieceOnce(200);
  }
  workpool::setHelpers(-1);
}

TEST(WorkPool, MoreThanThreeHelpersAreCappedAndNoPiecesIsNothing) {
  workpool::setHelpers(50);
  EXPECT_EQ(workpool::helpers(), 3);
  workpool::setHelpers(-1);
  PieceTally none(1);
  workpool::run(0, countPiece, &none);
  workpool::run(-3, countPiece, &none);
  EXPECT_EQ(none.runs[0].load(), 0);
}

TEST(WorkPool, TwoThreadsPostingJobsAtOnceEachGetEveryPieceDone) {
  workpool::setHelpers(3);
  std::thread other([] { expectEveryPieceOnce(300); });
  expectEveryPieceOnce(300);
  other.join();
  workpool::setHelpers(-1);
}

// A pool whose helpers cannot all be started: only one of three starts, the
// caller and that one do every piece once, and the pool does not try to
// start the others again job after job.
TEST(WorkPool, HelpersThatCannotStartLeaveTheirPiecesToTheOthers) {
  workpool::Pool pool;
  pool.setHelpers(3);
  struct Job {
    PieceTally tally{40};
    std::vector<std::thread::id> ranOn = std::vector<std::thread::id>(40);
  };
  const auto piece = [](void* context, int index) {
    Job& job = *static_cast<Job*>(context);
    countPiece(&job.tally, index);
    job.ranOn[static_cast<std::size_t>(index)] = std::this_thread::get_id();
  };
  std::set<std::thread::id> seen;
  for (int round = 0; round < 2; ++round) {
    // First with every start after the first refused, then with threads to
    // be had again.
    simulateThreadStartFailures(1, round == 0 ? -1 : 0);
    for (int j = 0; j < 200; ++j) {
      Job job;
      pool.run(40, piece, &job);
      for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(job.tally.runs[static_cast<std::size_t>(i)].load(), 1) << "round " << round << " job " << j << " piece " << i;
      }
      seen.insert(job.ranOn.begin(), job.ranOn.end());
    }
  }
  simulateThreadStartFailures(0, 0);
  EXPECT_LE(seen.size(), 2u);  // the caller and the one helper
}

// The automatic count, with the cost of each job given as a value: every
// count is tried first, then the cheapest one per piece runs, the others
// coming up now and then; when the load changes, so does the choice.
TEST(WorkPool, ChooserUsesTheCheapestCountAndFollowsTheLoad) {
  workpool::HelperChooser chooser;
  double costPerPiece[4] = {4.0, 2.0, 1.0, 3.0};  // two helpers cheapest
  int used[4] = {};
  const auto runJobs = [&](int jobs) {
    for (int h = 0; h < 4; ++h) used[h] = 0;
    for (int j = 0; j < jobs; ++j) {
      const int h = chooser.pick(3);
      ASSERT_GE(h, 0);
      ASSERT_LE(h, 3);
      ++used[h];
      chooser.record(h, costPerPiece[h]);
    }
  };
  runJobs(400);
  EXPECT_EQ(chooser.preferred(3), 2);
  EXPECT_GT(used[2], 350);
  for (int h : {0, 1, 3}) EXPECT_GT(used[h], 0) << h;  // still tried now and then
  // The machine gets busy: helpers now cost more than they save.
  costPerPiece[1] = 6.0;
  costPerPiece[2] = 8.0;
  costPerPiece[3] = 9.0;
  runJobs(800);
  EXPECT_EQ(chooser.preferred(3), 0);
  EXPECT_GT(used[0], 600);
  // Fewer processors: no count above the most allowed is picked.
  for (int j = 0; j < 100; ++j) EXPECT_LE(chooser.pick(1), 1);
  EXPECT_EQ(chooser.preferred(0), 0);
}

// The helpers' watch after a job, with the spacing of the jobs given as
// values: the shortest watch before anything is measured and for jobs too
// far apart to watch for (a tick a frame), a little more than the spacing
// of jobs that come close together, and the change followed within a few
// dozen jobs.
TEST(WorkPool, HelpersWatchAcrossTheSpacingOfCloseJobsOnly) {
  using workpool::WatchWindow;
  struct Case {
    double spacing;  // seconds between the starts of jobs
    double lowest, highest;  // the watch it must come to
  };
  const Case cases[] = {
      {100e-6, WatchWindow::SHORTEST, WatchWindow::SHORTEST},  // the shortest watch covers these
      {750e-6, 750e-6, WatchWindow::LONGEST},                 // a long tick's market passes
      {1.5e-3, 1.5e-3, WatchWindow::LONGEST},
      {16e-3, WatchWindow::SHORTEST, WatchWindow::SHORTEST},  // one tick a frame
  };
  EXPECT_EQ(WatchWindow{}.seconds(), WatchWindow::SHORTEST);
  for (const Case& c : cases) {
    WatchWindow window;
    for (int j = 0; j < 50; ++j) window.record(c.spacing);
    EXPECT_GE(window.seconds(), c.lowest) << c.spacing;
    EXPECT_LE(window.seconds(), c.highest) << c.spacing;
  }
  // From close jobs to one a frame and back.
  WatchWindow window;
  for (int j = 0; j < 50; ++j) window.record(750e-6);
  const double close = window.seconds();
  EXPECT_GT(close, WatchWindow::SHORTEST);
  for (int j = 0; j < 50; ++j) window.record(16e-3);
  EXPECT_EQ(window.seconds(), WatchWindow::SHORTEST);
  for (int j = 0; j < 50; ++j) window.record(750e-6);
  EXPECT_NEAR(window.seconds(), close, 0.05 * close);
  const double back = window.seconds();
  // A spacing that is not a number changes nothing.
  window.record(std::numeric_limits<double>::quiet_NaN());
  window.record(-1.0);
  EXPECT_EQ(window.seconds(), back);
}
