// The lit rock shader: one minable rock as a ray-traced, star-lit sphere
// with a lumpy outline, a mottled surface and a glint by its class; while it
// breaks, ten fragments that fly apart on a Fibonacci sphere, glow hot at
// their broken edges and fade out one by one. Like the body shader it works
// at half the window's resolution, one view ray per texel from the eye, and
// shades only the rock's rectangle, which goes to the screen doubled
// (localdraw_doubled.cpp).
//
// A row at a time: the rays, then the hits gathered into lanes, then the
// surface of every hit with the sines taken over all lanes at once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "text/wide_build.h"

#include "local/localdraw.h"
#include "local/localdraw_shader.h"
#include "local/shade_lanes.h"

namespace {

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
  // For each fragment the other nine.
  int others[kFragments][kFragments - 1];
  // The texels whose rays can meet each shown fragment's sphere (in the
  // order of `shown`): its silhouette's box with a margin of two texels, cut
  // to the rectangle; columns relative to x0, exclusive ends.
  int boxX0[kFragments], boxX1[kFragments], boxY0[kFragments], boxY1[kFragments];
  // The places in `shown`, nearest centre to the eye first: a ray then
  // mostly meets the winning fragment early, and fewer later ones are worth
  // scoring.
  int nearFirst[kFragments];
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
      int k = 0;
      for (int o = 0; o < kFragments; ++o)
        if (o != i) c.others[i][k++] = o;
    }
    double away[kFragments];
    for (int m = 0; m < c.shownCount; ++m) {
      const int i = c.shown[m];
      // The fragment's centre in the camera's frame, for its silhouette.
      const double ex = c.cx[i] - c.Cx, ey = c.cy[i] - c.Cy, ez = c.cz[i] - c.Cz;
      away[m] = ex * ex + ey * ey + ez * ez;
      c.nearFirst[m] = m;
      ProjectedPoint at{};
      at.cameraX = ex * c.Rx + ey * c.Ry + ez * c.Rz;
      at.cameraY = ex * c.Ux + ey * c.Uy + ez * c.Uz;
      at.depth = at.cameraZ = ex * c.Fx + ey * c.Fy + ez * c.Fz;
      LocalSilhouette sil;
      c.boxX0[m] = 0, c.boxX1[m] = c.x1 - c.x0, c.boxY0[m] = c.y0, c.boxY1[m] = c.y1;
      if (!localSilhouette(view, w, h, at, R, sil)) continue;  // no bound: the whole rectangle
      // Texel j samples pixel 2j + 0.5.
      const double hw = sil.halfWidth(), hh = sil.halfHeight();
      const double j0 = std::floor((sil.cx - hw - 0.5) / 2.0) - 2.0, j1 = std::ceil((sil.cx + hw - 0.5) / 2.0) + 3.0;
      const double i0 = std::floor((sil.cy - hh - 0.5) / 2.0) - 2.0, i1 = std::ceil((sil.cy + hh - 0.5) / 2.0) + 3.0;
      const auto cut = [](double v, int lo, int hi) {
        return static_cast<int>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
      };
      c.boxX0[m] = cut(j0, c.x0, c.x1) - c.x0, c.boxX1[m] = cut(j1, c.x0, c.x1) - c.x0;
      c.boxY0[m] = cut(i0, c.y0, c.y1), c.boxY1[m] = cut(i1, c.y0, c.y1);
    }
    std::stable_sort(c.nearFirst, c.nearFirst + c.shownCount, [&](int a, int b) { return away[a] < away[b]; });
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
  // Breaking: per texel the nearest fragment met on its own face so far
  // (its place in `shown`, -1 for none), with its distance and edge; the
  // texels where one fragment may still win (their columns), and their rays,
  // distances and scores gathered.
  std::vector<double> bestM, bestT, bestEdge;
  std::vector<int> open;
  std::vector<double> ovx, ovy, ovz, ot, olead, oedge;
  std::vector<std::uint32_t> out;

  void fit(int n) {
    const auto size = static_cast<std::size_t>(n);
    if (vx.size() >= size) return;
    for (auto* v : {&vx, &vy, &vz, &t, &disc, &hvx, &hvy, &hvz, &ht, &hdisc, &hcx, &hcy, &hcz, &halpha, &hedge, &s0,
                    &s1, &s2, &s3, &s4, &s5, &s6, &s7, &nx, &ny, &nz, &r0, &r1, &r2, &bestM, &bestT, &bestEdge, &ovx,
                    &ovy, &ovz, &ot, &olead, &oedge})
      v->resize(size);
    col.resize(size);
    rim.resize(size);
    open.resize(size + 1);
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

// Where the rays meet a sphere (the eye less its centre o, q = |o|^2 - R^2)
// in front of the eye: the distance, below 0 for a miss. Restrict
// parameters, so the compiler takes the lanes without checking the arrays
// against each other.
__attribute__((always_inline)) inline void sphereDistances(const double* __restrict vx, const double* __restrict vy,
                                                           const double* __restrict vz, double* __restrict t,
                                                           double ox, double oy, double oz, double q, int n) {
  for (int j = 0; j < n; ++j) {
    const double bb = vx[j] * ox + vy[j] * oy + vz[j] * oz;
    const double d = bb * bb - q;
    t[j] = d >= 0.0 ? -bb - std::sqrt(std::max(d, 0.0)) : -1.0;
  }
}

// The direction scores at the points the rays meet fragment `i`'s sphere
// (centre cx, cy, cz) at the distances t: in `lead`, by how much the best of
// the other nine outscores it (above 0: it does; see fragmentPass), and in
// `edge` how near the point lies to the border with the runner-up.
__attribute__((always_inline)) inline void faceScores(const double* __restrict vx, const double* __restrict vy,
                                                      const double* __restrict vz, const double* __restrict t,
                                                      double* __restrict lead, double* __restrict edge,
                                                      const double* odx, const double* ody, const double* odz,
                                                      const double* above, double dx, double dy, double dz,
                                                      double Cx, double Cy, double Cz, double cx, double cy,
                                                      double cz, double R, int n) {
  for (int j = 0; j < n; ++j) {
    const double nx = (Cx + t[j] * vx[j] - cx) / R;
    const double ny = (Cy + t[j] * vy[j] - cy) / R;
    const double nz = (Cz + t[j] * vz[j] - cz) / R;
    const double own = dx * nx + dy * ny + dz * nz;
    double second = -HUGE_VAL, ahead = -HUGE_VAL;
#pragma GCC unroll 9
    for (int r = 0; r < kFragments - 1; ++r) {
      const double score = odx[r] * nx + ody[r] * ny + odz[r] * nz;
      const double by = score - own - above[r];
      ahead = ahead < by ? by : ahead;
      second = second < score ? score : second;
    }
    lead[j] = ahead;
    const double margin = (own - second) / 0.13;
    edge[j] = margin < 1.0 ? 1.0 - margin : 0.0;
  }
}

// One shown fragment (the m-th) against the rays of columns [j0, j1): where
// its sphere is met in front of the eye on its own face (its direction
// scores highest at the local normal, ties going to the lower index) nearer
// than the best so far, or as near and with a lower place, it becomes the
// best there. Over all shown fragments, in any order, the nearest such
// fragment wins and equal distances go to the lower index. Only the texels
// where the sphere is met no farther than the best so far are scored.
WIDE_BUILD void fragmentPass(const RockCall& c, int m, RockLanes& L, int j0, int j1) {
  const int i = c.shown[m];
  const double ox = c.Cx - c.cx[i], oy = c.Cy - c.cy[i], oz = c.Cz - c.cz[i];
  const double q = ox * ox + oy * oy + oz * oz - c.R2;
  const int n = j1 - j0;
  const auto at = static_cast<std::size_t>(j0);
  double* t = L.t.data() + at;
  sphereDistances(L.vx.data() + at, L.vy.data() + at, L.vz.data() + at, t, ox, oy, oz, q, n);
  const double* bestT = L.bestT.data() + at;
  int* open = L.open.data();
  int count = 0;
  for (int j = 0; j < n; ++j) {
    open[count] = j;
    count += (t[j] > 0.0) & (t[j] <= bestT[j]) ? 1 : 0;
  }
  if (count == 0) return;
  for (int k = 0; k < count; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    const auto j = at + static_cast<std::size_t>(open[k]);
    L.ovx[kk] = L.vx[j], L.ovy[kk] = L.vy[j], L.ovz[kk] = L.vz[j], L.ot[kk] = t[open[k]];
  }
  // Another fragment outscores this one where its score less this one's
  // lies above `above`: 0 for a later fragment (a tie stays this one's);
  // for an earlier one the largest double below 0, so that a tie (a
  // difference of exactly 0: no other difference of doubles is that small)
  // counts as well. Taking `above` off the difference keeps its sign else
  // (adding the least double to a negative difference leaves it negative)
  // and the test becomes one maximum over numbers, which runs on lanes.
  double odx[kFragments - 1], ody[kFragments - 1], odz[kFragments - 1], above[kFragments - 1];
  for (int r = 0; r < kFragments - 1; ++r) {
    const int o = c.others[i][r];
    odx[r] = c.dx[o], ody[r] = c.dy[o], odz[r] = c.dz[o];
    above[r] = o > i ? 0.0 : -std::numeric_limits<double>::denorm_min();
  }
  faceScores(L.ovx.data(), L.ovy.data(), L.ovz.data(), L.ot.data(), L.olead.data(), L.oedge.data(), odx, ody, odz,
             above, c.dx[i], c.dy[i], c.dz[i], c.Cx, c.Cy, c.Cz, c.cx[i], c.cy[i], c.cz[i], c.R, count);
  // Without branches: whether a texel is taken is as good as a coin toss.
  const double place = m;
  for (int k = 0; k < count; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    const auto j = at + static_cast<std::size_t>(open[k]);
    const double tk = L.ot[kk], tBest = L.bestT[j], mBest = L.bestM[j];
    const bool take = (L.olead[kk] <= 0.0) & ((tk < tBest) | ((tk == tBest) & (place < mBest)));
    L.bestM[j] = take ? place : mBest;
    L.bestT[j] = take ? tk : tBest;
    L.bestEdge[j] = take ? L.oedge[kk] : L.bestEdge[j];
  }
}

// The discriminant of the ray (vx, vy, vz) against fragment i's sphere, as
// fragmentPass finds it.
inline double fragmentDisc(const RockCall& c, int i, double vx, double vy, double vz) {
  const double ox = c.Cx - c.cx[i], oy = c.Cy - c.cy[i], oz = c.Cz - c.cz[i];
  const double q = ox * ox + oy * oy + oz * oz - c.R2;
  const double bb = vx * ox + vy * oy + vz * oz;
  return bb * bb - q;
}

// Gathers the row i's hits on the fragments.
HitLanes fragmentHits(const RockCall& c, int i, RockLanes& L) {
  const int n = c.x1 - c.x0;
  const auto lanes = static_cast<std::ptrdiff_t>(n);
  std::fill(L.bestM.begin(), L.bestM.begin() + lanes, -1.0);
  std::fill(L.bestT.begin(), L.bestT.begin() + lanes, HUGE_VAL);
  for (int k = 0; k < c.shownCount; ++k) {
    const int m = c.nearFirst[k];
    if (i >= c.boxY0[m] && i < c.boxY1[m] && c.boxX0[m] < c.boxX1[m]) fragmentPass(c, m, L, c.boxX0[m], c.boxX1[m]);
  }
  int hits = 0;
  for (int j = 0; j < n; ++j) {
    const auto jj = static_cast<std::size_t>(j);
    if (!(L.bestM[jj] >= 0.0)) continue;
    const int f = c.shown[static_cast<int>(L.bestM[jj])];
    const auto k = static_cast<std::size_t>(hits++);
    L.col[k] = j;
    L.hvx[k] = L.vx[jj], L.hvy[k] = L.vy[jj], L.hvz[k] = L.vz[jj];
    L.ht[k] = L.bestT[jj], L.hdisc[k] = fragmentDisc(c, f, L.vx[jj], L.vy[jj], L.vz[jj]);
    L.hcx[k] = c.cx[f], L.hcy[k] = c.cy[f], L.hcz[k] = c.cz[f];
    L.halpha[k] = c.vis[f], L.hedge[k] = L.bestEdge[jj];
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

// Shades rows [y0, y1) of the call's rectangle; rowAt(i) points at texel
// (c.x0, i).
template <class RowAt>
RockSeen shadeRock(const RockCall& c, int y0, int y1, RowAt rowAt) {
  RockSeen seen{0, c.x1, c.y1, c.x0, c.y0};
  const int n = c.x1 - c.x0;
  if (c.eyeInStar) {
    for (int i = y0; i < y1; ++i) std::fill(rowAt(i), rowAt(i) + n, 0u);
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
  for (int i = y0; i < y1; ++i) {
    std::uint32_t* row = rowAt(i);
    std::fill(row, row + n, 0u);
    rowRays(c, i, L);
    const HitLanes hits = c.breaking ? fragmentHits(c, i, L) : intactHits(c, L);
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

void releaseRockShaderRows() { rockLanes() = RockLanes{}; }

bool shadeRockTexels(const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h,
                     const LocalRock& rock, const ProjectedPoint& centre, double brightness, unsigned int seed,
                     double breakProgress, std::uint32_t* texels, int pitchBytes, RockTexels& out) {
  out = RockTexels{};
  RockCall c{};
  if (texels == nullptr ||
      !prepareRock(scene, view, basis, w, h, rock, centre, brightness, seed, breakProgress, c))
    return false;
  out.x0 = c.x0, out.y0 = c.y0, out.x1 = c.x1, out.y1 = c.y1;
  out.drawn = shadeRock(c, c.y0, c.y1, [&](int i) {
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
  const SDL_Rect rect{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
  return localDrawDoubled(renderer, w, h, rect, [&](int y0, int y1, std::uint32_t* rows, int pitchBytes) {
    shadeRock(c, y0, y1, [&](int i) {
      return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(rows) +
                                              static_cast<long>(i - y0) * pitchBytes);
    });
  });
}
