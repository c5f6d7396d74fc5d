#include "game/save_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>

#include "game/save_fields.h"

namespace {

// Bytes handed to the sink at a time, and the reader's chunk.
constexpr std::size_t WRITE_CHUNK = 1 << 20;
constexpr std::size_t READ_CHUNK = 1 << 20;
// Most formatted list text a writer keeps for shared lists.
constexpr std::size_t LIST_TEXT_BUDGET = std::size_t{256} << 20;
// Items reserved up front at most; a list longer than this (never one the
// game writes) grows as its values are read.
constexpr std::uint64_t RESERVE_LIMIT = 1 << 16;
// Longest text of one number.
constexpr std::size_t NUMBER_ROOM = 32;

// The six whitespace bytes of the "C" locale, as a table: the reader looks
// at every byte of the file.
constexpr std::array<bool, 256> SPACE_TABLE = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : {' ', '\n', '\t', '\r', '\v', '\f'}) t[c] = true;
  return t;
}();

bool isSpace(char c) { return SPACE_TABLE[static_cast<unsigned char>(c)]; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bytes that saveToken escapes: "%", the C-locale whitespace, so that a
// token stays one token, and every other control byte, so that the file is
// plain text.
constexpr std::array<bool, 256> ESCAPED_TABLE = [] {
  std::array<bool, 256> t = SPACE_TABLE;
  for (unsigned c = 0; c < 0x20; ++c) t[c] = true;
  t[0x7F] = true;
  t['%'] = true;
  return t;
}();

bool needsEscape(char c) { return ESCAPED_TABLE[static_cast<unsigned char>(c)]; }

// Appends the escaped form of s; calls put(bytes) for plain runs and escapes.
template <class Put>
void escapeInto(std::string_view s, Put put) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  if (s.empty()) {
    put(std::string_view("%", 1));
    return;
  }
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!needsEscape(s[i])) continue;
    if (i > run) put(s.substr(run, i - run));
    const auto b = static_cast<unsigned char>(s[i]);
    const char esc[3] = {'%', HEX[b >> 4], HEX[b & 15]};
    put(std::string_view(esc, 3));
    run = i + 1;
  }
  if (run < s.size()) put(s.substr(run));
}

// Replaces out with the unescaped token, reusing out's storage.
void unescapeInto(std::string& out, std::string_view token) {
  out.clear();
  if (token == "%") return;
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = token.find('%'); i != std::string_view::npos; i = token.find('%', i)) {
    if (i + 2 < token.size()) {
      const int hi = hexValue(token[i + 1]);
      const int lo = hexValue(token[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.append(token.substr(run, i - run));
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 3;
        run = i;
        continue;
      }
    }
    ++i;  // a "%" that starts no escape is copied with the run
  }
  out.append(token.substr(run));
}

template <class Int>
bool parseWhole(std::string_view t, Int& v) {
  const char* end = t.data() + t.size();
  const auto r = std::from_chars(t.data(), end, v, 10);
  return r.ec == std::errc() && r.ptr == end;
}

std::size_t reservation(std::uint64_t count) {
  return static_cast<std::size_t>(std::min(count, RESERVE_LIMIT));
}

// ---- doubles in the general form with precision 17 ----
// The save holds millions of doubles, nearly all of them prices, amounts
// and times between 10^-11 and 10^17. For those the 17 significant digits
// are worked out exactly in 128-bit integers: v * 10^k is m * 5^k * 2^(e+k)
// for the mantissa m and binary exponent e, rounded to the nearest integer,
// a tie to the even one, as printf and std::to_chars round. Every other
// value goes through std::to_chars.

