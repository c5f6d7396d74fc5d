// The HUD's selection panels: the selected star, with what the player knows
// of its owner and of its market for the selected element, and the selected
// agent, with its role, allegiance, whereabouts, hold, tanks, money and
// speed. A remote star shows what signals have told the player, and says so.
#include "ui/panels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "game/game.h"
#include "text/i18n.h"
#include "text/render2d.h"
#include "ui/panel_parts.h"
#include "ui/widgets.h"
#include "world/element.h"

namespace UI {

// Returns false before touching out when the star or element is out of range or the market is
// unknown. Otherwise it fills every field first and only then judges them.
bool playerMarketView(const Game& game, int star, int element, PlayerMarketView& out) {
  if (star < 0 || element < 0 || static_cast<std::size_t>(element) >= elementCount()) return false;
  if (!game.playerKnowsMarket(star)) return false;
  out.live = game.playerAtStar(star);
  out.age = game.playerKnownMarketAge(star);
  const double conf = game.playerKnownMarketConfidence(star, element);
  // A confidence that is not finite becomes 0, and any other value is clamped to 0..1, so the
  // percentage shown stays within 0..100.
  out.confidence = std::isfinite(conf) ? std::clamp(conf, 0.0, 1.0) : 0.0;
  out.price = game.playerKnownPrice(star, element);
  out.supplyPressure = game.playerKnownSupplyPressure(star, element);
  out.demandPressure = game.playerKnownDemandPressure(star, element);
  // Price and both pressures must all be finite. When they are not, both callers show no market
  // lines.
  return std::isfinite(out.price) && std::isfinite(out.supplyPressure) && std::isfinite(out.demandPressure);
}

void drawPlayerMarketView(SDL_Renderer* r, const PlayerMarketView& view, const ElementDefinition& element, int x,
                          int& y) {
  char buf[128];
  if (view.live) {
    // The percentage is rounded to a whole number: a confidence of 0.734 prints as "73%". A
    // snapshot line also gives its age in whole years.
    std::snprintf(buf, sizeof buf, "MARKET LIVE/LOCAL CONF %.0F%%", 100.0 * view.confidence);
    drawText(r, x, y, buf, P::green, 1);
  } else {
    std::snprintf(buf, sizeof buf, "MARKET SNAPSHOT %.0FY CONF %.0F%%", view.age, 100.0 * view.confidence);
    drawText(r, x, y, buf, P::accent, 1);
  }
  y += 15;
  // The price's one-letter label is translated with its format.
  std::snprintf(buf, sizeof buf, I18N::tr("%s P %.1F SUP X%.2F DEM X%.2F").c_str(), element.symbol, view.price,
                view.supplyPressure, view.demandPressure);
  drawText(r, x, y, buf, P::amber, 1);
  y += 15;
}

// The owner line is drawn first. When docked, the role, the gauges and the market follow;
// otherwise two notices and the market snapshot or an unknown-market note follow.
void drawStarPanel(SDL_Renderer* r, const Game& game, int star, int element, int x, int y, int width) {
  if (!game.validStar(star)) return;
  const ClusterStar& s = game.cluster.stars[static_cast<std::size_t>(star)];
  panel(r, x, y, width, 150);
  // A star with an empty name is titled "STAR".
  drawText(r, x + 10, y + 9, s.name.empty() ? std::string("STAR") : s.name, P::accent, 2);

  // Being docked at this star chooses the detailed layout below and labels the owner age "LIVE" in
  // green rather than "LAST" in amber.
  const bool docked = game.playerAtStar(star);
  drawText(r, x + 10, y + 30, "OWNER", P::muted, 1);
  if (game.playerKnowsOwner(star)) {
    const int owner = game.playerKnownOwner(star);
    // A known owner that is not a valid faction is shown as "FREE", without a colour swatch.
    if (game.validFaction(owner)) {
      const Faction& f = game.factions[static_cast<std::size_t>(owner)];
      fillRect(r, x + 52, y + 28, 9, 9, factionColour(f));
      drawText(r, x + 66, y + 30, f.name, P::text, 1);
    } else {
      drawText(r, x + 52, y + 30, "FREE", P::text, 1);
    }
    const double age = game.playerKnownOwnerAge(star);
    // The age label is left out when the known owner age is not finite.
    if (std::isfinite(age)) {
      char buf[48];
      std::snprintf(buf, sizeof buf, "%s %.0FY", docked ? "LIVE" : "LAST", age);
      drawText(r, x + width - 70, y + 30, buf, docked ? P::green : P::amber, 1);
    }
  } else {
    drawText(r, x + 52, y + 30, "UNKNOWN", P::muted, 1);
  }

  // The market view is built before the docked/remote split because both branches use it.
  PlayerMarketView view;
  const bool valid = playerMarketView(game, star, element, view);
  if (docked) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "ROLE %s", s.role.c_str());
    drawText(r, x + 10, y + 43, buf, P::text, 1);
    // The role line's right end, plus a character's width, is kept in long long so that a wide
    // panel plus a long text cannot overflow int.
    const long long roleEnd = static_cast<long long>(x) + 10 + textWidth(buf, 1) + GLYPH_ADVANCE;
    if (s.siegeProgress > 0.0 && s.siegeFaction >= 0) {
      std::snprintf(buf, sizeof buf, "CONTEST %s %.0F%%", factionNameOrFree(game, s.siegeFaction),
                    100.0 * s.siegeProgress);
      // A long faction name moves the line left rather than past the panel's
      // edge, but not onto the role; what still does not fit is cut.
      const long long right = static_cast<long long>(x) + width - 10;
      // The contest line starts at least 116 pixels left of the right edge, further left when its
      // text is wider, but never left of the role's end. With right at 300 and roleEnd at 150, an
      // 80-pixel text starts at 184, while a 200-pixel text starts at 150 and is cut to 150
      // pixels.
      const long long start =
          std::max(std::min(right - 116, right - textWidth(buf, 1)), std::min(roleEnd, right));
      drawTextFitted(r, static_cast<int>(start), y + 43, buf, P::red, static_cast<int>(right - start));
    }
    // The scales map each figure onto the gauge: population weight times 0.125, industry over 3,
    // defense over 10, and habitability as it is. The gauge clamps any value outside 0..1.
    const LabelledBar bars[4] = {{"POPULATION", 58, starPopulationWeight(s) * 0.125, P::green},
                                 {"INDUSTRY", 72, s.industry / 3.0, P::amber},
                                 {"HABITABILITY", 86, s.habitability, P::accent},
                                 {"DEFENSE", 100, s.defense / 10.0, P::red}};
    // The gauges start at x + 95 unless a label is wider, and end at x + width - 10 either way.
    drawLabelledBars(r, bars, 4, x + 10, x + 95, y, width - 105);
    if (valid) {
      // When docked, the two market lines go under the four gauges at y + 114 and y + 129.
      int line = y + 114;
      drawPlayerMarketView(r, view, elementDefinitions()[static_cast<std::size_t>(element)], x + 10, line);
    }
    return;
  }
  // Away from the star, the notices say whether the shown data came from signals or is unknown
  // until the player arrives.
  drawText(r, x + 10, y + 52, valid ? "REMOTE DATA FROM SIGNALS" : "SYSTEM DATA UNKNOWN UNTIL ARRIVAL", P::muted, 1);
  drawText(r, x + 10, y + 68, valid ? "OWNER/MARKET MAY BE STALE" : "OWNER OVERLAY IS LAST-KNOWN", P::amber, 1);
  if (valid) {
    int line = y + 88;
    drawPlayerMarketView(r, view, elementDefinitions()[static_cast<std::size_t>(element)], x + 10, line);
  } else {
    drawText(r, x + 10, y + 88, "MARKET UNKNOWN / NO SNAPSHOT", P::muted, 1);
    drawText(r, x + 10, y + 103, "LOCAL AGENTS HIDDEN", P::muted, 1);
  }
}

