// The radar and the target panel of the local flight HUD. Both read the
// relations between craft from the table the HUD computes once a frame.
// Labels enter texts only as %s arguments of 192-byte buffers, cut silently;
// every double becomes a pixel only after it is clamped.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/game.h"
#include "local/localdraw.h"
#include "local/localdraw_hudkit.h"
#include "local/localrelations.h"
#include "text/i18n.h"
#include "text/render2d.h"
#include "world/faction.h"

using localhud::centred;
using localhud::clampInt;
using localhud::rightAligned;
using localhud::TEXT_CAP;

namespace {

// ---- radar -----------------------------------------------------------------

constexpr double RADAR_RANGE = 1400.0;
// Radius of the radar disc in pixels, so inside RADAR_RANGE one pixel covers about 26 units: a
// craft 700 units ahead plots 700 × 54 / 1400 = 27 pixels above the centre.
constexpr int RADAR_RADIUS = 54;

constexpr SDL_Color WANTED_GOLD{255, 205, 60, 255};
constexpr SDL_Color PURSUIT_GREEN{90, 220, 132, 255};
constexpr SDL_Color PACK_ORANGE{255, 120, 32, 255};
constexpr SDL_Color BACKUP_BLUE{120, 180, 255, 255};

// Alpha is clamped before the narrowing cast, so a pulsed alpha of 300 becomes 255 and -5 becomes
// 0.
SDL_Color withAlpha(SDL_Color c, int a) {
  c.a = static_cast<std::uint8_t>(std::clamp(a, 0, 255));
  return c;
}

// The radar's plane: centred on the ship, forward up and starboard right.
struct RadarFrame {
  int cx = 0, cy = 0;
  LocalVec origin{}, forward{}, right{};
};

// The disc centre sits 89 pixels from the right edge and 150 from the bottom; the same offsets fix
// the crosshair and label positions in localDrawRadar.
RadarFrame radarFrame(const LocalScene& s, int w, int h) {
  RadarFrame f;
  f.cx = w - 89;
  f.cy = h - 150;
  f.origin = s.position;
  f.forward = s.forward;
  const LocalVec& u = s.up;
  // Starboard is forward × up: with forward (0,1,0) and up (0,0,1) this gives (1,0,0).
  f.right = {s.forward[1] * u[2] - s.forward[2] * u[1], s.forward[2] * u[0] - s.forward[0] * u[2],
             s.forward[0] * u[1] - s.forward[1] * u[0]};
  return f;
}

struct RadarPlot {
  int x = 0, y = 0;
  bool rim = false;  // beyond the range, pulled in to the rim
};

// An offset on the radar in pixels: truncated, at most the radius either way,
// 0 for a value that is not a number.
int radarOffset(double v) {
  if (!std::isfinite(v)) return 0;
  return clampInt(v, -RADAR_RADIUS, RADAR_RADIUS);
}

// The offset is projected onto starboard (u) and forward (v) only, so a craft's height above or
// below the ship's plane does not move its blip.
RadarPlot radarPlot(const RadarFrame& f, double x, double y, double z) {
  const double dx = x - f.origin[0], dy = y - f.origin[1], dz = z - f.origin[2];
  const double u = dx * f.right[0] + dy * f.right[1] + dz * f.right[2];
  const double v = dx * f.forward[0] + dy * f.forward[1] + dz * f.forward[2];
  const double d = std::hypot(u, v);  // no overflow for far-off points
  RadarPlot p;
  p.rim = d > RADAR_RANGE;
  // Inside the range the scale is fixed; beyond it the offset is scaled to exactly the radius. For
  // example, u = 3000 and v = 0 give d = 3000, scale 54/3000, and the blip lands on the rim at cx
  // + 54.
  const double scale = p.rim ? RADAR_RADIUS / std::max(d, 1e-6) : RADAR_RADIUS / RADAR_RANGE;
  p.x = f.cx + radarOffset(u * scale);
  // Screen y grows downward, so a forward offset is subtracted to draw ahead as up.
  p.y = f.cy - radarOffset(v * scale);
  return p;
}

RadarPlot radarPoint(const RadarFrame& f, const LocalCraft& c) { return radarPlot(f, c.x, c.y, c.z); }

void radarLine(SDL_Renderer* r, const RadarPlot& a, const RadarPlot& b, SDL_Color c) {
  UI::color(r, c);
  SDL_RenderDrawLine(r, a.x, a.y, b.x, b.y);
}

// A negative or too-large index gives null, so a relation lookup with no partner simply skips its
// line.
const LocalCraft* craftAt(const LocalScene& s, int i) {
  return i >= 0 && static_cast<size_t>(i) < s.craft.size() ? &s.craft[static_cast<size_t>(i)] : nullptr;
}

// The pursuit, pack, backup and hunter lines.
void radarLines(SDL_Renderer* r, const Game& game, const LocalScene& s, const LocalCraftRelations& rel,
                const RadarFrame& f) {
  // Four passes draw pursuit, pack, backup and hunter lines in that order, so hunter lines are
  // drawn over the others. Each kind pulses at its own rate.
  const double t = s.realTime;
  const int n = static_cast<int>(s.craft.size());
  const int pursuitAlpha = localhud::pulse(5.2 * t, 120.0) + 45;
  for (int i = 0; i < n; ++i) {
    const LocalCraft* target = craftAt(s, rel.pursuitOf(i));
    if (!target) continue;
    const LocalCraft& patrol = s.craft[static_cast<size_t>(i)];
    SDL_Color c = WANTED_GOLD;
    // Gold stays the colour whenever standingCue returns false.
    if (!standingCue(game, patrol.faction, c)) c = WANTED_GOLD;
    radarLine(r, radarPoint(f, patrol), radarPoint(f, *target), withAlpha(c, pursuitAlpha));
  }
  const SDL_Color pack = withAlpha(PACK_ORANGE, localhud::pulse(7.0 * t, 120.0) + 45);
  for (int i = 0; i < n; ++i)
    if (const LocalCraft* target = craftAt(s, rel.packOf(i)))
      radarLine(r, radarPoint(f, s.craft[static_cast<size_t>(i)]), radarPoint(f, *target), pack);
  const SDL_Color backup = withAlpha(BACKUP_BLUE, localhud::pulse(4.2 * t, 120.0) + 45);
  for (int i = 0; i < n; ++i)
    if (const LocalCraft* target = craftAt(s, rel.backupOf(i)))
      radarLine(r, radarPoint(f, s.craft[static_cast<size_t>(i)]), radarPoint(f, *target), backup);
  // Hunter lines end at the radar centre, which is the player's ship.
  RadarPlot centre;
  centre.x = f.cx;
  centre.y = f.cy;
  for (int i = 0; i < n; ++i) {
    if (!rel.isHunter(i)) continue;
    const LocalCraft& c = s.craft[static_cast<size_t>(i)];
    double heat = 0.0;
    const SDL_Color hunt = vendettaHuntColor(game, c, heat);
    // A hotter vendetta pulses faster, and the 0.7 × i phase keeps several hunters from pulsing in
    // step.
    const int a = localhud::pulse((3.7 * heat + 7.4) * t + 0.7 * i, 130.0) + 55;
    radarLine(r, radarPoint(f, c), centre, withAlpha(hunt, a));
  }
}

// Only the first matching state colours a blip: wanted, then under raid, then pursuing, then
// pirate, then a fixed grey. The index shifts each pulse's phase.
SDL_Color blipColor(const LocalCraft& c, int i, double t) {
  if (c.wanted) return withAlpha(WANTED_GOLD, localhud::pulse(5.2 * t + 1.3 * i, 105.0) + 150);
  if (c.underRaid) return withAlpha(UI::P::red, localhud::pulse(6.0 * t + i, 105.0) + 150);
  if (c.pursuingWanted) return withAlpha(PURSUIT_GREEN, localhud::pulse(4.5 * t + 0.9 * i, 105.0) + 150);
  if (c.pirate) return UI::P::red;
  return SDL_Color{150, 165, 182, 200};
}

void radarCraft(SDL_Renderer* r, const LocalScene& s, const RadarFrame& f) {
  for (size_t i = 0; i < s.craft.size(); ++i) {
    const LocalCraft& c = s.craft[i];
    const SDL_Color colour = blipColor(c, static_cast<int>(i), s.realTime);
    const RadarPlot p = radarPoint(f, c);
    // Craft beyond the range are drawn as hollow circles on the rim; those in range are drawn as
    // 3×3 squares centred on the plot.
    if (p.rim) {
      UI::strokeCircle(r, p.x, p.y, 2, colour);
    } else {
      UI::fillRect(r, p.x - 1, p.y - 1, 3, 3, colour);
    }
  }
}

// Draws the revealed, unclaimed signals and returns how many there are.
int radarSignals(SDL_Renderer* r, const LocalScene& s, const RadarFrame& f) {
  // Only revealed, unclaimed signals are counted and drawn. The phase uses the index in the full
  // list, so claiming one signal does not shift the others' pulses.
  int count = 0;
  for (size_t i = 0; i < s.signals.size(); ++i) {
    const LocalSignal& sig = s.signals[i];
    if (!sig.revealed || sig.claimed) continue;
    ++count;
    // Pulse size from strength: negative strength gives 70, and strength is capped at 1 for at
    // most 125. For example, strength 0.5 gives 0.5 × 55 + 70 = 97.5.
    const double m = sig.strength < 0.0 ? 70.0 : std::min(1.0, sig.strength) * 55.0 + 70.0;
    const int a = localhud::pulse(5.0 * s.realTime + static_cast<double>(i), std::isfinite(m) ? m : 70.0) + 130;
    const SDL_Color c = withAlpha(localhud::signalColor(sig.kind), a);
    const RadarPlot p = radarPlot(f, sig.x, sig.y, sig.z);
    if (p.rim) {
      UI::strokeCircle(r, p.x, p.y, 3, c);
    } else {
      UI::fillRect(r, p.x - 2, p.y - 2, 4, 4, c);
      // A dimmer ring at half the alpha surrounds the in-range square.
      UI::strokeCircle(r, p.x, p.y, 4, withAlpha(c, a / 2));
    }
  }
  return count;
}

// ---- target panel ------------------------------------------------------------

// A label as data: copied through %s into a text buffer, cut at its size.
std::string labelText(const std::string& label, const char* empty) {
  // Text longer than TEXT_CAP - 1 bytes is cut; an empty label shows the fallback word instead.
  char buf[TEXT_CAP];
  std::snprintf(buf, sizeof buf, "%s", label.empty() ? empty : label.c_str());
  return buf;
}

// The pursuit lines' colour from the pursued pirate's bounty: gold up to
// 250, turning white toward 1500.
SDL_Color manhuntColor(double bounty) {
  // Bounty 875 gives q = 0.5, so green becomes 25 + 205 = 230 and blue becomes 97 + 60 = 157. At
  // 1500 or above both reach 255.
  const double q = (bounty - 250.0) / 1250.0;
  // Written as a negated test so that a NaN bounty also stays gold.
  if (!(q >= 0.0)) return WANTED_GOLD;
  const double k = std::min(1.0, q);
  return rgba(255, static_cast<int>(k * 50.0) + 205, static_cast<int>(195.0 * k) + 60, 255);
}

const char* bandWord(int band) {
  static const char* const words[] = {"ENEMY", "HOSTILE", "TENSE", "NEUTRAL", "FRIENDLY", "ALLY"};
  // Bands 0 to 5 pick a word; any other band reads NEUTRAL.
  return band >= 0 && band < 6 ? words[band] : "NEUTRAL";
}

// What the target panel holds, which decides its height.
struct TargetLines {
  const LocalCraft* pursued = nullptr;
  int pack = 0, backup = 0;
  bool standing = false;
  int height = 0;  // 0 without a target
};
// The panel's height is built from its optional lines. A shielded, wanted target that pursues a
// pirate, with a pack of 2, no backup and a foreign faction, is 72 + 14 + 28 + 14 + 14 = 142
// pixels tall.
TargetLines targetLines(const Game& game, const LocalScene& scene, const LocalCraftRelations& relations) {
  TargetLines l;
  const LocalCraft* target = craftAt(scene, scene.targetCraft);
  if (!target) return l;
  const LocalCraft& tc = *target;
  const int ti = scene.targetCraft;
  // Pursuit, pack and backup are read only when the relation table covers this scene's craft, the
  // same test localDrawRadar applies.
  if (tc.pursuingWanted && relations.size() == static_cast<int>(scene.craft.size())) {
    l.pursued = craftAt(scene, relations.pursuitOf(ti));
    l.pack = localPackCountOn(relations, ti);
    // Backup is counted only when a pursued craft exists.
    if (l.pursued) l.backup = localBackupCountNear(scene, relations, ti);
  }
  // The standing line needs both factions set and different from each other.
  l.standing = tc.faction >= 0 && game.playerFaction >= 0 && tc.faction != game.playerFaction;
  l.height = tc.maxShield > 0.0 ? 72 : 60;
  if (tc.wanted) l.height += 14;
  if (l.pursued) l.height += 28;
  if (l.pack > 0) l.height += 14;
  if (l.backup > 0) l.height += 14;
  if (l.standing) l.height += 14;
  return l;
}

}  // namespace

