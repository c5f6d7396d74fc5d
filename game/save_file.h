#pragma once
// The save file's writer and reader as the save and load code and their tests
// share them; nothing else includes this header. Game::saveToFile and
// Game::loadFromFile wrap them with the file and the status text.
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/save_codec.h"
#include "text/regular_file.h"
#include "world/limits.h"

struct Game;

// The format version the writer writes, and the oldest the reader accepts.
inline constexpr int SAVE_VERSION = 21;
inline constexpr int SAVE_OLDEST_VERSION = 14;

// The most stars and factions a file may hold: tables of stars x stars and
// factions x stars are sized from these counts, so larger ones are refused
// before anything is built (the game makes 8192 stars and 17 factions).
inline constexpr std::uint64_t SAVE_MAX_STARS = 16384;
inline constexpr std::uint64_t SAVE_MAX_FACTIONS = 64;

// The largest size of any number a file may hold, the largest play keeps
// (world/limits.h); a larger one fails its line like a word that is no
// number. Fields the game keeps in narrower ranges are checked by their
// field lists (game/save_fields.h).
inline constexpr double SAVE_VALUE_LIMIT = NUMBER_LIMIT;

// The state words of an MT19937 and its position index (0..624), in the
// engine's standard text order.
inline constexpr std::size_t MT_STATE_WORDS = 624;
void rngState(const std::mt19937& engine, std::array<std::uint32_t, MT_STATE_WORDS>& words, std::uint32_t& index);
// Puts an engine into that state; false (the engine unchanged) for an index
// above 624.
bool rngFromState(std::mt19937& engine, const std::array<std::uint32_t, MT_STATE_WORDS>& words, std::uint32_t index);
// A state the engine never leaves: the top bit of word 0 and every bit of
// words 1 to 623 clear. It returns 0 for ever.
bool rngStateDegenerate(const std::array<std::uint32_t, MT_STATE_WORDS>& words);

// The head of a save file: the header line (the magic word, a version the
// game loads and a star count it accepts), the seed and the generator's
// state. The loader and the glance at a file's year (game/save_peek.h) both
// read it through readSaveHead.
struct SaveHead {
  int version = 0;
  std::uint64_t stars = 0;
  std::uint32_t seed = 0;
  std::mt19937 engine;  // the generator's state the file holds
};
// Reads the head; null, or the message of the part that failed ("load
// failed: version", "load failed: seed", "load failed: rng"). The reader then
// stands at the TIME line, and refuses any double beyond the file's limit.
const char* readSaveHead(SaveReader& in, SaveHead& head);

// What a save or a load that the file system refused says after "save
// failed" or "load failed": ": " and the reason, naming the entry in the way
// (a path is data, shown as it is); empty when there is no problem.
// A load of a file that is not there says LOAD_NO_SAVE_AT and the path.
std::string fileProblemText(const FileProblem& problem, bool writing);

// Writes the whole game, header first, every section of the newest version.
void writeSaveText(Game& game, SaveWriter& out);

// What a read gave: on success `game` holds the loaded world (not yet
// finished: no route table, market clocks as read) and `engine` the staged
// generator; on failure `message` is the status text of the failure.
struct SaveReadResult {
  bool ok = false;
  std::string message;
  int version = 0;
  bool marketClockComplete = false;  // a version-21 MARKETCLOCK with one value per market
  std::size_t marketsInPieces = 0;   // markets read side by side rather than one by one
  // The names the cluster was generated with, before the file's names
  // replaced them: both go to the translator once the load has succeeded.
  std::vector<std::string> generatedNames;
};
SaveReadResult readSaveText(SaveReader& in, Game& game, std::mt19937& engine);

// The last check of a load, and the first of a save: every stored index names
// a record of the game or is a sentinel its field allows, and no two
// contracts share an id. Returns null when all hold, else the failure
// message of the line that holds the first bad one. Indices whose users
// check them (the stars of signals in flight, knowledge owners) are not
// looked at.
const char* saveIndexProblem(const Game& game);
