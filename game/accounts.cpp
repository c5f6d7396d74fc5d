// Accounts and credit floats: hull wallets, faction treasuries (the player's
// faction's treasury is the player's account) and colony vaults, the money
// in flight that a distant payment leaves in a treasury until it is known
// across the cluster, the player's transfers, and the player's net worth.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/colonies.h"
#include "game/game.h"
#include "world/limits.h"

namespace {


int firstColonyAt(const std::vector<Colony>& colonies, int star) {
  for (std::size_t c = 0; c < colonies.size(); ++c) {
    if (colonies[c].star == star) return static_cast<int>(c);
  }
  return -1;
}

}  // namespace

// ---- credit floats and treasuries ------------------------------------------

double Game::creditClearYears(int star) const {
  // An invalid star takes twice the cluster radius, the same as a star lying exactly one radius
  // from the centre; otherwise the centre distance plus the radius, e.g. 3 ly out in a cluster of
  // radius 10 gives 13 years.
  if (!validStar(star)) return 2.0 * cluster.radius;
  const ClusterStar& s = cluster.stars[star];
  const double dx = s.x - cluster.centerX;
  const double dy = s.y - cluster.centerY;
  const double dz = s.z - cluster.centerZ;
  return std::sqrt(dx * dx + dy * dy + dz * dz) + cluster.radius;
}

void Game::addCreditFloat(int faction, double amount, int star) {
  // The negated test also turns away NaN; infinite amounts are refused separately, so a float
  // never holds a non-finite sum.
  if (!validFaction(faction) || !(amount > 0.0) || !std::isfinite(amount)) return;
  // Rounded up to a whole year so that deposits of one faction clearing in the same year merge
  // into one float: time 5.2 with 13 years gives 19.
  const double clearTime = std::ceil(time + creditClearYears(star));
  for (CreditFloat& f : creditFloats) {
    // The 1e-9 tolerance only absorbs rounding, since both clear times are whole numbers from
    // ceil.
    if (f.faction == faction && std::fabs(f.clearTime - clearTime) <= 1e-9) {
      addMoney(f.amount, amount);
      return;
    }
  }
  creditFloats.push_back(CreditFloat{faction, amount, clearTime});
}

double Game::factionTreasuryAt(int faction) const {
  return validFaction(faction) ? factions[faction].treasury : 0.0;
}

double Game::factionCreditsInFlight(int faction) const {
  if (!validFaction(faction)) return 0.0;
  double sum = 0.0;
  for (const CreditFloat& f : creditFloats) {
    // Every float of the faction still in the list counts, whatever its clear time.
    if (f.faction == faction) sum += f.amount;
  }
  return sum;
}

// What of the treasury has cleared: never more than the treasury, so that a
// sum in flight below 0 (play sends none; a file may hold one at the bottom of
// its range) lets no withdrawal take the treasury below 0.
double Game::factionClearedTreasury(int faction) const {
  const double treasury = factionTreasuryAt(faction);
  // Example: treasury 100 with 30 in flight gives 70; with -20 in flight the 120 is clamped to
  // 100; a treasury of -5 gives 0.
  return std::clamp(treasury - factionCreditsInFlight(faction), 0.0, std::max(treasury, 0.0));
}

// ---- colonies ----------------------------------------------------------------

double Game::colonyLedgerAt(int star) const {
  // Only the first colony at a star is ever reached, here and in income and vault moves.
  const int c = firstColonyAt(colonies, star);
  return c >= 0 ? colonies[c].vault : 0.0;
}

double Game::colonyIncomeAt(int star) const {
  // Markets are indexed by star, so a valid star past the end of the market list earns nothing.
  if (!validStar(star) || star >= static_cast<int>(markets.size())) return 0.0;
  const int c = firstColonyAt(colonies, star);
  if (c < 0) return 0.0;
  return colonyIncomeFrom(markets[star], colonies[c]);
}

// ---- the player's money moves ------------------------------------------------

int Game::playerOtherShipHere() const {
  if (!validAgent(playerAgent)) return -1;
  const Agent& hull = agents[playerAgent];
  if (hull.ship.inTransit || !validStar(hull.star)) return -1;
  // Index order decides: the lowest-numbered other player-side hull docked at the same star is the
  // one chosen.
  for (int a = 0; a < static_cast<int>(agents.size()); ++a) {
    if (a == playerAgent) continue;
    const Agent& other = agents[a];
    if (other.playerSide && !other.ship.inTransit && other.star == hull.star) return a;
  }
  return -1;
}

