// A sum the player owes reads the same wherever it is shown: the news of the
// revocation, the status line, the HUD and the exchange.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "ui/exchange_window.h"
#include "ui/hud.h"
#include "ui_world.h"

namespace {

// The whole number before " Cr" or " CR" in a text; -1 when there is none.
// With `after`, the first such number after that text.
long long owedFigure(const std::string& text, const std::string& after = "") {
  const std::size_t from = after.empty() ? 0 : text.find(after);
  if (from == std::string::npos) return -1;
  static const std::regex figure("([0-9]+) C[Rr]");
  std::smatch m;
  const std::string tail = text.substr(from + after.size());
  return std::regex_search(tail, m, figure) ? std::stoll(m[1].str()) : -1;
}

TEST(OwedFigures, TheBuybackReadsTheSameInTheNewsTheStatusLineAndThePanels) {
  // Paid sums that leave a buyback with a fraction, and one without.
  for (const double paid : {0.3, 4321.75, 9000.0}) {
    SCOPED_TRACE(paid);
    Game game = uiworld::makeGame();
    TradingLicence& l = game.licence();
    l.paid = paid;
    game.time = l.periodEnd;
    game.updateLicence(0.01);
    ASSERT_TRUE(l.revoked);
    const double buyback = l.buybackPrice;

    const long long news = owedFigure(game.news.back().text, "bought back");
    const long long hud = owedFigure(UI::hudLicenceLine(game).text);
    const long long exchange = owedFigure(UI::exchangeLicenceLine(game).text);
    ASSERT_TRUE(game.playerTradingBlocked());
    const long long frozen = owedFigure(game.statusText);
    game.agents[game.playerAgent].credits = 0.0;
    ASSERT_FALSE(game.playerBuybackLicence());
    const long long needs = owedFigure(game.statusText);

    // Paying the figure shown covers the buyback, by less than one credit.
    EXPECT_GE(static_cast<double>(news), buyback);
    EXPECT_LT(static_cast<double>(news), buyback + 1.0);
    EXPECT_EQ(hud, news);
    EXPECT_EQ(exchange, news);
    EXPECT_EQ(frozen, news);
    EXPECT_EQ(needs, news);
  }
}

}  // namespace
