// Local flight's two software shaders: the nebula backdrop and the lit body
// spheres. Both work at half the window's resolution on a streaming texture
// that the renderer scales up with linear filtering, and cast one view ray
// per texel from the eye.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "world/wide_build.h"

#include "local/localdraw.h"
#include "local/localdraw_shader.h"

namespace {

// One shader's texture and what it was made for.
struct ShaderCache {
  SDL_Texture* tex = nullptr;
  SDL_Renderer* renderer = nullptr;
  int w = 0, h = 0;
};

ShaderCache nebulaCache;
ShaderCache bodyCache;

// The cached texture for (renderer, tw, th), made anew when either changed;
// null when it cannot be made (a later call tries again).
SDL_Texture* shaderTexture(ShaderCache& c, SDL_Renderer* renderer, int tw, int th) {
  if (c.tex != nullptr && c.renderer == renderer && c.w == tw && c.h == th) return c.tex;
  if (c.tex != nullptr) SDL_DestroyTexture(c.tex);
  c.tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, tw, th);
  c.renderer = renderer;
  c.w = tw;
  c.h = th;
  if (c.tex == nullptr) return nullptr;
  SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(c.tex, SDL_ScaleModeLinear);
  return c.tex;
}

void releaseCache(ShaderCache& c) {
  if (c.tex != nullptr) SDL_DestroyTexture(c.tex);
  c = ShaderCache{};
}

struct V3 {
  double x, y, z;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 v3(const double a[3]) { return {a[0], a[1], a[2]}; }

// The view rays of one frame: texel (j, i) samples the screen point
// (2j + 0.5, 2i + 0.5), its ray is normalize(forward + sx right + sy up).
struct RayFrame {
  V3 forward, right, up;
  double f, w, h;
  RayFrame(const View3D& view, const CameraBasis& basis, int width, int height)
      : forward(v3(basis.forward)),
        right(v3(basis.right)),
        up(v3(basis.up)),
        f(std::max(view.focal, 1.0)),
        w(width),
        h(height) {}
  V3 ray(int j, int i) const {
    const double sx = (2.0 * j + 0.5 - 0.5 * w) / f;
    const double sy = -(2.0 * i + 0.5 - 0.5 * h) / f;
    V3 v = forward + right * sx + up * sy;
    const double l = std::sqrt(dot(v, v));
    return l > 0.0 ? v * (1.0 / l) : v;
  }
};

// The view rays of every texel, kept while the basis, the focal length and
// the window size hold (the ship's camera often stands still between frames
// and every shader of a frame shares them). Main thread only.
struct RayTable {
  int w = -1, h = -1, tw = 0, th = 0;
  double focal = 0.0;
  CameraBasis basis{};
  std::vector<double> X, Y, Z;

