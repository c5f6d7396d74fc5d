#pragma once
// The system window's pieces, shared by its drawing, its press handler and
// the tests: the button layout, the destination button's label, the element
// focus lists, the demand profile and the colony lines.
#include <SDL.h>

#include <string>
#include <vector>

#include "ui/windows.h"

struct Game;

namespace UI {

// The buttons in layout order; Exotics sits alone one row above the others,
// over Broker at the right end.
enum class SystemButton : int { Destination, Trade, Jobs, Colony, Cargo, Yard, Broker, Exotics };
SDL_Rect systemButtonRect(const Window& window, SystemButton button);

// The destination button's label and colour for the player's agent and the star.
struct SystemDestination {
  const char* label;
  SDL_Color colour;
};
SystemDestination systemDestination(const Game& game, int star);

// The route readout of the player's hull to the star: the figures, and
// the two texts with their colours (not valid when a distance, time or fuel
// is negative, or any figure is not finite). symbol is the selected
// element's, or null for none; confidence is clamped to 0..1.
struct SystemRouteFigures {
  double distance, time, fuel, shortfall, risk;
};
struct SystemRouteTexts {
  bool valid = false;
  std::string route, risk;
  SDL_Color routeColour{}, riskColour{};
};
SystemRouteTexts systemRouteTexts(const SystemRouteFigures& figures, const char* symbol, double confidence);
// True when the two texts do not fit one line of the window.
bool systemRouteOnTwoLines(int windowWidth, int routeWidth, int riskWidth);

// The symbols of the first count entries, one blank between them; entries
// outside the catalogue are skipped but still use up their place. "-" when
// no symbol is left.
std::string focusList(const std::vector<int>& elements, int count);

// The ten economic functions ordered by need, largest first (ties keep the
// lower function first); empty unless there are exactly ten needs.
std::vector<int> demandOrder(const std::vector<double>& needs);
// "DEMANDS " and the first three functions with their shares of the total.
std::string demandLine(const std::vector<double>& needs);

// The colony lines of the first colony at the star, from (x, y); y moves
// 15 down per line. Nothing without a colony.
void drawLiveColonySummary(SDL_Renderer* renderer, const Game& game, int star, int x, int& y);

}  // namespace UI
