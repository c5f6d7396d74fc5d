// Makes the game's own run-time files: the advisor's portrait
// "aurelind.png", the five comic slides "comic/slide1.png".."slide5.png" and
// the music "music/processed/*.mp3" (music.cpp). Everything is made here from
// fixed seeds, so every build makes the same files.
//   make_runtime <folder>           writes the files into the folder
//   make_runtime --check <folder>   decodes them and checks their sizes
#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "runtime/xorshift.h"

// main calls this with dir/music/processed once the pictures are saved and ANDs its result into
// ok, so a music failure alone still makes the run exit with 1.
bool makeMusic(const std::string& folder);
// check opens each of these names under dir/music/processed, so they are file names relative to
// that folder.
extern const char* const MUSIC_FILES[3];

namespace {

// Channels use the same 0..255 scale as Canvas pixels and stay floats, so blending does not round
// until save.
struct Rgb {
  float r, g, b;
};

// The game's palette.
constexpr Rgb PANEL{12, 18, 34}, EDGE{84, 112, 150}, TEXT{214, 228, 238}, MUTED{116, 136, 158},
    ACCENT{82, 222, 246}, AMBER{245, 191, 78}, RED{238, 88, 82}, GREEN{90, 220, 132}, VIOLET{186, 132, 248},
    NIGHT{3, 5, 14};

// Fixed-seed draws as floats.
struct Noise {
  // Each picture takes its draws in a fixed order from its own seed, so adding or removing one
  // draw changes everything drawn after it in that picture.
  Xorshift x;
  explicit Noise(uint32_t seed) : x(seed) {}
  // Callers scale the result by widths and compare it with probabilities.
  float next() { return static_cast<float>(x.next()); }
};

// A picture of RGBA floats, 0..255, colour not premultiplied.
struct Canvas {
  int w, h;
  std::vector<float> px;
  // The size is computed in size_t before multiplying, so it cannot overflow int; all channels
  // start at zero, a fully transparent ground.
  Canvas(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height * 4, 0.0f) {}

