// The 5x7 bitmap font: the glyph table, UTF-8 decoding, text measuring and
// cutting, and drawing of text that is already in the interface language.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "text/clip2d.h"
#include "text/draw_record.h"
#include "text/render2d.h"

namespace UI {

namespace {

// Each glyph is seven rows of five cells, top row first, '1' lit.
// Eleven Cyrillic capitals (A, B, C, E, H, K, M, O, P, T, X look-alikes) share
// the Latin glyph.
constexpr char kSpace[] = "00000000000000000000000000000000000";  // U+0020
constexpr char kExclaim[] = "00100001000010000100000000010000000";  // U+0021
constexpr char kHash[] = "01010010101111101010111110101001010";  // U+0023
constexpr char kAsterisk[] = "00000001001010101110101010010000000";  // U+002A
constexpr char kPercent[] = "11001000010001000100010001000010011";  // U+0025
constexpr char kApostrophe[] = "01000010000100000000000000000000000";  // U+0027
constexpr char kParenL[] = "00110010001000010000100000100000110";  // U+0028
constexpr char kParenR[] = "01100000100000100001000010001001100";  // U+0029
constexpr char kPlus[] = "00000001000010011111001000010000000";  // U+002B
constexpr char kComma[] = "00000000000000000000001100011001000";  // U+002C
constexpr char kMinus[] = "00000000000000011111000000000000000";  // U+002D
constexpr char kPeriod[] = "00000000000000000000000000110001100";  // U+002E
constexpr char kSlash[] = "00001000010001000100010001000010000";  // U+002F
constexpr char k0[] = "01110100011001110101110011000101110";  // U+0030
constexpr char k1[] = "00100011000010000100001000010001110";  // U+0031
constexpr char k2[] = "01110100010000100010001000100011111";  // U+0032
constexpr char k3[] = "11110000010000101110000010000111110";  // U+0033
constexpr char k4[] = "00010001100101010010111110001000010";  // U+0034
constexpr char k5[] = "11111100001111000001000010000111110";  // U+0035
constexpr char k6[] = "00110010001000011110100011000101110";  // U+0036
constexpr char k7[] = "11111000010001000100010000100001000";  // U+0037
constexpr char k8[] = "01110100011000101110100011000101110";  // U+0038
constexpr char k9[] = "01110100011000101111000010001001100";  // U+0039
constexpr char kColon[] = "00000011000110000000011000110000000";  // U+003A
constexpr char kSemicolon[] = "00000011000110000000011000010001000";  // U+003B
constexpr char kLess[] = "00001000100010001000001000010000001";  // U+003C
constexpr char kEquals[] = "00000000001111100000111110000000000";  // U+003D
constexpr char kGreater[] = "10000010000010000010001001000010000";  // U+003E
constexpr char kQuestion[] = "11110000010001000100000000000000100";  // U+003F
constexpr char kAt[] = "01110100011011110101101111000001110";  // U+0040
constexpr char kA[] = "01110100011000111111100011000110001";  // U+0041 U+0410
constexpr char kB[] = "11110100011000111110100011000111110";  // U+0042 U+0412
constexpr char kC[] = "01111100001000010000100001000001111";  // U+0043 U+0421
constexpr char kD[] = "11110100011000110001100011000111110";  // U+0044
constexpr char kE[] = "11111100001111010000100001000011111";  // U+0045 U+0415
constexpr char kF[] = "11111100001111010000100001000010000";  // U+0046
constexpr char kG[] = "01111100001000010111100011000101111";  // U+0047
constexpr char kH[] = "10001100011000111111100011000110001";  // U+0048 U+041D
constexpr char kI[] = "11111001000010000100001000010011111";  // U+0049
constexpr char kJ[] = "00111000100001000010100101001001100";  // U+004A
constexpr char kK[] = "10001100101010011000101001001010001";  // U+004B U+041A
constexpr char kL[] = "10000100001000010000100001000011111";  // U+004C
constexpr char kM[] = "10001110111010110101100011000110001";  // U+004D U+041C
constexpr char kN[] = "10001110011010110011100011000110001";  // U+004E
constexpr char kO[] = "01110100011000110001100011000101110";  // U+004F U+041E
constexpr char kP[] = "11110100011000111110100001000010000";  // U+0050 U+0420
constexpr char kQ[] = "01110100011000110001101011001001101";  // U+0051
constexpr char kR[] = "11110100011000111110101001001010001";  // U+0052
constexpr char kS[] = "01111100001000001110000010000111110";  // U+0053
constexpr char kT[] = "11111001000010000100001000010000100";  // U+0054 U+0422
constexpr char kU[] = "10001100011000110001100011000101110";  // U+0055
constexpr char kV[] = "10001100011000110001100010101000100";  // U+0056
constexpr char kW[] = "10001100011000110101101011101110001";  // U+0057
constexpr char kX[] = "10001100010101000100010101000110001";  // U+0058 U+0425
constexpr char kY[] = "10001100010101000100001000010000100";  // U+0059
constexpr char kZ[] = "11111000010001000100010001000011111";  // U+005A
constexpr char kBracketL[] = "01110010000100001000010000100001110";  // U+005B
constexpr char kBracketR[] = "01110000100001000010000100001001110";  // U+005D
constexpr char kUnderscore[] = "00000000000000000000000000000011111";  // U+005F
constexpr char kVerticalBar[] = "00100001000010000100001000010000100";  // U+007C
constexpr char kTilde[] = "00000000000100110110000000000000000";  // U+007E
constexpr char kCyrYo[] = "01010111111000011110100001000011111";  // U+0401
constexpr char kCyrBe[] = "11111100001000011110100011000111110";  // U+0411
constexpr char kCyrGhe[] = "11111100001000010000100001000010000";  // U+0413
constexpr char kCyrDe[] = "01110010100101001010010101111110001";  // U+0414
constexpr char kCyrZhe[] = "10101101011010111111101011010110101";  // U+0416
constexpr char kCyrZe[] = "01110100010000100110000011000101110";  // U+0417
constexpr char kCyrI[] = "10001100011001110101110011000110001";  // U+0418
constexpr char kCyrShortI[] = "01010100011000110011101011100110001";  // U+0419
constexpr char kCyrEl[] = "00111001010010100101001010100110001";  // U+041B
constexpr char kCyrPe[] = "11111100011000110001100011000110001";  // U+041F
constexpr char kCyrU[] = "10001100011000101111000010001001100";  // U+0423
constexpr char kCyrEf[] = "00100011101010110101101010111000100";  // U+0424
constexpr char kCyrTse[] = "10010100101001010010100101111100001";  // U+0426
constexpr char kCyrChe[] = "10001100011000101111000010000100001";  // U+0427
constexpr char kCyrSha[] = "10101101011010110101101011010111111";  // U+0428
constexpr char kCyrShcha[] = "10101101011010110101101011111100001";  // U+0429
constexpr char kCyrHardSign[] = "11000010000100001110010010100101110";  // U+042A
constexpr char kCyrYeru[] = "10001100011000111001101011010111001";  // U+042B
constexpr char kCyrSoftSign[] = "10000100001000011110100011000111110";  // U+042C
constexpr char kCyrE[] = "11110000010000101111000010000111110";  // U+042D
constexpr char kCyrYu[] = "10010101011010111101101011010110010";  // U+042E
constexpr char kCyrYa[] = "01111100011000101111001010100110001";  // U+042F
constexpr char kDefault[] = "11111000010001000100010000000000100";

// Characters from space (0x20) to '~' (0x7E); null where the font has no glyph.
constexpr const char* kAscii[95] = {
    kSpace, kExclaim, nullptr, kHash, nullptr, kPercent, nullptr, kApostrophe,
    kParenL, kParenR, kAsterisk, kPlus, kComma, kMinus, kPeriod, kSlash,
    k0, k1, k2, k3, k4, k5, k6, k7,
    k8, k9, kColon, kSemicolon, kLess, kEquals, kGreater, kQuestion,
    kAt, kA, kB, kC, kD, kE, kF, kG,
    kH, kI, kJ, kK, kL, kM, kN, kO,
    kP, kQ, kR, kS, kT, kU, kV, kW,
    kX, kY, kZ, kBracketL, nullptr, kBracketR, nullptr, kUnderscore,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, kVerticalBar, nullptr, kTilde,
};
// U+0410 to U+042F; every entry is present.
constexpr const char* kCyrillic[32] = {
    kA, kCyrBe, kB, kCyrGhe, kCyrDe, kE, kCyrZhe, kCyrZe,
    kCyrI, kCyrShortI, kK, kCyrEl, kM, kH, kO, kCyrPe,
    kP, kC, kT, kCyrU, kCyrEf, kX, kCyrTse, kCyrChe,
    kCyrSha, kCyrShcha, kCyrHardSign, kCyrYeru, kCyrSoftSign, kCyrE, kCyrYu, kCyrYa,
};
constexpr unsigned int kNewline = 10;
// The em dash of the game's own news lines, drawn as the dash it is: at five
// cells wide the minus is already a full-width bar.
constexpr unsigned int kEmDash = 0x2014;

// ---- Glyph shapes prepared for drawing -------------------------------------
//
// Every distinct glyph is turned once into rectangles in cell units: its lit
// cells one by one, and the same cells merged into as few non-overlapping
// rectangles as a row-run sweep gives. Both cover exactly the lit cells, so
// at a whole-number scale on an unscaled renderer they light the same pixels,
// each pixel blended exactly once.

struct CellRect {
  std::uint8_t x, y, w, h;
};

struct Shape {
  std::array<CellRect, GLYPH_W * GLYPH_H> cells{};
  int cellCount = 0;
  std::array<CellRect, GLYPH_W * GLYPH_H> merged{};
  int mergedCount = 0;
};

Shape makeShape(const char* bits) {
  Shape s;
  for (int row = 0; row < GLYPH_H; ++row) {
    for (int col = 0; col < GLYPH_W; ++col) {
      if (bits[row * GLYPH_W + col] == '1') {
        s.cells[s.cellCount++] = CellRect{static_cast<std::uint8_t>(col),
                                          static_cast<std::uint8_t>(row), 1, 1};
      }
    }
  }
  // Horizontal runs of each row; a run that repeats exactly the columns of a
  // rectangle ending on the row above extends that rectangle downwards.
  for (int row = 0; row < GLYPH_H; ++row) {
    int col = 0;
    while (col < GLYPH_W) {
      if (bits[row * GLYPH_W + col] != '1') {
        ++col;
        continue;
      }
      int end = col;
      while (end < GLYPH_W && bits[row * GLYPH_W + end] == '1') ++end;
      bool extended = false;
      for (int i = 0; i < s.mergedCount; ++i) {
        CellRect& m = s.merged[i];
        if (m.x == col && m.w == end - col && m.y + m.h == row) {
          ++m.h;
          extended = true;
          break;
        }
      }
      if (!extended) {
        s.merged[s.mergedCount++] =
            CellRect{static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row),
                     static_cast<std::uint8_t>(end - col), 1};
      }
      col = end;
    }
  }
  return s;
}

// Code points U+0400 to U+045F get a table of their own after case folding;
// everything above is the default glyph.
constexpr unsigned int kCyrBase = 0x400;
constexpr unsigned int kCyrEnd = 0x460;

struct ShapeTable {
  std::vector<Shape> shapes;                 // one per distinct glyph
  std::array<std::uint8_t, 128> ascii{};     // folded ASCII -> shape
  std::array<std::uint8_t, kCyrEnd - kCyrBase> cyr{};  // folded U+04xx -> shape
  std::uint8_t fallback = 0;                 // the default glyph's shape
  std::uint8_t emDash = 0;                   // the em dash's shape

