// The strategic HUD: title and clock, the player's status, the ship's
// systems, the selection, faction and objective panels, the news log, the
// status text and the follow tag. Every line is formatted in English into a
// fixed buffer and translated when drawn.
#include "ui/hud.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "activities/chromo.h"
#include "game/game.h"
#include "text/i18n.h"
#include "text/render2d.h"
#include "ui/panels.h"
#include "ui/widgets.h"
#include "world/clamp01.h"

namespace UI {

namespace {

const Ship* playerShip(const Game& game) {
  return game.validAgent(game.playerAgent) ? &game.agents[game.playerAgent].ship : nullptr;
}

// A gauge's filled fraction: a value that is not a number shows empty.
double gaugeFraction(double v) { return std::isfinite(v) ? clamp01(v) : 0.0; }

int ceilToInt(double v) { return clampToInt(std::isfinite(v) ? std::ceil(v) : v); }

double statBonus(const Game& game, int stat) {
  switch (stat) {
    case 0: return game.mindBonus;
    case 1: return game.charmBonus;
    case 2: return game.frameBonus;
    case 3: return game.tacticsBonus;
    case 4: return game.speedBonus;
    case 5: return game.sensorBonus;
    case 6: return game.luckBonus;
    default: return 1.0;
  }
}

constexpr int kSpeedStat = 4;

}  // namespace

int clampToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

int hudColumnWidth(int w) {
  if (w <= 752) return 250;
  if (w <= 989) return w / 3;
  return 330;
}

bool hudHasPlayerStatus(const Game& game) { return game.validAgent(game.playerAgent); }

int hudShipPanelTop(const Game& game) { return hudHasPlayerStatus(game) ? 156 : 84; }

HudLogLayout hudLogLayout(int w, int h, int shipPanelTop) {
  HudLogLayout l{};
  const bool tall = h > 779;
  l.h = tall ? 194 : 122;
  l.lines = tall ? 14 : 8;
  l.w = std::clamp(w, INT_MIN + 180, INT_MAX) - 180;
  l.w = std::clamp(l.w, 280, 620);
  l.x = 12;
  const long long top = static_cast<long long>(h) - l.h - 72;
  l.y = static_cast<int>(std::max<long long>(top, shipPanelTop + 284LL));
  l.maxChars = (l.w - 20) / 6;
  return l;
}

HudLowerLayout hudLowerLayout(const Game& game, const HudSelection& selection, int w, int h) {
  const int tw = hudColumnWidth(w);
  const int sy = hudShipPanelTop(game);
  // The lowest of the left column's panels drawn this frame.
  int column = sy + 106;
  if (game.validStar(selection.star)) column = sy + 116 + 150;
  if (game.validAgent(selection.agent)) column = sy + 276 + 120;
  HudLowerLayout out{hudLogLayout(w, h, sy), SDL_Rect{12, std::max(h - 70, 12), std::min(w - 24, 640), 34}};
  HudLogLayout& log = out.log;
  const int right = tw + 24;  // right of the column
  const int roomRight = w - 12 - right;
  if (log.y < column + 8 && roomRight >= 280) {
    log.x = right;
    log.y = std::max(h - log.h - 72, 12);
    log.w = std::min(log.w, roomRight);
    log.maxChars = (log.w - 20) / 6;
  }
  if (!game.statusText.empty()) {
    SDL_Rect& st = out.status;
    if (st.y < column + 4 && roomRight >= 280) {
      st.x = right;
      st.w = std::min(st.w, roomRight);
    }
    // A log the status panel would cover ends above it.
    const bool sideBySide = st.x >= log.x + log.w || log.x >= st.x + st.w;
    if (!sideBySide && log.y + log.h > st.y - 2) {
      log.h = std::max(st.y - 2 - log.y, 24);
      log.lines = std::clamp((log.h - 33) / 12 + 1, 0, log.lines);
    }
  }
  return out;
}

HudLine hudPositionLine(const Game& game, const HudSelection& selection) {
  const Ship* ship = nullptr;
  if (game.validAgent(selection.agent)) {
    ship = &game.agents[selection.agent].ship;
  } else {
    ship = playerShip(game);
  }
  if (!ship) return HudLine{"X -  Y -  Z -", P::text};
  char buf[160];
  std::snprintf(buf, sizeof buf, "X %.1F  Y %.1F  Z %.1F LY", ship->x, ship->y, ship->z);
  return HudLine{buf, P::text};
}

HudLine hudClockLine(const Game& game, const HudSelection& selection) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s  YEAR %.1F  %.2FY/S  STARS %d  SHIPS %d", selection.paused ? "PAUSED" : "LIVE",
                game.time, selection.rate, game.starCount(), game.playerVisibleAgentCount());
  return HudLine{buf, selection.paused ? P::amber : P::muted};
}

