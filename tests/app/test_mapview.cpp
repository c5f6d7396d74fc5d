// The map camera, its projection, the star rule, picking and the markers.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "app/mapview.h"
#include "game/game.h"
#include "local/camera.h"
#include "sdl_window.h"
#include "world/element.h"
#include "world/market.h"

namespace {

// Zero yaw and zero pitch make the projection a plain scale and shift, so the tests can work out
// screen positions by hand; every other View3D field keeps its default.
View3D flatView(double zoom) {
  View3D v;
  v.yaw = 0.0;
  v.pitch = 0.0;
  v.zoom = zoom;
  return v;
}

// A game of a few stars placed by hand on the z = 0 plane; no player ship.
Game handWorld(const std::vector<std::array<double, 3>>& positions) {
  // Gives every star the colour (200, 100, 50), which the pixel tests expect to find at the glyph.
  // Markets, factions, knowledge and agents stay empty.
  Game g;
  for (const auto& p : positions) {
    ClusterStar s;
    s.x = p[0];
    s.y = p[1];
    s.z = p[2];
    s.colorR = 200, s.colorG = 100, s.colorB = 50;
    g.cluster.stars.push_back(s);
  }
  return g;
}

}  // namespace

// The expected values show that the flat projection centres on the integer half of the window, so
// 1201 centres at 600 and 601 at 300. The fractional result is then cut toward zero: for 801 by
// 601 and y 0.25, 300 - 0.25 = 299.75 gives 299.
TEST(Projection, OrthographicTruncatesTowardZeroAroundIntegerHalves) {
  struct Case {
    double x, y, z;
    int w, h;
    int sx, sy;
    double depth;
  };
  // Flat view: screen = (w/2 + zoom dx, h/2 - zoom dy), depth = dz.
  const std::vector<Case> cases = {
      {0, 0, 0, 1200, 900, 600, 450, 0},
      {-0.3, 0, 0, 1201, 901, 599, 450, 0},      // 600 - 0.3 = 599.7 -> 599
      {-700, 0, 0, 801, 601, -300, 300, 0},      // negative screen x
      {-700.5, 0.25, 0, 801, 601, -300, 299, 0}, // -300.5 truncates toward zero
      {0, 0, 7.5, 100, 100, 50, 50, 7.5},
      {0, 400.9, 0, 101, 101, 50, -350, 0},      // 50 - 400.9 = -350.9 -> -350
  };
  const View3D v = flatView(1.0);
  const CameraBasis c = mapCameraBasis(v);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.x);
    const ScreenPoint p = projectPointWithBasis(k.x, k.y, k.z, k.w, k.h, v, c);
    EXPECT_EQ(p.x, k.sx);
    EXPECT_EQ(p.y, k.sy);
    EXPECT_DOUBLE_EQ(p.depth, k.depth);
  }
  // A turned view: yaw 90 degrees maps +y to the screen's left.
  View3D turned = flatView(10.0);
  turned.yaw = M_PI / 2;
  // Zoom 10 on a 200-pixel window: +y lands 10 pixels left of the centre, 100 - 10 = 90.
  const ScreenPoint q = projectPointWithBasis(0, 1, 0, 200, 200, turned, mapCameraBasis(turned));
  EXPECT_EQ(q.x, 90);
  // Non-finite points are flagged, huge ones clamped.
  EXPECT_FALSE(projectPointWithBasis(NAN, 0, 0, 200, 200, v, c).finite);
  // 1e300 would overflow an int; the expected screen x is the clamp value 1000000.
  EXPECT_EQ(projectPointWithBasis(1e300, 0, 0, 200, 200, v, c).x, 1000000);
}

TEST(Projection, PerspectiveNearPlaneAndShipBasis) {
  View3D v = flatView(1.0);
  v.perspective = true;
  const double f[3] = {0, 0, 1}, u[3] = {0, 1, 0};
  // Forward (0, 0, 1) crossed with up (0, 1, 0) is (-1, 0, 0), which the next check expects as the
  // right axis.
  const CameraBasis c = shipCameraBasis(f, u);
  EXPECT_DOUBLE_EQ(c.right[0], -1.0);  // forward x up
  // At depth 0.5 the point is flagged as behind the near plane and is placed at the window centre,
  // 100 and 50.
  const ScreenPoint on = projectPointWithBasis(0, 0, 0.5, 201, 101, v, c);
  EXPECT_TRUE(on.behind);
  EXPECT_EQ(on.x, 100);
  EXPECT_EQ(on.y, 50);
  // Unlike the flat cases, the expected perspective results use the fractional centre 100.5 and
  // 50.5 before cutting toward zero.
  const ScreenPoint in = projectPointWithBasis(0, 1, 8, 201, 101, v, c);
  EXPECT_FALSE(in.behind);
  EXPECT_EQ(in.x, 100);             // 100.5 truncated
  EXPECT_EQ(in.y, -49);  // 50.5 - 800/8 = -49.5 -> -49
  // Fallbacks: no forward gives +z; up parallel to forward uses a helper axis.
  const double zero[3] = {0, 0, 0}, fx[3] = {2, 0, 0};
  // A zero-length forward falls back to +z. Up parallel to forward, here both (2, 0, 0), still
  // yields a unit up of (0, 1, 0).
  EXPECT_DOUBLE_EQ(shipCameraBasis(zero, u).forward[2], 1.0);
  const CameraBasis par = shipCameraBasis(fx, fx);
  EXPECT_DOUBLE_EQ(par.up[1], 1.0);
}