  std::uint8_t shapeOf(const char* bits, std::vector<const char*>& seen) {
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (seen[i] == bits) return static_cast<std::uint8_t>(i);
    }
    seen.push_back(bits);
    shapes.push_back(makeShape(bits));
    return static_cast<std::uint8_t>(shapes.size() - 1);
  }
};

const ShapeTable& shapeTable() {
  static const ShapeTable table = [] {
    ShapeTable t;
    std::vector<const char*> seen;
    t.fallback = t.shapeOf(kDefault, seen);
    t.emDash = t.shapeOf(glyphCp(kEmDash), seen);
    for (unsigned int c = 0; c < 128; ++c) t.ascii[c] = t.shapeOf(glyphCp(c), seen);
    for (unsigned int c = kCyrBase; c < kCyrEnd; ++c) {
      t.cyr[c - kCyrBase] = t.shapeOf(glyphCp(c), seen);
    }
    return t;
  }();
  return table;
}

const Shape& shapeFor(const ShapeTable& t, unsigned int cp, bool valid) {
  if (!valid) return t.shapes[t.fallback];
  if (cp < 128) return t.shapes[t.ascii[cp]];
  if (cp >= kCyrBase && cp < kCyrEnd) return t.shapes[t.cyr[cp - kCyrBase]];
  if (cp == kEmDash) return t.shapes[t.emDash];
  return t.shapes[t.fallback];
}

