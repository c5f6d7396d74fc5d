#pragma once
// The save file's lexical layer, shared by the writer and the reader of the
// save file and by their tests; nothing else includes it.
//
// The file is plain text in the "C" form whatever the locale: numbers go
// through std::to_chars / std::from_chars, doubles as "%.17g" would print
// them (17 significant digits, enough to read back every finite double
// exactly). Values on a line are separated by one blank; the reader only
// counts tokens, so line breaks carry no meaning for it.
//
// The file comes from outside, so the reader treats every byte as hostile:
// every value must be one whole token of its kind, a token longer than
// SAVE_TOKEN_LIMIT fails, a count that the bytes left in the file cannot hold
// fails before anything is sized from it, and no reservation exceeds what the
// remaining bytes can hold. A failure makes the routine return false and
// leaves the reader failed; nothing is thrown. The writer keeps the same
// limit: a text whose token would be longer fails the save, and one the
// reader took in that the writer could not write back again fails the read.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/signals.h"
#include "world/element.h"

// Longest token the reader accepts and the writer writes, in bytes.
inline constexpr std::size_t SAVE_TOKEN_LIMIT = 4096;
// Longest text that fits a token however many of its bytes are escaped (an
// escape takes three bytes). The texts the game composes for the player (the
// status line, news, journal lines, a hull's status, the names of colonies
// and hulls, made from the names of stars and powers) are written cut to it,
// whole UTF-8 characters kept, so that no text the game makes keeps it from
// saving.
inline constexpr std::size_t SAVE_TEXT_LIMIT = SAVE_TOKEN_LIMIT / 3;
// The text as written when it is one the game composed: at most
// SAVE_TEXT_LIMIT bytes, cut before a UTF-8 character that would not fit.
std::string_view savedTextCut(std::string_view text);
// Bytes of the token saveToken makes of the text.
std::size_t savedTokenSize(std::string_view text);

// A string value to be written escaped (the token kind).
struct SaveText {
  std::string_view text;
};

// A text the game composed for the player, kept in the file as a token:
// written cut as savedTextCut cuts it, read back as any token.
template <class S>
struct SavedComposed {
  S& text;
};
template <class T>
inline constexpr bool isSavedComposed = false;
template <class S>
inline constexpr bool isSavedComposed<SavedComposed<S>> = true;

// An enumeration, or an int used as one, kept in the file as an int. Read
// back, a value outside lo..hi becomes the fallback; the writer writes the
// value as held, or brings it into range the same way when the row's writer
// does (clampWritten).
template <class E>
struct SavedKind {
  E& value;
  int lo, hi, fallback;
  bool clampWritten;
  int clamped(int v) const { return v < lo || v > hi ? fallback : v; }
  int written() const { return clampWritten ? clamped(static_cast<int>(value)) : static_cast<int>(value); }
  void set(int v) const { value = static_cast<std::remove_const_t<E>>(clamped(v)); }
};
template <class T>
inline constexpr bool isSavedKind = false;
template <class E>
inline constexpr bool isSavedKind<SavedKind<E>> = true;

// The range a saved number is kept in: lo to hi. A quantity that is never
// negative (a wallet, a hold) may carry a rounding residue just below its
// floor of 0; with a residue allowance, a value above -residue and below 0 is
// taken as it is, never refused (a load must give back the game that was
// saved, residue and all, so that it goes on exactly as that game would).
// A value outside fails the writer and the read alike, so the game never
// writes what it would refuse to read.
struct SaveRange {
  double lo, hi;
  double residue = 0.0;
  bool holds(double v) const { return (v >= lo && v <= hi) || (lo == 0.0 && v < 0.0 && v > -residue); }
  // Whether it holds every value of a list of doubles.
  template <class Values>
  bool holdsAll(const Values& values) const {
    return std::all_of(std::begin(values), std::end(values), [this](double v) { return holds(v); });
  }
  // A whole number is compared as one: a count of 64 bits may lie between
  // two doubles (long double holds every such count exactly).
  template <class N>
  bool holdsNumber(N v) const {
    if constexpr (std::is_integral_v<N>) {
      const auto x = static_cast<long double>(v);
      return x >= static_cast<long double>(lo) && x <= static_cast<long double>(hi);
    } else {
      return holds(v);
    }
  }
};
// A residue of rounding, as money and holds may carry after long play.
inline constexpr double SAVE_RESIDUE = 1e-6;

