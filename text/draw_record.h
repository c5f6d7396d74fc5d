#pragma once
// A record of what the drawing layer drew, for checking where things land:
// while a recording is open (main thread only), every text, filled
// rectangle, outline, panel and gauge drawn through this layer is appended
// to it besides being drawn. Texts are kept as drawn, after translation,
// with their position and scale; a panel or a gauge is one item (the
// rectangles it is made of are not listed again). Nothing is recorded while
// no recording is open, and drawing itself is the same either way.
#include <SDL.h>

#include <string>
#include <vector>

namespace UI {

struct DrawnItem {
  enum Kind : unsigned char { Text, Fill, Outline, Panel, Bar };
  Kind kind = Text;
  // Texts: the top-left corner in x, y; rectangles, panels and gauges: the
  // rectangle as given.
  SDL_Rect rect{};
  std::string text;  // texts only, as drawn
  int scale = 1;     // texts only
  SDL_Color colour{};
};

// Opens a recording for its lifetime; recordings do not nest (opening a
// second one while one is open replaces it until the second closes).
class DrawRecording {
 public:
  DrawRecording();
  ~DrawRecording();
  DrawRecording(const DrawRecording&) = delete;
  DrawRecording& operator=(const DrawRecording&) = delete;

  const std::vector<DrawnItem>& items() const { return items_; }
  void clear() { items_.clear(); }

 private:
  std::vector<DrawnItem> items_;
  std::vector<DrawnItem>* previous_ = nullptr;
};

// For the drawing layer itself: whether anything is recorded, and the
// recording of one item. Parts made of other parts (a panel, a gauge)
// hold a DrawRecordSilence while drawing them so only the whole is kept.
bool drawRecording();
void recordDrawn(DrawnItem::Kind kind, SDL_Rect rect, SDL_Color colour, const std::string* text = nullptr,
                 int scale = 1);
class DrawRecordSilence {
 public:
  DrawRecordSilence();
  ~DrawRecordSilence();
  DrawRecordSilence(const DrawRecordSilence&) = delete;
  DrawRecordSilence& operator=(const DrawRecordSilence&) = delete;
};

}  // namespace UI
