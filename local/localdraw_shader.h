#pragma once
// What local flight's software shaders share: the half-size streaming
// texture each of them keeps (their sine and exponential over many lanes are
// in shade_lanes.h). Drawing sources only (this header uses SDL).
#include <SDL.h>


// One shader's texture and what it was made for. Main thread only.
struct ShaderTexture {
  SDL_Texture* tex = nullptr;
  SDL_Renderer* renderer = nullptr;
  int w = 0, h = 0;

  // The texture for (renderer, tw, th), made anew when either changed: 32-bit
  // ARGB, streaming, alpha blending, linear scaling. Null when it cannot be
  // made; what was asked for is kept all the same, and a later call tries
  // again because there is no texture.
  SDL_Texture* get(SDL_Renderer* r, int tw, int th) {
    if (tex != nullptr && renderer == r && w == tw && h == th) return tex;
    if (tex != nullptr) SDL_DestroyTexture(tex);
    tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, tw, th);
    renderer = r;
    w = tw;
    h = th;
    if (tex == nullptr) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return tex;
  }

  void release() {
    if (tex != nullptr) SDL_DestroyTexture(tex);
    *this = ShaderTexture{};
  }
};

// Destroys the rock shader's texture and frees its working rows (part of
// releaseLocalShaderTextures).
void releaseRockShaderTexture();
