// The pieces the shop and property windows share.
#include "ui/shop_parts.h"

#include <cstdarg>
#include <cstdio>

#include "game/game.h"
#include "text/render2d.h"
#include "ui/textfield.h"

namespace UI {

// Indexes game.agents only after validAgent has accepted the id, so the returned pointer is never
// out of range.
const Agent* playerAgentOf(const Game& game) {
  return game.validAgent(game.playerAgent) ? &game.agents[game.playerAgent] : nullptr;
}

std::string_view carriedModuleName(const std::string& item) {
  static constexpr std::string_view kPrefix = "Module: ";
  const std::string_view name(item);
  // substr clamps its length, so an entry shorter than the prefix just compares unequal and yields
  // an empty view. The view points into item and lives no longer than that string.
  return name.substr(0, kPrefix.size()) == kPrefix ? name.substr(kPrefix.size()) : std::string_view();
}

std::string formatLine(const char* format, ...) {
  char buf[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (n < 0) return std::string();
  // vsnprintf returns the full length it wanted, not what it wrote. A 300-byte result gives n =
  // 300, and len is clamped to 255, the bytes before the terminator.
  std::size_t len = static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf - 1;
  // len equals n only when nothing was cut.
  if (len == static_cast<std::size_t>(n)) return std::string(buf, len);
  // Cut: drop a character whose bytes did not all fit.
  std::size_t lead = len;
  while (lead > 0 && (static_cast<unsigned char>(buf[lead - 1]) & 0xC0) == 0x80) --lead;
  // lead has stepped back over trailing continuation bytes, so buf[lead - 1] is the last lead
  // byte. If the sequence it starts is short, it is dropped whole. For example, a buffer ending in
  // E2 82 holds 2 of the 3 bytes that E2 needs, so len falls to just before E2.
  if (lead > 0) {
    const auto b = static_cast<unsigned char>(buf[lead - 1]);
    const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (len - (lead - 1) < need) len = lead - 1;
  }
  return std::string(buf, len);
}

void drawAmountBox(SDL_Renderer* r, const SDL_Rect& box, int textX, int textY, const WindowState& state,
                   bool active) {
  fillRect(r, box.x, box.y, box.w, box.h, FIELD_FILL);
  strokeRect(r, box.x, box.y, box.w, box.h, state.amountEditing && active ? P::accent : P::edge);
  if (state.amountText.empty()) {
    drawText(r, textX, textY, "MAX", P::muted, 1);
  } else {
    drawText(r, textX, textY, state.amountText, P::text, 1);
  }
}

void beginAmountEntry(WindowState& state) {
  if (state.renameStar >= 0) endRename(state);
  startAmountEditing(state);
}

}  // namespace UI