// Rectangles collect here and go to the renderer in one call per batch.
constexpr int kBatch = 512;

// The pen stops moving this far out: far off every screen, and far enough
// from the ends of long long that adding a glyph at any scale cannot wrap.
constexpr long long kPenFar = 1LL << 62;

long long advancePen(long long pen, long long step) { return pen > -kPenFar && pen < kPenFar ? pen + step : pen; }

}  // namespace

// ---- Glyph lookup -----------------------------------------------------------

const char* defaultGlyph() { return kDefault; }

const char* glyph(char ch) {
  const unsigned char u = static_cast<unsigned char>(ch);
  if (u < 0x20 || u > 0x7E) return kDefault;
  const char* g = kAscii[u - 0x20];
  return g ? g : kDefault;
}

const char* cyrillicGlyph(unsigned int cp) {
  if (cp == 0x401) return kCyrYo;
  if (cp >= 0x410 && cp <= 0x42F) return kCyrillic[cp - 0x410];
  return nullptr;
}

const char* glyphCp(unsigned int cp) {
  if (cp >= 0x430 && cp <= 0x44F) return cyrillicGlyph(cp - 0x20);
  if (cp == 0x451) return kCyrYo;
  if (const char* g = cyrillicGlyph(cp)) return g;
  if (cp >= 'a' && cp <= 'z') return glyph(static_cast<char>(cp - 0x20));
  if (cp <= 0x7F) return glyph(static_cast<char>(cp));
  if (cp == kEmDash) return kMinus;
  return kDefault;
}

