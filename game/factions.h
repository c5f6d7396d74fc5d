#pragma once
// What a faction wants: the targets its yearly pass turns into orders, and
// that its scouts, colonists and military hulls fall back on when no order of
// their kind is open. Every picker answers a star index or -1.
#include "world/faction.h"

struct Game;

// The target of the faction's open order of that type with the highest
// priority above 0 (the first of equal orders); -1 when there is none.
int pickFactionOrderTarget(const Game& game, int faction, FactionOrderType type);

// The star the faction most needs surveyed, seen from fromStar: owner and
// market knowledge stale or missing, industry, habitability, nearness.
// Draws 180 candidates from rng when the cluster has more than 180 stars.
int pickScoutTarget(const Game& game, int faction, int fromStar);
// The best unowned star to settle, near the faction's holdings; else its own
// best star. Draws 160 candidates from rng above 160 stars.
int pickColonistTarget(const Game& game, int faction, int fromStar);
// The best star to attack: unowned or held by a faction it is hostile to,
// rich and near; else its own least defended star. Draws like the colonist.
int pickMilitaryTarget(const Game& game, int faction, int fromStar);

// The colonist and military choices worked out plainly, walking the route to
// every controlled star for every candidate and reading the owner from the
// signal memory for each: pickColonistTarget and pickMilitaryTarget are their
// fast twins, which skip the walks and searches that cannot change the
// answer and must agree with these.
int pickColonistTargetPlain(const Game& game, int faction, int fromStar);
int pickMilitaryTargetPlain(const Game& game, int faction, int fromStar);
