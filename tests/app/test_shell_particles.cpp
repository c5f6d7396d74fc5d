// The title shell's particles: word layout and scales, the cursor and
// clicks, springs, collisions, retargeting and the backdrop cluster.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/shell_internal.h"
#include "text/render2d.h"

namespace {

using Shell::Cell;
using Shell::State;

// Points a word makes: four per lit pixel of its glyphs.
std::size_t wordPoints(const char* word) {
  // Sums the lit pixels of every letter; each glyph is a string of 35 characters, one per pixel.
  std::size_t lit = 0;
  for (const char* p = word; *p; ++p) {
    const char* g = UI::glyph(*p);
    // A pixel counts as lit only when its character is '1'; any other character is dark.
    for (int i = 0; i < 35; ++i) lit += g[i] == '1' ? 1 : 0;
  }
  // Each lit pixel becomes a 2 x 2 group of points, so four points per pixel.
  return 4 * lit;
}

// The record holds the worker's thread and flags, so it is made in place.
#define SIZED_STATE(name, w, h) \
  State name;                   \
  name.width = (w);             \
  name.height = (h)

TEST(ShellParticles, LayoutOfAWord) {
  std::vector<SDL_Point> pts;
  // An empty word has no glyphs, so no points are added.
  Shell::layoutWord("", 5, 0, 0, pts);
  EXPECT_TRUE(pts.empty());
  Shell::layoutWord("I", 3, 100, 50, pts);
  ASSERT_EQ(pts.size(), wordPoints("I"));
  // Each lit pixel is a 2 x 2 group s apart; the word stays inside 12s x 14s.
  for (std::size_t i = 0; i < pts.size(); i += 4) {
    // Within a group, point 1 is one scale step right of point 0 and point 2 one step below it;
    // point 3 is the far corner.
    EXPECT_EQ(pts[i + 1].x - pts[i].x, 3);
    EXPECT_EQ(pts[i + 2].y - pts[i].y, 3);
    EXPECT_GE(pts[i].x, 100);
    // With scale 3 at x = 100, each group's far corner must stay left of 130 and above 92.
    EXPECT_LT(pts[i + 3].x, 100 + 10 * 3);
    EXPECT_LT(pts[i + 3].y, 50 + 14 * 3);
  }
  // The list is cleared so the two-letter layout is measured on its own.
  pts.clear();
  Shell::layoutWord("II", 3, 0, 0, pts);
  // Both letters are the same, so the second letter's first point sits at the middle index; 12 × 3
  // = 36 px along.
  EXPECT_EQ(pts[pts.size() / 2].x - pts[0].x, 36);  // letters 12s apart
}

TEST(ShellParticles, ScalesAndCellCounts) {
  struct Case {
    int w, h, logo, title;
    float radius;
  };
  // The expected radius is 0.13 of the shorter side with a floor of 40: 0.13 × 900 = 117, 0.13 ×
  // 392 = 50.96, while 0.13 × 300 = 39 rises to 40. Tiny windows keep a logo scale of 3 and a
  // title scale of 2.
  const std::vector<Case> cases = {
      {1200, 900, 9, 6, 117.0f}, {396, 300, 3, 2, 40.0f}, {392, 900, 3, 2, 50.96f},
      {600, 400, 4, 3, 52.0f},   {4000, 3000, 16, 12, 390.0f}, {1, 1, 3, 2, 40.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SIZED_STATE(s, c.w, c.h);
    Shell::primeLogo(s);
    Shell::buildCluster(s);
    EXPECT_EQ(s.logoScale, c.logo);
    EXPECT_FLOAT_EQ(s.cellSize, static_cast<float>(c.logo));
    EXPECT_NEAR(s.clusterRadius, c.radius, 1e-3);
    EXPECT_EQ(s.cluster.size(), 720U);
    EXPECT_EQ(s.logoFrames, 165);
    const std::size_t logo = wordPoints("LUMBRIN") + wordPoints("GAMES");
    ASSERT_EQ(s.cells.size(), logo);
    // The path stores two int16 values per cell per frame, over 165 frames.
    EXPECT_EQ(s.logoPath.size(), logo * 2 * 165);
    for (const Cell& cell : s.cells) {
      EXPECT_FALSE(cell.moving);
      // Every cell waits 164 frames, one fewer than the 165 frames of the path.
      EXPECT_FLOAT_EQ(cell.delay, 164.0f);
    }
    Shell::retargetTitle(s);
    EXPECT_EQ(s.titleScale, c.title);
    // Retargeting adds cells when the title needs more points than the logo has, and never removes
    // any.
    EXPECT_EQ(s.cells.size(), std::max(logo, wordPoints("VANTORELLIS")));
  }
  // At 1200 x 900 the logo words centre on the window: LUMBRIN starts at 600 - 41 x 9.
  SIZED_STATE(s, 1200, 900);
  Shell::primeLogo(s);
  float minX = 1e9f;
  for (const Cell& c : s.cells) minX = std::min(minX, c.targetX);
  EXPECT_FLOAT_EQ(minX, 600.0f - 41.0f * 9.0f);
  EXPECT_EQ(s.cells.back().mode, 1);   // GAMES
  EXPECT_EQ(s.cells.front().mode, 0);  // LUMBRIN
}

TEST(ShellParticles, CursorReleasesFlyingCells) {
  struct Case {
    const char* what;
    float distance, cursorSpeed;
    bool mouseDown, released;
  };
  // A cursorVX of 40 still counts as slow and 41 as fast; slow releases within 55 px, fast within
  // 110 px.
  const std::vector<Case> cases = {
      {"slow cursor within 55 px", 50.0f, 10.0f, false, true},
      {"slow cursor at 60 px", 60.0f, 40.0f, false, false},
      {"fast cursor at 100 px", 100.0f, 41.0f, false, true},
      {"fast cursor beyond 110 px", 111.0f, 500.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SIZED_STATE(s, 1200, 900);
    Cell cell;
    cell.x = 300.0f + c.distance;
    cell.y = 300.0f;
    s.cells = {cell};
    s.cursorX = 300.0f;
    s.cursorY = 300.0f;
    s.cursorVX = c.cursorSpeed;
    Shell::applyCursor(s);
    EXPECT_EQ(s.cells[0].moving, c.released);
    EXPECT_EQ(s.scattered, c.released ? 1 : 0);
    // A second pass over a cell that is already moving must not count it again in scattered.
    Shell::applyCursor(s);  // counted once
    EXPECT_EQ(s.scattered, c.released ? 1 : 0);
  }
  // No cursor yet: nothing moves; a held button pushes 2.1 times harder.
  SIZED_STATE(s, 1200, 900);
  Cell cell;
  cell.x = -990.0f;
  cell.y = -1000.0f;
  s.cells = {cell};
  Shell::applyCursor(s);
  EXPECT_FLOAT_EQ(s.cells[0].vx, 0.0f);
  s.cells[0].x = 340.0f;
  s.cells[0].y = 300.0f;
  s.cursorX = 300.0f;
  s.cursorY = 300.0f;
  // held copies only the cells and the cursor from s, so the held button is the one difference
  // between the two states.
  SIZED_STATE(held, 1200, 900);
  held.cells = s.cells;
  held.cursorX = s.cursorX;
  held.cursorY = s.cursorY;
  held.mouseDown = true;
  Shell::applyCursor(s);
  Shell::applyCursor(held);
  EXPECT_GT(s.cells[0].vx, 0.0f);
  EXPECT_NEAR(held.cells[0].vx, 2.1f * s.cells[0].vx, 1e-3);
}

TEST(ShellParticles, PunchReleasesWithin240Pixels) {
  SIZED_STATE(s, 1200, 900);
  // Distances on both sides of the 240 px reach; the one at 241 px must stay at rest.
  for (float d : {10.0f, 239.0f, 241.0f}) {
    Cell c;
    c.x = 500.0f + d;
    c.y = 400.0f;
    s.cells.push_back(c);
  }
  Shell::applyPunch(s, 500.0f, 400.0f);
  EXPECT_TRUE(s.cells[0].moving);
  EXPECT_TRUE(s.cells[1].moving);
  EXPECT_FALSE(s.cells[2].moving);
  EXPECT_EQ(s.scattered, 2);
  // A punched cell's launch speed is at most 3200.
  EXPECT_LE(std::hypot(s.cells[0].vx, s.cells[0].vy), 3200.0f);
  // The nearer cell gets more speed along x than the one at 239 px.
  EXPECT_GT(s.cells[0].vx, s.cells[1].vx);
}

TEST(ShellParticles, CollideNoOpsAndSeparation) {
  const auto pair = [](float gap, float speed, bool bothMoving) {
    SIZED_STATE(s, 1200, 900);
    Cell a, b;
    a.x = a.targetX = 100.0f;
    b.x = b.targetX = 100.0f + gap;
    a.y = b.y = a.targetY = b.targetY = 100.0f;
    a.vx = speed;
    a.moving = true;
    b.moving = bothMoving;
    s.cells = {a, b};
    Shell::collide(s);
    return s.cells[1].x - s.cells[0].x;
  };
  // With only one cell moving, collide leaves the pair as it is.
  EXPECT_FLOAT_EQ(pair(4.0f, 500.0f, false), 4.0f);   // fewer than 2 moving
  // A speed of 100 is too slow to trigger separation, while 500 in the cases below is fast enough.
  EXPECT_FLOAT_EQ(pair(4.0f, 100.0f, true), 4.0f);    // neither is fast
  // A 0.005 px gap gives no usable direction, so the pair is left where it is.
  EXPECT_NEAR(pair(0.005f, 500.0f, true), 0.005f, 1e-5);  // too close to tell apart
  // Overlapping fast cells are pushed apart until they are 0.92 × 9 = 8.28 px apart.
  EXPECT_NEAR(pair(4.0f, 500.0f, true), 0.92f * 9.0f, 1e-4);  // pushed to one diameter
  EXPECT_FLOAT_EQ(pair(20.0f, 500.0f, true), 20.0f);  // already apart
}

TEST(ShellParticles, RetargetWithFewerAndMorePoints) {
  SIZED_STATE(s, 800, 600);
  Cell c;
  c.x = c.y = 50.0f;
  s.cells = {c, c, c};
  // One point for three cells: the first cell takes it, and the other two become wanderers (mode
  // 2).
  Shell::retarget(s, {{10, 20}}, 4);
  EXPECT_FLOAT_EQ(s.cellSize, 4.0f);
  EXPECT_EQ(s.cells[0].mode, 0);
  EXPECT_FLOAT_EQ(s.cells[0].targetX, 10.0f);
  for (int i : {1, 2}) {
    EXPECT_EQ(s.cells[i].mode, 2);
    EXPECT_TRUE(s.cells[i].moving);
    EXPECT_FLOAT_EQ(s.cells[i].x, 50.0f);  // position unchanged
    // A wanderer's target is chosen inside the 800 px wide window.
    EXPECT_GE(s.cells[i].targetX, 0.0f);
    EXPECT_LT(s.cells[i].targetX, 800.0f);
  }
  // With no points at all, every cell becomes a wanderer.
  Shell::retarget(s, {}, 2);
  for (const Cell& cell : s.cells) EXPECT_EQ(cell.mode, 2);

  const std::vector<SDL_Point> many(40, SDL_Point{300, 300});
  Shell::retarget(s, many, 3);
  ASSERT_EQ(s.cells.size(), 40U);
  for (std::size_t i = 3; i < 40; ++i) {
    const Cell& n = s.cells[i];
    // The 37 new cells enter 20 px beyond the left or right edge of the 800 px window.
    EXPECT_TRUE(n.x == -20.0f || n.x == 820.0f) << n.x;
    EXPECT_TRUE(n.moving);
    EXPECT_FLOAT_EQ(n.delayRate, 1.0f);
  }
}

TEST(ShellParticles, RestingCellsSnapToTheirTargets) {
  SIZED_STATE(s, 1200, 900);
  Cell c;
  c.targetX = 200.0f;
  c.targetY = 200.0f;
  // This cell is 0.8 px and 0.5 px from its target, close enough to snap; the copy below sits 5 px
  // away.
  c.x = 200.8f;
  c.y = 199.5f;
  c.vx = 20.0f;
  c.moving = true;
  Cell far = c;
  far.x = 205.0f;
  s.cells = {c, far};
  Shell::integrate(s);
  // After the snap, the cell moves on by one sixtieth of its damped velocity.
  EXPECT_NEAR(s.cells[0].x, 200.0f + s.cells[0].vx / 60.0f, 1e-4);
  // Damping leaves less than a quarter of the starting speed of 20.
  EXPECT_LT(std::fabs(s.cells[0].vx), 20.0f * 0.25f * 1.0001f);
  EXPECT_GT(std::fabs(s.cells[1].x - 200.0f), 1.0f);  // too far to snap
}

// FNV-1a over the cells, the path and the backdrop.
uint64_t stateHash(const State& s) {
  // These are the standard 64-bit FNV offset basis and FNV prime.
  uint64_t h = 1469598103934665603ULL;
  const auto mix = [&h](const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ULL;
  };
  for (const Cell& c : s.cells) {
    // The raw float bytes are hashed, so a change in any bit of any field changes the hash.
    const float f[9] = {c.x, c.y, c.vx, c.vy, c.targetX, c.targetY, c.phase, c.delay, c.delayRate};
    mix(f, sizeof f);
    mix(&c.mode, 1);
  }
  mix(s.logoPath.data(), s.logoPath.size() * sizeof(int16_t));
  for (const Shell::BackdropStar& b : s.cluster) {
    const float f[6] = {b.x, b.y, b.z, b.vx, b.vy, b.vz};
    mix(f, sizeof f);
    mix(&b.tone, 1);
  }
  // The phase is hashed too, so a run that reaches a different phase cannot give the same hash.
  mix(&s.phase, sizeof s.phase);
  return h;
}

TEST(ShellParticles, SameSeedSameIntro) {
  uint64_t hashes[2] = {};
  int phases[2] = {};
  for (int run = 0; run < 2; ++run) {
    SIZED_STATE(s, 1200, 900);
    Shell::primeLogo(s);
    Shell::buildCluster(s);
    // Both runs start from identical states and take the same 600 steps, so any difference comes
    // from the steps themselves.
    for (int i = 0; i < 600; ++i) Shell::fixedStep(s);
    hashes[run] = stateHash(s);
    phases[run] = s.phase;
  }
  EXPECT_EQ(hashes[0], hashes[1]);
  // The order of the draws is part of the intro: any change to it shows here.
  EXPECT_EQ(hashes[0], 0xd93a251d40a27dc0ULL);
  EXPECT_EQ(phases[0], phases[1]);
  // The intro has played: the cells left their paths and the logo formed.
  EXPECT_GE(phases[0], Shell::LogoHold);
}

TEST(ShellParticles, BackdropStaysBoundAndCentred) {
  SIZED_STATE(s, 1200, 900);
  Shell::buildCluster(s);
  s.cursorX = 600.0f;
  s.cursorY = 450.0f;
  s.mouseDown = true;
  Shell::punchCluster(s, 600.0f, 450.0f);
  // The stars run for 600 steps after the punch, with the button still held at the centre.
  for (int i = 0; i < 600; ++i) Shell::stepCluster(s);
  double mvx = 0.0;
  for (const Shell::BackdropStar& b : s.cluster) {
    mvx += b.vx;
    EXPECT_TRUE(std::isfinite(b.x) && std::isfinite(b.vx));
    // Every star must stay within six cluster radii of the origin.
    EXPECT_LT(std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z), 6.0f * s.clusterRadius);
    EXPECT_LE(b.tone, 3);
  }
  // The mean x velocity over all 720 stars must be within 0.01 of zero, so the punch leaves no net
  // drift.
  EXPECT_NEAR(mvx / 720.0, 0.0, 1e-2);
}

// A change of window size in each phase: the intro starts over, the title is
// laid out again, or the cells keep wandering; the backdrop is always new.
TEST(ShellParticles, ResizeInEachPhase) {
  // This loop relies on the phase values from Logo to PressEnter being consecutive integers.
  for (int phase = Shell::Logo; phase <= Shell::PressEnter; ++phase) {
    SCOPED_TRACE(phase);
    SIZED_STATE(s, 1200, 900);
    Shell::primeLogo(s);
    Shell::buildCluster(s);
    Shell::retargetTitle(s);
    // The phase is forced only after the logo, the cluster and the title are built, so every phase
    // starts from the same cells.
    s.phase = phase;
    for (int i = 0; i < 30; ++i) Shell::fixedStep(s);
    const std::size_t before = s.cells.size();
    s.width = 360;
    s.height = 640;
    Shell::relayout(s);
    EXPECT_EQ(s.phase, phase);
    EXPECT_EQ(s.cluster.size(), 720U);
    // The new window is 360 × 640, and 0.13 × 360 = 46.8, above the floor of 40.
    EXPECT_NEAR(s.clusterRadius, 46.8f, 1e-3);
    if (phase == Shell::Logo) {
      EXPECT_EQ(s.logoScale, 3);
      // In the Logo phase the intro restarts: its clock goes back to zero and the cells wait on
      // their paths again.
      EXPECT_FLOAT_EQ(s.phaseTime, 0.0f);
      EXPECT_EQ(s.cells.size(), wordPoints("LUMBRIN") + wordPoints("GAMES"));
      for (const Cell& c : s.cells) EXPECT_FALSE(c.moving);
    } else if (phase == Shell::LogoHold || phase == Shell::Menu) {
      EXPECT_EQ(s.titleScale, 2);
      std::vector<SDL_Point> title;
      // At scale 2, VANTORELLIS spans 10 × 12 × 2 + 10 × 2 = 260 px, so it starts 130 px left of
      // the centre x of 180, at a height of 0.13 × 640.
      Shell::layoutWord("VANTORELLIS", 2, 180 - 130, static_cast<int>(0.13 * 640), title);
      ASSERT_EQ(s.cells.size(), before);
      for (std::size_t i = 0; i < title.size(); ++i) {
        EXPECT_FLOAT_EQ(s.cells[i].targetX, static_cast<float>(title[i].x));
        EXPECT_EQ(s.cells[i].mode, 0);
      }
      // Cells beyond the title's points wander instead of being dropped, so the cell count stays
      // the same.
      for (std::size_t i = title.size(); i < s.cells.size(); ++i) EXPECT_EQ(s.cells[i].mode, 2);
    } else {
      EXPECT_FLOAT_EQ(s.cellSize, 4.0f);  // half the logo's scale of 9
      ASSERT_EQ(s.cells.size(), before);
      for (const Cell& c : s.cells) {
        EXPECT_EQ(c.mode, 2);
        // In the later phases every cell wanders, with its target inside the new 360 × 640 window.
        EXPECT_TRUE(c.targetX >= 0.0f && c.targetX < 360.0f && c.targetY >= 0.0f && c.targetY < 640.0f);
      }
    }
  }
}

}  // namespace
