// Market events: spawning and its draws, the spawning clock and its cap,
// expiry and its news, and the shocks the running events give their markets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "activities/spaceevents.h"
#include "game/game.h"
#include "tests/activities/activity_world.h"
#include "world/element.h"

namespace {

using activityworld::smallWorld;

// Builds a test event by hand. It defaults to the span 0 to 10 and to `announced` true, so a
// hand-made event raises no arrival news unless a test passes false.
MarketEvent eventAt(int market, MarketEventType type, double magnitude, std::vector<int> elements, double start = 0.0,
                    double end = 10.0, bool announced = true) {
  MarketEvent e;
  e.market = market;
  e.type = static_cast<int>(type);
  e.start = start;
  e.end = end;
  e.magnitude = magnitude;
  e.announced = announced;
  e.elements = std::move(elements);
  return e;
}

// Counts only the events running at `g.time`, not every entry kept in `marketEvents`; the
// huge-step test checks this count against the cap of six.
int activeCount(const Game& g) {
  return static_cast<int>(std::count_if(g.marketEvents.begin(), g.marketEvents.end(),
                                        [&g](const MarketEvent& e) { return marketEventActive(e, g.time); }));
}

// What the spawning draws mean, replayed from a copy of the generator in the
// documented order: market tries, type, span, magnitude, count, elements.
MarketEvent replaySpawn(const Game& g, std::mt19937& engine) {
  // A spawn with the first market draw accepted. In these worlds the first tried market always has
  // people and prices, so no retries need replaying.
  MarketEvent e;
  e.market = randomer(engine, static_cast<int>(g.markets.size()) - 1);  // every star here qualifies
  e.type = randomer(engine, 5);
  // `randomer(engine, n)` yields 0 to n inclusive, so spans are whole numbers from 6 to 18 years,
  // counted from the current time.
  e.end = g.time + 6.0 + randomer(engine, 12);
  const bool crash = e.type == 3 || e.type == 5;
  // Magnitude is 2 plus a hundredth step of the width. For example, a draw of 50 gives 2 + 0.5 *
  // 1.5 = 2.75 for a crash and 2 + 0.5 * 3 = 3.5 otherwise, so crashes stay within 2 to 3.5 and
  // surges within 2 to 5.
  e.magnitude = 2.0 + randomer(engine, 100) / 100.0 * (crash ? 1.5 : 3.0);
  // A Plague asks for 3 to 5 elements; every other type asks for 2 to 5.
  const int count = e.type == 5 ? 3 + randomer(engine, 2) : 2 + randomer(engine, 3);
  std::vector<int> pool;
  const auto& defs = elementDefinitions();
  for (int i = 0; i < static_cast<int>(defs.size()); ++i) {
    const ElementDefinition& d = defs[i];
    // Type 0 takes good conductors or catalysts, type 1 structural or fissile elements, and type 2
    // elements with atomic number 8 or less. The filter runs even for types 3 to 5 and keeps the
    // draw count unchanged.
    if ((e.type == 0 && (d.conductorFitness > 0.4 || d.catalystFitness > 0.4)) ||
        (e.type == 1 && (d.structuralFitness > 0.4 || d.fissionFitness > 0.25)) ||
        (e.type == 2 && d.atomicNumber <= 8)) {
      pool.push_back(i);
    }
  }
  // Gluts and strikes use the star's own rich list as it stands, so a listed duplicate doubles
  // that element's chance.
  if (e.type == 3 || e.type == 4) pool = g.cluster.stars[e.market].richElements;
  for (int i = 0; i < count; ++i) {
    // An empty pool falls back to a uniform pick over every element definition. This covers a star
    // with no rich elements.
    const int el = pool.empty() ? randomer(engine, static_cast<int>(defs.size()) - 1)
                                : pool[randomer(engine, static_cast<int>(pool.size()) - 1)];
    // A repeated pick is dropped, not redrawn, so the list can be shorter than `count` while each
    // draw is still spent.
    if (std::find(e.elements.begin(), e.elements.end(), el) == e.elements.end()) e.elements.push_back(el);
  }
  return e;
}

}  // namespace

// Types 3 and 5 are the crash types. Out-of-range types, high or negative, take the generic name
// and count as surges.
TEST(MarketEvents, NamesAndDirections) {
  struct Case {
    int type;
    const char* name;
    bool crash;
  };
  for (const Case c : {Case{0, "TechBoom", false}, Case{1, "WarDemand", false}, Case{2, "Famine", false},
                       Case{3, "ProductionGlut", true}, Case{4, "ResourceStrike", false}, Case{5, "Plague", true},
                       Case{6, "MarketEvent", false}, Case{-1, "MarketEvent", false}}) {
    EXPECT_STREQ(marketEventNewsName(c.type), c.name) << c.type;
    EXPECT_EQ(marketEventIsCrash(c.type), c.crash) << c.type;
  }
}

