// Stacks of shapes. The software renderer blends a fill pixel by pixel in
// plain C, a few nanoseconds a pixel, and an outline point by point, each a
// trip to memory: a translucent wash over the whole window, a few large
// discs and long circles over it cost milliseconds. Here such a stack is
// composited in one pass instead: the rows it covers are read back a band
// at a time, every shape's blend is applied to its pixels on each row in
// the shapes' order, and the band is copied back unblended. The blend is
// the renderer's own, channel by channel: c' = trunc(src * a / 255) +
// trunc((255 - a) * c / 255) for red, green and blue, a + trunc((255 - a) *
// c / 255) for alpha. Every pixel goes through the same blends in the same
// order as under the separate calls (an outline's points may be visited in
// another order, all in one colour), so the pixels are exactly theirs.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "text/clip2d.h"
#include "text/render2d.h"
#include "world/wide_build.h"

namespace UI {

namespace {

// When compositing pays: the plain calls blend a fill at a few nanoseconds
// a pixel and an outline point at tens (each a trip to memory), where the
// read and copy back of a band cost a fraction of a nanosecond a pixel. The
// work of the plain calls, counted in fill pixels with a point as
// kPointCost of them, must reach kCompositeMinWork and an eighth of the
// part of the output the stack touches.
constexpr long long kPointCost = 16;
constexpr long long kCompositeMinWork = 1 << 14;
// About this many bytes of pixels per band: it stays in the cache from the
// read through the blends to the copy back, and its buffer is small enough
// to come and go without the allocator returning it to the system.
constexpr long long kBandBytes = 64 * 1024;

// One shape's blend: out = add + every byte of the pixel times inv / 255
// (truncated). The sum never carries from one byte into the next.
struct Blend {
  std::uint32_t add;
  unsigned inv;
};

Blend blendOf(SDL_Color c) {
  const unsigned a = c.a;
  const auto mul = [a](unsigned v) { return v * a / 255u; };
  return Blend{(a << 24) | (mul(c.r) << 16) | (mul(c.g) << 8) | mul(c.b), 255u - a};
}

// t / 255 = (t + 1 + (t >> 8)) >> 8 for every t = byte * inv <= 65025, and
// the sum stays below 65536: sixteen bits a lane are enough.
inline std::uint8_t scaled(std::uint8_t v, std::uint16_t inv) {
  const auto t = static_cast<std::uint16_t>(v * inv);
  return static_cast<std::uint8_t>(static_cast<std::uint16_t>(t + 1u + (t >> 8)) >> 8);
}

// Blends n pixels, eight at a time as 32 lanes of bytes where it can.
WIDE_BUILD void blendSpan(std::uint32_t* px, long long n, const Blend& b) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(px);
  const auto inv = static_cast<std::uint16_t>(b.inv);
  std::uint8_t add[32];
  for (int j = 0; j < 32; j += 4) std::memcpy(add + j, &b.add, 4);
  long long i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint8_t* lane = bytes + 4 * i;
    for (int j = 0; j < 32; ++j) lane[j] = static_cast<std::uint8_t>(scaled(lane[j], inv) + add[j]);
  }
  for (; i < n; ++i) {
    std::uint8_t* lane = bytes + 4 * i;
    for (int j = 0; j < 4; ++j) lane[j] = static_cast<std::uint8_t>(scaled(lane[j], inv) + add[j]);
  }
}

// The columns a fill covers on row y, both ends included, before cutting;
// false when it has none there.
bool spanOn(const StackShape& s, long long y, long long& from, long long& to) {
  if (s.kind == StackShape::Rect) {
    if (s.w <= 0 || s.h <= 0 || y < s.y || y >= static_cast<long long>(s.y) + s.h) return false;
    from = s.x, to = static_cast<long long>(s.x) + s.w - 1;
    return true;
  }
  if (s.r <= 0) {
    if (y != s.y) return false;
    from = to = s.x;
    return true;
  }
  const long long dy = y - s.y;
  if (dy < -static_cast<long long>(s.r) || dy > s.r) return false;
  const long long half = discHalfWidth(s.r, dy);
  from = s.x - half, to = s.x + half;
  return true;
}