constexpr int FAST_MAX_POWER = 27;  // 5^27 < 2^63, so m * 5^k < 2^116
constexpr std::array<std::uint64_t, FAST_MAX_POWER + 1> POW5 = [] {
  std::array<std::uint64_t, FAST_MAX_POWER + 1> t{};
  t[0] = 1;
  for (int i = 1; i <= FAST_MAX_POWER; ++i) t[i] = t[i - 1] * 5;
  return t;
}();
// 10^-30 to 10^30, near enough to guess an exponent.
constexpr std::array<double, 61> POW10 = [] {
  std::array<double, 61> t{};
  t[30] = 1.0;
  for (int i = 31; i < 61; ++i) t[i] = t[i - 1] * 10.0;
  for (int i = 29; i >= 0; --i) t[i] = t[i + 1] / 10.0;
  return t;
}();
constexpr std::uint64_t TEN16 = 10000000000000000ull;
constexpr std::uint64_t TEN17 = 100000000000000000ull;

// The 17 significant digits of a positive normal v (digits, from 10^16 to
// 10^17 - 1) and its decimal exponent after rounding; false when v lies
// outside the range worked out here.
bool seventeenDigits(double v, std::uint64_t& digits, int& exponent) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  const int field = static_cast<int>((bits >> 52) & 0x7ff);
  if (field == 0 || field == 0x7ff) return false;
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int e2 = field - 1075;
  // floor(log10 v) is floor(log2 v) * log10(2) rounded down (78913 / 2^18
  // is log10(2) to six digits), or one more; a wrong guess costs a retry.
  int e10 = ((field - 1023) * 78913) >> 18;
  if (e10 >= -30 && e10 < 30 && v >= POW10[static_cast<std::size_t>(e10 + 31)]) ++e10;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int k = 16 - e10;
    if (k < 0 || k > FAST_MAX_POWER) return false;
    const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * POW5[static_cast<std::size_t>(k)];
    const int shift = e2 + k;  // v * 10^k == scaled * 2^shift
    unsigned __int128 whole = 0;
    bool up = false;
    if (shift >= 0) {
      // m >= 2^52, so a shift past 4 gives 10^17 or more: the estimate was low.
      if (shift > 8) {
        ++e10;
        continue;
      }
      whole = scaled << shift;
    } else {
      const int down = -shift;
      if (down >= 127) return false;
      whole = scaled >> down;
      const unsigned __int128 rest = scaled - (whole << down);
      const unsigned __int128 half = static_cast<unsigned __int128>(1) << (down - 1);
      up = rest > half || (rest == half && (whole & 1) != 0);
    }
    if (whole >= TEN17) {
      ++e10;
      continue;
    }
    std::uint64_t q = static_cast<std::uint64_t>(whole);
    if (q < TEN16) {
      --e10;
      continue;
    }
    q += up ? 1 : 0;
    if (q == TEN17) {  // 99999999999999999.5 and up rounds to the next power
      q = TEN16;
      ++e10;
    }
    digits = q;
    exponent = e10;
    return true;
  }
  return false;
}

