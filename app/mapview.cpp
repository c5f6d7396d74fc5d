/*
 * Draws the strategic map and answers what is under the mouse on it. Picking projects each star or
 * visible ship with the view's camera basis and keeps the lowest pickScore under a fixed limit.
 * Drawing goes routes, then stars and ships, then anomalies: stars and ships become shapes in one
 * shared scratch stack handed to UI::drawStack, while routes and anomalies draw straight to the
 * renderer. starGlyphKnowing decides each star's look from what the player knows of its owner,
 * whether the player is there, and how close the camera is.
 */
#include "app/mapview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "activities/anomaly.h"
#include "game/game.h"
#include "game/knowledge.h"
#include "text/render2d.h"
#include "world/market.h"

namespace {

// Keeps only the low byte of the truncated value, so anything above 255 wraps instead of clamping.
uint8_t low8(double v) { return static_cast<uint8_t>(static_cast<long long>(v) & 0xff); }

// The price over the element's reference price; the reference is floored at 0.1 so a zero
// reference cannot divide by zero.
double priceRatio(const Market& m, std::size_t e) {
  return m.prices[e] / std::max(marketReferencePrice(static_cast<int>(e)), 0.1);
}

// Score of a projected point against the mouse; -1 when it cannot be picked.
double pickScore(const ScreenPoint& p, int mx, int my) {
  // The score is the squared pixel distance plus a small depth term, so of two points equally
  // close on screen the one with the smaller absolute depth wins.
  if (!p.finite) return -1.0;
  const long long dx = static_cast<long long>(p.x) - mx, dy = static_cast<long long>(p.y) - my;
  return static_cast<double>(dx * dx + dy * dy) + 0.08 * std::fabs(p.depth);
}

// The map's kinds of ship, each with its own marker and colours.
enum ShipKind : int { PlayerSide = 0, Military = 1, Colonist = 2, OtherShip = 3 };

// The player-side flag or role is checked first, so a player-side agent with a military role still
// counts as PlayerSide.
ShipKind shipKind(const Agent& a) {
  if (a.playerSide || a.role == "player") return PlayerSide;
  if (a.role == "military") return Military;
  if (a.role == "colonist") return Colonist;
  return OtherShip;
}

void setDrawColor(SDL_Renderer* renderer, SDL_Color c) { SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a); }

// A ship marker's colour.
SDL_Color agentMarkerColor(const Agent& agent, bool selected) {
  // Indexed by ShipKind; the selected colour overrides the kind.
  static constexpr SDL_Color byKind[4] = {{255, 240, 130, 255}, {255, 88, 78, 255}, {105, 235, 142, 255},
                                          {70, 240, 255, 255}};
  return selected ? SDL_Color{255, 220, 80, 255} : byKind[shipKind(agent)];
}

}  // namespace

// An element outside the price list, such as -1 for none, falls back to the market's overall price
// pressure.
double marketPressureForElement(const Market& market, int element) {
  if (element >= 0 && static_cast<std::size_t>(element) < market.prices.size())
    return priceRatio(market, static_cast<std::size_t>(element));
  return market.pricePressure();
}

void marketColor(const Market& market, int element, uint8_t& r, uint8_t& g, uint8_t& b) {
  double p = marketPressureForElement(market, element);
  if (!(p >= 0.2)) p = 0.2;  // a non-finite pressure counts as cheap
  p = std::min(p, 2.4);
  // Example: a pressure of 1 gives r 148, g 181, b 156; the floor 0.2 gives 85, 216, 206 (cheap is
  // pale); the cap 2.4 gives 255, 120, 70 (dear is red).
  r = static_cast<uint8_t>(std::min(255.0, 78.0 * p + 70.0));
  g = static_cast<uint8_t>(44.0 * (2.4 - p) + 120.0);
  b = static_cast<uint8_t>(62.0 * (2.4 - p) + 70.0);
}

void setMarketColor(SDL_Renderer* renderer, const Market& market, int element) {
  uint8_t r, g, b;
  marketColor(market, element, r, g, b);
  SDL_SetRenderDrawColor(renderer, r, g, b, 255);
}

