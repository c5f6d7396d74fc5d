#pragma once
// A glance at a save file without loading it: the game year it was saved at,
// read from the start of the file only. The title menu uses it to say which
// game a new one would replace.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The most bytes read from the start of a save file for its year. The year
// is the first value of the TIME line, which follows the header, the seed
// and the generator's 625 numbers: about 7 KB in every file the game writes.
inline constexpr std::size_t SAVE_PEEK_BYTES = 16384;

// The year of the save whose first bytes these are: the header of a version
// the game loads, the seed, the generator line and a TIME line whose first
// value is a game time in range. Nothing when any of that is not there whole
// within the bytes (a value cut off at their end is not read).
std::optional<double> savedYearIn(std::string_view start);
// The same for the file at the path, of which at most SAVE_PEEK_BYTES are
// read; nothing when it is not a regular file or cannot be read.
std::optional<double> savedGameYear(const std::string& path);
