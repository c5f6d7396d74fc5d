#include "world/market.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "world/economy.h"

namespace {

constexpr int FUNCTION_COUNT = 10;
constexpr double TARGET = ECON_TARGET_COVERAGE;  // years of demand a market aims to hold
constexpr double MAX_COVER = 9.0 * TARGET;       // coverage is counted up to 54 years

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

// Scratch lists of a substitution pass: the weight of every element, and the
// share of each element in each function, kept in the order of that
// function's server list. Each thread has its own, and building the reference
// table uses lists of its own, so no market's pass can disturb another's.
struct SubstitutionScratch {
  std::vector<double> weights;
  std::array<std::vector<double>, 10> shares;
  std::array<bool, 10> served{};
  std::vector<double> met;
};
thread_local SubstitutionScratch tScratch;

// True on the thread that is building the reference table: its model
// markets move without the reference band and with a level drive of 0.
thread_local bool tBuildingReference = false;

// The elements that serve each function (quality power above 0), with their
// table entries, so the passes walk only those.
struct Server {
  int e;
  double qualityPow;
  double qualityInv;
};
struct ServerLists {
  std::array<std::vector<Server>, FUNCTION_COUNT> byFunction;
  std::vector<unsigned char> servesAny;
};
const ServerLists& serverLists() {
  static const ServerLists lists = [] {
    ServerLists l;
    const int n = static_cast<int>(elementCount());
    l.servesAny.assign(static_cast<size_t>(n), 0);
    for (int f = 0; f < FUNCTION_COUNT; ++f) {
      for (int e = 0; e < n; ++e) {
        const double qp = econQualityPow(e, f);
        if (qp > 0.0) {
          l.byFunction[f].push_back({e, qp, econQualityInv(e, f)});
          l.servesAny[e] = 1;
        }
      }
    }
    return l;
  }();
  return lists;
}

// Floor and cap of every element's price, and its reference price once the
// reference table stands.
struct PriceBounds {
  std::vector<double> floor;
  std::vector<double> cap;
};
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

double clampd(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

// max(p, 0.02)^-3.5, the substitution weight of a price.
double priceWeight(double price) {
  const double p = std::max(price, 0.02);
  return 1.0 / (p * p * p * std::sqrt(p));
}

double valueAt(const std::vector<double>& list, int e, double missing) {
  return e >= 0 && static_cast<size_t>(e) < list.size() ? list[e] : missing;
}

void bringToLength(Market& m) {
  if (m.needs.size() != FUNCTION_COUNT) m.needs.assign(FUNCTION_COUNT, 0.0);
  if (m.availability.size() != m.prices.size()) m.availability.assign(m.prices.size(), 1.0);
}

// Turns the market's needs into a demand rate for each element, weighing
// every element by the cost of the service it gives.
void computeSubstitution(Market& m, SubstitutionScratch& s) {
  const size_t n = m.prices.size();
  s.weights.assign(n, 0.0);
  m.demandRate.assign(n, 0.0);
  const ServerLists& servers = serverLists();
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
    const std::vector<Server>& list = servers.byFunction[f];
    double cheapest = std::numeric_limits<double>::infinity();
    double sum = 0.0;
    for (const Server& sv : list) {
      if (static_cast<size_t>(sv.e) >= n) break;  // lists run in element order
      cheapest = std::min(cheapest, sv.qualityInv * m.prices[sv.e]);
      sum += sv.qualityPow * s.weights[sv.e];
    }
    if (sum <= 1e-9 || cheapest <= 0.0) continue;
    const double ratio = ECON_CREDITS_PER_SERVICE / cheapest;
    const double response = clampd(ratio * ratio, 0.02, 1.0);
    m.functionResponse[f] = response;
    s.served[f] = true;
    std::vector<double>& shares = s.shares[f];
    shares.resize(list.size());
    for (size_t k = 0; k < list.size(); ++k) {
      const Server& sv = list[k];
      if (static_cast<size_t>(sv.e) >= n) break;
      const double share = s.weights[sv.e] * sv.qualityPow / sum;
      shares[k] = share;
      m.demandRate[sv.e] += share * response * need * sv.qualityInv;
    }
    costSum += cheapest * need;
    needSum += need;
  }
  m.meanServiceCost = needSum > 1e-9 ? costSum / needSum : 0.0;
}

const std::vector<double>& referenceTable();

// What every price move of one pass shares: the price bands, the reference
// table (none while it is being built) and the level drive.
struct MoveContext {
  const PriceBounds* bounds;
  const std::vector<double>* reference;  // null while the table is being built
  double levelDrive;
};

MoveContext moveContext() {
  if (tBuildingReference) return MoveContext{&priceBounds(), nullptr, 0.0};
  return MoveContext{&priceBounds(), &referenceTable(), clusterLevelState().drive};
}

// Puts a price back inside its element's band.
void clampToBand(const PriceBounds& b, double& price, int e) {
  if (e >= 0 && static_cast<size_t>(e) < b.floor.size()) {
    price = std::max(std::min(price, b.cap[e]), b.floor[e]);
  } else {
    price = std::max(std::min(price, 20.0), 0.02);
  }
}

// Moves the price of every element. updateDt > 0: the move of an update over
// that many years; updateDt <= 0: the gentler move of a price pass. Every
// list is read only as far as it reaches (a missing entry counts as 0, a
// missing shock as none).
void movePrices(const MoveContext& ctx, Market& m, double updateDt) {
  const size_t n = m.prices.size();
  double* prices = m.prices.data();
  const double* demand = m.demandRate.data();
  const size_t demandN = m.demandRate.size();
  const double* production = m.production.data();
  const size_t productionN = m.production.size();
  const Resource* stock = m.stock.data();
  const size_t stockN = m.stock.size();
  const double* shocks = m.shocks.data();
  const size_t shocksN = m.shocks.size();
  const double* reference = ctx.reference != nullptr ? ctx.reference->data() : nullptr;
  const size_t referenceN = ctx.reference != nullptr ? ctx.reference->size() : 0;
  const PriceBounds& bounds = *ctx.bounds;
  const size_t boundsN = bounds.floor.size();
  const double band = 1.0 + 1.15 / std::max(m.sizeWeight, 0.08);
  const double levelTerm = 0.6 * ctx.levelDrive;
  const bool update = updateDt > 0.0;
  const double rate = update ? 0.34 * clampd(updateDt, 0.1, 6.0) : 0.34;
  const double low = update ? 0.5 : 0.55;
  const double high = update ? 2.2 : 1.9;
  for (size_t e = 0; e < n; ++e) {
    const double a = e < demandN ? demand[e] : 0.0;
    const double b = e < productionN ? production[e] : 0.0;
    const double s = e < stockN ? stock[e].amount : 0.0;
    const double balance = (a - b) / (a + b + 1e-9);
    double cover = MAX_COVER;
    if (a > 1e-9) {
      const double years = s / a;
      if (years <= MAX_COVER) cover = years;
    }
    const double coverage = clampd((TARGET - cover) / TARGET, -1.0, 1.0);
    const double shock = e < shocksN ? clampd(shocks[e] - 1.0, -0.85, 3.0) : 0.0;
    const double p = prices[e];
    // The reference band: 0 inside it and while the table is being built.
    double bandTerm = 0.0;
    const double ref = e < referenceN ? reference[e] : 0.0;
    if (ref > 0.0 && p > 0.0) {
      if (p > band * ref) {
        bandTerm = clampd(std::log(band * ref / p), -2.5, 0.0);
      } else if (p < ref / band) {
        bandTerm = clampd(std::log(ref / band / p), 0.0, 2.5);
      }
    }
    const double z = 0.55 * balance + 0.45 * coverage + 0.5 * shock + levelTerm + 1.1 * bandTerm;
    const double factor = clampd(std::exp(rate * z), low, high);
    const double moved = p * factor;
    prices[e] = e < boundsN ? std::max(std::min(moved, bounds.cap[e]), bounds.floor[e])
                            : std::max(std::min(moved, 20.0), 0.02);
  }
}

std::vector<double> buildReferencePrices() {
  static const char* const ROLES[] = {"habitat", "refinery", "shipyard", "research", "military", "frontier"};
  const std::vector<ElementDefinition>& defs = elementDefinitions();
  const size_t n = defs.size();
  std::vector<std::vector<double>> samples(n);
  // The model markets get scratch lists of their own, so a market whose price
  // move first asked for the table finds its own lists as it left them.
  SubstitutionScratch saved = std::move(tScratch);
  tScratch = SubstitutionScratch{};
  const bool wasBuilding = tBuildingReference;
  tBuildingReference = true;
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
      model.seed(deposits, weights, role, (0.5 * h + 0.5) * 1e8, 0.7 + h);
      for (int i = 0; i < 25; ++i) model.update(1.0);
      for (size_t e = 0; e < n && e < model.prices.size(); ++e) samples[e].push_back(model.prices[e]);
    }
  }
  tBuildingReference = wasBuilding;
  tScratch = std::move(saved);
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

