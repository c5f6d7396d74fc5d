#pragma once
// A hidden window with a software renderer on SDL's dummy video driver, for
// tests that draw and read pixels back.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/media.h"

class SoftwareWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    media.window = SDL_CreateWindow("Vantorellis", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
    ASSERT_NE(media.window, nullptr) << SDL_GetError();
    media.renderer = SDL_CreateRenderer(media.window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(media.renderer, nullptr) << SDL_GetError();
    SDL_SetRenderDrawBlendMode(media.renderer, SDL_BLENDMODE_BLEND);  // as the program sets it
  }
  void TearDown() override { closeMedia(media); }

  // The colour of one pixel of what has been drawn (alpha 0 when it cannot be read).
  SDL_Color pixelAt(int x, int y) const {
    uint8_t px[4] = {};
    const SDL_Rect at{x, y, 1, 1};
    if (SDL_RenderReadPixels(media.renderer, &at, SDL_PIXELFORMAT_RGBA32, px, 4) != 0) return SDL_Color{0, 0, 0, 0};
    return SDL_Color{px[0], px[1], px[2], px[3]};
  }

  Media media;
};

// A translucent colour over an opaque one, as alpha blending gives it.
inline SDL_Color blendOver(SDL_Color top, SDL_Color under) {
  const auto ch = [&](uint8_t t, uint8_t u) { return static_cast<uint8_t>((t * top.a + u * (255 - top.a)) / 255); };
  return SDL_Color{ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), 255};
}

// Compares the colour channels (not alpha) within one step of rounding.
inline void expectNearRgb(SDL_Color c, SDL_Color want) {
  EXPECT_NEAR(c.r, want.r, 1);
  EXPECT_NEAR(c.g, want.g, 1);
  EXPECT_NEAR(c.b, want.b, 1);
}

// Compares the colour channels (not alpha).
inline void expectRgb(SDL_Color c, uint8_t r, uint8_t g, uint8_t b) {
  EXPECT_EQ(c.r, r);
  EXPECT_EQ(c.g, g);
  EXPECT_EQ(c.b, b);
}
