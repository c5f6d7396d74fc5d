// Rectangles, panels, gauge bars and circles.
#include "text/render2d.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "text/clip2d.h"
#include "text/draw_record.h"

namespace UI {

namespace {
constexpr SDL_Color PANEL_HIGHLIGHT{128, 174, 210, 65};
constexpr SDL_Color BAR_BACKGROUND{8, 12, 22, 230};
constexpr SDL_Color BAR_OUTLINE{76, 96, 124, 220};

// The primitives in 64-bit coordinates, cut to the output.
void fillRect64(SDL_Renderer* r, const OutputBounds& b, long long x, long long y, long long w, long long h) {
  SDL_Rect rect;
  if (clipToOutput(b, x, y, w, h, rect)) SDL_RenderFillRect(r, &rect);
}

void strokeRect64(SDL_Renderer* r, const OutputBounds& b, long long x, long long y, long long w, long long h) {
  SDL_Rect rect;
  if (clipToOutput(b, x, y, w, h, rect) && rect.x == x && rect.y == y && rect.w == w && rect.h == h) {
    SDL_RenderDrawRect(r, &rect);
    return;
  }
  // Partly off the output: the four edges, each pixel once, each cut alone.
  if (w <= 0 || h <= 0) return;
  fillRect64(r, b, x, y, w, 1);
  if (h > 1) fillRect64(r, b, x, y + h - 1, w, 1);
  if (h > 2) {
    fillRect64(r, b, x, y + 1, 1, h - 2);
    if (w > 1) fillRect64(r, b, x + w - 1, y + 1, 1, h - 2);
  }
}

void plot(SDL_Renderer* r, const OutputBounds& b, long long x, long long y) {
  if (b.holds(x, y)) SDL_RenderDrawPoint(r, static_cast<int>(x), static_cast<int>(y));
}

// A circle's points or spans, gathered and handed to the renderer in one
// call, in the order they were made (duplicates kept: a point drawn twice
// blends twice, as before). Main thread only, like all drawing.
std::vector<SDL_Point>& pointBatch() {
  static std::vector<SDL_Point> points;
  points.clear();
  return points;
}
std::vector<SDL_Rect>& spanBatch() {
  static std::vector<SDL_Rect> spans;
  spans.clear();
  return spans;
}

// The midpoint rule's x at the top of its step for y: the largest x with
// y^2 + x^2 - x < r^2.
long long midpointX(long long radius, long long y) {
  const __int128 rr = static_cast<__int128>(radius) * radius;
  const __int128 yy = static_cast<__int128>(y) * y;
  long long x = static_cast<long long>(std::sqrt(static_cast<double>(rr - yy))) + 2;
  while (x > 0 && yy + static_cast<__int128>(x) * x - x >= rr) --x;
  return x;
}
}  // namespace

OutputBounds outputBounds(SDL_Renderer* r) {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(r, &w, &h) != 0) w = h = 0;
  float sx = 1.0f;
  float sy = 1.0f;
  SDL_RenderGetScale(r, &sx, &sy);
  SDL_Rect view{0, 0, 0, 0};
  SDL_RenderGetViewport(r, &view);
  constexpr double kFar = 1 << 30;
  // A margin of two output pixels or two drawing units, whichever is wider.
  const auto span = [kFar](int pixels, float scale, int origin, long long& low, long long& high) {
    const double unit = scale > 0.0f && std::isfinite(scale) ? 1.0 / static_cast<double>(scale) : 1.0;
    const double margin = std::min(kFar, 2.0 + 2.0 * unit);
    const double size = std::min(kFar, static_cast<double>(std::max(pixels, 0)) * unit);
    low = static_cast<long long>(std::clamp(-static_cast<double>(origin) - margin, -kFar, kFar));
    high = static_cast<long long>(std::clamp(std::ceil(size - static_cast<double>(origin) + margin), -kFar, kFar));
  };
  OutputBounds b;
  span(w, sx, view.x, b.left, b.right);
  span(h, sy, view.y, b.top, b.bottom);
  return b;
}

void color(SDL_Renderer* r, SDL_Color c) { SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a); }

void fillRect(SDL_Renderer* r, int x, int y, int w, int h, SDL_Color c) {
  if (drawRecording()) recordDrawn(DrawnItem::Fill, SDL_Rect{x, y, w, h}, c);
  color(r, c);
  fillRect64(r, outputBounds(r), x, y, w, h);
}

void strokeRect(SDL_Renderer* r, int x, int y, int w, int h, SDL_Color c) {
  if (drawRecording()) recordDrawn(DrawnItem::Outline, SDL_Rect{x, y, w, h}, c);
  color(r, c);
  strokeRect64(r, outputBounds(r), x, y, w, h);
}

void panel(SDL_Renderer* r, int x, int y, int w, int h) {
  if (drawRecording()) recordDrawn(DrawnItem::Panel, SDL_Rect{x, y, w, h}, P::panel);
  const OutputBounds b = outputBounds(r);
  const long long x1 = x;
  const long long y1 = y;
  color(r, P::panel);
  fillRect64(r, b, x, y, w, h);
  color(r, P::edge);
  strokeRect64(r, b, x, y, w, h);
  color(r, PANEL_HIGHLIGHT);
  fillRect64(r, b, x1 + 1, y1 + 1, static_cast<long long>(w) - 2, 1);
}