// Only the low byte of each stored channel is used. Any faction outside the list, including -1 for
// an unknown owner, gets the neutral grey.
void factionColor(const Game& game, int faction, uint8_t& r, uint8_t& g, uint8_t& b) {
  if (faction >= 0 && faction < static_cast<int>(game.factions.size())) {
    const Faction& f = game.factions[static_cast<std::size_t>(faction)];
    r = static_cast<uint8_t>(f.colorR & 0xff);
    g = static_cast<uint8_t>(f.colorG & 0xff);
    b = static_cast<uint8_t>(f.colorB & 0xff);
  } else {
    r = 100, g = 110, b = 130;
  }
}

void setFactionColor(SDL_Renderer* renderer, const Game& game, int faction, uint8_t alpha) {
  uint8_t r, g, b;
  factionColor(game, faction, r, g, b);
  SDL_SetRenderDrawColor(renderer, r, g, b, alpha);
}

void setAgentColor(SDL_Renderer* renderer, const Agent& agent, bool selected) {
  setDrawColor(renderer, agentMarkerColor(agent, selected));
}

// Returns the element with the highest price ratio. An empty price list returns 0.
int strongestShortage(const Market& market) {
  double best = -1.0;
  int result = 0;
  for (std::size_t e = 0; e < market.prices.size(); ++e) {
    const double q = priceRatio(market, e);
    if (q > best) best = q, result = static_cast<int>(e);
  }
  return result;
}

// Returns the element with the lowest price ratio. An empty list, or one where no ratio is below
// 1e9, returns 0.
int strongestSurplus(const Market& market) {
  double best = 1e9;
  int result = 0;
  for (std::size_t e = 0; e < market.prices.size(); ++e) {
    const double q = priceRatio(market, e);
    if (q < best) best = q, result = static_cast<int>(e);
  }
  return result;
}

int nearestStar(const Game& game, int mx, int my, int w, int h, const View3D& view) {
  const CameraBasis c = mapCameraBasis(view);
  int best = -1;
  // 144 is 12 squared, so a star must lie within 12 pixels at depth 0 to be picked.
  double bestScore = 144.0;
  // A star whose unrounded screen x is 13 pixels or more from the mouse can
  // never score below 144 (the truncation moves it by less than a pixel), so
  // the flat view skips the rest of its projection.
  const bool flat = !view.perspective;
  const double cx = static_cast<double>(w / 2) - mx;
  for (int s = 0; s < game.starCount(); ++s) {
    const ClusterStar& st = game.cluster.stars[static_cast<std::size_t>(s)];
    if (flat) {
      const double a = (st.x - view.x) * c.cosYaw - (st.y - view.y) * c.sinYaw;
      if (std::fabs(cx + view.zoom * a) >= 13.0) continue;
    }
    const double score = pickScore(projectPointWithBasis(st.x, st.y, st.z, w, h, view, c), mx, my);
    if (score >= 0.0 && score < bestScore) bestScore = score, best = s;
  }
  return best;
}

int nearestAgent(const Game& game, int mx, int my, int w, int h, const View3D& view) {
  const CameraBasis c = mapCameraBasis(view);
  int best = -1;
  // 169 is 13 squared, a pixel more of reach than stars get. Ships the player cannot see are never
  // picked.
  double bestScore = 169.0;
  for (int i = 0; i < static_cast<int>(game.agents.size()); ++i) {
    if (!game.playerCanSeeAgent(i)) continue;
    const Ship& sh = game.agents[static_cast<std::size_t>(i)].ship;
    const double score = pickScore(projectPointWithBasis(sh.x, sh.y, sh.z, w, h, view, c), mx, my);
    if (score >= 0.0 && score < bestScore) bestScore = score, best = i;
  }
  return best;
}

int nextVisibleAgent(const Game& game, int current) {
  const int n = static_cast<int>(game.agents.size());
  if (n == 0) return -1;
  // An out-of-range current restarts the search from index 0.
  if (current < -1 || current >= n) current = -1;
  // Visits every index exactly once and ends on current itself. Example: 5 agents, current 3
  // checks 4, 0, 1, 2, 3.
  for (int i = 1; i <= n; ++i) {
    const int c = (current + n + i) % n;
    if (game.playerCanSeeAgent(c)) return c;
  }
  // Reached only when no agent at all is visible.
  return game.playerAgent;
}

// Matches the role string exactly; the playerSide flag is not consulted.
int countAgentsOfType(const Game& game, const std::string& role) {
  int n = 0;
  for (const Agent& a : game.agents) n += a.role == role ? 1 : 0;
  return n;
}

