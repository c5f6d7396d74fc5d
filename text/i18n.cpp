// The translator: dictionaries, proper nouns, the per-thread cache and the
// word-by-word phrase translation.
#include "text/i18n.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace I18N {
namespace {

// Hash maps keyed by std::string that can also be searched with a
// string_view, so phrases are looked up as slices of one upper-cased copy of
// the text instead of being copied out one by one.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using Dict = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;
using NameSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;
// The three forms of a noun said after a count, by upper-cased key.
struct Forms {
  std::string one, few, many;
};
using FormsDict = std::unordered_map<std::string, Forms, TextHash, std::equal_to<>>;
// A line with name slots: the key's pieces between the slots, upper-cased,
// and the value's pieces between its slots.
struct NamedLine {
  std::vector<std::string> keyPieces;
  std::vector<std::string> valuePieces;
};
// For a word that begins keys, the most words of any key it begins, per
// dictionary.
struct LeadCounts {
  std::uint64_t words = 0;
  std::uint64_t messages = 0;
  std::uint64_t proper = 0;
};
using LeadIndex = std::unordered_map<std::string, LeadCounts, TextHash, std::equal_to<>>;

// A cache larger than either bound is emptied whole before the next lookup.
constexpr std::size_t kMemoLimit = 8192;
constexpr std::size_t kMemoByteLimit = std::size_t{4} << 20;
// A text this long is far beyond any line the interface shows: it is
// translated afresh every time rather than cached.
constexpr std::size_t kMemoLongestText = 4096;
// A proper noun of more words is never registered: game names are a few
// words, and the phrase search tries at most this many words per position.
constexpr std::uint64_t kMaxProperNounWords = 32;

struct Dictionaries {
  Dict exact;     // whole sentences
  Dict words;     // words and phrases (WORDS, then ADDED_WORDS)
  Dict proper;    // star names registered while the game runs
  // The keys of WORDS alone: the vocabulary star names avoid and proper
  // nouns may not take. A word of ADDED_WORDS is in `words` but not here.
  NameSet vocabulary;
  // The message table's words and phrases: looked up like `words` but
  // after the proper nouns, and not part of the vocabulary star names avoid,
  // so a row added there never renames a star of any world.
  Dict messages;
  // Lines that keep names in place, and the forms of nouns after a count.
  std::vector<NamedLine> namedLines;
  FormsDict counted;
  // Names written exactly so (case and all), never read as the interface
  // word they spell in another case: "In", "At" and "No" are element
  // symbols, not "in", "at" and "NO".
  NameSet exactNames;
  // The largest number of words in any key of `words`, `messages` or
  // `proper` seen so far; never lowered, not even when the proper nouns are
  // cleared.
  std::uint64_t maxPhraseWords = 1;
  // For each word that begins a key, the most words of any key it begins:
  // a phrase can only match a key that starts with the phrase's first word
  // and has as many words, so at most words the text's word begins no
  // dictionary is searched at all. tableStarts (the word and message
  // tables, one look-up for both) is fixed once built; properStarts is
  // emptied with the proper nouns.
  LeadIndex tableStarts;
  LeadIndex properStarts;
  bool built = false;
};

// Guards every member of Dictionaries, including their one-time building.
std::mutex& dictMutex() {
  static std::mutex m;
  return m;
}

Dictionaries& dictionaries() {
  static Dictionaries d;
  return d;
}

// Incremented (under dictMutex) whenever the proper nouns change; read
// without the lock by every Russian translation.
std::atomic<std::uint32_t> gRegistryGeneration{0};

struct Memo {
  Dict map;                     // exact text handed in -> its translation
  std::size_t bytes = 0;        // bytes of the texts and translations held
  std::uint32_t generation = 0;  // registry generation the entries belong to
};

Memo& threadMemo() {
  thread_local Memo memo;
  return memo;
}

inline bool isWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
  return out;
}

std::uint64_t countWords(std::string_view s) {
  std::uint64_t n = 0;
  bool inWord = false;
  for (unsigned char c : s) {
    const bool w = isWordByte(c);
    if (w && !inWord) ++n;
    inWord = w;
  }
  return n;
}

