#pragma once
// Trade outside the hull commands: the sale at a station in local flight.
struct Game;

// Sells the hold's first sellable parcel in full at the station of a star
// where the agent is docked; false for a bad agent, an agent in flight or
// docked elsewhere, or when nothing was sold.
bool localDockSellCargo(Game& game, int agent, int star);