// Zoom 0 and zoom 0.001 must pan alike, so the pan divides by a zoom held at no less than 0.001: 3
// / 0.001 = 3000.
TEST(Camera, PanBelowTinyZoomAndHeldKeysTurnWithoutLimit) {
  View3D a = flatView(0.0), b = flatView(0.001);
  panView(a, 3.0, -2.0);
  panView(b, 3.0, -2.0);
  EXPECT_DOUBLE_EQ(a.x, b.x);
  EXPECT_DOUBLE_EQ(a.y, b.y);
  EXPECT_DOUBLE_EQ(a.x, 3000.0);
  // Indexed by SDL scancode, where 7 is D and 27 is X.
  std::vector<uint8_t> keys(512, 0);
  keys[7] = 1;   // D
  keys[27] = 1;  // X
  View3D v;
  // 100 steps of 0.05 s make 5 s. That is 9.0 rad of yaw (1.8 rad/s) and -6.75 rad of pitch (1.35
  // rad/s) from the default 0.62 and 0.52. Pitch ends far past -pi/2, so no clamp is expected.
  for (int i = 0; i < 100; ++i) updateCameraRotation(v, keys.data(), 0.05);
  EXPECT_NEAR(v.yaw, 0.62 + 9.0, 1e-9);
  EXPECT_NEAR(v.pitch, 0.52 - 6.75, 1e-9);
}

TEST(StarRule, CullingEdgesAndTheZoomSwitch) {
  Game g = handWorld({{0, 0, 0}});
  const View3D v = flatView(4.2);
  // On a 200 by 100 window a glyph stays drawn up to 4 pixels beyond each edge: -4 and 204 are
  // drawn, -5 and 205 are not, and likewise 105 in y.
  for (auto [x, y, drawn] : std::vector<std::tuple<int, int, bool>>{
           {-4, 10, true}, {-5, 10, false}, {204, 10, true}, {205, 10, false}, {10, -4, true}, {10, 105, false}}) {
    ScreenPoint p;
    p.x = x, p.y = y;
    EXPECT_EQ(starGlyphRule(g, 0, p, 200, 100, v, 0).visible, drawn) << x << "," << y;
  }
  Game far = handWorld({{16, 0, 0}});
  ScreenPoint p;
  p.x = 50, p.y = 50;
  // A star 16 units from the camera shows as the size-2 dot up to zoom 100 and is dropped just
  // above it.
  EXPECT_TRUE(starGlyphRule(far, 0, p, 200, 100, flatView(100.0), 0).visible);
  EXPECT_EQ(starGlyphRule(far, 0, p, 200, 100, flatView(100.0), 0).size, 2);
  EXPECT_FALSE(starGlyphRule(far, 0, p, 200, 100, flatView(100.01), 0).visible);
  // Close up a near star grows: base 2 at zoom 150, radius 1 -> 2 * (1 + 2 * 1.4) = 7.6 -> 7.
  Game near = handWorld({{1, 0, 0}});
  EXPECT_EQ(starGlyphRule(near, 0, p, 200, 100, flatView(150.0), 0).size, 7);
  EXPECT_EQ(starGlyphRule(near, 0, p, 200, 100, flatView(300.0), 0).size, 24);
}

TEST(StarRule, BrightnessFloorFromDepth97AndAHalf) {
  Game g = handWorld({{0, 0, 0}});
  const View3D v = flatView(4.2);
  ScreenPoint p;
  p.x = 10, p.y = 10;
  p.depth = 97.5;
  // Same star, same point: only the depth differs, so any change in alpha comes from the depth
  // term.
  const uint8_t a975 = starGlyphRule(g, 0, p, 200, 100, v, 0).a;
  p.depth = -400.0;
  EXPECT_EQ(starGlyphRule(g, 0, p, 200, 100, v, 0).a, a975);
  p.depth = 0.0;
  // The glow term at time 0, where sin is 0, giving 0.62. Full alpha is 55 * 0.62 + 55 = 89.1, cut
  // to 89; the floor is a quarter of that, 22.275, cut to 22.
  const double gl = 0.62 + 0.38 * std::sin(0.0);
  EXPECT_EQ(starGlyphRule(g, 0, p, 200, 100, v, 0).a, static_cast<uint8_t>(55.0 * gl + 55.0));
  EXPECT_EQ(a975, static_cast<uint8_t>(0.25 * (55.0 * gl + 55.0)));
}

