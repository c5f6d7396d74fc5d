#pragma once
// The main loop: one frame after another measures the real time step, pumps
// the music, reads the events, advances the simulation and draws, until the
// player quits or a smoke run has presented its twelve frames.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "app/appstate.h"
#include "app/frameclock.h"
#include "local/camera.h"
#include "ui/ui.h"

struct Game;
struct Media;

// A smoke run ends after presenting this many frames.
inline constexpr int SMOKE_FRAMES = 12;

// The state a loop starts with on a built (or loaded) world.
AppState initialAppState(const Game& game, bool smokeMode, bool localSmokeMode, int windowWidth, int windowHeight);
// The advisor's tutorial greets a world built new: every smoke run, and a
// normal start unless the title shell loaded a save (it returned 2); a
// loaded game starts as startLoadedAdvisor leaves it.
void setUpAdvisorAtStart(UI::WindowState& windows, const Game& game, bool smokeMode, int shellResult);
// A game that was loaded keeps its advisor: the tutorial and the high-tech
// introduction count as done and the overlay starts hidden, so arrival
// reports and the deep model (V) work at once; the star the player is at
// counts as seen.
void startLoadedAdvisor(UI::WindowState& windows, const Game& game);

// SDL's keyboard state, indexed by scancode.
const uint8_t* gameKeyboardState();
// Runs Game::update in steps of at most 0.01 years, at most 32 a call;
// what is left over is dropped. Returns the steps run.
int advanceGame(Game& game, double years);
// Re-seats the selection and the map camera on the player's ship (or the
// first agent, or star 0) after a load.
void resetSelectionAfterLoad(Game& game, View3D& mapView, UI::WindowState& windows, int w, int h, int& star,
                             int& agent, bool& follow);

// The real time step of a frame from two performance-counter readings, in
// seconds, never above 0.25.
double frameSeconds(uint64_t start, uint64_t previous, uint64_t frequency);
// The frame's work between input and drawing: the prompts' spans, by nowMs
// (the frame's time on the key events' clock, in milliseconds), the time
// step (local flight that ends by itself starts a run of ESC at nowMs), the
// one-frame requests and the camera follow.
void stepFrame(Game& game, AppState& app, double dt, uint32_t nowMs);
// The mouse as the platform has it now: where it is and whether the left
// button is held. The loop reads it once a frame for the drawing (and once
// an event for the dispatch); nothing below the loop reads it.
UI::MouseState platformMouse();
// Clears the frame and draws the map, the HUD, the windows and the cards,
// with the frame's mouse (hover and pressed looks) and the frame's clock in
// milliseconds (what blinks).
void drawFrame(SDL_Renderer* renderer, const Game& game, const AppState& app, const UI::MouseState& mouse,
               uint32_t ticks, SDL_Texture* portrait = nullptr);
// The frame as drawFrame draws it with a line of text in a box at its
// middle, for work that holds the loop (the text is translated).
void drawBusyFrame(SDL_Renderer* renderer, const Game& game, const AppState& app, const UI::MouseState& mouse,
                   uint32_t ticks, const char* text, SDL_Texture* portrait = nullptr);
// Runs frames until the player quits or a smoke run is done.
void runMainLoop(Game& game, AppState& app, Media& media, FrameClock& clock = sdlClock());
