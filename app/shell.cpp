#include "app/shell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/media.h"
#include "app/paths.h"
#include "app/shell_internal.h"
#include "game/game.h"
#include "game/save_peek.h"
#include "game/workers.h"
#include "text/i18n.h"
#include "text/regular_file.h"
#include "text/render2d.h"

namespace Shell {

void buildWorld(const WorldTask& task, const SaveLoader& loader) {
  bool loaded = true;
  if (task.load) {
    if (!loader || !loader(*task.game, task.savePath)) {
      // A new world from the seed written before the worker started; the
      // reason the load failed stays on the status line.
      const std::string why = task.game->statusText;
      task.game->init(task.systems);
      if (!why.empty()) task.game->statusText = why;
      loaded = false;
    }
  } else {
    task.game->init(task.systems);
  }
  // The rows of the route table the game has not asked for yet are searched
  // meanwhile, a processor left to the drawing thread.
  task.game->searchRoutesInBackground();
  task.worldLoaded->exchange(loaded);
  task.worldDone->exchange(true);
}

namespace {

void loadSlides(State& s, SDL_Renderer* r) {
  for (int n = 1; n <= 5; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "comic/slide%d.png", n);
    bool decoded = false;  // a slide that does not load shows "PANEL PENDING", silently
    s.slideTextures[static_cast<std::size_t>(n - 1)] = pngTexture(r, assetPath(name), decoded);
  }
}

void setPhase(State& s, int phase) {
  s.phase = phase;
  s.phaseTime = 0.0f;
}

// Every cell wanders: the words dissolve while the world is made.
void scatterCells(State& s) { retarget(s, {}, s.logoScale > 5 ? s.logoScale / 2 : 2); }

void readWindowSize(State& s, SDL_Window* window) {
  int w = s.width, h = s.height;
  if (window != nullptr) SDL_GetWindowSize(window, &w, &h);
  s.width = clampedWindowSide(w);
  s.height = clampedWindowSide(h);
}

void startWorld(State& s, const Arguments& a, bool load) {
  s.result = load ? 2 : 1;
  a.game.seed = a.seed;
  s.worldDone.exchange(false);
  s.worldLoaded.exchange(false);
  s.workerRunning = true;
  s.generatingTime = 0.0f;
  const WorldTask task{&a.game, load, a.savePath, a.systems, &s.worldDone, &s.worldLoaded};
  const SaveLoader& loader = a.loader;
  if (!tryStartThread(s.worker, [task, loader] { buildWorld(task, loader); })) {
    // No thread to be had: build here and now; the animation waits for it.
    buildWorld(task, loader);
  }
  scatterCells(s);
  setPhase(s, load ? Generating : Comic);
  s.slide = 0;
  s.captionChars = 0.0f;
  if (!s.slidesLoaded) {
    loadSlides(s, a.renderer);
    s.slidesLoaded = true;
  }
}

void joinWorker(State& s) {
  if (s.worker.joinable()) s.worker.join();
  s.workerRunning = false;
}

}  // namespace

void relayout(State& s) {
  buildCluster(s);
  if (s.phase == Logo) {
    primeLogo(s);
  } else if (s.phase == LogoHold || s.phase == Menu || s.phase == ReplaceSave) {
    retargetTitle(s);
  } else {
    scatterCells(s);
  }
}