TEST(Colours, MarketFactionAndAgentColours) {
  Market m;
  // Fe alone is priced at its reference; every other element stays at 0.
  m.prices.assign(elementCount(), 0.0);
  const int fe = elementIndex("Fe");
  m.prices[static_cast<std::size_t>(fe)] = marketReferencePrice(fe);
  uint8_t r, g, b;
  marketColor(m, fe, r, g, b);
  EXPECT_EQ(r, 148);
  EXPECT_EQ(g, 181);
  EXPECT_EQ(b, 156);
  marketColor(m, 0, r, g, b);  // price 0: cheap teal
  EXPECT_EQ(r, 85);
  EXPECT_EQ(g, 216);
  EXPECT_EQ(b, 206);
  // Element indices outside the table, -1 and 9999, fall back to the market-wide pressure.
  EXPECT_DOUBLE_EQ(marketPressureForElement(m, -1), m.pricePressure());
  EXPECT_DOUBLE_EQ(marketPressureForElement(m, 9999), m.pricePressure());
  Game game;
  // Owner -1 gives the grey (100, 110, 130), the same grey the star rule uses for a known unowned
  // star.
  factionColor(game, -1, r, g, b);
  EXPECT_EQ(r, 100);
  EXPECT_EQ(g, 110);
  EXPECT_EQ(b, 130);
  Market flat;
  flat.prices.assign(5, 0.0);
  // With all prices equal, both searches settle on index 0, and an empty market also returns 0.
  EXPECT_EQ(strongestShortage(flat), 0);
  EXPECT_EQ(strongestSurplus(flat), 0);
  EXPECT_EQ(strongestShortage(Market{}), 0);
}

TEST(Picking, TwelvePixelBoundTiesAndNoStars) {
  // Flat view at zoom 1 on a 200 x 100 window: star (dx, dy, dz) sits at (100 + dx, 50 - dy), depth dz.
  Game g = handWorld({{0, 0, 0}, {30, 0, 0}, {30, 0, 0}, {-30, 0, 100}});
  const View3D v = flatView(1.0);
  // The pick score is the squared pixel distance plus 0.08 times depth, and a star is taken only
  // when the score is below 144. Here 11 pixels away gives 121.
  EXPECT_EQ(nearestStar(g, 111, 50, 200, 100, v), 0);
  EXPECT_EQ(nearestStar(g, 112, 50, 200, 100, v), -1);   // score exactly 144
  // Stars 1 and 2 both project to (130, 50), 2 pixels away; the lower index wins.
  EXPECT_EQ(nearestStar(g, 130, 52, 200, 100, v), 1);    // tie: lower index
  EXPECT_EQ(nearestStar(g, 80, 56, 200, 100, v), -1);    // 136 + 0.08 * depth 100 = 144
  // One pixel closer in y: 100 + 25 + 8 = 133, under 144.
  EXPECT_EQ(nearestStar(g, 80, 55, 200, 100, v), 3);
  EXPECT_EQ(nearestStar(Game{}, 0, 0, 200, 100, v), -1);
  // handWorld adds no agents, so no agent can be picked.
  EXPECT_EQ(nearestAgent(g, 100, 50, 200, 100, v), -1);
  EXPECT_EQ(nextVisibleAgent(Game{}, 5), -1);
}

TEST(Picking, OnlyVisibleShipsAndTheNextVisibleAgent) {
  Game g;
  g.seed = 3;
  // The seeded world must contain a player plus at least one agent the player cannot see, as the
  // checks below assert.
  g.init(120, 1);
  ASSERT_TRUE(g.validAgent(g.playerAgent));
  // Starts below zero, at the player and past the end of the agent list must all yield a visible
  // agent.
  for (int start : {-7, -1, 0, g.playerAgent, static_cast<int>(g.agents.size()) + 4}) {
    const int next = nextVisibleAgent(g, start);
    ASSERT_GE(next, 0);
    EXPECT_TRUE(g.playerCanSeeAgent(next));
  }
  const View3D v = flatView(4.2);
  int hidden = -1;
  for (int i = 0; i < static_cast<int>(g.agents.size()); ++i)
    if (!g.playerCanSeeAgent(i)) hidden = i;
  ASSERT_GE(hidden, 0);
  // Centres the camera on the hidden ship so that it projects onto the window centre (100, 50),
  // where the pick below clicks.
  View3D onHidden = v;
  onHidden.x = g.agents[hidden].ship.x;
  onHidden.y = g.agents[hidden].ship.y;
  onHidden.z = g.agents[hidden].ship.z;
  const int picked = nearestAgent(g, 100, 50, 200, 100, onHidden);
  EXPECT_NE(picked, hidden);
  // Only exact role text counts. A shortened word and a different case count nothing, while
  // "player" counts the one player.
  EXPECT_EQ(countAgentsOfType(g, "militar"), 0);
  EXPECT_EQ(countAgentsOfType(g, "PLAYER"), 0);
  EXPECT_EQ(countAgentsOfType(g, "player"), 1);
}

