// The record of what was drawn: one open recording at a time, on the main
// thread, like all drawing.
#include "text/draw_record.h"

namespace UI {

namespace {

std::vector<DrawnItem>* gRecording = nullptr;
int gSilence = 0;

}  // namespace

DrawRecording::DrawRecording() : previous_(gRecording) { gRecording = &items_; }

DrawRecording::~DrawRecording() { gRecording = previous_; }

bool drawRecording() { return gRecording != nullptr && gSilence == 0; }

void recordDrawn(DrawnItem::Kind kind, SDL_Rect rect, SDL_Color colour, const std::string* text, int scale) {
  if (!drawRecording()) return;
  DrawnItem item;
  item.kind = kind;
  item.rect = rect;
  item.colour = colour;
  if (text) item.text = *text;
  item.scale = scale;
  gRecording->push_back(std::move(item));
}

DrawRecordSilence::DrawRecordSilence() { ++gSilence; }

DrawRecordSilence::~DrawRecordSilence() { --gSilence; }

}  // namespace UI
