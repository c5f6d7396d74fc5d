// The HUD's selection panels: the market view record, the star panel (docked,
// remote, unknown), the agent panel's colours and whereabouts, their places
// in the HUD, and that drawing them changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/world_state_hash.h"
#include "panel_checks.h"
#include "text/i18n.h"
#include "ui/hud.h"
#include "ui/panels.h"
#include "ui/ui.h"
#include "world/element.h"

using panelcheck::Canvas;
using panelcheck::colourCount;
using panelcheck::rgba;
using panelcheck::textAt;

namespace {

constexpr double kPanelsNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kPanelsFe = 25;

// Each test starts from a fresh small world and a blank 1200 by 900 canvas. `home` is initialised
// from `game`, so it must stay declared after `game`, because members are initialised in
// declaration order.
class PanelTest : public ::testing::Test {
 protected:
  Game game = panelcheck::smallWorld();
  Canvas c{1200, 900};
  int home = game.agents[game.playerAgent].star;

  Agent& player() { return game.agents[game.playerAgent]; }
  // A star one step from home, known to the player only through its tables.
  int neighbour() const { return (home + 1) % game.starCount(); }
  // Index into the flat per-faction, per-star knowledge tables: the faction times the star count,
  // plus the star. For example, faction 2 in a 10-star world, star 3, gives 23.
  std::size_t pair(int star) const {
    return static_cast<std::size_t>(game.playerFaction) * game.starCount() + static_cast<std::size_t>(star);
  }
  // The player forgets every owner and market report; in transit only the
  // tables count, so this leaves exactly what a test writes back.
  void forgetEverything() {
    // `playerKnowledge` may be shorter than the star count, so its entries are reset only where
    // the index is in range.
    for (int s = 0; s < game.starCount(); ++s) {
      game.factionStarKnowledge[pair(s)] = FactionStarKnowledge{};
      game.factionMarketKnowledge[pair(s)] = FactionMarketKnowledge{};
      if (static_cast<std::size_t>(s) < game.playerKnowledge.size()) game.playerKnowledge[s] = FactionStarKnowledge{};
    }
  }
  // `when` is the report time. The panel shows its age as the game time minus it, so a report at
  // 0.0 read at time 12 shows "LAST 12Y".
  void knowOwner(int star, int owner, double when) {
    game.factionStarKnowledge[pair(star)] = FactionStarKnowledge{true, owner, when, false};
  }
  // Returns the first star whose owner and market are both unknown to the player, or -1 when every
  // star is known in some way.
  int unknownStar() {
    for (int s = 0; s < game.starCount(); ++s)
      if (!game.playerKnowsOwner(s) && !game.playerKnowsMarket(s)) return s;
    return -1;
  }
};

}  // namespace

TEST_F(PanelTest, MarketViewRefusesBadInputAndNonFiniteValues) {
  UI::PlayerMarketView v;
  // Docked at home the view is live, and its price must match what the player is told elsewhere.
  ASSERT_TRUE(UI::playerMarketView(game, home, kPanelsFe, v));
  EXPECT_TRUE(v.live);
  EXPECT_GE(v.confidence, 0.0);
  EXPECT_LE(v.confidence, 1.0);
  EXPECT_DOUBLE_EQ(v.price, game.playerKnownPrice(home, kPanelsFe));

  const int unknown = unknownStar();
  ASSERT_GE(unknown, 0);
  const struct {
    int star, element;
  } bad[] = {{-1, kPanelsFe}, {home, -1}, {home, 118}, {unknown, kPanelsFe}, {game.starCount(), kPanelsFe}};
  for (const auto& b : bad) EXPECT_FALSE(UI::playerMarketView(game, b.star, b.element, v)) << b.star << " " << b.element;

  // A live market whose price is NaN is refused just as bad indices are.
  game.markets[home].prices[kPanelsFe] = kPanelsNaN;
  EXPECT_FALSE(UI::playerMarketView(game, home, kPanelsFe, v));
  // A known snapshot whose stored price is not finite.
  Game remote = game;
  // The copy is put in transit so that only the knowledge tables, not the live market, feed the
  // view.
  remote.agents[remote.playerAgent].ship.inTransit = true;
  const int n = neighbour();
  remote.factionMarketKnowledge[pair(n)] = FactionMarketKnowledge{true, 0.0, 1.0, 1.0};
  // All 118 stored prices are NaN, while the other two rows stay finite.
  remote.storeKnownMarketRow(remote.playerFaction, n, SharedDoubles(std::vector<double>(118, kPanelsNaN)),
                             SharedDoubles(std::vector<double>(118, 1.0)), SharedDoubles(std::vector<double>(118, 1.0)));
  ASSERT_TRUE(remote.playerKnowsMarket(n));
  EXPECT_FALSE(UI::playerMarketView(remote, n, kPanelsFe, v));
  // Another element of the same snapshot is accepted exactly when its known price is finite, so
  // the check does not depend on what that price is.
  EXPECT_TRUE(UI::playerMarketView(remote, n, 3, v) == std::isfinite(remote.playerKnownPrice(n, 3)));
}

