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
#include <string>
#include <vector>

#include "local/camera.h"
#include "local/localscene.h"
#include "text/render2d.h"

struct Game;
struct LocalCraftRelations;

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
// The perspective silhouette of a sphere on a w x h screen: an ellipse
// centred on (cx, cy) in pixels with half-axis `a` along the unit screen
// direction (cos, sin) pointing away from the view's middle and half-axis
// `b` across it. `centre` is the sphere's centre as projected (its camera
// coordinates and depth count). False when the sphere is not wholly ahead of
// the eye's side plane (its silhouette has no bound) or has no radius.
struct LocalSilhouette {
  double cx = 0.0, cy = 0.0, a = 0.0, b = 0.0, cos = 1.0, sin = 0.0;
  double halfWidth() const;   // of its screen box
  double halfHeight() const;
};
bool localSilhouette(const View3D& view, int w, int h, const ProjectedPoint& centre, double radius,
                     LocalSilhouette& out);
// The texel rectangle (at half the window's size) that renderBodySphere
// shades for the body: its disc about the projected centre (1.14 projected
// radii and 3 pixels) widened to its whole silhouette and ring with a margin,
// cut to the texture. Empty when the body is refused (no radius, behind the
// camera, below a pixel).
SDL_Rect bodyTexelRect(const View3D& view, int w, int h, const LocalBody& body, const ProjectedPoint& centre);
// The body's texels of the texel rectangle `rect` of a w x h window (texels
// at half the window's size), written to `texels` (the rectangle's first
// texel, rows `pitchBytes` apart) as renderBodySphere copies them: 32-bit
// ARGB, clear where nothing is hit. Returns the smallest rectangle holding
// every texel that is not clear (empty when there is none).
SDL_Rect shadeBodyTexels(const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h,
                         const LocalBody& body, double brightness, const SDL_Rect& rect, std::uint32_t* texels,
                         int pitchBytes);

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
// Destroys every local-flight shader texture and empties its cache (the
// shaders' view rays and working rows too). Called before the renderer they
// belong to is destroyed.
void releaseLocalShaderTextures();

// ---- the scene -----------------------------------------------------------------

// Draws one frame of local flight: the world (backdrop, star, bodies and
// rocks, then pods, effects, craft, shots, links, the beam and the sight
// marks) in the perspective view from the ship or the orthographic top view,
// then the HUD over it.
void renderLocalScene(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                      const CameraBasis& basis, int w, int h);
// The world pass of renderLocalScene alone, without the HUD.
void renderLocalWorld(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                      const CameraBasis& basis, int w, int h);
// The top view's backdrop and orbit circles as the renderer draws them, one
// stack of shapes in drawing order (`shapes` is refilled): with a nebula, a
// wash over the window and three blobs of its colour placed by a hash of
// the window's size; sixty dim dots fixed to the screen; then the circle of
// every body that orbits the star, from 1 to 4000 pixels.
void flatBackdropShapes(const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h,
                        std::vector<UI::StackShape>& shapes);

// ---- craft markers, links, effects, shots and sight marks ----------------------
// The world layers the renderer draws after the rocks, each with the frame's
// working camera (localWorkingCamera). They read the scene and change
// nothing. localDrawWorldLayers draws them all in the frame's order: pods,
// the first effects pass, craft markers, shots, links, the beam, the second
// effects pass, the ecliptic ring and the sight marks.
void localDrawWorldLayers(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                          const CameraBasis& basis, int w, int h);

// Drifting salvage pods: a spinning diamond, a faint circle and, near the
// ship, the element's symbol.
void localDrawSalvage(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis,
                      int w, int h);
// One pass over the effects: the first draws debris, sparks and smoke (smoke
// at half alpha), the second flashes, rings and glows (glows added).
void localDrawFx(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis,
                 int w, int h, bool secondPass);
// Every craft's arrowhead with its status rings, the hunter's rings and
// "HUNTING YOU", the health bar, the name, and the target and lock boxes.
void localDrawCraftMarkers(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                           const CameraBasis& basis, int w, int h);
// Shots in flight: a short tail along the velocity and a 2 x 2 head.
void localDrawProjectiles(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view,
                          const CameraBasis& basis, int w, int h);
// The dashed, moving links: every pursuit link, then every pack link, then
// every backup link.
void localDrawCraftLinks(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                         const CameraBasis& basis, int w, int h);
// The drilling beam from under the ship's nose to the rock (3D view only).
void localDrawMiningBeam(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view,
                         const CameraBasis& basis, int w, int h);
