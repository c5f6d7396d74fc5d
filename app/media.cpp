#include "app/media.h"

#include <stb_image.h>

#include <cstdio>

#include "local/localdraw.h"
#include "text/regular_file.h"

bool openVideo(Media& media) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
    return false;
  }
  media.window = SDL_CreateWindow("Vantorellis", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, START_WINDOW_WIDTH,
                                  START_WINDOW_HEIGHT, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (media.window == nullptr) {
    std::fprintf(stderr, "SDL_CreateWindow failed: %s\n", SDL_GetError());
    SDL_Quit();
    return false;
  }
  media.renderer = SDL_CreateRenderer(media.window, -1, SDL_RENDERER_ACCELERATED);
  if (media.renderer == nullptr) media.renderer = SDL_CreateRenderer(media.window, -1, SDL_RENDERER_SOFTWARE);
  if (media.renderer == nullptr) {
    std::fprintf(stderr, "SDL_CreateRenderer failed: %s\n", SDL_GetError());
    SDL_DestroyWindow(media.window);
    media.window = nullptr;
    SDL_Quit();
    return false;
  }
  // The minimum goes to the window once the renderer exists: an accelerated
  // renderer may make the window anew for its drawing (on X11 an OpenGL
  // one does), and the new window carries no minimum of its own. The game
  // holds the minimum itself as well (takeWindowSize), for window systems
  // that do not.
  SDL_SetWindowMinimumSize(media.window, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
  // Every translucent colour of the game relies on this, set once.
  SDL_SetRenderDrawBlendMode(media.renderer, SDL_BLENDMODE_BLEND);
  return true;
}

namespace {

// The texture of a PNG file, as pngTexture; reason receives why it did not
// decode.
SDL_Texture* decodePng(SDL_Renderer* renderer, const std::string& path, bool& decoded, const char*& reason) {
  int w = 0, h = 0, channels = 0;
  // Only a regular file is decoded: a FIFO in its place would block. One
  // that cannot be opened gives the reason stb_image gives a missing one.
  std::FILE* file = openRegularStream(path);
  unsigned char* pixels = file != nullptr ? stbi_load_from_file(file, &w, &h, &channels, 4) : nullptr;
  reason = file != nullptr ? stbi_failure_reason() : "can't fopen";
  if (file != nullptr) std::fclose(file);
  decoded = pixels != nullptr;
  if (pixels == nullptr) return nullptr;
  SDL_Texture* texture = nullptr;
  // Bytes R, G, B, A in memory.
  if (SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(pixels, w, h, 32, 4 * w, 0x000000FFu, 0x0000FF00u, 0x00FF0000u,
                                                      0xFF000000u)) {
    texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
  }
  stbi_image_free(pixels);
  return texture;
}

}  // namespace

SDL_Texture* pngTexture(SDL_Renderer* renderer, const std::string& path, bool& decoded) {
  const char* reason = nullptr;
  return decodePng(renderer, path, decoded, reason);
}

SDL_Texture* loadImageTexture(SDL_Renderer* renderer, const std::string& path, const char* name) {
  bool decoded = false;
  const char* reason = nullptr;
  SDL_Texture* texture = decodePng(renderer, path, decoded, reason);
  if (!decoded) std::fprintf(stderr, "Failed to load %s: %s\n", name, reason != nullptr ? reason : "unknown");
  return texture;
}

bool openAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) != 0) {
    std::fprintf(stderr, "SDL_mixer could not initialize! Error: %s\n", SDL_GetError());
    return false;
  }
  return true;
}

void closeMedia(Media& media) {
  for (Mix_Music* m : media.musicTracks) Mix_FreeMusic(m);
  media.musicTracks.clear();
  Mix_CloseAudio();
  if (media.portraitTexture != nullptr) SDL_DestroyTexture(media.portraitTexture);
  media.portraitTexture = nullptr;
  releaseLocalShaderTextures();  // before the renderer they belong to goes
  if (media.renderer != nullptr) SDL_DestroyRenderer(media.renderer);
  media.renderer = nullptr;
  if (media.window != nullptr) SDL_DestroyWindow(media.window);
  media.window = nullptr;
  SDL_Quit();
}