using MapPixels = SoftwareWindow;

TEST_F(MapPixels, GlyphSizesDrawTheirShapes) {
  // Clears to opaque black so that any pixel a glyph leaves alone reads (0, 0, 0).
  const auto night = [&] {
    SDL_SetRenderDrawColor(media.renderer, 0, 0, 0, 255);
    SDL_RenderClear(media.renderer);
  };
  night();
  // Size 2 fills a 2-by-2 square starting at x - size / 2, which covers 49 and 50 but not 48 or
  // 51.
  drawStarGlyph(media.renderer, 50, 50, 2, 200, 100, 50, 255);
  expectRgb(pixelAt(49, 49), 200, 100, 50);
  expectRgb(pixelAt(50, 50), 200, 100, 50);
  expectRgb(pixelAt(51, 50), 0, 0, 0);
  expectRgb(pixelAt(48, 50), 0, 0, 0);
  night();
  drawStarGlyph(media.renderer, 50, 50, 4, 200, 100, 50, 255);
  // Sizes 3 and 4 add four points at distance size drawn at half alpha, 255 / 2 = 127, blended
  // over black.
  expectNearRgb(pixelAt(54, 50), blendOver(SDL_Color{200, 100, 50, 127}, SDL_Color{0, 0, 0, 255}));
  expectNearRgb(pixelAt(50, 46), blendOver(SDL_Color{200, 100, 50, 127}, SDL_Color{0, 0, 0, 255}));
  expectRgb(pixelAt(53, 50), 0, 0, 0);
  night();
  drawStarGlyph(media.renderer, 50, 50, 6, 200, 100, 50, 255);
  // From size 5 up, the glyph is a disc of radius size / 2.
  expectRgb(pixelAt(53, 50), 200, 100, 50);  // core radius 3
  expectRgb(pixelAt(54, 50), 0, 0, 0);
  night();
  drawStarGlyph(media.renderer, 50, 50, 8, 200, 100, 50, 255);
  expectRgb(pixelAt(54, 50), 200, 100, 50);  // core radius 4
  // Above size 7 a halo disc of radius size is drawn at a third of the alpha, 85, so x 58 is halo
  // and 59 is background.
  expectNearRgb(pixelAt(58, 50), blendOver(SDL_Color{200, 100, 50, 85}, SDL_Color{0, 0, 0, 255}));
  expectRgb(pixelAt(59, 50), 0, 0, 0);
}

TEST_F(MapPixels, StarMarkerAndSelectionRingAtTheProjectedStar) {
  Game g = handWorld({{10, 5, 0}});
  SDL_SetRenderDrawColor(media.renderer, 3, 5, 14, 255);
  SDL_RenderClear(media.renderer);
  View3D v = flatView(4.0);
  MapFrameInput in;
  in.view = &v;
  in.selectedStar = 0;
  in.w = 320;
  in.h = 200;
  // The background (3, 5, 14) makes glyph blending and untouched pixels tell apart from black.
  drawMapLayers(media.renderer, g, in);
  // (10, 5, 0) at zoom 4: (160 + 40, 100 - 20).
  const ScreenPoint p = projectPointWithBasis(10, 5, 0, 320, 200, v, mapCameraBasis(v));
  ASSERT_EQ(p.x, 200);
  ASSERT_EQ(p.y, 80);
  // The glyph's alpha comes from the same rule the map uses, so the blend expected at the star
  // pixel follows whatever depth and glow give.
  const uint8_t a = starGlyphRule(g, 0, p, 320, 200, v, 0).a;
  expectNearRgb(pixelAt(200, 80), blendOver(SDL_Color{200, 100, 50, a}, SDL_Color{3, 5, 14, 255}));
  // The selection ring is a 13-pixel outline starting 6 pixels up and left of the star, so its
  // corners are at 194 and 206.
  expectRgb(pixelAt(194, 74), 255, 255, 255);  // the ring's corner
  expectRgb(pixelAt(206, 86), 255, 255, 255);
  // Between the small glyph and the ring the background must show through.
  expectRgb(pixelAt(197, 80), 3, 5, 14);
}