// A number, double or int, that is kept in a range (see SaveRange). Money
// (a wallet, a treasury, a budget, a sum in flight) is a ranged number of its
// own kind: the tick's money wall holds every such field of the saved rows
// to its range.
template <class T, bool Money = false>
struct SavedRanged {
  T& value;
  SaveRange range;
};
template <class T>
inline constexpr bool isSavedRanged = false;
template <class T, bool Money>
inline constexpr bool isSavedRanged<SavedRanged<T, Money>> = true;
template <class T>
inline constexpr bool isSavedMoney = false;
template <class T>
inline constexpr bool isSavedMoney<SavedRanged<T, true>> = true;

// A list of doubles that a row keeps on a line of its own after its fields:
// the tag, the count and the values (a market's prices, for one), each kept
// in the line's range. Written as a field it begins that line; the reader,
// which reads tokens, takes it as readDoubleVector does.
template <class V>
struct SavedLine {
  const char* tag;
  V& values;
  SaveRange range;
  bool held() const { return range.holdsAll(values); }
};
template <class T>
inline constexpr bool isSavedLine = false;
template <class V>
inline constexpr bool isSavedLine<SavedLine<V>> = true;

// Whether a byte separates values in a save file: the six whitespace bytes
// of the "C" locale.
bool isSaveSpace(char c);

// The lists that are field kinds of their own (see below).
class SaveWriter;
class SaveReader;
void writeResourceList(SaveWriter& out, const std::vector<Resource>& list);
bool readResourceList(SaveReader& in, std::vector<Resource>& list);
void writeResourceList(SaveWriter& out, const std::vector<Resource>& list, const SaveRange& amount);
bool readResourceList(SaveReader& in, std::vector<Resource>& list, const SaveRange& amount);
bool readDoubleVector(SaveReader& in, const char* tag, std::vector<double>& values);
void writeIntList(SaveWriter& out, const std::vector<int>& values);
bool readIntList(SaveReader& in, std::vector<int>& values);

// Buffered writer of save-file text. Bytes go to a sink in large chunks; with
// no sink the whole text stays in memory (text()). Once the sink refuses a
// chunk the writer is failed and drops everything after it.
class SaveWriter {
 public:
  // Takes the next chunk; returns false when it could not be stored.
  using Sink = std::function<bool(std::string_view)>;

  SaveWriter();                             // keeps the text in memory
  explicit SaveWriter(Sink sink);
  explicit SaveWriter(std::ostream& out);   // writes through the stream's buffer
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // Bytes as given: tags, blanks, line feeds.
  void put(std::string_view bytes);
  void put(char c);
  void blank() { put(' '); }
  void endLine() { put('\n'); }

  // The value kinds.
  void putDouble(double v);      // general form, precision 17; fails the writer when not finite or beyond the limit
  void putInt(int v);            // signed 32-bit decimal
  void putCount(std::uint64_t v);  // counts and u64 values
  void putU32(std::uint32_t v);
  void putFlag(bool v) { put(v ? '1' : '0'); }
  void putToken(std::string_view s);  // escaped, see saveToken; fails the writer beyond SAVE_TOKEN_LIMIT

  // A blank, then the value, for each argument in order; the kind follows
  // the type: double, int, uint64_t (count or u64), uint32_t, bool (flag),
  // SaveText and std::string (token), a SavedComposed (a token, cut), a
  // SavedKind (int), a resource list
  // (writeResourceList) and an int list (writeIntList). Any other type is a
  // compile error, so an enum or a size_t must be converted by the caller on
  // purpose. A SavedLine takes no blank: it begins a line of its own.
  template <class... Values>
  void fields(const Values&... values) {
    (putField(values), ...);
  }
  // One value of those kinds, with no blank before it.
  template <class T>
  void value(const T& v) {
    if constexpr (std::is_same_v<T, double>) putDouble(v);
    else if constexpr (std::is_same_v<T, bool>) putFlag(v);
    else if constexpr (std::is_same_v<T, int>) putInt(v);
    else if constexpr (std::is_same_v<T, std::uint64_t>) putCount(v);
    else if constexpr (std::is_same_v<T, std::uint32_t>) putU32(v);
    else if constexpr (std::is_same_v<T, SaveText>) putToken(v.text);
    else if constexpr (std::is_same_v<T, std::string>) putToken(v);
    else if constexpr (isSavedComposed<T>) putToken(savedTextCut(v.text));
    else if constexpr (isSavedKind<T>) putInt(v.written());
    else if constexpr (isSavedRanged<T>) putRanged(v.value, v.range);
    else if constexpr (std::is_same_v<T, std::vector<Resource>>) writeResourceList(*this, v);
    else if constexpr (std::is_same_v<T, std::vector<int>>) writeIntList(*this, v);
    else static_assert(sizeof(T) == 0, "no save-file kind for this type");
  }
  // The tag, a blank, the count and each value after a blank; no line feed.
  void putTaggedValues(const char* tag, const std::vector<double>& values);

