// The shaders' texels on screen at twice their size, doubled here and
// copied without scaling through one strip texture of full resolution, a
// band of rows at a time. The doubling weighs the texels as the renderer's
// linear scaling by two would (9:3:3:1 about each pixel, in whole numbers,
// truncated once), so the picture is the one a scaled copy of the half-size
// texels gives; the renderer only blends.
#include <algorithm>
#include <cstring>
#include <vector>

#include "local/localdraw.h"
#include "local/localdraw_shader.h"
#include "text/wide_build.h"

namespace {

// Texel rows a band: 64 pixel rows go to the screen at a time.
constexpr int kBandRows = 32;

// The strip texture and what it was made for. Main thread only.
struct StripTexture {
  SDL_Texture* tex = nullptr;
  SDL_Renderer* renderer = nullptr;
  int w = 0, h = 0;

  // The texture for (renderer, width, height), made anew when either
  // changed: 32-bit ARGB, streaming, alpha blending, copied pixel for pixel.
  // Null when it cannot be made; a later call tries again.
  SDL_Texture* get(SDL_Renderer* r, int width, int height) {
    if (tex != nullptr && renderer == r && w == width && h == height) return tex;
    release();
    tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (tex == nullptr) return nullptr;
    renderer = r, w = width, h = height;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    return tex;
  }
  void release() {
    if (tex != nullptr) SDL_DestroyTexture(tex);
    *this = StripTexture{};
  }
};

StripTexture strip;
// The texel rows of one band with the rectangle's row above and below it,
// and the doubling's scratch; grown to the widest rectangle. Main thread
// only.
std::vector<std::uint32_t> bandRows;
std::vector<std::uint16_t> doubleScratch;

// The texels that are not clear among `count` rows of n texels from `rows`:
// the first and last such row (indices) and the first and last column; false
// when every texel is clear.
bool contentBox(const std::uint32_t* rows, int n, int count, int& rowFirst, int& rowLast, int& colFirst,
                int& colLast) {
  rowFirst = count, rowLast = -1, colFirst = n, colLast = -1;
  for (int k = 0; k < count; ++k) {
    const std::uint32_t* row = rows + static_cast<std::size_t>(k) * static_cast<std::size_t>(n);
    int a = 0;
    while (a < n && row[a] == 0u) ++a;
    if (a == n) continue;
    int b = n - 1;
    while (row[b] == 0u) --b;
    rowFirst = std::min(rowFirst, k), rowLast = k;
    colFirst = std::min(colFirst, a), colLast = std::max(colLast, b);
  }
  return rowLast >= 0;
}

}  // namespace

WIDE_BUILD void localDoubleRow(const std::uint32_t* near, const std::uint32_t* other, int n, std::uint16_t* scratch,
                               std::uint32_t* out) {
  // Down the column first: v = 3 near + other per channel (at most 1020),
  // with the edge texels repeated one place beyond each end; then across:
  // pixel 2k is 3 v[k] + v[k - 1], pixel 2k + 1 is 3 v[k] + v[k + 1], over
  // 16 (at most 4080 before the shift: no channel runs into another). The
  // channels are bytes in memory whatever their order in a texel.
  const auto* __restrict a = reinterpret_cast<const std::uint8_t*>(near);
  const auto* __restrict b = reinterpret_cast<const std::uint8_t*>(other);
  std::uint16_t* __restrict v = scratch;
  const int m = 4 * n;
  for (int k = 0; k < m; ++k) v[4 + k] = static_cast<std::uint16_t>(3 * a[k] + b[k]);
  for (int c = 0; c < 4; ++c) v[c] = v[4 + c], v[m + 4 + c] = v[m + c];
  // The even pixels' channels go to the first half of what follows v, the
  // odd ones' to the second, and then each pair of texels out.
  std::uint8_t* __restrict even = reinterpret_cast<std::uint8_t*>(v + m + 8);
  std::uint8_t* __restrict odd = even + m;
  for (int k = 0; k < m; ++k) {
    const int mid = 3 * v[k + 4];
    even[k] = static_cast<std::uint8_t>((mid + v[k]) >> 4);
    odd[k] = static_cast<std::uint8_t>((mid + v[k + 8]) >> 4);
  }
  for (int j = 0; j < n; ++j) {
    std::memcpy(out + 2 * j, even + 4 * j, 4);
    std::memcpy(out + 2 * j + 1, odd + 4 * j, 4);
  }
}

