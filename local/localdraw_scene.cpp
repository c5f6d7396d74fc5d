// The local scene renderer: one frame of local flight in the perspective view
// from the ship or in the orthographic top view, with one code path. It reads
// the Game and the scene and changes neither; every pulse runs on the scene's
// real-time clock, so the same scene and clock give the same picture.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "game/game.h"
#include "local/localdraw.h"
#include "local/localdraw_layers.h"
#include "text/i18n.h"
#include "text/render2d.h"

using locallayers::offScreen;

namespace {

// trunc(v) held to lo..hi; a value that is not a number counts lo.
int truncClamp(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (v >= hi) return hi;
  return static_cast<int>(v);
}

// trunc(v) when it fits an int comfortably, else a value far outside every
// range the callers test (they drop it).
int truncOr(double v, int outside) {
  if (!std::isfinite(v) || v > 1e9 || v < -1e9) return outside;
  return static_cast<int>(v);
}

double dot3(const double a[3], double x, double y, double z) { return a[0] * x + a[1] * y + a[2] * z; }

SDL_Color rgbWithAlpha(const LocalRgb& c, int a) { return rgba(c[0], c[1], c[2], a); }

// A filled circle; an opaque one is written without blending, which gives
// the same pixels (blending at full alpha keeps the source) and spares the
// renderer the blend.
void fillDisc(SDL_Renderer* renderer, int x, int y, int r, SDL_Color c) {
  if (c.a != 255) {
    UI::fillCircle(renderer, x, y, r, c);
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  UI::fillCircle(renderer, x, y, r, c);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

// ---- backdrop ------------------------------------------------------------------

// The colour of one star of the cluster field.
SDL_Color fieldColor(const ClusterStar& s, int index) {
  switch (s.kind) {
    case StarKind::NeutronStar: return SDL_Color{205, 224, 255, 255};
    case StarKind::BlackHole: return SDL_Color{20, 10, 40, 255};
    case StarKind::WhiteDwarf: return SDL_Color{255, 255, 255, 255};
    case StarKind::Giant: return SDL_Color{255, 120, 80, 255};
    default: break;
  }
  static constexpr SDL_Color mainSequence[5] = {
      {255, 214, 170, 255}, {255, 236, 205, 255}, {235, 240, 248, 255}, {200, 216, 255, 255}, {178, 200, 255, 255}};
  std::uint32_t v = (static_cast<std::uint32_t>(index) + 1u) * 0x9E3779B1u;
  v ^= v >> 15;
  v *= 0x85EBCA77u;
  v ^= v >> 13;
  return mainSequence[v % 5u];
}

// The stars of the cluster as directions seen from the scene's star (or from
// the cluster's mean position in deep space), brighter the nearer they are.
void drawStarField(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                   const CameraBasis& basis, int w, int h) {
  const std::vector<ClusterStar>& stars = game.cluster.stars;
  if (stars.empty()) return;
  const int own = game.validStar(scene.star) ? scene.star : -1;
  double rx = 0.0, ry = 0.0, rz = 0.0;
  if (own >= 0) {
    rx = stars[static_cast<std::size_t>(own)].x, ry = stars[static_cast<std::size_t>(own)].y;
    rz = stars[static_cast<std::size_t>(own)].z;
  } else {
    for (const ClusterStar& s : stars) rx += s.x, ry += s.y, rz += s.z;
    const double n = static_cast<double>(stars.size());
    rx /= n, ry /= n, rz /= n;
  }
  double sum = 0.0;
  int counted = 0;
  for (std::size_t i = 0; i < stars.size(); ++i) {
    if (static_cast<int>(i) == own) continue;
    const double dx = stars[i].x - rx, dy = stars[i].y - ry, dz = stars[i].z - rz;
    sum += std::sqrt(dx * dx + dy * dy + dz * dz);
    ++counted;
  }
  double m = counted > 0 ? sum / counted : 1.0;
  if (!(m >= 1e-6)) m = 1.0;

  for (std::size_t i = 0; i < stars.size(); ++i) {
    if (static_cast<int>(i) == own) continue;
    const ClusterStar& s = stars[i];
    const double dx = s.x - rx, dy = s.y - ry, dz = s.z - rz;
    const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(dist >= 1e-6)) continue;
    const double ux = dx / dist, uy = dy / dist, uz = dz / dist;
    const double z = dot3(basis.forward, ux, uy, uz);
    if (!(z > 1e-6)) continue;
    const double fx = dot3(basis.right, ux, uy, uz) * view.focal / z + 0.5 * w;
    if (!(fx > -3.0 && fx < w + 3.0)) continue;
    const int sx = static_cast<int>(fx);
    if (sx < -2 || sx > w + 2) continue;
    const double fy = 0.5 * h - view.focal / z * dot3(basis.up, ux, uy, uz);
    if (!(fy > -3.0 && fy < h + 3.0)) continue;
    const int sy = static_cast<int>(fy);
    if (sy < -2 || sy > h + 2) continue;
    const double k = std::min(3.0, m / dist);
    const int alpha = std::min(235, static_cast<int>(70.0 * k) + 40);
    SDL_Color c = fieldColor(s, static_cast<int>(i));
    c.a = static_cast<std::uint8_t>(alpha);
    if (k > 2.4) {
      UI::fillRect(renderer, sx - 1, sy, 3, 1, c);
      UI::fillRect(renderer, sx, sy - 1, 1, 3, c);
    } else {
      const int side = k > 1.6 ? 2 : 1;
      UI::fillRect(renderer, sx, sy, side, side, c);
    }
  }
}

}  // namespace

void flatBackdropShapes(const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h,
                        std::vector<UI::StackShape>& stack) {
  stack.clear();
  const auto add = [&stack](UI::StackShape::Kind kind, int x, int y, int sw, int sh, int r, SDL_Color c) {
    UI::StackShape s;
    s.kind = kind, s.x = x, s.y = y, s.w = sw, s.h = sh, s.r = r, s.c = c;
    stack.push_back(s);
  };
  const double rho = scene.nebulaDensity;
  const LocalRgb& nc = scene.nebulaColor;
  if (rho > 0.0) {
    add(UI::StackShape::Rect, 0, 0, w, h, 0, rgbWithAlpha(nc, truncClamp(60.0 * rho, 0, 255)));
    const int blobAlpha = truncClamp(30.0 * rho, 0, 255);
    if (blobAlpha > 0) {
      for (std::uint32_t n = 1; n <= 3; ++n) {
        std::uint32_t a = (static_cast<std::uint32_t>(w) * 73856093u) ^ (static_cast<std::uint32_t>(h) * 19349663u) ^
                          (n * 83492791u);
        a ^= a >> 13;
        a *= 0x85EBCA77u;
        a ^= a >> 16;
        const std::uint32_t b = a * 0x9E3779B1u;
        const int x = static_cast<int>(a % static_cast<std::uint32_t>(std::max(w, 1)));
        const int y = static_cast<int>((b ^ (b >> 15)) % static_cast<std::uint32_t>(std::max(h, 1)));
        const int r = std::min(w, h) / 4 + static_cast<int>((a >> 5) % 120u);
        add(UI::StackShape::Disc, x, y, 0, 0, r, rgbWithAlpha(nc, blobAlpha));
      }
    }
  }
  for (std::uint32_t n = 1; n <= 60; ++n) {
    const std::uint32_t v = n * 0x9E3779B1u;
    std::uint32_t a = (v ^ (v >> 15)) * 0x85EBCA77u;
    a ^= a >> 13;
    const std::uint32_t b = a * 0x27D4EB2Fu;
    const int g = static_cast<int>((a >> 3) % 46u);
    const int x = static_cast<int>(a % static_cast<std::uint32_t>(std::max(w, 1)));
    const int y = static_cast<int>((b ^ (b >> 15)) % static_cast<std::uint32_t>(std::max(h, 1)));
    add(UI::StackShape::Rect, x, y, 1, 1, 0, rgba(44 + g, 44 + g, 54 + g, 150));
  }
  if (scene.hasStar) {
    const ProjectedPoint c = projectPointWithBasis(0.0, 0.0, 0.0, w, h, view, basis);
    for (const LocalBody& body : scene.bodies) {
      if (body.parent != -1) continue;
      const int r = truncOr(view.zoom * body.orbitRadius, 1000000);
      if (r >= 1 && r <= 4000) add(UI::StackShape::Ring, c.x, c.y, 0, 0, r, SDL_Color{70, 90, 120, 90});
    }
  }
}

namespace {

// The top view's backdrop and orbit circles, drawn as one stack of shapes.
void drawFlatBackdrop(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis,
                      int w, int h) {
  static std::vector<UI::StackShape> stack;  // scratch, main thread only
  flatBackdropShapes(scene, view, basis, w, h, stack);
  UI::drawStack(renderer, stack.data(), stack.size());
}

// ---- the star ------------------------------------------------------------------

void drawStar(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w,
              int h) {
  if (!scene.hasStar) return;
  if (view.perspective && !(dot3(basis.forward, -view.x, -view.y, -view.z) > view.nearPlane)) return;
  const ProjectedPoint c = projectPointWithBasis(0.0, 0.0, 0.0, w, h, view, basis);
  const int R = view.perspective ? truncClamp(scene.starRadius * view.focal / c.depth, 3, 2000)
                                 : truncClamp(scene.starRadius * view.zoom, 3, 2000);
  const double p = 1.0 + 0.04 * std::sin(2.0 * scene.realTime);
  fillDisc(renderer, c.x, c.y, R, rgbWithAlpha(scene.starColor, 255));
  UI::strokeCircle(renderer, c.x, c.y, std::min(truncClamp(1.4 * R * p, 0, 2600), 2600), rgbWithAlpha(scene.starColor, 70));
  UI::strokeCircle(renderer, c.x, c.y, std::min(truncClamp(1.9 * R * p, 0, 3200), 3200), rgbWithAlpha(scene.starColor, 34));
}

// Projects every item (anything with x, y, z) and lists their indices far to
// near: perspective by descending depth, the top view by ascending depth
// (larger is nearer there). Equal depths keep their order.
template <typename Item>
std::vector<int> projectFarToNear(const std::vector<Item>& items, const View3D& view, const CameraBasis& basis, int w,
                                  int h, std::vector<ProjectedPoint>& at) {
  at.resize(items.size());
  for (std::size_t i = 0; i < items.size(); ++i)
    at[i] = projectPointWithBasis(items[i].x, items[i].y, items[i].z, w, h, view, basis);
  std::vector<int> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  const bool persp = view.perspective;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const double da = at[static_cast<std::size_t>(a)].depth, db = at[static_cast<std::size_t>(b)].depth;
    return persp ? da > db : da < db;
  });
  return order;
}

