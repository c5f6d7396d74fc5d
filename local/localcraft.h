#pragma once
// The other ships of a local scene: what each craft decides every frame,
// how it steers, crashes, arrives and leaves, how craft fire and how the
// player's shots hit them, what a destroyed craft leaves behind and what
// the player earns or loses by a kill. The flight step (localsim) calls
// these at their places in the frame.
//
// The relations between craft the HUD, the radar and the markers show
// (busy patrols, hunters, pack raiders, backup) are defined here once.
//
// No SDL header is included here.
#include <cstdint>
#include <vector>

#include "local/localscene.h"

struct Game;

// ---- the frame's craft steps -------------------------------------------------

// Frame step 7: the craft timers, every live craft's decision (firing at
// craft included) and the convoy raid alert.
void localCraftBehaviour(Game& game, LocalScene& scene, double realStep, double worldStep, double sceneRadius);
// One sub-step of craft motion: steering, speed limit, keeping clear of
// surfaces while cruising, the move. `moves` receives how far each craft
// moved (zero for dead craft), for the swept hit test.
void localMoveCraft(const Game& game, LocalScene& scene, double h, std::vector<LocalVec>& moves);
// The player's shots against craft after the shots have moved; `moves` as
// returned by localMoveCraft for this sub-step.
void localPlayerShotsAtCraft(Game& game, LocalScene& scene, const std::vector<LocalVec>& moves, double h);
// Craft inside the star or a body take 1200 points per world second.
void localCraftCrashes(const Game& game, LocalScene& scene, double h);
// Frame step 9: removal of destroyed and departed craft (the player's lock
// follows its craft), then ambient arrivals.
void localCraftTraffic(LocalScene& scene, double worldStep, double sceneRadius);
// Frame step 16: hulls of agent craft lowered in the scene go back to the
// Game; never raised.
void localWriteBackCraftHulls(Game& game, const LocalScene& scene);

// A destroyed craft's ring, debris, smoke and salvage pods: the agent's
// cargo when `agent` is a valid agent with element cargo, otherwise one to
// three random pods. At most 200 pods drift in a scene.
void explodeCraft(const Game& game, LocalScene& scene, double x, double y, double z, double vx, double vy, double vz,
                  std::uint8_t r, std::uint8_t g, std::uint8_t b, int agent);

// Craft lost by crashing into the star or a body since the program started,
// by the mode they were in (Cruise, Attack, Flee); for tests and soaks.
std::uint64_t localCrashDeaths(int mode);

// ---- relations between craft -----------------------------------------------
// Recomputed whenever asked; nearest means the smallest distance with the
// lower index winning ties; a craft never relates to itself.

bool localCraftLive(const LocalScene& scene, int i);
bool localWantedPirate(const LocalScene& scene, int i);
// A live patrol with a wanted pirate strictly within 1400.
bool localBusyPatrol(const LocalScene& scene, int i);
// For a live patrol pursuing: the nearest wanted pirate within 1400, or -1.
int localPursuitTarget(const LocalScene& scene, int i);
// A live patrol attacking the player and not itself hostile.
bool localHunter(const LocalScene& scene, int i);
// A live pirate attacking with neither the player in play nor another live
// craft of another role within 750 of it.
bool localPackRaider(const Game& game, const LocalScene& scene, int i);
// The nearest busy patrol within 1400 of a raider, or -1.
int localPackTarget(const LocalScene& scene, int i);
// A live patrol with no wanted pirate within 1400.
bool localIdlePatrol(const LocalScene& scene, int i);
// For an idle patrol: the nearest live pirate within 1400 that has another
// busy patrol within 1400 of it, or -1.
int localBackupTarget(const LocalScene& scene, int i);
// The number of hunters.
int localHunterCount(const LocalScene& scene);