  // Hands everything buffered to the sink (in memory: nothing to do).
  bool flush();
  // Empties an in-memory writer for the next text, keeping its buffer (and
  // clears a failure; the list cache stays).
  void clear() {
    used_ = 0;
    failed_ = false;
    failedPart_ = nullptr;
  }
  // A number held in a range: written as the range keeps it (a residue as
  // 0); one outside the range fails the writer with the part being written.
  template <class N>
  void putRanged(N v, const SaveRange& range) {
    // A value that is no number fails in putDouble, as it always has.
    if (std::isfinite(static_cast<double>(v)) && !range.holdsNumber(v)) refuseValue();
    value(v);
  }

  // From now on a double of a larger magnitude fails the writer, as the
  // reader with the same limit would refuse it (no limit at first).
  void limitDoubles(double magnitude) { doubleLimit_ = magnitude; }
  double doubleLimit() const { return doubleLimit_; }
  // The part of the file now written (a row or a line, as a load failure
  // names it): a value that cannot be written is reported with it.
  void part(const char* name) { part_ = name; }

  // False once a chunk was refused or a value could not be written.
  bool good() const { return !failed_; }
  // Fails the writer: the text could not be read back.
  void refuse() { failed_ = true; }
  // Fails the writer with the part now written: a value outside its range.
  void refuseValue() { refuse(part_); }
  // Fails the writer naming a part, unless it failed already.
  void refuse(const char* part) {
    if (!failed_) failedPart_ = part;
    failed_ = true;
  }
  // The part whose value made the writer fail first, or null when the first
  // failure was no such value (a refused chunk, a value that is no number).
  const char* failedPart() const { return failed_ ? failedPart_ : nullptr; }
  // The text written so far (in-memory writer only; otherwise what is still
  // buffered).
  std::string_view text() const { return {buf_.data(), used_}; }

  // The formatted text (" v1 v2 ...") of a shared list already written by
  // this writer, or null. Lists shared by many records are formatted once;
  // the text is keyed by the list's storage, so one writer serves one save
  // of a game that does not change meanwhile.
  const std::string* cachedList(const void* payload) const;
  void cacheList(const void* payload, std::string text);

 private:
  template <class T>
  void putField(const T& v) {
    if constexpr (isSavedLine<T>) {
      endLine();
      putTaggedValues(v.tag, v.values);
      if (!v.held()) refuseValue();
    } else {
      blank();
      value(v);
    }
  }
  // Makes room for n more bytes, flushing or growing the buffer (makeRoom,
  // when it is full).
  char* room(std::size_t n);
  char* makeRoom(std::size_t n);

  Sink sink_;
  std::vector<char> buf_;
  std::size_t used_ = 0;
  bool failed_ = false;
  double doubleLimit_ = std::numeric_limits<double>::max();
  const char* part_ = nullptr;
  const char* failedPart_ = nullptr;
  std::unordered_map<const void*, std::string> listText_;
  std::size_t listTextBytes_ = 0;
};

// Reader of save-file tokens over a memory buffer or a source read in chunks.
// The total size is known up front, so the reader always knows how many bytes
// are left and can refuse a count before sizing anything from it.
class SaveReader {
 public:
  // Fills up to n bytes at the pointer; returns how many were stored (0 at
  // the end or on an error).
  using Source = std::function<std::size_t(char*, std::size_t)>;

  // Reads the bytes in place: they must outlive the reader.
  explicit SaveReader(std::string_view bytes);
  explicit SaveReader(const char* text) : SaveReader(std::string_view(text)) {}
  SaveReader(std::string&&) = delete;  // would read a destroyed temporary
  SaveReader(Source source, std::uint64_t totalBytes);
  // Reads the rest of the stream, from its current position to its end (a
  // stream that cannot tell its end reads as empty).
  explicit SaveReader(std::istream& in);
  SaveReader(const SaveReader&) = delete;
  SaveReader& operator=(const SaveReader&) = delete;

  // The next whitespace-separated token (valid until the next read); false
  // at the end of the input or for a token longer than SAVE_TOKEN_LIMIT.
  bool token(std::string_view& out);

