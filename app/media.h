#pragma once
// What the program opens at start-up and releases at the end: SDL video,
// the window and its renderer, the advisor portrait, the audio device and
// the music tracks with the playlist and the sound switch.
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "app/music.h"
#include "app/window_size.h"

// Decoded images larger than this on either side are refused.
inline constexpr int IMAGE_MAX_SIDE = 4096;

struct Media {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* portraitTexture = nullptr;  // null when the portrait did not load
  std::vector<Mix_Music*> musicTracks;     // in file-name order
  Shell::MusicState music;
  bool musicEnabled = true;  // the sound switch, on at start and never saved
};

// SDL video, the window ("Vantorellis", centred, 1200 x 900, resizable down
// to MIN_WINDOW_WIDTH x MIN_WINDOW_HEIGHT) and a renderer (accelerated, else
// software) with alpha blending. On failure prints the failure line,
// releases what was opened and returns false.
bool openVideo(Media& media);
// Decodes a PNG into a texture (null when it cannot); decoded tells whether
// the file decoded at all. The decoded pixels are always freed.
SDL_Texture* pngTexture(SDL_Renderer* renderer, const std::string& path, bool& decoded);
// Decodes a PNG into a texture; on a decoding failure prints "Failed to load
// <name>: " with the reason and returns null. A surface or texture that
// cannot be made gives null without a message.
SDL_Texture* loadImageTexture(SDL_Renderer* renderer, const std::string& path, const char* name);
// The audio subsystem and the mixer; on failure one "SDL_mixer could not
// initialize! Error: " line and the game goes on silent. False when silent.
bool openAudio();
// Releases the music, the audio device, the portrait, the renderer and the
// window, then SDL, in that order.
void closeMedia(Media& media);