// ---- bodies --------------------------------------------------------------------

// The outline of a silhouette grown by `grow` pixels on both half-axes, one
// point for each pixel it crosses, in one colour.
void strokeSilhouette(SDL_Renderer* renderer, const LocalSilhouette& sil, double grow, SDL_Color c) {
  static std::vector<SDL_Point> points;  // scratch, main thread only
  points.clear();
  const double a = sil.a + grow, b = sil.b + grow;
  // Steps short enough that neighbouring points are never a pixel apart.
  const int steps = std::clamp(static_cast<int>(7.0 * std::max(a, b)) + 16, 16, 40000);
  for (int k = 0; k < steps; ++k) {
    const double t = 6.283185307179586 * k / steps;
    const double u = a * std::cos(t), v = b * std::sin(t);
    const double x = sil.cx + u * sil.cos - v * sil.sin, y = sil.cy + u * sil.sin + v * sil.cos;
    if (!(x > -4.0 && x < 1e6 && y > -4.0 && y < 1e6)) continue;
    const SDL_Point q{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
    if (!points.empty() && points.back().x == q.x && points.back().y == q.y) continue;
    if (points.size() > 1 && points.front().x == q.x && points.front().y == q.y) continue;
    points.push_back(q);
  }
  UI::color(renderer, c);
  SDL_RenderDrawPoints(renderer, points.data(), static_cast<int>(points.size()));
}

// A shaded body reaches the window when its silhouette's box does (an
// unbounded silhouette always does).
bool silhouetteOnScreen(const View3D& view, int w, int h, const ProjectedPoint& p, double radius) {
  LocalSilhouette sil;
  if (!localSilhouette(view, w, h, p, radius, sil)) return true;
  const double hw = sil.halfWidth(), hh = sil.halfHeight();
  return sil.cx + hw >= 0.0 && sil.cx - hw <= w && sil.cy + hh >= 0.0 && sil.cy - hh <= h;
}

void drawBodies(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w,
                int h) {
  const std::vector<LocalBody>& bodies = scene.bodies;
  if (bodies.empty()) return;
  const bool persp = view.perspective;
  std::vector<ProjectedPoint> at;
  const std::vector<int> order = projectFarToNear(bodies, view, basis, w, h, at);

  for (const int idx : order) {
    const LocalBody& b = bodies[static_cast<std::size_t>(idx)];
    const ProjectedPoint& p = at[static_cast<std::size_t>(idx)];
    if (persp && (p.behind || !(p.depth > view.nearPlane))) continue;
    // In the 3D view a planet or moon whose centre lies farther out still
    // counts while any of its silhouette reaches the window.
    const bool sphere = b.kind != LocalBodyKind::Station;
    if (offScreen(p, w, h, 200) && !(persp && sphere && silhouetteOnScreen(view, w, h, p, b.radius))) continue;
    if (persp && localHiddenByStar(scene, view, b.x, b.y, b.z)) continue;
    const double k = localDistanceShade(persp, p.depth);
    const SDL_Color disc = fade(b.color[0], b.color[1], b.color[2], 255, k);
    int r = 0;
    bool shaded = false;
    if (!persp) {
      if (b.ringOuter > 0.0) {
        const int inner = std::max(1, truncOr(b.ringInner * view.zoom, 1));
        const int outer = truncOr(b.ringOuter * view.zoom, 1000000);
        if (inner < outer && outer <= 3999)
          for (int j = 0; j < 4; ++j)
            UI::strokeCircle(renderer, p.x, p.y, inner + static_cast<int>((outer - inner) * j / 3.0),
                             fade(b.color[0], b.color[1], b.color[2], static_cast<std::uint8_t>(150.0 - 90.0 * j / 3.0), k));
      }
      if (b.kind == LocalBodyKind::Moon && b.parent >= 0 && b.parent < static_cast<int>(bodies.size())) {
        const int orbit = truncOr(b.orbitRadius * view.zoom, 1000000);
        if (orbit >= 3 && orbit <= 3999) {
          const ProjectedPoint& pp = at[static_cast<std::size_t>(b.parent)];
          UI::strokeCircle(renderer, pp.x, pp.y, orbit, fade(b.color[0], b.color[1], b.color[2], 40, k));
        }
      }
      r = truncClamp(b.radius * view.zoom, 2, 1200);
      fillDisc(renderer, p.x, p.y, r, disc);
    } else {
      r = truncClamp(b.radius * view.focal / p.depth, 2, 1200);
      shaded = sphere && renderBodySphere(renderer, scene, view, basis, w, h, b, p, k);
      if (!shaded) fillDisc(renderer, p.x, p.y, r, disc);
    }
    if (b.dockable) {
      // The ring follows what was drawn: a shaded sphere's silhouette, else
      // the disc. The name goes under it.
      const SDL_Color ring = rgbWithAlpha(LocalRgb{UI::P::green.r, UI::P::green.g, UI::P::green.b}, 150);
      LocalSilhouette sil;
      int nameX = p.x, nameY = p.y + r + 4;
      if (shaded && localSilhouette(view, w, h, p, b.radius, sil) && sil.a < 1200.0) {
        strokeSilhouette(renderer, sil, 3.0, ring);
        nameX = truncOr(sil.cx, -1000000);
        nameY = truncOr(sil.cy + sil.halfHeight() + 4.0, -1000000);
      } else {
        UI::strokeCircle(renderer, p.x, p.y, r + 3, ring);
      }
      const double dx = scene.position[0] - b.x, dy = scene.position[1] - b.y, dz = scene.position[2] - b.z;
      const bool near = dx * dx + dy * dy + dz * dz < 220.0 * 220.0;
      if (b.kind != LocalBodyKind::Moon && (r > 3 || near) && !b.name.empty())
        localMarkerText(renderer, scene, view, basis, w, h, nameX - UI::textWidth(b.name, 1) / 2, nameY, b.name,
                        UI::P::muted);
    }
  }
}

// ---- rocks ---------------------------------------------------------------------

void drawRocks(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w,
               int h) {
  const std::vector<LocalRock>& rocks = scene.rocks;
  if (rocks.empty()) return;
  const bool persp = view.perspective;
  std::vector<ProjectedPoint> at;
  const std::vector<int> order = projectFarToNear(rocks, view, basis, w, h, at);
  for (const int idx : order) {
    const LocalRock& rock = rocks[static_cast<std::size_t>(idx)];
    if (rock.destroyed) continue;
    const ProjectedPoint& p = at[static_cast<std::size_t>(idx)];
    if (persp && (p.behind || !(p.depth > view.nearPlane))) continue;
    if (offScreen(p, w, h, 100)) continue;
    if (persp && localHidden(scene, view, rock.x, rock.y, rock.z)) continue;
    const double q = rock.breakTimer > 0.0 ? std::min(1.0, rock.breakTimer / 1.1) : 0.0;
    double k = localDistanceShade(persp, p.depth);
    int r = persp ? truncClamp(rock.radius * view.focal / p.depth, 1, 400) : truncClamp(rock.radius * view.zoom, 1, 400);
    // In perspective the lit rock shader draws it; a refusal, and the top
    // view, get the flat disc.
    const bool lit = persp && renderRockLit(renderer, scene, view, basis, w, h, rock, p, k, static_cast<unsigned>(idx), q);
    if (!lit && q > 0.0) {
      r = static_cast<int>(r * (0.9 * q + 1.0));
      k *= 1.0 - q * q;
    }
    if (!lit && persp && scene.hasStar) {
      const double px = rock.x, py = rock.y, pz = rock.z;
      const double vx = scene.position[0] - px, vy = scene.position[1] - py, vz = scene.position[2] - pz;
      const double pl = std::sqrt(px * px + py * py + pz * pz), vl = std::sqrt(vx * vx + vy * vy + vz * vz);
      if (pl >= 1e-9 && vl >= 1e-9) k *= ((-(px * vx + py * vy + pz * vz)) / (pl * vl) * 0.5 + 0.5) * 0.72 + 0.28;
    }
    if (!lit) fillDisc(renderer, p.x, p.y, r, fade(rock.color[0], rock.color[1], rock.color[2], 255, k));
    if (idx == scene.miningRock) {
      UI::strokeCircle(renderer, p.x, p.y, r + 4, SDL_Color{245, 191, 78, 255});
      UI::strokeCircle(renderer, p.x, p.y, r + 8, SDL_Color{245, 191, 78, 110});
    }
  }
}

}  // namespace

