// The 5x7 font: glyph table, UTF-8 decoding, measuring, cutting and drawing
// of text that needs no translation.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sw_canvas.h"
#include "text/render2d.h"

using testing_text::Canvas;
using testing_text::Rgba;
using testing_text::rgba;

namespace {

// Independent copies of a few glyphs, so a slip in the table shows.
const std::string kGlyphA = "01110100011000111111100011000110001";
const std::string kGlyphB = "11110100011000111110100011000111110";
const std::string kGlyphC = "01111100001000010000100001000001111";
const std::string kGlyphH = "10001100011000111111100011000110001";
const std::string kGlyphI = "11111001000010000100001000010011111";
const std::string kGlyphQuestion = "11110000010001000100000000000000100";
const std::string kGlyphYo = "01010111111000011110100001000011111";
const std::string kGlyphShortI = "01010100011000110011101011100110001";
const std::string kGlyphZhe = "10101101011010111111101011010110101";
const std::string kGlyphYa = "01111100011000101111001010100110001";
const std::string kGlyphDefault = "11111000010001000100010000000000100";
const std::string kGlyphMinus = "00000000000000011111000000000000000";
const std::string kGlyphAsterisk = "00000001001010101110101010010000000";
const std::string kGlyphSemicolon = "00000011000110000000011000010001000";

constexpr SDL_Color kInk{255, 255, 255, 255};
constexpr SDL_Color kGlass{90, 200, 250, 140};

using PixelSet = std::set<std::pair<int, int>>;

// The pixels a glyph lights with its top-left cell at (x, y).
void addGlyph(PixelSet& s, const std::string& g, int x, int y, int scale) {
  for (int row = 0; row < 7; ++row)
    for (int col = 0; col < 5; ++col)
      if (g[row * 5 + col] == '1')
        for (int py = 0; py < scale; ++py)
          for (int px = 0; px < scale; ++px) s.insert({x + col * scale + px, y + row * scale + py});
}

PixelSet litPixels(Canvas& c) {
  PixelSet s;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.lit(x, y)) s.insert({x, y});
  return s;
}

PixelSet drawn(const std::string& text, int scale, int w = 80, int h = 40, int x = 1, int y = 1) {
  Canvas c(w, h);
  UI::drawTextRaw(c.r(), x, y, UI::alreadyTranslated(text), kInk, scale);
  return litPixels(c);
}

// Text drawn the plain way: one filled rectangle per lit cell, in order.
void referenceDraw(SDL_Renderer* r, int x, int y, const std::string& text, SDL_Color col, int scale) {
  SDL_SetRenderDrawColor(r, col.r, col.g, col.b, col.a);
  int penX = x, penY = y;
  for (std::size_t i = 0; i < text.size();) {
    unsigned int cp = 0;
    bool valid = true;
    i += UI::decodeUtf8Step(text, i, cp, valid);
    if (valid && cp == 10) {
      penX = x;
      penY += 8 * scale;
      continue;
    }
    const char* g = valid ? UI::glyphCp(cp) : UI::defaultGlyph();
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (g[row * 5 + col] == '1') {
          const SDL_Rect cell{penX + col * scale, penY + row * scale, scale, scale};
          SDL_RenderFillRect(r, &cell);
        }
    penX += 6 * scale;
  }
}

void expectSameAsReference(const std::string& text, int scale, float rendererScale, int x, int y,
                           int w, int h) {
  Canvas got(w, h), want(w, h);
  SDL_RenderSetScale(got.r(), rendererScale, rendererScale);
  SDL_RenderSetScale(want.r(), rendererScale, rendererScale);
  // A background that is not black, so blending shows.
  UI::fillRect(got.r(), 0, 0, w, h, {30, 60, 20, 255});
  UI::fillRect(want.r(), 0, 0, w, h, {30, 60, 20, 255});
  UI::drawTextRaw(got.r(), x, y, UI::alreadyTranslated(text), kGlass, scale);
  referenceDraw(want.r(), x, y, text, kGlass, scale);
  int differing = 0;
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) differing += got.at(px, py) != want.at(px, py) ? 1 : 0;
  EXPECT_EQ(differing, 0) << "scale " << scale << " renderer scale " << rendererScale;
}

}  // namespace

