/*
 * Implements the rasteriser: colour arithmetic, a seeded generator, hashing and value noise,
 * signed distance functions, and the Canvas. The Canvas keeps premultiplied float RGBA. over()
 * composites straight colour, while add() accumulates light that may exceed 1. glow(), glowLine()
 * and ring() each walk a clamped bounding box and feed per-pixel weights through add(). Shapes go
 * from a signed distance through coverage() to a one-pixel anti-aliased edge. toImage()
 * un-premultiplies, softly compresses bright values, dithers and quantises to 8 bits.
 */
#include "runtime/raster.h"

#include <algorithm>
#include <cmath>

namespace Runtime {

// t is not clamped, so values outside 0..1 extrapolate past a or b.
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }

std::uint64_t Rng::next() {
  state_ += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits and scales by 2⁻⁵³. The largest result is (2⁵³ − 1) / 2⁵³, so 1.0 is never
// returned.
double Rng::unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

// Because unit() < 1, hi itself is never produced.
double Rng::range(double lo, double hi) {
  const double u = unit();
  return lo + (hi - lo) * u;
}

// n must be positive.
int Rng::below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

double clamp01(double v) { return v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v; }

// Edges may be given in descending order to get a falling curve. For example, smoothstep(12, -36,
// x) is 1 for x ≤ -36. A midpoint input gives t = 0.5 and a result of 0.5.
double smoothstep(double e0, double e1, double x) {
  const double t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0 - 2.0 * t);
}

// Negative coordinates wrap through the unsigned cast, so every int hashes. Dividing by 2³² maps
// the result into [0, 1).
double hash2(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u;
  h ^= static_cast<std::uint32_t>(y) * 0xD8163841u;
  h ^= seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return static_cast<double>(h) / 4294967296.0;
}

// Interpolates the four lattice corner hashes with smoothstep weights. Neighbouring cells share
// corners, so the noise is continuous. The final step maps 0..1 to -1..1.
double valueNoise(double x, double y, std::uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const double tx = x - fx, ty = y - fy;
  const double sx = tx * tx * (3.0 - 2.0 * tx), sy = ty * ty * (3.0 - 2.0 * ty);
  const double a = hash2(ix, iy, seed), b = hash2(ix + 1, iy, seed);
  const double c = hash2(ix, iy + 1, seed), d = hash2(ix + 1, iy + 1, seed);
  const double top = a + (b - a) * sx, bottom = c + (d - c) * sx;
  return (top + (bottom - top) * sy) * 2.0 - 1.0;
}

// Each octave multiplies the frequency by 2.03, halves the amplitude, shifts the coordinates and
// changes the seed so octaves do not line up. Dividing by the sum of amplitudes keeps the result
// near 0..1; three octaves, for example, sum 0.5 + 0.25 + 0.125 = 0.875.
double fbm(double x, double y, int octaves, std::uint32_t seed) {
  double sum = 0.0, amp = 0.5, norm = 0.0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * valueNoise(x, y, seed + static_cast<std::uint32_t>(o) * 101u);
    norm += amp;
    x = x * 2.03 + 17.1;
    y = y * 2.03 - 9.7;
    amp *= 0.5;
  }
  return 0.5 + 0.5 * sum / norm;
}

double sdCircle(double px, double py, double cx, double cy, double r) {
  return std::hypot(px - cx, py - cy) - r;
}

// For a circle (rx = ry = r), k = dist / r and g = dist / r², so (k − 1) · k / g = dist − r, which
// is exact. At the centre g is 0, so the function returns minus the smaller radius.
double sdEllipse(double px, double py, double cx, double cy, double rx, double ry) {
  // The scaled-circle estimate, corrected by the gradient length: close to the
  // true distance near the outline, which is all the edges need.
  const double nx = (px - cx) / rx, ny = (py - cy) / ry;
  const double k = std::hypot(nx, ny);
  const double gx = nx / rx, gy = ny / ry;
  const double g = std::hypot(gx, gy);
  if (g <= 0.0) return -std::min(rx, ry);
  return (k - 1.0) * k / g;
}

double sdSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
  const double len2 = bax * bax + bay * bay;
  // Clamping the projection to [0, 1] gives the distance to the nearest endpoint beyond the ends.
  // A zero-length segment measures the distance to a.
  const double h = len2 > 0.0 ? clamp01((pax * bax + pay * bay) / len2) : 0.0;
  return std::hypot(pax - bax * h, pay - bay * h);
}

