#pragma once
// Player commands on the map that need more than one call into the game:
// the two presses of a robbery, answering a distress call, and the load of
// F9. Each reports its outcome on the status line.
#include <string>

struct Game;
struct AppState;

// The prompts that arm a second press, each for its own window of time:
// ESC's save and quit, and R's attack (after the odds).
inline constexpr const char* QUIT_PROMPT = "press ESC again to save and quit";
bool isRobPrompt(const std::string& status);
// Takes an armed prompt off the status line once its window has run out
// (a message that replaced it stays): the quit's once it is no longer armed
// (stepFrame disarms it after QUIT_WINDOW_MS), the robbery's with its timer.
void dropExpiredPrompts(Game& game, const AppState& app);

// R: the first press on a selected hull that is not the player's shows the
// odds and arms a four-second window; a second press on the same hull
// inside it attacks. With no ship selected, or the player's own, the status
// line says so and nothing is armed. A hull of the player's lost in the
// attack is no longer followed and the selection is cleared.
void robSelectedAgent(Game& game, AppState& app);
// TAB: selects the next ship the player can see (the player's own when
// there is no other), and says so when no other ship is in sight.
void selectNextShip(Game& game, AppState& app);
// G and the GO TO button: the player's hull to the selected star, or why not.
void sendShipToSelectedStar(Game& game, AppState& app);
// M (mining on and off), J (repair) and K (scan): the game logs what the
// order did, and the status line repeats that line in lower case. A success
// selects the player's ship; returns the order's result.
bool runLoggedOrder(Game& game, AppState& app, bool (Game::*order)());
// M: mining switched on or off at the player's star; at rest in deep space
// there is no star to mine, and the status line says so.
void toggleMining(Game& game, AppState& app);
// H: flies the player's hull to the first distress call it can hear.
void answerDistress(Game& game, AppState& app);
// F9: the save file from the preference folder, else from the working
// folder. A failed load names the part that failed.
void loadSavedGame(Game& game, AppState& app);
// Who a robbery prompt was for: the hull's name, role, owner and home, so
// that a prompt is not carried over to another hull that took its index.
std::string robTargetTag(const Game& game, int agent);
