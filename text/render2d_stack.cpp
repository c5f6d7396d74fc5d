// Stacks of shapes. The software renderer blends a fill pixel by pixel in
// plain C, a few nanoseconds a pixel, and an outline point by point, each a
// trip to memory, and every call is a queued command of its own: a
// translucent wash over the whole window, a few large discs and long circles
// over it, or thousands of small markers cost milliseconds. Here such a
// stack is composited in one pass instead: the rows it covers are read back
// a band at a time (only the columns the band's shapes touch, and no band
// that none touches), every shape touching the band blends its pixels there
// in the stack's order, and the band is copied back unblended. The blend is
// the renderer's own, channel by channel: c' = trunc(src * a / 255) +
// trunc((255 - a) * c / 255) for red, green and blue, a + trunc((255 - a) *
// c / 255) for alpha. Every pixel goes through the same blends in the same
// order as under the separate calls (an outline's points may be visited in
// another order, all in one colour), so the pixels are exactly theirs.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/clip2d.h"
#include "text/render2d.h"
#include "text/wide_build.h"

namespace UI {

namespace {

// When compositing pays: the plain calls blend a fill at a few nanoseconds
// a pixel and an outline point at tens (each a trip to memory), and every
// call costs the renderer a queued command of its own besides, where the
// read and copy back of a band cost a fraction of a nanosecond a pixel. The
// work of the plain calls, counted in fill pixels with a point as
// kPointCost of them and a call as kCallCost, must reach kCompositeMinWork
// and an eighth of the part of the output the stack touches.
constexpr long long kPointCost = 16;
constexpr long long kCallCost = 64;
constexpr long long kCompositeMinWork = 1 << 14;
// About this many bytes of pixels per band: it stays in the cache from the
// read through the blends to the copy back, and its buffer is small enough
// to come and go without the allocator returning it to the system.
constexpr long long kBandBytes = 256 * 1024;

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

// One pixel's blend, as blendSpan gives it: its four bytes as sixteen-bit
// lanes, each product and sum of the four made at once.
[[gnu::always_inline]] inline void blendPixel(std::uint32_t* px, const Blend& b) {
#if defined(__SSE2__)
  std::uint32_t v;
  std::memcpy(&v, px, 4);
  const __m128i lanes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), _mm_setzero_si128());
  const __m128i t = _mm_mullo_epi16(lanes, _mm_set1_epi16(static_cast<short>(b.inv)));
  const __m128i q = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_set1_epi16(1)), _mm_srli_epi16(t, 8)), 8);
  const auto out = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(q, q))) + b.add;
#else
  constexpr std::uint64_t kLow = 0x00FF00FF00FF00FFull;
  std::uint32_t v;
  std::memcpy(&v, px, 4);
  std::uint64_t x = (v & 0xFFull) | (static_cast<std::uint64_t>(v & 0xFF00u) << 8) |
                    (static_cast<std::uint64_t>(v & 0xFF0000u) << 16) |
                    (static_cast<std::uint64_t>(v & 0xFF000000u) << 24);
  x *= b.inv;  // each lane at most 255 * 255
  x = ((x + 0x0001000100010001ull + ((x >> 8) & kLow)) >> 8) & kLow;
  const auto out = static_cast<std::uint32_t>((x & 0xFFu) | ((x >> 8) & 0xFF00u) | ((x >> 16) & 0xFF0000u) |
                                              ((x >> 24) & 0xFF000000u)) +
                   b.add;
#endif
  std::memcpy(px, &out, 4);
}

// A span of any length: the short ones (a marker's row) pixel by pixel here.
[[gnu::always_inline]] inline void blendRow(std::uint32_t* px, long long n, const Blend& b) {
  if (n >= 8) {
    blendSpan(px, n, b);
    return;
  }
  for (long long i = 0; i < n; ++i) blendPixel(px + i, b);
}

