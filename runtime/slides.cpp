// The five panels of the opening comic.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "runtime/art.h"

namespace Runtime {
namespace {

// Deep space: a dark vertical gradient with faint violet and cyan nebulae.
void spaceBackground(Canvas& c, std::uint32_t seed, double nebula) {
  // Overwrites every pixel as opaque, so it must run before anything else is drawn. nebula scales
  // both tints; 0 leaves a plain gradient.
  c.fill([&](double x, double y) {
    const double t = y / SLIDE_H;
    Rgb col = mix(scale(Pal::panel, 0.35), scale(Pal::panelDeep, 0.7), t);
    const double n1 = fbm(x / 260.0, y / 260.0, 5, seed);
    const double n2 = fbm(x / 150.0 + 40.0, y / 150.0, 4, seed + 7);
    col = mix(col, scale(Pal::violet, 0.5), nebula * 0.55 * smoothstep(0.45, 0.85, n1));
    col = mix(col, scale(Pal::accent, 0.35), nebula * 0.35 * smoothstep(0.55, 0.9, n2));
    return col;
  });
}

// Uses one draw: about 45% pale white, 30% amber, 17% cyan, 8% violet.
Rgb starColour(Rng& rng) {
  const double k = rng.unit();
  if (k < 0.45) return mix(Pal::text, Pal::white, 0.4);
  if (k < 0.75) return Pal::amber;
  if (k < 0.92) return mix(Pal::accent, Pal::white, 0.3);
  return Pal::violet;
}

// Each star takes four draws. Sizes stay in 0.5..1.0, below the 1.6 spike threshold. Weighting by
// b² keeps most stars faint.
void distantStars(Canvas& c, Rng& rng, int count, double brightness) {
  for (int i = 0; i < count; ++i) {
    const double x = rng.range(0.0, SLIDE_W);
    const double y = rng.range(0.0, SLIDE_H);
    const double b = rng.unit();
    const Rgb col = starColour(rng);
    c.star(x, y, 0.5 + 0.5 * b, col, brightness * (0.25 + 0.75 * b * b));
  }
}

// A globular cluster: stars in a Plummer profile around a glowing core.
void cluster(Canvas& c, Rng& rng, double cx, double cy, double core, int count, double brightness) {
  // Three nested glows, broad and tinted, then amber, then near-white, build the core's light.
  c.glow(cx, cy, core * 3.2, mix(Pal::amber, Pal::violet, 0.3), 0.16 * brightness);
  c.glow(cx, cy, core * 1.4, Pal::amber, 0.35 * brightness);
  c.glow(cx, cy, core * 0.9, mix(Pal::amber, Pal::white, 0.5), 0.26 * brightness);
  for (int i = 0; i < count; ++i) {
    const double u = rng.range(0.0, 0.995);  // u = 0 puts a star at the very centre
    // This inverts the Plummer mass fraction u. For example, u = 0.5 gives r ≈ 1.31 core. Capping
    // u at 0.995 keeps r finite, at most about 17 core.
    const double r = core / std::sqrt(std::pow(u, -2.0 / 3.0) - 1.0);
    const double a = rng.range(0.0, 2.0 * std::numbers::pi);
    const double b = rng.unit();
    const Rgb col = starColour(rng);
    const double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r * 0.92;
    // Every draw for a star comes before this skip, so off-canvas stars do not shift later ones.
    if (x < -10 || y < -10 || x > SLIDE_W + 10 || y > SLIDE_H + 10) continue;
    // Cubing b makes most stars small; only b above ≈ 0.985 passes 1.6 and gets spikes.
    const double size = 0.55 + 1.1 * b * b * b;
    // Stars in the crowded core are dimmer, or they would only add up to a disc.
    const double crowd = 0.5 + 0.5 * smoothstep(0.0, 1.2 * core, r);
    c.star(x, y, size, col, brightness * crowd * (0.35 + 0.9 * b));
  }
  for (int i = 0; i < 14; ++i) {  // a few giants with diffraction spikes
    const double r = rng.range(0.0, core * 2.5);
    const double a = rng.range(0.0, 2.0 * std::numbers::pi);
    const Rgb col = starColour(rng);
    // Sizes cycle through 2, 3.5 and 5, all above the spike threshold.
    c.star(cx + std::cos(a) * r, cy + std::sin(a) * r, 2.0 + 1.5 * (i % 3), col, brightness);
  }
}

// A small hull seen from above, nose along the heading, with its drive glow.
void hull(Canvas& c, double x, double y, double heading, double size, double trail) {
  // (dx, dy) points along the heading and (nx, ny) across it. at() places a point at (along, side)
  // in units of size.
  const double dx = std::cos(heading), dy = std::sin(heading), nx = -dy, ny = dx;
  auto at = [&](double along, double side, std::vector<double>& out) {
    out.push_back(x + dx * along * size + nx * side * size);
    out.push_back(y + dy * along * size + ny * side * size);
  };
  std::vector<double> poly;
  at(1.0, 0.0, poly);
  at(0.1, 0.22, poly);
  at(-0.45, 0.55, poly);
  at(-0.6, 0.5, poly);
  at(-0.5, 0.16, poly);
  at(-0.5, -0.16, poly);
  at(-0.6, -0.5, poly);
  at(-0.45, -0.55, poly);
  at(0.1, -0.22, poly);
  // The trail: a long fading line of exhaust behind.
  const double bx = x - dx * 0.55 * size, by = y - dy * 0.55 * size;
  for (int i = 0; i < 24; ++i) {
    const double t0 = i / 24.0, t1 = (i + 1) / 24.0;
    c.glowLine(bx - dx * trail * t0, by - dy * trail * t0, bx - dx * trail * t1, by - dy * trail * t1,
               0.8, 1.6, Pal::amber, 0.32 * (1.0 - t0) * (1.0 - t0));
  }
  c.glow(bx, by, size * 0.22, Pal::amber, 0.9);
  c.glow(bx, by, size * 0.6, Pal::amber, 0.25);
  const double r = size * 1.1;
  // A box of ±1.1 size covers every vertex, the farthest being the nose at 1.0.
  c.shape(
      x - r, y - r, x + r, y + r, [&](double px, double py) { return sdPolygon(px, py, poly); },
      [&](double px, double py, double d) {
        const double along = ((px - x) * dx + (py - y) * dy) / size;
        // The hull is lighter towards the nose: along = −0.6 maps to 0.09 and the nose to 1.
        Rgb col = mix(Pal::panelDeep, Pal::muted, clamp01(0.45 + 0.6 * along));
        return mix(col, Pal::accent, 0.8 * std::exp(d / 1.2));
      });
  c.glow(x + dx * 0.2 * size, y + dy * 0.2 * size, 1.2, Pal::accent, 0.8);
}

// Each slide has its own generator seed and dither seed. The stars and the cluster share one
// generator, so their order fixes the picture.
Image clusterSlide() {
  Canvas c(SLIDE_W, SLIDE_H);
  Rng rng(0x51DE0001ull);
  spaceBackground(c, 11, 0.8);
  distantStars(c, rng, 1400, 0.5);
  cluster(c, rng, 540.0, 300.0, 62.0, 9000, 1.0);
  return c.toImage(1);
}

Image signalSlide() {
  Canvas c(SLIDE_W, SLIDE_H);
  Rng rng(0x51DE0002ull);
  spaceBackground(c, 23, 0.45);
  distantStars(c, rng, 1100, 0.55);
  struct Source {
    double x, y;
    Rgb col;
  };
  const Source sources[] = {{190, 170, Pal::accent}, {800, 120, Pal::violet}, {640, 470, Pal::accent}};
  for (const Source& s : sources) {
    // Light-speed shells: the oldest news has travelled furthest and faded.
    for (int k = 1; k <= 9; ++k) {
      // Shells lie roughly every 34 px out to about 306. Intensity falls from about 0.36 at k = 1
      // to about 0.013 at k = 9.
      const double radius = 34.0 * k + rng.range(-4.0, 4.0);
      c.ring(s.x, s.y, radius, 1.3, s.col, 0.42 * std::pow(1.0 - k / 10.0, 1.5));
    }
    c.star(s.x, s.y, 2.6, s.col, 1.2);
    c.glow(s.x, s.y, 26.0, s.col, 0.18);
  }
  // The hulls are drawn after the rings so they sit on top.
  hull(c, 420.0, 300.0, -0.35, 20.0, 260.0);
  hull(c, 930.0, 330.0, 2.3, 15.0, 180.0);
  hull(c, 330.0, 500.0, -0.05, 13.0, 200.0);
  return c.toImage(2);
}

// known is fixed when the node is placed, from which side of the explored boundary it lands on.
struct MapNode {
  double x, y;
  bool known;
};

Image mapSlide() {
  Canvas c(SLIDE_W, SLIDE_H);
  Rng rng(0x51DE0003ull);
  c.fill([&](double x, double y) {
    Rgb col = mix(scale(Pal::panel, 0.7), Pal::panel, y / SLIDE_H);
    // Grid lines are one pixel wide every 64 px.
    const bool line = std::fmod(x, 64.0) < 1.0 || std::fmod(y, 64.0) < 1.0;
    if (line) col = mix(col, Pal::edge, 0.16);
    return col;
  });
  // How far inside the explored part a point is (negative out in the unknown).
  auto explored = [](double x, double y) {
    // The boundary wanders around x = 560, moved up to ±130 by noise and ±60 by a sine over y. The
    // value is roughly the horizontal distance in pixels to it.
    return 560.0 + 260.0 * (fbm(x / 220.0, y / 220.0, 3, 5) - 0.5) + 60.0 * std::sin(y / 90.0) - x;
  };
  auto knownAt = [&](double x, double y) { return explored(x, y) > 0.0; };
  std::vector<MapNode> nodes;
  // Rejection sampling keeps at least 50 px between nodes and stops at 150 nodes or 4000 tries.
  // Every try uses two draws, even when rejected.
  for (int tries = 0; tries < 4000 && nodes.size() < 150; ++tries) {
    const double x = rng.range(30.0, SLIDE_W - 30.0);
    const double y = rng.range(30.0, SLIDE_H - 30.0);
    bool crowded = false;
    for (const MapNode& n : nodes) crowded = crowded || std::hypot(n.x - x, n.y - y) < 50.0;
    if (!crowded) nodes.push_back({x, y, knownAt(x, y)});
  }
  // Links to the three nearest neighbours.
  std::vector<std::vector<int>> links(nodes.size());
  // Each node adds its three nearest and also enters their lists, so links go both ways and may
  // repeat. This needs at least four nodes so that near has three entries.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    std::vector<std::pair<double, int>> near;
    for (std::size_t j = 0; j < nodes.size(); ++j)
      if (j != i) near.push_back({std::hypot(nodes[i].x - nodes[j].x, nodes[i].y - nodes[j].y), static_cast<int>(j)});
    std::sort(near.begin(), near.end());
    for (int k = 0; k < 3; ++k) {
      const int j = near[static_cast<std::size_t>(k)].second;
      links[i].push_back(j);
      links[static_cast<std::size_t>(j)].push_back(static_cast<int>(i));
    }
  }
  // Unknown space: a fog over the right of the map.
  for (int y = 0; y < SLIDE_H; ++y)
    for (int x = 0; x < SLIDE_W; ++x) {
      const double fx = x + 0.5, fy = y + 0.5;
      // The edges are reversed, so fog is 0 at 12 px inside the boundary and reaches full strength
      // 36 px outside.
      const double fog = smoothstep(12.0, -36.0, explored(fx, fy));
      if (fog <= 0.0) continue;
      const double n = fbm(fx / 120.0, fy / 120.0, 4, 9);
      c.over(x, y, mix(scale(Pal::panel, 0.4), scale(Pal::violet, 0.22), n), fog * (0.55 + 0.3 * n));
    }
  for (std::size_t i = 0; i < nodes.size(); ++i)
    for (int j : links[i]) {
      const MapNode& a = nodes[i];
      const MapNode& b = nodes[static_cast<std::size_t>(j)];
      // Skipping i > j avoids drawing a link again from its other end. Only links between two
      // known nodes are drawn.
      if (static_cast<int>(i) > j || !a.known || !b.known) continue;
      c.glowLine(a.x, a.y, b.x, b.y, 1.0, 1.2, Pal::edge, 0.42);
    }
  // The route being traced: from the westmost node, always east, into the unknown.
  std::size_t at = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].x < nodes[at].x && nodes[i].y > 200 && nodes[i].y < 380) at = i;
  std::vector<bool> visited(nodes.size(), false);
  // Takes up to 20 greedy steps, each to the unvisited neighbour furthest east. The route ends
  // with no such neighbour or, after partly drawing one last line, at the first unknown node.
  for (int step = 0; step < 20; ++step) {
    visited[at] = true;
    int next = -1;
    for (int j : links[at])
      if (!visited[static_cast<std::size_t>(j)] && (next < 0 || nodes[static_cast<std::size_t>(j)].x > nodes[static_cast<std::size_t>(next)].x))
        next = j;
    if (next < 0) break;
    const MapNode& a = nodes[at];
    const MapNode& b = nodes[static_cast<std::size_t>(next)];
    if (!b.known) {
      // The pen, part way along the line it is drawing now.
      const double px = a.x + (b.x - a.x) * 0.62, py = a.y + (b.y - a.y) * 0.62;
      c.glowLine(a.x, a.y, px, py, 2.0, 2.0, Pal::amber, 0.9);
      c.glow(px, py, 9.0, Pal::amber, 0.7);
      c.glow(px, py, 2.5, Pal::white, 1.0);
      c.ring(px, py, 16.0, 1.0, Pal::amber, 0.5);
      break;
    }
    c.glowLine(a.x, a.y, b.x, b.y, 2.0, 2.0, Pal::amber, 0.75);
    at = static_cast<std::size_t>(next);
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const MapNode& n = nodes[i];
    if (n.known) {
      // About a quarter of known nodes become markets, chosen by a fixed hash of their index.
      const bool market = hash2(static_cast<int>(i), 3, 3) < 0.25;
      const Rgb col = market ? Pal::amber : Pal::accent;
      c.shape(n.x - 5, n.y - 5, n.x + 5, n.y + 5,
              [&](double x, double y) { return sdCircle(x, y, n.x, n.y, 3.2); },
              [&](double, double, double) { return mix(col, Pal::white, 0.35); });
      c.glow(n.x, n.y, 6.0, col, 0.35);
      if (market) c.ring(n.x, n.y, 9.0, 0.7, col, 0.6);
    } else {
      c.ring(n.x, n.y, 3.5, 0.6, Pal::muted, 0.35);
    }
  }
  return c.toImage(3);
}