// The "%.17g" text of a finite, non-zero v from its digits and exponent.
char* generalText(char* p, bool negative, std::uint64_t digits, int exponent) {
  static constexpr char PAIRS[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char d[17];
  // The first digit, then eight pairs.
  std::uint64_t rest = digits % TEN16;
  d[0] = static_cast<char>('0' + digits / TEN16);
  for (int i = 15; i >= 1; i -= 2) {
    const std::size_t pair = static_cast<std::size_t>(rest % 100) * 2;
    d[i] = PAIRS[pair];
    d[i + 1] = PAIRS[pair + 1];
    rest /= 100;
  }
  int used = 17;  // significant digits left once trailing zeros are dropped
  while (used > 1 && d[used - 1] == '0') --used;
  if (negative) *p++ = '-';
  if (exponent < -4 || exponent >= 17) {
    *p++ = d[0];
    if (used > 1) {
      *p++ = '.';
      std::memcpy(p, d + 1, static_cast<std::size_t>(used - 1));
      p += used - 1;
    }
    *p++ = 'e';
    *p++ = exponent < 0 ? '-' : '+';
    const int e = exponent < 0 ? -exponent : exponent;
    if (e >= 100) *p++ = static_cast<char>('0' + e / 100);
    *p++ = static_cast<char>('0' + e / 10 % 10);
    *p++ = static_cast<char>('0' + e % 10);
    return p;
  }
  if (exponent < 0) {
    *p++ = '0';
    *p++ = '.';
    for (int i = -1; i > exponent; --i) *p++ = '0';
    std::memcpy(p, d, static_cast<std::size_t>(used));
    return p + used;
  }
  const int whole = exponent + 1;
  std::memcpy(p, d, static_cast<std::size_t>(whole));
  p += whole;
  if (used > whole) {
    *p++ = '.';
    std::memcpy(p, d + whole, static_cast<std::size_t>(used - whole));
    p += used - whole;
  }
  return p;
}

// Writes v at p in the general form with precision 17 ("%.17g"); returns the
// end. Needs NUMBER_ROOM bytes.
char* doubleText(char* p, double v) {
  // An integral value below 1e17 prints as its digits in the general form;
  // integer formatting gives the same bytes much faster.
  if (v == std::trunc(v) && std::fabs(v) < 1e17) {
    if (v == 0.0) {
      if (std::signbit(v)) *p++ = '-';
      *p++ = '0';
      return p;
    }
    return std::to_chars(p, p + NUMBER_ROOM, static_cast<std::int64_t>(v)).ptr;
  }
  std::uint64_t digits = 0;
  int exponent = 0;
  if (std::isfinite(v) && seventeenDigits(std::fabs(v), digits, exponent)) {
    return generalText(p, std::signbit(v), digits, exponent);
  }
  return std::to_chars(p, p + NUMBER_ROOM, v, std::chars_format::general, 17).ptr;
}

// The values of a double vector after its count: " v1 v2 ...".
std::string valuesText(const std::vector<double>& values) {
  std::string text(values.size() * (NUMBER_ROOM + 1), '\0');
  char* p = text.data();
  for (double v : values) {
    *p++ = ' ';
    p = doubleText(p, v);
  }
  text.resize(static_cast<std::size_t>(p - text.data()));
  return text;
}

}  // namespace

bool isSaveSpace(char c) { return isSpace(c); }

// ---- writer ----

// In memory the buffer starts small and doubles as the text grows.
SaveWriter::SaveWriter() { buf_.resize(4096); }

SaveWriter::SaveWriter(Sink sink) : sink_(std::move(sink)) { buf_.resize(WRITE_CHUNK); }

SaveWriter::SaveWriter(std::ostream& out)
    : SaveWriter(Sink([&out](std::string_view bytes) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
      })) {}

// Every byte of a save passes through room(); only once in many thousand
// values is the buffer full, so flushing or growing it is kept out of line,
// leaving room() a compare on the way to each value.
__attribute__((noinline, cold)) char* SaveWriter::makeRoom(std::size_t n) {
  if (sink_) flush();
  if (used_ + n > buf_.size()) buf_.resize(std::max(buf_.size() * 2, used_ + n));
  return buf_.data() + used_;
}

inline char* SaveWriter::room(std::size_t n) {
  if (used_ + n > buf_.size()) return makeRoom(n);
  return buf_.data() + used_;
}

bool SaveWriter::flush() {
  if (!sink_) return !failed_;
  if (used_ > 0 && !failed_ && !sink_(std::string_view(buf_.data(), used_))) failed_ = true;
  used_ = 0;
  return !failed_;
}

