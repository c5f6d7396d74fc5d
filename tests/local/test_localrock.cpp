// The lit rock shader: its texels against the formulas evaluated plainly in
// double with the C library's functions, its refusals, the texture it keeps,
// and the renderer's rock step that calls it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/game.h"
#include "local/camera.h"
#include "local/localdraw.h"
#include "local/localgen.h"
#include "frame_checks.h"
#include "seed42_world.h"

using testing_text::Canvas;
using testing_text::Rgba;
using framechecks::Eye;
using framechecks::eyeLooking;
using framechecks::LocalCanvas;

namespace {

LocalRock rockAt(double x, double y, double z, double radius, LocalRgb color, double gloss) {
  LocalRock r;
  r.x = x, r.y = y, r.z = z;
  r.radius = radius;
  r.color = color;
  r.gloss = gloss;
  r.orbitAngle = 0.83;
  r.spinAngle = 2.1;
  return r;
}

// ---- the formulas, texel by texel -------------------------------------------------

struct Vec {
  double x, y, z;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double len(Vec a) { return std::sqrt(dot(a, a)); }

struct Texel {
  std::uint32_t argb = 0;
  bool hit = false;    // a surface was accepted (before the outline and the star)
  double facing = 0;   // a: the cosine toward the star at the hit
  double edge = 0;     // how near a broken edge the hit lies
};

// One texel of renderRockLit, straight from the formulas.
Texel referenceTexel(const LocalScene& sc, const Eye& e, int w, int h, const LocalRock& rock, unsigned seed,
                     double breakProgress, double brightness, int j, int i) {
  const double f = std::max(e.view.focal, 1.0);
  const Vec F{e.basis.forward[0], e.basis.forward[1], e.basis.forward[2]};
  const Vec Rt{e.basis.right[0], e.basis.right[1], e.basis.right[2]};
  const Vec U{e.basis.up[0], e.basis.up[1], e.basis.up[2]};
  const double sx = (2.0 * j + 0.5 - 0.5 * w) / f, sy = -(2.0 * i + 0.5 - 0.5 * h) / f;
  Vec v = F + Rt * sx + U * sy;
  v = v * (1.0 / len(v));
  const Vec eye{e.view.x, e.view.y, e.view.z};
  const Vec centre{rock.x, rock.y, rock.z};
  const double R = rock.radius;
  const double s = 0.618033989 * seed + 0.31 * rock.orbitAngle + 0.13 * R;
  const double p = std::clamp(breakProgress, 0.0, 1.0);
  const double g = p == 0.0 ? 0.0 : std::pow(p, 1.25);
  const double gamma = std::exp(-4.0 * p);

  Vec d[10], c[10];
  double vis[10];
  for (int k = 0; k < 10; ++k) {
    const double zk = 1.0 - (2.0 * k + 1.0) / 10.0, rk = std::sqrt(1.0 - zk * zk);
    const double th = 2.39996322973 * k + s;
    d[k] = Vec{rk * std::cos(th), rk * std::sin(th), zk};
    const double hv = 43758.5453 * std::sin(3.7 * s + 17.13 * k);
    const double phi = hv - std::floor(hv);
    c[k] = centre + d[k] * (0.45 + 0.55 * phi) * 1.35 * R * g;
    const double eta = 0.3 + 0.35 * phi;
    const double fadeOut = eta >= p ? 1.0 : std::max(0.0, 1.0 - (p - eta) / (1.0 - eta));
    const Vec toEye = eye - c[k];
    vis[k] = dot(toEye, d[k]) / std::sqrt(std::max(dot(toEye, toEye), 1e-12)) < -0.8 ? 0.0 : fadeOut;
  }

  Texel out;
  double tHit = 0, disc = 0, alpha = 1, edge = 0;
  Vec hitCentre = centre;
  if (p == 0.0) {
    const Vec oc = eye - centre;
    const double b = dot(v, oc);
    disc = b * b - (dot(oc, oc) - R * R);
    if (disc < 0) return out;
    tHit = -b - std::sqrt(disc);
    if (tHit <= 0) return out;
  } else {
    int best = -1;
    for (int k = 0; k < 10; ++k) {
      if (!(vis[k] > 0.004)) continue;
      const Vec oc = eye - c[k];
      const double b = dot(v, oc);
      const double dk = b * b - (dot(oc, oc) - R * R);
      if (dk < 0) continue;
      const double t = -b - std::sqrt(dk);
      if (t <= 0 || (best >= 0 && tHit <= t)) continue;
      const Vec n = (eye + v * t - c[k]) * (1.0 / R);
      int top = 0;
      double scores[10];
      for (int m = 0; m < 10; ++m) {
        scores[m] = dot(d[m], n);
        if (scores[m] > scores[top]) top = m;
      }
      if (top != k) continue;
      double second = -1e300;
      for (int m = 0; m < 10; ++m)
        if (m != k) second = std::max(second, scores[m]);
      const double margin = (scores[k] - second) / 0.13;
      best = k, tHit = t, disc = dk;
      edge = margin < 1 ? 1 - margin : 0;
      alpha = vis[k];
      hitCentre = c[k];
    }
    if (best < 0) return out;
  }
  out.hit = true;
  const Vec H = eye + v * tHit;
  const Vec n = (H - hitCentre) * (1.0 / R);
  const double V = n.x * std::cos(rock.spinAngle) - n.y * std::sin(rock.spinAngle);
  const double W = n.x * std::sin(rock.spinAngle) + n.y * std::cos(rock.spinAngle);
  const double Rl =
      R * (0.9 + 0.1 * (std::sin(5 * V + s) * std::sin(6 * W - 1.3 * s) + 0.5 * std::sin(7 * n.z + 2.1 * s)));
  double a = 1, light = 1;
  if (len(H) > 1e-9) {
    a = -dot(H, n) / len(H);
    const double m = (0.1 + a) / 1.1;
    light = m < 0 ? 0.13 : (m > 1 ? 1 : 0.13 + 0.87 * m);
  }
  out.facing = a;
  out.edge = edge;
  if (R * R - disc > Rl * Rl) return out;
  const double A = std::sin(9 * V + s) * std::sin(8 * W - s);
  const double B =
      0.5 * std::sin(3 * s + 15 * V) * std::sin(17 * W - 1.7 * s) * std::sin(16 * n.z + s) + 0.5;
  double tone = (0.8 + 0.2 * A) * (1 - 0.55 * std::pow(B, 4));
  if (p > 0) tone *= 1 - 0.5 * edge;
  const double base[3] = {double(rock.color[0]), double(rock.color[1]), double(rock.color[2])};
  double col[3];
  for (int ch = 0; ch < 3; ++ch) col[ch] = base[ch] * tone * light;
  if (rock.gloss > 0 && a > 0 && len(H) > 1e-9) {
    const Vec hv = H * (-1.0 / len(H)) - v;
    if (len(hv) > 1e-9) {
      const double sigma = dot(n, hv) / len(hv);
      if (sigma > 0)
        for (int ch = 0; ch < 3; ++ch) col[ch] += (0.28 * base[ch] + 183.6) * std::pow(sigma, 24) * rock.gloss * light;
    }
  }
  if (sc.hasStar && sc.starRadius > 0) {
    if (dot(eye, eye) < sc.starRadius * sc.starRadius) return out;
    const double bs = dot(v, eye);
    const double ds = bs * bs - (dot(eye, eye) - sc.starRadius * sc.starRadius);
    if (ds >= 0) {
      const double tS = -bs - std::sqrt(ds);
      if (tS > 1e-4 && tS < tHit) return out;
    }
  }
  if (p > 0) {
    const double hot[3] = {255, 145, 45};
    for (int ch = 0; ch < 3; ++ch) col[ch] += hot[ch] * edge * gamma + 0.5 * gamma * base[ch];
  }
  const auto byte = [](double x) { return static_cast<std::uint32_t>(std::clamp(std::trunc(x), 0.0, 255.0)); };
  out.argb = byte(255 * alpha) << 24 | byte(col[0] * brightness) << 16 | byte(col[1] * brightness) << 8 |
             byte(col[2] * brightness);
  return out;
}

// The shader's texels for a w x h window, in a texture first filled with a
// marker, so texels outside the rectangle show as untouched.
constexpr std::uint32_t kUntouched = 0x12345678u;
struct Shaded {
  bool ok = false;
  RockTexels rect;
  int tw = 0, th = 0;
  std::vector<std::uint32_t> texels;
  std::uint32_t at(int j, int i) const { return texels[static_cast<std::size_t>(i * tw + j)]; }
};
Shaded shade(const LocalScene& sc, const Eye& e, int w, int h, const LocalRock& rock, unsigned seed, double progress,
             double brightness = 1.0) {
  Shaded s;
  s.tw = (w + 1) / 2, s.th = (h + 1) / 2;
  s.texels.assign(static_cast<std::size_t>(s.tw * s.th), kUntouched);
  const ProjectedPoint p = projectPointWithBasis(rock.x, rock.y, rock.z, w, h, e.view, e.basis);
  s.ok = shadeRockTexels(sc, e.view, e.basis, w, h, rock, p, brightness, seed, progress, s.texels.data(), s.tw * 4,
                         s.rect);
  return s;
}

LocalScene starScene(double radius) {
  LocalScene sc;
  sc.hasStar = true;
  sc.starRadius = radius;
  return sc;
}

}  // namespace

// ---- the pixel rule ------------------------------------------------------------------

TEST(LocalRockShader, WholeRectanglesStayWithinOneOfTheFormulas) {
  // The star at the origin, the rock 300 units out on +x, the eye beside it
  // looking across: the lit half, the terminator, the night side and the
  // glint all in view; fragments spread over the rectangle as it breaks.
  const LocalRock glossy = rockAt(300, 0, 0, 3, {170, 150, 120}, 0.9);
  LocalRock matte = rockAt(300, 0, 0, 4.5, {120, 140, 160}, 0.0);
  matte.orbitAngle = 4.2;
  matte.spinAngle = -0.7;
  const Eye side = eyeLooking(300 - 6, -20, 4, 6, 20, -4, 700);
  const Eye close = eyeLooking(309, 2, 1, -1, -0.2, -0.1, 600);
  // From above and behind the scattering fragments: along a few rays a
  // farther fragment shows its own face behind a nearer one.
  const Eye above = eyeLooking(307.92, -5.81, 25.15, 300 - 307.92, 5.81, -25.15, 300);
  const LocalScene star = starScene(40), deep;
  struct Case {
    const char* name;
    const LocalScene* scene;
    const Eye* eye;
    const LocalRock* rock;
    unsigned seed;
    double progress, brightness;
    int w, h;
  };
  const Case cases[] = {
      {"intact, star light and glint", &star, &side, &glossy, 3, 0.0, 1.0, 501, 377},
      {"intact, deep space, dimmed", &deep, &close, &matte, 41, 0.0, 0.6, 501, 377},
      {"breaking early", &star, &side, &glossy, 3, 0.25, 1.0, 501, 377},
      {"breaking halfway, matte", &star, &close, &matte, 7, 0.5, 0.9, 501, 377},
      {"breaking late, bright", &deep, &side, &glossy, 12, 0.8, 1.4, 501, 377},
      {"breaking, fragments behind fragments", &deep, &above, &glossy, 3, 0.9, 1.0, 300, 200},
  };
  for (const Case& c : cases) {
    const int w = c.w, h = c.h;
    const Shaded got = shade(*c.scene, *c.eye, w, h, *c.rock, c.seed, c.progress, c.brightness);
    ASSERT_TRUE(got.ok) << c.name;
    const RockTexels& r = got.rect;
    int differing = 0, drawn = 0, total = 0, glint = 0, hot = 0;
    for (int i = 0; i < got.th; ++i)
      for (int j = 0; j < got.tw; ++j) {
        const std::uint32_t t = got.at(j, i);
        if (j < r.x0 || j >= r.x1 || i < r.y0 || i >= r.y1) {
          ASSERT_EQ(t, kUntouched) << c.name << " outside the rectangle at " << j << "," << i;
          continue;
        }
        ++total;
        const Texel ref = referenceTexel(*c.scene, *c.eye, w, h, *c.rock, c.seed, c.progress, c.brightness, j, i);
        const std::uint32_t want = ref.argb;
        drawn += want != 0;
        // Only a glint lifts an intact rock above its own colour.
        glint += static_cast<int>((want >> 16) & 255) > c.rock->color[0] * c.brightness + 1;
        hot += want != 0 && ref.edge > 0.5;
        if (t == want) continue;
        ++differing;
        for (int shift = 0; shift < 32; shift += 8)
          ASSERT_LE(std::abs(static_cast<int>((t >> shift) & 255) - static_cast<int>((want >> shift) & 255)), 1)
              << c.name << " at " << j << "," << i << std::hex << ": " << t << " against " << want;
      }
    EXPECT_EQ(got.rect.drawn, drawn) << c.name;
    EXPECT_GT(drawn, 500) << c.name;  // a substantial surface, not an empty rectangle
    EXPECT_LT(differing * 1000, total) << c.name << ": " << differing << " of " << total;
    if (c.rock->gloss > 0 && c.progress == 0) {
      EXPECT_GT(glint, 20) << c.name;
    }
    if (c.progress > 0) {
      EXPECT_GT(hot, 20) << c.name;
    }
  }
}

// ---- edge cases: break progress, refusals, glints, the eye in the star, resizes ----

TEST(LocalRockShader, ProgressIsHeldToZeroToOneAndTheLastStageShowsNothing) {
  const LocalScene sc = starScene(40);
  const LocalRock rock = rockAt(300, 0, 0, 3, {170, 150, 120}, 0.5);
  const Eye e = eyeLooking(270, -30, 2, 30, 30, -2, 500);
  const int w = 800, h = 600;
  const Shaded intact = shade(sc, e, w, h, rock, 5, 0.0);
  const Shaded below = shade(sc, e, w, h, rock, 5, -0.5);
  const Shaded nan = shade(sc, e, w, h, rock, 5, std::numeric_limits<double>::quiet_NaN());
  ASSERT_TRUE(intact.ok && below.ok && nan.ok);
  EXPECT_GT(intact.rect.drawn, 500);
  EXPECT_EQ(below.texels, intact.texels);
  EXPECT_EQ(nan.texels, intact.texels);
  // p = 1: every fragment's fade threshold (at most 0.65) lies behind it, so
  // the whole widened rectangle is clear, though the call draws.
  const Shaded last = shade(sc, e, w, h, rock, 5, 1.0);
  const Shaded beyond = shade(sc, e, w, h, rock, 5, 2.0);
  ASSERT_TRUE(last.ok && beyond.ok);
  EXPECT_EQ(beyond.texels, last.texels);
  EXPECT_EQ(last.rect.drawn, 0);
  EXPECT_GT((last.rect.x1 - last.rect.x0) * 10, (intact.rect.x1 - intact.rect.x0) * 18);  // u = 2.45 against 1.1
  // Halfway the fragments are part-faded: some texels are see-through.
  const Shaded half = shade(sc, e, w, h, rock, 5, 0.5);
  int partial = 0;
  for (const std::uint32_t t : half.texels) partial += t != kUntouched && (t >> 24) > 0 && (t >> 24) < 255;
  EXPECT_GT(partial, 100);
}

TEST(LocalRockShader, RefusalsLeaveTheScreenAlone) {
  const LocalScene sc = starScene(40);
  const Eye e = eyeLooking(200, 0, 0, 1, 0, 0, 400);
  // At 100 units, 400 x R / 100 pixels: 4.9 refuses, 5 draws.
  const LocalRock atFive = rockAt(300, 0, 0, 1.25, {200, 200, 200}, 0.0);
  LocalRock below = atFive;
  below.radius = 1.225;
  LocalRock none = atFive;
  none.radius = 0;
  LocalRock nan = atFive;
  nan.radius = std::numeric_limits<double>::quiet_NaN();
  LocalRock behind = atFive;
  behind.x = 150;
  LocalRock onNearPlane = atFive;
  onNearPlane.x = 200.5;
  struct Case {
    const char* name;
    const LocalRock* rock;
    int w, h;
    bool draws;
  };
  const Case cases[] = {
      {"projected radius 5", &atFive, 200, 150, true},  {"projected radius 4.9", &below, 200, 150, false},
      {"no radius", &none, 200, 150, false},            {"radius not a number", &nan, 200, 150, false},
      {"behind the eye", &behind, 200, 150, false},     {"on the near plane", &onNearPlane, 200, 150, false},
      {"no window width", &atFive, 0, 150, false},      {"no window height", &atFive, 200, 0, false},
  };
  for (const Case& c : cases) {
    LocalCanvas canvas(200, 150);
    const ProjectedPoint p = projectPointWithBasis(c.rock->x, c.rock->y, c.rock->z, c.w, c.h, e.view, e.basis);
    EXPECT_EQ(renderRockLit(canvas.r(), sc, e.view, e.basis, c.w, c.h, *c.rock, p, 1.0, 0, 0.0), c.draws) << c.name;
    EXPECT_EQ(canvas.litCount() > 0, c.draws) << c.name;
  }
  // A centre far off the window: an empty rectangle refuses.
  LocalCanvas canvas(200, 150);
  ProjectedPoint far = projectPointWithBasis(atFive.x, atFive.y, atFive.z, 200, 150, e.view, e.basis);
  far.x = -100000;
  EXPECT_FALSE(renderRockLit(canvas.r(), sc, e.view, e.basis, 200, 150, atFive, far, 1.0, 0, 0.0));
}

TEST(LocalRockShader, NoGlintWithoutGlossOrAwayFromTheStar) {
  // Looking at the rock from beside the star's line: part of the visible
  // face looks at the star, part turns away from it.
  const LocalScene sc = starScene(30);
  const Eye e = eyeLooking(300 - 5, -12, 0, 5, 12, 0, 600);
  const LocalRock shiny = rockAt(300, 0, 0, 3, {150, 150, 150}, 1.0);
  LocalRock dull = shiny;
  dull.gloss = 0;
  const Shaded a = shade(sc, e, 320, 240, shiny, 2, 0.0), b = shade(sc, e, 320, 240, dull, 2, 0.0);
  ASSERT_TRUE(a.ok && b.ok);
  int lifted = 0, away = 0;
  for (int i = a.rect.y0; i < a.rect.y1; ++i)
    for (int j = a.rect.x0; j < a.rect.x1; ++j) {
      const std::uint32_t ta = a.at(j, i), tb = b.at(j, i);
      // Without gloss no channel passes the rock's own colour (tone and
      // light are at most 1).
      EXPECT_LE(static_cast<int>((tb >> 16) & 255), 150);
      const Texel ref = referenceTexel(sc, e, 320, 240, shiny, 2, 0.0, 1.0, j, i);
      if (ref.hit && ref.facing <= 0 && tb != 0) {
        ++away;
        EXPECT_EQ(ta, tb) << j << "," << i;  // facing away: the gloss adds nothing
      }
      lifted += ta != tb;
    }
  EXPECT_GT(away, 100);
  EXPECT_GT(lifted, 30);
}

TEST(LocalRockShader, TheEyeInsideTheStarSeesNothingAndDeepSpaceHidesNothing) {
  const Eye e = eyeLooking(5, 0, 0, 1, 0, 0, 400);
  const LocalRock rock = rockAt(40, 0, 0, 3, {200, 180, 160}, 0.5);
  for (const double progress : {0.0, 0.3}) {
    const Shaded inside = shade(starScene(10), e, 200, 150, rock, 1, progress);
    ASSERT_TRUE(inside.ok);
    EXPECT_EQ(inside.rect.drawn, 0);
    for (int i = inside.rect.y0; i < inside.rect.y1; ++i)
      for (int j = inside.rect.x0; j < inside.rect.x1; ++j) ASSERT_EQ(inside.at(j, i), 0u);
    EXPECT_GT(shade(LocalScene{}, e, 200, 150, rock, 1, progress).rect.drawn, 500);
  }
  // The star between the eye and the rock hides it; without a star light
  // is full.
  const Eye across = eyeLooking(-60, 0, 0, 1, 0, 0, 400);
  EXPECT_EQ(shade(starScene(10), across, 200, 150, rock, 1, 0.0).rect.drawn, 0);
}

TEST(LocalRockShader, TheTextureFollowsTheRendererAndTheWindowSize) {
  const LocalScene sc;
  const Eye e = eyeLooking(0, 0, 0, 1, 0, 0, 400);
  const LocalRock rock = rockAt(40, 0, 0, 3, {200, 180, 160}, 0.0);
  const int sizes[][2] = {{200, 150}, {201, 151}, {1, 1}, {64, 32}, {200, 150}};
  for (const auto& s : sizes) {
    const int w = s[0], h = s[1];
    LocalCanvas c(w, h);  // a new renderer each time, and a new size
    const ProjectedPoint p = projectPointWithBasis(rock.x, rock.y, rock.z, w, h, e.view, e.basis);
    EXPECT_TRUE(renderRockLit(c.r(), sc, e.view, e.basis, w, h, rock, p, 1.0, 0, 0.0)) << w << "x" << h;
    EXPECT_TRUE(c.lit(w / 2, h / 2)) << w << "x" << h;
  }
  // One renderer, the window resized under it.
  LocalCanvas c(201, 151);
  for (const auto& s : sizes) {
    c.clear();
    const int w = s[0], h = s[1];
    const ProjectedPoint p = projectPointWithBasis(rock.x, rock.y, rock.z, w, h, e.view, e.basis);
    EXPECT_TRUE(renderRockLit(c.r(), sc, e.view, e.basis, w, h, rock, p, 1.0, 0, 0.0)) << w << "x" << h;
    EXPECT_TRUE(c.lit(w / 2, h / 2)) << w << "x" << h;
    EXPECT_FALSE(c.lit(200, 150)) << w << "x" << h;
  }
}

// ---- the renderer's rock step ------------------------------------------------------------

namespace {

// The colours inside a box of the canvas.
int distinctColours(Canvas& c, int x0, int y0, int x1, int y1) {
  std::set<std::uint32_t> seen;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgba p = c.at(x, y);
      seen.insert(static_cast<std::uint32_t>(p.r) << 16 | static_cast<std::uint32_t>(p.g) << 8 | p.b);
    }
  return static_cast<int>(seen.size());
}

}  // namespace

