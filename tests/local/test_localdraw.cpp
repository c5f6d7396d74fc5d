// Local flight's drawing: the projection, the colour and triangle
// primitives, the two shaders and the scene renderer, checked on pixels of a
// software canvas (no window).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../text/sw_canvas.h"
#include "frame_checks.h"
#include "game/game.h"
#include "local/localdraw.h"
#include "local/localgen.h"
#include "local/shade_lanes.h"

using testing_text::Canvas;
using testing_text::Rgba;
using framechecks::Eye;
using framechecks::eyeAt;
using framechecks::LocalCanvas;
using framechecks::topAt;

namespace {

// The canvas's pixels, for comparing whole frames.
std::vector<Rgba> pixels(Canvas& c) {
  std::vector<Rgba> out;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) out.push_back(c.at(x, y));
  return out;
}

LocalBody body(int kind, double x, double y, double z, double radius, LocalRgb color) {
  LocalBody b;
  b.kind = kind;
  b.x = x, b.y = y, b.z = z;
  b.radius = radius;
  b.color = color;
  return b;
}

}  // namespace

// ---- projection -------------------------------------------------------------------

TEST(LocalProjection, NearPlaneOddWidthsAndBadPoints) {
  Eye p = eyeAt(0, 0, 0, 800.0);
  // Exactly on the near plane is behind, on the integer centre.
  ProjectedPoint q = projectPointWithBasis(0.5, 0, 0, 801, 601, p.view, p.basis);
  EXPECT_TRUE(q.behind);
  EXPECT_EQ(q.x, 400);
  EXPECT_EQ(q.y, 300);
  // On the axis both modes give 400 on an odd width (400.5 and 400 truncate alike).
  q = projectPointWithBasis(10, 0, 0, 801, 601, p.view, p.basis);
  EXPECT_FALSE(q.behind);
  EXPECT_EQ(q.x, 400);
  EXPECT_DOUBLE_EQ(q.depth, 10.0);
  EXPECT_DOUBLE_EQ(q.cameraZ, 10.0);
  Eye t = topAt(0, 0, 2.0);
  q = projectPointWithBasis(0, 0, 0, 801, 601, t.view, t.basis);
  EXPECT_EQ(q.x, 400);
  EXPECT_EQ(q.y, 300);
  // Camera coordinates before scaling: right and up in perspective.
  q = projectPointWithBasis(10, -3, 2, 800, 600, p.view, p.basis);
  EXPECT_DOUBLE_EQ(q.cameraX, 3.0);  // right is forward x up = (0, -1, 0)
  EXPECT_DOUBLE_EQ(q.cameraY, 2.0);
  EXPECT_EQ(q.x, static_cast<int>(400 + 800 * 3.0 / 10.0));
  EXPECT_EQ(q.y, static_cast<int>(300 - 800 * 2.0 / 10.0));
  q = projectPointWithBasis(5, 7, 0, 800, 600, t.view, t.basis);
  EXPECT_DOUBLE_EQ(q.cameraX, 5.0);
  EXPECT_DOUBLE_EQ(q.cameraY, 7.0);
  EXPECT_EQ(q.x, 410);
  EXPECT_EQ(q.y, 286);
  // A point that is not finite is behind (perspective) or far off the screen.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  for (double bad : {nan, inf}) {
    q = projectPointWithBasis(bad, 0, 0, 800, 600, p.view, p.basis);
    EXPECT_TRUE(q.behind);
    EXPECT_EQ(q.x, 400);
    q = projectPointWithBasis(0, bad, 0, 800, 600, t.view, t.basis);
    EXPECT_FALSE(q.behind);
    EXPECT_LT(q.x, -100000);
    EXPECT_LT(q.y, -100000);
  }
  // Huge values are clamped to a million pixels before truncation.
  q = projectPointWithBasis(1e300, 0, 0, 800, 600, t.view, t.basis);
  EXPECT_EQ(q.x, 1000000);
}

// ---- colours and triangles ------------------------------------------------------

TEST(LocalColours, ClampedChannels) {
  struct Case {
    SDL_Color got;
    Rgba want;
  } cases[] = {
      {rgba(300, -5, 128, 999), {255, 0, 128, 255}},
      {fade(200, 100, 50, 77, 1.5), {255, 150, 75, 77}},
      {fade(200, 100, 50, 77, -1.0), {0, 0, 0, 77}},
      {fade(200, 100, 51, 9, 0.5), {100, 50, 25, 9}},
      {fade(200, 100, 50, 77, std::numeric_limits<double>::quiet_NaN()), {0, 0, 0, 77}},
  };
  for (const Case& c : cases) EXPECT_EQ(testing_text::rgba(c.got), c.want);
}

TEST(LocalTriangles, BothWindingsFillTheSamePixelsEdgesIncluded) {
  Canvas a(40, 40), b(40, 40);
  const SDL_Color white{255, 255, 255, 255};
  fillTriangle(a.r(), 5, 5, 30, 8, 12, 32, white);
  fillTriangle(b.r(), 5, 5, 12, 32, 30, 8, white);
  EXPECT_EQ(pixels(a), pixels(b));
  EXPECT_TRUE(a.lit(5, 5));
  EXPECT_TRUE(a.lit(30, 8));
  EXPECT_TRUE(a.lit(12, 32));
  EXPECT_FALSE(a.lit(30, 30));
  // A degenerate triangle draws its line; one far off the canvas is cut to it.
  Canvas c(40, 40);
  fillTriangle(c.r(), 0, 10, 20, 10, 39, 10, white);
  EXPECT_EQ(c.litCount(), 40);
  Canvas d(20, 20);
  fillTriangle(d.r(), -1000000, -1000000, 1000000, -1000000, 0, 1000000, white);
  EXPECT_EQ(d.litCount(), 400);
}

TEST(LocalTriangles, ArrowheadTipAndWingsTruncateTowardZero) {
  Canvas c(200, 200);
  const SDL_Color white{255, 255, 255, 255};
  headingTriangle(c.r(), 100, 100, 0.0, 10.0, white, false);
  EXPECT_TRUE(c.lit(110, 100));
  EXPECT_TRUE(c.lit(94, 104));
  EXPECT_TRUE(c.lit(94, 96));
  EXPECT_FALSE(c.lit(100, 100));  // outlined: the centre stays empty
  Canvas f(200, 200);
  headingTriangle(f.r(), 100, 100, 0.0, 10.0, white, true);
  EXPECT_TRUE(f.lit(100, 100));
  EXPECT_FALSE(f.lit(111, 100));
  // Nonsense sizes draw nothing harmful.
  headingTriangle(f.r(), 100, 100, std::numeric_limits<double>::quiet_NaN(), 1e300, white, true);
}

// ---- shaders ---------------------------------------------------------------------

