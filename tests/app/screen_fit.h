#pragma once
// Checks on a recorded frame (text/draw_record.h): where each text's lit
// pixels fall against the panels, buttons, outlines and gauges drawn with
// it. A text belongs to the smallest panel or outline that holds its first
// lit pixel and must lie inside it with a blank pixel between it and the
// edge; it may not run into or across any other panel or outline, come
// within half a character of a gauge, or touch another text. A text that
// belongs to nothing lies on the screen.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "text/draw_record.h"
#include "text/render2d.h"

namespace screenfit {

// Lit pixels, both corners included; empty when x1 < x0.
struct LitBox {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool empty() const { return x1 < x0; }
};

// The box of the pixels a text lights, worked out from the glyphs as the
// drawing lays them out (6 cells a character, 8 a line).
inline LitBox litBoxOf(const UI::DrawnItem& t) {
  LitBox b;
  const int s = std::max(t.scale, 1);
  int column = 0, line = 0;
  for (std::size_t i = 0; i < t.text.size();) {
    unsigned int cp = 0;
    bool valid = true;
    i += UI::decodeUtf8Step(t.text, i, cp, valid);
    if (valid && cp == 10) {
      column = 0;
      ++line;
      continue;
    }
    const char* g = valid ? UI::glyphCp(cp) : UI::defaultGlyph();
    for (int row = 0; row < UI::GLYPH_H; ++row)
      for (int col = 0; col < UI::GLYPH_W; ++col) {
        if (g[row * UI::GLYPH_W + col] != '1') continue;
        const int px0 = t.rect.x + (column * UI::GLYPH_ADVANCE + col) * s;
        const int py0 = t.rect.y + (line * UI::LINE_ADVANCE + row) * s;
        if (b.empty()) {
          b = LitBox{px0, py0, px0 + s - 1, py0 + s - 1};
        } else {
          b.x0 = std::min(b.x0, px0);
          b.y0 = std::min(b.y0, py0);
          b.x1 = std::max(b.x1, px0 + s - 1);
          b.y1 = std::max(b.y1, py0 + s - 1);
        }
      }
    ++column;
  }
  return b;
}

inline bool overlaps(const LitBox& a, const LitBox& b) {
  return !a.empty() && !b.empty() && a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}
inline LitBox grown(LitBox b, int by) { return LitBox{b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }
inline LitBox boxOfRect(const SDL_Rect& r) { return LitBox{r.x, r.y, r.x + r.w - 1, r.y + r.h - 1}; }
// Inside the rectangle with at least one blank pixel between it and the
// rectangle's one-pixel edge.
inline bool insideWithMargin(const LitBox& t, const SDL_Rect& r) {
  return t.x0 >= r.x + 2 && t.y0 >= r.y + 2 && t.x1 <= r.x + r.w - 3 && t.y1 <= r.y + r.h - 3;
}

inline std::string describe(const UI::DrawnItem& t) {
  std::ostringstream o;
  o << "\"" << t.text << "\" at (" << t.rect.x << ", " << t.rect.y << ")";
  return o.str();
}
inline std::string describeRect(const char* what, const SDL_Rect& r) {
  std::ostringstream o;
  o << what << " (" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
  return o.str();
}

// Every fault of the recorded frame, one line each; empty when all fits.
inline std::vector<std::string> fitFaults(const std::vector<UI::DrawnItem>& items, int screenW, int screenH) {
  struct Text {
    const UI::DrawnItem* item;
    LitBox box;
  };
  std::vector<Text> texts;
  std::vector<const UI::DrawnItem*> boxes, gauges;
  for (const UI::DrawnItem& d : items) {
    if (d.kind == UI::DrawnItem::Text) {
      const LitBox b = litBoxOf(d);
      if (!b.empty()) texts.push_back(Text{&d, b});
    } else if ((d.kind == UI::DrawnItem::Panel || d.kind == UI::DrawnItem::Outline) && d.rect.w > 2 &&
               d.rect.h > 2) {
      boxes.push_back(&d);
    } else if (d.kind == UI::DrawnItem::Bar && d.rect.w > 0 && d.rect.h > 0) {
      gauges.push_back(&d);
    }
  }
  std::vector<std::string> faults;
  for (const Text& t : texts) {
    // Its own box: the smallest one holding its first lit pixel.
    const UI::DrawnItem* own = nullptr;
    for (const UI::DrawnItem* b : boxes) {
      const SDL_Rect& r = b->rect;
      if (t.box.x0 < r.x || t.box.x0 >= r.x + r.w || t.box.y0 < r.y || t.box.y0 >= r.y + r.h) continue;
      if (!own || static_cast<long long>(r.w) * r.h < static_cast<long long>(own->rect.w) * own->rect.h) own = b;
    }
    if (own) {
      if (!insideWithMargin(t.box, own->rect))
        faults.push_back(describe(*t.item) + " runs out of its " +
                         describeRect(own->kind == UI::DrawnItem::Panel ? "panel" : "box", own->rect));
    } else if (t.box.x0 < 0 || t.box.y0 < 0 || t.box.x1 >= screenW || t.box.y1 >= screenH) {
      faults.push_back(describe(*t.item) + " runs off the screen");
    }
    // No other box's edge runs through it.
    for (const UI::DrawnItem* b : boxes) {
      if (b == own || !overlaps(t.box, boxOfRect(b->rect)) || insideWithMargin(t.box, b->rect)) continue;
      faults.push_back(describe(*t.item) + " crosses the edge of " + describeRect("a box", b->rect));
    }
    // Half a character clear of every gauge.
    for (const UI::DrawnItem* g : gauges)
      if (overlaps(grown(t.box, 3 * std::max(t.item->scale, 1)), boxOfRect(g->rect)))
        faults.push_back(describe(*t.item) + " runs into " + describeRect("a gauge", g->rect));
  }
  // No two texts touch.
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      if (overlaps(grown(texts[i].box, 1), texts[j].box))
        faults.push_back(describe(*texts[i].item) + " touches " + describe(*texts[j].item));
  return faults;
}

// Group titles (texts of the title colour at scale 1) stand at least as far
// below the text above them as their first line stands below them, so that
// a title reads as the head of its group and not as the tail of the last.
inline std::vector<std::string> titleSpacingFaults(const std::vector<UI::DrawnItem>& items, SDL_Color title) {
  std::vector<std::pair<const UI::DrawnItem*, LitBox>> texts;
  for (const UI::DrawnItem& d : items)
    if (d.kind == UI::DrawnItem::Text && !litBoxOf(d).empty()) texts.emplace_back(&d, litBoxOf(d));
  const auto same = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  std::vector<std::string> faults;
  for (const auto& [t, box] : texts) {
    if (t->scale != 1 || !same(t->colour, title)) continue;
    int above = -1, below = -1;
    for (const auto& [o, ob] : texts) {
      if (o == t || ob.x1 < box.x0 || ob.x0 > box.x1) continue;
      if (ob.y1 < box.y0 && (above < 0 || box.y0 - ob.y1 - 1 < above)) above = box.y0 - ob.y1 - 1;
      if (ob.y0 > box.y1 && (below < 0 || ob.y0 - box.y1 - 1 < below)) below = ob.y0 - box.y1 - 1;
    }
    if (above >= 0 && below >= 0 && above < below)
      faults.push_back(describe(*t) + " stands " + std::to_string(above) + " px below the text above it and " +
                       std::to_string(below) + " above its own first line");
  }
  return faults;
}

// A window's own texts, boxes and gauges (every item it drew but its frame
// and the fills behind them) end above `rowTop`, the top of the map's row of
// action buttons, which the map draws over the windows.
inline std::vector<std::string> underRowFaults(const std::vector<UI::DrawnItem>& windowItems, const SDL_Rect& frame,
                                               int rowTop) {
  std::vector<std::string> faults;
  for (const UI::DrawnItem& d : windowItems) {
    int bottom = 0;
    if (d.kind == UI::DrawnItem::Text) {
      const LitBox b = litBoxOf(d);
      if (b.empty()) continue;
      bottom = b.y1;
    } else if (d.kind == UI::DrawnItem::Outline || d.kind == UI::DrawnItem::Bar) {
      const SDL_Rect& r = d.rect;
      if (r.x == frame.x && r.y == frame.y && r.w == frame.w && r.h == frame.h) continue;
      bottom = r.y + r.h - 1;
    } else {
      continue;
    }
    if (bottom >= rowTop)
      faults.push_back((d.kind == UI::DrawnItem::Text ? describe(d) : describeRect("a box", d.rect)) +
                       " lies under the button row at y " + std::to_string(rowTop));
  }
  return faults;
}

// A window's own texts, boxes and gauges (every item it drew but its frame
// and the fills behind them) lie inside its frame: none crosses its edges or
// stands beyond them.
inline std::vector<std::string> outsideFrameFaults(const std::vector<UI::DrawnItem>& windowItems,
                                                   const SDL_Rect& frame) {
  std::vector<std::string> faults;
  for (const UI::DrawnItem& d : windowItems) {
    LitBox b;
    if (d.kind == UI::DrawnItem::Text) {
      b = litBoxOf(d);
      if (b.empty()) continue;
    } else if (d.kind == UI::DrawnItem::Outline || d.kind == UI::DrawnItem::Bar) {
      const SDL_Rect& r = d.rect;
      if (r.x == frame.x && r.y == frame.y && r.w == frame.w && r.h == frame.h) continue;
      b = boxOfRect(r);
    } else {
      continue;
    }
    if (b.x0 < frame.x || b.y0 < frame.y || b.x1 >= frame.x + frame.w || b.y1 >= frame.y + frame.h)
      faults.push_back((d.kind == UI::DrawnItem::Text ? describe(d) : describeRect("a box", d.rect)) +
                       " lies outside " + describeRect("its window", frame));
  }
  return faults;
}

// A label centred in a button (a box at most 32 pixels high) keeps two
// blank pixels between its lit pixels and each side of the box, so that it
// does not read as filling the button from edge to edge.
inline std::vector<std::string> labelRoomFaults(const std::vector<UI::DrawnItem>& items) {
  std::vector<std::string> faults;
  for (const UI::DrawnItem& t : items) {
    if (t.kind != UI::DrawnItem::Text) continue;
    const LitBox b = litBoxOf(t);
    if (b.empty()) continue;
    const UI::DrawnItem* own = nullptr;
    for (const UI::DrawnItem& d : items) {
      if ((d.kind != UI::DrawnItem::Panel && d.kind != UI::DrawnItem::Outline) || d.rect.w <= 2 || d.rect.h <= 2)
        continue;
      const SDL_Rect& r = d.rect;
      if (b.x0 < r.x || b.x0 >= r.x + r.w || b.y0 < r.y || b.y0 >= r.y + r.h) continue;
      if (!own || static_cast<long long>(r.w) * r.h < static_cast<long long>(own->rect.w) * own->rect.h) own = &d;
    }
    if (!own || own->kind != UI::DrawnItem::Outline || own->rect.h > 32) continue;
    const SDL_Rect& r = own->rect;
    const int left = b.x0 - r.x - 1, right = r.x + r.w - 2 - b.x1;
    if (std::abs(left - right) > 2) continue;  // not centred: a cell's or a field's text
    if (left < 2 || right < 2)
      faults.push_back(describe(t) + " fills " + describeRect("its box", r) + " from edge to edge");
  }
  return faults;
}

}  // namespace screenfit