// A surge multiplies by its magnitude and a crash divides by it, with 0.2 as the floor: 1 / 5.01 ≈
// 0.1996 becomes 0.2. Zero, negative, NaN or infinite magnitudes give the neutral 1.0.
TEST(MarketEvents, ShockFactors) {
  struct Case {
    MarketEventType type;
    double magnitude;
    double factor;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const Case c : {Case{MarketEventType::Plague, 2.0, 0.5}, Case{MarketEventType::ProductionGlut, 3.5, 1 / 3.5},
                       Case{MarketEventType::Plague, 5.01, 0.2}, Case{MarketEventType::Plague, 40.0, 0.2},
                       Case{MarketEventType::Plague, 0.0, 1.0}, Case{MarketEventType::Plague, -2.0, 1.0},
                       Case{MarketEventType::Famine, 3.0, 3.0}, Case{MarketEventType::Famine, 0.0, 1.0},
                       Case{MarketEventType::TechBoom, nan, 1.0}, Case{MarketEventType::WarDemand, inf, 1.0}}) {
    EXPECT_DOUBLE_EQ(marketEventShockFactor(eventAt(0, c.type, c.magnitude, {})), c.factor)
        << static_cast<int>(c.type) << " " << c.magnitude;
  }
}

// Sixty seeds check every drawn field against the replay. The final engine comparison proves the
// spawn consumed exactly as many draws as the replay.
TEST(MarketEvents, SpawningDrawsInTheDocumentedOrder) {
  Game g = smallWorld(5);
  // The duplicate 25 checks that the rich list is used as given, duplicates and all.
  g.cluster.stars[2].richElements = {25, 28, 25, 78};
  g.time = 3.0;
  std::set<int> typesSeen;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    rng.seed(seed);
    // A copy taken before spawning, so the replay starts from the same generator state.
    std::mt19937 replay = rng;
    g.marketEvents.clear();
    // A fresh spawn starts at `g.time` and is not yet announced.
    g.spawnMarketEvent();
    const MarketEvent expected = replaySpawn(g, replay);
    ASSERT_EQ(g.marketEvents.size(), 1u);
    const MarketEvent& e = g.marketEvents[0];
    EXPECT_EQ(e.market, expected.market);
    EXPECT_EQ(e.type, expected.type);
    EXPECT_EQ(e.start, 3.0);
    EXPECT_EQ(e.end, expected.end);
    EXPECT_EQ(e.magnitude, expected.magnitude);
    EXPECT_EQ(e.elements, expected.elements);
    EXPECT_FALSE(e.announced);
    EXPECT_TRUE(rng == replay) << "seed " << seed;  // no draw more, none fewer
    typesSeen.insert(e.type);
  }
  // Sixty seeds are enough to reach all six types, so every branch of the replay was compared.
  EXPECT_EQ(typesSeen.size(), 6u);
}

