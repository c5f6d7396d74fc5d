// The local flight HUD: everything drawn over the scene in screen space.
// Arrowheads for things off screen or behind the camera, radio signals, warp
// streaks, the damage vignette, the location and flight panels, drilling and
// docking prompts, the alert line, the pack warning and the key help line.
// Every text goes through the translator; names enter only as %s arguments
// of 192-byte buffers, cut silently.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/game.h"
#include "local/localcraft.h"
#include "local/localdraw.h"
#include "local/localdraw_hudkit.h"
#include "local/localgen.h"
#include "local/localmining.h"

#include "local/localrelations.h"
#include "local/localsim.h"
#include "text/render2d.h"
#include "world/faction.h"
#include "world/ship.h"

namespace {

using localhud::centred;
using localhud::clampInt;
using localhud::signalColor;
using localhud::TEXT_CAP;

// A whole number for a text: truncated, held to the range of an int.
int wholeForText(double v) { return clampInt(v, -2000000000, 2000000000); }

double distanceFrom(const LocalScene& s, double x, double y, double z) {
  const double dx = x - s.position[0], dy = y - s.position[1], dz = z - s.position[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The nearest element passing `pick`, lowest index on ties; -1 for none.
template <class List, class Pick>
int nearestOf(const LocalScene& s, const List& list, Pick pick) {
  int best = -1;
  double bestD = 0.0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!pick(static_cast<int>(i))) continue;
    const double d = distanceFrom(s, list[i].x, list[i].y, list[i].z);
    if (best < 0 || d < bestD) {
      best = static_cast<int>(i);
      bestD = d;
    }
  }
  return best;
}

void offScreenMarkers(SDL_Renderer* r, const Game& game, const LocalScene& s, const View3D& view,
                      const CameraBasis& basis, int w, int h) {
  const auto mark = [&](const auto& list, int i, SDL_Color c) {
    if (i < 0) return;
    const auto& e = list[static_cast<size_t>(i)];
    drawEdgeMarker(r, w / 2, h / 2, w, h, e.x, e.y, e.z, view, basis, c);
  };
  const auto& craft = s.craft;
  const auto liveWith = [&](bool LocalCraft::*flag) {
    return nearestOf(s, craft, [&](int i) { return localCraftLive(s, i) && craft[static_cast<size_t>(i)].*flag; });
  };
  mark(s.bodies, nearestOf(s, s.bodies, [&](int i) { return s.bodies[static_cast<size_t>(i)].dockable; }),
       UI::P::green);
  mark(craft, nearestOf(s, craft, [&](int i) { return craft[static_cast<size_t>(i)].pirate; }), UI::P::red);
  mark(craft, liveWith(&LocalCraft::underRaid), rgba(238, 88, 82, 255));
  mark(craft, liveWith(&LocalCraft::pursuingWanted), rgba(90, 220, 130, 255));
  mark(craft, liveWith(&LocalCraft::wanted), rgba(255, 205, 60, 255));
  const int hunter = nearestOf(s, craft, [&](int i) { return localHunter(s, i); });
  if (hunter >= 0) {
    double heat = 0.0;
    mark(craft, hunter, vendettaHuntColor(game, craft[static_cast<size_t>(hunter)], heat));
  }
  mark(s.salvage, nearestOf(s, s.salvage, [](int) { return true; }), UI::P::amber);
}

void radioSignals(SDL_Renderer* r, const LocalScene& s, const View3D& view, const CameraBasis& basis, int w, int h) {
  const double t = s.realTime;
  for (size_t i = 0; i < s.signals.size(); ++i) {
    const LocalSignal& sig = s.signals[i];
    if (!sig.revealed || sig.claimed) continue;
    const double m = sig.strength < 0.0 ? 80.0 : std::min(1.0, sig.strength) * 55.0 + 80.0;
    const int a = clampInt((0.5 * std::sin(4.0 * t + static_cast<double>(i)) + 0.5) * m, 0, 255) + 120;
    SDL_Color c = signalColor(sig.kind);
    c.a = static_cast<std::uint8_t>(std::min(a, 255));
    const ProjectedPoint p = projectPointWithBasis(sig.x, sig.y, sig.z, w, h, view, basis);
    if (!p.finite) continue;
    const bool shown = !(view.perspective && p.behind) && !localHidden(s, view, sig.x, sig.y, sig.z) &&
                       p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h;
    if (!shown) {
      drawEdgeMarker(r, w / 2, h / 2, w, h, sig.x, sig.y, sig.z, view, basis, c);
      continue;
    }
    const int x = p.x, y = p.y;
    fillTriangle(r, x, y - 6, x + 6, y, x, y + 6, c);
    fillTriangle(r, x, y - 6, x, y + 6, x - 6, y, c);
    SDL_Color half = c;
    half.a = static_cast<std::uint8_t>(c.a / 2);
    UI::color(r, half);
    SDL_RenderDrawLine(r, x, y - 9, x + 9, y);
    SDL_RenderDrawLine(r, x + 9, y, x, y + 9);
    SDL_RenderDrawLine(r, x, y + 9, x - 9, y);
    SDL_RenderDrawLine(r, x - 9, y, x, y - 9);
    const auto label = [&](int ly, const std::string& text, SDL_Color lc) {
      localMarkerText(r, s, view, basis, w, h, x - UI::textWidth(text, 1) / 2, ly, text, lc);
    };
    if (!sig.label.empty()) label(y + 12, sig.label, rgba(c.r, c.g, c.b, 255));
    char buf[TEXT_CAP];
    std::snprintf(buf, sizeof buf, "%d LU", wholeForText(distanceFrom(s, sig.x, sig.y, sig.z)));
    label(y + 22, buf, UI::P::muted);
  }
}

void warpStreaks(SDL_Renderer* r, const LocalScene& s, int w, int h) {
  if (!s.warp) return;
  const double t = s.realTime;
  const double radius = 0.5 * std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h);
  const double cx = w / 2, cy = h / 2;
  for (std::uint32_t j = 0; j < 40; ++j) {
    std::uint32_t hash = (j + 1u) * 0x9E3779B1u;
    hash ^= hash >> 13;
    hash *= 0x85EBCA77u;
    hash ^= hash >> 15;
    const double angle = 0.157 * j;
    const double start = std::fmod(260.0 * t + hash % 46u, 46.0) + 60.0;
    const double end = ((hash >> 7) % 100u / 100.0 * 0.28 + 0.72) * radius;
    if (!std::isfinite(start)) continue;
    const double c = std::cos(angle), sn = std::sin(angle);
    UI::color(r, rgba(160, 220, 255, static_cast<int>((hash >> 3) % 46u) + 40));
    SDL_RenderDrawLine(r, clampInt(cx + start * c, -1000000, 1000000), clampInt(cy + start * sn, -1000000, 1000000),
                       clampInt(cx + end * c, -1000000, 1000000), clampInt(cy + end * sn, -1000000, 1000000));
  }
}

