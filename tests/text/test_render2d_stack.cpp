// Stacks of shapes: composited in one pass on a software renderer, they must
// leave exactly the pixels the separate fill and outline calls leave, on
// every background and in every 8-bit pixel layout; where compositing does
// not apply, the separate calls are made.
#include <gtest/gtest.h>

#include <SDL.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "text/render2d.h"

namespace {

using Kind = UI::StackShape::Kind;

UI::StackShape stackShape(Kind kind, int x, int y, int w, int h, int r, SDL_Color c) {
  UI::StackShape s;
  s.kind = kind, s.x = x, s.y = y, s.w = w, s.h = h, s.r = r, s.c = c;
  return s;
}

// A memory surface in the given layout with its software renderer, blending
// as the game does, over a background that runs through every value of
// every channel.
struct StackSurface {
  SDL_Surface* surface;
  SDL_Renderer* r;
  StackSurface(int w, int h, Uint32 format)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)), r(SDL_CreateSoftwareRenderer(surface)) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
        row[x] = SDL_MapRGBA(surface->format, static_cast<Uint8>(x * 7 + y * 13), static_cast<Uint8>(x * 3 + y * 29 + 85),
                             static_cast<Uint8>((x * 11) ^ (y * 5)), static_cast<Uint8>(x + y * 17));
      }
  }
  ~StackSurface() {
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
  }
  StackSurface(const StackSurface&) = delete;
  StackSurface& operator=(const StackSurface&) = delete;

  // The renderer's output as ARGB8888 words.
  std::vector<std::uint32_t> pixels() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4);
    return out;
  }
};

// The same shapes, one call each.
void separateCalls(SDL_Renderer* r, const std::vector<UI::StackShape>& shapes) {
  for (const UI::StackShape& s : shapes) {
    if (s.kind == Kind::Rect) UI::fillRect(r, s.x, s.y, s.w, s.h, s.c);
    if (s.kind == Kind::Frame) UI::strokeRect(r, s.x, s.y, s.w, s.h, s.c);
    if (s.kind == Kind::Cross) {
      UI::color(r, s.c);
      const SDL_Point points[4] = {{s.x - s.r, s.y}, {s.x + s.r, s.y}, {s.x, s.y - s.r}, {s.x, s.y + s.r}};
      SDL_RenderDrawPoints(r, points, 4);
    }
    if (s.kind == Kind::Disc) UI::fillCircle(r, s.x, s.y, s.r, s.c);
    if (s.kind == Kind::Ring) UI::strokeCircle(r, s.x, s.y, s.r, s.c);
  }
}

// The first differing pixel, for the failure message; -1 when none.
long firstDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return static_cast<long>(i);
  return -1;
}

const SDL_Color kWash{110, 70, 190, 41};
const SDL_Color kBlob{110, 70, 190, 20};
const SDL_Color kOrbit{70, 90, 120, 90};

}  // namespace

