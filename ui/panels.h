#pragma once
// The HUD's selection panels (the selected star and the selected agent), the
// faction panel with its cache of what the player knows of each faction's
// holdings, and the objective ladder. They read the Game and change nothing.
#include <SDL.h>

#include <cstddef>
#include <string>
#include <vector>

struct Game;
struct ElementDefinition;

namespace UI {

// What the player knows of one element's market at one star.
struct PlayerMarketView {
  bool live = false;            // the player's ship is docked at that star now
  double age = 0.0;             // years since the player's market knowledge of the star
  double confidence = 0.0;      // 0..1, for the element
  double price = 0.0;           // credits
  double supplyPressure = 0.0;
  double demandPressure = 0.0;
};

// False for a negative star or element, an element past the catalogue or a
// market the player does not know; otherwise fills every field and is true
// only when price and both pressures are finite.
bool playerMarketView(const Game& game, int star, int element, PlayerMarketView& out);
// The two market lines at (x, y); y moves 15 down per line.
void drawPlayerMarketView(SDL_Renderer* renderer, const PlayerMarketView& view, const ElementDefinition& element,
                          int x, int& y);

// The selected star's panel, 150 high; nothing for a star outside the cluster.
void drawStarPanel(SDL_Renderer* renderer, const Game& game, int star, int element, int x, int y, int width);
// The selected agent's panel, 120 high; nothing for an index outside the agents.
void drawAgentPanel(SDL_Renderer* renderer, const Game& game, int agent, int x, int y, int width);

// ---- factions ----------------------------------------------------------------

// One faction's row of the player's owner knowledge.
struct FactionKnowledgeSummary {
  int knownStars = 0;          // stars the player believes this faction owns
  double meanFreshness = 0.0;  // mean of exp(-age / 32) over those stars
};

// The program-wide cache of the faction rows, rebuilt at most every half
// game year while the same Game runs (main thread only).
struct FactionSummaryCache {
  const Game* cachedGame = nullptr;
  std::size_t cachedFactionCount = 0;
  std::size_t cachedStarCount = 0;
  double builtAt = -1.0;  // game years; negative: build on the next draw
  std::vector<FactionKnowledgeSummary> rows;
};
extern FactionSummaryCache gKnownFactionSummaryCache;

// Rebuilds the cache when it is stale for this game; true when it rebuilt.
bool refreshFactionSummaryCache(const Game& game);
// Forces the next draw to rebuild (after a load, or a new Game at an old address).
void resetFactionSummaryCache();
// 30 x min(factions, 6) + 44.
int factionPanelHeight(const Game& game);
void drawFactionPanel(SDL_Renderer* renderer, const Game& game, int x, int y, int width);

// ---- objectives ----------------------------------------------------------------

struct ObjectiveStep {
  const char* text = "";
  bool done = false;
  bool urgent = false;
};

// The 14 fixed steps, then the urgent alerts that apply; empty without a
// valid player agent.
std::vector<ObjectiveStep> objectiveLadder(const Game& game);
// The same with the number of distress calls the player's agent can hear
// given (the ladder's own call asks the Game).
std::vector<ObjectiveStep> objectiveLadder(const Game& game, std::size_t audibleCalls);
// The rows the HUD shows of a ladder: a window of the fixed steps around the
// first open one, then every urgent item.
std::vector<ObjectiveStep> objectiveRowsShown(const std::vector<ObjectiveStep>& ladder);
// Top of the objectives panel below the faction panel.
int objectivesPanelTop(const Game& game);
// The objectives panel in the HUD's right column of a screen W wide; nothing
// without a player agent.
void drawObjectivesPanel(SDL_Renderer* renderer, const Game& game, int W);

}  // namespace UI