struct WordSpan {
  std::size_t start;
  std::size_t end;  // one past the last byte
};

void splitWords(std::string_view s, std::vector<WordSpan>& out) {
  out.clear();
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    if (!isWordByte(static_cast<unsigned char>(s[i]))) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < n && isWordByte(static_cast<unsigned char>(s[i]))) ++i;
    out.push_back({start, i});
  }
}

// Records that `key` (upper-cased) begins with its first word and has
// `wordCount` words. A key that does not begin with a word byte can only be
// matched as a whole text, never as a phrase, and is left out.
void indexLead(LeadIndex& index, std::uint64_t LeadCounts::*dictionary, std::string_view key,
               std::uint64_t wordCount) {
  if (key.empty() || !isWordByte(static_cast<unsigned char>(key[0]))) return;
  std::size_t end = 0;
  while (end < key.size() && isWordByte(static_cast<unsigned char>(key[end]))) ++end;
  std::uint64_t& most = index[std::string(key.substr(0, end))].*dictionary;
  most = std::max(most, wordCount);
}

LeadCounts leadCounts(const LeadIndex& index, std::string_view word) {
  const auto it = index.find(word);
  return it == index.end() ? LeadCounts{} : it->second;
}

// Adds a table of words and phrases to a dictionary and its lead index, a
// later row overwriting an earlier one with the same key.
void addPhrases(Dictionaries& d, Dict& dict, std::uint64_t LeadCounts::*lead, const DictPair* pairs, int count) {
  for (int i = 0; i < count; ++i) {
    const DictPair& p = pairs[i];
    if (p.en == nullptr || p.ru == nullptr) continue;
    std::string key = upperAscii(p.en);
    const std::uint64_t wordCount = countWords(key);
    d.maxPhraseWords = std::max(d.maxPhraseWords, wordCount);
    indexLead(d.tableStarts, lead, key, wordCount);
    dict.insert_or_assign(std::move(key), std::string(p.ru));
  }
}

// A text cut at each "%s": the pieces before, between and after the slots.
std::vector<std::string> splitAtSlots(const std::string& text) {
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
      pieces.emplace_back();
      ++i;
    } else {
      pieces.back().push_back(text[i]);
    }
  }
  return pieces;
}

// Fills the sentence, word and message dictionaries and the tables of named
// lines and counted nouns once. Called with dictMutex held.
Dictionaries& buildDicts() {
  Dictionaries& d = dictionaries();
  if (d.built) return d;
  d.built = true;
  d.exact.reserve(EXACT_PAIR_COUNT);
  for (int i = 0; i < EXACT_PAIR_COUNT; ++i) {
    const DictPair& p = EXACT[i];
    if (p.en == nullptr || p.ru == nullptr) continue;
    d.exact.insert_or_assign(upperAscii(p.en), std::string(p.ru));
  }
  d.words.reserve(static_cast<std::size_t>(WORDS_PAIR_COUNT + ADDED_WORDS_PAIR_COUNT));
  addPhrases(d, d.words, &LeadCounts::words, WORDS, WORDS_PAIR_COUNT);
  addPhrases(d, d.words, &LeadCounts::words, ADDED_WORDS, ADDED_WORDS_PAIR_COUNT);
  d.vocabulary.reserve(WORDS_PAIR_COUNT);
  for (int i = 0; i < WORDS_PAIR_COUNT; ++i) {
    if (WORDS[i].en != nullptr) d.vocabulary.insert(upperAscii(WORDS[i].en));
  }
  d.messages.reserve(static_cast<std::size_t>(MESSAGES_PAIR_COUNT));
  addPhrases(d, d.messages, &LeadCounts::messages, MESSAGES, MESSAGES_PAIR_COUNT);
  for (int i = 0; i < NAMED_LINES_COUNT; ++i) {
    const DictPair& p = NAMED_LINES[i];
    if (p.en == nullptr || p.ru == nullptr) continue;
    std::vector<std::string> key = splitAtSlots(p.en);
    for (std::string& piece : key) piece = upperAscii(piece);
    d.namedLines.push_back({std::move(key), splitAtSlots(p.ru)});
    if (d.namedLines.back().keyPieces.size() != d.namedLines.back().valuePieces.size()) d.namedLines.pop_back();
  }
  for (int i = 0; i < COUNTED_COUNT; ++i) {
    const CountedForms& f = COUNTED[i];
    if (f.en == nullptr || f.one == nullptr || f.few == nullptr || f.many == nullptr) continue;
    d.counted.insert_or_assign(upperAscii(f.en), Forms{f.one, f.few, f.many});
  }
  return d;
}