void SaveWriter::put(std::string_view bytes) {
  // Long texts go through in pieces so that a sink's buffer stays bounded.
  while (!bytes.empty()) {
    const std::size_t n = sink_ ? std::min(bytes.size(), WRITE_CHUNK) : bytes.size();
    std::memcpy(room(n), bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
}

void SaveWriter::put(char c) {
  *room(1) = c;
  ++used_;
}

void SaveWriter::putDouble(double v) {
  // The letters of an infinity or a NaN could never be read back, nor could
  // a number beyond the limit.
  if (!std::isfinite(v)) failed_ = true;
  else if (!(std::fabs(v) <= doubleLimit_)) refuseValue();
  char* p = room(NUMBER_ROOM);
  used_ = static_cast<std::size_t>(doubleText(p, v) - buf_.data());
}

void SaveWriter::putInt(int v) {
  char* p = room(NUMBER_ROOM);
  used_ = static_cast<std::size_t>(std::to_chars(p, p + NUMBER_ROOM, v).ptr - buf_.data());
}

void SaveWriter::putCount(std::uint64_t v) {
  char* p = room(NUMBER_ROOM);
  used_ = static_cast<std::size_t>(std::to_chars(p, p + NUMBER_ROOM, v).ptr - buf_.data());
}

void SaveWriter::putU32(std::uint32_t v) { putCount(v); }

void SaveWriter::putToken(std::string_view s) {
  // The reader refuses a longer token; only a text of more than a third of
  // the limit can make one.
  if (s.size() > SAVE_TEXT_LIMIT && savedTokenSize(s) > SAVE_TOKEN_LIMIT) refuseValue();
  escapeInto(s, [this](std::string_view bytes) { put(bytes); });
}

const std::string* SaveWriter::cachedList(const void* payload) const {
  const auto it = listText_.find(payload);
  return it == listText_.end() ? nullptr : &it->second;
}

void SaveWriter::cacheList(const void* payload, std::string text) {
  if (listTextBytes_ + text.size() > LIST_TEXT_BUDGET) return;
  listTextBytes_ += text.size();
  listText_.emplace(payload, std::move(text));
}

// ---- reader ----

SaveReader::SaveReader(std::string_view bytes)
    : data_(bytes.data()), size_(bytes.size()), total_(bytes.size()) {}

SaveReader::SaveReader(Source source, std::uint64_t totalBytes)
    : source_(std::move(source)), total_(totalBytes), sourceDone_(false) {
  // A small file needs no full chunk.
  chunk_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(READ_CHUNK, totalBytes)) + SAVE_TOKEN_LIMIT + 1);
  data_ = chunk_.data();
}

namespace {
std::uint64_t streamBytesLeft(std::istream& in) {
  const std::istream::pos_type here = in.tellg();
  if (here == std::istream::pos_type(-1)) return 0;
  in.seekg(0, std::ios::end);
  const std::istream::pos_type end = in.tellg();
  in.seekg(here);
  if (end == std::istream::pos_type(-1) || end < here) return 0;
  return static_cast<std::uint64_t>(end - here);
}
}  // namespace

SaveReader::SaveReader(std::istream& in)
    : SaveReader(Source([&in](char* p, std::size_t n) -> std::size_t {
                   // A file stream's buffer reports a read error (a folder,
                   // a failing disk) by throwing; here it ends the input.
                   try {
                     return static_cast<std::size_t>(in.rdbuf()->sgetn(p, static_cast<std::streamsize>(n)));
                   } catch (const std::exception&) {
                     return 0;
                   }
                 }),
                 streamBytesLeft(in)) {}

bool SaveReader::refill(std::size_t keep) {
  if (sourceDone_) return false;
  // Move the bytes still wanted to the front, then fill up behind them.
  const std::size_t kept = size_ - keep;
  if (keep > 0) {
    std::memmove(chunk_.data(), chunk_.data() + keep, kept);
    consumed_ += keep;
    pos_ -= keep;
  }
  const std::size_t got = source_(chunk_.data() + kept, chunk_.size() - kept);
  size_ = kept + got;
  // A source that ends early, or runs past the size it announced, ends the input.
  if (got == 0 || consumed_ + size_ >= total_) {
    sourceDone_ = true;
    if (consumed_ + size_ > total_) size_ = static_cast<std::size_t>(total_ - consumed_);
  }
  return got > 0;
}

