// Craft markers and tactical links of the local flight view. Every craft
// gets an arrowhead pointing along its course with its status rings (shield,
// docked, raided, pursuing, wanted), law ships hunting the player a pale
// double ring and "HUNTING YOU", a health bar once hurt, its name when near,
// and the current target its box (with the lock's outer box and corner
// ticks). The links show the police-and-pirates situation as dashes moving
// from one craft to the other: patrols chasing wanted pirates, pirate packs
// closing on those patrols, idle patrols coming to help. Nothing is cached:
// the relations are worked out afresh every frame.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/game.h"
#include "local/localcraft.h"
#include "local/localdraw.h"
#include "local/localdraw_layers.h"
#include "text/render2d.h"

using locallayers::inFront;
using locallayers::offScreen;
using locallayers::pixel;

namespace {

constexpr int LABEL_CAP = 192;

double shipDistance(const LocalScene& s, const LocalCraft& c) {
  const double dx = c.x - s.position[0], dy = c.y - s.position[1], dz = c.z - s.position[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Where a marker's texts are drawn: the frame's scene, camera and screen.
struct MarkerFrame {
  const LocalScene& scene;
  const View3D& view;
  const CameraBasis& basis;
  int w, h;
};

// A text centred on x, cut to the label buffer and drawn as data (outlined
// over the star).
void centredLabel(SDL_Renderer* r, const MarkerFrame& f, int x, int y, const std::string& text, SDL_Color c) {
  char buf[LABEL_CAP];
  std::snprintf(buf, sizeof buf, "%s", text.c_str());
  const std::string cut(buf);
  localMarkerText(r, f.scene, f.view, f.basis, f.w, f.h, x - UI::textWidth(cut, 1) / 2, y, cut, c);
}

void ring(SDL_Renderer* r, int x, int y, int radius, SDL_Color c, int alpha) {
  UI::strokeCircle(r, x, y, radius, rgba(c.r, c.g, c.b, alpha));
}

// An inner ring in alpha a and an outer one in a / 3.
void ringPair(SDL_Renderer* r, int x, int y, int inner, int outer, SDL_Color c, int a) {
  ring(r, x, y, inner, c, a);
  ring(r, x, y, outer, c, a / 3);
}

// The target box, and the lock's outer box with its eight corner ticks.
void targetBox(SDL_Renderer* r, const Game& game, const LocalCraft& c, bool locked, int x, int y, int s) {
  SDL_Color b = rgba(82, 222, 246, 255);
  if (!standingCue(game, c.faction, b)) b = rgba(82, 222, 246, 255);
  UI::strokeRect(r, x - s - 6, y - s - 6, 2 * s + 12, 2 * s + 12, b);
  if (!locked) return;
  const int e = s + 11;
  UI::strokeRect(r, x - e, y - e, 2 * s + 22, 2 * s + 22, rgba(b.r, b.g, b.b, 170));
  UI::color(r, rgba(b.r, b.g, b.b, 255));
  for (const int sx : {-1, 1})
    for (const int sy : {-1, 1}) {
      const int cx = x + sx * e, cy = y + sy * e;
      SDL_RenderDrawLine(r, cx, cy, cx - sx * 4, cy);
      SDL_RenderDrawLine(r, cx, cy, cx, cy - sy * 4);
    }
}

void drawMarker(SDL_Renderer* r, const Game& game, const LocalScene& scene, const View3D& view,
                const CameraBasis& basis, int w, int h, int i) {
  const LocalCraft& c = scene.craft[static_cast<std::size_t>(i)];
  const bool persp = view.perspective;
  const ProjectedPoint p = projectPointWithBasis(c.x, c.y, c.z, w, h, view, basis);
  if (!p.finite || !inFront(p, view) || offScreen(p, w, h, 60)) return;
  if (persp && localHidden(scene, view, c.x, c.y, c.z)) return;
  const MarkerFrame frame{scene, view, basis, w, h};
  const int x = p.x, y = p.y;
  const double t = scene.realTime;

  double angle = 0.0;
  const double speed = std::sqrt(c.vx * c.vx + c.vy * c.vy + c.vz * c.vz);
  if (speed > 1e-6) {
    const double k = 3.0 / speed;
    const ProjectedPoint tip =
        projectPointWithBasis(c.x + c.vx * k, c.y + c.vy * k, c.z + c.vz * k, w, h, view, basis);
    if (tip.finite && !(persp && !inFront(tip, view)))
      angle = std::atan2(static_cast<double>(tip.y - y), static_cast<double>(tip.x - x));
  }
  const SDL_Color colour = c.pirate ? rgba(238, 88, 82, 255) : rgba(c.color[0], c.color[1], c.color[2], 255);
  double size = 0.0;
  if (persp) {
    const int v = pixel(1.6 * view.focal / p.depth, 0, 1000);
    size = v > 39 ? 40 : v < 5 ? 4 : v;
  } else {
    size = std::clamp(1.6 * view.zoom, 6.0, 9.0);
    if (!(size >= 6.0)) size = 6.0;
  }
  const int s = static_cast<int>(size);
  headingTriangle(r, x, y, angle, size, colour, true);

  if (c.shield > 0.0 && c.maxShield > 0.0)
    ring(r, x, y, s + 4, SDL_Color{120, 180, 255, 255}, pixel(70.0 * c.shield / c.maxShield, 0, 255));
  const double fi = i;
  if (c.routePhase == 1)
    ringPair(r, x, y, s + 7, s + 10, SDL_Color{255, 190, 60, 255}, locallayers::pulse(3.0 * t + 1.7 * fi, 120.0) + 60);
  if (c.underRaid) ringPair(r, x, y, s + 9, s + 13, SDL_Color{238, 88, 82, 255}, locallayers::pulse(6.0 * t + fi, 140.0) + 90);
  if (c.pursuingWanted)
    ringPair(r, x, y, s + 8, s + 13, SDL_Color{90, 220, 130, 255}, locallayers::pulse(4.5 * t + 0.9 * fi, 120.0) + 80);
  if (c.wanted) ringPair(r, x, y, s + 9, s + 14, SDL_Color{255, 205, 60, 255}, locallayers::pulse(5.2 * t + 1.3 * fi, 130.0) + 85);

  if (localHunter(scene, i)) {
    double heat = 0.0;
    const SDL_Color hc = vendettaHuntColor(game, c, heat);
    const int a = locallayers::pulse((3.7 * heat + 7.4) * t + 0.7 * fi, 145.0) + static_cast<int>(50.0 * heat) + 110;
    // Over the star's cream disc the pale rings get a dark ring inside.
    if (localOverStar(scene, view, basis, w, h, x - s - 16, y - s - 16, x + s + 16, y + s + 16))
      ring(r, x, y, s + 9, SDL_Color{8, 10, 18, 255}, 200);
    ringPair(r, x, y, s + 10, s + 15, hc, a);
    centredLabel(r, frame, x, y - s - 18, "HUNTING YOU", hc);
  }
  if (c.hull < c.maxHull)
    UI::bar(r, x - 8, y - s - 6, 16, 2, c.hull / std::max(c.maxHull, 1.0), c.pirate ? UI::P::red : UI::P::green);
  if (!c.label.empty()) {
    const double d = shipDistance(scene, c);
    const bool named = persp ? d < 700.0 : (view.zoom >= 5.0 || d < 90.0);
    if (named) centredLabel(r, frame, x, y + s + 3, c.label, UI::P::muted);
  }
  if (i == scene.targetCraft) targetBox(r, game, c, scene.lockedCraft >= 0 && scene.lockedCraft == i, x, y, s);
}

// ---- links -----------------------------------------------------------------------

struct LinkStyle {
  SDL_Color colour;
  double period, dash, speed;
};

void drawLink(SDL_Renderer* r, const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h,
              const LocalCraft& a, const LocalCraft& b, const LinkStyle& style) {
  if (view.perspective && (localHidden(scene, view, a.x, a.y, a.z) || localHidden(scene, view, b.x, b.y, b.z)))
    return;
  const ProjectedPoint S = projectPointWithBasis(a.x, a.y, a.z, w, h, view, basis);
  const ProjectedPoint T = projectPointWithBasis(b.x, b.y, b.z, w, h, view, basis);
  if (!S.finite || !T.finite || !inFront(S, view) || !inFront(T, view)) return;
  const double dx = static_cast<double>(T.x) - S.x, dy = static_cast<double>(T.y) - S.y;
  const double L = std::sqrt(dx * dx + dy * dy);
  if (!(L >= 2.0)) return;
  const double ux = dx / L, uy = dy / L;
  double phase = std::fmod(style.speed * scene.realTime, style.period);
  if (!std::isfinite(phase)) phase = 0.0;
  LocalDash dashes[LOCAL_LINK_MAX_DASHES];
  const int n = localLinkDashes(L, style.period, style.dash, phase, dashes);
  UI::color(r, style.colour);
  for (int k = 0; k < n; ++k)
    SDL_RenderDrawLine(r, pixel(S.x + ux * dashes[k].from), pixel(S.y + uy * dashes[k].from),
                       pixel(S.x + ux * dashes[k].to), pixel(S.y + uy * dashes[k].to));
  // The arrowhead at T: u turned by +-0.5 radians, 11 pixels back.
  constexpr double C = 0.8775825618903728, SN = 0.479425538604203;
  for (const double sg : {1.0, -1.0}) {
    const double rx = ux * C - uy * SN * sg, ry = ux * SN * sg + uy * C;
    SDL_RenderDrawLine(r, T.x, T.y, pixel(T.x - 11.0 * rx), pixel(T.y - 11.0 * ry));
  }
}

// The pursuit colour and dash speed from the pirate's bounty; the patrol's
// standing colour replaces the colour, not the alpha.
LinkStyle pursuitStyle(const Game& game, const LocalCraft& patrol, const LocalCraft& pirate, double t) {
  const double q = (pirate.bounty - 250.0) / 1250.0;
  const bool low = !(q >= 0.0);
  const double c = low ? 0.0 : std::min(1.0, q);
  const int G = low ? 70 : static_cast<int>(50.0 * c) + 70;
  const int B = low ? 60 : static_cast<int>(195.0 * c) + 60;
  const int alpha = pixel((0.45 * std::sin(5.2 * t) + 0.55) * 150.0, 0, 255) + G;
  SDL_Color colour = rgba(255, G + 135, B, alpha);
  SDL_Color cue{};
  if (standingCue(game, patrol.faction, cue)) colour = rgba(cue.r, cue.g, cue.b, alpha);
  return LinkStyle{colour, 18.0, 9.0, 17.0 * c + 34.0};
}

}  // namespace

int localLinkDashes(double length, double period, double dash, double phase, LocalDash out[LOCAL_LINK_MAX_DASHES]) {
  int n = 0;
  if (!(length > 0.0) || !(period > 0.0)) return 0;
  for (int k = 0; k < LOCAL_LINK_MAX_DASHES; ++k) {
    const double start = period * k - phase;
    if (!(start < length)) break;
    const double to = std::min(length, start + dash);
    if (!(to > 0.0)) continue;
    out[n++] = LocalDash{std::max(0.0, start), to};
  }
  return n;
}

void localDrawCraftMarkers(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                           const CameraBasis& basis, int w, int h) {
  if (renderer == nullptr || w < 1 || h < 1) return;
  for (std::size_t i = 0; i < scene.craft.size(); ++i)
    drawMarker(renderer, game, scene, view, basis, w, h, static_cast<int>(i));
}

void localDrawCraftLinks(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                         const CameraBasis& basis, int w, int h) {
  if (renderer == nullptr || w < 1 || h < 1) return;
  const std::vector<LocalCraft>& craft = scene.craft;
  const int n = static_cast<int>(craft.size());
  const double t = scene.realTime;
  const auto at = [&](int i) -> const LocalCraft& { return craft[static_cast<std::size_t>(i)]; };
  for (int i = 0; i < n; ++i) {
    const int target = localPursuitTarget(scene, i);
    if (target >= 0)
      drawLink(renderer, scene, view, basis, w, h, at(i), at(target), pursuitStyle(game, at(i), at(target), t));
  }
  const LinkStyle pack{rgba(255, 120, 32, locallayers::pulse(7.0 * t, 160.0) + 60), 16.0, 8.0, 46.0};
  for (int i = 0; i < n; ++i) {
    if (!localPackRaider(game, scene, i)) continue;
    const int target = localPackTarget(scene, i);
    if (target >= 0) drawLink(renderer, scene, view, basis, w, h, at(i), at(target), pack);
  }
  const LinkStyle backup{rgba(120, 180, 255, locallayers::pulse(4.2 * t, 160.0) + 60), 20.0, 10.0, 28.0};
  for (int i = 0; i < n; ++i) {
    const int target = localBackupTarget(scene, i);
    if (target >= 0) drawLink(renderer, scene, view, basis, w, h, at(i), at(target), backup);
  }
}

void localDrawWorldLayers(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                          const CameraBasis& basis, int w, int h) {
  localDrawSalvage(renderer, scene, view, basis, w, h);
  localDrawFx(renderer, scene, view, basis, w, h, false);  // debris, sparks, smoke
  localDrawCraftMarkers(renderer, game, scene, view, basis, w, h);
  localDrawProjectiles(renderer, scene, view, basis, w, h);
  localDrawCraftLinks(renderer, game, scene, view, basis, w, h);
  localDrawMiningBeam(renderer, scene, view, basis, w, h);
  localDrawFx(renderer, scene, view, basis, w, h, true);  // flashes, rings, glows
  localDrawEclipticRing(renderer, scene, view, basis, w, h);
  localDrawSightMarks(renderer, game, scene, view, basis, w, h);
}
