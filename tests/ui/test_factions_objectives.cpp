// The faction panel with its summary cache, and the objective ladder with
// the HUD's choice of rows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/world_state_hash.h"
#include "panel_checks.h"
#include "ui/panel_parts.h"
#include "ui/panels.h"
#include "ui/ui.h"

using panelcheck::Canvas;
using panelcheck::colourCount;
using panelcheck::rgba;
using panelcheck::textAt;

namespace {

class FactionPanelTest : public ::testing::Test {
 protected:
  Game game = panelcheck::smallWorld();
  Canvas c{1200, 900};

  void SetUp() override {
    UI::resetFactionSummaryCache();
    // In transit only the player's tables count: start from no report at all.
    game.agents[game.playerAgent].ship.inTransit = true;
    for (int s = 0; s < game.starCount(); ++s) {
      game.factionStarKnowledge[pair(s)] = FactionStarKnowledge{};
      if (static_cast<std::size_t>(s) < game.playerKnowledge.size()) game.playerKnowledge[s] = FactionStarKnowledge{};
    }
  }
  std::size_t pair(int star) const {
    return static_cast<std::size_t>(game.playerFaction) * game.starCount() + static_cast<std::size_t>(star);
  }
  void knowOwner(int star, int owner, double when) {
    game.factionStarKnowledge[pair(star)] = FactionStarKnowledge{true, owner, when, false};
  }
  void draw() {
    c.clear();
    UI::drawFactionPanel(c.r(), game, 940, 12, 248);
  }
};

}  // namespace

TEST_F(FactionPanelTest, HeightAndRowsShown) {
  while (game.factions.size() < 9) game.factions.emplace_back("Extra " + std::to_string(game.factions.size()));
  game.resizeFactionReputation();
  EXPECT_EQ(UI::factionPanelHeight(game), 224);
  EXPECT_EQ(UI::objectivesPanelTop(game), 246);
  draw();
  for (int m = 0; m < 6; ++m) EXPECT_TRUE(textAt(c, 965, 12 + 67 + 30 * m - 21, game.factions[m].name, UI::P::text)) << m;
  EXPECT_EQ(colourCount(c, SDL_Rect{940, 12 + 224, 248, 60}, UI::P::text), 0);  // nothing below the sixth row

  Game none = game;
  none.factions.clear();
  EXPECT_EQ(UI::factionPanelHeight(none), 44);
  EXPECT_EQ(UI::objectivesPanelTop(none), 66);
  c.clear();
  UI::drawFactionPanel(c.r(), none, 940, 12, 248);
  EXPECT_TRUE(textAt(c, 950, 42, "STANDING AND KNOWN OWNER REPORTS", UI::P::muted));
}

TEST_F(FactionPanelTest, KnownCountsFreshnessAndRankColours) {
  game.time = 64.0;
  knowOwner(3, 1, 64.0);      // fresh: weight 1
  knowOwner(4, 1, 0.0);       // 64 years old: exp(-2)
  knowOwner(5, 9999, 64.0);   // no faction: counts nowhere
  knowOwner(6, -1, 64.0);     // unowned: counts nowhere
  ASSERT_TRUE(UI::refreshFactionSummaryCache(game));
  const auto& rows = UI::gKnownFactionSummaryCache.rows;
  ASSERT_EQ(rows.size(), game.factions.size());
  EXPECT_EQ(rows[1].knownStars, 2);
  EXPECT_NEAR(rows[1].meanFreshness, (1.0 + std::exp(-2.0)) / 2.0, 1e-12);
  EXPECT_EQ(rows[0].knownStars, 0);
  EXPECT_EQ(rows[0].meanFreshness, 0.0);

  game.reputation.assign(game.factions.size(), 0.0);
  game.reputation[1] = 100.0;  // tier sqrt(0.1): TRUSTED
  UI::resetFactionSummaryCache();
  draw();
  // Faction 0: KNOWN 0 in red, an empty freshness bar, the rank line muted.
  const int L0 = UI::textWidth("KNOWN 0", 1);
  EXPECT_TRUE(textAt(c, 940 + 248 - L0 - 12, 12 + 67 - 21, "KNOWN 0", UI::P::red));
  const SDL_Color c0 = UI::factionColour(game.factions[0]);
  EXPECT_EQ(colourCount(c, SDL_Rect{940 + 248 - L0 - 46, 12 + 67 - 22, 28, 7}, c0), 0);
  EXPECT_TRUE(textAt(c, 965, 12 + 67 - 11, "NOBODY  JOBS DONE 0", UI::P::muted));
  // Faction 1: KNOWN 2 muted, the bar filled about 57 %, the rank line in accent.
  const int L1 = UI::textWidth("KNOWN 2", 1);
  const int v1 = 12 + 67 + 30;
  EXPECT_TRUE(textAt(c, 940 + 248 - L1 - 12, v1 - 21, "KNOWN 2", UI::P::muted));
  const SDL_Color c1 = UI::factionColour(game.factions[1]);
  EXPECT_EQ(c.at(940 + 248 - L1 - 46 + 14, v1 - 20), rgba(c1));
  EXPECT_NE(c.at(940 + 248 - L1 - 46 + 18, v1 - 20), rgba(c1));
  EXPECT_TRUE(textAt(c, 965, v1 - 11, "TRUSTED  JOBS DONE 100", UI::P::accent));
  EXPECT_EQ(c.at(965 + 2, v1 + 1), rgba(UI::P::accent));
}

