// The colony pass: growth in whole people, development of the star, income,
// construction from vault and stockpile, pay-out to the owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/colonies.h"
#include "game/game.h"
#include "tests/game/tick_world.h"
#include "world/colony.h"
#include "world/limits.h"
#include "world/market.h"

namespace {

// One star (habitability 1, industry 1) with an empty market whose strain the
// test sets, a computer faction 0 and the player's faction 1, and a colony of
// the given size owned by faction 0.
struct ColonyWorld {
  Game g;
  explicit ColonyWorld(uint64_t people, double infrastructure = 1.0, int owner = 0) {
    ClusterStar star(0.0, 0.0, 0.0, "Tessaly-0");
    star.role = "habitat";
    star.habitability = 1.0;
    star.industry = 1.0;
    star.population = static_cast<double>(people);
    g.cluster.stars.push_back(star);
    g.markets.assign(1, Market());
    g.factions.emplace_back("Ardent Combine");
    g.factions.emplace_back("Player Freehold");
    g.playerFaction = 1;
    tickworld::giveStar(g, 0, owner);
    g.colonies.emplace_back("Tessaly_Charter", people, "habitat", 0, owner, infrastructure);
    g.colonies[0].vault = 0.0;  // no founding money: nothing to build or pay out
  }
  Colony& colony() { return g.colonies[0]; }
  ClusterStar& star() { return g.cluster.stars[0]; }
};

}  // namespace

TEST(ColonyPass, GrowthIsInWholePeopleAndCappedAtFourPercent) {
  struct Case {
    uint64_t people;
    double dt;
    uint64_t gain;
  };
  // Rate at habitability 1, infrastructure 1, no strain, no raids: 0.00505 a year.
  const Case cases[] = {
      {120, 0.01, 0},            // 0.006 of a person is dropped
      {1000000, 0.01, 50},       // 50.5 people
      {1000000, 1.0, 5050},      // a whole year
      {1000000, 100.0, 40000},   // never more than 4 % in one update
  };
  for (const Case& c : cases) {
    ColonyWorld w(c.people);
    const double starPeople = w.star().population;
    w.g.updateColonies(c.dt);
    EXPECT_EQ(w.colony().population, c.people + c.gain) << c.people << " over " << c.dt;
    EXPECT_EQ(w.star().population, starPeople + static_cast<double>(c.gain)) << c.people << " over " << c.dt;
  }
}

TEST(ColonyPass, StrainAndRaidsSlowTheColonyButNeverStopIt) {
  // Strain 1: living conditions 0.12 (not 0), stability 0.15.
  ColonyWorld strained(1000000);
  strained.g.markets[0].strain = 1.0;
  strained.g.updateColonies(1.0);
  EXPECT_EQ(strained.colony().population, 1000000u + 606u);  // 5050 x 0.12, whole people
  EXPECT_DOUBLE_EQ(strained.colony().stability, 0.15);

  ColonyWorld calm(1000000);
  calm.g.markets[0].strain = 0.1;
  calm.g.updateColonies(1.0);
  EXPECT_DOUBLE_EQ(calm.colony().stability, 1.0 - 1.15 * 0.1);

  // Raid damage at its limit (0.95): growth and fortification at 10 % of the
  // normal rate.
  ColonyWorld normal(1000000), raided(1000000);
  raided.colony().raidDamage = COLONY_RAID_DAMAGE_LIMIT;
  const double defenseBefore = normal.colony().defense;
  normal.g.updateColonies(1.0);
  raided.g.updateColonies(1.0);
  EXPECT_EQ(raided.colony().population - 1000000u, 505u);
  EXPECT_NEAR(raided.colony().defense - defenseBefore, 0.1 * (normal.colony().defense - defenseBefore), 1e-12);
}

