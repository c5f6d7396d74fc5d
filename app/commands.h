#pragma once
// Player commands on the map that need more than one call into the game:
// the two presses of a robbery and of ESC's save and quit, answering a
// distress call, and the saves and loads that hold the loop. Each reports
// its outcome on the status line.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct Game;
struct AppState;
struct KeyPrompt;
enum class HeldWork;

// ESC's prompt on a clear map; a second ESC within QUIT_WINDOW_MS saves and
// quits.
inline constexpr const char* QUIT_PROMPT = "press ESC again to save and quit";

// A prompt put up by a press at t: the status line shows the text, and a
// press of the same key within spanMs of t answers it (answersPrompt).
void showPrompt(Game& game, std::optional<KeyPrompt>& prompt, const std::string& text, std::uint32_t t,
                std::uint32_t spanMs);
// Whether a press at t answers the prompt: it is up (the status line still
// shows it), t is within its span of the press that put it up, and the press
// was not made while a save or a load held the loop.
bool answersPrompt(const Game& game, const AppState& app, const std::optional<KeyPrompt>& prompt, std::uint32_t t);
// Takes the prompt down, and its line off the status line if it is still there.
void withdrawPrompt(Game& game, std::optional<KeyPrompt>& prompt);
// Every frame, at nowMs on the key events' clock: takes down each prompt
// whose span has run out (its line leaves the status line) or whose line a
// message replaced (the message stays).
void dropExpiredPrompts(Game& game, AppState& app, std::uint32_t nowMs);

// Starts a run of ESC at t as an ESC that closed something does: ESC on a
// clear map less than ESC_RUN_MS after the run's last press neither offers
// to quit nor quits, and the quit's prompt is taken down.
void startEscRun(Game& game, AppState& app, std::uint32_t t);
// Work that holds the loop, a save or a load: the busy frame with the text
// first, then the work; once it is done, when it ended (heldUntil), what it
// was (lastHeld) and a run of ESC from its end. Returns what the work
// returned.
bool holdLoopFor(Game& game, AppState& app, HeldWork kind, const char* text, const std::function<bool()>& work);

// R at the key's time t: the first press on a selected hull that is not the
// player's shows the odds and puts up a prompt for ROB_WINDOW_MS; a second
// press on the same hull that answers it (answersPrompt) attacks. With no
// ship selected, or the player's own, the status line says so and no prompt
// is up. A hull of the player's lost in the attack is no longer followed and
// the selection is cleared.
void robSelectedAgent(Game& game, AppState& app, std::uint32_t t);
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
// F9: the save file from the preference folder; only when no save is there
// at all, the one in the working folder. A failed load names the part that
// failed (or what stands at the path), and the game goes on as it was.
void loadSavedGame(Game& game, AppState& app);
// Who a robbery prompt was for: the hull's name, role, owner and home, so
// that a prompt is not carried over to another hull that took its index.
std::string robTargetTag(const Game& game, int agent);