// The columns a disc covers on row y, both ends included, before cutting;
// false when it has none there.
bool spanOn(const StackShape& s, long long y, long long& from, long long& to) {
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
  if (s.kind == StackShape::Rect || s.kind == StackShape::Frame) {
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
    case StackShape::Frame: strokeRect(r, s.x, s.y, s.w, s.h, s.c); break;
    case StackShape::Cross: {
      color(r, s.c);
      const OutputBounds b = outputBounds(r);
      const long long x = s.x, y = s.y, d = s.r;
      const long long at[4][2] = {{x - d, y}, {x + d, y}, {x, y - d}, {x, y + d}};
      SDL_Point points[4];
      int n = 0;
      for (const auto& q : at)
        if (b.holds(q[0], q[1])) points[n++] = SDL_Point{static_cast<int>(q[0]), static_cast<int>(q[1])};
      if (n > 0) SDL_RenderDrawPoints(r, points, n);
      break;
    }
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

// What compositing keeps of one shape: the rows and columns it may touch
// on the output (bottom < top when none), its blend and, for a circle
// outline, its points on the output sorted by row (points[begin] up to
// points[end]; begin moves on as the bands are done).
struct Piece {
  int top = 0, bottom = -1, left = 0, right = -1;
  Blend blend{};
  std::uint32_t begin = 0, end = 0;
  StackShape::Kind kind = StackShape::Rect;
};

// The pieces; per band, the shapes touching it in the stack's order
// (members[first[b]] up to members[first[b + 1]]) and the columns they may
// touch. Main thread only.
struct Scratch {
  std::vector<Piece> pieces;
  std::vector<SDL_Point> points;
  std::vector<std::size_t> first, members, fill;
  std::vector<int> bandLeft, bandRight;
};
Scratch& scratch() {
  static Scratch s;
  s.pieces.clear(), s.points.clear();
  s.first.clear(), s.members.clear(), s.fill.clear(), s.bandLeft.clear(), s.bandRight.clear();
  return s;
}

// Counts a piece into the bands of 2^shift rows from row 0 it touches,
// widening their columns.
void countInBands(Scratch& work, const Piece& p, int shift) {
  for (int b = p.top >> shift, last = p.bottom >> shift; b <= last; ++b) {
    const auto i = static_cast<std::size_t>(b);
    ++work.first[i + 1];
    work.bandLeft[i] = std::min(work.bandLeft[i], p.left);
    work.bandRight[i] = std::max(work.bandRight[i], p.right);
  }
}

// Lists each band's shapes in the stack's order, once all are counted.
void listBands(Scratch& work, int shift) {
  const std::size_t bands = work.first.size() - 1;
  for (std::size_t b = 0; b < bands; ++b) work.first[b + 1] += work.first[b];
  work.members.resize(work.first[bands]);
  work.fill.assign(work.first.begin(), work.first.end() - 1);
  for (std::size_t k = 0; k < work.pieces.size(); ++k) {
    const Piece& p = work.pieces[k];
    if (p.bottom < p.top) continue;
    for (int b = p.top >> shift, last = p.bottom >> shift; b <= last; ++b)
      work.members[work.fill[static_cast<std::size_t>(b)]++] = k;
  }
}

// Whether the renderer is one compositing draws on exactly as the plain
// calls would: a software renderer blending as the game does, at scale 1,
// without a clip and with the whole output as its viewport; its output's
// size when it is.
bool compositeTarget(SDL_Renderer* r, int& ow, int& oh) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) == 0) return false;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  if (SDL_GetRenderDrawBlendMode(r, &mode) != 0 || mode != SDL_BLENDMODE_BLEND) return false;
  float sx = 0.0f, sy = 0.0f;
  SDL_RenderGetScale(r, &sx, &sy);
  if (sx != 1.0f || sy != 1.0f || SDL_RenderIsClipEnabled(r)) return false;
  if (SDL_GetRendererOutputSize(r, &ow, &oh) != 0 || ow < 1 || oh < 1) return false;
  SDL_Rect view{};
  SDL_RenderGetViewport(r, &view);
  return view.x == 0 && view.y == 0 && view.w == ow && view.h == oh;
}

// The rows of a band, 2^shift: as many as keep its pixels within
// kBandBytes, and no more than the output has.
int bandShift(int ow, int oh) {
  int shift = 0;
  while ((2LL << shift) * 4 * ow <= kBandBytes && (2LL << shift) <= oh) ++shift;
  return shift;
}

// The part of the output the whole stack may touch (x1 < x0 when none),
// and the work of the plain calls.
struct StackExtent {
  long long x0, y0, x1, y1;
  long long plain;
};