LocalWorkingCamera localWorkingCamera(const LocalScene& scene, const View3D& view, const CameraBasis& basis) {
  LocalWorkingCamera c{view, basis};
  const double s = scene.shake;
  const double t = scene.realTime;
  if (view.perspective) {
    if (!(s > 0.0)) return c;
    const double F = std::max(view.focal, 1.0);
    const double a = std::sin(90.0 * t) * s / F, b = std::cos(70.0 * t) * s / F;
    // The shaken forward, then the same orthonormal frame as the ship's own
    // (forward normalised, up made square to it, right = forward x up).
    double f[3];
    for (int i = 0; i < 3; ++i) f[i] = basis.forward[i] + a * basis.right[i] + b * basis.up[i];
    c.basis = shipCameraBasis(f, basis.up);
    return c;
  }
  c.basis = CameraBasis{};
  c.basis.cosYaw = std::cos(view.yaw), c.basis.sinYaw = std::sin(view.yaw);
  c.basis.cosPitch = std::cos(view.pitch), c.basis.sinPitch = std::sin(view.pitch);
  if (s > 0.0) {
    const double Z = std::max(view.zoom, 1e-6);
    c.view.x += std::sin(90.0 * t) * s / Z;
    c.view.y -= std::cos(70.0 * t) * s / Z;
  }
  return c;
}

