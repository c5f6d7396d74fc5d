#pragma once
// The event dispatch: who gets each event first (the loop's own keys, the
// windows and text fields, the button row, map picking, the camera and the
// player's commands).
#include <SDL.h>

#include <cstdint>

#include "ui/ui.h"

struct Game;
struct AppState;

// One event of the frame's dispatch, with the mouse as the loop read it for
// the event (the wheel goes to the window under it).
void handleEvent(Game& game, AppState& app, const SDL_Event& event, const UI::MouseState& mouse);
// Whether a key's auto-repeat (SDL's repeat flag) counts as another press:
// only for keys that pan, zoom or step, and for a text field.
bool keyRepeats(const AppState& app, int key);
// A key press (SDL key code) with its event's time in milliseconds (SDL's
// clock, as SDL_KeyboardEvent::timestamp), in the dispatch's order.
void handleKey(Game& game, AppState& app, int key, uint32_t timestamp);
// Map zoom by the wheel: 1.15 a notch, kept in [1.4, 300].
void zoomMapByWheel(AppState& app, int wheelY);
// The local view's zoom (+/-): the overlay's scale or the 3D view's width.
void zoomLocalView(AppState& app, bool in);