// The stack's pieces in `work`, each counted into the bands it touches, with
// the stack's extent; false when a shape is one the renderer draws in its
// own way (an outline less than two pixels wide or high, a cross whose
// points cannot be told apart safely, a ring far larger than any output).
bool makePieces(const StackShape* shapes, std::size_t count, int ow, int oh, int shift, Scratch& work,
                StackExtent& extent) {
  const OutputBounds exact{0, 0, ow, oh};
  work.first.assign(static_cast<std::size_t>(((oh - 1) >> shift) + 2), 0);
  work.bandLeft.assign(work.first.size() - 1, ow);
  work.bandRight.assign(work.first.size() - 1, -1);
  extent = StackExtent{ow, oh, -1, -1, 0};
  for (std::size_t k = 0; k < count; ++k) {
    const StackShape& s = shapes[k];
    if (s.kind == StackShape::Frame && (s.w < 2 || s.h < 2)) return false;
    if (s.kind == StackShape::Cross && (s.r < 0 || s.r > (1 << 28))) return false;
    long long x0, y0, x1, y1;
    boxOf(s, x0, y0, x1, y1);
    x0 = std::max<long long>(x0, 0), y0 = std::max<long long>(y0, 0);
    x1 = std::min<long long>(x1, ow - 1), y1 = std::min<long long>(y1, oh - 1);
    if (x1 < x0) y1 = y0 - 1;
    Piece piece;
    piece.blend = blendOf(s.c);
    piece.kind = s.kind;
    piece.begin = piece.end = static_cast<std::uint32_t>(work.points.size());
    if (y1 >= y0) {
      piece.top = static_cast<int>(y0), piece.bottom = static_cast<int>(y1);
      piece.left = static_cast<int>(x0), piece.right = static_cast<int>(x1);
      if (s.kind == StackShape::Cross) {
        extent.plain += 4 * kPointCost;
      } else if (s.kind == StackShape::Ring) {
        ringPoints(exact, s.x, s.y, s.r, work.points);
        if (work.points.size() > UINT32_MAX) return false;
        piece.end = static_cast<std::uint32_t>(work.points.size());
        std::sort(work.points.begin() + static_cast<std::ptrdiff_t>(piece.begin), work.points.end(),
                  [](const SDL_Point& a, const SDL_Point& b) { return a.y < b.y; });
        extent.plain += kPointCost * static_cast<long long>(piece.end - piece.begin);
      } else {
        extent.plain += (x1 - x0 + 1) * (y1 - y0 + 1);
      }
      extent.plain += kCallCost;
      extent.x0 = std::min(extent.x0, x0), extent.y0 = std::min(extent.y0, y0);
      extent.x1 = std::max(extent.x1, x1), extent.y1 = std::max(extent.y1, y1);
      countInBands(work, piece, shift);
    }
    work.pieces.push_back(piece);
  }
  return true;
}

// Whether the plain calls' work pays for compositing (see kCompositeMinWork).
bool worthCompositing(const StackExtent& e) {
  return e.plain >= kCompositeMinWork && e.plain >= (e.x1 - e.x0 + 1) * (e.y1 - e.y0 + 1) / 8;
}

// The streaming texture the bands are read into, as wide as the stack's
// extent; null when the renderer cannot give one or does not keep eight
// bits a channel.
SDL_Texture* bandTexture(SDL_Renderer* r, const StackExtent& e, int bandRows) {
  const int bw = static_cast<int>(e.x1 - e.x0 + 1);
  SDL_Texture* band = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, bw, bandRows);
  if (band == nullptr) return nullptr;
  if (SDL_SetTextureBlendMode(band, SDL_BLENDMODE_NONE) != 0 ||
      !eightBitChannels(r, static_cast<int>(e.x0), static_cast<int>(e.y0))) {
    SDL_DestroyTexture(band);
    return nullptr;
  }
  return band;
}

// A band's pixels as read back: rows y up to y + rows - 1, columns from
// `left`.
struct BandPixels {
  void* pixels;
  int pitch;
  int y, rows;
  long long left;
  // The pixel at (x, row) of the output.
  std::uint32_t* at(long long x, long long row) const {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + (row - y) * pitch) + (x - left);
  }
};