TEST(ShapeStack, CompositedPixelsAreTheSeparateCallsPixels) {
  const int W = 300, H = 200;
  std::vector<UI::StackShape> backdrop = {
      stackShape(Kind::Rect, 0, 0, W, H, 0, kWash),
      stackShape(Kind::Disc, 250, 40, 0, 0, 120, kBlob),  // partly off the right and top
      stackShape(Kind::Disc, 150, 100, 0, 0, 90, kBlob),  // overlapping the first
      stackShape(Kind::Disc, 140, 110, 0, 0, 60, kBlob),
  };
  for (int n = 0; n < 60; ++n)
    backdrop.push_back(stackShape(Kind::Rect, (n * 37) % W, (n * 53) % H, 1, 1, 0, SDL_Color{90, 90, 100, 150}));
  for (int k = 0; k < 6; ++k) backdrop.push_back(stackShape(Kind::Ring, -3500, 100, 0, 0, 3600 + 20 * k, kOrbit));

  std::vector<UI::StackShape> oddities = {
      stackShape(Kind::Rect, -20, -20, W + 40, H + 40, 0, SDL_Color{255, 0, 0, 0}),   // invisible
      stackShape(Kind::Rect, 10, 10, 200, 150, 0, SDL_Color{1, 2, 3, 255}),           // opaque
      stackShape(Kind::Rect, 50, 50, -10, 30, 0, SDL_Color{255, 255, 255, 200}),      // no width
      stackShape(Kind::Disc, 40, 190, 0, 0, 0, SDL_Color{255, 255, 0, 128}),          // one point
      stackShape(Kind::Disc, INT_MAX, INT_MIN, 0, 0, INT_MAX, SDL_Color{0, 255, 0, 9}),
      stackShape(Kind::Ring, 150, 100, 0, 0, INT_MAX, SDL_Color{0, 0, 255, 200}),
      stackShape(Kind::Ring, 150, 100, 0, 0, 1, SDL_Color{0, 0, 255, 200}),           // repeated points
      stackShape(Kind::Ring, 7, 8, 0, 0, -4, SDL_Color{255, 0, 255, 77}),
      stackShape(Kind::Disc, 150, 100, 0, 0, 400, SDL_Color{9, 200, 30, 254}),        // the whole output
  };
  // Thousands of small markers, as the map draws them: outlines (some cut
  // by the edges), squares and single pixels, overlapping here and there.
  std::vector<UI::StackShape> markers;
  for (int n = 0; n < 3000; ++n) {
    const int x = (n * 97) % (W + 10) - 5, y = (n * 61) % (H + 10) - 5;
    const SDL_Color c{static_cast<Uint8>(n * 7), static_cast<Uint8>(n * 13), static_cast<Uint8>(n * 29),
                      static_cast<Uint8>(40 + n % 200)};
    markers.push_back(stackShape(Kind::Frame, x - 2, y - 2, 5 + n % 3, 5 + n % 2, 0, c));
    markers.push_back(stackShape(Kind::Rect, x - 1, y - 1, 3, 3, 0, c));
    markers.push_back(stackShape(Kind::Rect, x + 3, y, 1, 1, 0, c));
    markers.push_back(stackShape(Kind::Cross, x, y, 0, 0, 3 + n % 2, SDL_Color{c.r, c.g, c.b, static_cast<Uint8>(c.a / 2)}));
  }
  markers.push_back(stackShape(Kind::Cross, 2, H - 1, 0, 0, 3, kOrbit));  // two of four points off the output
  markers.push_back(stackShape(Kind::Cross, 50, 60, 0, 0, 0, kOrbit));   // all four on one pixel
  markers.push_back(stackShape(Kind::Frame, -10, -10, W + 20, H + 20, 0, kOrbit));  // all four edges off
  markers.push_back(stackShape(Kind::Frame, 5, 5, W - 10, 2, 0, kOrbit));            // two rows, no sides
  // Outlines one pixel thin or of no width: the renderer's own drawing of
  // them is kept.
  std::vector<UI::StackShape> thin = markers;
  thin.push_back(stackShape(Kind::Frame, 60, 20, 1, 30, 0, kOrbit));
  thin.push_back(stackShape(Kind::Frame, 40, 40, 0, 9, 0, kOrbit));
  std::vector<UI::StackShape> orbitsOnly;
  for (int k = 0; k < 12; ++k) orbitsOnly.push_back(stackShape(Kind::Ring, 150, -3400, 0, 0, 3450 + 11 * k, kOrbit));
  const std::vector<UI::StackShape> small = {stackShape(Kind::Disc, 20, 20, 0, 0, 5, kBlob)};

  const struct {
    const char* name;
    const std::vector<UI::StackShape>& shapes;
    bool composited;
  } cases[] = {
      {"wash, blobs, dots, orbits", backdrop, true},
      {"edge cases", oddities, true},
      {"long outlines alone", orbitsOnly, true},
      {"small markers", markers, true},
      {"markers and a thin outline", thin, false},
      {"one small disc", small, false},
  };
  for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ABGR8888}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in " + SDL_GetPixelFormatName(format));
      StackSurface stacked(W, H, format), separate(W, H, format);
      EXPECT_EQ(UI::drawStack(stacked.r, c.shapes.data(), c.shapes.size()), c.composited);
      separateCalls(separate.r, c.shapes);
      EXPECT_EQ(firstDifference(stacked.pixels(), separate.pixels()), -1);
      // The last shape's colour is left set, as by the separate calls.
      Uint8 r = 0, g = 0, b = 0, a = 0;
      SDL_GetRenderDrawColor(stacked.r, &r, &g, &b, &a);
      const SDL_Color last = c.shapes.back().c;
      EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{last.r, last.g, last.b, last.a}));
    }
  }
}

