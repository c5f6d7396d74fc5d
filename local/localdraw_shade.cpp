// Local flight's two software shaders: the nebula backdrop and the lit body
// spheres. Both work at half the window's resolution, one view ray per texel
// from the eye, a band of texel rows at a time, and go to the screen doubled
// (localdraw_doubled.cpp).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "local/localdraw.h"
#include "local/localdraw_shader.h"
#include "local/shade_lanes.h"

// The shaders' row passes are built three times, for processors with
// AVX-512, with AVX2 and for any other x86-64, the loader picking one (the
// rest of the game builds two copies, see text/wide_build.h). Every copy
// runs the same operations on the same lanes with no fused multiply-add, so
// the texels are the same on every processor; a wider copy only shades more
// lanes at once.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define SHADE_WIDE __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define SHADE_WIDE
#endif

namespace {

// The view rays of one frame: texel (j, i) samples the screen point
// (2j + 0.5, 2i + 0.5), its ray is normalize(forward + sx right + sy up).
struct RayFrame {
  LocalVec forward, right, up;
  double f, w, h;
  RayFrame(const View3D& view, const CameraBasis& basis, int width, int height)
      : forward(localVecOf(basis.forward)),
        right(localVecOf(basis.right)),
        up(localVecOf(basis.up)),
        f(std::max(view.focal, 1.0)),
        w(width),
        h(height) {}
  LocalVec ray(int j, int i) const {
    const double sx = (2.0 * j + 0.5 - 0.5 * w) / f;
    const double sy = -(2.0 * i + 0.5 - 0.5 * h) / f;
    LocalVec v = forward + right * sx + up * sy;
    const double l = std::sqrt(localDot(v, v));
    return l > 0.0 ? v * (1.0 / l) : v;
  }
};

// The view rays of texels j0 .. j0 + n - 1 of row i into X, Y, Z: the
// same operations in the same order as RayFrame::ray, on lanes.
__attribute__((always_inline)) inline void rayLanes(const RayFrame& fr, int i, int j0, int n, double* __restrict X,
                                                    double* __restrict Y, double* __restrict Z) {
  const double sy = -(2.0 * i + 0.5 - 0.5 * fr.h) / fr.f;
  const double ux = fr.up[0] * sy, uy = fr.up[1] * sy, uz = fr.up[2] * sy;
  const double fx = fr.forward[0], fy = fr.forward[1], fz = fr.forward[2];
  const double rx = fr.right[0], ry = fr.right[1], rz = fr.right[2], f = fr.f, halfW = 0.5 * fr.w;
  for (int j = 0; j < n; ++j) {
    const double sx = (2.0 * (j0 + j) + 0.5 - halfW) / f;
    const double x = fx + rx * sx + ux, y = fy + ry * sx + uy, z = fz + rz * sx + uz;
    const double l = std::sqrt(x * x + y * y + z * z);
    const double k = 1.0 / l;
    const bool unit = l > 0.0;
    X[j] = unit ? x * k : x, Y[j] = unit ? y * k : y, Z[j] = unit ? z * k : z;
  }
}

// A colour channel: truncated and held to 0..255, NaN counting 0. Written
// with selects so that it runs on lanes.
inline std::uint32_t laneByte(double v) {
  double c = v > 0.0 ? v : 0.0;
  c = c < 255.0 ? c : 255.0;
  return static_cast<std::uint32_t>(static_cast<int>(c));
}

}  // namespace

void releaseLocalShaderTextures() {
  releaseDoubledStrip();
  releaseRockShaderRows();
}

// ---- nebula -------------------------------------------------------------------

namespace {

// The per-frame terms of the nebula.
struct NebulaFrame {
  double r, g, b, rho;
  LocalVec G;
  double t1, t2, t3, t4, t5, t6, t7;
};

// Working lanes of up to kNebulaLanes texels of one row: fixed arrays of
// one record, so the compiler sees that no two of them overlap.
constexpr int kNebulaLanes = 256;
struct NebulaLanes {
  double X[kNebulaLanes], Y[kNebulaLanes], Z[kNebulaLanes];
  double K1[kNebulaLanes], K2[kNebulaLanes], Q1[kNebulaLanes], Q2[kNebulaLanes], A1[kNebulaLanes], A2[kNebulaLanes],
      A3[kNebulaLanes], B1[kNebulaLanes], B2[kNebulaLanes], C1[kNebulaLanes], C2[kNebulaLanes], S[kNebulaLanes],
      U[kNebulaLanes];
};

// Shades texels j0 .. j0 + n - 1 (n <= kNebulaLanes) of row i.
SHADE_WIDE void shadeNebulaRow(const NebulaFrame& f, const RayFrame& rays, NebulaLanes& w, int i, int j0, int n,
                               std::uint32_t* __restrict row) {
  auto &X = w.X, &Y = w.Y, &Z = w.Z;
  rayLanes(rays, i, j0, n, X, Y, Z);
  auto &K1 = w.K1, &K2 = w.K2, &Q1 = w.Q1, &Q2 = w.Q2;
  for (int j = 0; j < n; ++j) {
    K1[j] = 3.0 * Y[j] + f.t1;
    K2[j] = 2.6 * Z[j] - f.t2;
    Q1[j] = 2.2 * Z[j] - f.t6;
    Q2[j] = 2.8 * X[j] + f.t7;
  }
  sinLanes(K1, n);
  sinLanes(K2, n);
  sinLanes(Q1, n);
  sinLanes(Q2, n);
  auto &A1 = w.A1, &A2 = w.A2, &A3 = w.A3, &B1 = w.B1, &B2 = w.B2, &C1 = w.C1, &C2 = w.C2, &S = w.S, &U = w.U;
  for (int j = 0; j < n; ++j) {
    const double K = 0.4 * K1[j] * K2[j];
    A1[j] = 2.2 * (X[j] + K) + f.t3;
    A2[j] = 1.9 * (Y[j] - K) - f.t4;
    A3[j] = 2.5 * (Z[j] + K) + f.t5;
    B1[j] = 5.0 * (X[j] + K) - f.t3;
    B2[j] = 5.5 * (Z[j] + K) + f.t3;
    C1[j] = 11.0 * (Y[j] - K);
    C2[j] = 13.0 * (Z[j] + K);
    const double Q = 0.35 * Q1[j] * Q2[j];
    S[j] = 2.1 * (Y[j] + Q) + 3.4 * (X[j] + Q);
    U[j] = 6.0 * (Z[j] - Q) - 1.7 * (X[j] + Q);
  }
  for (double* v : {A1, A2, A3, B1, B2, C1, C2, S, U}) sinLanes(v, n);
  const double rho = f.rho, r = f.r, g = f.g, b = f.b, Gx = f.G[0], Gy = f.G[1], Gz = f.G[2];
  for (int j = 0; j < n; ++j) {
    const double A = A1[j] * A2[j] * A3[j];
    const double B = B1[j] * B2[j];
    const double C = C1[j] * C2[j];
    const double gv = Gx * X[j] + Gy * Y[j] + Gz * Z[j];
    const double P0 = (0.5 + 0.7 * (0.6 * A + 0.3 * B + 0.15 * C)) * (0.35 + 0.65 * (0.5 + 0.5 * gv)) - 0.18;
    const double P = P0 < 1.0 ? P0 : 1.0;
    const double fil = 1.7 * std::fabs(0.6 * U[j] + S[j]);
    const double filament = fil < 1.0 ? fil : 1.0;
    const double Pp = P * (0.6 + 0.4 * P) * (0.2 + 0.8 * filament);
    const double P3 = Pp * Pp * Pp;
    const double m = 0.3 * Pp + 0.55 * P3;
    const std::uint32_t texel = (laneByte(200.0 * rho * Pp * (1.0 + 0.6 * P3)) << 24) |
                                (laneByte(r + (255.0 - r) * m) << 16) | (laneByte(g + (255.0 - g) * m) << 8) |
                                laneByte(b + (255.0 - b) * m);
    // No gas (P <= 0): fully transparent.
    row[j] = P0 > 0.0 ? texel : 0u;
  }
}

NebulaFrame nebulaFrame(const LocalScene& scene) {
  NebulaFrame f{};
  f.r = scene.nebulaColor[0], f.g = scene.nebulaColor[1], f.b = scene.nebulaColor[2];
  f.rho = scene.nebulaDensity;
  const double t = scene.realTime;
  LocalVec G{std::sin(1.3 + 0.021 * f.r), std::sin(2.7 + 0.017 * f.g), std::sin(0.6 + 0.013 * f.b)};
  const double gl = std::sqrt(localDot(G, G));
  f.G = gl < 1e-6 ? LocalVec{0.0, 1.0, 0.0} : G * (1.0 / gl);
  f.t1 = 0.05 * t, f.t2 = 0.04 * t, f.t3 = 0.02 * t, f.t4 = 0.015 * t, f.t5 = 0.01 * t, f.t6 = 0.03 * t;
  f.t7 = 0.025 * t;
  return f;
}

// Texel rows [i0, i1) of the whole width, row i at (i - i0) * pitchBytes
// bytes from texels.
void shadeNebulaRows(const NebulaFrame& f, const RayFrame& rays, int tw, int i0, int i1, std::uint32_t* texels,
                     int pitchBytes) {
  static NebulaLanes work;  // main thread only
  for (int i = i0; i < i1; ++i) {
    auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(texels) +
                                                 static_cast<long>(i - i0) * pitchBytes);
    for (int c0 = 0; c0 < tw; c0 += kNebulaLanes) shadeNebulaRow(f, rays, work, i, c0, std::min(kNebulaLanes, tw - c0), row + c0);
  }
}

}  // namespace