TEST(ColonyPass, DevelopsIndustryDefenceCapacityAndInfrastructure) {
  ColonyWorld w(1000000, 2.0);
  Colony& c = w.colony();
  c.automation = 0.5;
  c.capacity = 0.1;
  w.star().defense = 0.0;
  const double industry = w.star().industry;
  const double defense = c.defense;
  w.g.updateColonies(0.5);
  const double newIndustry = industry + (0.00025 * 0.5 + 0.00045) * 2.0 * 0.5;
  EXPECT_DOUBLE_EQ(w.star().industry, newIndustry);
  EXPECT_DOUBLE_EQ(c.capacity, (0.4 * 0.5 + 0.6) * 2.0);
  EXPECT_DOUBLE_EQ(c.defense, defense + (0.0011 * 2.0 + 0.002 + 0.0003 * c.capacity) * 0.5);
  EXPECT_DOUBLE_EQ(w.star().defense, c.defense);
  // Infrastructure grows from the new industry, after the other steps used the old value.
  EXPECT_DOUBLE_EQ(c.infrastructure, 2.0 + 3.5e-5 * newIndustry * 0.5);
  // The owner's arms level creeps up with each colony.
  EXPECT_DOUBLE_EQ(w.g.factions[0].armsLevel, 1.0 + 0.00015 * 0.5);
  // A capacity above what the colony would set is kept; a stronger star defence too.
  c.capacity = 50.0;
  w.star().defense = 99.0;
  w.g.updateColonies(0.5);
  EXPECT_EQ(c.capacity, 50.0);
  EXPECT_EQ(w.star().defense, 99.0);
}

TEST(ColonyPass, AnIdleColonyPaysItsWholeVaultToItsOwner) {
  ColonyWorld w(500);
  w.colony().vault = 750.0;
  w.g.factions[0].treasury = 10.0;
  w.g.updateColonies(0.01);
  EXPECT_EQ(w.colony().vault, 0.0);
  EXPECT_TRUE(w.colony().queue.empty());
  EXPECT_DOUBLE_EQ(w.g.factions[0].treasury, 760.0);
  EXPECT_TRUE(w.g.creditFloats.empty());  // a computer faction's money is not in flight
}

TEST(ColonyPass, AFundedColonyStartsItsSuggestedBuildAndKeepsWhatItNeeds) {
  ColonyWorld w(500);
  Colony& c = w.colony();
  const ConstructionItem suggested = colonySuggestedConstruction(c);
  ASSERT_GT(suggested.cost, 0.0);
  c.vault = suggested.cost + 1000.0;
  w.g.updateColonies(0.01);
  ASSERT_EQ(c.queue.size(), 1u);
  EXPECT_EQ(c.queue[0].name, suggested.name);
  EXPECT_EQ(c.queue[0].progress, 0.0);  // work starts with the next update
  EXPECT_DOUBLE_EQ(c.vault, suggested.cost);
  EXPECT_DOUBLE_EQ(w.g.factions[0].treasury, 1000.0);

  // The next update draws max(1, 0.08 x cost) x dt and keeps the rest of the cost.
  w.g.updateColonies(0.01);
  const double pay = std::max(1.0, 0.08 * suggested.cost) * 0.01;
  EXPECT_DOUBLE_EQ(c.queue[0].progress, pay);
  EXPECT_DOUBLE_EQ(c.vault, suggested.cost - pay);
  EXPECT_DOUBLE_EQ(w.g.factions[0].treasury, 1000.0);
}

TEST(ColonyPass, ACheapBuildDrawsTheFloorFromTheVaultAndAsMuchFromTheStockpile) {
  ColonyWorld w(500);
  Colony& c = w.colony();
  // A market that prices iron, so the stockpile has a value.
  const int fe = elementIndex("Fe");
  Market& m = w.g.markets[0];
  m.prices.assign(elementCount(), 1.0);
  m.prices[fe] = 2.0;
  m.production.assign(elementCount(), 0.0);
  c.stockpile = {Resource("Fe", 10.0), Resource("Zz", 99.0)};  // an unknown name adds nothing
  c.queue = {ConstructionItem(ColonyConstructionEffect::Defense, 10.0)};
  c.vault = 5.0;
  w.g.updateColonies(0.5);
  // Floor of 1 x dt = 0.5 from the vault, 0.5 more from the stockpile (value 20).
  EXPECT_DOUBLE_EQ(c.queue[0].progress, 1.0);
  EXPECT_DOUBLE_EQ(c.stockpileValue, 19.5);
  ASSERT_EQ(c.stockpile.size(), 2u);
  EXPECT_DOUBLE_EQ(c.stockpile[0].amount, 10.0 * (1.0 - 0.5 / 20.0));
  // The vault keeps what the item still needs (9): all of its 4.5 stays.
  EXPECT_DOUBLE_EQ(c.vault, 4.5);
  EXPECT_EQ(w.g.factions[0].treasury, 0.0);
}

