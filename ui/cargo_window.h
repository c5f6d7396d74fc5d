#pragma once
// The hold and tanks window's geometry and its column drawing. One layout
// places the rows, the sliders and the bottom strip for drawing and presses
// alike.
#include <SDL.h>

#include <string>
#include <vector>

#include "ui/windows.h"

struct Game;
struct Resource;

namespace UI {

// Rows shown per column at most, and the three columns.
inline constexpr int CARGO_MAX_ROWS = 16;
enum CargoColumn : int { CargoBunker = 0, CargoHold = 1, CargoTank = 2 };
// The three buttons a row may carry: "<" at the left, "X" in the middle, ">" at the right.
enum CargoRowButton : int { RowLeft = 0, RowMiddle = 1, RowRight = 2 };

struct CargoLayout {
  SDL_Rect give{0, 0, 0, 0};       // the bottom row
  SDL_Rect take{0, 0, 0, 0};
  SDL_Rect autopilot{0, 0, 0, 0};
  SDL_Rect optimal{0, 0, 0, 0};
  SDL_Rect amountBox{0, 0, 0, 0};
  SDL_Rect throttleTrack{0, 0, 0, 0};
  SDL_Rect cruiseTrack{0, 0, 0, 0};
  SDL_Rect throttleArea{0, 0, 0, 0};  // where a press sets the slider
  SDL_Rect cruiseArea{0, 0, 0, 0};
};
CargoLayout cargoLayoutForWindow(const Window& window);
// The left edge of a column (0 bunker, 1 cargo, 2 tank).
int cargoColumnX(const Window& window, int column);
// The text line of shown row r of any column.
int cargoRowY(const Window& window, int row);
// A row button's drawn and clickable rectangle.
SDL_Rect cargoRowButtonRect(const Window& window, int column, int row, int button);
// The slider settings a press at x gives: throttle 0..1 and cruise 0.2..1
// across the track, a little past full over the track's last pixels.
double cargoThrottleAt(const Window& window, int x);
double cargoCruiseAt(const Window& window, int x);

// One column: title, gauge line and bar, heads, and a row per entry holding
// something (at most 16), with its buttons.
void drawHoldColumn(SDL_Renderer* renderer, const Window& window, int column, const std::string& title,
                    const std::vector<Resource>& items, double used, double capacity, const std::string& unitsLabel,
                    SDL_Color colour, bool enabled, const MouseState& mouse);

}  // namespace UI
