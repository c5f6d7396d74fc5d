// Threads that cannot be started: whichever start fails, every piece of work
// is still done exactly once, on the threads that did start or on the
// caller, and the world and its save come out the same to the byte.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/workers.h"
#include "game/workpool.h"
#include "tests/game/save_world.h"
#include "tests/game/world_state_hash.h"

namespace {

// Thread starts fail as asked while it lives, and start normally again after.
class RefusedStarts {
 public:
  RefusedStarts(int succeed, int fail) { simulateThreadStartFailures(succeed, fail); }
  ~RefusedStarts() { simulateThreadStartFailures(0, 0); }
  RefusedStarts(const RefusedStarts&) = delete;
  RefusedStarts& operator=(const RefusedStarts&) = delete;
};

// What each item of a spread-out loop saw: how often it ran, and on which thread.
struct ItemLog {
  std::vector<std::atomic<int>> runs;
  std::vector<std::thread::id> threads;
  explicit ItemLog(int n) : runs(static_cast<std::size_t>(n)), threads(static_cast<std::size_t>(n)) {}
  int distinctThreads() const { return static_cast<int>(std::set<std::thread::id>(threads.begin(), threads.end()).size()); }
};

}  // namespace

TEST(ThreadStartFailure, RunOnWorkersDoesEveryItemOnceWhicheverStartFails) {
  struct Case {
    int items;
    unsigned workers;
    int succeed;  // starts that succeed before the refusals
    int fail;     // refused starts (negative: all from then on)
  };
  const Case cases[] = {
      {500, 4, 0, -1},  // no thread at all: the caller does everything
      {500, 4, 0, 1},   // the first start refused, later ones would work
      {500, 4, 1, 1},   // the second refused
      {500, 4, 2, -1},  // the last refused
      {500, 8, 3, -1},  // half of them missing
      {7, 8, 1, -1},    // fewer items than workers
      {500, 4, 0, 0},   // nothing refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("items " + std::to_string(c.items) + ", workers " + std::to_string(c.workers) + ", succeed " +
                 std::to_string(c.succeed) + ", fail " + std::to_string(c.fail));
    ItemLog log(c.items);
    {
      RefusedStarts refused(c.succeed, c.fail);
      runOnWorkers(c.items, c.workers, 1, [&log](int i) {
        log.runs[static_cast<std::size_t>(i)]++;
        log.threads[static_cast<std::size_t>(i)] = std::this_thread::get_id();
      });
    }
    for (int i = 0; i < c.items; ++i) ASSERT_EQ(log.runs[static_cast<std::size_t>(i)].load(), 1) << "item " << i;
    // The caller and the threads started before the first refusal, no more:
    // a group stops at its first refusal.
    const int helpers = c.fail == 0 ? static_cast<int>(c.workers) - 1 : c.succeed;
    EXPECT_LE(log.distinctThreads(), 1 + helpers);
  }
}

TEST(ThreadStartFailure, AGroupStopsAtItsFirstRefusalAndJoinsWhatStarted) {
  std::vector<std::atomic<int>> ran(6);
  const auto body = [&ran](int index) { ran[static_cast<std::size_t>(index)]++; };
  ThreadGroup group;
  {
    RefusedStarts refused(2, 1);  // the third start fails, later ones would work
    EXPECT_EQ(group.start(5, body), 2);
    EXPECT_EQ(group.start(5, body), 2);  // not tried again
  }
  EXPECT_EQ(group.start(6, body), 2);  // nor once threads can be had
  group.join();
  EXPECT_EQ(group.size(), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)].load(), i < 2 ? 1 : 0) << "index " << i;

  // A group that was never refused starts up to the count asked, and only
  // the ones it is missing.
  ThreadGroup whole;
  EXPECT_EQ(whole.start(3, body), 3);
  EXPECT_EQ(whole.start(3, body), 3);
  EXPECT_EQ(whole.start(4, body), 4);
  whole.join();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)].load(), i < 2 ? 2 : i < 4 ? 1 : 0) << "index " << i;
}

TEST(ThreadStartFailure, ASingleThreadRefusedLeavesItsWorkToTheCaller) {
  std::atomic<int> ran{0};
  std::thread thread;
  {
    RefusedStarts refused(0, 1);
    EXPECT_FALSE(tryStartThread(thread, [&ran] { ran++; }));
  }
  EXPECT_FALSE(thread.joinable());
  EXPECT_EQ(ran.load(), 0);
  ASSERT_TRUE(tryStartThread(thread, [&ran] { ran++; }));
  thread.join();
  EXPECT_EQ(ran.load(), 1);
}

// The same seed, built on the setup's eight workers and saved by the
// writer's: with every thread, with some missing and with none, the world
// and its save text are the same to the byte. The shared market pool is
// kept to the caller meanwhile, so that no refusal sticks to it for the
// tests after this one.
TEST(ThreadStartFailure, AWorldBuiltAndSavedWithThreadsMissingIsTheSame) {
  workpool::setHelpers(0);
  const auto build = [](int succeed, int fail, uint64_t& hash, std::string& text) {
    RefusedStarts refused(succeed, fail);
    Game g;
    g.seed = 4242;
    g.init(480, 8);
    hash = worldhash::worldStateHash(g);
    text = saveworld::saveText(g);
  };
  uint64_t everyHash = 0;
  std::string everyText;
  build(0, 0, everyHash, everyText);
  ASSERT_GT(everyText.size(), 0u);
  for (const auto& [succeed, fail] : {std::pair{0, -1}, std::pair{1, -1}, std::pair{3, 2}, std::pair{6, -1}}) {
    SCOPED_TRACE("succeed " + std::to_string(succeed) + ", fail " + std::to_string(fail));
    uint64_t hash = 0;
    std::string text;
    build(succeed, fail, hash, text);
    EXPECT_EQ(hash, everyHash);
    EXPECT_TRUE(text == everyText);
  }
  workpool::setHelpers(-1);
}

// A save of more pieces of markets than the writer keeps buffers for, so
// that the buffers go round: with every thread, with some missing and with
// none (the markets one by one on the caller), the text is the same to the
// byte. Each market differs from the others, so any piece out of order
// shows.
TEST(ThreadStartFailure, ASaveOfMorePiecesThanBuffersIsTheSameWithThreadsMissing) {
  Game g = saveworld::richWorld();
  const std::size_t wanted = 64 * (2 * static_cast<std::size_t>(usableProcessors()) + 3) + 5;
  const std::vector<Market> originals = g.markets;
  while (g.markets.size() < wanted) {
    Market copy = originals[g.markets.size() % originals.size()];
    copy.prices[0] = static_cast<double>(g.markets.size()) + 0.5;
    g.markets.push_back(copy);
  }
  std::string alone;
  {
    RefusedStarts none(0, -1);
    alone = saveworld::saveText(g);
  }
  ASSERT_NE(alone.find(" " + std::to_string(wanted - 1) + ".5 "), std::string::npos);
  for (const auto& [succeed, fail] : {std::pair{0, 0}, std::pair{2, -1}, std::pair{0, 1}}) {
    SCOPED_TRACE("succeed " + std::to_string(succeed) + ", fail " + std::to_string(fail));
    RefusedStarts refused(succeed, fail);
    EXPECT_TRUE(saveworld::saveText(g) == alone);
  }
}
