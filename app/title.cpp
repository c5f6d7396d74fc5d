/*
 * Builds the window's one-line status text and sets it on the window. subjectShip picks the ship
 * the title describes: the selected agent's, or else only the player's position. buildWindowTitle
 * then formats one of three layouts into a 1024-byte buffer. The first is for a selected star the
 * player is at, with its live market; the second for a selected star elsewhere, with its
 * last-known market; the third is used when no star is selected and shows fleet counts.
 * refreshWindowTitle counts frames in AppState and rebuilds and sets the title only on every
 * TITLE_FRAMES-th call.
 */
#include "app/title.h"

#include <cstdio>
#include <cstring>

#include "app/appstate.h"
#include "app/mapview.h"
#include "game/game.h"
#include "text/i18n.h"
#include "world/element.h"
#include "world/market.h"
#include "world/ship.h"

namespace {

// Any index below zero or past the element table prints as "-", so an unset selection never
// indexes the table.
const char* symbolOf(int e) {
  if (e < 0 || static_cast<std::size_t>(e) >= elementCount()) return "-";
  return elementDefinitions()[static_cast<std::size_t>(e)].symbol;
}

// Any owner index outside game.factions prints as "free".
const char* factionName(const Game& game, int f) {
  if (f >= 0 && f < static_cast<int>(game.factions.size())) return game.factions[static_cast<std::size_t>(f)].name.c_str();
  return "free";
}

// A figure as the title prints it with that many decimals: one that prints as
// a zero is a plain 0, so a small loss or a hull a hair west of the centre
// never reads "-0" or "-0.0".
double shownAs(double value, int decimals) {
  // Prints the value exactly as the title will. For example, -0.04 at 1 decimal gives "-0.0":
  // after the '-', strspn counts 3 bytes of "0." against a length of 3, so 0.0 is returned. -1.2
  // gives "-1.2", where strspn stops at '1', so the value passes through unchanged.
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text[0] == '-' && std::strspn(text + 1, "0.") == std::strlen(text + 1) ? 0.0 : value;
}

// Lists are read by element index; an out-of-range index, including a negative one, counts as 0.
double amountAt(const std::vector<Resource>& list, int e) {
  return e >= 0 && static_cast<std::size_t>(e) < list.size() ? list[static_cast<std::size_t>(e)].amount : 0.0;
}

// The ship the title describes: the selected one, else the player's.
struct Subject {
  double x = 0, y = 0, z = 0;
  // These defaults are what the title shows when no agent is selected; the player fallback fills
  // in only the position.
  std::string name = "none", role = "none", owner = "free", destination = "-", cargo = "empty", status = "-";
  double speed = 0, fuel = 0, mass = 0, credits = 0, last = 0;
  int trades = 0;
};

// A valid selected agent wins over the player. Figures pass through shownAs at the decimals the
// formats print them with: 1 for position, 0 for credits and last profit.
Subject subjectShip(const Game& game, int selectedAgent) {
  Subject s;
  if (game.validAgent(selectedAgent)) {
    const Agent& a = game.agents[static_cast<std::size_t>(selectedAgent)];
    s.x = shownAs(a.ship.x, 1), s.y = shownAs(a.ship.y, 1), s.z = shownAs(a.ship.z, 1);
    s.name = a.ship.name;
    s.role = a.role;
    s.owner = factionName(game, a.ship.owner);
    if (game.validStar(a.journeyTarget)) s.destination = game.cluster.stars[static_cast<std::size_t>(a.journeyTarget)].name;
    s.speed = shipSpeed(a.ship);
    // The fill fraction becomes a percentage, so 0.5 prints as "fuel 50%".
    s.fuel = 100.0 * shipFuelFill(a.ship);
    s.mass = shipTotalMass(a.ship);
    // Only the first cargo entry's name is shown, however many the hold carries.
    if (!a.ship.cargo.empty()) s.cargo = a.ship.cargo.front().name;
    s.credits = shownAs(a.credits, 0);
    s.trades = a.tradeCount;
    s.last = shownAs(a.lastProfit, 0);
    s.status = a.status;
  } else if (game.validAgent(game.playerAgent)) {
    const Ship& ship = game.agents[static_cast<std::size_t>(game.playerAgent)].ship;
    s.x = shownAs(ship.x, 1), s.y = shownAs(ship.y, 1), s.z = shownAs(ship.z, 1);
  }
  return s;
}

// Drops a UTF-8 character left incomplete at the end of a cut text.
void dropIncompleteTail(std::string& text) {
  // lead walks back over at most 4 trailing continuation bytes (10xxxxxx), stopping just after the
  // byte that should start the last character.
  std::size_t lead = text.size();
  int back = 0;
  while (lead > 0 && back < 4 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead, ++back;
  // The text is all continuation bytes, so there is no lead byte to judge and it is left as is.
  if (lead == 0) return;
  const unsigned char c = static_cast<unsigned char>(text[lead - 1]);
  const std::size_t want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  // The tail is cut only if it is shorter than its lead byte promises. With a tail of E2 82, want
  // is 3 but only 2 bytes remain, so both go. A full E2 82 AC, or a final ASCII byte (want 1),
  // stays.
  if (text.size() - (lead - 1) < want) text.resize(lead - 1);
}

}  // namespace

std::string buildWindowTitle(const Game& game, const AppState& app) {
  // plainText strips the status text before it goes into the title.
  const std::string status = I18N::plainText(game.statusText);
  const Subject sh = subjectShip(game, app.selectedAgent);
  const char* state = app.paused ? "PAUSED" : "LIVE";
  const int e = app.selectedElement;
  const char* view = symbolOf(e);
  const char* follow = app.followSelected ? " follow" : "";
  const std::size_t factions = game.factions.size(), colonies = game.colonies.size();
  char buf[1024];
  const int s = app.selectedStar;
  if (game.validStar(s)) {
    const ClusterStar& st = game.cluster.stars[static_cast<std::size_t>(s)];
    // Being at the star decides both the owner wording and whether live market figures may be
    // shown.
    const bool here = game.playerAtStar(s);
    std::string owner = "unknown";
    // When the owner is known, it reads "<faction> live" at the star, or "<faction> last 3y" with
    // the age of the report in years elsewhere.
    if (game.playerKnowsOwner(s)) {
      owner = factionName(game, game.playerKnownOwner(s));
      if (here) {
        owner += " live";
      } else {
        owner += " last " + std::to_string(static_cast<long long>(game.playerKnownOwnerAge(s))) + "y";
      }
    }
    // The live layout also needs a market entry at the star's index; otherwise the last-known
    // layout is used even at the star.
    if (here && static_cast<std::size_t>(s) < game.markets.size()) {
      const Market& m = game.markets[static_cast<std::size_t>(s)];
      const double price = e >= 0 && static_cast<std::size_t>(e) < m.prices.size() ? m.prices[static_cast<std::size_t>(e)] : 0.0;
      int shortage = 0, surplus = 0;
      // With no prices, both ratios fall back to the market's overall pressure.
      double shortRatio = m.pricePressure(), surplusRatio = shortRatio;
      if (!m.prices.empty()) {
        shortage = strongestShortage(m);
        surplus = strongestSurplus(m);
        shortRatio = marketPressureForElement(m, shortage);
        surplusRatio = marketPressureForElement(m, surplus);
      }
      std::snprintf(buf, sizeof buf,
                    "Vantorellis | pos x %.1f y %.1f z %.1f | t %.1f rate %.2fy/s spd x%.1f %s | view %s | factions %zu "
                    "colonies %zu captures %d | %s owner %s %s pop %.0f ind %.2f hab %.2f def %.1f | %s price %.1f "
                    "supply %.1f demand %.1f | shortage %s x%.1f surplus %s x%.1f | %s %s/%s -> %s %.2fc fuel %.0f%% "
                    "mass %.0f %s cr %.0f tr %d last %.0f %s | F5 save F9 load H distress C colony/reinforce | %s%s",
                    sh.x, sh.y, sh.z, game.time, app.simSpeed, app.simSpeed, state, view, factions, colonies,
                    game.captureCount, st.name.c_str(), owner.c_str(), st.role.c_str(), st.population, st.industry,
                    st.habitability, st.defense, view, price, amountAt(m.stock, e), amountAt(m.reserve, e),
                    symbolOf(shortage), shortRatio, symbolOf(surplus), surplusRatio, sh.name.c_str(), sh.role.c_str(),
                    sh.owner.c_str(), sh.destination.c_str(), sh.speed, sh.fuel, sh.mass, sh.cargo.c_str(), sh.credits,
                    sh.trades, sh.last, sh.status.c_str(), status.c_str(), follow);
    } else {
      // Anything longer than 191 bytes is cut by snprintf here before it reaches buf.
      char market[192] = "market unknown until arrival";
      if (game.playerKnowsMarket(s)) {
        // Confidence is a fraction, shown as a percentage.
        std::snprintf(market, sizeof market, "%s last-known price %.1f age %.0fy conf %.0f%% sup x%.2f dem x%.2f", view,
                      game.playerKnownPrice(s, e), game.playerKnownMarketAge(s),
                      100.0 * game.playerKnownMarketConfidence(s, e), game.playerKnownSupplyPressure(s, e),
                      game.playerKnownDemandPressure(s, e));
      }
      std::snprintf(buf, sizeof buf,
                    "Vantorellis | pos x %.1f y %.1f z %.1f | t %.1f rate %.2fy/s spd x%.1f %s | view %s | factions %zu "
                    "colonies %zu captures %d | %s owner %s | %s | %s %s/%s -> %s %.2fc fuel %.0f%% mass %.0f %s cr %.0f "
                    "tr %d last %.0f %s | F5 save F9 load H distress C colony/reinforce | %s%s",
                    sh.x, sh.y, sh.z, game.time, app.simSpeed, app.simSpeed, state, view, factions, colonies,
                    game.captureCount, st.name.c_str(), owner.c_str(), market, sh.name.c_str(), sh.role.c_str(),
                    sh.owner.c_str(), sh.destination.c_str(), sh.speed, sh.fuel, sh.mass, sh.cargo.c_str(), sh.credits,
                    sh.trades, sh.last, sh.status.c_str(), status.c_str(), follow);
    }
  } else {
    // Without a selected star, the middle of the title shows founded and capture totals and agent
    // counts by type. The subject part drops trades, last profit and status.
    std::snprintf(buf, sizeof buf,
                  "Vantorellis | pos x %.1f y %.1f z %.1f | t %.1f rate %.2fy/s spd x%.1f %s | view %s | factions %zu "
                  "colonies %zu founded %d captures %d | traders %d military %d colonists %d | %s %s/%s -> %s %.2fc "
                  "fuel %.0f%% mass %.0f %s money %.0f | F5 save F9 load RMB/G route B buy Q sell T auto H distress "
                  "C colony/reinforce | %s%s",
                  sh.x, sh.y, sh.z, game.time, app.simSpeed, app.simSpeed, state, view, factions, colonies,
                  game.foundedCount, game.captureCount, countAgentsOfType(game, "trader"),
                  countAgentsOfType(game, "military"), countAgentsOfType(game, "colonist"), sh.name.c_str(),
                  sh.role.c_str(), sh.owner.c_str(), sh.destination.c_str(), sh.speed, sh.fuel, sh.mass,
                  sh.cargo.c_str(), sh.credits, status.c_str(), follow);
  }
  // snprintf cuts at 1023 bytes, perhaps inside a character.
  std::string title(buf);
  // A full buffer means snprintf may have cut mid-character. A title of exactly 1023 bytes also
  // passes through here, but dropIncompleteTail keeps complete characters.
  if (title.size() == sizeof buf - 1) dropIncompleteTail(title);
  return title;
}

void refreshWindowTitle(SDL_Window* window, const Game& game, AppState& app) {
  ++app.titleCounter;
  // The counter starts the cycle afresh from its stored value. With TITLE_FRAMES at 12 and a
  // counter at 0, the first rebuild happens on the 12th call.
  if (app.titleCounter % AppState::TITLE_FRAMES != 0) return;
  const std::string title = buildWindowTitle(game, app);
  // The title is built even with no window; it is just not set.
  if (window != nullptr) SDL_SetWindowTitle(window, title.c_str());
}