namespace {
// The first position from `from` on (up to `size`) whose byte is (or, with
// space false, is not) whitespace. Every byte of a file passes here.
std::size_t scanUntil(const char* data, std::size_t from, std::size_t size, bool space) {
  const bool* table = SPACE_TABLE.data();
  const char* p = data + from;
  const char* const end = data + size;
  while (p < end && table[static_cast<unsigned char>(*p)] != space) ++p;
  return static_cast<std::size_t>(p - data);
}
}  // namespace

bool SaveReader::token(std::string_view& out) {
  if (failed_) return false;
  for (;;) {
    pos_ = scanUntil(data_, pos_, size_, false);
    if (pos_ < size_) break;
    if (!refill(pos_)) return fail();
  }
  std::size_t start = pos_;
  for (;;) {
    pos_ = scanUntil(data_, pos_, size_, true);
    if (pos_ - start > SAVE_TOKEN_LIMIT) return fail();
    if (pos_ < size_ || sourceDone_) break;
    const std::size_t before = pos_ - start;
    refill(start);  // the token may go on in the next chunk
    start = 0;
    pos_ = before;
  }
  out = std::string_view(data_ + start, pos_ - start);
  return true;
}

std::string_view SaveReader::ahead(std::size_t want) {
  if (failed_) return {};
  for (;;) {
    pos_ = scanUntil(data_, pos_, size_, false);
    if (pos_ < size_) break;
    if (!refill(pos_)) return {};
  }
  if (source_ && size_ - pos_ < want && !sourceDone_) {
    // The bytes from the next token on go to the front of a window large
    // enough, which is then filled from the source.
    const std::size_t kept = size_ - pos_;
    std::memmove(chunk_.data(), chunk_.data() + pos_, kept);
    consumed_ += pos_;
    pos_ = 0;
    size_ = kept;
    const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(want, total_ - consumed_)) +
                             SAVE_TOKEN_LIMIT + 1;
    if (chunk_.size() < room) {
      chunk_.resize(room);
      data_ = chunk_.data();
    }
    while (!sourceDone_ && size_ < want) {
      const std::size_t got = source_(chunk_.data() + size_, chunk_.size() - size_);
      size_ += got;
      if (got == 0 || consumed_ + size_ >= total_) {
        sourceDone_ = true;
        if (consumed_ + size_ > total_) size_ = static_cast<std::size_t>(total_ - consumed_);
      }
    }
  }
  const std::string_view view(data_ + pos_, std::min(want, size_ - pos_));
  shownAhead_ += view.size();
  return view;
}

bool SaveReader::readDouble(double& v) {
  std::string_view t;
  if (!token(t)) return false;
  const char* end = t.data() + t.size();
  const auto r = std::from_chars(t.data(), end, v, std::chars_format::general);
  // from_chars takes "inf" and "nan"; neither can be read back into a game.
  if (r.ec != std::errc() || r.ptr != end || !(std::fabs(v) <= doubleLimit_)) return fail();
  return true;
}

bool SaveReader::readInt(int& v) {
  std::string_view t;
  return token(t) && (parseWhole(t, v) || fail());
}

bool SaveReader::readU64(std::uint64_t& v) {
  std::string_view t;
  return token(t) && (parseWhole(t, v) || fail());
}

bool SaveReader::readU32(std::uint32_t& v) {
  std::string_view t;
  return token(t) && (parseWhole(t, v) || fail());
}

bool SaveReader::readFlag(bool& v) {
  int i = 0;
  if (!readInt(i)) return false;
  v = i != 0;
  return true;
}

bool SaveReader::readToken(std::string& v) {
  std::string_view t;
  if (!token(t)) return false;
  unescapeInto(v, t);
  // A token with bytes the writer escapes left bare (or "%" that starts no
  // escape) grows when written back: one that would outgrow the limit is a
  // text the game could never save again.
  if (t.size() > SAVE_TEXT_LIMIT && savedTokenSize(v) > SAVE_TOKEN_LIMIT) return fail();
  return true;
}

