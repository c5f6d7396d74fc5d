/*
 * Builds a world for the economy report, works its figures out once from it and prints them.
 * computeEconReport takes the player's star (else star 0), keeps the nearest stars within
 * ECON_REPORT_RADIUS, prices one hold-load of each traded element at the start market against each
 * neighbour's, and takes the markets' mean and highest strain. writeEconReport prints the first
 * ECON_REPORT_DEALS deals and folds every write's result into one flag, and runEconReport ties
 * both to standard output.
 */
#include "app/econreport.h"

#include <algorithm>
#include <memory>

#include "game/game.h"
#include "game/routes.h"
#include "world/economy.h"
#include "world/element.h"
#include "world/ship.h"

void buildEconReportWorld(Game& game, unsigned long long stars, unsigned workers) {
  game.init(stars, workers);
  // Forty one-year steps run before any figure is read, so the report sees the world after them
  // rather than as init left it.
  for (int year = 0; year < 40; ++year) game.update(1.0);
}

namespace {

const Agent* playerOf(const Game& game) {
  return game.validAgent(game.playerAgent) ? &game.agents[static_cast<std::size_t>(game.playerAgent)] : nullptr;
}

}  // namespace

EconReport computeEconReport(const Game& game) {
  EconReport r;
  const Agent* player = playerOf(game);
  // With no valid player, or a player whose star is not valid, the report starts from star 0;
  // startValid still guards a world without stars.
  r.startStar = player != nullptr && game.validStar(player->star) ? player->star : 0;
  const int start = r.startStar;
  const int n = game.starCount();
  const bool startValid = game.validStar(start);

  if (startValid) {
    const ClusterStar& home = game.cluster.stars[static_cast<std::size_t>(start)];
    for (int s = 0; s < n; ++s) {
      if (s == start) continue;
      const double d = distanceBetween(home, game.cluster.stars[static_cast<std::size_t>(s)]);
      if (d < ECON_REPORT_RADIUS) r.neighbours.emplace_back(d, s);
    }
    std::sort(r.neighbours.begin(), r.neighbours.end());  // by distance, then star index
    // For example, 30 stars within range leave only the 12 nearest.
    if (r.neighbours.size() > ECON_REPORT_NEIGHBOURS) r.neighbours.resize(ECON_REPORT_NEIGHBOURS);
  }

  const std::size_t marketCount = game.markets.size();
  if (startValid && static_cast<std::size_t>(start) < marketCount) {
    const Market& from = game.markets[static_cast<std::size_t>(start)];
    const double capacity = player != nullptr ? player->ship.cargoCapacity : 0.0;
    for (const auto& [distance, s] : r.neighbours) {
      if (static_cast<std::size_t>(s) >= marketCount) continue;
      const Market& to = game.markets[static_cast<std::size_t>(s)];
      for (std::size_t e = 0; e < from.prices.size(); ++e) {
        const int element = static_cast<int>(e);
        // Only elements inside the element table with an economic function (code 0 or more) are
        // traded.
        if (e >= elementCount() || econPrimaryFunction(element) < 0) continue;
        if (e >= from.stock.size() || e >= to.prices.size()) continue;
        // Units are capped by the start market's stock and by what fits the hold: capacity 50 at
        // unit mass 2 gives 25, and a stock of 10 then gives 10; the 0.1 floor keeps a massless
        // element from dividing by zero.
        const double units =
            std::min(from.stock[e].amount, capacity / std::max(resourceUnitMassByIndex(element), 0.1));
        if (!(units >= 1.0)) continue;
        const double spread = to.prices[e] - from.prices[e];
        // The negated tests also drop NaN; a deal needs at least one unit and a dearer
        // destination, e.g. 10 units bought at 4 and sold at 7 give 30.
        if (!(spread > 0.0)) continue;
        r.deals.push_back(Deal{units * spread, element, s, from.prices[e], to.prices[e], distance});
      }
    }
  }
  // Equal profits keep list order, so the text is the same on every run.
  std::stable_sort(r.deals.begin(), r.deals.end(), [](const Deal& a, const Deal& b) { return a.profit > b.profit; });

  double sum = 0.0;
  for (const Market& m : game.markets) {
    sum += m.strain;
    r.strainMax = std::max(r.strainMax, m.strain);
  }
  // With no markets the mean stays 0 rather than dividing by zero.
  r.strainMean = marketCount > 0 ? sum / static_cast<double>(marketCount) : 0.0;
  return r;
}

bool writeEconReport(const Game& game, std::FILE* out) {
  const EconReport r = computeEconReport(game);
  const bool startValid = game.validStar(r.startStar);
  const ClusterStar* star = startValid ? &game.cluster.stars[static_cast<std::size_t>(r.startStar)] : nullptr;
  const double strain = startValid && static_cast<std::size_t>(r.startStar) < game.markets.size()
                            ? game.markets[static_cast<std::size_t>(r.startStar)].strain
                            : 0.0;
  const Agent* player = playerOf(game);

  bool ok = true;
  // Any negative fprintf result turns ok false for good.
  const auto put = [&](int written) { ok = ok && written >= 0; };
  put(std::fprintf(out, "СТАРТ: %s  роль %s  нас %.0F  инд %.2F  strain %.0F%%\n", star ? star->name.c_str() : "",
                   star ? star->role.c_str() : "", star ? star->population : 0.0, star ? star->industry : 0.0,
                   100.0 * strain));
  put(std::fprintf(out, "КРЕДИТЫ %.0F  ТРЮМ %.0F\n\n", player ? player->credits : 0.0,
                   player ? player->ship.cargoCapacity : 0.0));
  put(std::fprintf(out, "СОСЕДЕЙ В 25 СВ.ЛЕТ: %d\n", static_cast<int>(r.neighbours.size())));
  put(std::fprintf(out, "\n%-4s %-4s %10s %10s %8s %7s %12s  %s\n", "SYM", "FUN", "КУПИТЬ", "ПРОДАТЬ", "СПРЕД",
                   "СВ.ЛЕТ", "ПРИБЫЛЬ", "КУДА"));
  const std::size_t shown = std::min(r.deals.size(), ECON_REPORT_DEALS);
  for (std::size_t i = 0; i < shown; ++i) {
    const Deal& d = r.deals[i];
    // The ratio column is sell over buy with the buy price floored at 0.1, so buying at 4 and
    // selling at 8 prints 2.0X.
    put(std::fprintf(out, "%-4s %-4s %10.1F %10.1F %7.1FX %7.1F %12.0F  %s\n", elementDefinitions()[static_cast<std::size_t>(d.element)].symbol,
                     econFunctionCode(econPrimaryFunction(d.element)), d.buyPrice, d.sellPrice,
                     d.sellPrice / std::max(d.buyPrice, 0.1), d.distance, d.profit,
                     game.cluster.stars[static_cast<std::size_t>(d.star)].name.c_str()));
  }
  put(std::fprintf(out, "\nSTRAIN ПО СКОПЛЕНИЮ: средний %.0F%%, максимум %.0F%%\n", 100.0 * r.strainMean,
                   100.0 * r.strainMax));
  // fflush runs first, even after a failed write, so that errors met while writing out the buffer
  // still reach ferror.
  ok = std::fflush(out) == 0 && ok && !std::ferror(out);
  return ok;
}

int runEconReport() {
  auto game = std::make_unique<Game>();
  buildEconReportWorld(*game, 8192, 0);
  if (!writeEconReport(*game, stdout)) {
    std::fprintf(stderr, "econreport: could not write the report to standard output\n");
    return 1;
  }
  return 0;
}
