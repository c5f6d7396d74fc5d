// The push button, the label-and-value pair and the money label.
#include "ui/widgets.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <utility>

#include "text/i18n.h"
#include "text/render2d.h"

namespace UI {

namespace {

Uint8 clampChannel(int v) { return static_cast<Uint8>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace

ButtonLook buttonLook(const SDL_Rect& rect, SDL_Color accent, bool enabled, const MouseState& mouse) {
  if (!enabled) return ButtonLook{SDL_Color{8, 12, 18, 150}, P::muted, P::muted};
  if (!inRect(rect, mouse.x, mouse.y)) return ButtonLook{SDL_Color{12, 16, 26, 200}, accent, P::text};
  if (mouse.leftHeld) return ButtonLook{accent, accent, SDL_Color{12, 16, 26, 255}};
  const SDL_Color hover{clampChannel(accent.r / 3 + 16), clampChannel(accent.g / 3 + 22), clampChannel(accent.b / 3 + 38), 235};
  return ButtonLook{hover, accent, P::text};
}

void drawButton(SDL_Renderer* r, const SDL_Rect& rect, const std::string& label, SDL_Color accent, bool enabled,
                const MouseState& mouse) {
  const ButtonLook look = buttonLook(rect, accent, enabled, mouse);
  fillRect(r, rect.x, rect.y, rect.w, rect.h, look.fill);
  strokeRect(r, rect.x, rect.y, rect.w, rect.h, look.border);
  // A label wider than the button is cut at a character start so that it
  // keeps a blank pixel inside each edge.
  const std::string shown = fitText(I18N::tr(label), static_cast<long long>(rect.w) - 4, false);
  const long long x = rect.x + (static_cast<long long>(rect.w) - textWidthRaw(alreadyTranslated(shown), 1)) / 2;
  const long long y = rect.y + (static_cast<long long>(rect.h) - 7) / 2;
  if (x < INT_MIN || x > INT_MAX || y < INT_MIN || y > INT_MAX) return;
  drawTextRaw(r, static_cast<int>(x), static_cast<int>(y), alreadyTranslated(shown), look.text, 1);
}

std::string fitText(const std::string& text, long long width, bool mark) {
  // The lit width of a text is its advance width less the blank column.
  const auto lit = [](const std::string& t) {
    return static_cast<long long>(textWidthRaw(alreadyTranslated(t), 1)) - 1;
  };
  if (lit(text) <= width) return text;
  const std::string tail = mark ? "~" : "";
  std::uint64_t n = textLength(text);
  std::string cut;
  do {
    cut = textPrefix(text, n > 0 ? --n : 0) + tail;
  } while (n > 0 && lit(cut) > width);
  return lit(cut) <= width ? cut : std::string();
}

std::vector<std::string> fitTextLines(const std::string& text, long long width) {
  const auto lit = [](const std::string& t) {
    return static_cast<long long>(textWidthRaw(alreadyTranslated(t), 1)) - 1;
  };
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t blank = std::min(text.find(' ', start), text.size());
    std::string word = text.substr(start, blank - start);
    start = blank + 1;
    std::string joined = line.empty() ? word : line + ' ' + word;
    if (lit(joined) <= width) {
      line = std::move(joined);
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    // A word wider than a line goes in pieces; each piece holds at least one
    // character, so the loop ends however narrow the width.
    while (lit(word) > width) {
      std::string head = fitText(word, width, false);
      if (head.empty()) head = textPrefix(word, 1);
      word.erase(0, head.size());
      lines.push_back(std::move(head));
    }
    line = std::move(word);
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

void drawTextFitted(SDL_Renderer* r, int x, int y, const std::string& text, SDL_Color colour, int width) {
  drawTextRaw(r, x, y, alreadyTranslated(fitText(I18N::tr(text), width, true)), colour, 1);
}

int drawStat(SDL_Renderer* r, int x, int y, const std::string& label, const std::string& value,
             SDL_Color labelColour, SDL_Color valueColour) {
  const int lw = textWidth(label, 1);
  drawText(r, x, y, label, labelColour, 1);
  drawText(r, x + lw, y, value, valueColour, 1);
  return x + lw + textWidth(value, 1) + 12;
}

int statRowEnd(int x, std::span<const StatPair> pairs, int gap) {
  int end = x;
  for (const StatPair& p : pairs) end += textWidth(p.label, 1) + textWidth(p.value, 1) + gap;
  return pairs.empty() ? x : end - gap;
}

void drawStatRowFitted(SDL_Renderer* r, int x, int y, std::span<const StatPair> pairs, int right) {
  const int gap = statRowEnd(x, pairs) - 1 > right ? 6 : 12;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const StatPair& p = pairs[i];
    drawText(r, x, y, p.label, p.labelColour, 1);
    x += textWidth(p.label, 1);
    if (i + 1 < pairs.size()) {
      drawText(r, x, y, p.value, p.valueColour, 1);
      x += textWidth(p.value, 1) + gap;
    } else {
      drawTextFitted(r, x, y, p.value, p.valueColour, right - x);
    }
  }
}

namespace {

// A figure too large for any unit's few digits, as a power of ten: `sign`
// (a sign, or nothing), the figure's leading digit and `decimals` more, "E"
// and the power ("1.3E51", "-2.50E16").
std::string powerOfTenLabel(double value, int decimals, const char* sign) {
  const double a = std::fabs(value);
  int power = static_cast<int>(std::floor(std::log10(a)));
  double lead = a / std::pow(10.0, power);
  // A lead that rounds up to 10 moves to the next power.
  if (lead >= 10.0 - 0.5 * std::pow(10.0, -decimals)) {
    lead /= 10.0;
    ++power;
  }
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%.*FE%d", sign, decimals, lead, power);
  return buf;
}

// Figures from this size on are written as a power of ten: the trillions
// would take five digits and more.
constexpr double POWER_OF_TEN_FROM = 1e16;

// A sum of credits as a power of ten from the size above on (with
// `powerDecimals` decimals), else in the largest unit it reaches (trillions,
// billions, millions, thousands), or in credits below a thousand, each
// written with its own format.
struct SumForms {
  const char* trillions;
  const char* billions;
  const char* millions;
  const char* thousands;
  const char* credits;
};

std::string sumLabel(double amount, const SumForms& forms, int powerDecimals) {
  const struct {
    double size;
    const char* format;
  } steps[] = {{1e12, forms.trillions}, {1e9, forms.billions}, {1e6, forms.millions}, {1000.0, forms.thousands}};
  char buf[32];
  const double a = std::fabs(amount);
  if (std::isfinite(a) && a >= POWER_OF_TEN_FROM) return powerOfTenLabel(amount, powerDecimals, amount < 0.0 ? "-" : "");
  for (const auto& step : steps) {
    if (a >= step.size) {
      std::snprintf(buf, sizeof buf, step.format, amount / step.size);
      return buf;
    }
  }
  std::snprintf(buf, sizeof buf, forms.credits, amount);
  return buf;
}

}  // namespace

std::string creditsLabel(double amount) {
  return sumLabel(amount, {"%.2F T", "%.2F B", "%.2F M", "%.1F K", "%.0F"}, 2);
}

std::string creditsLabelShort(double amount) {
  return sumLabel(amount, {"%.1FT", "%.1FB", "%.1FM", "%.0FK", "%.0F"}, 1);
}

std::string figureLabel(double value, double wholeBelow, bool sign) {
  char buf[48];
  const double a = std::fabs(value);
  if (!(a >= wholeBelow) || !std::isfinite(a)) {
    std::snprintf(buf, sizeof buf, sign ? "%+.0F" : "%.0F", value);
    return buf;
  }
  const char* lead = value < 0.0 ? "-" : (sign ? "+" : "");
  // A unit's figure takes one more digit at 999.5 (the next unit's 1.0) and
  // loses its decimal at 9.95.
  static constexpr struct {
    double size;
    char mark;
  } units[] = {{1e3, 'K'}, {1e6, 'M'}, {1e9, 'B'}, {1e12, 'T'}};
  // Past thousands of trillions, a power of ten.
  if (a >= POWER_OF_TEN_FROM - 0.5 * units[std::size(units) - 1].size) return powerOfTenLabel(value, 1, lead);
  std::size_t u = 0;
  while (u + 1 < std::size(units) && a / units[u].size >= 999.5) ++u;
  const double inUnits = a / units[u].size;
  std::snprintf(buf, sizeof buf, inUnits < 9.95 ? "%s%.1F%c" : "%s%.0F%c", lead, inUnits, units[u].mark);
  return buf;
}

std::string textFitting(const std::string& text, const std::string& shorter, long long width) {
  return static_cast<long long>(textWidth(text, 1)) - 1 <= width ? text : shorter;
}

}  // namespace UI