void bar(SDL_Renderer* r, int x, int y, int w, int h, double fraction, SDL_Color fill) {
  if (drawRecording()) recordDrawn(DrawnItem::Bar, SDL_Rect{x, y, w, h}, fill);
  const DrawRecordSilence parts;
  fillRect(r, x, y, w, h, BAR_BACKGROUND);
  // A fraction that is not a finite number (NaN would make the rounding
  // below undefined) counts as empty.
  double f = std::isfinite(fraction) ? fraction : 0.0;
  if (f < 0.0) f = 0.0;
  if (f > 1.0) f = 1.0;
  // std::round rounds halves away from zero; the result lies in [0, w] for
  // w >= 0 and is never positive for w < 0.
  double filled = std::round(static_cast<double>(w) * f);
  if (filled > static_cast<double>(w)) filled = static_cast<double>(w);
  const int fw = static_cast<int>(filled);
  if (fw > 0) fillRect(r, x, y, fw, h, fill);
  strokeRect(r, x, y, w, h, BAR_OUTLINE);
}

void fillCircle(SDL_Renderer* r, int cx, int cy, int radius, SDL_Color c) {
  color(r, c);
  const OutputBounds b = outputBounds(r);
  if (radius <= 0) {
    plot(r, b, cx, cy);
    return;
  }
  // Only the rows on the output are walked, and each span is cut to it.
  const long long first = std::max<long long>(-radius, b.top - cy);
  const long long last = std::min<long long>(radius, b.bottom - 1 - cy);
  // Each row's span, both ends included, as a rectangle one pixel high.
  std::vector<SDL_Rect>& spans = spanBatch();
  for (long long dy = first; dy <= last; ++dy) {
    const long long half = discHalfWidth(radius, dy);
    const long long from = std::max<long long>(cx - half, b.left);
    const long long to = std::min<long long>(cx + half, b.right - 1);
    if (to < from) continue;
    spans.push_back(SDL_Rect{static_cast<int>(from), static_cast<int>(cy + dy), static_cast<int>(to - from + 1), 1});
  }
  if (!spans.empty()) SDL_RenderFillRects(r, spans.data(), static_cast<int>(spans.size()));
}

void ringPoints(const OutputBounds& b, long long cx, long long cy, long long radius, std::vector<SDL_Point>& points) {
  const auto add = [&](long long px, long long py) {
    if (b.holds(px, py)) points.push_back(SDL_Point{static_cast<int>(px), static_cast<int>(py)});
  };
  if (radius <= 0) {
    add(cx, cy);
    return;
  }
  // The midpoint rule walks one octant, y from 0 while y <= x, and plots
  // eight points per step, each offset from the centre by y along one axis.
  // Only the steps whose y can land a point on the output are walked: the
  // windows of y below, merged, in order. x and the error term at the first
  // step of a window follow from y alone.
  const long long R = radius;
  const long long x0 = cx;
  const long long y0 = cy;
  struct Window {
    long long from, to;
  };
  Window windows[4] = {{b.top - y0, b.bottom - 1 - y0},
                       {y0 - (b.bottom - 1), y0 - b.top},
                       {b.left - x0, b.right - 1 - x0},
                       {x0 - (b.right - 1), x0 - b.left}};
  for (Window& w : windows) {
    w.from = std::max<long long>(w.from, 0);
    w.to = std::min(w.to, R);
  }
  std::sort(std::begin(windows), std::end(windows), [](const Window& a, const Window& b2) { return a.from < b2.from; });
  long long done = -1;  // the last y walked
  for (const Window& w : windows) {
    long long y = std::max(w.from, done + 1);
    if (y > w.to) continue;
    long long x = midpointX(R, y);
    long long err = static_cast<long long>((static_cast<__int128>(y) + 1) * (y + 1) + static_cast<__int128>(x) * x -
                                           x - static_cast<__int128>(R) * R);
    while (y <= x && y <= w.to) {
      add(x0 + x, y0 + y);
      add(x0 + y, y0 + x);
      add(x0 - y, y0 + x);
      add(x0 - x, y0 + y);
      add(x0 - x, y0 - y);
      add(x0 - y, y0 - x);
      add(x0 + y, y0 - x);
      add(x0 + x, y0 - y);
      done = y;
      ++y;
      if (err < 0) {
        err += 2 * y + 1;
      } else {
        --x;
        err += 2 * (y - x) + 1;
      }
    }
    if (y > x) break;
  }
}

void strokeCircle(SDL_Renderer* r, int cx, int cy, int radius, SDL_Color c) {
  color(r, c);
  std::vector<SDL_Point>& points = pointBatch();
  ringPoints(outputBounds(r), cx, cy, radius, points);
  if (!points.empty()) SDL_RenderDrawPoints(r, points.data(), static_cast<int>(points.size()));
}

}  // namespace UI