namespace {

bool inside(const SDL_Rect& box, float x, float y) {
  return static_cast<float>(box.x) <= x && x < static_cast<float>(box.x + box.w) && static_cast<float>(box.y) <= y &&
         y < static_cast<float>(box.y + box.h);
}

// The shell as it opens: the window's size, the exploded logo and the
// backdrop (from the shell's own generator, in that order), whether a save
// exists to be loaded, and the music's volume.
void openShell(State& s, const Arguments& a) {
  readWindowSize(s, a.window);
  primeLogo(s);
  buildCluster(s);
  // LOAD GAME is offered only for a save that is a regular file: a folder or
  // a FIFO in its place is no save (and a FIFO would block the opening).
  if (a.loader) s.saveExists = isReadableRegularFile(a.savePath);
  // NEW GAME asks before its first save replaces whatever file is there,
  // also one the game cannot read (another user's, or of mode 000), and
  // where the save's folder is out of reach (a link to a disk not mounted,
  // a plain file in its place): a save may be there, which the first save
  // once the folder is back would replace.
  s.mayReplaceSave = fileAtPath(a.savePath) || folderProblem(a.savePath).trouble != FileTrouble::None;
  Mix_VolumeMusic(a.soundOn ? 128 : 0);
}

// What a frame's events (or the script) asked for. go: a confirm key or a
// left click.
struct FrameInput {
  bool confirm = false;
  bool enter = false;  // Enter or keypad Enter, not a held key's repeat
  bool escape = false;
  bool clicked = false;
  float clickX = 0.0f, clickY = 0.0f;  // where the frame's last left click was
  bool go = false;
  bool moved = false;
  float motionX = 0.0f, motionY = 0.0f;  // the mouse's motion summed over the frame
};

// Every pending event. The cursor, the button, a change of the window's
// size, the close request and the menu's Up and Down act on the record at
// once; the rest is handed back for the phase.
FrameInput readEvents(State& s) {
  FrameInput in;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        s.quitRequested = true;
        break;
      case SDL_WINDOWEVENT:
        // Never laid out below the minimum; a window made smaller is set back
        // once the frame's events are read.
        if (takeWindowSize(e, s.width, s.height, s.windowSetBack)) relayout(s);
        break;
      case SDL_MOUSEMOTION:
        s.cursorX = static_cast<float>(e.motion.x);
        s.cursorY = static_cast<float>(e.motion.y);
        in.motionX += static_cast<float>(e.motion.xrel);
        in.motionY += static_cast<float>(e.motion.yrel);
        in.moved = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        s.mouseDown = true;
        applyPunch(s, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        if (s.clusterFade > 0.0f) punchCluster(s, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        in.clicked = in.go = true;
        in.clickX = static_cast<float>(e.button.x);
        in.clickY = static_cast<float>(e.button.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) s.mouseDown = false;
        break;
      case SDL_KEYDOWN: {
        const SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_ESCAPE) in.escape = true;
        if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE) in.confirm = in.go = true;
        if ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && e.key.repeat == 0) in.enter = true;
        if (s.phase == Menu && (k == SDLK_UP || k == SDLK_w)) s.menuIndex = (s.menuIndex + 4) % 5;
        if (s.phase == Menu && (k == SDLK_DOWN || k == SDLK_s)) s.menuIndex = (s.menuIndex + 1) % 5;
        break;
      }
      default:
        break;
    }
  }
  return in;
}

// The cursor's velocity: eased toward the frame's motion, or dying away
// when the mouse rests.
void followCursor(State& s, const FrameInput& in, float dtf) {
  if (in.moved) {
    const float inv = 1.0f / std::max(dtf, 1.0f / 240.0f);
    s.cursorVX = 0.35f * s.cursorVX + 0.65f * (in.motionX * inv);
    s.cursorVY = 0.35f * s.cursorVY + 0.65f * (in.motionY * inv);
  } else {
    s.cursorVX *= 0.45f;
    s.cursorVY *= 0.45f;
  }
  if (!std::isfinite(s.cursorVX) || !std::isfinite(s.cursorVY)) s.cursorVX = s.cursorVY = 0.0f;
}

// The frame loop's own counts: the clock's last reading, the animation's
// backlog, and the script's frames and seconds.
struct Loop {
  uint64_t previous = 0;
  double acc = 0.0;
  int frame = 0;
  int scriptFrame = 0;
  double scriptClock = 0.0;
};

// The --shellsmoke run's input: after 7 s a confirm every 30th frame, a
// cursor sweeping the window, the button held part of the time, a punch
// every 25th frame; past 120 s it gives up.
void playScript(State& s, FrameInput& in, Loop& loop, double dt) {
  ++loop.scriptFrame;
  loop.scriptClock += dt;
  const int f = loop.scriptFrame;
  // It answers NEW GAME's question over a save as well: a scripted run
  // ends with the shell and never saves.
  if (f % 30 == 0 && loop.scriptClock > 7.0) in.confirm = in.go = in.enter = true;
  s.cursorX = static_cast<float>((17 * f) % std::max(s.width, 1));
  s.cursorY = static_cast<float>((11 * f) % std::max(s.height, 1));
  s.cursorVX = 2600.0f;
  s.cursorVY = -2100.0f;
  s.mouseDown = f % 40 <= 11;
  if (f % 25 == 0) {
    applyPunch(s, s.cursorX, s.cursorY);
    if (s.clusterFade > 0.0f) punchCluster(s, s.cursorX, s.cursorY);
  }
  if (loop.scriptClock > 120.0) s.quitRequested = true;
}

