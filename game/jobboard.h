#pragma once
// The fixed ship every job offer is timed against: a full "Hauler" at the
// origin, built once on first use (from any thread) and never changed.
struct Game;
struct Ship;

const Ship& contractReferenceShip();
// Years the reference ship needs between two stars by its planned route;
// never below 0.
double contractRouteYears(const Game& game, int from, int to);