void shadeNebulaTexels(const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h,
                       std::uint32_t* texels, int pitchBytes) {
  if (w < 1 || h < 1) return;
  shadeNebulaRows(nebulaFrame(scene), RayFrame(view, basis, w, h), (w + 1) / 2, 0, (h + 1) / 2, texels, pitchBytes);
}

void renderNebula(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w,
                  int h) {
  if (w <= 0 || h <= 0 || !(scene.nebulaDensity > 0.0)) return;
  const NebulaFrame f = nebulaFrame(scene);
  const RayFrame rays(view, basis, w, h);
  const int tw = (w + 1) / 2;
  localDrawDoubled(renderer, w, h, SDL_Rect{0, 0, tw, (h + 1) / 2},
                   [&](int i0, int i1, std::uint32_t* rows, int pitchBytes) {
                     shadeNebulaRows(f, rays, tw, i0, i1, rows, pitchBytes);
                   });
}

// ---- body spheres -------------------------------------------------------------
//
// A body is shaded row by row in passes over arrays of lanes, so that the
// compiler can run each pass four lanes at a time: first every texel's ray
// against the sphere, the ring plane and the star; then, over the texels
// that hit only, the ring's density and colour and the lit surface with its
// pattern; last the composition of each texel.

namespace {

constexpr double kNoHit = 1e300;

// The constants of one body for one call.
struct BodyShade {
  LocalVec C;  // the eye
  LocalVec B;  // centre
  double R;    // radius
  double s;    // pattern seed
  LocalVec n;  // ring-plane normal and band axis
  double tau;  // band time
  bool ring;
  double ri, ro, ri2, ro2;
  int kind;
  double r, g, b;
  double k;                   // brightness
  bool star;                  // a star that can hide the body (the eye outside it)
  bool hidesNothing = false;  // the star lies beyond every point of the body
  double starC;               // |C|^2 - rS^2
  LocalVec oc;                // C - B
  double q, ocn, BB;
  // Terms of the seed and the clock alone, hoisted out of the texel loops.
  double ringWave, ring2s, ringBaseR, ringBaseG, ringBaseB;
  double gasW, gas3s, gas4tau, gasF1, gasF2;
  double paleF1, paleF2, paleF12, moonF1, moonF2, moonF12, rockyK, rockyK2, rockyF, rockyF2;

