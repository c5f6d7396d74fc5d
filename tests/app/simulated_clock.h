#pragma once
// A frame clock for tests: its time stands still while a frame works and
// moves only when the loop pauses between frames, by exactly the pause asked
// for. A loop run on it takes the same steps on any machine under any load.
#include <cstdint>

#include "app/frameclock.h"

class SimulatedClock final : public FrameClock {
 public:
  uint64_t counter() override { return micros_; }
  uint64_t frequency() override { return 1000000; }
  uint32_t ticks() override { return static_cast<uint32_t>(micros_ / 1000); }
  void delay(uint32_t milliseconds) override { micros_ += 1000ULL * milliseconds; }

 private:
  uint64_t micros_ = 0;
};
