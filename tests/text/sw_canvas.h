/*
 * Wraps an SDL software renderer around a 32-bit ARGB memory surface so tests can draw through r()
 * and read the pixels back. Canvas owns both, throws if either cannot be created, and starts them
 * cleared to opaque black. Pixel reads go through at, which flushes pending drawing first.
 */
#pragma once
// A software renderer drawing into a memory surface, for reading back the
// pixels that drawing produced. No window is involved.
#include <SDL.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace testing_text {

struct Rgba {
  std::uint8_t r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Rgba& o) const { return !(*this == o); }
};

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw std::runtime_error(std::string("surface: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) throw std::runtime_error(std::string("renderer: ") + SDL_GetError());
    // The game draws with alpha blending throughout.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    clear();
  }
  ~Canvas() {
    // The renderer goes before the surface it draws into.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  SDL_Renderer* r() const { return renderer_; }
  int width() const { return w_; }
  int height() const { return h_; }

  // Opaque black, with blending left as the game sets it.
  void clear() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderFlush(renderer_);
  }

  Rgba at(int x, int y) {
    SDL_RenderFlush(renderer_);
    // x and y must lie inside the canvas; rows step by pitch, not width times four, since rows may
    // be padded: y=2 with pitch 320 starts 640 bytes in.
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    std::uint32_t px = reinterpret_cast<const std::uint32_t*>(row)[x];
    Rgba c{};
    SDL_GetRGBA(px, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }

  bool lit(int x, int y) {
    const Rgba c = at(x, y);
    // Alpha is ignored, so a pixel drawn black reads as unlit.
    return c.r != 0 || c.g != 0 || c.b != 0;
  }

  int litCount() {
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) n += lit(x, y) ? 1 : 0;
    return n;
  }

  Rgba drawColor() const {
    Rgba c{};
    SDL_GetRenderDrawColor(renderer_, &c.r, &c.g, &c.b, &c.a);
    return c;
  }

 private:
  int w_, h_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

inline Rgba rgba(SDL_Color c) { return Rgba{c.r, c.g, c.b, c.a}; }

}  // namespace testing_text
