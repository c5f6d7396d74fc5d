// How a load reads a file of many markets: side by side in pieces whatever
// whitespace separates the tokens, one by one from the first try that does
// not read exactly, and never a look at the same bytes once per market; and
// the route table a loaded world gets when its stars only share a fingerprint
// with the running game's.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "game/routes.h"
#include "game/save_file.h"
#include "tests/game/position_twin.h"
#include "tests/game/save_world.h"
#include "world/limits.h"

namespace {

// A world of enough markets to be read in pieces (more than 64 left to read).
const Game& piecesWorld() {
  static const Game world = [] {
    Game g;
    saveworld::buildRichWorld(g, 100, 13);
    return g;
  }();
  return world;
}

std::string replacedAll(std::string text, std::string_view what, std::string_view with) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  std::size_t from = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
    out.append(text, from, at - from);
    out.append(with);
    from = at + what.size();
  }
  out.append(text, from, std::string::npos);
  return out;
}

// The same tokens with other whitespace between them.
struct Spacing {
  const char* name;
  std::function<std::string(const std::string&)> respace;
};

const std::vector<Spacing>& spacings() {
  static const std::vector<Spacing> all = {
      {"as written", [](const std::string& t) { return t; }},
      {"blanks before each MARKET", [](const std::string& t) { return replacedAll(t, "\nMARKET ", "\n  MARKET "); }},
      {"tabs for blanks", [](const std::string& t) { return replacedAll(t, " ", "\t"); }},
      {"CR LF line ends", [](const std::string& t) { return replacedAll(t, "\n", "\r\n"); }},
      {"CR line ends", [](const std::string& t) { return replacedAll(t, "\n", "\r"); }},
      {"runs of every kind",
       [](const std::string& t) { return replacedAll(replacedAll(t, " ", " \t\v"), "\n", "\f\r\n "); }},
  };
  return all;
}

// What reading a text gave: the markets read in pieces and the bytes the
// reader showed ahead, and the hash of the game a whole load of it leaves.
struct Reading {
  bool loaded = false;
  std::string message;
  std::size_t inPieces = 0;
  std::uint64_t shownAhead = 0;
  uint64_t hash = 0;
};

Reading readingOf(const std::string& text) {
  Reading r;
  {
    Game staged;
    std::mt19937 engine;
    SaveReader in{std::string_view(text)};
    const SaveReadResult result = readSaveText(in, staged, engine);
    r.inPieces = result.marketsInPieces;
    r.shownAhead = in.bytesShownAhead();
  }
  Game g;
  SaveReader in{std::string_view(text)};
  r.loaded = g.loadFromReader(in, "spaced.save");
  r.message = g.statusText;
  r.hash = saveworld::loadedStateHash(g);
  return r;
}

// Every spacing of a world's file loads that world bit for bit, its markets
// read side by side (all but the last), and the reader shows each byte ahead
// of it at most once: a reader that looked again for every market (as one did
// once the marks of a market were not "\nMARKET ") shows the rest of the file
// a hundred times.
TEST(MarketPieces, AnyWhitespaceLoadsTheSameWorldInPiecesLookingAheadOnce) {
  Game source = piecesWorld();
  const std::string text = saveworld::saveText(source);
  saveworld::asLoadGivesBack(source);
  const uint64_t expected = saveworld::loadedStateHash(source);
  const std::size_t markets = source.markets.size();
  for (const Spacing& s : spacings()) {
    SCOPED_TRACE(s.name);
    const std::string spaced = s.respace(text);
    const Reading r = readingOf(spaced);
    ASSERT_TRUE(r.loaded) << r.message;
    EXPECT_EQ(r.hash, expected);
    EXPECT_EQ(r.inPieces, markets - 1);
    EXPECT_LE(r.shownAhead, spaced.size());
  }
}

// A stock named "MARKET" puts a false mark inside a market: the pieces do not
// read exactly, so every market is read one by one, the window looked at only
// for that one try, and the world is the file's.
TEST(MarketPieces, AFalseMarkReadsEveryMarketOneByOneAfterOneLook) {
  for (std::size_t market : {std::size_t{0}, std::size_t{60}}) {
    SCOPED_TRACE(market);
    Game source = piecesWorld();
    ASSERT_FALSE(source.markets[market].stock.empty());
    source.markets[market].stock.back().name = "MARKET";
    const std::string text = saveworld::saveText(source);
    saveworld::asLoadGivesBack(source);
    const uint64_t expected = saveworld::loadedStateHash(source);
    for (const Spacing& s : {spacings()[0], spacings()[4]}) {
      SCOPED_TRACE(s.name);
      const std::string spaced = s.respace(text);
      const Reading r = readingOf(spaced);
      ASSERT_TRUE(r.loaded) << r.message;
      EXPECT_EQ(r.hash, expected);
      EXPECT_EQ(r.inPieces, 0u);
      EXPECT_LE(r.shownAhead, spaced.size());
    }
  }
}

// A save whose stars were moved so that a 64-bit fingerprint of their
// positions matches the running game's stars loads with a route table of its
// own stars, whatever table the running game had built.
TEST(LoadedRoutes, StarsThatOnlyShareAFingerprintGetTheirOwnTable) {
  Game running = piecesWorld();
  running.rebuildRouteCache();
  const std::vector<uint16_t> before = running.routeTableEntries();
  Game crafted = piecesWorld();
  ASSERT_TRUE(positiontwin::moveLastStarKeepingFingerprint(crafted.cluster.stars, CLUSTER_MAX_RADIUS / 2));
  ASSERT_EQ(positiontwin::fingerprint(crafted.cluster.stars), positiontwin::fingerprint(running.cluster.stars));
  const std::string text = saveworld::saveText(crafted);
  SaveReader in{std::string_view(text)};
  ASSERT_TRUE(running.loadFromReader(in, "crafted.save")) << running.statusText;
  ASSERT_EQ(running.cluster.stars.back().z, crafted.cluster.stars.back().z);
  std::vector<uint16_t> fresh;
  routeFillTable(routeBuildGraph(running.cluster.stars), fresh, 2);
  ASSERT_NE(fresh, before);
  EXPECT_EQ(running.routeTableEntries(), fresh);
}

}  // namespace
