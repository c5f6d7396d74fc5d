#pragma once
// Star holdings: who owns which star, the colonies founded with a holding,
// the fleet lists of the factions, and what a whole system costs to buy.
//
// A faction's hold on a star lives in two places that must agree: the star's
// ClusterStar::owner and the faction's Faction::controlled list. Every change
// of owner goes through setStarOwner, so the two never drift apart.

struct Game;

// The price of a star system and the six factors it is built from (the
// colony window shows the first six).
struct SystemPriceBreakdown {
  double populationFactor = 1.0;    // 1 + population / 5e7
  double industryFactor = 1.0;      // 1 + industry / 1.5
  double habitabilityFactor = 1.0;  // 1 + habitability
  double resourceFactor = 1.0;      // 1 + market turnover / 1.1e7
  double builtFactor = 1.0;         // 1 + 0.22 infrastructure + 0.3 shipyard level of the colony
  double ownerFactor = 1.0;         // 1 + 0.55 arms level of a foreign owner
  double total = 0.0;               // 9e7 x the six factors, credits
};

// Founds a colony at a star ("_Prime" or "_Charter" after the star's name);
// nothing for a bad star or faction, or where a colony already stands.
void addColony(Game& game, int star, int faction, bool prime);

// Appends an agent to its owner's fleet list unless it is already there;
// nothing for a bad agent or an owner that is not a faction.
void registerFactionAgent(Game& game, int agent);

// The only way a star changes owner: keeps both factions' controlled lists in
// step and ends any siege. A faction index that is not valid stores -1.
void setStarOwner(Game& game, int star, int faction);

// A faction's opening holdings: its home star with a "_Prime" colony and up
// to three more unowned stars, each with a "_Charter" colony.
void claimInitialHoldings(Game& game, int faction);
