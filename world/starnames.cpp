/*
 * Builds star names and their Cyrillic forms. starNameFor seeds a NameStream from the world seed
 * and star index. It calls buildWord up to NAME_ATTEMPTS times on that one running stream until a
 * candidate has more than two characters and is not an interface word, then appends '-' and the
 * index. buildWord joins onset, vowel and coda pieces from the constant tables, with MAX_WORD
 * limiting growth and flags carrying state from one syllable to the next. starNameCyrillic
 * converts a Latin name by greedy table matching, and both paths end with capitaliseFirst.
 */
#include "world/starnames.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "text/i18n.h"

namespace {

// Onsets: the first 15 are the simple ones.
constexpr std::array<std::string_view, 36> ONSETS = {
    "b",  "d",  "f",  "g",  "h",  "k",  "l",  "m",  "n",  "p",  "r",  "s",
    "t",  "v",  "z",  "sh", "ch", "ts", "br", "dr", "gr", "kr", "pr", "tr",
    "vr", "kl", "pl", "fl", "gl", "sl", "sk", "sp", "st", "sn", "tv", "str"};
constexpr std::size_t SIMPLE_ONSETS = 15;

// Vowels: the first 5 are the simple ones.
constexpr std::array<std::string_view, 12> VOWELS = {"a",  "e",  "i",  "o",  "u",  "ai",
                                                     "au", "ei", "ou", "ia", "io", "ea"};
constexpr std::size_t SIMPLE_VOWELS = 5;

// Codas: the first 10 may close an inner syllable, all 19 the last one.
// "n", "r" and "l" appear twice on purpose: it doubles their weight.
constexpr std::array<std::string_view, 19> CODAS = {"n",  "r",  "s",  "l",  "m",  "k",  "t",
                                                    "n",  "r",  "l",  "sk", "st", "rn", "nd",
                                                    "rk", "ss", "nn", "ll", "x"};
// All ten inner codas are single letters, so the two-letter coda branch in buildWord is reached
// only in the last syllable.
constexpr std::size_t INNER_CODAS = 10;

// Longest word before a new syllable or a longer part is refused.
constexpr std::size_t MAX_WORD = 9;
constexpr int NAME_ATTEMPTS = 6;

struct Translit {
  std::string_view latin;
  std::string_view cyrillic;
};

// Tried in this order, so the longer entries win.
constexpr std::array<Translit, 37> TRANSLIT = {{
    {"str", "стр"}, {"sh", "ш"},  {"ch", "ч"},  {"ts", "ц"},  {"ai", "ай"}, {"au", "ау"},
    {"ei", "ей"},   {"ou", "оу"}, {"ia", "иа"}, {"io", "ио"}, {"ea", "еа"}, {"a", "а"},
    {"b", "б"},     {"c", "к"},   {"d", "д"},   {"e", "е"},   {"f", "ф"},   {"g", "г"},
    {"h", "х"},     {"i", "и"},   {"j", "ж"},   {"k", "к"},   {"l", "л"},   {"m", "м"},
    {"n", "н"},     {"o", "о"},   {"p", "п"},   {"q", "к"},   {"r", "р"},   {"s", "с"},
    {"t", "т"},     {"u", "у"},   {"v", "в"},   {"w", "в"},   {"x", "кс"},  {"y", "и"},
    {"z", "з"},
}};

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The name generator's hash stream: SplitMix64 over a state keyed by the
// star index and the world seed. The stream runs on across attempts.
class NameStream {
 public:
  // Equal seed and index always give the same sequence, so a star's name is reproducible.
  NameStream(std::uint32_t seed, std::uint64_t index)
      : s_(index * 2654435761ULL + static_cast<std::uint64_t>(seed) * 1099511628211ULL + 12648430ULL) {}

