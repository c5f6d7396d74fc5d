// Every screen's texts fit their places, in English and in Russian, at
// 800x600, 1024x768, 1200x900 and 1920x1080: the HUD with its panels and
// the map's button row, every window kind (docked and remote, the
// brokerage's three pages, the System window with a colony's queue line at
// its lowest, the transaction history after deliveries, the trade and colony
// windows of the player's own colony, the HUD of a rich player, the hold with
// modules carried as cargo, the ship upgrades with a long list of carried
// modules and with every slot of the largest hull taken, at the top of its
// list and scrolled down, and the HUD, hold, ship fit, exotics and shipyard
// of the hull of the most hull points and of the dearest prices, and the
// exotics window with its reserves, the wallet and the price level at the top
// of what a file holds) under the
// button row as the map draws it, the controls card, the advisor's box, and
// the local-flight HUD with its button row; after a resize every open window
// stands where opening puts it, both rows of buttons lie inside the view from
// the smallest window the game allows up, every shipyard row keeps clear of
// its buttons with every price's unit, and the advisor's portrait stands
// clear of the button row. Each screen is drawn once into a recording (text/draw_record.h)
// and its texts are checked against the panels, buttons and gauges drawn
// with them (screen_fit.h); a window's texts, boxes and gauges also lie
// inside its frame and end above the button row, and a button's label keeps room at both ends. With
// VANTORELLIS_HUD_PNG set to a folder the frames are written there as PNG
// files to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "app/buttons.h"
#include "app/input.h"
#include "app/mainloop.h"
#include "app/media.h"
#include "game/game.h"
#include "local/frame_checks.h"
#include "local/localdraw.h"
#include "local/localgen.h"
#include "screen_fit.h"
#include "text/draw_record.h"
#include "text/i18n.h"
#include "ui/advisor.h"
#include "ui/controls.h"
#include "ui/ui.h"
#include "ui/windows.h"
#include "world/element.h"
#include "world/exotic.h"
#include "world/limits.h"
#include "world/modules.h"
#include "world/ship.h"

