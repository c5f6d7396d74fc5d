#pragma once
// Player commands on the map that need more than one call into the game:
// the two presses of a robbery, answering a distress call, and the load of
// F9. Each reports its outcome on the status line.
#include <string>

struct Game;
struct AppState;

// R: the first press on a selected hull that is not the player's shows the
// odds and arms a four-second window; a second press on the same hull
// inside it attacks. Nothing happens without a valid selection.
void robSelectedAgent(Game& game, AppState& app);
// H: flies the player's hull to the first distress call it can hear.
void answerDistress(Game& game, AppState& app);
// F9: the save file from the preference folder, else from the working
// folder. A failed load names the part that failed.
void loadSavedGame(Game& game, AppState& app);
// Who a robbery prompt was for: the hull's name, role, owner and home, so
// that a prompt is not carried over to another hull that took its index.
std::string robTargetTag(const Game& game, int agent);