TEST(Projection, LocalFrameCamera) {
  const double pos[3] = {1, 2, 3}, f[3] = {0, 0, 2}, u[3] = {0, 3, 0};
  // The true flag asks for the overlay form: flat, with the given zoom 0.8 and an unturned basis.
  const LocalCamera overlay = localFrameCamera(pos, f, u, true, 0.8, 0.6, 1200);
  EXPECT_FALSE(overlay.view.perspective);
  EXPECT_DOUBLE_EQ(overlay.view.zoom, 0.8);
  EXPECT_DOUBLE_EQ(overlay.basis.cosYaw, 1.0);
  const LocalCamera view = localFrameCamera(pos, f, u, false, 0.8, 0.6, 1200);
  EXPECT_TRUE(view.view.perspective);
  // In the perspective form, focal is 0.6 times the width 1200 = 720. The camera takes the
  // position's z, and the basis vectors come out normalised.
  EXPECT_DOUBLE_EQ(view.view.focal, 720.0);
  EXPECT_DOUBLE_EQ(view.view.z, 3.0);
  EXPECT_DOUBLE_EQ(view.basis.forward[2], 1.0);
  EXPECT_DOUBLE_EQ(view.basis.up[1], 1.0);
}

namespace {

// The seed world with the player's star made large, industrious and known.
struct DockedWorld {
  // Seeded so that the player starts docked at a star, which the test asserts.
  Game g;
  int here = -1;
  DockedWorld() {
    g.seed = 5;
    g.init(150, 1);
    here = g.agents[static_cast<std::size_t>(g.playerAgent)].star;
    // Industry 2 exceeds the 1.7 threshold for the size-4 glyph. Radius 4 drives the close-up
    // growth, and defense 1 keeps the narrow owner square.
    ClusterStar& st = g.cluster.stars[static_cast<std::size_t>(here)];
    st.industry = 2.0;
    st.radius = 4.0;
    st.defense = 1.0;
    // Sized to the star count so that know() can index any star.
    g.playerKnowledge.resize(static_cast<std::size_t>(g.starCount()));
  }
  // Marks a star's owner as known to the player as of the current game time.
  void know(int star, int owner) {
    g.playerKnowledge[static_cast<std::size_t>(star)].known = true;
    g.playerKnowledge[static_cast<std::size_t>(star)].owner = owner;
    g.playerKnowledge[static_cast<std::size_t>(star)].time = g.time;
  }
};

}  // namespace

TEST(StarRule, TheFiveClassesAndTheCloseUpExample) {
  DockedWorld w;
  const Game& g = w.g;
  ASSERT_TRUE(g.playerAtStar(w.here));
  const int fe = elementIndex("Fe");
  ScreenPoint p;
  p.x = 50, p.y = 50;
  const View3D v = flatView(4.2);
  uint8_t mr, mg, mb;
  // The docked star's expected glyph colour is its market colour for the chosen element.
  marketColor(g.markets[static_cast<std::size_t>(w.here)], fe, mr, mg, mb);

  // Here, owner known as a faction: size 4 (industry above 1.7), market colour, owner square alpha 170.
  w.know(w.here, 0);
  ASSERT_TRUE(g.playerKnowsOwner(w.here));
  const int owner = g.playerKnownOwner(w.here);
  ASSERT_GE(owner, 0);
  StarGlyph s = starGlyphRule(g, w.here, p, 200, 100, v, fe);
  // The owner square is 5 pixels wide at this zoom.
  EXPECT_EQ(s.size, 4);
  EXPECT_EQ(std::tie(s.r, s.g, s.b), std::tie(mr, mg, mb));
  ASSERT_TRUE(s.square);
  EXPECT_EQ(s.squareA, 170);
  EXPECT_EQ(s.squareSide, 5);
  EXPECT_EQ(s.squareR, static_cast<uint8_t>(g.factions[static_cast<std::size_t>(owner)].colorR));
  // Changing the element recolours the docked star.
  uint8_t hr, hg, hb;
  marketColor(g.markets[static_cast<std::size_t>(w.here)], 0, hr, hg, hb);
  const StarGlyph h = starGlyphRule(g, w.here, p, 200, 100, v, 0);
  EXPECT_EQ(std::tie(h.r, h.g, h.b), std::tie(hr, hg, hb));

  // Close up at zoom 300: base 4, size min(60, trunc(4 * (1 + 8 * 1.8))) = 60.
  s = starGlyphRule(g, w.here, p, 200, 100, flatView(300.0), fe);
  EXPECT_EQ(s.size, 60);
  EXPECT_EQ(std::tie(s.r, s.g, s.b),
            std::tie(g.cluster.stars[w.here].colorR, g.cluster.stars[w.here].colorG, g.cluster.stars[w.here].colorB));
  EXPECT_EQ(s.squareSide, 128);
  EXPECT_EQ(s.squareX, 50 - 64);
  ASSERT_TRUE(s.marketSquare);
  EXPECT_EQ(s.marketSide, 140);
  EXPECT_EQ(s.marketX, 50 - 10 - 60);

  // A defended docked star gets the wide square.
  w.g.cluster.stars[static_cast<std::size_t>(w.here)].defense = 6.0;
  s = starGlyphRule(g, w.here, p, 200, 100, v, fe);
  EXPECT_EQ(std::tie(s.squareSide, s.squareX), std::make_tuple(6, 47));

  // Elsewhere, known: size 3 in the owner colour, square alpha 75; unknown: size 2 in the star colour.
  int other = -1;
  // Looks for a star other than the dock whose owner the player does not yet know.
  for (int i = 0; i < g.starCount() && other < 0; ++i)
    if (i != w.here && !g.playerKnowsOwner(i)) other = i;
  ASSERT_GE(other, 0);
  s = starGlyphRule(g, other, p, 200, 100, v, fe);
  EXPECT_EQ(s.size, 2);
  EXPECT_FALSE(s.square);
  EXPECT_EQ(s.r, g.cluster.stars[other].colorR);
  // An unowned star whose owner the player knows: grey glyph and square.
  w.know(other, -1);
  s = starGlyphRule(g, other, p, 200, 100, v, fe);
  EXPECT_EQ(s.size, 3);
  EXPECT_EQ(std::tie(s.r, s.g, s.b), std::make_tuple(100, 110, 130));
  EXPECT_EQ(std::tie(s.squareR, s.squareG, s.squareB, s.squareA), std::make_tuple(100, 110, 130, 75));
}

