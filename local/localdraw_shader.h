#pragma once
// What local flight's software shaders share: putting their half-size texels
// on screen at twice their size (their sine and exponential over many lanes
// are in shade_lanes.h). Drawing sources only (this header uses SDL).
//
// A shader works on the texel grid of half the window's size: (w + 1) / 2 by
// (h + 1) / 2 texels, texel (j, i) standing for the pixels 2j, 2j + 1 of
// rows 2i, 2i + 1. The texels go to the screen filtered as a linear scaling
// by two would filter them: each pixel is 9/16 of its own texel, 3/16 of
// each of the two neighbours toward it (across and along) and 1/16 of the
// diagonal one, the texels beyond the shaded rectangle counting as its edge
// texel. The doubling is done here, a band of rows at a time, into one
// full-resolution strip texture that is copied without scaling: the
// renderer neither scales nor needs a whole-window texture (nor a scratch
// surface of the window's size for a scaled, blended copy).
#include <SDL.h>

#include <cstdint>

// Writes the texel rows [y0, y1) of the shaded rectangle's columns, row y
// at (y - y0) * pitchBytes bytes from `rows`, 32-bit ARGB, clear where
// nothing is drawn. The rows of a rectangle are asked for in order, each
// once.
using ShadeTexelRows = void (*)(const void* shader, int y0, int y1, std::uint32_t* rows, int pitchBytes);

// Shades the texel rectangle `texels` (within the w x h window's texel grid)
// through `shade` and draws it doubled, blended over what is on the screen.
// Only the bands that hold a texel that is not clear are copied, each cut to
// the columns that do. False, drawing nothing, when the strip texture cannot
// be made or locked; true otherwise (also when every texel is clear).
bool localDrawDoubled(SDL_Renderer* renderer, int w, int h, const SDL_Rect& texels, ShadeTexelRows shade,
                      const void* shader);
template <class Shade>
bool localDrawDoubled(SDL_Renderer* renderer, int w, int h, const SDL_Rect& texels, const Shade& shade) {
  return localDrawDoubled(
      renderer, w, h, texels,
      [](const void* s, int y0, int y1, std::uint32_t* rows, int pitchBytes) {
        (*static_cast<const Shade*>(s))(y0, y1, rows, pitchBytes);
      },
      &shade);
}

// Two texel rows doubled into one row of pixels: `near` is the texel row the
// pixel row lies in, `other` the neighbouring row toward it (the same row at
// the rectangle's edge); both hold n texels. Writes the 2n pixels of the
// row. `scratch` holds 8n + 8 values.
void localDoubleRow(const std::uint32_t* near, const std::uint32_t* other, int n, std::uint16_t* scratch,
                    std::uint32_t* out);

// Destroys the strip texture and frees the band rows (part of
// releaseLocalShaderTextures).
void releaseDoubledStrip();
// Frees the rock shader's working rows (part of releaseLocalShaderTextures).
void releaseRockShaderRows();
