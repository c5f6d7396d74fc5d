#pragma once
// The fingerprint's walk of a world written as text, a member a line
// ("colony 0: infrastructure 1200"), which the pinned save files keep beside
// them as the world each loads to (worldDump), and dumpDifferences, which
// names the members two such texts differ in, with both values. Apart from
// the fingerprint so that only the tests that read dumps compile the walk a
// third time.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/game.h"
#include "tests/game/world_state_hash.h"

namespace worldhash {

// A value as a dump writes it: a number as it reads back exactly (a double
// in the shortest form that does, "0.4", "1200", "-0", "inf"), a flag as
// true or false, a kind as its number, a text in double quotes (a quote, a
// backslash and a control byte escaped, "\n", "\x01"), an amount of an
// element as its symbol and amount ("Fe" 12.5), and a list as its items in
// brackets, ", " between them ([1, 2, 3], [] when empty).
struct ValueText {
  std::string& out;

  void add(double v) {
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, end);
  }
  void add(uint64_t v) { out += std::to_string(v); }
  void add(int v) { out += std::to_string(v); }
  void add(uint32_t v) { out += std::to_string(v); }
  void add(std::uint8_t v) { out += std::to_string(static_cast<unsigned>(v)); }
  void add(char v) { out += std::to_string(static_cast<int>(static_cast<unsigned char>(v))); }
  void add(bool v) { out += v ? "true" : "false"; }
  template <typename E>
    requires std::is_enum_v<E>
  void add(E v) {
    out += std::to_string(static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(v)));
  }
  void add(const std::string& s) {
    out += '"';
    for (const char ch : s) {
      const auto c = static_cast<unsigned char>(ch);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += ch;
      } else if (c == '\n') {
        out += "\\n";
      } else if (c < 0x20 || c == 0x7f) {
        static const char* const hex = "0123456789abcdef";
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
      } else {
        out += ch;
      }
    }
    out += '"';
  }
  void add(const SharedDoubles& v) { add(v.values()); }
  void add(const Resource& r) {
    add(r.name);
    out += ' ';
    add(r.amount);
  }
  template <typename T>
  void add(const std::vector<T>& v) {
    items(v);
  }
  template <typename T, std::size_t N>
  void add(const T (&v)[N]) {
    items(v);
  }

 private:
  template <class List>
  void items(const List& list) {
    out += '[';
    bool first = true;
    for (const auto& x : list) {
      if (!first) out += ", ";
      first = false;
      add(x);
    }
    out += ']';
  }
};

// The walk's members as lines of text: "colony 0: infrastructure 1200".
struct DumpEach {
  std::string text;
  std::string place = "game";
  void at(const char* kind, std::int64_t index, const char* ofKind = nullptr, std::int64_t ofIndex = -1) {
    place = placeName(kind, index, ofKind, ofIndex);
  }
  template <class T>
  void operator()(const char* member, const T& value) {
    text += place;
    text += ": ";
    text += member;
    text += ' ';
    ValueText{text}.add(value);
    text += '\n';
  }
};

// The world as text, a member a line in the order of the walk.
inline std::string worldDump(const Game& g, const HashOptions& o = {}) {
  DumpEach each;
  walkWorld(each, g, o);
  return std::move(each.text);
}

// A dump's lines by member ("colony 0: infrastructure") with their values,
// in order; lines that begin with '#' and empty lines are notes.
inline std::vector<std::pair<std::string, std::string>> dumpLines(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    // The member's name has no space: the value starts after the first
    // space that follows ": ".
    const std::size_t colon = line.find(": ");
    const std::size_t space = colon == std::string_view::npos ? line.find(' ') : line.find(' ', colon + 2);
    if (space == std::string_view::npos) lines.emplace_back(std::string(line), "");
    else lines.emplace_back(std::string(line.substr(0, space)), std::string(line.substr(space + 1)));
  }
  return lines;
}

// The items of a list as a dump writes it ("[1, [2, 3], \"a, b\"]" gives 1,
// [2, 3] and "a, b"), or the value itself when it is no list.
inline std::vector<std::string_view> dumpItems(std::string_view value) {
  if (value.size() < 2 || value.front() != '[' || value.back() != ']') return {value};
  std::vector<std::string_view> items;
  const std::string_view inner = value.substr(1, value.size() - 2);
  if (inner.empty()) return items;
  int depth = 0;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    const char c = inner[i];
    if (quoted) {
      if (c == '\\') ++i;
      else if (c == '"') quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      --depth;
    } else if (c == ',' && depth == 0 && i + 1 < inner.size() && inner[i + 1] == ' ') {
      items.push_back(inner.substr(start, i - start));
      start = i + 2;
      ++i;
    }
  }
  items.push_back(inner.substr(start));
  return items;
}

// A value cut to a length a message shows.
inline std::string dumpValueCut(std::string_view v) {
  return v.size() <= 80 ? std::string(v) : std::string(v.substr(0, 77)) + "...";
}

// How a member's two values differ: "1200 pinned, 0.4 loaded"; for a list,
// its first item that differs ("[3] 12.5 pinned, 13 loaded") or its lengths.
inline std::string valueDifference(std::string_view want, std::string_view got, const char* wantName,
                                   const char* gotName) {
  const auto cut = dumpValueCut;
  const bool lists = !want.empty() && !got.empty() && want.front() == '[' && got.front() == '[';
  if (lists) {
    const std::vector<std::string_view> a = dumpItems(want), b = dumpItems(got);
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      if (a[i] != b[i]) {
        return "[" + std::to_string(i) + "] " + cut(a[i]) + " " + wantName + ", " + cut(b[i]) + " " + gotName;
      }
    }
    return std::to_string(a.size()) + " items " + wantName + ", " + std::to_string(b.size()) + " " + gotName;
  }
  return cut(want) + " " + wantName + ", " + cut(got) + " " + gotName;
}

// The members two dumps differ in, the first `most` of them in the order of
// the first, each with both values ("colony 0: infrastructure 1200 pinned,
// 0.4 loaded"), a member only one holds named as such; "" when they are the
// same.
inline std::string dumpDifferences(std::string_view want, std::string_view got, const char* wantName = "pinned",
                                   const char* gotName = "loaded", std::size_t most = 6) {
  const auto first = dumpLines(want);
  const auto second = dumpLines(got);
  std::map<std::string_view, std::string_view> values;
  for (const auto& [member, value] : second) values.emplace(member, value);
  std::vector<std::string> notes;
  std::size_t found = 0;
  const auto note = [&](std::string text) {
    if (found++ < most) notes.push_back(std::move(text));
  };
  for (const auto& [member, value] : first) {
    const auto other = values.find(member);
    if (other == values.end()) {
      note(member + " " + dumpValueCut(value) + " only " + wantName);
      continue;
    }
    if (other->second != value) note(member + " " + valueDifference(value, other->second, wantName, gotName));
    values.erase(other);
  }
  for (const auto& [member, value] : second) {
    if (values.count(member) > 0) note(member + " " + dumpValueCut(value) + " only " + gotName);
  }
  std::string out;
  for (const std::string& n : notes) out += (out.empty() ? "" : "\n") + n;
  if (found > notes.size()) out += "\nand " + std::to_string(found - notes.size()) + " more";
  return out;
}

}  // namespace worldhash
