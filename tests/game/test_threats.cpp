/*
 * Tests for threat estimation: how strong an agent is in combat, which hostile ships a faction
 * records as combat reports when it looks at a star, and how remembered reports add up to counts,
 * ages and risks around a star, along a straight route, and for agents and contracts. Worlds come
 * from makeWorld and addAgent. Reports are either seeded directly as memory records or merged into
 * a star's memory through the remember helper. Risk sums are capped at 3.0 in both the star and
 * route estimates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/signals.h"
#include "game/threats.h"
#include "signal_world.h"

namespace {

using testworld::addAgent;
using testworld::makeWorld;

// The expected power is a base from speed, cargo capacity and total mass, times a per-role factor,
// plus 0.42 per arms level of the owning faction. For example, arms level 2.5 adds 1.05 to every
// role.
TEST(ThreatPower, RoleFactorsAndArms) {
  Game g = makeWorld({{0, 0, 0}}, 1);
  g.factions[0].armsLevel = 2.5;
  const struct {
    const char* role;
    double factor;
  } cases[] = {{"military", 1.85}, {"colonist", 0.72}, {"pirate", 1.28}, {"trader", 1.0}, {"scout", 1.0}};
  for (const auto& c : cases) {
    const int a = addAgent(g, c.role, 0, 0);
    const Ship& s = g.agents[a].ship;
    const double base = 0.8 + 9.0 * s.maxSpeed + 0.012 * s.cargoCapacity + 0.004 * shipTotalMass(s);
    EXPECT_DOUBLE_EQ(combatPower(g, g.agents[a]), base * c.factor + 0.42 * 2.5) << c.role;
    g.agents[a].ship.owner = 7;  // no such faction: no arms
    EXPECT_DOUBLE_EQ(combatPower(g, g.agents[a]), base * c.factor) << c.role;
  }
  // A negative speed and zero cargo pull the raw sum down, and the exact 0.1 expected shows the
  // lower bound the result is held at.
  Agent tiny = g.agents[0];
  tiny.ship.maxSpeed = -10.0;
  tiny.ship.cargoCapacity = 0.0;
  EXPECT_EQ(combatPower(g, tiny), 0.1);
}

// Faction 0 observes star 0. The faction-1 trader with 0.55 as its fifth argument is not recorded,
// but the one with 0.8 is. The victim is the docked ship scoring highest: 10 units of element 1
// beat the 40 from 1000 credits. The in-flight ship is ignored despite its 1e6 credits. The
// report's value is 1.8 times the attacker's power, and value2 is the victim's cargo worth.
TEST(ThreatLocal, WhoIsRecordedAndWhoIsTheVictim) {
  Game g = makeWorld({{0, 0, 0}, {3, 0, 0}}, 3);
  g.time = 7.0;
  addAgent(g, "trader", 1, 0, 0.55);              // 0: a plain trader
  addAgent(g, "pirate", 0, 0);                     // 1: a pirate of the observer
  const int raider = addAgent(g, "trader", 1, 0, 0.8);  // 2: aggressive
  const int rich = addAgent(g, "trader", 2, 0);    // 3: credits 1000 -> score 40
  g.agents[rich].credits = 1000.0;
  const int cargo = addAgent(g, "trader", 0, 0);   // 4: cargo worth more
  g.agents[cargo].ship.cargo.emplace_back(elementDefinitions()[1].symbol, 10.0);
  const int flying = addAgent(g, "trader", 2, 0);  // 5: in flight
  g.agents[flying].credits = 1e6;
  g.agents[flying].ship.inTransit = true;
  g.observeLocalThreatsForFaction(0, 0);
  ASSERT_EQ(g.signalMemory[0].size(), 1u);
  const SignalMemoryRecord& r = g.signalMemory[0][0];
  EXPECT_EQ(r.type, SignalType::CombatReport);
  EXPECT_EQ(r.eventId, 0u);
  EXPECT_EQ(r.attackerAgent, raider);
  EXPECT_EQ(r.victimAgent, cargo);
  EXPECT_EQ(r.actorFaction, 1);
  EXPECT_EQ(r.otherFaction, 0);
  EXPECT_EQ(r.destinationStar, 0);
  EXPECT_EQ(r.sentTime, 7.0);
  EXPECT_DOUBLE_EQ(r.value, 1.8 * combatPower(g, g.agents[raider]));
  EXPECT_DOUBLE_EQ(r.value2, 10.0 * g.markets[0].prices[1]);
  // The same sighting later refreshes the record in place.
  g.time = 8.0;
  g.observeLocalThreatsForFaction(0, 0);
  ASSERT_EQ(g.signalMemory[0].size(), 1u);
  EXPECT_EQ(g.signalMemory[0][0].sentTime, 8.0);
  // Alone at a star, a hostile ship is recorded without a victim.
  const int lone = addAgent(g, "pirate", 2, 1);
  // With no victim, otherFaction falls back to the observing faction 1 and value2 stays zero.
  g.observeLocalThreatsForFaction(1, 1);
  ASSERT_EQ(g.signalMemory[1].size(), 1u);
  EXPECT_EQ(g.signalMemory[1][0].attackerAgent, lone);
  EXPECT_EQ(g.signalMemory[1][0].victimAgent, -1);
  EXPECT_EQ(g.signalMemory[1][0].value2, 0.0);
  EXPECT_EQ(g.signalMemory[1][0].otherFaction, 1);
}

// Eleven hostile pirates are present, but only the eight with the lowest agent indices are
// recorded, in index order.
TEST(ThreatLocal, AtMostEightRecordsPerObservation) {
  Game g = makeWorld({{0, 0, 0}}, 2);
  for (int i = 0; i < 11; ++i) addAgent(g, "pirate", 1, 0);
  g.observeLocalThreatsForFaction(0, 0);
  ASSERT_EQ(g.signalMemory[0].size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g.signalMemory[0][i].attackerAgent, i);
}

// A combat report of `actor` about `subject` addressed to faction 0 and
// remembered at star `at`.
void remember(Game& g, int at, int subject, double sent, double value, int actor = -1, int attacker = -1) {
  SignalPacket p;
  p.type = SignalType::CombatReport;
  p.addresseeFaction = 0;
  p.subjectStar = subject;
  p.sentTime = sent;
  p.value = value;
  p.actorFaction = actor;
  p.attackerAgent = attacker;
  // Each call draws a fresh event id, so repeated calls make separate reports rather than
  // refreshing one.
  p.eventId = g.takeSignalEventId();
  mergeSignalAtStar(g, at, p);
}

// The base weight is 0.065 × value + 0.0001 × value2 = 6.5 + 0.5 = 7.0. Relation 0 scales it by
// 0.55, −64 by 1.5 and −128 by 2.0. Ten years of age multiply it by e^−1, and a report sent at
// −1.0 weighs nothing.
TEST(ThreatWeight, StandingAndAge) {
  Game g = makeWorld({{0, 0, 0}}, 3);
  g.time = 10.0;
  SignalMemoryRecord r;
  r.type = SignalType::CombatReport;
  r.addresseeFaction = 0;
  r.subjectStar = 0;
  r.sentTime = 10.0;
  r.value = 100.0;
  r.value2 = 5000.0;
  const double base = 0.065 * 100.0 + 0.0001 * 5000.0;
  EXPECT_DOUBLE_EQ(signalThreatValue(g, 0, r), base);  // no actor
  r.actorFaction = 1;
  g.setFactionRelation(0, 1, 0);
  EXPECT_DOUBLE_EQ(signalThreatValue(g, 0, r), 0.55 * base);
  g.setFactionRelation(0, 1, -128);
  EXPECT_DOUBLE_EQ(signalThreatValue(g, 0, r), 2.0 * base);
  g.setFactionRelation(0, 1, -64);
  EXPECT_DOUBLE_EQ(signalThreatValue(g, 0, r), 1.5 * base);
  r.sentTime = 0.0;
  EXPECT_DOUBLE_EQ(signalThreatValue(g, 0, r), 1.5 * base * std::exp(-1.0));
  r.sentTime = -1.0;
  EXPECT_EQ(signalThreatValue(g, 0, r), 0.0);
}

// The window is inclusive at 24 years: sent at 6.0 with time 30.0 passes, while 5.999999 fails.
// Only the addressee faction may use the report. In hostile-only mode the report needs an attacker
// agent who counts as hostile, so the pirate passes and the 0.55 trader does not. A zero value or
// a star index outside the world rejects the report.
TEST(ThreatUsable, WindowValueAndHostility) {
  Game g = makeWorld({{0, 0, 0}}, 2);
  g.time = 30.0;
  const int pirate = addAgent(g, "pirate", 1, 0);
  const int calm = addAgent(g, "trader", 1, 0, 0.55);
  SignalMemoryRecord r;
  r.type = SignalType::CombatReport;
  r.addresseeFaction = 0;
  r.subjectStar = 0;
  r.sentTime = 6.0;  // exactly 24 years
  r.value = 1.0;
  EXPECT_TRUE(usableThreatSignal(g, 0, r, false));
  EXPECT_FALSE(usableThreatSignal(g, 1, r, false));
  EXPECT_FALSE(usableThreatSignal(g, 0, r, true));  // no attacker
  r.attackerAgent = calm;
  EXPECT_FALSE(usableThreatSignal(g, 0, r, true));
  r.attackerAgent = pirate;
  EXPECT_TRUE(usableThreatSignal(g, 0, r, true));
  r.sentTime = 5.999999;
  EXPECT_FALSE(usableThreatSignal(g, 0, r, false));
  r.sentTime = 40.0;  // from the future: still counts
  EXPECT_TRUE(usableThreatSignal(g, 0, r, false));
  r.value = 0.0;
  EXPECT_FALSE(usableThreatSignal(g, 0, r, false));
  r.value = 1.0;
  r.subjectStar = 3;
  EXPECT_FALSE(usableThreatSignal(g, 0, r, false));
}

TEST(ThreatEstimates, CountAgeAndRiskAroundAStar) {
  // Faction 0 reads its threats at its home star 0.
  Game g = makeWorld({{0, 0, 0}, {18, 0, 0}, {18.5, 0, 0}, {0, 5, 0}}, 1);
  g.time = 50.0;
  // At time 50 the three reports read at star 0 have ages 0, 5 and 10. The fourth, aged 30, falls
  // outside the 24-year window, and the one stored at star 2 is not read from star 0.
  remember(g, 0, 1, 50.0, 20.0);
  remember(g, 0, 2, 45.0, 20.0);
  remember(g, 0, 3, 40.0, 20.0);
  remember(g, 0, 3, 20.0, 20.0);  // too old
  remember(g, 2, 3, 50.0, 20.0);  // remembered elsewhere
  // A subject of −1 means any star, and the age returned is the youngest. A star without a usable
  // report gives age −1.
  EXPECT_EQ(g.factionKnownThreatCount(0, -1), 3);
  EXPECT_EQ(g.factionKnownThreatCount(0, 3), 1);
  EXPECT_EQ(g.factionKnownThreatAge(0, -1), 0.0);
  EXPECT_EQ(g.factionKnownThreatAge(0, 3), 10.0);
  EXPECT_EQ(g.factionKnownThreatAge(0, 2), 5.0);
  EXPECT_EQ(g.factionKnownThreatAge(0, 0), -1.0);
  const double w = 0.065 * 20.0;
  // Around star 0: star 1 at exactly 18 ly counts, star 2 at 18.5 does not.
  const double expected = w / (1 + 0.28 * 18) + w * std::exp(-1.0) / (1 + 0.28 * 5);
  EXPECT_DOUBLE_EQ(g.factionKnownThreatRisk(0, 0), expected);
  for (int i = 0; i < 10; ++i) remember(g, 0, 0, 50.0 - 0.1 * i, 500.0);
  // Ten heavy reports about star 0 push the sum past the cap, so exactly 3.0 comes back.
  EXPECT_EQ(g.factionKnownThreatRisk(0, 0), 3.0);
  // Bad indices and a faction without any reference star.
  EXPECT_EQ(g.factionKnownThreatCount(1, -1), 0);
  EXPECT_EQ(g.factionKnownThreatAge(-1, -1), -1.0);
  EXPECT_EQ(g.factionKnownThreatRisk(0, 4), 0.0);
  g.factions[0].homeStar = -1;
  g.factions[0].controlled = {};
  EXPECT_EQ(g.factionKnownThreatCount(0, -1), 0);
  g.factions[0].controlled = {2, 0};
  EXPECT_EQ(g.factionKnownThreatCount(0, -1), 1);  // read at the first controlled star
}

// For the player faction, reports are read at the star where the player's ship is docked. Star 2
// holds two reports, and once in flight the reading falls back to home star 0, which holds one.
TEST(ThreatEstimates, ThePlayerReadsWhereItsShipIsDocked) {
  Game g = makeWorld({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}}, 1);
  g.playerFaction = 0;
  g.playerAgent = addAgent(g, "player", 0, 2);
  remember(g, 2, 1, 0.0, 5.0);
  remember(g, 2, 2, 0.0, 5.0);
  remember(g, 0, 1, 0.0, 5.0);
  EXPECT_EQ(g.factionKnownThreatCount(0, -1), 2);
  g.agents[g.playerAgent].ship.inTransit = true;
  EXPECT_EQ(g.factionKnownThreatCount(0, -1), 1);  // home star 0
}

TEST(ThreatEstimates, StraightRouteRisk) {
  Game g = makeWorld({{0, 0, 0}, {40, 0, 0}, {20, 26, 0}, {20, 26.5, 0}, {-10, 0, 0}, {0, 0, 0}}, 1);
  g.time = 0.0;
  const double w = 0.065 * 10.0;
  remember(g, 0, 2, 0.0, 10.0);  // 26 ly off the middle of the leg 0 -> 1
  remember(g, 0, 3, 0.0, 10.0);  // 26.5: out
  remember(g, 0, 4, 0.0, 10.0);  // behind the start: measured to star 0, 10 ly
  // Each subject is measured to the leg 0→1, counted within 26 ly inclusive, and weighted by 1 /
  // (1 + 0.18 × distance). Star 4 lies behind the start, so its distance is taken to star 0.
  EXPECT_DOUBLE_EQ(g.factionRouteThreatRisk(0, 0, 1), w / (1 + 0.18 * 26) + w / (1 + 0.18 * 10));
  // A leg of zero length measures from the start star.
  EXPECT_DOUBLE_EQ(g.factionRouteThreatRisk(0, 0, 5), w / (1 + 0.18 * 10));
  EXPECT_DOUBLE_EQ(g.factionRouteThreatRisk(0, 0, 0), g.factionRouteThreatRisk(0, 0, 5));
  // Only the memory of the start star counts.
  EXPECT_EQ(g.factionRouteThreatRisk(0, 1, 0), 0.0);
  for (int i = 0; i < 10; ++i) remember(g, 0, 4, 0.1 * i, 400.0);
  // The heavy reports about star 4 saturate the route risk at its cap of 3.0.
  EXPECT_EQ(g.factionRouteThreatRisk(0, 0, 1), 3.0);
  // Faction 1 does not exist and star 6 is outside the world, so both give zero.
  EXPECT_EQ(g.factionRouteThreatRisk(1, 0, 1), 0.0);
  EXPECT_EQ(g.factionRouteThreatRisk(0, 0, 6), 0.0);
}

TEST(ThreatEstimates, ManyRoutesFromOneReadingOfTheMemory) {
  // The routes to many stars at once answer as each route on its own: bad
  // and repeated targets, a target at the start, a bad faction and start.
  Game g = makeWorld({{0, 0, 0}, {40, 0, 0}, {20, 26, 0}, {20, 26.5, 0}, {-10, 0, 0}, {0, 0, 0}, {5, 30, 0}}, 2);
  g.time = 3.0;
  remember(g, 0, 2, 0.0, 10.0);
  remember(g, 0, 3, 1.0, 12.0, 1);
  remember(g, 0, 4, 2.5, 7.0);
  remember(g, 0, 6, 2.0, 30.0);
  remember(g, 1, 4, 2.0, 9.0);
  const std::vector<int> targets = {1, 5, 0, -1, 6, 1, 9, 3, 2, 4};
  int risky = 0;
  for (int faction : {0, 1, 5, -1}) {
    for (int from : {0, 1, 4, -3, 12}) {
      // The prefilled 42.0 checks that the batch call resizes and overwrites its output. The loops
      // include a missing faction, negative and too-large start stars, and repeated and invalid
      // targets.
      std::vector<double> risks = {42.0};
      factionRouteThreatRisks(g, faction, from, targets, risks);
      ASSERT_EQ(risks.size(), targets.size());
      for (size_t i = 0; i < targets.size(); ++i) {
        EXPECT_EQ(risks[i], g.factionRouteThreatRisk(faction, from, targets[i]))
            << faction << " " << from << " -> " << targets[i];
        risky += risks[i] > 0.0 ? 1 : 0;
      }
    }
  }
  // Requiring several positive risks keeps the comparison from passing on all-zero results.
  EXPECT_GT(risky, 5);
}

TEST(ThreatEstimates, AgentsAndContracts) {
  Game g = makeWorld({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 1);
  remember(g, 0, 1, 0.0, 10.0);
  const int a = addAgent(g, "trader", 0, 0);
  const double risk = g.factionRouteThreatRisk(0, 0, 2);
  ASSERT_GT(risk, 0.0);
  // An agent's route risk is its faction's risk from the star it is docked at. A target equal to
  // that star gives zero outright, while an agent in flight uses the leg from the star it left.
  EXPECT_EQ(g.agentRouteThreatRisk(a, 2), risk);
  EXPECT_EQ(g.agentRouteThreatRisk(a, 0), 0.0);  // docked there
  g.agents[a].ship.inTransit = true;              // in flight: from the star it left
  EXPECT_EQ(g.agentRouteThreatRisk(a, 0), g.factionRouteThreatRisk(0, 0, 0));
  g.agents[a].ship.inTransit = false;
  Contract c;
  c.id = 3;
  c.targetStar = 2;
  g.contracts.push_back(c);
  // A contract's risk is the route risk to its target star, given while the contract is open or
  // taken by this agent. A contract taken by another agent, a completed one, or an unknown id
  // gives zero.
  EXPECT_EQ(g.agentContractRouteThreatRisk(a, 3), risk);
  g.contracts[0].takerAgent = a;
  EXPECT_EQ(g.agentContractRouteThreatRisk(a, 3), risk);
  g.contracts[0].takerAgent = 9;
  EXPECT_EQ(g.agentContractRouteThreatRisk(a, 3), 0.0);
  g.contracts[0].takerAgent = -1;
  g.contracts[0].completed = true;
  EXPECT_EQ(g.agentContractRouteThreatRisk(a, 3), 0.0);
  EXPECT_EQ(g.agentContractRouteThreatRisk(a, 4), 0.0);
  // Owner 5 names no faction, so no faction memory applies and the risk is zero.
  g.agents[a].ship.owner = 5;
  EXPECT_EQ(g.agentRouteThreatRisk(a, 2), 0.0);
}

}  // namespace