TEST(ColonyPass, AFinishedBuildTakesEffectAndLeavesTheQueue) {
  ColonyWorld w(500);
  Colony& c = w.colony();
  const double infrastructure = c.infrastructure;
  c.queue = {ConstructionItem(ColonyConstructionEffect::Defense, 10.0)};
  c.queue[0].progress = 9.9;
  c.vault = 1.0;
  const double defense = c.defense;
  w.g.updateColonies(0.2);  // draws 0.2: 10.1 >= 10
  EXPECT_TRUE(c.queue.empty());
  EXPECT_GT(c.defense, defense + 0.1);   // the defence build's effect on top of the growth
  EXPECT_GT(c.infrastructure, infrastructure + 0.039);
  EXPECT_EQ(c.vault, 0.0);  // nothing to build: the remaining 0.8 went to the owner
  EXPECT_DOUBLE_EQ(w.g.factions[0].treasury, 0.8);
}

TEST(ColonyPass, AnEmptyVaultDoesNoWork) {
  ColonyWorld w(500);
  Colony& c = w.colony();
  c.queue = {ConstructionItem(ColonyConstructionEffect::Defense, 10.0)};
  c.vault = 0.0;
  w.g.updateColonies(1.0);
  EXPECT_EQ(c.queue[0].progress, 0.0);
}

TEST(ColonyPass, ThePlayersSurplusIsBookedAsACreditFloat) {
  ColonyWorld w(500, 1.0, 1);
  w.g.cluster.radius = 12.0;
  w.g.time = 3.2;
  w.colony().vault = 40.0;
  w.g.updateColonies(0.01);
  EXPECT_DOUBLE_EQ(w.g.factions[1].treasury, 40.0);
  ASSERT_EQ(w.g.creditFloats.size(), 1u);
  EXPECT_EQ(w.g.creditFloats[0].faction, 1);
  EXPECT_DOUBLE_EQ(w.g.creditFloats[0].amount, 40.0);
  EXPECT_EQ(w.g.creditFloats[0].clearTime, 16.0);  // ceil(3.2 + 0 + 12)
}

TEST(ColonyPass, IncomeFillsTheVaultFromTheMarket) {
  ColonyWorld w(500);
  Market& m = w.g.markets[0];
  m.prices.assign(3, 2.0);
  m.production = {10.0, 5.0, 1.0};  // turnover 32 a year
  m.strain = 0.2;
  w.colony().queue = {ConstructionItem(ColonyConstructionEffect::Defense, 1e6)};
  w.g.updateColonies(0.5);
  // Stability is set before the income: max(0.15, 1 - 1.15 x 0.2) = 0.77.
  const double income = 0.029 * 32.0 * 0.77 * 0.8;
  EXPECT_NEAR(w.g.colonyIncomeAt(0), income, 1e-12);
  // The build drew its floor of 0.08 x 1e6 x 0.5, far more than the income.
  EXPECT_DOUBLE_EQ(w.colony().queue[0].progress, income * 0.5);
  EXPECT_EQ(w.colony().vault, 0.0);
}

TEST(ColonyPass, OutgrowingTheMarketIsNewsOnlyForThePlayersStars) {
  for (int owner : {0, 1}) {
    Game g;
    g.cluster.generate(3, 4242);
    g.cluster.stars[1].population = std::max(g.cluster.stars[1].population, 1e5);
    tickworld::seedMarkets(g);
    g.factions.emplace_back("Ardent Combine");
    g.factions.emplace_back("Player Freehold");
    g.playerFaction = 1;
    tickworld::giveStar(g, 1, owner);
    tickworld::addTestColony(g, 1, owner, 1000, 1.0);
    const double scale = g.markets[1].scale;
    g.cluster.stars[1].population *= 3.0;  // far past the 5 % the market tolerates
    g.updateColonies(0.01);
    EXPECT_GT(g.markets[1].scale, scale);
    const bool news = !g.news.empty() && g.news.back().text == g.cluster.stars[1].name + " has outgrown its old market";
    EXPECT_EQ(news, owner == 1) << owner;
    if (news) {
      EXPECT_EQ(g.news.back().kind, 1);
    }
  }
}

TEST(ColonyPass, ColoniesWithABadStarOrOwnerAreSkipped) {
  ColonyWorld w(1000000);
  w.g.colonies.emplace_back("Lost", 1000000, "habitat", 5, 0, 1.0);
  w.g.colonies.emplace_back("Ownerless", 1000000, "habitat", 0, 7, 1.0);
  w.g.colonies[1].vault = 50.0;
  w.g.colonies[2].vault = 50.0;
  const Colony lost = w.g.colonies[1];
  const Colony ownerless = w.g.colonies[2];
  w.g.updateColonies(1.0);
  for (const Colony* before : {&lost, &ownerless}) {
    const Colony& after = w.g.colonies[before == &lost ? 1 : 2];
    EXPECT_EQ(after.population, before->population) << after.name;
    EXPECT_EQ(after.vault, before->vault) << after.name;
    EXPECT_EQ(after.stability, before->stability) << after.name;
    EXPECT_EQ(after.infrastructure, before->infrastructure) << after.name;
  }
  EXPECT_EQ(w.colony().population, 1005050u);
}