Image auditSlide() {
  Canvas c(SLIDE_W, SLIDE_H);
  // (vx, vy) is the vanishing point that the floor rules converge on.
  const double vx = SLIDE_W / 2.0, vy = 230.0;
  c.fill([&](double x, double y) {
    Rgb col = mix(scale(Pal::panel, 0.3), scale(Pal::panelDeep, 0.55), y / SLIDE_H);
    if (y > 420.0) {  // the floor, ruled towards the far wall, lines a pixel wide
      // Lines fall where u or v is a whole number. Dividing by their rates of change per pixel (12
      // · depth and 2600 · depth²) turns the distance to the nearest line into pixels. For
      // example, at y = 430 the depth is 0.005, so converging lines are 16.7 px apart and v = 13
      // falls exactly on a cross rule.
      const double depth = 1.0 / (y - vy);
      const double u = (x - vx) * depth * 12.0;
      const double acrossPx = std::fabs(u - std::round(u)) / (depth * 12.0);
      const double v = 2600.0 * depth;
      const double alongPx = std::fabs(v - std::round(v)) / (2600.0 * depth * depth);
      const double rule = std::max(clamp01(1.0 - acrossPx), clamp01(1.0 - alongPx));
      col = mix(col, Pal::edge, 0.22 * rule);
    }
    return col;
  });
  // The audit seal above the hall: an amber clock-ring counting the millennium.
  const double sx = vx, sy = 70.0;
  c.glow(sx, sy, 48.0, Pal::amber, 0.14);
  c.ring(sx, sy, 44.0, 1.4, Pal::amber, 0.9);
  c.ring(sx, sy, 34.0, 0.9, Pal::amber, 0.5);
  // Forty ticks start pointing right and advance clockwise, as y points down. Every fifth tick
  // starts closer in, and the first 31 are bright while the rest stay dim.
  for (int k = 0; k < 40; ++k) {
    const double a = 2.0 * std::numbers::pi * k / 40.0;
    const double inner = k % 5 == 0 ? 46.0 : 49.0;
    c.glowLine(sx + std::cos(a) * inner, sy + std::sin(a) * inner, sx + std::cos(a) * 54.0,
               sy + std::sin(a) * 54.0, 1.0, 0.6, Pal::amber, k < 31 ? 0.7 : 0.15);
  }
  c.glowLine(sx, sy, sx + 22.0 * std::cos(-0.6), sy + 22.0 * std::sin(-0.6), 1.8, 1.0, Pal::amber, 0.8);
  c.glow(sx, sy, 3.0, Pal::white, 0.9);

  // The generator is seeded after the fill. Only lit terminals draw from it, ten values each: four
  // bars and six chart points.
  const std::vector<Terminal> terms = auditTerminals();
  Rng rng(0x51DE0004ull);
  // All screen glows are added before any frame is drawn, so the frames composite over them
  // instead of being lightened.
  for (const Terminal& t : terms)
    if (!t.dark) {
      c.glow(t.x + t.w / 2.0, t.y + t.h / 2.0, 44.0, Pal::accent, 0.10);
      c.glow(t.x + t.w / 2.0, 470.0 + (t.y - 150) * 0.3, 26.0, Pal::accent, 0.05);  // floor sheen
    }
  for (const Terminal& t : terms) {
    const double x0 = t.x, y0 = t.y, hw = t.w / 2.0, hh = t.h / 2.0;
    const double cx = x0 + hw, cy = y0 + hh;
    // The frame is a box 5 px larger than the screen on every side with corner radius 5, and its
    // shape box adds a further 3 px margin.
    c.shape(x0 - 8, y0 - 8, x0 + t.w + 8, y0 + t.h + 8,
            [&](double x, double y) { return sdBox(x, y, cx, cy, hw + 5.0, hh + 5.0, 5.0); },
            [&](double, double y, double d) {
              return mix(mix(Pal::panelDeep, Pal::edge, 0.35 * (1.0 - (y - y0) / t.h)), Pal::edge,
                         0.6 * std::exp(d / 1.2));
            });
    if (t.dark) {
      c.shape(x0, y0, x0 + t.w, y0 + t.h,
              [&](double x, double y) { return sdBox(x, y, cx, cy, hw, hh, 2.0); },
              [&](double x, double y, double) {
                // A faint diagonal band of sheen crosses the dark glass.
                const double sheen = 0.03 * smoothstep(0.0, 1.0, 1.0 - std::fabs((x - x0) - (y - y0) * 1.5 - 20.0) / 30.0);
                return Rgb{0.018 + sheen, 0.024 + sheen, 0.04 + sheen};
              });
      c.glow(x0 + t.w - 8.0, y0 + t.h - 7.0, 1.6, Pal::red, 0.8);
      continue;
    }
    c.shape(x0, y0, x0 + t.w, y0 + t.h,
            [&](double x, double y) { return sdBox(x, y, cx, cy, hw, hh, 2.0); },
            [&](double, double y, double) {
              Rgb col = mix(scale(Pal::accent, 0.32), scale(Pal::accent, 0.18), (y - y0) / t.h);
              // int(y) at pixel centres alternates, darkening every other row.
              if (static_cast<int>(y) % 2 == 0) col = scale(col, 0.85);
              return col;
            });
    // Columns of figures, drawn as bars of light, and a little chart.
    for (int row = 0; row < 4; ++row) {
      const double len = rng.range(0.3, 0.62) * t.w;
      const double ly = y0 + 9.0 + row * 8.0;
      c.glowLine(x0 + 7.0, ly, x0 + 7.0 + len, ly, 2.0, 0.0, mix(Pal::accent, Pal::white, 0.4), 0.55);
    }
    // The chart is six segments spanning the width less a 7 px margin each side. Each point rises
    // up to 14 px above the baseline.
    double px = x0 + 7.0, py = y0 + t.h - 10.0;
    for (int k = 1; k <= 6; ++k) {
      const double nx = x0 + 7.0 + k * (t.w - 14.0) / 6.0;
      const double ny = y0 + t.h - 10.0 - rng.range(0.0, 14.0);
      c.glowLine(px, py, nx, ny, 1.2, 0.8, Pal::amber, 0.6);
      px = nx;
      py = ny;
    }
  }
  return c.toImage(4);
}

