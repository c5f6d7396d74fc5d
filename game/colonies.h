#pragma once
// Colony money and settlement helpers shared by the colony pass and the accounts.
struct Agent;
struct Colony;
struct Game;
struct Market;

// Yearly income of a colony from its star's market: 0.029 x the market's
// turnover (price x production) x the colony's stability x (1 - strain).
double colonyIncomeFrom(const Market& market, const Colony& colony);
