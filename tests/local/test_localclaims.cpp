// Radio claims and bounties kept in the Game for local flight.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "game/game.h"
#include "world/element.h"

namespace {

// Three stars: 0 owned by faction 0 with a market turning over 10000 a year,
// 1 unowned with the same market, 2 without a market. Factions: 0 a power,
// 1 the Clearing House. The player's hull is agent 0.
Game claimsWorld() {
  // The clock stands at 100, so a row made now is stamped with bountyTime 100, and the decay test
  // later counts 40 years from there.
  Game g;
  g.time = 100.0;
  for (int i = 0; i < 3; ++i) g.cluster.stars.emplace_back(i, 0, 0, "STAR-" + std::to_string(i));
  g.cluster.stars[0].owner = 0;
  // Only two markets for three stars, so star 2, and any star index past the markets, has no
  // turnover to set its bounty cap.
  g.markets.resize(2);
  for (Market& m : g.markets) {
    m.prices.assign(elementCount(), 0.0);
    m.production.assign(elementCount(), 0.0);
    m.prices[0] = 10.0;
    m.production[0] = 600.0;
    m.prices[5] = 40.0;
    m.production[5] = 100.0;  // 6000 + 4000 = 10000
  }
  g.factions.emplace_back("Ardent Combine");
  g.factions.emplace_back("Clearing House");
  g.clearingHouse = 1;
  g.factions[0].treasury = 1e6;
  g.factions[1].treasury = 1e6;
  // The player starts with 0 credits, so every wallet change in these tests equals the amount the
  // call returns.
  g.agents.emplace_back("player", Ship("Hauler", 0, 0, 0, 0.2, -1));
  g.agents[0].credits = 0.0;
  g.playerAgent = 0;
  return g;
}

// Appends a claims row with its bounty columns as a saved game may hold them.
void addBountyRow(Game& g, int star, double paid, double time) {
  LocalClaims r;
  r.star = star;
  r.bountyPaid = paid;
  r.bountyTime = time;
  g.localClaims.push_back(r);
}

}  // namespace

TEST(LocalClaims, RadioBitsAreRememberedPerStar) {
  Game g = claimsWorld();
  EXPECT_FALSE(g.localRadioClaimed(1, 0));  // no row
  EXPECT_TRUE(g.localClaims.empty());

  g.markLocalRadioClaimed(1, 0);
  ASSERT_EQ(g.localClaims.size(), 1u);
  EXPECT_EQ(g.localClaims[0].star, 1);
  // Marking a radio bit creates the row with the current time and nothing paid, the same start a
  // first bounty payment would give it.
  EXPECT_EQ(g.localClaims[0].bountyTime, 100.0);
  EXPECT_EQ(g.localClaims[0].bountyPaid, 0.0);
  g.markLocalRadioClaimed(1, 31);
  EXPECT_EQ(g.localClaims.size(), 1u);
  // Bits 0 and 31 together make 0x80000001, and the second mark reuses the row of star 1 instead
  // of adding one.
  EXPECT_EQ(g.localClaims[0].radioClaimed, 0x80000001u);

  struct Case {
    int star, index;
    bool claimed;
  };
  // Bit 1 was never set, 32 and -1 fall outside the 32 bits, star 2 has no row yet and deep space
  // (-1) has none yet either, so each of those reads false.
  for (const Case c : {Case{1, 0, true}, Case{1, 31, true}, Case{1, 1, false}, Case{1, 32, false},
                       Case{1, -1, false}, Case{2, 0, false}, Case{-1, 0, false}})
    EXPECT_EQ(g.localRadioClaimed(c.star, c.index), c.claimed) << c.star << " " << c.index;

  // Bits outside 0..31 change nothing and make no row.
  g.markLocalRadioClaimed(2, 32);
  g.markLocalRadioClaimed(2, -1);
  EXPECT_EQ(g.localClaims.size(), 1u);

  // Deep space has its own row under -1; a duplicate row later is ignored.
  g.markLocalRadioClaimed(-1, 3);
  EXPECT_TRUE(g.localRadioClaimed(-1, 3));
  // Two rows for star 2 are appended: the first has no bits and the second has every bit. Lookups
  // and marks use the first, so bit 5 reads false and is then set only in the second-to-last row.
  LocalClaims dup;
  dup.star = 2;
  dup.radioClaimed = 0xFFFFFFFFu;
  LocalClaims first;
  first.star = 2;
  g.localClaims.push_back(first);
  g.localClaims.push_back(dup);
  EXPECT_FALSE(g.localRadioClaimed(2, 5));
  g.markLocalRadioClaimed(2, 5);
  EXPECT_EQ(g.localClaims[g.localClaims.size() - 2].radioClaimed, 1u << 5);
}

