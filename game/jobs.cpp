// Jobs: taking an offer (deposit, cargo loaded into the taker or spread over
// the player's docked fleet, the fuel allowance, the journal), carrying out a
// held job at its target by its type, and paying it (early bonus, late cut,
// the deposit back, reputation, the payer's treasury and the reports).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/agents_internal.h"
#include "game/game.h"
#include "game/routecost.h"
#include "game/threats.h"
#include "world/colony.h"
#include "world/element.h"
#include "world/limits.h"
#include "world/ship.h"

// Formats one number with a printf pattern into a 64-character buffer, cutting off anything
// longer; every pattern used in this file prints a whole number through %.0F.
std::string figureText(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

namespace {

// Rounds up before printing, so a deposit of 12.2 is shown as 13 and the player is never shown
// less than is taken.
std::string ceilText(double x) { return wholeNumberText(std::ceil(x)); }

const char* code(const Contract& c) { return contractTypeCode(c.type); }

// The flown hull's own journal lines count as explained in the wallet check.
void journaled(Game& game, const Agent& agent, double amount) {
  // Compares addresses, not sides: only the hull at playerAgent itself adds to journaledCredits,
  // never another player-side hull of the fleet, and nothing is added while playerAgent is not
  // valid.
  if (game.validAgent(game.playerAgent) && &game.agents[game.playerAgent] == &agent) game.journaledCredits += amount;
}

// Loads a player-side cargo job over the docked fleet at the origin, the
// taker first. Returns false (with the loads taken out again) when it does
// not all fit.
bool spreadOverFleet(Game& game, int taker, Contract& c, double unit) {
  // Fill order is the taker first, then every other agent by ascending index; the loop below
  // passes over hulls that are not player-side or not docked at the origin.
  std::vector<int> order{taker};
  for (int i = 0; i < static_cast<int>(game.agents.size()); ++i) {
    if (i != taker) order.push_back(i);
  }
  const std::string symbol = elementDefinitions()[c.element].symbol;
  std::vector<int32_t> carriers;
  double remainder = c.amount;
  for (int i : order) {
    // The negated test also stops the loop on a remainder that is no number.
    if (!(remainder > 1e-9)) break;
    Agent& a = game.agents[i];
    if (!a.playerSide || !dockedAt(a, c.originStar)) continue;
    // Loads are counted in units, not mass: free mass over unit mass, capped by what is still
    // unplaced. With 10 mass free, a unit mass of 2 and 8 units left, this hull takes 5 and 3
    // remain for the next hull.
    const double free = a.ship.cargoCapacity - shipCargoMass(a.ship);
    if (!(free > 0.001)) continue;
    const double load = std::min(free / unit, remainder);
    if (!(load > 1e-9)) continue;
    a.ship.cargo.emplace_back(symbol, load);
    carriers.push_back(i);
    remainder -= load;
  }
  // Each carrier got exactly one entry appended at the end of its hold, so one pop_back per
  // carrier undoes the spread; the 1e-6 tolerance lets a rounding crumb count as loaded.
  if (remainder > 1e-6) {
    for (int i : carriers) game.agents[i].ship.cargo.pop_back();
    game.agents[taker].status = "contract too heavy";
    return false;
  }
  // Only a complete spread records the carriers, which deliverCargo later checks at the target and
  // unloads in this same order.
  c.carriers = carriers;
  return true;
}

// Prices the fuel, and for a hull that is not a torch also the propellant, that the job's route
// needs at the market of the star the taker is at, then applies CONSUMABLE_MARKUP. Returns 0 for a
// route the drive cannot fly or a star without a market.
double fuelAllowance(const Game& game, int agent, int id) {
  const Agent& a = game.agents[agent];
  const RouteCost cost = game.agentContractRouteCost(agent, id);
  if (!cost.feasible || !game.validStar(a.star) || static_cast<size_t>(a.star) >= game.markets.size()) return 0.0;
  const Market& market = game.markets[a.star];
  double sum = mixPricePerMass(market, a.ship.fuel, shipDominantFuelElement(a.ship)) * cost.fuelMass;
  if (!shipIsTorch(a.ship)) {
    sum += mixPricePerMass(market, a.ship.propellant, shipDominantPropellantElement(a.ship)) * cost.propellantMass;
  }
  // Within the largest number: the heaviest hull on a long route would ask
  // for more than a save keeps (a sum that is no number asks for nothing).
  const double allowance = CONSUMABLE_MARKUP * sum;
  return allowance > 0.0 ? std::min(allowance, NUMBER_LIMIT) : 0.0;
}

// The carriers of a cargo job at its target hand over the goods.
bool deliverCargo(Game& game, int holder, Contract& c) {
  if (!validElement(c.element)) return false;
  std::vector<int32_t> carriers = c.carriers;
  // A job taken by a computer hull records no carriers, so its taker alone must hold the whole
  // load.
  if (carriers.empty()) carriers.push_back(holder);
  // Every carrier must be valid and docked at the target before anything moves; one hull still
  // under way fails the whole delivery and leaves every hold as it was.
  for (int32_t i : carriers) {
    if (!game.validAgent(i)) return false;
    if (!dockedAt(game.agents[i], c.targetStar)) {
      game.agents[holder].status = "fleet still inbound";
      return false;
    }
  }
  const std::string symbol = elementDefinitions()[c.element].symbol;
  double held = 0.0;
  for (int32_t i : carriers) {
    for (const Resource& r : game.agents[i].ship.cargo) {
      if (r.name == symbol) held += r.amount;
    }
  }
  // The goods are counted across all carriers first, so a short fleet fails before any hold is
  // touched; 0.001 of slack absorbs rounding left by the spread.
  if (held < c.amount - 0.001) return false;
  double remainder = c.amount;
  for (int32_t i : carriers) {
    std::vector<Resource>& cargo = game.agents[i].ship.cargo;
    // k advances only past other goods, because erasing an entry moves the next one into slot k.
    for (size_t k = 0; k < cargo.size() && remainder > 0.001;) {
      if (cargo[k].name != symbol) {
        ++k;
        continue;
      }
      // A larger entry is cut down and finishes the delivery; a smaller or equal one is used up
      // and removed.
      if (cargo[k].amount > remainder) {
        cargo[k].amount -= remainder;
        remainder = 0.0;
      } else {
        remainder -= cargo[k].amount;
        cargo.erase(cargo.begin() + static_cast<std::ptrdiff_t>(k));
      }
    }
    if (remainder <= 0.001) break;
  }
  // The goods enter the target market through applyTrade with a positive amount, the mirror of the
  // negative trade at acceptance, and that market's reserve of the element drops by the same
  // amount, never below zero.
  if (static_cast<size_t>(c.targetStar) < game.markets.size()) {
    Market& market = game.markets[c.targetStar];
    market.applyTrade(c.element, c.amount);
    if (static_cast<size_t>(c.element) < market.reserve.size()) {
      Resource& reserve = market.reserve[c.element];
      reserve.amount = std::max(0.0, reserve.amount - c.amount);
    }
  }
  // Only the first colony found at the target star receives colony supply; its gains scale with
  // the delivered mass m and the element's fitness values.
  if (c.type == ContractType::ColonySupply && c.amount > 0.0) {
    for (Colony& colony : game.colonies) {
      if (colony.star != c.targetStar) continue;
      listAdd(colony.stockpile, symbol, c.amount);
      const ElementDefinition& d = elementDefinitions()[c.element];
      const double m = c.amount * elementUnitMass(c.element);
      const double nuclear = std::max(d.fusionFitness, d.fissionFitness);
      // The capacity and the build's progress stop at their limits, which a
      // run near the top of what a hold carries would pass.
      colony.capacity = grownUpTo(colony.capacity, nuclear * m * 0.018, COLONY_CAPACITY_LIMIT);
      colony.automation = developmentAdded(colony.automation, (d.conductorFitness + d.catalystFitness) * m * 0.00035);
      // The weights of q add to 1, so q is a blend of the fitnesses. With q = 0.5 and m = 100,
      // infrastructure is offered 0.04 through developmentAdded, stability rises by 0.003 up to 1,
      // and the front build grows by (24 × 0.5 + 5) × 100 = 1700.
      const double q = 0.48 * d.structuralFitness + 0.28 * d.conductorFitness + 0.1 * d.catalystFitness + 0.14 * nuclear;
      colony.infrastructure = developmentAdded(colony.infrastructure, m * q * 0.0008);
      colony.stability = std::min(1.0, colony.stability + 0.006 * q);
      if (!colony.queue.empty()) {
        double& progress = colony.queue.front().progress;
        progress = grownUpTo(progress, (24.0 * q + 5.0) * m, NUMBER_LIMIT);
      }
      break;
    }
  }
  return true;
}

}  // namespace

// Pays a held job and closes it; a job already closed returns false, so a second call pays
// nothing. On time the pay is reward × (1 + early) plus the fuel allowance; late it is 0.45 ×
// reward with no allowance. Example: created at 10, due at 30, paid at 20 gives early = 0.5 ×
// 10/20 = 0.25, so a reward of 200 with an allowance of 40 pays 290.
bool payContractReward(Game& game, Contract& c, Agent& holder, bool sendSignals) {
  if (contractIsClosed(c)) return false;
  const bool late = game.time > c.dueTime;
  double early = 0.0;
  double pay = 0.0;
  const bool allowance = !late && c.fuelAllowance > 0.0;
  if (late) {
    pay = 0.45 * c.reward;
  } else {
    // A window of zero or less gives no bonus and no division by it; the clamp holds the bonus
    // between 0 and 50 percent.
    if (c.dueTime > c.createdTime) {
      early = 0.5 * std::clamp((c.dueTime - game.time) / (c.dueTime - c.createdTime), 0.0, 1.0);
    }
    pay = c.reward * (1.0 + early) + std::max(0.0, c.fuelAllowance);
  }
  addMoney(holder.credits, pay);
  const bool issuer = game.validFaction(c.issuerFaction);
  // Deposits, reputation and journal lines belong to player-side hulls only; computer hulls are
  // just paid.
  if (holder.playerSide) {
    if (c.deposit > 0.0) {
      addMoney(holder.credits, c.deposit);
      // The deposit returns out of the issuer's treasury, which received it at acceptance, and
      // that treasury stops at zero; the holder gets the deposit back even when the issuer is not
      // a valid faction.
      if (issuer) {
        double& treasury = game.factions[c.issuerFaction].treasury;
        treasury = std::max(0.0, treasury - c.deposit);
      }
      game.pushJournal(JournalKind::Paid,
                       game.contractJournalText(c) + " DEPOSIT BACK +" + ceilText(c.deposit) + " Cr", c.deposit,
                       holder.star);
      journaled(game, holder, c.deposit);
    }
    if (issuer) {
      game.resizeFactionReputation();
      const double mass = game.contractCargoMass(c);
      // A cargo job raises standing by the square root of its mass over 60, never by less than 1:
      // a mass of 240 gives 2. Any other job gives 1, and standing stops at REPUTATION_LIMIT.
      const double gain = contractIsCargoJob(c) && validElement(c.element) ? std::sqrt(std::max(mass, 60.0) / 60.0)
                                                                           : 1.0;
      double& standing = game.reputation[c.issuerFaction];
      standing = std::min(REPUTATION_LIMIT, standing + gain);
    }
    std::string line = game.contractJournalText(c);
    if (late) {
      line += " LATE";
    } else if (early > 0.01) {
      // An early fraction of 0.25 reads " EARLY +25%"; a bonus under 1 percent is left off the
      // line.
      line += figureText(" EARLY +%.0F%%", 100.0 * early);
    }
    if (allowance && c.fuelAllowance > 0.01) line += figureText(" FUEL +%.0F", c.fuelAllowance);
    line += figureText(" +%.0F Cr", pay);
    game.pushJournal(JournalKind::Paid, line, pay, holder.star);
    journaled(game, holder, pay);
  }
  agentCountTrade(holder);
  // lastProfit records the pay through signedWithin, bounded by NUMBER_LIMIT.
  holder.lastProfit = signedWithin(pay, NUMBER_LIMIT);
  holder.status = late ? "late contract" : std::string("completed ") + code(c);
  c.completed = true;
  c.reportSent = false;
  if (c.type == ContractType::Scout) c.reportReceived = true;
  // The payer is the issuer, else the clearing house, else nobody. The holder is paid in full
  // whatever the payer's treasury holds; that treasury only stops at zero.
  const int payer = issuer ? c.issuerFaction : (game.validFaction(game.clearingHouse) ? game.clearingHouse : -1);
  if (payer >= 0) {
    double& treasury = game.factions[payer].treasury;
    treasury = std::max(0.0, treasury - pay);
  }
  if (sendSignals) {
    if (payer >= 0) game.queueSettlementSignal(payer, c.targetStar, -pay, 0);
    // The contract signal goes out even when there is no payer, addressed to the issuer field as
    // it stands.
    game.queueContractSignal(c.issuerFaction, c.id, c.targetStar, c.targetStar);
  }
  sayToPlayer(game, holder, "contract completed");
  return true;
}

// The checks come first and change nothing: the agent, an open job, both stars, docking at the
// origin, a player-side taker's deposit and, for cargo, the origin's stock and the room aboard.
// Only after them are the goods loaded and taken from the origin market, the deposit moved, the
// allowance fixed, and the carriers and any escorted hull sent off.
bool Game::agentAcceptContract(int b, int id) {
  if (!validAgent(b)) return false;
  Contract* found = findContractById(contracts, id);
  if (found == nullptr || !contractIsOpen(*found)) return false;
  Contract& c = *found;
  if (!validStar(c.originStar) || !validStar(c.targetStar)) return false;
  if (!dockedAt(agents[b], c.originStar)) return false;
  {
    Agent& taker = agents[b];
    // Only player-side takers pay a deposit; computer hulls take the job without one.
    if (taker.playerSide && c.deposit > 0.0 && c.deposit > taker.credits) {
      statusText = "job needs a " + ceilText(c.deposit) + " Cr deposit";
      taker.status = "deposit too high";
      return false;
    }
  }
  if (contractIsCargoJob(c)) {
    if (!validElement(c.element) || !(c.amount > 0.0)) return false;
    if (static_cast<size_t>(c.originStar) >= markets.size()) return false;
    Market& origin = markets[c.originStar];
    if (static_cast<size_t>(c.element) >= origin.stock.size() || origin.stock[c.element].amount < c.amount) return false;
    // A unit mass of at least 0.001 keeps the division in spreadOverFleet finite.
    const double unit = std::max(0.001, elementUnitMass(c.element));
    const double mass = unit * c.amount;
    Agent& taker = agents[b];
    if (taker.playerSide) {
      // The fleet-wide capacity check is only a first reject: the spread can still fail when the
      // free room of the single hulls does not add up, and it then undoes its own loads.
      if (mass > playerFleetCapacityAt(c.originStar) + 0.001) {
        taker.status = "contract too heavy";
        return false;
      }
      if (!spreadOverFleet(*this, b, c, unit)) return false;
    } else {
      // A computer taker must fit the whole mass in its own hold; clearing the carriers makes
      // deliverCargo unload from the holder.
      if (mass > taker.ship.cargoCapacity - shipCargoMass(taker.ship) + 0.001) {
        taker.status = "contract too heavy";
        return false;
      }
      taker.ship.cargo.emplace_back(elementDefinitions()[c.element].symbol, c.amount);
      c.carriers.clear();
    }
    // Runs only after loading succeeded, so a rejected job leaves the origin market's stock
    // untouched.
    markets[c.originStar].applyTrade(c.element, -c.amount);
  }
  c.takerAgent = b;
  // The contract's index comes from its address within contracts, which holds because c refers
  // into that vector.
  noteContractTaken(*this, static_cast<size_t>(&c - contracts.data()), b);
  // The allowance is priced now, at the taker's star, and stays on the contract until
  // payContractReward adds it to an on-time pay.
  c.fuelAllowance = fuelAllowance(*this, b, id);
  Agent& taker = agents[b];
  if (taker.playerSide && c.deposit > 0.0) {
    // The deposit was checked against these credits above, so it cannot take them below zero; it
    // reaches the issuer's treasury only when the issuer is a valid faction.
    taker.credits -= c.deposit;
    if (validFaction(c.issuerFaction)) addMoney(factions[c.issuerFaction].treasury, c.deposit);
    pushJournal(JournalKind::Took, contractJournalText(c) + " DEPOSIT -" + ceilText(c.deposit) + " Cr", -c.deposit,
                taker.star);
    journaled(*this, taker, -c.deposit);
  }
  // Walks a copy of the carriers. Each carrier other than the taker that is neither in transit nor
  // already at the target is started toward it; the taker itself is not started here.
  for (int32_t i : std::vector<int32_t>(c.carriers)) {
    if (i == b || !validAgent(i)) continue;
    Agent& carrier = agents[i];
    if (carrier.ship.inTransit || carrier.star == c.targetStar) continue;
    startJourney(*this, carrier, c.targetStar);
    carrier.status = "hauling contract";
  }
  // An escort job also sends off the escorted hull, but only when it is docked at the origin.
  if (c.type == ContractType::Escort && validAgent(c.targetAgent) && dockedAt(agents[c.targetAgent], c.originStar)) {
    Agent& escorted = agents[c.targetAgent];
    startJourney(*this, escorted, c.targetStar);
    escorted.status = "under escort";
  }
  // The goods cost nothing, so the cost basis of what is aboard stays as it is.
  Agent& holder = agents[b];
  holder.status = std::string("accepted ") + code(c);
  if (holder.playerSide) {
    pushJournal(JournalKind::Took,
                "TOOK " + contractJournalText(c) + figureText(" DUE %.0FY", std::max(0.0, c.dueTime - time)), 0.0,
                holder.star);
    const double years = agentContractRouteTravelTime(b, id);
    const RouteCost cost = agentContractRouteCost(b, id);
    const double fuel = cost.feasible ? cost.fuelMass : -1.0;
    // The shortfall compares the route's fuel with the fuel aboard: needing 30 with 22 aboard
    // shows "short 8"; a gap of 0.05 or less is not shown.
    const double shortfall = cost.feasible ? std::max(0.0, fuel - shipFuelMix(holder.ship).mass) : 0.0;
    const double risk = agentContractRouteThreatRisk(b, id);
    std::string text = std::string("contract ") + code(c) + ": " + cluster.stars[c.targetStar].name + " " +
                       ceilText(std::max(0.0, years)) + "Y fuel " + ceilText(std::max(0.0, fuel));
    if (shortfall > 0.05) text += " short " + ceilText(shortfall);
    text += " risk " + ceilText(100.0 * risk) + "%";
    statusText = text;
  }
  // Every accepted job signals the issuer from origin to target, whether the taker is player-side
  // or not.
  queueContractSignal(c.issuerFaction, id, c.originStar, c.targetStar);
  return true;
}

namespace {

// The fight of a bounty hunter with the pirate it was sent after.
void fightPirate(Game& game, int hunter, Contract& c) {
  // Charges both sides by the ratio of their combat powers, p2 taken as at least 0.1. The hunter
  // pays (1.12 − p1/p2) × 140 credits, nothing once it is at least 1.12 times as strong; at equal
  // power it pays 16.8. The pirate pays 180 + 18 × p1, loses 0.45 aggression and waits at least 5
  // + 0.15 × p1.
  const double p1 = combatPower(game, game.agents[hunter]);
  const double p2 = combatPower(game, game.agents[c.targetAgent]);
  Agent& h = game.agents[hunter];
  h.credits = std::max(0.0, h.credits - std::max(0.0, (1.12 - p1 / std::max(0.1, p2)) * 140.0));
  Agent& pirate = game.agents[c.targetAgent];
  pirate.credits = std::max(0.0, pirate.credits - (180.0 + 18.0 * p1));
  pirate.aggression = std::max(0.0, pirate.aggression - 0.45);
  pirate.waitTimer = std::max(pirate.waitTimer, std::min(5.0 + 0.15 * p1, TIME_LIMIT));
  pirate.status = "bounty suppressed";
  c.progress = 1.0;
  // Both combat signals share one event id, so the two factions' reports name the same fight.
  const uint64_t event = game.takeSignalEventId();
  const int hunterFaction = game.agents[hunter].ship.owner;
  const int pirateFaction = game.agents[c.targetAgent].ship.owner;
  const int from = game.agents[hunter].star;
  game.queueCombatSignal(hunterFaction, from, hunter, c.targetAgent, p1, event);
  game.queueCombatSignal(pirateFaction, from, hunter, c.targetAgent, p1, event);
  game.adjustFactionRelation(hunterFaction, pirateFaction, -4);
}

// A raid on the target star; false when the target has gone stale.
bool strike(Game& game, int raider, Contract& c) {
  // A raid on a star the issuer already owns is stale: the job is marked failed, a player-side
  // raider loses 2 standing down to zero, and nothing is fought.
  const int T = c.targetStar;
  ClusterStar& star = game.cluster.stars[T];
  const int owner = star.owner;
  const bool ownerValid = game.validFaction(owner);
  const bool issuer = game.validFaction(c.issuerFaction);
  if (ownerValid && owner == c.issuerFaction) {
    c.failed = true;
    Agent& r = game.agents[raider];
    r.status = "raid target stale";
    sayToPlayer(game, r, "raid contract stale: " + star.name);
    if (r.playerSide && issuer) {
      game.resizeFactionReputation();
      double& standing = game.reputation[c.issuerFaction];
      const double before = standing;
      standing = std::max(0.0, standing - 2.0);
      game.pushJournal(JournalKind::Expired,
                       game.contractJournalText(c) + figureText(" TARGET STALE -%.0F REP", before - standing), 0.0, r.star);
    }
    return false;
  }
  const double P = combatPower(game, game.agents[raider]);
  const double D = star.defense;
  const double arms = ownerValid ? 0.85 * game.factions[owner].armsLevel : 0.0;
  // U is the raider's power over the star's defence plus 0.85 of the owner's arms level, with the
  // divisor at least 0.25; the raider pays (0.95 − U) × 120 credits while U is below 0.95.
  const double U = P / std::max(0.25, arms + D);
  Agent& r = game.agents[raider];
  r.credits = std::max(0.0, r.credits - std::max(0.0, (0.95 - U) * 120.0));
  // A raider of tanks near the top of their amounts outweighs any defence a
  // save holds.
  star.siegeRatio = std::max(star.siegeRatio, computedWithin(U, NUMBER_LIMIT));
  // X is the damage scale, capped at 0.42 from U of about 2.62 upward. With U = 2, X = 0.34:
  // defence drops by 0.0537 × P down to 0.25, industry by 2.55 percent down to 0.05, and the first
  // colony at the star takes raid damage X.
  const double X = std::min(0.42, 0.13 * U + 0.08);
  star.defense = std::max(0.25, D - (0.055 * X + 0.035) * P);
  star.industry = std::max(0.05, (1.0 - 0.075 * X) * star.industry);
  star.siegeTime = game.time;
  for (Colony& colony : game.colonies) {
    if (colony.star == T) {
      colonyApplyRaidDamage(colony, X);
      break;
    }
  }
  if (static_cast<size_t>(T) < game.markets.size()) {
    Market& m = game.markets[T];
    const auto& defs = elementDefinitions();
    const size_t n = std::min(defs.size(), m.stock.size());
    // For each element, w blends the fitnesses with weights that add to 1; the stock loses (0.03w
    // + 0.018) × X of itself, and the reserve grows by (w + 0.35)(12X + 3) times the demand rate,
    // up to MARKET_STOCK_LIMIT, before prices are updated.
    for (size_t i = 0; i < n; ++i) {
      const ElementDefinition& d = defs[i];
      const double w = 0.34 * d.structuralFitness + 0.26 * d.conductorFitness + 0.12 * d.catalystFitness +
                       0.28 * std::max(d.fissionFitness, d.fusionFitness);
      m.stock[i].amount = std::max(0.0, (1.0 - (0.03 * w + 0.018) * X) * m.stock[i].amount);
      if (i < m.reserve.size()) {
        const double rate = i < m.demandRate.size() ? m.demandRate[i] : 0.0;
        m.reserve[i].amount = grownUpTo(m.reserve[i].amount, (w + 0.35) * (12.0 * X + 3.0) * rate, MARKET_STOCK_LIMIT);
      }
    }
    m.updatePrices();
  }
  // The raider's own faction, or the issuer when the raider's owner is not a valid faction, also
  // loses 10 with the owner when that faction differs from the issuer.
  const int e = game.validFaction(r.ship.owner) ? r.ship.owner : c.issuerFaction;
  if (issuer && ownerValid) {
    // Relations fall unevenly: the issuer's view of the owner by 18 and the owner's view of the
    // issuer by 22, and each side is then told its new value.
    game.adjustFactionRelation(c.issuerFaction, owner, -18);
    game.adjustFactionRelation(owner, c.issuerFaction, -22);
    game.queueDiplomacySignal(c.issuerFaction, T, owner, game.factionRelation(c.issuerFaction, owner));
    game.queueDiplomacySignal(owner, T, c.issuerFaction, game.factionRelation(owner, c.issuerFaction));
  }
  if (game.validFaction(e) && ownerValid && e != c.issuerFaction) game.adjustFactionRelation(e, owner, -10);
  const uint64_t event = game.takeSignalEventId();
  // The combat signal names no target agent (-1), since the raid strikes the star, and carries a
  // strength of (1 + X) × P.
  game.queueCombatSignal(c.issuerFaction, T, raider, -1, (1.0 + X) * P, event);
  if (ownerValid) game.queueCombatSignal(owner, T, raider, -1, (1.0 + X) * P, event);
  c.progress = 1.0;
  sayToPlayer(game, game.agents[raider], "raid completed: " + star.name);
  return true;
}

}  // namespace

// Completes a held job only for its own taker docked at the target, acts by the job's type and
// pays through payContractReward. A false return leaves the job open for another try, except a
// stale raid, which strike has already marked failed.
bool Game::agentCompleteContract(int agent, int id) {
  if (!validAgent(agent)) return false;
  Contract* found = findContractById(contracts, id);
  if (found == nullptr || contractIsClosed(*found) || found->takerAgent != agent) return false;
  Contract& c = *found;
  if (!validStar(c.targetStar) || !dockedAt(agents[agent], c.targetStar)) return false;
  const auto pay = [&] { return payContractReward(*this, c, agents[agent], true); };
  switch (c.type) {
    case ContractType::Courier:
      if (validFaction(c.issuerFaction)) queueContractSignal(c.issuerFaction, id, c.targetStar, c.targetStar);
      return pay();
    case ContractType::Scout:
      // A scout job takes two calls: the first sends the owner, market and contract reports and
      // sets progress to 0.5 without pay, and pay waits until reportReceived is true.
      if (c.reportReceived) return pay();
      if (c.reportSent || !validFaction(c.issuerFaction)) {
        agents[agent].status = "awaiting signal";
        return false;
      }
      queueOwnerSignal(c.issuerFaction, c.targetStar, c.targetStar);
      queueMarketSignal(c.issuerFaction, c.targetStar, c.targetStar);
      queueContractSignal(c.issuerFaction, id, c.targetStar, c.targetStar);
      c.reportSent = true;
      c.progress = 0.5;
      agents[agent].status = "scout report sent";
      sayToPlayer(*this, agents[agent], "scout report sent");
      return true;
    case ContractType::Bounty: {
      if (!validAgent(c.targetAgent)) return false;
      // A pirate already destroyed pays at once; otherwise the pirate must be docked at the target
      // with the role "pirate", and the fight is then followed by pay.
      if (c.targetDestroyed) {
        c.progress = 1.0;
        return pay();
      }
      const Agent& pirate = agents[c.targetAgent];
      if (!dockedAt(pirate, c.targetStar) || pirate.role != "pirate") return false;
      fightPirate(*this, agent, c);
      return pay();
    }
    case ContractType::Escort: {
      if (!validAgent(c.targetAgent)) return false;
      // The escort is paid only once the escorted hull is docked at the target; while that hull is
      // under way, or has just been sent off here and has not arrived, the escort waits.
      if (agents[c.targetAgent].ship.inTransit) {
        agents[agent].status = "escort waiting";
        return false;
      }
      if (!dockedAt(agents[c.targetAgent], c.targetStar)) {
        startJourney(*this, agents[c.targetAgent], c.targetStar);
        agents[c.targetAgent].status = "under escort";
        if (!dockedAt(agents[c.targetAgent], c.targetStar)) {
          agents[agent].status = "escort waiting";
          return false;
        }
      }
      c.escorted = true;
      c.progress = 1.0;
      agents[c.targetAgent].status = "escorted";
      return pay();
    }
    case ContractType::Raid:
      if (!strike(*this, agent, c)) return false;
      return pay();
    case ContractType::Delivery:
    case ContractType::ColonySupply:
      if (!deliverCargo(*this, agent, c)) return false;
      return pay();
  }
  // Reached only by a type outside the switch's cases.
  return pay();  // a kind outside the seven is paid at once
}

// Counts every job for which agentCompleteContract returned true, which includes a scout report
// sent but not yet paid.
int Game::agentCompleteContracts(int agent) {
  if (!validAgent(agent)) return 0;
  int done = 0;
  // In list order, by position: completion adds no contract.
  visitIndexedContracts(*this, IndexedBy::Holder, agent, [&](size_t k) {
    const Contract& c = contracts[k];
    if (contractIsClosed(c) || c.takerAgent != agent) return false;
    if (agentCompleteContract(agent, c.id)) ++done;
    return false;
  });
  return done;
}
