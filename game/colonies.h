#pragma once
// Colony money and settlement helpers shared by the colony pass and the accounts.
struct Agent;
struct Colony;
struct Game;
struct Market;

// Yearly income of a colony from its star's market: 0.029 x the market's
// turnover (price x production) x the colony's stability x (1 - strain).
double colonyIncomeFrom(const Market& market, const Colony& colony);

// A colonist ship docked at a star settles it for its faction: takes the star,
// founds a colony there or strengthens (and takes over) the one that stands,
// and unloads its settlers. Nothing for a bad star or faction or a ship in
// transit.
void settleCurrentStar(Game& game, Agent& agent);