  void hoist() {
    ringWave = 0.85 + 0.4 * std::sin(1.4 * s);
    ring2s = 2.0 * s;
    ringBaseR = 0.45 * r + 117.7, ringBaseG = 0.45 * g + 112.75, ringBaseB = 0.45 * b + 103.4;
    gasW = s + 2.0 * tau;
    gas3s = 3.0 * s;
    gas4tau = 4.0 * tau;
    gasF1 = 6.0 + 4.0 * std::sin(1.73 * s);
    gasF2 = 14.0 + 6.0 * std::cos(2.11 * s);
    paleF1 = 11.0 + 4.0 * std::sin(1.5 * s);
    paleF2 = 13.0 + 4.0 * std::cos(1.9 * s);
    paleF12 = paleF1 + paleF2;
    moonF1 = 13.0 + 5.0 * std::sin(1.1 * s);
    moonF2 = 15.0 + 5.0 * std::cos(2.2 * s);
    moonF12 = moonF1 + moonF2;
    rockyK = 6.0 + 3.0 * std::sin(1.3 * s);
    rockyK2 = rockyK + 2.0;
    rockyF = 11.0 + 4.0 * std::cos(1.8 * s);
    rockyF2 = rockyF - 2.0;
  }
};

// Working lanes of up to kLanes texels of one row. Fixed arrays of one
// record, so the compiler sees that no two of them overlap.
constexpr int kLanes = 256;
struct BodyLanes {
  // Per texel of the row: the hits' distances (kNoHit when none), the
  // ring's opacity (-1: none) and colour, the body's colour.
  double tB[kLanes], tR[kLanes], ringR2[kLanes], ringD[kLanes];
  double ringA[kLanes], ringCr[kLanes], ringCg[kLanes], ringCb[kLanes];
  double bodyR[kLanes], bodyG[kLanes], bodyB[kLanes];
  // A list of the texels hit (with room for one overrun), their inputs
  // gathered and their results before they go back to their texels.
  int list[kLanes + 1];
  double gx[kLanes], gy[kLanes], gz[kLanes], gt[kLanes], gd[kLanes], gr[kLanes];
  double o0[kLanes], o1[kLanes], o2[kLanes], o3[kLanes];
  // Scratch of the passes; the hit point's distance from the star and its
  // reciprocal.
  double hl[kLanes], perHl[kLanes];
  double a0[kLanes], a1[kLanes], a2[kLanes], a3[kLanes], a4[kLanes], a5[kLanes], a6[kLanes], a7[kLanes], a8[kLanes],
      a9[kLanes], a10[kLanes];
};

// The passes below compute both sides of a choice and then pick one, so
// that they stay straight lines over the lanes.

// The ring's density at the ring radii rr[0..m): bands, soft edges and two
// gaps. e1, e2 and wave are scratch; the result goes to out.
__attribute__((always_inline)) inline void ringDensityLanes(const BodyShade& sh, const double* rr, double* e1,
                                                            double* e2, double* wave, double* out, int m) {
  const double ri = sh.ri, perSpan = 1.0 / (sh.ro - sh.ri), twoS = sh.ring2s, ringWave = sh.ringWave;
  std::int64_t near1 = 0, near2 = 0;
  for (int t = 0; t < m; ++t) {
    const double u = (rr[t] - ri) * perSpan;
    out[t] = u;
    const double g1 = (u - 0.52) * (1.0 / 0.055), g2 = (u - 0.8) * (1.0 / 0.03);
    // Far from a gap its factor is exactly 1 in double (0.85 exp(-40) is
    // below half a unit in the last place of 1): the exponent stops there.
    const double s1 = g1 * g1, s2 = g2 * g2;
    e1[t] = -(s1 < 40.0 ? s1 : 40.0);
    e2[t] = -(s2 < 40.0 ? s2 : 40.0);
    near1 += s1 < 40.0 ? 1 : 0;
    near2 += s2 < 40.0 ? 1 : 0;
    wave[t] = twoS + rr[t] * ringWave;
  }
  // Where no radius comes near a gap, 0 leaves its factor 1 as exp(-40) does.
  if (near1 > 0)
    expLanes(e1, m);
  else
    std::fill(e1, e1 + m, 0.0);
  if (near2 > 0)
    expLanes(e2, m);
  else
    std::fill(e2, e2 + m, 0.0);
  sinLanes(wave, m);
  for (int t = 0; t < m; ++t) {
    const double u = out[t];
    double edge = u > 0.9 ? (1.0 - u) * 10.0 : 1.0;
    edge = u < 0.1 ? u * 10.0 : edge;
    out[t] = (0.72 + 0.28 * wave[t]) * edge * (1.0 - 0.85 * e1[t]) * (1.0 - 0.55 * e2[t]);
  }
}

// Where a row's hits of one kind lie: every hit within [first, last), count
// of them (first >= last: none).
struct HitRun {
  int first, last, count;
};

// The hits of t lie within [from, to).
inline HitRun hitRun(const double* t, int from, int to) {
  int first = from;
  while (first < to && !(t[first] < kNoHit)) ++first;
  if (first >= to) return HitRun{to, from, 0};
  int last = to;
  while (!(t[last - 1] < kNoHit)) --last;
  std::int64_t count = 0;  // as wide as the distances, so the count runs on lanes
  for (int j = first; j < last; ++j) count += t[j] < kNoHit ? 1 : 0;
  return HitRun{first, last, static_cast<int>(count)};
}

// A pass runs over the run's texels in place when most of them are hits
// (the misses among them cost what a gather of the hits would), else over
// a gathered list of the hits.
inline bool inPlace(const HitRun& run) { return 4 * run.count >= 3 * (run.last - run.first); }

// The texels of [first, last) whose distance t is a hit, into list; their
// count.
inline int listHits(const double* t, const HitRun& run, int* list) {
  int m = 0;
  for (int j = run.first; j < run.last; ++j) {
    list[m] = j;
    m += t[j] < kNoHit ? 1 : 0;
  }
  return m;
}

// Where a ray enters a sphere: b = v.(eye - centre), q = |eye - centre|^2 -
// radius^2; kNoHit when the ray misses it or enters it only at minT or
// nearer.
__attribute__((always_inline)) inline double sphereEntry(double b, double q, double minT) {
  const double disc = b * b - q;
  const double t = -b - std::sqrt(disc >= 0.0 ? disc : 0.0);
  const double entry = disc >= 0.0 ? t : kNoHit;
  return t > minT ? entry : kNoHit;
}

// The hits of the rays X, Y, Z of texels [j0, j1): the sphere's distance in
// tB, the ring's in tR (kNoHit when none, when the star stands in front or,
// for the ring, when the sphere does), the ring plane's radius squared and
// the ray's slope to it. A part whose object no ray of the texels can meet
// is left out.
template <bool Ring, bool Sphere, bool Star>
__attribute__((always_inline)) inline void hitPass(const BodyShade& sh, BodyLanes& w, const double* __restrict X,
                                                   const double* __restrict Y, const double* __restrict Z, int j0,
                                                   int j1) {
  auto &tB = w.tB, &tR = w.tR, &ringR2 = w.ringR2, &ringD = w.ringD;
  const double Cx = sh.C[0], Cy = sh.C[1], Cz = sh.C[2], Bx = sh.B[0], By = sh.B[1], Bz = sh.B[2];
  const double nx = sh.n[0], ny = sh.n[1], nz = sh.n[2], ox = sh.oc[0], oy = sh.oc[1], oz = sh.oc[2];
  const double q = sh.q, ocn = sh.ocn, starC = sh.starC, ri2 = sh.ri2, ro2 = sh.ro2;
  for (int j = j0; j < j1; ++j) {
    const double x = X[j], y = Y[j], z = Z[j];
    double body = kNoHit;
    if constexpr (Sphere) body = sphereEntry(x * ox + y * oy + z * oz, q, 0.0);
    // The star's distance where it stands in front of the eye, else kNoHit.
    double star = kNoHit;
    if constexpr (Star) {
      star = sphereEntry(x * Cx + y * Cy + z * Cz, starC, 1e-4);
      body = body > star ? kNoHit : body;
    }
    tB[j] = body;
    if constexpr (Ring) {
      const double dd = x * nx + y * ny + z * nz;
      const double tr = -ocn / dd;
      const double px = Cx + x * tr - Bx, py = Cy + y * tr - By, pz = Cz + z * tr - Bz;
      const double r2 = px * px + py * py + pz * pz;
      double ring = std::fabs(dd) > 1e-6 ? tr : kNoHit;
      ring = tr > 1e-4 ? ring : kNoHit;
      ring = r2 >= ri2 ? ring : kNoHit;
      ring = r2 <= ro2 ? ring : kNoHit;
      // Behind the sphere the ring is not seen.
      ring = tr > body ? kNoHit : ring;
      if constexpr (Star) ring = tr > star ? kNoHit : ring;
      tR[j] = ring;
      ringR2[j] = r2;
      ringD[j] = dd;
    } else {
      tR[j] = kNoHit;
    }
  }
}

// hitPass over texels [j0, j1) with the sphere's and the star's parts as
// asked.
template <bool Ring>
__attribute__((always_inline)) inline void hitSegment(const BodyShade& sh, BodyLanes& w, const double* __restrict X,
                                                      const double* __restrict Y, const double* __restrict Z, int j0,
                                                      int j1, bool sphere, bool star) {
  if (sphere && star)
    hitPass<Ring, true, true>(sh, w, X, Y, Z, j0, j1);
  else if (sphere)
    hitPass<Ring, true, false>(sh, w, X, Y, Z, j0, j1);
  else if (star)
    hitPass<Ring, false, true>(sh, w, X, Y, Z, j0, j1);
  else
    hitPass<Ring, false, false>(sh, w, X, Y, Z, j0, j1);
}

// The ring's opacity (-1: not shown) and colour, the planet's shadow on it,
// for m rays x, y, z whose ring distances are t (kNoHit: no hit), the ring
// plane's radius squared r2 and the ray's slope d.
__attribute__((always_inline)) inline void ringPass(const BodyShade& sh, BodyLanes& w, const double* __restrict x,
                                                    const double* __restrict y, const double* __restrict z,
                                                    const double* __restrict t, const double* __restrict d,
                                                    const double* __restrict r2, int m, double* __restrict oA,
                                                    double* __restrict oR, double* __restrict oG,
                                                    double* __restrict oB) {
  auto &a0 = w.a0, &a1 = w.a1, &a2 = w.a2, &a3 = w.a3, &a4 = w.a4, &a5 = w.a5, &a6 = w.a6;
  for (int k = 0; k < m; ++k) a0[k] = std::sqrt(r2[k] > 0.0 ? r2[k] : 0.0);
  ringDensityLanes(sh, a0, a1, a2, a3, a4, m);
  const double Cx = sh.C[0], Cy = sh.C[1], Cz = sh.C[2], Bx = sh.B[0], By = sh.B[1], Bz = sh.B[2], R = sh.R;
  const double BB = sh.BB, baseR = sh.ringBaseR, baseG = sh.ringBaseG, baseB = sh.ringBaseB;
  // The planet's shadow falls only between the star and the planet, within
  // 1.18 R of the line through both (beyond, its factor is exactly 1), and
  // the ring thickens only where it is seen at a slope below 0.12: the
  // lanes that may need either are counted first, in squares and without
  // dividing (generously against rounding), and the rest skip the division
  // and the root.
  const double reach2 = 1.18 * R * 1.18 * R * (1.0 + 1e-6) + 1e-12 * BB;
  std::int64_t shaded = 0, grazing = 0;
  for (int k = 0; k < m; ++k) {
    const bool hit = t[k] < kNoHit;
    const double tr = hit ? t[k] : 0.0;
    const double px = Cx + x[k] * tr, py = Cy + y[k] * tr, pz = Cz + z[k] * tr;
    const double PP = px * px + py * py + pz * pz;
    const double BP = Bx * px + By * py + Bz * pz;
    a5[k] = PP, a6[k] = BP;
    const bool near = BP > 0.0 && BP < PP * (1.0 + 1e-9) && PP > 1e-9 && BB * PP - BP * BP < PP * reach2;
    shaded += hit && near ? 1 : 0;
    grazing += hit && std::fabs(d[k]) + 0.22 < 0.34 ? 1 : 0;
  }
  if (shaded > 0) {
    const double perShadow = 1.0 / (0.18 * R);
    for (int k = 0; k < m; ++k) {
      const double PP = a5[k], BP = a6[k];
      const double perPP = 1.0 / PP;
      const double kk = BP * perPP;
      const double inner = BB - BP * BP * perPP;
      const double delta = std::sqrt(inner > 0.0 ? inner : 0.0);
      const double sigma = (delta - R) * perShadow;
      double sc = sigma > 1.0 ? 1.0 : sigma;
      sc = sigma < 0.0 ? 0.0 : sc;
      const double shadow = 0.15 + 0.85 * (0.16 + 0.84 * sc);
      double factor = kk < 1.0 ? shadow : 1.0;
      factor = kk > 0.0 ? factor : 1.0;
      factor = PP > 1e-9 ? factor : 1.0;
      oR[k] = factor * baseR;
      oG[k] = factor * baseG;
      oB[k] = factor * baseB;
    }
  } else {
    std::fill(oR, oR + m, baseR);
    std::fill(oG, oG + m, baseG);
    std::fill(oB, oB + m, baseB);
  }
  if (grazing > 0) {
    for (int k = 0; k < m; ++k) {
      const double thick = 0.34 / (std::fabs(d[k]) + 0.22);
      a1[k] = thick > 1.0 ? thick : 1.0;
    }
  } else {
    std::fill(a1, a1 + m, 1.0);
  }
  for (int k = 0; k < m; ++k) {
    const double density = a4[k];
    const double opacity = 0.8 * density * a1[k];
    const double shown = density > 0.02 ? (opacity < 0.92 ? opacity : 0.92) : -1.0;
    oA[k] = t[k] < kNoHit ? shown : -1.0;
  }
}

// The lit surface, in four passes over the lanes of w: the normal and the
// light at each hit, the ring's shadow on it, the surface pattern by kind,
// and last the colour with the limb's rim. Between the passes the lanes
// hold the normals (a0..a2), how lit each point is (a3), the kind of light
// (a4: -1 night, 0 day, 1 no direction to the star) and the pattern value
// (a5); gt holds the hits' distances, hl and perHl the hit points'
// distances from the star and their reciprocals.

// The normal, lit and kind of light at each of m rays x, y, z that meet the
// sphere at the distances t (kNoHit: no hit); a texel without a hit is
// shaded as if the sphere were met at the eye.
__attribute__((always_inline)) inline void surfaceLightPass(const BodyShade& sh, BodyLanes& w,
                                                            const double* __restrict x, const double* __restrict y,
                                                            const double* __restrict z, const double* __restrict t,
                                                            int m) {
  auto &a0 = w.a0, &a1 = w.a1, &a2 = w.a2, &a3 = w.a3, &a4 = w.a4, &gt = w.gt, &hl = w.hl, &perHls = w.perHl;
  const double Cx = sh.C[0], Cy = sh.C[1], Cz = sh.C[2], Bx = sh.B[0], By = sh.B[1], Bz = sh.B[2];
  const double inv = 1.0 / sh.R;
  for (int k = 0; k < m; ++k) {
    const double tb = t[k] < kNoHit ? t[k] : 0.0;
    gt[k] = tb;
    const double hx = Cx + x[k] * tb, hy = Cy + y[k] * tb, hz = Cz + z[k] * tb;
    const double Nx = (hx - Bx) * inv, Ny = (hy - By) * inv, Nz = (hz - Bz) * inv;
    a0[k] = Nx, a1[k] = Ny, a2[k] = Nz;
    const double Hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    const double perHl = 1.0 / Hl;
    hl[k] = Hl, perHls[k] = perHl;
    const double lambda = ((-(hx * Nx + hy * Ny + hz * Nz)) * perHl + 0.1) * (1.0 / 1.1);
    const double dayLit = lambda < 1.0 ? lambda : 1.0;
    const double lit = lambda < 0.0 ? 0.0 : dayLit;
    a3[k] = Hl > 1e-9 ? lit : 1.0;
    const double day = lambda < 0.0 ? -1.0 : 0.0;
    a4[k] = Hl > 1e-9 ? day : 1.0;
  }
}

// A ringed body's surface in the ring's shadow: where the line from a lit
// point to the star crosses the ring within its edges, the point's lit (a3)
// is dimmed by the ring's density there. a5 marks the points shadowed (the
// ring radius squared, else -1), a6..a10 are scratch.
__attribute__((always_inline)) inline void ringShadowPass(const BodyShade& sh, BodyLanes& w,
                                                          const double* __restrict x, const double* __restrict y,
                                                          const double* __restrict z, const double* __restrict t,
                                                          int m) {
  auto &a3 = w.a3, &a5 = w.a5, &a6 = w.a6, &a7 = w.a7, &a8 = w.a8, &a9 = w.a9, &a10 = w.a10;
  auto &gt = w.gt, &hl = w.hl, &perHls = w.perHl;
  const double Cx = sh.C[0], Cy = sh.C[1], Cz = sh.C[2], Bx = sh.B[0], By = sh.B[1], Bz = sh.B[2];
  const double nx = sh.n[0], ny = sh.n[1], nz = sh.n[2];
  const double ri2 = sh.ri2, ro2 = sh.ro2;
  std::int64_t shaded = 0;
  for (int k = 0; k < m; ++k) {
    const double tb = gt[k];
    const double hx = Cx + x[k] * tb, hy = Cy + y[k] * tb, hz = Cz + z[k] * tb;
    const double Hl = hl[k], perHl = perHls[k];
    const double lit = a3[k];
    const double il = -perHl;
    const double e = hx * il * nx + hy * il * ny + hz * il * nz;
    const double kappa = -(nx * (hx - Bx) + ny * (hy - By) + nz * (hz - Bz)) / e;
    const double f = 1.0 - kappa * perHl;
    const double qx = hx * f - Bx, qy = hy * f - By, qz = hz * f - Bz;
    const double q2 = qx * qx + qy * qy + qz * qz;
    // The ring's radius where it shadows the point, else -1.
    double shade = q2 >= ri2 ? q2 : -1.0;
    shade = q2 <= ro2 ? shade : -1.0;
    shade = kappa < Hl ? shade : -1.0;
    shade = kappa > 1e-4 ? shade : -1.0;
    shade = std::fabs(e) > 1e-6 ? shade : -1.0;
    shade = lit > 0.0 ? shade : -1.0;
    shade = Hl > 1e-9 ? shade : -1.0;
    a5[k] = shade;
    a6[k] = shade >= 0.0 ? shade : ri2;
    shaded += shade >= 0.0 && t[k] < kNoHit ? 1 : 0;
  }
  // The ring's density only where it shadows a point of the row.
  if (shaded > 0) {
    for (int k = 0; k < m; ++k) a6[k] = std::sqrt(a6[k]);
    ringDensityLanes(sh, a6, a7, a8, a9, a10, m);
    for (int k = 0; k < m; ++k) {
      const double c0 = 0.8 * a10[k];
      double c = c0 > 0.85 ? 0.85 : c0;
      c = c0 < 0.0 ? 0.0 : c;
      a3[k] = a5[k] >= 0.0 ? a3[k] * (1.0 - c) : a3[k];
    }
  }
}

// The surface patterns by kind, from the normals a0..a2 into a5 (a6..a9
// scratch). A gas giant's bands run about the ring-plane normal and drift
// with the band time.
__attribute__((always_inline)) inline void gasGiantBands(const BodyShade& sh, BodyLanes& w, int m) {
  auto &a0 = w.a0, &a1 = w.a1, &a2 = w.a2, &a5 = w.a5, &a6 = w.a6, &a7 = w.a7, &a8 = w.a8;
  const double nx = sh.n[0], ny = sh.n[1], nz = sh.n[2];
  for (int k = 0; k < m; ++k) a6[k] = sh.gasW + 4.0 * (a0[k] - a2[k]);
  sinLanes(a6, m);
  for (int k = 0; k < m; ++k) {
    const double c = a0[k] * nx + a1[k] * ny + a2[k] * nz;
    const double wv = 0.35 * a6[k];
    a7[k] = sh.gas3s + wv + c * sh.gasF1;
    a8[k] = sh.gas4tau + c * sh.gasF2 - 2.2 * wv;
  }
  sinLanes(a7, m);
  sinLanes(a8, m);
  for (int k = 0; k < m; ++k) a5[k] = 0.74 + 0.46 * (0.5 + 0.5 * (0.72 * a7[k] + 0.28 * a8[k]));
}

// A pale planet: bright towards the poles of the band axis, faintly mottled.
__attribute__((always_inline)) inline void palePlanetPattern(const BodyShade& sh, BodyLanes& w, int m) {
  auto &a0 = w.a0, &a1 = w.a1, &a2 = w.a2, &a5 = w.a5, &a6 = w.a6, &a7 = w.a7, &a8 = w.a8;
  const double nx = sh.n[0], ny = sh.n[1], nz = sh.n[2], s = sh.s;
  for (int k = 0; k < m; ++k) {
    a6[k] = s + a0[k] * sh.paleF2;
    a7[k] = a1[k] * sh.paleF1 - s;
    a8[k] = 2.0 * s + 0.5 * a2[k] * sh.paleF12;
  }
  sinLanes(a6, m);
  sinLanes(a7, m);
  sinLanes(a8, m);
  for (int k = 0; k < m; ++k) {
    const double c = a0[k] * nx + a1[k] * ny + a2[k] * nz;
    a5[k] = 1.05 + 0.12 * std::fabs(c) + 0.05 * a6[k] * a7[k] * a8[k];
  }
}

// A moon: one mottling of three waves.
__attribute__((always_inline)) inline void moonPattern(const BodyShade& sh, BodyLanes& w, int m) {
  auto &a0 = w.a0, &a1 = w.a1, &a2 = w.a2, &a5 = w.a5, &a6 = w.a6, &a7 = w.a7, &a8 = w.a8;
  const double s = sh.s;
  for (int k = 0; k < m; ++k) {
    a6[k] = 2.0 * s + a0[k] * sh.moonF2;
    a7[k] = 0.5 * a1[k] * sh.moonF12 - s;
    a8[k] = s + a2[k] * sh.moonF1;
  }
  sinLanes(a6, m);
  sinLanes(a7, m);
  sinLanes(a8, m);
  for (int k = 0; k < m; ++k) a5[k] = 0.82 + 0.18 * a6[k] * a7[k] * a8[k];
}

// A rocky planet: a coarse mottling with a finer one over it.
__attribute__((always_inline)) inline void rockyPlanetPattern(const BodyShade& sh, BodyLanes& w, int m) {
  auto &a0 = w.a0, &a1 = w.a1, &a2 = w.a2, &a5 = w.a5, &a6 = w.a6, &a7 = w.a7, &a8 = w.a8, &a9 = w.a9;
  const double s = sh.s;
  for (int k = 0; k < m; ++k) {
    a6[k] = s + a0[k] * sh.rockyK;
    a7[k] = a1[k] * sh.rockyK2 - 1.3 * s;
    a8[k] = sh.rockyF * (a0[k] + a1[k]) - s;
    a9[k] = s + a2[k] * sh.rockyF2;
  }
  sinLanes(a6, m);
  sinLanes(a7, m);
  sinLanes(a8, m);
  sinLanes(a9, m);
  for (int k = 0; k < m; ++k) a5[k] = 0.86 + 0.14 * a6[k] * a7[k] + 0.06 * a8[k] * a9[k];
}

// The colour of each of m rays x, y, z from its light, pattern value and
// the limb's rim (gas giants and pale planets), by kind, into oR, oG, oB.
__attribute__((always_inline)) inline void surfaceColourPass(const BodyShade& sh, const BodyLanes& w,
                                                             const double* __restrict x, const double* __restrict y,
                                                             const double* __restrict z, int m,
                                                             double* __restrict oR, double* __restrict oG,
                                                             double* __restrict oB) {
  const auto &a0 = w.a0, &a1 = w.a1, &a2 = w.a2, &a3 = w.a3, &a4 = w.a4, &a5 = w.a5;
  // The rim's share of each channel by kind (none for moons and rocky
  // planets: adding 0 changes nothing), and the pale planet's blue.
  const bool gas = sh.kind == LocalBodyKind::GasGiant, pale = sh.kind == LocalBodyKind::IcePlanet;
  const double rimR = gas ? 1.0 : (pale ? 0.6 : 0.0), rimG = gas || pale ? 0.8 : 0.0;
  const double rimB = gas ? 0.5 : (pale ? 1.0 : 0.0), paleBlue = pale ? 1.0 : 0.0;
  const double r = sh.r, g = sh.g, b = sh.b;
  for (int k = 0; k < m; ++k) {
    const double lit = a3[k];
    const double day = 0.15 + 0.85 * lit;
    const double dayOrNone = a4[k] > 0.0 ? 1.0 : day;
    const double light = a4[k] < 0.0 ? 0.15 : dayOrNone;
    const double pm = a5[k];
    const double mu = x[k] * a0[k] + y[k] * a1[k] + z[k] * a2[k];
    const double full = 85.0 * lit;
    const double limb = 85.0 * lit * (1.0 + mu) * (1.0 + mu);
    double rim = mu < -1.0 ? 0.0 : limb;
    rim = mu > 0.0 ? full : rim;
    const double mb = pm * b + 8.0;
    const double blue = light * (mb < 255.0 ? mb : 255.0);
    const double plainB = light * pm * b;
    oR[k] = light * pm * r + rimR * rim;
    oG[k] = light * pm * g + rimG * rim;
    oB[k] = (paleBlue > 0.0 ? blue : plainB) + rimB * rim;
  }
}

// The lit surface's colour for m rays x, y, z that meet the sphere at the
// distances t (kNoHit: no hit; its colour is not used).
__attribute__((always_inline)) inline void bodyPass(const BodyShade& sh, BodyLanes& w, const double* __restrict x,
                                                    const double* __restrict y, const double* __restrict z,
                                                    const double* __restrict t, int m, double* __restrict oR,
                                                    double* __restrict oG, double* __restrict oB) {
  surfaceLightPass(sh, w, x, y, z, t, m);
  if (sh.ring) ringShadowPass(sh, w, x, y, z, t, m);
  switch (sh.kind) {
    case LocalBodyKind::GasGiant:
      gasGiantBands(sh, w, m);
      break;
    case LocalBodyKind::IcePlanet:
      palePlanetPattern(sh, w, m);
      break;
    case LocalBodyKind::Moon:
      moonPattern(sh, w, m);
      break;
    default:
      rockyPlanetPattern(sh, w, m);
      break;
  }
  surfaceColourPass(sh, w, x, y, z, m, oR, oG, oB);
}

// The texels [j0, j1) from the hits' colours, times the brightness k: the
// body opaque, the ring over it where it lies in front, the ring alone with
// its own opacity. Body or Ring false: the texels hold no hit of it.
template <bool Body, bool Ring>
__attribute__((always_inline)) inline void compose(const BodyLanes& w, double k, int j0, int j1,
                                                   std::uint32_t* __restrict out) {
  const auto &tB = w.tB, &tR = w.tR, &ringA = w.ringA, &ringCr = w.ringCr, &ringCg = w.ringCg, &ringCb = w.ringCb;
  const auto &bodyR = w.bodyR, &bodyG = w.bodyG, &bodyB = w.bodyB;
  for (int j = j0; j < j1; ++j) {
    double cr = 0.0, cg = 0.0, cb = 0.0, alpha = 0.0;
    if constexpr (Ring) {
      // The ring alone, or nothing (ra >= 0: the ring shows).
      const double ra = ringA[j];
      cr = ra >= 0.0 ? ringCr[j] : 0.0, cg = ra >= 0.0 ? ringCg[j] : 0.0, cb = ra >= 0.0 ? ringCb[j] : 0.0;
      alpha = ra >= 0.0 ? 255.0 * ra : 0.0;
    }
    if constexpr (Body) {
      const double tb = tB[j];
      double br = bodyR[j], bg = bodyG[j], bb = bodyB[j];
      if constexpr (Ring) {
        // Mixed where the ring lies in front.
        const double ra = ringA[j], inv = 1.0 - ra;
        const double mr = inv * br + ra * ringCr[j], mg = inv * bg + ra * ringCg[j], mb = inv * bb + ra * ringCb[j];
        const bool over = tR[j] < tb && ra >= 0.0;
        br = over ? mr : br, bg = over ? mg : bg, bb = over ? mb : bb;
      }
      cr = tb < kNoHit ? br : cr, cg = tb < kNoHit ? bg : cg, cb = tb < kNoHit ? bb : cb;
      alpha = tb < kNoHit ? 255.0 : alpha;
    }
    out[j] = (laneByte(alpha) << 24) | (laneByte(cr * k) << 16) | (laneByte(cg * k) << 8) | laneByte(cb * k);
  }
}

// The view rays of up to kLanes texels of one row.
struct RayRow {
  double X[kLanes], Y[kLanes], Z[kLanes];
};
SHADE_WIDE void rayRow(const RayFrame& frame, int i, int j0, int n, RayRow& out) {
  rayLanes(frame, i, j0, n, out.X, out.Y, out.Z);
}

// The columns of one row chunk (relative to it) that the sphere's and the
// star's parts of the hit pass cover; outside them neither can be met.
struct ChunkSpans {
  int sphere0, sphere1, star0, star1;
};

// Shades n <= kLanes texels of one row whose rays are X, Y, Z into out;
// returns the first and one past the last texel that may not be clear
// (first = n: none).
SHADE_WIDE void shadeBodyRow(const BodyShade& sh, BodyLanes& w, const double* __restrict X, const double* __restrict Y,
                             const double* __restrict Z, int n, const ChunkSpans& spans,
                             std::uint32_t* __restrict out, int& first, int& last) {
  auto &tB = w.tB, &tR = w.tR, &ringA = w.ringA, &ringCr = w.ringCr, &ringCg = w.ringCg, &ringCb = w.ringCb;
  auto &bodyR = w.bodyR, &bodyG = w.bodyG, &bodyB = w.bodyB;
  auto& list = w.list;
  first = n, last = 0;

  // Every ray against the sphere, the ring plane and the star, cut where
  // the sphere's or the star's part begins or ends.
  {
    int cuts[6] = {0, n, std::clamp(spans.sphere0, 0, n), std::clamp(spans.sphere1, 0, n),
                   std::clamp(spans.star0, 0, n), std::clamp(spans.star1, 0, n)};
    std::sort(cuts, cuts + 6);
    for (int c = 0; c + 1 < 6; ++c) {
      const int j0 = cuts[c], j1 = cuts[c + 1];
      if (j0 >= j1) continue;
      const bool sphere = j0 >= spans.sphere0 && j1 <= spans.sphere1;
      const bool star = j0 >= spans.star0 && j1 <= spans.star1;
      if (sh.ring)
        hitSegment<true>(sh, w, X, Y, Z, j0, j1, sphere, star);
      else
        hitSegment<false>(sh, w, X, Y, Z, j0, j1, sphere, star);
    }
  }

  // The ring where its plane was met within its edges, over its run in
  // place or over a list of its hits.
  const HitRun rings = sh.ring ? hitRun(tR, 0, n) : HitRun{n, 0, 0};
  if (rings.count > 0) {
    first = std::min(first, rings.first), last = std::max(last, rings.last);
    std::fill(ringA, ringA + rings.first, -1.0);
    std::fill(ringA + rings.last, ringA + n, -1.0);
    const int j0 = rings.first;
    if (inPlace(rings)) {
      ringPass(sh, w, X + j0, Y + j0, Z + j0, tR + j0, w.ringD + j0, w.ringR2 + j0, rings.last - j0, ringA + j0,
               ringCr + j0, ringCg + j0, ringCb + j0);
    } else {
      std::fill(ringA + j0, ringA + rings.last, -1.0);
      const int m = listHits(tR, rings, list);
      for (int k = 0; k < m; ++k) {
        const int j = list[k];
        w.gx[k] = X[j], w.gy[k] = Y[j], w.gz[k] = Z[j], w.gt[k] = tR[j], w.gd[k] = w.ringD[j], w.gr[k] = w.ringR2[j];
      }
      ringPass(sh, w, w.gx, w.gy, w.gz, w.gt, w.gd, w.gr, m, w.o0, w.o1, w.o2, w.o3);
      for (int k = 0; k < m; ++k) {
        const int j = list[k];
        ringA[j] = w.o0[k], ringCr[j] = w.o1[k], ringCg[j] = w.o2[k], ringCb[j] = w.o3[k];
      }
    }
  }

  // The lit surface where the sphere was met, likewise.
  const HitRun bodies = hitRun(tB, std::clamp(spans.sphere0, 0, n), std::clamp(spans.sphere1, 0, n));
  if (bodies.count > 0) {
    first = std::min(first, bodies.first), last = std::max(last, bodies.last);
    const int j0 = bodies.first;
    if (inPlace(bodies)) {
      bodyPass(sh, w, X + j0, Y + j0, Z + j0, tB + j0, bodies.last - j0, bodyR + j0, bodyG + j0, bodyB + j0);
    } else {
      const int m = listHits(tB, bodies, list);
      for (int k = 0; k < m; ++k) {
        const int j = list[k];
        w.gx[k] = X[j], w.gy[k] = Y[j], w.gz[k] = Z[j], w.gd[k] = tB[j];
      }
      bodyPass(sh, w, w.gx, w.gy, w.gz, w.gd, m, w.o0, w.o1, w.o2);
      for (int k = 0; k < m; ++k) {
        const int j = list[k];
        bodyR[j] = w.o0[k], bodyG[j] = w.o1[k], bodyB[j] = w.o2[k];
      }
    }
  }
  std::fill(out, out + std::min(first, n), 0u);
  std::fill(out + std::max(last, first), out + n, 0u);
  if (first >= last) {
    first = n, last = 0;
    return;
  }

  // Composition, with only the parts each stretch of the row needs: the
  // ring alone beside the body's run, the body alone in a row without ring.
  const double k = sh.k;
  if (rings.count == 0) {
    compose<true, false>(w, k, first, last, out);
  } else if (bodies.count == 0) {
    compose<false, true>(w, k, first, last, out);
  } else {
    compose<false, true>(w, k, first, bodies.first, out);
    compose<true, true>(w, k, bodies.first, bodies.last, out);
    compose<false, true>(w, k, bodies.last, last, out);
  }
}

// The body's constants for one call; false when the body cannot be shaded
// (no radius).
bool bodyShade(const LocalScene& scene, const View3D& view, const LocalBody& body, double brightness, BodyShade& sh) {
  const double R = body.radius;
  if (!(R > 0.0)) return false;
  sh.C = LocalVec{view.x, view.y, view.z};
  sh.B = LocalVec{body.x, body.y, body.z};
  sh.R = R;
  sh.kind = body.kind;
  sh.ri = body.ringInner;
  sh.ro = body.ringOuter;
  sh.ri2 = sh.ri * sh.ri;
  sh.ro2 = sh.ro * sh.ro;
  sh.ring = body.kind == LocalBodyKind::GasGiant && sh.ri > 0.0 && sh.ri < sh.ro;
  sh.r = body.color[0], sh.g = body.color[1], sh.b = body.color[2];
  sh.s = 0.013 * body.orbitRadius + 1.7 * body.phase + 0.37 * R;
  {
    const LocalVec n{0.2 * std::sin(1.3 * sh.s), 0.2 * std::cos(0.9 * sh.s), 1.0};
    sh.n = n * (1.0 / std::sqrt(localDot(n, n)));
  }
  sh.tau = body.kind == LocalBodyKind::GasGiant ? 0.05 * scene.realTime : 0.0;
  sh.hoist();
  const double rS = scene.starRadius;
  const double CC = localDot(sh.C, sh.C);
  sh.star = scene.hasStar && rS > 0.0;
  sh.starC = CC - rS * rS;
  sh.k = std::isfinite(brightness) ? brightness : 0.0;
  sh.oc = sh.C - sh.B;
  sh.q = localDot(sh.oc, sh.oc) - R * R;
  // When every point of the body and its ring lies nearer the eye than any
  // point of the star, the star hides nothing and its test is left out (the
  // eye inside the star is handled before the rays).
  const double reach = std::sqrt(localDot(sh.oc, sh.oc)) + (sh.ring ? std::max(R, sh.ro) : R);
  if (sh.star && CC >= rS * rS && reach < (std::sqrt(CC) - rS) * (1.0 - 1e-9)) sh.hidesNothing = true;
  sh.ocn = localDot(sh.oc, sh.n);
  sh.BB = localDot(sh.B, sh.B);
  return true;
}

// ---- which texels of a row can meet a body ----------------------------------------
//
// The rays of one texel row all lie in one plane through the eye: with
// u = a + sx right (a = forward + sy up) a ray meets the sphere, or the ring
// plane within the ring's outer edge, where a quadratic in sx is <= 0 and,
// for "in front of the eye", a linear term has the right sign. The texels
// outside the hull of those sx are misses and are written clear without
// being shaded. The hull is widened by two texels on each side, so rounding
// at its ends never drops a texel that the exact test would hit.

// The hull, within [lo, hi], of the sx with q2 sx^2 + q1 sx + q0 <= 0 and
// sign * (d0 + d1 sx) > 0 (no sign test when sign is 0); false when empty.
bool quadraticHull(double q2, double q1, double q0, double d0, double d1, double sign, double& lo, double& hi) {
  const double scale = std::fabs(q2) + std::fabs(q1) + std::fabs(q0);
  const double tol = 1e-9 * scale;
  double cuts[6] = {lo, hi, lo, lo, lo, lo};
  int nc = 2;
  if (q2 != 0.0) {
    const double disc = q1 * q1 - 4.0 * q2 * q0;
    const double root = std::sqrt(std::max(disc, 0.0));
    cuts[nc++] = (-q1 - root) / (2.0 * q2);
    cuts[nc++] = (-q1 + root) / (2.0 * q2);
  } else if (q1 != 0.0) {
    cuts[nc++] = -q0 / q1;
  }
  if (sign != 0.0 && d1 != 0.0) cuts[nc++] = -d0 / d1;
  for (int i = 0; i < nc; ++i)
    if (!std::isfinite(cuts[i])) return true;  // degenerate: keep the whole span
  std::sort(cuts, cuts + nc);
  const auto holds = [&](double x) {
    return q2 * x * x + q1 * x + q0 <= tol &&
           (sign == 0.0 || sign * (d0 + d1 * x) > -1e-12 * (std::fabs(d0) + std::fabs(d1)));
  };
  double first = HUGE_VAL, last = -HUGE_VAL;
  for (int i = 0; i < nc; ++i) {
    const double x = std::clamp(cuts[i], lo, hi);
    if (holds(x)) first = std::min(first, x), last = std::max(last, x);
    if (i + 1 < nc) {
      const double mid = std::clamp(0.5 * (cuts[i] + cuts[i + 1]), lo, hi);
      if (holds(mid)) first = std::min(first, mid), last = std::max(last, mid);
    }
  }
  if (first > last) return false;
  lo = first, hi = last;
  return true;
}

// The columns of one texel row, within [x0, x1), whose rays may meet the
// body or its ring (all), the sphere itself, or the star in front of the
// eye; each pair empty (first >= last) when none can.
struct RowSpans {
  int all0, all1, sphere0, sphere1, star0, star1;
};

// The sx hull of rays a + sx r that meet a sphere in front of the eye: the
// sphere at oc from the eye (eye minus centre) with q = |oc|^2 - radius^2;
// from inside it every ray meets it. False when none does.
bool sphereHull(LocalVec a, LocalVec r, LocalVec oc, double q, double& lo, double& hi) {
  if (!(q > 0.0)) return true;
  const double ao = localDot(a, oc), ro = localDot(r, oc);
  const double aa = localDot(a, a), ar = localDot(a, r), rr = localDot(r, r);
  return quadraticHull(rr * q - ro * ro, 2.0 * (ar * q - ao * ro), aa * q - ao * ao, ao, ro, -1.0, lo, hi);
}

RowSpans rowSpans(const BodyShade& sh, const CameraBasis& basis, double f, int w, int h, int i, int x0, int x1) {
  const double sy = -(2.0 * i + 0.5 - 0.5 * h) / f;
  const LocalVec a = localVecOf(basis.forward) + localVecOf(basis.up) * sy, r = localVecOf(basis.right);
  const double sxLo = (2.0 * x0 + 0.5 - 0.5 * w) / f, sxHi = (2.0 * (x1 - 1) + 0.5 - 0.5 * w) / f;
  // sx of column j is (2j + 0.5 - 0.5 w) / f.
  const auto columns = [&](bool any, double lo, double hi, int& c0, int& c1) {
    if (!any || lo > hi) {
      c0 = c1 = x0;
      return;
    }
    const double jl = std::floor((lo * f + 0.5 * w - 0.5) / 2.0) - 2.0;
    const double ju = std::ceil((hi * f + 0.5 * w - 0.5) / 2.0) + 3.0;
    c0 = static_cast<int>(std::clamp(jl, static_cast<double>(x0), static_cast<double>(x1)));
    c1 = static_cast<int>(std::clamp(ju, static_cast<double>(x0), static_cast<double>(x1)));
  };
  RowSpans spans{};
  double lo = sxLo, hi = sxHi;
  // The sphere: (u.oc)^2 - |u|^2 q >= 0, in front when u.oc < 0.
  const bool sphere = sphereHull(a, r, sh.oc, sh.q, lo, hi);
  columns(sphere, lo, hi, spans.sphere0, spans.sphere1);
  if (!sphere) lo = HUGE_VAL, hi = -HUGE_VAL;
  // The ring plane within the outer edge: |oc (u.n) - ocn u|^2 <= ro^2 (u.n)^2,
  // in front when (u.n) has the sign opposite to ocn.
  if (sh.ring) {
    const LocalVec n = sh.n, oc = sh.oc;
    const double al = localDot(a, n), be = localDot(r, n), ocn = sh.ocn, ro2 = sh.ro2;
    const LocalVec W0 = oc * al - a * ocn, W1 = oc * be - r * ocn;
    double l = sxLo, u = sxHi;
    if (!(ocn != 0.0) || quadraticHull(localDot(W1, W1) - ro2 * be * be, 2.0 * (localDot(W0, W1) - ro2 * al * be),
                                       localDot(W0, W0) - ro2 * al * al, al, be, ocn > 0.0 ? -1.0 : 1.0, l, u))
      lo = std::min(lo, l), hi = std::max(hi, u);
  }
  columns(true, lo, hi, spans.all0, spans.all1);
  // The star at the origin, where it can stand in front of the body.
  if (sh.star && !sh.hidesNothing) {
    double l = sxLo, u = sxHi;
    const bool star = sphereHull(a, r, sh.C, sh.starC, l, u);
    columns(star, l, u, spans.star0, spans.star1);
  } else {
    spans.star0 = spans.star1 = x0;
  }
  return spans;
}

}  // namespace