TEST(LocalClaims, BountiesPayWithinTheStarBudget) {
  // NaN is tested beside zero and negative amounts: all three pay nothing and make no row.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void(Game&)> setup;
    int star;
    double amount;
    double paid;            // returned and added to the player's wallet
    int payer;              // faction whose treasury is checked, -1 none
    double payerTreasury;   // after the payment
    size_t rows;            // claim rows afterwards
  };
  // The cap is the larger of 2500 and 15% of the star's yearly turnover. Worked: 600 x 10 + 100 x
  // 40 = 10000, and 15% of that is 1500, so the cap is 2500. With production[0] at 6000 the
  // turnover is 60000 + 4000 = 64000 and the cap is 9600. What is already paid in the row comes
  // off the cap: 2500 - 2000 = 500, and a negative total counts as 0, so the full 2500 is paid.
  const Case cases[] = {
      {"cap is 2500 over 15% of 10000", [](Game&) {}, 0, 3000, 2500, 0, 1e6 - 2500, 1},
      {"owned star's owner pays", [](Game&) {}, 0, 300, 300, 0, 1e6 - 300, 1},
      {"unowned star: the Clearing House pays", [](Game&) {}, 1, 300, 300, 1, 1e6 - 300, 1},
      {"treasury floored at 0, player paid in full", [](Game& g) { g.factions[1].treasury = 100; }, 1, 300, 300, 1,
       0, 1},
      {"big market raises the cap", [](Game& g) { g.markets[0].production[0] = 6000.0; }, 0, 1e5, 0.15 * 64000.0,
       0, 1e6 - 9600, 1},
      {"no market: cap 2500", [](Game&) {}, 2, 4000, 2500, 1, 1e6 - 2500, 1},
      {"star beyond the cluster: cap 2500", [](Game&) {}, 9, 4000, 2500, 1, 1e6 - 2500, 1},
      {"deep space makes its row and pays nothing", [](Game&) {}, -1, 300, 0, 1, 1e6, 1},
      {"amount 0", [](Game&) {}, 0, 0, 0, 0, 1e6, 0},
      {"negative amount", [](Game&) {}, 0, -50, 0, 0, 1e6, 0},
      {"NaN amount", [](Game&) {}, 0, nan, 0, 0, 1e6, 0},
      {"no player agent", [](Game& g) { g.playerAgent = -1; }, 0, 300, 0, 0, 1e6, 0},
      {"player agent out of range", [](Game& g) { g.playerAgent = 4; }, 0, 300, 0, 0, 1e6, 0},
      {"owner that is no faction: Clearing House", [](Game& g) { g.cluster.stars[0].owner = 7; }, 0, 300, 300, 1,
       1e6 - 300, 1},
      {"no valid payer at all", [](Game& g) { g.clearingHouse = 9; }, 1, 300, 300, 1, 1e6, 1},
      {"a future bounty time does not decay", [](Game& g) { addBountyRow(g, 0, 2000, 500); }, 0, 3000, 500, 0,
       1e6 - 500, 1},
      {"a negative paid total counts as 0", [](Game& g) { addBountyRow(g, 0, -1e9, 100); }, 0, 1e9, 2500, 0,
       1e6 - 2500, 1},
      {"the first of duplicate rows counts",
       [](Game& g) {
         // Only the first row for star 0 counts: 2500 - 2400 leaves 100 to pay, and the second row
         // stays, so two rows remain.
         addBountyRow(g, 0, 2400, 100);
         addBountyRow(g, 0, 0, 100);
       },
       0, 3000, 100, 0, 1e6 - 100, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g = claimsWorld();
    c.setup(g);
    const double before = g.agents[0].credits;
    EXPECT_DOUBLE_EQ(g.payLocalBounty(c.star, c.amount), c.paid);
    EXPECT_DOUBLE_EQ(g.agents[0].credits - before, c.paid);
    // The paying faction loses what the player gains, down to a treasury of 0. When no valid
    // faction can pay, the player is still paid and the treasury that is checked stays the same.
    if (c.payer >= 0) {
      EXPECT_DOUBLE_EQ(g.factions[c.payer].treasury, c.payerTreasury);
    }
    EXPECT_EQ(g.localClaims.size(), c.rows);
  }
}