TEST_F(PanelTest, StarPanelDockedShowsLiveOwnerRoleBarsAndMarket) {
  ClusterStar& s = game.cluster.stars[home];
  s.population = 8e8;
  s.industry = 1.5;
  s.siegeFaction = 0;
  // Faction 0 at progress 0.4 yields the contest line "CONTEST <name> 40%" in red.
  s.siegeProgress = 0.4;
  UI::drawStarPanel(c.r(), game, home, kPanelsFe, 12, 272, 330);
  EXPECT_TRUE(textAt(c, 22, 302, "OWNER", UI::P::muted));
  const int owner = game.playerKnownOwner(home);
  ASSERT_TRUE(game.validFaction(owner));
  EXPECT_TRUE(textAt(c, 12 + 66, 302, game.factions[owner].name, UI::P::text));
  EXPECT_TRUE(textAt(c, 12 + 330 - 70, 302, "LIVE 0Y", UI::P::green));
  EXPECT_TRUE(textAt(c, 22, 315, "ROLE " + s.role, UI::P::text));
  // The contest line at width - 126, moved left as far as a long name needs.
  const std::string contest = "CONTEST " + game.factions[0].name + " 40%";
  // The default x is 12 + 330 - 126 = 216. A name whose text would cross 10 pixels short of the
  // right edge pushes the line left by just enough.
  EXPECT_TRUE(textAt(c, std::min(12 + 330 - 126, 12 + 330 - 10 - UI::textWidth(contest, 1)), 315, contest, UI::P::red));
  Game shortName = game;
  shortName.factions[0].name = "AB";
  c.clear();
  UI::drawStarPanel(c.r(), shortName, home, kPanelsFe, 12, 272, 330);
  // "AB" is short, so the line stays at the default 216.
  EXPECT_TRUE(textAt(c, 12 + 330 - 126, 315, "CONTEST AB 40%", UI::P::red));
  c.clear();
  UI::drawStarPanel(c.r(), game, home, kPanelsFe, 12, 272, 330);
  // Population 8e8 fills its bar to the end; industry 1.5 of 3 fills half.
  const int barX = 12 + 95, barW = 330 - 105;
  EXPECT_EQ(c.at(barX + barW - 2, 272 + 58 + 2), rgba(UI::P::green));
  EXPECT_EQ(c.at(barX + barW / 2 - 3, 272 + 72 + 2), rgba(UI::P::amber));
  EXPECT_NE(c.at(barX + barW / 2 + 4, 272 + 72 + 2), rgba(UI::P::amber));
  // The bar spans the label's line from one pixel above it: fill from 58, outline at 57 and 63.
  EXPECT_EQ(c.at(barX + 2, 272 + 58), rgba(UI::P::green));
  EXPECT_EQ(c.at(barX + 2, 272 + 62), rgba(UI::P::green));
  EXPECT_NE(c.at(barX + 2, 272 + 57), rgba(UI::P::green));
  EXPECT_NE(c.at(barX + 2, 272 + 63), rgba(UI::P::green));
  EXPECT_TRUE(textAt(c, 22, 272 + 114, "MARKET LIVE/LOCAL CONF 100%", UI::P::green));

  // 1.6e9 still fills it (the bar clamps).
  s.population = 1.6e9;
  c.clear();
  UI::drawStarPanel(c.r(), game, home, kPanelsFe, 12, 272, 330);
  // Population above the bar's full value still fills only to the bar's end, with no overflow past
  // it.
  EXPECT_EQ(c.at(barX + barW - 2, 272 + 58 + 2), rgba(UI::P::green));
}