std::array<HudStat, 4> hudPlayerStats(const Game& game) {
  std::array<HudStat, 4> stats{HudStat{"CREDITS ", "", P::green}, HudStat{"TRADES ", "", P::muted},
                               HudStat{"COLONIES ", "", P::muted}, HudStat{"JOBS ", "", P::muted}};
  if (!game.validAgent(game.playerAgent)) return stats;
  const Agent& a = game.agents[game.playerAgent];
  int jobs = 0;
  for (const Contract& c : game.contracts)
    if (!c.completed && !c.failed && c.takerAgent == game.playerAgent) ++jobs;
  char buf[24];
  std::snprintf(buf, sizeof buf, "%.0F", a.credits);
  stats[0].value = buf;
  std::snprintf(buf, sizeof buf, "%d", a.tradeCount);
  stats[1].value = buf;
  std::snprintf(buf, sizeof buf, "%d", game.playerColonyCount());
  stats[2].value = buf;
  std::snprintf(buf, sizeof buf, "%d", jobs);
  stats[3].value = buf;
  return stats;
}

HudLine hudLicenceLine(const Game& game) {
  const TradingLicence& l = game.licence();
  char buf[96];
  if (l.revoked) {
    std::snprintf(buf, sizeof buf, "LICENCE REVOKED - BUY BACK %d CR (F2)", clampToInt(creditsDue(l.buybackPrice)));
    return HudLine{buf, P::red};
  }
  const double target = game.licenceQuotaTarget();
  double yearsLeft = l.periodEnd - game.time;
  if (!(yearsLeft > 0.0)) yearsLeft = 0.0;  // also for NaN
  std::snprintf(buf, sizeof buf, "QUOTA %d/%d CR  %dY LEFT  TARIFF %.0F%%", clampToInt(l.paid), clampToInt(target),
                ceilToInt(yearsLeft), 100.0 * l.tariffRate);
  SDL_Color colour = P::red;
  if (l.paid + 1e-6 >= target) {
    colour = P::green;
  } else if (l.paid / std::max(1000.0 - yearsLeft, 1.0) * 1000.0 >= target) {
    colour = P::amber;
  }
  return HudLine{buf, colour};
}

HudLine hudMinedLine(const Game& game) {
  if (!game.miningActive || !(game.minedMass > 0.0)) return HudLine{"", P::green};
  char buf[96];
  std::snprintf(buf, sizeof buf, "MINED %.1F U", game.minedMass);
  return HudLine{buf, P::green};
}

HudBar hudHullBar(const Game& game) {
  const Ship* ship = playerShip(game);
  const double hull = ship ? ship->hull : 0.0;
  const double maxHull = ship ? ship->maxHull : 1.0;
  const double f = gaugeFraction(hull / std::max(maxHull, 1.0));
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.0F/%.0F", hull, maxHull);
  const SDL_Color colour = f > 0.5 ? P::green : (f > 0.25 ? P::amber : P::red);
  return HudBar{f, colour, buf};
}

std::string hudHullFigure(const Game& game, int room) {
  const HudBar bar = hudHullBar(game);
  const Ship* ship = playerShip(game);
  if (!ship) return bar.text;
  const std::string shorter = figureLabel(ship->hull, 9999.5) + "/" + figureLabel(ship->maxHull, 9999.5);
  return textFitting(bar.text, shorter, room);
}

HudBar hudResearchBar(const Game& game) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "CORES %d", game.chromocoreCount);
  const double need = 100.0 + 40.0 * static_cast<double>(game.chromocoreCount);
  return HudBar{gaugeFraction(game.researchPoints / need), P::accent, buf};
}

bool hudSpeedCapped(const Game& game) {
  const Ship* ship = playerShip(game);
  return ship && ship->maxSpeed >= 0.4999 && game.speedBonus > 1.0001;
}