namespace {

// Three stars: 0 unowned and empty, 1 held by faction 1 with a colony, 2 held
// by faction 0 with a colony. A colonist of faction 0 carrying settlers.
struct SettleWorld {
  Game g;
  Agent colonist{"colonist", Ship("Charter_1", 0.0, 0.0, 0.0, 0.3, 0)};
  SettleWorld() {
    for (int i = 0; i < 3; ++i) {
      ClusterStar star(3.0 * i, 0.0, 0.0, "Nova-" + std::to_string(i));
      star.role = "frontier";
      star.habitability = 0.5;
      star.industry = 0.4;
      star.population = 2000.0;
      g.cluster.stars.push_back(star);
    }
    g.markets.assign(3, Market());
    g.factions.emplace_back("Ardent Combine");
    g.factions.emplace_back("Verdant Accord");
    g.factions.emplace_back("Player Freehold");
    g.playerFaction = 2;
    g.resizeFactionKnowledge();
    tickworld::giveStar(g, 1, 1);
    tickworld::giveStar(g, 2, 0);
    tickworld::addTestColony(g, 1, 1, 800, 1.0);
    tickworld::addTestColony(g, 2, 0, 900, 1.0);
    colonist.ship.cargo = {Resource("H", 40.0)};
    colonist.credits = 500.0;
  }
  const Colony* colonyAt(int star) const {
    for (const Colony& c : g.colonies) {
      if (c.star == star) return &c;
    }
    return nullptr;
  }
};

}  // namespace

TEST(Settlement, ChartersAnEmptyStarForTheColonistsFaction) {
  SettleWorld w;
  w.colonist.star = 0;
  const ClusterStar before = w.g.cluster.stars[0];
  settleCurrentStar(w.g, w.colonist);
  const ClusterStar& star = w.g.cluster.stars[0];
  EXPECT_EQ(star.owner, 0);
  EXPECT_EQ(std::count(w.g.factions[0].controlled.begin(), w.g.factions[0].controlled.end(), 0), 1);
  ASSERT_NE(w.colonyAt(0), nullptr);
  const Colony& colony = *w.colonyAt(0);
  EXPECT_EQ(colony.name, "Nova-0_Charter");
  EXPECT_EQ(colony.owner, 0);
  // Founded with max(120, 0.16 x 2000) = 320 people, then 5 x 40 settlers.
  EXPECT_EQ(colony.population, 320u + 200u);
  EXPECT_DOUBLE_EQ(star.population, before.population + 200.0);
  EXPECT_DOUBLE_EQ(star.industry, before.industry + 0.012 * 0.5 + 0.015);
  // Founding adds 0.8 to the star's defence, settling 0.015 x infrastructure + 0.18.
  EXPECT_DOUBLE_EQ(star.defense, before.defense + 0.8 + 0.015 * colony.infrastructure + 0.18);
  EXPECT_DOUBLE_EQ(colony.infrastructure, std::max(0.55, 0.72 * 0.4) + 0.0004 * 40.0 + 0.06);
  EXPECT_EQ(w.g.statusText, "");  // a colonist's charter is not the player's news
  EXPECT_TRUE(w.colonist.ship.cargo.empty());
  EXPECT_DOUBLE_EQ(w.colonist.waitTimer, 0.8);
  EXPECT_DOUBLE_EQ(w.colonist.credits, 380.0);
  EXPECT_EQ(w.colonist.status, "settled");
}

TEST(Settlement, IntegratesAnotherFactionsColony) {
  SettleWorld w;
  w.colonist.star = 1;
  settleCurrentStar(w.g, w.colonist);
  EXPECT_EQ(w.g.cluster.stars[1].owner, 0);
  EXPECT_TRUE(w.g.factions[1].controlled.empty());
  EXPECT_EQ(w.colonyAt(1)->owner, 0);
  EXPECT_EQ(w.colonyAt(1)->population, 1000u);
  EXPECT_EQ(w.g.colonies.size(), 2u);
  EXPECT_EQ(w.g.statusText, "");
}

