#pragma once
// Immediate-mode 2D drawing: the shared palette, rectangles, panels, gauge
// bars, circles, and the game's one 5x7 bitmap font with text measuring and
// drawing. Everything draws straight onto an SDL renderer whose blend mode
// the program entry has set to alpha blending; every function sets the draw
// colour itself and leaves it set.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace UI {

// The shared palette. Callers name the entries (UI::P::accent); UI::P::all
// holds the same ten colours in index order.
namespace P {
inline constexpr SDL_Color panel{12, 18, 34, 218};
inline constexpr SDL_Color panelDeep{22, 30, 52, 230};
inline constexpr SDL_Color edge{84, 112, 150, 210};
inline constexpr SDL_Color text{214, 228, 238, 255};
inline constexpr SDL_Color muted{116, 136, 158, 255};
inline constexpr SDL_Color accent{82, 222, 246, 255};
inline constexpr SDL_Color amber{245, 191, 78, 255};
inline constexpr SDL_Color red{238, 88, 82, 255};
inline constexpr SDL_Color green{90, 220, 132, 255};
inline constexpr SDL_Color violet{186, 132, 248, 255};
inline constexpr int count = 10;
inline constexpr SDL_Color all[count] = {panel, panelDeep, edge,  text,  muted,
                                         accent, amber,   red,   green, violet};
}  // namespace P

// ---- Primitives ----------------------------------------------------------

void color(SDL_Renderer* r, SDL_Color c);
void fillRect(SDL_Renderer* r, int x, int y, int w, int h, SDL_Color c);
void strokeRect(SDL_Renderer* r, int x, int y, int w, int h, SDL_Color c);
// The standard framed panel: translucent fill, outline, faint highlight line
// just inside the top edge.
void panel(SDL_Renderer* r, int x, int y, int w, int h);
// A gauge: background, the left part filled by the fraction (clamped to 0..1,
// a non-finite fraction counts as 0), outline drawn last.
void bar(SDL_Renderer* r, int x, int y, int w, int h, double fraction, SDL_Color fill);
void fillCircle(SDL_Renderer* r, int cx, int cy, int radius, SDL_Color c);
void strokeCircle(SDL_Renderer* r, int cx, int cy, int radius, SDL_Color c);

// One shape of a stack, in colour c: the filled rectangle (x, y, w, h), the
// outline of that rectangle, the filled disc or the circle outline of radius
// r about (x, y), or the four single pixels r away from (x, y) along the
// axes (a cross of sparkles).
struct StackShape {
  enum Kind : unsigned char { Rect, Frame, Disc, Ring, Cross };
  Kind kind = Rect;
  int x = 0, y = 0, w = 0, h = 0, r = 0;
  SDL_Color c{};
};
// Draws the shapes in order, each exactly as fillRect, strokeRect,
// fillCircle, strokeCircle or four points would, and leaves the last one's colour set. A
// large blended stack on a software renderer (no scale, viewport or clip
// set) is composited in one pass over the pixels it covers: the renderer's
// own blend per shape, row by row, giving the same pixels as the separate
// calls without their slow per-pixel path and their cost per call. True
// when it was composited.
bool drawStack(SDL_Renderer* r, const StackShape* shapes, std::size_t count);

// ---- Font ----------------------------------------------------------------

// A glyph is 35 characters '0'/'1': seven rows of five cells, top row first.
inline constexpr int GLYPH_W = 5;
inline constexpr int GLYPH_H = 7;
inline constexpr int GLYPH_ADVANCE = 6;  // cells per character
inline constexpr int LINE_ADVANCE = 8;   // cells per line

// The glyph of a character from space to '~' that has one, else the default
// glyph. No case folding.
const char* glyph(char ch);
// The glyph of U+0401 or U+0410..U+042F; null for any other code point.
const char* cyrillicGlyph(unsigned int cp);
// The glyph of any code point after case folding; never null. Besides
// ASCII and the Russian alphabet the font draws the em dash (U+2014) as a
// dash.
const char* glyphCp(unsigned int cp);
// The default glyph drawn for everything the font does not know.
const char* defaultGlyph();
// True when the font has a glyph of its own for the code point (after case
// folding), false where it would draw the default glyph.
bool hasGlyph(unsigned int cp);

// One UTF-8 decoding step at byte i of s (i < s.size()): returns the number
// of bytes consumed (1 to 4) and stores the code point, or sets valid false
// for a byte that starts no complete sequence (that byte alone is consumed).
std::size_t decodeUtf8Step(const std::string& s, std::size_t i, unsigned int& cp, bool& valid);

// Number of characters (decoding steps) of the untranslated text.
std::uint64_t textLength(const std::string& text);
// The first n characters of the untranslated text, cut on a decoding-step
// boundary; the whole text when it is shorter.
std::string textPrefix(const std::string& text, std::uint64_t n);

// A text already in the interface language, the only thing the two raw
// functions below draw and measure. Neither a string literal nor a
// std::string becomes one by itself: alreadyTranslated makes one where the
// text is known to need no translation (what I18N::tr gave, filled in or cut
// to fit), so no English reaches the screen untranslated by way of a
// variable. Made from a named string it refers to that string; made from a
// temporary it keeps the text itself. It is neither copied nor moved: hand
// it straight on.
class TranslatedText {
 public:
  TranslatedText(const TranslatedText&) = delete;
  TranslatedText& operator=(const TranslatedText&) = delete;
  const std::string& str() const { return *text_; }

 private:
  explicit TranslatedText(const std::string& text) : text_(&text) {}
  explicit TranslatedText(std::string&& text) : kept_(std::move(text)), text_(&kept_) {}
  friend TranslatedText alreadyTranslated(const std::string& text);
  friend TranslatedText alreadyTranslated(std::string&& text);

  std::string kept_;
  const std::string* text_;
};
inline TranslatedText alreadyTranslated(const std::string& text) { return TranslatedText(text); }
inline TranslatedText alreadyTranslated(std::string&& text) { return TranslatedText(std::move(text)); }

// Width in pixels of the text exactly as given (no translation): the longest
// line in characters x 6 x scale.
int textWidthRaw(const TranslatedText& text, int scale);
// Draws the text exactly as given (no translation) with its top-left corner at
// (x, y). Sets the draw colour once, even for an empty text.
void drawTextRaw(SDL_Renderer* r, int x, int y, const TranslatedText& text, SDL_Color c, int scale);

// The same two, on the text translated to the interface language first.
int textWidth(const std::string& text, int scale);
void drawText(SDL_Renderer* r, int x, int y, const std::string& text, SDL_Color c, int scale);

}  // namespace UI