// Computed by the same function the panel uses, so a caller laying out below the panel gets
// exactly the height that is drawn.
int localTargetPanelHeight(const Game& game, const LocalScene& scene, const LocalCraftRelations& relations) {
  return targetLines(game, scene, relations).height;
}

void localDrawRadar(SDL_Renderer* renderer, const Game& game, const LocalScene& scene,
                    const LocalCraftRelations& relations, int w, int h) {
  SDL_Renderer* r = renderer;
  const RadarFrame f = radarFrame(scene, w, h);
  UI::panel(r, w - 166, h - 230, 154, 178);
  char buf[TEXT_CAP];
  // Formats with a letter or a word against the number are translated whole
  // before they are filled in.
  std::snprintf(buf, sizeof buf, I18N::tr("DETECTOR T%d").c_str(), scene.detectorTier);
  centred(r, f.cx, h - 222, buf, UI::P::accent, 2);
  // The outer ring marks the range, and the inner ring marks half of it (700 units).
  UI::strokeCircle(r, f.cx, f.cy, RADAR_RADIUS, withAlpha(UI::P::accent, 70));
  UI::strokeCircle(r, f.cx, f.cy, RADAR_RADIUS / 2, withAlpha(UI::P::accent, 38));
  UI::color(r, withAlpha(UI::P::accent, 38));
  // The crosshair spans the ring: w - 143 and w - 35 are cx ∓ 54, and h - 204 and h - 96 are cy ∓
  // 54.
  SDL_RenderDrawLine(r, w - 143, f.cy, w - 35, f.cy);
  SDL_RenderDrawLine(r, f.cx, h - 204, f.cx, h - 96);
  // The relation table belongs to this scene only when it covers its craft.
  if (relations.size() == static_cast<int>(scene.craft.size())) radarLines(r, game, scene, relations, f);
  // Blips and signals are drawn after the lines so they sit on top; the ship's triangle is drawn
  // last, pointing up (forward).
  radarCraft(r, scene, f);
  const int signals = radarSignals(r, scene, f);
  fillTriangle(r, f.cx, f.cy - 4, f.cx + 2, f.cy + 3, f.cx - 2, f.cy + 3, SDL_Color{255, 230, 120, 255});
  // Pirates are excluded. Route phase 1 counts as docked; phase 0 counts as inbound only when the
  // craft has a route body.
  int inbound = 0, docked = 0;
  for (const LocalCraft& c : scene.craft) {
    if (c.pirate) continue;
    docked += c.routePhase == 1;
    inbound += c.routePhase == 0 && c.routeBody >= 0;
  }
  std::snprintf(buf, sizeof buf, I18N::tr("IN %d  DOCK %d").c_str(), inbound, docked);
  centred(r, f.cx, h - 88, buf, inbound > 0 || docked > 0 ? SDL_Color{120, 200, 220, 255} : UI::P::muted, 1);
  // The signal count is a plain number plus an untranslated tag.
  std::snprintf(buf, sizeof buf, "%d SIG", signals);
  centred(r, f.cx, h - 72, buf, signals > 0 ? UI::P::amber : UI::P::muted, 2);
}