// 3000 spawns over four stars check the bounds every draw must respect. Star 1 alone has a rich
// list, and 3 appears in it twice.
TEST(MarketEvents, SpawnedEventsStayWithinTheirRanges) {
  Game g = smallWorld(4);
  g.cluster.stars[1].richElements = {3, 3, 50};  // stars 0, 2 and 3 have none
  rng.seed(99);
  bool fractionalMagnitude = false;
  for (int i = 0; i < 3000; ++i) g.spawnMarketEvent();
  ASSERT_EQ(g.marketEvents.size(), 3000u);
  int randomPicksForRichTypes = 0;
  for (const MarketEvent& e : g.marketEvents) {
    ASSERT_GE(e.type, 0);
    ASSERT_LE(e.type, 5);
    const double span = e.end - e.start;
    EXPECT_GE(span, 6.0);
    EXPECT_LE(span, 18.0);
    // Spans are whole years because the span draw is an integer.
    EXPECT_EQ(span, std::floor(span));
    const bool crash = marketEventIsCrash(e.type);
    EXPECT_GE(e.magnitude, 2.0);
    EXPECT_LE(e.magnitude, crash ? 3.5 : 5.0);
    // A magnitude off the bounds shows the fraction draw actually varies.
    if (e.magnitude != 2.0 && e.magnitude != 3.5 && e.magnitude != 5.0) fractionalMagnitude = true;
    // Distinct valid elements, no more than the draws.
    const std::set<int> distinct(e.elements.begin(), e.elements.end());
    EXPECT_EQ(distinct.size(), e.elements.size());
    // At least one element always survives, since the first pick is never a duplicate. At most
    // five, the largest count.
    EXPECT_GE(e.elements.size(), 1u);
    EXPECT_LE(e.elements.size(), 5u);
    for (int el : e.elements) {
      ASSERT_GE(el, 0);
      ASSERT_LT(el, static_cast<int>(elementCount()));
      const ElementDefinition& d = elementDefinitions()[el];
      bool fits = true;
      if (e.type == 0) fits = d.conductorFitness > 0.4 || d.catalystFitness > 0.4;
      if (e.type == 1) fits = d.structuralFitness > 0.4 || d.fissionFitness > 0.25;
      if (e.type == 2) fits = d.atomicNumber <= 8;
      if ((e.type == 3 || e.type == 4) && e.market == 1) fits = el == 3 || el == 50;
      EXPECT_TRUE(fits) << "type " << e.type << " element " << el;
    }
    // A star without rich elements still gets gluts and strikes, on random elements.
    if ((e.type == 3 || e.type == 4) && e.market != 1) ++randomPicksForRichTypes;
  }
  EXPECT_TRUE(fractionalMagnitude);
  // Gluts and strikes are about a third of the types and land on stars without rich elements about
  // three quarters of the time, so roughly 750 of 3000 are expected. The threshold of 100 is
  // loose.
  EXPECT_GT(randomPicksForRichTypes, 100);
}

TEST(MarketEvents, SpawningNeedsAPopulatedMarketWithPrices) {
  // No markets: nothing, and no draw.
  Game none;
  // With no markets the spawn returns before touching the generator.
  rng.seed(5);
  std::mt19937 before = rng;
  none.spawnMarketEvent();
  EXPECT_TRUE(none.marketEvents.empty());
  EXPECT_TRUE(rng == before);

  // Nobody lives anywhere, or the only populated market has no prices:
  // twelve tries, then no event.
  Game empty = smallWorld(3, 0.0);
  Game priceless = smallWorld(3, 0.0);
  priceless.cluster.stars[1].population = 100.0;
  priceless.markets[1].prices.clear();
  // A market beyond the stars is never taken either.
  Game extra = smallWorld(1, 0.0);
  // Market 2 has prices but no star behind it, and the market draw can still land on it.
  extra.markets.resize(3);
  extra.markets[2].prices.assign(elementCount(), 1.0);
  for (Game* g : {&empty, &priceless, &extra}) {
    rng.seed(5);
    std::mt19937 replay = rng;
    g->spawnMarketEvent();
    EXPECT_TRUE(g->marketEvents.empty());
    // Each failed try spends exactly one market draw, with twelve tries before giving up.
    for (int i = 0; i < 12; ++i) randomer(replay, static_cast<int>(g->markets.size()) - 1);
    EXPECT_TRUE(rng == replay);
  }
}

TEST(MarketEvents, TheClockSpawnsEveryEightYearsBelowSixActive) {
  Game g = smallWorld(3);
  rng.seed(7);
  // The clock spawns at 8 and 16 and keeps the 4 left over in `marketEventClock`.
  g.updateMarketEvents(20.0);  // two attempts, four years kept
  EXPECT_EQ(g.marketEvents.size(), 2u);
  EXPECT_DOUBLE_EQ(g.marketEventClock, 4.0);

  // With six running, no event spawns however long the step.
  Game full = smallWorld(3);
  // Six events running until year 500 hold the active count at the cap.
  for (int i = 0; i < 6; ++i) full.marketEvents.push_back(eventAt(i % 3, MarketEventType::Famine, 2.0, {0}, 0.0, 500.0));
  rng.seed(7);
  std::mt19937 before = rng;
  // 100 = 12 * 8 + 4, so the clock keeps counting off periods even when capped, without drawing
  // from the generator.
  full.updateMarketEvents(100.0);
  EXPECT_EQ(full.marketEvents.size(), 6u);
  EXPECT_DOUBLE_EQ(full.marketEventClock, 4.0);
  EXPECT_TRUE(rng == before);

  // Five running: one more, then the cap holds.
  full.marketEvents.pop_back();
  // 4 + 24 = 28 gives three periods. The first spawns the sixth event, the other two meet the cap,
  // and 4 is left.
  full.updateMarketEvents(24.0);
  EXPECT_EQ(full.marketEvents.size(), 6u);
  EXPECT_DOUBLE_EQ(full.marketEventClock, 4.0);
}