// After 2500 is paid at time 100, a second call at the same time pays 0. Forty years later the
// paid total has decayed by a factor of e, to about 919.7, so up to 2500 - 919.7 = 1580.3 can be
// paid again. The row then holds 2500 again and is restamped to 140.
TEST(LocalClaims, BountyBudgetRecoversOverFortyYears) {
  Game g = claimsWorld();
  EXPECT_DOUBLE_EQ(g.payLocalBounty(0, 3000), 2500);
  EXPECT_EQ(g.payLocalBounty(0, 3000), 0.0);
  EXPECT_EQ(g.agents[0].credits, 2500);
  g.time += 40.0;
  const double again = g.payLocalBounty(0, 3000);
  EXPECT_NEAR(again, 2500.0 - 2500.0 / std::exp(1.0), 1e-9);
  EXPECT_NEAR(again, 1580.3, 0.05);
  ASSERT_EQ(g.localClaims.size(), 1u);
  EXPECT_DOUBLE_EQ(g.localClaims[0].bountyPaid, 2500.0);
  EXPECT_EQ(g.localClaims[0].bountyTime, 140.0);
}

// markLocalBountyTarget looks for open Bounty contracts on the given agent and prefers the first
// one the player took. It marks only that one, raises its progress to at least 0.9 and posts a
// news item of kind 2.
TEST(LocalClaims, BountyTargetPrefersThePlayersOwnJob) {
  auto bounty = [](int id, int target, int taker, bool completed = false, bool failed = false) {
    Contract c;
    c.id = id;
    c.type = ContractType::Bounty;
    c.targetAgent = target;
    c.takerAgent = taker;
    c.completed = completed;
    c.failed = failed;
    c.progress = 0.2;
    return c;
  };
  Game g = claimsWorld();
  g.agents.emplace_back("pirate", Ship("Raider", 0, 0, 0, 0.3, -1));  // 1
  g.agents.emplace_back("pirate", Ship("Raider", 0, 0, 0, 0.3, -1));  // 2
  g.agents.emplace_back("trader", Ship("Hauler", 0, 0, 0, 0.2, -1));  // 3
  g.contracts = {
      bounty(1, 1, -1),                   // open on agent 1
      bounty(2, 1, 3),                    // another hull's job
      bounty(3, 1, 0),                    // the player's own: preferred
      bounty(4, 1, 0),                    // a second own job stays unmarked
      bounty(5, 2, 0, true),              // completed
      bounty(6, 2, -1, false, true),      // failed
  };
  Contract escort = bounty(7, 3, 0);
  escort.type = ContractType::Escort;
  g.contracts.push_back(escort);

  EXPECT_TRUE(g.markLocalBountyTarget(1));
  EXPECT_TRUE(g.contracts[2].targetDestroyed);
  EXPECT_DOUBLE_EQ(g.contracts[2].progress, 0.9);
  for (int i : {0, 1, 3}) EXPECT_FALSE(g.contracts[i].targetDestroyed) << i;
  ASSERT_FALSE(g.news.empty());
  EXPECT_EQ(g.news.back().text, "Bounty target destroyed - claim it at the board");
  EXPECT_EQ(g.news.back().kind, 2);

  // Without an own job the first open offer is marked; a higher progress stays.
  g.contracts[2].completed = g.contracts[3].completed = true;
  g.contracts[0].progress = 0.95;
  EXPECT_TRUE(g.markLocalBountyTarget(1));
  EXPECT_TRUE(g.contracts[0].targetDestroyed);
  EXPECT_DOUBLE_EQ(g.contracts[0].progress, 0.95);
  EXPECT_FALSE(g.contracts[1].targetDestroyed);

  // Only completed or failed jobs, a job of another kind, or a bad index: nothing.
  const size_t news = g.news.size();
  // Agent 2 has only a completed and a failed job, agent 3 only an Escort, and -1, 4 and 99 are
  // not valid agent indices (agents 0 to 3). None of these marks anything or posts news.
  for (int agent : {2, 3, -1, 4, 99}) EXPECT_FALSE(g.markLocalBountyTarget(agent)) << agent;
  EXPECT_EQ(g.news.size(), news);
  EXPECT_FALSE(g.contracts[4].targetDestroyed || g.contracts[5].targetDestroyed || g.contracts[6].targetDestroyed);
}