SDL_Rect shadeBodyTexels(const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h,
                         const LocalBody& body, double brightness, const SDL_Rect& rect, std::uint32_t* texels,
                         int pitchBytes) {
  SDL_Rect seen{rect.x, rect.y, 0, 0};
  const int tw = (w + 1) / 2, th = (h + 1) / 2;
  const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
  const int x1 = std::min(rect.x + std::max(rect.w, 0), tw), y1 = std::min(rect.y + std::max(rect.h, 0), th);
  if (w < 1 || h < 1 || x1 <= x0 || y1 <= y0) return seen;
  const auto rowOf = [&](int i) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(texels) +
                                            static_cast<long>(i - rect.y) * pitchBytes) -
           rect.x;
  };
  BodyShade sh{};
  // Without a radius, or with the eye inside the star, every texel is clear.
  if (!bodyShade(scene, view, body, brightness, sh) || (sh.star && sh.starC < 0.0)) {
    for (int i = y0; i < y1; ++i) std::fill(rowOf(i) + x0, rowOf(i) + x1, 0u);
    return seen;
  }
  const RayFrame frame(view, basis, w, h);
  static BodyLanes work;  // main thread only
  static RayRow rays;     // likewise
  const double f = std::max(view.focal, 1.0);
  int sx0 = x1, sx1 = x0, sy0 = y1, sy1 = y0;
  for (int i = y0; i < y1; ++i) {
    // Only the columns that may meet the body or its ring are shaded.
    const RowSpans spans = rowSpans(sh, basis, f, w, h, i, x0, x1);
    const int from = spans.all0, to = spans.all1;
    std::uint32_t* row = rowOf(i);
    if (to <= from) {
      std::fill(row + x0, row + x1, 0u);
      continue;
    }
    std::fill(row + x0, row + from, 0u);
    std::fill(row + to, row + x1, 0u);
    for (int c0 = from; c0 < to; c0 += kLanes) {
      const int n = std::min(kLanes, to - c0);
      const ChunkSpans chunk{spans.sphere0 - c0, spans.sphere1 - c0, spans.star0 - c0, spans.star1 - c0};
      int first = 0, last = 0;
      rayRow(frame, i, c0, n, rays);
      shadeBodyRow(sh, work, rays.X, rays.Y, rays.Z, n, chunk, rowOf(i) + c0, first, last);
      if (first < last) {
        sx0 = std::min(sx0, c0 + first), sx1 = std::max(sx1, c0 + last);
        sy0 = std::min(sy0, i), sy1 = i + 1;
      }
    }
  }
  if (sx1 > sx0) seen = SDL_Rect{sx0, sy0, sx1 - sx0, sy1 - sy0};
  return seen;
}