  // The value kinds; each reads exactly one token and fails unless the whole
  // token is a value of the kind.
  bool readDouble(double& v);  // finite decimal within the limit; no inf, nan, hex or overflow
  bool readInt(int& v);        // 32-bit, optional minus sign
  bool readU64(std::uint64_t& v);  // no sign
  bool readU32(std::uint32_t& v);  // no sign
  bool readFlag(bool& v);      // an int; any non-zero value sets it
  bool readToken(std::string& v);  // unescaped, see loadToken; fails for a text too long to write back
  // A count of items that each take at least bytesPerItem bytes of what is
  // left (a separator and a character for a plain value): a count the rest
  // of the file cannot hold fails.
  bool readCount(std::uint64_t& n, std::size_t bytesPerItem = 2);

  // Reads one value per argument, in order, by the argument's type (as
  // SaveWriter::fields; a std::string is read as a token). Stops at the
  // first failure.
  template <class... Values>
  bool fields(Values&... values) {
    return (readField(values) && ...);
  }

  // The input ahead, from the next token on (whitespace before it is
  // skipped): up to `want` bytes, fewer at the end of the input. The view
  // lasts until the next read; the window grows to hold it. Empty at the
  // end or once failed.
  std::string_view ahead(std::size_t want);
  // Consumes n bytes of what ahead() returned, as reading them would.
  void skip(std::size_t n) { pos_ += std::min(n, size_ - pos_); }
  // Bytes ahead() has returned so far, all calls together: what callers
  // that scan the view have looked at (a load looks at each byte about once).
  std::uint64_t bytesShownAhead() const { return shownAhead_; }

  // From now on a double of a larger magnitude fails its read, as a value
  // that is not a number does (no limit at first).
  void limitDoubles(double magnitude) { doubleLimit_ = magnitude; }
  double doubleLimit() const { return doubleLimit_; }

  // Bytes of the input not yet consumed.
  std::uint64_t bytesLeft() const { return total_ - (consumed_ + pos_); }
  bool failed() const { return failed_; }
  // Marks the reader failed and returns false, for checks made by callers.
  bool fail() {
    failed_ = true;
    return false;
  }

 private:
  template <class T>
  bool readField(T& v) {
    if constexpr (std::is_same_v<T, double>) return readDouble(v);
    else if constexpr (std::is_same_v<T, bool>) return readFlag(v);
    else if constexpr (std::is_same_v<T, int>) return readInt(v);
    else if constexpr (std::is_same_v<T, std::uint64_t>) return readU64(v);
    else if constexpr (std::is_same_v<T, std::uint32_t>) return readU32(v);
    else if constexpr (std::is_same_v<T, std::string>) return readToken(v);
    else if constexpr (isSavedComposed<std::remove_const_t<T>>) return readToken(v.text);
    else if constexpr (isSavedKind<std::remove_const_t<T>>) return readKind(v);
    else if constexpr (isSavedRanged<std::remove_const_t<T>>) return readRanged(v);
    else if constexpr (std::is_same_v<T, std::vector<Resource>>) return readResourceList(*this, v);
    else if constexpr (std::is_same_v<T, std::vector<int>>) return readIntList(*this, v);
    else if constexpr (isSavedLine<std::remove_const_t<T>>) {
      return readDoubleVector(*this, v.tag, v.values) && (v.held() || fail());
    }
    else static_assert(sizeof(T) == 0, "no save-file kind for this type");
  }
  template <class E>
  bool readKind(const SavedKind<E>& kind) {
    int v = 0;
    if (!readInt(v)) return false;
    kind.set(v);
    return true;
  }
  template <class N, bool Money>
  bool readRanged(const SavedRanged<N, Money>& ranged) {
    N v{};
    if (!readField(v) || !ranged.range.holdsNumber(v)) return fail();
    ranged.value = v;
    return true;
  }
  // Brings more of the source into the window, keeping bytes from keep on.
  bool refill(std::size_t keep);

  Source source_;
  std::vector<char> chunk_;
  const char* data_ = nullptr;  // the window: the whole buffer, or the chunk
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  std::uint64_t consumed_ = 0;  // bytes before the window
  std::uint64_t total_ = 0;
  bool sourceDone_ = true;
  bool failed_ = false;
  double doubleLimit_ = std::numeric_limits<double>::max();
  std::uint64_t shownAhead_ = 0;
};

