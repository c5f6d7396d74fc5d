#pragma once
// The title shell's own record and its particle system: the cells that
// spell the logo and the title word, and the backdrop star cluster. Only the
// shell's sources and the tests include this header.
#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/frameclock.h"
#include "app/music.h"
#include "app/window_size.h"

struct Game;

namespace Shell {

// ReplaceSave: NEW GAME chosen over a save, waiting for the player's word.
enum Phase : int { Logo = 0, LogoHold = 1, Menu = 2, Comic = 3, Generating = 4, PressEnter = 5, Leave = 6,
                   ReplaceSave = 7 };

// One particle of the logo and title words.
struct Cell {
  float x = 0.0f, y = 0.0f;              // top-left corner of its square, pixels
  float vx = 0.0f, vy = 0.0f;            // pixels per second
  float targetX = 0.0f, targetY = 0.0f;  // where its spring pulls it
  float phase = 0.0f;                    // wander angle, radians
  float delay = 0.0f;                    // position on the recorded logo flight, frames
  float delayRate = 1.0f;                // speed of that countdown
  uint8_t mode = 0;                      // 0 seeks, 1 seeks (logo's second word), 2 wanders
  bool moving = false;                   // free, moved by integrate
};

// One point of the backdrop cluster, relative to the window centre.
struct BackdropStar {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float vx = 0.0f, vy = 0.0f, vz = 0.0f;
  uint8_t tone = 0;  // index into the backdrop colours
};

inline constexpr uint32_t SHELL_RNG_SEED = 8277617;
inline constexpr int LOGO_FRAMES = 165;
inline constexpr int BACKDROP_STARS = 720;
inline constexpr float STEP = 1.0f / 60.0f;
inline constexpr float CELL_SPEED_CAP = 3200.0f;

// Everything the shell keeps while it runs.
struct State {
  int phase = Logo;
  float phaseTime = 0.0f;  // seconds in this phase, grown by fixed steps
  int width = 1200, height = 900;
  std::mt19937 rng{SHELL_RNG_SEED};
  std::vector<Cell> cells;
  std::vector<int16_t> logoPath;  // per frame, (x, y) of every cell
  int logoFrames = 0;
  std::vector<int> gridHead;
  std::vector<int> gridNext;
  std::vector<uint8_t> gridMark;
  int logoScale = 9;
  int titleScale = 6;
  float drawnCellSize = 9.0f;
  float cellSize = 9.0f;
  float energy = 0.0f;
  float cursorX = -1000.0f, cursorY = -1000.0f;  // below -500: no cursor yet
  float cursorVX = 0.0f, cursorVY = 0.0f;
  bool mouseDown = false;
  int scattered = 0;
  std::vector<BackdropStar> cluster;
  float clusterFade = 0.0f;
  float clusterRadius = 120.0f;
  float clusterGravity = 1000000.0f;
  int menuIndex = 0;
  bool saveExists = false;      // a save that opens for reading is at the save path: LOAD GAME is offered
  bool mayReplaceSave = false;  // a file is there (readable or not) or its folder is out of reach: NEW GAME asks
  std::vector<SDL_Rect> menuItems;
  // The year of the save a new game would replace, read when NEW GAME was
  // chosen (empty when it could not be read), and the two choices of that
  // screen as last drawn: begin the new game, back to the menu.
  std::optional<double> savedYear;
  std::vector<SDL_Rect> replaceChoices;
  int slide = 0;
  float captionChars = 0.0f;
  std::array<SDL_Texture*, 5> slideTextures{};
  bool slidesLoaded = false;
  std::thread worker;
  std::atomic<bool> worldDone{false};
  std::atomic<bool> worldLoaded{false};
  bool workerRunning = false;
  float generatingTime = 0.0f;
  int result = 0;
  bool quitRequested = false;
  uint32_t ticks = 0;  // the frame's clock in milliseconds (SDL_GetTicks): the prompts blink by it
  bool windowSetBack = false;  // the window was made smaller than the minimum: set it back to width x height
};

// One uniform draw in [0, 1) from the shell's generator (two engine outputs).
float uniform(State& s);

// Appends the cell points of a word in the 5x7 font: each lit pixel is a
// 2 x 2 group of points s apart, pixels 2s apart, letters 12s apart.
void layoutWord(const char* text, int s, int x, int y, std::vector<SDL_Point>& out);
// The logo "LUMBRIN" over "GAMES", exploded and recorded for the replay.
void primeLogo(State& s);
// The cells re-form into the title word "VANTORELLIS".
void retargetTitle(State& s);
// New targets: surplus cells wander, missing cells fly in from the sides.
void retarget(State& s, const std::vector<SDL_Point>& points, int size);
// Every cell onto its target, at rest.
void snapCells(State& s);
// One step of the logo's replayed flight; true while some cell follows it.
bool stepLogoMorph(State& s);
// One step of the cursor's push.
void applyCursor(State& s);
// One step of the springs, the wandering and the walls, then collisions.
void integrate(State& s);
void collide(State& s);
// A click: knocks cells away from (x, y).
void applyPunch(State& s, float x, float y);
// The backdrop: 720 stars of a Plummer sphere sized to the window.
void buildCluster(State& s);
void stepCluster(State& s);
void punchCluster(State& s, float x, float y);
void drawCluster(SDL_Renderer* r, const State& s);
void drawCells(SDL_Renderer* r, const State& s, float intensity);

// The backdrop colours by tone.
inline constexpr SDL_Color tones[4] = {{150, 196, 255, 255}, {214, 228, 238, 255}, {245, 205, 150, 255},
                                       {236, 150, 120, 255}};

// One fixed step of 1/60 s of the animation and of the intro's phases.
void fixedStep(State& s);

// ---- screens --------------------------------------------------------------

// The comic captions, one per slide.
inline constexpr const char* SLIDE_TEXT[5] = {
    "ONE GLOBULAR CLUSTER. TEN THOUSAND SUNS INSIDE A HUNDRED LIGHT YEARS. PACKED SO TIGHT THAT A CARGO RUN "
    "COSTS YEARS INSTEAD OF CENTURIES - WHICH IS THE ONLY REASON AN ECONOMY EXISTS HERE AT ALL.",
    "NOTHING OUTRUNS LIGHT. HULLS CRAWL AT A TENTH OF IT. NEWS CRAWLS AT ALL OF IT. EVERY OWNER, EVERY PRICE ON "
    "YOUR MAP IS A MEMORY OF SOMETHING THAT WAS TRUE WHEN THE SIGNAL LEFT.",
    "SO THE REAL CARGO IS KNOWLEDGE. WHAT IRON SELLS FOR TWELVE LIGHT YEARS AWAY IS WORTH MORE THAN THE IRON. "
    "NOBODY WILL HAND YOU THAT MAP. YOU BURN FUEL FOR EVERY LINE OF IT.",
    "ONCE A MILLENNIUM THE BANKS RECONCILE THE WHOLE CLUSTER AND EVERY TRADING LICENCE IS AUDITED. MEET YOUR "
    "QUOTA OR THE TERMINALS GO DARK - FOR YOU, AND ONLY FOR YOU.",
    "ONE HULL. ONE LICENCE. ONE HUNDRED CREDITS. THE CLUSTER DOES NOT KNOW YOUR NAME YET.",
};
inline constexpr const char* MENU_ENTRIES[5] = {"NEW GAME", "LOAD GAME", "LANGUAGE", "SOUND", "EXIT"};
inline constexpr SDL_Color SHELL_BACKGROUND{3, 5, 14, 255};
inline constexpr SDL_Color MENU_BOX{16, 30, 52, 210};
inline constexpr SDL_Color MENU_DISABLED{70, 82, 100, 255};
inline constexpr SDL_Color COMIC_PANEL{6, 9, 18, 235};
inline constexpr SDL_Color PROGRESS_BAR{8, 12, 22, 230};
// The question put when NEW GAME would replace a save (replaceLine says
// which save), and its two choices.
inline constexpr const char* REPLACE_TITLE = "START A NEW GAME?";
inline constexpr const char* REPLACE_WHEN = "BY THE FIRST SAVE OF THE NEW GAME";
inline constexpr const char* REPLACE_CHOICES[2] = {"ENTER - START A NEW GAME", "ESC - BACK TO THE MENU"};
// The question takes no answer for this long after it is put: an Enter
// pressed twice, or held, on NEW GAME does not answer it.
inline constexpr float REPLACE_SETTLE = 0.3f;

// ---- the shell proper --------------------------------------------------------

// Loads a saved game into the Game; false (with the reason in
// Game::statusText) when it cannot. Empty: there is no loading yet, and the
// shell offers none.
using SaveLoader = std::function<bool(Game&, const std::string&)>;

// What the world-building worker owns.
struct WorldTask {
  Game* game = nullptr;
  bool load = false;
  std::string savePath;
  unsigned long long systems = 0;
  std::atomic<bool>* worldDone = nullptr;
  std::atomic<bool>* worldLoaded = nullptr;
};
// The worker's body: loads (falling back to a new world) or builds.
void buildWorld(const WorldTask& task, const SaveLoader& loader);

// After a change of the window size (width and height already read): a new
// backdrop, and the intro starts over, the title word is laid out again or
// the cells go on wandering, by phase.
void relayout(State& s);

// Called at the start of every frame with the frame's number (from 1): lets
// a test push the events of that frame and watch the record.
using FrameHook = std::function<void(const State&, int frame)>;

// What one run of the shell works with: Shell::run's arguments, with the
// load step, a test's frame hook and the clock the frames run on.
struct Arguments {
  SDL_Window* window = nullptr;      // its size is read at start and on every change
  SDL_Renderer* renderer = nullptr;  // every layer is drawn with it
  Game& game;                        // given the seed and handed to the worker
  unsigned long long systems = 0;    // stars of a new world
  unsigned int seed = 0;             // the world seed, also shown in the menu footer
  std::string savePath;              // tested for a save, loaded, and the language file beside it
  bool& soundOn;                     // the SOUND entry switches it
  std::vector<Mix_Music*> tracks;    // the music (may be empty)
  MusicState& music;                 // the playlist's place
  bool scripted = false;             // the --shellsmoke run's own input
  SaveLoader loader;                 // empty: no LOAD GAME
  FrameHook hook;                    // empty: none
  FrameClock& clock;
};

// Shell::run with its arguments in one record.
int runWith(const Arguments& args);

// The label of menu entry i as drawn now (language and sound shown).
std::string menuLabel(int i, bool soundOn);
// Breaks a caption greedily into lines of at most maxChars code points;
// runs of spaces collapse, a longer word stands alone on its line.
std::string wrapCaption(const std::string& text, int maxChars);
// The line that says which save a new game replaces (translated, the year
// filled in).
std::string replaceLine(const std::optional<double>& year);
// One whole shell frame at the time in s.ticks, within the window of
// s.width x s.height (nothing beyond it is drawn, whatever the renderer's
// output); rebuilds menuItems on the menu screen and replaceChoices on the
// question of NEW GAME over a save.
void drawFrame(SDL_Renderer* r, State& s, unsigned int seed, unsigned long long systems, bool soundOn);

}  // namespace Shell
