/*
 * Checks the faction relation matrix and the tariffs built on it, using small worlds from the
 * signal test helpers. Standings sit in a flat square vector, each faction's row starting at its
 * relationRow offset, and every write clamps to -128..128. Reads outside the stored matrix give 0,
 * and writes with a bad index change nothing. tariffFor scales a base rate by who owns the star
 * and how the owner stands toward the payer; playerPortTariff applies the same scaling to the
 * player's hull.
 */
#include <gtest/gtest.h>

#include "game/relations.h"
#include "signal_world.h"

namespace {

using testworld::addAgent;
using testworld::makeWorld;

TEST(Relations, MatrixBoundsAndDiagonal) {
  Game g = makeWorld({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 3);
  ASSERT_EQ(g.relations.size(), 9u);
  for (int f = 0; f < 3; ++f) {
    // The diagonal holds the maximum, 128; with three factions, faction f's row starts at 3 * f.
    EXPECT_EQ(g.factionRelation(f, f), 128);
    EXPECT_EQ(g.factions[f].relationRow, 3 * f);
  }
  EXPECT_EQ(g.factionRelation(-1, 0), 0);
  EXPECT_EQ(g.factionRelation(0, 3), 0);

  // set writes one direction only, so (0,1) and (1,0) can differ.
  g.setFactionRelation(0, 1, 120);
  g.setFactionRelation(1, 0, 100);
  g.adjustFactionRelation(0, 1, 20);
  // adjust adds the delta to both directions: 120 + 20 clamps to 128, while 100 + 20 gives 120.
  EXPECT_EQ(g.factionRelation(0, 1), 128);  // each direction clamped on its own
  EXPECT_EQ(g.factionRelation(1, 0), 120);
  g.adjustFactionRelation(2, 1, -300);
  EXPECT_EQ(g.factionRelation(2, 1), -128);
  EXPECT_EQ(g.factionRelation(1, 2), -128);
  g.setFactionRelation(0, 2, 999);
  EXPECT_EQ(g.factionRelation(0, 2), 128);
  g.setFactionRelation(0, 2, -999);
  EXPECT_EQ(g.factionRelation(0, 2), -128);

  const std::vector<int> before = g.relations;
  // Self-adjustment, an out-of-range faction and a negative index all leave the vector unchanged,
  // including the diagonal.
  g.adjustFactionRelation(1, 1, -50);  // against itself: nothing, not even the diagonal
  g.adjustFactionRelation(0, 5, 3);
  g.setFactionRelation(-1, 0, 3);
  EXPECT_EQ(g.relations, before);

  // A diagonal written by set stays until a later adjust rewrites the diagonal to 128.
  g.setFactionRelation(2, 2, 50);  // written until the next normalisation
  EXPECT_EQ(g.factionRelation(2, 2), 50);
  g.adjustFactionRelation(0, 1, -1);
  EXPECT_EQ(g.factionRelation(2, 2), 128);
}

TEST(Relations, WrongSizedMatrixIsRebuiltByTheNextWrite) {
  Game g = makeWorld({{0, 0, 0}}, 2);
  g.relations = {128, 40, 40};  // wrong size
  EXPECT_EQ(g.factionRelation(0, 1), 40);
  // For faction 1 the cell is 1 * 2 + 1 = 3, past the three stored values, so the read gives 0.
  EXPECT_EQ(g.factionRelation(1, 1), 0);  // beyond the stored matrix
  g.adjustFactionRelation(0, 1, 5);       // reads 40 first, then rebuilds
  EXPECT_EQ(g.factionRelation(0, 1), 45);
  EXPECT_EQ(g.factionRelation(1, 0), 5);
  EXPECT_EQ(g.factionRelation(1, 1), 128);
  Game empty;
  empty.resizeFactionRelations();
  EXPECT_TRUE(empty.relations.empty());
}

TEST(Relations, BandsAndLabels) {
  const struct {
    int r;
    RelationTension band;
    const char* label;
  } cases[] = {
      {-128, RelationTension::Enemy, "ENEMY"},   {-96, RelationTension::Enemy, "ENEMY"},
      {-95, RelationTension::Hostile, "HOSTILE"}, {-48, RelationTension::Hostile, "HOSTILE"},
      {-47, RelationTension::Tense, "TENSE"},     {-17, RelationTension::Tense, "TENSE"},
      {-16, RelationTension::Neutral, "NEUTRAL"}, {16, RelationTension::Neutral, "NEUTRAL"},
      {17, RelationTension::Friendly, "FRIENDLY"}, {79, RelationTension::Friendly, "FRIENDLY"},
      {80, RelationTension::Ally, "ALLY"},         {128, RelationTension::Ally, "ALLY"},
  };
  for (const auto& c : cases) {
    // The band edges are -96/-95, -48/-47, -17/-16, 16/17 and 79/80; each band includes both
    // values listed for it.
    EXPECT_EQ(classifyFactionRelationTension(c.r), static_cast<int>(c.band)) << c.r;
    EXPECT_STREQ(relationTensionLabel(classifyFactionRelationTension(c.r)), c.label) << c.r;
  }
}

TEST(Tariffs, RatesAtOwnedAndUnownedStars) {
  // Star 0 belongs to faction 0, star 1 to faction 1, star 2 to nobody.
  Game g = makeWorld({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 3);
  g.cluster.stars[2].owner = -1;
  g.clearingHouse = 2;
  // At a star of faction 0 the rate is 0.35 times base, and a neutral payer pays base. Standing
  // -64 gives 2.1x, -128 gives 3.2x, 64 gives 0.775x and 128 gives 0.55x; unowned and out-of-range
  // stars pay 0.
  const double base = 0.026;
  const struct {
    const char* what;
    int star, payer, standing;
    double rate;
  } cases[] = {
      {"own star", 0, 0, 0, 0.35 * base},
      {"neutral", 0, 1, 0, base},
      {"standing -64", 0, 1, -64, 2.1 * base},
      {"standing 64", 0, 1, 64, 0.775 * base},
      {"sworn enemy", 0, 1, -128, 3.2 * base},
      {"full ally", 0, 1, 128, 0.55 * base},
      {"no payer faction", 0, -1, 0, base},
      {"payer out of range", 0, 9, 0, base},
      {"unowned star", 2, 1, 0, 0.0},
      {"bad star", 3, 1, 0, 0.0},
  };
  for (const auto& c : cases) {
    // Each case first sets the owner's standing toward the payer; cases without a valid foreign
    // payer keep the last standing written.
    if (c.payer >= 0 && c.payer < 3 && c.payer != 0) g.setFactionRelation(0, c.payer, c.standing);
    EXPECT_DOUBLE_EQ(tariffFor(g, c.star, c.payer, base), c.rate) << c.what;
  }
  g.cluster.stars[1].owner = 7;  // an owner that is not a faction charges nothing
  EXPECT_EQ(tariffFor(g, 1, 0, base), 0.0);

  // Authority: the owner, else the Clearing House, else nobody.
  EXPECT_EQ(starAuthority(g, 0), 0);
  EXPECT_EQ(starAuthority(g, 2), 2);
  // Star 1's owner 7 is not a faction, so authority falls to the Clearing House, as it does for
  // the bad index -4.
  EXPECT_EQ(starAuthority(g, 1), 2);
  EXPECT_EQ(starAuthority(g, -4), 2);
  g.clearingHouse = -1;
  EXPECT_EQ(starAuthority(g, 2), -1);
}

TEST(Tariffs, ThePlayersPortTariff) {
  Game g = makeWorld({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 3);
  g.cluster.stars[2].owner = -1;
  EXPECT_EQ(g.playerPortTariff(0), 0.0);  // no player hull
  g.playerAgent = addAgent(g, "player", 1, 0);
  // The player's faction owns star 1, so it pays 0.35 * 0.014 = 0.0049, while star 0 charges the
  // full 0.014.
  EXPECT_EQ(g.playerPortTariff(1), 0.0049);
  EXPECT_EQ(g.playerPortTariff(0), 0.014);
  g.setFactionRelation(0, 1, -64);
  EXPECT_DOUBLE_EQ(g.playerPortTariff(0), 2.1 * 0.014);
  EXPECT_EQ(g.playerPortTariff(2), 0.0);
  EXPECT_EQ(g.playerPortTariff(3), 0.0);
  // With no owning faction on the hull, the standing toward faction 0 no longer applies and the
  // base rate is charged.
  g.agents[g.playerAgent].ship.owner = -1;
  EXPECT_EQ(g.playerPortTariff(0), 0.014);
}

}  // namespace
