#pragma once
// What a hull's cargo is worth at a star's market.
struct Game;
struct Agent;

// The star market's price of the element of the agent's first cargo item
// times that item's amount; 0 for a bad star (or one without a market), an
// empty hold, an item that is not an element, or an element beyond the
// market's price list.
double cargoValueAt(const Game& game, const Agent& agent, int star);