  // Straight-alpha "over" compositing: the new alpha is a + da(1 - a) and the colour is the
  // weighted mix divided by it. Over an empty pixel with a = 0.5 the colour becomes exactly c at
  // alpha 127.5; over an opaque one it is the plain half-and-half mix at alpha 255. Points off the
  // canvas are dropped, so the shapes below may scan past the edges freely.
  void blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0.0f) return;
    // Coverage products above 1 would push alpha past 255, so they are capped.
    a = std::min(a, 1.0f);
    float* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
    const float da = p[3] / 255.0f;
    const float oa = a + da * (1.0f - a);
    if (oa <= 0.0f) return;
    p[0] = (c.r * a + p[0] * da * (1.0f - a)) / oa;
    p[1] = (c.g * a + p[1] * da * (1.0f - a)) / oa;
    p[2] = (c.b * a + p[2] * da * (1.0f - a)) / oa;
    p[3] = oa * 255.0f;
  }
  void fill(Rgb c) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) blend(x, y, c, 1.0f);
  }
  // A vertical gradient from top to bottom colour.
  void gradient(Rgb top, Rgb bottom) {
    for (int y = 0; y < h; ++y) {
      // Dividing by h - 1 makes the last row exactly the bottom colour; the max keeps a one-row
      // canvas from dividing by zero.
      const float t = static_cast<float>(y) / static_cast<float>(std::max(h - 1, 1));
      const Rgb c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t};
      for (int x = 0; x < w; ++x) blend(x, y, c, 1.0f);
    }
  }
  // A disc with a soft edge of one pixel.
  void disc(float cx, float cy, float r, Rgb c, float a = 1.0f) {
    // The box is padded by two pixels so truncation toward zero never clips the soft edge.
    for (int y = static_cast<int>(cy - r - 2); y <= static_cast<int>(cy + r + 2); ++y)
      for (int x = static_cast<int>(cx - r - 2); x <= static_cast<int>(cx + r + 2); ++x) {
        const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
        // Coverage is 1 when the pixel centre lies half a pixel inside the radius, 0 half a pixel
        // outside, and linear between; r = 5 and d = 5 give 0.5.
        blend(x, y, c, a * std::clamp(r - d + 0.5f, 0.0f, 1.0f));
      }
  }
  // A glow that falls off with the square of the distance.
  void glow(float cx, float cy, float r, Rgb c, float a) {
    // The scan reaches three radii, where the falloff below drops to zero.
    for (int y = static_cast<int>(cy - 3 * r); y <= static_cast<int>(cy + 3 * r); ++y)
      for (int x = static_cast<int>(cx - 3 * r); x <= static_cast<int>(cx + 3 * r); ++x) {
        const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
        // d is in radii: at d = 1 the alpha is a / 3.5, and from d = 2 to 3 it is also faded
        // linearly to nothing, so the glow shows no square border.
        blend(x, y, c, a / (1.0f + d * d * 2.5f) * std::clamp(3.0f - d, 0.0f, 1.0f));
      }
  }
  void ellipse(float cx, float cy, float rx, float ry, Rgb c, float a = 1.0f) {
    for (int y = static_cast<int>(cy - ry - 2); y <= static_cast<int>(cy + ry + 2); ++y)
      for (int x = static_cast<int>(cx - rx - 2); x <= static_cast<int>(cx + rx + 2); ++x) {
        const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
        const float d = std::sqrt(dx * dx + dy * dy);
        // The normalised distance is turned back into pixels with the shorter radius, so the edge
        // is about one pixel wide across the narrow axis and softer along the long one; a 44 by 12
        // chip fades over about 44 / 12 ≈ 3.7 pixels at its ends.
        blend(x, y, c, a * std::clamp((1.0f - d) * std::min(rx, ry) + 0.5f, 0.0f, 1.0f));
      }
  }
  void line(float x0, float y0, float x1, float y1, float width, Rgb c, float a = 1.0f) {
    // The floor keeps a zero-length segment from dividing by zero; it then draws as a dot of the
    // given width.
    const float len = std::max(std::hypot(x1 - x0, y1 - y0), 0.001f);
    const int minX = static_cast<int>(std::min(x0, x1) - width - 2), maxX = static_cast<int>(std::max(x0, x1) + width + 2);
    const int minY = static_cast<int>(std::min(y0, y1) - width - 2), maxY = static_cast<int>(std::max(y0, y1) + width + 2);
    for (int y = minY; y <= maxY; ++y)
      for (int x = minX; x <= maxX; ++x) {
        const float px0 = x + 0.5f - x0, py0 = y + 0.5f - y0;
        // t is the pixel centre projected onto the segment and clamped to its ends, so d is the
        // distance to the nearest point of the segment and the ends come out round.
        const float t = std::clamp((px0 * (x1 - x0) + py0 * (y1 - y0)) / (len * len), 0.0f, 1.0f);
        const float d = std::hypot(px0 - t * (x1 - x0), py0 - t * (y1 - y0));
        blend(x, y, c, a * std::clamp(width / 2.0f - d + 0.5f, 0.0f, 1.0f));
      }
  }
  void rect(float x, float y, float rw, float rh, Rgb c, float a = 1.0f) {
    // The bounds truncate toward zero and the far edge is exclusive, with no soft edge; rect(x, 0,
    // 1, 576) is a single one-pixel column.
    for (int yy = static_cast<int>(y); yy < static_cast<int>(y + rh); ++yy)
      for (int xx = static_cast<int>(x); xx < static_cast<int>(x + rw); ++xx) blend(xx, yy, c, a);
  }
  void frame(float x, float y, float rw, float rh, float t, Rgb c, float a = 1.0f) {
    // The side bars skip the top and bottom t rows so each corner is blended once; overlapping
    // bars would make the corners denser whenever a < 1.
    rect(x, y, rw, t, c, a);
    rect(x, y + rh - t, rw, t, c, a);
    rect(x, y + t, t, rh - 2 * t, c, a);
    rect(x + rw - t, y + t, t, rh - 2 * t, c, a);
  }
  void ring(float cx, float cy, float r, float width, Rgb c, float a) {
    for (int y = static_cast<int>(cy - r - width - 2); y <= static_cast<int>(cy + r + width + 2); ++y)
      for (int x = static_cast<int>(cx - r - width - 2); x <= static_cast<int>(cx + r + width + 2); ++x) {
        // This is the distance from the circle itself, so the ring gets the same soft-edged width
        // as a line.
        const float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r);
        blend(x, y, c, a * std::clamp(width / 2.0f - d + 0.5f, 0.0f, 1.0f));
      }
  }
  void starfield(Noise& n, int count, float maxAlpha) {
    for (int i = 0; i < count; ++i) {
      const float x = n.next() * w, y = n.next() * h, a = n.next() * maxAlpha;
      // A first draw below 0.7 makes the star TEXT; otherwise a second draw picks ACCENT or AMBER,
      // so a star uses three or four draws.
      const Rgb c = n.next() < 0.7f ? TEXT : (n.next() < 0.5f ? ACCENT : AMBER);
      blend(static_cast<int>(x), static_cast<int>(y), c, a);
    }
  }
  // A hull seen from above: a slim arrow pointing along angle.
  void hull(float cx, float cy, float size, float angle, Rgb c) {
    // The shape's points are given in units of size with +x forward, then rotated by angle and
    // scaled about the centre.
    const float ca = std::cos(angle), sa = std::sin(angle);
    const auto at = [&](float fx, float fy, float& ox, float& oy) {
      ox = cx + (fx * ca - fy * sa) * size;
      oy = cy + (fx * sa + fy * ca) * size;
    };
    // cx2 and cy2 keep the notch point from shadowing the cx and cy that the lambda captures.
    float ax, ay, bx, by, cx2, cy2, dx, dy;
    // The nose, two wing tips and a notch at the tail make a closed outline of four strokes.
    at(1.0f, 0.0f, ax, ay);
    at(-0.7f, -0.45f, bx, by);
    at(-0.4f, 0.0f, cx2, cy2);
    at(-0.7f, 0.45f, dx, dy);
    line(ax, ay, bx, by, size * 0.12f, c);
    line(bx, by, cx2, cy2, size * 0.12f, c);
    line(cx2, cy2, dx, dy, size * 0.12f, c);
    line(dx, dy, ax, ay, size * 0.12f, c);
    float ex, ey;
    at(-0.55f, 0.0f, ex, ey);
    glow(ex, ey, size * 0.12f, AMBER, 0.9f);
  }

  bool save(const std::string& path) const {
    std::vector<unsigned char> out(px.size());
    for (std::size_t i = 0; i < px.size(); ++i) {
      // Values are clamped and rounded only here, so overlapping blends keep full precision until
      // the file is written.
      out[i] = static_cast<unsigned char>(std::lround(std::clamp(px[i], 0.0f, 255.0f)));
    }
    return stbi_write_png(path.c_str(), w, h, 4, out.data(), w * 4) != 0;
  }
};

