// The faction panel at the top of the HUD's right column: up to six
// factions with the player's standing with each, and how much, and how
// fresh, the player's knowledge of their holdings is. That knowledge is a
// sweep over every star, kept in one program-wide cache rebuilt at most
// every half game year.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/game.h"
#include "text/i18n.h"
#include "text/render2d.h"
#include "ui/panel_parts.h"
#include "ui/panels.h"
#include "ui/ui.h"

namespace UI {

FactionSummaryCache gKnownFactionSummaryCache;

namespace {

bool cacheStale(const FactionSummaryCache& c, const Game& game) {
  return c.cachedGame != &game || c.cachedFactionCount != game.factions.size() ||
         c.cachedStarCount != game.cluster.stars.size() || c.builtAt < 0.0 || game.time < c.builtAt ||
         game.time >= c.builtAt + 0.5;
}

}  // namespace

bool refreshFactionSummaryCache(const Game& game) {
  FactionSummaryCache& c = gKnownFactionSummaryCache;
  if (!cacheStale(c, game)) return false;
  c.cachedGame = &game;
  c.cachedFactionCount = game.factions.size();
  c.cachedStarCount = game.cluster.stars.size();
  // A non-finite clock would never compare as fresh: store it as "rebuild".
  c.builtAt = std::isfinite(game.time) ? game.time : -1.0;
  c.rows.assign(game.factions.size(), FactionKnowledgeSummary{});
  std::vector<double> sums(game.factions.size(), 0.0);
  for (int s = 0; s < game.starCount(); ++s) {
    if (!game.playerKnowsOwner(s)) continue;
    const int owner = game.playerKnownOwner(s);
    if (!game.validFaction(owner)) continue;
    const double age = game.playerKnownOwnerAge(s);
    ++c.rows[static_cast<std::size_t>(owner)].knownStars;
    if (age >= 0.0) sums[static_cast<std::size_t>(owner)] += std::exp(-age / 32.0);
  }
  for (std::size_t f = 0; f < c.rows.size(); ++f)
    if (c.rows[f].knownStars > 0) c.rows[f].meanFreshness = sums[f] / c.rows[f].knownStars;
  return true;
}

void resetFactionSummaryCache() { gKnownFactionSummaryCache.builtAt = -1.0; }

int factionPanelHeight(const Game& game) {
  return 30 * static_cast<int>(std::min<std::size_t>(game.factions.size(), 6)) + 44;
}

void drawFactionPanel(SDL_Renderer* r, const Game& game, int x, int y, int width) {
  refreshFactionSummaryCache(game);
  const std::vector<FactionKnowledgeSummary>& rows = gKnownFactionSummaryCache.rows;
  panel(r, x, y, width, factionPanelHeight(game));
  drawText(r, x + 10, y + 9, "FACTIONS", P::accent, 2);
  drawText(r, x + 10, y + 30, "STANDING AND KNOWN OWNER REPORTS", P::muted, 1);
  const int shown = static_cast<int>(std::min<std::size_t>(game.factions.size(), 6));
  for (int m = 0; m < shown; ++m) {
    const Faction& f = game.factions[static_cast<std::size_t>(m)];
    const FactionKnowledgeSummary row =
        static_cast<std::size_t>(m) < rows.size() ? rows[static_cast<std::size_t>(m)] : FactionKnowledgeSummary{};
    const int v = y + 67 + 30 * m;
    const SDL_Color c = factionColour(f);
    fillRect(r, x + 10, v - 21, 9, 9, c);
    drawText(r, x + 25, v - 21, f.name, P::text, 1);
    // The format is translated first: the word KNOWN alone is a job rank.
    char known[40];
    std::snprintf(known, sizeof known, I18N::tr("KNOWN %d").c_str(), row.knownStars);
    const int L = textWidth(known, 1);
    drawText(r, x + width - L - 12, v - 21, known, row.knownStars > 0 ? P::muted : P::red, 1);
    bar(r, x + width - L - 46, v - 22, 28, 7, row.meanFreshness, c);
    const double tier = game.factionJobTier(m);
    const SDL_Color rank = tier > 0.001 ? P::accent : P::muted;
    char line[72];
    std::snprintf(line, sizeof line, "%s  JOBS DONE %.0F", Game::jobRankName(tier), game.factionReputationOf(m));
    drawText(r, x + 25, v - 11, line, rank, 1);
    bar(r, x + 25, v, width - 45, 4, tier, rank);
  }
}

}  // namespace UI
