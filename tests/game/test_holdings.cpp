/*
 * Exercises the holdings rules on a small four-star world. setStarOwner keeps a star's owner and
 * its faction's controlled list in step, addColony derives founding figures from the star, and
 * claimInitialHoldings gives a faction its home and then the best free stars. systemPrice
 * multiplies population, industry, habitability, trade, build-up and owner factors. The player
 * commands playerBuySystem and playerRenameSystem are checked for their effects, their status
 * text, and refusals that leave the world as it was. Renaming also touches the translator's
 * registry and language, which are global, so tests switch back to English after use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/game.h"
#include "tests/game/powers_world.h"
#include "game/holdings.h"
#include "text/i18n.h"

namespace {

// Four stars a light year apart, two computer factions, the authority and
// the player's faction; the player's hull is docked at star 0.
Game smallWorld() {
  Game g;
  for (int i = 0; i < 4; ++i) {
    // Names run from StarA-0 to StarD-3, and colony names and status lines below are built from
    // them, as in StarB-1_Prime.
    ClusterStar s(i, 0, 0, std::string("Star") + char('A' + i) + "-" + std::to_string(i));
    s.population = 1e8;
    s.industry = 1.5;
    s.habitability = 0.5;
    s.defense = 1.0;
    s.role = "habitat";
    g.cluster.stars.push_back(s);
  }
  // After this call agents[0] is the player's hull, which the fleet and purchase tests below rely
  // on.
  addPowersAndPlayerHull(g);
  return g;
}

TEST(SetStarOwner, KeepsBothListsInStepAndEndsSieges) {
  Game g = smallWorld();
  setStarOwner(g, 1, NORTH);
  EXPECT_EQ(g.cluster.stars[1].owner, NORTH);
  // The star's owner field and its faction's controlled list are checked together after every
  // change, since the two must agree.
  EXPECT_EQ(g.factions[NORTH].controlled, (std::vector<int>{1}));

  // The same owner again changes nothing, not even a siege.
  g.cluster.stars[1].siegeFaction = SOUTH;
  g.cluster.stars[1].siegeProgress = 0.4;
  setStarOwner(g, 1, NORTH);
  EXPECT_EQ(g.cluster.stars[1].siegeFaction, SOUTH);
  EXPECT_EQ(g.cluster.stars[1].siegeProgress, 0.4);

  // A change of owner moves the star between the lists and ends the siege.
  g.cluster.stars[1].siegeRatio = 1.3;
  g.cluster.stars[1].siegeTime = 7.0;
  setStarOwner(g, 1, SOUTH);
  EXPECT_TRUE(g.factions[NORTH].controlled.empty());
  EXPECT_EQ(g.factions[SOUTH].controlled, (std::vector<int>{1}));
  EXPECT_EQ(g.cluster.stars[1].siegeFaction, -1);
  EXPECT_EQ(g.cluster.stars[1].siegeProgress, 0.0);
  EXPECT_EQ(g.cluster.stars[1].siegeRatio, 0.0);
  // siegeTime goes back to -1.0 while the other siege figures return to 0, and siegeFaction
  // returns to -1.
  EXPECT_EQ(g.cluster.stars[1].siegeTime, -1.0);

  // -1 leaves it unowned and in no list.
  setStarOwner(g, 1, -1);
  EXPECT_EQ(g.cluster.stars[1].owner, -1);
  EXPECT_TRUE(g.factions[SOUTH].controlled.empty());

  // A bad star index changes nothing.
  setStarOwner(g, 4, NORTH);
  setStarOwner(g, -1, NORTH);
  EXPECT_TRUE(g.factions[NORTH].controlled.empty());
}

TEST(SetStarOwner, RemovesEveryOccurrenceAndStoresMinusOneForABadFaction) {
  Game g = smallWorld();
  setStarOwner(g, 2, NORTH);
  setStarOwner(g, 3, NORTH);
  g.factions[NORTH].controlled = {2, 3, 2};  // a doubled entry, as an old save might hold
  setStarOwner(g, 2, SOUTH);
  // Every copy of star 2 leaves NORTH's list, not only the first, so a doubled entry cannot
  // outlive a change of owner.
  EXPECT_EQ(g.factions[NORTH].controlled, (std::vector<int>{3}));

  // A faction index that is not valid leaves the star unowned.
  setStarOwner(g, 3, 9);
  EXPECT_EQ(g.cluster.stars[3].owner, -1);
  EXPECT_TRUE(g.factions[NORTH].controlled.empty());
  setStarOwner(g, 2, -5);
  EXPECT_EQ(g.cluster.stars[2].owner, -1);
  EXPECT_TRUE(g.factions[SOUTH].controlled.empty());
}

TEST(AddColony, FoundingFiguresFromTheStar) {
  Game g = smallWorld();
  addColony(g, 1, NORTH, true);
  ASSERT_EQ(g.colonies.size(), 1u);
  // The true flag gives the _Prime suffix. Population 1e8 founds 42,000,000 people, industry 1.5
  // gives infrastructure 1.35 × 1.5 = 2.025, and the star's defence rises from 1.0 to 3.0.
  EXPECT_EQ(g.colonies[0].name, "StarB-1_Prime");
  EXPECT_EQ(g.colonies[0].population, 42000000u);
  EXPECT_DOUBLE_EQ(g.colonies[0].infrastructure, 1.35 * 1.5);
  EXPECT_EQ(g.colonies[0].star, 1);
  EXPECT_EQ(g.colonies[0].owner, NORTH);
  EXPECT_EQ(g.colonies[0].role, "habitat");
  EXPECT_DOUBLE_EQ(g.cluster.stars[1].defense, 3.0);

  // A small, idle star: the floors of 120 people and 0.55 infrastructure.
  g.cluster.stars[2].population = 100.0;
  g.cluster.stars[2].industry = 0.1;
  // With false the suffix is _Charter and the star's defence rises from 1.0 to 1.8 instead of 3.0.
  addColony(g, 2, SOUTH, false);
  ASSERT_EQ(g.colonies.size(), 2u);
  EXPECT_EQ(g.colonies[1].name, "StarC-2_Charter");
  EXPECT_EQ(g.colonies[1].population, 120u);
  EXPECT_DOUBLE_EQ(g.colonies[1].infrastructure, 0.55);
  EXPECT_DOUBLE_EQ(g.cluster.stars[2].defense, 1.8);

  // A second colony at a star changes nothing, not even its defence.
  addColony(g, 1, SOUTH, false);
  // Star 9 and faction 9 are both out of range, so neither call adds a colony or changes any
  // defence.
  addColony(g, 9, SOUTH, false);
  addColony(g, 3, 9, false);
  EXPECT_EQ(g.colonies.size(), 2u);
  EXPECT_DOUBLE_EQ(g.cluster.stars[1].defense, 3.0);
  EXPECT_DOUBLE_EQ(g.cluster.stars[3].defense, 1.0);
}

TEST(RegisterFactionAgent, AppendsOnceToTheOwnersFleet) {
  Game g = smallWorld();
  registerFactionAgent(g, 0);
  // The second call finds agent 0 already in the fleet list and does not add it again.
  registerFactionAgent(g, 0);
  EXPECT_EQ(g.factions[PLAYER].fleets, (std::vector<int>{0}));
  // A stray trader becomes agent 1, and after the calls below index 1 must be in no faction's
  // fleet.
  g.agents.emplace_back("trader", Ship("Stray", 0, 0, 0, 0.2, 12));
  registerFactionAgent(g, 1);
  registerFactionAgent(g, 5);
  registerFactionAgent(g, -1);
  for (const Faction& f : g.factions) EXPECT_EQ(std::count(f.fleets.begin(), f.fleets.end(), 1), 0);
}

TEST(ClaimInitialHoldings, HomePrimeThenTheBestFreeStarsFirstComeFirstServed) {
  Game g = smallWorld();
  // Star 3 is the most habitable; stars 1 and 2 are otherwise equal, and the
  // distance from home decides.
  g.cluster.stars[3].habitability = 0.9;
  g.factions[NORTH].homeStar = 0;
  // The home star comes first with a _Prime colony, and the other stars follow with _Charter
  // colonies. Star 3, at habitability 0.9, leads them; star 1, one light year from home, then
  // comes before star 2, which is two away.
  claimInitialHoldings(g, NORTH);
  EXPECT_EQ(g.factions[NORTH].controlled, (std::vector<int>{0, 3, 1, 2}));
  ASSERT_EQ(g.colonies.size(), 4u);
  EXPECT_EQ(g.colonies[0].name, "StarA-0_Prime");
  EXPECT_EQ(g.colonies[1].name, "StarD-3_Charter");

  // Nothing is left for the next faction but its own home, and a faction
  // without a valid home takes nothing.
  g.factions[SOUTH].homeStar = 2;
  // SOUTH's home, star 2, is taken back from NORTH even though NORTH had claimed it, and no free
  // star is left for SOUTH.
  claimInitialHoldings(g, SOUTH);
  EXPECT_EQ(g.factions[SOUTH].controlled, (std::vector<int>{2}));
  EXPECT_EQ(g.factions[NORTH].controlled, (std::vector<int>{0, 3, 1}));
  g.factions[AUTHORITY].homeStar = -1;
  // A home of -1 and a faction index of 7 both claim nothing.
  claimInitialHoldings(g, AUTHORITY);
  claimInitialHoldings(g, 7);
  EXPECT_TRUE(g.factions[AUTHORITY].controlled.empty());
}

TEST(ClaimInitialHoldings, TiesGoToTheLowerIndex) {
  Game g;
  // Stars 1 to 4 lie two units from home in four directions and tie on every measure.
  g.cluster.stars = {ClusterStar(0, 0, 0, "H-0"), ClusterStar(2, 0, 0, "R-1"), ClusterStar(-2, 0, 0, "L-2"),
                     ClusterStar(0, 2, 0, "U-3"), ClusterStar(0, -2, 0, "D-4")};
  g.factions.emplace_back("North");
  g.factions[0].homeStar = 0;
  claimInitialHoldings(g, 0);
  // With a full tie the lower indices win, and claiming stops at four stars, so star 4 stays free.
  EXPECT_EQ(g.factions[0].controlled, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(g.cluster.stars[4].owner, -1);
}

TEST(SystemPrice, FactorsOfABarrenStarAColonyAnOwnerAndAMarket) {
  Game g = smallWorld();
  SystemPriceBreakdown p = g.systemPrice(1);
  // Population 1e8, industry 1.5 and habitability 0.5 give factors of 3.0, 2.0 and 1.5. With no
  // market, colony or owner, the other three factors stay at 1.0.
  EXPECT_DOUBLE_EQ(p.populationFactor, 3.0);
  EXPECT_DOUBLE_EQ(p.industryFactor, 2.0);
  EXPECT_DOUBLE_EQ(p.habitabilityFactor, 1.5);
  EXPECT_EQ(p.resourceFactor, 1.0);
  EXPECT_EQ(p.builtFactor, 1.0);
  EXPECT_EQ(p.ownerFactor, 1.0);
  // The total is 9e7 times the product of the factors: 9e7 × 3 × 2 × 1.5 = 8.1e8.
  EXPECT_DOUBLE_EQ(p.total, 9e7 * 9.0);

  setStarOwner(g, 1, NORTH);
  g.factions[NORTH].armsLevel = 2.0;
  addColony(g, 1, NORTH, true);
  g.colonies[0].shipyardLevel = 2;
  g.markets.resize(4);
  g.markets[1].prices = {10.0, 2.0};
  g.markets[1].production = {1e6, 0.5e6};
  // Turnover sums price times production over the market: 10 × 1e6 + 2 × 0.5e6 = 1.1e7.
  EXPECT_DOUBLE_EQ(g.systemTurnover(1), 1.1e7);
  p = g.systemPrice(1);
  // A turnover of 1.1e7 gives a resource factor of 2.0, doubling the price.
  EXPECT_DOUBLE_EQ(p.resourceFactor, 2.0);
  EXPECT_DOUBLE_EQ(p.builtFactor, 1.0 + 0.22 * g.colonies[0].infrastructure + 0.6);
  // An owner with armsLevel 2.0 gives an owner factor of 2.1; the purchase test below shows
  // armsLevel 1.0 giving 1.55.
  EXPECT_DOUBLE_EQ(p.ownerFactor, 2.1);
  EXPECT_DOUBLE_EQ(p.total, 9e7 * 9.0 * 2.0 * p.builtFactor * 2.1);

  // The player's own star carries no owner premium; a bad index costs nothing.
  setStarOwner(g, 1, PLAYER);
  EXPECT_EQ(g.systemPrice(1).ownerFactor, 1.0);
  const SystemPriceBreakdown bad = g.systemPrice(4);
  // A star index past the end prices at 0, yet every factor stays at 1.0.
  EXPECT_EQ(bad.total, 0.0);
  EXPECT_EQ(bad.populationFactor, 1.0);
  EXPECT_EQ(g.systemTurnover(-1), 0.0);
  EXPECT_EQ(g.systemTurnover(2), 0.0);  // a market with no output
}

TEST(PlayerBuySystem, ExactCreditsBuyAnUnownedStarFromTheAuthority) {
  Game g = smallWorld();
  const double price = g.systemPrice(0).total;
  // Credits exactly equal to the price are enough, and the purchase leaves 0.0.
  g.agents[0].credits = price;
  ASSERT_TRUE(g.playerBuySystem());
  EXPECT_EQ(g.agents[0].credits, 0.0);
  // For a star with no owner, the whole price goes to the authority's treasury.
  EXPECT_EQ(g.factions[AUTHORITY].treasury, price);
  EXPECT_EQ(g.cluster.stars[0].owner, PLAYER);
  EXPECT_TRUE(g.playerOwnsStar(0));
  ASSERT_EQ(g.colonies.size(), 1u);
  // Buying a star without a colony founds one with the _Charter suffix and counts it in
  // foundedCount.
  EXPECT_EQ(g.colonies[0].name, "StarA-0_Charter");
  EXPECT_EQ(g.colonies[0].owner, PLAYER);
  EXPECT_EQ(g.playerColonyCount(), 1);
  EXPECT_EQ(g.foundedCount, 1);
  EXPECT_EQ(g.agents[0].status, "bought system");
  EXPECT_EQ(g.statusText, "player bought StarA-0");

  // Buying it again is refused.
  EXPECT_FALSE(g.playerBuySystem());
  EXPECT_EQ(g.agents[0].status, "already yours");
  EXPECT_EQ(g.statusText, "buy blocked: StarA-0 is already yours");
}

TEST(PlayerBuySystem, AnotherFactionsStarIncludesItsArmsAndPaysIt) {
  Game g = smallWorld();
  g.factions[NORTH].armsLevel = 1.0;
  setStarOwner(g, 0, NORTH);
  addColony(g, 0, NORTH, true);
  const double price = g.systemPrice(0).total;
  EXPECT_DOUBLE_EQ(g.systemPrice(0).ownerFactor, 1.55);
  g.agents[0].credits = price + 10.0;
  ASSERT_TRUE(g.playerBuySystem());
  // Here the whole price goes to the selling faction and none to the authority.
  EXPECT_EQ(g.factions[NORTH].treasury, price);
  EXPECT_EQ(g.factions[AUTHORITY].treasury, 0.0);
  EXPECT_TRUE(g.factions[NORTH].controlled.empty());
  EXPECT_EQ(g.factions[PLAYER].controlled, (std::vector<int>{0}));
  ASSERT_EQ(g.colonies.size(), 1u);  // the colony passes over
  EXPECT_EQ(g.colonies[0].name, "StarA-0_Prime");
  EXPECT_EQ(g.colonies[0].owner, PLAYER);
}

TEST(PlayerBuySystem, RefusalsChangeNothing) {
  Game g = smallWorld();
  g.cluster.stars[0].habitability = 0.1234567891234;  // a price with a fraction
  const double price = g.systemPrice(0).total;
  ASSERT_NE(price, std::floor(price));
  // Flooring the credits leaves them just under a price with a fraction, so the purchase fails.
  g.agents[0].credits = std::floor(price);
  EXPECT_FALSE(g.playerBuySystem());
  char expected[96];
  // The message shows the price rounded up with ceil, which is one above the floored credits here.
  std::snprintf(expected, sizeof expected, "buy blocked: need %.0f Cr", std::ceil(price));
  EXPECT_EQ(g.statusText, expected);
  EXPECT_EQ(g.agents[0].status, "need credits");
  EXPECT_EQ(g.agents[0].credits, std::floor(price));
  EXPECT_EQ(g.cluster.stars[0].owner, -1);

  g.agents[0].credits = 1e12;
  // Ample credits do not help while the hull is in transit or, below, at star -1; both cases give
  // the same docking message.
  g.agents[0].ship.inTransit = true;
  EXPECT_FALSE(g.playerBuySystem());
  EXPECT_EQ(g.statusText, "buy blocked: dock in the system first");
  g.agents[0].ship.inTransit = false;
  g.agents[0].star = -1;
  EXPECT_FALSE(g.playerBuySystem());
  EXPECT_EQ(g.statusText, "buy blocked: dock in the system first");

  g.statusText.clear();
  // Without a player agent the command returns false silently, writing no status and founding
  // nothing.
  g.playerAgent = -1;
  EXPECT_FALSE(g.playerBuySystem());
  EXPECT_TRUE(g.statusText.empty());
  EXPECT_EQ(g.foundedCount, 0);
}

// One rename attempt: the typed text, the star's expected name, and the expected status line. A
// null status is not checked.
struct RenameCase {
  const char* typed;
  const char* name;  // the star's new name, or empty when refused
  const char* status;
};

TEST(PlayerRenameSystem, TrimsAndAppliesTheNameRule) {
  const RenameCase cases[] = {
      {"  Haven\t ", "Haven-1", "renamed StarB-1 to Haven-1"},
      {"New Haven", "NewHaven-1", "renamed StarB-1 to NewHaven-1"},
      {"Abcdefghijklmnop", "Abcdefghijkl-1", "renamed StarB-1 to Abcdefghijkl-1"},
      {"\xD0\x9D\xD0\xBE\xD0\xB2\xD1\x8B\xD0\xB9", "\xD0\x9D\xD0\xBE\xD0\xB2\xD1\x8B\xD0\xB9-1", nullptr},
      {"   \t\n", "", "rename blocked: name is empty"},
      {"", "", "rename blocked: name is empty"},
  };
  for (const RenameCase& c : cases) {
    SCOPED_TRACE(c.typed);
    Game g = smallWorld();
    setStarOwner(g, 1, PLAYER);
    g.agents[0].star = 1;
    const bool applied = g.playerRenameSystem(1, c.typed);
    // A rename counts as applied exactly when the case gives a non-empty expected name.
    EXPECT_EQ(applied, std::string(c.name).size() > 0);
    // Each expected name comes from trimming, dropping inner spaces, cutting to twelve characters
    // and appending the -1 suffix from the star index.
    EXPECT_EQ(g.cluster.stars[1].name, applied ? c.name : "StarB-1");
    if (c.status) {
      EXPECT_EQ(g.statusText, c.status);
    }
    // In Russian the line names the old system and then the new name, each
    // as it reads on its own.
    if (applied) {
      // The language is global, so it is set back to English afterwards, because later cases and
      // tests compare English status lines.
      I18N::setLang(I18N::Lang::Russian);
      EXPECT_EQ(I18N::tr(g.statusText),
                "СИСТЕМА " + I18N::tr("StarB-1") + " ПЕРЕИМЕНОВАНА В " + I18N::tr(g.cluster.stars[1].name));
      EXPECT_EQ(I18N::tr(g.statusText).find("КУДА"), std::string::npos);
      I18N::setLang(I18N::Lang::English);
    }
  }
}

TEST(PlayerRenameSystem, ACutNeverSplitsACharacter) {
  Game g = smallWorld();
  setStarOwner(g, 1, PLAYER);
  g.agents[0].star = 1;
  std::string thirteen;
  // Thirteen two-byte letters make 26 bytes, and the twelve-character cut keeps the first 24
  // bytes, so only whole letters remain.
  for (int i = 0; i < 13; ++i) thirteen += "\xD0\x96";  // a two-byte letter
  ASSERT_TRUE(g.playerRenameSystem(1, thirteen));
  EXPECT_EQ(g.cluster.stars[1].name, thirteen.substr(0, 24) + "-1");
}

TEST(PlayerRenameSystem, RegistersOnlyPlainAsciiNamesWithTheTranslator) {
  Game g = smallWorld();
  setStarOwner(g, 1, PLAYER);
  g.agents[0].star = 1;
  // The registry generation rises when a new name is registered with the translator.
  const std::uint32_t before = I18N::registryGeneration();
  ASSERT_TRUE(g.playerRenameSystem(1, "Zorbulon"));
  EXPECT_GT(I18N::registryGeneration(), before);
  I18N::setLang(I18N::Lang::Russian);
  // Once registered, the plain ASCII name has a Russian rendering that differs from the name
  // itself.
  EXPECT_NE(I18N::tr("Zorbulon"), "Zorbulon");
  I18N::setLang(I18N::Lang::English);

  const std::uint32_t afterAscii = I18N::registryGeneration();
  ASSERT_TRUE(g.playerRenameSystem(1, "\xD0\x96\xD0\xB0\xD1\x80"));
  // A name with non-ASCII bytes is applied but not registered, so the generation does not change.
  EXPECT_EQ(I18N::registryGeneration(), afterAscii);
}

TEST(PlayerRenameSystem, RefusedOutsideTheOwnedDockedSystem) {
  Game g = smallWorld();
  setStarOwner(g, 1, PLAYER);
  // Not docked there: refused with a status.
  EXPECT_FALSE(g.playerRenameSystem(1, "Haven"));
  EXPECT_EQ(g.statusText, "rename blocked: dock in the system first");
  // Being at star 1 still fails while the hull is in transit.
  g.agents[0].star = 1;
  g.agents[0].ship.inTransit = true;
  EXPECT_FALSE(g.playerRenameSystem(1, "Haven"));
  EXPECT_EQ(g.statusText, "rename blocked: dock in the system first");
  // Another faction's star, a bad index, or no player faction: silently refused.
  g.statusText.clear();
  EXPECT_FALSE(g.playerRenameSystem(2, "Haven"));
  EXPECT_FALSE(g.playerRenameSystem(9, "Haven"));
  g.playerFaction = -1;
  // With no player faction, even the player's own star 1 is refused.
  EXPECT_FALSE(g.playerRenameSystem(1, "Haven"));
  EXPECT_TRUE(g.statusText.empty());
  EXPECT_EQ(g.cluster.stars[1].name, "StarB-1");
}

TEST(PlayerHoldingsQueries, OwnershipAndColonyCounts) {
  Game g = smallWorld();
  EXPECT_FALSE(g.playerOwnsStar(0));
  setStarOwner(g, 2, PLAYER);
  // The colony at NORTH's star 3 does not count, so the player's count is 1.
  addColony(g, 2, PLAYER, false);
  addColony(g, 3, NORTH, false);
  EXPECT_TRUE(g.playerOwnsStar(2));
  // A negative index is simply reported as not owned.
  EXPECT_FALSE(g.playerOwnsStar(-1));
  EXPECT_EQ(g.playerColonyCount(), 1);
  g.playerFaction = -1;
  EXPECT_FALSE(g.playerOwnsStar(2));
  // With playerFaction at -1, both queries give their empty answers even though star 2 and its
  // colony still carry the player's faction as owner.
  EXPECT_EQ(g.playerColonyCount(), 0);
}

}  // namespace