bool localHiddenByStar(const LocalScene& scene, const View3D& view, double x, double y, double z) {
  if (!view.perspective || !scene.hasStar) return false;
  const double R = scene.starRadius;
  const double ex = view.x, ey = view.y, ez = view.z;
  const double dx = x - ex, dy = y - ey, dz = z - ez;
  const double d2 = dx * dx + dy * dy + dz * dz;
  if (d2 < 1e-12) return false;
  const double c = ex * ex + ey * ey + ez * ez - R * R;
  if (c < 0.0) return true;  // the eye is inside the star
  const double dl = std::sqrt(d2);
  const double b = (dx * ex + dy * ey + dz * ez) / dl;
  const double disc = b * b - c;
  if (!(disc >= 0.0)) return false;
  const double t = -b - std::sqrt(disc);
  return t > 1e-4 && dl > t;
}

bool localHiddenByBody(const LocalScene& scene, const View3D& view, double x, double y, double z) {
  if (!view.perspective) return false;
  const double ex = view.x, ey = view.y, ez = view.z;
  const double dx = x - ex, dy = y - ey, dz = z - ez;
  const double dd = dx * dx + dy * dy + dz * dz;
  if (dd < 1e-12) return false;
  for (const LocalBody& b : scene.bodies) {
    // The eye at E, the point at E + d: the sphere is met at the parameter
    // s = (-q - sqrt(q^2 - dd c)) / dd along d, q = d.(E - B), c = |E - B|^2 - R^2;
    // the point hides when 0 < s < 1. An eye inside the sphere sees out (the
    // shader draws nothing of it from there).
    const double ox = ex - b.x, oy = ey - b.y, oz = ez - b.z;
    const double c = ox * ox + oy * oy + oz * oz - b.radius * b.radius;
    const double q = dx * ox + dy * oy + dz * oz;
    if (!(c > 0.0) || !(q < 0.0)) continue;
    const double disc = q * q - dd * c;
    if (!(disc >= 0.0)) continue;
    const double s = (-q - std::sqrt(disc)) / dd;
    if (s < 1.0 && s * std::sqrt(dd) > 1e-4) return true;
  }
  return false;
}

