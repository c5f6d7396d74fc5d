// Every element symbol is a name: in Russian each of the 118 stands as it is
// in every place that shows one - the trade window's cells and its title of
// the selected element, the hold window, the star panel, the brokerage, the
// system window's route line, the job board and the log, and the status line
// of a sale, a purchase and a jettison - never read as the word it spells in
// another case ("In", "At" and "No" are not "in", "at" and "NO"). Local
// flight's alerts are walked in the local tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/arbitrage.h"
#include "text/draw_record.h"
#include "text/i18n.h"
#include "trading_world.h"
#include "ui/contracts_window.h"
#include "ui/panels.h"
#include "ui/system_window.h"
#include "world/element.h"

namespace {

using tradingworld::Canvas;

// How a place shows the symbol within one of its texts.
enum class Shown { Whole, Start, Inside, End };

bool shows(const std::string& text, const std::string& want, Shown how) {
  switch (how) {
    case Shown::Whole: return text == want;
    case Shown::Start: return text.rfind(want, 0) == 0;
    case Shown::Inside: return text.find(want) != std::string::npos;
    case Shown::End: return text.size() >= want.size() && text.compare(text.size() - want.size(), want.size(), want) == 0;
  }
  return false;
}

// The texts a drawing put on the screen, as drawn (after translation).
template <typename Draw>
std::vector<std::string> drawnTexts(Draw draw) {
  Canvas canvas(tradingworld::kW, tradingworld::kH);
  UI::DrawRecording recording;
  draw(canvas.r());
  std::vector<std::string> texts;
  for (const UI::DrawnItem& d : recording.items())
    if (d.kind == UI::DrawnItem::Text) texts.push_back(d.text);
  return texts;
}

class ElementSymbols : public tradingworld::TradingTest {
 protected:
  void SetUp() override {
    TradingTest::SetUp();
    I18N::setLang(I18N::Lang::Russian);
    player().credits = 1e6;
  }
  void holdOnly(int e, double units) {
    player().ship.cargo.assign(1, Resource(elementDefinitions()[static_cast<std::size_t>(e)].symbol, units));
  }
  // A delivery job of the element from home to another star.
  Contract jobOf(int e) {
    Contract c;
    c.id = 12;
    c.type = ContractType::Delivery;
    c.element = e;
    c.amount = 40.0;
    c.originStar = home();
    c.targetStar = home() == 0 ? 1 : 0;
    c.reward = 300.0;
    c.dueTime = game.time + 5.0;
    return c;
  }
};

TEST_F(ElementSymbols, EverySymbolStandsAsItIsWhereverItIsShown) {
  const auto& defs = elementDefinitions();
  ASSERT_EQ(defs.size(), 118u);
  int checked = 0;
  for (std::size_t i = 0; i < defs.size(); ++i) {
    const int e = static_cast<int>(i);
    const std::string symbol = defs[i].symbol;
    SCOPED_TRACE(symbol);
    sel.element = e;
    sel.star = home();
    holdOnly(e, 10.0);

    struct Place {
      const char* name;
      std::vector<std::string> texts;
      std::string want;
      Shown how;
    };
    std::vector<Place> places;

    // The windows, drawn and read back.
    openOnly(UI::WindowKind::Trade, home());
    const std::vector<std::string> trade = drawnTexts([&](SDL_Renderer* r) {
      UI::drawTradeWindow(r, game, st.windows.back(), UI::WindowDrawInput{sel, st, true, tradingworld::kAway});
    });
    places.push_back({"trade window cell", trade, symbol, Shown::Whole});
    places.push_back({"trade window title of the element", trade, symbol + " " + I18N::tr(defs[i].name), Shown::Whole});
    openOnly(UI::WindowKind::Cargo, home());
    places.push_back({"hold window row", drawnTexts([&](SDL_Renderer* r) {
                        UI::drawCargoWindow(r, game, st.windows.back(),
                                            UI::WindowDrawInput{sel, st, true, tradingworld::kAway});
                      }),
                      symbol, Shown::Whole});
    places.push_back({"star panel", drawnTexts([&](SDL_Renderer* r) { UI::drawStarPanel(r, game, home(), e, 12, 300, 300); }),
                      symbol + " \xD0\xA6 ", Shown::Start});  // "Ц", the price's letter
    st = UI::WindowState();
    UI::openExchangeWindow(st, home(), tradingworld::kW, tradingworld::kH);
    st.exchangeFilter = e;
    ArbitrageDeal deal;
    deal.element = e;
    deal.destStar = home() == 0 ? 1 : 0;
    deal.amount = 5.0;
    st.exchangeBoard.assign(1, deal);
    const auto exchange = [&] {
      return drawnTexts([&](SDL_Renderer* r) {
        UI::drawExchangeWindow(r, game, st.windows.back(), UI::WindowDrawInput{sel, st, true, tradingworld::kAway});
      });
    };
    const std::vector<std::string> deals = exchange();
    places.push_back({"brokerage deal row", deals, symbol + " ", Shown::Start});
    places.push_back({"brokerage filter button", deals, "(" + symbol + ")", Shown::End});
    st.exchangePickerOpen = true;
    places.push_back({"brokerage element picker", exchange(), symbol, Shown::Whole});

    // The texts the windows build, as drawing translates them.
    const UI::SystemRouteTexts route = UI::systemRouteTexts(UI::SystemRouteFigures{3.0, 2.0, 1.0, 0.0, 0.1}, defs[i].symbol, 0.5);
    ASSERT_TRUE(route.valid);
    places.push_back({"system window route line", {I18N::tr(route.risk)}, " " + symbol + " ", Shown::Inside});
    const Contract job = jobOf(e);
    places.push_back({"job board row", {I18N::tr(UI::contractTermsText(game, job, 900))}, " " + symbol + " ", Shown::Inside});
    places.push_back({"job in the log", {I18N::tr(game.contractJournalText(job))}, " " + symbol + " > ", Shown::Inside});

    // The status line of the orders that name the element.
    game.markets[static_cast<std::size_t>(home())].stock[i].amount = 1000.0;
    ASSERT_TRUE(game.agentSellCargoAmount(game.playerAgent, 1e12, e)) << game.statusText;
    places.push_back({"sale", {I18N::tr(game.statusText)}, " " + symbol + " - ", Shown::Inside});
    ASSERT_TRUE(game.agentBuyElementAmount(game.playerAgent, e, 1.0)) << game.statusText;
    places.push_back({"purchase", {I18N::tr(game.statusText)}, " " + symbol + " - ", Shown::Inside});
    ASSERT_GT(game.agentJettisonCargo(game.playerAgent, e, 1.0), 0.0);
    places.push_back({"jettison", {I18N::tr(game.statusText)}, " " + symbol, Shown::End});

    for (const Place& place : places) {
      bool found = false;
      for (const std::string& text : place.texts) found = found || shows(text, place.want, place.how);
      std::string near;
      for (const std::string& text : place.texts)
        if (text.find(symbol) != std::string::npos && near.size() < 400) near += " | " + text;
      EXPECT_TRUE(found) << place.name << " does not show \"" << place.want << "\":" << near;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 118 * 13);
}

}  // namespace
