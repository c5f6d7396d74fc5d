// Rectangles, panels, bars and circles, read back from a software renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "sw_canvas.h"
#include "text/render2d.h"

using testing_text::Canvas;
using testing_text::Rgba;
using testing_text::rgba;

namespace {

constexpr SDL_Color kRenderOpaque{200, 40, 90, 255};
constexpr SDL_Color kRenderHalf{200, 200, 200, 128};
const Rgba kBlack{0, 0, 0, 255};

using RenderPixelSet = std::set<std::pair<int, int>>;

// Scans the canvas row by row and keeps the coordinates where Canvas::lit holds; as a sorted set,
// comparing it with an expected set ignores the order in which the shapes were drawn.
RenderPixelSet renderLitPixels(Canvas& c) {
  RenderPixelSet s;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.lit(x, y)) s.insert({x, y});
  return s;
}

}  // namespace

TEST(Palette, TenColoursInIndexOrder) {
  const SDL_Color expected[10] = {{12, 18, 34, 218},   {22, 30, 52, 230},  {84, 112, 150, 210},
                                  {214, 228, 238, 255}, {116, 136, 158, 255}, {82, 222, 246, 255},
                                  {245, 191, 78, 255},  {238, 88, 82, 255},  {90, 220, 132, 255},
                                  {186, 132, 248, 255}};
  // The static_assert fails the build if the palette's entry count changes, before the loop could
  // read past either array.
  static_assert(UI::P::count == 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(rgba(UI::P::all[i]), rgba(expected[i])) << "entry " << i;
  }
  EXPECT_EQ(rgba(UI::P::accent), rgba(UI::P::all[5]));
  EXPECT_EQ(rgba(UI::P::violet), rgba(UI::P::all[9]));
}

TEST(Primitives, FillAndStrokeCoverTheirPixelsAndKeepTheColour) {
  Canvas c(20, 20);
  // A rectangle at (2,3) of width 4 and height 5 covers columns 2 to 5 and rows 3 to 7, the
  // half-open ranges in the expected loops.
  UI::fillRect(c.r(), 2, 3, 4, 5, kRenderOpaque);
  EXPECT_EQ(c.drawColor(), rgba(kRenderOpaque));
  RenderPixelSet expected;
  for (int y = 3; y < 8; ++y)
    for (int x = 2; x < 6; ++x) expected.insert({x, y});
  EXPECT_EQ(renderLitPixels(c), expected);
  EXPECT_EQ(c.at(2, 3), rgba(kRenderOpaque));

  c.clear();
  // For width 5 and height 4 at (10,10), the outline is rows 10 and 13 and columns 10 and 14;
  // corners appear in both loops, and the set keeps them once.
  UI::strokeRect(c.r(), 10, 10, 5, 4, kRenderOpaque);
  expected.clear();
  for (int x = 10; x < 15; ++x) expected.insert({x, 10}), expected.insert({x, 13});
  for (int y = 10; y < 14; ++y) expected.insert({10, y}), expected.insert({14, y});
  EXPECT_EQ(renderLitPixels(c), expected);

  // UI::color only changes the draw colour, so the half-alpha colour can be read back without
  // drawing.
  UI::color(c.r(), kRenderHalf);
  EXPECT_EQ(c.drawColor(), rgba(kRenderHalf));
}

TEST(Primitives, PanelIsFillThenOutlineThenHighlightInsideTheTopEdge) {
  Canvas c(30, 20);
  // A 20 by 10 panel at (2,2) spans columns 2 to 21 and rows 2 to 11, and its highlight runs along
  // row 3 from column 3 to 20.
  UI::panel(c.r(), 2, 2, 20, 10);
  // The last colour used is the highlight's.
  EXPECT_EQ(c.drawColor(), (Rgba{128, 174, 210, 65}));

  // Reference pixels built from the parts, one layer each.
  Canvas ref(4, 4);
  // Each reference pixel is one colour blended over the layer before it on a black canvas,
  // matching the order in which the panel draws its layers.
  UI::fillRect(ref.r(), 0, 0, 4, 4, UI::P::panel);
  const Rgba body = ref.at(0, 0);
  UI::fillRect(ref.r(), 0, 0, 1, 1, UI::P::edge);
  const Rgba frame = ref.at(0, 0);
  UI::fillRect(ref.r(), 1, 1, 1, 1, {128, 174, 210, 65});
  const Rgba highlight = ref.at(1, 1);
  // If two layers blended to the same pixel, the checks below could not tell them apart.
  ASSERT_NE(body, frame);
  ASSERT_NE(body, highlight);

  EXPECT_EQ(c.at(10, 6), body);
  EXPECT_EQ(c.at(2, 2), frame);         // corner: outline only
  EXPECT_EQ(c.at(21, 2), frame);        // other top corner
  EXPECT_EQ(c.at(2, 3), frame);         // left edge, highlight row: outline only
  EXPECT_EQ(c.at(21, 3), frame);        // right edge likewise
  EXPECT_EQ(c.at(3, 3), highlight);     // first highlight pixel
  EXPECT_EQ(c.at(20, 3), highlight);    // last highlight pixel
  EXPECT_EQ(c.at(10, 4), body);         // one row below the highlight
  EXPECT_EQ(c.at(10, 11), frame);       // bottom edge
  EXPECT_EQ(c.at(1, 1), kBlack);
  EXPECT_EQ(c.at(22, 12), kBlack);
}

