/*
 * Draws each shell screen over the animated backdrop: drawFrame clears, clips to the window, draws
 * the star cluster and the cells, then adds the overlay for the current phase. Screens that take
 * clicks rebuild their hit boxes (menuItems, replaceChoices) while drawing, so those vectors hold
 * the last drawn frame's rectangles in entry order. Free helpers build the menu labels, the
 * save-replacement line and the wrapped comic captions.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/shell_internal.h"
#include "text/i18n.h"
#include "text/render2d.h"
#include "ui/ui.h"

namespace Shell {

namespace {

void centred(SDL_Renderer* r, const State& s, int y, const std::string& text, SDL_Color c, int scale) {
  UI::drawText(r, s.width / 2 - UI::textWidth(text, scale) / 2, y, text, c, scale);
}

// A format translated as a whole, filled in, then drawn as it stands.
void centredRaw(SDL_Renderer* r, const State& s, int y, const UI::TranslatedText& text, SDL_Color c, int scale) {
  UI::drawTextRaw(r, s.width / 2 - UI::textWidthRaw(text, scale) / 2, y, text, c, scale);
}

// The prompts that blink are on for 420 ms, then off for 420 ms.
bool blinkOn(const State& s) { return (s.ticks / 420) % 2 == 0; }

// An entry of the menu's look: its label centred at y in the colour given,
// and its box (returned, for the mouse), filled and outlined in the accent
// colour when boxed.
SDL_Rect drawEntry(SDL_Renderer* r, const State& s, int y, const std::string& label, bool boxed, SDL_Color colour) {
  // The box is 80 px wider than the label at scale 2 and 32 px tall, and starts 9 px above the
  // text.
  const int w = UI::textWidth(label, 2) + 80;
  const SDL_Rect box{s.width / 2 - w / 2, y - 9, w, 32};
  if (boxed) {
    UI::fillRect(r, box.x, box.y, box.w, box.h, MENU_BOX);
    UI::strokeRect(r, box.x, box.y, box.w, box.h, UI::P::accent);
  }
  centred(r, s, y, label, colour, 2);
  return box;
}

void drawMenu(SDL_Renderer* r, State& s, unsigned int seed, bool soundOn) {
  centred(r, s, static_cast<int>(0.13 * s.height) + 14 * s.titleScale + 18, "A LUMBRIN GAMES SIMULATION", UI::P::muted,
          1);
  s.menuItems.clear();
  // Five entries sit 40 px apart from the middle of the window down. Entry 1 is greyed out without
  // a save, and only an enabled entry at menuIndex is boxed.
  for (int i = 0; i < 5; ++i) {
    const int y = static_cast<int>(0.5 * s.height) + 9 + 40 * i;
    const bool enabled = i != 1 || s.saveExists;
    const bool chosen = enabled && i == s.menuIndex;
    const SDL_Color colour = chosen ? UI::P::text : (enabled ? UI::P::muted : MENU_DISABLED);
    s.menuItems.push_back(drawEntry(r, s, y, menuLabel(i, soundOn), chosen, colour));
  }
  char footer[160];
  // The format is translated before the seed is filled in, and the result is drawn raw so the
  // filled text is not looked up again.
  std::snprintf(footer, sizeof footer, I18N::tr("SEED %u   -   F1 SHOWS CONTROLS IN GAME").c_str(), seed);
  centredRaw(r, s, s.height - 28, UI::alreadyTranslated(footer), UI::P::muted, 1);
}

// NEW GAME over a save: the question, which save is replaced and when, and
// the two choices (Enter's first).
void drawReplaceSave(SDL_Renderer* r, State& s) {
  const int y = static_cast<int>(0.5 * s.height) - 20;
  centred(r, s, y, REPLACE_TITLE, UI::P::accent, 2);
  centredRaw(r, s, y + 36, UI::alreadyTranslated(replaceLine(s.savedYear)), UI::P::text, 2);
  centred(r, s, y + 60, REPLACE_WHEN, UI::P::text, 2);
  s.replaceChoices.clear();
  for (int i = 0; i < 2; ++i) {
    s.replaceChoices.push_back(
        drawEntry(r, s, y + 110 + 40 * i, REPLACE_CHOICES[i], i == 0, i == 0 ? UI::P::text : UI::P::muted));
  }
}

void drawComic(SDL_Renderer* r, const State& s) {
  const int margin = s.width < 350 ? 24 : s.width / 14;
  const int pw = s.width - 2 * margin;
  const int top = static_cast<int>(0.1 * s.height);
  // The panel leaves 224 px below it for the caption and prompts, but is never shorter than 140
  // px.
  const int ph = std::max(s.height - top - 224, 140);
  UI::fillRect(r, margin, top, pw, ph, COMIC_PANEL);
  UI::strokeRect(r, margin, top, pw, ph, UI::P::edge);

  const int slide = std::clamp(s.slide, 0, 4);
  SDL_Texture* t = s.slideTextures[static_cast<std::size_t>(slide)];
  int tw = 0, th = 0;
  if (t != nullptr && SDL_QueryTexture(t, nullptr, nullptr, &tw, &th) == 0) {
    // The slide is scaled to fit inside the panel less 4 px a side, keeping its aspect ratio: a
    // 640×480 image in an 800×400 panel gets k ≈ 0.817 and is drawn 522×392, centred.
    const double k = std::min(static_cast<double>(ph - 8) / std::max(th, 1), static_cast<double>(pw - 8) / std::max(tw, 1));
    const int dw = static_cast<int>(tw * k);
    const int dh = static_cast<int>(th * k);
    const SDL_Rect to{margin + (pw - dw) / 2, top + (ph - dh) / 2, dw, dh};
    SDL_RenderCopy(r, t, nullptr, &to);
  } else {
    centred(r, s, top + ph / 2 - 8, "PANEL PENDING", UI::P::muted, 2);
  }

  const std::string text = I18N::tr(SLIDE_TEXT[slide]);
  const uint64_t length = UI::textLength(text);
  // The caption types out as captionChars grows; zero or a negative count shows nothing, and the
  // count is capped at the caption's length.
  const uint64_t revealed = s.captionChars > 0.0f ? static_cast<uint64_t>(s.captionChars) : 0;
  const uint64_t n = std::min(revealed, length);
  // The wrap width allows 12 px per character less a 20 px margin, with 20 as the floor; a 1000 px
  // panel wraps at 81.
  const int maxChars = pw < 272 ? 20 : (pw - 20) / 12;
  UI::drawText(r, margin + 4, top + ph + 18, wrapCaption(UI::textPrefix(text, n), maxChars), UI::P::text, 2);

  // Five slide marks sit 18 px apart, with the current slide in the accent colour.
  for (int i = 0; i < 5; ++i) {
    UI::fillRect(r, s.width / 2 - 45 + 18 * i, s.height - 42, 12, 4, i == slide ? UI::P::accent : UI::P::muted);
  }
  // Until the whole caption shows, the prompt offers to reveal it; after that, the continue prompt
  // blinks.
  if (n < length) {
    centred(r, s, s.height - 30, "CLICK TO REVEAL", UI::P::muted, 1);
  } else if (blinkOn(s)) {
    centred(r, s, s.height - 30, "CLICK TO CONTINUE", UI::P::muted, 1);
  }
  UI::drawText(r, margin, s.height - 30, "ESC SKIP", UI::P::muted, 1);
  if (!s.worldDone.load()) UI::drawText(r, s.width - 210, s.height - 30, "CLUSTER FORMING...", UI::P::muted, 1);
}

void drawGenerating(SDL_Renderer* r, const State& s, unsigned long long systems) {
  const int y0 = static_cast<int>(0.46 * s.height);
  char title[160];
  // Filled in first: the word after the count agrees with it in Russian.
  std::snprintf(title, sizeof title, "GENERATING CLUSTER - %d SYSTEMS",
                static_cast<int>(std::min<unsigned long long>(systems, 2147483647ULL)));
  centredRaw(r, s, y0, UI::alreadyTranslated(I18N::tr(title)), UI::P::accent, 2);
  const int bw = std::min(s.width - 120, 520);
  const int bx = s.width / 2 - bw / 2;
  const int by = y0 + 34;
  UI::fillRect(r, bx, by, bw, 10, PROGRESS_BAR);
  UI::strokeRect(r, bx, by, bw, 10, UI::P::edge);
  if (s.width > 124) {
    // A bright segment a fifth of the bar wide sweeps across every 1/0.55 ≈ 1.8 s, entering from
    // fully left of the bar. Its alpha follows a sine hump from 40 to 220, and pixels on the
    // outline are skipped.
    const double sweep = static_cast<double>(s.generatingTime) * 0.55;
    const double p = sweep - std::floor(sweep);
    const int seg = bw / 5;
    const int start = bx + static_cast<int>((bw + seg) * p) - seg;
    for (int i = 0; i < seg; ++i) {
      const int px = start + i;
      if (px <= bx || px >= bx + bw) continue;
      const int a = static_cast<int>(180.0 * std::sin(3.14159265358979 * i / seg) + 40.0);
      UI::fillRect(r, px, by + 1, 1, 8, SDL_Color{82, 222, 246, static_cast<uint8_t>(a)});
    }
  }
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%.1FS", static_cast<double>(s.generatingTime));
  centred(r, s, y0 + 54, elapsed, UI::P::muted, 1);
}

}  // namespace

// Without a year the line leaves it out; with one, the year is floored, so 1999.7 reads 1999.
std::string replaceLine(const std::optional<double>& year) {
  if (!year) return I18N::tr("THE SAVED GAME IS REPLACED");
  char line[160];
  // + 0.0: a year of -0 reads "0", not "-0".
  std::snprintf(line, sizeof line, I18N::tr("THE SAVED GAME (YEAR %.0F) IS REPLACED").c_str(),
                std::floor(*year) + 0.0);
  return line;
}

std::string menuLabel(int i, bool soundOn) {
  // Indices outside 0–4 give an empty label; entry 2 names the current language first, and entry 3
  // appends the sound state.
  if (i < 0 || i > 4) return {};
  std::string label = MENU_ENTRIES[i];
  if (i == 2) label += I18N::lang() == I18N::Lang::Russian ? ": RUS / ENG" : ": ENG / RUS";
  if (i == 3) label += soundOn ? " ON" : " OFF";
  return label;
}

// Greedy word wrap: a word joins the line while the line, a space and the word fit in maxChars;
// otherwise the line ends with a newline. Runs of spaces collapse, and a word longer than maxChars
// stays whole on its own line. "AB CD EF" with maxChars 5 gives "AB CD\nEF".
std::string wrapCaption(const std::string& text, int maxChars) {
  std::string out, line, word;
  int lineLength = 0, wordLength = 0;
  const auto endWord = [&] {
    if (word.empty()) return;
    if (line.empty()) {
      line = word;
      lineLength = wordLength;
    } else if (lineLength + 1 + wordLength <= maxChars) {
      line += ' ';
      line += word;
      lineLength += 1 + wordLength;
    } else {
      out += line;
      out += '\n';
      line = word;
      lineLength = wordLength;
    }
    word.clear();
    wordLength = 0;
  };
  for (const char ch : text) {
    if (ch == ' ') {
      endWord();
      continue;
    }
    word += ch;
    // Lengths count UTF-8 characters: continuation bytes of the form 10xxxxxx are not counted, so
    // a Cyrillic letter counts once.
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++wordLength;
  }
  endWord();
  out += line;
  return out;
}

void drawFrame(SDL_Renderer* r, State& s, unsigned int seed, unsigned long long systems, bool soundOn) {
  SDL_SetRenderDrawColor(r, SHELL_BACKGROUND.r, SHELL_BACKGROUND.g, SHELL_BACKGROUND.b, SHELL_BACKGROUND.a);
  SDL_RenderClear(r);
  // The frame keeps to the window it was laid out for, whatever the
  // renderer's output: wandering cells and backdrop stars pass its edges,
  // and in a window too low for them the comic panel and its caption run
  // past its foot.
  const SDL_Rect window{0, 0, s.width, s.height};
  SDL_RenderSetClipRect(r, &window);
  if (s.clusterFade > 0.0f && !s.cluster.empty()) drawCluster(r, s);
  // Cells dim to 45 % intensity under the comic and the closing screen.
  drawCells(r, s, s.phase == Comic || s.phase == PressEnter ? 0.45f : 1.0f);
  switch (s.phase) {
    case LogoHold:
      // The note shows only when more than 30 cells were knocked loose.
      if (s.scattered > 30) {
        char note[160];
        std::snprintf(note, sizeof note, I18N::tr("%d CELLS SCATTERED - ALL OF THEM CAME BACK").c_str(), s.scattered);
        centredRaw(r, s, static_cast<int>(0.78 * s.height), UI::alreadyTranslated(note), UI::P::muted, 1);
      }
      break;
    case Menu:
      drawMenu(r, s, seed, soundOn);
      break;
    case ReplaceSave:
      drawReplaceSave(r, s);
      break;
    case Comic:
      drawComic(r, s);
      break;
    case Generating:
      drawGenerating(r, s, systems);
      break;
    case PressEnter:
      // The keys of the game, read while the player is about to begin.
      UI::drawControlsCard(r, s.width, s.height);
      if (blinkOn(s)) {
        // RESUME only after a load that worked: a failed one began a new world.
        const bool resumed = s.result == 2 && s.worldLoaded.load();
        centred(r, s, s.height - 34, resumed ? "PRESS ENTER TO RESUME" : "PRESS ENTER TO BEGIN", UI::P::accent, 2);
      }
      break;
    default:
      break;
  }
  // Clearing the clip leaves later drawing on this renderer unrestricted.
  SDL_RenderSetClipRect(r, nullptr);
}

}  // namespace Shell
