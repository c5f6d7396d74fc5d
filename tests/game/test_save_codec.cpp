#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/save_codec.h"
#include "game/save_fields.h"

namespace {

std::string printfG17(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string written(double v) {
  SaveWriter w;
  w.putDouble(v);
  return std::string(w.text());
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ---- tokens ----

TEST(SaveToken, EscapesPercentAndControlBytesOnly) {
  struct Case {
    std::string text;
    std::string token;
  };
  const Case cases[] = {
      {"", "%"},
      {"%", "%25"},
      {"New Hope", "New%20Hope"},
      {"100%", "100%25"},
      {"A\tB", "A%09B"},
      {"\n\v\f\r", "%0A%0B%0C%0D"},
      {"  ", "%20%20"},
      {"Новая Надежда", "Новая%20Надежда"},
      {std::string("a\0b", 3), "a%00b"},  // every control byte is escaped
      {"\x01\x1F\x7F", "%01%1F%7F"},
      {"~ \x7E", "~%20~"},
      {"\x80\xFF", "\x80\xFF"},  // any other byte passes through
      {"%41", "%2541"},  // text that looks escaped stays itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(saveToken(c.text), c.token);
    EXPECT_EQ(loadToken(c.token), c.text);
    // Through the writer and the reader: one token, read back byte for byte.
    SaveWriter w;
    w.putToken(c.text);
    w.fields(SaveText{c.text});
    EXPECT_EQ(w.text(), c.token + " " + c.token);
    SaveReader r(w.text());
    std::string a, b;
    ASSERT_TRUE(r.fields(a, b));
    EXPECT_EQ(a, c.text);
    EXPECT_EQ(b, c.text);
  }
}

TEST(SaveToken, UnescapingKeepsWhatIsNotAnEscape) {
  const std::pair<const char*, std::string> cases[] = {
      {"%41%4a", "AJ"},         // lower-case hex is accepted
      {"%4", "%4"},             // "%" in the second-to-last byte
      {"ab%", "ab%"},           // "%" in the last byte
      {"%ZZ", "%ZZ"},           // not hex
      {"%4G1", "%4G1"},
      {"%%41", "%A"},           // the first "%" is literal, the second escapes
      {"%", ""},
      {"%%", "%%"},
      {"saved%20\x1F" "a\x01" "b\x1F", "saved \x1F" "a\x01" "b\x1F"},  // raw control bytes, as older files hold them
  };
  for (const auto& [token, text] : cases) {
    SCOPED_TRACE(token);
    EXPECT_EQ(loadToken(token), text);
  }
}

TEST(SaveTag, MatchesExactBytesOnly) {
  SaveReader ok("STAR");
  EXPECT_TRUE(expectTag(ok, "STAR"));
  for (const char* text : {"star", "STARS", "STA", "", "   \n"}) {
    SCOPED_TRACE(text);
    SaveReader r(text);
    EXPECT_FALSE(expectTag(r, "STAR"));
    EXPECT_TRUE(r.failed());
  }
}

// ---- numbers ----

TEST(SaveNumbers, DoublesPrintAsPrintfG17AndReadBackExactly) {
  std::vector<double> values = {0.0,
                                -0.0,
                                0.1,
                                1.0 / 3.0,
                                -2.5,
                                1e-5,
                                0.0001,
                                123456.789,
                                1e16,
                                1e17,
                                -1e17,
                                9007199254740993.0,
                                99999999999999984.0,
                                4503599627370495.5,
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::lowest(),
                                -1e18};
  // Ties at the seventeenth digit (1 + odd / 2^17 has eighteen digits, the
  // last a 5) round to the even digit, as printf does; a run of nines
  // rounds up to the next power of ten.
  for (std::uint64_t odd : {1ull, 3ull, 5ull, 77ull, 131071ull}) {
    for (int scale : {-30, -3, 0, 7, 20}) values.push_back(std::ldexp(1.0 + odd / 131072.0, scale));
  }
  values.insert(values.end(), {0.99999999999999999, 9.9999999999999999e-5, 99999.999999999999, 1e-11, 1e-12});
  std::mt19937_64 gen(7);
  // Values of the sizes a game holds (prices, amounts, times), and both
  // sides of every power of ten in that range.
  for (int e = -13; e <= 18; ++e) {
    const double p10 = std::pow(10.0, e);
    values.insert(values.end(), {p10, std::nextafter(p10, 0.0), std::nextafter(p10, 1e300)});
    for (int i = 0; i < 60; ++i) {
      values.push_back(p10 * std::uniform_real_distribution<double>(1.0, 10.0)(gen));
    }
  }
  // Plus arbitrary bit patterns and integral values of every size.
  while (values.size() < 6000) {
    double d = 0.0;
    const std::uint64_t bits = gen();
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) values.push_back(d);
    const std::uint64_t wide = gen();
    const double integral = static_cast<double>(wide >> (wide % 64));
    values.push_back(wide & 1 ? integral : -integral);
  }
  for (double v : values) {
    const std::string text = written(v);
    ASSERT_EQ(text, printfG17(v)) << "bits of " << v;
    SaveReader r(text);
    double back = 7.0;
    ASSERT_TRUE(r.readDouble(back)) << text;
    ASSERT_TRUE(sameBits(back, v)) << text;
  }
}

TEST(SaveNumbers, NonFiniteDoublesAreWrittenAsLettersAndNeverRead) {
  EXPECT_EQ(written(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(written(-std::numeric_limits<double>::infinity()), "-inf");
  const std::string nan = written(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(nan == "nan" || nan == "-nan") << nan;
  for (const std::string& text : {std::string("inf"), std::string("-inf"), nan}) {
    SaveReader r(text);
    double v = 0.0;
    EXPECT_FALSE(r.readDouble(v)) << text;
  }
}

TEST(SaveNumbers, IntegerKindsRoundTripAtTheirLimits) {
  SaveWriter w;
  w.fields(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -1, 0,
           std::numeric_limits<std::uint64_t>::max(), std::uint64_t{0}, std::numeric_limits<std::uint32_t>::max(),
           true, false);
  EXPECT_EQ(w.text(), " -2147483648 2147483647 -1 0 18446744073709551615 0 4294967295 1 0");
  SaveReader r(w.text());
  int a = 0, b = 0, c = 0, d = 1;
  std::uint64_t e = 0, f = 1;
  std::uint32_t g = 0;
  bool h = false, i = true;
  ASSERT_TRUE(r.fields(a, b, c, d, e, f, g, h, i));
  EXPECT_EQ(a, std::numeric_limits<int>::min());
  EXPECT_EQ(b, std::numeric_limits<int>::max());
  EXPECT_EQ(c, -1);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(e, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(f, 0u);
  EXPECT_EQ(g, std::numeric_limits<std::uint32_t>::max());
  EXPECT_TRUE(h);
  EXPECT_FALSE(i);
  // Any non-zero int sets a flag.
  SaveReader flags("-7 2");
  bool x = false, y = false;
  ASSERT_TRUE(flags.fields(x, y));
  EXPECT_TRUE(x && y);
}

// A comma decimal point and dot grouping, as a German locale has.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(SaveNumbers, TheLocaleNeverChangesTheText) {
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
  const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  SaveWriter w;
  w.fields(1234567.25, 1000000, std::uint64_t{1000000});
  SaveReader r(w.text());
  double d = 0;
  int i = 0;
  std::uint64_t u = 0;
  const bool read = r.fields(d, i, u);
  std::setlocale(LC_NUMERIC, cBefore.c_str());
  std::locale::global(before);
  EXPECT_EQ(w.text(), " 1234567.25 1000000 1000000") << (german ? "with de_DE" : "without de_DE");
  EXPECT_TRUE(read);
  EXPECT_EQ(d, 1234567.25);
}

enum class Kind { Double, Int, U64, U32, Flag, Count };

bool readAs(Kind kind, const std::string& text) {
  SaveReader r(text);
  double d = 0;
  int i = 0;
  std::uint64_t u = 0;
  std::uint32_t u32 = 0;
  bool f = false;
  switch (kind) {
    case Kind::Double: return r.readDouble(d);
    case Kind::Int: return r.readInt(i);
    case Kind::U64: return r.readU64(u);
    case Kind::U32: return r.readU32(u32);
    case Kind::Flag: return r.readFlag(f);
    case Kind::Count: return r.readCount(u);
  }
  return false;
}

TEST(SaveNumbers, MalformedValuesFail) {
  struct Case {
    Kind kind;
    const char* text;
  };
  const Case cases[] = {
      {Kind::Int, "1.5"},       {Kind::Int, "12abc"},      {Kind::Int, "2147483648"},
      {Kind::Int, "-2147483649"}, {Kind::Int, "+1"},       {Kind::Int, "0x10"},
      {Kind::Int, "1e3"},       {Kind::Flag, "yes"},       {Kind::Flag, "1.0"},
      {Kind::U64, "-1"},        {Kind::U64, "+1"},         {Kind::U64, "18446744073709551616"},
      {Kind::U32, "4294967296"}, {Kind::U32, "-0"},        {Kind::Count, "-1"},
      {Kind::Count, "1.0"},     {Kind::Double, "inf"},     {Kind::Double, "-infinity"},
      {Kind::Double, "nan"},    {Kind::Double, "NAN(1)"},  {Kind::Double, "0x1p3"},
      {Kind::Double, "1e400"},  {Kind::Double, "-1e400"},  {Kind::Double, "1,5"},
      {Kind::Double, "1.5.2"},  {Kind::Double, "+2"},      {Kind::Double, "e5"},
      {Kind::Double, "-"},      {Kind::Double, "."},       {Kind::Double, ""},
      {Kind::Int, ""},          {Kind::Int, " \t\r\n"},    {Kind::Count, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(readAs(c.kind, c.text));
  }
  // The same reads accept well-formed neighbours, whitespace of any kind around them.
  EXPECT_TRUE(readAs(Kind::Double, "\t\r\n 1.5 "));
  EXPECT_TRUE(readAs(Kind::Double, "-0"));
  EXPECT_TRUE(readAs(Kind::Int, "\v-2147483648\f"));
  EXPECT_TRUE(readAs(Kind::U32, "4294967295"));
}

TEST(SaveReaderState, AFailureStopsEveryLaterRead) {
  SaveReader r("1 x 3 4");
  int a = 0, b = 0;
  EXPECT_TRUE(r.readInt(a));
  EXPECT_FALSE(r.readInt(b));
  EXPECT_TRUE(r.failed());
  std::string_view t;
  EXPECT_FALSE(r.token(t));  // "3" is still there, but the reader has failed
}

TEST(SaveReaderState, TokensLongerThanTheLimitFail) {
  const std::string longest(SAVE_TOKEN_LIMIT, 'a');
  const std::string okText = longest + " 1";
  SaveReader ok(okText);
  std::string back;
  int one = 0;
  EXPECT_TRUE(ok.fields(back, one));
  EXPECT_EQ(back, longest);
  const std::string tooLongText = longest + "a";
  SaveReader tooLong(tooLongText);
  EXPECT_FALSE(tooLong.readToken(back));
}

// The writer keeps the reader's limit on a token, escapes counted: a text
// whose token would be longer fails the writer with the part being written,
// and one within it reads back byte for byte. The reader refuses a token
// whose text the writer could not write back (bytes the writer escapes,
// left bare, grow when written).
TEST(SaveReaderState, TheWriterAndTheReaderKeepOneTokenLimit) {
  const std::size_t limit = SAVE_TOKEN_LIMIT;
  struct Case {
    const char* name;
    std::string text;
    bool fits;
  };
  const Case cases[] = {
      {"plain text at the limit", std::string(limit, 'a'), true},
      {"plain text one past it", std::string(limit + 1, 'a'), false},
      {"blanks that escape to the limit less one", std::string(limit / 3, ' '), true},
      {"blanks that escape past it", std::string(limit / 3 + 1, ' '), false},
      {"a path of 3.8 KB with a blank in every other byte",
       [] {
         std::string path;
         while (path.size() < 3800) path += "/d e";
         return path;
       }(),
       false},
      {"Cyrillic, unescaped, at the limit", [] {
         std::string text;
         while (text.size() + 2 <= limit) text += "Я";
         return text;
       }(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveWriter w;
    w.part("star");
    w.putToken(c.text);
    EXPECT_EQ(w.good(), c.fits);
    EXPECT_EQ(w.failedPart() == nullptr, c.fits);
    if (!c.fits) {
      EXPECT_STREQ(w.failedPart(), "star");
    }
    SaveReader r(w.text());
    std::string back;
    EXPECT_EQ(r.readToken(back), c.fits);
    if (c.fits) {
      EXPECT_EQ(back, c.text);
    }
  }
  // Tokens of a file that unescape to texts the writer would escape again.
  const std::pair<std::string, bool> read[] = {
      {std::string(limit / 3, '\x01'), true},           // written back as 4095 bytes
      {std::string(limit / 3 + 1, '\x01'), false},      // 4098
      {std::string(limit, '\x01'), false},
      {std::string(limit / 3 + 1, '%'), false},          // a "%" that starts no escape is written as three bytes
      {"%41" + std::string(limit - 3, 'b'), true},      // escapes already taken count as written
  };
  for (const auto& [token, fits] : read) {
    SCOPED_TRACE(token.size());
    SaveReader r(token);
    std::string back;
    EXPECT_EQ(r.readToken(back), fits);
    if (!fits) continue;
    SaveWriter w;
    w.putToken(back);
    EXPECT_TRUE(w.good());
  }
}

// A text the game composes is written cut to SAVE_TEXT_LIMIT bytes before a
// UTF-8 character that would not fit whole; the cut reads back and is
// written again unchanged. Any text of that length fits a token.
TEST(SaveReaderState, ComposedTextsAreCutToWholeCharactersThatAlwaysFit) {
  const std::size_t cut = SAVE_TEXT_LIMIT;
  ASSERT_LE(3 * cut, SAVE_TOKEN_LIMIT);
  const std::string a(cut - 1, 'a');
  struct Case {
    const char* name;
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"short", "destination: Hobu-72", "destination: Hobu-72"},
      {"at the limit", a + "b", a + "b"},
      {"one past it", a + "bc", a + "b"},
      {"a two-byte character across the cut", a + "Я", a},
      {"a two-byte character ending at the cut", a.substr(1) + "Я" + "c", a.substr(1) + "Я"},
      {"a three-byte character across the cut", a.substr(1) + "€", a.substr(1)},
      {"a four-byte character across the cut", a.substr(2) + "\xF0\x9F\x9A\x80", a.substr(2)},
      {"stray continuation bytes", a.substr(4) + std::string(10, '\x80'), (a.substr(4) + std::string(10, '\x80')).substr(0, cut)},
      {"blanks all the way", std::string(4000, ' '), std::string(cut, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(savedTextCut(c.text), c.written);
    std::string text = c.text;
    SaveWriter w;
    w.fields(savefields::composed(text));
    EXPECT_TRUE(w.good());
    SaveReader r(w.text());
    std::string back;
    ASSERT_TRUE(r.fields(back));
    EXPECT_EQ(back, c.written);
    SaveWriter again;
    again.fields(savefields::composed(std::as_const(back)));
    EXPECT_EQ(again.text(), w.text());
  }
}

// ---- composite values ----

TEST(SaveComposites, EmptyValuesHaveTheirShortForms) {
  SaveWriter w;
  writeResourceList(w, {});
  w.endLine();
  writeIntList(w, {});
  w.endLine();
  writeDoubleVector(w, "PRICES", std::vector<double>{});
  writeDoubleVector(w, "SMP", SharedDoubles{});
  writeClockBlock(w, {});
  EXPECT_EQ(w.text(), "0\n0\nPRICES 0\nSMP 0\n");
}

TEST(SaveComposites, ListsRoundTripAndReplaceTheirTarget) {
  SaveWriter w;
  writeResourceList(w, {{"Fe", 1.5}, {"Module: Heavy Laser", 2.0}, {"", -0.25}});
  w.endLine();
  writeIntList(w, {3, -1, 2147483647});
  w.endLine();
  writeDoubleVector(w, "PROD", std::vector<double>{0.1, 1e-7, 3.0});
  EXPECT_EQ(w.text(),
            "3 Fe 1.5 Module:%20Heavy%20Laser 2 % -0.25\n"
            "3 3 -1 2147483647\n"
            "PROD 3 0.10000000000000001 9.9999999999999995e-08 3\n");

  SaveReader r(w.text());
  std::vector<Resource> list = {{"old", 9.0}};
  std::vector<int> ints = {9, 9, 9, 9, 9};
  std::vector<double> doubles(200, 9.0);
  ASSERT_TRUE(readResourceList(r, list));
  ASSERT_TRUE(readIntList(r, ints));
  ASSERT_TRUE(readDoubleVector(r, "PROD", doubles));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].name, "Module: Heavy Laser");
  EXPECT_EQ(list[1].amount, 2.0);
  EXPECT_EQ(list[2].name, "");
  EXPECT_EQ(list[2].amount, -0.25);
  EXPECT_EQ(ints, (std::vector<int>{3, -1, 2147483647}));
  EXPECT_EQ(doubles, (std::vector<double>{0.1, 1e-7, 3.0}));
}

TEST(SaveComposites, DoubleVectorWithAnotherTagFails) {
  for (const char* text : {"prod 1 2", "PRICES 1 2", "PRO 0", "PROD"}) {
    SCOPED_TRACE(text);
    SaveReader r(text);
    std::vector<double> v;
    EXPECT_FALSE(readDoubleVector(r, "PROD", v));
  }
}

TEST(SaveComposites, SharedListsWriteTheSameTextAsPlainOnes) {
  const std::vector<double> values = {0.1, 2.0, -3.5e-9, 1e300};
  const SharedDoubles shared(values);
  const SharedDoubles alsoHeld = shared;  // two holders: the writer formats it once
  SaveWriter plain, cached;
  writeDoubleVector(plain, "SMS", values);
  writeDoubleVector(cached, "SMS", shared);
  writeDoubleVector(cached, "SMS", alsoHeld);
  EXPECT_NE(cached.cachedList(shared.payload().get()), nullptr);
  EXPECT_EQ(cached.text(), std::string(plain.text()) + std::string(plain.text()));
}

TEST(SaveBlocks, BreakAfterEverySixteenthClockAndAfterAPartialLine) {
  auto clocks = [](std::size_t n) {
    std::vector<double> v;
    for (std::size_t i = 0; i < n; ++i) v.push_back(static_cast<double>(i));
    SaveWriter w;
    writeClockBlock(w, v);
    return std::string(w.text());
  };
  EXPECT_EQ(clocks(0), "");
  EXPECT_EQ(clocks(1), "0 \n");
  EXPECT_EQ(clocks(16), "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n");
  EXPECT_EQ(clocks(17), "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n16 \n");
  EXPECT_EQ(clocks(32), "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31\n");

  // Market state: three values per market, eight markets a line.
  SaveWriter w;
  writeMarketStateBlock(w, 9, [](std::size_t i) { return std::array<double, 3>{static_cast<double>(i), 0.5, 1}; });
  EXPECT_EQ(w.text(), "0 0.5 1 1 0.5 1 2 0.5 1 3 0.5 1 4 0.5 1 5 0.5 1 6 0.5 1 7 0.5 1\n8 0.5 1 \n");
  SaveWriter none;
  writeMarketStateBlock(none, 0, [](std::size_t) { return std::array<double, 3>{}; });
  EXPECT_EQ(none.text(), "");
  // One value a line (the reputation values).
  SaveWriter one;
  writeBlock(one, 2, 1, [&one](std::size_t i) { one.putDouble(static_cast<double>(i) - 0.5); });
  EXPECT_EQ(one.text(), "-0.5\n0.5\n");

  const std::string block = clocks(17);
  SaveReader r(block);
  std::vector<double> back;
  ASSERT_TRUE(readDoubles(r, 17, back));
  EXPECT_EQ(back.size(), 17u);
  EXPECT_EQ(back[16], 16.0);
}

// ---- hostile counts ----

TEST(SaveCounts, ACountTheBytesLeftCannotHoldFailsBeforeSizingAnything) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"resources", "18446744073709551615 Fe 1"},
      {"resources", "2 Fe 1 X"},  // 2 items need 8 bytes, 6 are left
      {"ints", "1000000000000 1 2 3"},
      {"ints", "3 1 2"},
      {"ints", "4294967296"},
      {"doubles", "PROD 18446744073709551615 1"},
      {"doubles", "PROD 2 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SaveReader r(c.text);
    std::vector<Resource> resources;
    std::vector<int> ints;
    std::vector<double> doubles;
    const std::string what = c.what;
    const bool ok = what == "resources" ? readResourceList(r, resources)
                    : what == "ints"    ? readIntList(r, ints)
                                        : readDoubleVector(r, "PROD", doubles);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(r.failed());
    // Refused before a reservation: nothing was sized from the count.
    EXPECT_EQ(resources.capacity() + ints.capacity() + doubles.capacity(), 0u);
  }
  // Exactly enough bytes for the count passes it.
  SaveReader tight("2 1 2");
  std::vector<int> ints;
  EXPECT_TRUE(readIntList(tight, ints));
  EXPECT_EQ(ints, (std::vector<int>{1, 2}));
}

TEST(SaveCounts, ABlankFileOfLegalSizeStillReservesLittle) {
  // 300,000 values announced and bytes enough for them, but the bytes are
  // blanks: the read fails at the first missing value, and what was reserved
  // stays far below the announced count.
  const std::string text = "300000" + std::string(600000, ' ');
  SaveReader r(text);
  std::vector<double> v;
  std::uint64_t n = 0;
  ASSERT_TRUE(r.readCount(n));
  EXPECT_FALSE(readDoubles(r, n, v));
  EXPECT_LE(v.capacity(), std::size_t{1} << 16);
}

// ---- one record of every kind, for the truncation, chunking and mutation tests ----

SignalMemoryRecord sampleRecord() {
  SignalMemoryRecord m;
  m.type = static_cast<SignalType>(9);  // out of range: written as 0
  m.eventId = 18446744073709551615ull;
  m.sentTime = 12.5;
  m.subjectStar = 4;
  m.destinationStar = 5;
  m.attackerAgent = 6;
  m.victimAgent = 7;
  m.actorFaction = 8;
  m.otherFaction = 9;
  m.addresseeFaction = 10;
  m.reportedOwner = 11;
  m.contractId = 12;
  m.value = 0.25;
  m.value2 = -0.5;
  m.meanSupplyPressure = 1.25;
  m.meanDemandPressure = 0.75;
  m.consumed = true;
  m.contract.type = 9;  // a copy is written as held
  m.contract.origin = 13;
  m.contract.target = 14;
  m.contract.targetAgent = 15;
  m.contract.element = 16;
  m.contract.taker = 17;
  m.contract.amount = 1.0;
  m.contract.reward = 2.0;
  m.contract.deposit = 3.0;
  m.contract.created = 4.0;
  m.contract.due = 5.0;
  m.contract.risk = 0.5;
  m.contract.progress = 0.125;
  m.contract.completed = false;
  m.contract.failed = true;
  m.prices = std::vector<double>{1.5, 2.5};
  m.demandPressure = std::vector<double>{0.5};
  return m;
}

TEST(SaveSignalMemory, RowFollowsTheFieldOrderAndClampsOnlyTheType) {
  SaveWriter w;
  writeSignalMemoryRecord(w, 3, sampleRecord());
  EXPECT_EQ(w.text(),
            "SM 3 0 18446744073709551615 12.5 4 5 6 7 8 9 10 11 12 0.25 -0.5 1.25 0.75 1"
            " 9 13 14 15 16 17 1 2 3 4 5 0.5 0.125 0 1\n"
            "SMP 2 1.5 2.5\n"
            "SMS 0\n"
            "SMD 1 0.5\n");
}

// ---- kinds and field lists ----

// A kind is written as held, or brought into its range when its row's writer
// does that too, and is always read back into its range.
TEST(SaveKinds, WrittenAsHeldOrClampedAndReadBackIntoRange) {
  struct Case {
    int held, lo, hi, fallback;
    bool clampWritten;
    std::string text;  // as written
    int read;          // as read back
  };
  const Case cases[] = {
      {2, 0, 6, 0, true, " 2", 2},  {6, 0, 6, 0, true, " 6", 6},   {7, 0, 6, 0, true, " 0", 0},
      {-1, 0, 7, 3, true, " 3", 3}, {9, 0, 6, 0, false, " 9", 0},  {-5, 0, 3, 0, false, " -5", 0},
      {0, 1, 3, 0, false, " 0", 0}, {3, 1, 3, 0, false, " 3", 3},  {4, 1, 3, 0, true, " 0", 0},
  };
  for (const Case& c : cases) {
    const int held = c.held;
    SaveWriter w;
    w.fields(SavedKind<const int>{held, c.lo, c.hi, c.fallback, c.clampWritten});
    EXPECT_EQ(w.text(), c.text) << "held " << c.held;
    int back = -100;
    const SavedKind<int> kind{back, c.lo, c.hi, c.fallback, c.clampWritten};
    SaveReader r(c.text.c_str());
    EXPECT_TRUE(r.fields(kind)) << "held " << c.held;
    EXPECT_EQ(back, c.read) << "held " << c.held;
  }
  // An enumeration is held as its own type.
  ContractType type = ContractType::Delivery;
  SaveReader r(" 5 12 x");
  const SavedKind<ContractType> kind{type, 0, 6, 0, true};
  EXPECT_TRUE(r.fields(kind));
  EXPECT_EQ(static_cast<int>(type), 5);
  EXPECT_TRUE(r.fields(kind));
  EXPECT_EQ(type, ContractType::Delivery);
  // A word that is no number fails the read and leaves the value alone.
  type = ContractType::Escort;
  EXPECT_FALSE(r.fields(kind));
  EXPECT_EQ(type, ContractType::Escort);
}

// A field list is read whole or in parts, each part going on where the one
// before stopped.
TEST(SaveFieldLists, PartsOfAListReadOnFromEachOther) {
  int a = 0;
  std::string name;
  double d = 0.0;
  bool flag = false;
  const auto fields = std::tie(a, name, d, flag);
  SaveWriter w;
  int wa = 7;
  std::string wname = "New Hope";
  double wd = 0.25;
  bool wflag = true;
  writeFields(w, std::tie(wa, wname, wd, wflag));
  const std::string text(w.text());
  EXPECT_EQ(text, " 7 New%20Hope 0.25 1");
  {
    SaveReader r(std::string_view{text});
    EXPECT_TRUE((readFields<0, 2>(r, fields)));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(name, "New Hope");
    EXPECT_EQ(d, 0.0);
    EXPECT_TRUE(readFields<2>(r, fields));
    EXPECT_EQ(d, 0.25);
    EXPECT_TRUE(flag);
  }
  {
    a = 0;
    d = 0.0;
    SaveReader r(std::string_view{text});
    EXPECT_TRUE(readFields(r, fields));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(d, 0.25);
    // Nothing is left for a second reading.
    EXPECT_FALSE(readFields(r, fields));
  }
}

// A market's row: its role and two resource lists as fields, then three
// lines of doubles under their tags, read back whole; a line that is cut
// short or carries the wrong tag fails the list.
TEST(SaveFieldLists, AMarketsListWritesItsLinesAndReadsThemBack) {
  Market m;
  m.role = "refinery";
  m.stock = {{"Fe", 1.5}, {"He", 0.0}};
  m.reserve = {};
  m.prices = {1.0, 2.5};
  m.production = {};
  m.demandRate = {0.125};
  SaveWriter w;
  w.put("MARKET");
  writeFields(w, savedFields(std::as_const(m)));
  w.endLine();
  const std::string text(w.text());
  EXPECT_EQ(text, "MARKET refinery 2 Fe 1.5 He 0 0\nPRICES 2 1 2.5\nPROD 0\nDRATE 1 0.125\n");
  // The same bytes as the lines written one by one.
  SaveWriter apart;
  apart.put("MARKET");
  apart.fields(SaveText{m.role});
  apart.blank();
  writeResourceList(apart, m.stock);
  apart.blank();
  writeResourceList(apart, m.reserve);
  apart.endLine();
  writeDoubleVector(apart, "PRICES", m.prices);
  writeDoubleVector(apart, "PROD", m.production);
  writeDoubleVector(apart, "DRATE", m.demandRate);
  EXPECT_EQ(apart.text(), text);

  struct Case {
    std::string text;
    bool ok;
  };
  const std::string body = text.substr(std::string("MARKET").size());
  const Case cases[] = {
      {body, true},
      {body.substr(0, body.rfind(' ')), false},                       // the last value cut off
      {" refinery 2 Fe 1.5 He 0 0 PRICES 2 1 2.5 PROD 0 DRATE 1 0.125", true},  // line breaks carry nothing
      {" refinery 2 Fe 1.5 He 0 0 PRICES 2 1 2.5 PRO 0 DRATE 1 0.125", false},  // another tag
      {" refinery 2 Fe 1.5 He 0 0 PRICES 3 1 2.5 PROD 0 DRATE 1 0.125", false}, // a count too large
  };
  for (const Case& c : cases) {
    Market back;
    SaveReader r(std::string_view{c.text});
    EXPECT_EQ(readFields(r, savedFields(back)), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(back.role, m.role);
    ASSERT_EQ(back.stock.size(), 2u);
    EXPECT_EQ(back.stock[1].name, "He");
    EXPECT_EQ(back.stock[0].amount, 1.5);
    EXPECT_TRUE(back.reserve.empty());
    EXPECT_EQ(back.prices, m.prices);
    EXPECT_TRUE(back.production.empty());
    EXPECT_EQ(back.demandRate, m.demandRate);
  }

  // Moving a list moves the lines' values too, and leaves the source empty.
  Market moved;
  savefields::moveFields(savedFields(m), savedFields(moved));
  EXPECT_EQ(moved.role, "refinery");
  EXPECT_EQ(moved.prices, (std::vector<double>{1.0, 2.5}));
  EXPECT_EQ(moved.demandRate, (std::vector<double>{0.125}));
  EXPECT_TRUE(m.prices.empty());
  EXPECT_TRUE(m.stock.empty());
}

// A block item is a list's values with no blank before the first.
TEST(SaveFieldLists, ABlockItemHasNoBlankBeforeItsFirstValue) {
  Market m;
  m.strain = 0.25;
  m.meanServiceCost = 3.0;
  m.scale = 0.5;
  SaveWriter w;
  writeMarketStateBlock(w, 2, [&m](std::size_t) { return savedStateFields(std::as_const(m)); });
  EXPECT_EQ(w.text(), "0.25 3 0.5 0.25 3 0.5 \n");
  MarketState state;
  SaveReader r(std::string_view{w.text()});
  EXPECT_TRUE(readFields(r, savedStateFields(state)));
  EXPECT_EQ(state.strain, 0.25);
  EXPECT_EQ(state.meanServiceCost, 3.0);
  EXPECT_EQ(state.scale, 0.5);
}

// An ITEM row writes the effect the item works by, taken from its name when
// it holds none and 0 outside 1..3, and reads back what it wrote, or none
// for a value outside 1..3.
TEST(SaveFieldLists, AQueueItemWritesTheEffectItWorksBy) {
  struct Case {
    std::string name;
    int held;
    std::string text;
    int read;
  };
  const Case cases[] = {
      {"SHIPYARD", 1, " SHIPYARD 50 10 1", 1}, {"SHIPYARD", 0, " SHIPYARD 50 10 1", 1},
      {"Statue", 0, " Statue 50 10 0", 0},     {"Statue", 7, " Statue 50 10 0", 0},
      {"DEFENSE", 3, " DEFENSE 50 10 3", 3},   {"Ring", 2, " Ring 50 10 2", 2},
  };
  for (const Case& c : cases) {
    ConstructionItem item(c.name, 50.0, c.held);
    item.progress = 10.0;
    SaveWriter w;
    writeFields(w, savedFields(std::as_const(item)));
    EXPECT_EQ(w.text(), c.text) << c.name << " " << c.held;
    ConstructionItem back;
    SaveReader r(std::string_view{w.text()});
    EXPECT_TRUE(readFields(r, savedFields(back)));
    EXPECT_EQ(back.name, c.name);
    EXPECT_EQ(back.cost, 50.0);
    EXPECT_EQ(back.progress, 10.0);
    EXPECT_EQ(back.effect, c.read) << c.name << " " << c.held;
  }
  // Read back from a file, a value outside 1..3 is none.
  ConstructionItem back;
  SaveReader r(" Ring 1 0 9");
  EXPECT_TRUE(readFields(r, savedFields(back)));
  EXPECT_EQ(back.effect, 0);
}

// A JOBX row: the carriers are an int list among the fields, and a row read
// into a job of its own is moved from its tier on into the job it names.
TEST(SaveFieldLists, AJobsExtrasCarryTheirCarriersAsAnIntList) {
  Contract c;
  c.id = 12;
  c.tier = 0.5;
  c.payFactor = 1.5;
  c.carriers = {4, 9};
  c.targetDestroyed = true;
  c.fuelAllowance = 30.0;
  SaveWriter w;
  writeFields(w, savedExtraFields(std::as_const(c)));
  EXPECT_EQ(w.text(), " 12 0.5 1.5 2 4 9 1 30");
  Contract read;
  SaveReader r(std::string_view{w.text()});
  EXPECT_TRUE(readFields(r, savedExtraFields(read)));
  Contract target;
  target.id = 3;
  savefields::moveFields<1>(savedExtraFields(read), savedExtraFields(target));
  EXPECT_EQ(target.id, 3);
  EXPECT_EQ(target.tier, 0.5);
  EXPECT_EQ(target.payFactor, 1.5);
  EXPECT_EQ(target.carriers, (std::vector<int>{4, 9}));
  EXPECT_TRUE(target.targetDestroyed);
  EXPECT_EQ(target.fuelAllowance, 30.0);
  EXPECT_TRUE(read.carriers.empty());
  // A carrier that is no number fails the list.
  Contract bad;
  SaveReader cut(" 12 0.5 1.5 2 4 x 1 30");
  EXPECT_FALSE(readFields(cut, savedExtraFields(bad)));
}

// Writes one value of every kind and every composite, and reads it back.
std::string sampleDocument() {
  SaveWriter w;
  w.put("HEAD");
  w.fields(SaveText{"New Hope"}, -3, std::uint64_t{7}, std::uint32_t{4000000000u}, true, 0.1);
  w.endLine();
  w.put("CARGO ");
  writeResourceList(w, {{"Fe", 1.5}, {"100%", 2.0}});
  w.endLine();
  w.put("MODULES ");
  writeIntList(w, {1, 2, 3});
  w.endLine();
  writeDoubleVector(w, "PRICES", std::vector<double>{1.0, 2.5, 1e-9});
  w.put("CLOCK 17\n");
  writeClockBlock(w, std::vector<double>(17, 0.5));
  writeSignalMemoryRecord(w, 3, sampleRecord());
  return std::string(w.text());
}

// What the sample document holds, as read back.
struct Sample {
  std::string name;
  int i = 0;
  std::uint64_t u = 0;
  std::uint32_t u32 = 0;
  bool f = false;
  double d = 0.0;
  std::vector<Resource> cargo;
  std::vector<int> modules;
  std::vector<double> prices, clocks, smp, sms, smd;
  // The SM row, read from its field table.
  int star = 0, type = 0, ints[9] = {}, contractInts[6] = {};
  std::uint64_t eventId = 0;
  double sent = 0, values[4] = {}, contractValues[7] = {};
  bool consumed = false, completed = false, failed = false;
};

bool readSample(SaveReader& r, Sample& s) {
  std::uint64_t n = 0;
  if (!expectTag(r, "HEAD") || !r.fields(s.name, s.i, s.u, s.u32, s.f, s.d)) return false;
  if (!expectTag(r, "CARGO") || !readResourceList(r, s.cargo)) return false;
  if (!expectTag(r, "MODULES") || !readIntList(r, s.modules)) return false;
  if (!readDoubleVector(r, "PRICES", s.prices)) return false;
  if (!expectTag(r, "CLOCK") || !r.readCount(n) || !readDoubles(r, n, s.clocks)) return false;
  if (!expectTag(r, "SM") || !r.fields(s.star, s.type, s.eventId, s.sent)) return false;
  for (int& v : s.ints)
    if (!r.readInt(v)) return false;
  for (double& v : s.values)
    if (!r.readDouble(v)) return false;
  if (!r.readFlag(s.consumed)) return false;
  for (int& v : s.contractInts)
    if (!r.readInt(v)) return false;
  for (double& v : s.contractValues)
    if (!r.readDouble(v)) return false;
  return r.fields(s.completed, s.failed) && readDoubleVector(r, "SMP", s.smp) &&
         readDoubleVector(r, "SMS", s.sms) && readDoubleVector(r, "SMD", s.smd);
}

bool readSampleDocument(SaveReader& r) {
  Sample s;
  if (!readSample(r, s)) return false;
  const SignalMemoryRecord m = sampleRecord();
  EXPECT_EQ(s.name, "New Hope");
  EXPECT_EQ(s.i, -3);
  EXPECT_EQ(s.u, 7u);
  EXPECT_EQ(s.u32, 4000000000u);
  EXPECT_TRUE(s.f);
  EXPECT_EQ(s.d, 0.1);
  EXPECT_EQ(s.cargo.size(), 2u);
  if (s.cargo.size() == 2u) {
    EXPECT_EQ(s.cargo[1].name, "100%");
  }
  EXPECT_EQ(s.modules, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s.prices, (std::vector<double>{1.0, 2.5, 1e-9}));
  EXPECT_EQ(s.clocks, std::vector<double>(17, 0.5));
  EXPECT_EQ(s.star, 3);
  EXPECT_EQ(s.type, 0);
  EXPECT_EQ(s.eventId, m.eventId);
  EXPECT_EQ(s.sent, m.sentTime);
  EXPECT_EQ(s.ints[0], m.subjectStar);
  EXPECT_EQ(s.ints[6], m.addresseeFaction);
  EXPECT_EQ(s.ints[8], m.contractId);
  EXPECT_EQ(s.values[3], m.meanDemandPressure);
  EXPECT_TRUE(s.consumed);
  EXPECT_EQ(s.contractInts[0], 9);
  EXPECT_EQ(s.contractInts[5], m.contract.taker);
  EXPECT_EQ(s.contractValues[6], m.contract.progress);
  EXPECT_TRUE(s.failed);
  EXPECT_FALSE(s.completed);
  EXPECT_EQ(s.smp, m.prices.values());
  EXPECT_TRUE(s.sms.empty());
  EXPECT_EQ(s.smd, m.demandPressure.values());
  return true;
}

TEST(SaveDocument, ReadsBackFromMemoryStreamsAndSmallChunks) {
  const std::string doc = sampleDocument();
  {
    SaveReader r(doc);
    EXPECT_TRUE(readSampleDocument(r));
  }
  {
    // The stream writer gives the same bytes; the stream reader reads them back.
    std::ostringstream out;
    SaveWriter w(out);
    w.put(doc);
    EXPECT_TRUE(w.flush());
    EXPECT_EQ(out.str(), doc);
    std::istringstream in(out.str());
    SaveReader r(in);
    EXPECT_EQ(r.bytesLeft(), doc.size());
    EXPECT_TRUE(readSampleDocument(r));
  }
  // A source that hands over a few bytes at a time splits tokens between chunks.
  for (std::size_t piece : {1u, 2u, 7u, 64u}) {
    SCOPED_TRACE(piece);
    std::size_t at = 0;
    SaveReader r(
        [&](char* p, std::size_t n) {
          const std::size_t k = std::min({n, piece, doc.size() - at});
          std::memcpy(p, doc.data() + at, k);
          at += k;
          return k;
        },
        doc.size());
    EXPECT_TRUE(readSampleDocument(r));
  }
}

TEST(SaveDocument, EveryCutBeforeTheLastTokenFails) {
  const std::string doc = sampleDocument();
  // A cut inside the last token may still leave a number ("0.5" cut to "0.").
  const std::size_t lastToken = doc.find_last_of(' ') + 1;
  for (std::size_t cut = 0; cut <= lastToken; ++cut) {
    SaveReader r(std::string_view(doc).substr(0, cut));
    Sample s;
    EXPECT_FALSE(readSample(r, s)) << "cut at " << cut;
    EXPECT_TRUE(r.failed()) << "cut at " << cut;
  }
}

TEST(SaveDocument, ASourceShorterThanItsSizeFailsCleanly) {
  const std::string doc = sampleDocument();
  std::size_t at = 0;
  SaveReader r(
      [&](char* p, std::size_t n) {
        const std::size_t k = std::min(n, doc.size() / 2 - at);
        std::memcpy(p, doc.data() + at, k);
        at += k;
        return k;
      },
      doc.size());
  EXPECT_FALSE(readSampleDocument(r));
  EXPECT_TRUE(r.failed());
}

TEST(SaveWriterSink, ARefusedChunkFailsTheWriter) {
  int calls = 0;
  SaveWriter w([&calls](std::string_view) { return ++calls > 1; });
  w.put(std::string(3 << 20, 'x'));  // several chunks
  w.putDouble(1.0);
  EXPECT_FALSE(w.flush());
  EXPECT_FALSE(w.good());
  EXPECT_EQ(calls, 1);  // nothing more is handed over after the refusal
}

// Deterministic damage: bit flips, deletions, insertions and huge counts in
// the sample document. Every read must end, passing or failing, without a
// fault (the sanitizer builds check that) and without sizing anything beyond
// what the bytes could hold.
TEST(SaveDocument, SeededDamageNeverBreaksTheReader) {
  const std::string doc = sampleDocument();
  std::mt19937 gen(20261214);
  int failures = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string bad = doc;
    const int edits = 1 + static_cast<int>(gen() % 4);
    for (int e = 0; e < edits && !bad.empty(); ++e) {
      const std::size_t at = gen() % bad.size();
      switch (gen() % 4) {
        case 0: bad[at] = static_cast<char>(bad[at] ^ (1 << (gen() % 8))); break;
        case 1: bad.erase(at, 1 + gen() % 8); break;
        case 2: bad.insert(at, 1, "0123456789-.e%x \n9"[gen() % 18]); break;
        default: bad.insert(at, "18446744073709551615 "); break;
      }
    }
    SaveReader r(bad);
    Sample s;
    if (readSample(r, s)) {
      EXPECT_FALSE(r.failed());
    } else {
      ++failures;
      EXPECT_TRUE(r.failed()) << "round " << round;
    }
    const std::size_t listCapacity = s.cargo.capacity() + s.modules.capacity() + s.prices.capacity() +
                                     s.clocks.capacity() + s.smp.capacity() + s.sms.capacity() + s.smd.capacity();
    EXPECT_LE(listCapacity, bad.size()) << "round " << round;
  }
  // Most damage is caught; some (a flipped digit) leaves a valid document.
  EXPECT_GT(failures, 1500);
}

}  // namespace
