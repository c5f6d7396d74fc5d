#pragma once
// The main loop's side of local flight: entering and leaving it, the input
// record of one frame, the flight step with its outcomes (destruction,
// docking) and the local frame's camera and drawing.
#include <SDL.h>

#include <cstdint>

#include "local/localscene.h"

struct Game;
struct AppState;

// Builds the scene of the player's star (deep space while the ship is in
// transit; the selected star without a player ship), makes it active and
// says so: status "entered local flight", title refreshed. At the star where
// local flight last docked the ship starts beside the body it docked at;
// anywhere else that memory is dropped.
void enterLocalFlight(Game& game, AppState& app);
// Leaves local flight: the scene becomes the default (inactive) one.
void leaveLocalFlight(AppState& app);
// The player leaves local flight (L, ESC or the EXIT button): status
// "exited local flight", title refreshed; a lost ship's scene ends as
// endLostShip does. Nothing happens outside local flight.
void exitLocalFlight(Game& game, AppState& app);
// L: exitLocalFlight when in local flight, else enterLocalFlight.
void toggleLocalFlight(Game& game, AppState& app);
// True while the wreck of a lost ship is still shown: the scene runs on for
// the three seconds of its explosion and alert, deaf to the controls.
bool showingWreck(const AppState& app);
// The lost ship's scene ends: local flight is left and the player goes on in
// an escape pod at full hull (status "ship destroyed - using escape pod" and
// a news item).
void endLostShip(Game& game, AppState& app);

// The input of one local frame from the held keys (SDL scancodes; null
// counts as nothing held), the one-frame requests and the relative mouse
// motion (used only while relative mouse mode is on); a local smoke run then
// scripts fire, mining, thrust and warp from its frame count.
LocalInput localFrameInput(const AppState& app, const std::uint8_t* keys, int mouseRelX, int mouseRelY);
// Runs the flight step for the frame and acts on what came of it: a lost
// ship's wreck drifts on without input until the alert of its loss has run
// its time, then local flight is left in an escape pod (endLostShip); a
// docking leaves it with the star's Trade window open and remembers the
// star and the body.
void stepLocalFlight(Game& game, AppState& app, const LocalInput& input, double dt);
// Relative mouse mode follows the mode: on in the 3D view, off on the local
// map overlay, on the strategic map and in a local smoke run. A failure to
// switch is ignored.
void syncRelativeMouse(AppState& app);
// The local frame: the camera fed from the scene and the loop's view
// settings, then the scene.
void drawLocalFrame(SDL_Renderer* renderer, const Game& game, const AppState& app);
