#pragma once
// Robbery: one hull attacks another docked at the same star. The victim may
// outrun the attack; otherwise a single exchange of fire decides between a
// repulse, a robbery and the destruction of one side, whose hull becomes an
// escape pod.
struct Agent;
struct Game;

// The log line that tells the player a hull of theirs was lost and an
// escape pod carries them on (in local flight and in a robbery alike).
inline constexpr const char* SHIP_LOST_NEWS = "Ship destroyed! Cargo lost, using escape pod.";
// Its news kind: a loss, which the log writes in its warning colour.
inline constexpr int SHIP_LOST_NEWS_KIND = 2;

// Which of the two hulls a robbery turned into escape pods.
struct RobberyLosses {
  bool robber = false;
  bool victim = false;
};

// Game::robAgent, telling the caller besides which hulls were lost.
bool robAgentCountingLosses(Game& game, int robber, int victim, RobberyLosses& lost);

// Turns the agent's ship into an escape pod: the name "Escape Pod", an empty
// hold, no modules (nor the acceleration they gave), the pod class's
// numbers, no refits and no exotic matter. The pod keeps the hull's
// acceleration otherwise.
void downgradeAgentToEscapePod(Agent& agent);

// The agent's hull is lost and an escape pod carries it on: the pod, with
// the chromocore factors back on a player-side one (Game::rebakeBakedBonuses).
void loseHullToEscapePod(Game& game, int agent);

// The player's ship is lost in local flight: the player's hull becomes an
// escape pod at full hull, and the status line and the log say so.
void losePlayerShipInFlight(Game& game);
