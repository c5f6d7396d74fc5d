// The amount field and the rename field: what they accept, how the editing
// keys act on them and how the amount is read as a number.
#include "ui/textfield.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "game/game.h"

namespace UI {

namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Continuation bytes a lead byte announces (0 for ASCII and invalid leads).
int continuationsAfter(unsigned char lead) {
  if (lead >= 0xC0 && lead < 0xE0) return 1;
  if (lead >= 0xE0 && lead < 0xF0) return 2;
  if (lead >= 0xF0 && lead < 0xF8) return 3;
  return 0;
}

std::size_t codePointCount(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char b : s) n += isContinuation(b) ? 0 : 1;
  return n;
}

// True when the text ends inside a character whose lead byte was taken, so
// a continuation byte completes it. A continuation byte after a refused lead
// byte (or on its own) is dropped with it.
bool expectsContinuation(const std::string& s) {
  int trailing = 0;
  for (std::size_t i = s.size(); i > 0; --i) {
    const auto b = static_cast<unsigned char>(s[i - 1]);
    if (!isContinuation(b)) return trailing < continuationsAfter(b);
    ++trailing;
  }
  return false;
}

void typeIntoRename(std::string& text, const char* utf8) {
  for (const char* p = utf8; *p; ++p) {
    const auto b = static_cast<unsigned char>(*p);
    if (b <= 32) continue;
    if (isContinuation(b)) {
      if (expectsContinuation(text)) text.push_back(static_cast<char>(b));
      continue;
    }
    if (codePointCount(text) >= RENAME_MAX_CODE_POINTS) continue;
    text.push_back(static_cast<char>(b));
  }
}

void typeIntoAmount(std::string& text, const char* utf8) {
  for (const char* p = utf8; *p; ++p) {
    if (text.size() >= AMOUNT_MAX_CHARS) continue;
    if (*p >= '0' && *p <= '9') {
      text.push_back(*p);
    } else if (*p == '.' && text.find('.') == std::string::npos) {
      text.push_back('.');
    }
  }
}

}  // namespace

bool textFieldActive(const WindowState& state) { return state.amountEditing || state.renameStar >= 0; }

void startAmountEditing(WindowState& state) {
  state.amountEditing = true;
  SDL_StartTextInput();
}

void endAmountEditing(WindowState& state) {
  state.amountEditing = false;
  SDL_StopTextInput();
}

void startRename(WindowState& state, int star, const std::string& text) {
  state.renameStar = star;
  state.renameText = text;
  SDL_StartTextInput();
}

void endRename(WindowState& state) {
  state.renameStar = -1;
  SDL_StopTextInput();
}

void handleTextInput(WindowState& state, const char* utf8) {
  if (!utf8) return;
  if (state.renameStar >= 0) {
    typeIntoRename(state.renameText, utf8);
  } else if (state.amountEditing) {
    typeIntoAmount(state.amountText, utf8);
  }
}

bool handleKeyDown(WindowState& state, Game& game, int key) {
  const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
  if (state.renameStar >= 0) {
    std::string& text = state.renameText;
    if (key == SDLK_BACKSPACE) {
      while (!text.empty()) {
        const auto b = static_cast<unsigned char>(text.back());
        text.pop_back();
        if (!isContinuation(b)) break;
      }
    } else if (key == SDLK_DELETE) {
      text.clear();
    } else if (enter) {
      const int star = state.renameStar;
      endRename(state);
      game.playerRenameSystem(star, text);
    } else if (key == SDLK_ESCAPE) {
      endRename(state);
    }
    return true;
  }
  if (state.amountEditing) {
    if (key == SDLK_BACKSPACE) {
      if (!state.amountText.empty()) state.amountText.pop_back();
    } else if (key == SDLK_DELETE) {
      state.amountText.clear();
    } else if (enter || key == SDLK_ESCAPE) {
      endAmountEditing(state);
    }
    return true;
  }
  return false;
}

double requestedAmount(const WindowState& state) {
  constexpr double kMost = 1e12;
  const std::string& text = state.amountText;
  if (text.empty()) return kMost;
  // from_chars reads the same in every C locale, unlike strtod.
  double value = 0.0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Too large to hold is capped; too small to hold is nothing.
    const std::string read(first, end);
    return read.find("e-") == std::string::npos && read.find("E-") == std::string::npos ? kMost : 0.0;
  }
  if (ec != std::errc() || !std::isfinite(value) || value <= 0.0) return 0.0;
  return value > kMost ? kMost : value;
}

double tradeRequestedAmount(const WindowState& state) { return requestedAmount(state); }

}  // namespace UI