void localDrawTargetPanel(SDL_Renderer* renderer, const Game& game, const LocalScene& scene,
                          const LocalCraftRelations& relations, int w, int h) {
  (void)h;
  const LocalCraft* target = craftAt(scene, scene.targetCraft);
  if (!target) return;
  SDL_Renderer* r = renderer;
  const LocalCraft& tc = *target;
  const int ti = scene.targetCraft;
  const double t = scene.realTime;
  // Left and right text columns inside the 224-pixel panel that starts at w - 236.
  const int x0 = w - 228, xr = w - 20;

  const TargetLines lines = targetLines(game, scene, relations);
  const LocalCraft* pursued = lines.pursued;
  const int pack = lines.pack, backup = lines.backup;
  const bool standing = lines.standing;
  const int height = lines.height;
  UI::panel(r, w - 236, 12, 224, height);

  // A pulsing double frame for a raided, escorting or wanted craft.
  SDL_Color nameColour = tc.pirate ? UI::P::red : UI::P::text;
  // Two rectangles 2 and 3 pixels outside the panel; the name also takes the frame's colour at
  // full alpha.
  const auto frames = [&](SDL_Color c, int inner, int outer) {
    UI::strokeRect(r, w - 238, 10, 228, height + 4, withAlpha(c, inner));
    UI::strokeRect(r, w - 239, 9, 230, height + 6, withAlpha(c, outer));
    nameColour = withAlpha(c, 255);
  };
  // Only the first state applies: raid, then escort, then wanted.
  if (tc.underRaid) {
    frames(SDL_Color{238, 88, 82, 255}, localhud::pulse(6.0 * t, 135.0) + 120, 60);
  } else if (tc.pursuingWanted) {
    frames(SDL_Color{90, 220, 130, 255}, localhud::pulse(4.5 * t, 120.0) + 110, 55);
  } else if (tc.wanted) {
    frames(WANTED_GOLD, localhud::pulse(5.2 * t, 130.0) + 110, 55);
  }
  UI::drawText(r, x0, 20, labelText(tc.label, "CONTACT"), nameColour, 1);
  // LOCK outranks every state tag; otherwise the tag follows the same order as the frame.
  if (scene.lockedCraft >= 0 && scene.lockedCraft == ti) {
    rightAligned(r, xr, 20, "LOCK", UI::P::accent, 1);
  } else if (tc.underRaid) {
    rightAligned(r, xr, 20, "SOS", SDL_Color{238, 88, 82, 255}, 1);
  } else if (tc.pursuingWanted) {
    rightAligned(r, xr, 20, "ESCORT", SDL_Color{90, 220, 130, 255}, 1);
  } else if (tc.wanted) {
    rightAligned(r, xr, 20, "WANTED", WANTED_GOLD, 1);
  }

  // Distance and closing speed (positive while closing).
  const double dx = tc.x - scene.position[0], dy = tc.y - scene.position[1], dz = tc.z - scene.position[2];
  const double rvx = tc.vx - scene.velocity[0], rvy = tc.vy - scene.velocity[1], rvz = tc.vz - scene.velocity[2];
  const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
  // + 0.0 turns a closing speed of -0 (no relative motion) into +0.
  const double closing = (dist > 1e-6 ? -(dx * rvx + dy * rvy + dz * rvz) / dist : 0.0) + 0.0;
  char buf[TEXT_CAP];
  std::snprintf(buf, sizeof buf, "DIST %.0F LU", dist);
  UI::drawText(r, x0, 34, buf, UI::P::muted, 1);
  std::snprintf(buf, sizeof buf, "CLS %+.0F", closing);
  // A target holding distance (closing 0) is shown amber, like one that is approaching.
  rightAligned(r, xr, 34, buf, closing >= 0.0 ? UI::P::amber : UI::P::muted, 1);

  int y = 50;
  if (tc.maxShield > 0.0) {
    // The denominators are held at least 1, so a zero maximum cannot divide by zero. A shield bar
    // pushes the hull bar down to y = 62.
    UI::bar(r, x0, 50, 208, 6, tc.shield / std::max(tc.maxShield, 1.0), UI::P::accent);
    y = 62;
  }
  UI::bar(r, x0, y, 208, 6, tc.hull / std::max(tc.maxHull, 1.0), tc.pirate ? UI::P::red : UI::P::green);

  // y marks the last drawn row, and each optional line sits 12 pixels below the previous one.
  if (tc.wanted) {
    std::snprintf(buf, sizeof buf, "BOUNTY %.0F CR", tc.bounty);
    UI::drawText(r, x0, y + 12, buf, WANTED_GOLD, 1);
    y += 12;
  }
  // Pack, backup and standing lines stack from `line`, which moves to the second pursuit row when
  // that block is shown.
  int line = y;
  if (pursued) {
    const SDL_Color c = manhuntColor(pursued->bounty);
    // The pirate's label is data: it fills the line after the fixed words.
    std::snprintf(buf, sizeof buf, "IN PURSUIT %s", pursued->label.empty() ? "WANTED" : pursued->label.c_str());
    UI::drawText(r, x0, y + 12, buf, c, 1);
    std::snprintf(buf, sizeof buf, "MANHUNT %.0F CR", pursued->bounty);
    UI::drawText(r, x0, y + 24, buf, c, 1);
    line = y + 24;
  }
  if (pack > 0) {
    line += 12;
    std::snprintf(buf, sizeof buf, "UNDER PACK X%d", pack);
    UI::drawText(r, x0, line, buf, PACK_ORANGE, 1);
  }
  if (backup > 0) {
    line += 12;
    std::snprintf(buf, sizeof buf, "BACKUP INBOUND X%d", backup);
    UI::drawText(r, x0, line, buf, BACKUP_BLUE, 1);
  }
  if (standing) {
    const int relation = game.factionRelation(game.playerFaction, tc.faction);
    SDL_Color c = UI::P::muted;
    if (!standingCue(game, tc.faction, c)) c = UI::P::muted;
    // The band word comes from classifyFactionRelationTension of the raw relation, and the
    // relation itself is printed with its sign.
    std::snprintf(buf, sizeof buf, "STANDING %s %+d", bandWord(classifyFactionRelationTension(relation)), relation);
    UI::drawText(r, x0, line + 12, buf, c, 1);
  }
}