TEST_F(FactionPanelTest, CacheRebuildsOnlyWhenStale) {
  game.time = 10.0;
  int builds = 0;
  for (int i = 0; i < 100; ++i) builds += UI::refreshFactionSummaryCache(game) ? 1 : 0;
  EXPECT_EQ(builds, 1);
  // A change within half a year is not seen...
  knowOwner(7, 0, 10.0);
  game.time = 10.49;
  EXPECT_FALSE(UI::refreshFactionSummaryCache(game));
  EXPECT_EQ(UI::gKnownFactionSummaryCache.rows[0].knownStars, 0);
  // ...half a year on it is, and so is a clock that went back.
  game.time = 10.5;
  EXPECT_TRUE(UI::refreshFactionSummaryCache(game));
  EXPECT_EQ(UI::gKnownFactionSummaryCache.rows[0].knownStars, 1);
  game.time = 10.2;
  EXPECT_TRUE(UI::refreshFactionSummaryCache(game));
  // Another Game, or other counts, rebuild at once.
  Game other = game;
  EXPECT_TRUE(UI::refreshFactionSummaryCache(other));
  EXPECT_TRUE(UI::refreshFactionSummaryCache(game));
  game.factions.emplace_back("Newcomer");
  EXPECT_TRUE(UI::refreshFactionSummaryCache(game));
  game.factions.pop_back();
  EXPECT_TRUE(UI::refreshFactionSummaryCache(game));
  // A load into the same Game with the same counts: after the reset the new
  // world's rows show on the next draw.
  knowOwner(8, 0, 10.2);
  EXPECT_FALSE(UI::refreshFactionSummaryCache(game));
  UI::resetFactionSummaryCache();
  draw();
  EXPECT_EQ(UI::gKnownFactionSummaryCache.rows[0].knownStars, 2);
  EXPECT_TRUE(textAt(c, 940 + 248 - UI::textWidth("KNOWN 2", 1) - 12, 12 + 67 - 21, "KNOWN 2", UI::P::muted));
}

// ---- objectives --------------------------------------------------------------

namespace {

class ObjectiveTest : public ::testing::Test {
 protected:
  Game game = panelcheck::smallWorld();

  Agent& player() { return game.agents[game.playerAgent]; }
  void SetUp() override {
    // A fresh start with no market surveyed: the hull in transit reads the
    // tables only, and they are emptied.
    player().ship.inTransit = true;
    for (int s = 0; s < game.starCount(); ++s)
      game.factionMarketKnowledge[static_cast<std::size_t>(game.playerFaction) * game.starCount() + s] =
          FactionMarketKnowledge{};
    game.anomalies.clear();
    player().ship.hull = player().ship.maxHull;
  }
  std::vector<std::string> texts(const std::vector<UI::ObjectiveStep>& steps) {
    std::vector<std::string> out;
    for (const auto& s : steps) out.emplace_back(s.text);
    return out;
  }
};

}  // namespace