Image loneHullSlide() {
  Canvas c(SLIDE_W, SLIDE_H);
  Rng rng(0x51DE0005ull);
  spaceBackground(c, 51, 1.0);
  distantStars(c, rng, 1200, 0.55);
  cluster(c, rng, 720.0, 220.0, 96.0, 11000, 1.05);
  // Dust lanes across the cluster's face.
  for (int y = 0; y < SLIDE_H; ++y)
    for (int x = 0; x < SLIDE_W; ++x) {
      // The noise is stretched horizontally. The mask is full within 160 px of the cluster centre
      // (720, 220), with y scaled by 1.3, and empty beyond 520.
      const double n = fbm(x / 260.0 + 3.0, y / 140.0, 4, 61);
      const double lane = 0.45 * smoothstep(0.55, 0.8, n) * smoothstep(520.0, 160.0, std::hypot(x - 720.0, (y - 220.0) * 1.3));
      c.over(x, y, scale(Pal::panel, 0.5), 0.7 * lane);
    }
  // atan2 aims the hull at the cluster's centre.
  hull(c, 240.0, 440.0, std::atan2(220.0 - 440.0, 720.0 - 240.0), 40.0, 330.0);
  return c.toImage(5);
}

}  // namespace

// Each row is centred by integer-halving the space left over. Row 0, for example, spans 8 × 80 + 7
// × 22 = 794 px.
std::vector<Terminal> auditTerminals() {
  // Three rows of eight; the rows further back are smaller and higher.
  std::vector<Terminal> out;
  const int rowY[3] = {150, 236, 334};
  const int rowW[3] = {80, 88, 98};
  const int rowH[3] = {56, 62, 70};
  const int rowGap[3] = {22, 24, 18};
  // Which screens are dark: fixed, scattered, a few in each row.
  const bool darkness[24] = {0, 1, 0, 0, 0, 1, 0, 0,
                             1, 0, 0, 1, 0, 0, 0, 1,
                             0, 0, 1, 0, 1, 0, 0, 0};
  for (int r = 0; r < 3; ++r) {
    const int total = 8 * rowW[r] + 7 * rowGap[r];
    const int x0 = (SLIDE_W - total) / 2;
    for (int k = 0; k < 8; ++k)
      out.push_back({x0 + k * (rowW[r] + rowGap[r]), rowY[r], rowW[r], rowH[r], darkness[r * 8 + k]});
  }
  return out;
}

// Any index other than 0..3, negative ones included, gives the last slide.
Image slide(int index) {
  switch (index) {
    case 0: return clusterSlide();
    case 1: return signalSlide();
    case 2: return mapSlide();
    case 3: return auditSlide();
    default: return loneHullSlide();
  }
}

}  // namespace Runtime