namespace {

// Colour is chosen in order: the player's side or role "player" is amber, "military" red,
// "colonist" green, and anything else the accent colour.
SDL_Color agentTypeColour(const Agent& a) {
  if (a.playerSide || a.role == "player") return P::amber;
  if (a.role == "military") return P::red;
  if (a.role == "colonist") return P::green;
  return P::accent;
}

// The two whereabouts lines, by the first rule that applies.
void drawWhereabouts(SDL_Renderer* r, const Game& game, const Agent& a, int x, int y) {
  // The checks run in order: a rescue, then braking, then an ordinary journey. The first two
  // return early so that only one pair of lines is drawn.
  const double speed = shipSpeed(a.ship);
  char buf[96];
  if (a.rescueTarget >= 0) {
    char head[64];
    std::snprintf(head, sizeof head, "ON A DISTRESS CALL  %.3FC", speed);
    drawText(r, x, y + 46, head, P::amber, 1);
    drawText(r, x, y + 59, a.rescueReached ? "CLOSING ON THE HULL" : "RUNNING TO THE BEACON", P::text, 1);
    return;
  }
  // A destination of -2 while in transit is treated as braking to a stop.
  if (a.ship.inTransit && a.ship.destination == -2) {
    std::snprintf(buf, sizeof buf, "BRAKING  %.3FC -> 0", speed);
    drawText(r, x, y + 46, buf, P::red, 1);
    drawText(r, x, y + 59, "BURNING FUEL TO STOP", P::amber, 1);
    return;
  }
  // A ship in transit, or at a valid star, shows "FROM" with the star's name or "-". A ship at no
  // valid star shows as adrift.
  if (a.ship.inTransit || game.validStar(a.star)) {
    std::snprintf(buf, sizeof buf, "FROM %s", starNameOrDash(game, a.star));
    drawText(r, x, y + 46, buf, P::text, 1);
  } else {
    drawText(r, x, y + 46, "ADRIFT - NO PORT", P::amber, 1);
  }
  // The target's name becomes "-" when the journey target names no star.
  std::snprintf(buf, sizeof buf, "TO   %s", starNameOrDash(game, a.journeyTarget));
  drawText(r, x, y + 59, buf, P::text, 1);
}

}  // namespace

