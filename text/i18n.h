#pragma once
// English-to-Russian translation of the interface and the interface language.
//
// Every text of the game is written in English and handed to drawing, which
// passes it through I18N::tr. In Russian the translator looks the whole text
// up among the known sentences and words, and otherwise translates it word by
// word, longest known phrase first, falling back to the star names registered
// as proper nouns. Anything no dictionary knows passes through unchanged.
//
// Threads: only the main thread translates and switches the language. The
// world-building worker registers and clears proper nouns and asks
// isInterfaceWord while the main thread draws; those calls share one mutex
// with the translator, and an atomic generation counter tells every thread
// to drop its cached translations when the proper nouns change.
//
// This header includes no SDL: the simulation uses it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/i18n_tables.h"

namespace I18N {

// ---------------------------------------------------------------- language

enum class Lang : int { English = 0, Russian = 1 };

// The current interface language (English at program start).
Lang lang();
// Sets the interface language; nothing else changes.
void setLang(Lang language);

// Reads the language preference file: Russian when its first byte is "R" or
// "r", English for any other first byte. A missing, unreadable or empty file,
// or a path that names no regular file (a pipe, a device), leaves the
// language unchanged. Only the first bytes are ever read, whatever the
// file's size or content.
void loadPreference(const std::string& path);
// Writes "ru\n" or "en\n" for the current language as a new file moved over
// the old one (writeFileStaged: a link at the path is replaced, not
// followed). A file that cannot be written, or a path that names no regular
// file or link, is left alone without a message.
void savePreference(const std::string& path);

// -------------------------------------------------------------- translator

// The text in the current interface language. In English it is a copy of the
// argument. In Russian the result comes from the calling thread's cache of
// earlier translations or is worked out under the dictionary lock and cached.
// Returned by value: a reference into the per-thread cache would dangle once
// a later call empties the cache (tr(a) + tr(b)).
std::string tr(const std::string& text);

// Data inside a text: a file path, a name the player typed, a ship's or a
// power's name. dataText wraps it in DATA_MARK bytes, with DATA_ESCAPE put
// before every mark or escape byte of the data itself; tr then passes what
// lies between two marks through exactly as it was given (an unclosed mark
// runs to the end) and translates only the words around it. tr's result, in
// either language, carries no marks and every byte of the data;
// plainText gives the same from a text that is shown without translation.
inline constexpr char DATA_MARK = '\x1f';
inline constexpr char DATA_ESCAPE = '\x1e';
std::string dataText(const std::string& data);
std::string plainText(const std::string& text);
// The text with `count` characters (UTF-8 code points) taken out of the
// middle of its longest piece of marked data and one "~" put in their place,
// so that a path too long for its line keeps its start and its end and the
// words around it stay whole. The text as it is when it holds no data or no
// piece long enough to spare them and a character at each end.
std::string shortenData(const std::string& text, std::size_t count);

// Adds or changes the Russian form of a proper noun (a star name stem). Does
// nothing when either text is empty, when the English text is a word or
// phrase of WORDS (not one of ADDED_WORDS), has more than 32 words, or when
// the same translation is registered already. A proper noun is read before a
// message-table phrase of as many words, and where the text names a star
// (the words go on with "-" and a digit: "Lot-8124") before any table.
void registerProperNoun(const std::string& english, const std::string& russian);

// Registers a name that is written exactly so, letter case and all: the
// element symbols. Such a name is shown as it is wherever it stands as a
// word of its own, whole text or part of one, and never read as the
// interface word it spells in another case ("In", "At", "No" are indium,
// astatine and nobelium, not "in", "at" and "NO"); a longer phrase that
// begins with it is still looked up ("Cr" is also the credit's sign in
// "Cr for fuel"). Names are never removed; proper nouns do not touch them.
void registerExactName(const std::string& name);

// Removes every proper noun.
void clearProperNouns();

// True when the text, in any ASCII case, is a word or phrase of the interface
// vocabulary (WORDS) or a whole sentence the interface translates: the words
// star names avoid. Proper nouns, ADDED_WORDS and the message table do not
// count, so that a row added to either table never renames a star.
bool isInterfaceWord(const std::string& text);

// True when every sentence pair uses the same printf conversions in the same
// order in English and Russian. On failure the English text of the first
// mismatching pair is stored through firstMismatch when that is not null and
// still empty.
bool formatSpecsConsistent(std::string* firstMismatch);
// The same check over any table of pairs (count pairs from the pointer on).
bool formatSpecsConsistent(const DictPair* pairs, std::size_t count, std::string* firstMismatch);

// ------------------------------------------------------------ diagnostics

struct DictionaryStats {
  std::size_t sentenceKeys = 0;   // distinct keys of the sentence dictionary
  std::size_t wordKeys = 0;       // distinct keys of the word-and-phrase dictionary
  std::size_t messageKeys = 0;    // distinct keys of the message dictionary
  std::size_t properNouns = 0;    // proper nouns registered now
  std::uint64_t maxPhraseWords = 0;  // longest phrase, in words, looked up
};

// The dictionaries' sizes as they stand (zero before they are first built;
// this call does not build them).
DictionaryStats dictionaryStats();

// How many times the proper nouns have changed since the program started.
std::uint32_t registryGeneration();

// The number of translations cached by the calling thread, and the bytes of
// their texts. The cache is emptied once it holds more than 8192 entries or
// 4 MiB; a text of more than 4096 bytes is never cached.
std::size_t cachedTranslationCount();
std::size_t cachedTranslationBytes();

}  // namespace I18N