// Aurelind, the ship's AI core: a calm bust of light on a transparent ground.
Canvas portrait() {
  // Wherever nothing is drawn stays transparent, and check relies on that for the top-left pixel.
  Canvas c(420, 640);
  Noise n(4177);
  // Shoulders and chest plate.
  c.ellipse(210, 640, 190, 170, PANEL, 1.0f);
  c.ellipse(210, 640, 176, 156, {22, 30, 52}, 1.0f);
  // The two fans mirror each other about x = 210 (60 + 12i against 360 - 12i).
  for (int i = 0; i < 6; ++i) c.line(60 + 12 * i, 560 - 4 * i, 130 + 6 * i, 640, 2.0f, EDGE, 0.7f);
  for (int i = 0; i < 6; ++i) c.line(360 - 12 * i, 560 - 4 * i, 290 - 6 * i, 640, 2.0f, EDGE, 0.7f);
  // Neck.
  c.rect(178, 360, 64, 130, {28, 38, 62});
  for (int i = 0; i < 5; ++i) c.rect(178, 372 + 22 * i, 64, 3, EDGE, 0.8f);
  // The core on the chest.
  c.glow(210, 548, 26, ACCENT, 0.8f);
  c.disc(210, 548, 20, ACCENT);
  c.disc(210, 548, 11, TEXT);
  c.ring(210, 548, 34, 3, ACCENT, 0.8f);
  // Head and the hood of violet light.
  c.ellipse(210, 230, 118, 160, {46, 30, 78}, 1.0f);
  c.ellipse(210, 250, 96, 132, {30, 40, 66}, 1.0f);
  c.ellipse(210, 262, 84, 112, {44, 58, 90}, 1.0f);
  for (int i = 0; i < 9; ++i) {
    const float a = -2.6f + 0.4f * i;
    // Each ray runs from a point on the hood ellipse (118 by 160) to the matching point on an
    // ellipse 22 pixels larger in both radii; the angles step by 0.4 rad from -2.6 to 0.6.
    c.line(210 + 118 * std::cos(a), 230 + 160 * std::sin(a), 210 + 140 * std::cos(a), 230 + 182 * std::sin(a), 3.0f,
           VIOLET, 0.8f);
  }
  // The visor band and the eyes.
  c.rect(132, 236, 156, 30, PANEL);
  c.frame(132, 236, 156, 30, 2, ACCENT, 0.9f);
  c.glow(178, 251, 7, ACCENT, 0.9f);
  c.glow(242, 251, 7, ACCENT, 0.9f);
  c.disc(178, 251, 5, TEXT);
  c.disc(242, 251, 5, TEXT);
  // Mouth line and circuitry on the cheeks.
  c.line(186, 322, 234, 322, 2.5f, MUTED, 0.8f);
  for (int i = 0; i < 4; ++i) {
    c.line(146, 284 + 10 * i, 168, 284 + 10 * i, 1.5f, ACCENT, 0.4f);
    c.line(252, 284 + 10 * i, 274, 284 + 10 * i, 1.5f, ACCENT, 0.4f);
  }
  // Motes of light around the figure.
  for (int i = 0; i < 60; ++i) {
    // Motes span x 20..400 and y 30..450 with a radius of at most 3.5, so their glows come no
    // nearer than about 9 pixels to the top-left pixel.
    const float x = 20 + n.next() * 380, y = 30 + n.next() * 420;
    c.glow(x, y, 1.5f + 2.0f * n.next(), n.next() < 0.6f ? ACCENT : VIOLET, 0.35f * n.next());
  }
  return c;
}

