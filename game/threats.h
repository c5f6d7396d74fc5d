#pragma once
// Fighting strength and the threat estimates factions draw from combat
// reports remembered by stars.
#include <cstdint>
#include <vector>

struct Game;
struct Agent;
struct SignalMemoryRecord;

// Fighting strength of an agent's ship, at least 0.1.
double combatPower(const Game& game, const Agent& agent);
// Writes one local threat record (a combat report that never travels) into
// the memory of the star where the hostile ship was seen.
void recordLocalThreatSignal(Game& game, int faction, int star, int attackerAgent, int victimAgent, double strength,
                             double victimValue, double time);
// A combat report addressed to the faction, at most 24 years old, about a
// valid star and with a positive value; with the flag its attacker must also
// be a valid pirate or aggressive agent.
bool usableThreatSignal(const Game& game, int faction, const SignalMemoryRecord& record, bool requireHostileAttacker);
// The weight of one combat report for the faction, fading with its age.
double signalThreatValue(const Game& game, int faction, const SignalMemoryRecord& record);
// The star whose memory a faction reads its threats from; -1 when none.
int factionThreatReferenceStar(const Game& game, int faction);
// Game::factionRouteThreatRisk from one star to each of many (the answer for
// each, in order), reading the star's memory once.
void factionRouteThreatRisks(const Game& game, int faction, int fromStar, const std::vector<int>& toStars,
                             std::vector<double>& risks);