void drawFocusRect(SDL_Renderer* renderer, int x, int y, int r) {
  // A square of side 2r+1 centred on the point.
  const SDL_Rect rect{x - r, y - r, 2 * r + 1, 2 * r + 1};
  SDL_RenderDrawRect(renderer, &rect);
}

// Uses the renderer's current colour. It draws the ship's leg to its destination, then follows
// routeNextStar towards the journey target.
void drawRouteLine(SDL_Renderer* renderer, const Game& game, int agent, int w, int h, const View3D& view,
                   const CameraBasis& basis) {
  if (!game.validAgent(agent)) return;
  const Agent& a = game.agents[static_cast<std::size_t>(agent)];
  const Ship& ship = a.ship;
  if (!ship.inTransit || !game.validStar(ship.destination)) return;
  const auto starPoint = [&](int s) {
    const ClusterStar& st = game.cluster.stars[static_cast<std::size_t>(s)];
    return projectPointWithBasis(st.x, st.y, st.z, w, h, view, basis);
  };
  const auto line = [&](const ScreenPoint& p, const ScreenPoint& q) {
    if (p.finite && q.finite) SDL_RenderDrawLine(renderer, p.x, p.y, q.x, q.y);
  };
  ScreenPoint from = projectPointWithBasis(ship.x, ship.y, ship.z, w, h, view, basis);
  ScreenPoint to = starPoint(ship.destination);
  line(from, to);
  if (!game.validStar(a.journeyTarget)) return;
  // At most as many hops as there are stars, and never more than 96, so a route table that cycles
  // cannot loop forever.
  const int limit = std::min(game.starCount(), 96);
  int s = ship.destination;
  for (int segments = 0; s != a.journeyTarget && segments < limit; ++segments) {
    const int next = game.routeNextStar(s, a.journeyTarget);
    // Stops at a dead end or a hop that does not move.
    if (next < 0 || !game.validStar(next) || next == s) return;
    from = to;
    to = starPoint(next);
    line(from, to);
    s = next;
  }
}

namespace {

// The map's markers as shapes of a stack, drawn together (UI::drawStack).
using Shapes = std::vector<UI::StackShape>;

void addRect(Shapes& out, int x, int y, int w, int h, SDL_Color c) {
  UI::StackShape s;
  s.kind = UI::StackShape::Rect, s.x = x, s.y = y, s.w = w, s.h = h, s.c = c;
  out.push_back(s);
}

// A square's outline.
void addOutline(Shapes& out, int x, int y, int side, SDL_Color c) {
  UI::StackShape s;
  s.kind = UI::StackShape::Frame, s.x = x, s.y = y, s.w = side, s.h = side, s.c = c;
  out.push_back(s);
}

// A disc as horizontal lines, half widths rounded half away from zero. The
// renderer draws nothing for a line from a point to itself, so a row of
// half width 0 (the top and bottom of every disc) stays empty.
void addDisc(Shapes& out, int x, int y, int radius, SDL_Color c) {
  // Example: radius 2 gives half widths 0, 2, 2, 2, 0, so two empty rows and three rows 5 pixels
  // wide.
  for (int dy = -radius; dy <= radius; ++dy) {
    const int half =
        static_cast<int>(std::lround(std::sqrt(std::max(0.0, static_cast<double>(radius * radius - dy * dy)))));
    if (half > 0) addRect(out, x - half, y + dy, 2 * half + 1, 1, c);
  }
}

// A star marker: a small square with four sparkles, or a core disc under
// a halo from size 8.
void addStarGlyph(Shapes& out, int x, int y, int size, SDL_Color c) {
  // Up to size 4 the square has side size, offset by size/2. Sizes 5 to 7 draw only a core disc of
  // radius size/2, with no halo.
  if (size <= 4) {
    addRect(out, x - size / 2, y - size / 2, size, size, c);
    if (size >= 3) {
      UI::StackShape sparkles;
      sparkles.kind = UI::StackShape::Cross, sparkles.x = x, sparkles.y = y, sparkles.r = size;
      // The sparkles are drawn at half the marker's alpha.
      sparkles.c = SDL_Color{c.r, c.g, c.b, static_cast<uint8_t>(c.a / 2)};
      out.push_back(sparkles);
    }
    return;
  }
  // The halo's radius is the full size, at a third of the alpha, and it is added before the core
  // so the core lies on top.
  if (size > 7) addDisc(out, x, y, size, SDL_Color{c.r, c.g, c.b, static_cast<uint8_t>(c.a / 3)});
  addDisc(out, x, y, size / 2, c);
}

// Scratch for the frame's stack; main thread only, like all drawing.
Shapes& frameShapes() {
  // Every call clears and hands out the same vector, keeping its capacity. drawStarGlyph and
  // drawMapLayers both use it, so a caller must draw the stack before the next call.
  static Shapes shapes;
  shapes.clear();
  return shapes;
}

}  // namespace