// The animation's fixed steps of 1/60 s for the frame's time: at most four,
// and a backlog past half a second is dropped.
void runFixedSteps(State& s, Loop& loop, double dt) {
  loop.acc += dt;
  int steps = 0;
  while (loop.acc >= 1.0 / 60.0 && steps < 4) {
    fixedStep(s);
    loop.acc -= 1.0 / 60.0;
    ++steps;
  }
  if (steps == 4 && loop.acc > 0.5) loop.acc = 0.0;
}

// The intro skipped: the cells snap onto the logo and fly to the title.
void skipIntro(State& s) {
  snapCells(s);
  retargetTitle(s);
  s.energy = 0.35f;
  setPhase(s, Menu);
}

// The selected menu entry acts.
void activateMenuEntry(State& s, const Arguments& a) {
  switch (s.menuIndex) {
    case 0:
      // No file at the save path is replaced without the player's word.
      if (s.mayReplaceSave) {
        s.savedYear = savedGameYear(a.savePath);
        setPhase(s, ReplaceSave);
      } else {
        startWorld(s, a, false);
      }
      break;
    case 1:
      if (s.saveExists) startWorld(s, a, true);
      break;
    case 2:
      I18N::setLang(I18N::lang() == I18N::Lang::Russian ? I18N::Lang::English : I18N::Lang::Russian);
      I18N::savePreference(a.savePath + ".lang");
      break;
    case 3:
      a.soundOn = !a.soundOn;
      Mix_VolumeMusic(a.soundOn ? 128 : 0);
      if (!a.soundOn) Mix_HaltMusic();
      break;
    default:
      s.quitRequested = true;
      break;
  }
}

// The menu: a moving cursor selects the entry under it; a confirm key acts
// on the selected entry, a click only on an entry.
void menuFrame(State& s, const Arguments& a, const FrameInput& in) {
  bool over = false;
  for (std::size_t i = 0; i < s.menuItems.size(); ++i) {
    if (!inside(s.menuItems[i], s.cursorX, s.cursorY)) continue;
    over = true;
    if (in.moved) s.menuIndex = static_cast<int>(i);
  }
  if (in.go && (!in.clicked || over)) activateMenuEntry(s, a);
}

// NEW GAME over a save: once the question has settled, Enter or a click on
// the first choice begins the new world; ESC or a click on the second goes
// back to the menu. Nothing else answers it.
void replaceSaveFrame(State& s, const Arguments& a, const FrameInput& in) {
  if (s.phaseTime < REPLACE_SETTLE) return;
  int clicked = -1;
  for (std::size_t i = 0; in.clicked && i < s.replaceChoices.size(); ++i) {
    if (inside(s.replaceChoices[i], in.clickX, in.clickY)) clicked = static_cast<int>(i);
  }
  if (in.enter || clicked == 0) {
    startWorld(s, a, false);
  } else if (in.escape || clicked == 1) {
    setPhase(s, Menu);
  }
}

// The comic: the caption types on; go shows the whole caption, then the
// next slide, and after the last the progress screen; escape skips the rest.
void comicFrame(State& s, const FrameInput& in, float dtf) {
  s.captionChars += 78.0f * dtf;
  const uint64_t len = UI::textLength(I18N::tr(SLIDE_TEXT[std::clamp(s.slide, 0, 4)]));
  if (in.escape) {
    setPhase(s, Generating);
  } else if (in.go) {
    if (static_cast<uint64_t>(std::max(s.captionChars, 0.0f)) < len) {
      s.captionChars = static_cast<float>(len);
    } else if (s.slide >= 4) {
      setPhase(s, Generating);
    } else {
      ++s.slide;
      s.captionChars = 0.0f;
    }
  }
}