// A faint ring across the sky along the system plane (3D view with a star).
void localDrawEclipticRing(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view,
                           const CameraBasis& basis, int w, int h);
// 3D view: the boresight, the velocity mark and the lead mark on the
// target; top view: the player's ship arrow with its shield and reticle.
void localDrawSightMarks(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                         const CameraBasis& basis, int w, int h);

// The dashes of a link `length` pixels long: dash k covers from P k - phase
// to P k - phase + dash along the link, cut to 0..length; those ending at 0
// or before are left out. At most LOCAL_LINK_MAX_DASHES are looked at. Writes
// each dash's two ends (pixels from the link's start) and returns how many.
inline constexpr int LOCAL_LINK_MAX_DASHES = 240;
struct LocalDash {
  double from = 0.0, to = 0.0;
};
int localLinkDashes(double length, double period, double dash, double phase, LocalDash out[LOCAL_LINK_MAX_DASHES]);
// The flight time tau > 1e-4 after which a shot at `shotSpeed` from the
// ship meets a target at relative position d moving at relative velocity rv
// (|d + rv tau| = shotSpeed tau), the earlier of two; false when there is
// none or it is 1e30 or more.
bool localLeadTime(const LocalVec& d, const LocalVec& rv, double shotSpeed, double& tau);

// ---- the HUD -------------------------------------------------------------------

// The overlay drawn over the scene, in screen space: markers for what is off
// screen, radio signals, warp streaks, the damage vignette, the panels,
// prompts, the alert line, the pack warning and the key help line.
void localDrawHud(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                  const CameraBasis& basis, int w, int h);
// The approach line of the HUD while a dockable body is near but out of
// reach (localDockApproach), in English: "DOCK <name>  DIST <n> LU", and
// "  ABOVE <n>" or "  BELOW <n>" with the body's height over the ship when
// that is LOCAL_DOCK_HEIGHT_TOLD or more; empty without an approach.
std::string localDockApproachLine(const LocalScene& scene);
// An arrowhead on a frame 28 pixels inside the window pointing at a world
// point that is off screen or behind the camera; nothing for a point on
// screen. (cx, cy) is the screen centre.
void drawEdgeMarker(SDL_Renderer* renderer, int cx, int cy, int w, int h, double x, double y, double z,
                    const View3D& view, const CameraBasis& basis, SDL_Color color);
// The target craft's panel at the top right: name and tag, distance and
// closing speed, shield and hull, bounty, pursuit, pack and backup lines and
// the player's standing toward its faction. Nothing without a valid target.
void localDrawTargetPanel(SDL_Renderer* renderer, const Game& game, const LocalScene& scene,
                          const LocalCraftRelations& relations, int w, int h);
// The height of the target panel (drawn at w - 236, 12, 224 wide); 0 when
// there is no target.
int localTargetPanelHeight(const Game& game, const LocalScene& scene, const LocalCraftRelations& relations);
// The radar at the bottom right: craft and revealed signals within 1400
// units in the ship's own frame (ahead up, starboard right), farther ones on
// the rim, the relation lines, the detector tier and the traffic and signal
// counters. `relations` is the table computed for `scene` this frame.
void localDrawRadar(SDL_Renderer* renderer, const Game& game, const LocalScene& scene,
                    const LocalCraftRelations& relations, int w, int h);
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
// True when a body hides the point from the eye of the (working) view:
// perspective only; a body the eye is inside hides nothing.
bool localHiddenByBody(const LocalScene& scene, const View3D& view, double x, double y, double z);
// Hidden by the star or by a body: the test every object drawn over the
// bodies takes (rocks, pods, effects, craft, shots, links, the beam and the
// radio signals).
bool localHidden(const LocalScene& scene, const View3D& view, double x, double y, double z);
// True when the box (pixels, both corners included) meets the star's disc as
// the frame draws it.
bool localOverStar(const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h, int x0,
                   int y0, int x1, int y1);
// A marker's text (translated, scale 1) with its top-left corner at (x, y);
// over the star's bright disc it is first outlined in a dark tone so that it
// reads there.
void localMarkerText(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis,
                     int w, int h, int x, int y, const std::string& text, SDL_Color c);
// The dimming of an object at camera depth `depth`: perspective
// clamp(1.15 - |depth| / 1700, 0.3, 1), top view max(0.25, 1 - |depth| / 130).
double localDistanceShade(bool perspective, double depth);