// The Part's 82 glyphs and the two of the game's own texts it lacked: "*"
// and ";" (the em dash draws the minus's dash).
TEST(FontGlyphs, TableHoldsEightyFourWellFormedGlyphs) {
  std::set<std::string> distinct;
  auto take = [&](const char* g) {
    ASSERT_NE(g, nullptr);
    const std::string s(g);
    ASSERT_EQ(s.size(), 35u);
    ASSERT_EQ(s.find_first_not_of("01"), std::string::npos) << s;
    distinct.insert(s);
  };
  for (int c = 0; c < 256; ++c) take(UI::glyph(static_cast<char>(c)));
  for (unsigned int cp = 0; cp < 0x600; ++cp) take(UI::glyphCp(cp));
  for (unsigned int cp = 0x2000; cp < 0x2100; ++cp) take(UI::glyphCp(cp));
  for (unsigned int cp : {0x401u, 0x410u, 0x42Fu}) take(UI::cyrillicGlyph(cp));
  take(UI::defaultGlyph());
  EXPECT_EQ(distinct.size(), 84u);

  // The default glyph is not the question mark's.
  EXPECT_EQ(UI::defaultGlyph(), kGlyphDefault);
  EXPECT_EQ(UI::glyph('?'), kGlyphQuestion);
}

TEST(FontGlyphs, LookupFoldsCaseOnlyThroughCodePoints) {
  EXPECT_EQ(UI::glyph('A'), kGlyphA);
  EXPECT_EQ(UI::glyph('a'), kGlyphDefault);  // no folding for plain characters
  for (char ch : {'"', '$', '&', '\\', '^', '`', '{', '}', '\t', '\r', '\x7f', '\x01'}) {
    EXPECT_EQ(UI::glyph(ch), kGlyphDefault) << static_cast<int>(ch);
    EXPECT_FALSE(UI::hasGlyph(static_cast<unsigned char>(ch))) << static_cast<int>(ch);
  }
  EXPECT_EQ(UI::glyph('*'), kGlyphAsterisk);
  EXPECT_EQ(UI::glyph(';'), kGlyphSemicolon);
  EXPECT_EQ(UI::glyph(static_cast<char>(0xD0)), kGlyphDefault);

  EXPECT_EQ(UI::cyrillicGlyph(0x401), kGlyphYo);
  EXPECT_EQ(UI::cyrillicGlyph(0x416), kGlyphZhe);
  EXPECT_EQ(UI::cyrillicGlyph(0x42F), kGlyphYa);
  // Look-alike capitals share the Latin glyph.
  const std::pair<unsigned int, char> shared[] = {{0x410, 'A'}, {0x412, 'B'}, {0x421, 'C'}, {0x415, 'E'},
                                                  {0x41D, 'H'}, {0x41A, 'K'}, {0x41C, 'M'}, {0x41E, 'O'},
                                                  {0x420, 'P'}, {0x422, 'T'}, {0x425, 'X'}};
  for (const auto& [cp, latin] : shared) {
    EXPECT_STREQ(UI::cyrillicGlyph(cp), UI::glyph(latin)) << std::hex << cp;
  }
  for (unsigned int cp : {0x400u, 0x402u, 0x40Fu, 0x430u, 0x451u, 0x41u, 0u}) {
    EXPECT_EQ(UI::cyrillicGlyph(cp), nullptr) << std::hex << cp;
  }

  struct Fold {
    unsigned int cp;
    std::string glyph;
  };
  const Fold folds[] = {
      {'a', kGlyphA},        {'i', kGlyphI},        {'H', kGlyphH},          {0x430, kGlyphA},
      {0x44F, kGlyphYa},     {0x451, kGlyphYo},     {0x401, kGlyphYo},       {0x439, kGlyphShortI},
      {0x436, kGlyphZhe},    {0x402, kGlyphDefault}, {0x450, kGlyphDefault}, {0x452, kGlyphDefault},
      {'\r', kGlyphDefault}, {'\t', kGlyphDefault}, {0x7F, kGlyphDefault},   {0xE9, kGlyphDefault},
      {0x1F600, kGlyphDefault}, {0xD800, kGlyphDefault}, {0x110000, kGlyphDefault}, {'?', kGlyphQuestion},
      {0x2014, kGlyphMinus},  {0x2013, kGlyphDefault}, {0x2015, kGlyphDefault}, {'*', kGlyphAsterisk},
  };
  for (const Fold& f : folds) {
    EXPECT_EQ(UI::glyphCp(f.cp), f.glyph) << std::hex << f.cp;
    EXPECT_EQ(UI::hasGlyph(f.cp), f.glyph != kGlyphDefault) << std::hex << f.cp;
  }
}

