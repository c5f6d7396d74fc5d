// What local flight leaves in the Game: claimed radio signals and the bounty
// budget of each star, in the star's row of Game::localClaims.
#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "local/localscene.h"
#include "world/limits.h"

namespace {

constexpr double BOUNTY_FLOOR_CAP = 2500.0;
constexpr double BOUNTY_TURNOVER_SHARE = 0.15;
constexpr double BOUNTY_RECOVERY_YEARS = 40.0;

}  // namespace

bool Game::localRadioClaimed(int star, int index) const {
  if (index < 0 || index >= LOCAL_CLAIM_BITS) return false;
  const LocalClaims* row = findClaimsRow(star);
  return row && ((row->radioClaimed >> index) & 1u) != 0;
}

void Game::markLocalRadioClaimed(int star, int index) {
  if (index < 0 || index >= LOCAL_CLAIM_BITS) return;
  claimsRowFor(star, &LocalClaims::bountyTime).radioClaimed |= 1u << index;
}

double Game::payLocalBounty(int star, double amount) {
  if (!(amount > 0.0) || !validAgent(playerAgent)) return 0.0;
  LocalClaims& row = claimsRowFor(star, &LocalClaims::bountyTime);
  // A negative (damaged) paid total counts as nothing paid, so it cannot
  // lift the cap; a bounty time in the future does not decay.
  double paid = row.bountyPaid > 0.0 ? row.bountyPaid : 0.0;
  paid *= std::exp(-std::max(0.0, time - row.bountyTime) / BOUNTY_RECOVERY_YEARS);
  row.bountyPaid = paid;
  row.bountyTime = time;

  double cap = 0.0;
  if (star >= 0) cap = std::max(BOUNTY_FLOOR_CAP, BOUNTY_TURNOVER_SHARE * systemTurnover(star));
  const double pay = std::min(std::max(cap - row.bountyPaid, 0.0), amount);
  if (!(pay > 0.0)) return 0.0;

  addMoney(row.bountyPaid, pay);
  addMoney(agents[playerAgent].credits, pay);
  int payer = -1;
  if (validStar(star) && validFaction(cluster.stars[star].owner))
    payer = cluster.stars[star].owner;
  else if (validFaction(clearingHouse))
    payer = clearingHouse;
  if (payer >= 0) factions[payer].treasury = std::max(0.0, factions[payer].treasury - pay);
  return pay;
}

bool Game::markLocalBountyTarget(int agent) {
  if (!validAgent(agent)) return false;
  auto matches = [&](const Contract& c, bool openOffer) {
    if (c.completed || c.failed || c.type != ContractType::Bounty || c.targetAgent != agent) return false;
    return openOffer ? c.takerAgent < 0 : c.takerAgent == playerAgent;
  };
  for (bool openOffer : {false, true}) {
    for (Contract& c : contracts) {
      if (!matches(c, openOffer)) continue;
      c.targetDestroyed = true;
      c.progress = std::max(0.9, c.progress);
      pushNews("Bounty target destroyed - claim it at the board", 2);
      return true;
    }
  }
  return false;
}