double sdBox(double px, double py, double cx, double cy, double hw, double hh, double round) {
  // Shrinking by round and then subtracting round at the end keeps the outer extent at hw × hh
  // while giving the corners radius round.
  const double qx = std::fabs(px - cx) - hw + round, qy = std::fabs(py - cy) - hh + round;
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0) - round;
}

double sdPolygon(double px, double py, const std::vector<double>& xy) {
  const std::size_t n = xy.size() / 2;
  double d = 1e300;
  bool inside = false;
  // Edge j→i starts with j as the last vertex, so the outline closes back to the first. An empty
  // list runs no edges and returns 1e300, which counts as outside.
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const double ax = xy[2 * j], ay = xy[2 * j + 1], bx = xy[2 * i], by = xy[2 * i + 1];
    d = std::min(d, sdSegment(px, py, ax, ay, bx, by));
    // This is an even-odd crossing test with a ray to the right. The division only runs when the
    // edge straddles py, which guarantees ay ≠ by.
    if ((by > py) != (ay > py) && px < (ax - bx) * (py - by) / (ay - by) + bx) inside = !inside;
  }
  return inside ? -d : d;
}

// When |a − b| ≥ k this is plain min(a, b). Nearer than that, the result dips below both: for a =
// b = 0 and k = 14, h = 0.5 and the result is −3.5.
double smoothUnion(double a, double b, double k) {
  const double h = clamp01(0.5 + 0.5 * (b - a) / k);
  return b + (a - b) * h - k * h * (1.0 - h);
}

// d = −0.5 gives full coverage, 0 gives half and +0.5 gives none, so edges are one pixel wide.
double coverage(double d) { return clamp01(0.5 - d); }

// Starts as transparent black.
Canvas::Canvas(int width, int height)
    : w_(width), h_(height), data_(static_cast<std::size_t>(width) * height * 4, 0.0f) {}

// Premultiplied over: new = c·a + old·(1 − a) for every channel including alpha. Out-of-range
// pixels and non-positive opacity are ignored, and a is capped at 1.
void Canvas::over(int x, int y, Rgb c, double a) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0.0) return;
  a = std::min(a, 1.0);
  float* p = px(x, y);
  const double keep = 1.0 - a;
  p[0] = static_cast<float>(c.r * a + p[0] * keep);
  p[1] = static_cast<float>(c.g * a + p[1] * keep);
  p[2] = static_cast<float>(c.b * a + p[2] * keep);
  p[3] = static_cast<float>(a + p[3] * keep);
}

// Colour is not capped here, so bright sums survive until toImage() compresses them. Raising alpha
// makes light added onto transparent pixels visible.
void Canvas::add(int x, int y, Rgb c, double k) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || k <= 0.0) return;
  float* p = px(x, y);
  p[0] = static_cast<float>(p[0] + c.r * k);
  p[1] = static_cast<float>(p[1] + c.g * k);
  p[2] = static_cast<float>(p[2] + c.b * k);
  p[3] = static_cast<float>(std::min(1.0, p[3] + k));
}

// Un-premultiplies the stored colour. A fully transparent pixel reads as black.
Rgb Canvas::colourAt(int x, int y) const {
  const float* p = px(x, y);
  if (p[3] <= 0.0f) return {0.0, 0.0, 0.0};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
}

double Canvas::alphaAt(int x, int y) const { return px(x, y)[3]; }

// Covers 3.2 sigma, where the Gaussian has fallen to e^(−5.12) ≈ 0.006. Upper bounds get +1
// because the loops exclude them.
void Canvas::glow(double cx, double cy, double sigma, Rgb c, double intensity) {
  const double reach = sigma * 3.2;
  const int x0 = clampX(static_cast<int>(std::floor(cx - reach)));
  const int x1 = clampX(static_cast<int>(std::ceil(cx + reach)) + 1);
  const int y0 = clampY(static_cast<int>(std::floor(cy - reach)));
  const int y1 = clampY(static_cast<int>(std::ceil(cy + reach)) + 1);
  const double inv = -1.0 / (2.0 * sigma * sigma);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      add(x, y, c, intensity * std::exp((dx * dx + dy * dy) * inv));
    }
}

