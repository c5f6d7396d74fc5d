// Star holdings, colonies founded with them, fleet lists, and the player's
// purchase and renaming of a system.
#include "game/holdings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/game.h"
#include "game/relations.h"
#include "text/i18n.h"
#include "world/colony.h"
#include "world/limits.h"
#include "world/starnames.h"

namespace {

// Index of the colony standing at a star, -1 when there is none.
int colonyAt(const Game& game, int star) {
  for (size_t i = 0; i < game.colonies.size(); ++i) {
    if (game.colonies[i].star == star) return static_cast<int>(i);
  }
  return -1;
}

// A whole number of credits, taken up to the next whole credit.
std::string ceilCredits(double amount) { return wholeNumberText(std::ceil(amount)); }

// The name rule of the rename field: no byte of value 32 or below anywhere
// (so the name is trimmed too) and at most 12 characters. A character that
// does not fit loses its continuation bytes with it, so a cut never leaves
// half a UTF-8 sequence behind.
constexpr int RENAME_MAX_CODE_POINTS = 12;

// Cleans a rename request in one pass. Every byte of 32 or below is dropped wherever it stands, so
// "New Hope" becomes "NewHope". Characters are kept until 12 have been counted, and each later
// character is dropped with all of its bytes. For thirteen two-byte characters, the first twelve
// are kept (24 bytes) and the thirteenth lead byte and its continuation byte are both dropped.
std::string cleanSystemName(const std::string& name) {
  std::string out;
  int codePoints = 0;
  bool keeping = true;  // whether the current character is being kept
  int owed = 0;         // continuation bytes the current lead byte still expects
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // A skipped byte leaves `owed` as it was, so a space inside a multi-byte sequence does not end
    // that sequence.
    if (byte <= 32) continue;
    // A continuation byte no lead byte expects counts as a character of its
    // own, so no run of them slips past the cut.
    const bool continuation = (byte & 0xC0u) == 0x80u && owed > 0;
    if (continuation) {
      --owed;
    } else {
      // Once twelve characters are counted this stays false, so every later character is dropped
      // as well.
      keeping = codePoints < RENAME_MAX_CODE_POINTS;
      if (keeping) ++codePoints;
      // The lead byte sets how many continuation bytes follow it. For example, 0xE2 expects 2 and
      // 0xC3 expects 1, while ASCII and stray continuation bytes expect none.
      owed = byte >= 0xF0u ? 3 : byte >= 0xE0u ? 2 : byte >= 0xC0u ? 1 : 0;
    }
    if (keeping) out.push_back(c);
  }
  return out;
}

// True when every byte is below 128, and true for an empty string. It decides whether a new name
// is registered as a proper noun.
bool plainAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
}

}  // namespace

void addColony(Game& game, int star, int faction, bool prime) {
  // A star that already has a colony gets no second one, so calling this again changes nothing,
  // not even the defense bonus.
  if (!game.validStar(star) || !game.validFaction(faction) || colonyAt(game, star) >= 0) return;
  ClusterStar& s = game.cluster.stars[star];
  const std::string name = s.name + (prime ? "_Prime" : "_Charter");
  // A star of more people than a colony holds founds one at the limit (the
  // count could not hold the figure).
  const double people = std::min(std::max(120.0, (prime ? 0.42 : 0.16) * s.population),
                                 static_cast<double>(COLONY_POPULATION_LIMIT));
  // A prime colony at population 1000 gets 0.42 x 1000 = 420 people, while a charter colony at 500
  // gets 80, which is raised to the floor of 120. For infrastructure, industry 0.3 gives a prime
  // colony 0.405, which is raised to 0.55.
  const double infrastructure = std::max(0.55, (prime ? 1.35 : 0.72) * s.industry);
  game.colonies.emplace_back(name, static_cast<uint64_t>(people), s.role, star, faction, infrastructure);
  s.defense += prime ? 2.0 : 0.8;
}

