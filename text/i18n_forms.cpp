// The translator's rows whose Russian depends on what stands around the
// words: lines that set their names in another order, and nouns that agree
// with the count written before them.
#include "text/i18n_tables.h"

namespace I18N {

// clang-format off
const DictPair NAMED_LINES[] = {
    // A player's own system under its new name: the old name, then the new.
    {"renamed %s to %s", "СИСТЕМА %s ПЕРЕИМЕНОВАНА В %s"},
    // A job the wallet cannot take: the deposit is named before its sum.
    {"job needs a %s Cr deposit", "ЗАКАЗУ НУЖЕН ЗАЛОГ %s Cr"},
};

const CountedForms COUNTED[] = {
    // "hold sold: 3 lots", and "hold sold: 1 lot"
    {"lots", "ПАРТИЯ", "ПАРТИИ", "ПАРТИЙ"},
    {"lot", "ПАРТИЯ", "ПАРТИИ", "ПАРТИЙ"},
    // The title shell's "GENERATING CLUSTER - 8192 SYSTEMS".
    {"SYSTEMS", "СИСТЕМА", "СИСТЕМЫ", "СИСТЕМ"},
    // The exotics window's "BAY 3/90 UNITS".
    {"UNITS", "ЕДИНИЦА", "ЕДИНИЦЫ", "ЕДИНИЦ"},
    // The brokerage's "ACROSS 12 SURVEYED MARKETS" and "EVERY ONE OF 12
    // SURVEYED MARKETS BELOW": after "СРЕДИ" and "ИЗ" the genitive, plural
    // from two on.
    {"SURVEYED MARKETS", "ИЗУЧЕННОГО РЫНКА", "ИЗУЧЕННЫХ РЫНКОВ", "ИЗУЧЕННЫХ РЫНКОВ"},
    {"SURVEYED MARKETS BELOW", "ИЗУЧЕННОГО РЫНКА НИЖЕ", "ИЗУЧЕННЫХ РЫНКОВ НИЖЕ", "ИЗУЧЕННЫХ РЫНКОВ НИЖЕ"},
};
// clang-format on

const int NAMED_LINES_COUNT = static_cast<int>(sizeof NAMED_LINES / sizeof NAMED_LINES[0]);
const int COUNTED_COUNT = static_cast<int>(sizeof COUNTED / sizeof COUNTED[0]);

}  // namespace I18N
