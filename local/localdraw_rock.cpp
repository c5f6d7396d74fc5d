// The lit rock shader: one minable rock as a ray-traced, star-lit sphere
// with a lumpy outline, a mottled surface and a glint by its class; while it
// breaks, ten fragments that fly apart on a Fibonacci sphere, glow hot at
// their broken edges and fade out one by one. Like the body shader it works
// at half the window's resolution, one view ray per texel from the eye, on a
// streaming texture of its own, and shades only the rock's rectangle.
//
// A row at a time: the rays, then the hits gathered into lanes, then the
// surface of every hit with the sines taken over all lanes at once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "text/wide_build.h"

#include "local/localdraw.h"
#include "local/localdraw_shader.h"
#include "local/shade_lanes.h"

namespace {

ShaderTexture rockTexture;

constexpr int kFragments = 10;

// Truncated and held to 0..255; NaN counts 0.
inline int byteOf(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  return static_cast<int>(v);
}

// Everything one call needs, fixed before the first texel.
struct RockCall {
  // The camera: the eye and the ray frame.
  double Cx, Cy, Cz;
  double Fx, Fy, Fz, Rx, Ry, Rz, Ux, Uy, Uz;
  double f, w, h;
  // The rock.
  double Bx, By, Bz, R, R2;
  double s, cosPsi, sinPsi;
  double r, g, b, gloss, k;
  // Glint colours (0.28 c + 183.6) and, while breaking, the hot tint 0.5 gamma c.
  double glR, glG, glB;
  // The star.
  bool hasStar, eyeInStar;
  double CC, starC;  // |eye|^2 and |eye|^2 - starRadius^2
  // Where the outline cannot cut: the ray passes the centre within 0.75 R.
  double innerSq;
  // Breaking.
  bool breaking;
  double gamma, hotR, hotG, hotB, hotTintR, hotTintG, hotTintB;
  double dx[kFragments], dy[kFragments], dz[kFragments];  // unit directions
  double cx[kFragments], cy[kFragments], cz[kFragments];  // centres
  double vis[kFragments];
  int shown[kFragments];  // fragments with a visibility above 0.004
  int shownCount;
  // For each fragment the other nine, nearest direction first: the ones most
  // likely to outscore it on its own sphere are tried first.
  int nearest[kFragments][kFragments - 1];
  // The texel rectangle, exclusive ends.
  int x0, y0, x1, y1;
};

// The call's constants and rectangle; false for a refusal.
bool prepareRock(const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h,
                 const LocalRock& rock, const ProjectedPoint& centre, double brightness, unsigned int seed,
                 double breakProgress, RockCall& c) {
  const double R = rock.radius;
  if (!(R > 0.0) || w < 1 || h < 1 || centre.behind || !centre.finite || !(centre.depth > view.nearPlane))
    return false;
  const double f = std::max(view.focal, 1.0);
  const double pr = f * R / centre.depth;
  if (!(pr >= 5.0)) return false;

  const double p = breakProgress > 0.0 ? std::min(breakProgress, 1.0) : 0.0;  // NaN counts 0
  const double spread = p > 0.0 ? std::pow(p, 1.25) : 0.0;
  const double u = 1.1 + 1.35 * spread;
  const double E = pr * u + 3.0;
  const int tw = (w + 1) / 2, th = (h + 1) / 2;
  // In doubles first, so a far-off centre cannot overflow an int.
  const double fx0 = std::floor((centre.x - E) / 2.0), fy0 = std::floor((centre.y - E) / 2.0);
  const double fx1 = std::ceil((centre.x + E) / 2.0) + 1.0, fy1 = std::ceil((centre.y + E) / 2.0) + 1.0;
  c.x0 = static_cast<int>(std::clamp(fx0, 0.0, static_cast<double>(tw)));
  c.y0 = static_cast<int>(std::clamp(fy0, 0.0, static_cast<double>(th)));
  c.x1 = static_cast<int>(std::clamp(fx1, 0.0, static_cast<double>(tw)));
  c.y1 = static_cast<int>(std::clamp(fy1, 0.0, static_cast<double>(th)));
  if (c.x1 <= c.x0 || c.y1 <= c.y0) return false;

  c.Cx = view.x, c.Cy = view.y, c.Cz = view.z;
  c.Fx = basis.forward[0], c.Fy = basis.forward[1], c.Fz = basis.forward[2];
  c.Rx = basis.right[0], c.Ry = basis.right[1], c.Rz = basis.right[2];
  c.Ux = basis.up[0], c.Uy = basis.up[1], c.Uz = basis.up[2];
  c.f = f, c.w = w, c.h = h;
  c.Bx = rock.x, c.By = rock.y, c.Bz = rock.z;
  c.R = R, c.R2 = R * R;
  c.s = 0.618033989 * seed + 0.31 * rock.orbitAngle + 0.13 * R;
  c.cosPsi = std::cos(rock.spinAngle), c.sinPsi = std::sin(rock.spinAngle);
  c.r = rock.color[0], c.g = rock.color[1], c.b = rock.color[2];
  c.gloss = rock.gloss;
  c.k = std::isfinite(brightness) ? brightness : 0.0;
  c.glR = 0.28 * c.r + 183.6, c.glG = 0.28 * c.g + 183.6, c.glB = 0.28 * c.b + 183.6;
  c.hasStar = scene.hasStar && scene.starRadius > 0.0;
  c.CC = c.Cx * c.Cx + c.Cy * c.Cy + c.Cz * c.Cz;
  c.starC = c.CC - scene.starRadius * scene.starRadius;
  c.eyeInStar = c.hasStar && c.starC < 0.0;
  // Rl = R (0.9 + 0.1 (sin sin + 0.5 sin)) is at least 0.75 R; a hair less
  // here keeps a texel on that line with the sines taken.
  c.innerSq = 0.7499 * R * 0.7499 * R;

  c.breaking = p > 0.0;
  c.shownCount = 0;
  if (c.breaking) {
    c.gamma = std::exp(-4.0 * p);
    c.hotR = 255.0 * c.gamma, c.hotG = 145.0 * c.gamma, c.hotB = 45.0 * c.gamma;
    c.hotTintR = 0.5 * c.gamma * c.r, c.hotTintG = 0.5 * c.gamma * c.g, c.hotTintB = 0.5 * c.gamma * c.b;
    for (int i = 0; i < kFragments; ++i) {
      const double zi = 1.0 - (2.0 * i + 1.0) / 10.0;
      const double rho = std::sqrt(1.0 - zi * zi);
      const double theta = 2.39996322973 * i + c.s;
      c.dx[i] = rho * std::cos(theta), c.dy[i] = rho * std::sin(theta), c.dz[i] = zi;
      const double hv = 43758.5453 * std::sin(3.7 * c.s + 17.13 * i);
      const double phi = hv - std::floor(hv);
      const double reach = 1.35 * R * spread;
      c.cx[i] = c.Bx + c.dx[i] * (0.45 + 0.55 * phi) * reach;
      c.cy[i] = c.By + c.dy[i] * (0.45 + 0.55 * phi) * reach;
      c.cz[i] = c.Bz + c.dz[i] * (0.45 + 0.55 * phi) * reach;
      const double eta = 0.3 + 0.35 * phi;
      const double fadeOut = eta >= p ? 1.0 : std::max(0.0, 1.0 - (p - eta) / (1.0 - eta));
      const double ex = c.Cx - c.cx[i], ey = c.Cy - c.cy[i], ez = c.Cz - c.cz[i];
      const double el = std::sqrt(std::max(ex * ex + ey * ey + ez * ez, 1e-12));
      const double facing = (ex * c.dx[i] + ey * c.dy[i] + ez * c.dz[i]) / el;
      c.vis[i] = facing < -0.8 ? 0.0 : fadeOut;
      if (c.vis[i] > 0.004) c.shown[c.shownCount++] = i;
    }
    for (int i = 0; i < kFragments; ++i) {
      int* order = c.nearest[i];
      int k = 0;
      for (int o = 0; o < kFragments; ++o)
        if (o != i) order[k++] = o;
      const auto closeness = [&](int o) { return c.dx[i] * c.dx[o] + c.dy[i] * c.dy[o] + c.dz[i] * c.dz[o]; };
      std::stable_sort(order, order + (kFragments - 1), [&](int a, int b) { return closeness(a) > closeness(b); });
    }
  }
  return true;
}

// The working lanes of one row, grown to the widest row once. Main thread only.
struct RockLanes {
  // Every texel of the row: its ray, and for an intact rock the hit distance
  // (below 0 for a miss) and the discriminant.
  std::vector<double> vx, vy, vz, t, disc;
  // The hits of the row, gathered: texel column, ray, distance, discriminant,
  // centre of the sphere hit, alpha and edge.
  std::vector<int> col;
  std::vector<double> hvx, hvy, hvz, ht, hdisc, hcx, hcy, hcz, halpha, hedge;
  // Per hit: the sine arguments (then the sines) and the texel made.
  std::vector<double> s0, s1, s2, s3, s4, s5, s6, s7, nx, ny, nz;
  // The hits where the outline can cut, and their outline sines.
  std::vector<int> rim;
  std::vector<double> r0, r1, r2;
  // Breaking: every shown fragment's distance and discriminant per texel,
  // one row of lanes after another.
  std::vector<double> ft, fdisc;
  std::vector<std::uint32_t> out;