double marketReferencePrice(int element) {
  const std::vector<double>& table = referenceTable();
  if (element < 0 || static_cast<size_t>(element) >= table.size()) return 0.0;
  return table[element];
}

double marketPriceFloor(int element) {
  const PriceBounds& b = priceBounds();
  return element >= 0 && static_cast<size_t>(element) < b.floor.size() ? b.floor[element] : 0.02;
}

double marketPriceCap(int element) {
  const PriceBounds& b = priceBounds();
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
  const double x = 0.35 * quantityMagnitude / depth;
  if (x < 0.000001) return 1.0;
  if (selling) return (1.0 - std::exp(-x)) / x;
  const double xb = std::min(x, 40.0);
  return (std::exp(xb) - 1.0) / xb;
}

void Market::seed(const std::vector<Resource>& deposits, const std::vector<double>& elementWeights,
                  const std::string& roleText, double population, double industry) {
  role = roleText;
  stock.clear();
  reserve.clear();
  prices.clear();
  production.clear();
  demandRate.clear();
  demandWave.clear();
  shocks.clear();
  availability.clear();
  strain = 0.0;

  const std::vector<ElementDefinition>& defs = elementDefinitions();
  const size_t n = defs.size();
  scale = std::max(0.5, (0.0024 * industry + 0.0015) * population);
  sizeWeight = std::min(1.0, 0.9 * std::min(scale / 500000.0, 1.0) + 0.1);

  const auto profile = econRoleNeedProfile(role);
  needs.assign(FUNCTION_COUNT, 0.0);
  for (int f = 0; f < FUNCTION_COUNT; ++f) needs[f] = profile[f] * scale;

  const size_t depositCount = std::min(n, deposits.size());
  double total = 0.0;
  for (size_t i = 0; i < depositCount; ++i) total += deposits[i].amount;
  const double h = total > 0.0 ? total : 1.0;

  stock.reserve(n);
  reserve.reserve(n);
  prices.reserve(n);
  production.reserve(n);
  demandRate.reserve(n);
  availability.reserve(n);
  for (size_t e = 0; e < n; ++e) {
    stock.emplace_back(defs[e].symbol, 0.0);
    reserve.emplace_back(defs[e].symbol, 0.0);
    production.push_back(0.0);
    demandRate.push_back(0.0);
    const double w = e < elementWeights.size() ? elementWeights[e] : 1.0;
    availability.push_back(e < elementWeights.size() ? clampd(0.72 + 0.28 * w, 0.72, 2.4) : 1.0);
    prices.push_back(std::max(econAnchorPrice(static_cast<int>(e)), 0.02));
  }
  shocks.assign(n, 1.0);
  demandWave.assign(n, 0.0);

  computeSubstitution(*this, tScratch);

  if (n > 0) {
    double demandSum = 0.0;
    for (double d : demandRate) demandSum += d;
    const double g = std::max(1.1 * demandSum, 0.01);
    for (size_t e = 0; e < n; ++e) {
      production[e] = e < depositCount ? std::max(deposits[e].amount * g / h, 0.00001) : 0.00001;
      stock[e].amount = production[e] * ECON_TARGET_COVERAGE;
    }
  }
  for (int i = 0; i < 12; ++i) updatePrices();
  for (size_t e = 0; e < n; ++e) reserve[e].amount = 8.0 * demandRate[e];
}

