#include "app/shell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "app/media.h"
#include "app/paths.h"
#include "app/shell_internal.h"
#include "game/game.h"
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

void startWorld(State& s, SDL_Renderer* r, Game& game, bool load, unsigned long long systems, unsigned int seed,
                const std::string& savePath, const SaveLoader& loader) {
  s.result = load ? 2 : 1;
  game.seed = seed;
  s.worldDone.exchange(false);
  s.worldLoaded.exchange(false);
  s.workerRunning = true;
  s.generatingTime = 0.0f;
  const WorldTask task{&game, load, savePath, systems, &s.worldDone, &s.worldLoaded};
  try {
    s.worker = std::thread([task, loader] { buildWorld(task, loader); });
  } catch (const std::system_error&) {
    // No thread to be had: build here and now; the animation waits for it.
    buildWorld(task, loader);
  }
  scatterCells(s);
  setPhase(s, load ? Generating : Comic);
  s.slide = 0;
  s.captionChars = 0.0f;
  if (!s.slidesLoaded) {
    loadSlides(s, r);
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
  } else if (s.phase == LogoHold || s.phase == Menu) {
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

}  // namespace

int runWith(SDL_Window* window, SDL_Renderer* renderer, Game& game, unsigned long long systems, unsigned int seed,
            const std::string& savePath, bool& soundOn, const std::vector<Mix_Music*>& tracks, MusicState& music,
            bool scripted, const SaveLoader& loader, const FrameHook& hook, FrameClock& clock) {
  State s;
  readWindowSize(s, window);
  primeLogo(s);
  buildCluster(s);
  // LOAD GAME is offered only for a save that is a regular file: a folder or
  // a FIFO in its place is no save (and a FIFO would block the opening).
  if (loader) s.saveExists = isReadableRegularFile(savePath);
  Mix_VolumeMusic(soundOn ? 128 : 0);

  const double frequency = static_cast<double>(clock.frequency());
  uint64_t previous = clock.counter();
  double acc = 0.0;
  int scriptFrame = 0;
  double scriptClock = 0.0;
  bool keepRunning = true;
  int frame = 0;
  while (keepRunning) {
    if (hook) hook(s, ++frame);
    const uint64_t now = clock.counter();
    if (!scripted) pumpMusic(music, tracks, soundOn);

    bool confirm = false, escape = false, clicked = false, go = false, moved = false;
    float motionX = 0.0f, motionY = 0.0f;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          s.quitRequested = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) break;
          readWindowSize(s, window);
          relayout(s);
          break;
        case SDL_MOUSEMOTION:
          s.cursorX = static_cast<float>(e.motion.x);
          s.cursorY = static_cast<float>(e.motion.y);
          motionX += static_cast<float>(e.motion.xrel);
          motionY += static_cast<float>(e.motion.yrel);
          moved = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button != SDL_BUTTON_LEFT) break;
          s.mouseDown = true;
          applyPunch(s, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          if (s.clusterFade > 0.0f) punchCluster(s, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          clicked = go = true;
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) s.mouseDown = false;
          break;
        case SDL_KEYDOWN: {
          const SDL_Keycode k = e.key.keysym.sym;
          if (k == SDLK_ESCAPE) escape = true;
          if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE) confirm = go = true;
          if (s.phase == Menu && (k == SDLK_UP || k == SDLK_w)) s.menuIndex = (s.menuIndex + 4) % 5;
          if (s.phase == Menu && (k == SDLK_DOWN || k == SDLK_s)) s.menuIndex = (s.menuIndex + 1) % 5;
          break;
        }
        default:
          break;
      }
    }

    const double dt = std::min(0.25, static_cast<double>(now - previous) / frequency);
    previous = now;
    const float dtf = static_cast<float>(dt);
    if (moved) {
      const float inv = 1.0f / std::max(dtf, 1.0f / 240.0f);
      s.cursorVX = 0.35f * s.cursorVX + 0.65f * (motionX * inv);
      s.cursorVY = 0.35f * s.cursorVY + 0.65f * (motionY * inv);
    } else {
      s.cursorVX *= 0.45f;
      s.cursorVY *= 0.45f;
    }
    if (!std::isfinite(s.cursorVX) || !std::isfinite(s.cursorVY)) s.cursorVX = s.cursorVY = 0.0f;

    if (scripted) {
      ++scriptFrame;
      scriptClock += dt;
      if (scriptFrame % 30 == 0 && scriptClock > 7.0) confirm = go = true;
      s.cursorX = static_cast<float>((17 * scriptFrame) % std::max(s.width, 1));
      s.cursorY = static_cast<float>((11 * scriptFrame) % std::max(s.height, 1));
      s.cursorVX = 2600.0f;
      s.cursorVY = -2100.0f;
      s.mouseDown = scriptFrame % 40 <= 11;
      if (scriptFrame % 25 == 0) {
        applyPunch(s, s.cursorX, s.cursorY);
        if (s.clusterFade > 0.0f) punchCluster(s, s.cursorX, s.cursorY);
      }
      if (scriptClock > 120.0) s.quitRequested = true;
    }

    acc += dt;
    int steps = 0;
    while (acc >= 1.0 / 60.0 && steps < 4) {
      fixedStep(s);
      acc -= 1.0 / 60.0;
      ++steps;
    }
    if (steps == 4 && acc > 0.5) acc = 0.0;

    switch (s.phase) {
      case Logo:
      case LogoHold:
        if (confirm || escape) {
          snapCells(s);
          retargetTitle(s);
          s.energy = 0.35f;
          setPhase(s, Menu);
        }
        break;
      case Menu: {
        bool over = false;
        for (std::size_t i = 0; i < s.menuItems.size(); ++i) {
          if (!inside(s.menuItems[i], s.cursorX, s.cursorY)) continue;
          over = true;
          if (moved) s.menuIndex = static_cast<int>(i);
        }
        if (go && (!clicked || over)) {
          switch (s.menuIndex) {
            case 0:
              startWorld(s, renderer, game, false, systems, seed, savePath, loader);
              break;
            case 1:
              if (s.saveExists) startWorld(s, renderer, game, true, systems, seed, savePath, loader);
              break;
            case 2:
              I18N::setLang(I18N::lang() == I18N::Lang::Russian ? I18N::Lang::English : I18N::Lang::Russian);
              I18N::savePreference(savePath + ".lang");
              break;
            case 3:
              soundOn = !soundOn;
              Mix_VolumeMusic(soundOn ? 128 : 0);
              if (!soundOn) Mix_HaltMusic();
              break;
            default:
              s.quitRequested = true;
              break;
          }
        }
        break;
      }
      case Comic: {
        s.captionChars += 78.0f * dtf;
        const uint64_t len = UI::textLength(I18N::tr(SLIDE_TEXT[std::clamp(s.slide, 0, 4)]));
        if (escape) {
          setPhase(s, Generating);
        } else if (go) {
          if (static_cast<uint64_t>(std::max(s.captionChars, 0.0f)) < len) {
            s.captionChars = static_cast<float>(len);
          } else if (s.slide >= 4) {
            setPhase(s, Generating);
          } else {
            ++s.slide;
            s.captionChars = 0.0f;
          }
        }
        break;
      }
      case Generating:
        if (s.worldDone.load()) {
          joinWorker(s);
          setPhase(s, PressEnter);
        }
        break;
      case PressEnter:
        if (go || escape) setPhase(s, Leave);
        break;
      default:
        break;
    }
    keepRunning = s.phase != Leave;

    if (s.workerRunning) s.generatingTime += dtf;
    if (s.quitRequested) {
      s.result = 0;
      if (s.workerRunning) {
        if (s.worldDone.load()) {
          joinWorker(s);
          keepRunning = false;
        }
      } else {
        keepRunning = false;
      }
    }

    s.ticks = clock.ticks();
    drawFrame(renderer, s, seed, systems, soundOn);
    SDL_RenderPresent(renderer);

    const double elapsed = static_cast<double>(clock.counter() - now) / frequency;
    if (elapsed < 0.01) clock.delay(static_cast<Uint32>((0.01 - elapsed) * 1000.0));
  }

  if (s.worker.joinable()) s.worker.join();
  for (SDL_Texture*& t : s.slideTextures) {
    if (t != nullptr) SDL_DestroyTexture(t);
    t = nullptr;
  }
  if (s.result == 2 && !s.worldLoaded.load()) s.result = 1;
  return s.result;
}

int run(SDL_Window* window, SDL_Renderer* renderer, Game& game, unsigned long long systems, unsigned int seed,
        const std::string& savePath, bool& soundOn, const std::vector<Mix_Music*>& tracks, MusicState& music,
        bool scripted) {
  // LOAD GAME reads the save file on the worker; a file that fails to load
  // falls back to a new world.
  const SaveLoader load = [](Game& g, const std::string& path) { return g.loadFromFile(path); };
  return runWith(window, renderer, game, systems, seed, savePath, soundOn, tracks, music, scripted, load);
}

}  // namespace Shell
