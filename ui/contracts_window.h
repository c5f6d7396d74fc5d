#pragma once
// The jobs board window's pieces, shared by its drawing, its press handler
// and the tests: the row limit and button places, the rows shown, and the
// texts of a row.
#include <SDL.h>

#include <string>
#include <vector>

#include "game/contract.h"
#include "ui/windows.h"

struct Game;

namespace UI {

// Rows that fit: 1 below 180 pixels of height, else (height - 112) / 34.
int contractMaxRows(const Window& window);
// A row's action button: (X + W - 96, Y + 103 + 34 x row, 82, 22).
SDL_Rect contractButtonRect(const Window& window, int row);

// One row shown: a copy of the contract and whether the player holds it.
struct ContractRow {
  Contract contract;
  bool held = false;
};
// The player's held jobs, then the open offers, from the star's visible
// list, cut at the row limit; empty for a star outside the cluster.
std::vector<ContractRow> contractRows(const Game& game, const Window& window);

// The terms line of a row in a window `width` pixels wide (the short form
// when the long one is W - 121 pixels or wider).
std::string contractTermsText(const Game& game, const Contract& contract, int width);

struct ContractAction {
  const char* label;
  SDL_Color colour;
  bool enabled;
};
ContractAction contractAction(const Game& game, const Contract& contract, bool held);

// The route readout's text and colour; an empty text draws nothing.
struct ContractRouteText {
  std::string text;
  SDL_Color colour;
};
ContractRouteText contractRouteText(const Game& game, const Contract& contract, int widthLimit);

// What the readout is made of, gathered from the Game by contractRouteText.
// Contract mode: the job is held or the player is docked at its origin; else
// the board mode's trip to the origin (where the cargo counts as fitting).
struct ContractRouteInputs {
  bool contractMode = false;
  double time = 0.0, fuel = 0.0, shortfall = 0.0, risk = 0.0;
  bool fits = true;         // the cargo fits (contract mode)
  double cargoMass = 0.0;   // 0 for a job without cargo
  double fleetRoom = 0.0;   // free hold of the player's fleet at the origin
  bool holdEmpty = true;    // the flown hull's hold is empty, or there is no hull
  bool offer = false;       // nobody holds the job
  double deposit = 0.0;
  double roadCost = -1.0;   // contract mode: consumables paid; negative: no road note
  double reward = 0.0;
};
// The text in its long form, or the short one when the long is wider than
// the limit; an empty text when a figure is not finite, or time or fuel negative.
ContractRouteText formatContractRoute(const ContractRouteInputs& inputs, int widthLimit);

void drawContractRow(SDL_Renderer* renderer, const Game& game, const Window& window, const Contract& contract,
                     int row, bool held, const MouseState& mouse);
void drawContractRouteLine(SDL_Renderer* renderer, const Game& game, const Contract& contract, int x, int y,
                           int widthLimit);

}  // namespace UI