  void update(const View3D& view, const CameraBasis& b, int width, int height) {
    if (width == w && height == h && view.focal == focal && std::memcmp(&b, &basis, sizeof b) == 0) return;
    w = width, h = height, focal = view.focal, basis = b;
    tw = (w + 1) / 2, th = (h + 1) / 2;
    const std::size_t n = static_cast<std::size_t>(tw) * static_cast<std::size_t>(th);
    X.resize(n), Y.resize(n), Z.resize(n);
    const RayFrame frame(view, b, w, h);
    for (int i = 0; i < th; ++i)
      for (int j = 0; j < tw; ++j) {
        const V3 v = frame.ray(j, i);
        const std::size_t k = static_cast<std::size_t>(i) * static_cast<std::size_t>(tw) + static_cast<std::size_t>(j);
        X[k] = v.x, Y[k] = v.y, Z[k] = v.z;
      }
  }
  V3 at(int j, int i) const {
    const std::size_t k = static_cast<std::size_t>(i) * static_cast<std::size_t>(tw) + static_cast<std::size_t>(j);
    return V3{X[k], Y[k], Z[k]};
  }
};

RayTable& rayTable() {
  static RayTable table;
  return table;
}

inline std::uint32_t argb(int a, int r, int g, int b) {
  return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
         (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

// Truncated and held to 0..255; NaN counts 0.
inline int byteOf(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  return static_cast<int>(v);
}

inline double clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

}  // namespace

void releaseLocalShaderTextures() {
  releaseCache(nebulaCache);
  releaseCache(bodyCache);
  releaseRockShaderTexture();
}

// ---- nebula -------------------------------------------------------------------

namespace {

// sin(x) for every lane, in place: the argument reduced by pi in four parts
// (exact products up to |x| of about 4e8), an odd polynomial on
// [-pi/2, pi/2] and the sign of the half turn. Within a few units in the
// last place of the C library's sine, the same on every processor, and
// written as straight lines over the lanes so the compiler can vectorise it.
__attribute__((always_inline)) inline void sinLanes(double* v, int n) {
  constexpr double invPi = 0.318309886183790671537767526745;
  constexpr double magic = 6755399441055744.0;  // 1.5 x 2^52: adding it rounds to an integer
  constexpr double piA = 3.1415926218032836914, piB = 3.1786509424591713469e-08;
  constexpr double piC = 1.2246467864107188502e-16, piD = 1.2736634327021899816e-24;
  for (int i = 0; i < n; ++i) {
    const double x = v[i];
    const double kr = x * invPi + magic;
    std::uint64_t kbits;
    std::memcpy(&kbits, &kr, sizeof kbits);
    const double k = kr - magic;
    double r = x - k * piA;
    r = r - k * piB;
    r = r - k * piC;
    r = r - k * piD;
    const double s = r * r;
    double u = 2.72052416138529567917983e-15;
    u = u * s + -7.64292594113954471900203e-13;
    u = u * s + 1.60589370117277896211623e-10;
    u = u * s + -2.5052106814843123359368e-08;
    u = u * s + 2.75573192104428224777379e-06;
    u = u * s + -0.000198412698412046454654947;
    u = u * s + 0.00833333333333318056201922;
    u = u * s + -0.166666666666666657414808;
    double out = r + r * s * u;
    std::uint64_t obits;
    std::memcpy(&obits, &out, sizeof obits);
    obits ^= kbits << 63;  // an odd half turn flips the sign
    std::memcpy(&out, &obits, sizeof out);
    v[i] = out;
  }
}

// The per-frame terms of the nebula.
struct NebulaFrame {
  double r, g, b, rho;
  V3 G;
  double t1, t2, t3, t4, t5, t6, t7;
};

// Working rows of one texel row, reused from row to row.
struct NebulaRows {
  const double *X = nullptr, *Y = nullptr, *Z = nullptr;  // the row's rays
  std::vector<double> K1, K2, Q1, Q2, A1, A2, A3, B1, B2, C1, C2, S, U;
  void resize(int n) {
    for (auto* v : {&K1, &K2, &Q1, &Q2, &A1, &A2, &A3, &B1, &B2, &C1, &C2, &S, &U})
      v->resize(static_cast<std::size_t>(n));
  }
};

// Shades one row of texels: its rays are in X, Y, Z.
WIDE_BUILD void shadeNebulaRow(const NebulaFrame& f, NebulaRows& w, int n, std::uint32_t* row) {
  const double* X = w.X;
  const double* Y = w.Y;
  const double* Z = w.Z;
  double *K1 = w.K1.data(), *K2 = w.K2.data(), *Q1 = w.Q1.data(), *Q2 = w.Q2.data();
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
  double *A1 = w.A1.data(), *A2 = w.A2.data(), *A3 = w.A3.data(), *B1 = w.B1.data(), *B2 = w.B2.data();
  double *C1 = w.C1.data(), *C2 = w.C2.data(), *S = w.S.data(), *U = w.U.data();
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
  for (int j = 0; j < n; ++j) {
    const double A = A1[j] * A2[j] * A3[j];
    const double B = B1[j] * B2[j];
    const double C = C1[j] * C2[j];
    const double gv = f.G.x * X[j] + f.G.y * Y[j] + f.G.z * Z[j];
    double P = (0.5 + 0.7 * (0.6 * A + 0.3 * B + 0.15 * C)) * (0.35 + 0.65 * (0.5 + 0.5 * gv)) - 0.18;
    if (!(P > 0.0)) {
      row[j] = 0;
      continue;
    }
    P = std::min(P, 1.0);
    const double filament = std::min(1.0, 1.7 * std::fabs(0.6 * U[j] + S[j]));
    const double Pp = P * (0.6 + 0.4 * P) * (0.2 + 0.8 * filament);
    const double P3 = Pp * Pp * Pp;
    const int alpha = byteOf(200.0 * f.rho * Pp * (1.0 + 0.6 * P3));
    const double m = 0.3 * Pp + 0.55 * P3;
    row[j] = argb(alpha, byteOf(f.r + (255.0 - f.r) * m), byteOf(f.g + (255.0 - f.g) * m),
                  byteOf(f.b + (255.0 - f.b) * m));
  }
}

}  // namespace

void shadeNebulaTexels(const LocalScene& scene, const View3D& view, const CameraBasis& basis, int w, int h,
                       std::uint32_t* texels, int pitchBytes) {
  const int tw = (w + 1) / 2, th = (h + 1) / 2;
  NebulaFrame f{};
  f.r = scene.nebulaColor[0], f.g = scene.nebulaColor[1], f.b = scene.nebulaColor[2];
  f.rho = scene.nebulaDensity;
  const double t = scene.realTime;
  V3 G{std::sin(1.3 + 0.021 * f.r), std::sin(2.7 + 0.017 * f.g), std::sin(0.6 + 0.013 * f.b)};
  const double gl = std::sqrt(dot(G, G));
  f.G = gl < 1e-6 ? V3{0.0, 1.0, 0.0} : G * (1.0 / gl);
  f.t1 = 0.05 * t, f.t2 = 0.04 * t, f.t3 = 0.02 * t, f.t4 = 0.015 * t, f.t5 = 0.01 * t, f.t6 = 0.03 * t;
  f.t7 = 0.025 * t;
  RayTable& rays = rayTable();
  rays.update(view, basis, w, h);
  static NebulaRows work;  // main thread only; grows to the widest row once
  work.resize(tw);
  for (int i = 0; i < th; ++i) {
    const std::size_t first = static_cast<std::size_t>(i) * static_cast<std::size_t>(tw);
    work.X = rays.X.data() + first;
    work.Y = rays.Y.data() + first;
    work.Z = rays.Z.data() + first;
    auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(texels) +
                                                 static_cast<long>(i) * pitchBytes);
    shadeNebulaRow(f, work, tw, row);
  }
}

void renderNebula(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis,
                  int w, int h) {
  if (w <= 0 || h <= 0 || !(scene.nebulaDensity > 0.0)) return;
  const int tw = (w + 1) / 2, th = (h + 1) / 2;
  SDL_Texture* tex = shaderTexture(nebulaCache, renderer, tw, th);
  if (tex == nullptr) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return;
  shadeNebulaTexels(scene, view, basis, w, h, static_cast<std::uint32_t*>(pixels), pitch);
  SDL_UnlockTexture(tex);
  const SDL_Rect src{0, 0, tw, th}, dst{0, 0, w, h};
  SDL_RenderCopy(renderer, tex, &src, &dst);
}

// ---- body spheres -------------------------------------------------------------

namespace {

// The constants of one body for one call.
struct BodyShade {
  V3 B;          // centre
  double R;      // radius
  double s;      // pattern seed
  V3 n;          // ring-plane normal and band axis
  double tau;    // band time
  bool ring;
  double ri, ro;
  int kind;
  double r, g, b;
  // Terms of the seed alone, hoisted out of the texel loop.
  double ringWave, gasF1, gasF2, paleF1, paleF2, moonF1, moonF2, rockyK, rockyF;

