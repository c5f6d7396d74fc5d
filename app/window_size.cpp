/*
 * Clamps each reported side into 0 to WINDOW_SIDE_LIMIT, raises it to the minimum, and marks the
 * window for setting back when raising changed a side. setWindowBack then applies and clears that
 * mark.
 */
#include "app/window_size.h"

#include <algorithm>

bool takeWindowSize(const SDL_Event& event, int& width, int& height, bool& setBack) {
  if (event.type != SDL_WINDOWEVENT || event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return false;
  const int reportedW = clampedWindowSide(event.window.data1), reportedH = clampedWindowSide(event.window.data2);
  width = std::max(reportedW, MIN_WINDOW_WIDTH);
  height = std::max(reportedH, MIN_WINDOW_HEIGHT);
  setBack = width != reportedW || height != reportedH;
  return true;
}

void setWindowBack(SDL_Window* window, int width, int height, bool& setBack) {
  if (setBack && window != nullptr) SDL_SetWindowSize(window, width, height);
  setBack = false;
}