TEST_F(ObjectiveTest, EachFixedStepFlipsAlone) {
  const struct {
    const char* text;
    std::function<void(Game&)> flip;
  } steps[14] = {
      {"TRADE: BUY (B) / SELL (Q)", [](Game& g) { g.agents[g.playerAgent].tradeCount = 1; }},
      {"FLY THE SYSTEM: PRESS L", [](Game& g) { g.enteredLocalFlight = true; }},
      {"UPGRADE: SHIPYARD (U)", [](Game& g) { g.agents[g.playerAgent].ship.modules = {0}; }},
      {"SURVEY 10 MARKETS",
       [](Game& g) {
         for (int s = 0; s < 10; ++s)
           g.factionMarketKnowledge[static_cast<std::size_t>(g.playerFaction) * g.starCount() + s].known = true;
       }},
      {"TAKE A JOB: JOBS BOARD", [](Game& g) { g.reputation.assign(g.factions.size(), 0.0), g.reputation[0] = 1.0; }},
      {"RESEARCH A CHROMOCORE", [](Game& g) { g.chromocoreCount = 1; }},
      {"MEET THE QUOTA - OR SETTLE IT (E)", [](Game& g) { g.licence().renewals = 1; }},
      {"BUY A LICENCE (E), THEN A HULL (U)",
       [](Game& g) {
         Agent extra = g.agents[g.playerAgent];
         g.agents.push_back(extra);
       }},
      {"BUY A SYSTEM (C)", [](Game& g) { g.foundedCount = 1; }},
      {"FIT A CONTAINMENT BAY (Y)", [](Game& g) { g.agents[g.playerAgent].ship.containmentLevel = 1; }},
      {"RUN EXOTIC MATTER (Y)", [](Game& g) { g.exoticsSold = 0.5; }},
      {"FORGE A CORE YOU CHOSE (Y)", [](Game& g) { g.forgedCores = 1; }},
      {"BUY INTO A POWER (E)",
       [](Game& g) {
         g.resizeShareBooks();
         g.publishFactionBook(0);
         g.playerShares[0] = 100.0;
       }},
      {"PLATE THE HULL IN NEUTRONIUM", [](Game& g) { g.agents[g.playerAgent].ship.platingLevel = 1; }},
  };
  const auto fresh = UI::objectiveLadder(game, 0);
  ASSERT_EQ(fresh.size(), 14u);
  for (int i = 0; i < 14; ++i) {
    EXPECT_STREQ(fresh[i].text, steps[i].text);
    EXPECT_FALSE(fresh[i].done) << i;
    EXPECT_FALSE(fresh[i].urgent) << i;
  }
  for (int i = 0; i < 14; ++i) {
    Game g = game;
    steps[i].flip(g);
    const auto ladder = UI::objectiveLadder(g, 0);
    ASSERT_EQ(ladder.size(), 14u) << i;
    for (int j = 0; j < 14; ++j) EXPECT_EQ(ladder[j].done, i == j) << "flipped " << i << ", step " << j;
  }
}

TEST_F(ObjectiveTest, UrgentItemsInOrder) {
  Ship& ship = player().ship;
  ship.hull = ship.maxHull - 0.5;
  EXPECT_EQ(UI::objectiveLadder(game, 0).size(), 14u);  // exactly 0.5 below: no alert
  ship.hull = ship.maxHull - 0.51;
  Anomaly seen;
  seen.detected = true;
  Anomaly scanned = seen;
  scanned.resolved = true;
  game.anomalies = {seen, seen, scanned, Anomaly{}};
  auto ladder = UI::objectiveLadder(game, 3);
  ASSERT_EQ(ladder.size(), 17u);
  const std::vector<std::string> all = texts(ladder);
  EXPECT_EQ(std::vector<std::string>(all.begin() + 14, all.end()),
            (std::vector<std::string>{"SCAN ANOMALY: PRESS K", "REPAIR HULL: DOCK + PRESS J", "DISTRESS CALL: PRESS H"}));
  for (std::size_t i = 14; i < ladder.size(); ++i) {
    EXPECT_TRUE(ladder[i].urgent);
    EXPECT_FALSE(ladder[i].done);
  }
  // Answering a call: its progress, never the call alert.
  player().rescueTarget = 0;
  EXPECT_STREQ(UI::objectiveLadder(game, 3).back().text, "RUN TO THE BEACON");
  player().rescueReached = true;
  ladder = UI::objectiveLadder(game, 5);
  EXPECT_STREQ(ladder.back().text, "CLOSING ON THE HULL");
  EXPECT_EQ(ladder.size(), 17u);
  // Nothing heard, nothing answered: no rescue item.
  player().rescueTarget = -1;
  EXPECT_EQ(UI::objectiveLadder(game, 0).size(), 16u);
  EXPECT_EQ(UI::objectiveLadder(game).size(), 16u);

  game.playerAgent = -1;
  EXPECT_TRUE(UI::objectiveLadder(game, 2).empty());
  game.playerAgent = 1 << 30;
  EXPECT_TRUE(UI::objectiveLadder(game).empty());
  EXPECT_TRUE(UI::objectiveRowsShown({}).empty());
}