// The phase machine's answer to the frame's input; false once the player
// has left the shell.
bool stepPhase(State& s, const Arguments& a, const FrameInput& in, float dtf) {
  switch (s.phase) {
    case Logo:
    case LogoHold:
      if (in.confirm || in.escape) skipIntro(s);
      break;
    case Menu:
      menuFrame(s, a, in);
      break;
    case ReplaceSave:
      replaceSaveFrame(s, a, in);
      break;
    case Comic:
      comicFrame(s, in, dtf);
      break;
    case Generating:
      if (s.worldDone.load()) {
        joinWorker(s);
        setPhase(s, PressEnter);
      }
      break;
    case PressEnter:
      if (in.go || in.escape) setPhase(s, Leave);
      break;
    default:
      break;
  }
  return s.phase != Leave;
}

// The worker's clock runs while it works. A request to quit ends the shell
// with result 0, at once when no worker runs, else once the worker is done
// and joined. Returns whether the shell goes on.
bool watchWorkerAndQuit(State& s, bool keepRunning, float dtf) {
  if (s.workerRunning) s.generatingTime += dtf;
  if (!s.quitRequested) return keepRunning;
  s.result = 0;
  if (!s.workerRunning) return false;
  if (!s.worldDone.load()) return keepRunning;
  joinWorker(s);
  return false;
}

// The frame drawn at the clock's time and shown; then the frame lasts at
// least 10 ms from `start`.
void drawAndPace(State& s, const Arguments& a, uint64_t start, double frequency) {
  s.ticks = a.clock.ticks();
  drawFrame(a.renderer, s, a.seed, a.systems, a.soundOn);
  SDL_RenderPresent(a.renderer);
  const double elapsed = static_cast<double>(a.clock.counter() - start) / frequency;
  if (elapsed < 0.01) a.clock.delay(static_cast<Uint32>((0.01 - elapsed) * 1000.0));
}

// The worker joined and the slides released; a load that failed (and built
// a new world) reports a new world.
int closeShell(State& s) {
  if (s.worker.joinable()) s.worker.join();
  for (SDL_Texture*& t : s.slideTextures) {
    if (t != nullptr) SDL_DestroyTexture(t);
    t = nullptr;
  }
  if (s.result == 2 && !s.worldLoaded.load()) s.result = 1;
  return s.result;
}

}  // namespace

int runWith(const Arguments& a) {
  State s;
  openShell(s, a);
  const double frequency = static_cast<double>(a.clock.frequency());
  Loop loop;
  loop.previous = a.clock.counter();
  bool keepRunning = true;
  while (keepRunning) {
    if (a.hook) a.hook(s, ++loop.frame);
    const uint64_t now = a.clock.counter();
    if (!a.scripted) pumpMusic(a.music, a.tracks, a.soundOn);

    FrameInput in = readEvents(s);
    setWindowBack(a.window, s.width, s.height, s.windowSetBack);
    const double dt = std::min(0.25, static_cast<double>(now - loop.previous) / frequency);
    loop.previous = now;
    const float dtf = static_cast<float>(dt);
    followCursor(s, in, dtf);
    if (a.scripted) playScript(s, in, loop, dt);
    runFixedSteps(s, loop, dt);

    keepRunning = stepPhase(s, a, in, dtf);
    keepRunning = watchWorkerAndQuit(s, keepRunning, dtf);
    drawAndPace(s, a, now, frequency);
  }
  return closeShell(s);
}

int run(SDL_Window* window, SDL_Renderer* renderer, Game& game, unsigned long long systems, unsigned int seed,
        const std::string& savePath, bool& soundOn, const std::vector<Mix_Music*>& tracks, MusicState& music,
        bool scripted) {
  // LOAD GAME reads the save file on the worker; a file that fails to load
  // falls back to a new world.
  const SaveLoader load = [](Game& g, const std::string& path) { return g.loadFromFile(path); };
  return runWith(Arguments{.window = window,
                           .renderer = renderer,
                           .game = game,
                           .systems = systems,
                           .seed = seed,
                           .savePath = savePath,
                           .soundOn = soundOn,
                           .tracks = tracks,
                           .music = music,
                           .scripted = scripted,
                           .loader = load,
                           .hook = {},
                           .clock = sdlClock()});
}

}  // namespace Shell