bool hasGlyph(unsigned int cp) { return glyphCp(cp) != kDefault; }

// ---- UTF-8 ------------------------------------------------------------------

std::size_t decodeUtf8Step(const std::string& s, std::size_t i, unsigned int& cp, bool& valid) {
  const std::size_t remain = s.size() - i;
  const unsigned int b = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) { return static_cast<unsigned int>(static_cast<unsigned char>(s[i + k])) & 0x3Fu; };
  valid = true;
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  if ((b & 0xE0u) == 0xC0u && remain >= 2) {
    cp = (b & 0x1Fu) * 64u + cont(1);
    return 2;
  }
  if ((b & 0xF0u) == 0xE0u && remain >= 3) {
    cp = (b & 0x0Fu) * 4096u + cont(1) * 64u + cont(2);
    return 3;
  }
  if ((b & 0xF8u) == 0xF0u && remain >= 4) {
    cp = (b & 0x07u) * 262144u + cont(1) * 4096u + cont(2) * 64u + cont(3);
    return 4;
  }
  // A stray continuation byte, a byte from 0xF8 up, or a lead byte whose
  // sequence the text cuts short: one invalid character of one byte.
  cp = 0;
  valid = false;
  return 1;
}

std::uint64_t textLength(const std::string& text) {
  std::uint64_t count = 0;
  unsigned int cp = 0;
  bool valid = true;
  for (std::size_t i = 0; i < text.size(); ++count) i += decodeUtf8Step(text, i, cp, valid);
  return count;
}