namespace fitscreens {

constexpr int kIron = 25;

// A 120-star world of seed 42 made to show long texts: the player docked at
// its start star with a damaged hull, mining, a full log of long news, a
// status line, a contest at the star, nine powers and every urgent alert.
const Game& busyWorld() {
  static const Game world = [] {
    Game g;
    g.seed = 42;
    g.init(120, 1);
    Agent& p = g.agents[static_cast<std::size_t>(g.playerAgent)];
    const int home = p.star;
    p.credits = 12345678.0;
    p.ship.hull = p.ship.maxHull * 0.4;
    g.miningActive = true;
    g.minedMass = 1234.5;
    g.cluster.stars[static_cast<std::size_t>(home)].siegeFaction = 0;
    g.cluster.stars[static_cast<std::size_t>(home)].siegeProgress = 0.45;
    while (g.factions.size() < 9) g.factions.emplace_back("Extra Power");
    g.resizeFactionReputation();
    g.reputation.assign(g.factions.size(), 0.0);
    g.reputation[0] = 999999.0;
    Anomaly seen;
    seen.detected = true;
    g.anomalies = {seen};
    const std::string star = g.cluster.stars[static_cast<std::size_t>(home)].name;
    for (int i = 0; i < 16; ++i) {
      g.pushNews(g.factions[static_cast<std::size_t>(i % 3)].name + " report: shares up 12% - you hold a stake", 4);
      g.pushNews("Mining started at " + star, 0);
      g.pushNews("Millennial relativistic market correction: ledgers reconciled cluster-wide.", 1);
    }
    g.statusText = "route blocked: drive cannot reach on this propellant";
    return g;
  }();
  return world;
}

int homeStar(const Game& g) { return g.agents[static_cast<std::size_t>(g.playerAgent)].star; }
int awayStar(const Game& g) { return (homeStar(g) + 1) % g.starCount(); }

UI::HudSelection selectionAt(const Game& g, int star) {
  UI::HudSelection sel;
  sel.star = star;
  sel.agent = g.playerAgent;
  sel.element = kIron;
  sel.paused = true;
  sel.follow = true;
  sel.rate = 1.0;
  return sel;
}

AppState appFor(const Game& g, int W, int H) {
  AppState app = initialAppState(g, false, false, W, H);
  app.windowWidth = W;
  app.windowHeight = H;
  app.selectedStar = homeStar(g);
  app.selectedAgent = g.playerAgent;
  app.selectedElement = kIron;
  return app;
}

// Draws the row of action buttons; returns the top of the row.
int drawButtonRow(SDL_Renderer* r, const Game& g, const AppState& app) {
  std::vector<ActionButton> row;
  buildActionButtons(g, app, row);
  drawActionButtons(r, row, UI::MouseState{-1000, -1000, false});
  return row.empty() ? app.windowHeight : row.front().y;
}

// One window of the kind at the star, drawn alone; the brokerage on the
// page asked for. Returns the window's rectangle.
enum class Page { Deals, Picker, Shares };
// Opens the window of the kind at the star as the keys and buttons do, for a
// screen of W by H.
void openKind(UI::WindowState& st, UI::WindowKind kind, int star, int W, int H) {
  switch (kind) {
    case UI::WindowKind::System: UI::openSystemWindow(st, star, W, H); break;
    case UI::WindowKind::Trade: UI::openTradeWindow(st, star, W, H); break;
    case UI::WindowKind::Contracts: UI::openContractsWindow(st, star, W, H); break;
    case UI::WindowKind::Shipyard: UI::openShipyardWindow(st, star, W, H); break;
    case UI::WindowKind::Cargo: UI::openCargoWindow(st, star, W, H); break;
    case UI::WindowKind::ShipFit: UI::openShipFitWindow(st, star, W, H); break;
    case UI::WindowKind::Transactions: UI::openTransactionsWindow(st, W, H); break;
    case UI::WindowKind::Exchange: UI::openExchangeWindow(st, star, W, H); break;
    case UI::WindowKind::Colony: UI::openColonyWindow(st, star, W, H); break;
    case UI::WindowKind::Exotics: UI::openExoticsWindow(st, star, W, H); break;
  }
}
SDL_Rect drawOneWindow(SDL_Renderer* r, const Game& g, UI::WindowKind kind, int star, int W, int H,
                       Page page = Page::Deals, int scroll = 0) {
  UI::WindowState st;
  openKind(st, kind, star, W, H);
  st.windows.back().scroll = scroll;
  st.exchangePickerOpen = page == Page::Picker;
  st.exchangeSharesPage = page == Page::Shares;
  st.exchangeFilter = page == Page::Picker ? kIron : -1;
  UI::updateExchangeBoard(st, g);
  UI::drawWindows(r, g, W, H, selectionAt(g, star), st, UI::MouseState{});
  return st.windows.empty() ? SDL_Rect{} : st.windows.back().rect;
}

// The busy world with nowhere to go and a second hull of the player's
// docked beside the first (the hold window's longest bottom lines).
const Game& secondHullWorld() {
  static const Game world = [] {
    Game g = busyWorld();
    Agent& p = g.agents[static_cast<std::size_t>(g.playerAgent)];
    p.journeyTarget = -1;
    for (Agent& a : g.agents) {
      if (&a == &p) continue;
      a.playerSide = true;
      a.star = p.star;
      a.ship.inTransit = false;
      a.ship.name = "Long Haul Tanker";
      a.credits = 9876543.0;
      break;
    }
    return g;
  }();
  return world;
}

// The busy world with its lowest System window lines: the home colony
// building, its needs unmet (the starving line) and a threat heard of there,
// so the colony's queue line stands as low as the live view puts it.
const Game& queueWorld() {
  static const Game world = [] {
    Game g = busyWorld();
    const int home = homeStar(g);
    Colony* colony = nullptr;
    for (Colony& c : g.colonies)
      if (c.star == home) colony = &c;
    if (colony == nullptr) {
      g.colonies.emplace_back("Home Colony", 1000000, "HABITAT", home, g.cluster.stars[home].owner, 1.0);
      colony = &g.colonies.back();
    }
    colony->vault = 987654321.0;
    colony->queue.emplace_back("DEFENSE", 22493.0);
    colony->queue.back().progress = 0.41 * 22493.0;
    g.markets[static_cast<std::size_t>(home)].strain = 0.3;
    SignalMemoryRecord threat;
    threat.type = SignalType::CombatReport;
    threat.addresseeFaction = g.playerFaction;
    threat.subjectStar = home;
    threat.sentTime = g.time;
    threat.value = 40.0;
    g.signalMemory[static_cast<std::size_t>(home)].push_back(threat);
    return g;
  }();
  return world;
}

// The busy world after deliveries to the star of the longest name: the
// journal's longest lines (a paid delivery with its bonus and fuel
// allowance, a deposit taken and given back, a lost job) among short ones.
const Game& deliveryWorld() {
  static const Game world = [] {
    Game g = busyWorld();
    const int home = homeStar(g);
    int target = awayStar(g);
    for (int s = 0; s < g.starCount(); ++s)
      if (s != home && g.cluster.stars[static_cast<std::size_t>(s)].name.size() >
                           g.cluster.stars[static_cast<std::size_t>(target)].name.size())
        target = s;
    const std::string job = "#12345 COLONY SUPPLY 1234 Fe > " + g.cluster.stars[static_cast<std::size_t>(target)].name;
    g.pushJournal(JournalKind::Took, job + " DEPOSIT -1250 Cr", -1250.0, home);
    g.pushJournal(JournalKind::Balance, "", -250.4, home);
    g.pushJournal(JournalKind::Paid, job + " DEPOSIT BACK +1250 Cr", 1250.0, target);
    g.pushJournal(JournalKind::Paid, job + " EARLY +45% FUEL +1396 +2528 Cr", 2528.0, target);
    g.pushJournal(JournalKind::Expired, job + " EXPIRED -3 REP -99999 Cr DEPOSIT", 0.0, -1);
    return g;
  }();
  return world;
}

// The busy world late in a rich game: a wallet of trillions after thousands
// of trades, and the home star and its colony the player's own (the trade
// window's second header line, the colony window's own page).
const Game& richWorld() {
  static const Game world = [] {
    Game g = busyWorld();
    Agent& p = g.agents[static_cast<std::size_t>(g.playerAgent)];
    p.credits = 2.0e12;
    p.tradeCount = 12345;
    const int home = homeStar(g);
    g.cluster.stars[static_cast<std::size_t>(home)].owner = g.playerFaction;
    for (Colony& c : g.colonies)
      if (c.star == home) c.owner = g.playerFaction;
    return g;
  }();
  return world;
}

// The busy world with ship modules carried in the hold: the longest names,
// one of them twice.
const Game& moduleHoldWorld() {
  static const Game world = [] {
    Game g = busyWorld();
    Ship& ship = g.agents[static_cast<std::size_t>(g.playerAgent)].ship;
    ship.cargoCapacity = 1e6;
    std::vector<const ModuleDef*> defs;
    for (const ModuleDef& m : moduleDefs()) defs.push_back(&m);
    std::sort(defs.begin(), defs.end(), [](const ModuleDef* a, const ModuleDef* b) { return a->name.size() > b->name.size(); });
    for (std::size_t i = 0; i < defs.size() && i < 6; ++i) ship.cargo.emplace_back("Module: " + defs[i]->name, i == 0 ? 2.0 : 1.0);
    return g;
  }();
  return world;
}

// The busy world with many modules in the hold, longest names first, each
// stack of its own count: 30 stacks, and with `fitted` a hull whose slots
// (the most a hull has) are all taken.
Game manyModulesWorld(bool fitted) {
  Game g = busyWorld();
  Ship& ship = g.agents[static_cast<std::size_t>(g.playerAgent)].ship;
  ship.cargoCapacity = 1e6;
  std::vector<int> byLength;
  for (std::size_t m = 0; m < moduleDefs().size(); ++m) byLength.push_back(static_cast<int>(m));
  std::stable_sort(byLength.begin(), byLength.end(), [](int a, int b) {
    return moduleDefs()[static_cast<std::size_t>(a)].name.size() > moduleDefs()[static_cast<std::size_t>(b)].name.size();
  });
  for (int i = 0; i < 30; ++i)
    ship.cargo.emplace_back("Module: " + moduleDefs()[static_cast<std::size_t>(byLength[i % byLength.size()])].name,
                            1000.0 + i);
  if (fitted) {
    int slots = 0;
    for (const ShipClass& k : shipClasses()) slots = std::max(slots, k.moduleSlots);
    ship.moduleSlots = slots;
    ship.modules.clear();
    for (int i = 0; i < slots; ++i) ship.modules.push_back(byLength[static_cast<std::size_t>(i) % byLength.size()]);
  }
  return g;
}
const Game& carriedModulesWorld() {
  static const Game world = manyModulesWorld(false);
  return world;
}
const Game& fittedModulesWorld() {
  static const Game world = manyModulesWorld(true);
  return world;
}

// The hull class of the most hull points.
const ShipClass& toughestClass() {
  const ShipClass* best = &shipClasses().front();
  double most = 0.0;
  for (const ShipClass& k : shipClasses()) {
    Ship probe("probe", 0.0, 0.0, 0.0, 0.1, 0);
    shipApplyClass(probe, k);
    if (probe.maxHull > most) {
      best = &k;
      most = probe.maxHull;
    }
  }
  return *best;
}

// The busy world with the player flying the hull of the most hull points,
// its hold all but full and a wallet of the dearest hull's price: the
// largest figures of the ship panels, the hold and the shipyard (where every
// hull but the dearest costs nothing after the trade-in).
const Game& largestHullWorld() {
  static const Game world = [] {
    Game g = busyWorld();
    Agent& p = g.agents[static_cast<std::size_t>(g.playerAgent)];
    const ShipClass& k = toughestClass();
    p.ship.name = k.name;
    shipApplyClass(p.ship, k);
    p.ship.cargo = {Resource("Fe", 0.999 * p.ship.cargoCapacity / resourceUnitMassByIndex(kIron))};
    double dearest = 0.0;
    for (const ShipClass& c : shipClasses()) dearest = std::max(dearest, c.price);
    p.credits = dearest;
    g.licence().licenceCount = g.playerShipCount() + 1;
    return g;
  }();
  return world;
}

// The busy world with the player in the hull worth nothing in trade and a
// licence free: every hull change and every further hull at its full price,
// the dearest ones in the trillions.
const Game& dearestPricesWorld() {
  static const Game world = [] {
    Game g = busyWorld();
    Agent& p = g.agents[static_cast<std::size_t>(g.playerAgent)];
    const ShipClass* cheapest = &shipClasses().front();
    for (const ShipClass& k : shipClasses())
      if (k.price < cheapest->price) cheapest = &k;
    p.ship.name = cheapest->name;
    shipApplyClass(p.ship, *cheapest);
    g.licence().licenceCount = g.playerShipCount() + 1;
    return g;
  }();
  return world;
}

// The busy world with the player docked at a star with an exotic market,
// its reserves, the wallet and the cluster's price level at the top of what a
// file holds, the bays at their most and full.
const Game& exoticsAtTheTopWorld() {
  static const Game world = [] {
    Game g = busyWorld();
    int market = -1;
    for (int s = 0; s < g.starCount() && market < 0; ++s)
      if (exoticStarHasMarket(g.cluster.stars[static_cast<std::size_t>(s)])) market = s;
    EXPECT_GE(market, 0) << "no star of the busy world trades exotic matter";
    Agent& p = g.agents[static_cast<std::size_t>(g.playerAgent)];
    p.star = std::max(market, 0);
    p.credits = NUMBER_LIMIT;
    p.ship.containmentLevel = CONTAINMENT_MAX_LEVEL;
    p.ship.exoticHoldCapacity = CONTAINMENT_BAY_UNITS * CONTAINMENT_MAX_LEVEL;
    p.ship.antimatter = p.ship.neutronium = p.ship.condensate = p.ship.exoticHoldCapacity / 3.0;
    g.clusterLevel = NUMBER_LIMIT;
    ExoticStock reserve;
    reserve.star = p.star;
    reserve.time = g.time;
    for (double& units : reserve.stock) units = EXOTIC_STOCK_LIMIT;
    g.exoticStocks = {reserve};
    return g;
  }();
  return world;
}

// The shipyard's list scrolled so that its last hull rows, the dearest,
// stand at the top.
int dearestHullsScroll() { return static_cast<int>(shipClasses().size()) - 4; }

void drawAdvisor(SDL_Renderer* r, const Game& g, int slide, int W, int H) {
  UI::WindowState st;
  st.visualNovel.visible = true;
  st.visualNovel.slide = slide;
  st.visualNovel.fullText = UI::tutorialLine(g, slide);
  st.visualNovel.shownText = st.visualNovel.fullText;
  st.visualNovel.cueHighlight = 1;
  std::mt19937 glitches(7);
  UI::drawVisualNovel(r, st, W, H, H, nullptr, 0, glitches);
}

// The local-flight HUD at the player's star, a craft targeted and an alert
// up, with its button row; prompts only when asked.
void drawLocal(SDL_Renderer* r, const Game& g, int W, int H, bool prompts) {
  AppState app = appFor(g, W, H);
  LocalScene& s = app.local;
  buildLocalScene(g, homeStar(g), s);
  s.active = true;
  s.time = 49.5;
  s.alert = "CONVOY RAID";
  s.alertTimer = 2.0;
  if (!s.craft.empty()) s.targetCraft = 0;
  if (prompts) {
    s.dockableBody = s.bodies.empty() ? -1 : 0;
    s.minableRock = s.rocks.empty() ? -1 : 0;
  }
  const double f[3] = {s.forward[0], s.forward[1], s.forward[2]};
  const double u[3] = {s.up[0], s.up[1], s.up[2]};
  const View3D view{s.position[0], s.position[1], s.position[2], 0.0, 0.0, 4.2, true, 800.0, 0.5};
  localDrawHud(r, g, s, view, shipCameraBasis(f, u), W, H);
  drawButtonRow(r, g, app);
}

struct Screen {
  std::string name;
  std::function<void(SDL_Renderer*, const Game&, int W, int H)> draw;
  bool titled = false;  // a card of titled groups: the titles' spacing is checked too
  // A window screen: draws the window and returns its rectangle; the map's
  // button row is then drawn over it, as the map draws it.
  std::function<SDL_Rect(SDL_Renderer*, const Game&, int W, int H)> window = nullptr;
};

std::vector<Screen> screens() {
  using K = UI::WindowKind;
  std::vector<Screen> list = {
      {"map_home",
       [](SDL_Renderer* r, const Game& g, int W, int H) {
         UI::resetFactionSummaryCache();
         UI::drawHud(r, g, W, H, selectionAt(g, homeStar(g)));
         drawButtonRow(r, g, appFor(g, W, H));
       }},
      {"map_away",
       [](SDL_Renderer* r, const Game& g, int W, int H) {
         UI::resetFactionSummaryCache();
         UI::drawHud(r, g, W, H, selectionAt(g, awayStar(g)));
       }},
      {"controls", [](SDL_Renderer* r, const Game&, int W, int H) { UI::drawControlsCard(r, W, H); }, true},
      {"advisor_long", [](SDL_Renderer* r, const Game& g, int W, int H) { drawAdvisor(r, g, 27, W, H); }},
      {"advisor_report", [](SDL_Renderer* r, const Game& g, int W, int H) { drawAdvisor(r, g, 100, W, H); }},
      {"local", [](SDL_Renderer* r, const Game& g, int W, int H) { drawLocal(r, g, W, H, false); }},
      {"busy_saving",
       [](SDL_Renderer* r, const Game& g, int W, int H) { drawBusyFrame(r, g, appFor(g, W, H), UI::MouseState{}, 0, "saving..."); }},
      {"busy_loading",
       [](SDL_Renderer* r, const Game& g, int W, int H) { drawBusyFrame(r, g, appFor(g, W, H), UI::MouseState{}, 0, "loading..."); }},
      {"brokerage_picker", nullptr, false,
       [](SDL_Renderer* r, const Game& g, int W, int H) {
         return drawOneWindow(r, g, K::Exchange, homeStar(g), W, H, Page::Picker);
       }},
      {"brokerage_shares", nullptr, false,
       [](SDL_Renderer* r, const Game& g, int W, int H) {
         return drawOneWindow(r, g, K::Exchange, homeStar(g), W, H, Page::Shares);
       }},
      {"cargo_second_hull", nullptr, false,
       [](SDL_Renderer* r, const Game&, int W, int H) {
         const Game& g = secondHullWorld();
         return drawOneWindow(r, g, K::Cargo, homeStar(g), W, H);
       }},
      {"system_queue", nullptr, false,
       [](SDL_Renderer* r, const Game&, int W, int H) {
         const Game& g = queueWorld();
         EXPECT_GT(g.factionKnownThreatCount(g.playerFaction, homeStar(g)), 0) << "the threat line is drawn";
         return drawOneWindow(r, g, K::System, homeStar(g), W, H);
       }},
      {"log_delivery", nullptr, false,
       [](SDL_Renderer* r, const Game&, int W, int H) {
         return drawOneWindow(r, deliveryWorld(), K::Transactions, -1, W, H);
       }},
      {"cargo_modules", nullptr, false,
       [](SDL_Renderer* r, const Game&, int W, int H) {
         const Game& g = moduleHoldWorld();
         return drawOneWindow(r, g, K::Cargo, homeStar(g), W, H);
       }},
      {"shipfit_many_carried", nullptr, false,
       [](SDL_Renderer* r, const Game&, int W, int H) {
         const Game& g = carriedModulesWorld();
         return drawOneWindow(r, g, K::ShipFit, homeStar(g), W, H);
       }},
      {"shipfit_many_carried_end", nullptr, false,
       [](SDL_Renderer* r, const Game&, int W, int H) {
         const Game& g = carriedModulesWorld();
         return drawOneWindow(r, g, K::ShipFit, homeStar(g), W, H, Page::Deals, 1000);
       }},
      {"shipfit_all_slots_fitted", nullptr, false,
       [](SDL_Renderer* r, const Game&, int W, int H) {
         const Game& g = fittedModulesWorld();
         return drawOneWindow(r, g, K::ShipFit, homeStar(g), W, H);
       }},
      {"shipfit_all_slots_fitted_middle", nullptr, false,
       [](SDL_Renderer* r, const Game&, int W, int H) {
         const Game& g = fittedModulesWorld();
         return drawOneWindow(r, g, K::ShipFit, homeStar(g), W, H, Page::Deals, 12);
       }},
      {"map_rich",
       [](SDL_Renderer* r, const Game&, int W, int H) {
         const Game& g = richWorld();
         UI::resetFactionSummaryCache();
         UI::drawHud(r, g, W, H, selectionAt(g, homeStar(g)));
         drawButtonRow(r, g, appFor(g, W, H));
       }},
      {"trade_own_colony", nullptr, false,
       [](SDL_Renderer* r, const Game&, int W, int H) {
         const Game& g = richWorld();
         EXPECT_TRUE(g.playerOwnsStar(homeStar(g)));
         return drawOneWindow(r, g, K::Trade, homeStar(g), W, H);
       }},
      {"map_largest_hull",
       [](SDL_Renderer* r, const Game&, int W, int H) {
         const Game& g = largestHullWorld();
         UI::resetFactionSummaryCache();
         UI::drawHud(r, g, W, H, selectionAt(g, homeStar(g)));
         drawButtonRow(r, g, appFor(g, W, H));
       }},
      {"local_largest_hull",
       [](SDL_Renderer* r, const Game&, int W, int H) { drawLocal(r, largestHullWorld(), W, H, false); }},
      {"cargo_largest_hull", nullptr, false,
       [](SDL_Renderer* r, const Game&, int W, int H) {
         const Game& g = largestHullWorld();
         return drawOneWindow(r, g, K::Cargo, homeStar(g), W, H);
       }},
      {"shipfit_largest_hull", nullptr, false,
       [](SDL_Renderer* r, const Game&, int W, int H) {
         const Game& g = largestHullWorld();
         return drawOneWindow(r, g, K::ShipFit, homeStar(g), W, H);
       }},
      {"exotics_largest_hull", nullptr, false,
       [](SDL_Renderer* r, const Game&, int W, int H) {
         const Game& g = largestHullWorld();
         return drawOneWindow(r, g, K::Exotics, homeStar(g), W, H);
       }},
      {"exotics_at_the_top", nullptr, false,
       [](SDL_Renderer* r, const Game&, int W, int H) {
         const Game& g = exoticsAtTheTopWorld();
         return drawOneWindow(r, g, K::Exotics, homeStar(g), W, H);
       }},
      {"shipyard_largest_hull", nullptr, false,
       [](SDL_Renderer* r, const Game&, int W, int H) {
         const Game& g = largestHullWorld();
         return drawOneWindow(r, g, K::Shipyard, homeStar(g), W, H, Page::Deals, dearestHullsScroll());
       }},
      {"shipyard_dearest_prices", nullptr, false,
       [](SDL_Renderer* r, const Game&, int W, int H) {
         const Game& g = dearestPricesWorld();
         return drawOneWindow(r, g, K::Shipyard, homeStar(g), W, H, Page::Deals, dearestHullsScroll());
       }},
      {"colony_own", nullptr, false,
       [](SDL_Renderer* r, const Game&, int W, int H) {
         const Game& g = richWorld();
         return drawOneWindow(r, g, K::Colony, homeStar(g), W, H);
       }},
  };
  const struct {
    K kind;
    const char* name;
  } kinds[] = {{K::System, "system"},   {K::Trade, "trade"},   {K::Contracts, "contracts"},
               {K::Shipyard, "shipyard"}, {K::Cargo, "cargo"},   {K::ShipFit, "shipfit"},
               {K::Transactions, "log"},  {K::Exchange, "brokerage"}, {K::Colony, "colony"},
               {K::Exotics, "exotics"}};
  for (const auto& k : kinds)
    for (bool home : {true, false}) {
      const K kind = k.kind;
      list.push_back({std::string(k.name) + (home ? "_home" : "_away"), nullptr, false,
                      [kind, home](SDL_Renderer* r, const Game& g, int W, int H) {
                        return drawOneWindow(r, g, kind, home ? homeStar(g) : awayStar(g), W, H);
                      }});
    }
  return list;
}

// Draws the screen in both languages at each size and reports every fault.
void expectScreenFits(const Screen& screen, const std::vector<std::pair<int, int>>& sizes) {
  const Game& g = busyWorld();
  for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    const char* tag = lang == I18N::Lang::Russian ? "ru" : "en";
    for (auto [W, H] : sizes) {
      testing_text::Canvas canvas(W, H);
      UI::DrawRecording recording;
      std::vector<std::string> faults;
      if (screen.window) {
        const SDL_Rect frame = screen.window(canvas.r(), g, W, H);
        const std::vector<UI::DrawnItem> windowItems = recording.items();
        const int rowTop = drawButtonRow(canvas.r(), g, appFor(g, W, H));
        faults = screenfit::underRowFaults(windowItems, frame, rowTop);
        for (const std::string& f : screenfit::outsideFrameFaults(windowItems, frame)) faults.push_back(f);
      } else {
        screen.draw(canvas.r(), g, W, H);
      }
      framechecks::savePng(canvas, "fit_" + screen.name + "_" + tag + "_" + std::to_string(W) + ".png");
      for (const std::string& f : screenfit::fitFaults(recording.items(), W, H)) faults.push_back(f);
      for (const std::string& f : screenfit::labelRoomFaults(recording.items())) faults.push_back(f);
      if (screen.titled)
        for (const std::string& f : screenfit::titleSpacingFaults(recording.items(), UI::P::accent)) faults.push_back(f);
      std::string list;
      for (const std::string& fault : faults) list += "\n  " + fault;
      EXPECT_TRUE(faults.empty()) << screen.name << " " << tag << " " << W << "x" << H << ": " << faults.size()
                                  << " faults" << list;
    }
  }
  I18N::setLang(I18N::Lang::English);
}

}  // namespace fitscreens

