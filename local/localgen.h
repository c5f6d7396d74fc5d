#pragma once
// Local scene generation: the same world seed and star always give the same
// star, bodies, rock belt, ambient craft and radio signals. The scene draws
// only from a generator of its own (never from the game-wide rng), always in
// the same order, so a star's scene repeats from the world seed. No SDL
// header is included here.
#include "local/localscene.h"

struct Game;

// Resets `scene` to the default scene and fills it for the star (a star
// outside the cluster, -1 included, is deep space): the player's limits from
// the flown ship, then the system or deep space. In a system the player
// starts 2.8 planet spacings out from the star, or, where a body's orbit or
// a rock of the belt passes within 20 units of that point in the scene's
// first 30 seconds, at the nearest point further out along the same line
// where none does, its nose then turned onto a straight path that no body
// crosses in that time as far as the ship flies (no draw is taken for
// either). Cannot fail.
void buildLocalScene(const Game& game, int star, LocalScene& scene);

// How far above a body's surface the ship starts beside it.
inline constexpr double LOCAL_BESIDE_GAP = 16.0;
// Puts the ship at rest beside a dockable body of the scene (as the ship
// left it after docking there): straight above the body's centre, its
// radius and LOCAL_BESIDE_GAP higher (within the docking reach, clear of
// its own path), level, the nose along the body's orbit. Where another
// body's orbit or a rock passes within 20 units of that point in the
// scene's first 30 seconds, the ship starts as far below the body, else at
// the nearest height above or below it (above first) where none does.
// Nothing changes for an index that is no dockable body.
void localStartBeside(LocalScene& scene, int body);

// The rock class of an element (a RockClass value); indices below the
// catalogue count as its first element, beyond it as its last.
int rockClass(int element);
// An element index from a rock, pod or signal, clamped into the catalogue
// (the caller makes sure it is not empty).
int localClampedElement(int element);
// The rule itself: atomic numbers 1, 2, 7, 8 are Ice; 6, 16 Carbon; 26, 27,
// 28 Metal; any other is Metal when its metal fraction is above 0.35, else
// Silicate.
int rockClassFor(int atomicNumber, double metalFraction);

// Base colour (0..255 channels, not yet truncated) and gloss of a rock of that
// element, by its class.
void rockAppearance(int element, double& r, double& g, double& b, double& gloss);

// The scene generator's seed for a star (deep space for a star below 0).
std::uint32_t localSceneSeed(std::uint32_t worldSeed, int star);

// A colour channel from arithmetic: clamped to 0..255, then truncated; a
// value that is not a number counts 0.
std::uint8_t localChannel(double v);