TEST(FontDrawing, LettersLightExactlyTheirCellsAtScale) {
  // "Hi" at scale 2: H, then I (folded) 12 pixels to the right.
  PixelSet want;
  addGlyph(want, kGlyphH, 1, 1, 2);
  addGlyph(want, kGlyphI, 13, 1, 2);
  EXPECT_EQ(drawn("Hi", 2), want);

  // Cyrillic: lower and upper yo draw the same glyph, short i its own, and
  // a capital outside the table the default glyph.
  want.clear();
  addGlyph(want, kGlyphYo, 1, 1, 1);
  addGlyph(want, kGlyphYo, 7, 1, 1);
  addGlyph(want, kGlyphShortI, 13, 1, 1);
  addGlyph(want, kGlyphDefault, 19, 1, 1);
  addGlyph(want, kGlyphZhe, 25, 1, 1);
  EXPECT_EQ(drawn("\xD1\x91\xD0\x81\xD0\xB9\xD0\x82\xD0\xB6", 1), want);

  // Spaces advance without drawing; carriage return and tab are not
  // whitespace to this font.
  want.clear();
  addGlyph(want, kGlyphA, 1 + 12, 1, 1);
  addGlyph(want, kGlyphDefault, 1 + 18, 1, 1);
  addGlyph(want, kGlyphDefault, 1 + 24, 1, 1);
  EXPECT_EQ(drawn("  A\r\t", 1), want);

  // The em dash, the semicolon and the asterisk of the game's own texts
  // draw their glyphs, not the default one.
  want.clear();
  addGlyph(want, kGlyphA, 1, 1, 1);
  addGlyph(want, kGlyphMinus, 7, 1, 1);
  addGlyph(want, kGlyphSemicolon, 13, 1, 1);
  addGlyph(want, kGlyphAsterisk, 19, 1, 1);
  EXPECT_EQ(drawn("A\xE2\x80\x94;*", 1), want);
}

TEST(FontDrawing, NewlinesReturnToTheStartEightCellsDown) {
  for (int scale = 1; scale <= 3; ++scale) {
    PixelSet want;
    addGlyph(want, kGlyphA, 1, 1, scale);
    addGlyph(want, kGlyphB, 1, 1 + 8 * scale, scale);
    addGlyph(want, kGlyphC, 1 + 6 * scale, 1 + 8 * scale, scale);
    EXPECT_EQ(drawn("A\nBC", scale, 60, 60), want) << scale;
    // The overlong two-byte form of a newline is a newline too.
    EXPECT_EQ(drawn("A\xC0\x8A" "BC", scale, 60, 60), want) << scale;
    EXPECT_EQ(UI::textWidthRaw(UI::alreadyTranslated("A\nBC"), scale), 12 * scale);
    EXPECT_EQ(UI::textWidthRaw(UI::alreadyTranslated("A\xC0\x8A" "BC"), scale), 12 * scale);
  }
}

TEST(FontDrawing, MalformedBytesDrawTheDefaultGlyphOneEach) {
  struct Case {
    std::string text;
    std::vector<std::string> glyphs;  // one per character, left to right
  };
  const Case cases[] = {
      {"A\xD0", {kGlyphA, kGlyphDefault}},                          // cut two-byte lead
      {"\xE2\x82", {kGlyphDefault, kGlyphDefault}},                 // cut three-byte sequence
      {"\xF0\x9F\x98", {kGlyphDefault, kGlyphDefault, kGlyphDefault}},
      {"\x80" "B", {kGlyphDefault, kGlyphB}},                       // stray continuation byte
      {"\xFF\xF8", {kGlyphDefault, kGlyphDefault}},
      {"\xC1\x81", {kGlyphA}},                                      // overlong "A"
      {"\xF0\x9F\x98\x80" "C", {kGlyphDefault, kGlyphC}},           // an emoji is one character
      {"\xD0\x41", {kGlyphYo}},  // only the low six bits of the second byte count: U+0401
  };
  for (const Case& k : cases) {
    PixelSet want;
    for (std::size_t i = 0; i < k.glyphs.size(); ++i) addGlyph(want, k.glyphs[i], 1 + 6 * static_cast<int>(i), 1, 1);
    EXPECT_EQ(drawn(k.text, 1), want) << testing::PrintToString(k.text);
    EXPECT_EQ(UI::textLength(k.text), k.glyphs.size()) << testing::PrintToString(k.text);
    EXPECT_EQ(UI::textWidthRaw(UI::alreadyTranslated(k.text), 1), 6 * static_cast<int>(k.glyphs.size()));
  }
  // A lead byte takes whatever follows as continuation bytes: D0 81 with the
  // second byte's top bits wrong still decodes to U+0401.
  unsigned int cp = 0;
  bool valid = false;
  EXPECT_EQ(UI::decodeUtf8Step("\xD0\xC1", 0, cp, valid), 2u);
  EXPECT_TRUE(valid);
  EXPECT_EQ(cp, 0x401u);
}