TEST(LocalRockStep, TheShaderDrawsRocksFromFivePixelsAndTheDiscTheRest) {
  const Game g;
  LocalScene s;
  s.hasStar = true;
  s.starRadius = 10;
  s.position = {200, 0, 0};
  const Eye e = eyeLooking(200, 0, 0, 1, 0, 0, 400);
  // Rock 0: 40 px in radius at 100 units; rock 1, 80 px left of it: 4 px,
  // left to the disc.
  s.rocks = {rockAt(300, 0, 0, 10, {190, 170, 150}, 0.6), rockAt(300, 20, 0, 1, {190, 170, 150}, 0.6)};
  s.miningRock = 0;
  LocalCanvas c(320, 240);
  renderLocalWorld(c.r(), g, s, e.view, e.basis, 320, 240);
  // The shaded rock is mottled: far more colours than one flat disc has.
  EXPECT_GT(distinctColours(c, 160 - 25, 120 - 25, 160 + 25, 120 + 25), 50);
  // The mined rock keeps its rings around the shaded one (radius 40 + 4).
  EXPECT_EQ(testing_text::rgba(SDL_Color{245, 191, 78, 255}), c.at(160, 120 + 44));
  // The small one is a flat disc: one colour over its centre.
  const ProjectedPoint small = projectPointWithBasis(300, 20, 0, 320, 240, e.view, e.basis);
  EXPECT_TRUE(c.lit(small.x, small.y));
  EXPECT_EQ(distinctColours(c, small.x - 2, small.y - 2, small.x + 3, small.y + 3), 1);
  // The top view never shades: the same rock there is one flat colour.
  View3D top{300, 0, 0, 0, 0, 4.0, false, 400, 0.5};
  LocalCanvas t(320, 240);
  renderLocalWorld(t.r(), g, s, top, overlayCameraBasis(), 320, 240);
  EXPECT_EQ(distinctColours(t, 160 - 20, 120 - 20, 160 + 20, 120 + 20), 1);
}

