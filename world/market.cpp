// The market of one star. The rules come first, each pass of an update in
// its plain form; their fast twins, worked on lanes of doubles, are in
// market_lanes.cpp (see market_passes.h), and an update takes the fast form
// wherever it covers the market.
#include "world/market.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "world/economy.h"
#include "world/limits.h"
#include "world/market_passes.h"

namespace {

double clampd(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

// The cluster price level and the drive every price move takes from it. They
// belong to whichever thread runs the world; nothing else writes them.
struct ClusterLevelState {
  double level = 1.0;
  double drive = 0.0;
};
ClusterLevelState& clusterLevelState() {
  static ClusterLevelState state;
  return state;
}

double valueAt(const std::vector<double>& list, int e, double missing) {
  return e >= 0 && static_cast<size_t>(e) < list.size() ? list[e] : missing;
}

void bringToLength(Market& m) {
  if (m.needs.size() != marketpasses::FUNCTION_COUNT) m.needs.assign(marketpasses::FUNCTION_COUNT, 0.0);
  if (m.availability.size() != m.prices.size()) m.availability.assign(m.prices.size(), 1.0);
}

// Puts a price back inside its element's band.
void clampToBand(const marketpasses::PriceBounds& b, double& price, int e) {
  if (e >= 0 && static_cast<size_t>(e) < b.floor.size()) {
    price = std::max(std::min(price, b.cap[e]), b.floor[e]);
  } else {
    price = std::max(std::min(price, 20.0), 0.02);
  }
}

}  // namespace

namespace marketpasses {

// ---- the tables the rules read -------------------------------------------------

size_t ServerList::reach(size_t n) const {
  if (element.empty() || static_cast<size_t>(element.back()) < n) return element.size();
  return static_cast<size_t>(std::lower_bound(element.begin(), element.end(), static_cast<int>(n)) - element.begin());
}

const ServerLists& serverLists() {
  static const ServerLists lists = [] {
    ServerLists l;
    const int n = static_cast<int>(elementCount());
    l.servesAny.assign(static_cast<size_t>(n), 0);
    for (int f = 0; f < FUNCTION_COUNT; ++f) {
      for (int e = 0; e < n; ++e) {
        const double qp = econQualityPow(e, f);
        if (qp > 0.0) {
          ServerList& list = l.byFunction[f];
          list.element.push_back(e);
          list.qualityPow.push_back(qp);
          list.qualityInv.push_back(econQualityInv(e, f));
          l.servesAny[e] = 1;
        }
      }
    }
    return l;
  }();
  return lists;
}

const PriceBounds& priceBounds() {
  static const PriceBounds bounds = [] {
    PriceBounds b;
    const int n = static_cast<int>(elementCount());
    for (int e = 0; e < n; ++e) {
      const double a = econAnchorPrice(e);
      b.floor.push_back(a > 0.0 ? std::max(0.02, 0.02 * a) : 0.02);
      b.cap.push_back(a > 0.0 ? 400.0 * a : 20.0);
    }
    return b;
  }();
  return bounds;
}

// ---- the rules -------------------------------------------------------------------

double priceWeight(double price) {
  const double p = price < 0.02 ? 0.02 : price;
  return 1.0 / (p * p * p * std::sqrt(p));
}

// Turns the market's needs into a demand rate for each element: every
// function's need is shared among the elements that serve it by their
// weight (price, availability and demand wave) times their quality, and
// scaled by the response to the cheapest service cost.
void substitutionPlain(Market& m, MarketUpdateScratch& s) {
  const ServerLists& servers = serverLists();
  const size_t n = m.prices.size();
  s.paired = false;
  s.weights.assign(n, 0.0);
  m.demandRate.assign(n, 0.0);
  const size_t known = std::min(n, servers.servesAny.size());
  for (size_t e = 0; e < known; ++e) {
    if (!servers.servesAny[e]) continue;  // its weight is never used
    const double avail = e < m.availability.size() ? m.availability[e] : 1.0;
    const double wave = e < m.demandWave.size() ? 1.0 + 0.01 * m.demandWave[e] : 1.0;
    s.weights[e] = priceWeight(m.prices[e]) * avail * wave;
  }
  m.functionResponse.assign(FUNCTION_COUNT, 0.0);
  double costSum = 0.0;
  double needSum = 0.0;
  for (int f = 0; f < FUNCTION_COUNT; ++f) {
    s.served[f] = false;
    if (static_cast<size_t>(f) >= m.needs.size() || n == 0) continue;
    const double need = m.needs[f];
    if (!(need > 1e-9)) continue;
    const ServerList& list = servers.byFunction[f];
    const size_t count = list.reach(n);
    double cheapest = std::numeric_limits<double>::infinity();
    double sum = 0.0;
    for (size_t k = 0; k < count; ++k) {
      const int e = list.element[k];
      cheapest = std::min(cheapest, list.qualityInv[k] * m.prices[e]);
      sum += list.qualityPow[k] * s.weights[e];
    }
    if (sum <= 1e-9 || cheapest <= 0.0) continue;
    const double response = functionResponseAt(cheapest);
    m.functionResponse[f] = response;
    s.served[f] = true;
    std::vector<double>& shares = s.shares[f];
    shares.resize(list.element.size());
    for (size_t k = 0; k < count; ++k) {
      const int e = list.element[k];
      const double share = s.weights[e] * list.qualityPow[k] / sum;
      shares[k] = share;
      m.demandRate[e] += share * response * need * list.qualityInv[k];
    }
    costSum += cheapest * need;
    needSum += need;
  }
  m.meanServiceCost = needSum > 1e-9 ? costSum / needSum : 0.0;
}

// The share of each served function's need that the last consumption met:
// over its servers in element order, share x need x response x the part of
// the server's wanted amount that was met.
std::array<double, FUNCTION_COUNT> satisfiedNeedsPlain(const Market& m, const MarketUpdateScratch& s,
                                                       const double* met) {
  std::array<double, FUNCTION_COUNT> satisfied{};
  const ServerLists& servers = serverLists();
  const size_t n = m.prices.size();
  for (int f = 0; f < FUNCTION_COUNT; ++f) {
    if (!s.served[f]) continue;
    const ServerList& list = servers.byFunction[f];
    const size_t count = list.reach(n);
    const std::vector<double>& shares = s.shares[f];
    for (size_t k = 0; k < count; ++k) {
      const double part = met[list.element[k]];
      if (part < 0.0 || !(shares[k] > 0.0)) continue;
      satisfied[f] += shares[k] * m.needs[f] * m.functionResponse[f] * part;
    }
  }
  return satisfied;
}

// What the demand wants over dt years is taken from the stock as far as it
// goes, met[e] gets the share taken (-1: nothing wanted), then the
// production is added. A stock that would stop being a number, or pass the
// limit, keeps the one it had.
void consumeAndProducePlain(Market& m, double dt, double* met) {
  const size_t n = m.prices.size();
  for (size_t e = 0; e < n; ++e) {
    const double want = m.demandRate[e] * dt;
    double amount = m.stock[e].amount;
    met[e] = -1.0;
    if (want > 1e-9) {
      const double taken = std::min(std::max(amount, 0.0), want);
      amount = std::max(amount - taken, 0.0);
      met[e] = clampd(taken / want, 0.0, 1.0);
    }
    const double after = amount + m.production[e] * dt;
    if (after <= MARKET_STOCK_LIMIT) m.stock[e].amount = after;
  }
}

// Each price moves by exp(rate x z), the factor held to low..high and the
// price to its element's band. z weighs the balance of demand a and
// production b, the coverage of demand by the stock against the target, the
// shock, the cluster level's drive and, beyond the reference band around
// the reference price, the log of the distance to the band.
void movePricesPlain(const MoveContext& ctx, Market& m, double updateDt) {
  const size_t n = m.prices.size();
  const MoveTerms terms = moveTerms(ctx, m, updateDt);
  const PriceBounds& bounds = *ctx.bounds;
  const size_t referenceN = ctx.reference != nullptr ? ctx.reference->size() : 0;
  for (size_t e = 0; e < n; ++e) {
    const double a = e < m.demandRate.size() ? m.demandRate[e] : 0.0;
    const double b = e < m.production.size() ? m.production[e] : 0.0;
    const double held = e < m.stock.size() ? m.stock[e].amount : 0.0;
    const double balance = (a - b) / (a + b + 1e-9);
    double cover = COVER_MOST;
    if (a > 1e-9) {
      const double years = held / a;
      if (years <= COVER_MOST) cover = years;
    }
    const double coverage = clampd((COVER_TARGET - cover) / COVER_TARGET, -1.0, 1.0);
    const double shock = e < m.shocks.size() ? clampd(m.shocks[e] - 1.0, -0.85, 3.0) : 0.0;
    const double p = m.prices[e];
    // The reference band: 0 inside it and while the table is being built.
    double bandTerm = 0.0;
    const double ref = e < referenceN ? (*ctx.reference)[e] : 0.0;
    if (ref > 0.0 && p > 0.0) {
      if (p > terms.band * ref) {
        bandTerm = clampd(std::log(terms.band * ref / p), -2.5, 0.0);
      } else if (p < ref / terms.band) {
        bandTerm = clampd(std::log(ref / terms.band / p), 0.0, 2.5);
      }
    }
    const double z = 0.55 * balance + 0.45 * coverage + 0.5 * shock + terms.levelTerm + 1.1 * bandTerm;
    const double factor = clampd(std::exp(terms.rate * z), terms.low, terms.high);
    const double moved = p * factor;
    m.prices[e] = e < bounds.floor.size() ? std::max(std::min(moved, bounds.cap[e]), bounds.floor[e])
                                          : std::max(std::min(moved, 20.0), 0.02);
  }
}

// ---- an update: the passes in turn ----------------------------------------------

namespace {

// The scratch of the market updates run on this thread.
thread_local MarketUpdateScratch threadUpdateScratch;

// Where a context comes from: the live cluster's, or the reference table's
// while it is built.
using ContextOf = MoveContext (*)();

void substitute(Market& m, MarketUpdateScratch& s, const Lookahead& ahead) {
  if (pairedSubstitutionCovers(m)) {
    substitutionPaired(m, s, ahead);
  } else {
    substitutionPlain(m, s);
  }
}

void movePrices(const MoveContext& ctx, Market& m, double updateDt, const Lookahead& ahead) {
  if (priceLanesCover(ctx, m)) {
    movePricesLanes(ctx, m, updateDt, ahead);
  } else {
    movePricesPlain(ctx, m, updateDt);
  }
}

void updatePricesOf(Market& m, ContextOf context, MarketUpdateScratch& s) {
  if (m.prices.empty()) return;
  bringToLength(m);
  const Lookahead none;
  substitute(m, s, none);
  movePrices(context(), m, 0.0, none);
}

void updateOf(Market& m, double dt, const Market* next, ContextOf context, MarketUpdateScratch& s) {
  if (m.prices.empty() || !std::isfinite(dt) || dt <= 0.0) return;
  bringToLength(m);
  const size_t n = m.prices.size();
  if (m.stock.size() != n || m.production.size() != n) return;
  dt = std::min(dt, 40.0);

  const Lookahead ahead(next);
  substitute(m, s, ahead);
  const MoveContext ctx = context();

  // Consumption, and how much of each function's need it met, then this
  // update's production. met[e] = -1: nothing wanted.
  s.met.resize(n + 1);
  double* met = s.met.data();
  met[n] = -1.0;
  consumeAndProduceLanes(m, dt, met, ahead);

  const std::array<double, FUNCTION_COUNT> satisfied =
      s.paired ? satisfiedNeedsPaired(m, s, met) : satisfiedNeedsPlain(m, s, met);
  double needTotal = 0.0;
  double satisfiedTotal = 0.0;
  for (int f = 0; f < FUNCTION_COUNT; ++f) {
    needTotal += m.needs[f];
    satisfiedTotal += satisfied[f];
  }
  m.strain = needTotal > 1e-9 ? clampd(1.0 - satisfiedTotal / needTotal, 0.0, 1.0) : 0.0;

  movePrices(ctx, m, dt, ahead);
  const size_t reserveCount = std::min(m.reserve.size(), n);
  Resource* asked = m.reserve.data();
  const double* demand = m.demandRate.data();
  for (size_t e = 0; e < reserveCount; ++e) asked[e].amount = 8.0 * demand[e];
}

void seedOf(Market& m, const std::vector<Resource>& deposits, const std::vector<double>& elementWeights,
            const std::string& roleText, double population, double industry, ContextOf context,
            MarketUpdateScratch& s) {
  m.role = roleText;
  m.stock.clear();
  m.reserve.clear();
  m.prices.clear();
  m.production.clear();
  m.demandRate.clear();
  m.demandWave.clear();
  m.shocks.clear();
  m.availability.clear();
  m.strain = 0.0;

  // Seeding reads values that may come from a save file: a value that is not
  // finite counts as 0.
  const auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
  const std::vector<ElementDefinition>& defs = elementDefinitions();
  const size_t n = defs.size();
  m.scale = std::clamp(finite((0.0024 * finite(industry) + 0.0015) * finite(population)), 0.5, MARKET_SCALE_LIMIT);
  m.sizeWeight = std::min(1.0, 0.9 * std::min(m.scale / 500000.0, 1.0) + 0.1);

  const auto profile = econRoleNeedProfile(m.role);
  m.needs.assign(FUNCTION_COUNT, 0.0);
  for (int f = 0; f < FUNCTION_COUNT; ++f) m.needs[f] = profile[f] * m.scale;

  const size_t depositCount = std::min(n, deposits.size());
  double total = 0.0;
  for (size_t i = 0; i < depositCount; ++i) total += finite(deposits[i].amount);
  const double h = total > 0.0 && std::isfinite(total) ? total : 1.0;

  m.stock.reserve(n);
  m.reserve.reserve(n);
  m.prices.reserve(n);
  m.production.reserve(n);
  m.demandRate.reserve(n);
  m.availability.reserve(n);
  for (size_t e = 0; e < n; ++e) {
    m.stock.emplace_back(defs[e].symbol, 0.0);
    m.reserve.emplace_back(defs[e].symbol, 0.0);
    m.production.push_back(0.0);
    m.demandRate.push_back(0.0);
    const double w = e < elementWeights.size() ? finite(elementWeights[e]) : 1.0;
    m.availability.push_back(e < elementWeights.size() ? clampd(0.72 + 0.28 * w, 0.72, 2.4) : 1.0);
    m.prices.push_back(std::max(econAnchorPrice(static_cast<int>(e)), 0.02));
  }
  m.shocks.assign(n, 1.0);
  m.demandWave.assign(n, 0.0);

  substitute(m, s, Lookahead());

  if (n > 0) {
    double demandSum = 0.0;
    for (double d : m.demandRate) demandSum += d;
    const double g = std::max(1.1 * demandSum, 0.01);
    for (size_t e = 0; e < n; ++e) {
      const double made = e < depositCount ? finite(finite(deposits[e].amount) * g / h) : 0.0;
      m.production[e] = std::max(made, 0.00001);
      m.stock[e].amount = m.production[e] * ECON_TARGET_COVERAGE;
    }
  }
  for (int i = 0; i < 12; ++i) updatePricesOf(m, context, s);
  for (size_t e = 0; e < n; ++e) m.reserve[e].amount = 8.0 * m.demandRate[e];
}

// ---- the reference prices ---------------------------------------------------------

const std::vector<double>& referenceTable();

// While the reference table is built, its model markets move without the
// reference band and with a level drive of 0.
MoveContext referenceBuildContext() { return MoveContext{&priceBounds(), nullptr, 0.0}; }

// The median price of every element over model markets of every role at
// three heights of development, each run for 25 years.
std::vector<double> buildReferencePrices() {
  static const char* const ROLES[] = {"habitat", "refinery", "shipyard", "research", "military", "frontier"};
  const std::vector<ElementDefinition>& defs = elementDefinitions();
  const size_t n = defs.size();
  std::vector<std::vector<double>> samples(n);
  // The model markets get scratch lists of their own, so a market whose price
  // move first asked for the table finds its own lists as it left them.
  MarketUpdateScratch modelScratch;
  const std::vector<double> weights(n, 1.0);
  for (const char* role : ROLES) {
    for (int h = 0; h < 3; ++h) {
      const double v = 0.28 + 0.3 * h;
      std::vector<Resource> deposits;
      deposits.reserve(n);
      for (size_t e = 0; e < n; ++e) {
        const ElementDefinition& d = defs[e];
        const double metal = 0.5 * d.metalFraction + 0.35 * d.structuralFitness + 0.25 * d.conductorFitness;
        const double base = (d.reactivity + 0.7 + d.chemicalActivity + d.fusionFitness) / std::sqrt(std::max(d.massNumber, 1.0));
        const double amount = ((std::min(metal, 1.0) * v + 0.35) + std::min(base, 1.0) * (1.0 - v)) * d.abundance * (0.55 + 0.75 * h);
        deposits.emplace_back(d.symbol, std::max(amount, 0.001));
      }
      Market model;
      seedOf(model, deposits, weights, role, (0.5 * h + 0.5) * 1e8, 0.7 + h, referenceBuildContext, modelScratch);
      for (int i = 0; i < 25; ++i) updateOf(model, 1.0, nullptr, referenceBuildContext, modelScratch);
      for (size_t e = 0; e < n && e < model.prices.size(); ++e) samples[e].push_back(model.prices[e]);
    }
  }
  std::vector<double> table(n, 0.0);
  for (size_t e = 0; e < n; ++e) {
    std::vector<double>& s = samples[e];
    if (s.empty()) continue;
    std::sort(s.begin(), s.end());
    table[e] = s[s.size() / 2];
  }
  return table;
}

const std::vector<double>& referenceTable() {
  static const std::vector<double> table = buildReferencePrices();
  return table;
}

}  // namespace

MoveContext liveMoveContext() { return MoveContext{&priceBounds(), &referenceTable(), clusterLevelState().drive}; }

}  // namespace marketpasses

double marketReferencePrice(int element) {
  const std::vector<double>& table = marketpasses::referenceTable();
  if (element < 0 || static_cast<size_t>(element) >= table.size()) return 0.0;
  return table[element];
}

double marketPriceFloor(int element) {
  const marketpasses::PriceBounds& b = marketpasses::priceBounds();
  return element >= 0 && static_cast<size_t>(element) < b.floor.size() ? b.floor[element] : 0.02;
}

double marketPriceCap(int element) {
  const marketpasses::PriceBounds& b = marketpasses::priceBounds();
  return element >= 0 && static_cast<size_t>(element) < b.cap.size() ? b.cap[element] : 20.0;
}
void marketSetClusterLevel(double level) {
  ClusterLevelState& s = clusterLevelState();
  s.level = level > 0.0 ? level : 1.0;
  s.drive = clampd(-std::log(s.level), -1.2, 1.2);
}

double marketClusterLevel() { return clusterLevelState().level; }
double marketLevelDrive() { return clusterLevelState().drive; }

double marketExecutionFactor(double quantityMagnitude, double depth, bool selling) {
  if (!(quantityMagnitude > 0.0) || !(depth > 0.0)) return 1.0;
  if (!std::isfinite(quantityMagnitude) || !std::isfinite(depth)) return 1.0;
  const double x = 0.35 * quantityMagnitude / depth;
  if (x < 0.000001) return 1.0;
  if (selling) return (1.0 - std::exp(-x)) / x;
  const double xb = std::min(x, 40.0);
  return (std::exp(xb) - 1.0) / xb;
}


void Market::seed(const std::vector<Resource>& deposits, const std::vector<double>& elementWeights,
                  const std::string& roleText, double population, double industry) {
  marketpasses::seedOf(*this, deposits, elementWeights, roleText, population, industry, marketpasses::liveMoveContext,
                       marketpasses::threadUpdateScratch);
}

void Market::update(double dt) { update(dt, nullptr); }

void Market::update(double dt, const Market* next) {
  marketpasses::updateOf(*this, dt, next, marketpasses::liveMoveContext, marketpasses::threadUpdateScratch);
}

void Market::updatePrices() {
  marketpasses::updatePricesOf(*this, marketpasses::liveMoveContext, marketpasses::threadUpdateScratch);
}
double Market::pricePressure() const {
  const size_t n = std::min(prices.size(), elementCount());
  double sum = 0.0;
  int count = 0;
  for (size_t e = 0; e < n; ++e) {
    const double ref = marketReferencePrice(static_cast<int>(e));
    if (ref > 0.0) {
      sum += prices[e] / ref;
      ++count;
    }
  }
  return count > 0 ? sum / count : 1.0;
}

bool Market::rescale(double population, double industry) {
  if (prices.empty() || needs.size() != marketpasses::FUNCTION_COUNT) return false;
  // A value that is not finite, or a product too large, changes nothing.
  const double wanted = population * (0.0024 * industry + 0.0015);
  if (!(std::fabs(wanted) <= MARKET_SCALE_LIMIT)) return false;
  const double fresh = std::max(0.5, wanted);
  if (scale <= 0.0) {
    scale = fresh;
    return false;
  }
  const double ratio = fresh / scale;
  if (ratio > 0.95 && ratio < 1.05) return false;
  const auto profile = econRoleNeedProfile(role);
  for (int f = 0; f < marketpasses::FUNCTION_COUNT; ++f) needs[f] = profile[f] * fresh;
  sizeWeight = std::min(1.0, 0.9 * std::min(fresh / 500000.0, 1.0) + 0.1);
  const size_t count = std::min(production.size(), prices.size());
  for (size_t e = 0; e < count; ++e) production[e] = scaledUpTo(production[e], ratio, MARKET_FLOW_LIMIT);
  scale = fresh;
  return true;
}

void Market::restoreScale(double x) {
  if (!(x > 0.0) || !std::isfinite(x) || needs.size() != marketpasses::FUNCTION_COUNT) return;
  const auto profile = econRoleNeedProfile(role);
  for (int f = 0; f < marketpasses::FUNCTION_COUNT; ++f) needs[f] = profile[f] * x;
  scale = x;
  sizeWeight = std::max(0.1, std::min(1.0, 0.9 * std::min(x / 500000.0, 1.0) + 0.1));
}

double Market::depthOf(int e) const {
  if (e < 0 || static_cast<size_t>(e) >= prices.size()) return 0.000001;
  return ECON_TARGET_COVERAGE * std::max(valueAt(production, e, 0.0) + valueAt(demandRate, e, 0.0), 0.000001);
}

double Market::executionPrice(int e, double quantityMagnitude, bool selling) const {
  if (e < 0 || static_cast<size_t>(e) >= prices.size()) return 0.0;
  const double p = prices[e];
  if (!(quantityMagnitude > 0.0) || p <= 0.0) return p;
  const double x = 0.35 * quantityMagnitude / depthOf(e);
  if (x < 0.000001) return p;
  double result;
  if (selling) {
    result = p * (1.0 - std::exp(-x)) / x;
  } else {
    const double xb = std::min(x, 40.0);
    result = p * (std::exp(xb) - 1.0) / xb;
  }
  return std::max(result, marketPriceFloor(e));
}

void Market::applyTrade(int e, double q) {
  if (e < 0 || static_cast<size_t>(e) >= prices.size() || q == 0.0 || !std::isfinite(q)) return;
  if (static_cast<size_t>(e) < stock.size()) {
    const double after = std::max(stock[e].amount + q, 0.0);
    if (after <= MARKET_STOCK_LIMIT) stock[e].amount = after;  // else the stock it had
  }
  const double x = clampd(-q / depthOf(e), -3.0, 3.0);
  const double factor = clampd(std::exp(0.35 * x), 0.5, 2.2);
  prices[e] *= factor;
  clampToBand(marketpasses::priceBounds(), prices[e], e);
}

double Market::serviceCost(int f) const {
  if (f < 0 || f >= marketpasses::FUNCTION_COUNT || prices.empty()) return 0.0;
  bool found = false;
  double best = 0.0;
  for (size_t e = 0; e < prices.size(); ++e) {
    const double q = econQuality(static_cast<int>(e), f);
    if (q > 0.008) {
      const double c = prices[e] / q;
      if (!found || c < best) best = c;
      found = true;
    }
  }
  return found ? best : 0.0;
}

double Market::fairPrice(int e) const {
  if (e < 0 || static_cast<size_t>(e) >= prices.size()) return 0.0;
  bool found = false;
  double best = 0.0;
  for (int f = 0; f < marketpasses::FUNCTION_COUNT; ++f) {
    const double q = econQuality(e, f);
    if (!(q > 0.008)) continue;
    const double value = q * serviceCost(f);
    if (!found || value > best) best = value;
    found = true;
  }
  return found ? best : 0.0;
}

double Market::marketShare(int e, int f) const {
  if (e < 0 || static_cast<size_t>(e) >= prices.size() || f < 0 || f >= marketpasses::FUNCTION_COUNT) return 0.0;
  if (econQualityPow(e, f) <= 0.0) return 0.0;
  double sum = 0.0;
  double own = 0.0;
  for (size_t j = 0; j < prices.size(); ++j) {
    const double qp = econQualityPow(static_cast<int>(j), f);
    if (!(qp > 0.0)) continue;
    const double avail = j < availability.size() ? availability[j] : 1.0;
    const double w = marketpasses::priceWeight(prices[j]) * qp * avail;
    sum += w;
    if (j == static_cast<size_t>(e)) own = w;
  }
  return sum > 1e-9 ? own / sum : 0.0;
}

double Market::coverageYears(int e) const {
  if (e < 0 || static_cast<size_t>(e) >= stock.size()) return 0.0;
  if (static_cast<size_t>(e) >= demandRate.size() || demandRate[e] <= 1e-9) return 999.0;
  return stock[e].amount / demandRate[e];
}

int Market::dominantNeedFunction() const {
  int best = -1;
  for (size_t f = 0; f < needs.size(); ++f) {
    if (needs[f] > 0.0 && (best < 0 || needs[f] > needs[best])) best = static_cast<int>(f);
  }
  return best;
}