TEST(ScreenFit, EveryScreenInBothLanguagesAtBothSizes) {
  for (const fitscreens::Screen& s : fitscreens::screens())
    fitscreens::expectScreenFits(s, {{1200, 900}, {800, 600}});
}

// The same at the other common sizes, one size a test.
class ScreenFitAtSize : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ScreenFitAtSize, EveryScreenInBothLanguages) {
  for (const fitscreens::Screen& s : fitscreens::screens()) fitscreens::expectScreenFits(s, {GetParam()});
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenFitAtSize, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// The docking and mining prompts of local flight stand clear of the flight
// panel and the radar at every size.
TEST(ScreenFit, LocalFlightPromptsClearThePanels) {
  fitscreens::expectScreenFits({"local_prompts",
                                [](SDL_Renderer* r, const Game& g, int W, int H) {
                                  fitscreens::drawLocal(r, g, W, H, true);
                                }},
                               {{1200, 900}, {800, 600}, {1024, 768}, {1920, 1080}});
}

// The line of a save or a load stands in the middle of the frame, in its
// own box, in either language.
TEST(ScreenFit, TheBusyLineShowsInTheMiddleOfTheFrame) {
  const Game& g = fitscreens::busyWorld();
  for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    for (const char* text : {"saving...", "loading..."}) {
      SCOPED_TRACE(text);
      testing_text::Canvas canvas(1200, 900);
      drawBusyFrame(canvas.r(), g, fitscreens::appFor(g, 1200, 900), UI::MouseState{}, 0, text);
      const int tw = UI::textWidth(text, 2);
      const int bx = (1200 - (tw + 40)) / 2, by = (900 - (14 + 28)) / 2;
      EXPECT_TRUE(framechecks::showsText(canvas, bx + 20, by + 14, text, UI::P::accent, 2));
    }
  }
  I18N::setLang(I18N::Lang::English);
}