void registerFactionAgent(Game& game, int agent) {
  if (!game.validAgent(agent)) return;
  const int owner = game.agents[agent].ship.owner;
  if (!game.validFaction(owner)) return;
  std::vector<int>& fleet = game.factions[owner].fleets;
  if (std::find(fleet.begin(), fleet.end(), agent) == fleet.end()) fleet.push_back(agent);
}

// A faction that is not valid is stored as -1 (unowned). If the owner does not change, the call
// returns early, so siege state is kept. The star leaves the old owner's controlled list before
// the new owner is written.
void setStarOwner(Game& game, int star, int faction) {
  if (!game.validStar(star)) return;
  if (!game.validFaction(faction)) faction = -1;
  ClusterStar& s = game.cluster.stars[star];
  if (s.owner == faction) return;
  if (game.validFaction(s.owner)) {
    std::vector<int>& list = game.factions[s.owner].controlled;
    list.erase(std::remove(list.begin(), list.end(), star), list.end());
  }
  s.owner = faction;
  // Any real change of owner ends a running siege.
  s.siegeFaction = -1;
  s.siegeProgress = 0.0;
  s.siegeRatio = 0.0;
  s.siegeTime = -1.0;
  // Faction is either valid or -1 at this point, so indexing `factions` cannot go out of range.
  if (faction >= 0) {
    std::vector<int>& list = game.factions[faction].controlled;
    if (std::find(list.begin(), list.end(), star) == list.end()) list.push_back(star);
  }
}

// The home star is taken first, so each scan skips it. Each of the three passes then rescans all
// stars, because the star just claimed is owned and drops out of the next pass.
void claimInitialHoldings(Game& game, int faction) {
  if (!game.validFaction(faction)) return;
  const int home = game.factions[faction].homeStar;
  if (!game.validStar(home)) return;
  setStarOwner(game, home, faction);
  addColony(game, home, faction, true);
  const ClusterStar& homeStar = game.cluster.stars[home];
  for (int pass = 0; pass < 3; ++pass) {
    int best = -1;
    double bestScore = 0.0;
    for (int k = 0; k < game.starCount(); ++k) {
      const ClusterStar& s = game.cluster.stars[k];
      if (s.owner >= 0) continue;
      // Scores weigh habitability heavily and penalize distance. For habitability 0.8, industry 1
      // and distance 50, the score is 8 + 2.5 + 1.6w - 9, where w is the population weight. The
      // strict > keeps the lower index on a tie.
      const double score = 10.0 * s.habitability + 2.5 * s.industry + 1.6 * starPopulationWeight(s) -
                           0.18 * distanceBetween(s, homeStar);
      if (best < 0 || score > bestScore) {
        best = k;
        bestScore = score;
      }
    }
    // The passes stop early when no unowned star is left.
    if (best < 0) break;
    setStarOwner(game, best, faction);
    addColony(game, best, faction, false);
  }
}

bool Game::playerRenameSystem(int star, const std::string& name) {
  // A star the player does not own fails with no status text.
  if (!validStar(star) || !validFaction(playerFaction) || cluster.stars[star].owner != playerFaction) return false;
  if (!validAgent(playerAgent) || agents[playerAgent].ship.inTransit || agents[playerAgent].star != star) {
    statusText = "rename blocked: dock in the system first";
    return false;
  }
  const std::string cleaned = cleanSystemName(name);
  if (cleaned.empty()) {
    statusText = "rename blocked: name is empty";
    return false;
  }
  ClusterStar& s = cluster.stars[star];
  const std::string oldName = s.name;
  // The star index is appended after the cleaned name, so "Nova Terra" at star 7 becomes
  // "NovaTerra-7".
  s.name = cleaned + "-" + std::to_string(star);
  // Only the cleaned name, without the index suffix, is registered.
  if (plainAscii(cleaned)) I18N::registerProperNoun(cleaned, starNameCyrillic(cleaned));
  statusText = "renamed " + oldName + " to " + s.name;
  return true;
}