TEST(MarketEvents, BadStepsCountAsZeroAndHugeOnesStayBounded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Negative, NaN and infinite steps leave the clock and the events untouched.
  for (double dt : {-1.0, nan, inf, -inf}) {
    Game g = smallWorld(3);
    g.marketEventClock = 5.0;
    g.updateMarketEvents(dt);
    EXPECT_EQ(g.marketEventClock, 5.0) << dt;
    EXPECT_TRUE(g.marketEvents.empty()) << dt;
  }
  // Even enormous finite steps leave the clock within one eight-year period.
  for (double dt : {1e12, 1e300}) {
    Game g = smallWorld(3);          // events soon fill the cap
    Game dead = smallWorld(3, 0.0);  // no event can ever spawn
    g.updateMarketEvents(dt);
    dead.updateMarketEvents(dt);
    EXPECT_EQ(activeCount(g), 6) << dt;
    EXPECT_TRUE(dead.marketEvents.empty());
    for (const Game* w : {&g, &dead}) {
      EXPECT_GE(w->marketEventClock, 0.0);
      EXPECT_LT(w->marketEventClock, 8.0);
    }
  }
}

TEST(MarketEvents, RunningEventsMultiplyTheirMarketsShocks) {
  struct Case {
    MarketEventType first;
    double firstMagnitude;
    MarketEventType second;
    double secondMagnitude;
    double shock;
  };
  for (const Case c : {Case{MarketEventType::TechBoom, 2.0, MarketEventType::WarDemand, 3.0, 6.0},
                       Case{MarketEventType::Famine, 3.0, MarketEventType::Plague, 2.0, 1.5},
                       Case{MarketEventType::ProductionGlut, 3.5, MarketEventType::Plague, 9.0, 0.2 / 3.5}}) {
    Game g = smallWorld(3);
    g.time = 1.0;
    g.marketEvents.push_back(eventAt(1, c.first, c.firstMagnitude, {26, 8}));
    g.marketEvents.push_back(eventAt(1, c.second, c.secondMagnitude, {26}));
    // Each update rebuilds the market's shocks from 1, so a leftover value disappears.
    g.markets[1].shocks[40] = 7.0;  // stale: the fresh vector starts from 1
    g.updateMarketEvents(0.01);
    const std::vector<double>& shocks = g.markets[1].shocks;
    EXPECT_DOUBLE_EQ(shocks[26], c.shock);
    // Element 8 appears only in the first event, so its shock is that event's factor alone.
    EXPECT_DOUBLE_EQ(shocks[8], marketEventShockFactor(g.marketEvents[0]));
    EXPECT_EQ(shocks[40], 1.0);
    EXPECT_EQ(shocks.size(), g.markets[1].prices.size());
    // Other markets are left alone.
    EXPECT_EQ(g.markets[0].shocks, std::vector<double>(elementCount(), 1.0));
  }
}

TEST(MarketEvents, AnnouncedOnceWithTheirDirection) {
  Game g = smallWorld(3);
  g.time = 2.0;
  g.marketEvents.push_back(eventAt(2, MarketEventType::TechBoom, 3.0, {28}, 2.0, 10.0, false));
  g.marketEvents.push_back(eventAt(1, MarketEventType::Plague, 3.0, {28}, 2.0, 10.0, false));
  g.marketEvents.push_back(eventAt(0, static_cast<MarketEventType>(9), 2.0, {28}, 2.0, 10.0, false));
  // A step of zero still announces, with one item per unannounced event in list order. The text is
  // "<name> at <star name>: prices surge|crash" and the kind is 1.
  g.updateMarketEvents(0.0);
  ASSERT_EQ(g.news.size(), 3u);
  EXPECT_EQ(g.news[0].text, "TechBoom at Star2-2: prices surge");
  EXPECT_EQ(g.news[1].text, "Plague at Star1-1: prices crash");
  EXPECT_EQ(g.news[2].text, "MarketEvent at Star0-0: prices surge");
  for (const NewsItem& n : g.news) EXPECT_EQ(n.kind, 1);
  EXPECT_DOUBLE_EQ(g.markets[0].shocks[28], 2.0);  // an unknown type surges
  for (const MarketEvent& e : g.marketEvents) EXPECT_TRUE(e.announced);
  // Once an event is flagged announced, later updates add no news for it.
  g.updateMarketEvents(0.5);
  EXPECT_EQ(g.news.size(), 3u);

  // A market that is not a star is "a colony"; it still gets its shocks.
  Game h = smallWorld(1);
  h.markets.resize(2);
  // A market with four prices and no star is named "a colony". Element 90 lies past its shock
  // vector and is skipped, while element 3 gets 2.5.
  h.markets[1].prices.assign(4, 1.0);
  h.marketEvents.push_back(eventAt(1, MarketEventType::Famine, 2.5, {3, 90}, 0.0, 10.0, false));
  h.updateMarketEvents(0.0);
  ASSERT_EQ(h.news.size(), 1u);
  EXPECT_EQ(h.news[0].text, "Famine at a colony: prices surge");
  EXPECT_EQ(h.markets[1].shocks, (std::vector<double>{1.0, 1.0, 1.0, 2.5}));  // 90 lies beyond the list
}