// The smoke run starts 4 units beside the first rock of the seed-42 world's
// start star, looking at it: that rock fills the view through the shader.
// The sanitizer builds leave this to the optimised build: setting up the
// whole world there takes minutes.
TEST(LocalRockStep, TheSmokeStartsFirstRockGoesThroughTheShader) {
  if (kSeed42WorldSkipped) GTEST_SKIP() << "the seed-42 world is set up in the optimised build";
  const Game& g = seed42World();
  ASSERT_TRUE(g.validAgent(g.playerAgent));
  LocalScene s;
  buildLocalScene(g, g.agents[static_cast<std::size_t>(g.playerAgent)].star, s);
  ASSERT_FALSE(s.rocks.empty());
  const LocalRock& rock = s.rocks.front();
  s.active = true;
  s.position = {rock.x + 4.0, rock.y, rock.z};
  s.forward = {-1.0, 0.0, 0.0};  // the smoke run faces the rock
  const int w = 1200, h = 900;
  const LocalCamera cam = localFrameCamera(s.position.data(), s.forward.data(), s.up.data(), false, 1.0, 0.6, w);
  const ProjectedPoint p = projectPointWithBasis(rock.x, rock.y, rock.z, w, h, cam.view, cam.basis);
  ASSERT_FALSE(p.behind);
  // Only the first rock, so everything on the canvas is its drawing.
  LocalScene only = s;
  only.rocks = {rock};
  only.bodies.clear();
  LocalCanvas c(w, h);
  renderLocalWorld(c.r(), Game{}, only, cam.view, cam.basis, w, h);
  // A flat disc is one colour; the shaded rock is mottled and star-lit.
  EXPECT_GT(distinctColours(c, p.x - 100, p.y - 100, p.x + 100, p.y + 100), 20);
  // The texels under the centre are the shader's own.
  std::vector<std::uint32_t> texels(static_cast<std::size_t>(600 * 450), 0u);
  RockTexels rect;
  ASSERT_TRUE(shadeRockTexels(only, cam.view, cam.basis, w, h, rock, p, localDistanceShade(true, p.depth), 0, 0.0,
                              texels.data(), 600 * 4, rect));
  EXPECT_EQ(rect.x1 - rect.x0, 600);  // the whole texture
  EXPECT_EQ(rect.y1 - rect.y0, 450);
}

