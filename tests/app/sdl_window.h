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

// Compares the colour channels (not alpha).
inline void expectRgb(SDL_Color c, uint8_t r, uint8_t g, uint8_t b) {
  EXPECT_EQ(c.r, r);
  EXPECT_EQ(c.g, g);
  EXPECT_EQ(c.b, b);
}