void drawAgentPanel(SDL_Renderer* r, const Game& game, int agent, int x, int y, int width) {
  if (!game.validAgent(agent)) return;
  const Agent& a = game.agents[static_cast<std::size_t>(agent)];
  // The panel is 120 pixels high: title, type line, whereabouts at +46 and +59, cargo at +75, mass
  // row at +90 and wallet row at +104.
  panel(r, x, y, width, 120);
  drawText(r, x + 10, y + 9, a.ship.name.empty() ? std::string("AGENT") : a.ship.name, P::accent, 2);
  char buf[96];
  std::snprintf(buf, sizeof buf, "TYPE %s", a.role.c_str());
  drawText(r, x + 10, y + 31, buf, agentTypeColour(a), 1);
  if (game.validFaction(a.ship.owner)) {
    const Faction& f = game.factions[static_cast<std::size_t>(a.ship.owner)];
    // The faction name is coloured with the faction's own colour; a ship owned by no valid faction
    // shows a muted "FREE".
    drawText(r, x + 108, y + 31, f.name, factionColour(f), 1);
  } else {
    drawText(r, x + 108, y + 31, "FREE", P::muted, 1);
  }
  drawWhereabouts(r, game, a, x + 10, y);

  // The capacity is floored at 1, so an empty or zero-capacity hold does not divide by zero or by
  // a tiny number.
  drawLabelledBar(r, LabelledBar{"CARGO", 75, shipCargoMass(a.ship) / std::max(a.ship.cargoCapacity, 1.0), P::amber},
                  x + 10, x + 95, y, width - 105);

  char value[24];
  // Each drawStat returns the x where the next stat starts, which chains the three stats along one
  // row.
  int sx = x + 10;
  std::snprintf(value, sizeof value, "%.0F", shipTotalMass(a.ship));
  sx = drawStat(r, sx, y + 90, "MASS ", value, P::muted, P::text);
  std::snprintf(value, sizeof value, "%.0F%%", 100.0 * shipFuelFill(a.ship));
  sx = drawStat(r, sx, y + 90, "FUEL ", value, P::muted, P::text);
  std::snprintf(value, sizeof value, "%.0F%%", 100.0 * shipPropellantFill(a.ship));
  drawStat(r, sx, y + 90, "PROP ", value, P::muted, P::text);

  // The bottom row: a wallet too long for the panel (large sums, longer
  // labels in Russian) shows in its short form, and whatever still does not
  // fit is cut at the panel's edge.
  std::array<StatPair, 3> row{StatPair{"CREDITS ", "", P::green, P::text}, StatPair{"SPEED ", "", P::muted, P::text},
                              StatPair{"TRADES ", "", P::muted, P::text}};
  std::snprintf(value, sizeof value, "%.0F", a.credits);
  row[0].value = value;
  std::snprintf(value, sizeof value, "%.2FC", shipSpeed(a.ship));
  row[1].value = value;
  std::snprintf(value, sizeof value, "%d", a.tradeCount);
  row[2].value = value;
  // The wallet row must end 13 pixels inside the panel's right edge.
  const int right = x + width - 13;
  // Credits switch to the short creditsLabel form only when the full row would run past that edge.
  if (statRowEnd(x + 10, row) - 1 > right) row[0].value = creditsLabel(a.credits);
  // Whatever still does not fit after the short form is cut at the right edge.
  drawStatRowFitted(r, x + 10, y + 104, row, right);
}

}  // namespace UI
