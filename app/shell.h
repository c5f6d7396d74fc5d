#pragma once
// The title shell: the logo intro, the title menu, and the comic and
// progress screens while the world is built (or loaded) on a worker thread.
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "app/music.h"

struct Game;

namespace Shell {

// Runs the shell until the player leaves it. Returns 0 to quit the program,
// 1 when a new world was built (also after a load that failed), 2 when a
// saved game was loaded. scripted: the --shellsmoke run's own input.
int run(SDL_Window* window, SDL_Renderer* renderer, Game& game, unsigned long long systems, unsigned int seed,
        const std::string& savePath, bool& soundOn, const std::vector<Mix_Music*>& tracks, MusicState& music,
        bool scripted);

}  // namespace Shell
