#pragma once
// The string literals of a C++ source, as the compiler would see them:
// comments and character literals skipped, escapes decoded, adjacent
// literals joined into one, each with the line it starts on and that
// line's text. Preprocessor lines are skipped whole except #define.
#include <cctype>
#include <algorithm>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sourcetext {

struct Literal {
  std::string text;     // the value, escapes decoded
  int line = 0;         // 1-based line of its opening quote
  std::string context;  // the source line (lines, for joined literals) the literal stands on
  std::string before;   // the source just before its opening quote, up to 160 bytes
};

inline bool readWholeFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Appends the UTF-8 form of a code point.
inline void appendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

inline int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The literals of a source text, in order.
inline std::vector<Literal> literalsOf(const std::string& src) {
  std::vector<Literal> out;
  const std::size_t n = src.size();
  std::size_t i = 0;
  int line = 1;
  std::size_t lineStart = 0;
  bool atLineStart = true;  // only blanks seen since the last newline
  // The literal being joined with the next one, when only blanks and
  // comments have come between them.
  bool open = false;
  auto lineText = [&](std::size_t from) {
    std::size_t e = src.find('\n', from);
    return src.substr(from, e == std::string::npos ? std::string::npos : e - from);
  };
  while (i < n) {
    const char c = src[i];
    if (c == '\n') {
      ++line;
      lineStart = i + 1;
      atLineStart = true;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && src[i + 1] == '/') {
      while (i < n && src[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && src[i + 1] == '*') {
      i += 2;
      while (i + 1 < n && !(src[i] == '*' && src[i + 1] == '/')) {
        if (src[i] == '\n') {
          ++line;
          lineStart = i + 1;
        }
        ++i;
      }
      i += 2;
      continue;
    }
    if (c == '#' && atLineStart) {
      // A directive runs to the end of its (possibly continued) line; only
      // #define can hold a text the game shows.
      std::size_t e = i;
      while (e < n && !(src[e] == '\n' && src[e - 1] != '\\')) ++e;
      const std::string directive = src.substr(i, e - i);
      if (directive.rfind("#define", 0) != 0) {
        for (std::size_t k = i; k < e; ++k)
          if (src[k] == '\n') ++line;
        i = e;
        open = false;
        continue;
      }
      i += 1;
      atLineStart = false;
      continue;
    }
    atLineStart = false;
    if (c == '\'') {
      // A character literal; digit separators (1'000) are not used here.
      ++i;
      while (i < n && src[i] != '\'') i += src[i] == '\\' ? 2 : 1;
      ++i;
      open = false;
      continue;
    }
    if (c == '"') {
      const std::size_t start = i;
      const int startLine = line;
      const std::size_t startOfLine = lineStart;
      std::string value;
      ++i;
      while (i < n && src[i] != '"') {
        if (src[i] != '\\') {
          value.push_back(src[i++]);
          continue;
        }
        const char e = i + 1 < n ? src[i + 1] : '\0';
        i += 2;
        switch (e) {
          case 'n': value.push_back('\n'); break;
          case 't': value.push_back('\t'); break;
          case 'r': value.push_back('\r'); break;
          case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
            int v = e - '0';
            for (int k = 0; k < 2 && i < n && src[i] >= '0' && src[i] <= '7'; ++k) v = v * 8 + (src[i++] - '0');
            value.push_back(static_cast<char>(v));
            break;
          }
          case 'x': {
            int v = 0;
            while (i < n && hexDigit(src[i]) >= 0) v = v * 16 + hexDigit(src[i++]);
            value.push_back(static_cast<char>(v));
            break;
          }
          case 'u':
          case 'U': {
            const int digits = e == 'u' ? 4 : 8;
            unsigned long cp = 0;
            for (int k = 0; k < digits && i < n && hexDigit(src[i]) >= 0; ++k) cp = cp * 16 + hexDigit(src[i++]);
            appendUtf8(value, cp);
            break;
          }
          default: value.push_back(e); break;
        }
      }
      ++i;  // the closing quote
      if (open && !out.empty()) {
        out.back().text += value;
        out.back().context += "\n" + lineText(startOfLine);
      } else {
        // A prefix such as u8 or L directly before the quote is part of the
        // same token; plain literals are all the game uses.
        const std::size_t quote = start;
        const std::size_t from = quote > 160 ? quote - 160 : 0;
        out.push_back(Literal{value, startLine, lineText(startOfLine), src.substr(from, quote - from)});
      }
      open = true;
      continue;
    }
    // Any other token ends a run of adjacent literals.
    open = false;
    if (c == 'R' && i + 1 < n && src[i + 1] == '"' && (i == 0 || !std::isalnum(static_cast<unsigned char>(src[i - 1])))) {
      // A raw string literal: R"delim( ... )delim".
      const std::size_t paren = src.find('(', i + 2);
      const std::string close = ")" + src.substr(i + 2, paren - i - 2) + "\"";
      const std::size_t end = src.find(close, paren);
      const int startLine = line;
      const std::string value = src.substr(paren + 1, end - paren - 1);
      out.push_back(Literal{value, startLine, lineText(lineStart), src.substr(i > 160 ? i - 160 : 0, std::min<std::size_t>(i, 160))});
      for (char k : value)
        if (k == '\n') ++line;
      i = end + close.size();
      open = true;
      continue;
    }
    // Skip an identifier or number whole, so a quote inside one is never
    // mistaken (none occur, but a digit separator would be one).
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      while (i < n && (std::isalnum(static_cast<unsigned char>(src[i])) || src[i] == '_')) ++i;
      continue;
    }
    ++i;
  }
  return out;
}

}  // namespace sourcetext
