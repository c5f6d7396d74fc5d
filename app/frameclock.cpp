/*
 * Puts SDL's performance counter, tick count and delay behind FrameClock, handing out one shared
 * instance made on first use.
 */
#include "app/frameclock.h"

#include <SDL.h>

namespace {

class SdlClock final : public FrameClock {
 public:
  uint64_t counter() override { return SDL_GetPerformanceCounter(); }
  uint64_t frequency() override { return SDL_GetPerformanceFrequency(); }
  uint32_t ticks() override { return SDL_GetTicks(); }
  void delay(uint32_t milliseconds) override { SDL_Delay(milliseconds); }
};

}  // namespace

FrameClock& sdlClock() {
  static SdlClock clock;
  return clock;
}