bool localHidden(const LocalScene& scene, const View3D& view, double x, double y, double z) {
  return localHiddenByStar(scene, view, x, y, z) || localHiddenByBody(scene, view, x, y, z);
}

bool localOverStar(const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h, int x0,
                   int y0, int x1, int y1) {
  if (!scene.hasStar) return false;
  if (view.perspective && !(dot3(basis.forward, -view.x, -view.y, -view.z) > view.nearPlane)) return false;
  const ProjectedPoint c = projectPointWithBasis(0.0, 0.0, 0.0, w, h, view, basis);
  const int R = view.perspective ? truncClamp(scene.starRadius * view.focal / c.depth, 3, 2000)
                                 : truncClamp(scene.starRadius * view.zoom, 3, 2000);
  const double nx = std::clamp(static_cast<double>(c.x), static_cast<double>(x0), static_cast<double>(x1));
  const double ny = std::clamp(static_cast<double>(c.y), static_cast<double>(y0), static_cast<double>(y1));
  return (nx - c.x) * (nx - c.x) + (ny - c.y) * (ny - c.y) <= static_cast<double>(R) * R;
}

void localMarkerText(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis,
                     int w, int h, int x, int y, const std::string& text, SDL_Color c) {
  const std::string shown = I18N::tr(text);
  if (localOverStar(scene, view, basis, w, h, x - 1, y - 1, x + UI::textWidthRaw(UI::alreadyTranslated(shown), 1) + 1,
                   y + 8)) {
    const SDL_Color dark{8, 10, 18, 235};
    for (int oy = -1; oy <= 1; ++oy)
      for (int ox = -1; ox <= 1; ++ox)
        if (ox != 0 || oy != 0) UI::drawTextRaw(renderer, x + ox, y + oy, UI::alreadyTranslated(shown), dark, 1);
  }
  UI::drawTextRaw(renderer, x, y, UI::alreadyTranslated(shown), c, 1);
}

