#pragma once
// Drilling, salvage and radio signals: how the player takes goods out of a
// local scene. Steps 11 to 13 of the flight step call these in order: the
// mining toggle and drilling, the nearest minable rock (after the docking
// probe), then the pods and the signals.
//
// Goods go into the player's hold under the element's symbol and never take
// it above Ship::cargoCapacity: the reactor's ash counts toward that limit
// too. Element indices from rocks, pods and signals are clamped into the
// catalogue. No SDL header is included here.
#include <string>

#include "local/localscene.h"

struct Game;
struct LocalInput;

// Step 11: the mining toggle (nearest rock with ore within its radius + 20;
// with none, LOCAL_NOTHING_TO_MINE on the alert line), then one frame of
// drilling the chosen rock while the ship is in reach.
void localMiningStep(Game& game, LocalScene& scene, const LocalInput& input, double worldStep);
inline constexpr const char* LOCAL_NOTHING_TO_MINE = "no rock to mine within reach";

// Step 12: LocalScene::minableRock, the nearest rock that is not destroyed,
// has ore and lies within its radius + 20 of the ship (ties to the lower
// index), else -1.
void localProbeMinableRock(LocalScene& scene);

// Step 13: pods drift, expire and are picked up within 24 units; then the
// signals are revealed by detector tier and range and claimed within 36.
void localSalvageAndSignals(Game& game, LocalScene& scene, double worldStep);

// The effects of a rock breaking apart (a ring, debris, smoke and flashes),
// appended to the scene's effects while the cap allows.
void shatterRockFx(LocalScene& scene, const LocalRock& rock);

// The nearest minable rock as the probe and the toggle choose it, -1 none.
int localNearestMinableRock(const LocalScene& scene);

// The drilling yield factor of a RockClass (1 for a value outside the enum)
// and its word in alerts.
double rockGradeFactor(int rockClass);
const char* rockClassWord(int rockClass);

// A whole number (truncated toward zero) in decimal, as the alerts show
// amounts; "0" for a value that is not finite.
std::string localWholeText(double value);
