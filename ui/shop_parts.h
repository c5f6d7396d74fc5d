#pragma once
// Pieces the shop and property windows share: the player's hull, formatted
// lines cut safely into fixed buffers, and the shared amount box with the
// press that starts typing into it.
#include <SDL.h>

#include <string>
#include <string_view>

#include "ui/windows.h"

struct Game;
struct Agent;

namespace UI {

// The player's flown agent, or null when Game::playerAgent names none.
const Agent* playerAgentOf(const Game& game);

// printf into a fixed buffer of 256 bytes; a longer result is cut at the
// start of a UTF-8 character, never inside one.
std::string formatLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The name of the module a hold entry carries ("Module: " and the name), or
// empty for any other entry; a view into the entry's name.
std::string_view carriedModuleName(const std::string& item);

// The fill behind a typed field: the amount box and the rename box.
inline constexpr SDL_Color FIELD_FILL{9, 14, 26, 245};

// The shared amount field drawn as a box: field fill, an accent outline while
// the field is being edited in the active window, else the edge colour;
// "MAX" in muted when empty, else the typed amount, at (textX, textY).
void drawAmountBox(SDL_Renderer* renderer, const SDL_Rect& box, int textX, int textY, const WindowState& state,
                   bool active);

// A press on an amount box: cancels a rename in progress (its digits would
// otherwise go into the star's new name) and starts amount editing.
void beginAmountEntry(WindowState& state);

}  // namespace UI
