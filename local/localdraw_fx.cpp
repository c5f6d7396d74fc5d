// The smaller world layers of the local flight view: drifting salvage pods,
// the particle effects of shots, hits, explosions and shattered rocks (in
// two passes, so flashes, rings and glows lie over the craft markers), shots
// in flight, the drilling beam, the faint ring of the system plane across
// the sky, and the sight marks: boresight, velocity and lead marks in the 3D
// view, the ship's own arrow in the top view.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <string>
#include <vector>

#include "game/game.h"
#include "local/localdraw.h"
#include "local/localdraw_layers.h"
#include "text/render2d.h"
#include "world/element.h"

using locallayers::inFront;
using locallayers::offScreen;
using locallayers::pixel;
using locallayers::ticks;

namespace {


double length3(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// The point is drawn: finite, in front, within the margin and, in the 3D
// view, not behind the star or a body.
bool shown(const LocalScene& scene, const View3D& view, const ProjectedPoint& p, double x, double y, double z, int w,
           int h, int margin) {
  if (!p.finite || !inFront(p, view) || offScreen(p, w, h, margin)) return false;
  return !(view.perspective && localHidden(scene, view, x, y, z));
}

// The side or radius of an effect in pixels before the kind's cap.
int fxPixels(const View3D& view, double worldSize, double depth) {
  // In the 3D view the world size shrinks with depth, e.g. size 3 at focal 600 and depth 100 gives
  // 18 pixels; the top view only scales by zoom and ignores depth, so callers there may pass 0.
  return view.perspective ? pixel(worldSize * view.focal / depth) : pixel(worldSize * view.zoom);
}

// Caps in pixels for each kind; drawOneFx applies them only in the 3D view and never to rings,
// which have their own clamp.
int fxCap(int kind) {
  switch (kind) {
    case LocalFxKind::Flash: return 40;
    case LocalFxKind::Debris: return 22;
    case LocalFxKind::Spark: return 8;
    case LocalFxKind::Ring: return 48;
    case LocalFxKind::Glow: return 14;
    case LocalFxKind::Smoke: return 8;
    default: return 48;
  }
}

// Fades each effect by the share of its life left: rings grow as they fade, glows add light, smoke
// is drawn at half strength and every other kind is a square.
void drawOneFx(SDL_Renderer* r, const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h,
               const LocalFx& fx) {
  const bool persp = view.perspective;
  const ProjectedPoint p = projectPointWithBasis(fx.x, fx.y, fx.z, w, h, view, basis);
  // Effects closer than depth 2 are skipped in the 3D view, and so is a NaN depth, since the test
  // is negated; this keeps the divide by depth in fxPixels away from tiny values.
  if (persp && !(p.depth >= 2.0)) return;
  if (!shown(scene, view, p, fx.x, fx.y, fx.z, w, h, 40)) return;
  // The floor on maxLife avoids dividing by zero; a negative or NaN share skips the effect, and m
  // caps it at 1. Example: life 0.3 of 1.2 gives m 0.25, so colour alpha 200 becomes 50.
  const double f = fx.life / std::max(fx.maxLife, 1e-6);
  if (!(f >= 0.0)) return;
  const double m = std::min(1.0, f);
  int alpha = pixel(fx.color[3] * m, 0, 255);
  if (alpha <= 0) return;
  const LocalRgba& c = fx.color;
  if (fx.kind == LocalFxKind::Ring) {
    // The ring starts at radius 0 when m is 1 and reaches fx.size as life runs out; at m 0.25 and
    // size 8, rho is 6. The radius is at least 1 pixel and, in the 3D view, at most 300.
    const double rho = (1.0 - m) * fx.size;
    const int radius = persp ? std::clamp(fxPixels(view, rho, p.depth), 1, 300) : std::max(1, fxPixels(view, rho, 0));
    UI::strokeCircle(r, p.x, p.y, radius, rgba(c[0], c[1], c[2], alpha));
    return;
  }
  // Squares and glows are at least 2 pixels across whatever the depth.
  int s = std::max(2, fxPixels(view, fx.size, p.depth));
  if (persp) s = std::min(s, fxCap(fx.kind));
  if (fx.kind == LocalFxKind::Glow) {
    // Glows are added onto what lies below: a disc in the effect's colour with a white core of
    // half its radius. Ordinary blending is set again so later drawing is not additive.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_ADD);
    UI::fillCircle(r, p.x, p.y, s, rgba(c[0], c[1], c[2], alpha));
    UI::fillCircle(r, p.x, p.y, s >> 1, rgba(255, 255, 255, alpha));
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return;
  }
  if (fx.kind == LocalFxKind::Smoke) alpha /= 2;
  // The square is centred on the projected point.
  UI::fillRect(r, p.x - s / 2, p.y - s / 2, s, s, rgba(c[0], c[1], c[2], alpha));
}

// Debris, sparks and smoke go in the first pass, and flashes, rings and glows in the second; a
// kind in neither list is never drawn by localDrawFx.
bool firstPassKind(int kind) {
  return kind == LocalFxKind::Debris || kind == LocalFxKind::Spark || kind == LocalFxKind::Smoke;
}
bool secondPassKind(int kind) {
  return kind == LocalFxKind::Flash || kind == LocalFxKind::Ring || kind == LocalFxKind::Glow;
}

// Where a point 600 units from the ship along the direction (x, y, z)
// projects; false when the direction has no length or the point is behind.
bool skyMark(const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h, double x, double y,
             double z, ProjectedPoint& out) {
  // Scaling by 600 over the length puts the point 600 units from the ship whatever the direction's
  // length, so only its direction matters; a zero or NaN length is rejected.
  const double len = length3(x, y, z);
  if (!(len > 1e-6)) return false;
  const double k = 600.0 / len;
  out = projectPointWithBasis(scene.position[0] + x * k, scene.position[1] + y * k, scene.position[2] + z * k, w, h,
                              view, basis);
  return out.finite && inFront(out, view);
}

void leadMark(SDL_Renderer* r, const Game& game, const LocalScene& scene, const View3D& view,
              const CameraBasis& basis, int w, int h) {
  // A target index outside the craft list, negative included, draws no lead mark.
  if (scene.targetCraft < 0 || static_cast<std::size_t>(scene.targetCraft) >= scene.craft.size()) return;
  const LocalCraft& c = scene.craft[static_cast<std::size_t>(scene.targetCraft)];
  const LocalVec d{c.x - scene.position[0], c.y - scene.position[1], c.z - scene.position[2]};
  // Only targets nearer than 1500 units get a mark; a NaN distance fails the negated test.
  if (!(length3(d[0], d[1], d[2]) < 1500.0)) return;
  // The aim point is the target's offset carried forward by the relative velocity for the lead
  // time; skyMark then uses only its direction from the ship.
  const LocalVec rv{c.vx - scene.velocity[0], c.vy - scene.velocity[1], c.vz - scene.velocity[2]};
  double tau = 0.0;
  if (!localLeadTime(d, rv, LOCAL_SHOT_SPEED, tau)) return;
  ProjectedPoint p;
  if (!skyMark(scene, view, basis, w, h, d[0] + rv[0] * tau, d[1] + rv[1] * tau, d[2] + rv[2] * tau, p)) return;
  // Pirates get an orange mark and others a pale gold one; a standing cue replaces the colour but
  // keeps that alpha.
  SDL_Color colour = c.pirate ? rgba(255, 150, 90, 205) : rgba(240, 205, 130, 185);
  SDL_Color cue{};
  if (standingCue(game, c.faction, cue)) colour = rgba(cue.r, cue.g, cue.b, colour.a);
  UI::strokeCircle(r, p.x, p.y, 5, colour);
  ticks(r, p.x, p.y, 5, 9, true);
}

void perspectiveMarks(SDL_Renderer* r, const Game& game, const LocalScene& scene, const View3D& view,
                      const CameraBasis& basis, int w, int h) {
  const LocalVec& f = scene.forward;
  // The boresight sits 600 units along the ship's forward axis, and falls back to the screen
  // centre when that point cannot be projected or is behind the eye.
  ProjectedPoint bore = projectPointWithBasis(scene.position[0] + 600.0 * f[0], scene.position[1] + 600.0 * f[1],
                                              scene.position[2] + 600.0 * f[2], w, h, view, basis);
  if (!bore.finite || bore.behind) bore.x = w / 2, bore.y = h / 2;
  const SDL_Color cyan = rgba(82, 222, 246, 175);
  UI::strokeCircle(r, bore.x, bore.y, 6, cyan);
  ticks(r, bore.x, bore.y, 4, 11, true);
  SDL_RenderDrawPoint(r, bore.x, bore.y);
  // The shield ring's alpha follows the shield share: 40 of 80 gives 75.
  if (scene.shield > 0.0 && scene.maxShield > 0.0)
    UI::strokeCircle(r, bore.x, bore.y, 10, rgba(82, 222, 246, pixel(150.0 * scene.shield / scene.maxShield, 0, 255)));

  const LocalVec& v = scene.velocity;
  ProjectedPoint vel;
  // No velocity mark at speeds of 0.5 or less.
  if (length3(v[0], v[1], v[2]) > 0.5 && skyMark(scene, view, basis, w, h, v[0], v[1], v[2], vel)) {
    UI::strokeCircle(r, vel.x, vel.y, 4, rgba(150, 235, 170, 160));
    ticks(r, vel.x, vel.y, 4, 7, false);
  }
  leadMark(r, game, scene, view, basis, w, h);
}

// The arrow's angle comes from the screen positions of the ship and of a point 6 units along its
// forward axis, so it shows the heading as the top view draws it; with no projection of that point
// it points right.
void shipArrow(SDL_Renderer* r, const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h) {
  const LocalVec& p = scene.position;
  const LocalVec& f = scene.forward;
  const ProjectedPoint S = projectPointWithBasis(p[0], p[1], p[2], w, h, view, basis);
  const ProjectedPoint A =
      projectPointWithBasis(p[0] + 6.0 * f[0], p[1] + 6.0 * f[1], p[2] + 6.0 * f[2], w, h, view, basis);
  if (!S.finite) return;
  const double angle = A.finite ? std::atan2(static_cast<double>(A.y - S.y), static_cast<double>(A.x - S.x)) : 0.0;
  headingTriangle(r, S.x, S.y, angle, 11.0, rgba(255, 230, 120, 255), true);
  headingTriangle(r, S.x, S.y, angle, 11.0, rgba(255, 255, 255, 180), false);
  if (scene.shield > 0.0 && scene.maxShield > 0.0) {
    // Shield alpha is 120 times the shield share, e.g. 30 of 60 gives 60 for the inner ring and 30
    // for the outer.
    const int g = pixel(scene.shield * 120.0 / scene.maxShield, 0, 1000000);
    UI::strokeCircle(r, S.x, S.y, 14, rgba(82, 222, 246, g));
    UI::strokeCircle(r, S.x, S.y, 15, rgba(82, 222, 246, g / 2));
  }
  // The reticle sits 40 pixels from the ship along the arrow, truncated to whole pixels.
  const int rx = S.x + static_cast<int>(40.0 * std::cos(angle)), ry = S.y + static_cast<int>(40.0 * std::sin(angle));
  UI::strokeCircle(r, rx, ry, 5, rgba(82, 222, 246, 120));
  ticks(r, rx, ry, 3, 8, true);
}

}  // namespace

// Solves |d + rv t| = shotSpeed t, which squared is a t^2 + b t + c = 0 with these coefficients.
// Example: d (100, 0, 0), rv 0 and speed 50 give a -2500, b 0, c 10000, roots 2 and -2, so tau is
// 2, i.e. 100 / 50.
bool localLeadTime(const LocalVec& d, const LocalVec& rv, double shotSpeed, double& tau) {
  const double a = rv[0] * rv[0] + rv[1] * rv[1] + rv[2] * rv[2] - shotSpeed * shotSpeed;
  const double b = 2.0 * (d[0] * rv[0] + d[1] * rv[1] + d[2] * rv[2]);
  const double c = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  // A root counts only when it lies in the future by more than 1e-4 and is finite in practice,
  // below 1e30.
  const auto usable = [](double root) { return root > 1e-4 && root < 1e30; };
  // When the relative speed equals the shot speed the equation is linear, with the root -c / b; a
  // b near zero has no usable root.
  if (std::fabs(a) < 1e-6) {
    if (!(std::fabs(b) > 1e-9)) return false;
    const double root = -c / b;
    if (!usable(root)) return false;
    tau = root;
    return true;
  }
  const double disc = b * b - 4.0 * a * c;
  // A negative or NaN discriminant means no shot at this speed meets the target.
  if (!(disc >= 0.0)) return false;
  const double sq = std::sqrt(disc);
  const double r1 = (-b - sq) / (2.0 * a), r2 = (-b + sq) / (2.0 * a);
  const bool u1 = usable(r1), u2 = usable(r2);
  if (!u1 && !u2) return false;
  // With two usable roots the earlier meeting is taken.
  tau = u1 && u2 ? std::min(r1, r2) : u1 ? r1 : r2;
  return true;
}

void localDrawSalvage(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis,
                      int w, int h) {
  if (renderer == nullptr || w < 1 || h < 1) return;
  const int elements = static_cast<int>(elementCount());
  for (const LocalSalvage& pod : scene.salvage) {
    const ProjectedPoint p = projectPointWithBasis(pod.x, pod.y, pod.z, w, h, view, basis);
    if (!shown(scene, view, p, pod.x, pod.y, pod.z, w, h, 40)) continue;
    const double k = localDistanceShade(view.perspective, p.depth);
    // Four corners 4 pixels from the centre, turned by the pod's spin and clamped to 4 pixels,
    // outline a spinning square shaded by distance.
    int cx[4], cy[4];
    for (int j = 0; j < 4; ++j) {
      const double theta = pod.spin + j * std::numbers::pi / 2.0;
      cx[j] = p.x + pixel(4.0 * std::cos(theta), -4, 4);
      cy[j] = p.y + pixel(4.0 * std::sin(theta), -4, 4);
    }
    UI::color(renderer, fade(pod.color[0], pod.color[1], pod.color[2], 255, k));
    for (int j = 0; j < 4; ++j) SDL_RenderDrawLine(renderer, cx[j], cy[j], cx[(j + 1) % 4], cy[(j + 1) % 4]);
    UI::strokeCircle(renderer, p.x, p.y, 6, rgba(245, 191, 78, 80));
    // The element symbol is printed, centred below the pod, only for a valid element index, a
    // non-empty symbol and a pod within 120 units of the ship.
    if (pod.element < 0 || pod.element >= elements) continue;
    const std::string symbol = elementDefinitions()[static_cast<std::size_t>(pod.element)].symbol;
    if (symbol.empty() || !(length3(pod.x - scene.position[0], pod.y - scene.position[1], pod.z - scene.position[2]) < 120.0))
      continue;
    localMarkerText(renderer, scene, view, basis, w, h, p.x - UI::textWidth(symbol, 1) / 2, p.y + 8, symbol,
                    UI::P::amber);
  }
}

void localDrawFx(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis,
                 int w, int h, bool secondPass) {
  if (renderer == nullptr || w < 1 || h < 1) return;
  for (const LocalFx& fx : scene.fx)
    if (secondPass ? secondPassKind(fx.kind) : firstPassKind(fx.kind)) drawOneFx(renderer, scene, view, basis, w, h, fx);
}

void localDrawProjectiles(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view,
                          const CameraBasis& basis, int w, int h) {
  if (renderer == nullptr || w < 1 || h < 1) return;
  for (const LocalProjectile& shot : scene.projectiles) {
    const ProjectedPoint p = projectPointWithBasis(shot.x, shot.y, shot.z, w, h, view, basis);
    if (!shown(scene, view, p, shot.x, shot.y, shot.z, w, h, 20)) continue;
    const SDL_Color colour = shot.owner == 0 ? UI::P::accent : UI::P::red;
    UI::color(renderer, colour);
    const double speed = length3(shot.vx, shot.vy, shot.vz);
    // The tail point lies 2 units back along the velocity, since k is 2 over the speed, so the
    // streak's world length does not depend on speed; it is drawn only when the tail is in front,
    // and a shot at rest is just its 2 by 2 square.
    if (speed > 1e-6) {
      const double k = 2.0 / speed;
      const ProjectedPoint tail =
          projectPointWithBasis(shot.x - shot.vx * k, shot.y - shot.vy * k, shot.z - shot.vz * k, w, h, view, basis);
      if (tail.finite && inFront(tail, view)) SDL_RenderDrawLine(renderer, p.x, p.y, tail.x, tail.y);
    }
    UI::fillRect(renderer, p.x - 1, p.y - 1, 2, 2, colour);
  }
}

void localDrawMiningBeam(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view,
                         const CameraBasis& basis, int w, int h) {
  // Drawn only in the 3D view, for a valid mining rock within its radius plus 20 of the ship and
  // not hidden.
  if (renderer == nullptr || w < 1 || h < 1 || !view.perspective) return;
  if (scene.miningRock < 0 || static_cast<std::size_t>(scene.miningRock) >= scene.rocks.size()) return;
  const LocalRock& rock = scene.rocks[static_cast<std::size_t>(scene.miningRock)];
  const LocalVec& pos = scene.position;
  if (!(length3(rock.x - pos[0], rock.y - pos[1], rock.z - pos[2]) <= rock.radius + 20.0)) return;
  if (localHidden(scene, view, rock.x, rock.y, rock.z)) return;
  const LocalVec& f = scene.forward;
  const LocalVec& u = scene.up;
  // The beam leaves from a point 5 units ahead of the ship and 1.6 below it along its up axis.
  const ProjectedPoint m = projectPointWithBasis(pos[0] + 5.0 * f[0] - 1.6 * u[0], pos[1] + 5.0 * f[1] - 1.6 * u[1],
                                                 pos[2] + 5.0 * f[2] - 1.6 * u[2], w, h, view, basis);
  const ProjectedPoint q = projectPointWithBasis(rock.x, rock.y, rock.z, w, h, view, basis);
  if (!m.finite || !q.finite || !inFront(m, view) || !inFront(q, view)) return;
  // The pulse p swings between 0.44 and 1.0 with real time, so the outer alpha runs from about 66
  // to 150.
  const double p = 0.28 * std::sin(20.0 * scene.realTime) + 0.72;
  const int outerAlpha = pixel(150.0 * p, 0, 255);
  const SDL_Color outer = rgba(rock.color[0], rock.color[1], rock.color[2], outerAlpha);
  // The core colour keeps 40 percent of the rock's channel plus 153, at most 255: a channel of 100
  // gives 193.
  const auto core = [&](int ch) { return static_cast<int>(std::min(255.0, 0.4 * ch + 153.0)); };
  const SDL_Color K = rgba(core(rock.color[0]), core(rock.color[1]), core(rock.color[2]), pixel(235.0 * p, 0, 255));
  const double dx = static_cast<double>(q.x) - m.x, dy = static_cast<double>(q.y) - m.y;
  const double L = std::sqrt(dx * dx + dy * dy);
  // The unit normal to the beam on screen; when both ends share a pixel it is zero and every
  // strand falls on the core line.
  const double nx = L > 1e-6 ? -dy / L : 0.0, ny = L > 1e-6 ? dx / L : 0.0;
  const struct {
    double offset;
    int alpha;
  } strands[4] = {{-2.0, outerAlpha / 3}, {-1.0, outerAlpha * 2 / 3}, {1.0, outerAlpha * 2 / 3}, {2.0, outerAlpha / 3}};
  for (const auto& s : strands) {
    const int ox = static_cast<int>(s.offset * nx), oy = static_cast<int>(s.offset * ny);
    UI::color(renderer, rgba(outer.r, outer.g, outer.b, s.alpha));
    SDL_RenderDrawLine(renderer, m.x + ox, m.y + oy, q.x + ox, q.y + oy);
  }
  UI::color(renderer, K);
  SDL_RenderDrawLine(renderer, m.x, m.y, q.x, q.y);
  // With p from 0.44 to 1 the glow radius truncates to 3, 4 or 5 pixels.
  const int glow = std::max(2, static_cast<int>(2.0 * p + 3.0));
  UI::fillCircle(renderer, q.x, q.y, glow, K);
  UI::strokeCircle(renderer, q.x, q.y, glow + 2, outer);
  UI::fillCircle(renderer, m.x, m.y, 2, K);
}

namespace {

// What stands in front of the sky ring, as the frame draws it: the star's
// disc and the stations' flat discs (screen circles), and the ray-traced
// planets, moons and rocks (spheres, seen from the eye as cones of
// directions).
struct SkyDisc {
  double x, y, r;
};
// A sphere seen from the eye: any direction d with d . l positive and (d . l)^2 above minDot2
// |d|^2 lies inside it, and psi and beta give the same test for directions in the ring's plane.
struct SkyCone {
  double lx, ly, lz;  // the centre, from the eye
  double minDot2;     // (d . l)^2 above this times |d|^2 (d . l > 0): the direction d is covered
  double psi, beta;   // the ring's directions at angle psi +- beta are covered
};
struct SkyCovers {
  std::vector<SkyDisc> discs;
  std::vector<SkyCone> cones;
};

// Adds the sphere at (x, y, z) of radius r as a cone when the ring's plane
// passes through it (seen from outside it).
void addSkyCone(SkyCovers& covers, const View3D& view, double x, double y, double z, double r) {
  // With l from the eye to the centre, len2 - r2 is the squared tangent length, so the cone test
  // is cos^2 of the angle to l above (len2 - r2) / len2. For a ring direction this becomes |cos(a
  // - psi)| above ratio, i.e. |a - psi| below acos(ratio). Example: a sphere at (100, 0, 0) of
  // radius 60 gives ratio 0.8 and beta about 0.64. A centre straight above or below the eye has
  // rho 0, an infinite ratio, and is skipped.
  const double lx = x - view.x, ly = y - view.y, lz = z - view.z;
  const double len2 = lx * lx + ly * ly + lz * lz, r2 = r * r;
  if (!(len2 > r2)) return;  // the eye inside sees out
  const double rho = std::sqrt(lx * lx + ly * ly);
  const double ratio = std::sqrt(len2 - r2) / rho;
  if (!(ratio < 1.0)) return;  // the ring's directions all pass beside it
  covers.cones.push_back(SkyCone{lx, ly, lz, len2 - r2, std::atan2(ly, lx), std::acos(ratio)});
}

void gatherSkyCovers(const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h,
                     SkyCovers& covers) {
  covers.discs.clear();
  covers.cones.clear();
  const double ex = view.x, ey = view.y, ez = view.z;
  // The star sits at the origin; its disc is added only when the origin lies ahead beyond the near
  // plane, with the radius truncated and kept within 3 to 2000 pixels.
  if (basis.forward[0] * -ex + basis.forward[1] * -ey + basis.forward[2] * -ez > view.nearPlane) {
    const ProjectedPoint c = projectPointWithBasis(0.0, 0.0, 0.0, w, h, view, basis);
    const double R = std::clamp(std::trunc(scene.starRadius * view.focal / c.depth), 3.0, 2000.0);
    covers.discs.push_back(SkyDisc{static_cast<double>(c.x), static_cast<double>(c.y), R});
  }
  for (const LocalBody& b : scene.bodies) {
    const ProjectedPoint p = projectPointWithBasis(b.x, b.y, b.z, w, h, view, basis);
    // Bodies behind the eye, within the near plane or hidden by the star cover nothing; stations
    // become screen discs of 2 to 1200 pixels and other bodies become cones.
    if (!p.finite || p.behind || !(p.depth > view.nearPlane)) continue;
    if (localHiddenByStar(scene, view, b.x, b.y, b.z)) continue;
    if (b.kind == LocalBodyKind::Station) {
      const double r = std::clamp(std::trunc(b.radius * view.focal / p.depth), 2.0, 1200.0);
      covers.discs.push_back(SkyDisc{static_cast<double>(p.x), static_cast<double>(p.y), r});
    } else {
      addSkyCone(covers, view, b.x, b.y, b.z, b.radius);
    }
  }
  for (const LocalRock& rock : scene.rocks) {
    // Destroyed or breaking rocks are skipped, as are those more than 100 pixels off screen or
    // hidden.
    if (rock.destroyed || rock.breakTimer > 0.0) continue;
    const ProjectedPoint p = projectPointWithBasis(rock.x, rock.y, rock.z, w, h, view, basis);
    if (!p.finite || p.behind || !(p.depth > view.nearPlane) || offScreen(p, w, h, 100)) continue;
    if (localHidden(scene, view, rock.x, rock.y, rock.z)) continue;
    addSkyCone(covers, view, rock.x, rock.y, rock.z, rock.radius);
  }
}

// Whether the sky seen through the pixel (x, y) is covered.
bool skyCovered(const SkyCovers& covers, const View3D& view, const CameraBasis& basis, int w, int h, int x, int y) {
  // The screen discs are tested first since they need no view ray.
  for (const SkyDisc& d : covers.discs) {
    const double dx = x - d.x, dy = y - d.y;
    if (dx * dx + dy * dy <= d.r * d.r) return true;
  }
  if (covers.cones.empty()) return false;
  // The view ray through the pixel's middle.
  const double a = (x + 0.5 - 0.5 * w) / view.focal, b = (0.5 * h - (y + 0.5)) / view.focal;
  const double* f = basis.forward;
  const double* r = basis.right;
  const double* u = basis.up;
  const double dx = f[0] + a * r[0] + b * u[0], dy = f[1] + a * r[1] + b * u[1], dz = f[2] + a * r[2] + b * u[2];
  const double dd = dx * dx + dy * dy + dz * dz;
  for (const SkyCone& c : covers.cones) {
    const double t = dx * c.lx + dy * c.ly + dz * c.lz;
    // t above zero keeps only the half of the cone in front, and comparing with dd avoids
    // normalising the ray.
    if (t > 0.0 && t * t > c.minDot2 * dd) return true;
  }
  return false;
}

// Whether anything may cover the ring's segment from angle a0 to a1 between
// the screen points (x0, y0) and (x1, y1).
bool skySegmentMayBeCovered(const SkyCovers& covers, double a0, double a1, int x0, int y0, int x1, int y1) {
  // A quick test that may say yes when nothing covers the segment: a cone counts when its angle
  // range meets the segment's, with the difference wrapped into -pi to pi; a disc counts when the
  // segment's nearest point lies within its radius plus 2 pixels.
  const double mid = 0.5 * (a0 + a1), half = 0.5 * (a1 - a0);
  for (const SkyCone& c : covers.cones)
    if (std::fabs(std::remainder(mid - c.psi, 2.0 * std::numbers::pi)) < c.beta + half) return true;
  const double sx = x1 - x0, sy = y1 - y0, s2 = sx * sx + sy * sy;
  for (const SkyDisc& d : covers.discs) {
    // The segment parameter of the point nearest the disc centre, clamped to the segment; a
    // segment of no length uses its start.
    const double t = s2 > 0.0 ? std::clamp(((d.x - x0) * sx + (d.y - y0) * sy) / s2, 0.0, 1.0) : 0.0;
    const double qx = x0 + t * sx - d.x, qy = y0 + t * sy - d.y;
    if (qx * qx + qy * qy <= (d.r + 2.0) * (d.r + 2.0)) return true;
  }
  return false;
}

// One segment of the ring: whole where nothing covers it, else the runs of
// its pixels that stay in sight.
void drawSkySegment(SDL_Renderer* renderer, const SkyCovers& covers, const View3D& view, const CameraBasis& basis,
                    int w, int h, double a0, double a1, int x0, int y0, int x1, int y1) {
  if (!skySegmentMayBeCovered(covers, a0, a1, x0, y0, x1, y1)) {
    SDL_RenderDrawLine(renderer, x0, y0, x1, y1);
    return;
  }
  // The segment is stepped once per pixel of its longer axis, at least once, and each point is
  // tested; consecutive open points are drawn as one line. The extra step n + 1 is never open, so
  // a run reaching the end is still drawn.
  const int n = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
  const auto at = [&](int i, int& x, int& y) {
    x = x0 + static_cast<int>(std::lround(static_cast<double>(x1 - x0) * i / n));
    y = y0 + static_cast<int>(std::lround(static_cast<double>(y1 - y0) * i / n));
  };
  int runStart = -1;
  for (int i = 0; i <= n + 1; ++i) {
    int x = 0, y = 0;
    if (i <= n) at(i, x, y);
    const bool open = i <= n && !skyCovered(covers, view, basis, w, h, x, y);
    if (open && runStart < 0) runStart = i;
    if (!open && runStart >= 0) {
      int ax = 0, ay = 0, bx = 0, by = 0;
      at(runStart, ax, ay);
      at(i - 1, bx, by);
      SDL_RenderDrawLine(renderer, ax, ay, bx, by);
      runStart = -1;
    }
  }
}

}  // namespace

void localDrawEclipticRing(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view,
                           const CameraBasis& basis, int w, int h) {
  if (renderer == nullptr || w < 1 || h < 1 || !view.perspective || !scene.hasStar) return;
  // Kept across frames so the vectors keep their capacity.
  static SkyCovers covers;  // scratch, main thread only
  gatherSkyCovers(scene, view, basis, w, h, covers);
  UI::color(renderer, rgba(120, 150, 190, 70));
  bool pen = false;
  int lastX = 0, lastY = 0;
  double lastA = 0.0;
  // 84 steps of 2 pi / 84, about 0.075 radians each, with step 84 closing the ring at angle 2 pi.
  // Only the direction in the plane is projected, never the eye position, so the ring lies at
  // infinity.
  for (int j = 0; j <= 84; ++j) {
    const double a = 2.0 * std::numbers::pi * j / 84.0;
    const double dx = std::cos(a), dy = std::sin(a);
    const double z = basis.forward[0] * dx + basis.forward[1] * dy;
    // Directions at or behind the eye lift the pen, so no segment joins across them.
    if (!(z > 1e-6)) {
      pen = false;
      continue;
    }
    const double fz = view.focal / z;
    // Projection of the direction: focal times its right and up parts over its depth, about the
    // screen centre.
    const int sx = pixel(fz * (basis.right[0] * dx + basis.right[1] * dy) + 0.5 * w);
    const int sy = pixel(0.5 * h - fz * (basis.up[0] * dx + basis.up[1] * dy));
    // A point is kept only when its depth exceeds 0.14 and it lies within one screen size of the
    // screen; a segment is drawn only when both its ends are kept.
    const bool visible = z > 0.14 && sx > -w && sx < 2 * w && sy > -h && sy < 2 * h;
    if (visible && pen) drawSkySegment(renderer, covers, view, basis, w, h, lastA, a, lastX, lastY, sx, sy);
    pen = visible;
    lastX = sx, lastY = sy, lastA = a;
  }
}

void localDrawSightMarks(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                         const CameraBasis& basis, int w, int h) {
  if (renderer == nullptr || w < 1 || h < 1) return;
  if (view.perspective) {
    perspectiveMarks(renderer, game, scene, view, basis, w, h);
  } else {
    shipArrow(renderer, scene, view, basis, w, h);
  }
}