Canvas slideCluster() {  // the dense cluster of suns
  Canvas c(1024, 576);
  c.gradient(NIGHT, {8, 10, 26});
  Noise n(11);
  c.starfield(n, 900, 0.6f);
  for (int i = 0; i < 2200; ++i) {
    // Raising the draw to 1.6 packs stars toward the middle: a draw of 0.5 gives r ≈ 0.33 × 210 ≈
    // 69. 6.2832 is a full turn in radians.
    const float r = 210.0f * std::pow(n.next(), 1.6f), a = 6.2832f * n.next();
    // The 1.2 stretch across makes the cluster an ellipse up to 252 by 210 pixels about the
    // centre.
    const float x = 512 + r * std::cos(a) * 1.2f, y = 288 + r * std::sin(a);
    const float t = n.next();
    // Stars near the middle and with a high t are bigger; t also picks the colour (below 0.5
    // blue-white, below 0.8 TEXT, else AMBER) and raises alpha from 0.25 to 0.75.
    c.glow(x, y, 0.8f + 1.6f * (1.0f - r / 210.0f) * t, t < 0.5f ? Rgb{150, 196, 255} : (t < 0.8f ? TEXT : AMBER),
           0.25f + 0.5f * t);
  }
  c.glow(512, 288, 60, {150, 196, 255}, 0.35f);
  return c;
}

Canvas slideSignals() {  // slow hulls and signals that are old on arrival
  Canvas c(1024, 576);
  c.gradient(NIGHT, {10, 8, 24});
  Noise n(23);
  c.starfield(n, 700, 0.5f);
  const float stars[3][2] = {{170, 410}, {520, 150}, {860, 380}};
  for (const auto& s : stars) {
    c.glow(s[0], s[1], 10, AMBER, 0.9f);
    c.disc(s[0], s[1], 5, TEXT);
  }
  // Five rings every 60 pixels around the middle star fade from alpha 0.42 to 0.10; the left
  // star's three rings go 0.27, 0.19, 0.11.
  for (int k = 1; k <= 5; ++k) c.ring(520, 150, 60.0f * k, 2.0f, ACCENT, 0.5f - 0.08f * k);
  for (int k = 1; k <= 3; ++k) c.ring(170, 410, 80.0f * k, 2.0f, ACCENT, 0.35f - 0.08f * k);
  c.line(170, 410, 860, 380, 1.5f, EDGE, 0.5f);
  // At x = 330 the route line lies at y ≈ 403, and -0.04 rad is close to its slope (-30 / 690), so
  // this hull travels along the route.
  c.hull(330, 404, 26, -0.04f, TEXT);
  c.hull(700, 250, 20, 0.6f, MUTED);
  return c;
}