namespace fitscreens {

// The faults of a shipyard list as drawn: a text of a row that comes within
// a glyph's width (5 pixels) of one of the row's buttons, or that had to be
// cut ("~") to keep clear of them, and a price on a button that lost the end
// of its figure or its unit (every price on a button ends in " CR"). A row's
// band runs from its buttons' top to the next row's, so its third line
// belongs to it too.
std::vector<std::string> shipyardRowFaults(const std::vector<UI::DrawnItem>& items, const SDL_Rect& frame) {
  constexpr int kRowPitch = 42, kButtonH = 24, kGlyphW = 5;
  std::vector<SDL_Rect> buttons;
  for (const UI::DrawnItem& d : items)
    if (d.kind == UI::DrawnItem::Outline && d.rect.h == kButtonH && d.rect.x > frame.x &&
        d.rect.x + d.rect.w <= frame.x + frame.w)
      buttons.push_back(d.rect);
  std::vector<std::string> faults;
  if (buttons.empty()) faults.push_back("no row buttons drawn");
  for (const UI::DrawnItem& t : items) {
    if (t.kind != UI::DrawnItem::Text) continue;
    const screenfit::LitBox box = screenfit::litBoxOf(t);
    if (box.empty()) continue;
    if (t.text.find('~') != std::string::npos) faults.push_back(screenfit::describe(t) + " is cut");
    static const std::regex wholePrice(".*[0-9] ?[KMBT]? CR");
    for (const SDL_Rect& b : buttons) {
      const bool label = box.x0 > b.x && box.x1 < b.x + b.w - 1 && box.y0 > b.y && box.y1 < b.y + b.h - 1;
      if (label && t.text.find_first_of("0123456789") != std::string::npos && !std::regex_match(t.text, wholePrice))
        faults.push_back(screenfit::describe(t) + " loses the end of its price in " +
                         screenfit::describeRect("a button", b));
    }
    for (const SDL_Rect& b : buttons) {
      const bool inRow = box.y1 >= b.y && box.y0 < b.y + kRowPitch;
      if (!inRow || box.x0 >= b.x) continue;  // another row, or the button's own label
      if (box.x1 >= b.x - kGlyphW)
        faults.push_back(screenfit::describe(t) + " ends " + std::to_string(b.x - 1 - box.x1) +
                         " px short of " + screenfit::describeRect("a button", b));
    }
  }
  return faults;
}

}  // namespace fitscreens

