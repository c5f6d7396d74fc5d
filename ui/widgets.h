#pragma once
// The small drawing pieces every window and the HUD share: the push button,
// the label-and-value pair and the short money text.
#include <SDL.h>

#include <span>
#include <string>
#include <vector>

#include "ui/windows.h"

namespace UI {

// One push button; hover and press come from the frame's mouse. A disabled
// button shows neither.
void drawButton(SDL_Renderer* renderer, const SDL_Rect& rect, const std::string& label, SDL_Color accent,
                bool enabled, const MouseState& mouse);

// The fill a button gets for the state (used by drawButton; the tests read it).
struct ButtonLook {
  SDL_Color fill;
  SDL_Color border;
  SDL_Color text;
};
ButtonLook buttonLook(const SDL_Rect& rect, SDL_Color accent, bool enabled, const MouseState& mouse);

// A label and its value on one line; returns the x where the next pair starts.
int drawStat(SDL_Renderer* renderer, int x, int y, const std::string& label, const std::string& value,
             SDL_Color labelColour, SDL_Color valueColour);

// One label-and-value pair of a row of them.
struct StatPair {
  std::string label, value;
  SDL_Color labelColour, valueColour;
};
// Where a row of pairs drawn from x, `gap` pixels between one pair and the
// next (drawStat's 12 by default), ends: the advance of its last value. The
// row's lit pixels end one pixel before.
int statRowEnd(int x, std::span<const StatPair> pairs, int gap = 12);
// Draws the pairs from x as drawStat does, lighting no pixel at or right of
// `right`: a row too long for that has half the gaps between its pairs, and
// what still does not fit of its last value is cut with a "~".
void drawStatRowFitted(SDL_Renderer* renderer, int x, int y, std::span<const StatPair> pairs, int right);

// The text (already translated) cut at a character start so that its lit
// pixels span at most `width`; with `mark` the cut text ends in "~". The
// whole text when it fits; empty when not even the mark fits.
std::string fitText(const std::string& text, long long width, bool mark);
// The text (already translated) broken into lines that each light at most
// `width` pixels: at blanks where it can (the blank at a break is dropped),
// a word too long for a line of its own at a character start. One line, the
// text itself, when it fits.
std::vector<std::string> fitTextLines(const std::string& text, long long width);
// Draws the translated text at scale 1, cut with a "~" to light at most
// `width` pixels from x.
void drawTextFitted(SDL_Renderer* renderer, int x, int y, const std::string& text, SDL_Color colour, int width);

// A short text for a sum of credits: "999", "1.0 K", "1.50 M", "2.50 B",
// "3.00 T", and from 10^16 on a power of ten, "1.32E51"; the sign stays.
std::string creditsLabel(double amount);
// The same sum shorter still, for where even that does not fit: a digit
// less and no blank ("999", "1K", "1.5M", "150.0B", "900.0T", "1.3E51").
std::string creditsLabelShort(double amount);

// A figure in a few characters: whole below `wholeBelow`, past it in
// thousands, millions, billions or trillions, with one decimal below ten of
// the unit ("4.7K", "150K", "6.2M", "47M"), and past thousands of trillions
// as a power of ten ("1.3E51"); with `sign`, "+" before a gain. Not a
// number, or infinite, it reads as printf writes it.
std::string figureLabel(double value, double wholeBelow, bool sign = false);

// The text (to be translated) where it lights at most `width` pixels, else
// the shorter one.
std::string textFitting(const std::string& text, const std::string& shorter, long long width);

}  // namespace UI