  void fit(int n) {
    const auto size = static_cast<std::size_t>(n);
    if (vx.size() >= size) return;
    for (auto* v : {&vx, &vy, &vz, &t, &disc, &hvx, &hvy, &hvz, &ht, &hdisc, &hcx, &hcy, &hcz, &halpha, &hedge, &s0,
                    &s1, &s2, &s3, &s4, &s5, &s6, &s7, &nx, &ny, &nz, &r0, &r1, &r2})
      v->resize(size);
    col.resize(size);
    rim.resize(size);
    ft.resize(size * kFragments);
    fdisc.resize(size * kFragments);
    out.resize(size);
  }
};

RockLanes& rockLanes() {
  static RockLanes lanes;
  return lanes;
}

// The rays of texels x0..x1-1 of row i, and their meeting with the whole rock.
WIDE_BUILD void rowRays(const RockCall& c, int i, RockLanes& L) {
  const int n = c.x1 - c.x0;
  // Locals, so the compiler knows the stores below leave them alone.
  const double Fx = c.Fx, Fy = c.Fy, Fz = c.Fz, Rx = c.Rx, Ry = c.Ry, Rz = c.Rz, Ux = c.Ux, Uy = c.Uy, Uz = c.Uz;
  const double f = c.f, halfW = 0.5 * c.w, first = c.x0;
  const double sy = -(2.0 * i + 0.5 - 0.5 * c.h) / f;
  double* __restrict vx = L.vx.data();
  double* __restrict vy = L.vy.data();
  double* __restrict vz = L.vz.data();
  double* __restrict t = L.t.data();
  double* __restrict disc = L.disc.data();
  const double ox = c.Cx - c.Bx, oy = c.Cy - c.By, oz = c.Cz - c.Bz;
  const double q = ox * ox + oy * oy + oz * oz - c.R2;
  for (int j = 0; j < n; ++j) {
    const double sx = (2.0 * (first + j) + 0.5 - halfW) / f;
    double x = Fx + Rx * sx + Ux * sy;
    double y = Fy + Ry * sx + Uy * sy;
    double z = Fz + Rz * sx + Uz * sy;
    const double l = std::sqrt(x * x + y * y + z * z);
    const double inv = l > 0.0 ? 1.0 / l : 1.0;
    x *= inv, y *= inv, z *= inv;
    vx[j] = x, vy[j] = y, vz[j] = z;
    const double bb = x * ox + y * oy + z * oz;
    const double d = bb * bb - q;
    disc[j] = d;
    t[j] = d >= 0.0 ? -bb - std::sqrt(std::max(d, 0.0)) : -1.0;
  }
}

// The hits of a row, lane by lane: where to read them and which texel
// column each one is.
struct HitLanes {
  const double *vx, *vy, *vz, *t, *disc, *cx, *cy, *cz, *alpha, *edge;
  const int* col;  // null: the hits are the columns first, first + 1, ...
  int first, count;
};

// The intact rock's hits on a row: rays that meet a sphere in front of the
// eye form one run of columns, read in place. A texel inside the run that
// misses after all (rounding at the rim) is left clear by the shading.
HitLanes intactHits(const RockCall& c, RockLanes& L) {
  const int n = c.x1 - c.x0;
  const double* t = L.t.data();
  int first = 0, last = n - 1;
  while (first < n && !(t[first] > 0.0)) ++first;
  while (last > first && !(t[last] > 0.0)) --last;
  const int count = first < n ? last - first + 1 : 0;
  const std::size_t f = static_cast<std::size_t>(first < n ? first : 0);
  return HitLanes{L.vx.data() + f, L.vy.data() + f, L.vz.data() + f, L.t.data() + f, L.disc.data() + f,
                  L.hcx.data(),    L.hcy.data(),    L.hcz.data(),    L.halpha.data(), L.hedge.data(),
                  nullptr,         first,           count};
}

// Where every ray of the row meets one fragment's sphere: the distance
// (below 0 for a miss) and the discriminant. Restrict parameters, so the
// compiler takes the lanes without checking the arrays against each other.
__attribute__((always_inline)) inline void sphereLanes(const double* __restrict vx, const double* __restrict vy,
                                                       const double* __restrict vz, double* __restrict t,
                                                       double* __restrict disc, double ox, double oy, double oz,
                                                       double q, int n) {
  for (int j = 0; j < n; ++j) {
    const double bb = vx[j] * ox + vy[j] * oy + vz[j] * oz;
    const double d = bb * bb - q;
    disc[j] = d;
    t[j] = d >= 0.0 ? -bb - std::sqrt(std::max(d, 0.0)) : -1.0;
  }
}

// Every shown fragment's sphere against the row's rays.
WIDE_BUILD void fragmentRays(const RockCall& c, RockLanes& L, int n) {
  const auto stride = static_cast<std::size_t>(n);
  for (int m = 0; m < c.shownCount; ++m) {
    const int i = c.shown[m];
    const double ox = c.Cx - c.cx[i], oy = c.Cy - c.cy[i], oz = c.Cz - c.cz[i];
    const double q = ox * ox + oy * oy + oz * oz - c.R2;
    sphereLanes(L.vx.data(), L.vy.data(), L.vz.data(), L.ft.data() + stride * static_cast<std::size_t>(m),
                L.fdisc.data() + stride * static_cast<std::size_t>(m), ox, oy, oz, q, n);
  }
}

// Gathers the row's hits on the fragments: the nearest fragment hit on its
// own face (its direction scores highest at the local normal) wins; equal
// distances go to the lower index. The spheres a ray meets are tried
// nearest first, so the first one hit on its own face is the one.
HitLanes fragmentHits(const RockCall& c, RockLanes& L) {
  const int n = c.x1 - c.x0;
  fragmentRays(c, L, n);
  const auto stride = static_cast<std::size_t>(n);
  int hits = 0;
  for (int j = 0; j < n; ++j) {
    const auto jj = static_cast<std::size_t>(j);
    const double vx = L.vx[jj], vy = L.vy[jj], vz = L.vz[jj];
    // The spheres this ray meets in front of the eye, in fragment order.
    int met[kFragments];
    double tMet[kFragments];
    int count = 0;
    for (int m = 0; m < c.shownCount; ++m) {
      const double t = L.ft[stride * static_cast<std::size_t>(m) + jj];
      if (!(t > 0.0)) continue;
      // Kept nearest first; an equal distance stays behind the lower index.
      int k = count++;
      for (; k > 0 && tMet[k - 1] > t; --k) met[k] = met[k - 1], tMet[k] = tMet[k - 1];
      met[k] = m, tMet[k] = t;
    }
    int best = -1;
    double tBest = 0.0, edgeBest = 0.0;
    for (int tried = 0; tried < count && best < 0; ++tried) {
      const int m = met[tried];
      const int i = c.shown[m];
      const double t = tMet[tried];
      const double nx = (c.Cx + t * vx - c.cx[i]) / c.R;
      const double ny = (c.Cy + t * vy - c.cy[i]) / c.R;
      const double nz = (c.Cz + t * vz - c.cz[i]) / c.R;
      const double own = c.dx[i] * nx + c.dy[i] * ny + c.dz[i] * nz;
      double second = -HUGE_VAL;
      bool largest = true;
      for (int r = 0; r < kFragments - 1 && largest; ++r) {
        const int o = c.nearest[i][r];
        const double score = c.dx[o] * nx + c.dy[o] * ny + c.dz[o] * nz;
        // Ties go to the lower index.
        if (o < i ? score >= own : score > own) largest = false;
        second = std::max(second, score);
      }
      if (!largest) continue;
      const double margin = (own - second) / 0.13;
      best = m, tBest = t;
      edgeBest = margin < 1.0 ? 1.0 - margin : 0.0;
    }
    if (best < 0) continue;
    const int i = c.shown[best];
    const auto k = static_cast<std::size_t>(hits++);
    L.col[k] = j;
    L.hvx[k] = vx, L.hvy[k] = vy, L.hvz[k] = vz;
    L.ht[k] = tBest, L.hdisc[k] = L.fdisc[stride * static_cast<std::size_t>(best) + jj];
    L.hcx[k] = c.cx[i], L.hcy[k] = c.cy[i], L.hcz[k] = c.cz[i];
    L.halpha[k] = c.vis[i], L.hedge[k] = edgeBest;
  }
  return HitLanes{L.hvx.data(),  L.hvy.data(), L.hvz.data(),    L.ht.data(),     L.hdisc.data(), L.hcx.data(),
                  L.hcy.data(),  L.hcz.data(), L.halpha.data(), L.hedge.data(), L.col.data(),   0,
                  hits};
}

// The unit normal at every hit: restrict parameters, so the compiler takes
// the lanes without checking the arrays against each other.
__attribute__((always_inline)) inline void hitNormals(const double* __restrict t, const double* __restrict vx,
                                                      const double* __restrict vy, const double* __restrict vz,
                                                      const double* __restrict cx, const double* __restrict cy,
                                                      const double* __restrict cz, double* __restrict NX,
                                                      double* __restrict NY, double* __restrict NZ, double Cx,
                                                      double Cy, double Cz, double R, int n) {
  for (int h = 0; h < n; ++h) {
    NX[h] = (Cx + t[h] * vx[h] - cx[h]) / R;
    NY[h] = (Cy + t[h] * vy[h] - cy[h]) / R;
    NZ[h] = (Cz + t[h] * vz[h] - cz[h]) / R;
  }
}

// The eight sine arguments of every hit: the outline's three and the
// surface's five, in the normal turned by the spin.
__attribute__((always_inline)) inline void hitPhases(const double* __restrict NX, const double* __restrict NY,
                                                     const double* __restrict NZ, double* __restrict s0,
                                                     double* __restrict s1, double* __restrict s2,
                                                     double* __restrict s3, double* __restrict s4,
                                                     double* __restrict s5, double* __restrict s6,
                                                     double* __restrict s7, double cosPsi, double sinPsi, double s,
                                                     int n) {
  const double s13 = 1.3 * s, s21 = 2.1 * s, s3x = 3.0 * s, s17 = 1.7 * s;
  for (int h = 0; h < n; ++h) {
    const double nx = NX[h], ny = NY[h], nz = NZ[h];
    const double V = nx * cosPsi - ny * sinPsi, W = nx * sinPsi + ny * cosPsi;
    s0[h] = 5.0 * V + s;
    s1[h] = 6.0 * W - s13;
    s2[h] = 7.0 * nz + s21;
    s3[h] = 9.0 * V + s;
    s4[h] = 8.0 * W - s;
    s5[h] = s3x + 15.0 * V;
    s6[h] = 17.0 * W - s17;
    s7[h] = 16.0 * nz + s;
  }
}

WIDE_BUILD void shadeHits(const RockCall& c, const HitLanes& H, RockLanes& L) {
  const int n = H.count;
  const double* vx = H.vx;
  const double* vy = H.vy;
  const double* vz = H.vz;
  const double* t = H.t;
  double *s0 = L.s0.data(), *s1 = L.s1.data(), *s2 = L.s2.data(), *s3 = L.s3.data(), *s4 = L.s4.data();
  double *s5 = L.s5.data(), *s6 = L.s6.data(), *s7 = L.s7.data();
  double *NX = L.nx.data(), *NY = L.ny.data(), *NZ = L.nz.data();
  const double Cx = c.Cx, Cy = c.Cy, Cz = c.Cz, R = c.R;
  hitNormals(t, vx, vy, vz, H.cx, H.cy, H.cz, NX, NY, NZ, Cx, Cy, Cz, R, n);
  hitPhases(NX, NY, NZ, s0, s1, s2, s3, s4, s5, s6, s7, c.cosPsi, c.sinPsi, c.s, n);

  // The outline's three sines only where it can cut: its radius is at least
  // 0.75 R, so a ray passing the centre nearer than that is never dropped.
  const double* __restrict disc = H.disc;
  int* __restrict rim = L.rim.data();
  double* __restrict r0 = L.r0.data();
  double* __restrict r1 = L.r1.data();
  double* __restrict r2 = L.r2.data();
  const double R2 = c.R2, innerSq = c.innerSq;
  int rims = 0;
  for (int h = 0; h < n; ++h) {
    if (!(R2 - disc[h] > innerSq)) continue;
    rim[rims] = h;
    r0[rims] = s0[h], r1[rims] = s1[h], r2[rims] = s2[h];
    ++rims;
  }
  sinLanes(r0, rims);
  sinLanes(r1, rims);
  sinLanes(r2, rims);
  for (int m = 0; m < rims; ++m) s0[rim[m]] = r0[m], s1[rim[m]] = r1[m], s2[rim[m]] = r2[m];
  sinLanes(s3, n);
  sinLanes(s4, n);
  sinLanes(s5, n);
  sinLanes(s6, n);
  sinLanes(s7, n);

  const double* __restrict alpha = H.alpha;
  const double* __restrict edge = H.edge;
  std::uint32_t* __restrict out = L.out.data();
  const double starC = c.starC;
  const double inv11 = 1.0 / 1.1;
  const bool star = c.hasStar, glossy = c.gloss > 0.0;
  const double gloss = c.gloss, r = c.r, g = c.g, b = c.b, k = c.k;
  const double glR = c.glR, glG = c.glG, glB = c.glB;
  // All 0 for an intact rock, whose edge is 0 too.
  const double hotR = c.breaking ? c.hotR : 0.0, hotG = c.breaking ? c.hotG : 0.0, hotB = c.breaking ? c.hotB : 0.0;
  const double tintR = c.breaking ? c.hotTintR : 0.0, tintG = c.breaking ? c.hotTintG : 0.0;
  const double tintB = c.breaking ? c.hotTintB : 0.0;
  for (int h = 0; h < n; ++h) {
    // The lumpy outline: dropped where the ray passes the centre farther
    // than the outline's radius in that direction.
    const double off = R2 - disc[h];
    const double Rl = R * (0.9 + 0.1 * (s0[h] * s1[h] + 0.5 * s2[h]));
    const bool missed = !(t[h] > 0.0);
    bool dropped = missed | ((off > innerSq) & (off > Rl * Rl));
    // The star in front.
    const double bs = vx[h] * Cx + vy[h] * Cy + vz[h] * Cz;
    const double sd = bs * bs - starC;
    const double tS = -bs - std::sqrt(std::max(sd, 0.0));
    dropped = dropped | (star & (sd >= 0.0) & (tS > 1e-4) & (tS < t[h]));
    // The light of the star at the origin.
    const double Hx = Cx + t[h] * vx[h], Hy = Cy + t[h] * vy[h], Hz = Cz + t[h] * vz[h];
    const double Hl = std::sqrt(Hx * Hx + Hy * Hy + Hz * Hz);
    const bool lit = Hl > 1e-9;
    const double invHl = 1.0 / Hl;
    const double a = lit ? -(Hx * NX[h] + Hy * NY[h] + Hz * NZ[h]) * invHl : 1.0;
    const double m = (0.1 + a) * inv11;
    const double ell = lit ? (m < 0.0 ? 0.13 : (m > 1.0 ? 1.0 : 0.13 + 0.87 * m)) : 1.0;
    // The surface, darker toward a broken edge.
    const double A = s3[h] * s4[h];
    const double B = 0.5 * s5[h] * s6[h] * s7[h] + 0.5;
    const double B2 = B * B;
    const double tone = (0.8 + 0.2 * A) * (1.0 - 0.55 * (B2 * B2)) * (1.0 - 0.5 * edge[h]);
    // The glint about the half vector between the star and the eye.
    const double hx = -Hx * invHl - vx[h], hy = -Hy * invHl - vy[h], hz = -Hz * invHl - vz[h];
    const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    const double sigma = hl > 1e-9 ? (NX[h] * hx + NY[h] * hy + NZ[h] * hz) / hl : 0.0;
    const double p2 = sigma * sigma, p4 = p2 * p2, p8 = p4 * p4;
    const bool glints = glossy & (a > 0.0) & lit & (sigma > 0.0);
    const double glint = glints ? p8 * p8 * p8 * gloss * ell : 0.0;
    const double red = r * tone * ell + glR * glint + (hotR * edge[h] + tintR);
    const double green = g * tone * ell + glG * glint + (hotG * edge[h] + tintG);
    const double blue = b * tone * ell + glB * glint + (hotB * edge[h] + tintB);
    const auto byte = [](double v) {
      return static_cast<std::uint32_t>(static_cast<int>(v > 0.0 ? (v < 255.0 ? v : 255.0) : 0.0));
    };
    const std::uint32_t texel =
        byte(255.0 * alpha[h]) << 24 | byte(red * k) << 16 | byte(green * k) << 8 | byte(blue * k);
    out[h] = dropped ? 0u : texel;
  }
}

// The texels a call wrote that are not clear: how many, and their box
// (exclusive ends; empty when there are none).
struct RockSeen {
  int drawn = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Shades the call's rectangle; rowAt(i) points at texel (c.x0, i).
template <class RowAt>
RockSeen shadeRock(const RockCall& c, RowAt rowAt) {
  RockSeen seen{0, c.x1, c.y1, c.x0, c.y0};
  const int n = c.x1 - c.x0;
  if (c.eyeInStar) {
    for (int i = c.y0; i < c.y1; ++i) std::fill(rowAt(i), rowAt(i) + n, 0u);
    return RockSeen{};
  }
  RockLanes& L = rockLanes();
  L.fit(n);
  if (!c.breaking) {
    // Every hit of the intact rock is on the one sphere, opaque, no edge.
    const auto lanes = static_cast<std::ptrdiff_t>(n);
    std::fill(L.hcx.begin(), L.hcx.begin() + lanes, c.Bx);
    std::fill(L.hcy.begin(), L.hcy.begin() + lanes, c.By);
    std::fill(L.hcz.begin(), L.hcz.begin() + lanes, c.Bz);
    std::fill(L.halpha.begin(), L.halpha.begin() + lanes, 1.0);
    std::fill(L.hedge.begin(), L.hedge.begin() + lanes, 0.0);
  }
  for (int i = c.y0; i < c.y1; ++i) {
    std::uint32_t* row = rowAt(i);
    std::fill(row, row + n, 0u);
    rowRays(c, i, L);
    const HitLanes hits = c.breaking ? fragmentHits(c, L) : intactHits(c, L);
    if (hits.count == 0) continue;
    shadeHits(c, hits, L);
    int first = n, last = -1;
    for (int k = 0; k < hits.count; ++k) {
      const std::uint32_t texel = L.out[static_cast<std::size_t>(k)];
      if (texel == 0u) continue;
      const int j = hits.col != nullptr ? hits.col[k] : hits.first + k;
      row[j] = texel;
      ++seen.drawn;
      first = std::min(first, j), last = std::max(last, j);
    }
    if (last < 0) continue;
    seen.x0 = std::min(seen.x0, c.x0 + first), seen.x1 = std::max(seen.x1, c.x0 + last + 1);
    seen.y0 = std::min(seen.y0, i), seen.y1 = std::max(seen.y1, i + 1);
  }
  return seen.drawn > 0 ? seen : RockSeen{};
}

}  // namespace

void releaseRockShaderTexture() { rockTexture.release(); }

bool shadeRockTexels(const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h,
                     const LocalRock& rock, const ProjectedPoint& centre, double brightness, unsigned int seed,
                     double breakProgress, std::uint32_t* texels, int pitchBytes, RockTexels& out) {
  out = RockTexels{};
  RockCall c{};
  if (texels == nullptr ||
      !prepareRock(scene, view, basis, w, h, rock, centre, brightness, seed, breakProgress, c))
    return false;
  out.x0 = c.x0, out.y0 = c.y0, out.x1 = c.x1, out.y1 = c.y1;
  out.drawn = shadeRock(c, [&](int i) {
                return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(texels) +
                                                        static_cast<long>(i) * pitchBytes) +
                       c.x0;
              }).drawn;
  return true;
}