// The rows and columns a shape may touch, both ends included.
void boxOf(const StackShape& s, long long& x0, long long& y0, long long& x1, long long& y1) {
  if (s.kind == StackShape::Rect) {
    x0 = s.x, y0 = s.y;
    x1 = static_cast<long long>(s.x) + s.w - 1, y1 = static_cast<long long>(s.y) + s.h - 1;
    return;
  }
  const long long r = std::max(s.r, 0);
  x0 = s.x - r, x1 = s.x + r, y0 = s.y - r, y1 = s.y + r;
}

void drawOne(SDL_Renderer* r, const StackShape& s) {
  switch (s.kind) {
    case StackShape::Rect: fillRect(r, s.x, s.y, s.w, s.h, s.c); break;
    case StackShape::Disc: fillCircle(r, s.x, s.y, s.r, s.c); break;
    case StackShape::Ring: strokeCircle(r, s.x, s.y, s.r, s.c); break;
  }
}

// Whether the renderer keeps eight bits a channel in 32-bit pixels, where
// reading back as ARGB8888 and copying that back are exact. An unnamed
// target (a memory surface) is asked by writing one known pixel at (x, y)
// and reading it back; the pixel is put back as it was.
bool eightBitChannels(SDL_Renderer* r, int x, int y) {
  Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
  if (SDL_Texture* target = SDL_GetRenderTarget(r)) {
    if (SDL_QueryTexture(target, &format, nullptr, nullptr, nullptr) != 0) return false;
  } else if (SDL_Window* window = SDL_RenderGetWindow(r)) {
    format = SDL_GetWindowPixelFormat(window);
  }
  if (format != SDL_PIXELFORMAT_UNKNOWN)
    return SDL_PIXELTYPE(format) == SDL_PIXELTYPE_PACKED32 && SDL_PIXELLAYOUT(format) == SDL_PACKEDLAYOUT_8888;
  const SDL_Rect at{x, y, 1, 1};
  std::uint32_t before = 0, probe = 0;
  if (SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_ARGB8888, &before, 4) != 0) return false;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0x12, 0x34, 0x56, 0x78);
  SDL_RenderDrawPoint(r, x, y);
  const bool read = SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_ARGB8888, &probe, 4) == 0;
  SDL_SetRenderDrawColor(r, static_cast<Uint8>(before >> 16), static_cast<Uint8>(before >> 8),
                         static_cast<Uint8>(before), static_cast<Uint8>(before >> 24));
  SDL_RenderDrawPoint(r, x, y);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  return read && (probe == 0x78123456u || probe == 0xFF123456u);
}

// The plain calls for the rows from y on, when compositing stops part way.
void drawRowsFrom(SDL_Renderer* r, const StackShape* shapes, std::size_t count, int y, int ow, int oh) {
  const SDL_Rect rest{0, y, ow, oh - y};
  SDL_RenderSetClipRect(r, &rest);
  for (std::size_t k = 0; k < count; ++k) drawOne(r, shapes[k]);
  SDL_RenderSetClipRect(r, nullptr);
}

// Per shape: its blend, the rows it may touch on the output (an empty range
// when none) and, for an outline, its points on the output sorted by row
// (points[begin] up to points[end]). Main thread only.
struct Scratch {
  std::vector<Blend> blend;
  std::vector<long long> top, bottom;
  std::vector<std::size_t> begin, end;
  std::vector<SDL_Point> points;
  std::vector<std::size_t> active;  // the shapes touching the current band
};
Scratch& scratch() {
  static Scratch s;
  s.blend.clear(), s.top.clear(), s.bottom.clear(), s.begin.clear(), s.end.clear();
  s.points.clear(), s.active.clear();
  return s;
}