const Ship* playerShip(const Game& game) {
  return game.validAgent(game.playerAgent) ? &game.agents[static_cast<size_t>(game.playerAgent)].ship : nullptr;
}

void damageVignette(SDL_Renderer* r, const Game& game, const LocalScene& s, int w, int h) {
  const double f = s.hitFlash / 0.6;
  double g = 0.0;
  if (const Ship* ship = playerShip(game)) {
    const double ratio = ship->hull / std::max(ship->maxHull, 1.0);
    if (ratio < 0.3) g = (0.3 - ratio) / 0.3 * 0.7;
  }
  const double m = std::max(f, g);
  double intensity = 0.0;
  if (m > 1.0) {
    intensity = 150.0;
  } else if (m > 0.0) {
    intensity = 150.0 * m;
  } else {
    return;
  }
  const SDL_Color c = rgba(220, 42, 36, clampInt((0.15 * std::sin(6.0 * s.realTime) + 0.85) * intensity, 0, 255));
  UI::fillRect(r, 0, 0, w, 26, c);
  UI::fillRect(r, 0, h - 26, w, 26, c);
  UI::fillRect(r, 0, 0, 26, h, c);
  UI::fillRect(r, w - 26, 0, 26, h, c);
}

void locationPanel(SDL_Renderer* r, const Game& game, const LocalScene& s) {
  UI::panel(r, 12, 12, 230, 66);
  const std::string title =
      game.validStar(s.star) ? game.cluster.stars[static_cast<size_t>(s.star)].name : std::string("DEEP SPACE");
  UI::drawText(r, 20, 18, title, UI::P::text, 2);
  char buf[TEXT_CAP];
  const double time = std::isfinite(s.time) ? s.time : 0.0;
  std::snprintf(buf, sizeof buf, "T +%dD %02dH", wholeForText(time / 24.0), wholeForText(std::fmod(time, 24.0)));
  UI::drawText(r, 20, 40, buf, UI::P::muted, 1);
  if (s.warp) {
    std::snprintf(buf, sizeof buf, "WARP X%d", 60);
    UI::drawText(r, 120, 40, buf, UI::P::amber, 1);
  } else {
    UI::drawText(r, 120, 40, "WARP OFF", UI::P::muted, 1);
  }
}

