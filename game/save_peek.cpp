#include "game/save_peek.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "game/save_fields.h"
#include "game/save_file.h"
#include "text/regular_file.h"

namespace {

// The header (a version the game loads, a star count it accepts), the seed
// and the generator line's 625 numbers; the reader then stands after the
// TIME line's tag.
bool readToSavedTime(SaveReader& in) {
  std::string_view word;
  int version = 0;
  std::uint64_t stars = 0;
  if (!in.token(word) || word != "VANTORELLIS_SAVE" || !in.readInt(version) || !in.readU64(stars)) return false;
  if (version < SAVE_OLDEST_VERSION || version > SAVE_VERSION || stars > SAVE_MAX_STARS) return false;
  std::uint32_t value = 0;
  if (!in.token(word) || word != "SEED" || !in.readU32(value)) return false;
  if (!in.token(word) || word != "RNG") return false;
  for (std::size_t i = 0; i <= MT_STATE_WORDS; ++i) {
    if (!in.readU32(value)) return false;
  }
  return in.token(word) && word == "TIME";
}

}  // namespace

std::optional<double> savedYearIn(std::string_view start) {
  // Only whole values count: the bytes end at the last blank, so that a
  // number cut off by the end of what was read is never taken for another.
  std::size_t end = start.size();
  while (end > 0 && !isSaveSpace(start[end - 1])) --end;
  SaveReader in(start.substr(0, end));
  in.limitDoubles(SAVE_VALUE_LIMIT);
  double year = 0.0;
  if (!readToSavedTime(in) || !in.readDouble(year) || !saverange::GAME_TIME.holds(year)) return std::nullopt;
  return year;
}

std::optional<double> savedGameYear(const std::string& path) {
  std::FILE* file = openRegularStream(path);
  if (file == nullptr) return std::nullopt;
  std::array<char, SAVE_PEEK_BYTES> bytes;
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return savedYearIn(std::string_view(bytes.data(), got));
}