HudLine hudStatCell(const Game& game, int stat) {
  const double bonus = statBonus(game, stat);
  const bool capped = stat == kSpeedStat && hudSpeedCapped(game);
  char buf[24];
  std::snprintf(buf, sizeof buf, "%s %.2F%s", chromocoreStatLabel(stat), bonus, capped ? "*" : "");
  const SDL_Color colour = capped ? P::amber : (bonus > 1.0001 ? P::green : P::muted);
  return HudLine{buf, colour};
}

std::array<int, 3> hudStatColumns(const Game& game, int tw) {
  std::array<int, 3> widest{};
  for (int j = 0; j < 7; ++j) widest[j % 3] = std::max(widest[j % 3], textWidth(hudStatCell(game, j).text, 1));
  // A cell's advance width ends in one blank column; lines end 10 pixels
  // inside the panel.
  const int right = 12 + tw - 10;
  std::array<int, 3> x{};
  for (int gap = GLYPH_ADVANCE; gap >= 1; --gap) {
    x[0] = 22;
    for (int k = 1; k < 3; ++k) x[k] = std::max(22 + k * ((tw - 20) / 3), x[k - 1] + widest[k - 1] + gap);
    if (x[2] + widest[2] - 1 <= right) break;
  }
  return x;
}

std::string hudStatusLine(const std::string& status, int panelWidth) {
  // The text starts 10 pixels into the panel and keeps 13 clear on the right.
  const int room = panelWidth - 23;
  std::string shown = I18N::tr(status);
  // A path or a name too long for the line gives up its middle first, so
  // that the words saying what happened (a save that failed, and why) stay.
  const long long lit = static_cast<long long>(textWidthRaw(alreadyTranslated(shown), 1)) - 1;
  const long long over = (lit - room + GLYPH_ADVANCE - 1) / GLYPH_ADVANCE;
  if (over > 0) shown = I18N::tr(I18N::shortenData(status, static_cast<std::size_t>(over) + 1));
  return fitText(shown, room, true);
}

HudLine hudNewsLine(const NewsItem& item, int maxChars) {
  SDL_Color colour = P::text;
  switch (item.kind) {
    case 1: colour = P::accent; break;
    case 2: colour = P::red; break;
    case 3: colour = P::green; break;
    case 4: colour = P::amber; break;
    default: break;
  }
  const std::size_t m = static_cast<std::size_t>(std::max(maxChars, 1));
  if (item.text.size() <= m) return HudLine{item.text, colour};
  // Cut to m - 1 bytes, backing off to the start of a UTF-8 character.
  std::size_t cut = m - 1;
  while (cut > 0 && (static_cast<unsigned char>(item.text[cut]) & 0xC0) == 0x80) --cut;
  return HudLine{item.text.substr(0, cut) + "~", colour};
}

namespace {

// A panel of the left column at its width, or wider where its lines need
// it (in a longer language, or with large figures), up to `limit`: a line
// starts 10 pixels inside the panel and ends as far inside.
int widthFor(int tw, int widestLine, int limit) { return std::max(tw, std::min(widestLine + 22, limit)); }

}  // namespace

