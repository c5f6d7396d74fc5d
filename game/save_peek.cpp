#include "game/save_peek.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "game/save_fields.h"
#include "game/save_file.h"
#include "text/regular_file.h"

std::optional<double> savedYearIn(std::string_view start) {
  // Only whole values count: the bytes end at the last blank, so that a
  // number cut off by the end of what was read is never taken for another.
  std::size_t end = start.size();
  while (end > 0 && !isSaveSpace(start[end - 1])) --end;
  SaveReader in(start.substr(0, end));
  double year = 0.0;
  // The head as a load reads it, then the TIME line's first value.
  SaveHead head;
  if (readSaveHead(in, head) != nullptr || !expectTag(in, "TIME") || !in.readDouble(year) ||
      !saverange::GAME_TIME.holds(year)) {
    return std::nullopt;
  }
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
