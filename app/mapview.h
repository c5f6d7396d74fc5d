#pragma once
// The strategic map: picking, colours and markers, the star rule and the map
// frame's own layers (routes, stars, ships, anomalies).
#include <SDL.h>

#include <cstdint>
#include <string>

#include "local/camera.h"

struct Game;
struct Market;
struct Agent;

// ---- colours ------------------------------------------------------------------
double marketPressureForElement(const Market& market, int element);
void marketColor(const Market& market, int element, uint8_t& r, uint8_t& g, uint8_t& b);
void setMarketColor(SDL_Renderer* renderer, const Market& market, int element);
void factionColor(const Game& game, int faction, uint8_t& r, uint8_t& g, uint8_t& b);
void setFactionColor(SDL_Renderer* renderer, const Game& game, int faction, uint8_t alpha);
void setAgentColor(SDL_Renderer* renderer, const Agent& agent, bool selected);
int strongestShortage(const Market& market);
int strongestSurplus(const Market& market);

// ---- picking ------------------------------------------------------------------
// The star under the mouse (within 12 px at depth 0), -1 none.
int nearestStar(const Game& game, int mx, int my, int w, int h, const View3D& view);
// The visible ship under the mouse (within 13 px at depth 0), -1 none.
int nearestAgent(const Game& game, int mx, int my, int w, int h, const View3D& view);
// The next agent after `current` the player can see; the player's own when none.
int nextVisibleAgent(const Game& game, int current);
int countAgentsOfType(const Game& game, const std::string& role);

// ---- markers ------------------------------------------------------------------
void drawFocusRect(SDL_Renderer* renderer, int x, int y, int r);
void drawRouteLine(SDL_Renderer* renderer, const Game& game, int agent, int w, int h, const View3D& view,
                   const CameraBasis& basis);
void drawStarGlyph(SDL_Renderer* renderer, int x, int y, int size, uint8_t r, uint8_t g, uint8_t b,
                   uint8_t alpha);

// How one star is drawn this frame.
struct StarGlyph {
  bool visible = false;
  int size = 2;
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool square = false;  // knowledge square
  int squareX = 0, squareY = 0, squareSide = 0;
  uint8_t squareR = 0, squareG = 0, squareB = 0, squareA = 0;
  bool marketSquare = false;  // close-up market square around the docked star
  int marketX = 0, marketY = 0, marketSide = 0;
  uint8_t marketR = 0, marketG = 0, marketB = 0;
};
// The star rule for star s projected to p: culling, class, size, colours and brightness.
StarGlyph starGlyphRule(const Game& game, int s, const ScreenPoint& p, int w, int h, const View3D& view,
                        int selectedElement);

// What the map layers need of the loop's state.
struct MapFrameInput {
  const View3D* view = nullptr;
  int selectedStar = -1;
  int selectedAgent = -1;
  int selectedElement = 0;
  int w = 0, h = 0;
};
// The map frame's own layers, in drawing order: routes, stars, ships and
// anomalies.
void drawMapLayers(SDL_Renderer* renderer, const Game& game, const MapFrameInput& in);