void drawStarGlyph(SDL_Renderer* renderer, int x, int y, int size, uint8_t r, uint8_t g, uint8_t b,
                   uint8_t alpha) {
  Shapes& shapes = frameShapes();
  addStarGlyph(shapes, x, y, size, SDL_Color{r, g, b, alpha});
  UI::drawStack(renderer, shapes.data(), shapes.size());
}

namespace {

// The star rule, what the player knows of owners looked up in `owners`.
StarGlyph starGlyphKnowing(const Game& game, int s, const ScreenPoint& p, int w, int h, const View3D& view,
                           int selectedElement, const PlayerOwnerLookup& owners) {
  StarGlyph out;
  // A glyph left invisible is the default: nothing is drawn.
  if (!game.validStar(s) || !p.finite) return out;
  // Points more than 4 pixels outside the screen are culled.
  if (p.x < -4 || p.x > w + 4 || p.y < -4 || p.y > h + 4) return out;
  const ClusterStar& st = game.cluster.stars[static_cast<std::size_t>(s)];
  // Above zoom 100 only stars within 15 units (225 is 15 squared) of the view centre are drawn. A
  // non-finite distance also fails the test.
  const bool closeUp = view.zoom > 100.0;
  if (closeUp) {
    const double dx = st.x - view.x, dy = st.y - view.y, dz = st.z - view.z;
    if (!(dx * dx + dy * dy + dz * dz <= 225.0)) return out;
  }
  out.visible = true;
  const bool here = game.playerAtStar(s);
  const PlayerOwnerKnowledge knowledge = owners.at(s);
  const bool known = knowledge.known;
  const int owner = known ? knowledge.owner : -1;
  uint8_t oR, oG, oB;
  factionColor(game, owner, oR, oG, oB);
  uint8_t mR = 0, mG = 0, mB = 0;
  // If there is no market for the star, the market colour stays black.
  if (here && static_cast<std::size_t>(s) < game.markets.size())
    marketColor(game.markets[static_cast<std::size_t>(s)], selectedElement, mR, mG, mB);
  const bool big = st.industry > 1.7;
  const bool ownedKnown = known && owner >= 0;
  if (!closeUp) {
    if (here) {
      // Far out, the player's star is 2 or 3 (3 above industry 1.7), plus 1 when its owner is
      // known. It is tinted by the market, a star with a known owner by that faction, and an
      // unknown one by its own colour.
      out.size = (big ? 3 : 2) + (ownedKnown ? 1 : 0);
      out.r = mR, out.g = mG, out.b = mB;
    } else if (known) {
      out.size = 3;
      out.r = oR, out.g = oG, out.b = oB;
    } else {
      out.size = 2;
      out.r = st.colorR, out.g = st.colorG, out.b = st.colorB;
    }
    if (known) {
      out.square = true;
      const bool wide = here && st.defense > 5.0;
      // The knowledge square is 5 pixels wide, or 6 around the player's star when its defence
      // exceeds 5.
      out.squareSide = wide ? 6 : 5;
      out.squareX = p.x - (wide ? 3 : 2);
      out.squareY = p.y - (wide ? 3 : 2);
    }
  } else {
    const int base = here ? (big ? 3 : 2) + (ownedKnown ? 1 : 0) : (known ? 3 : 2);
    // Example: base 3, zoom 150 and radius 1 give 3 × (1 + 2 × 1.4) = 11.4, so size 11. Sizes are
    // capped at 60.
    const double grown =
        base * (1.0 + (view.zoom - 100.0) / 25.0 * (1.0 + 0.4 * std::sqrt(std::max(0.0, st.radius))));
    out.size = grown >= 60.0 ? 60 : static_cast<int>(grown);
    out.r = st.colorR, out.g = st.colorG, out.b = st.colorB;
    if (known) {
      out.square = true;
      out.squareSide = 2 * out.size + ((here && st.defense > 5.0) ? 12 : 8);
      out.squareX = p.x - out.squareSide / 2;
      out.squareY = p.y - out.squareSide / 2;
    }
    // The market square only appears with an element chosen. It sits 10 pixels outside the glyph
    // on each side.
    if (here && selectedElement >= 0) {
      out.marketSquare = true;
      out.marketSide = 2 * out.size + 20;
      out.marketX = p.x - 10 - out.size;
      out.marketY = p.y - 10 - out.size;
      out.marketR = mR, out.marketG = mG, out.marketB = mB;
    }
  }
  if (out.square) {
    out.squareR = oR, out.squareG = oG, out.squareB = oB;
    // The knowledge square is bolder around the player's star.
    out.squareA = here ? 170 : 75;
  }
  const double k = here ? 2.2 + st.habitability : 2.2;
  // g pulses between 0.24 and 1 over time. Each star gets its own phase, and the player's star
  // pulses faster the more habitable it is.
  const double g = 0.62 + 0.38 * std::sin(k * game.time + 1.618 * s);
  // Brightness fades with absolute depth and bottoms out at 0.25 once the depth reaches 97.5.
  const double q = std::max(0.25, 1.0 - std::fabs(p.depth) / 130.0);
  // At full pulse and depth 0 the alpha is 255 for the player's star, 180 for a known one and 110
  // for an unknown one.
  out.a = here ? low8(q * (85.0 * g + 170.0)) : known ? low8(q * (85.0 * g + 95.0)) : low8(q * (55.0 * g + 55.0));
  return out;
}

}  // namespace

