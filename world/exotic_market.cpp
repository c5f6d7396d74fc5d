/*
 * Prices and stocks of exotic goods at a star. For each kind index k, a source strength and a sink
 * strength come from the star's figures, and a target stock follows from them. A unit price comes
 * from the kind's base price, the sink's share of supply and demand, and how far the stock stands
 * from the target. A trade moves the stock within 0.02 to 6 times the target, and elapsed years
 * draw it back toward the target. Every public function recomputes source, sink and target from
 * the star on each call and keeps no state between calls.
 */
#include <algorithm>
#include <cmath>

#include "world/cluster.h"
#include "world/exotic.h"
#include "world/limits.h"

namespace {

bool validKind(int k) { return k >= 0 && k < EXOTIC_KIND_COUNT; }

bool isKind(const ClusterStar& star, StarKind kind) {
  return static_cast<int>(star.kind) == static_cast<int>(kind);
}

// A scale that is zero, negative, NaN or infinite falls back to 1.
double effectiveScale(double priceScale) {
  return priceScale > 0.0 && std::isfinite(priceScale) ? priceScale : 1.0;
}

// Unit price at stock s given the star's figures for the kind.
double unitPrice(double basePrice, double source, double sink, double target, double stock, double scale) {
  if (!(target > 0.0)) return 0.0;
  // Demand multiplier from the sink's share: source 0 and sink 1 give 0.34 + 2.6 * 1 / 1.3 = 2.34,
  // and no sink gives 0.34. The 0.3 keeps the divisor positive when both are 0.
  const double base = basePrice * scale * (0.34 + 2.6 * sink / (source + sink + 0.3));
  return exoticPriceFactor(stock, target) * base;
}

}  // namespace

double exoticSourceStrength(const ClusterStar& star, int k) {
  switch (k) {
    case 0: {
      const double l4 = std::pow(std::max(star.luminosity, 1e-6), 0.25);
      // Kind 0 needs industry of at least 1.35 and a fourth root of luminosity of at least 0.85.
      // Below either threshold the star is no source at all, rather than a weak one.
      if (!(star.industry >= 1.35 && l4 >= 0.85)) return 0.0;
      return l4 * (star.industry - 1.35) * std::pow(std::max(starPopulationWeight(star), 0.02), 0.3);
    }
    case 1:
      // Only neutron stars and black holes supply kind 1, and a black hole's mass counts only up
      // to 15.
      if (isKind(star, StarKind::NeutronStar)) return 0.9 * star.mass + 1.6;
      if (isKind(star, StarKind::BlackHole)) return 0.12 * std::min(star.mass, 15.0) + 1.1;
      return 0.0;
    case 2:
      if (isKind(star, StarKind::WhiteDwarf)) {
        return std::sqrt(std::max(star.industry, 0.1)) * (0.45 + star.qcSourceFactor) * 1.5;
      }
      return 0.0;
    default:
      return 0.0;
  }
}

double exoticSinkStrength(const ClusterStar& star, int k) {
  const double w = std::max(starPopulationWeight(star), 0.02);
  switch (k) {
    case 0:
      return std::max(star.industry - 0.5, 0.0) * std::pow(w, 0.35);
    case 1:
      return std::max(star.industry - 0.6, 0.0) * (0.35 + star.defense) * 0.08;
    case 2:
      return std::max(star.industry - 0.7, 0.0) * std::pow(w, 0.45);
    default:
      return 0.0;
  }
}

namespace {

// A star's target stock of a kind. Its sink grows with the star's defence,
// which a file may hold up to the largest number, so the target stops at the
// largest stock a save keeps.
double targetFrom(double source, double sink) {
  // A target needs a source, or a sink of at least 4.2 on its own. Source 0 with sink 4.2 gives 45
  // + 378 = 423, while sink 4.0 alone gives 0.
  return source > 0.0 || sink >= 4.2 ? computedWithin(45.0 + 640.0 * source + 90.0 * sink, EXOTIC_STOCK_LIMIT) : 0.0;
}

}  // namespace

double exoticTargetStock(const ClusterStar& star, int k) {
  if (!validKind(k)) return 0.0;
  return targetFrom(exoticSourceStrength(star, k), exoticSinkStrength(star, k));
}

bool exoticStarHasMarket(const ClusterStar& star) {
  for (int k = 0; k < EXOTIC_KIND_COUNT; ++k) {
    // Stops at the first kind with a positive target.
    if (exoticTargetStock(star, k) > 0.0) return true;
  }
  return false;
}

double exoticPriceAt(const ClusterStar& star, int k, double stock, double priceScale) {
  if (!validKind(k)) return 0.0;
  const double source = exoticSourceStrength(star, k);
  const double sink = exoticSinkStrength(star, k);
  const double target = targetFrom(source, sink);
  return unitPrice(exoticDefs()[static_cast<std::size_t>(k)].basePrice, source, sink, target, stock,
                   effectiveScale(priceScale));
}

double exoticExecutionPrice(const ClusterStar& star, int k, double stock, double priceScale, double quantity,
                            bool adding) {
  if (!validKind(k) || !(quantity > 0.0)) return 0.0;
  const double source = exoticSourceStrength(star, k);
  const double sink = exoticSinkStrength(star, k);
  const double target = targetFrom(source, sink);
  if (!(target > 0.0)) return 0.0;
  const double basePrice = exoticDefs()[static_cast<std::size_t>(k)].basePrice;
  const double scale = effectiveScale(priceScale);
  // The same band of 2 % to 600 % of the target that exoticStockAfterTrade keeps.
  const double lo = 0.02 * target;
  const double hi = 6.0 * target;
  const double slice = quantity / 12.0;
  const double step = adding ? slice : -slice;
  double running = std::max(stock, 0.0);
  double sum = 0.0;
  // Prices the quantity in 12 equal slices, each at its midpoint stock. Once the running stock
  // meets a band edge it stops moving, so the remaining slices are priced at that edge.
  for (int i = 0; i < 12; ++i) {
    const double at = std::clamp(running + 0.5 * step, lo, hi);
    sum += unitPrice(basePrice, source, sink, target, at, scale);
    running = std::clamp(running + step, lo, hi);
  }
  // The mean of the slice prices: a unit price, not a total.
  return sum / 12.0;
}

double exoticStockAfterTrade(const ClusterStar& star, int k, double stock, double delta) {
  const double target = exoticTargetStock(star, k);
  // A change that is not a finite number leaves the stock as it was.
  if (!(target > 0.0) || !std::isfinite(delta) || std::isnan(stock)) return stock;
  // The stock is first held to the trade band, then capped at the stock limit.
  return computedWithin(std::clamp(stock + delta, 0.02 * target, 6.0 * target), EXOTIC_STOCK_LIMIT);
}

double exoticRelaxStock(const ClusterStar& star, int k, double stock, double years) {
  const double target = exoticTargetStock(star, k);
  // No target, zero or negative years, or NaN years all leave the stock untouched.
  if (!(target > 0.0) || !(years > 0.0)) return stock;
  // Exponential approach: after EXOTIC_RECOVERY_YEARS about 37 % of the gap to the target remains,
  // and after twice that about 14 %.
  return computedWithin(target + (stock - target) * std::exp(-years / EXOTIC_RECOVERY_YEARS), EXOTIC_STOCK_LIMIT);
}