bool renderRockLit(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis,
                   int w, int h, const LocalRock& rock, const ProjectedPoint& centre, double brightness,
                   unsigned int seed, double breakProgress) {
  RockCall c{};
  if (!prepareRock(scene, view, basis, w, h, rock, centre, brightness, seed, breakProgress, c)) return false;
  const int tw = (w + 1) / 2, th = (h + 1) / 2;
  SDL_Texture* tex = rockTexture.get(renderer, tw, th);
  if (tex == nullptr) return false;

  // The locked rectangle reaches one texel further on each side, cleared,
  // so linear filtering at the copy's edge never reads another rock's texels.
  const int lx0 = std::max(0, c.x0 - 1), ly0 = std::max(0, c.y0 - 1);
  const int lx1 = std::min(tw, c.x1 + 1), ly1 = std::min(th, c.y1 + 1);
  const SDL_Rect lock{lx0, ly0, lx1 - lx0, ly1 - ly0};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, &lock, &pixels, &pitch) != 0) return false;
  const auto lockedRow = [&](int i) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + static_cast<long>(i - ly0) * pitch);
  };
  // The margin is cleared here, the rectangle inside it by the shading.
  for (int i = ly0; i < ly1; ++i) {
    std::uint32_t* row = lockedRow(i);
    if (i < c.y0 || i >= c.y1) {
      std::fill(row, row + (lx1 - lx0), 0u);
    } else {
      std::fill(row, row + (c.x0 - lx0), 0u);
      std::fill(row + (c.x1 - lx0), row + (lx1 - lx0), 0u);
    }
  }
  const RockSeen seen = shadeRock(c, [&](int i) { return lockedRow(i) + (c.x0 - lx0); });
  SDL_UnlockTexture(tex);
  // Only the texels written and a clear margin of two go to the screen: the
  // rest of the rectangle is transparent and adds nothing.
  if (seen.drawn == 0) return true;
  const int cx0 = std::max(c.x0, seen.x0 - 2), cx1 = std::min(c.x1, seen.x1 + 2);
  const int cy0 = std::max(c.y0, seen.y0 - 2), cy1 = std::min(c.y1, seen.y1 + 2);
  const SDL_Rect src{cx0, cy0, cx1 - cx0, cy1 - cy0};
  const SDL_Rect dst{2 * cx0, 2 * cy0, 2 * (cx1 - cx0), 2 * (cy1 - cy0)};
  SDL_RenderCopy(renderer, tex, &src, &dst);
  return true;
}