TEST_F(PanelTest, StarPanelAwayShowsSnapshotOrUnknownLines) {
  // In transit the star panel draws from the faction tables; this is the remote branch.
  player().ship.inTransit = true;
  const int n = neighbour();
  forgetEverything();
  knowOwner(n, 1, 0.0);
  game.time = 12.0;
  // With the game time at 12 and 2.0 in this record, the panel expects "SNAPSHOT 10Y", that is, 12
  // - 2.0.
  game.factionMarketKnowledge[pair(n)] = FactionMarketKnowledge{true, 2.0, 1.0, 1.0};
  UI::drawStarPanel(c.r(), game, n, kPanelsFe, 12, 272, 330);
  EXPECT_TRUE(textAt(c, 12 + 330 - 70, 302, "LAST 12Y", UI::P::amber));
  EXPECT_TRUE(textAt(c, 22, 272 + 52, "REMOTE DATA FROM SIGNALS", UI::P::muted));
  EXPECT_TRUE(textAt(c, 22, 272 + 68, "OWNER/MARKET MAY BE STALE", UI::P::amber));
  EXPECT_TRUE(textAt(c, 22, 272 + 88, "MARKET SNAPSHOT 10Y CONF", UI::P::accent));
  // The remote panel draws no population or industry bars, so no green appears in their band.
  EXPECT_EQ(colourCount(c, SDL_Rect{12, 272 + 40, 330, 30}, UI::P::green), 0);  // no bars

  // Never learned: UNKNOWN and the two muted lines.
  const int other = (n + 1) % game.starCount();
  c.clear();
  UI::drawStarPanel(c.r(), game, other, kPanelsFe, 12, 272, 330);
  EXPECT_TRUE(textAt(c, 12 + 52, 302, "UNKNOWN", UI::P::muted));
  EXPECT_TRUE(textAt(c, 22, 272 + 52, "SYSTEM DATA UNKNOWN UNTIL ARRIVAL", UI::P::muted));
  EXPECT_TRUE(textAt(c, 22, 272 + 68, "OWNER OVERLAY IS LAST-KNOWN", UI::P::amber));
  EXPECT_TRUE(textAt(c, 22, 272 + 88, "MARKET UNKNOWN / NO SNAPSHOT", UI::P::muted));
  EXPECT_TRUE(textAt(c, 22, 272 + 103, "LOCAL AGENTS HIDDEN", UI::P::muted));

  // A known owner that is no faction reads FREE; an empty name reads STAR.
  knowOwner(other, 9999, 12.0);
  // A known owner id of 9999 matches no faction and reads FREE. The cleared name falls back to the
  // heading "STAR".
  game.cluster.stars[other].name.clear();
  c.clear();
  UI::drawStarPanel(c.r(), game, other, kPanelsFe, 12, 272, 330);
  EXPECT_TRUE(textAt(c, 12 + 52, 302, "FREE", UI::P::text));
  // The STAR heading is checked against a reference canvas drawn at scale 2, comparing one pixel
  // and the accent pixel count.
  Canvas ref(1200, 900);
  UI::drawText(ref.r(), 22, 281, "STAR", UI::P::accent, 2);
  EXPECT_EQ(c.at(22, 281 + 2), ref.at(22, 281 + 2));
  EXPECT_EQ(colourCount(c, SDL_Rect{22, 281, 48, 14}, UI::P::accent), colourCount(ref, SDL_Rect{22, 281, 48, 14}, UI::P::accent));
}