TEST(LocalRockShader, NumbersOutOfTheOrdinaryDrawSafely) {
  const LocalScene sc = starScene(40);
  const Eye e = eyeLooking(280, 0, 0, 1, 0, 0, 400);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  LocalRock odd = rockAt(300, 0, 0, 3, {255, 255, 255}, 1e9);
  odd.spinAngle = nan;
  odd.orbitAngle = 1e300;
  LocalRock huge = rockAt(300, 0, 0, 1e300, {10, 20, 30}, 0.5);
  LocalCanvas c(160, 120);
  for (const LocalRock* rock : {&odd, &huge})
    for (const double brightness : {1.0, nan, inf, -3.0})
      for (const double progress : {0.0, 0.6}) {
        const ProjectedPoint p = projectPointWithBasis(rock->x, rock->y, rock->z, 160, 120, e.view, e.basis);
        renderRockLit(c.r(), sc, e.view, e.basis, 160, 120, *rock, p, brightness, 0xFFFFFFFFu, progress);
      }
  // A rock with no light to give back (brightness not a number) is black.
  c.clear();
  const LocalRock plain = rockAt(300, 0, 0, 3, {200, 200, 200}, 0.0);
  const ProjectedPoint p = projectPointWithBasis(plain.x, plain.y, plain.z, 160, 120, e.view, e.basis);
  EXPECT_TRUE(renderRockLit(c.r(), sc, e.view, e.basis, 160, 120, plain, p, nan, 0, 0.0));
  EXPECT_FALSE(c.lit(80, 60));
}