bool localSilhouette(const View3D& view, int w, int h, const ProjectedPoint& centre, double radius,
                     LocalSilhouette& out) {
  // The cone of rays that touch the sphere cuts the image plane in an
  // ellipse: with the centre at camera (X, Y, Z), d its distance and
  // K = Z^2 - R^2, its middle lies at f (X, Y) Z / K from the principal
  // point, its half-axes are f R sqrt(d^2 - R^2) / K along the line from the
  // principal point and f R / sqrt(K) across it.
  const double f = std::max(view.focal, 1.0);
  const double X = centre.cameraX, Y = centre.cameraY, Z = centre.depth, R = radius;
  const double K = Z * Z - R * R;
  if (!(R > 0.0) || !(Z > 0.0) || !(K > 1e-9 * Z * Z) || !std::isfinite(X) || !std::isfinite(Y)) return false;
  const double rho = std::sqrt(X * X + Y * Y);
  out.cx = 0.5 * w + f * X * Z / K;
  out.cy = 0.5 * h - f * Y * Z / K;
  out.a = f * R * std::sqrt(rho * rho + K) / K;
  out.b = f * R / std::sqrt(K);
  out.cos = rho > 1e-12 ? X / rho : 1.0;
  out.sin = rho > 1e-12 ? -Y / rho : 0.0;
  return std::isfinite(out.cx) && std::isfinite(out.cy) && std::isfinite(out.a);
}