TEST_F(PanelTest, BadIndicesDrawNothing) {
  // Negative indices, indices one past the end and very large indices must all return before
  // drawing anything at all.
  for (int i : {-1, game.starCount(), 1 << 30}) UI::drawStarPanel(c.r(), game, i, kPanelsFe, 12, 272, 330);
  for (int i : {-1, static_cast<int>(game.agents.size()), 1 << 30}) UI::drawAgentPanel(c.r(), game, i, 12, 432, 330);
  EXPECT_EQ(c.litCount(), 0);
  // A bad element: the panel without market lines.
  UI::drawStarPanel(c.r(), game, home, -5, 12, 272, 330);
  EXPECT_EQ(colourCount(c, SDL_Rect{12, 272 + 110, 330, 36}, UI::P::amber), 0);
  EXPECT_EQ(colourCount(c, SDL_Rect{12, 272 + 110, 330, 36}, UI::P::green), 0);
}

TEST_F(PanelTest, AgentTypeColourAndOwner) {
  Agent& a = game.agents[1];
  a.playerSide = false;
  const struct {
    const char* role;
    bool playerSide;
    SDL_Color colour;
  } cases[] = {{"player", false, UI::P::amber}, {"trader", true, UI::P::amber}, {"military", false, UI::P::red},
               {"colonist", false, UI::P::green}, {"pirate", false, UI::P::accent}, {"scout", false, UI::P::accent}};
  // The colour follows `playerSide` as well as the role: "player" without player side is still
  // amber, and a player-side trader is amber too.
  for (const auto& k : cases) {
    a.role = k.role;
    a.playerSide = k.playerSide;
    c.clear();
    UI::drawAgentPanel(c.r(), game, 1, 12, 432, 330);
    EXPECT_TRUE(textAt(c, 22, 463, std::string("TYPE ") + k.role, k.colour)) << k.role;
  }
  // A valid owner is written at x = 120 in that faction's own RGB colour.
  a.ship.owner = 0;
  c.clear();
  UI::drawAgentPanel(c.r(), game, 1, 12, 432, 330);
  const Faction& f = game.factions[0];
  EXPECT_TRUE(textAt(c, 12 + 108, 463, f.name, SDL_Color{static_cast<Uint8>(f.colorR), static_cast<Uint8>(f.colorG),
                                                        static_cast<Uint8>(f.colorB), 255}));
  // An invalid owner reads FREE in muted. A ship with an empty name still gets an accent heading.
  a.ship.owner = -7;
  a.ship.name.clear();
  c.clear();
  UI::drawAgentPanel(c.r(), game, 1, 12, 432, 330);
  EXPECT_TRUE(textAt(c, 12 + 108, 463, "FREE", UI::P::muted));
  EXPECT_GT(colourCount(c, SDL_Rect{22, 441, 60, 14}, UI::P::accent), 0);  // "AGENT", scale 2
}