Canvas slideMap() {  // the map of knowledge drawn line by line
  Canvas c(1024, 576);
  c.gradient({6, 9, 18}, {10, 14, 28});
  Noise n(37);
  for (int x = 0; x < 1024; x += 48) c.rect(x, 0, 1, 576, EDGE, 0.12f);
  for (int y = 0; y < 576; y += 48) c.rect(0, y, 1024, 1, EDGE, 0.12f);
  std::vector<std::pair<float, float>> pts;
  for (int i = 0; i < 60; ++i) pts.emplace_back(60 + n.next() * 904, 50 + n.next() * 476);
  // Every point after the first links to exactly one earlier point, so the 59 lines form a single
  // connected tree grown in draw order.
  for (std::size_t i = 1; i < pts.size(); ++i) {
    // Each star links to its nearest earlier one; later lines are fainter.
    std::size_t best = 0;
    // Any real distance is below this starting value, so the first earlier point is always taken.
    float bd = 1e9f;
    for (std::size_t j = 0; j < i; ++j) {
      const float d = std::hypot(pts[i].first - pts[j].first, pts[i].second - pts[j].second);
      if (d < bd) {
        bd = d;
        best = j;
      }
    }
    // fade goes from 59/60 for the second point to 1/60 for the last, so alpha falls from about
    // 0.84 to 0.26.
    const float fade = 1.0f - static_cast<float>(i) / pts.size();
    c.line(pts[i].first, pts[i].second, pts[best].first, pts[best].second, 2.0f, i < 30 ? ACCENT : MUTED,
           0.25f + 0.6f * fade);
  }
  for (std::size_t i = 0; i < pts.size(); ++i) {
    // Discs are drawn after all lines so they cover the line ends; the first 30 points, whose
    // lines are ACCENT, get the larger amber discs.
    c.disc(pts[i].first, pts[i].second, i < 30 ? 5.0f : 3.0f, i < 30 ? AMBER : MUTED);
  }
  c.hull(pts[12].first + 20, pts[12].second - 16, 18, -0.5f, TEXT);
  return c;
}

Canvas slideAudit() {  // the millennial audit, terminals going dark
  Canvas c(1024, 576);
  c.gradient({4, 6, 12}, {12, 10, 20});
  Noise n(41);
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 8; ++col) {
      // Eight columns at a 116-pixel pitch span x 56..964, leaving near-equal margins in the
      // 1024-wide slide.
      const float x = 56 + col * 116, y = 60 + row * 120;
      c.rect(x, y, 96, 80, PANEL);
      c.frame(x, y, 96, 80, 2, EDGE, 0.8f);
      // The dark chance rises by row: 0.30, 0.42, 0.54, 0.66. A dark terminal uses one draw and a
      // lit one uses five, so each later terminal depends on the earlier outcomes.
      const bool dark = n.next() < 0.3f + 0.12f * row;
      if (dark) {
        c.rect(x + 8, y + 8, 80, 52, {10, 12, 16});
        c.line(x + 30, y + 34, x + 66, y + 34, 3.0f, RED, 0.7f);
      } else {
        c.rect(x + 8, y + 8, 80, 52, {12, 40, 52});
        for (int l = 0; l < 4; ++l) c.rect(x + 14, y + 16 + 10 * l, 20 + 50 * n.next(), 3, GREEN, 0.8f);
      }
      c.rect(x + 40, y + 80, 16, 16, {28, 38, 62});
    }
  }
  c.glow(512, 300, 120, RED, 0.08f);
  return c;
}