TEST(FontMeasure, LengthPrefixAndWidth) {
  const std::string privet = "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2";  // six letters
  ASSERT_EQ(privet.size(), 12u);
  EXPECT_EQ(UI::textLength(privet), 6u);
  EXPECT_EQ(UI::textPrefix(privet, 2), privet.substr(0, 4));
  EXPECT_EQ(UI::textPrefix(privet, 6), privet);
  EXPECT_EQ(UI::textPrefix(privet, 10), privet);
  EXPECT_EQ(UI::textPrefix(privet, 0), "");
  EXPECT_EQ(UI::textWidthRaw(UI::alreadyTranslated(privet), 1), 36);

  struct Case {
    std::string text;
    std::uint64_t length;
    std::uint64_t n;
    std::string prefix;
  };
  const Case cases[] = {
      {"", 0, 3, ""},
      {"AB\nC", 4, 3, "AB\n"},                         // a newline is one character
      {"A\xD0", 2, 1, "A"},                            // the cut lead byte is its own character
      {"Z\xE2\x82", 3, 2, "Z\xE2"},                   // a truncated sequence counts byte by byte
      {"\xE2\x82" "Z", 1, 1, "\xE2\x82" "Z"},          // three bytes present: one character
      {"\xE2\x82\xAC" "Z", 2, 1, "\xE2\x82\xAC"},      // never splits a whole sequence
      {"x\xF0\x9F\x98\x80y", 3, 2, "x\xF0\x9F\x98\x80"},
      {"\xC0\x8A\xC0\x8A", 2, 1, "\xC0\x8A"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(UI::textLength(k.text), k.length) << testing::PrintToString(k.text);
    EXPECT_EQ(UI::textPrefix(k.text, k.n), k.prefix) << testing::PrintToString(k.text);
    EXPECT_EQ(UI::textPrefix(k.text, k.length), k.text);
    EXPECT_EQ(UI::textPrefix(k.text, k.length + 5), k.text);
  }

  EXPECT_EQ(UI::textWidthRaw(UI::alreadyTranslated(""), 4), 0);
  EXPECT_EQ(UI::textWidthRaw(UI::alreadyTranslated("A"), 3), 18);
  EXPECT_EQ(UI::textWidthRaw(UI::alreadyTranslated("AB"), 1), 12);
  EXPECT_EQ(UI::textWidthRaw(UI::alreadyTranslated("AB\n"), 1), 12);
  EXPECT_EQ(UI::textWidthRaw(UI::alreadyTranslated("\n\nABC\nD"), 2), 36);
  EXPECT_EQ(UI::textWidthRaw(UI::alreadyTranslated("\n"), 2), 0);
}

TEST(FontDrawing, BatchedDrawingMatchesCellByCellDrawing) {
  // Every glyph of the font, both cases, malformed bytes and line breaks, in
  // a translucent colour so that any pixel blended twice or missed shows.
  std::string all;
  for (char ch = ' '; ch <= '~'; ++ch) {
    all += ch;
    if (ch % 16 == 0) all += '\n';
  }
  all += "\n";
  for (unsigned int cp = 0x400; cp < 0x460; ++cp) {
    all += static_cast<char>(0xC0 | (cp >> 6));
    all += static_cast<char>(0x80 | (cp & 0x3F));
    if (cp % 24 == 0) all += '\n';
  }
  all += "\n\xD0 \xE2\x82 \x80\xFF\t\r\xC0\x8Az";
  for (int scale : {1, 2, 3}) expectSameAsReference(all, scale, 1.0f, 2, 3, 140 * scale, 90 * scale);
  // On a scaled renderer, and at degenerate scales, drawing goes cell by cell.
  expectSameAsReference(all, 1, 1.5f, 2, 3, 220, 140);
  expectSameAsReference(all, 2, 0.5f, 2, 3, 140, 90);
  expectSameAsReference("AB\nCD", 0, 1.0f, 5, 5, 30, 30);
  expectSameAsReference("AB\nCD", -2, 1.0f, 40, 40, 60, 60);
  // Text beginning off the canvas is clipped, not shifted.
  expectSameAsReference("HELLO\nWORLD", 3, 1.0f, -20, -10, 80, 50);
  // More rectangles than one batch holds.
  expectSameAsReference(std::string(400, '#') + "\n" + std::string(400, '@'), 1, 1.0f, 0, 0, 2410, 20);
}

TEST(FontDrawing, SetsTheColourOnceEvenForEmptyText) {
  Canvas c(10, 10);
  UI::drawTextRaw(c.r(), 0, 0, UI::alreadyTranslated(""), kGlass, 1);
  EXPECT_EQ(c.drawColor(), rgba(kGlass));
  EXPECT_EQ(c.litCount(), 0);
  UI::drawTextRaw(c.r(), 0, 0, UI::alreadyTranslated("I"), kInk, 1);
  EXPECT_EQ(c.drawColor(), rgba(kInk));
  EXPECT_EQ(c.at(0, 0), rgba(kInk));
}
