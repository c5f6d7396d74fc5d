#pragma once
// Star names: a pronounceable invented word of one to three syllables, built
// from fixed onset, vowel and coda lists by a hash stream keyed by the world
// seed and the star index, followed by "-" and the index ("Totril-2",
// "Ga'vudro-11"). Words that the interface dictionaries would translate are
// drawn again. For the Russian interface each name's stem is transliterated
// into Cyrillic and registered with the translator as a proper noun (the
// cluster does the registering).
#include <cstdint>
#include <string>

// A star index as handed to the name generator. It is a type of its own so
// that a call with the seed and the index swapped does not compile.
struct StarIndex {
  std::uint64_t value = 0;
  explicit constexpr StarIndex(std::uint64_t v) : value(v) {}
};

// The name of star `index` in the world of `seed`; a pure function apart
// from asking the translator whether a candidate is an interface word.
std::string starNameFor(std::uint32_t seed, StarIndex index);

// The Cyrillic transliteration (UTF-8) of a Latin name, first letter
// capitalised. Characters other than ASCII letters are copied unchanged.
std::string starNameCyrillic(const std::string& latin);

// The text before the last '-' of a name; the whole name when it has no '-'
// or its last '-' is the first character.
std::string starNameStem(const std::string& name);

// Upper-cases the first letter in place when it is an ASCII a..z or a
// Cyrillic lower-case letter а..я in UTF-8; anything else is left alone.
void capitaliseFirst(std::string& text);