const std::string* findKey(const Dict& dict, std::string_view key) {
  const auto it = dict.find(key);
  return it == dict.end() ? nullptr : &it->second;
}

bool isDigitByte(char c) { return c >= '0' && c <= '9'; }

// The form of a noun that starts at `start` of the text, by the number
// written one blank before it: One, Few or Many, or None when no number
// stands there. A number with a decimal point takes Few (Russian says a
// fraction in the genitive singular: "2.5 ПАРТИИ"); a number that ends a
// longer word ("X3") is no count.
enum class CountForm { None, One, Few, Many };
CountForm countBefore(std::string_view text, std::size_t start) {
  if (start < 2 || text[start - 1] != ' ') return CountForm::None;
  const std::size_t end = start - 1;
  std::size_t b = end;
  bool fraction = false;
  while (b > 0) {
    const char c = text[b - 1];
    if (isDigitByte(c)) {
      --b;
    } else if (c == '.' && !fraction && b < end && b >= 2 && isDigitByte(text[b - 2])) {
      fraction = true;
      --b;
    } else {
      break;
    }
  }
  if (b == end) return CountForm::None;
  if (b > 0 && (isWordByte(static_cast<unsigned char>(text[b - 1])) || text[b - 1] == '.')) return CountForm::None;
  if (fraction) return CountForm::Few;
  const int last = text[end - 1] - '0';
  const int tens = end - b >= 2 ? text[end - 2] - '0' : 0;
  if (tens == 1) return CountForm::Many;
  if (last == 1) return CountForm::One;
  return last >= 2 && last <= 4 ? CountForm::Few : CountForm::Many;
}

// The value a phrase found at `start` takes: for a noun said after a count,
// the form that agrees with the count.
const std::string* agreeingValue(const Dictionaries& d, std::string_view key, const std::string* value,
                                 std::string_view text, std::size_t start) {
  if (d.counted.empty()) return value;
  const auto it = d.counted.find(key);
  if (it == d.counted.end()) return value;
  switch (countBefore(text, start)) {
    case CountForm::One:
      return &it->second.one;
    case CountForm::Few:
      return &it->second.few;
    case CountForm::Many:
      return &it->second.many;
    case CountForm::None:
      break;
  }
  return value;
}

// True when the text goes on at `end` with "-" and a digit: the words before
// are a star's name, which always ends in "-" and the star's index.
bool namesAStar(std::string_view text, std::size_t end) {
  return end + 1 < text.size() && text[end] == '-' && isDigitByte(text[end + 1]);
}

