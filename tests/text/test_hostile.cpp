// Drawing and measuring with hostile values, coordinates and sizes at the
// ends of int, and a language file that is a pipe: every call returns and
// draws only what lies on the output.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "sw_canvas.h"
#include "text/i18n.h"
#include "text/render2d.h"

using testing_text::Canvas;
using testing_text::Rgba;
using testing_text::rgba;

namespace {

constexpr SDL_Color kOpaque{200, 40, 90, 255};
constexpr SDL_Color kHalf{200, 200, 200, 128};

TEST(HostileDrawing, ShapesAtTheEndsOfIntDrawOnlyWhatIsOnTheOutput) {
  struct Case {
    const char* name;
    std::function<void(SDL_Renderer*)> draw;
    int lit;  // pixels lit of the 40 x 30 canvas
  };
  const int W = 40 * 30;
  const std::vector<Case> cases = {
      // Reported crashes inside the software renderer: x + w past INT_MAX.
      {"rectangle ending past INT_MAX", [](SDL_Renderer* r) { UI::fillRect(r, 2146435072, 0, 3145728, 1048576, kOpaque); }, 0},
      {"text at scale 2^20",
       [](SDL_Renderer* r) {
         UI::drawTextRaw(r, 0, 0, UI::alreadyTranslated(std::string(342, 'A')), kOpaque, 1 << 20);
       },
       0},
      // The second column of 'A' is lit in every row: at this scale its cell
      // covers the whole canvas.
      {"text at scale 2^20 moved left by a cell",
       [](SDL_Renderer* r) {
         UI::drawTextRaw(r, -(1 << 20), -5, UI::alreadyTranslated(std::string(342, 'A')), kOpaque, 1 << 20);
       },
       W},
      {"rectangle wider than the int range covers its rows",
       [](SDL_Renderer* r) { UI::fillRect(r, INT_MIN, 2, INT_MAX, 3, kOpaque); UI::fillRect(r, -5, 2, INT_MAX, 3, kOpaque); },
       3 * 40},
      {"outline of a huge rectangle shows its left and top edges",
       [](SDL_Renderer* r) { UI::strokeRect(r, 3, 4, INT_MAX, INT_MAX, kOpaque); }, 37 + 26 - 1},
      {"panel at INT_MAX", [](SDL_Renderer* r) { UI::panel(r, INT_MAX, INT_MAX, INT_MAX, INT_MAX); }, 0},
      {"panel at INT_MIN", [](SDL_Renderer* r) { UI::panel(r, INT_MIN, INT_MIN, INT_MAX, INT_MAX); }, 0},
      {"panel at INT_MIN of size INT_MIN", [](SDL_Renderer* r) { UI::panel(r, INT_MIN, INT_MIN, INT_MIN, INT_MIN); }, 0},
      {"panel from the corner past the end", [](SDL_Renderer* r) { UI::panel(r, 0, 0, INT_MAX, INT_MAX); }, W},
      {"bar at INT_MAX", [](SDL_Renderer* r) { UI::bar(r, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0.5, kOpaque); }, 0},
      {"disc of radius 2^24 around the canvas", [](SDL_Renderer* r) { UI::fillCircle(r, 20, 15, 1 << 24, kOpaque); }, W},
      {"disc of radius INT_MAX", [](SDL_Renderer* r) { UI::fillCircle(r, 20, 15, INT_MAX, kOpaque); }, W},
      {"disc of radius INT_MAX centred at INT_MIN", [](SDL_Renderer* r) { UI::fillCircle(r, INT_MIN, INT_MIN, INT_MAX, kOpaque); }, 0},
      {"disc centred at INT_MAX", [](SDL_Renderer* r) { UI::fillCircle(r, INT_MAX, INT_MAX, 5, kOpaque); }, 0},
      {"ring of radius INT_MAX around the canvas", [](SDL_Renderer* r) { UI::strokeCircle(r, 20, 15, INT_MAX, kOpaque); }, 0},
      {"ring at INT_MIN", [](SDL_Renderer* r) { UI::strokeCircle(r, INT_MIN, INT_MIN, INT_MAX, kOpaque); }, 0},
      {"ring at INT_MAX", [](SDL_Renderer* r) { UI::strokeCircle(r, INT_MAX, INT_MAX, INT_MAX, kOpaque); }, 0},
      {"points at the ends of int",
       [](SDL_Renderer* r) { UI::fillCircle(r, INT_MAX, INT_MIN, 0, kOpaque); UI::strokeCircle(r, INT_MIN, INT_MAX, -1, kOpaque); }, 0},
  };
  for (const Case& c : cases) {
    Canvas canvas(40, 30);
    c.draw(canvas.r());
    EXPECT_EQ(canvas.litCount(), c.lit) << c.name;
  }
}

TEST(HostileDrawing, HugeRingsCrossingTheOutputDrawTheirArc) {
  // A ring of radius 2^30 whose centre lies far to the left: its rightmost
  // point falls on (20, 15) and the arc runs straight up and down from it.
  Canvas c(40, 30);
  const int radius = 1 << 30;
  UI::strokeCircle(c.r(), 20 - radius, 15, radius, kOpaque);
  for (int y = 0; y < 30; ++y) {
    EXPECT_TRUE(c.lit(20, y)) << y;
    EXPECT_FALSE(c.lit(21, y)) << y;
  }
  EXPECT_EQ(c.litCount(), 30);

  // A ring partly off the canvas lights exactly the pixels the same ring
  // lights on a canvas wide enough to hold it, each blended as often.
  Canvas cut(30, 30);
  Canvas whole(60, 60);
  UI::strokeCircle(cut.r(), -5, 10, 12, kHalf);
  UI::strokeCircle(whole.r(), 25, 30, 12, kHalf);
  UI::fillCircle(cut.r(), 28, -3, 9, kHalf);
  UI::fillCircle(whole.r(), 58, 17, 9, kHalf);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(cut.at(x, y), whole.at(x + 30, y + 20)) << x << "," << y;
  EXPECT_GT(cut.litCount(), 20);
}

TEST(HostileDrawing, WidthsSaturate) {
  struct Case {
    std::string text;
    int scale;
    int width;
  };
  const Case cases[] = {
      {"a", INT_MAX, INT_MAX}, {"ab", 1 << 30, INT_MAX}, {"a", INT_MIN, INT_MIN},
      {"ab", 2, 24},           {"ab\nabc", 1, 18},       {"", INT_MAX, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UI::textWidthRaw(UI::alreadyTranslated(c.text), c.scale), c.width) << c.text << " x" << c.scale;
  }
}

TEST(HostileLanguageFile, OnlyARegularFileIsReadOrWritten) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vantorellis_hostile_lang_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path fifo = dir / "language.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string path;
  };
  for (const Case& c : {Case{"a pipe nobody writes", fifo.string()}, Case{"a device of zeros", "/dev/zero"},
                        Case{"the null device", "/dev/null"}}) {
    for (I18N::Lang start : {I18N::Lang::English, I18N::Lang::Russian}) {
      I18N::setLang(start);
      I18N::loadPreference(c.path);  // returns at once and counts as missing
      EXPECT_EQ(I18N::lang(), start) << c.name;
      I18N::savePreference(c.path);  // returns at once, writes nothing
    }
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  I18N::setLang(I18N::Lang::English);
  fs::remove_all(dir);
}

}  // namespace