// Every row of the shipyard, each hull class and each module, scrolled into
// view in turn, in both languages at the four sizes, flying the starting
// hull, the hull of the most hull points (every cheaper hull then costs
// nothing, and its rows compare far smaller figures) and the one worth
// nothing in trade with a licence free (every hull at its full price, on
// both buttons): the texts of a row end clear of its buttons without being
// cut, every price keeps its unit, and the screen's checks hold.
TEST(ScreenFit, ShipyardRowsStayClearOfTheirButtons) {
  const int rows = static_cast<int>(shipClasses().size() + 1 + moduleDefs().size());
  const std::pair<const char*, const Game*> worlds[] = {{"busy", &fitscreens::busyWorld()},
                                                         {"largest_hull", &fitscreens::largestHullWorld()},
                                                         {"dearest", &fitscreens::dearestPricesWorld()}};
  for (const auto& [name, world] : worlds) {
    const Game& g = *world;
    const int home = fitscreens::homeStar(g);
    for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
      I18N::setLang(lang);
      const char* tag = lang == I18N::Lang::Russian ? "ru" : "en";
      for (auto [W, H] : {std::pair{800, 600}, std::pair{1024, 768}, std::pair{1200, 900}, std::pair{1920, 1080}}) {
        UI::WindowState st;
        UI::openShipyardWindow(st, home, W, H);
        ASSERT_EQ(st.windows.size(), 1u);
        const int visible = UI::shipyardMaxRows(st.windows.back());
        for (int first = 0;; first += visible) {
          st.windows.back().scroll = std::min(first, std::max(rows - visible, 0));
          testing_text::Canvas canvas(W, H);
          UI::DrawRecording recording;
          UI::drawWindows(canvas.r(), g, W, H, fitscreens::selectionAt(g, home), st, UI::MouseState{});
          framechecks::savePng(canvas, "fit_shipyard_rows_" + std::string(name) + "_" + tag + "_" + std::to_string(W) +
                                           "_" + std::to_string(st.windows.back().scroll) + ".png");
          std::vector<std::string> faults = fitscreens::shipyardRowFaults(recording.items(), st.windows.back().rect);
          for (const std::string& f : screenfit::fitFaults(recording.items(), W, H)) faults.push_back(f);
          for (const std::string& f : screenfit::labelRoomFaults(recording.items())) faults.push_back(f);
          std::string list;
          for (const std::string& f : faults) list += "\n  " + f;
          EXPECT_TRUE(faults.empty()) << name << " " << tag << " " << W << "x" << H << " from row "
                                      << st.windows.back().scroll << ": " << faults.size() << " faults" << list;
          if (first + visible >= rows) break;
        }
      }
    }
  }
  I18N::setLang(I18N::Lang::English);
}