// Word-by-word translation, longest phrase first at each word; at one
// length the word table wins over the proper nouns and both over the message
// table, except where the phrase names a star ("Lot-8124"): there a
// registered proper noun comes first, since the words a name may spell
// include every word added to the word table after the names were drawn. A
// proper noun takes no count form. A word written exactly as a registered
// name is never translated on its own (a phrase it begins still is).
// `upper` is upperAscii(text). Called with dictMutex held.
std::string translatePhrases(const Dictionaries& d, const std::string& text, const std::string& upper) {
  if (text.empty()) return {};
  thread_local std::vector<WordSpan> words;
  splitWords(text, words);
  if (words.empty()) return text;

  std::string out;
  out.reserve(text.size() + text.size() / 2);
  const std::size_t wordCount = words.size();
  std::size_t p = 0;
  std::size_t i = 0;
  while (i < wordCount) {
    out.append(text, p, words[i].start - p);
    // The longest phrase worth trying here: no more words than the longest
    // key that begins with this word, in any dictionary.
    const std::string_view lead(upper.data() + words[i].start, words[i].end - words[i].start);
    const LeadCounts tables = leadCounts(d.tableStarts, lead);
    const std::uint64_t wordMost = tables.words;
    const std::uint64_t messageMost = tables.messages;
    const std::uint64_t properMost = d.properStarts.empty() ? 0 : leadCounts(d.properStarts, lead).proper;
    const std::size_t longest = static_cast<std::size_t>(std::min<std::uint64_t>(
        {d.maxPhraseWords, wordCount - i, std::max({wordMost, messageMost, properMost})}));
    const bool name =
        !d.exactNames.empty() &&
        d.exactNames.find(std::string_view(text.data() + words[i].start, words[i].end - words[i].start)) !=
            d.exactNames.end();
    bool hit = false;
    for (std::size_t n = longest; n > (name ? 1 : 0); --n) {
      const std::size_t start = words[i].start;
      const std::size_t end = words[i + n - 1].end;
      const std::string_view key(upper.data() + start, end - start);
      const bool star = n <= properMost && namesAStar(text, end);
      const std::string* value = star ? findKey(d.proper, key) : nullptr;
      bool proper = value != nullptr;
      if (value == nullptr && n <= wordMost) value = findKey(d.words, key);
      if (value == nullptr && !star && n <= properMost) {
        value = findKey(d.proper, key);
        proper = value != nullptr;
      }
      if (value == nullptr && n <= messageMost) value = findKey(d.messages, key);
      if (value != nullptr) {
        out += proper ? *value : *agreeingValue(d, key, value, text, start);
        p = end;
        i += n;
        hit = true;
        break;
      }
    }
    if (!hit) {
      out.append(text, words[i].start, words[i].end - words[i].start);
      p = words[i].end;
      ++i;
    }
  }
  out.append(text, p, std::string::npos);
  return out;
}

std::string translateLocked(const Dictionaries& d, const std::string& text);

bool isBlankByte(char c) { return static_cast<unsigned char>(c) <= 32; }

// The text read as one of the named lines, its names each translated as a
// text of its own and set where the Russian line wants them; false when no
// line fits the whole text. Called with dictMutex held.
bool translateNamed(const Dictionaries& d, const std::string& text, const std::string& upper, std::string& out) {
  std::vector<std::string_view> names;
  for (const NamedLine& line : d.namedLines) {
    const std::vector<std::string>& key = line.keyPieces;
    if (upper.compare(0, key[0].size(), key[0]) != 0) continue;
    std::size_t at = key[0].size();
    names.clear();
    bool fits = true;
    for (std::size_t k = 1; k < key.size() && fits; ++k) {
      const std::size_t from = at;
      while (at < text.size() && !isBlankByte(text[at])) ++at;
      names.emplace_back(text.data() + from, at - from);
      fits = at > from && upper.compare(at, key[k].size(), key[k]) == 0;
      at += key[k].size();
    }
    if (!fits || at != upper.size()) continue;
    out = line.valuePieces[0];
    for (std::size_t k = 1; k < line.valuePieces.size(); ++k) {
      out += translateLocked(d, std::string(names[k - 1]));
      out += line.valuePieces[k];
    }
    return true;
  }
  return false;
}

// Whole-text lookup first (a registered name stands as it is), then the
// named lines, then phrases. Called with dictMutex held.
std::string translateLocked(const Dictionaries& d, const std::string& text) {
  if (d.exactNames.find(text) != d.exactNames.end()) return text;
  const std::string upper = upperAscii(text);
  if (const std::string* v = findKey(d.exact, upper)) return *v;
  if (const std::string* v = findKey(d.words, upper)) return *v;
  if (const std::string* v = findKey(d.messages, upper)) return *v;
  std::string named;
  if (!d.namedLines.empty() && translateNamed(d, text, upper, named)) return named;
  return translatePhrases(d, text, upper);
}

std::string translateRussian(const std::string& text) {
  Memo& memo = threadMemo();
  const std::uint32_t generation = gRegistryGeneration.load(std::memory_order_acquire);
  if (memo.generation != generation) {
    memo.map.clear();
    memo.bytes = 0;
    memo.generation = generation;
  } else if (memo.map.size() > kMemoLimit || memo.bytes > kMemoByteLimit) {
    memo.map.clear();
    memo.bytes = 0;
  } else {
    const auto it = memo.map.find(text);
    if (it != memo.map.end()) return it->second;
  }

  std::string result;
  {
    std::lock_guard<std::mutex> lock(dictMutex());
    result = translateLocked(buildDicts(), text);
  }
  if (text.size() > kMemoLongestText) return result;
  memo.bytes += text.size() + result.size();
  const auto inserted = memo.map.emplace(text, std::move(result));
  return inserted.first->second;
}