double localDistanceShade(bool perspective, double depth) {
  const double d = std::fabs(depth);
  if (perspective) return std::clamp(1.15 - d / 1700.0, 0.3, 1.0);
  return std::max(0.25, 1.0 - d / 130.0);
}

void renderLocalWorld(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                      const CameraBasis& basis, int w, int h) {
  if (renderer == nullptr || w < 1 || h < 1) return;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  const LocalWorkingCamera cam = localWorkingCamera(scene, view, basis);
  if (cam.view.perspective) {
    if (scene.nebulaDensity > 0.0) renderNebula(renderer, scene, cam.view, cam.basis, w, h);
    drawStarField(renderer, game, scene, cam.view, cam.basis, w, h);
  } else {
    drawFlatBackdrop(renderer, scene, cam.view, cam.basis, w, h);
  }
  drawStar(renderer, scene, cam.view, cam.basis, w, h);
  drawBodies(renderer, scene, cam.view, cam.basis, w, h);
  drawRocks(renderer, scene, cam.view, cam.basis, w, h);
  // Salvage, effects, craft, shots, links, the beam and sight markers are
  // drawn by renderLocalScene over this.
}

void renderLocalScene(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                      const CameraBasis& basis, int w, int h) {
  if (renderer == nullptr || w < 1 || h < 1) return;
  renderLocalWorld(renderer, game, scene, view, basis, w, h);
  const LocalWorkingCamera cam = localWorkingCamera(scene, view, basis);
  localDrawWorldLayers(renderer, game, scene, cam.view, cam.basis, w, h);
  localDrawHud(renderer, game, scene, cam.view, cam.basis, w, h);
}