// width is a solid core and sigma a halo peaking at 0.5 on the segment, so the weight can reach
// 1.5. sigma 0 turns the halo off, leaving a crisp bar.
void Canvas::glowLine(double ax, double ay, double bx, double by, double width, double sigma,
                      Rgb c, double intensity) {
  const double reach = width + sigma * 3.2;
  const int x0 = clampX(static_cast<int>(std::floor(std::min(ax, bx) - reach)));
  const int x1 = clampX(static_cast<int>(std::ceil(std::max(ax, bx) + reach)) + 1);
  const int y0 = clampY(static_cast<int>(std::floor(std::min(ay, by) - reach)));
  const int y1 = clampY(static_cast<int>(std::ceil(std::max(ay, by) + reach)) + 1);
  const double inv = sigma > 0.0 ? -1.0 / (2.0 * sigma * sigma) : 0.0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const double d = sdSegment(x + 0.5, y + 0.5, ax, ay, bx, by);
      double k = coverage(d - width * 0.5);
      if (sigma > 0.0) k += 0.5 * std::exp(d * d * inv);
      add(x, y, c, intensity * k);
    }
}

// Stars up to size 1.6 are just two glows. Larger ones add a cross of spikes 9 × size long each
// way.
void Canvas::star(double x, double y, double size, Rgb c, double intensity) {
  glow(x, y, 0.55 * size, mix(c, Pal::white, 0.6), intensity);
  glow(x, y, 1.8 * size, c, intensity * 0.18);
  if (size > 1.6) {
    const double len = size * 9.0;
    glowLine(x - len, y, x + len, y, 0.0, 0.45, c, intensity * 0.22);
    glowLine(x, y - len, x, y + len, 0.0, 0.45, c, intensity * 0.22);
  }
}

// Pixels outside radius ± 3.5 widths are skipped. inner is floored at 0 for rings thinner than
// their spread.
void Canvas::ring(double cx, double cy, double radius, double width, Rgb c, double intensity) {
  const double reach = radius + width * 3.5;
  const int x0 = clampX(static_cast<int>(std::floor(cx - reach)));
  const int x1 = clampX(static_cast<int>(std::ceil(cx + reach)) + 1);
  const int y0 = clampY(static_cast<int>(std::floor(cy - reach)));
  const int y1 = clampY(static_cast<int>(std::ceil(cy + reach)) + 1);
  const double inv = -1.0 / (2.0 * width * width);
  const double inner = std::max(0.0, radius - width * 3.5);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double r2 = dx * dx + dy * dy;
      if (r2 < inner * inner || r2 > reach * reach) continue;
      const double d = std::sqrt(r2) - radius;
      add(x, y, c, intensity * std::exp(d * d * inv));
    }
}

// Alpha is rounded without dither. Colour is un-premultiplied, soft-clipped, then dithered before
// rounding.
Image Canvas::toImage(std::uint32_t ditherSeed) const {
  Image img;
  img.width = w_;
  img.height = h_;
  img.rgba.resize(static_cast<std::size_t>(w_) * h_ * 4);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      const float* p = px(x, y);
      std::uint8_t* o = &img.rgba[(static_cast<std::size_t>(y) * w_ + x) * 4];
      const double a = clamp01(p[3]);
      const double dither = hash2(x, y, ditherSeed) - 0.5;
      double rgb[3];
      for (int i = 0; i < 3; ++i) rgb[i] = a > 0.0 ? p[i] / a : 0.0;
      // Light added past white rolls off softly, keeping its hue at first and
      // burning to white only when it is far over.
      const double m = std::max(rgb[0], std::max(rgb[1], rgb[2]));
      // Worked values: m = 0.8 stays 0.8; m = 1 becomes ≈ 0.926; large m approaches 1. Scaling by
      // squeezed / m keeps the channel ratios. burn starts above 1 and reaches its 0.7 maximum at
      // m ≥ 4, pulling the colour towards grey at squeezed.
      if (m > 0.8) {
        const double squeezed = 0.8 + 0.2 * (1.0 - std::exp((0.8 - m) * 5.0));
        const double burn = 0.7 * clamp01((m - 1.0) / 3.0);
        for (double& v : rgb) v = (v * squeezed / m) * (1.0 - burn) + squeezed * burn;
      }
      for (int i = 0; i < 3; ++i) {
        // The per-pixel offset in ±0.5 moves the rounding threshold, breaking up banding. The
        // clamp catches values pushed past 0 or 255.
        const double q = std::floor(clamp01(rgb[i]) * 255.0 + 0.5 + dither);
        o[i] = static_cast<std::uint8_t>(std::clamp(q, 0.0, 255.0));
      }
      o[3] = static_cast<std::uint8_t>(std::floor(a * 255.0 + 0.5));
    }
  return img;
}

}  // namespace Runtime