bool SaveReader::readCount(std::uint64_t& n, std::size_t bytesPerItem) {
  if (!readU64(n)) return false;
  if (n > bytesLeft() / std::max<std::size_t>(bytesPerItem, 1)) return fail();
  return true;
}

// ---- tokens and tags ----

std::string_view savedTextCut(std::string_view text) {
  if (text.size() <= SAVE_TEXT_LIMIT) return text;
  // Back off from a continuation byte to the start of its character (a
  // UTF-8 character is at most four bytes; a longer run is no character).
  std::size_t cut = SAVE_TEXT_LIMIT;
  for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back) --cut;
  if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut = SAVE_TEXT_LIMIT;
  return text.substr(0, cut);
}

std::size_t savedTokenSize(std::string_view text) {
  if (text.empty()) return 1;
  std::size_t size = text.size();
  for (const char c : text) size += needsEscape(c) ? 2 : 0;
  return size;
}

std::string saveToken(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  escapeInto(s, [&out](std::string_view bytes) { out.append(bytes); });
  return out;
}

std::string loadToken(std::string_view token) {
  std::string out;
  unescapeInto(out, token);
  return out;
}

bool expectTag(SaveReader& in, const char* tag) {
  std::string_view t;
  return in.token(t) && (t == std::string_view(tag) || in.fail());
}

std::vector<std::size_t> tagOffsets(std::string_view text, std::string_view tag, std::size_t most) {
  std::vector<std::size_t> offsets;
  if (tag.empty()) return offsets;
  for (std::size_t at = text.find(tag); at != std::string_view::npos && offsets.size() < most;
       at = text.find(tag, at + 1)) {
    const std::size_t end = at + tag.size();
    if ((at == 0 || isSpace(text[at - 1])) && end < text.size() && isSpace(text[end])) offsets.push_back(at);
  }
  return offsets;
}

// ---- composite values ----

void writeResourceList(SaveWriter& out, const std::vector<Resource>& list) {
  out.putCount(list.size());
  for (const Resource& r : list) out.fields(SaveText{r.name}, r.amount);
}

void writeResourceList(SaveWriter& out, const std::vector<Resource>& list, const SaveRange& amount) {
  out.putCount(list.size());
  for (const Resource& r : list) {
    out.fields(SaveText{r.name});
    out.blank();
    out.putRanged(r.amount, amount);
  }
}

bool readResourceList(SaveReader& in, std::vector<Resource>& list, const SaveRange& amount) {
  if (!readResourceList(in, list)) return false;
  for (const Resource& r : list) {
    if (!amount.holds(r.amount)) return in.fail();
  }
  return true;
}

bool readResourceList(SaveReader& in, std::vector<Resource>& list) {
  std::uint64_t n = 0;
  // Each item is at least a name and an amount, each after a separator.
  if (!in.readCount(n, 4)) return false;
  list.clear();
  list.reserve(reservation(n));
  std::string name;
  double amount = 0.0;
  for (std::uint64_t i = 0; i < n; ++i) {
    if (!in.fields(name, amount)) return false;
    list.emplace_back(name, amount);
  }
  return true;
}

void SaveWriter::putTaggedValues(const char* tag, const std::vector<double>& values) {
  put(tag);
  blank();
  putCount(values.size());
  for (double v : values) {
    blank();
    putDouble(v);
  }
}

void writeDoubleVector(SaveWriter& out, const char* tag, const std::vector<double>& values) {
  out.putTaggedValues(tag, values);
  out.endLine();
}

namespace {

// Every value a file holds.
constexpr SaveRange EVERY_VALUE{-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};

}  // namespace

void writeDoubleVector(SaveWriter& out, const char* tag, const std::vector<double>& values, const SaveRange& range) {
  writeDoubleVector(out, tag, values);
  if (!range.holdsAll(values)) out.refuseValue();
}