// A record's fields as its field list gives them (game/save_fields.h): each
// after a blank, and read back in the same order. Writer and reader may take
// a part of the list, fields First to Last - 1: where a row's later fields
// fail with a message of their own or come only with a newer version, or a
// row leaves out what its place in the file already says.
template <std::size_t First = 0, std::size_t Last = std::numeric_limits<std::size_t>::max(), class... Fields>
void writeFields(SaveWriter& out, const std::tuple<Fields...>& fields) {
  constexpr std::size_t end = std::min(Last, sizeof...(Fields));
  static_assert(First <= end, "no such fields in the list");
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    out.fields(std::get<First + I>(fields)...);
  }(std::make_index_sequence<end - First>{});
}
template <std::size_t First = 0, std::size_t Last = std::numeric_limits<std::size_t>::max(), class... Fields>
bool readFields(SaveReader& in, const std::tuple<Fields...>& fields) {
  constexpr std::size_t end = std::min(Last, sizeof...(Fields));
  static_assert(First <= end, "no such fields in the list");
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return in.fields(std::get<First + I>(fields)...);
  }(std::make_index_sequence<end - First>{});
}

// Escapes a string into one token: "" is "%", and "%" and every control byte
// (0x00-0x1F, the six C-locale whitespace bytes among them, and 0x7F) become
// "%" and two upper-case hex digits. Every other byte, UTF-8 included, is
// kept as it is.
std::string saveToken(std::string_view s);
// Undoes saveToken; a "%" without two hex digits after it is kept as it is.
std::string loadToken(std::string_view token);
// Reads one token; true when it is exactly the tag.
bool expectTag(SaveReader& in, const char* tag);
// Where the tokens that are exactly the tag begin in a text that begins at a
// token's start, in order, at most `most` of them. A token is bounded by
// whitespace of any kind; one that the text's end cuts off does not count.
std::vector<std::size_t> tagOffsets(std::string_view text, std::string_view tag, std::size_t most);

// The count, then a blank, token name, blank and amount per item; no line feed.
void writeResourceList(SaveWriter& out, const std::vector<Resource>& list);
bool readResourceList(SaveReader& in, std::vector<Resource>& list);
// The same, each amount kept in the range (see SaveRange).
void writeResourceList(SaveWriter& out, const std::vector<Resource>& list, const SaveRange& amount);
bool readResourceList(SaveReader& in, std::vector<Resource>& list, const SaveRange& amount);

// A line of its own: the tag, the count and the values, then a line feed.
void writeDoubleVector(SaveWriter& out, const char* tag, const std::vector<double>& values);
// Same text; a list shared between records is formatted once per writer.
void writeDoubleVector(SaveWriter& out, const char* tag, const SharedDoubles& values);
bool readDoubleVector(SaveReader& in, const char* tag, std::vector<double>& values);
// The same, each value kept in the range: one outside fails the writer with
// the part being written, and the read.
void writeDoubleVector(SaveWriter& out, const char* tag, const std::vector<double>& values, const SaveRange& range);
void writeDoubleVector(SaveWriter& out, const char* tag, const SharedDoubles& values, const SaveRange& range);
bool readDoubleVector(SaveReader& in, const char* tag, std::vector<double>& values, const SaveRange& range);

// The count, then a blank and an int per value; no line feed.
void writeIntList(SaveWriter& out, const std::vector<int>& values);
bool readIntList(SaveReader& in, std::vector<int>& values);
// Reads count ints (a list's values, its count read already).
bool readInts(SaveReader& in, std::uint64_t count, std::vector<int>& values);

// A block of count items, each followed by a blank, except that every
// perLine-th is followed by a line feed; a partial last line gets one more
// line feed. writeItem(i) writes item i. Nothing at all for no items.
void writeBlock(SaveWriter& out, std::size_t count, std::size_t perLine,
                const std::function<void(std::size_t)>& writeItem);
// The clock blocks: 16 doubles a line.
void writeClockBlock(SaveWriter& out, const std::vector<double>& values);
// An item of a block: the values of a field list (or of any tuple or array)
// separated by blanks, with none before the first.
template <class Values>
void writeBlockItem(SaveWriter& out, const Values& values) {
  std::apply(
      [&out](const auto& first, const auto&... rest) {
        out.value(first);
        out.fields(rest...);
      },
      values);
}
// The market-state block: each market's values (valuesOf(i), a field list or
// an array) as one item, eight markets a line.
template <class ValuesOf>
void writeMarketStateBlock(SaveWriter& out, std::size_t count, const ValuesOf& valuesOf) {
  writeBlock(out, count, 8, [&](std::size_t i) { writeBlockItem(out, valuesOf(i)); });
}
// Reads count doubles (a block's values, however they are broken into lines);
// count must already have passed readCount.
bool readDoubles(SaveReader& in, std::uint64_t count, std::vector<double>& values);

// One SM row (the star whose memory holds the record, then the record) and its
// SMP, SMS and SMD vectors. The signal type is written as 0 when it is outside
// 0 to 5; every other value as held.
void writeSignalMemoryRecord(SaveWriter& out, int star, const SignalMemoryRecord& record);
