#pragma once
// The two constant tables the translator builds its dictionaries from.
// Keys are English as the game writes it (case does not matter for lookup),
// values are Russian in UTF-8, stored exactly as they are shown.
namespace I18N {

struct DictPair {
  const char* en;
  const char* ru;
};

// Whole sentences translated as a unit: 115 pairs, then one pair of two null
// pointers that closes the table. Star names avoid them too; a key that is
// one word a name could spell is a word of WORDS as well (a test holds it),
// so a sentence added here renames no star.
inline constexpr int EXACT_PAIR_COUNT = 115;
extern const DictPair EXACT[EXACT_PAIR_COUNT + 1];

// Words, phrases, names and short labels translated wherever they occur in a
// longer text. Some keys repeat; the last row with a key wins. These are the
// words star names avoid (with the sentences of EXACT): the table stays as
// the worlds' names were first drawn against, and every later word goes
// into ADDED_WORDS, so that no world's stars are renamed by it.
inline constexpr int WORDS_PAIR_COUNT = 866;
extern const DictPair WORDS[WORDS_PAIR_COUNT];

// Words and phrases added since: looked up exactly as WORDS (its rows read
// after those of WORDS, so a key they repeat takes their value), but outside
// the vocabulary star names avoid, and never in the way of a star name
// registered as a proper noun where the text names a star ("Lot-8124").
extern const DictPair ADDED_WORDS[];
extern const int ADDED_WORDS_PAIR_COUNT;

// The status line's, the log's and the news' texts, the ships' states and
// the labels of windows, HUD and radar that WORDS does not hold: words and
// phrases looked up like WORDS, but after the proper nouns, and outside the
// vocabulary that star names avoid (so a row added here never changes a
// world). No key repeats a key of WORDS, ADDED_WORDS or EXACT.
extern const DictPair MESSAGES[];
extern const int MESSAGES_PAIR_COUNT;

// Lines whose words fall around names in another order in Russian. A key is
// a whole text in which each "%s" stands for one name: a run of bytes
// without blanks (a star's name never holds one), followed in the key by a
// blank or the end. The value takes the names in the same order, each shown
// as it is shown on its own. Looked up, like MESSAGES, outside the
// vocabulary star names avoid.
extern const DictPair NAMED_LINES[];
extern const int NAMED_LINES_COUNT;

// Nouns said after a count: the Russian form agrees with the number written
// one blank before the noun (1, 21, 101: one; 2 to 4, 22 to 24: few; 0, 5 to
// 20, 25 to 30: many; a number with a decimal point takes few). Each key is a
// key of WORDS, ADDED_WORDS or MESSAGES, whose value stays the form used
// without a count.
struct CountedForms {
  const char* en;
  const char* one;
  const char* few;
  const char* many;
};
extern const CountedForms COUNTED[];
extern const int COUNTED_COUNT;

}  // namespace I18N
