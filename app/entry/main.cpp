// The program's entry: reads the options, opens the window, the renderer and
// the audio, runs the title shell (or builds a smoke run's world at once)
// and the main loop.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "app/econreport.h"
#include "app/mainloop.h"
#include "app/media.h"
#include "app/music.h"
#include "app/options.h"
#include "app/paths.h"
#include "app/shell.h"
#include "game/game.h"
#include "text/i18n.h"

// Stars of the world the title shell builds. A ThreadSanitizer build makes a
// smaller one in the scripted shell run: the shell's threads run the same
// code, and 8192 stars take many minutes under that sanitizer.
#ifndef VANTORELLIS_SHELL_SMOKE_SYSTEMS
#define VANTORELLIS_SHELL_SMOKE_SYSTEMS 8192
#endif

extern "C" int SDL_main(int argc, char* argv[]) {
  // A write past the process's file size limit (ulimit -f) fails with its
  // error instead of ending the program: a save says "save failed: file too
  // large" and keeps the old file, the report says it could not write.
#if defined(SIGXFSZ)
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  std::random_device device("default");
  const uint32_t randomSeed = device();
  const LaunchOptions options =
      scanLaunchOptions(argc, argv, randomSeed, std::getenv("VANTORELLIS_SMOKE"));
  if (options.econReport) return runEconReport();

  Media media;
  if (!openVideo(media)) return 1;
  media.portraitTexture = loadImageTexture(media.renderer, assetPath("aurelind.png"), "aurelind.png");
  if (openAudio()) media.musicTracks = loadMusicTracks();

  auto game = std::make_unique<Game>();
  media.musicEnabled = true;
  I18N::loadPreference(savePath() + ".lang");

  int shellResult = 1;
  if (options.smokeMode) {
    game->seed = options.worldSeed;
    game->init(8192);
  } else {
    const unsigned long long systems = options.shellSmokeMode ? VANTORELLIS_SHELL_SMOKE_SYSTEMS : 8192;
    shellResult = Shell::run(media.window, media.renderer, *game, systems, options.worldSeed, savePath(),
                             media.musicEnabled, media.musicTracks, media.music, options.shellSmokeMode);
    if (shellResult == 0 || options.shellSmokeMode) {
      closeMedia(media);
      return 0;
    }
  }
  std::printf("world seed: %u\n", game->seed);
  std::fflush(stdout);

  int w = START_WINDOW_WIDTH, h = START_WINDOW_HEIGHT;
  SDL_GetWindowSize(media.window, &w, &h);
  AppState app = initialAppState(*game, options.smokeMode, options.localSmokeMode, w, h);
  setUpAdvisorAtStart(app.windows, *game, options.smokeMode, shellResult);
  runMainLoop(*game, app, media);

  closeMedia(media);
  return 0;
}

#if !defined(SDL_MAIN_NEEDED) && !defined(SDL_MAIN_AVAILABLE)
// Where SDL's entry wrapper supplies no main() of its own (libSDL2main holds
// only a stub on Linux), the process starts here and hands over the same way.
int main(int argc, char* argv[]) {
  SDL_SetMainReady();
  return SDL_main(argc, argv);
}
#endif
