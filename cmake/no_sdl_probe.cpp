// Compiled once against each library that does not link SDL (the translator,
// the world, the game and local flight's scene): a source there must not
// even find SDL's headers on its include path.
#if __has_include(<SDL.h>) || __has_include(<SDL_mixer.h>)
#error "SDL's headers are on the include path of a library that does not link SDL"
#endif