// One shape's blends on the rows it shares with the band: what its plain
// call would blend there. A ring's points of these rows are used up.
void blendPiece(const BandPixels& band, Piece& p, const StackShape& s, const std::vector<SDL_Point>& points) {
  const Blend blend = p.blend;
  const int from = std::max(p.top, band.y), to = std::min(p.bottom, band.y + band.rows - 1);
  switch (p.kind) {
    case StackShape::Rect:
      for (int row = from; row <= to; ++row) blendRow(band.at(p.left, row), p.right - p.left + 1, blend);
      break;
    case StackShape::Frame:
      // Top and bottom edges whole, the rows between at the two sides.
      for (int row = from; row <= to; ++row) {
        if (row == s.y || row == static_cast<long long>(s.y) + s.h - 1) {
          blendRow(band.at(p.left, row), p.right - p.left + 1, blend);
          continue;
        }
        if (s.x >= p.left) blendPixel(band.at(s.x, row), blend);
        const long long right = static_cast<long long>(s.x) + s.w - 1;
        if (right <= p.right) blendPixel(band.at(right, row), blend);
      }
      break;
    case StackShape::Disc:
      for (int row = from; row <= to; ++row) {
        long long x0 = 0, x1 = 0;
        if (!spanOn(s, row, x0, x1)) continue;
        x0 = std::max<long long>(x0, p.left), x1 = std::min<long long>(x1, p.right);
        if (x1 >= x0) blendRow(band.at(x0, row), x1 - x0 + 1, blend);
      }
      break;
    case StackShape::Cross:
      // The pixel above, the two beside and the one below, each where it
      // lies on the output (all four at the centre when r is 0).
      for (int row = from; row <= to; ++row) {
        const long long x = s.x, r = s.r;
        if (row == static_cast<long long>(s.y) - r && x >= p.left && x <= p.right) blendPixel(band.at(x, row), blend);
        if (row == s.y) {
          if (x - r >= p.left) blendPixel(band.at(x - r, row), blend);
          if (x + r <= p.right) blendPixel(band.at(x + r, row), blend);
        }
        if (row == static_cast<long long>(s.y) + r && x >= p.left && x <= p.right) blendPixel(band.at(x, row), blend);
      }
      break;
    case StackShape::Ring:
      for (; p.begin < p.end && points[p.begin].y <= to; ++p.begin) {
        const SDL_Point& q = points[p.begin];
        if (q.y >= from) blendPixel(band.at(q.x, q.y), blend);
      }
      break;
  }
}

// Band b of 2^shift rows: its pixels read back into the texture, every
// shape touching it blended there in the stack's order, and copied back
// unblended. False when the renderer refuses the lock, the read or the copy
// (the rows from the band's first on are then still to draw).
bool compositeBand(SDL_Renderer* r, SDL_Texture* texture, Scratch& work, const StackShape* shapes, std::size_t b,
                   int shift, int oh) {
  const int y = static_cast<int>(b) << shift;
  const int rows = std::min(1 << shift, oh - y);
  const long long left = work.bandLeft[b];
  const int cols = static_cast<int>(work.bandRight[b] - left + 1);
  const SDL_Rect inBand{0, 0, cols, rows}, onScreen{static_cast<int>(left), y, cols, rows};
  BandPixels band{nullptr, 0, y, rows, left};
  if (SDL_LockTexture(texture, &inBand, &band.pixels, &band.pitch) != 0) return false;
  if (SDL_RenderReadPixels(r, &onScreen, SDL_PIXELFORMAT_ARGB8888, band.pixels, band.pitch) != 0) {
    SDL_UnlockTexture(texture);
    return false;
  }
  for (std::size_t m = work.first[b]; m < work.first[b + 1]; ++m) {
    const std::size_t k = work.members[m];
    blendPiece(band, work.pieces[k], shapes[k], work.points);
  }
  SDL_UnlockTexture(texture);
  return SDL_RenderCopy(r, texture, &inBand, &onScreen) == 0;
}

// Composites the stack; false, with nothing drawn, when this renderer or
// stack is not one for it.
bool composite(SDL_Renderer* r, const StackShape* shapes, std::size_t count) {
  int ow = 0, oh = 0;
  if (!compositeTarget(r, ow, oh)) return false;
  Scratch& work = scratch();
  const int shift = bandShift(ow, oh);
  StackExtent extent{};
  if (!makePieces(shapes, count, ow, oh, shift, work, extent) || !worthCompositing(extent)) return false;
  listBands(work, shift);
  SDL_Texture* texture = bandTexture(r, extent, 1 << shift);
  if (texture == nullptr) return false;
  for (std::size_t b = 0; b + 1 < work.first.size(); ++b) {
    if (work.first[b] == work.first[b + 1]) continue;  // nothing here
    if (!compositeBand(r, texture, work, shapes, b, shift, oh)) {
      drawRowsFrom(r, shapes, count, static_cast<int>(b) << shift, ow, oh);
      break;
    }
  }
  SDL_DestroyTexture(texture);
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
