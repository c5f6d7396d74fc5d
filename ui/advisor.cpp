// The advisor overlay: Aurelind's portrait and dialog box over the map, the
// tutorial that greets a new game, and the reports she brings afterwards on
// her own (a market report at every new star, the high-tech introduction)
// or on the V key (the deep model, paid for by the reactor). The lines come
// from the script (advisor_script.cpp); this file is the state machine, its
// typewriter, its keys and its drawing.
#include <algorithm>
#include <cmath>
#include <random>

#include "game/game.h"
#include "text/i18n.h"
#include "text/render2d.h"
#include "ui/advisor.h"
#include "ui/windows.h"

namespace UI {
namespace {

constexpr double REVEAL_RATE = 50.0;  // code points a second
constexpr int TUTORIAL_LAST = 29;
constexpr int PORTRAIT_ROW_GAP = 4;  // blank rows between the portrait and the button row

int playerStarOf(const Game& game) {
  return game.validAgent(game.playerAgent) ? game.agents[static_cast<std::size_t>(game.playerAgent)].star : -1;
}

// Loads the slide's line and cue; the revealed count starts again.
TutorialCue loadSlide(const Game& game, VisualNovelState& vn, int slide) {
  TutorialCue cue;
  vn.slide = slide;
  vn.fullText = getTutorialText(game, slide, cue, vn);
  vn.cueHighlight = cue.highlight;
  vn.revealed = 0.0f;
  return cue;
}

// A report slide popping up: loaded from the start, shown text emptied.
void showReport(const Game& game, VisualNovelState& vn, int slide) {
  loadSlide(game, vn, slide);
  vn.shownText.clear();
  vn.visible = true;
}

WindowKind cueWindowKind(int kind) {
  switch (kind) {
    case 1: return WindowKind::Trade;
    case 2: return WindowKind::Contracts;
    case 4: return WindowKind::Cargo;
    default: return WindowKind::System;
  }
}

// The deep model: the game burns the reactor fuel it costs and says so on
// the status line (Game::playerRunDeepModel); the advisor reports it.
void runDeepModel(Game& game, VisualNovelState& vn) {
  const bool ran = game.playerRunDeepModel();
  vn.seenStars.insert(game.agents[static_cast<std::size_t>(game.playerAgent)].star);
  showReport(game, vn, ran ? 101 : 102);
}

// Whole code points of a UTF-8 text (a byte that is not a continuation byte
// counts as one).
int codePoints(const char* begin, const char* end) {
  int n = 0;
  for (const char* p = begin; p != end; ++p) n += (static_cast<unsigned char>(*p) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

void wrapInto(const std::string& text, int columns, std::string& out) {
  out.clear();
  int lineLength = 0;
  const auto endsLine = [&] { return out.empty() || out.back() == '\n'; };
  const auto emit = [&](const char* b, const char* e, int length) {
    if (lineLength + length > columns) {
      out += '\n';
      out.append(b, e);
      lineLength = 0;
    } else {
      if (!endsLine()) {
        out += ' ';
        ++lineLength;
      }
      out.append(b, e);
    }
  };
  const char* p = text.data();
  const char* end = p + text.size();
  const char* word = p;
  for (; p != end; ++p) {
    if (*p != ' ' && *p != '\n') continue;
    const int length = codePoints(word, p);
    emit(word, p, length);
    if (*p == '\n') {
      out += '\n';
      lineLength = 0;
    } else {
      lineLength += length;
    }
    word = p + 1;
  }
  if (word != end) {
    const int length = codePoints(word, end);
    if (lineLength + length > columns) {
      if (!endsLine()) out += '\n';
      out.append(word, end);
    } else {
      if (!endsLine()) out += ' ';
      out.append(word, end);
    }
  }
}

int truncToInt(double v) { return static_cast<int>(v); }

// The overlay's own glitch source: the main thread's, never the game's.
std::mt19937& overlayGlitches() {
  static std::mt19937 engine(0xA0E11D);
  return engine;
}

int draw(std::mt19937& g, int n) { return static_cast<int>(g() % static_cast<std::uint32_t>(std::max(1, n))); }

// The portrait stands on `ground`, the lowest row it may light plus one;
// its glitches and tears are cut there too.
void drawPortrait(SDL_Renderer* renderer, SDL_Texture* portrait, int screenW, int ground, std::uint32_t t,
                  std::mt19937& g) {
  int tw = 0, th = 0;
  if (ground <= 0 || SDL_QueryTexture(portrait, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return;
  const float s = std::clamp(static_cast<float>(ground - 180) / static_cast<float>(th), 0.2f, 1.0f);
  const int dw = truncToInt(static_cast<double>(tw) * s);
  const int dh = truncToInt(static_cast<double>(th) * s);
  const int left = screenW - dw - 40;
  const int top = ground - dh;
  SDL_Rect before{};
  const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
  if (clipped) SDL_RenderGetClipRect(renderer, &before);
  SDL_Rect area{0, 0, std::max(screenW, 0), ground};
  if (clipped && !SDL_IntersectRect(&before, &area, &area)) return;
  SDL_RenderSetClipRect(renderer, &area);
  const auto scaled = [s](int v) { return truncToInt(static_cast<double>(v) * s); };

  SDL_SetTextureColorMod(portrait, 255, 255, 255);
  const double time = static_cast<double>(t);
  for (int y0 = 0; y0 < th; y0 += 4) {
    const int rows = std::min(4, th - y0);
    const double wobble = 6.0 * std::sin(0.015 * y0 + 0.002 * time) + 2.0 * std::sin(0.04 * y0 - 0.008 * time);
    const SDL_Rect src{0, y0, tw, rows};
    const SDL_Rect dst{left + truncToInt(wobble), top + scaled(y0), dw, scaled(rows) + 1};
    SDL_RenderCopy(renderer, portrait, &src, &dst);
  }

  const auto grey = [&](std::uint8_t dark, int spread) {
    const std::uint32_t r = g();
    const int v = (r & 1u) ? 255 : dark + (spread > 0 ? static_cast<int>(r % static_cast<std::uint32_t>(spread)) : 0);
    SDL_SetTextureColorMod(portrait, static_cast<Uint8>(v), static_cast<Uint8>(v), static_cast<Uint8>(v));
  };
  const auto copy = [&](int sx, int sy, int w, int h, int dx, int dy) {
    const SDL_Rect src{sx, sy, w, h};
    const SDL_Rect dst{left + scaled(sx) + dx, top + scaled(sy) + dy, scaled(w) + 1, scaled(h) + 1};
    SDL_RenderCopy(renderer, portrait, &src, &dst);
  };

  const int slices = 10 + draw(g, 15);
  for (int i = 0; i < slices; ++i) {
    const int a = draw(g, 40);
    const int b = draw(g, 10);
    const int x = draw(g, tw - a - 9);
    const int y = draw(g, th - b - 1);
    const int dx = draw(g, 20) - 10;
    const int dy = draw(g, 6) - 3;
    grey(100, 155);
    copy(x, y, a + 10, b + 2, dx, dy);
  }

  if (draw(g, 100) < 8) {
    const int tears = 1 + draw(g, 3);
    for (int i = 0; i < tears; ++i) {
      const std::uint32_t r = g();
      const int width = (r & 1u) ? tw / 2 + draw(g, std::max(1, tw / 2)) : tw;
      const int height = 10 + draw(g, std::max(1, th / 4));
      const int x = draw(g, tw - width + 1);
      const int y = draw(g, th - height + 1);
      const int dx = draw(g, 100) - 50;
      const int dy = draw(g, 20) - 10;
      grey(50, 0);
      copy(x, y, width, height, dx, dy);
    }
  }
  SDL_SetTextureColorMod(portrait, 255, 255, 255);
  SDL_RenderSetClipRect(renderer, clipped ? &before : nullptr);
}

constexpr SDL_Color CYAN{70, 240, 255, 255};
constexpr SDL_Color PROMPT_MUTED{116, 136, 158, 255};
constexpr SDL_Color LINE_COLOUR{214, 228, 238, 255};
constexpr SDL_Color TAG_COLOUR{255, 100, 100, 255};

}  // namespace

std::string wrapText(const std::string& text, int columns) {
  std::string out;
  wrapInto(text, columns, out);
  return out;
}

SDL_Rect advisorBoxRect(int w, int h) {
  const int base = h < 780 ? h - 122 : h - 194;
  return SDL_Rect{20, base - 242, w - 40, 150};
}

void updateVisualNovel(WindowState& state, Game& game, double dt, int /*w*/, int /*h*/) {
  VisualNovelState& vn = state.visualNovel;
  if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
  if (!vn.tutorialDone) {
    if (!vn.visible) return;
    if (vn.fullText.empty() && vn.slide == 0) loadSlide(game, vn, 0);  // its window cue is not acted on
  } else if (game.validAgent(game.playerAgent) && !(vn.visible && (vn.slide == 101 || vn.slide == 102))) {
    const int star = playerStarOf(game);
    const bool docked = game.validStar(star) && game.playerAtStar(star);
    if (!vn.exoticsIntroShown && docked && game.exoticMarketAt(star)) {
      vn.exoticsIntroShown = true;
      vn.seenStars.insert(star);
      showReport(game, vn, 110);
      return;
    }
    if (docked && vn.seenStars.insert(star).second) showReport(game, vn, 100);
  }
  if (!vn.visible) return;
  const auto length = static_cast<float>(textLength(vn.fullText));
  if (vn.revealed < length) {
    vn.revealed = std::min(vn.revealed + static_cast<float>(REVEAL_RATE * dt), length);
    vn.shownText = textPrefix(vn.fullText, static_cast<std::uint64_t>(vn.revealed));
  }
}

void toggleVisualNovel(WindowState& state, Game& game) {
  VisualNovelState& vn = state.visualNovel;
  if (!vn.tutorialDone || vn.visible) {
    vn.visible = !vn.visible;
  } else if (game.validAgent(game.playerAgent)) {
    runDeepModel(game, vn);
  } else {
    vn.visible = true;
  }
}

bool dismissVisualNovel(WindowState& state) {
  VisualNovelState& vn = state.visualNovel;
  if (!vn.visible) return false;
  vn.visible = false;
  return true;
}

bool advanceVisualNovel(WindowState& state, Game& game, int w, int h) {
  VisualNovelState& vn = state.visualNovel;
  if (!vn.visible) return false;
  const auto length = static_cast<float>(textLength(vn.fullText));
  if (vn.revealed < length) {
    vn.revealed = length;
    vn.shownText = vn.fullText;
    return true;
  }
  const bool hasPlayer = game.validAgent(game.playerAgent);
  const int star = playerStarOf(game);
  if (!vn.tutorialDone) {
    if (vn.slide + 1 > TUTORIAL_LAST) {
      vn.slide = TUTORIAL_LAST + 1;
      vn.visible = false;
      vn.tutorialDone = true;
      if (hasPlayer) vn.seenStars.insert(star);
      return true;
    }
    const TutorialCue cue = loadSlide(game, vn, vn.slide + 1);
    if (cue.openWindow && hasPlayer) openWindow(state, cueWindowKind(cue.windowKind), star, w, h);
    return true;
  }
  if (vn.slide == 110 || vn.slide == 111) {
    loadSlide(game, vn, vn.slide + 1);
    vn.shownText.clear();
    return true;
  }
  if (vn.slide == 112 && hasPlayer && game.exoticMarketAt(star)) openExoticsWindow(state, star, w, h);
  vn.visible = false;
  return true;
}

void drawVisualNovel(SDL_Renderer* renderer, const WindowState& state, int w, int h, int rowTop,
                     SDL_Texture* portrait, std::uint32_t ticks, std::mt19937& glitches) {
  const VisualNovelState& vn = state.visualNovel;
  if (!vn.visible || renderer == nullptr) return;
  // The portrait stands on the bottom edge, or a few pixels clear of the
  // button row along it.
  const int ground = rowTop >= h ? h : rowTop - PORTRAIT_ROW_GAP;
  if (portrait != nullptr) drawPortrait(renderer, portrait, w, ground, ticks, glitches);

  const SDL_Rect box = advisorBoxRect(w, h);
  const int base = box.y + 242;
  fillRect(renderer, box.x, box.y, box.w, box.h, SDL_Color{0, 0, 0, 220});
  strokeRect(renderer, box.x, box.y, box.w, box.h, CYAN);
  drawText(renderer, 40, base - 222, "AURELIND", CYAN, 2);
  const int promptX = w - 40 - textWidth("ENTER >", 2);
  drawText(renderer, promptX, base - 220, "ENTER >", (ticks / 500) % 2 == 0 ? CYAN : PROMPT_MUTED, 2);

  static std::string wrapped;  // reused frame after frame (main thread only)
  wrapInto(vn.shownText, (w - 80) / 12, wrapped);
  drawText(renderer, 40, base - 182, wrapped, LINE_COLOUR, 2);

  if ((ticks / 300) % 2 == 0) {
    int y = -1;
    if (vn.cueHighlight == 1) y = 94;
    if (vn.cueHighlight == 2) y = 148;
    if (vn.cueHighlight == 6) y = 126;
    if (y >= 0) drawText(renderer, 350, y, "<-- TARGET", TAG_COLOUR, 2);
  }
}

void drawVisualNovel(SDL_Renderer* renderer, const WindowState& state, int w, int h, int rowTop,
                     SDL_Texture* portrait, std::uint32_t ticks) {
  drawVisualNovel(renderer, state, w, h, rowTop, portrait, ticks, overlayGlitches());
}

}  // namespace UI