// The printf conversion letters of a text in order: "%%" is a literal percent
// sign; flags, width and precision are skipped; a "%" with nothing but flag
// characters after it contributes nothing.
std::string conversionSequence(const char* text) {
  static constexpr std::string_view kFlagChars = "-+ #0123456789.";
  std::string seq;
  if (text == nullptr) return seq;
  const std::size_t len = std::strlen(text);
  std::size_t i = 0;
  while (i + 1 < len) {
    if (text[i] != '%') {
      ++i;
      continue;
    }
    if (text[i + 1] == '%') {
      i += 2;
      continue;
    }
    std::size_t j = i + 1;
    while (j < len && kFlagChars.find(text[j]) != std::string_view::npos) ++j;
    if (j < len) seq.push_back(text[j]);
    ++i;
  }
  return seq;
}

}  // namespace

namespace {

// Appends the data that begins at `from` (just after its opening mark), its
// escapes undone; returns where the text goes on after its closing mark (the
// text's size when the data runs to the end).
std::size_t appendMarkedData(const std::string& text, std::size_t from, std::string& out) {
  std::size_t i = from;
  while (i < text.size()) {
    const char c = text[i];
    if (c == DATA_MARK) return i + 1;
    if (c == DATA_ESCAPE && i + 1 < text.size()) ++i;
    out.push_back(text[i]);
    ++i;
  }
  return i;
}

// The text with each marked piece of data as it was given and the words
// between them passed through words(piece).
template <class Words>
std::string withDataKept(const std::string& text, Words words) {
  std::string out;
  out.reserve(text.size());
  std::size_t p = 0;
  for (;;) {
    const std::size_t mark = text.find(DATA_MARK, p);
    out += words(text.substr(p, mark == std::string::npos ? std::string::npos : mark - p));
    if (mark == std::string::npos) return out;
    p = appendMarkedData(text, mark + 1, out);
  }
}

}  // namespace

std::string tr(const std::string& text) {
  const bool russian = lang() == Lang::Russian;
  if (text.find(DATA_MARK) == std::string::npos) return russian ? translateRussian(text) : text;
  // Words outside the marks are translated, data between them is kept.
  return withDataKept(text, [russian](const std::string& words) { return russian ? translateRussian(words) : words; });
}

std::string dataText(const std::string& data) {
  std::string out(1, DATA_MARK);
  for (const char c : data) {
    if (c == DATA_MARK || c == DATA_ESCAPE) out.push_back(DATA_ESCAPE);
    out.push_back(c);
  }
  out.push_back(DATA_MARK);
  return out;
}

std::string plainText(const std::string& text) {
  if (text.find(DATA_MARK) == std::string::npos) return text;
  return withDataKept(text, [](const std::string& words) { return words; });
}

void registerProperNoun(const std::string& english, const std::string& russian) {
  std::lock_guard<std::mutex> lock(dictMutex());
  Dictionaries& d = buildDicts();
  std::string key = upperAscii(english);
  if (key.empty() || russian.empty()) return;
  // The vocabulary keeps its meaning; a word added to the word table since
  // may still be a star's name, read as one where a text names the star.
  if (d.vocabulary.find(key) != d.vocabulary.end()) return;
  const auto it = d.proper.find(key);
  if (it != d.proper.end()) {
    if (it->second == russian) return;
    it->second = russian;
    gRegistryGeneration.fetch_add(1, std::memory_order_acq_rel);
    return;
  }
  const std::uint64_t wordCount = countWords(key);
  if (wordCount > kMaxProperNounWords) return;
  d.maxPhraseWords = std::max(d.maxPhraseWords, wordCount);
  indexLead(d.properStarts, &LeadCounts::proper, key, wordCount);
  d.proper.emplace(std::move(key), russian);
  gRegistryGeneration.fetch_add(1, std::memory_order_acq_rel);
}