std::string textPrefix(const std::string& text, std::uint64_t n) {
  std::size_t i = 0;
  unsigned int cp = 0;
  bool valid = true;
  for (std::uint64_t passed = 0; passed < n; ++passed) {
    if (i >= text.size()) return text;
    i += decodeUtf8Step(text, i, cp, valid);
  }
  return text.substr(0, i);
}

int textWidthRaw(const TranslatedText& shown, int scale) {
  const std::string& text = shown.str();
  std::uint64_t longest = 0;
  std::uint64_t line = 0;
  unsigned int cp = 0;
  bool valid = true;
  for (std::size_t i = 0; i < text.size();) {
    i += decodeUtf8Step(text, i, cp, valid);
    if (valid && cp == kNewline) {
      line = 0;
    } else if (++line > longest) {
      longest = line;
    }
  }
  // Worked out in doubles (exact for any real width) and held to the range of
  // int, so that an absurd scale or length saturates.
  const double w = static_cast<double>(scale) * static_cast<double>(longest) * static_cast<double>(GLYPH_ADVANCE);
  return static_cast<int>(std::clamp(w, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

void drawTextRaw(SDL_Renderer* r, int x, int y, const TranslatedText& shown, SDL_Color c, int scale) {
  const std::string& text = shown.str();
  if (drawRecording()) recordDrawn(DrawnItem::Text, SDL_Rect{x, y, 0, 0}, c, &text, scale);
  color(r, c);
  if (text.empty()) return;

  // Merged rectangles light the same pixels as single cells only on an
  // unscaled renderer at a whole-number scale of at least 1; anything else
  // draws cell by cell, exactly as the renderer would rasterise each cell.
  float sx = 1.0f;
  float sy = 1.0f;
  SDL_RenderGetScale(r, &sx, &sy);
  const bool merge = scale >= 1 && sx == 1.0f && sy == 1.0f;

  const ShapeTable& table = shapeTable();
  const OutputBounds bounds = outputBounds(r);
  std::array<SDL_Rect, kBatch> batch;
  int used = 0;
  const long long s = scale;
  long long penX = x;
  long long penY = y;
  unsigned int cp = 0;
  bool valid = true;
  for (std::size_t i = 0; i < text.size();) {
    i += decodeUtf8Step(text, i, cp, valid);
    if (valid && cp == kNewline) {
      penX = x;
      penY = advancePen(penY, LINE_ADVANCE * s);
      continue;
    }
    const Shape& shape = shapeFor(table, cp, valid);
    const CellRect* rects = merge ? shape.merged.data() : shape.cells.data();
    const int n = merge ? shape.mergedCount : shape.cellCount;
    if (used + n > kBatch) {
      SDL_RenderFillRects(r, batch.data(), used);
      used = 0;
    }
    // A glyph wholly on the output goes as it is; any other has its cells
    // cut to the output, and those wholly off it are left out.
    const bool onOutput = s >= 0 && penX >= bounds.left && penY >= bounds.top &&
                          penX + GLYPH_W * s <= bounds.right && penY + GLYPH_H * s <= bounds.bottom;
    if (onOutput) {
      for (int k = 0; k < n; ++k) {
        batch[used++] = SDL_Rect{static_cast<int>(penX + rects[k].x * s), static_cast<int>(penY + rects[k].y * s),
                                 static_cast<int>(rects[k].w * s), static_cast<int>(rects[k].h * s)};
      }
    } else {
      for (int k = 0; k < n; ++k) {
        const long long rx = penX + rects[k].x * s;
        const long long ry = penY + rects[k].y * s;
        if (clipToOutput(bounds, rx, ry, rects[k].w * s, rects[k].h * s, batch[used])) ++used;
      }
    }
    penX = advancePen(penX, GLYPH_ADVANCE * s);
  }
  if (used > 0) SDL_RenderFillRects(r, batch.data(), used);
}

}  // namespace UI