// Every element's detail block in the trade window docked at the star (its
// widest look: prices, stock and market shares) fits the side panel in
// both languages at the four sizes: a row too wide for the panel (a long
// function name with its fitness and share, a large figure) goes on below,
// indented, rather than across the window's edge or under the button row.
// The narrowest panel is the 800x600 window's, which the sanitizer builds
// keep to.
TEST(ScreenFit, TheTradeDetailFitsForEveryElement) {
  const Game& g = fitscreens::busyWorld();
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  const std::vector<std::pair<int, int>> sizes = {{800, 600}};
#else
  const std::vector<std::pair<int, int>> sizes = {{800, 600}, {1024, 768}, {1200, 900}, {1920, 1080}};
#endif
  for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    const char* tag = lang == I18N::Lang::Russian ? "ru" : "en";
    for (auto [W, H] : sizes) {
      std::vector<ActionButton> row;
      buildActionButtons(g, fitscreens::appFor(g, W, H), row);
      ASSERT_FALSE(row.empty());
      testing_text::Canvas canvas(W, H);
      {
        const int star = fitscreens::homeStar(g);
        UI::WindowState st;
        UI::openTradeWindow(st, star, W, H);
        for (int e = 0; e < static_cast<int>(elementCount()); ++e) {
          canvas.clear();
          UI::DrawRecording recording;
          UI::HudSelection sel = fitscreens::selectionAt(g, star);
          sel.element = e;
          UI::drawWindows(canvas.r(), g, W, H, sel, st, UI::MouseState{});
          std::vector<std::string> faults =
              screenfit::underRowFaults(recording.items(), st.windows.back().rect, row.front().y);
          for (const std::string& f : screenfit::fitFaults(recording.items(), W, H)) faults.push_back(f);
          for (const std::string& f : faults)
            ADD_FAILURE() << tag << " " << W << "x" << H << ", " << elementDefinitions()[static_cast<std::size_t>(e)].name
                          << ": " << f;
          if (e == 30)
            framechecks::savePng(canvas, std::string("fit_trade_gallium_") + tag + "_" + std::to_string(W) + ".png");
        }
      }
    }
  }
  I18N::setLang(I18N::Lang::English);
}