// Sums price x production over the shorter of the two lists. A star with no market entry yields 0.
double Game::systemTurnover(int star) const {
  if (!validStar(star) || star >= static_cast<int>(markets.size())) return 0.0;
  const Market& m = markets[star];
  const size_t n = std::min(m.prices.size(), m.production.size());
  double sum = 0.0;
  for (size_t e = 0; e < n; ++e) sum += m.prices[e] * m.production[e];
  return sum;
}

SystemPriceBreakdown Game::systemPrice(int star) const {
  SystemPriceBreakdown b;
  if (!validStar(star)) return b;
  const ClusterStar& s = cluster.stars[star];
  // Negative inputs are clamped to 0, so each factor is at least 1. For population 5e7, industry
  // 1.5, habitability 0 and no turnover, colony or foreign owner, the total is 9e7 x 2 x 2 =
  // 3.6e8.
  b.populationFactor = 1.0 + std::max(0.0, s.population) / 5e7;
  b.industryFactor = 1.0 + std::max(0.0, s.industry) / 1.5;
  b.habitabilityFactor = 1.0 + std::max(0.0, s.habitability);
  const double turnover = systemTurnover(star);
  b.resourceFactor = 1.0 + (turnover > 0.0 ? turnover : 0.0) / 1.1e7;
  const int colony = colonyAt(*this, star);
  if (colony >= 0) {
    const Colony& c = colonies[colony];
    b.builtFactor = 1.0 + 0.22 * std::max(0.0, c.infrastructure) + 0.3 * std::max(0, c.shipyardLevel);
  }
  // Unowned and player-owned stars keep an owner factor of 1.
  if (validFaction(s.owner) && s.owner != playerFaction) {
    b.ownerFactor = 1.0 + 0.55 * std::max(0.0, factions[s.owner].armsLevel);
  }
  b.total = 9e7 * b.populationFactor * b.industryFactor * b.habitabilityFactor * b.resourceFactor * b.builtFactor *
            b.ownerFactor;
  return b;
}

bool Game::playerOwnsStar(int star) const {
  return validStar(star) && validFaction(playerFaction) && cluster.stars[star].owner == playerFaction;
}

int Game::playerColonyCount() const {
  if (!validFaction(playerFaction)) return 0;
  // Counts by the colony's own owner field, not by who owns its star.
  return static_cast<int>(
      std::count_if(colonies.begin(), colonies.end(), [this](const Colony& c) { return c.owner == playerFaction; }));
}

bool Game::playerBuySystem() {
  if (!validAgent(playerAgent) || !validFaction(playerFaction)) return false;
  Agent& agent = agents[playerAgent];
  const int star = agent.star;
  if (agent.ship.inTransit || !validStar(star)) {
    statusText = "buy blocked: dock in the system first";
    return false;
  }
  ClusterStar& s = cluster.stars[star];
  if (s.owner == playerFaction) {
    agent.status = "already yours";
    statusText = "buy blocked: " + s.name + " is already yours";
    return false;
  }
  const double price = systemPrice(star).total;
  if (price > agent.credits) {
    agent.status = "need credits";
    statusText = "buy blocked: need " + ceilCredits(price) + " Cr";
    return false;
  }
  // The seller is looked up before setStarOwner hands the star over. Credits are deducted even
  // when the seller is not a valid faction, in which case no treasury receives them.
  const int seller = starAuthority(*this, star);
  agent.credits -= price;
  if (validFaction(seller)) addMoney(factions[seller].treasury, price);
  setStarOwner(*this, star, playerFaction);
  const int colony = colonyAt(*this, star);
  // An existing colony keeps its name, people and infrastructure, and only its owner changes.
  // Otherwise a charter colony is founded.
  if (colony >= 0) {
    colonies[colony].owner = playerFaction;
  } else {
    addColony(*this, star, playerFaction, false);
  }
  observeStar(star);
  foundedCount = countedOneMore(foundedCount);
  agents[playerAgent].status = "bought system";
  statusText = "player bought " + cluster.stars[star].name;
  return true;
}