TEST_F(MapPixels, ARouteWithoutNextHopsGoesStraightToTheTarget) {
  // Three stars on a line; the route table is empty, so after the first leg
  // one segment runs from the destination to the journey target.
  Game g = handWorld({{0, 0, 0}, {20, 0, 0}, {40, 20, 0}});
  // The ship sits at the origin, the same place as star 0.
  Ship ship("Hauler", 0, 0, 0, 0.1, -1);
  ship.inTransit = true;
  ship.destination = 1;
  Agent a("trader", ship);
  a.journeyTarget = 2;
  g.agents.push_back(a);
  SDL_SetRenderDrawColor(media.renderer, 0, 0, 0, 255);
  SDL_RenderClear(media.renderer);
  const View3D v = flatView(2.0);
  SDL_SetRenderDrawColor(media.renderer, 230, 210, 90, 255);
  // The route is drawn in the renderer's current colour, so the colour set just before is what the
  // checks look for.
  drawRouteLine(media.renderer, g, 0, 320, 200, v, mapCameraBasis(v));
  // Ship (160, 100) to star 1 (200, 100), then to star 2 (240, 60).
  expectRgb(pixelAt(180, 100), 230, 210, 90);
  expectRgb(pixelAt(220, 80), 230, 210, 90);
  expectRgb(pixelAt(180, 80), 0, 0, 0);
  // Not in transit: nothing.
  g.agents[0].ship.inTransit = false;
  SDL_SetRenderDrawColor(media.renderer, 0, 0, 0, 255);
  SDL_RenderClear(media.renderer);
  SDL_SetRenderDrawColor(media.renderer, 230, 210, 90, 255);
  drawRouteLine(media.renderer, g, 0, 320, 200, v, mapCameraBasis(v));
  expectRgb(pixelAt(180, 100), 0, 0, 0);
}

TEST_F(MapPixels, ShipMarkersByRoleAndSelection) {
  Agent mil("military", Ship("Lance", 0, 0, 0, 0.1, -1));
  Agent sel("trader", Ship("Tub", 0, 0, 0, 0.1, -1));
  Agent own("trader", Ship("Mine", 0, 0, 0, 0.1, -1));
  own.playerSide = true;
  for (auto [agent, selected, r, g, b] : std::vector<std::tuple<Agent*, bool, int, int, int>>{
           {&mil, false, 255, 88, 78}, {&sel, true, 255, 220, 80}, {&own, false, 255, 240, 130}}) {
    SDL_SetRenderDrawColor(media.renderer, 0, 0, 0, 255);
    SDL_RenderClear(media.renderer);
    // setAgentColor only sets the draw colour; plotting one point reads that colour back.
    setAgentColor(media.renderer, *agent, selected);
    SDL_RenderDrawPoint(media.renderer, 3, 3);
    expectRgb(pixelAt(3, 3), static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
  }
}

// ---- the markers as one stack: the same picture as one call per shape ----------

namespace {

// The markers drawn one renderer call per shape, as the map drew them
// before they went to the renderer as one stack.
void batchRefOutline(SDL_Renderer* r, int x, int y, int side, SDL_Color c) {
  // A one-pixel rectangle outline in the given colour and alpha.
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  const SDL_Rect rect{x, y, side, side};
  SDL_RenderDrawRect(r, &rect);
}

void batchRefDisc(SDL_Renderer* r, int x, int y, int radius) {
  for (int dy = -radius; dy <= radius; ++dy) {
    // Half the chord at row dy, rounded. For radius 3 and dy 2, sqrt(5) = 2.24 gives 2, so the row
    // spans x - 2 to x + 2.
    const int half = static_cast<int>(std::lround(std::sqrt(std::max(0.0, static_cast<double>(radius * radius - dy * dy)))));
    SDL_RenderDrawLine(r, x - half, y + dy, x + half, y + dy);
  }
}

// The order of steps matters under blending: the halo goes down before the core, so the core
// blends over it.
void batchRefGlyph(SDL_Renderer* r, int x, int y, int size, SDL_Color c) {
  if (size <= 4) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    const SDL_Rect sq{x - size / 2, y - size / 2, size, size};
    SDL_RenderFillRect(r, &sq);
    if (size >= 3) {
      SDL_SetRenderDrawColor(r, c.r, c.g, c.b, static_cast<uint8_t>(c.a / 2));
      const SDL_Point pts[4] = {{x - size, y}, {x + size, y}, {x, y - size}, {x, y + size}};
      SDL_RenderDrawPoints(r, pts, 4);
    }
    return;
  }
  if (size > 7) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, static_cast<uint8_t>(c.a / 3));
    batchRefDisc(r, x, y, size);
  }
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  batchRefDisc(r, x, y, size / 2);
}