  std::uint64_t next() {
    s_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = s_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // The result lies in [0, 0.99999] in steps of 1e-5; for example, next() = 1234567 gives 34567 /
  // 100000 = 0.34567.
  double unit() { return static_cast<double>(next() % 100000ULL) / 100000.0; }

  std::string_view pick(const std::string_view* list, std::size_t n) {
    // n must be nonzero. Passing a prefix length such as SIMPLE_ONSETS limits the draw to the
    // first n entries of the table.
    return list[next() % n];
  }

 private:
  std::uint64_t s_;
};

// The word must be non-empty. The pairs s+h, t+s and c+h would spell the onsets sh, ts and ch
// across the join. A repeated letter is refused, and so is an 'h' straight after a coda.
bool onsetClashes(const std::string& word, std::string_view onset, bool codaFlag) {
  const char last = word.back();
  const char first = onset.front();
  return (last == 's' && first == 'h') || (last == 't' && first == 's') ||
         (last == 'c' && first == 'h') || first == last || (codaFlag && first == 'h');
}

// One attempt at a word (steps 1 to 3 of the generator), lower case.
std::string buildWord(NameStream& stream) {
  const double u = stream.unit();
  // Gives one syllable for u below 0.12 (about 12%), two up to 0.66 (about 54%), and three
  // otherwise.
  const int syllables = u < 0.12 ? 1 : (u < 0.66 ? 2 : 3);
  bool apostrophe = false;
  // Only three-syllable words can get an apostrophe, and it is placed after the first syllable, as
  // in "Ga'vudro".
  if (syllables == 3) apostrophe = stream.unit() < 0.1;

  std::string word;
  word.reserve(16);
  bool diphthong = false;
  bool codaFlag = false;
  const bool vowelFirst = stream.unit() < 0.18;

  for (int i = 0; i < syllables; ++i) {
    const bool first = i == 0;
    const bool last = i == syllables - 1;

    if (!(first && vowelFirst)) {
      std::string_view onset;
      // After a coda, only the single-letter onsets are drawn, so no consonant cluster is stacked
      // on the coda.
      if (codaFlag) {
        onset = stream.pick(ONSETS.data(), SIMPLE_ONSETS);
      } else if (stream.unit() < 0.78) {
        onset = stream.pick(ONSETS.data(), SIMPLE_ONSETS);
      } else {
        onset = stream.pick(ONSETS.data(), ONSETS.size());
      }
      if (!word.empty() && onsetClashes(word, onset, codaFlag)) {
        bool found = false;
        for (int r = 0; r < 3 && !found; ++r) {
          const std::string_view candidate = stream.pick(ONSETS.data(), SIMPLE_ONSETS);
          if (!onsetClashes(word, candidate, codaFlag)) {
            onset = candidate;
            found = true;
          }
        }
        // If all three retries clash, this fourth draw is taken without checking it.
        if (!found) onset = stream.pick(ONSETS.data(), SIMPLE_ONSETS);
      }
      word.append(onset);
    }

    std::string_view vowel;
    // Once a diphthong is used, every later vowel is simple, so a word holds at most one
    // diphthong. For example, a 7-letter word gives 7 + 3 = 10 > 9, which forces a simple vowel.
    if ((first && vowelFirst) || diphthong || word.size() + 3 > MAX_WORD) {
      vowel = stream.pick(VOWELS.data(), SIMPLE_VOWELS);
    } else if (stream.unit() < 0.78) {
      vowel = stream.pick(VOWELS.data(), SIMPLE_VOWELS);
    } else {
      vowel = stream.pick(VOWELS.data(), VOWELS.size());
    }
    if (vowel.size() == 2) diphthong = true;
    word.append(vowel);

    bool hasCoda;
    // A one-syllable word always takes a coda. Its length is at most 5, so the coda always fits.
    if (last && syllables == 1) {
      hasCoda = true;
    } else if (last) {
      hasCoda = stream.unit() < 0.55;
    } else {
      hasCoda = stream.unit() < 0.18;
    }
    codaFlag = false;

    bool ended = false;
    if (hasCoda) {
      const std::string_view coda =
          stream.pick(CODAS.data(), last ? CODAS.size() : INNER_CODAS);
      if (coda.size() == 2) {
        // If the coda would push the word past 9 characters, it is dropped and `ended` stops the
        // loop, so the word ends on its vowel.
        if (word.size() + 2 <= MAX_WORD) {
          word.append(coda);
          codaFlag = true;
        } else {
          ended = true;
        }
      } else if (coda.front() != word.back()) {
        if (word.size() + 1 <= MAX_WORD) {
          word.append(coda);
          codaFlag = true;
        } else {
          ended = true;
        }
      }
    }

    if (first && apostrophe) word.push_back('\'');

    // For example, a word of 8 characters gives 8 + 2 = 10 > 9 and stops. A word can therefore
    // have fewer syllables than were drawn.
    if (ended || word.size() + 2 > MAX_WORD) break;
  }
  return word;
}

std::string upperAsciiCopy(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = upperAscii(c);
  return out;
}

}  // namespace

std::string starNameFor(std::uint32_t seed, StarIndex index) {
  NameStream stream(seed, index.value);
  std::string word;
  bool accepted = false;
  // The stream is not reseeded between attempts, so each attempt draws fresh values.
  for (int attempt = 0; attempt < NAME_ATTEMPTS && !accepted; ++attempt) {
    word = buildWord(stream);
    capitaliseFirst(word);
    // The candidate is checked in upper case.
    accepted = word.size() > 2 && !I18N::isInterfaceWord(upperAsciiCopy(word));
  }
  // The fallback extends the last candidate without checking it again; for example, "Ka" becomes
  // "Kaon" when "o" is drawn.
  if (!accepted) {
    word.append(stream.pick(VOWELS.data(), SIMPLE_VOWELS));
    word.push_back('n');
  }
  // For example, "Totril" with index 2 becomes "Totril-2".
  word.push_back('-');
  word.append(std::to_string(index.value));
  return word;
}

std::string starNameCyrillic(const std::string& latin) {
  std::string out;
  out.reserve(latin.size() * 2 + 2);
  std::size_t i = 0;
  while (i < latin.size()) {
    if (isAsciiLetter(latin[i])) {
      bool matched = false;
      // The first entry that matches wins. Every ASCII letter has a single-letter entry, so each
      // letter is consumed by some entry. For example, "Shora" gives "шора", which is capitalised
      // to "Шора".
      for (const Translit& t : TRANSLIT) {
        // Skips entries longer than the remaining text, so the reads stay inside the string.
        if (t.latin.size() > latin.size() - i) continue;
        bool same = true;
        for (std::size_t k = 0; k < t.latin.size() && same; ++k) {
          same = lowerAscii(latin[i + k]) == t.latin[k];
        }
        if (same) {
          out.append(t.cyrillic);
          i += t.latin.size();
          matched = true;
          break;
        }
      }
      if (matched) continue;
    }
    // Only non-letters such as '-', digits, the apostrophe and non-ASCII bytes reach this line.
    out.push_back(latin[i]);
    ++i;
  }
  capitaliseFirst(out);
  return out;
}

std::string starNameStem(const std::string& name) {
  const std::size_t dash = name.rfind('-');
  // For example, "Totril-2" gives "Totril", and "-5" is returned whole.
  if (dash == std::string::npos || dash == 0) return name;
  return name.substr(0, dash);
}

void capitaliseFirst(std::string& text) {
  if (text.empty()) return;
  const char c = text[0];
  if (c >= 'a' && c <= 'z') {
    text[0] = static_cast<char>(c - 'a' + 'A');
    return;
  }
  // A Cyrillic letter is two bytes; a one-byte text cannot hold one.
  if (text.size() < 2) return;
  const auto b0 = static_cast<unsigned char>(text[0]);
  const auto b1 = static_cast<unsigned char>(text[1]);
  // In UTF-8, а..п are D0 B0..BF and their capitals are D0 90..9F, so the second byte drops by
  // 0x20.
  if (b0 == 0xD0 && b1 >= 0xB0 && b1 <= 0xBF) {
    // а..п -> А..П
    text[1] = static_cast<char>(b1 - 0x20);
  } else if (b0 == 0xD1 && b1 >= 0x80 && b1 <= 0x8F) {
    // р..я -> Р..Я
    text[0] = static_cast<char>(0xD0);
    // р..я are D1 80..8F and their capitals are D0 A0..AF, so both bytes change.
    text[1] = static_cast<char>(b1 + 0x20);
  }
}