void drawHud(SDL_Renderer* r, const Game& game, int W, int H, const HudSelection& selection) {
  const int tw = hudColumnWidth(W);
  // The top panels may grow to the right up to the follow tag and the
  // faction panel.
  const int limit = std::min(W - 260, selection.follow ? W / 2 - 36 : W) - 8 - 12;

  const HudLine position = hudPositionLine(game, selection);
  const HudLine clock = hudClockLine(game, selection);
  const int titleW = widthFor(tw, std::max(textWidth(position.text, 1), textWidth(clock.text, 1)), limit);
  panel(r, 12, 12, titleW, 62);
  drawText(r, 22, 22, "VANTORELLIS", P::accent, 2);
  drawTextFitted(r, 22, 44, position.text, position.colour, titleW - 23);
  drawTextFitted(r, 22, 58, clock.text, clock.colour, titleW - 23);

  if (hudHasPlayerStatus(game)) {
    const std::array<HudStat, 4> stats = hudPlayerStats(game);
    std::array<StatPair, 4> row;
    for (std::size_t i = 0; i < stats.size(); ++i)
      row[i] = StatPair{stats[i].label, stats[i].value, stats[i].labelColour, P::text};
    // A wallet too long for the panel at its widest shows in its short form
    // (the row starts 10 pixels into the panel at x 12 and ends as far
    // inside); what still does not fit is cut at the panel's edge.
    if (statRowEnd(22, row) + 10 - 12 > std::max(tw, limit) && game.validAgent(game.playerAgent))
      row[0].value = creditsLabel(game.agents[static_cast<std::size_t>(game.playerAgent)].credits);
    const HudLine licence = hudLicenceLine(game);
    const int statusW = widthFor(tw, std::max(statRowEnd(22, row) - 22, textWidth(licence.text, 1)), limit);
    panel(r, 12, 84, statusW, 62);
    drawText(r, 22, 94, "PLAYER STATUS", P::amber, 1);
    drawStatRowFitted(r, 22, 111, row, 12 + statusW - 13);
    drawTextFitted(r, 22, 129, licence.text, licence.colour, statusW - 23);
  }

  const int sy = hudShipPanelTop(game);
  panel(r, 12, sy, tw, 106);
  drawText(r, 22, sy + 9, "SHIP SYSTEMS", P::accent, 1);
  const HudLine mined = hudMinedLine(game);
  if (!mined.text.empty()) drawText(r, tw + 2 - textWidth(mined.text, 1), sy + 9, mined.text, mined.colour, 1);
  const HudBar hull = hudHullBar(game);
  drawText(r, 22, sy + 26, "HULL", P::muted, 1);
  // The gauge ends where it always does and starts after its label.
  const int hullBarX = std::max(58, 22 + textWidth("HULL", 1) + GLYPH_ADVANCE);
  bar(r, hullBarX, sy + 25, tw - 62 - hullBarX, 7, hull.fraction, hull.colour);
  // The figure ends 10 pixels inside the panel at the most, as every line
  // does.
  const int hullFigureX = tw - 54;
  drawText(r, hullFigureX, sy + 26, hudHullFigure(game, 12 + tw - 10 - hullFigureX), P::text, 1);
  const HudBar research = hudResearchBar(game);
  drawText(r, 22, sy + 40, research.text, P::amber, 1);
  drawText(r, 104, sy + 40, "RSCH", P::muted, 1);
  bar(r, 140, sy + 39, tw - 138, 7, research.fraction, research.colour);
  const std::array<int, 3> columns = hudStatColumns(game, tw);
  for (int j = 0; j < 7; ++j) {
    const HudLine cell = hudStatCell(game, j);
    drawText(r, columns[static_cast<std::size_t>(j % 3)], sy + 56 + 12 * (j / 3), cell.text, cell.colour, 1);
  }
  if (hudSpeedCapped(game)) drawText(r, 22, sy + 92, "* HULL AT 0.5C LIMIT", P::amber, 1);

  drawStarPanel(r, game, selection.star, selection.element, 12, sy + 116, tw);
  drawAgentPanel(r, game, selection.agent, 12, sy + 276, tw);
  drawFactionPanel(r, game, W - 260, 12, 248);
  drawObjectivesPanel(r, game, W);

  const HudLowerLayout lower = hudLowerLayout(game, selection, W, H);
  const HudLogLayout& log = lower.log;
  panel(r, log.x, log.y, log.w, log.h);
  drawText(r, log.x + 10, log.y + 9, "LOG", P::accent, 1);
  const int shown = std::min(log.lines, static_cast<int>(game.news.size()));
  for (int i = 0; i < shown; ++i) {
    const NewsItem& item = game.news[game.news.size() - 1 - static_cast<std::size_t>(i)];
    const HudLine line = hudNewsLine(item, log.maxChars);
    // A translation longer than the English is cut to the panel as well.
    drawTextFitted(r, log.x + 10, log.y + 24 + 12 * i, line.text, line.colour, log.w - 23);
  }

  if (!game.statusText.empty()) {
    const SDL_Rect& st = lower.status;
    panel(r, st.x, st.y, st.w, st.h);
    drawTextRaw(r, st.x + 10, st.y + 12, alreadyTranslated(hudStatusLine(game.statusText, st.w)), P::amber, 1);
  }

  if (selection.follow) drawText(r, W / 2 - 36, 14, "FOLLOW", P::amber, 2);
}

}  // namespace UI