namespace fitscreens {

// One window of every kind at the player's star, the shipyard first as the
// U key opens it, then a second System window a cascade step further on.
void openEveryKind(const Game& g, UI::WindowState& st, int W, int H) {
  using K = UI::WindowKind;
  for (K kind : {K::Shipyard, K::Colony, K::System, K::Trade, K::Cargo, K::ShipFit, K::Contracts, K::Exchange,
                 K::Exotics, K::Transactions})
    openKind(st, kind, homeStar(g), W, H);
  UI::openSystemWindow(st, awayStar(g), W, H);
}

SDL_Event resized(int w, int h) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = w;
  e.window.data2 = h;
  return e;
}

std::string rectText(const SDL_Rect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

}  // namespace fitscreens

// With a window of every kind open, the game window is made larger or
// smaller: every open window then stands where opening it on the new screen
// puts it (its kind's size, its cascade step), inside the view with the
// opening margins, its texts fitting in either language, and the row of
// action buttons lies inside the view. A size report that changes nothing
// leaves a dragged window where the player put it.
TEST(ScreenFit, AResizeMovesEveryOpenWindowBackIntoTheView) {
  Game g = fitscreens::busyWorld();
  struct Resize {
    int fromW, fromH, toW, toH;
  };
  const Resize resizes[] = {{1200, 900, 800, 600},  {1920, 1080, 800, 600}, {1920, 1080, 1024, 768},
                            {800, 600, 1920, 1080}, {1024, 768, 1200, 900}};
  for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    const char* tag = lang == I18N::Lang::Russian ? "ru" : "en";
    for (const Resize& rs : resizes) {
      const int W = rs.toW, H = rs.toH;
      SCOPED_TRACE(std::string(tag) + " " + std::to_string(rs.fromW) + "x" + std::to_string(rs.fromH) + " to " +
                   std::to_string(W) + "x" + std::to_string(H));
      AppState app = fitscreens::appFor(g, rs.fromW, rs.fromH);
      app.windows.visualNovel.visible = false;
      fitscreens::openEveryKind(g, app.windows, rs.fromW, rs.fromH);
      handleEvent(g, app, fitscreens::resized(W, H), UI::MouseState{});
      ASSERT_EQ(app.windowWidth, W);
      ASSERT_EQ(app.windowHeight, H);
      UI::WindowState opened;
      fitscreens::openEveryKind(g, opened, W, H);
      ASSERT_EQ(app.windows.windows.size(), opened.windows.size());
      std::vector<ActionButton> row;
      buildActionButtons(g, app, row);
      testing_text::Canvas canvas(W, H);
      for (std::size_t i = 0; i < opened.windows.size(); ++i) {
        const UI::Window& win = app.windows.windows[i];
        const SDL_Rect& r = win.rect;
        EXPECT_EQ(fitscreens::rectText(r), fitscreens::rectText(opened.windows[i].rect)) << "window " << i;
        EXPECT_TRUE(r.x >= 8 && r.y >= 8 && r.x + r.w <= W - 8 && r.y + r.h <= H - UI::WINDOW_FOOT_ROOM)
            << "window " << i << " at " << fitscreens::rectText(r);
        // Its texts fit, drawn alone where it now stands.
        canvas.clear();
        UI::DrawRecording recording;
        UI::WindowState alone;
        alone.windows = {win};
        UI::drawWindows(canvas.r(), g, W, H, fitscreens::selectionAt(g, fitscreens::homeStar(g)), alone,
                        UI::MouseState{});
        std::vector<std::string> faults = screenfit::underRowFaults(recording.items(), r, row.front().y);
        for (const std::string& f : screenfit::fitFaults(recording.items(), W, H)) faults.push_back(f);
        std::string list;
        for (const std::string& f : faults) list += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << "window " << i << ": " << faults.size() << " faults" << list;
      }
      for (const ActionButton& b : row)
        EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= W && b.y + b.h <= H) << b.label << " at " << b.x;
      canvas.clear();
      drawFrame(canvas.r(), g, app, UI::MouseState{-1000, -1000, false}, 0);
      framechecks::savePng(canvas, "resize_" + std::to_string(rs.fromW) + "_to_" + std::to_string(W) + "_" + tag +
                                       ".png");
    }
  }
  I18N::setLang(I18N::Lang::English);

  // The platform may report the size it already has: a dragged window stays.
  AppState app = fitscreens::appFor(g, 1200, 900);
  UI::openColonyWindow(app.windows, fitscreens::homeStar(g), 1200, 900);
  app.windows.windows.back().rect.x = 17;
  app.windows.windows.back().rect.y = 23;
  handleEvent(g, app, fitscreens::resized(1200, 900), UI::MouseState{});
  EXPECT_EQ(app.windows.windows.back().rect.x, 17);
  EXPECT_EQ(app.windows.windows.back().rect.y, 23);
}