double LocalSilhouette::halfWidth() const { return std::sqrt(a * a * cos * cos + b * b * sin * sin); }
double LocalSilhouette::halfHeight() const { return std::sqrt(a * a * sin * sin + b * b * cos * cos); }

SDL_Rect bodyTexelRect(const View3D& view, int w, int h, const LocalBody& body, const ProjectedPoint& centre) {
  const SDL_Rect none{0, 0, 0, 0};
  const double R = body.radius;
  if (!(R > 0.0) || w < 1 || h < 1 || centre.behind || !(centre.depth > view.nearPlane)) return none;
  const double f = std::max(view.focal, 1.0);
  const double D = centre.depth;
  const double pr = f * R / D;
  if (!(pr >= 1.0)) return none;
  const bool ring = body.kind == LocalBodyKind::GasGiant && body.ringInner > 0.0 && body.ringInner < body.ringOuter;
  const int tw = (w + 1) / 2, th = (h + 1) / 2;
  double E = 1.14 * pr + 3.0;
  if (ring)
    E = std::min(static_cast<double>(w + h),
                 std::max(E, f * body.ringOuter / std::max(view.nearPlane, D - body.ringOuter) + 3.0));
  // The area about the projected centre, widened to the whole silhouette:
  // off the middle of the view it is an ellipse reaching farther out than
  // the centre's own radius, and a sphere reaching the eye's side of the
  // view has no bound at all. A ring lies within the sphere of its outer
  // radius.
  double px0 = centre.x - E, py0 = centre.y - E, px1 = centre.x + E, py1 = centre.y + E;
  for (const double reach : {R, ring ? body.ringOuter : R}) {
    LocalSilhouette sil;
    if (!localSilhouette(view, w, h, centre, reach, sil)) {
      px0 = py0 = 0.0, px1 = 2.0 * tw, py1 = 2.0 * th;
      break;
    }
    const double hw = sil.halfWidth() + 3.0, hh = sil.halfHeight() + 3.0;
    px0 = std::min(px0, sil.cx - hw), px1 = std::max(px1, sil.cx + hw);
    py0 = std::min(py0, sil.cy - hh), py1 = std::max(py1, sil.cy + hh);
  }
  // In doubles first so a far-off centre cannot overflow an int.
  const double fx0 = std::floor(px0 / 2.0), fy0 = std::floor(py0 / 2.0);
  const double fx1 = std::ceil(px1 / 2.0) + 1.0, fy1 = std::ceil(py1 / 2.0) + 1.0;
  const int x0 = static_cast<int>(std::clamp(fx0, 0.0, static_cast<double>(tw)));
  const int y0 = static_cast<int>(std::clamp(fy0, 0.0, static_cast<double>(th)));
  const int x1 = static_cast<int>(std::clamp(fx1, 0.0, static_cast<double>(tw)));
  const int y1 = static_cast<int>(std::clamp(fy1, 0.0, static_cast<double>(th)));
  if (x1 <= x0 || y1 <= y0) return none;
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

bool renderBodySphere(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis,
                      int w, int h, const LocalBody& body, const ProjectedPoint& centre, double brightness) {
  const SDL_Rect rect = bodyTexelRect(view, w, h, body, centre);
  if (rect.w <= 0 || rect.h <= 0) return false;
  return localDrawDoubled(renderer, w, h, rect, [&](int i0, int i1, std::uint32_t* rows, int pitchBytes) {
    shadeBodyTexels(scene, view, basis, w, h, body, brightness, SDL_Rect{rect.x, i0, rect.w, i1 - i0}, rows,
                    pitchBytes);
  });
}
