// Aurelind, the ship's AI core, as a crystalline hologram bust.
#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/art.h"

namespace Runtime {
namespace {

// CX is the portrait's vertical centre line, and HEAD_Y is the row of the head's centre. The halo,
// crest, eyes and facet lighting below are all placed relative to these two values.
constexpr double CX = PORTRAIT_W / 2.0;
constexpr double HEAD_Y = 196.0;

// The distance comes from an ellipse whose half-height is 76 and whose half-width narrows linearly
// below HEAD_Y. At the chin, y = HEAD_Y + 76 gives below = 1, so the half-width is 56 × 0.76 ≈
// 42.6 instead of 56. Nothing clamps below, so the ellipse keeps narrowing further down, where the
// neck and torso take over.
double headDist(double x, double y) {
  // An egg: the jaw narrows below the eyes.
  const double below = y > HEAD_Y ? (y - HEAD_Y) / 76.0 : 0.0;
  return sdEllipse(x, y, CX, HEAD_Y, 56.0 * (1.0 - 0.24 * below), 76.0);
}

double torsoDist(double x, double y) {
  // The vertex list is static, so it is built once and not on every per-pixel call. It runs from a
  // narrow top at y 336 out to shoulders at ±176, reaching a width of ±190 at the bottom edge
  // (660).
  static const std::vector<double> body = {
      CX - 30, 336, CX + 30, 336, CX + 140, 376, CX + 176, 432, CX + 190, 660,
      CX - 190, 660, CX - 176, 432, CX - 140, 376};
  // Subtracting 14 grows the polygon outward by 14 px, which also rounds its corners.
  return sdPolygon(x, y, body) - 14.0;
}

// The whole figure: head, neck and shoulders blended into one outline.
double figureDist(double x, double y) {
  // This box spans y 254..346, overlapping both the head's bottom (y 272) and the torso's top
  // (336), so the blends below bridge them without gaps.
  const double neck = sdBox(x, y, CX, 300.0, 22.0, 46.0, 10.0);
  // The larger blend radius (30 against 14) gives the shoulders a wider fillet than the jaw.
  return smoothUnion(smoothUnion(headDist(x, y), neck, 14.0), torsoDist(x, y), 30.0);
}

// Facet seed points, stored flat as x, y pairs.
struct Facets {
  std::vector<double> xy;
};

// Each point takes two draws, x then y. Because the generator is shared with the rest of the
// portrait, changing count shifts every later random value.
Facets makeFacets(Rng& rng, int count, double x0, double y0, double x1, double y1) {
  Facets f;
  for (int i = 0; i < count; ++i) {
    const double x = rng.range(x0, x1);
    const double y = rng.range(y0, y1);
    f.xy.push_back(x);
    f.xy.push_back(y);
  }
  return f;
}

// Nearest facet seed and the distance to the border with the next nearest.
void facetAt(const Facets& f, double x, double y, int& cell, double& border) {
  // The loop keeps the two smallest squared distances; the previous best drops to second place
  // whenever a closer seed appears.
  double d1 = 1e300, d2 = 1e300;
  cell = 0;
  for (std::size_t i = 0; i < f.xy.size() / 2; ++i) {
    const double dx = x - f.xy[2 * i], dy = y - f.xy[2 * i + 1];
    const double d = dx * dx + dy * dy;
    if (d < d1) {
      d2 = d1;
      d1 = d;
      cell = static_cast<int>(i);
    } else if (d < d2) {
      d2 = d;
    }
  }
  // border is half the gap between the two nearest distances, which is roughly the distance to the
  // dividing edge. For example, distances 10 and 14 give border 2, and it is 0 exactly on the
  // edge.
  border = (std::sqrt(d2) - std::sqrt(d1)) * 0.5;
}

// Draws a kite from the anchor along the angle, widest at 35% of its length. The bounding box is
// the segment's box padded by halfWidth.
void shard(Canvas& c, double ax, double ay, double angle, double len, double halfWidth,
           double alpha) {
  const double dx = std::cos(angle), dy = std::sin(angle);
  const double nx = -dy, ny = dx;
  const double midx = ax + dx * len * 0.35, midy = ay + dy * len * 0.35;
  const std::vector<double> poly = {ax,
                                    ay,
                                    midx + nx * halfWidth,
                                    midy + ny * halfWidth,
                                    ax + dx * len,
                                    ay + dy * len,
                                    midx - nx * halfWidth,
                                    midy - ny * halfWidth};
  const double x0 = std::min(ax, ax + dx * len) - halfWidth, x1 = std::max(ax, ax + dx * len) + halfWidth;
  const double y0 = std::min(ay, ay + dy * len) - halfWidth, y1 = std::max(ay, ay + dy * len) + halfWidth;
  c.shape(
      x0, y0, x1, y1, [&](double x, double y) { return sdPolygon(x, y, poly); },
      [&](double x, double y, double d) {
        // along runs from 0 at the anchor to 1 at the tip. Squaring it keeps most of the shard
        // dark and brightens only towards the tip.
        const double along = clamp01(((x - ax) * dx + (y - ay) * dy) / len);
        // One half of the kite keeps full brightness and the other drops to 72%, which reads as a
        // ridge down the middle.
        const double side = ((x - ax) * nx + (y - ay) * ny) > 0.0 ? 1.0 : 0.72;
        Rgb col = mix(mix(Pal::panelDeep, Pal::violet, 0.55), mix(Pal::accent, Pal::text, 0.3), along * along);
        col = scale(col, side);
        // d is negative inside, so exp(d / 1.6) is 1 on the outline and fades inward, giving a
        // bright rim.
        return mix(col, Pal::text, 0.6 * std::exp(d / 1.6));  // bright rim
      },
      alpha);
  c.glowLine(ax, ay, ax + dx * len, ay + dy * len, 0.0, 0.9, Pal::accent, 0.16 * alpha);
}

}  // namespace

// The drawing order matters: halo and shards first, then the figure composited over them, then
// face and chest details as added light, and motes last. Random draws happen in a fixed order
// (crest, strands, facets, motes), so any change to a count alters everything drawn after it.
Image portrait() {
  Canvas c(PORTRAIT_W, PORTRAIT_H);
  Rng rng(0xA17E11D5ull);

  // Behind the head: a halo and a crown of crystal shards.
  c.ring(CX, HEAD_Y - 8, 122.0, 1.1, Pal::accent, 0.55);
  c.ring(CX, HEAD_Y - 8, 138.0, 2.5, Pal::violet, 0.12);
  const double pi = std::acos(-1.0);
  // A swept crest of crystal over the crown, short in the middle and longer
  // to the sides, then long strands falling to the shoulders.
  for (int i = 0; i < 13; ++i) {
    // t runs from 0 to 1 across the 13 crest shards, so the angle sweeps from 1.12π to 1.88π. With
    // y pointing down, t = 0.5 gives 1.5π, straight up. Lengths range from 72 in the middle to 118
    // at the ends.
    const double t = i / 12.0;
    const double angle = pi * (1.12 + 0.76 * t) + rng.range(-0.04, 0.04);
    const double len = 72.0 + 46.0 * std::fabs(t - 0.5) * 2.0 + rng.range(-8.0, 8.0);
    shard(c, CX + (t - 0.5) * 70.0, HEAD_Y - 34.0 + 26.0 * std::fabs(t - 0.5), angle, len,
          15.0 - 4.0 * std::fabs(t - 0.5), 0.9);
  }
  for (int side = -1; side <= 1; side += 2) {
    for (int i = 0; i < 6; ++i) {
      // π/2 points straight down. Subtracting side × (...) tilts each strand outward on its own
      // side, and successive strands sit higher in the fan and get shorter.
      const double angle = pi * 0.5 - side * (0.20 + 0.085 * i) + rng.range(-0.03, 0.03);
      const double len = 182.0 - 16.0 * i + rng.range(-10.0, 10.0);
      shard(c, CX + side * (22.0 + 6.0 * i), HEAD_Y - 52 + 11.0 * i, angle, len, 12.5 - 0.5 * i,
            0.8 + 0.03 * i);
    }
  }

  // The figure itself, faceted like cut crystal, lit from the upper left.
  const Facets body = makeFacets(rng, 120, CX - 200, 320, CX + 200, 660);
  const Facets face = makeFacets(rng, 16, CX - 60, 110, CX + 60, 290);
  // Samples every pixel at its centre. The figure's signed distance decides between outer glow and
  // faceted fill.
  for (int y = 0; y < PORTRAIT_H; ++y)
    for (int x = 0; x < PORTRAIT_W; ++x) {
      const double fx = x + 0.5, fy = y + 0.5;
      const double d = figureDist(fx, fy);
      // Past 0.5 px outside, coverage is 0, so only glow is added. For example, at d = 27 the cyan
      // term is 0.42 × e⁻³ ≈ 0.02.
      if (d > 0.5) {
        // Outer glow of the hologram, fading to nothing well before the edges.
        c.add(x, y, Pal::accent, 0.42 * std::exp(-d / 9.0));
        c.add(x, y, Pal::violet, 0.10 * std::exp(-d / 26.0));
        continue;
      }
      // Above y 300 the face seeds are used, and below it the body seeds, so facets never straddle
      // the neck line.
      const bool inFace = fy < 300.0;
      int cell;
      double border;
      facetAt(inFace ? face : body, fx, fy, cell, border);
      // Gives each cell a fixed shade offset in -0.5..0.5. The second hash argument differs
      // between face and body, so cells with the same index still shade differently.
      const double facetShade = hash2(cell, inFace ? 1 : 2, 77) - 0.5;
      // Light falls off to the right and downward. For example, a pixel 100 px left of CX at y 200
      // gets 0.48 + 0.16 = 0.64 before the facet shading.
      double light = 0.48 - 0.32 * (fx - CX) / 200.0 - 0.18 * (fy - 200.0) / 440.0;
      light += facetShade * (inFace ? 0.10 : 0.26);
      if (inFace) light += 0.16 * std::exp(-std::pow((fx - CX + 8.0) / 40.0, 2.0) - std::pow((fy - 200.0) / 70.0, 2.0));
      light = clamp01(light);
      // Both branches give Pal::edge at exactly 0.5, so the two-part ramp is continuous.
      Rgb col = light < 0.5 ? mix(Pal::panel, Pal::edge, light * 2.0)
                            : mix(Pal::edge, mix(Pal::accent, Pal::text, 0.45), (light - 0.5) * 2.0);
      // The violet tint rises smoothly from 0 at y 380 to 30% at y 660.
      col = mix(col, Pal::violet, 0.30 * smoothstep(380.0, 660.0, fy));
      if (y % 3 == 0) col = scale(col, 0.86);  // projector scan lines
      c.over(x, y, col, coverage(d));
      // This peaks at 1 on a facet border. At border 1 px it is e⁻² ≈ 0.14 on the face and
      // e^(-1/0.9) ≈ 0.33 on the body, so body facets show wider lines.
      const double edgeLine = std::exp(-border * border / (inFace ? 0.5 : 0.9));
      c.add(x, y, mix(Pal::accent, Pal::text, 0.3), edgeLine * (inFace ? 0.08 : 0.2));
      // exp(d / 2.6) is 1 on the outline and e⁻² about 5 px inside it.
      c.add(x, y, Pal::accent, 0.75 * std::exp(d / 2.6) * coverage(d));  // rim light
    }

  // Face: glowing eyes, brows, a faint nose and mouth, a gem on the brow.
  for (int side = -1; side <= 1; side += 2) {
    // The eyes sit 23 px either side of centre. The ±16 × ±6 box fully covers each 14 × 3.6
    // ellipse.
    const double ex = CX + side * 23.0, ey = 200.0;
    c.shape(
        ex - 16, ey - 6, ex + 16, ey + 6,
        [&](double x, double y) { return sdEllipse(x, y, ex, ey, 14.0, 3.6); },
        [&](double, double, double) { return mix(Pal::accent, Pal::white, 0.55); });
    c.glow(ex, ey, 7.0, Pal::accent, 0.55);
    // Each brow runs from 11 px inside the eye outward to 14 px past it, dropping 3 px towards the
    // outer end.
    c.glowLine(ex - side * 11.0, ey - 15.0, ex + side * 14.0, ey - 12.0, 1.6, 0.8, Pal::text, 0.35);
  }
  c.glowLine(CX - 2, 208, CX - 5, 230, 1.0, 0.8, Pal::text, 0.18);
  c.glowLine(CX - 10, 252, CX + 10, 252, 1.5, 1.0, Pal::violet, 0.55);
  c.glowLine(CX - 6, 256, CX + 6, 256, 1.0, 0.7, Pal::text, 0.12);
  // The brow gem is a diamond 24 px tall and 14 px wide, shaded from white at its top to amber at
  // its bottom.
  const std::vector<double> gem = {CX, 148, CX + 7, 160, CX, 172, CX - 7, 160};
  c.shape(
      CX - 8, 147, CX + 8, 173, [&](double x, double y) { return sdPolygon(x, y, gem); },
      [&](double, double y, double) { return mix(Pal::white, Pal::amber, (y - 148.0) / 24.0); });
  c.glow(CX, 160, 9.0, Pal::amber, 0.45);
  // Circuit traces on the temples.
  for (int side = -1; side <= 1; side += 2) {
    c.glowLine(CX + side * 38, 168, CX + side * 48, 178, 1.0, 0.8, Pal::accent, 0.35);
    c.glowLine(CX + side * 48, 178, CX + side * 48, 214, 1.0, 0.8, Pal::accent, 0.35);
    c.glow(CX + side * 48, 214, 2.0, Pal::accent, 0.8);
  }

  // Chest: the core itself, a collar of light and traces out to the shoulders.
  c.glowLine(CX - 44, 348, CX, 410, 1.4, 1.2, Pal::amber, 0.55);
  c.glowLine(CX + 44, 348, CX, 410, 1.4, 1.2, Pal::amber, 0.55);
  for (int side = -1; side <= 1; side += 2) {
    c.glowLine(CX + side * 26, 470, CX + side * 86, 470, 1.2, 1.0, Pal::accent, 0.45);
    c.glowLine(CX + side * 86, 470, CX + side * 128, 420, 1.2, 1.0, Pal::accent, 0.45);
    c.glowLine(CX + side * 20, 494, CX + side * 70, 544, 1.2, 1.0, Pal::accent, 0.35);
    c.glowLine(CX + side * 70, 544, CX + side * 70, 640, 1.2, 1.0, Pal::accent, 0.35);
    c.glow(CX + side * 128, 420, 2.5, Pal::accent, 0.9);
  }
  // The chest core is a diamond centred at (CX, 470). Its colour reaches full amber once r × 1.4 ≥
  // 1, about 21 px from the centre.
  const std::vector<double> core = {CX, 438, CX + 26, 470, CX, 504, CX - 26, 470};
  // The wide amber glow goes down first so the core shape composites over it. The small white glow
  // is added afterwards, on top.
  c.glow(CX, 470, 34.0, Pal::amber, 0.45);
  c.shape(
      CX - 27, 437, CX + 27, 505, [&](double x, double y) { return sdPolygon(x, y, core); },
      [&](double x, double y, double d) {
        const double r = std::hypot(x - CX, y - 470.0) / 30.0;
        Rgb col = mix(Pal::white, Pal::amber, clamp01(r * 1.4));
        return mix(col, Pal::white, 0.5 * std::exp(d / 1.5));
      });
  c.glow(CX, 470, 10.0, Pal::white, 0.6);

  // Motes of light drifting around the projection.
  for (int i = 0; i < 46; ++i) {
    const double a = rng.range(0.0, 2.0 * pi);
    const double r = rng.range(150.0, 195.0);
    const double size = rng.range(0.5, 1.3);
    const double x = CX + std::cos(a) * r * 0.95;
    const double y = 300.0 + std::sin(a) * r * 1.4;
    // All three draws happen before this test, so skipping a mote near the figure or the top and
    // bottom edges does not move the later motes.
    if (y > 30 && y < PORTRAIT_H - 10 && figureDist(x, y) > 8.0)
      c.star(x, y, size, i % 3 == 0 ? Pal::violet : Pal::accent, 0.7);
  }
  return c.toImage(0xA0);
}

}  // namespace Runtime
