#pragma once
// Save files of older versions for the tests and the fuzzing corpus: the
// text of a version-21 save as versions 14 to 20 wrote it, made by taking out
// the sections each version lacks (from the versions the save's table gives
// them) and the row fields it lacks (as the file format's history lists
// them).
#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/save_rows.h"
#include "tests/game/save_world.h"

namespace saveworld {

inline std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

inline std::string joinWords(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) out += (i ? " " : "") + words[i];
  return out;
}

// The section tags of the file, in order.
inline const std::vector<std::string> SECTIONS = [] {
  std::vector<std::string> tags;
  for (const SectionTag& s : sectionTags()) tags.emplace_back(s.tag);
  return tags;
}();

// The oldest version of each section, by the tag of a line of the file, as
// the save's table says (game/save_rows.h): walked along the file's section
// tags, a line that begins no section of the table (the seed and the
// generator after the head) is the section's before it. A tag of no section
// is 0: kept in every version.
inline int sectionSince(const std::string& tag) {
  static const std::vector<std::pair<std::string, int>> sinceOf = [] {
    std::vector<std::pair<std::string, int>> table;
    static const Game blank;
    saverows::visitSections(blank, [&table](const auto& section) {
      const saverows::Section first = saverows::firstLine(section);
      table.emplace_back(first.tag, first.since);
    });
    std::vector<std::pair<std::string, int>> out;
    int since = table.front().second;
    for (const SectionTag& s : sectionTags()) {
      const auto it = std::find_if(table.begin(), table.end(), [&s](const auto& t) { return t.first == s.tag; });
      if (it != table.end()) since = it->second;
      out.emplace_back(s.tag, since);
    }
    return out;
  }();
  const auto it = std::find_if(sinceOf.begin(), sinceOf.end(), [&tag](const auto& t) { return t.first == tag; });
  return it != sinceOf.end() ? it->second : 0;
}

// A version-21 file as an older version would have written it. The player
// ship's refit levels go on the EXOTIC line of version 16.
inline std::string olderFile(const std::string& text, int version, int containment, int plating) {
  std::istringstream in(text);
  std::string line, out;
  bool keep = true;
  bool first = true;
  while (std::getline(in, line)) {
    std::vector<std::string> w = splitWords(line);
    if (first) {
      w[1] = std::to_string(version);
      first = false;
    } else if (!w.empty() && std::find(SECTIONS.begin(), SECTIONS.end(), w[0]) != SECTIONS.end()) {
      keep = sectionSince(w[0]) <= version;
    }
    if (!keep) continue;
    if (!w.empty()) {
      const std::string& tag = w[0];
      if (tag == "LC" && version < 21) w.resize(5);
      if (tag == "JOBX") {
        if (version < 18) w.pop_back();  // fuel allowance
        if (version < 17) w.pop_back();  // target destroyed
      }
      if (tag == "EXOHOLD") {
        if (version < 16) continue;
        if (version < 17) w.resize(4);
      }
      if (tag == "EXOTIC" && version == 16) {
        w.resize(2);
        w.push_back(std::to_string(containment));
        w.push_back(std::to_string(plating));
      }
    }
    out += joinWords(w) + "\n";
  }
  return out;
}

}  // namespace saveworld
