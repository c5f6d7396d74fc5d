/*
 * Drives the animated shell backdrop. Square cells first replay a recorded explosion backwards
 * until they form a two-word logo, then spring across to a title word, while a 3D star cluster
 * moves behind them. fixedStep advances one fixed step: it moves the star cluster and, by phase,
 * applies cursor forces, the logo replay or the spring integration, and integrate always ends in
 * collide. primeLogo must run before the Logo phase, because it fills the cells and the
 * frame-major logoPath that stepLogoMorph reads. buildCluster fills the stars that stepCluster,
 * punchCluster and drawCluster share through State, and most forces are divided by 60 per step.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/shell_internal.h"
#include "text/render2d.h"

namespace Shell {

namespace {

float len2(float x, float y) { return std::sqrt(x * x + y * y); }

// Scales the velocity down to length CELL_SPEED_CAP and keeps its direction; a vector at or under
// the cap is left as it is.
void capSpeed(float& vx, float& vy) {
  const float v = len2(vx, vy);
  if (v > CELL_SPEED_CAP) {
    const float k = CELL_SPEED_CAP / v;
    vx *= k;
    vy *= k;
  }
}

// The walls a quarter of a cell outside the window: the velocity bounces back at 78 %.
void walls(const State& s, Cell& c) {
  const float right = static_cast<float>(s.width) + 4.0f;
  const float bottom = static_cast<float>(s.height) + 4.0f;
  if (c.x < -4.0f) {
    c.x = -4.0f;
    c.vx = -0.78f * c.vx;
  }
  if (c.y < -4.0f) {
    c.y = -4.0f;
    c.vy = -0.78f * c.vy;
  }
  if (c.x > right) {
    c.x = right;
    c.vx = -0.78f * c.vx;
  }
  if (c.y > bottom) {
    c.y = bottom;
    c.vy = -0.78f * c.vy;
  }
}

// Takes the mean velocity off every star, so the backdrop does not drift.
void removeDrift(std::vector<BackdropStar>& stars) {
  if (stars.empty()) return;
  float mx = 0.0f, my = 0.0f, mz = 0.0f;
  for (const BackdropStar& st : stars) {
    mx += st.vx;
    my += st.vy;
    mz += st.vz;
  }
  const float count = static_cast<float>(stars.size());
  for (BackdropStar& st : stars) {
    st.vx -= mx / count;
    st.vy -= my / count;
    st.vz -= mz / count;
  }
}

// Positions are stored as 16-bit integers; clamping to ±3000 keeps the cast inside int16_t range,
// and fractions are dropped toward zero.
int16_t pathValue(float v) { return static_cast<int16_t>(std::clamp(v, -3000.0f, 3000.0f)); }

}  // namespace

// Builds a draw in [0, 1) from two rng outputs, the second weighted by 2^32 as the high part of a
// 64-bit fraction. Double rounding can land on 1.0, which is stepped back just below it. The float
// cast can still round up to 1.0f, so callers that index with the result clamp it.
float uniform(State& s) {
  const double a = static_cast<double>(s.rng());
  const double b = static_cast<double>(s.rng());
  double u = (a + b * 4294967296.0) / 18446744073709551616.0;
  if (u >= 1.0) u = std::nextafter(1.0, 0.0);
  return static_cast<float>(u);
}

// Each lit pixel of a 5×7 glyph becomes a 2×2 block of points spaced s apart; pixels sit 2s apart
// and letters 12s apart. For example, with s = 3, letter 1 and column 2 give xl = x + 36 + 12. A
// character with no glyph leaves a gap but still advances k.
void layoutWord(const char* text, int s, int x, int y, std::vector<SDL_Point>& out) {
  if (text == nullptr) return;
  for (int k = 0; text[k] != '\0'; ++k) {
    const char* g = UI::glyph(text[k]);
    if (g == nullptr) continue;
    for (int r = 0; r < 7; ++r) {
      for (int c = 0; c < 5; ++c) {
        if (g[r * 5 + c] != '1') continue;
        const int xl = x + 12 * s * k + 2 * s * c;
        const int yt = y + 2 * s * r;
        out.push_back({xl, yt});
        out.push_back({xl + s, yt});
        out.push_back({xl, yt + s});
        out.push_back({xl + s, yt + s});
      }
    }
  }
}

void primeLogo(State& s) {
  s.cells.clear();
  s.logoPath.clear();
  s.logoFrames = 0;
  // Picks the letter size from 62 % of the width: at 1280 px, u = 793 and scale = 793 / 82 = 9; it
  // stays at 3 up to u = 245 and at 16 above u = 1393.
  const int u = static_cast<int>(0.62 * s.width);
  const int scale = u <= 245 ? 3 : (u <= 1393 ? u / 82 : 16);
  s.logoScale = scale;
  s.drawnCellSize = s.cellSize = static_cast<float>(scale);

  std::vector<SDL_Point> points;
  // A seven-letter word spans 82·scale from its first point to the far edge of its last cell, so
  // starting 41·scale left of centre centres it; the five-letter second word spans 58·scale, hence
  // 29·scale.
  layoutWord("LUMBRIN", scale, s.width / 2 - 41 * scale, s.height / 2 - 16 * scale, points);
  // Points from this index on belong to the second word and get mode 1, which drawCells colours
  // amber.
  const std::size_t firstWord = points.size();
  layoutWord("GAMES", scale, s.width / 2 - 29 * scale, s.height / 2 + scale, points);

  s.cells.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    Cell c;
    c.x = c.targetX = static_cast<float>(points[i].x);
    c.y = c.targetY = static_cast<float>(points[i].y);
    c.phase = 6.28f * uniform(s);
    // A delayRate between 0.65 and 1.35 staggers how fast each cell runs back along its path in
    // stepLogoMorph.
    c.delayRate = 0.65f + 0.7f * uniform(s);
    c.mode = i >= firstWord ? 1 : 0;
    c.moving = false;
    s.cells.push_back(c);
  }

  // The explosion, recorded forwards and replayed backwards by the intro.
  const float cx = static_cast<float>(s.width / 2);
  const float cy = static_cast<float>(s.height / 2);
  // logoPath is frame-major: cell i of frame f has x at 2·(f·n + i) and y right after it, so each
  // frame holds 2n values.
  s.logoPath.reserve(s.cells.size() * 2 * LOGO_FRAMES);
  for (int f = 0; f < LOGO_FRAMES; ++f) {
    for (Cell& c : s.cells) {
      const float dx = c.x - cx;
      const float dy = c.y - cy;
      const float r = len2(dx, dy);
      const float ux = uniform(s);
      // Each simulated frame adds a random kick (±900 horizontally, ±1500 vertically) and an
      // outward push of 150 away from the window centre, per 60th of a second; the +1 keeps a cell
      // at the centre from dividing by zero.
      c.vx += ((2.0f * ux - 1.0f) * 900.0f + 150.0f * dx / (r + 1.0f)) / 60.0f;
      const float uy = uniform(s);
      c.vy += ((2.0f * uy - 1.0f) * 1500.0f + 150.0f * dy / (r + 1.0f)) / 60.0f;
    }
    // All velocities are kicked before any cell moves; then they are damped, advanced and kept
    // inside the walls, in the same order integrate uses.
    for (Cell& c : s.cells) {
      c.vx *= 0.988f;
      c.vy *= 0.988f;
      c.x += c.vx / 60.0f;
      c.y += c.vy / 60.0f;
      walls(s, c);
    }
    for (const Cell& c : s.cells) {
      s.logoPath.push_back(pathValue(c.x));
      s.logoPath.push_back(pathValue(c.y));
    }
    ++s.logoFrames;
  }
  const std::size_t n = s.cells.size();
  // Cells start at their last recorded position with delay at the last frame index, so
  // stepLogoMorph plays the flight in reverse and ends on the letters.
  const std::size_t last = static_cast<std::size_t>(s.logoFrames - 1);
  for (std::size_t i = 0; i < n; ++i) {
    Cell& c = s.cells[i];
    c.x = s.logoPath[2 * (last * n + i)];
    c.y = s.logoPath[2 * (last * n + i) + 1];
    c.vx = c.vy = 0.0f;
    c.delay = static_cast<float>(s.logoFrames - 1);
    c.moving = false;
  }
  // Energy 0 gives integrate its softest spring and widest steering range; scattered counts the
  // cells knocked loose from here on.
  s.energy = 0.0f;
  s.scattered = 0;
  s.phase = Logo;
  s.phaseTime = 0.0f;
}

void retargetTitle(State& s) {
  const int u = static_cast<int>(0.66 * s.width);
  // At 1280 px, u = 844 and scale = 844 / 130 = 6; the word starts 65·scale left of centre, at 13
  // % of the height.
  const int scale = u <= 259 ? 2 : (u <= 1689 ? u / 130 : 12);
  s.titleScale = scale;
  std::vector<SDL_Point> points;
  layoutWord("VANTORELLIS", scale, s.width / 2 - 65 * scale, static_cast<int>(0.13 * s.height), points);
  retarget(s, points, scale);
}

// Matches cells to points by index. The first min(n, m) cells head for the points, surplus cells
// become mode 2 wanderers with random targets, and missing cells are spawned 20 px outside the
// left or right edge. Every cell touched is set moving so integrate steers it, and none is removed
// here.
void retarget(State& s, const std::vector<SDL_Point>& points, int size) {
  s.cellSize = static_cast<float>(size);
  const std::size_t n = s.cells.size();
  const std::size_t m = points.size();
  for (std::size_t i = 0; i < std::min(n, m); ++i) {
    Cell& c = s.cells[i];
    c.targetX = static_cast<float>(points[i].x);
    c.targetY = static_cast<float>(points[i].y);
    c.mode = 0;
    c.moving = true;
  }
  for (std::size_t i = m; i < n; ++i) {
    Cell& c = s.cells[i];
    c.moving = true;
    c.targetX = static_cast<float>(s.width) * uniform(s);
    c.targetY = static_cast<float>(s.height) * uniform(s);
    c.mode = 2;
  }
  for (std::size_t i = n; i < m; ++i) {
    Cell c;
    c.x = uniform(s) < 0.5f ? -20.0f : static_cast<float>(s.width) + 20.0f;
    c.y = static_cast<float>(s.height) * uniform(s);
    c.phase = 6.28f * uniform(s);
    c.targetX = static_cast<float>(points[i].x);
    c.targetY = static_cast<float>(points[i].y);
    c.delay = 0.0f;
    c.delayRate = 1.0f;
    c.mode = 0;
    c.moving = true;
    s.cells.push_back(c);
  }
}

// Places every cell exactly on its target and stops it, with no flight.
void snapCells(State& s) {
  for (Cell& c : s.cells) {
    c.x = c.targetX;
    c.y = c.targetY;
    c.vx = c.vy = 0.0f;
  }
}

// Advances the reverse replay one step for cells not yet moving. It returns true while any of them
// is still on the path and false once all are handed to integrate. If logoPath is shorter than
// logoFrames frames of 2n values, every waiting cell lands at once instead.
bool stepLogoMorph(State& s) {
  const std::size_t n = s.cells.size();
  if (s.logoFrames <= 0 || s.logoPath.size() < 2 * n * static_cast<std::size_t>(s.logoFrames)) {
    // No recorded flight: every cell lands at once.
    for (Cell& c : s.cells) {
      if (c.moving) continue;
      c.delay = 0.0f;
      c.x = c.targetX;
      c.y = c.targetY;
      c.vx = c.vy = 0.0f;
      c.moving = true;
    }
    return false;
  }
  bool onPath = false;
  for (std::size_t i = 0; i < n; ++i) {
    Cell& c = s.cells[i];
    if (c.moving) continue;
    // Delay falls by 0.85·delayRate frames per step, so a delay of 99 at rate 1 runs out after 117
    // steps.
    c.delay -= 0.85f * c.delayRate;
    // When the delay runs out, the cell jumps to its target and moving hands it to integrate.
    if (c.delay <= 0.0f) {
      c.delay = 0.0f;
      c.x = c.targetX;
      c.y = c.targetY;
      c.vx = c.vy = 0.0f;
      c.moving = true;
      continue;
    }
    // The fractional delay blends frame k with the next one: a delay of 12.3 takes 70 % of frame
    // 12 and 30 % of frame 13.
    const int k = std::min(static_cast<int>(c.delay), s.logoFrames - 1);
    const float t = c.delay - static_cast<float>(k);
    const int k2 = std::min(k + 1, s.logoFrames - 1);
    const std::size_t a = 2 * (static_cast<std::size_t>(k) * n + i);
    const std::size_t b = 2 * (static_cast<std::size_t>(k2) * n + i);
    c.x = static_cast<float>(s.logoPath[b]) * t + static_cast<float>(s.logoPath[a]) * (1.0f - t);
    c.y = static_cast<float>(s.logoPath[b + 1]) * t + static_cast<float>(s.logoPath[a + 1]) * (1.0f - t);
    c.vx = c.vy = 0.0f;
    onPath = true;
  }
  return onPath;
}

void applyCursor(State& s) {
  // Cursor positions below -500 are treated as no cursor.
  if (s.cursorX < -500.0f) return;
  const float k = s.mouseDown ? 2.1f : 1.0f;
  const float cs = len2(s.cursorVX, s.cursorVY);
  for (Cell& c : s.cells) {
    const float dx = c.x - s.cursorX;
    const float dy = c.y - s.cursorY;
    // Only cells within 110 px (110² = 12100) react. The push falls linearly from full at the
    // cursor to zero at the rim, plus a drag of 4.5·f times the cursor velocity, all 2.1× stronger
    // while the button is held.
    if (dx * dx + dy * dy > 12100.0f) continue;
    const float r = len2(dx, dy) + 0.001f;
    const float f = 1.0f - r / 110.0f;
    c.vx += (900.0f * f * dx / r + 4.5f * f * s.cursorVX) * k / 60.0f;
    c.vy += (900.0f * f * dy / r + 4.5f * f * s.cursorVY) * k / 60.0f;
    capSpeed(c.vx, c.vy);
    // A resting cell is released and counted in scattered only when the cursor moves faster than
    // 40 or comes within 55 px, where f exceeds 0.5.
    if (!c.moving && (cs > 40.0f || f > 0.5f)) {
      c.moving = true;
      ++s.scattered;
    }
  }
}

void applyPunch(State& s, float px, float py) {
  for (Cell& c : s.cells) {
    const float dx = c.x - px;
    const float dy = c.y - py;
    // Cells within 240 px (240² = 57600) get a single velocity change directed away from the
    // point, up to 1900 and fading to zero at 240 px; at 120 px it is 950 before the speed cap.
    if (dx * dx + dy * dy > 57600.0f) continue;
    const float r = len2(dx, dy) + 0.001f;
    const float push = 1900.0f * (1.0f - r / 240.0f);
    c.vx += dx / r * push;
    c.vy += dy / r * push;
    capSpeed(c.vx, c.vy);
    if (!c.moving) {
      c.moving = true;
      ++s.scattered;
    }
  }
}

void integrate(State& s) {
  const float e = s.energy;
  // Energy stiffens the spring and lowers the speed above which steering stops: at energy 0, K =
  // 26 and Rw = 850; at 0.35, K ≈ 46 and Rw ≈ 540.
  const float K = 26.0f * (1.0f + 2.2f * e);
  const float Rw = 850.0f * (1.0f + 1.5f * e) / (1.0f + 4.0f * e);
  for (Cell& c : s.cells) {
    if (!c.moving) continue;
    // Mode 2 cells wander with a slow sinusoidal sway and a weak pull of 0.9 toward their random
    // target, and they are never pinned.
    if (c.mode == 2) {
      c.phase += 0.0116667f;
      c.vx += (6.0f * std::cos(c.phase) + 0.9f * (c.targetX - c.x)) / 60.0f;
      c.vy += (0.9f * (c.targetY - c.y) + 6.0f * std::sin(1.3f * c.phase)) / 60.0f;
    } else {
      const float dist = len2(c.targetX - c.x, c.targetY - c.y);
      const float speed = len2(c.vx, c.vy);
      // Steering fades as speed nears Rw and stops above it, so a fast cell coasts until damping
      // slows it; at energy 0 a speed of 425 halves the steering.
      const float fade = 1.0f - std::min(speed / Rw, 1.0f);
      if (fade > 0.0f) {
        // The jitter scales with distance and reaches 260 at 220 px or more, so cells shimmer in
        // flight and calm near their target; the -9·v term damps the approach.
        const float a = 260.0f * std::min(dist / 220.0f, 1.0f);
        const float ux = uniform(s);
        c.vx += ((2.0f * ux - 1.0f) * a + K * (c.targetX - c.x) - 9.0f * c.vx) * fade / 60.0f;
        const float uy = uniform(s);
        c.vy += ((2.0f * uy - 1.0f) * a + K * (c.targetY - c.y) - 9.0f * c.vy) * fade / 60.0f;
      }
      // Cells that are close and slow are pinned on their target and keep a quarter of their
      // velocity.
      if (dist < 1.2f && speed < 40.0f) {
        c.x = c.targetX;
        c.y = c.targetY;
        c.vx *= 0.25f;
        c.vy *= 0.25f;
      }
    }
    // Damping of 0.988 per step and the position advance apply to both modes, and walls clamps
    // after the move.
    c.vx *= 0.988f;
    c.vy *= 0.988f;
    c.x += c.vx / 60.0f;
    c.y += c.vy / 60.0f;
    walls(s, c);
  }
  collide(s);
}

// Pushes apart overlapping moving cells, using a uniform grid so that each cell checks only its
// 3×3 neighbouring buckets. Resting cells are ignored, and pairs of two slow cells are skipped.
void collide(State& s) {
  const std::size_t n = s.cells.size();
  std::size_t movingCount = 0;
  for (const Cell& c : s.cells) movingCount += c.moving ? 1 : 0;
  if (movingCount < 2) return;
  // Buckets are one contact distance D wide, never under 3 px, with a 32 px margin on each side
  // for cells past the edges; cell size 9 gives D = 8.28 and, at 1280 px, 164 columns.
  const float D = std::max(0.92f * s.cellSize, 3.0f);
  const float gwf = (static_cast<float>(s.width) + 64.0f) / D;
  const float ghf = (static_cast<float>(s.height) + 64.0f) / D;
  // A window far beyond any screen would ask for a huge grid: refuse it.
  if (!(gwf < 100000.0f && ghf < 100000.0f)) return;
  const int gw = static_cast<int>(gwf) + 2;
  const int gh = static_cast<int>(ghf) + 2;
  if (gw < 1 || gh < 1) return;
  s.gridHead.assign(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), -1);
  s.gridNext.assign(n, -1);
  s.gridMark.assign(n, 0);

  bool anyFast = false;
  for (std::size_t i = 0; i < n; ++i) {
    const Cell& c = s.cells[i];
    if (!c.moving) continue;
    const float dist = len2(c.targetX - c.x, c.targetY - c.y);
    // A cell counts as fast when its speed exceeds 1.25 × (26/9) × its distance to target, plus
    // 140.
    if (len2(c.vx, c.vy) > (26.0f / 9.0f) * 1.25f * dist + 140.0f) {
      s.gridMark[i] = 1;
      anyFast = true;
    }
  }
  if (!anyFast) return;  // no pair has a fast member

  const auto bucketOf = [&](const Cell& c, int& gx, int& gy) {
    gx = std::clamp(static_cast<int>((c.x + 32.0f) / D), 0, gw - 1);
    gy = std::clamp(static_cast<int>((c.y + 32.0f) / D), 0, gh - 1);
  };
  // Builds singly linked bucket lists: gridHead holds the last cell inserted into each bucket,
  // gridNext chains to the previous one, and -1 ends a list.
  for (std::size_t i = 0; i < n; ++i) {
    if (!s.cells[i].moving) continue;
    int gx = 0, gy = 0;
    bucketOf(s.cells[i], gx, gy);
    const std::size_t b = static_cast<std::size_t>(gy) * static_cast<std::size_t>(gw) + static_cast<std::size_t>(gx);
    s.gridNext[i] = s.gridHead[b];
    s.gridHead[b] = static_cast<int>(i);
  }
  const float D2 = D * D;
  for (std::size_t i = 0; i < n; ++i) {
    if (!s.cells[i].moving) continue;
    int gx = 0, gy = 0;
    bucketOf(s.cells[i], gx, gy);
    for (int by = gy - 1; by <= gy + 1; ++by) {
      if (by < 0 || by >= gh) continue;
      for (int bx = gx - 1; bx <= gx + 1; ++bx) {
        if (bx < 0 || bx >= gw) continue;
        for (int j = s.gridHead[static_cast<std::size_t>(by) * static_cast<std::size_t>(gw) + static_cast<std::size_t>(bx)];
             j >= 0; j = s.gridNext[static_cast<std::size_t>(j)]) {
          const std::size_t uj = static_cast<std::size_t>(j);
          // Requiring uj > i visits each pair once, from its lower index.
          if (uj <= i || (s.gridMark[i] == 0 && s.gridMark[uj] == 0)) continue;
          Cell& a = s.cells[i];
          Cell& b = s.cells[uj];
          const float dx = a.x - b.x;
          const float dy = a.y - b.y;
          const float d2 = dx * dx + dy * dy;
          if (d2 < 0.0001f || d2 >= D2) continue;
          const float d = std::sqrt(d2);
          const float nx = dx / d, ny = dy / d;
          // Each cell moves half the overlap along the line between them, which leaves them
          // exactly D apart.
          const float push = (D - d) / 2.0f;
          a.x += nx * push;
          a.y += ny * push;
          b.x -= nx * push;
          b.y -= ny * push;
          const float vn = (a.vx - b.vx) * nx + (a.vy - b.vy) * ny;
          // Only approaching pairs get an impulse. Applying 0.775 to each side turns a closing
          // normal speed vn into -0.55·vn, so -100 becomes 55 apart.
          if (vn < 0.0f) {
            const float impulse = -0.775f * vn;
            a.vx += impulse * nx;
            a.vy += impulse * ny;
            b.vx -= impulse * nx;
            b.vy -= impulse * ny;
            capSpeed(a.vx, a.vy);
            capSpeed(b.vx, b.vy);
          }
        }
      }
    }
  }
}

void buildCluster(State& s) {
  s.cluster.clear();
  // The cluster radius is 13 % of the smaller window side and at least 40; a 1280×720 window gives
  // R = 93.6.
  const float R = std::max(0.13f * static_cast<float>(std::min(s.width, s.height)), 40.0f);
  s.clusterRadius = R;
  s.clusterGravity = 10872.4736f * R;
  const float GM = s.clusterGravity;
  s.cluster.reserve(BACKDROP_STARS);
  for (int k = 0; k < BACKDROP_STARS; ++k) {
    BackdropStar star;
    float r = 0.0f;
    for (int t = 0; t < 24; ++t) {
      const float m = 0.02f + 0.95f * uniform(s);
      // Inverting the Plummer model's enclosed-mass fraction m gives the radius; m = 0.5 gives r ≈
      // 1.31·R. Up to 24 retries keep most stars within 3.6·R, and the clamp below catches the
      // rest.
      r = R / std::sqrt(std::pow(m, -2.0f / 3.0f) - 1.0f);
      if (r <= 3.6f * R) break;
    }
    r = std::min(r, 3.6f * R);
    // A uniform cos θ and a uniform azimuth give an isotropic direction.
    float c = 2.0f * uniform(s) - 1.0f;
    float phi = 6.28319f * uniform(s);
    float sn = std::sqrt(std::max(1.0f - c * c, 0.0f));
    star.x = r * sn * std::cos(phi);
    star.y = r * sn * std::sin(phi);
    star.z = r * c;
    // ve is the escape speed of the Plummer potential at r. The speed is a fraction q of it, drawn
    // by rejection from q²(1−q²)^3.5 under a bound of 0.1; if all 64 tries fail, the last draw is
    // kept.
    const float ve = std::sqrt(2.0f * GM / std::sqrt(r * r + R * R));
    float q = 0.0f;
    for (int t = 0; t < 64; ++t) {
      q = uniform(s);
      const float u2 = uniform(s);
      if (q * q * std::pow(1.0f - q * q, 3.5f) > 0.1f * u2) break;
    }
    const float speed = q * ve;
    c = 2.0f * uniform(s) - 1.0f;
    phi = 6.28319f * uniform(s);
    sn = std::sqrt(std::max(1.0f - c * c, 0.0f));
    star.vx = speed * sn * std::cos(phi);
    star.vy = speed * sn * std::sin(phi);
    star.vz = speed * c;
    // A draw that rounds up to 1 as a float must not pick a fifth tone.
    star.tone = static_cast<uint8_t>(std::min(static_cast<int>(4.0f * uniform(s)), 3));
    s.cluster.push_back(star);
  }
  // Removing the mean velocity keeps the cluster centred on the window.
  removeDrift(s.cluster);
}

void stepCluster(State& s) {
  if (s.cluster.empty()) return;
  const float dt = STEP;
  const float k = s.mouseDown ? 2.1f : 1.0f;
  const float R = s.clusterRadius;
  const float GM = s.clusterGravity;
  const float halfW = static_cast<float>(s.width) / 2.0f;
  const float halfH = static_cast<float>(s.height) / 2.0f;
  for (BackdropStar& st : s.cluster) {
    // The pull uses the softened distance sd = √(R² + r²), so it stays finite at the centre.
    // Velocities update first and positions only after drift removal, a semi-implicit Euler step.
    const float p2 = st.x * st.x + st.y * st.y + st.z * st.z;
    const float r = std::sqrt(p2);
    const float sd = std::sqrt(R * R + p2);
    const float pull = GM / (sd * sd * sd) * dt;
    st.vx -= st.x * pull;
    st.vy -= st.y * pull;
    st.vz -= st.z * pull;
    if (s.cursorX >= -500.0f) {
      // Stars are tested against the cursor in window coordinates, centred on the window with z
      // ignored, and react within 130 px.
      const float sx = st.x + halfW - s.cursorX;
      const float sy = st.y + halfH - s.cursorY;
      if (sx * sx + sy * sy < 16900.0f) {
        const float dd = std::sqrt(sx * sx + sy * sy) + 0.001f;
        const float f = (1.0f - dd / 130.0f) * k;
        st.vx += (260.0f * sx / dd + 1.1f * s.cursorVX) * f * dt;
        st.vy += (260.0f * sy / dd + 1.1f * s.cursorVY) * f * dt;
      }
    }
    const float v2 = st.vx * st.vx + st.vy * st.vy + st.vz * st.vz;
    const float escape2 = 2.0f * GM / sd;
    // Speeds above √0.9 of the local escape speed are scaled down to exactly that value (0.9487 ≈
    // √0.9), which keeps stars bound.
    if (v2 > 0.9f * escape2) {
      const float scale = 0.9487f * std::sqrt(escape2) / std::sqrt(v2);
      st.vx *= scale;
      st.vy *= scale;
      st.vz *= scale;
    }
    // Past 3.6·R an outward radial velocity is reversed at 82 %: vr becomes vr − 1.82·vr =
    // −0.82·vr.
    if (r > 3.6f * R && r > 0.001f) {
      const float nx = st.x / r, ny = st.y / r, nz = st.z / r;
      const float vr = st.vx * nx + st.vy * ny + st.vz * nz;
      if (vr > 0.0f) {
        st.vx -= 1.82f * vr * nx;
        st.vy -= 1.82f * vr * ny;
        st.vz -= 1.82f * vr * nz;
      }
    }
  }
  removeDrift(s.cluster);
  for (BackdropStar& st : s.cluster) {
    st.x += st.vx * dt;
    st.y += st.vy * dt;
    st.z += st.vz * dt;
  }
}

// Pushes stars within 240 px of the point, in window coordinates, away by up to 300, fading to
// zero at the rim; a star exactly on the point is skipped so nothing divides by zero.
void punchCluster(State& s, float px, float py) {
  const float halfW = static_cast<float>(s.width) / 2.0f;
  const float halfH = static_cast<float>(s.height) / 2.0f;
  for (BackdropStar& st : s.cluster) {
    const float sx = st.x + halfW - px;
    const float sy = st.y + halfH - py;
    const float d2 = sx * sx + sy * sy;
    if (d2 < 0.0001f || d2 > 57600.0f) continue;
    const float dd = std::sqrt(d2);
    st.vx += sx / dd * 300.0f * (1.0f - dd / 240.0f);
    st.vy += sy / dd * 300.0f * (1.0f - dd / 240.0f);
  }
}

void drawCluster(SDL_Renderer* r, const State& s) {
  const float R = s.clusterRadius;
  for (const BackdropStar& st : s.cluster) {
    const float fx = st.x + static_cast<float>(s.width) / 2.0f;
    const float fy = st.y + static_cast<float>(s.height) / 2.0f;
    // Points far off the window are skipped before any conversion.
    if (!(fx >= -4.0f && fy >= -4.0f && fx <= static_cast<float>(s.width) + 4.0f &&
          fy <= static_cast<float>(s.height) + 4.0f)) {
      continue;
    }
    const int px = static_cast<int>(fx);
    const int py = static_cast<int>(fy);
    // Depth z maps to t, from 0 at −3.6·R to 1 at the front, so nearer stars are brighter and
    // larger; f measures closeness to the centre within 2.2·R. A front star at the centre has b =
    // 1, a0 = 76 and alpha 150 times clusterFade.
    const float t = std::clamp(st.z / (3.6f * R), -1.0f, 1.0f) * 0.5f + 0.5f;
    const float b = 0.45f + 0.55f * t;
    const float a0 = 16.0f + 60.0f * b;
    const float f = 1.0f - std::min(len2(len2(st.x, st.y), st.z) / (2.2f * R), 1.0f);
    const int size = t > 0.7f ? (f > 0.25f ? 3 : 2) : (t > 0.42f ? 2 : 1);
    const SDL_Color c = tones[std::min<int>(st.tone, 3)];
    const int alpha = static_cast<int>((74.0f * f * b + a0) * s.clusterFade);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, static_cast<uint8_t>(alpha));
    const SDL_Rect rect{px, py, size, size};
    SDL_RenderFillRect(r, &rect);
  }
}

void drawCells(SDL_Renderer* r, const State& s, float intensity) {
  const int size = static_cast<int>(s.drawnCellSize);
  const int big = std::max(size - 1, 2);
  const SDL_Color dark{52, 70, 96, 255};
  for (const Cell& c : s.cells) {
    // The colour blends from dark blue toward the palette colour by m, which is 1 on target and 0
    // at 190 px or more. Wanderers use a fixed m of 0.22 and a dimmer alpha. At intensity 0.45 an
    // on-target cell has alpha 114.
    const SDL_Color base = c.mode == 1 ? UI::P::amber : (c.mode == 0 ? UI::P::accent : UI::P::muted);
    float m = 0.22f;
    float alpha = std::min(91.98f * intensity, 255.0f);
    if (c.mode != 2) {
      m = 1.0f - std::min(len2(c.targetX - c.x, c.targetY - c.y) / 190.0f, 1.0f);
      alpha = std::min((209.0f * m + 46.0f) * intensity, 255.0f);
    }
    const auto mix = [m](uint8_t d, uint8_t b) {
      return static_cast<uint8_t>(static_cast<int>(static_cast<float>(d) + (static_cast<float>(b) - d) * m));
    };
    SDL_SetRenderDrawColor(r, mix(dark.r, base.r), mix(dark.g, base.g), mix(dark.b, base.b),
                           static_cast<uint8_t>(std::max(0, static_cast<int>(alpha))));
    const int sq = c.mode == 2 ? (size > 6 ? big / 2 : 2) : big;
    // Coordinates beyond ±1e6 are skipped before the int conversion; NaN fails these comparisons
    // too.
    if (!(c.x > -1e6f && c.x < 1e6f && c.y > -1e6f && c.y < 1e6f)) continue;
    const SDL_Rect rect{static_cast<int>(c.x), static_cast<int>(c.y), sq, sq};
    SDL_RenderFillRect(r, &rect);
  }
}

void fixedStep(State& s) {
  s.phaseTime += STEP;
  // The drawn size eases 6 % per step toward cellSize, so letters resize smoothly after a
  // retarget.
  s.drawnCellSize += (s.cellSize - s.drawnCellSize) * 0.06f;
  // From Menu onward in the enum order, the star cluster fades in over 54 steps.
  if (s.phase >= Menu) s.clusterFade = std::min(s.clusterFade + 1.0f / 54.0f, 1.0f);
  if (s.clusterFade > 0.0f && !s.cluster.empty()) stepCluster(s);
  // In Logo, only knocked-loose cells move during the first 0.45 s. The replay then runs until no
  // cell is left on the path. After that, energy grows by 0.55 per second until every cell is
  // within 2 px of its target or 45 s pass.
  switch (s.phase) {
    case Logo: {
      applyCursor(s);
      if (s.phaseTime <= 0.45f) {
        integrate(s);
      } else if (stepLogoMorph(s)) {
        integrate(s);
      } else {
        s.energy += 0.55f / 60.0f;
        integrate(s);
        const bool settled = std::all_of(s.cells.begin(), s.cells.end(), [](const Cell& c) {
          const float dx = c.x - c.targetX, dy = c.y - c.targetY;
          return dx * dx + dy * dy <= 4.0f;
        });
        if (settled) {
          s.phase = LogoHold;
          s.phaseTime = 0.0f;
        }
      }
      if (s.phase == Logo && s.phaseTime > 45.0f) {
        s.phase = LogoHold;
        s.phaseTime = 0.0f;
      }
      break;
    }
    case LogoHold:
      applyCursor(s);
      integrate(s);
      // After 1.35 s of holding the logo, the cells retarget to the title word, with energy reset
      // to 0.35.
      if (s.phaseTime > 1.35f) {
        retargetTitle(s);
        s.energy = 0.35f;
        s.phase = Menu;
        s.phaseTime = 0.0f;
      }
      break;
    default:
      applyCursor(s);
      integrate(s);
      break;
  }
}

}  // namespace Shell