// Draws every marker one shape at a time in a fixed order. Per star: owner square, market square,
// glyph, then selection ring. Per visible agent: selection outline, faction outline at alpha 180,
// then the hull. With blending, a different order changes pixels, so this order is what the
// stacked drawing must match.
void batchRefMarkers(SDL_Renderer* r, const Game& g, const MapFrameInput& in) {
  const CameraBasis basis = mapCameraBasis(*in.view);
  for (int s = 0; s < g.starCount(); ++s) {
    const ClusterStar& st = g.cluster.stars[static_cast<std::size_t>(s)];
    const ScreenPoint p = projectPointWithBasis(st.x, st.y, st.z, in.w, in.h, *in.view, basis);
    const StarGlyph gl = starGlyphRule(g, s, p, in.w, in.h, *in.view, in.selectedElement);
    if (!gl.visible) continue;
    if (gl.square) batchRefOutline(r, gl.squareX, gl.squareY, gl.squareSide, {gl.squareR, gl.squareG, gl.squareB, gl.squareA});
    if (gl.marketSquare) batchRefOutline(r, gl.marketX, gl.marketY, gl.marketSide, {gl.marketR, gl.marketG, gl.marketB, 200});
    batchRefGlyph(r, p.x, p.y, gl.size, {gl.r, gl.g, gl.b, gl.a});
    if (s == in.selectedStar) batchRefOutline(r, p.x - 6, p.y - 6, 13, {255, 255, 255, 255});
  }
  for (int i = 0; i < static_cast<int>(g.agents.size()); ++i) {
    if (!g.playerCanSeeAgent(i)) continue;
    const Agent& a = g.agents[static_cast<std::size_t>(i)];
    const ScreenPoint p = projectPointWithBasis(a.ship.x, a.ship.y, a.ship.z, in.w, in.h, *in.view, basis);
    const bool selected = i == in.selectedAgent;
    if (selected) batchRefOutline(r, p.x - 7, p.y - 7, 15, {255, 210, 70, 255});
    // Only hulls with an owner of 0 or more get the faction outline.
    if (a.ship.owner >= 0) {
      uint8_t cr, cg, cb;
      factionColor(g, a.ship.owner, cr, cg, cb);
      batchRefOutline(r, p.x - 3, p.y - 3, 7, {cr, cg, cb, 180});
    }
    setAgentColor(r, a, selected);
    // Player hulls are 7 wide and military hulls 6; all others are 5.
    const bool own = a.playerSide || a.role == "player";
    const SDL_Rect sq = own ? SDL_Rect{p.x - 3, p.y - 3, 7, 7}
                            : a.role == "military" ? SDL_Rect{p.x - 3, p.y - 3, 6, 6} : SDL_Rect{p.x - 2, p.y - 2, 5, 5};
    SDL_RenderFillRect(r, &sq);
  }
}

// A software canvas over a background that runs through every channel value.
struct BatchCanvas {
  SDL_Surface* surface;
  SDL_Renderer* r;
  BatchCanvas(int w, int h, Uint32 format)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)), r(SDL_CreateSoftwareRenderer(surface)) {
    // Blending lets every translucent marker mix with the varied background, so any error in alpha
    // or order changes the pixels.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch)[x] =
            SDL_MapRGBA(surface->format, static_cast<Uint8>(x * 5 + y * 3), static_cast<Uint8>(y * 7 + 40),
                        static_cast<Uint8>((x * 13) ^ y), 255);
  }
  ~BatchCanvas() {
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
  }
  // A copy would free the same renderer and surface twice.
  BatchCanvas(const BatchCanvas&) = delete;
  BatchCanvas& operator=(const BatchCanvas&) = delete;
  std::vector<Uint32> pixels() {
    std::vector<Uint32> out(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
    // Always read back as ARGB8888 at a pitch of w * 4, so both surface formats are compared in
    // one layout.
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), surface->w * 4);
    return out;
  }
};

