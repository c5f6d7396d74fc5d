#pragma once
// The clock the frame loops run on: the title shell and the main loop read
// the time through it once a frame, pace their frames with it, and hand its
// milliseconds to what blinks. The program's clock is SDL's; a test's clock
// is moved by the test, so what a frame does never hangs on the machine's
// speed or load.
#include <cstdint>

class FrameClock {
 public:
  virtual ~FrameClock() = default;
  // A steady count and its counts per second (the frame time step).
  virtual uint64_t counter() = 0;
  virtual uint64_t frequency() = 0;
  // Milliseconds since start-up, for prompts that blink.
  virtual uint32_t ticks() = 0;
  // Waits about this long between frames.
  virtual void delay(uint32_t milliseconds) = 0;
};

// SDL's performance counter, SDL_GetTicks and SDL_Delay.
FrameClock& sdlClock();