// The shaders' lane sine and exponential against the C library, from small
// arguments to a clock of years (the nebula's and the bands' time terms).
TEST(LocalShadeLanes, SineAndExponentialFollowTheLibrary) {
  struct Span {
    double from, to, sineError;
  };
  for (const Span& sp : {Span{-7.0, 7.0, 3e-11}, Span{-2e4, 2e4, 3e-11}, Span{-5e6, 5e6, 1e-9}}) {
    std::vector<double> x(4001);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = sp.from + (sp.to - sp.from) * static_cast<double>(i) / 4000.0;
    std::vector<double> v = x;
    sinLanes(v.data(), static_cast<int>(v.size()));
    for (std::size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(v[i], std::sin(x[i]), sp.sineError) << x[i];
  }
  std::vector<double> x(7001);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = -700.0 * static_cast<double>(i) / 7000.0 - 1e-3 * (i % 7);
  std::vector<double> v = x;
  expLanes(v.data(), static_cast<int>(v.size()));
  for (std::size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(v[i] / std::exp(x[i]), 1.0, 1e-14) << x[i];
}

TEST(LocalNebula, NothingWithoutGasAndTheSameClockGivesTheSameSky) {
  LocalScene s;
  Eye e = eyeAt(0, 0, 0);
  {
    LocalCanvas c(120, 90);
    renderNebula(c.r(), s, e.view, e.basis, 120, 90);
    EXPECT_EQ(c.litCount(), 0);
  }
  s.nebulaDensity = 0.69;
  s.nebulaColor = {120, 60, 200};
  s.realTime = 3.0;
  LocalCanvas a(120, 90), b(120, 90);
  renderNebula(a.r(), s, e.view, e.basis, 120, 90);
  renderNebula(b.r(), s, e.view, e.basis, 120, 90);
  EXPECT_GT(a.litCount(), 120 * 90 / 4);  // most of the sky holds gas
  EXPECT_EQ(pixels(a), pixels(b));
  s.realTime = 60.0;
  LocalCanvas later(120, 90);
  renderNebula(later.r(), s, e.view, e.basis, 120, 90);
  EXPECT_NE(pixels(a), pixels(later));  // the gas drifts with the clock
  // Gas is tinted toward white, never darker than its own colour's hue order.
  // Tiny and empty windows are fine.
  LocalCanvas one(1, 1);
  renderNebula(one.r(), s, e.view, e.basis, 1, 1);
  renderNebula(one.r(), s, e.view, e.basis, 0, 0);
  renderNebula(one.r(), s, e.view, e.basis, -5, 3);
}

namespace {

// The nebula's texel by its formula, in double with the C library's sine.
std::uint32_t nebulaReference(const LocalScene& sc, double X, double Y, double Z) {
  const double r = sc.nebulaColor[0], g = sc.nebulaColor[1], b = sc.nebulaColor[2], t = sc.realTime;
  double Gx = std::sin(1.3 + 0.021 * r), Gy = std::sin(2.7 + 0.017 * g), Gz = std::sin(0.6 + 0.013 * b);
  const double gl = std::sqrt(Gx * Gx + Gy * Gy + Gz * Gz);
  Gx /= gl, Gy /= gl, Gz /= gl;
  const double K = 0.4 * std::sin(3 * Y + 0.05 * t) * std::sin(2.6 * Z - 0.04 * t);
  const double A = std::sin(2.2 * (X + K) + 0.02 * t) * std::sin(1.9 * (Y - K) - 0.015 * t) *
                   std::sin(2.5 * (Z + K) + 0.01 * t);
  const double B = std::sin(5 * (X + K) - 0.02 * t) * std::sin(5.5 * (Z + K) + 0.02 * t);
  const double C = std::sin(11 * (Y - K)) * std::sin(13 * (Z + K));
  double P = (0.5 + 0.7 * (0.6 * A + 0.3 * B + 0.15 * C)) * (0.35 + 0.65 * (0.5 + 0.5 * (Gx * X + Gy * Y + Gz * Z))) - 0.18;
  if (P <= 0) return 0;
  P = std::min(P, 1.0);
  const double Q = 0.35 * std::sin(2.2 * Z - 0.03 * t) * std::sin(2.8 * X + 0.025 * t);
  const double S = std::sin(2.1 * (Y + Q) + 3.4 * (X + Q));
  const double U = std::sin(6 * (Z - Q) - 1.7 * (X + Q));
  const double fil = std::min(1.0, 1.7 * std::fabs(0.6 * U + S));
  const double Pp = P * (0.6 + 0.4 * P) * (0.2 + 0.8 * fil);
  const auto byte = [](double v) { return static_cast<std::uint32_t>(std::min(255.0, std::max(0.0, std::trunc(v)))); };
  const double m = 0.3 * Pp + 0.55 * Pp * Pp * Pp;
  return byte(200 * sc.nebulaDensity * Pp * (1 + 0.6 * Pp * Pp * Pp)) << 24 | byte(r + (255 - r) * m) << 16 |
         byte(g + (255 - g) * m) << 8 | byte(b + (255 - b) * m);
}

}  // namespace

TEST(LocalNebula, TexelsStayWithinOneOfTheFormula) {
  LocalScene sc;
  sc.nebulaDensity = 0.69;
  sc.nebulaColor = {110, 70, 190};
  const int w = 301, h = 203, tw = 151, th = 102;
  View3D v{0, 0, 0, 0, 0, 4.2, true, 180.0, 0.5};
  const double f[3] = {0.3, -0.8, 0.5}, u[3] = {0, 0, 1};
  const CameraBasis basis = shipCameraBasis(f, u);
  for (const double t : {0.0, 17.25, 86400.0 * 30}) {  // up to a month of flying: large clock terms
    sc.realTime = t;
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(tw * th));
    shadeNebulaTexels(sc, v, basis, w, h, texels.data(), tw * 4);
    int differing = 0, gas = 0;
    for (int i = 0; i < th; ++i)
      for (int j = 0; j < tw; ++j) {
        // The same ray as the shader's.
        const double sx = (2.0 * j + 0.5 - 0.5 * w) / 180.0, sy = -(2.0 * i + 0.5 - 0.5 * h) / 180.0;
        double X = basis.forward[0] + sx * basis.right[0] + sy * basis.up[0];
        double Y = basis.forward[1] + sx * basis.right[1] + sy * basis.up[1];
        double Z = basis.forward[2] + sx * basis.right[2] + sy * basis.up[2];
        const double l = std::sqrt(X * X + Y * Y + Z * Z);
        const std::uint32_t want = nebulaReference(sc, X / l, Y / l, Z / l);
        const std::uint32_t got = texels[static_cast<std::size_t>(i * tw + j)];
        gas += want != 0;
        if (got == want) continue;
        ++differing;
        for (int shift = 0; shift < 32; shift += 8)
          EXPECT_LE(std::abs(static_cast<int>((got >> shift) & 255) - static_cast<int>((want >> shift) & 255)), 1);
      }
    EXPECT_GT(gas, tw * th / 4) << t;
    EXPECT_LT(differing, tw * th / 1000) << t;
  }
}

TEST(LocalBodySphere, RefusalsAndTheEyeInsideTheStar) {
  LocalScene s;
  s.hasStar = true;
  s.starRadius = 100.0;
  Eye e = eyeAt(500, 0, 0);
  const LocalBody planet = body(LocalBodyKind::RockyPlanet, 600, 0, 0, 10, {200, 120, 80});
  LocalCanvas c(200, 150);
  const auto draw = [&](const LocalBody& b, const Eye& eye, int w, int h) {
    const ProjectedPoint p = projectPointWithBasis(b.x, b.y, b.z, w, h, eye.view, eye.basis);
    return renderBodySphere(c.r(), s, eye.view, eye.basis, w, h, b, p, 1.0);
  };
  EXPECT_TRUE(draw(planet, e, 200, 150));
  LocalBody none = planet;
  none.radius = 0.0;
  EXPECT_FALSE(draw(none, e, 200, 150));
  EXPECT_FALSE(draw(planet, e, 0, 150));
  EXPECT_FALSE(draw(planet, eyeAt(700, 0, 0), 200, 150));  // behind the eye
  LocalBody tiny = planet;
  tiny.radius = 0.02;  // 400 x 0.02 / 100 = 0.08 px
  EXPECT_FALSE(draw(tiny, e, 200, 150));
  // With the eye inside the star the call draws a clear rectangle.
  c.clear();
  Eye inside = eyeAt(50, 0, 0);
  LocalBody nearBody = planet;
  nearBody.x = 150;
  EXPECT_TRUE(draw(nearBody, inside, 200, 150));
  EXPECT_EQ(c.litCount(), 0);
  // In deep space nothing hides it.
  s.hasStar = false;
  EXPECT_TRUE(draw(nearBody, inside, 200, 150));
  EXPECT_GT(c.litCount(), 100);
}

TEST(LocalBodySphere, TheStarLitSideIsBrightAndTheFarSideDim) {
  // The star at the origin, the planet at (0, 300, 0), the eye beside the
  // planet looking at it along +x: its -y half faces the star.
  LocalScene s;
  s.hasStar = true;
  s.starRadius = 50.0;
  Eye e = eyeAt(-200, 300, 0, 400.0);
  const LocalBody planet = body(LocalBodyKind::RockyPlanet, 0, 300, 0, 40, {200, 200, 200});
  LocalCanvas c(200, 200);
  const ProjectedPoint p = projectPointWithBasis(planet.x, planet.y, planet.z, 200, 200, e.view, e.basis);
  ASSERT_TRUE(renderBodySphere(c.r(), s, e.view, e.basis, 200, 200, planet, p, 1.0));
  // Right on screen is -y in the world (right = forward x up = (0, -1, 0)).
  const Rgba lit = c.at(100 + 50, 100), dark = c.at(100 - 50, 100);
  EXPECT_GT(lit.r, 90);   // about 0.7 of full light
  EXPECT_LT(dark.r, 45);  // the 0.15 floor of the night side
  EXPECT_FALSE(c.lit(5, 5));  // outside the disc stays clear
  // Brightness scales every channel.
  LocalCanvas half(200, 200);
  ASSERT_TRUE(renderBodySphere(half.r(), s, e.view, e.basis, 200, 200, planet, p, 0.5));
  EXPECT_NEAR(half.at(150, 100).r, lit.r / 2, 2);
}

TEST(LocalBodySphere, OnlyAGasGiantWithAnInnerEdgeHasARing) {
  LocalScene s;  // deep space: no star light, lit everywhere
  Eye e = eyeAt(0, 0, 30, 400.0);
  // Looking down a little at a body ahead: a ring in its equator plane
  // shows beside the disc.
  e.view.z = 40;
  LocalBody giant = body(LocalBodyKind::GasGiant, 200, 0, 0, 20, {180, 150, 110});
  giant.ringInner = 30;
  giant.ringOuter = 60;
  const auto ringPixels = [&](const LocalBody& b) {
    LocalCanvas c(240, 180);
    const ProjectedPoint p = projectPointWithBasis(b.x, b.y, b.z, 240, 180, e.view, e.basis);
    EXPECT_TRUE(renderBodySphere(c.r(), s, e.view, e.basis, 240, 180, b, p, 1.0));
    // Beyond the disc sideways (right and left of 1.14 radii) only a ring shows.
    int n = 0;
    for (int x = 0; x < 240; ++x)
      for (int y = 0; y < 180; ++y)
        if (std::abs(x - p.x) > 50 && c.lit(x, y)) ++n;
    return n;
  };
  EXPECT_GT(ringPixels(giant), 20);
  LocalBody noInner = giant;
  noInner.ringInner = 0.0;
  EXPECT_EQ(ringPixels(noInner), 0);
  LocalBody rocky = giant;
  rocky.kind = LocalBodyKind::RockyPlanet;
  EXPECT_EQ(ringPixels(rocky), 0);
}

namespace {

struct D3 {
  double x, y, z;
};
D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator*(D3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dotOf(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A body's texel for the ray v by its formulas, in double with the C
// library's functions.
std::uint32_t bodyReference(const LocalScene& sc, const View3D& view, const LocalBody& body, double brightness, D3 v) {
  const double R = body.radius, ri = body.ringInner, ro = body.ringOuter, rS = sc.starRadius;
  const D3 C{view.x, view.y, view.z}, B{body.x, body.y, body.z};
  const double s = 0.013 * body.orbitRadius + 1.7 * body.phase + 0.37 * R;
  D3 n{0.2 * std::sin(1.3 * s), 0.2 * std::cos(0.9 * s), 1.0};
  n = n * (1.0 / std::sqrt(dotOf(n, n)));
  const bool gas = body.kind == LocalBodyKind::GasGiant, pale = body.kind == LocalBodyKind::IcePlanet;
  const double tau = gas ? 0.05 * sc.realTime : 0.0;
  const bool ring = gas && ri > 0.0 && ri < ro;
  const bool star = sc.hasStar && rS > 0.0;
  if (star && dotOf(C, C) < rS * rS) return 0;
  const auto density = [&](double rr) {
    const double u = (rr - ri) / (ro - ri);
    const double edge = u < 0.1 ? u / 0.1 : (u > 0.9 ? (1.0 - u) / 0.1 : 1.0);
    return (0.72 + 0.28 * std::sin(2.0 * s + rr * (0.85 + 0.4 * std::sin(1.4 * s)))) * edge *
           (1.0 - 0.85 * std::exp(-std::pow((u - 0.52) / 0.055, 2))) *
           (1.0 - 0.55 * std::exp(-std::pow((u - 0.8) / 0.03, 2)));
  };
  // Hits.
  const D3 oc = C - B;
  const double b = dotOf(v, oc), disc = b * b - (dotOf(oc, oc) - R * R);
  double tB = disc >= 0.0 ? -b - std::sqrt(disc) : -1.0;
  bool bodyHit = tB > 0.0;
  bool ringHit = false;
  double tR = 0.0, d = 0.0, dens = 0.0;
  D3 P{0, 0, 0};
  if (ring) {
    d = dotOf(v, n);
    if (std::fabs(d) > 1e-6) {
      tR = -dotOf(oc, n) / d;
      P = C + v * tR;
      const double r2 = dotOf(P - B, P - B);
      if (tR > 1e-4 && r2 >= ri * ri && r2 <= ro * ro) {
        dens = density(std::sqrt(r2));
        ringHit = dens > 0.02;
      }
    }
  }
  if (star) {
    const double bs = dotOf(v, C), sd = bs * bs - (dotOf(C, C) - rS * rS);
    if (sd >= 0.0 && -bs - std::sqrt(sd) > 1e-4) {
      const double tS = -bs - std::sqrt(sd);
      bodyHit = bodyHit && !(tB > tS);
      ringHit = ringHit && !(tR > tS);
    }
  }
  if (!bodyHit && !ringHit) return 0;
  // The ring's colour and opacity, the planet's shadow on it.
  double ring3[3] = {0, 0, 0}, alphaRing = 0.0;
  if (ringHit) {
    double factor = 1.0;
    const double PP = dotOf(P, P);
    if (PP > 1e-9) {
      const double kk = dotOf(B, P) / PP;
      if (kk > 0.0 && kk < 1.0) {
        const double delta = std::sqrt(std::max(0.0, dotOf(B, B) - dotOf(B, P) * dotOf(B, P) / PP));
        const double sigma = std::clamp((delta - R) / (0.18 * R), 0.0, 1.0);
        factor = 0.15 + 0.85 * (0.16 + 0.84 * sigma);
      }
    }
    ring3[0] = factor * (0.45 * body.color[0] + 117.7);
    ring3[1] = factor * (0.45 * body.color[1] + 112.75);
    ring3[2] = factor * (0.45 * body.color[2] + 103.4);
    alphaRing = std::min(0.92, 0.8 * dens * std::max(1.0, 0.34 / (std::fabs(d) + 0.22)));
  }
  double out[3];
  double alpha;
  if (bodyHit) {
    const D3 H = C + v * tB, N = (H - B) * (1.0 / R);
    const double Hl = std::sqrt(dotOf(H, H));
    double lit = 1.0, light = 1.0;
    if (Hl > 1e-9) {
      const double lambda = (-dotOf(H, N) / Hl + 0.1) / 1.1;
      if (lambda < 0.0) {
        lit = 0.0, light = 0.15;
      } else {
        lit = std::min(lambda, 1.0);
        if (ring) {
          const D3 L = H * (-1.0 / Hl);
          const double e = dotOf(L, n);
          if (std::fabs(e) > 1e-6) {
            const double kappa = -dotOf(n, H - B) / e;
            if (kappa > 1e-4 && kappa < Hl) {
              const D3 Q = H * (1.0 - kappa / Hl);
              const double q2 = dotOf(Q - B, Q - B);
              if (q2 >= ri * ri && q2 <= ro * ro) lit *= 1.0 - std::clamp(0.8 * density(std::sqrt(q2)), 0.0, 0.85);
            }
          }
        }
        light = 0.15 + 0.85 * lit;
      }
    }
    const double c = dotOf(N, n);
    double m;
    if (gas) {
      const double w = 0.35 * std::sin(s + 2 * tau + 4 * (N.x - N.z));
      const double b1 = std::sin(3 * s + w + c * (6 + 4 * std::sin(1.73 * s)));
      const double b2 = std::sin(4 * tau + c * (14 + 6 * std::cos(2.11 * s)) - 2.2 * w);
      m = 0.74 + 0.46 * (0.5 + 0.5 * (0.72 * b1 + 0.28 * b2));
    } else if (pale) {
      const double F1 = 11 + 4 * std::sin(1.5 * s), F2 = 13 + 4 * std::cos(1.9 * s);
      m = 1.05 + 0.12 * std::fabs(c) +
          0.05 * std::sin(s + N.x * F2) * std::sin(N.y * F1 - s) * std::sin(2 * s + 0.5 * N.z * (F1 + F2));
    } else if (body.kind == LocalBodyKind::Moon) {
      const double F1 = 13 + 5 * std::sin(1.1 * s), F2 = 15 + 5 * std::cos(2.2 * s);
      m = 0.82 + 0.18 * std::sin(2 * s + N.x * F2) * std::sin(0.5 * N.y * (F1 + F2) - s) * std::sin(s + N.z * F1);
    } else {
      const double k = 6 + 3 * std::sin(1.3 * s), F = 11 + 4 * std::cos(1.8 * s);
      m = 0.86 + 0.14 * std::sin(s + N.x * k) * std::sin(N.y * (k + 2) - 1.3 * s) +
          0.06 * std::sin(F * (N.x + N.y) - s) * std::sin(s + N.z * (F - 2));
    }
    double rim = 0.0;
    if (gas || pale) {
      const double mu = dotOf(v, N);
      rim = mu > 0.0 ? 85.0 * lit : (mu < -1.0 ? 0.0 : 85.0 * lit * (1.0 + mu) * (1.0 + mu));
    }
    const double r = body.color[0], g = body.color[1], bl = body.color[2];
    if (gas) {
      out[0] = light * m * r + rim, out[1] = light * m * g + 0.8 * rim, out[2] = light * m * bl + 0.5 * rim;
    } else if (pale) {
      out[0] = light * m * r + 0.6 * rim, out[1] = light * m * g + 0.8 * rim;
      out[2] = light * std::min(m * bl + 8.0, 255.0) + rim;
    } else {
      out[0] = light * m * r, out[1] = light * m * g, out[2] = light * m * bl;
    }
    if (ringHit && tR < tB)
      for (int i = 0; i < 3; ++i) out[i] = (1.0 - alphaRing) * out[i] + alphaRing * ring3[i];
    alpha = 255.0;
  } else {
    for (int i = 0; i < 3; ++i) out[i] = ring3[i];
    alpha = 255.0 * alphaRing;
  }
  const auto byte = [](double x) { return static_cast<std::uint32_t>(std::clamp(std::trunc(x), 0.0, 255.0)); };
  return byte(alpha) << 24 | byte(out[0] * brightness) << 16 | byte(out[1] * brightness) << 8 |
         byte(out[2] * brightness);
}

// A camera at `eye` looking at `at`, +z up, focal 0.6 x 600.
Eye lookingAt(D3 eye, D3 at) {
  Eye e;
  e.view = View3D{eye.x, eye.y, eye.z, 0.0, 0.0, 4.2, true, 360.0, 0.5};
  const D3 f = at - eye;
  const double fw[3] = {f.x, f.y, f.z}, up[3] = {0.0, 0.0, 1.0};
  e.basis = shipCameraBasis(fw, up);
  return e;
}

}  // namespace

// Every texel of a body's rectangle against the formulas: each kind, a
// ringed giant whose ring and planet shadow each other, a body half behind
// the star and the same in deep space.
TEST(LocalBodySphere, TexelsStayWithinOneOfTheFormula) {
  struct Case {
    const char* what;
    int kind;
    D3 at, eye;
    double radius, ringInner, ringOuter;
    bool star;
    double brightness;
  };
  const Case cases[] = {
      {"rocky", LocalBodyKind::RockyPlanet, {0, 300, 40}, {-120, 250, 60}, 30, 0, 0, true, 0.8},
      {"pale", LocalBodyKind::IcePlanet, {250, -200, 0}, {120, -260, 40}, 35, 0, 0, true, 1.0},
      {"moon", LocalBodyKind::Moon, {-200, 100, -30}, {-120, 40, -10}, 12, 0, 0, true, 0.6},
      {"ringed giant", LocalBodyKind::GasGiant, {0, 300, 100}, {-160, 230, 160}, 40, 55, 110, true, 1.0},
      {"ring around the eye", LocalBodyKind::GasGiant, {0, 300, 100}, {-100, 290, 60}, 40, 55, 200, true, 1.0},
      {"half behind the star", LocalBodyKind::GasGiant, {260, 110, 0}, {-300, 0, 0}, 50, 0, 0, true, 1.0},
      {"deep space", LocalBodyKind::GasGiant, {260, 110, 0}, {-300, 0, 0}, 50, 70, 120, false, 1.0},
      // The star in front of the middle of each row: rows of the body with
      // a hole, and a ring that the star hides in part.
      {"round the star's disc", LocalBodyKind::IcePlanet, {500, 0, 30}, {-300, 0, 0}, 200, 0, 0, true, 1.0},
      {"ringed, half behind the star", LocalBodyKind::GasGiant, {260, 110, 0}, {-300, 0, 0}, 50, 70, 120, true, 0.9},
  };
  const int w = 600, h = 450, tw = 300, th = 225;
  for (const Case& c : cases) {
    LocalScene sc;
    sc.hasStar = c.star;
    sc.starRadius = 60.0;
    sc.realTime = 1234.5;
    LocalBody b = body(c.kind, c.at.x, c.at.y, c.at.z, c.radius, {190, 150, 120});
    b.ringInner = c.ringInner, b.ringOuter = c.ringOuter;
    b.orbitRadius = std::sqrt(dotOf(c.at, c.at)), b.phase = 0.7;
    const Eye e = lookingAt(c.eye, c.at);
    const ProjectedPoint p = projectPointWithBasis(b.x, b.y, b.z, w, h, e.view, e.basis);
    const SDL_Rect rect = bodyTexelRect(e.view, w, h, b, p);
    ASSERT_GT(rect.w, 0) << c.what;
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(tw * th), 0xdeadbeefu);
    const SDL_Rect seen = shadeBodyTexels(sc, e.view, e.basis, w, h, b, c.brightness, rect,
                                          texels.data() + rect.y * tw + rect.x, tw * 4);
    int differing = 0, shown = 0, partial = 0, hidden = 0;
    for (int i = rect.y; i < rect.y + rect.h; ++i)
      for (int j = rect.x; j < rect.x + rect.w; ++j) {
        const double sx = (2.0 * j + 0.5 - 0.5 * w) / 360.0, sy = -(2.0 * i + 0.5 - 0.5 * h) / 360.0;
        D3 v{e.basis.forward[0] + sx * e.basis.right[0] + sy * e.basis.up[0],
             e.basis.forward[1] + sx * e.basis.right[1] + sy * e.basis.up[1],
             e.basis.forward[2] + sx * e.basis.right[2] + sy * e.basis.up[2]};
        v = v * (1.0 / std::sqrt(dotOf(v, v)));
        const std::uint32_t want = bodyReference(sc, e.view, b, c.brightness, v);
        const std::uint32_t got = texels[static_cast<std::size_t>(i * tw + j)];
        shown += want != 0;
        // A ray that meets the sphere where the star stands in front.
        hidden += want == 0 && bodyReference(LocalScene{}, e.view, b, c.brightness, v) != 0;
        partial += want != 0 && (want >> 24) != 255;
        // Every texel that is not clear lies in the rectangle reported.
        if (got != 0) {
          EXPECT_TRUE(j >= seen.x && j < seen.x + seen.w && i >= seen.y && i < seen.y + seen.h) << c.what;
        }
        if (got == want) continue;
        ++differing;
        for (int shift = 0; shift < 32; shift += 8)
          ASSERT_LE(std::abs(static_cast<int>((got >> shift) & 255) - static_cast<int>((want >> shift) & 255)), 1)
              << c.what << " texel " << j << "," << i;
      }
    EXPECT_GT(shown, 300) << c.what;
    if (c.star && c.kind == LocalBodyKind::GasGiant && c.ringInner == 0) {
      EXPECT_GT(hidden, 300) << c.what;
    }
    if (c.ringInner > 0) {
      EXPECT_GT(partial, 200) << c.what;  // the ring shows beside the disc
    }
    EXPECT_LT(differing, rect.w * rect.h / 1000 + 1) << c.what;
    // Nothing outside the rectangle was touched.
    int touched = 0;
    for (int i = 0; i < th; ++i)
      for (int j = 0; j < tw; ++j)
        touched += (j < rect.x || j >= rect.x + rect.w || i < rect.y || i >= rect.y + rect.h) &&
                   texels[static_cast<std::size_t>(i * tw + j)] != 0xdeadbeefu;
    EXPECT_EQ(touched, 0) << c.what;
  }
}

// Off the middle of the view a sphere's silhouette is an ellipse reaching
// beyond 1.14 projected radii of its centre: the texel rectangle covers every
// texel the sphere's rays meet, where the area about the centre alone would
// have cut it off straight.
TEST(LocalBodySphere, AnOffCentreSphereIsShadedToItsWholeSilhouette) {
  const int w = 600, h = 450, tw = 300, th = 225;
  struct Case {
    const char* what;
    D3 at;
    double radius;
    bool oldCut;  // the area about the centre alone would have cut it
  } cases[] = {
      {"close, a little off the middle", {80, -14, 0}, 60, true},
      {"close, high and to the side", {80, -14, 24}, 60, true},
      {"far off the middle", {120, -150, 0}, 60, false},
      {"reaching the eye's side", {30, -20, 0}, 35, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LocalScene sc;  // deep space: no star in the way
    const Eye e = framechecks::eyeAt(0, 0, 0, 360.0);
    LocalBody b = body(LocalBodyKind::RockyPlanet, c.at.x, c.at.y, c.at.z, c.radius, {190, 150, 120});
    const ProjectedPoint p = projectPointWithBasis(b.x, b.y, b.z, w, h, e.view, e.basis);
    const SDL_Rect rect = bodyTexelRect(e.view, w, h, b, p);
    ASSERT_GT(rect.w, 0);
    const double E = 1.14 * 360.0 * c.radius / p.depth + 3.0;
    int hit = 0, outside = 0, beyondOld = 0;
    for (int i = 0; i < th; ++i)
      for (int j = 0; j < tw; ++j) {
        const double sx = (2.0 * j + 0.5 - 0.5 * w) / 360.0, sy = -(2.0 * i + 0.5 - 0.5 * h) / 360.0;
        D3 v{e.basis.forward[0] + sx * e.basis.right[0] + sy * e.basis.up[0],
             e.basis.forward[1] + sx * e.basis.right[1] + sy * e.basis.up[1],
             e.basis.forward[2] + sx * e.basis.right[2] + sy * e.basis.up[2]};
        v = v * (1.0 / std::sqrt(dotOf(v, v)));
        if (bodyReference(sc, e.view, b, 1.0, v) == 0) continue;
        ++hit;
        outside += j < rect.x || j >= rect.x + rect.w || i < rect.y || i >= rect.y + rect.h;
        beyondOld += std::abs(2.0 * j - p.x) > E + 2.0 || std::abs(2.0 * i - p.y) > E + 2.0;
      }
    EXPECT_GT(hit, 500);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(beyondOld > 100, c.oldCut) << beyondOld;
  }
  // On screen: the lit pixels run out to the ellipse's own edge, well past
  // the old area's straight one.
  LocalScene sc;
  const Eye e = framechecks::eyeAt(0, 0, 0, 360.0);
  const LocalBody b = body(LocalBodyKind::RockyPlanet, 80, -14, 0, 60, {190, 150, 120});
  const ProjectedPoint p = projectPointWithBasis(b.x, b.y, b.z, w, h, e.view, e.basis);
  LocalSilhouette sil;
  ASSERT_TRUE(localSilhouette(e.view, w, h, p, b.radius, sil));
  LocalCanvas cv(w, h);
  ASSERT_TRUE(renderBodySphere(cv.r(), sc, e.view, e.basis, w, h, b, p, 1.0));
  framechecks::savePng(cv, "planet_whole.png");
  const int row = static_cast<int>(sil.cy);
  int left = w;
  for (int x = w - 1; x >= 0; --x)
    if (cv.lit(x, row)) left = x;
  EXPECT_NEAR(left, sil.cx - sil.halfWidth(), 3.0);
  EXPECT_LT(left, p.x - (1.14 * 360.0 * 60.0 / p.depth + 3.0) - 10.0);
}

TEST(LocalBodySphere, TheTextureFollowsTheWindowSize) {
  LocalScene s;
  Eye e = eyeAt(0, 0, 0);
  const LocalBody b = body(LocalBodyKind::Moon, 50, 0, 0, 5, {150, 150, 150});
  for (const auto& [w, h] : {std::pair{200, 150}, {201, 151}, {1, 1}, {64, 32}}) {
    LocalCanvas c(std::max(w, 1), std::max(h, 1));
    const ProjectedPoint p = projectPointWithBasis(b.x, b.y, b.z, w, h, e.view, e.basis);
    renderBodySphere(c.r(), s, e.view, e.basis, w, h, b, p, 1.0);
    EXPECT_TRUE(c.lit(w / 2, h / 2)) << w << "x" << h;
  }
}

// ---- the renderer ------------------------------------------------------------------

namespace {

// A cluster of three stars: 0 at the origin, 1 straight ahead of a +x view,
// 2 far behind.
Game threeStars() {
  Game g;
  g.seed = 42;
  g.cluster.stars.push_back(ClusterStar(0, 0, 0, "HOME"));
  g.cluster.stars.push_back(ClusterStar(10, 0, 0, "AHEAD"));
  g.cluster.stars.push_back(ClusterStar(-30, 0, 0, "BEHIND"));
  return g;
}

bool sameBasis(const CameraBasis& a, const CameraBasis& b) {
  for (int i = 0; i < 3; ++i)
    if (a.right[i] != b.right[i] || a.up[i] != b.up[i] || a.forward[i] != b.forward[i]) return false;
  return a.cosYaw == b.cosYaw && a.sinYaw == b.sinYaw && a.cosPitch == b.cosPitch && a.sinPitch == b.sinPitch;
}

}  // namespace

TEST(LocalRenderer, ShakeTurnsThePerspectiveBasisAndMovesTheTopView) {
  LocalScene s;
  s.realTime = 0.37;
  Eye p = eyeAt(1, 2, 3);
  LocalWorkingCamera c = localWorkingCamera(s, p.view, p.basis);
  EXPECT_TRUE(sameBasis(c.basis, p.basis));
  Eye t = topAt(5, 6, 2.0);
  t.view.yaw = 0.4;
  c = localWorkingCamera(s, t.view, t.basis);
  EXPECT_EQ(c.view.x, 5.0);
  EXPECT_EQ(c.view.y, 6.0);
  EXPECT_DOUBLE_EQ(c.basis.cosYaw, std::cos(0.4));
  s.shake = 20.0;
  c = localWorkingCamera(s, t.view, t.basis);
  EXPECT_DOUBLE_EQ(c.view.x, 5.0 + std::sin(90 * 0.37) * 20.0 / 2.0);
  EXPECT_DOUBLE_EQ(c.view.y, 6.0 - std::cos(70 * 0.37) * 20.0 / 2.0);
  c = localWorkingCamera(s, p.view, p.basis);
  EXPECT_EQ(c.view.x, 1.0);  // the eye stays
  EXPECT_FALSE(sameBasis(c.basis, p.basis));
  const auto len = [](const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
  EXPECT_NEAR(len(c.basis.forward), 1.0, 1e-12);
  EXPECT_NEAR(len(c.basis.up), 1.0, 1e-12);
  EXPECT_NEAR(c.basis.forward[0] * c.basis.up[0] + c.basis.forward[1] * c.basis.up[1] +
                  c.basis.forward[2] * c.basis.up[2], 0.0, 1e-12);
}

TEST(LocalRenderer, TheStarHidesWhatLiesBehindItAndShadesByDepth) {
  LocalScene s;
  s.hasStar = true;
  s.starRadius = 100.0;
  const Eye e = eyeAt(-500, 0, 0);
  struct Case {
    double x, y, z;
    bool hidden;
  } cases[] = {
      {500, 0, 0, true},     // straight through the star
      {-200, 0, 0, false},   // in front of it
      {500, 300, 0, false},  // beside it
      {-500, 0, 0, false},   // at the eye
  };
  for (const Case& c : cases) EXPECT_EQ(localHiddenByStar(s, e.view, c.x, c.y, c.z), c.hidden) << c.x << "," << c.y;
  s.hasStar = false;
  EXPECT_FALSE(localHiddenByStar(s, e.view, 500, 0, 0));
  s.hasStar = true;
  EXPECT_TRUE(localHiddenByStar(s, eyeAt(10, 0, 0).view, -200, 0, 0));  // the eye inside the star
  EXPECT_FALSE(localHiddenByStar(s, topAt(-500, 0, 1).view, 500, 0, 0));  // never in the top view
  EXPECT_DOUBLE_EQ(localDistanceShade(true, 0.0), 1.0);
  EXPECT_DOUBLE_EQ(localDistanceShade(true, -850.0), 0.65);
  EXPECT_DOUBLE_EQ(localDistanceShade(true, 5000.0), 0.3);
  EXPECT_DOUBLE_EQ(localDistanceShade(false, 65.0), 0.5);
  EXPECT_DOUBLE_EQ(localDistanceShade(false, -500.0), 0.25);
}

TEST(LocalRenderer, ABodyHidesRocksCraftAndEffectsBehindIt) {
  const Game g = threeStars();
  LocalScene s;  // deep space: only the planet can hide anything
  s.bodies = {body(LocalBodyKind::RockyPlanet, 300, 0, 0, 40, {60, 200, 60})};
  const Eye e = eyeAt(0, 0, 0, 400.0);
  struct Case {
    double x, y, z;
    bool hidden;
  } cases[] = {
      {500, 0, 0, true},     // behind the planet
      {500, 0, 30, true},    // behind it, off its centre
      {200, 0, 0, false},    // in front of it
      {500, 0, 80, false},   // beside it
      {300, 0, 20, true},    // inside it: its near face stands in front
  };
  for (const Case& c : cases) EXPECT_EQ(localHiddenByBody(s, e.view, c.x, c.y, c.z), c.hidden) << c.x << "," << c.z;
  EXPECT_FALSE(localHiddenByBody(s, eyeAt(300, 0, 0).view, 500, 0, 0));  // the eye inside the planet sees out
  EXPECT_FALSE(localHiddenByBody(s, topAt(0, 0, 1).view, 500, 0, 0));    // never in the top view
  EXPECT_TRUE(localHidden(s, e.view, 500, 0, 0));

  // A rock, a pirate's marker and an explosion's flash straight behind the
  // planet leave its disc as it is; beside it each shows.
  for (int kind = 0; kind < 3; ++kind) {
    for (const double side : {0.0, 120.0}) {
      SCOPED_TRACE(std::to_string(kind) + (side > 0.0 ? " beside" : " behind"));
      LocalScene with = s;
      if (kind == 0) {
        LocalRock rock;
        rock.x = 450, rock.y = side, rock.radius = 4, rock.color = {255, 255, 255};
        with.rocks = {rock};
      } else if (kind == 1) {
        LocalCraft pirate;
        pirate.x = 450, pirate.y = side;
        pirate.pirate = true, pirate.hull = pirate.maxHull = 40;
        with.craft = {pirate};
      } else {
        LocalFx flash;
        flash.x = 450, flash.y = side;
        flash.kind = LocalFxKind::Flash, flash.life = flash.maxLife = 1.0, flash.size = 4.0;
        flash.color = {255, 255, 255, 255};
        with.fx = {flash};
      }
      LocalCanvas bare(400, 300), c(400, 300);
      for (const auto& [canvas, scene] : {std::pair<LocalCanvas*, const LocalScene*>{&bare, &s}, {&c, &with}}) {
        renderLocalWorld(canvas->r(), g, *scene, e.view, e.basis, 400, 300);
        localDrawWorldLayers(canvas->r(), g, *scene, e.view, e.basis, 400, 300);
      }
      int differ = 0;
      for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) differ += !(c.at(x, y) == bare.at(x, y));
      EXPECT_EQ(differ > 3, side > 0.0) << differ;
    }
  }
}

// The ring of the system plane lies on the sky: where the star, a station, a
// planet or a rock stands on the horizon, the pixel on the horizon row is
// the body's own, not the ring's over it; beside them the ring shows.
TEST(LocalRenderer, TheHorizonRingPassesBehindTheStarAndTheBodies) {
  const Game g = threeStars();
  struct Case {
    const char* name;
    double eyeX;
    int kind;  // -1: the star alone, -2: a rock
  } cases[] = {
      {"star", -400.0, -1},
      {"station", 1000.0, LocalBodyKind::Station},
      {"planet", 1000.0, LocalBodyKind::RockyPlanet},
      {"rock", 1000.0, -2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LocalScene s;
    s.star = 0;
    s.hasStar = true;
    s.starRadius = 40.0;
    if (k.kind >= 0) s.bodies = {body(k.kind, 1400.0, 0.0, 0.0, 30.0, {60, 200, 60})};
    if (k.kind == -2) {
      LocalRock rock;
      rock.x = 1400.0, rock.radius = 30.0, rock.ore = 10.0, rock.color = {200, 120, 60};
      s.rocks = {rock};
    }
    const Eye e = eyeAt(k.eyeX, 0, 0, 400.0);  // level with the plane: the horizon is row 150
    LocalCanvas c(400, 300);
    renderLocalWorld(c.r(), g, s, e.view, e.basis, 400, 300);
    localDrawWorldLayers(c.r(), g, s, e.view, e.basis, 400, 300);
    // The body's own pixel, 15 to the right of the centre (clear of the
    // boresight's ticks), drawn alone.
    LocalCanvas alone(400, 300);
    const ProjectedPoint centre = projectPointWithBasis(1400.0, 0.0, 0.0, 400, 300, e.view, e.basis);
    if (k.kind == -1) {
      UI::fillRect(alone.r(), 215, 150, 1, 1, rgba(s.starColor[0], s.starColor[1], s.starColor[2], 255));
    } else if (k.kind == -2) {
      ASSERT_TRUE(renderRockLit(alone.r(), s, e.view, e.basis, 400, 300, s.rocks[0], centre,
                                localDistanceShade(true, 400.0), 0, 0.0));
    } else if (k.kind == LocalBodyKind::Station) {
      const LocalRgb& col = s.bodies[0].color;
      UI::fillRect(alone.r(), 215, 150, 1, 1, fade(col[0], col[1], col[2], 255, localDistanceShade(true, 400.0)));
    } else {
      ASSERT_TRUE(renderBodySphere(alone.r(), s, e.view, e.basis, 400, 300, s.bodies[0], centre,
                                   localDistanceShade(true, 400.0)));
    }
    EXPECT_EQ(c.at(215, 150), alone.at(215, 150));
    // Beyond the disc, the ring itself.
    EXPECT_TRUE(c.lit(300, 150));
    EXPECT_FALSE(c.lit(300, 140));
  }
}

TEST(LocalRenderer, StarFieldDiscAndDeepSpace) {
  const Game g = threeStars();
  const Eye e = eyeAt(-500, 0, 0, 400.0);
  LocalScene s;
  s.star = 0;
  s.hasStar = true;
  s.starRadius = 10.0;
  s.starColor = {255, 0, 0};
  {
    LocalCanvas c(200, 160);
    renderLocalWorld(c.r(), g, s, e.view, e.basis, 200, 160);
    // The star disc (radius 400 x 10 / 500 = 8) and AHEAD behind it as a field star.
    EXPECT_EQ(c.at(100, 80), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(c.at(100, 86).r, 255);
    EXPECT_FALSE(c.lit(100, 98));  // beyond the outer halo (1.9 x 8)
  }
  {
    // Looking away from the star: the field star BEHIND is ahead now, the disc is not drawn.
    Eye back = eyeAt(-500, 0, 0, 400.0);
    const double f[3] = {-1.0, 0.0, 0.0}, u[3] = {0.0, 0.0, 1.0};
    back.basis = shipCameraBasis(f, u);
    LocalCanvas c(200, 160);
    renderLocalWorld(c.r(), g, s, back.view, back.basis, 200, 160);
    EXPECT_TRUE(c.lit(100, 80));
    EXPECT_NE(c.at(100, 80).r, 255);  // a field star's colour, not the red disc
    EXPECT_LT(c.litCount(), 10);
  }
  {
    // Deep space: no disc; from the cluster's mean (-6.7, 0, 0) HOME and AHEAD
    // lie ahead, in one direction.
    LocalScene deep;
    LocalCanvas c(200, 160);
    renderLocalWorld(c.r(), g, deep, e.view, e.basis, 200, 160);
    EXPECT_TRUE(c.lit(100, 80));
    EXPECT_NE(c.at(100, 80).r, 255);
    EXPECT_LT(c.litCount(), 10);
  }
  {
    // No stars, no bodies, eye inside the star: nothing but the disc.
    const Game none;
    LocalCanvas c(50, 40);
    renderLocalWorld(c.r(), none, s, eyeAt(0, 0, 0).view, eyeAt(0, 0, 0).basis, 50, 40);
    EXPECT_EQ(c.litCount(), 0);  // the origin is not in front of an eye at the origin
  }
}

TEST(LocalRenderer, TopViewBackdropOrbitsRingsAndCulling) {
  const Game g = threeStars();
  LocalScene s;
  s.hasStar = true;
  s.starRadius = 2.0;  // a 3-pixel disc
  // The 60 dots are there without a nebula.
  {
    LocalCanvas c(300, 200);
    renderLocalWorld(c.r(), g, LocalScene{}, topAt(0, 0, 1.0).view, topAt(0, 0, 1.0).basis, 300, 200);
    EXPECT_GE(c.litCount(), 50);
    EXPECT_LE(c.litCount(), 60);
  }
  // Orbit circles: drawn at 4000 pixels, not at 4001.
  LocalBody far = body(LocalBodyKind::RockyPlanet, 0, 9000, 0, 1, {10, 10, 10});  // off the screen
  far.orbitRadius = 4000;
  s.bodies = {far};
  {
    // The star 4000 px left of the view's centre; its orbit circle passes through the centre.
    LocalCanvas c(200, 200);
    const Eye t = topAt(4000, 0, 1.0);
    renderLocalWorld(c.r(), g, s, t.view, t.basis, 200, 200);
    EXPECT_TRUE(c.lit(100, 99) || c.lit(100, 100));
    s.bodies[0].orbitRadius = 4001;
    c.clear();
    const Eye t2 = topAt(4001, 0, 1.0);
    renderLocalWorld(c.r(), g, s, t2.view, t2.basis, 200, 200);
    EXPECT_FALSE(c.lit(100, 99) || c.lit(100, 100) || c.lit(101, 100));
  }
  // A planet centred 201 px left of the window is culled, at 200 it is drawn.
  s = LocalScene{};
  for (const auto& [left, drawn] : {std::pair{201, false}, {200, true}}) {
    LocalBody big = body(LocalBodyKind::RockyPlanet, -left, 0, 0, 300, {0, 255, 0});
    s.bodies = {big};
    LocalCanvas c(100, 100);
    const Eye t = topAt(50, 0, 1.0);  // screen x = world x
    renderLocalWorld(c.r(), g, s, t.view, t.basis, 100, 100);
    EXPECT_EQ(c.at(50, 50).g > 200, drawn) << left;
  }
  // Ring circles only while the outer ring is within 3999 pixels.
  for (const auto& [zoom, rings] : {std::pair{1.0, true}, {80.0, false}}) {
    LocalBody giant = body(LocalBodyKind::GasGiant, 0, 0, 0, 0.01, {0, 0, 255});
    giant.ringInner = 20;
    giant.ringOuter = 50;
    s.bodies = {giant};
    LocalCanvas c(400, 400);
    const Eye t = topAt(0, 0, zoom);
    renderLocalWorld(c.r(), g, s, t.view, t.basis, 400, 400);
    int blue = 0;
    for (int x = 0; x < 400; ++x) blue += c.at(x, 200).b > 30 ? 1 : 0;
    EXPECT_EQ(blue > 5, rings) << zoom;
  }
}

namespace {

// The shapes of a stack drawn a call per shape, as the 2D layer's separate
// calls draw them (the top view's backdrop has rectangles, discs and
// circles).
void drawCallByCall(SDL_Renderer* r, const std::vector<UI::StackShape>& shapes) {
  for (const UI::StackShape& s : shapes) {
    if (s.kind == UI::StackShape::Rect) UI::fillRect(r, s.x, s.y, s.w, s.h, s.c);
    else if (s.kind == UI::StackShape::Disc) UI::fillCircle(r, s.x, s.y, s.r, s.c);
    else if (s.kind == UI::StackShape::Ring) UI::strokeCircle(r, s.x, s.y, s.r, s.c);
    else ADD_FAILURE() << "a shape the backdrop does not draw: " << static_cast<int>(s.kind);
  }
}

// A background running through every value of every channel, so that each
// blend is checked on many colours.
void paintRamp(Canvas& c) {
  SDL_SetRenderDrawBlendMode(c.r(), SDL_BLENDMODE_NONE);
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      SDL_SetRenderDrawColor(c.r(), static_cast<Uint8>(x * 7 + y * 13), static_cast<Uint8>(x * 3 + y * 29),
                             static_cast<Uint8>((x * 11) ^ (y * 5)), 255);
      SDL_RenderDrawPoint(c.r(), x, y);
    }
  SDL_SetRenderDrawBlendMode(c.r(), SDL_BLENDMODE_BLEND);
}

}  // namespace

// The top view's backdrop by its definition. With a nebula of density 0.69
// over a 320 x 240 window: a wash over the window of alpha trunc(60 x 0.69)
// = 41, then three blobs of alpha trunc(30 x 0.69) = 20, each placed by a
// hash of the window's size; worked out for the first (32-bit products): a =
// 320 x 73856093 ^ 240 x 19349663 ^ 1 x 83492791 = 0x80b17440 ^ 0x14cc9510
// ^ 0x04f9ffb7 = 0x90841ee7; a ^= a >> 13 gives 0x90809ac7, a *= 0x85EBCA77
// 0x1d95f881 and a ^= a >> 16 0x1d95e514; b = a x 0x9E3779B1 = 0xdd35d6d4,
// and b ^ (b >> 15) = 0xdd346cbf: the blob is at (a mod 320, 0xdd346cbf mod
// 240) = (212, 47), of radius 240 / 4 + (a >> 5) mod 120 = 60 + 16 = 76.
// Then sixty dots; the first: v = 1 x 0x9E3779B1, a = (v ^ (v >> 15)) x
// 0x85EBCA77 = 0x5d1170a9, a ^= a >> 13 gives 0x5d139822; b = a x 0x27D4EB2F
// = 0x3d68243e, b ^ (b >> 15) = 0x3d685eee: the dot is at (a mod 320,
// 0x3d685eee mod 240) = (98, 62), of grey g = (a >> 3) mod 46 = 34: (78, 78,
// 88) at alpha 150. The other blobs and dots below are worked out the same
// way. Last, the circle of each body that orbits the star, of zoom x orbit
// radius pixels about the star, from 1 to 4000 pixels.
TEST(LocalRenderer, TopViewBackdropShapesFollowTheirDefinition) {
  LocalScene s;
  s.hasStar = true;
  s.nebulaColor = {110, 70, 190};
  s.nebulaDensity = 0.69;
  const Eye e = topAt(300, 0, 1.0);
  const auto same = [](const UI::StackShape& a, const UI::StackShape& b) {
    return std::tie(a.kind, a.x, a.y, a.w, a.h, a.r, a.c.r, a.c.g, a.c.b, a.c.a) ==
           std::tie(b.kind, b.x, b.y, b.w, b.h, b.r, b.c.r, b.c.g, b.c.b, b.c.a);
  };
  const auto shape = [](UI::StackShape::Kind kind, int x, int y, int w, int h, int r, SDL_Color c) {
    UI::StackShape out;
    out.kind = kind, out.x = x, out.y = y, out.w = w, out.h = h, out.r = r, out.c = c;
    return out;
  };
  const auto tinted = [](int alpha) { return rgba(110, 70, 190, alpha); };
  const auto grey = [](int g) { return rgba(44 + g, 44 + g, 54 + g, 150); };
  // Wash, blobs 1 to 3 and dots 1, 2 and 60 of two windows.
  const struct {
    int w, h;
    int blobs[3][3];  // x, y, radius
    int dots[3][3];   // x, y, grey
  } windows[] = {
      {320, 240, {{212, 47, 76}, {32, 102, 101}, {85, 219, 162}}, {{98, 62, 34}, {108, 237, 23}, {146, 232, 22}}},
      {97, 61, {{44, 22, 23}, {88, 17, 51}, {27, 26, 129}}, {{48, 55, 34}, {15, 35, 23}, {80, 8, 22}}},
  };
  std::vector<UI::StackShape> shapes;
  for (const auto& win : windows) {
    SCOPED_TRACE(std::to_string(win.w) + " x " + std::to_string(win.h));
    flatBackdropShapes(s, e.view, e.basis, win.w, win.h, shapes);
    ASSERT_EQ(shapes.size(), 1u + 3u + 60u);  // no body orbits the star
    EXPECT_TRUE(same(shapes[0], shape(UI::StackShape::Rect, 0, 0, win.w, win.h, 0, tinted(41))));
    for (int n = 0; n < 3; ++n) {
      const int* b = win.blobs[n];
      EXPECT_TRUE(same(shapes[1 + n], shape(UI::StackShape::Disc, b[0], b[1], 0, 0, b[2], tinted(20))))
          << "blob " << n + 1;
    }
    const int dotIndex[3] = {0, 1, 59};
    for (int k = 0; k < 3; ++k) {
      const int* d = win.dots[k];
      EXPECT_TRUE(same(shapes[4 + dotIndex[k]], shape(UI::StackShape::Rect, d[0], d[1], 1, 1, 0, grey(d[2]))))
          << "dot " << dotIndex[k] + 1;
    }
    // Every dot is a pixel of the window in a grey of 0 to 45 over (44, 44, 54).
    for (std::size_t k = 4; k < shapes.size(); ++k) {
      const UI::StackShape& d = shapes[k];
      EXPECT_TRUE(d.kind == UI::StackShape::Rect && d.w == 1 && d.h == 1) << k;
      EXPECT_TRUE(d.x >= 0 && d.x < win.w && d.y >= 0 && d.y < win.h) << k;
      EXPECT_TRUE(d.c.r >= 44 && d.c.r <= 89 && d.c.g == d.c.r && d.c.b == d.c.r + 10 && d.c.a == 150) << k;
    }
  }
  // A dot's place is one hash of its number taken modulo the window's sides:
  // in a window twice as large, at a place congruent to it; the same with no
  // nebula and wherever the camera looks. A density of 0.02 gives a wash of
  // alpha 1 and no blobs (30 x 0.02 is below 1).
  std::vector<UI::StackShape> twice, plain, faint;
  flatBackdropShapes(s, e.view, e.basis, 97, 61, shapes);
  flatBackdropShapes(s, e.view, e.basis, 194, 122, twice);
  LocalScene none;
  const Eye elsewhere = topAt(-5000, 800, 3.0);
  flatBackdropShapes(none, elsewhere.view, elsewhere.basis, 97, 61, plain);
  s.nebulaDensity = 0.02;
  flatBackdropShapes(s, e.view, e.basis, 97, 61, faint);
  ASSERT_EQ(twice.size(), 64u);
  ASSERT_EQ(plain.size(), 60u);
  ASSERT_EQ(faint.size(), 61u);
  EXPECT_TRUE(same(faint[0], shape(UI::StackShape::Rect, 0, 0, 97, 61, 0, tinted(1))));
  for (std::size_t k = 0; k < 60; ++k) {
    const UI::StackShape& d = shapes[4 + k];
    EXPECT_EQ(twice[4 + k].x % 97, d.x) << k;
    EXPECT_EQ(twice[4 + k].y % 61, d.y) << k;
    EXPECT_TRUE(same(plain[k], d)) << k;
    EXPECT_TRUE(same(faint[1 + k], d)) << k;
  }
  // Orbit circles about the star's place on the screen (300 units left of
  // the view's centre at zoom 1): drawn from 1 to 4000 pixels.
  s.nebulaDensity = 0.0;
  for (const double orbit : {0.5, 1.0, 150.0, 4000.0, 4001.0}) {
    LocalBody planet = body(LocalBodyKind::RockyPlanet, 0, 9000, 0, 1, {10, 10, 10});
    planet.orbitRadius = orbit;
    s.bodies.push_back(planet);
  }
  LocalBody moon = body(LocalBodyKind::Moon, 0, 9000, 0, 1, {10, 10, 10});
  moon.parent = 0;
  moon.orbitRadius = 20.0;
  s.bodies.push_back(moon);
  flatBackdropShapes(s, e.view, e.basis, 320, 240, shapes);
  ASSERT_EQ(shapes.size(), 60u + 3u);
  const SDL_Color ring{70, 90, 120, 90};
  for (int k = 0; k < 3; ++k) {
    const int radius[3] = {1, 150, 4000};
    EXPECT_TRUE(same(shapes[60 + k], shape(UI::StackShape::Ring, 160 - 300, 120, 0, 0, radius[k], ring))) << radius[k];
  }
}

// The backdrop and orbit circles reach the renderer as one stack, which the
// software renderer composites in one pass: the frame must be the one the
// separate calls draw from the same shapes, pixel for pixel, composited or
// not (a clip rectangle over the whole window turns compositing off).
TEST(LocalRenderer, TopViewBackdropIsTheSameFrameAsCallByCall) {
  const Game g = threeStars();
  LocalScene s;
  s.hasStar = true;
  s.starRadius = 2.0;
  s.nebulaColor = {110, 70, 190};
  for (int k = 0; k < 5; ++k) {
    LocalBody planet = body(LocalBodyKind::RockyPlanet, 0, 9000, 0, 1, {10, 10, 10});  // off the screen
    planet.orbitRadius = 150.0 + 40.0 * k;
    s.bodies.push_back(planet);
  }
  const Eye e = topAt(300, 0, 1.0);  // the star 140 px left of the window, its halos too
  for (const double rho : {0.69, 1.0, 0.02, 0.0}) {
    for (const auto& [w, h] : {std::pair{320, 240}, {97, 61}}) {
      SCOPED_TRACE(std::to_string(rho) + " " + std::to_string(w));
      s.nebulaDensity = rho;
      LocalCanvas stacked(w, h), plain(w, h), reference(w, h);
      for (Canvas* c : {static_cast<Canvas*>(&stacked), static_cast<Canvas*>(&plain), static_cast<Canvas*>(&reference)})
        paintRamp(*c);
      renderLocalWorld(stacked.r(), g, s, e.view, e.basis, w, h);
      const SDL_Rect whole{0, 0, w, h};
      SDL_RenderSetClipRect(plain.r(), &whole);
      renderLocalWorld(plain.r(), g, s, e.view, e.basis, w, h);
      std::vector<UI::StackShape> shapes;
      flatBackdropShapes(s, e.view, e.basis, w, h, shapes);
      drawCallByCall(reference.r(), shapes);
      const std::vector<Rgba> want = pixels(reference);
      EXPECT_TRUE(pixels(stacked) == want);
      EXPECT_TRUE(pixels(plain) == want);
    }
  }
}

// The top view at its closest zoom and the star close up in the flight view,
// written out with VANTORELLIS_HUD_PNG set, to look at; the same frame twice.
TEST(LocalRenderer, TopViewAndStarCloseUpFrames) {
  const Game g = threeStars();
  LocalScene s;
  s.star = 0;
  s.hasStar = true;
  s.starRadius = 110.0;
  s.starColor = {255, 220, 160};
  s.realTime = 17.0;
  s.nebulaDensity = 0.69;
  s.nebulaColor = {110, 70, 190};
  s.position = {-330.0, 0.0, 0.0};
  for (int k = 0; k < 11; ++k) {
    LocalBody b = body(LocalBodyKind::RockyPlanet, 90.0 + 0.5 * k, 0, 0, 2, {120, 140, 160});
    b.orbitRadius = 90.0 + 0.5 * k;
    s.bodies.push_back(b);
  }
  for (int i = 0; i < 89; ++i) {
    LocalRock r;
    r.x = -210.0 + 3.0 * i, r.y = 10.0 * std::sin(0.7 * i), r.z = 0;
    r.radius = 1.0 + (i % 3);
    r.color = {150, 130, 110};
    s.rocks.push_back(r);
  }
  const Eye top{View3D{-80.0, 0.0, 0.0, 0.0, 0.0, 40.0, false, 800.0, 0.5}, overlayCameraBasis()};
  LocalCanvas a(600, 450), b(600, 450);
  renderLocalScene(a.r(), g, s, top.view, top.basis, 600, 450);
  renderLocalScene(b.r(), g, s, top.view, top.basis, 600, 450);
  EXPECT_TRUE(pixels(a) == pixels(b));
  framechecks::savePng(a, "local_top_view.png");
  // An orbit circle crosses the screen: its colour over the nebula wash.
  EXPECT_GT(a.litCount(), 600 * 450 / 2);

  s.nebulaDensity = 0.0;
  const Eye close = eyeAt(-330.0, 0.0, 0.0, 360.0);  // the star 120 px across, halos to 228
  LocalCanvas star(600, 450);
  renderLocalScene(star.r(), g, s, close.view, close.basis, 600, 450);
  framechecks::savePng(star, "local_star_close.png");
  EXPECT_EQ(star.at(300, 300), (Rgba{255, 220, 160, 255}));  // below the ship's marker, inside the disc
  EXPECT_FALSE(star.lit(300 + 200, 225 - 60));  // between the halos
}

TEST(LocalRenderer, AStationIsAFlatDiscWithItsRingAndName) {
  const Game g = threeStars();
  LocalScene s;
  LocalBody st = body(LocalBodyKind::Station, 100, 0, 0, 9, {200, 200, 200});
  st.dockable = true;
  st.name = "DEPOT";
  s.bodies = {st};
  s.position = {-1000, 0, 0};  // far: the name shows only because the disc is large
  const Eye e = eyeAt(0, 0, 0, 400.0);  // radius 400 x 9 / 100 = 36 px
  LocalCanvas c(300, 240);
  renderLocalWorld(c.r(), g, s, e.view, e.basis, 300, 240);
  EXPECT_EQ(c.at(150, 120), (Rgba{200, 200, 200, 255}));  // flat: the centre is the body's own colour
  EXPECT_EQ(c.at(150 + 30, 120), (Rgba{200, 200, 200, 255}));
  // The green ring at radius 39 and the name below the disc.
  const Rgba ring = c.at(150 + 39, 120);
  EXPECT_GT(ring.g, ring.r);
  int text = 0;
  for (int y = 120 + 36 + 4; y < 120 + 36 + 12; ++y)
    for (int x = 120; x < 180; ++x) text += c.lit(x, y) ? 1 : 0;
  EXPECT_GT(text, 10);
}

TEST(LocalRenderer, ADockablePlanetIsRingedOnItsSilhouetteAndDrawnWhileAnyOfItShows) {
  const Game g = threeStars();
  LocalScene s;  // deep space
  const int w = 1200, h = 900;
  const Eye e = eyeAt(0, 0, 0, 720.0);
  LocalBody planet = body(LocalBodyKind::RockyPlanet, 90, -20, 0, 50, {120, 110, 100});
  planet.dockable = true;
  planet.name = "HAVEN";
  s.bodies = {planet};
  s.position = {0, 0, 0};
  LocalCanvas c(w, h);
  renderLocalWorld(c.r(), g, s, e.view, e.basis, w, h);
  const ProjectedPoint p = projectPointWithBasis(planet.x, planet.y, planet.z, w, h, e.view, e.basis);
  LocalSilhouette sil;
  ASSERT_TRUE(localSilhouette(e.view, w, h, p, planet.radius, sil));
  // The ring 3 pixels outside the silhouette's end toward the screen's middle
  // (on the long half-axis), where the disc's own ring would lie well inside
  // the planet.
  const double innerX = sil.cx - (sil.a + 3.0) * sil.cos, innerY = sil.cy - (sil.a + 3.0) * sil.sin;
  bool green = false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const Rgba q = c.at(static_cast<int>(innerX) + dx, static_cast<int>(innerY) + dy);
      green = green || (q.g > q.r + 20 && q.g > q.b);
    }
  EXPECT_TRUE(green);
  const int r = static_cast<int>(720.0 * 50.0 / p.depth);
  EXPECT_LT(innerX, p.x - r - 3 - 20);  // far from a ring about the centre
  // Farther off, the name under the silhouette.
  planet.x = 300, planet.radius = 20;
  s.bodies = {planet};
  LocalCanvas n(w, h);
  renderLocalWorld(n.r(), g, s, e.view, e.basis, w, h);
  const ProjectedPoint q = projectPointWithBasis(planet.x, planet.y, planet.z, w, h, e.view, e.basis);
  ASSERT_TRUE(localSilhouette(e.view, w, h, q, planet.radius, sil));
  const int under = static_cast<int>(sil.cy + sil.halfHeight()) + 4;
  EXPECT_TRUE(framechecks::showsText(n, static_cast<int>(sil.cx) - UI::textWidth("HAVEN", 1) / 2, under, "HAVEN",
                                     UI::P::muted, 1));

  // A big planet whose centre projects 250 pixels right of the window still
  // shows the part of it that reaches in.
  LocalBody big = body(LocalBodyKind::RockyPlanet, 100, -(600.0 + 250.0) * 100.0 / 720.0, 0, 60, {200, 200, 200});
  s.bodies = {big};
  LocalCanvas d(w, h);
  renderLocalWorld(d.r(), g, s, e.view, e.basis, w, h);
  EXPECT_TRUE(framechecks::litIn(d, w - 20, h / 2 - 5, w - 1, h / 2 + 5));
}

TEST(LocalRenderer, ABreakingRockGrowsAndDarkensAndTheMinedRockIsRinged) {
  const Game g = threeStars();
  LocalScene s;
  LocalRock rock;
  rock.radius = 10;
  rock.color = {200, 100, 0};
  s.rocks = {rock};
  const Eye t = topAt(0, 0, 1.0);
  const auto draw = [&](double breakTimer) {
    s.rocks[0].breakTimer = breakTimer;
    auto c = std::make_unique<LocalCanvas>(100, 100);
    renderLocalWorld(c->r(), g, s, t.view, t.basis, 100, 100);
    return c;
  };
  auto whole = draw(0.0);
  EXPECT_EQ(whole->at(50, 50), (Rgba{200, 100, 0, 255}));
  EXPECT_FALSE(whole->lit(50 + 13, 50));
  auto breaking = draw(0.55);  // q = 0.5: radius 14, shade 0.75
  EXPECT_EQ(breaking->at(50, 50), (Rgba{150, 75, 0, 255}));
  EXPECT_TRUE(breaking->lit(50 + 13, 50));
  auto gone = draw(1.1);  // q = 1: black
  EXPECT_FALSE(gone->lit(50, 50));
  s.rocks[0].destroyed = true;
  EXPECT_FALSE(draw(0.0)->lit(50, 50));
  s.rocks[0].destroyed = false;
  s.miningRock = 0;
  EXPECT_EQ(draw(0.0)->at(50 + 14, 50), (Rgba{245, 191, 78, 255}));
  s.miningRock = 7;  // out of range: no ring, no harm
  EXPECT_FALSE(draw(0.0)->lit(50 + 14, 50));
}

TEST(LocalRenderer, AGeneratedSystemDrawsTheSameFrameFromTheSameClock) {
  Game g;
  g.seed = 42;
  for (int i = 0; i < 6; ++i) {
    ClusterStar st(12.0 * i, 3.0 * i, -2.0 * i, "STAR-" + std::to_string(i));
    st.population = 2e7;
    g.cluster.stars.push_back(st);
  }
  g.agents.emplace_back("player", Ship("Hauler", 0, 0, 0, 0.3, 0));
  g.agents[0].star = 0;
  g.playerAgent = 0;
  LocalScene s;
  buildLocalScene(g, 0, s);
  ASSERT_FALSE(s.bodies.empty());
  s.nebulaDensity = 0.5;
  s.nebulaColor = {90, 40, 160};
  s.realTime = 12.5;
  // Look from the ship toward the star.
  const double f[3] = {-s.position[0], -s.position[1], -s.position[2]}, u[3] = {0, 0, 1};
  View3D v{s.position[0], s.position[1], s.position[2], 0, 0, 4.2, true, 240.0, 0.5};
  const CameraBasis b = shipCameraBasis(f, u);
  LocalCanvas a(240, 180), c(240, 180);
  renderLocalScene(a.r(), g, s, v, b, 240, 180);
  renderLocalScene(c.r(), g, s, v, b, 240, 180);
  EXPECT_EQ(pixels(a), pixels(c));
  EXPECT_GT(a.litCount(), 2000);
  s.realTime = 13.5;
  LocalCanvas later(240, 180);
  renderLocalScene(later.r(), g, s, v, b, 240, 180);
  EXPECT_NE(pixels(a), pixels(later));
  // Odd and tiny windows, NaN positions and out-of-range indices draw safely.
  s.bodies[0].x = std::numeric_limits<double>::quiet_NaN();
  s.bodies.back().parent = 999;
  s.miningRock = -5;
  s.star = 12345;
  for (const auto& [w, h] : {std::pair{1, 1}, {3, 7}, {241, 181}}) {
    LocalCanvas t(w, h);
    renderLocalScene(t.r(), g, s, v, b, w, h);
    View3D top = v;
    top.perspective = false;
    renderLocalScene(t.r(), g, s, top, overlayCameraBasis(), w, h);
  }
}

// ---- the shaders' texels on screen ---------------------------------------------------

namespace {

// The shaders' half-size texels of a w x h window (a whole (w + 1) / 2 by
// (h + 1) / 2 grid, clear outside what was shaded) put on a canvas the plain
// way: one texture and the renderer's linear scaling, blended. `src` goes to
// twice its place and size; without it the whole grid is stretched over the
// window (a hair short of two when a side is odd).
void scaledCopyOfTexels(Canvas& c, const std::vector<std::uint32_t>& texels, int w, int h, const SDL_Rect* src) {
  const int tw = (w + 1) / 2, th = (h + 1) / 2;
  SDL_Texture* tex = SDL_CreateTexture(c.r(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th);
  ASSERT_NE(tex, nullptr);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  SDL_UpdateTexture(tex, nullptr, texels.data(), tw * 4);
  const SDL_Rect dst = src != nullptr ? SDL_Rect{2 * src->x, 2 * src->y, 2 * src->w, 2 * src->h} : SDL_Rect{0, 0, w, h};
  SDL_RenderCopy(c.r(), tex, src, &dst);
  SDL_RenderFlush(c.r());
  SDL_DestroyTexture(tex);
}

void backdropForCopies(Canvas& c) {
  SDL_SetRenderDrawColor(c.r(), 40, 52, 66, 255);
  SDL_RenderClear(c.r());
}

// The largest difference of any channel between two canvases of one size,
// and how many pixels are lit on the first.
struct CopyDifference {
  int most = 0;
  int lit = 0;
};
CopyDifference copyDifference(Canvas& a, Canvas& b) {
  CopyDifference d;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const Rgba p = a.at(x, y), q = b.at(x, y);
      d.lit += p != Rgba{40, 52, 66, 255};
      d.most = std::max({d.most, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return d;
}

}  // namespace

// The nebula, a body and a breaking rock go to the screen as their texels
// would under the renderer's linear scaling by two: the same pixels, but for
// the nebula over a window with an odd side, which the whole texture
// stretched over the window put a hair off (within two). The sizes run
// several bands of rows, and the body reaches past the left edge.
TEST(LocalShaderCopies, TheSamePixelsAsTheRenderersLinearScaling) {
  for (const auto& [w, h] : {std::pair{200, 150}, {201, 151}, {130, 300}}) {
    const int tw = (w + 1) / 2, th = (h + 1) / 2;
    // The star lies 20 units above the eye, out of view.
    const Eye e = eyeAt(0, 0, -20, 0.6 * w);
    LocalScene s;
    s.hasStar = true;
    s.starRadius = 5.0;
    s.realTime = 17.0;
    s.nebulaDensity = 0.69;
    s.nebulaColor = {110, 70, 190};
    // A ringed giant whose centre lies left of the window, its ring across
    // several bands of rows.
    LocalBody giant = body(LocalBodyKind::GasGiant, 40, 36, -8, 14, {200, 160, 110});
    giant.ringInner = 18.0, giant.ringOuter = 30.0;
    giant.orbitRadius = 40.0, giant.phase = 1.4;
    LocalRock rock;
    rock.x = 30.0, rock.y = -4.0, rock.z = -22.0;
    rock.radius = 3.0;
    rock.color = {156, 133, 121};
    rock.gloss = 0.62, rock.orbitAngle = 0.83, rock.spinAngle = 2.1;
    const ProjectedPoint giantAt = projectPointWithBasis(giant.x, giant.y, giant.z, w, h, e.view, e.basis);
    const ProjectedPoint rockAt = projectPointWithBasis(rock.x, rock.y, rock.z, w, h, e.view, e.basis);
    ASSERT_LT(giantAt.x, 0) << "the giant's centre lies left of the window";

    struct Case {
      const char* what;
      std::function<void(SDL_Renderer*)> draw;
      // Shades into the whole grid; returns the texels that went to the
      // screen doubled (none: the grid stretched over the window).
      std::function<std::optional<SDL_Rect>(std::vector<std::uint32_t>&)> shade;
    };
    const Case cases[] = {
        {"nebula", [&](SDL_Renderer* r) { renderNebula(r, s, e.view, e.basis, w, h); },
         [&](std::vector<std::uint32_t>& t) {
           shadeNebulaTexels(s, e.view, e.basis, w, h, t.data(), tw * 4);
           return std::optional<SDL_Rect>();
         }},
        {"giant", [&](SDL_Renderer* r) { EXPECT_TRUE(renderBodySphere(r, s, e.view, e.basis, w, h, giant, giantAt, 0.9)); },
         [&](std::vector<std::uint32_t>& t) {
           const SDL_Rect rect = bodyTexelRect(e.view, w, h, giant, giantAt);
           shadeBodyTexels(s, e.view, e.basis, w, h, giant, 0.9, rect,
                           t.data() + static_cast<std::size_t>(rect.y * tw + rect.x), tw * 4);
           return std::optional<SDL_Rect>(rect);
         }},
        {"rock", [&](SDL_Renderer* r) { EXPECT_TRUE(renderRockLit(r, s, e.view, e.basis, w, h, rock, rockAt, 1.0, 3, 0.4)); },
         [&](std::vector<std::uint32_t>& t) {
           RockTexels out;
           EXPECT_TRUE(shadeRockTexels(s, e.view, e.basis, w, h, rock, rockAt, 1.0, 3, 0.4, t.data(), tw * 4, out));
           return std::optional<SDL_Rect>(SDL_Rect{out.x0, out.y0, out.x1 - out.x0, out.y1 - out.y0});
         }},
    };
    for (const Case& k : cases) {
      std::vector<std::uint32_t> texels(static_cast<std::size_t>(tw * th), 0u);
      const std::optional<SDL_Rect> shown = k.shade(texels);
      LocalCanvas plain(w, h), doubled(w, h);
      backdropForCopies(plain), backdropForCopies(doubled);
      scaledCopyOfTexels(plain, texels, w, h, shown ? &*shown : nullptr);
      k.draw(doubled.r());
      const CopyDifference d = copyDifference(plain, doubled);
      EXPECT_GT(d.lit, 250) << k.what << " " << w << "x" << h;
      EXPECT_LE(d.most, shown || (w % 2 == 0 && h % 2 == 0) ? 0 : 2) << k.what << " " << w << "x" << h;
      framechecks::savePng(doubled, std::string("copies_") + k.what + "_" + std::to_string(w) + ".png");
    }
  }
}
