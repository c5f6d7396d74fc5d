#pragma once
// The advisor's pieces beyond the main loop's calls: the word wrap, the
// script (each slide's line and cue), and the drawing with its clock and
// glitch generator passed in.
#include <SDL.h>

#include <cstdint>
#include <random>
#include <string>

#include "ui/ui.h"

struct Game;

namespace UI {

// Word wrap by code points at blanks and line breaks; a line may reach
// columns + 1 code points, and a word longer than the limit goes after a
// line break of its own.
std::string wrapText(const std::string& text, int columns);

// The slide's finished, translated line; fills the cue (cleared first) and,
// for slide 10, the state's local-model cache. "" for a slide with no line.
std::string getTutorialText(const Game& game, int slide, TutorialCue& cue, VisualNovelState& state);
// The same line from a scratch state and cue (slide 10 computes afresh).
std::string tutorialLine(const Game& game, int slide);
// The element the star's market has most in surplus (production over demand
// above 1, the lower index on ties); -1 when none or for a bad star.
int localSurplusElement(const Game& game, int star);
// The element's translated name; "isotopes" translated outside the catalogue.
std::string elementNameAt(int element);

// The overlay drawn at the tick t (milliseconds) with the glitches drawn from
// the given generator, the portrait above `rowTop`.
void drawVisualNovel(SDL_Renderer* renderer, const WindowState& state, int w, int h, int rowTop,
                     SDL_Texture* portrait, std::uint32_t ticks, std::mt19937& glitches);

// The dialog box's rectangle on a screen of that height.
SDL_Rect advisorBoxRect(int w, int h);

}  // namespace UI
