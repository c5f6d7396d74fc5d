// The transaction history window: what the player is worth, then the money
// journal newest first. It is read-only; the wheel scrolls it back through
// older lines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"
#include "text/i18n.h"
#include "text/render2d.h"
#include "ui/exchange_window.h"
#include "ui/shop_parts.h"
#include "ui/widgets.h"

namespace UI {

ExchangeLine transactionLine(const Game& game, const Transaction& line) {
  const char* place = game.validStar(line.star) ? game.cluster.stars[line.star].name.c_str() : "Deep Space";
  const bool gain = line.amount >= 0.0;  // NaN counts as a loss
  // A Balance line reads its amount, and what it was when it says (a raid);
  // every other kind its own text.
  std::string text;
  if (line.kind != JournalKind::Balance) {
    text = formatLine("[YEAR %.2f] @ %s : %s", line.time, place, line.text.c_str());
  } else {
    text = formatLine("[YEAR %.2f] @ %s : %c%.0f Cr", line.time, place, gain ? '+' : '-', std::fabs(line.amount));
    if (!line.text.empty()) text += ", " + line.text;
  }
  switch (line.kind) {
    case JournalKind::Took: return ExchangeLine{text, P::text};
    case JournalKind::Paid: return ExchangeLine{text, P::green};
    case JournalKind::Expired: return ExchangeLine{text, P::red};
    default: return ExchangeLine{text, gain ? P::green : P::red};  // Balance, and a kind the journal does not know
  }
}

void drawTransactionsWindow(SDL_Renderer* r, const Game& game, const Window& window, const WindowDrawInput& in) {
  drawWindowFrame(r, window, "TRANSACTION HISTORY", in.active, in.mouse);
  const int x = window.rect.x;
  const int y = window.rect.y;
  const NetWorth worth = game.playerNetWorth();
  drawText(r, x + 12, y + 36, formatLine("NET WORTH %s CR", creditsLabel(worth.total).c_str()), P::amber, 1);
  drawText(r, x + 12, y + 50,
           formatLine("WALLETS %s   ACCOUNT %s   IN FLIGHT %s", creditsLabel(worth.wallets).c_str(),
                      creditsLabel(worth.account).c_str(), creditsLabel(worth.inFlight).c_str()),
           P::muted, 1);
  drawText(r, x + 12, y + 62,
           formatLine("VAULTS %s   SHARES %s   EXOTICS %s   HULLS %s", creditsLabel(worth.vaults).c_str(),
                      creditsLabel(worth.shares).c_str(), creditsLabel(worth.exotics).c_str(),
                      creditsLabel(worth.hulls).c_str()),
           P::muted, 1);
  const std::vector<Transaction>& journal = game.journal;
  if (journal.empty()) {
    drawText(r, x + 12, y + 80, "NO TRANSACTIONS RECORDED.", P::muted, 1);
    return;
  }
  // The list starts `scroll` lines back from the newest (the stored value is
  // clamped here, as it is read), so the wheel brings older lines into view.
  // A line wider than the window goes on over more rows, each further row
  // indented and kCarryPitch below the one before, and the next line starts
  // 16 pixels below its last row; a line whose last row would not fit above
  // the bottom is left out whole.
  constexpr int kCarryPitch = 10, kCarryIndent = 12;
  const std::int64_t count = static_cast<std::int64_t>(journal.size());
  const std::int64_t back = std::clamp<std::int64_t>(window.scroll, 0, count - 1);
  const std::int64_t bottom = static_cast<std::int64_t>(y) + window.rect.h - 21;
  const long long room = static_cast<long long>(window.rect.w) - 24;
  std::int64_t rowY = static_cast<std::int64_t>(y) + 80;
  for (std::int64_t i = count - 1 - back; i >= 0 && rowY < bottom; --i) {
    const ExchangeLine line = transactionLine(game, journal[static_cast<std::size_t>(i)]);
    const std::string text = I18N::tr(line.text);
    const std::vector<std::string> rows = textWidthRaw(alreadyTranslated(text), 1) - 1 <= room
                                              ? std::vector<std::string>{text}
                                              : fitTextLines(text, room - kCarryIndent);
    const std::int64_t lastY = rowY + static_cast<std::int64_t>(rows.size() - 1) * kCarryPitch;
    if (lastY >= bottom) break;
    for (std::size_t k = 0; k < rows.size(); ++k)
      drawTextRaw(r, x + 12 + (k > 0 ? kCarryIndent : 0), static_cast<int>(rowY) + static_cast<int>(k) * kCarryPitch,
                  alreadyTranslated(rows[k]), line.colour, 1);
    rowY = lastY + 16;
  }
}

}  // namespace UI