void flightPanel(SDL_Renderer* r, const Game& game, const LocalScene& s, int h) {
  UI::panel(r, 12, h - 130, 236, 104);
  char buf[TEXT_CAP];
  const LocalVec& v = s.velocity;
  const double speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  std::snprintf(buf, sizeof buf, "SPD %.0F / %.0F LU/H", speed, s.maxSpeed);
  UI::drawText(r, 20, h - 122, buf, UI::P::text, 1);
  UI::bar(r, 20, h - 110, 220, 6, speed / std::max(s.maxSpeed, 1.0), UI::P::accent);
  std::snprintf(buf, sizeof buf, "SHD %.0F/%.0F", s.shield, s.maxShield);
  UI::drawText(r, 20, h - 90, buf, rgba(120, 200, 255, 255), 1);
  UI::bar(r, 20, h - 78, 220, 6, s.maxShield > 0.0 ? s.shield / s.maxShield : 0.0, rgba(90, 170, 255, 255));
  const Ship* ship = playerShip(game);
  if (!ship) return;
  // A lost ship's hull shows as 0 while its wreck drifts, not below.
  std::snprintf(buf, sizeof buf, "HULL %.0F/%.0F", std::max(ship->hull, 0.0), ship->maxHull);
  UI::drawText(r, 20, h - 58, buf, UI::P::text, 1);
  const double ratio = ship->hull / std::max(ship->maxHull, 1.0);
  UI::bar(r, 20, h - 46, 220, 6, ratio, ratio > 0.5 ? UI::P::green : ratio > 0.25 ? UI::P::amber : UI::P::red);
}

const char* rockWord(int element) { return rockClassWord(rockClass(element)); }

// A screen box.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};
bool overlap(const Box& a, const Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// One centred line of the HUD at scale 2 on its dark panel: the panel is
// 20 pixels wider than the text and 26 high, the text 6 below its top.
struct PanelLine {
  std::string text;
  SDL_Color colour{};
};
constexpr int LINE_H = 26;
Box lineBox(const std::string& text, int w, int top) {
  const int tw = UI::textWidth(text, 2);
  return Box{w / 2 - tw / 2 - 10, top, tw + 20, LINE_H};
}
void drawLine(SDL_Renderer* r, const PanelLine& line, int w, int top) {
  const Box b = lineBox(line.text, w, top);
  UI::panel(r, b.x, b.y, b.w, b.h);
  UI::drawText(r, b.x + 10, top + 6, line.text, line.colour, 2);
}

// The top at which the box, moved up no more than it must, keeps 4 pixels
// clear above every panel it would run into.
int clearAbove(Box box, const Box* panels, int count) {
  for (int pass = 0; pass < count; ++pass)
    for (int i = 0; i < count; ++i)
      if (overlap(box, panels[i])) box.y = panels[i].y - 4 - box.h;
  return box.y;
}

// The texts cut like every text of the HUD.
std::string cutText(const std::string& text) { return text.size() < TEXT_CAP ? text : text.substr(0, TEXT_CAP - 1); }

}  // namespace

std::string localDockApproachLine(const LocalScene& s) {
  const LocalDockApproach a = localDockApproach(s);
  if (a.body < 0) return "";
  char buf[TEXT_CAP];
  const char* name = s.bodies[static_cast<size_t>(a.body)].name.c_str();
  if (std::fabs(a.height) >= LOCAL_DOCK_HEIGHT_TOLD) {
    std::snprintf(buf, sizeof buf, a.height > 0.0 ? "DOCK %s  DIST %.0F LU  ABOVE %.0F" : "DOCK %s  DIST %.0F LU  BELOW %.0F",
                  name, a.distance, std::fabs(a.height));
  } else {
    std::snprintf(buf, sizeof buf, "DOCK %s  DIST %.0F LU", name, a.distance);
  }
  return buf;
}

