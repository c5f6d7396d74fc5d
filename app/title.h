#pragma once
// The window title as a one-line status readout of the map: camera subject,
// clock, selected element, cluster counts, the selected star and its market
// (or the fleet counts), the subject ship and the last status text.
#include <SDL.h>

#include <string>

struct Game;
struct AppState;

// The title text for the loop's state (at most 1023 bytes, cut between
// characters).
std::string buildWindowTitle(const Game& game, const AppState& app);
// Map frame step: counts the frame and rebuilds the title every 12th.
void refreshWindowTitle(SDL_Window* window, const Game& game, AppState& app);
