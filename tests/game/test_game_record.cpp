/*
 * Checks a new Game's starting values, deep and independent copy assignment, self-assignment, and
 * the size caps on the news and journal lists. It also checks randomer, which turns one mt19937
 * draw into a value in 0..n with a bounded multiply. randomer is tried both on a given engine and
 * on the game-wide rng.
 */
#include <gtest/gtest.h>

#include "game/game.h"

namespace {

TEST(GameRecord, Defaults) {
  // A default Game has no stars, agents or markets, so every index check at the end fails. -1
  // marks the unset player, faction, clearing house and mining star, and -1.0 the route cache time
  // and the credit snapshot.
  const Game g;
  EXPECT_TRUE(g.cluster.stars.empty());
  EXPECT_TRUE(g.markets.empty());
  EXPECT_TRUE(g.agents.empty());
  EXPECT_EQ(g.routeTable, nullptr);
  EXPECT_TRUE(g.statusText.empty());
  EXPECT_EQ(g.playerAgent, -1);
  EXPECT_EQ(g.playerFaction, -1);
  EXPECT_EQ(g.clearingHouse, -1);
  EXPECT_EQ(g.miningStar, -1);
  EXPECT_EQ(g.routeCacheTime, -1.0);
  EXPECT_EQ(g.lastPlayerCredits, -1.0);
  EXPECT_EQ(g.journaledCredits, 0.0);
  EXPECT_EQ(g.nextContractId, 1);
  EXPECT_EQ(g.nextSignalId, 1u);
  EXPECT_EQ(g.seed, 42u);
  EXPECT_EQ(g.time, 0.0);
  EXPECT_EQ(g.marketCursor, 0);
  EXPECT_EQ(g.marketCarry, 0.0);
  for (double v : {g.clusterLevel, g.baseClusterLevel, g.mindBonus, g.charmBonus, g.frameBonus, g.tacticsBonus,
                   g.speedBonus, g.sensorBonus, g.luckBonus, g.shieldFraction}) {
    EXPECT_EQ(v, 1.0);
  }
  EXPECT_FALSE(g.miningActive);
  EXPECT_FALSE(g.enteredLocalFlight);
  EXPECT_FALSE(g.validStar(0));
  EXPECT_FALSE(g.validAgent(0));
  EXPECT_FALSE(g.validFaction(-1));
}

TEST(GameRecord, CopiesAreIndependentAndSelfAssignmentKeepsEverything) {
  Game a;
  a.time = 7.0;
  a.statusText = "ready";
  a.pushNews("hello", 1);
  a.signalMemory.resize(3);
  a.signalMemory[1].push_back(SignalMemoryRecord{});
  a.signalMemory[1][0].prices = {1.0, 2.0};
  a.cluster.stars = {ClusterStar(0, 0, 0, "A"), ClusterStar(1, 0, 0, "B")};
  a.setRouteTable({0, 1, 1, 1});

  Game b;
  b = a;
  EXPECT_EQ(b.time, 7.0);
  EXPECT_EQ(b.news.size(), 1u);
  EXPECT_EQ(b.signalMemory[1][0].prices, (std::vector<double>{1.0, 2.0}));
  a.signalMemory[1][0].prices = {9.0, 2.0};
  a.news[0].text = "changed";
  a.setRouteTable({0, 0, 0, 1});  // a new table for a; b keeps its own
  EXPECT_EQ(b.signalMemory[1][0].prices[0], 1.0);
  EXPECT_EQ(b.news[0].text, "hello");
  // After its second setRouteTable, a answers 0 for the hop from star 0 to star 1, where the first
  // table answered 1. So b still answering 1 shows it holds its own table rather than sharing a's.
  EXPECT_EQ(b.routeNextStar(0, 1), 1);
  EXPECT_EQ(a.routeNextStar(0, 1), 0);

  Game& alias = b;
  // Assigning b to itself through a reference must leave every field as it was, including the
  // nested vectors and the -1.0 credit snapshot.
  b = alias;
  EXPECT_EQ(b.time, 7.0);
  EXPECT_EQ(b.statusText, "ready");
  EXPECT_EQ(b.signalMemory[1][0].prices, (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(b.lastPlayerCredits, -1.0);
}

TEST(GameRecord, NewsKeepsTheNewest64) {
  Game g;
  // Sixty-five pushes against a cap of 64 drop only the first item. Kind is i % 5, so item 65 has
  // kind 0.
  for (int i = 1; i <= 65; ++i) {
    g.time = i;
    g.pushNews("item " + std::to_string(i), i % 5);
  }
  ASSERT_EQ(g.news.size(), 64u);
  EXPECT_EQ(g.news.front().text, "item 2");
  EXPECT_EQ(g.news.back().text, "item 65");
  EXPECT_EQ(g.news.back().time, 65.0);
  EXPECT_EQ(g.news.back().kind, 0);
  for (int i = 66; i <= 200; ++i) g.pushNews("item " + std::to_string(i), 0);
  ASSERT_EQ(g.news.size(), 64u);
  // After 200 pushes the kept 64 are items 137 to 200, since 200 - 64 + 1 = 137.
  EXPECT_EQ(g.news.front().text, "item 137");
}

TEST(GameRecord, JournalDropsTheOldest20PastAHundred) {
  Game g;
  // Exactly 100 entries sit at the limit with nothing trimmed.
  for (int i = 1; i <= 100; ++i) g.pushJournal(JournalKind::Paid, "line " + std::to_string(i), i, 3);
  EXPECT_EQ(g.journal.size(), 100u);
  g.time = 4.5;
  g.pushJournal(JournalKind::Expired, "line 101", 0.0, 7);
  ASSERT_EQ(g.journal.size(), 81u);
  EXPECT_EQ(g.journal.front().text, "line 21");
  EXPECT_EQ(g.journal.back().text, "line 101");
  EXPECT_EQ(g.journal.back().kind, JournalKind::Expired);
  EXPECT_EQ(g.journal.back().star, 7);
  EXPECT_EQ(g.journal.back().time, 4.5);
}

TEST(RandomDraws, Mt19937SeededWith42GivesTheStandardSequence) {
  std::mt19937 e(42);
  const uint32_t expected[] = {1608637542u, 3421126067u, 4083286876u, 787846414u, 3143890026u};
  for (uint32_t v : expected) EXPECT_EQ(e(), v);
}

TEST(RandomDraws, RandomerWithoutARangeDrawsNothing) {
  std::mt19937 e(42);
  const std::mt19937 before = e;
  // A range of zero or below returns 0 without drawing, so the engine still equals the copy taken
  // before.
  EXPECT_EQ(randomer(e, 0), 0);
  EXPECT_EQ(randomer(e, -5), 0);
  EXPECT_EQ(e, before);
}

TEST(RandomDraws, RandomerIsTheBoundedMultiplyOfOneDraw) {
  // For n + 1 a power of two nothing is ever rejected: exactly one draw.
  std::mt19937 e(42), copy(42);
  for (int i = 0; i < 100; ++i) {
    const uint32_t x = copy();
    // For n = 1 the result is the high half of x × 2. The first draw, 1608637542, doubles to
    // 3217275084, which is below 2^32, so it gives 0.
    EXPECT_EQ(randomer(e, 1), static_cast<int>((static_cast<uint64_t>(x) * 2u) >> 32));
  }
  EXPECT_EQ(e, copy);
  // 2147483646 makes n + 1 the largest int, and every result must still stay within 0..n.
  for (int n : {2, 6, 99, 1000000, 2147483646}) {
    std::mt19937 g(7), shadow(7);
    for (int i = 0; i < 200; ++i) {
      const int v = randomer(g, n);
      ASSERT_GE(v, 0);
      ASSERT_LE(v, n);
      // A draw whose low half escapes the rejection range is taken as is.
      const uint32_t x = shadow();
      const uint64_t p = static_cast<uint64_t>(x) * (static_cast<uint64_t>(n) + 1);
      // Only when the low bits reach n + 1 is the draw sure to be kept, so only then can the
      // shadow's draw predict the result.
      if (static_cast<uint32_t>(p) >= static_cast<uint32_t>(n) + 1u) {
        ASSERT_EQ(v, static_cast<int>(p >> 32));
      } else {
        shadow = g;  // rare rejection path: resynchronise
      }
    }
  }
}

TEST(RandomDraws, GameWideGeneratorForm) {
  // rng is shared by the whole program, so it is reseeded here; earlier draws would otherwise
  // shift it away from the local engine's sequence.
  rng.seed(42);
  std::mt19937 e(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(randomer(10), randomer(e, 10));
}

}  // namespace