namespace {

// The drilling readout, the docking prompt (or, on the approach, the
// distance still to fly and the body's height) and the drilling prompt, each on a dark panel,
// stacked upward from their places above the bottom edge and lifted above
// the flight panel and the radar wherever they would run under them.
void prompts(SDL_Renderer* r, const Game& game, const LocalScene& s, int w, int h) {
  char buf[TEXT_CAP];
  const auto rockAt = [&](int i) -> const LocalRock* {
    return i >= 0 && static_cast<size_t>(i) < s.rocks.size() ? &s.rocks[static_cast<size_t>(i)] : nullptr;
  };
  struct Slot {
    PanelLine line;
    int top;
  };
  Slot slots[3];
  int n = 0;
  // Bottom to top.
  const LocalRock* minable = rockAt(s.minableRock);
  if (minable && !rockAt(s.miningRock)) {
    std::snprintf(buf, sizeof buf, "PRESS M TO MINE - %s  GRADE X%.2F  ORE %.0F", rockWord(minable->element),
                  minable->grade, minable->ore);
    slots[n++] = Slot{{buf, UI::P::amber}, h - 130};
  }
  if (s.dockableBody >= 0 && static_cast<size_t>(s.dockableBody) < s.bodies.size()) {
    slots[n++] = Slot{{cutText("PRESS K TO DOCK " + s.bodies[static_cast<size_t>(s.dockableBody)].name), UI::P::green},
                      h - 158};
  } else if (const std::string approach = localDockApproachLine(s); !approach.empty()) {
    slots[n++] = Slot{{approach, UI::P::green}, h - 158};
  }
  if (const LocalRock* rock = rockAt(s.miningRock)) {
    const Ship* ship = playerShip(game);
    const double fuel = ship ? 100.0 * shipFuelFill(*ship) : 0.0;
    std::snprintf(buf, sizeof buf, "MINING %s  GRADE X%.2F  +%.0F  ORE %.0F  FUEL %.0F%%", rockWord(rock->element),
                  rock->grade, s.minedFromRock, rock->ore, fuel);
    slots[n++] = Slot{{buf, UI::P::amber}, h - 188};
  }
  // The flight panel and the radar, where localDrawHud puts them.
  const int lift = localhud::bottomPanelsLift(w);
  const Box panels[2] = {{12, h - lift - 130, 236, 104}, {w - 166, h - lift - 230, 154, 178}};
  int ceiling = h;
  for (int i = 0; i < n; ++i) {
    Box b = lineBox(slots[i].line.text, w, std::min(slots[i].top, ceiling - 2 - LINE_H));
    b.y = clearAbove(b, panels, 2);
    drawLine(r, slots[i].line, w, b.y);
    ceiling = b.y;
  }
}

// The alert line and the pack warning at the top centre, on one dark panel,
// moved down below the location and target panels wherever it would run
// under them.
void alertAndPack(SDL_Renderer* r, const Game& game, const LocalScene& s, const LocalCraftRelations& relations,
                  int w) {
  PanelLine lines[2];
  int n = 0;
  if (s.alertTimer > 0.0 && !s.alert.empty()) lines[n++] = PanelLine{cutText(s.alert), UI::P::text};
  int count = 0;
  double hottest = -1.0;
  SDL_Color colour{};
  for (size_t i = 0; i < s.craft.size(); ++i) {
    if (!localHunter(s, static_cast<int>(i))) continue;
    ++count;
    double heat = 0.0;
    const SDL_Color c = vendettaHuntColor(game, s.craft[i], heat);
    if (heat >= hottest) {
      hottest = heat;
      colour = c;
    }
  }
  const bool pack = count >= 2;
  if (pack) {
    const double hh = hottest;
    colour.a = static_cast<std::uint8_t>(
        std::min(255, clampInt((0.5 * std::sin((3.7 * hh + 7.4) * s.realTime) + 0.5) * 55.0, 0, 55) +
                          clampInt(50.0 * hh, 0, 50) + 150));
    char buf[TEXT_CAP];
    std::snprintf(buf, sizeof buf, "PACK HUNT X%d", count);
    lines[n++] = PanelLine{buf, colour};
  }
  if (n == 0) return;
  // The lines sit at y 24 and 46 (the pack warning alone at 46).
  int top = n == 2 || !pack ? 18 : 40;
  int width = 0;
  for (int i = 0; i < n; ++i) width = std::max(width, UI::textWidth(lines[i].text, 2) + 20);
  Box block{w / 2 - width / 2, top, width, n * 22 + 4};
  const int target = localTargetPanelHeight(game, s, relations);
  const Box panels[2] = {{12, 12, 230, 66}, {w - 239, 9, 230, target > 0 ? target + 6 : 0}};
  for (int pass = 0; pass < 2; ++pass)
    for (const Box& p : panels)
      if (p.h > 0 && overlap(block, p)) block.y = p.y + p.h + 4;
  top = block.y;
  UI::panel(r, block.x, block.y, block.w, block.h);
  for (int i = 0; i < n; ++i) {
    const int tw = UI::textWidth(lines[i].text, 2);
    UI::drawText(r, w / 2 - tw / 2, top + 6 + 22 * i, lines[i].text, lines[i].colour, 2);
  }
}

}  // namespace