// The rows of action buttons lie inside the view from the smallest window
// the game allows up, in both languages, with their widest labels (braking,
// the player's own system, paused or running, speed 10; mining or not, the
// map overlay or the 3D view).
TEST(ScreenFit, TheButtonRowsLieInsideTheViewFromTheSmallestWindowUp) {
  Game g = fitscreens::busyWorld();
  const int home = fitscreens::homeStar(g);
  Agent& player = g.agents[static_cast<std::size_t>(g.playerAgent)];
  const std::pair<int, int> sizes[] = {{MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT}, {1024, 768}, {1920, 1080}};
  for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    for (auto [W, H] : sizes) {
      testing_text::Canvas canvas(W, H);
      for (int state = 0; state < 16; ++state) {
        const bool braking = state & 1, owned = state & 2, paused = state & 4, fast = state & 8;
        player.ship.inTransit = braking;
        player.ship.destination = braking ? -2 : player.ship.destination;
        g.cluster.stars[static_cast<std::size_t>(home)].owner = owned ? g.playerFaction : 0;
        AppState app = fitscreens::appFor(g, W, H);
        app.paused = paused;
        app.simSpeed = fast ? 10.0 : 1.0;
        if (state < 4) {  // the local row's four looks
          buildLocalScene(g, home, app.local);
          app.local.active = true;
          app.local.miningRock = (state & 1) && !app.local.rocks.empty() ? 0 : -1;
          app.localMapOverlay = state & 2;
        }
        const std::string where = std::string(lang == I18N::Lang::Russian ? "ru " : "en ") + std::to_string(W) +
                                  "x" + std::to_string(H) + " state " + std::to_string(state);
        std::vector<ActionButton> row;
        buildActionButtons(g, app, row);
        ASSERT_FALSE(row.empty());
        for (const ActionButton& b : row)
          EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= W && b.y + b.h <= H)
              << where << ": " << b.label << " at " << b.x << " width " << b.w;
        // Drawn, the labels keep room in their buttons and no two touch.
        canvas.clear();
        UI::DrawRecording recording;
        drawActionButtons(canvas.r(), row, UI::MouseState{-1000, -1000, false});
        std::vector<std::string> faults = screenfit::fitFaults(recording.items(), W, H);
        for (const std::string& f : screenfit::labelRoomFaults(recording.items())) faults.push_back(f);
        for (const std::string& f : faults) ADD_FAILURE() << where << ": " << f;
        if (W == MIN_WINDOW_WIDTH && state % 4 == 1)
          framechecks::savePng(canvas, std::string("row_") + (lang == I18N::Lang::Russian ? "ru_" : "en_") +
                                           std::to_string(state) + ".png");
      }
    }
  }
  I18N::setLang(I18N::Lang::English);
}

// The advisor's portrait stands clear of the row of action buttons at every
// window size from the smallest the game allows up, in both languages, as
// the map's frame draws them (the row first, the advisor over it): across a
// few frames of glitches no pixel of the portrait lies on the row or below
// its top, while the portrait does show just above it.
TEST(ScreenFit, TheAdvisorPortraitStandsClearOfTheButtonRow) {
  const Game& g = fitscreens::busyWorld();
  constexpr SDL_Color kPortrait{250, 3, 250, 255};
  const std::pair<int, int> sizes[] = {{MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT}, {1024, 768}, {1200, 900},
                                       {1366, 768}, {1920, 1080}, {2560, 1440}};
  for (I18N::Lang lang : {I18N::Lang::English, I18N::Lang::Russian}) {
    I18N::setLang(lang);
    const char* tag = lang == I18N::Lang::Russian ? "ru" : "en";
    for (auto [W, H] : sizes) {
      SCOPED_TRACE(std::string(tag) + " " + std::to_string(W) + "x" + std::to_string(H));
      AppState app = fitscreens::appFor(g, W, H);
      UI::VisualNovelState& vn = app.windows.visualNovel;
      vn.visible = true;
      vn.slide = 0;
      vn.fullText = vn.shownText = UI::tutorialLine(g, 0);
      std::vector<ActionButton> row;
      buildActionButtons(g, app, row);
      ASSERT_FALSE(row.empty());
      const int top = actionRowTop(row, H);
      testing_text::Canvas canvas(W, H);
      SDL_Surface* solid = SDL_CreateRGBSurfaceWithFormat(0, 420, 640, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_FillRect(solid, nullptr, SDL_MapRGBA(solid->format, kPortrait.r, kPortrait.g, kPortrait.b, 255));
      SDL_Texture* portrait = SDL_CreateTextureFromSurface(canvas.r(), solid);
      SDL_FreeSurface(solid);
      for (std::uint32_t ticks : {0u, 750u, 1500u, 2250u}) {
        canvas.clear();
        drawFrame(canvas.r(), g, app, UI::MouseState{-1000, -1000, false}, ticks, portrait);
        int onRow = 0, above = 0;
        for (int y = std::max(top - 12, 0); y < H; ++y)
          for (int x = 0; x < W; ++x)
            if (canvas.at(x, y) == testing_text::rgba(kPortrait)) ++(y >= top ? onRow : above);
        EXPECT_EQ(onRow, 0) << "portrait pixels at or below the row's top " << top << ", frame " << ticks;
        EXPECT_GT(above, 0) << "no portrait just above the row, frame " << ticks;
        if (ticks == 0)
          framechecks::savePng(canvas, std::string("advisor_row_") + tag + "_" + std::to_string(W) + ".png");
      }
      SDL_DestroyTexture(portrait);
    }
  }
  I18N::setLang(I18N::Lang::English);
}
