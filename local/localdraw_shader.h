#pragma once
// What local flight's software shaders share: the half-size streaming
// texture each of them keeps, and a sine over many lanes at once. Drawing
// sources only (this header uses SDL).
#include <SDL.h>

#include <cstdint>
#include <cstring>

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

// Destroys the rock shader's texture (part of releaseLocalShaderTextures).
void releaseRockShaderTexture();

// sin(x) for every lane, in place: the argument reduced by pi in four parts
// (exact products up to |x| of about 4e8), an odd polynomial on
// [-pi/2, pi/2] and the sign of the half turn. Within a few units in the
// last place of the C library's sine, the same on every processor, and
// written as straight lines over the lanes so the compiler can vectorise it.
__attribute__((always_inline)) inline void shaderSinLanes(double* v, int n) {
  constexpr double invPi = 0.318309886183790671537767526745;
  constexpr double magic = 6755399441055744.0;  // 1.5 x 2^52: adding it rounds to an integer
  constexpr double piA = 3.1415926218032836914, piB = 3.1786509424591713469e-08;
  constexpr double piC = 1.2246467864107188502e-16, piD = 1.2736634327021899816e-24;
  for (int i = 0; i < n; ++i) {
    const double x = v[i];
    const double kr = x * invPi + magic;
    std::uint64_t kbits;
    std::memcpy(&kbits, &kr, sizeof kbits);
    const double k = kr - magic;
    double r = x - k * piA;
    r = r - k * piB;
    r = r - k * piC;
    r = r - k * piD;
    const double s = r * r;
    double u = 2.72052416138529567917983e-15;
    u = u * s + -7.64292594113954471900203e-13;
    u = u * s + 1.60589370117277896211623e-10;
    u = u * s + -2.5052106814843123359368e-08;
    u = u * s + 2.75573192104428224777379e-06;
    u = u * s + -0.000198412698412046454654947;
    u = u * s + 0.00833333333333318056201922;
    u = u * s + -0.166666666666666657414808;
    double out = r + r * s * u;
    std::uint64_t obits;
    std::memcpy(&obits, &out, sizeof obits);
    obits ^= kbits << 63;  // an odd half turn flips the sign
    std::memcpy(&out, &obits, sizeof out);
    v[i] = out;
  }
}