double Game::playerTransferCredits(double amount, bool give) {
  const int other = playerOtherShipHere();
  if (other < 0) {
    statusText = "transfer blocked: no second ship of yours docked here";
    return 0.0;
  }
  // Tested after the docking check, so a NaN request with no second ship still writes the blocked
  // status.
  if (std::isnan(amount)) return 0.0;
  Agent& source = give ? agents[playerAgent] : agents[other];
  Agent& target = give ? agents[other] : agents[playerAgent];
  // A request of 0 or less moves the whole wallet; a larger one is cut to the wallet, e.g. 50
  // asked of 30 moves 30.
  const double moved = amount > 0.0 ? std::min(amount, source.credits) : source.credits;
  if (!(moved > 0.0)) {
    statusText = give ? "transfer blocked: your wallet is empty" : "transfer blocked: the other ship has nothing";
    return 0.0;
  }
  source.credits -= moved;
  addMoney(target.credits, moved);
  agents[playerAgent].status = give ? "handed credits over" : "took credits aboard";
  statusText = (give ? "sent " : "drew ") + wholeNumberText(moved) + " Cr";
  return moved;
}

// The account is reached only from a docked hull; refuses with the reason.
bool Game::playerHullDockedForAccount() {
  if (!validAgent(playerAgent)) return false;
  const Agent& hull = agents[playerAgent];
  if (hull.ship.inTransit || !validStar(hull.star)) {
    statusText = "account blocked: dock in a system first";
    return false;
  }
  return true;
}

double Game::playerAccountDeposit(double amount) {
  if (!validAgent(playerAgent) || !validFaction(playerFaction)) return 0.0;
  if (!playerHullDockedForAccount()) return 0.0;
  Agent& hull = agents[playerAgent];
  if (std::isnan(amount)) return 0.0;
  // Anything not a positive amount below the wallet banks the whole wallet, e.g. 0 or 200 with 120
  // aboard banks 120.
  if (amount <= 0.0 || amount >= hull.credits) amount = hull.credits;
  if (!(amount > 0.0)) return 0.0;
  hull.credits -= amount;
  addMoney(factions[playerFaction].treasury, amount);
  // The treasury rises at once, but the float keeps this sum out of the cleared part until its
  // clear time.
  addCreditFloat(playerFaction, amount, hull.star);
  hull.status = "banked credits";
  char years[64];
  // Only the travel years are rounded here, so the shown figure can differ by one from the float's
  // clear time, which rounds the whole game time.
  std::snprintf(years, sizeof years, "%.0f", std::ceil(creditClearYears(hull.star)));
  statusText = std::string("deposited - clears cluster-wide in ") + years + " yr";
  return amount;
}

double Game::playerAccountWithdraw(double amount) {
  if (!validAgent(playerAgent) || !validFaction(playerFaction)) return 0.0;
  if (!playerHullDockedForAccount()) return 0.0;
  Agent& hull = agents[playerAgent];
  if (std::isnan(amount)) return 0.0;
  const double cleared = factionClearedTreasury(playerFaction);
  // A request of 0 or less, or at least the cleared sum, takes everything cleared: asking 100 of
  // 70 cleared draws 70.
  if (!(amount > 0.0 && amount < cleared)) amount = cleared;
  if (!(amount > 0.0)) {
    // A wallet with money merely waiting to clear is told so, rather than that nothing is there.
    statusText = factionCreditsInFlight(playerFaction) > 0.0 ? "account blocked: credits still in flight"
                                                             : "account blocked: nothing cleared";
    return 0.0;
  }
  factions[playerFaction].treasury -= amount;
  addMoney(hull.credits, amount);
  hull.status = "drew on the account";
  return amount;
}

namespace {

// The colony the player's docked hull may fund or draw on, or -1 with the
// refusal written; -2 when no valid hull (nothing written).
int playerColonyHere(Game& game) {
  // -2 writes no status; callers here treat it like -1.
  if (!game.validAgent(game.playerAgent)) return -2;
  const Agent& hull = game.agents[game.playerAgent];
  if (hull.ship.inTransit || !game.validStar(hull.star) || !game.validFaction(game.playerFaction) ||
      game.cluster.stars[hull.star].owner != game.playerFaction) {
    game.statusText = "vault blocked: dock in your own system";
    return -1;
  }
  // Still -1 when the player owns the system but it has no colony, with no status written.
  return firstColonyAt(game.colonies, hull.star);
}

}  // namespace

double Game::playerColonyDeposit(double amount) {
  const int c = playerColonyHere(*this);
  // Any negative index, whether refused, hull missing or no colony, ends the call with nothing
  // moved.
  if (c < 0 || std::isnan(amount)) return 0.0;
  Agent& hull = agents[playerAgent];
  if (amount <= 0.0 || amount >= hull.credits) amount = hull.credits;
  if (!(amount > 0.0)) return 0.0;
  hull.credits -= amount;
  addMoney(colonies[c].vault, amount);
  hull.status = "funded colony";
  return amount;
}

double Game::playerColonyWithdraw(double amount) {
  const int c = playerColonyHere(*this);
  if (c < 0 || std::isnan(amount)) return 0.0;
  Agent& hull = agents[playerAgent];
  Colony& colony = colonies[c];
  // A request of 0 or less empties the vault; a larger one is cut to the vault.
  amount = amount > 0.0 ? std::min(amount, colony.vault) : colony.vault;
  if (!(amount > 0.0)) return 0.0;
  colony.vault -= amount;
  addMoney(hull.credits, amount);
  hull.status = "drew colony profit";
  return amount;
}