TEST(Primitives, BarFillsRoundedFractionFromTheLeft) {
  struct Case {
    double fraction;
    int width;
    int filled;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Filled columns are fraction times width, rounded and kept within 0 to width: 0.5 of 5 is 2.5
  // and fills 3, 0.09 of 5 is 0.45 and fills 0, 0.94 of 10 fills 9 and 0.95 fills 10. NaN and both
  // infinities fill nothing, as does a width of zero or less.
  const Case cases[] = {
      {0.5, 5, 3},   {0.1, 5, 1},  {0.09, 5, 0}, {0.0, 5, 0},  {-0.3, 5, 0}, {nan, 5, 0},
      {inf, 5, 0},   {-inf, 5, 0}, {1.0, 5, 5},  {7.5, 5, 5},  {0.7, 5, 4},  {0.5, 8, 4},
      {1.0 / 3.0, 9, 3}, {0.95, 10, 10}, {0.94, 10, 9}, {0.5, 0, 0}, {0.5, -4, 0},
  };
  const SDL_Color fill{0, 255, 0, 255};
  for (const Case& k : cases) {
    Canvas c(40, 12);
    // Each upper bar at fraction 0 is drawn like the lower one in every other respect, so any
    // pixel that differs between them shows where the fill was drawn.
    UI::bar(c.r(), 2, 1, k.width, 4, 0.0, fill);    // reference: background and outline
    UI::bar(c.r(), 2, 6, k.width, 4, k.fraction, fill);
    EXPECT_EQ(c.drawColor(), (Rgba{76, 96, 124, 220}));
    int filled = 0;
    for (int col = 0; col < k.width; ++col) {
      // Each filled column must change the outline rows as well as the inner row, because the
      // outline is drawn over the fill.
      for (int row : {0, 1, 3}) {  // outline row, inner row, bottom outline row
        const bool differs = c.at(2 + col, 1 + row) != c.at(2 + col, 6 + row);
        if (row == 1) {
          if (differs) ++filled;
        }
        EXPECT_EQ(differs, col < k.filled)
            << "fraction " << k.fraction << " width " << k.width << " col " << col << " row " << row;
      }
    }
    EXPECT_EQ(filled, k.filled) << "fraction " << k.fraction << " width " << k.width;
    if (k.width > 0) {
      EXPECT_EQ(c.at(2 + k.width, 7), kBlack);
    }
    // With nothing filled, the whole upper band must match the lower band pixel for pixel across
    // the full canvas width.
    if (k.filled == 0) {
      for (int row = 0; row < 5; ++row)
        for (int x = 0; x < c.width(); ++x)
          EXPECT_EQ(c.at(x, row), c.at(x, 5 + row)) << "fraction " << k.fraction << " width " << k.width;
    }
  }
}

TEST(Primitives, BarLayersBackgroundFillAndOutline) {
  Canvas c(20, 10);
  const SDL_Color fill{0, 255, 0, 255};
  // Half of width 10 fills columns 1 to 5, so column 8 shows only the background and column 10 is
  // the right-hand outline.
  UI::bar(c.r(), 1, 1, 10, 5, 0.5, fill);
  Canvas ref(4, 4);
  UI::fillRect(ref.r(), 0, 0, 4, 4, {8, 12, 22, 230});
  const Rgba background = ref.at(0, 0);
  UI::fillRect(ref.r(), 1, 1, 1, 1, {76, 96, 124, 220});
  const Rgba outlineOverBackground = ref.at(1, 1);
  EXPECT_EQ(c.at(3, 3), rgba(fill));        // opaque fill covers the background
  EXPECT_EQ(c.at(8, 3), background);        // right of the fill
  EXPECT_EQ(c.at(10, 3), outlineOverBackground);
  EXPECT_NE(c.at(1, 3), outlineOverBackground);  // outline over the fill
}

TEST(Primitives, FilledCircleSpansAndDegenerateRadius) {
  {
    Canvas c(9, 9);
    UI::fillCircle(c.r(), 4, 4, 1, kRenderOpaque);
    EXPECT_EQ(renderLitPixels(c), (RenderPixelSet{{4, 3}, {3, 4}, {4, 4}, {5, 4}, {4, 5}}));
    EXPECT_EQ(c.drawColor(), rgba(kRenderOpaque));
  }
  {
    // Rows of half-widths 0, 2, 2, 2, 0 (sqrt rounded half up).
    Canvas c(9, 9);
    // For radius 2, the half-width of each row is sqrt(4 - dy*dy) rounded. For dy = ±1 this is
    // sqrt(3) ≈ 1.73, which rounds to 2. For dy = ±2 it is 0, which leaves a single pixel.
    UI::fillCircle(c.r(), 4, 4, 2, kRenderOpaque);
    RenderPixelSet expected{{4, 2}, {4, 6}};
    for (int y = 3; y <= 5; ++y)
      for (int x = 2; x <= 6; ++x) expected.insert({x, y});
    EXPECT_EQ(renderLitPixels(c), expected);
  }
  // A radius of zero or below draws only the centre pixel, for both the filled and the outlined
  // circle.
  for (int radius : {0, -1, -50}) {
    Canvas c(9, 9);
    UI::fillCircle(c.r(), 3, 5, radius, kRenderOpaque);
    EXPECT_EQ(renderLitPixels(c), (RenderPixelSet{{3, 5}})) << radius;
    c.clear();
    UI::strokeCircle(c.r(), 3, 5, radius, kRenderOpaque);
    EXPECT_EQ(renderLitPixels(c), (RenderPixelSet{{3, 5}})) << radius;
  }
}

TEST(Primitives, CircleOutlineByMidpointRulePlotsRepeatedPointsAgain) {
  Canvas c(12, 12);
  UI::strokeCircle(c.r(), 5, 5, 1, kRenderHalf);
  EXPECT_EQ(renderLitPixels(c), (RenderPixelSet{{6, 5}, {4, 5}, {5, 6}, {5, 4}}));
  EXPECT_EQ(c.drawColor(), rgba(kRenderHalf));
  // Each of the four is plotted twice: stronger than one blended point.
  SDL_RenderDrawPoint(c.r(), 0, 0);
  Canvas twice(2, 2);
  // At this point the draw colour is the canvas's initial black, so this point leaves no visible
  // mark; only the two draws after UI::color blend.
  SDL_RenderDrawPoint(twice.r(), 0, 0);  // colour black on black: nothing
  UI::color(twice.r(), kRenderHalf);
  SDL_RenderDrawPoint(twice.r(), 0, 0);
  SDL_RenderDrawPoint(twice.r(), 0, 0);
  EXPECT_LT(c.at(0, 0).r, c.at(6, 5).r);
  EXPECT_EQ(c.at(6, 5), twice.at(0, 0));
  EXPECT_EQ(c.at(4, 5), c.at(5, 4));

  c.clear();
  UI::strokeCircle(c.r(), 5, 5, 2, kRenderOpaque);
  EXPECT_EQ(renderLitPixels(c), (RenderPixelSet{{7, 5}, {3, 5}, {5, 7}, {5, 3}, {7, 6}, {6, 7}, {4, 7}, {3, 6},
                                    {3, 4}, {4, 3}, {6, 3}, {7, 4}}));

  // A larger circle stays within its radius and is symmetric in all eight
  // octants.
  Canvas big(41, 41);
  // The checks below keep every pixel's squared distance from the centre in [196, 256). They also
  // require both the diagonal reflection (dx,dy) to (dy,dx) and the reflection dx to -dx to be
  // present. Together, these two reflections map each octant onto all eight.
  UI::strokeCircle(big.r(), 20, 20, 15, kRenderOpaque);
  const RenderPixelSet ring = renderLitPixels(big);
  for (const auto& [x, y] : ring) {
    const int dx = x - 20, dy = y - 20;
    EXPECT_LT(dx * dx + dy * dy, 16 * 16);
    EXPECT_GE(dx * dx + dy * dy, 14 * 14);
    EXPECT_TRUE(ring.count({20 + dy, 20 + dx})) << x << "," << y;
    EXPECT_TRUE(ring.count({20 - dx, 20 + dy})) << x << "," << y;
  }
  // The points on the axes at exactly 15 from the centre must be drawn.
  EXPECT_TRUE(ring.count({35, 20}));
  EXPECT_TRUE(ring.count({20, 5}));
}
