#pragma once
// The software renderer the drawing benchmarks draw on: a 1200x900 memory
// surface with the game's alpha blending.
#include <SDL.h>

namespace benchcanvas {

inline constexpr int kW = 1200;
inline constexpr int kH = 900;

struct Canvas {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  Canvas() { SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND); }
  ~Canvas() {
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  void flush() { SDL_RenderFlush(r); }
};

}  // namespace benchcanvas
