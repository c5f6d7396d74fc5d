#pragma once
// Local flight's drawing: the colour and triangle primitives, the two
// software shaders (the nebula backdrop and the lit body spheres) and the
// scene renderer, with the occlusion test and the distance shade that every
// drawing layer of local flight shares. Everything is projected and shaded on
// the CPU; only points, lines, rectangles and the half-size shader textures
// reach the renderer.
//
// This header (and the sources that include it) may use SDL; the scene
// records, the generator and the flight step never do.
#include <SDL.h>

#include <cstdint>

#include "app/camera.h"
#include "local/localscene.h"

struct Game;

// ---- colours and triangles ----------------------------------------------------

// A colour from four channels, each clamped to 0..255.
SDL_Color rgba(int r, int g, int b, int a);
// r, g and b times k (truncated, clamped to 0..255; a k that is not a number
// counts 0); alpha passes through.
SDL_Color fade(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, double k);
// Fills the triangle point by point: a pixel is drawn when its three edge
// values agree in sign, so both windings fill and edges are included. The
// box is cut to the renderer's viewport first (the same pixels).
void fillTriangle(SDL_Renderer* renderer, int x0, int y0, int x1, int y1, int x2, int y2, SDL_Color color);
// An arrowhead centred on (cx, cy) pointing along `angle` (screen radians,
// 0 right, positive turns toward +y), filled or outlined.
void headingTriangle(SDL_Renderer* renderer, int cx, int cy, double angle, double size, SDL_Color color,
                     bool filled);

// ---- shaders -------------------------------------------------------------------

// The coloured gas of the system's nebula over the whole window (nothing when
// the scene has none, or when the texture cannot be made or locked).
void renderNebula(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis,
                  int w, int h);
// The nebula's texels for a w x h window ((w + 1) / 2 by (h + 1) / 2, rows
// `pitchBytes` apart), as renderNebula copies them: 32-bit ARGB.
void shadeNebulaTexels(const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h,
                       std::uint32_t* texels, int pitchBytes);
// One planet or moon as a star-lit, ray-traced sphere (a gas giant with its
// ring); `centre` is the body's projected centre and `brightness` multiplies
// every colour channel. False when it drew nothing (too small, behind the
// camera, no texture): the caller then draws a flat disc.
bool renderBodySphere(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis,
                      int w, int h, const LocalBody& body, const ProjectedPoint& centre, double brightness);
// One minable rock as a star-lit, ray-traced rock with a lumpy outline, a
// mottled surface and a glint by its gloss; while it breaks (breakProgress
// above 0, held to 1) ten fragments fly apart, glow at their broken edges
// and fade out. `seed` is the rock's index in the scene; `brightness`
// multiplies every colour channel. False when it drew nothing (below 5
// pixels, behind the camera, no texture): the caller then draws a flat disc.
bool renderRockLit(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis,
                   int w, int h, const LocalRock& rock, const ProjectedPoint& centre, double brightness,
                   unsigned int seed, double breakProgress);
// What one rock call shades: its rectangle of texels (exclusive ends) and
// how many of them are not clear.
struct RockTexels {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int drawn = 0;
};
// The rock's texels as renderRockLit makes them, written into a whole
// (w + 1) / 2 by (h + 1) / 2 texture of 32-bit ARGB (rows `pitchBytes`
// apart), inside the rectangle only. False, writing nothing, where
// renderRockLit refuses for any reason but its texture.
bool shadeRockTexels(const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h,
                     const LocalRock& rock, const ProjectedPoint& centre, double brightness, unsigned int seed,
                     double breakProgress, std::uint32_t* texels, int pitchBytes, RockTexels& out);
// Destroys every local-flight shader texture and empties its cache. Called
// before the renderer they belong to is destroyed.
void releaseLocalShaderTextures();

// ---- the scene -----------------------------------------------------------------

// Draws one frame of local flight: the world (backdrop, star, bodies and
// rocks) in the perspective view from the ship or the orthographic top view,
// then the HUD over it.
void renderLocalScene(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                      const CameraBasis& basis, int w, int h);
// The world pass of renderLocalScene alone, without the HUD.
void renderLocalWorld(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                      const CameraBasis& basis, int w, int h);

// ---- the HUD -------------------------------------------------------------------

// The overlay drawn over the scene, in screen space: markers for what is off
// screen, radio signals, warp streaks, the damage vignette, the panels,
// prompts, the alert line, the pack warning and the key help line.
void localDrawHud(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                  const CameraBasis& basis, int w, int h);
// An arrowhead on a frame 28 pixels inside the window pointing at a world
// point that is off screen or behind the camera; nothing for a point on
// screen. (cx, cy) is the screen centre.
void drawEdgeMarker(SDL_Renderer* renderer, int cx, int cy, int w, int h, double x, double y, double z,
                    const View3D& view, const CameraBasis& basis, SDL_Color color);
// The locked or nearest craft's panel at the top right, and the radar at the
// bottom right: they draw nothing yet.
void localDrawTargetPanel(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, int w, int h);
void localDrawRadar(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                    const CameraBasis& basis, int w, int h);
// The colour of the player's standing toward a faction: false for no
// faction, no player faction, the player's own and a neutral standing.
bool standingCue(const Game& game, int faction, SDL_Color& out);
// The colour of a craft hunting the player: its standing colour (red
// without one) turning pale as the relation falls below -48; `heat` 0..1.
SDL_Color vendettaHuntColor(const Game& game, const LocalCraft& craft, double& heat);

// The working camera of one frame: the view and basis with the camera shake
// applied (perspective: the basis turns; top view: the look-at point moves,
// and the basis is rebuilt from the view's yaw and pitch).
struct LocalWorkingCamera {
  View3D view;
  CameraBasis basis;
};
LocalWorkingCamera localWorkingCamera(const LocalScene& scene, const View3D& view, const CameraBasis& basis);

// True when the star hides the point from the eye of the (working) view:
// perspective only, never without a star, always with the eye inside it.
bool localHiddenByStar(const LocalScene& scene, const View3D& view, double x, double y, double z);
// The dimming of an object at camera depth `depth`: perspective
// clamp(1.15 - |depth| / 1700, 0.3, 1), top view max(0.25, 1 - |depth| / 130).
double localDistanceShade(bool perspective, double depth);