// A wide output is composited in many short bands: bands with nothing in
// them are left alone, a band is read only across the columns its shapes
// touch, and a shape crossing bands (a ring's points taken band by band)
// blends each row once.
TEST(ShapeStack, ManyBandsSomeEmptySomeNarrow) {
  const int W = 1500, H = 400;
  std::vector<UI::StackShape> shapes = {
      stackShape(Kind::Rect, 1200, 0, 300, 20, 0, kWash),                 // the top band's right end only
      stackShape(Kind::Disc, 700, 200, 0, 0, 150, kBlob),                 // rows 50 to 350
      stackShape(Kind::Ring, 700, 200, 0, 0, 180, kOrbit),                // crossing twelve bands
      stackShape(Kind::Frame, 20, 95, 40, 170, 0, SDL_Color{200, 30, 60, 120}),
      stackShape(Kind::Cross, 1480, 390, 0, 0, 12, kOrbit),               // its lowest point off the output
      stackShape(Kind::Rect, 0, 380, W, 20, 0, SDL_Color{20, 220, 90, 77}),  // the last band, short
  };
  for (int n = 0; n < 400; ++n)
    shapes.push_back(stackShape(Kind::Rect, 300 + (n * 37) % 800, 40 + (n * 53) % 300, 2, 2, 0, kOrbit));
  for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    StackSurface stacked(W, H, format), separate(W, H, format);
    EXPECT_TRUE(UI::drawStack(stacked.r, shapes.data(), shapes.size()));
    separateCalls(separate.r, shapes);
    EXPECT_EQ(firstDifference(stacked.pixels(), separate.pixels()), -1);
  }
}

TEST(ShapeStack, SeparateCallsWhereCompositingDoesNotApply) {
  const int W = 160, H = 120;
  const std::vector<UI::StackShape> shapes = {stackShape(Kind::Rect, 0, 0, W, H, 0, kWash),
                                              stackShape(Kind::Disc, 80, 60, 0, 0, 70, kBlob),
                                              stackShape(Kind::Ring, 80, 60, 0, 0, 50, kOrbit)};
  const SDL_Rect clip{10, 20, 100, 50};
  const struct {
    const char* name;
    void (*set)(SDL_Renderer*, const SDL_Rect&);
  } settings[] = {
      {"scaled", [](SDL_Renderer* r, const SDL_Rect&) { SDL_RenderSetScale(r, 2.0f, 2.0f); }},
      {"clipped", [](SDL_Renderer* r, const SDL_Rect& c) { SDL_RenderSetClipRect(r, &c); }},
      {"viewport", [](SDL_Renderer* r, const SDL_Rect& c) { SDL_RenderSetViewport(r, &c); }},
      {"unblended", [](SDL_Renderer* r, const SDL_Rect&) { SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE); }},
  };
  for (const auto& s : settings) {
    SCOPED_TRACE(s.name);
    StackSurface stacked(W, H, SDL_PIXELFORMAT_ARGB8888), separate(W, H, SDL_PIXELFORMAT_ARGB8888);
    s.set(stacked.r, clip);
    s.set(separate.r, clip);
    EXPECT_FALSE(UI::drawStack(stacked.r, shapes.data(), shapes.size()));
    separateCalls(separate.r, shapes);
    EXPECT_EQ(firstDifference(stacked.pixels(), separate.pixels()), -1);
  }
  // Drawing into a texture: its layout is known without asking the pixels.
  StackSurface stacked(W, H, SDL_PIXELFORMAT_ARGB8888), separate(W, H, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* a = SDL_CreateTexture(stacked.r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, W, H);
  SDL_Texture* b = SDL_CreateTexture(separate.r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, W, H);
  ASSERT_TRUE(a != nullptr && b != nullptr);
  SDL_SetRenderTarget(stacked.r, a);
  SDL_SetRenderTarget(separate.r, b);
  for (SDL_Renderer* r : {stacked.r, separate.r}) {
    SDL_SetRenderDrawColor(r, 30, 60, 90, 255);
    SDL_RenderClear(r);
  }
  EXPECT_TRUE(UI::drawStack(stacked.r, shapes.data(), shapes.size()));
  separateCalls(separate.r, shapes);
  EXPECT_EQ(firstDifference(stacked.pixels(), separate.pixels()), -1);
  EXPECT_FALSE(UI::drawStack(stacked.r, nullptr, 3));
  EXPECT_FALSE(UI::drawStack(nullptr, shapes.data(), shapes.size()));
  SDL_SetRenderTarget(stacked.r, nullptr);
  SDL_SetRenderTarget(separate.r, nullptr);
  SDL_DestroyTexture(a);
  SDL_DestroyTexture(b);
}