TEST(MarketEvents, EndedEventsResetTheirMarketAndPassWithNewsWhenAnnounced) {
  Game g = smallWorld(3);
  // An event whose end equals the current time counts as ended and is removed.
  g.time = 10.0;
  g.marketEvents.push_back(eventAt(1, MarketEventType::Famine, 2.0, {0}, 0.0, 10.0, true));
  // An event that ends without being announced passes silently.
  g.marketEvents.push_back(eventAt(2, MarketEventType::Plague, 2.0, {1}, 0.0, 9.0, false));  // never announced
  g.marketEvents.push_back(eventAt(0, MarketEventType::TechBoom, 4.0, {28}, 0.0, 30.0, true));
  // An event with an invalid market index is still removed, and its news says "in space".
  g.marketEvents.push_back(eventAt(-4, MarketEventType::WarDemand, 2.0, {1}, 0.0, 5.0, true));  // a bad market
  // When a market's events end, all its shocks return to 1, whatever they were.
  g.markets[1].shocks.assign(elementCount(), 3.0);
  g.markets[2].shocks[1] = 0.5;
  g.updateMarketEvents(0.0);
  ASSERT_EQ(g.marketEvents.size(), 1u);
  EXPECT_EQ(g.marketEvents[0].market, 0);
  EXPECT_EQ(g.markets[1].shocks, std::vector<double>(elementCount(), 1.0));
  EXPECT_EQ(g.markets[2].shocks, std::vector<double>(elementCount(), 1.0));
  ASSERT_EQ(g.news.size(), 2u);
  EXPECT_EQ(g.news[0].text, "Famine in Star1-1 has passed");
  EXPECT_EQ(g.news[1].text, "WarDemand in space has passed");
  EXPECT_EQ(g.news[0].kind, 1);
}

// Removal happens before the shocks are rebuilt, so a surviving event's shock stands alone in the
// same update.
TEST(MarketEvents, OneEventEndingLeavesTheOtherShocksInTheSameTick) {
  Game g = smallWorld(3);
  g.time = 4.0;
  g.marketEvents.push_back(eventAt(1, MarketEventType::TechBoom, 2.0, {26, 28}, 0.0, 5.0));
  g.marketEvents.push_back(eventAt(1, MarketEventType::WarDemand, 3.0, {26}, 0.0, 12.0));
  g.updateMarketEvents(0.5);
  EXPECT_DOUBLE_EQ(g.markets[1].shocks[26], 6.0);
  EXPECT_DOUBLE_EQ(g.markets[1].shocks[28], 2.0);
  g.time = 5.0;  // the first ends
  g.updateMarketEvents(0.5);
  ASSERT_EQ(g.marketEvents.size(), 1u);
  // Only WarDemand's 3 remains on element 26, and element 28 is back to neutral.
  EXPECT_DOUBLE_EQ(g.markets[1].shocks[26], 3.0);
  EXPECT_EQ(g.markets[1].shocks[28], 1.0);
  ASSERT_EQ(g.news.size(), 1u);
  EXPECT_EQ(g.news[0].text, "TechBoom in Star1-1 has passed");
}

// An eight-year step from a zero clock spawns once. That event is announced and its shocks are
// applied within the same update.
TEST(MarketEvents, ASpawnedEventIsAnnouncedAndShocksInItsOwnTick) {
  Game g = smallWorld(3);
  g.time = 1.0;
  rng.seed(11);
  g.updateMarketEvents(8.0);
  ASSERT_EQ(g.marketEvents.size(), 1u);
  const MarketEvent& e = g.marketEvents[0];
  EXPECT_TRUE(e.announced);
  ASSERT_EQ(g.news.size(), 1u);
  // `rfind` from position 0 is a prefix check: the news opens with the event's name.
  EXPECT_EQ(g.news[0].text.rfind(marketEventNewsName(e.type), 0), 0u);
  for (int el : e.elements) EXPECT_DOUBLE_EQ(g.markets[e.market].shocks[el], marketEventShockFactor(e));
}