// Composites the stack; false, with nothing drawn, when this renderer or
// stack is not one for it.
bool composite(SDL_Renderer* r, const StackShape* shapes, std::size_t count) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) == 0) return false;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  if (SDL_GetRenderDrawBlendMode(r, &mode) != 0 || mode != SDL_BLENDMODE_BLEND) return false;
  float sx = 0.0f, sy = 0.0f;
  SDL_RenderGetScale(r, &sx, &sy);
  if (sx != 1.0f || sy != 1.0f || SDL_RenderIsClipEnabled(r)) return false;
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(r, &ow, &oh) != 0 || ow < 1 || oh < 1) return false;
  SDL_Rect view{};
  SDL_RenderGetViewport(r, &view);
  if (view.x != 0 || view.y != 0 || view.w != ow || view.h != oh) return false;

  // The part of the output the stack may touch, the blends, each outline's
  // points on the output by row, and the work of the plain calls.
  Scratch& work = scratch();
  const OutputBounds exact{0, 0, ow, oh};
  long long bx0 = ow, by0 = oh, bx1 = -1, by1 = -1, plain = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const StackShape& s = shapes[k];
    long long x0, y0, x1, y1;
    boxOf(s, x0, y0, x1, y1);
    x0 = std::max<long long>(x0, 0), y0 = std::max<long long>(y0, 0);
    x1 = std::min<long long>(x1, ow - 1), y1 = std::min<long long>(y1, oh - 1);
    if (x1 < x0) y1 = y0 - 1;
    work.top.push_back(y0), work.bottom.push_back(y1);
    work.blend.push_back(blendOf(s.c));
    work.begin.push_back(work.points.size());
    if (y1 >= y0) {
      if (s.kind == StackShape::Ring) {
        ringPoints(exact, s.x, s.y, s.r, work.points);
        std::sort(work.points.begin() + static_cast<std::ptrdiff_t>(work.begin.back()), work.points.end(),
                  [](const SDL_Point& a, const SDL_Point& b) { return a.y < b.y; });
        plain += kPointCost * static_cast<long long>(work.points.size() - work.begin.back());
      } else {
        plain += (x1 - x0 + 1) * (y1 - y0 + 1);
      }
      bx0 = std::min(bx0, x0), by0 = std::min(by0, y0), bx1 = std::max(bx1, x1), by1 = std::max(by1, y1);
    }
    work.end.push_back(work.points.size());
  }
  if (plain < kCompositeMinWork || plain < (bx1 - bx0 + 1) * (by1 - by0 + 1) / 8) return false;
  const int bw = static_cast<int>(bx1 - bx0 + 1);
  const int bandRows = static_cast<int>(std::clamp<long long>(kBandBytes / (4LL * bw), 1, by1 - by0 + 1));
  SDL_Texture* band = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, bw, bandRows);
  if (band == nullptr) return false;
  if (SDL_SetTextureBlendMode(band, SDL_BLENDMODE_NONE) != 0 ||
      !eightBitChannels(r, static_cast<int>(bx0), static_cast<int>(by0))) {
    SDL_DestroyTexture(band);
    return false;
  }
  for (int y = static_cast<int>(by0); y <= by1; y += bandRows) {
    const int rows = static_cast<int>(std::min<long long>(bandRows, by1 - y + 1));
    const SDL_Rect inBand{0, 0, bw, rows}, onScreen{static_cast<int>(bx0), y, bw, rows};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(band, &inBand, &pixels, &pitch) != 0) {
      drawRowsFrom(r, shapes, count, y, ow, oh);
      break;
    }
    if (SDL_RenderReadPixels(r, &onScreen, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) != 0) {
      SDL_UnlockTexture(band);
      drawRowsFrom(r, shapes, count, y, ow, oh);
      break;
    }
    work.active.clear();
    for (std::size_t k = 0; k < count; ++k)
      if (work.top[k] <= y + rows - 1 && work.bottom[k] >= y) work.active.push_back(k);
    for (int i = 0; i < rows; ++i) {
      const int row = y + i;
      auto* line = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + static_cast<long long>(i) * pitch);
      for (const std::size_t k : work.active) {
        const Blend& b = work.blend[k];
        if (shapes[k].kind == StackShape::Ring) {
          std::size_t& at = work.begin[k];
          for (; at < work.end[k] && work.points[at].y <= row; ++at)
            if (work.points[at].y == row) blendSpan(line + (work.points[at].x - bx0), 1, b);
          continue;
        }
        long long from = 0, to = 0;
        if (!spanOn(shapes[k], row, from, to)) continue;
        from = std::max(from, bx0), to = std::min(to, bx1);
        if (to >= from) blendSpan(line + (from - bx0), to - from + 1, b);
      }
    }
    SDL_UnlockTexture(band);
    if (SDL_RenderCopy(r, band, &inBand, &onScreen) != 0) {
      drawRowsFrom(r, shapes, count, y, ow, oh);
      break;
    }
  }
  SDL_DestroyTexture(band);
  return true;
}

}  // namespace

bool drawStack(SDL_Renderer* r, const StackShape* shapes, std::size_t count) {
  if (r == nullptr || shapes == nullptr || count == 0) return false;
  if (composite(r, shapes, count)) {
    color(r, shapes[count - 1].c);
    return true;
  }
  for (std::size_t k = 0; k < count; ++k) drawOne(r, shapes[k]);
  return false;
}

}  // namespace UI
