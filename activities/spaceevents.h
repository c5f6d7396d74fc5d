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