TEST_F(ObjectiveTest, HudShowsAWindowOfTheFixedStepsThenTheUrgentItems) {
  // First open step the fifth, three urgent items: steps four to six, then the three.
  player().tradeCount = 1;
  game.enteredLocalFlight = true;
  player().ship.modules = {0};
  for (int s = 0; s < 10; ++s)
    game.factionMarketKnowledge[static_cast<std::size_t>(game.playerFaction) * game.starCount() + s].known = true;
  Anomaly seen;
  seen.detected = true;
  game.anomalies = {seen};
  player().ship.hull = 1.0;
  auto rows = UI::objectiveRowsShown(UI::objectiveLadder(game, 1));
  EXPECT_EQ(texts(rows), (std::vector<std::string>{"SURVEY 10 MARKETS", "TAKE A JOB: JOBS BOARD", "RESEARCH A CHROMOCORE",
                                                   "SCAN ANOMALY: PRESS K", "REPAIR HULL: DOCK + PRESS J",
                                                   "DISTRESS CALL: PRESS H"}));

  // Drawn: panel 30 + 13 x 6 = 108 high at (W - 260, 66 + 30 x min(factions, 6)).
  Canvas c(1200, 900);
  UI::HudSelection sel;
  UI::drawHud(c.r(), game, 1200, 900, sel);
  const int top = UI::objectivesPanelTop(game);
  const auto shown = UI::objectiveRowsShown(UI::objectiveLadder(game));
  ASSERT_EQ(shown.size(), 6u);  // no call heard through the Game: four fixed steps and two alerts
  EXPECT_TRUE(textAt(c, 940 + 10, top + 26, shown[0].done ? "[X]" : "[ ]", shown[0].done ? UI::P::green : UI::P::muted));
  EXPECT_TRUE(textAt(c, 940 + 34, top + 26, shown[0].text, shown[0].done ? UI::P::muted : UI::P::text));
  EXPECT_TRUE(textAt(c, 940 + 34, top + 26 + 13 * 5, "REPAIR HULL: DOCK + PRESS J", UI::P::text));
  const SDL_Color edge = UI::P::edge;
  Canvas ref(4, 4);
  UI::fillRect(ref.r(), 0, 0, 4, 4, UI::P::panel);
  UI::strokeRect(ref.r(), 0, 0, 4, 4, edge);
  EXPECT_EQ(c.at(1000, top + 108 - 1), ref.at(0, 3));  // the bottom edge of a 108-high panel
  EXPECT_NE(c.at(1000, top + 108 + 1), ref.at(0, 3));

  // Every step done, nothing urgent: only the last step, marked done.
  std::vector<UI::ObjectiveStep> all(14, UI::ObjectiveStep{"STEP", true, false});
  all.back().text = "LAST";
  rows = UI::objectiveRowsShown(all);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].text, "LAST");
  EXPECT_TRUE(rows[0].done);
  // More than four urgent items: one fixed step; the first step open: from the first.
  std::vector<UI::ObjectiveStep> many(14, UI::ObjectiveStep{"STEP", false, false});
  many.insert(many.end(), 5, UI::ObjectiveStep{"ALERT", false, true});
  EXPECT_EQ(UI::objectiveRowsShown(many).size(), 6u);
  many.resize(16);
  EXPECT_EQ(UI::objectiveRowsShown(many).size(), 6u);  // 4 fixed + 2 urgent
}