// Three thousand stars in a slab, every owner but each fifth known, three
// powers; the player docked at star 7 with two other hulls, one selected.
Game batchField() {
  Game g;
  std::uint32_t h = 12345u;
  // A linear congruential step. The top 24 bits divided by 2^24 give a value in [0, 1) that
  // repeats from run to run.
  const auto next = [&h] {
    h = h * 1664525u + 1013904223u;
    return static_cast<double>(h >> 8) / 16777216.0;
  };
  const int n = 3000;
  for (int i = 0; i < n; ++i) {
    ClusterStar s;
    s.x = 140.0 * next() - 70.0, s.y = 100.0 * next() - 50.0, s.z = 30.0 * next() - 15.0;
    s.colorR = static_cast<uint8_t>(255 * next()), s.colorG = static_cast<uint8_t>(255 * next());
    s.colorB = static_cast<uint8_t>(255 * next());
    // Industry up to 3 and defense up to 10 reach every size and square case in the star rule.
    s.industry = 3.0 * next(), s.defense = 10.0 * next(), s.habitability = next(), s.radius = 2.0 * next();
    g.cluster.stars.push_back(s);
  }
  for (int f = 0; f < 3; ++f) {
    Faction fa("Power " + std::to_string(f));
    fa.colorR = 80 + 60 * f, fa.colorG = 200 - 50 * f, fa.colorB = 90 + 70 * f;
    g.factions.push_back(fa);
  }
  g.markets.resize(static_cast<std::size_t>(n));
  g.playerKnowledge.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Every fifth star stays unknown. Owner i % 4 - 1 cycles through -1, 0, 1 and 2, so unowned
    // stars and all three powers appear.
    g.playerKnowledge[static_cast<std::size_t>(i)].known = i % 5 != 0;
    g.playerKnowledge[static_cast<std::size_t>(i)].owner = i % 4 - 1;
  }
  const ClusterStar& dock = g.cluster.stars[7];
  // The three hulls share star 7's position so that their markers overlap and blend.
  for (const char* role : {"player", "military", "trader"}) {
    Ship ship(role, dock.x, dock.y, dock.z, 0.1, std::string(role) == "trader" ? 1 : -1);
    Agent a(role, ship);
    a.star = 7;
    g.agents.push_back(a);
  }
  g.playerAgent = 0;
  g.time = 3.7;
  return g;
}

}  // namespace

TEST(MapMarkers, OneStackGivesThePictureOfOneCallPerShape) {
  const Game g = batchField();
  ASSERT_TRUE(g.playerAtStar(7));
  ASSERT_TRUE(g.playerCanSeeAgent(2));
  const ClusterStar& dock = g.cluster.stars[7];
  View3D overview;  // the default camera, on the docked star
  overview.x = dock.x, overview.y = dock.y, overview.z = dock.z;
  View3D closeUp = overview;
  closeUp.zoom = 160.0;
  View3D turned = overview;
  turned.yaw = 2.1, turned.pitch = -0.4, turned.zoom = 9.0;
  // Each view selects a star, so both the overview and the docked cases draw a ring.
  const struct {
    const char* name;
    const View3D* view;
    int selectedStar;
  } views[] = {{"overview", &overview, 11}, {"close up", &closeUp, 7}, {"turned", &turned, 7}};
  // Both a format with alpha and one without must give identical pictures.
  for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
    for (const auto& v : views) {
      SCOPED_TRACE(std::string(v.name) + " in " + SDL_GetPixelFormatName(format));
      MapFrameInput in;
      in.view = v.view;
      in.selectedStar = v.selectedStar;
      in.selectedAgent = 2;
      in.selectedElement = 3;
      in.w = 640, in.h = 400;
      // Each canvas starts from the same background, so the two pictures can be compared pixel by
      // pixel.
      BatchCanvas batched(in.w, in.h, format), plain(in.w, in.h, format);
      drawMapLayers(batched.r, g, in);
      batchRefMarkers(plain.r, g, in);
      const std::vector<Uint32> a = batched.pixels(), b = plain.pixels();
      std::size_t differing = 0, first = a.size();
      // Counts the differing pixels and keeps the first index. With a width of 640, the message
      // turns that index into x and y.
      for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) ++differing, first = std::min(first, i);
      EXPECT_EQ(differing, 0u) << "first at (" << first % 640 << ", " << first / 640 << ")";
    }
  }
}