Canvas slideStart() {  // one hull, one licence, a hundred credits
  Canvas c(1024, 576);
  c.gradient(NIGHT, {8, 12, 24});
  Noise n(53);
  c.starfield(n, 600, 0.55f);
  c.glow(300, 300, 40, ACCENT, 0.3f);
  c.hull(300, 300, 110, -0.35f, TEXT);
  // The licence: a card with a seal.
  c.rect(600, 190, 260, 160, PANEL);
  c.frame(600, 190, 260, 160, 3, AMBER);
  c.disc(810, 300, 26, AMBER, 0.9f);
  c.disc(810, 300, 16, {120, 80, 30});
  for (int l = 0; l < 4; ++l) c.rect(624, 220 + 24 * l, 140 - 20 * l, 6, TEXT, 0.7f);
  // A short stack of credit chips.
  for (int k = 0; k < 5; ++k) {
    // Chips are drawn bottom to top, each a darker rim 4 pixels below an amber face, rising 12
    // pixels per chip, so every chip covers the one beneath it.
    c.ellipse(690, 440 - 12 * k, 44, 12, {120, 92, 40});
    c.ellipse(690, 436 - 12 * k, 44, 12, AMBER);
  }
  return c;
}

// mkdir makes a single level, so parents must exist first; a path that already exists counts as
// success, so runs can repeat into the same folder.
bool makeFolder(const std::string& path) { return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

int check(const std::string& dir) {
  struct Want {
    std::string name;
    int w, h;
  };
  std::vector<Want> wants = {{"aurelind.png", 420, 640}};
  for (int i = 1; i <= 5; ++i) wants.push_back({"comic/slide" + std::to_string(i) + ".png", 1024, 576});
  int bad = 0;
  for (const Want& want : wants) {
    int w = 0, h = 0, ch = 0;
    // Asking for 4 channels converts the pixels, but ch still reports the file's own channel
    // count, so ch != 4 rejects a PNG not stored as RGBA.
    unsigned char* p = stbi_load((dir + "/" + want.name).c_str(), &w, &h, &ch, 4);
    if (p == nullptr || w != want.w || h != want.h || ch != 4) {
      std::fprintf(stderr, "%s: does not decode as a %dx%d RGBA PNG\n", want.name.c_str(), want.w, want.h);
      ++bad;
    } else if (want.name == "aurelind.png" && (p[3] != 0 || p[((static_cast<std::size_t>(h) - 1) * w + w / 2) * 4 + 3] != 255)) {
      std::fprintf(stderr, "aurelind.png: wants a transparent corner and the figure opaque at the bottom edge\n");
      ++bad;
    }
    stbi_image_free(p);
  }
  // The tracks load as music (SDL's dummy audio driver stands in for a device).
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Failing to open audio counts as one failure, so the check cannot pass without it.
  if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) != 0) {
    std::fprintf(stderr, "no audio to check the music with: %s\n", SDL_GetError());
    ++bad;
  } else {
    for (const char* name : MUSIC_FILES) {
      // Only opening is tested; each track is freed at once without being played.
      Mix_Music* m = Mix_LoadMUS((dir + "/music/processed/" + name).c_str());
      if (m == nullptr) {
        std::fprintf(stderr, "%s: does not load as music: %s\n", name, Mix_GetError());
        ++bad;
      } else {
        Mix_FreeMusic(m);
      }
    }
    Mix_CloseAudio();
  }
  // This runs even when SDL_Init failed.
  SDL_Quit();
  return bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  // --check takes exactly one folder after it; any other shape but a single folder is a usage
  // error with status 2.
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return check(argv[2]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_runtime <folder> | make_runtime --check <folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  // The parent-first order is needed because makeFolder makes one level, and the first failure
  // stops the chain.
  if (!makeFolder(dir) || !makeFolder(dir + "/comic") || !makeFolder(dir + "/music") ||
      !makeFolder(dir + "/music/processed")) {
    std::fprintf(stderr, "make_runtime: cannot make the folders in %s\n", dir.c_str());
    return 1;
  }
  bool ok = portrait().save(dir + "/aurelind.png");
  // All five canvases are built before any is saved, each 1024 × 576 × 4 floats (about 9.4 MB), so
  // about 47 MB are held at once.
  const Canvas slides[5] = {slideCluster(), slideSignals(), slideMap(), slideAudit(), slideStart()};
  // ok sits last in the && so every save still runs after an earlier one failed.
  for (int i = 0; i < 5; ++i) ok = slides[i].save(dir + "/comic/slide" + std::to_string(i + 1) + ".png") && ok;
  // The same order makes the music get written even when a picture failed.
  ok = makeMusic(dir + "/music/processed") && ok;
  if (!ok) {
    std::fprintf(stderr, "make_runtime: could not write the run-time files into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