  void hoist() {
    ringWave = 0.85 + 0.4 * std::sin(1.4 * s);
    gasF1 = 6.0 + 4.0 * std::sin(1.73 * s);
    gasF2 = 14.0 + 6.0 * std::cos(2.11 * s);
    paleF1 = 11.0 + 4.0 * std::sin(1.5 * s);
    paleF2 = 13.0 + 4.0 * std::cos(1.9 * s);
    moonF1 = 13.0 + 5.0 * std::sin(1.1 * s);
    moonF2 = 15.0 + 5.0 * std::cos(2.2 * s);
    rockyK = 6.0 + 3.0 * std::sin(1.3 * s);
    rockyF = 11.0 + 4.0 * std::cos(1.8 * s);
  }

  // Ring density at ring radius rr: bands, soft edges and two gaps.
  double ringDensity(double rr) const {
    const double u = (rr - ri) / (ro - ri);
    const double edge = u < 0.1 ? u / 0.1 : (u > 0.9 ? (1.0 - u) / 0.1 : 1.0);
    const double g1 = (u - 0.52) / 0.055, g2 = (u - 0.8) / 0.03;
    // Far from a gap its factor is exactly 1 in double (exp(-40) is below
    // half a unit in the last place of 1), so the exponential is skipped.
    const double gap1 = g1 * g1 > 40.0 ? 1.0 : 1.0 - 0.85 * std::exp(-(g1 * g1));
    const double gap2 = g2 * g2 > 40.0 ? 1.0 : 1.0 - 0.55 * std::exp(-(g2 * g2));
    return (0.72 + 0.28 * std::sin(2.0 * s + rr * ringWave)) * edge * gap1 * gap2;
  }