void Market::update(double dt) {
  if (prices.empty() || !std::isfinite(dt) || dt <= 0.0) return;
  bringToLength(*this);
  const size_t n = prices.size();
  if (stock.size() != n || production.size() != n) return;
  dt = std::min(dt, 40.0);

  SubstitutionScratch& s = tScratch;
  computeSubstitution(*this, s);

  // Consumption, and how much of each function's need it met. Each
  // function's sum runs over its elements in element order.
  s.met.assign(n, -1.0);  // -1: nothing wanted
  for (size_t e = 0; e < n; ++e) {
    const double want = demandRate[e] * dt;
    if (!(want > 1e-9)) continue;
    const double taken = std::min(std::max(stock[e].amount, 0.0), want);
    stock[e].amount = std::max(stock[e].amount - taken, 0.0);
    s.met[e] = clampd(taken / want, 0.0, 1.0);
  }
  std::array<double, FUNCTION_COUNT> satisfied{};
  const ServerLists& servers = serverLists();
  for (int f = 0; f < FUNCTION_COUNT; ++f) {
    if (!s.served[f]) continue;
    const std::vector<Server>& list = servers.byFunction[f];
    const std::vector<double>& shares = s.shares[f];
    for (size_t k = 0; k < list.size() && static_cast<size_t>(list[k].e) < n; ++k) {
      const double met = s.met[list[k].e];
      if (met < 0.0 || !(shares[k] > 0.0)) continue;
      satisfied[f] += shares[k] * needs[f] * functionResponse[f] * met;
    }
  }
  double needTotal = 0.0;
  double satisfiedTotal = 0.0;
  for (int f = 0; f < FUNCTION_COUNT; ++f) {
    needTotal += needs[f];
    satisfiedTotal += satisfied[f];
  }
  strain = needTotal > 1e-9 ? clampd(1.0 - satisfiedTotal / needTotal, 0.0, 1.0) : 0.0;

  for (size_t e = 0; e < n; ++e) stock[e].amount += production[e] * dt;
  movePrices(moveContext(), *this, dt);
  const size_t reserveCount = std::min(reserve.size(), n);
  for (size_t e = 0; e < reserveCount; ++e) reserve[e].amount = 8.0 * demandRate[e];
}