namespace {

bool isLeadByte(char c) { return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u; }

// The byte where character k of the text starts (the text's size past its
// last character).
std::size_t characterStart(const std::string& text, std::size_t k) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < text.size(); ++i) {
    if (!isLeadByte(text[i])) continue;
    if (seen++ == k) return i;
  }
  return text.size();
}

}  // namespace

std::string shortenData(const std::string& text, std::size_t count) {
  if (count == 0 || text.find(DATA_MARK) == std::string::npos) return text;
  // The pieces of the text in order: words as they stand, data unescaped.
  struct Piece {
    std::string bytes;
    bool data;
  };
  std::vector<Piece> pieces;
  std::size_t p = 0;
  for (;;) {
    const std::size_t mark = text.find(DATA_MARK, p);
    pieces.push_back({text.substr(p, mark == std::string::npos ? std::string::npos : mark - p), false});
    if (mark == std::string::npos) break;
    Piece data{{}, true};
    p = appendMarkedData(text, mark + 1, data.bytes);
    pieces.push_back(std::move(data));
  }
  Piece* longest = nullptr;
  std::size_t most = 0;
  for (Piece& piece : pieces) {
    if (!piece.data) continue;
    const std::size_t n = static_cast<std::size_t>(std::count_if(piece.bytes.begin(), piece.bytes.end(), isLeadByte));
    if (n > most) {
      most = n;
      longest = &piece;
    }
  }
  if (longest == nullptr || most < count + 2) return text;
  const std::size_t keepStart = (most - count + 1) / 2;
  const std::size_t from = characterStart(longest->bytes, keepStart);
  const std::size_t to = characterStart(longest->bytes, keepStart + count);
  longest->bytes.replace(from, to - from, "~");
  std::string out;
  for (const Piece& piece : pieces) out += piece.data ? dataText(piece.bytes) : piece.bytes;
  return out;
}

void registerExactName(const std::string& name) {
  if (name.empty()) return;
  std::lock_guard<std::mutex> lock(dictMutex());
  Dictionaries& d = buildDicts();
  if (!d.exactNames.insert(name).second) return;
  gRegistryGeneration.fetch_add(1, std::memory_order_acq_rel);
}

void clearProperNouns() {
  std::lock_guard<std::mutex> lock(dictMutex());
  Dictionaries& d = dictionaries();
  d.proper.clear();
  d.properStarts.clear();
  gRegistryGeneration.fetch_add(1, std::memory_order_acq_rel);
}

bool isInterfaceWord(const std::string& text) {
  std::lock_guard<std::mutex> lock(dictMutex());
  const Dictionaries& d = buildDicts();
  const std::string key = upperAscii(text);
  return d.vocabulary.find(key) != d.vocabulary.end() || d.exact.find(key) != d.exact.end();
}

bool formatSpecsConsistent(const DictPair* pairs, std::size_t count, std::string* firstMismatch) {
  bool consistent = true;
  if (pairs == nullptr) return consistent;
  for (std::size_t i = 0; i < count; ++i) {
    if (conversionSequence(pairs[i].en) == conversionSequence(pairs[i].ru)) continue;
    consistent = false;
    if (firstMismatch != nullptr && firstMismatch->empty() && pairs[i].en != nullptr) {
      *firstMismatch = pairs[i].en;
    }
  }
  return consistent;
}

bool formatSpecsConsistent(std::string* firstMismatch) {
  return formatSpecsConsistent(EXACT, EXACT_PAIR_COUNT, firstMismatch);
}

DictionaryStats dictionaryStats() {
  std::lock_guard<std::mutex> lock(dictMutex());
  const Dictionaries& d = dictionaries();
  DictionaryStats s;
  s.sentenceKeys = d.exact.size();
  s.wordKeys = d.words.size();
  s.messageKeys = d.messages.size();
  s.properNouns = d.proper.size();
  s.maxPhraseWords = d.maxPhraseWords;
  return s;
}

std::uint32_t registryGeneration() { return gRegistryGeneration.load(std::memory_order_acquire); }

std::size_t cachedTranslationCount() { return threadMemo().map.size(); }

std::size_t cachedTranslationBytes() { return threadMemo().bytes; }

}  // namespace I18N