// The whereabouts lines apply the first matching rule in order: distress call, braking, in
// transit, adrift.
TEST_F(PanelTest, WhereaboutsFirstRuleWins) {
  Agent& a = player();
  a.ship.vx = 0.3;
  // The speed shown is the length of (0.3, 0.4), which is 0.5, printed as "0.500C".
  a.ship.vy = 0.4;  // speed 0.5 c
  auto draw = [&] {
    c.clear();
    UI::drawAgentPanel(c.r(), game, game.playerAgent, 12, 432, 330);
  };
  // A rescuer that reached its beacon while braking, even docked: the call wins.
  a.rescueTarget = 0;
  a.rescueReached = true;
  a.ship.inTransit = true;
  // Destination -2 while in transit is the braking case, but an active rescue is checked first.
  a.ship.destination = -2;
  draw();
  EXPECT_TRUE(textAt(c, 22, 478, "ON A DISTRESS CALL  0.500C", UI::P::amber));
  EXPECT_TRUE(textAt(c, 22, 491, "CLOSING ON THE HULL", UI::P::text));
  a.rescueReached = false;
  a.ship.inTransit = false;
  // A rescue not yet reached still shows as the distress call, even when docked.
  draw();
  EXPECT_TRUE(textAt(c, 22, 491, "RUNNING TO THE BEACON", UI::P::text));
  // Braking.
  a.rescueTarget = -1;
  a.ship.inTransit = true;
  draw();
  // Once the rescue target is cleared, the same ship in transit toward -2 reads as braking, in
  // red, with the fuel line in amber.
  EXPECT_TRUE(textAt(c, 22, 478, "BRAKING  0.500C -> 0", UI::P::red));
  EXPECT_TRUE(textAt(c, 22, 491, "BURNING FUEL TO STOP", UI::P::amber));
  // In transit: from and to, "-" for a bad target.
  a.ship.destination = 3;
  // The TO line reads `journeyTarget`, not the ship's destination, so -1 prints "-".
  a.journeyTarget = -1;
  draw();
  EXPECT_TRUE(textAt(c, 22, 478, "FROM " + game.cluster.stars[home].name, UI::P::text));
  EXPECT_TRUE(textAt(c, 22, 491, "TO   -", UI::P::text));
  // Docked at no valid star: adrift.
  a.ship.inTransit = false;
  // Docked at an invalid star reads as adrift, while the TO line still names the journey target.
  a.star = -1;
  a.journeyTarget = home;
  draw();
  EXPECT_TRUE(textAt(c, 22, 478, "ADRIFT - NO PORT", UI::P::amber));
  EXPECT_TRUE(textAt(c, 22, 491, "TO   " + game.cluster.stars[home].name, UI::P::text));
  // The cargo and credits lines are drawn below whichever whereabouts rule applied.
  EXPECT_TRUE(textAt(c, 22, 432 + 75, "CARGO", UI::P::muted));
  EXPECT_TRUE(textAt(c, 22, 432 + 104, "CREDITS ", UI::P::green));
}

TEST_F(PanelTest, HudPlacesThePanelsAndDrawingChangesNothing) {
  UI::HudSelection sel;
  sel.star = home;
  sel.agent = game.playerAgent;
  sel.element = kPanelsFe;
  // The world hash is taken before drawing and compared afterwards, so any change to game state
  // made while drawing would fail the test.
  const std::uint64_t before = worldhash::worldStateHash(game);
  UI::drawHud(c.r(), game, 1200, 900, sel);
  EXPECT_GT(colourCount(c, SDL_Rect{22, 281, 200, 14}, UI::P::accent), 0);  // star name at 272 + 9
  EXPECT_GT(colourCount(c, SDL_Rect{22, 441, 200, 14}, UI::P::accent), 0);  // ship name at 432 + 9
  EXPECT_TRUE(textAt(c, 22, 272 + 30, "OWNER", UI::P::muted));
  EXPECT_TRUE(textAt(c, 22, 432 + 75, "CARGO", UI::P::muted));
  // The factions column starts at the HUD width minus 250, that is, 1200 - 250 = 950.
  EXPECT_GT(colourCount(c, SDL_Rect{950, 21, 120, 14}, UI::P::accent), 0);  // FACTIONS at (W - 250, 21)
  EXPECT_TRUE(textAt(c, 950, 42, "STANDING AND KNOWN OWNER REPORTS", UI::P::muted));
  // The objectives panel's top depends on the game, so it is read rather than fixed.
  const int top = UI::objectivesPanelTop(game);
  EXPECT_TRUE(textAt(c, 950, top + 9, "OBJECTIVES", UI::P::amber));
  EXPECT_EQ(worldhash::worldStateHash(game), before);

  // No selection and no player: no panels in either column's lower part.
  game.playerAgent = -1;
  // With no player and nothing selected, both lower areas must stay unlit.
  sel.star = sel.agent = -1;
  c.clear();
  UI::drawHud(c.r(), game, 1200, 900, sel);
  // The point (30, 220) lies where a selection panel would be drawn in the left column.
  EXPECT_FALSE(c.lit(30, 84 + 116 + 20));
  EXPECT_FALSE(c.lit(950, top + 9 + 3));
}