void Market::updatePrices() {
  if (prices.empty()) return;
  bringToLength(*this);
  computeSubstitution(*this, tScratch);
  movePrices(moveContext(), *this, 0.0);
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
  if (prices.empty() || needs.size() != FUNCTION_COUNT) return false;
  const double fresh = std::max(0.5, population * (0.0024 * industry + 0.0015));
  if (scale <= 0.0) {
    scale = fresh;
    return false;
  }
  const double ratio = fresh / scale;
  if (ratio > 0.95 && ratio < 1.05) return false;
  const auto profile = econRoleNeedProfile(role);
  for (int f = 0; f < FUNCTION_COUNT; ++f) needs[f] = profile[f] * fresh;
  sizeWeight = std::min(1.0, 0.9 * std::min(fresh / 500000.0, 1.0) + 0.1);
  const size_t count = std::min(production.size(), prices.size());
  for (size_t e = 0; e < count; ++e) production[e] *= ratio;
  scale = fresh;
  return true;
}

void Market::restoreScale(double x) {
  if (!(x > 0.0) || needs.size() != FUNCTION_COUNT) return;
  const auto profile = econRoleNeedProfile(role);
  for (int f = 0; f < FUNCTION_COUNT; ++f) needs[f] = profile[f] * x;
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
  if (static_cast<size_t>(e) < stock.size()) stock[e].amount = std::max(stock[e].amount + q, 0.0);
  const double x = clampd(-q / depthOf(e), -3.0, 3.0);
  const double factor = clampd(std::exp(0.35 * x), 0.5, 2.2);
  prices[e] *= factor;
  clampToBand(priceBounds(), prices[e], e);
}

double Market::serviceCost(int f) const {
  if (f < 0 || f >= FUNCTION_COUNT || prices.empty()) return 0.0;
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
  for (int f = 0; f < FUNCTION_COUNT; ++f) {
    const double q = econQuality(e, f);
    if (!(q > 0.008)) continue;
    const double value = q * serviceCost(f);
    if (!found || value > best) best = value;
    found = true;
  }
  return found ? best : 0.0;
}

double Market::marketShare(int e, int f) const {
  if (e < 0 || static_cast<size_t>(e) >= prices.size() || f < 0 || f >= FUNCTION_COUNT) return 0.0;
  if (econQualityPow(e, f) <= 0.0) return 0.0;
  double sum = 0.0;
  double own = 0.0;
  for (size_t j = 0; j < prices.size(); ++j) {
    const double qp = econQualityPow(static_cast<int>(j), f);
    if (!(qp > 0.0)) continue;
    const double avail = j < availability.size() ? availability[j] : 1.0;
    const double w = priceWeight(prices[j]) * qp * avail;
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