bool standingCue(const Game& game, int faction, SDL_Color& out) {
  if (faction < 0 || game.playerFaction < 0 || faction == game.playerFaction) return false;
  switch (classifyFactionRelationTension(game.factionRelation(game.playerFaction, faction))) {
    case 0:
      out = rgba(238, 88, 82, 255);
      return true;
    case 1:
      out = rgba(238, 120, 82, 255);
      return true;
    case 2:
      out = rgba(245, 191, 78, 255);
      return true;
    case 4:
      out = rgba(90, 220, 132, 255);
      return true;
    case 5:
      out = rgba(120, 240, 150, 255);
      return true;
    default:
      return false;
  }
}

SDL_Color vendettaHuntColor(const Game& game, const LocalCraft& craft, double& heat) {
  SDL_Color base = UI::P::red;
  if (!standingCue(game, craft.faction, base)) base = UI::P::red;
  const int relation = game.factionRelation(game.playerFaction, craft.faction);
  heat = std::clamp((-48.0 - relation) / 80.0, 0.0, 1.0);
  return rgba(std::min(255, base.r + static_cast<int>(40.0 * heat)), std::min(255, base.g + static_cast<int>(150.0 * heat)),
              std::min(255, base.b + static_cast<int>(150.0 * heat)), 255);
}

void drawEdgeMarker(SDL_Renderer* renderer, int cx, int cy, int w, int h, double x, double y, double z,
                    const View3D& view, const CameraBasis& basis, SDL_Color color) {
  const ProjectedPoint p = projectPointWithBasis(x, y, z, w, h, view, basis);
  double dx, dy;
  if (view.perspective && p.behind) {
    if (!std::isfinite(p.cameraX) || !std::isfinite(p.cameraY)) return;
    dx = p.cameraX;
    dy = -p.cameraY;
    if (std::abs(dx) < 1e-9 && std::abs(dy) < 1e-9) dy = 1.0;
  } else {
    if (!p.finite) return;
    if (p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h) return;
    dx = static_cast<double>(p.x) - cx;
    dy = static_cast<double>(p.y) - cy;
    if (std::abs(dx) < 1e-6 && std::abs(dy) < 1e-6) return;
  }
  const double rx = std::max(0.5 * w - 28.0, 10.0);
  const double ry = std::max(0.5 * h - 28.0, 10.0);
  // Where the ray from the centre meets the frame; dividing by the true
  // component keeps the arrowhead on the frame however short the ray.
  const double k = ry * std::abs(dx) > rx * std::abs(dy) ? rx / std::abs(dx) : ry / std::abs(dy);
  headingTriangle(renderer, cx + clampInt(dx * k, -1000000, 1000000), cy + clampInt(dy * k, -1000000, 1000000),
                  std::atan2(dy, dx), 9.0, color, true);
}

void localDrawHud(SDL_Renderer* renderer, const Game& game, const LocalScene& scene, const View3D& view,
                  const CameraBasis& basis, int w, int h) {
  offScreenMarkers(renderer, game, scene, view, basis, w, h);
  radioSignals(renderer, scene, view, basis, w, h);
  warpStreaks(renderer, scene, w, h);
  damageVignette(renderer, game, scene, w, h);
  locationPanel(renderer, game, scene);
  // The flight panel and the radar keep clear of the button row.
  const int lift = localhud::bottomPanelsLift(w);
  flightPanel(renderer, game, scene, h - lift);
  // The relations between craft are searched once a frame for the target
  // panel and the radar; the table keeps its storage between frames.
  static thread_local LocalCraftRelations relations;
  localComputeRelations(game, scene, relations);
  localDrawTargetPanel(renderer, game, scene, relations, w, h);
  prompts(renderer, game, scene, w, h);
  alertAndPack(renderer, game, scene, relations, w);
  localDrawRadar(renderer, game, scene, relations, w, h - lift);
  UI::drawText(renderer, 12, h - 14,
               "W/S THRUST  A/D YAW  R/F PITCH  Q/E ROLL  SHIFT WARP  M MINE  K DOCK  TAB LOCK    C VIEW  L EXIT",
               UI::P::muted, 1);
}