bool localDrawDoubled(SDL_Renderer* renderer, int w, int h, const SDL_Rect& texels, ShadeTexelRows shade,
                      const void* shader) {
  if (renderer == nullptr || w < 1 || h < 1) return false;
  const int tw = (w + 1) / 2, th = (h + 1) / 2;
  const int x0 = std::max(texels.x, 0), y0 = std::max(texels.y, 0);
  const int x1 = std::min(texels.x + std::max(texels.w, 0), tw), y1 = std::min(texels.y + std::max(texels.h, 0), th);
  if (x1 <= x0 || y1 <= y0) return false;
  SDL_Texture* tex = strip.get(renderer, 2 * tw, 2 * kBandRows);
  if (tex == nullptr) return false;

  const int n = x1 - x0;
  const std::size_t rowLength = static_cast<std::size_t>(n);
  if (bandRows.size() < rowLength * (kBandRows + 2)) bandRows.resize(rowLength * (kBandRows + 2));
  if (doubleScratch.size() < 8 * rowLength + 8) doubleScratch.resize(8 * rowLength + 8);
  std::uint32_t* const buffer = bandRows.data();
  const auto row = [&](int k) { return buffer + static_cast<std::size_t>(k) * rowLength; };
  const int pitch = n * 4;

  // Band [b, e): row 0 of the buffer holds texel row b - 1, rows 1..e - b
  // the band, row e - b + 1 texel row e; beyond the rectangle its edge row.
  int b = y0, e = std::min(y0 + kBandRows, y1);
  shade(shader, y0, std::min(e + 1, y1), row(1), pitch);
  std::memcpy(row(0), row(1), static_cast<std::size_t>(pitch));
  bool drew = false;
  for (;;) {
    const int rows = e - b;
    if (e >= y1) std::memcpy(row(rows + 1), row(rows), static_cast<std::size_t>(pitch));
    int rowFirst, rowLast, colFirst, colLast;
    if (contentBox(buffer, n, rows + 2, rowFirst, rowLast, colFirst, colLast)) {
      // The texel rows whose pixel rows may not be clear (a pixel row mixes
      // its texel row with the next one toward it), and the texel columns
      // likewise; beyond them every pixel is clear and adds nothing.
      const int iFirst = std::max(b, b - 1 + rowFirst - 1), iLast = std::min(e - 1, b - 1 + rowLast + 1);
      const int jFirst = std::max(0, colFirst - 1), jLast = std::min(n - 1, colLast + 1);
      const int outW = 2 * (jLast - jFirst + 1), outH = 2 * (iLast - iFirst + 1);
      const SDL_Rect area{0, 0, outW, outH};
      void* pixels = nullptr;
      int outPitch = 0;
      if (SDL_LockTexture(tex, &area, &pixels, &outPitch) != 0) return drew;  // a band may have gone already
      for (int y = 0; y < outH; ++y) {
        const int i = iFirst + y / 2;  // the texel row of pixel row 2 iFirst + y
        const std::uint32_t* near = row(i - b + 1) + jFirst;
        const std::uint32_t* other = row(y % 2 == 0 ? i - b : i - b + 2) + jFirst;
        localDoubleRow(near, other, jLast - jFirst + 1, doubleScratch.data(),
                       reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                        static_cast<std::ptrdiff_t>(y) * outPitch));
      }
      SDL_UnlockTexture(tex);
      const SDL_Rect dst{2 * (x0 + jFirst), 2 * iFirst, outW, outH};
      SDL_RenderCopy(renderer, tex, &area, &dst);
      drew = true;
    }
    if (e >= y1) break;
    // The next band keeps this one's last row and the row below it.
    std::memmove(row(0), row(rows), 2 * static_cast<std::size_t>(pitch));
    b = e, e = std::min(b + kBandRows, y1);
    if (b + 1 < std::min(e + 1, y1)) shade(shader, b + 1, std::min(e + 1, y1), row(2), pitch);
  }
  return true;
}

void releaseDoubledStrip() {
  strip.release();
  std::vector<std::uint32_t>().swap(bandRows);
  std::vector<std::uint16_t>().swap(doubleScratch);
}