  // The surface pattern value at unit normal N.
  double pattern(V3 N) const {
    const double c = dot(N, n);
    switch (kind) {
      case LocalBodyKind::GasGiant: {
        const double w = 0.35 * std::sin(s + 2.0 * tau + 4.0 * (N.x - N.z));
        const double b1 = std::sin(3.0 * s + w + c * gasF1);
        const double b2 = std::sin(4.0 * tau + c * gasF2 - 2.2 * w);
        return 0.74 + 0.46 * (0.5 + 0.5 * (0.72 * b1 + 0.28 * b2));
      }
      case LocalBodyKind::IcePlanet: {
        const double F1 = paleF1, F2 = paleF2;
        return 1.05 + 0.12 * std::fabs(c) +
               0.05 * std::sin(s + N.x * F2) * std::sin(N.y * F1 - s) * std::sin(2.0 * s + 0.5 * N.z * (F1 + F2));
      }
      case LocalBodyKind::Moon: {
        const double F1 = moonF1, F2 = moonF2;
        return 0.82 +
               0.18 * std::sin(2.0 * s + N.x * F2) * std::sin(0.5 * N.y * (F1 + F2) - s) * std::sin(s + N.z * F1);
      }
      default: {
        const double k = rockyK, F = rockyF;
        return 0.86 + 0.14 * std::sin(s + N.x * k) * std::sin(N.y * (k + 2.0) - 1.3 * s) +
               0.06 * std::sin(F * (N.x + N.y) - s) * std::sin(s + N.z * (F - 2.0));
      }
    }
  }
};

}  // namespace

bool renderBodySphere(SDL_Renderer* renderer, const LocalScene& scene, const View3D& view, const CameraBasis& basis,
                      int w, int h, const LocalBody& body, const ProjectedPoint& centre, double brightness) {
  const double R = body.radius;
  if (!(R > 0.0) || w < 1 || h < 1 || centre.behind || !(centre.depth > view.nearPlane)) return false;
  const double f = std::max(view.focal, 1.0);
  const double D = centre.depth;
  const double pr = f * R / D;
  if (!(pr >= 1.0)) return false;

  BodyShade sh{};
  sh.B = V3{body.x, body.y, body.z};
  sh.R = R;
  sh.kind = body.kind;
  sh.ri = body.ringInner;
  sh.ro = body.ringOuter;
  sh.ring = body.kind == LocalBodyKind::GasGiant && sh.ri > 0.0 && sh.ri < sh.ro;
  sh.r = body.color[0], sh.g = body.color[1], sh.b = body.color[2];

  const int tw = (w + 1) / 2, th = (h + 1) / 2;
  SDL_Texture* tex = shaderTexture(bodyCache, renderer, tw, th);
  if (tex == nullptr) return false;

  double E = 1.14 * pr + 3.0;
  if (sh.ring) E = std::min(static_cast<double>(w + h), std::max(E, f * sh.ro / std::max(view.nearPlane, D - sh.ro) + 3.0));
  // The texel rectangle, in doubles first so a far-off centre cannot
  // overflow an int.
  const double fx0 = std::floor((centre.x - E) / 2.0), fy0 = std::floor((centre.y - E) / 2.0);
  const double fx1 = std::ceil((centre.x + E) / 2.0) + 1.0, fy1 = std::ceil((centre.y + E) / 2.0) + 1.0;
  const int x0 = static_cast<int>(std::clamp(fx0, 0.0, static_cast<double>(tw)));
  const int y0 = static_cast<int>(std::clamp(fy0, 0.0, static_cast<double>(th)));
  const int x1 = static_cast<int>(std::clamp(fx1, 0.0, static_cast<double>(tw)));
  const int y1 = static_cast<int>(std::clamp(fy1, 0.0, static_cast<double>(th)));
  if (x1 <= x0 || y1 <= y0) return false;

  // The locked rectangle reaches one texel further on each side, cleared,
  // so linear filtering at the copy's edge never reads another body's texels.
  const int lx0 = std::max(0, x0 - 1), ly0 = std::max(0, y0 - 1);
  const int lx1 = std::min(tw, x1 + 1), ly1 = std::min(th, y1 + 1);
  const SDL_Rect lock{lx0, ly0, lx1 - lx0, ly1 - ly0};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, &lock, &pixels, &pitch) != 0) return false;
  // Every locked texel ends up cleared or shaded: the margin is cleared here,
  // the rectangle inside it by the texel loop (a miss writes a clear texel).
  const auto lockedRow = [&](int i) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + static_cast<long>(i - ly0) * pitch) -
           lx0;
  };
  for (int i = ly0; i < ly1; ++i) {
    std::uint32_t* row = lockedRow(i);
    if (i < y0 || i >= y1) {
      std::fill(row + lx0, row + lx1, 0u);
    } else {
      std::fill(row + lx0, row + x0, 0u);
      std::fill(row + x1, row + lx1, 0u);
    }
  }

  sh.s = 0.013 * body.orbitRadius + 1.7 * body.phase + 0.37 * R;
  sh.hoist();
  {
    V3 n{0.2 * std::sin(1.3 * sh.s), 0.2 * std::cos(0.9 * sh.s), 1.0};
    sh.n = n * (1.0 / std::sqrt(dot(n, n)));
  }
  sh.tau = body.kind == LocalBodyKind::GasGiant ? 0.05 * scene.realTime : 0.0;
  const double rS = scene.starRadius;
  const bool hasStar = scene.hasStar && rS > 0.0;
  const V3 C{view.x, view.y, view.z};
  const double CC = dot(C, C);
  const bool eyeInStar = hasStar && CC < rS * rS;
  const double k = std::isfinite(brightness) ? brightness : 0.0;

  // The texels written, for copying only the part that can show.
  int seenX0 = x1, seenX1 = x0, seenY0 = y1, seenY1 = y0;
  if (eyeInStar) {
    for (int i = y0; i < y1; ++i) std::fill(lockedRow(i) + x0, lockedRow(i) + x1, 0u);
  } else {
    RayTable& rays = rayTable();
    rays.update(view, basis, w, h);
    const V3 oc = C - sh.B;
    const double ocl2 = dot(oc, oc);
    const double q = ocl2 - R * R;
    const double ocn = dot(oc, sh.n);
    const double BB = dot(sh.B, sh.B);
    const bool gasOrPale = body.kind == LocalBodyKind::GasGiant || body.kind == LocalBodyKind::IcePlanet;
    for (int i = y0; i < y1; ++i) {
      std::uint32_t* row = lockedRow(i);
      for (int j = x0; j < x1; ++j) {
        const V3 v = rays.at(j, i);
        // The sphere.
        const double bb = dot(v, oc);
        const double disc = bb * bb - q;
        double tB = -1.0;
        bool bodyHit = false;
        if (disc >= 0.0) {
          tB = -bb - std::sqrt(disc);
          bodyHit = tB > 0.0;
        }
        // The ring.
        bool ringHit = false;
        double tR = 0.0, dd = 0.0, rr = 0.0, density = 0.0;
        V3 P{0.0, 0.0, 0.0};
        if (sh.ring) {
          dd = dot(v, sh.n);
          if (std::fabs(dd) > 1e-6) {
            tR = -ocn / dd;
            if (tR > 1e-4) {
              P = C + v * tR;
              const V3 pb = P - sh.B;
              const double r2 = dot(pb, pb);
              if (r2 >= sh.ri * sh.ri && r2 <= sh.ro * sh.ro) {
                rr = std::sqrt(r2);
                density = sh.ringDensity(rr);
                ringHit = density > 0.02;
              }
            }
          }
        }
        // The star in front hides both.
        if (hasStar && (bodyHit || ringHit)) {
          const double bs = dot(v, C);
          const double sd = bs * bs - (CC - rS * rS);
          if (sd >= 0.0) {
            const double tS = -bs - std::sqrt(sd);
            if (tS > 1e-4) {
              if (bodyHit && tB > tS) bodyHit = false;
              if (ringHit && tR > tS) ringHit = false;
            }
          }
        }
        if (!bodyHit && !ringHit) {
          row[j] = 0;
          continue;
        }

        double ringR = 0.0, ringG = 0.0, ringB = 0.0, alphaRing = 0.0;
        if (ringHit) {
          double factor = 1.0;
          const double PP = dot(P, P);
          if (PP > 1e-9) {
            const double BP = dot(sh.B, P);
            const double kk = BP / PP;
            if (kk > 0.0 && kk < 1.0) {
              const double delta = std::sqrt(std::max(0.0, BB - BP * BP / PP));
              const double sigma = (delta - R) / (0.18 * R);
              factor = 0.15 + 0.85 * (0.16 + 0.84 * clamp01(sigma));
            }
          }
          ringR = factor * (0.45 * sh.r + 117.7);
          ringG = factor * (0.45 * sh.g + 112.75);
          ringB = factor * (0.45 * sh.b + 103.4);
          alphaRing = std::min(0.92, 0.8 * density * std::max(1.0, 0.34 / (std::fabs(dd) + 0.22)));
        }

        double outR, outG, outB;
        int alpha;
        if (bodyHit) {
          const V3 H = C + v * tB;
          const V3 N = (H - sh.B) * (1.0 / R);
          const double Hl = std::sqrt(dot(H, H));
          double lit, light;
          if (Hl > 1e-9) {
            const double lambda = ((-dot(H, N)) / Hl + 0.1) / 1.1;
            if (lambda < 0.0) {
              lit = 0.0;
              light = 0.15;
            } else {
              lit = std::min(lambda, 1.0);
              if (sh.ring && lit > 0.0) {
                const V3 L = H * (-1.0 / Hl);
                const double e = dot(L, sh.n);
                if (std::fabs(e) > 1e-6) {
                  const double kappa = -dot(sh.n, H - sh.B) / e;
                  if (kappa > 1e-4 && kappa < Hl) {
                    const V3 Qp = H * (1.0 - kappa / Hl);
                    const V3 qb = Qp - sh.B;
                    const double q2 = dot(qb, qb);
                    if (q2 >= sh.ri * sh.ri && q2 <= sh.ro * sh.ro)
                      lit *= 1.0 - std::clamp(0.8 * sh.ringDensity(std::sqrt(q2)), 0.0, 0.85);
                  }
                }
              }
              light = 0.15 + 0.85 * lit;
            }
          } else {
            lit = light = 1.0;
          }
          const double m = sh.pattern(N);
          double rim = 0.0;
          if (gasOrPale) {
            const double mu = dot(v, N);
            rim = mu > 0.0 ? 85.0 * lit : (mu < -1.0 ? 0.0 : 85.0 * lit * (1.0 + mu) * (1.0 + mu));
          }
          if (body.kind == LocalBodyKind::GasGiant) {
            outR = light * m * sh.r + rim, outG = light * m * sh.g + 0.8 * rim, outB = light * m * sh.b + 0.5 * rim;
          } else if (body.kind == LocalBodyKind::IcePlanet) {
            outR = light * m * sh.r + 0.6 * rim, outG = light * m * sh.g + 0.8 * rim;
            outB = light * std::min(m * sh.b + 8.0, 255.0) + rim;
          } else {
            outR = light * m * sh.r, outG = light * m * sh.g, outB = light * m * sh.b;
          }
          alpha = 255;
          if (ringHit && tR < tB) {
            outR = (1.0 - alphaRing) * outR + alphaRing * ringR;
            outG = (1.0 - alphaRing) * outG + alphaRing * ringG;
            outB = (1.0 - alphaRing) * outB + alphaRing * ringB;
          }
        } else {
          outR = ringR, outG = ringG, outB = ringB;
          alpha = byteOf(255.0 * alphaRing);
        }
        row[j] = argb(alpha, byteOf(outR * k), byteOf(outG * k), byteOf(outB * k));
        seenX0 = std::min(seenX0, j), seenX1 = std::max(seenX1, j + 1);
        seenY0 = std::min(seenY0, i), seenY1 = std::max(seenY1, i + 1);
      }
    }
  }
  SDL_UnlockTexture(tex);
  // Only the written texels and a clear margin of two go to the screen: the
  // rest of the rectangle is transparent and adds nothing.
  // Nothing written (the eye inside the star, a miss) shows nothing.
  if (seenX1 <= seenX0) return true;
  const int cx0 = std::max(x0, seenX0 - 2), cx1 = std::min(x1, seenX1 + 2);
  const int cy0 = std::max(y0, seenY0 - 2), cy1 = std::min(y1, seenY1 + 2);
  const SDL_Rect src{cx0, cy0, cx1 - cx0, cy1 - cy0};
  const SDL_Rect dst{2 * cx0, 2 * cy0, 2 * (cx1 - cx0), 2 * (cy1 - cy0)};
  SDL_RenderCopy(renderer, tex, &src, &dst);
  return true;
}
