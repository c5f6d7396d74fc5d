// Small software rasteriser for the pictures the game ships with: a float
// canvas with premultiplied alpha, anti-aliased shapes from signed distances,
// soft glows, value noise and a seeded generator. Everything is plain
// arithmetic on doubles, so a picture comes out the same on every build.
#pragma once

#include <cstdint>
#include <vector>

namespace Runtime {

// An 8-bit RGBA picture, rows top to bottom, R, G, B, A in memory.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct Rgb {
  double r, g, b;
};

// The game's palette, as 0..1 colours.
namespace Pal {
inline constexpr Rgb panel{12 / 255.0, 18 / 255.0, 34 / 255.0};
inline constexpr Rgb panelDeep{22 / 255.0, 30 / 255.0, 52 / 255.0};
inline constexpr Rgb edge{84 / 255.0, 112 / 255.0, 150 / 255.0};
inline constexpr Rgb text{214 / 255.0, 228 / 255.0, 238 / 255.0};
inline constexpr Rgb muted{116 / 255.0, 136 / 255.0, 158 / 255.0};
inline constexpr Rgb accent{82 / 255.0, 222 / 255.0, 246 / 255.0};
inline constexpr Rgb amber{245 / 255.0, 191 / 255.0, 78 / 255.0};
inline constexpr Rgb red{238 / 255.0, 88 / 255.0, 82 / 255.0};
inline constexpr Rgb violet{186 / 255.0, 132 / 255.0, 248 / 255.0};
inline constexpr Rgb white{1.0, 1.0, 1.0};
}  // namespace Pal

Rgb mix(Rgb a, Rgb b, double t);
Rgb scale(Rgb a, double k);

// SplitMix64: a small, fully specified generator, so the same seed gives the
// same picture or tune on every machine.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // Uniform in [0, 1) from the top 53 bits of one output.
  double unit();
  double range(double lo, double hi);
  // Uniform integer in [0, n).
  int below(int n);

 private:
  std::uint64_t state_;
};

double clamp01(double v);
double smoothstep(double e0, double e1, double x);
// Integer hash to [0, 1).
double hash2(int x, int y, std::uint32_t seed);
// Smooth value noise and its fractal sum (about -1..1 and 0..1).
double valueNoise(double x, double y, std::uint32_t seed);
double fbm(double x, double y, int octaves, std::uint32_t seed);

// Signed distances in pixels (negative inside).
double sdCircle(double px, double py, double cx, double cy, double r);
double sdEllipse(double px, double py, double cx, double cy, double rx, double ry);
double sdSegment(double px, double py, double ax, double ay, double bx, double by);
double sdBox(double px, double py, double cx, double cy, double hw, double hh, double round);
// Polygon given as x0, y0, x1, y1, ...
double sdPolygon(double px, double py, const std::vector<double>& xy);
double smoothUnion(double a, double b, double k);
// Anti-aliased coverage of a signed distance: 1 inside, 0 outside.
double coverage(double d);

class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return w_; }
  int height() const { return h_; }

  // Straight colour c with opacity a, composited over what is there.
  void over(int x, int y, Rgb c, double a);
  // Light added on top: colour grows by c x k and opacity by k (clamped).
  void add(int x, int y, Rgb c, double k);
  // Straight colour and opacity currently at a pixel.
  Rgb colourAt(int x, int y) const;
  double alphaAt(int x, int y) const;
  // Fill every pixel with an opaque colour from a function of (x, y).
  template <class F>
  void fill(F colourOf) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const Rgb c = colourOf(x + 0.5, y + 0.5);
        float* p = px(x, y);
        p[0] = static_cast<float>(c.r);
        p[1] = static_cast<float>(c.g);
        p[2] = static_cast<float>(c.b);
        p[3] = 1.0f;
      }
  }
  // Paint a shape: for each pixel of the box whose distance is below the
  // edge, composite colourOf(x, y, d) with its coverage.
  template <class D, class C>
  void shape(double x0, double y0, double x1, double y1, D dist, C colourOf, double alpha = 1.0) {
    const int ix0 = clampX(static_cast<int>(x0) - 1), ix1 = clampX(static_cast<int>(x1) + 2);
    const int iy0 = clampY(static_cast<int>(y0) - 1), iy1 = clampY(static_cast<int>(y1) + 2);
    for (int y = iy0; y < iy1; ++y)
      for (int x = ix0; x < ix1; ++x) {
        const double fx = x + 0.5, fy = y + 0.5;
        const double d = dist(fx, fy);
        const double cov = coverage(d);
        if (cov <= 0.0) continue;
        over(x, y, colourOf(fx, fy, d), cov * alpha);
      }
  }
  // A soft round glow: Gaussian of the given radius (sigma), added light.
  void glow(double cx, double cy, double sigma, Rgb c, double intensity);
  // A glowing line: a sharp core and a Gaussian halo around the segment.
  void glowLine(double ax, double ay, double bx, double by, double width, double sigma, Rgb c,
                double intensity);
  // A small star: a bright point with a faint halo; big ones get spikes.
  void star(double x, double y, double size, Rgb c, double intensity);
  // A ring of the given radius with a Gaussian profile across it.
  void ring(double cx, double cy, double radius, double width, Rgb c, double intensity);

  // Quantise to 8 bits; colour gets a tiny fixed dither against banding.
  Image toImage(std::uint32_t ditherSeed) const;

 private:
  float* px(int x, int y) { return &data_[(static_cast<std::size_t>(y) * w_ + x) * 4]; }
  const float* px(int x, int y) const { return &data_[(static_cast<std::size_t>(y) * w_ + x) * 4]; }
  int clampX(int x) const { return x < 0 ? 0 : x > w_ ? w_ : x; }
  int clampY(int y) const { return y < 0 ? 0 : y > h_ ? h_ : y; }

  int w_, h_;
  std::vector<float> data_;
};

}  // namespace Runtime
