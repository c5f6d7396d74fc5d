// The advisor's script: the line of every slide, the conditions that pick
// among a slide's variants, and the cues that mark a HUD spot or open a
// window. Every line goes through the translator; a line with placeholders
// has its format translated first and is filled afterwards, so star and
// element names only ever enter as arguments.
#include <cstdarg>
#include <cstdio>

#include "game/game.h"
#include "text/i18n.h"
#include "ui/advisor.h"
#include "world/element.h"
#include "world/ship.h"

namespace UI {
namespace {

// Byte cap for every filled line; fillLine cuts anything longer back to the start of the UTF-8
// character at or before this byte.
constexpr std::size_t LINE_CAP = 511;
// Slide 6 gets a shorter cap than the other filled lines; its only argument is a star name.
constexpr std::size_t SLIDE6_CAP = 255;

// The translated format filled with the arguments, cut to `cap` bytes at the
// start of a UTF-8 character.
std::string fillLine(std::size_t cap, const char* english, ...) {
  // The English format is translated before any argument goes in, so a star or element name is
  // never itself looked up in the catalogue.
  const std::string format = I18N::tr(english);
  va_list args;
  va_start(args, english);
  va_list again;
  // The first vsnprintf pass uses up `args`, so the second pass, which writes the text, needs this
  // untouched copy.
  va_copy(again, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // With a null buffer vsnprintf only measures: it returns the length without the terminator. A
  // negative result (a format error) or zero leaves `out` empty.
  const int n = std::vsnprintf(nullptr, 0, format.c_str(), args);
  std::string out;
  if (n > 0) {
    // One extra byte for the terminator vsnprintf writes; the resize below drops it again, leaving
    // exactly n bytes.
    out.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), format.c_str(), again);
    out.resize(static_cast<std::size_t>(n));
  }
#pragma GCC diagnostic pop
  va_end(again);
  va_end(args);
  // Example: cap 511, with a two-byte character starting at byte 510. out[511] is a continuation
  // byte (10xxxxxx), so cut steps back to 510 and the whole character is dropped, leaving 510
  // bytes. A cut never lands inside a character.
  if (out.size() > cap) {
    std::size_t cut = cap;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

// Null when the game has no valid player agent; every slide builder checks this before touching
// the player.
const Agent* playerOf(const Game& game) {
  return game.validAgent(game.playerAgent) ? &game.agents[static_cast<std::size_t>(game.playerAgent)] : nullptr;
}

// An invalid star yields "", so a format's %s still gets a valid string.
const char* starNameAt(const Game& game, int star) {
  return game.validStar(star) ? game.cluster.stars[static_cast<std::size_t>(star)].name.c_str() : "";
}

// A run counts only when it was found and leads to a star that exists.
bool runUsable(const Game& game, const BestRun& run) { return run.found && game.validStar(run.destStar); }

// Either fill below 0.03 counts as dry; one nearly empty tank is enough.
bool tanksDry(const Ship& ship) { return shipPropellantFill(ship) < 0.03 || shipFuelFill(ship) < 0.03; }

// Shared by the market report and the deep model, and translated where it is used.
const char* const DRY_TANKS =
    "The tanks are dry, Master. Nothing can be planned from here until we fill them - the HOLD window buys "
    "matter cheaper than the station does.";

// The tutorial's fixed lines; null where the slide builds its own.
const char* const TUTORIAL[30] = {
    "Master, I am Aurelind - your AI core Agent.",
    "Congratulations on obtaining your trading licence!",
    "You can view your balance here.",
    "The licence is a lease, not a gift. The banks audit it every period: pay the QUOTA out of your tariff, or "
    "settle the rest in cash at the brokerage. Let it lapse and the terminals go dark.",
    "You own 1 space ship unit for now.",
    "My subagents will monitor its system states here.",
    nullptr,
    "With your trading licence you can perform HIGH-FREQUENCY BROKERAGE on local market.",
    "A periodic table based on standard supersymmetrical model is common CONVENTION of interstellar market.",
    "NASH EQUILIBRIUM proves it is best to buy on supply and sell on demand.",
    nullptr,
    nullptr,
    "Nothing crosses the void for free, though. This is the hold: BUNKER on the left, CARGO in the middle, TANK "
    "on the right.",
    "Fuel in the bunker is what BURNS. Propellant in the tank is what is THROWN. The drive spends the energy of "
    "the fuel to hurl the propellant astern - and only thrown mass moves a hull.",
    "In port the short answer is the BUY FUEL+PROP button on the market window: I will choose sane elements and "
    "fill both for you.",
    "The long answer is these arrows. Buy any element into the cargo, then pour it left into the bunker or right "
    "into the tank. Light elements throw best, energetic ones burn best.",
    "THROTTLE decides what you spend: to the left the drive throws more propellant and spares fuel, to the right "
    "it burns fuel hard and spares propellant. CRUISE decides your speed, and speed is paid for out of both.",
    "Name a destination, then press OPTIMAL and I will set both knobs at local prices. Once you are under way "
    "they LOCK: a route is costed by the engine you left port with.",
    "Read the tanks before every hop, Master. A hull out of propellant does not drift home, it simply drifts - "
    "and if the route is beyond your tanks, the terminal will refuse to plot it at all.",
    "Ports also post JOBS: a cargo, a destination, a deadline. Deliver and your name grows; miss the date and it "
    "shrinks.",
    "Weigh every job in credits per year of flight against what a free run would earn on the same road. Nothing "
    "else about it matters.",
    "Your name is the ceiling of everything: better standing means heavier jobs offered and more hulls allowed "
    "in your fleet.",
    "Press L to fall into the system itself. There you fly the hull by hand, mine rock with M and dock with K - "
    "the belts are where cheap matter comes from.",
    "By the way, you can also upgrade your vessel and purchase more trading licenses.",
    "When the vault allows it, press C and buy a system outright. It pays you rent, berths your fleet, and takes "
    "any name you care to write on it.",
    "Finally, the new technology of applied color superconductivity has produced novel AI cores.",
    "They are still prototypes and very rare. Be sure to privatise every one you find.",
    "A dead engine raises a beacon, and it travels at the speed of light like every other word in this cluster. "
    "Rescue is not a rule, Master - it is someone hearing you and being fast enough to overhaul your drift.",
    "Hear one yourself and press H. Fly to the point the signal left, and the model gives you the hull's true "
    "place. The state pays a full tank and a tenth of that hull - but raiders listen to those beacons too.",
    "F1 lists every control. I am at your service with more insights at any time, Master. [V]",
};

// Slides 0..29 come from the table, which holds null at 6, 10 and 11. Slides 102 and 110..112 are
// fixed here. Null sends getTutorialText on to a slide builder.
const char* fixedLine(int slide) {
  if (slide >= 0 && slide < 30) return TUTORIAL[slide];
  switch (slide) {
    case 102:
      return "The bunker is dry, Master: there is nothing to think with. A model costs energy like everything "
             "else aboard.";
    case 110:
      return "Master, this port trades matter that is not on the periodic table at all. Antimatter, "
             "neutronium, coherent condensate - press Y.";
    case 111:
      return "The table of elements ends where chemistry ends. Everything beyond it is made at dead stars and "
             "industrial furnaces, and it costs accordingly.";
    case 112:
      return "You will need a containment bay before you can carry any of it. Fit one at a shipyard, and the "
             "second floor of this economy opens up.";
    default:
      return nullptr;
  }
}

// Only these slides carry a cue. The highlight numbers are the ones the overlay's TARGET tag
// recognises. windowKind is stored as an int and turned back into a window kind by the overlay,
// with unknown values giving the System window.
void setCue(int slide, TutorialCue& cue) {
  switch (slide) {
    case 2: cue.highlight = 1; break;
    case 3: cue.highlight = 6; break;
    case 5: cue.highlight = 2; break;
    case 6: cue.openWindow = true; cue.windowKind = static_cast<int>(WindowKind::System); break;
    case 7: cue.openWindow = true; cue.windowKind = static_cast<int>(WindowKind::Trade); break;
    case 12: cue.openWindow = true; cue.windowKind = static_cast<int>(WindowKind::Cargo); break;
    case 19: cue.openWindow = true; cue.windowKind = static_cast<int>(WindowKind::Contracts); break;
    default: break;
  }
}

// Falls back to the translated "Unknown Node" when there is no player or the player's star is
// invalid.
std::string slide6(const Game& game) {
  const Agent* player = playerOf(game);
  const std::string name = player && game.validStar(player->star)
                               ? std::string(starNameAt(game, player->star))
                               : I18N::tr("Unknown Node");
  return fillLine(SLIDE6_CAP, "Your vessel is currently at %s. You can access a model of local star system here.",
                  name.c_str());
}

// The run is searched once, at the player's star, and kept in the state so that slide 11 reports
// the same run. Without a player nothing is cached and the poor-port line is returned.
std::string slide10(const Game& game, VisualNovelState& state) {
  const Agent* player = playerOf(game);
  if (!state.localModelCached && player) {
    state.localModel = game.playerBestRun(player->star, 128, false);
    state.localModelCached = true;
  }
  const BestRun& run = state.localModel;
  if (!state.localModelCached || !runUsable(game, run))
    return I18N::tr("The local model finds nothing here worth a hold, Master. That happens: a port can be poor. "
                    "Read the prices yourself - what is cheap here is what you load.");
  const std::string name = elementNameAt(run.element);
  // The supply ratio is mentioned only above 1.05. A ratio of 1.04, for example, takes the shorter
  // variant.
  if (run.supplyRatio > 1.05)
    return fillLine(LINE_CAP,
                    "The local model says: take %s. This port digs up %.1f times more of it than it burns, so it "
                    "goes for a mere %.2f Cr.",
                    name.c_str(), run.supplyRatio, run.unitCost);
  return fillLine(LINE_CAP, "The local model says: take %s - here it goes for a mere %.2f Cr.", name.c_str(),
                  run.unitCost);
}

// Only reads the cache that slide 10 filled and never searches itself. An uncached or unusable run
// gives the exchange hint instead.
std::string slide11(const Game& game, const VisualNovelState& state) {
  const BestRun& run = state.localModel;
  if (!state.localModelCached || !runUsable(game, run))
    return I18N::tr("Where to sell is a question the ledger answers, Master: press E for the exchange. It weighs "
                    "every market we have seen - and so far we have seen only this one.");
  const char* dest = starNameAt(game, run.destStar);
  // The destination is passed twice because the format names it twice.
  return fillLine(LINE_CAP,
                  "In %s they pay %.2f for it - %.1f ly, %.0f years under way, about %.0f Cr of profit. Remember "
                  "that name, Master: %s!",
                  dest, run.sellPrice, run.distance, run.travelTime, run.profit, dest);
}

// The report of a found run: element, its price here and there, the
// destination, the distance, the years and the profit.
std::string runLine(const Game& game, const BestRun& run, const char* english) {
  // The arguments are always string, double, double, string, double, double, double, so every
  // format passed here must take its placeholders in that order.
  return fillLine(LINE_CAP, english, elementNameAt(run.element).c_str(), run.unitCost, run.sellPrice,
                  starNameAt(game, run.destStar), run.distance, run.travelTime, run.profit);
}

// 0.0 for a bad star, a star without a market, a negative element (such as a -1 surplus) or an
// element past the price list.
double priceAt(const Game& game, int star, int element) {
  if (!game.validStar(star) || static_cast<std::size_t>(star) >= game.markets.size() || element < 0) return 0.0;
  const Market& m = game.markets[static_cast<std::size_t>(star)];
  return static_cast<std::size_t>(element) < m.prices.size() ? m.prices[static_cast<std::size_t>(element)] : 0.0;
}

// Fallbacks in order: a usable run from the star (search 128, flag true). Otherwise, with fewer
// than two surveyed markets, the "no report yet" lines. Otherwise, no surplus. Otherwise, dry
// tanks. Otherwise, the surplus line. No player gives "", an empty slide.
std::string slide100(const Game& game) {
  const Agent* player = playerOf(game);
  if (!player) return std::string();
  const int star = player->star;
  const BestRun run = game.playerBestRun(star, 128, true);
  if (runUsable(game, run))
    return runLine(game, run,
                   "A market report, Master: %s goes for %.2f here and fetches %.2f in %s - %.1f ly, %.0f years, "
                   "some %.0f Cr. Best of everything we have seen.");
  // The price is computed even for a -1 surplus, where it is 0.0, but only the variants that have
  // a surplus print it.
  const int surplus = localSurplusElement(game, star);
  const double price = priceAt(game, star, surplus);
  const int surveyed = game.playerSurveyedMarketCount();
  if (surveyed < 2) {
    if (surplus < 0)
      return I18N::tr("No report yet, Master: this is the only market we have seen, and there is nothing to weigh "
                      "it against. Fly, and I will keep the ledger.");
    return fillLine(LINE_CAP,
                    "No report yet, Master: this is the only market we have seen. They have a surplus of %s here "
                    "at %.2f - fly and find who lacks it, and I will keep the ledger.",
                    elementNameAt(surplus).c_str(), price);
  }
  if (surplus < 0)
    return fillLine(LINE_CAP,
                    "Nothing worth the fuel, Master: of the %d markets we have seen, none pays for a run from here.",
                    surveyed);
  // Dry tanks are checked only once at least two markets are surveyed and a surplus exists; the
  // other branches ignore the tanks.
  if (tanksDry(player->ship)) return I18N::tr(DRY_TANKS);
  return fillLine(LINE_CAP,
                  "Nothing worth the fuel, Master: of the %d markets we have seen, none pays for a run from here. "
                  "They do have a surplus of %s at %.2f - somewhere it will be wanted.",
                  surveyed, elementNameAt(surplus).c_str(), price);
}

// The wider search (512, flag false) behind the V key. Dry tanks are only blamed when no usable
// run is found.
std::string slide101(const Game& game) {
  const Agent* player = playerOf(game);
  if (!player) return std::string();
  const BestRun run = game.playerBestRun(player->star, 512, false);
  if (runUsable(game, run))
    return runLine(game, run,
                   "Deep model, Master - and the reactor pays for it: %s goes for %.2f here and fetches %.2f in %s, "
                   "%.1f ly, %.0f years, some %.0f Cr. Nothing within reach beats it.");
  if (tanksDry(player->ship)) return I18N::tr(DRY_TANKS);
  return I18N::tr("I ran the model, Master, and it comes back empty: with this hold and this purse there is no "
                  "run out of here worth its fuel.");
}

}  // namespace

// Any index out of range, including -1, is named "isotopes".
std::string elementNameAt(int element) {
  const auto& defs = elementDefinitions();
  if (element < 0 || static_cast<std::size_t>(element) >= defs.size()) return I18N::tr("isotopes");
  return I18N::tr(defs[static_cast<std::size_t>(element)].name);
}

// An element qualifies only with a price above 0.001, at least one unit in stock and a demand rate
// above 1e-6. Its production-to-demand ratio must beat 1.0 and every earlier ratio strictly.
// Example: 3/2 = 1.5 at index 4 is kept against a later 1.5, so the lower index wins ties.
int localSurplusElement(const Game& game, int star) {
  if (!game.validStar(star) || static_cast<std::size_t>(star) >= game.markets.size()) return -1;
  const Market& m = game.markets[static_cast<std::size_t>(star)];
  const std::size_t n = std::min(m.prices.size(), elementCount());
  int best = -1;
  double bestRatio = 1.0;
  for (std::size_t i = 0; i < n; ++i) {
    if (m.prices[i] <= 0.001) continue;
    if (i >= m.stock.size() || m.stock[i].amount < 1.0) continue;
    if (i >= m.demandRate.size() || m.demandRate[i] <= 1e-6) continue;
    // A missing production entry counts as 0, and that ratio can never beat 1.0.
    const double production = i < m.production.size() ? m.production[i] : 0.0;
    const double ratio = production / m.demandRate[i];
    if (ratio > bestRatio) {
      bestRatio = ratio;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// The cue is reset before setCue, so no highlight or window carries over from the previous slide.
// A fixed line takes precedence over a builder. Any other slide, such as one past the tutorial's
// last, yields "".
std::string getTutorialText(const Game& game, int slide, TutorialCue& cue, VisualNovelState& state) {
  cue = TutorialCue{};
  setCue(slide, cue);
  if (const char* line = fixedLine(slide)) return I18N::tr(line);
  switch (slide) {
    case 6: return slide6(game);
    case 10: return slide10(game, state);
    case 11: return slide11(game, state);
    case 100: return slide100(game);
    case 101: return slide101(game);
    default: return std::string();
  }
}

// A fresh scratch state means slide 10 searches anew and its cache is thrown away. Slide 11
// therefore always gets its fallback line here.
std::string tutorialLine(const Game& game, int slide) {
  VisualNovelState scratch;
  TutorialCue cue;
  return getTutorialText(game, slide, cue, scratch);
}

}  // namespace UI