bool readDoubleVector(SaveReader& in, const char* tag, std::vector<double>& values, const SaveRange& range) {
  return readDoubleVector(in, tag, values) && (range.holdsAll(values) || in.fail());
}

void writeDoubleVector(SaveWriter& out, const char* tag, const SharedDoubles& values) {
  writeDoubleVector(out, tag, values, EVERY_VALUE);
}

void writeDoubleVector(SaveWriter& out, const char* tag, const SharedDoubles& values, const SaveRange& range) {
  const auto& payload = values.payload();
  // A list held by one record only is written straight away.
  if (!payload || payload.use_count() < 2) {
    writeDoubleVector(out, tag, values.values(), range);
    return;
  }
  out.put(tag);
  out.blank();
  out.putCount(values.size());
  if (const std::string* cached = out.cachedList(payload.get())) {
    out.put(*cached);
  } else {
    if (!std::all_of(payload->begin(), payload->end(), [](double v) { return std::isfinite(v); })) {
      out.refuse();
    } else if (!std::all_of(payload->begin(), payload->end(),
                            [&out](double v) { return std::fabs(v) <= out.doubleLimit(); }) ||
               !range.holdsAll(*payload)) {
      // Checked once with its text, which every later record sharing the
      // list takes as it is.
      out.refuseValue();
    }
    std::string text = valuesText(*payload);
    out.put(text);
    out.cacheList(payload.get(), std::move(text));
  }
  out.endLine();
}

namespace {
// Replaces values with count values of the element type, appended as read.
template <class T>
bool readValues(SaveReader& in, std::uint64_t count, std::vector<T>& values) {
  values.clear();
  values.reserve(reservation(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    T v{};
    if (!in.fields(v)) return false;
    values.push_back(v);
  }
  return true;
}
}  // namespace

bool readDoubles(SaveReader& in, std::uint64_t count, std::vector<double>& values) {
  return readValues(in, count, values);
}

bool readDoubleVector(SaveReader& in, const char* tag, std::vector<double>& values) {
  std::uint64_t n = 0;
  return expectTag(in, tag) && in.readCount(n) && readDoubles(in, n, values);
}

void writeIntList(SaveWriter& out, const std::vector<int>& values) {
  out.putCount(values.size());
  for (int v : values) out.fields(v);
}

bool readIntList(SaveReader& in, std::vector<int>& values) {
  std::uint64_t n = 0;
  return in.readCount(n) && readInts(in, n, values);
}

bool readInts(SaveReader& in, std::uint64_t count, std::vector<int>& values) { return readValues(in, count, values); }

// ---- blocks ----

void writeBlock(SaveWriter& out, std::size_t count, std::size_t perLine,
                const std::function<void(std::size_t)>& writeItem) {
  perLine = std::max<std::size_t>(perLine, 1);
  for (std::size_t i = 0; i < count; ++i) {
    writeItem(i);
    out.put((i + 1) % perLine == 0 ? '\n' : ' ');
  }
  if (count % perLine != 0) out.endLine();
}

void writeClockBlock(SaveWriter& out, const std::vector<double>& values) {
  writeBlock(out, values.size(), 16, [&](std::size_t i) { out.putDouble(values[i]); });
}

// ---- signal memory ----

void writeSignalMemoryRecord(SaveWriter& out, int star, const SignalMemoryRecord& r) {
  out.put("SM");
  out.fields(star);
  writeFields(out, savedFields(r));
  out.endLine();
  out.part("signal memory payload");
  writeDoubleVector(out, "SMP", r.prices, saverange::REPORTED_MARKET);
  writeDoubleVector(out, "SMS", r.supplyPressure, saverange::REPORTED_MARKET);
  writeDoubleVector(out, "SMD", r.demandPressure, saverange::REPORTED_MARKET);
}