StarGlyph starGlyphRule(const Game& game, int s, const ScreenPoint& p, int w, int h, const View3D& view,
                        int selectedElement) {
  // Builds a fresh owner lookup on every call. addStars instead builds one per frame for all
  // stars.
  return starGlyphKnowing(game, s, p, w, h, view, selectedElement, PlayerOwnerLookup(game));
}

namespace {

void drawRoutes(SDL_Renderer* renderer, const Game& game, const MapFrameInput& in, const CameraBasis& basis) {
  // Indexed by ShipKind: player-side routes are bright at alpha 180, and the others are dimmer at
  // 120. The selected agent's route overrides its kind.
  static constexpr SDL_Color byKind[4] = {{255, 230, 120, 180}, {150, 45, 55, 120}, {60, 150, 80, 120},
                                          {30, 90, 120, 120}};
  for (int i = 0; i < static_cast<int>(game.agents.size()); ++i) {
    const Agent& a = game.agents[static_cast<std::size_t>(i)];
    if (!a.ship.inTransit || !game.validStar(a.ship.destination) || !game.playerCanSeeAgent(i)) continue;
    setDrawColor(renderer, i == in.selectedAgent ? SDL_Color{230, 210, 90, 255} : byKind[shipKind(a)]);
    drawRouteLine(renderer, game, i, in.w, in.h, *in.view, basis);
  }
}

void addStars(Shapes& out, const Game& game, const MapFrameInput& in, const CameraBasis& basis) {
  const View3D& v = *in.view;
  const PlayerOwnerLookup owners(game);
  for (int s = 0; s < game.starCount(); ++s) {
    const ClusterStar& st = game.cluster.stars[static_cast<std::size_t>(s)];
    const ScreenPoint p = projectPointWithBasis(st.x, st.y, st.z, in.w, in.h, v, basis);
    const StarGlyph gl = starGlyphKnowing(game, s, p, in.w, in.h, v, in.selectedElement, owners);
    if (!gl.visible) continue;
    // Each star adds its knowledge square and market square before its glyph, and the 13-pixel
    // selection outline last.
    if (gl.square)
      addOutline(out, gl.squareX, gl.squareY, gl.squareSide, SDL_Color{gl.squareR, gl.squareG, gl.squareB, gl.squareA});
    if (gl.marketSquare)
      addOutline(out, gl.marketX, gl.marketY, gl.marketSide, SDL_Color{gl.marketR, gl.marketG, gl.marketB, 200});
    addStarGlyph(out, p.x, p.y, gl.size, SDL_Color{gl.r, gl.g, gl.b, gl.a});
    if (s == in.selectedStar) addOutline(out, p.x - 6, p.y - 6, 13, SDL_Color{255, 255, 255, 255});
  }
}

void addShips(Shapes& out, const Game& game, const MapFrameInput& in, const CameraBasis& basis) {
  for (int i = 0; i < static_cast<int>(game.agents.size()); ++i) {
    if (!game.playerCanSeeAgent(i)) continue;
    const Agent& a = game.agents[static_cast<std::size_t>(i)];
    const ScreenPoint p = projectPointWithBasis(a.ship.x, a.ship.y, a.ship.z, in.w, in.h, *in.view, basis);
    if (!p.finite) continue;
    const bool selected = i == in.selectedAgent;
    // The selection outline is 15 pixels. The 7-pixel outline in the owning faction's colour
    // follows it, and the marker comes last.
    if (selected) addOutline(out, p.x - 7, p.y - 7, 15, SDL_Color{255, 210, 70, 255});
    if (a.ship.owner >= 0) {
      uint8_t r, g, b;
      factionColor(game, a.ship.owner, r, g, b);
      addOutline(out, p.x - 3, p.y - 3, 7, SDL_Color{r, g, b, 180});
    }
    const ShipKind kind = shipKind(a);
    const SDL_Color c = agentMarkerColor(a, selected);
    // Marker sides are 7 for player-side ships, 6 for military ships and 5 for the rest.
    if (kind == PlayerSide)
      addRect(out, p.x - 3, p.y - 3, 7, 7, c);
    else if (kind == Military)
      addRect(out, p.x - 3, p.y - 3, 6, 6, c);
    else
      addRect(out, p.x - 2, p.y - 2, 5, 5, c);
  }
}

void drawAnomalies(SDL_Renderer* renderer, const Game& game, const MapFrameInput& in, const CameraBasis& basis) {
  static constexpr uint8_t colours[5][3] = {
      {170, 170, 180}, {230, 190, 90}, {210, 120, 235}, {110, 170, 230}, {230, 90, 90}};
  for (std::size_t i = 0; i < game.anomalies.size(); ++i) {
    const Anomaly& an = game.anomalies[i];
    // Only detected, unresolved anomalies are shown, and they are culled with a 6-pixel margin.
    if (!an.detected || an.resolved) continue;
    const ScreenPoint p = projectPointWithBasis(an.x, an.y, an.z, in.w, in.h, *in.view, basis);
    if (!p.finite || p.x < -6 || p.x > in.w + 6 || p.y < -6 || p.y > in.h + 6) continue;
    const bool known = an.type >= 0 && an.type < 5;
    const uint8_t* c = known ? colours[an.type] : nullptr;
    // The pulse factor runs from 0.2 to 1, so the alpha runs from 168 to 240. Each anomaly's phase
    // is set by its index.
    const uint8_t alpha =
        low8((0.6 + 0.4 * std::sin(3.0 * game.time + 2.1 * static_cast<double>(i))) * 90.0 + 150.0);
    if (c != nullptr)
      SDL_SetRenderDrawColor(renderer, c[0], c[1], c[2], alpha);
    else
      SDL_SetRenderDrawColor(renderer, 180, 180, 190, alpha);
    // A diamond of radius 5, closed by repeating its first point.
    const SDL_Point pts[5] = {{p.x, p.y - 5}, {p.x + 5, p.y}, {p.x, p.y + 5}, {p.x - 5, p.y}, {p.x, p.y - 5}};
    SDL_RenderDrawLines(renderer, pts, 5);
  }
}

}  // namespace

void drawMapLayers(SDL_Renderer* renderer, const Game& game, const MapFrameInput& in) {
  if (in.view == nullptr) return;
  const CameraBasis basis = mapCameraBasis(*in.view);
  // Routes go straight to the renderer before the stack, so markers lie over them. Anomalies
  // follow the stack and lie on top.
  drawRoutes(renderer, game, in, basis);
  // The stars' and ships' markers, thousands of small shapes late in a game,
  // go to the renderer as one stack.
  Shapes& shapes = frameShapes();
  addStars(shapes, game, in, basis);
  addShips(shapes, game, in, basis);
  UI::drawStack(renderer, shapes.data(), shapes.size());
  drawAnomalies(renderer, game, in, basis);
}
