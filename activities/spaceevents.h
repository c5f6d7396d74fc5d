#pragma once
// Market events: surges and crashes that push a star's prices for a while.
#include <vector>

enum class MarketEventType : int {
  TechBoom = 0,
  WarDemand = 1,
  Famine = 2,
  ProductionGlut = 3,
  ResourceStrike = 4,
  Plague = 5,
};

struct MarketEvent {
  int market = -1;            // market index, equal to the star index
  int type = 0;               // MarketEventType
  double start = 0.0;         // game time of creation
  double end = 0.0;           // start + 6 + a whole number 0..12
  double magnitude = 0.0;     // surges 2..5, crashes 2..3.5
  bool announced = false;     // the start has been in the news
  std::vector<int> elements;  // distinct element indices affected, at most 5
};

// The name the news gives an event type ("TechBoom" .. "Plague"); any other
// value is a "MarketEvent".
const char* marketEventNewsName(int type);
// True for the types that push prices down (ProductionGlut, Plague); every
// other value, unknown ones included, is a surge.
bool marketEventIsCrash(int type);
// The factor an event multiplies its elements' shocks by: the magnitude for
// a surge, max(0.2, 1 / magnitude) for a crash, 1 for a magnitude that is
// not a positive finite number.
double marketEventShockFactor(const MarketEvent& event);
// An event is active from its start up to (not including) its end.
inline bool marketEventActive(const MarketEvent& event, double now) {
  return event.start <= now && now < event.end;
}