TEST(Settlement, StrengtheningItsOwnColonyChangesNoOwnerAndSaysNothing) {
  SettleWorld w;
  w.colonist.star = 2;
  w.colonist.ship.cargo.clear();  // an empty hold still brings 30 people
  w.colonist.credits = 75.0;      // fewer than 120 credits end at 0
  w.g.statusText = "before";
  const double infrastructure = w.colonyAt(2)->infrastructure;
  const double industry = w.g.cluster.stars[2].industry;
  settleCurrentStar(w.g, w.colonist);
  EXPECT_EQ(w.g.statusText, "before");
  EXPECT_EQ(w.g.cluster.stars[2].owner, 0);
  EXPECT_EQ(w.colonyAt(2)->population, 930u);
  EXPECT_DOUBLE_EQ(w.colonyAt(2)->infrastructure, infrastructure + 0.06);
  EXPECT_DOUBLE_EQ(w.g.cluster.stars[2].industry, industry + 0.012 * 0.5 + 0.015);
  EXPECT_EQ(w.colonist.credits, 0.0);
  EXPECT_EQ(w.colonist.status, "settled");
}

TEST(Settlement, NeedsADockedShipOfAValidFactionAtAValidStar) {
  struct Case {
    int star;
    int owner;
    bool inTransit;
  };
  for (const Case& c : {Case{0, 0, true}, Case{-1, 0, false}, Case{3, 0, false}, Case{0, 3, false},
                        Case{0, -1, false}}) {
    SettleWorld w;
    w.colonist.star = c.star;
    w.colonist.ship.owner = c.owner;
    w.colonist.ship.inTransit = c.inTransit;
    settleCurrentStar(w.g, w.colonist);
    EXPECT_EQ(w.g.cluster.stars[0].owner, -1);
    EXPECT_EQ(w.g.colonies.size(), 2u);
    EXPECT_EQ(w.colonist.ship.cargo.size(), 1u);
    EXPECT_EQ(w.colonist.credits, 500.0);
    EXPECT_EQ(w.colonist.status, "");
  }
}

// A star's income is that of the first colony standing there, whose
// stability counts even when that colony is skipped; and the lookup of the
// first colony starts afresh in every pass, whatever world the same thread
// ran before.
TEST(ColonyPass, TheFirstColonyAtAStarSetsItsIncomeInEveryWorldInTurn) {
  // Two stars: the colony at star 1 comes first in the list, and star 0
  // holds two, the first of them without a valid owner (skipped, its
  // stability left at 0.5).
  ColonyWorld two(500);
  ClusterStar second(1.0, 0.0, 0.0, "Tessaly-1");
  second.role = "habitat";
  second.habitability = 1.0;
  second.industry = 1.0;
  second.population = 500.0;
  two.g.cluster.stars.push_back(second);
  two.g.markets.assign(2, Market());
  for (Market& m : two.g.markets) {
    m.prices.assign(3, 2.0);
    m.production = {10.0, 5.0, 1.0};  // turnover 32 a year
  }
  tickworld::giveStar(two.g, 1, 0);
  Colony skipped = two.colony();
  skipped.owner = -1;
  skipped.stability = 0.5;
  Colony earner = two.colony();
  Colony atSecond = two.colony();
  atSecond.star = 1;
  two.g.colonies = {atSecond, skipped, earner};
  for (Colony& c : two.g.colonies) c.queue = {ConstructionItem(ColonyConstructionEffect::Defense, 1e6)};
  // The one-star world, ticked after it on the same thread: its only
  // colony stands first at star 0.
  ColonyWorld one(500);
  one.g.markets[0].prices.assign(3, 2.0);
  one.g.markets[0].production = {10.0, 5.0, 1.0};
  one.colony().queue = {ConstructionItem(ColonyConstructionEffect::Defense, 1e6)};
  for (int round = 0; round < 2; ++round) {
    two.g.updateColonies(0.5);
    // No strain: stability 1 for the colonies worked, 0.5 for the skipped one.
    EXPECT_DOUBLE_EQ(two.g.colonies[0].queue[0].progress, (round + 1) * 0.5 * 0.029 * 32.0) << round;
    EXPECT_DOUBLE_EQ(two.g.colonies[2].queue[0].progress, (round + 1) * 0.5 * 0.029 * 32.0 * 0.5) << round;
    EXPECT_EQ(two.g.colonies[1].queue[0].progress, 0.0);
    one.g.updateColonies(0.5);
    EXPECT_DOUBLE_EQ(one.colony().queue[0].progress, (round + 1) * 0.5 * 0.029 * 32.0) << round;
  }
}
