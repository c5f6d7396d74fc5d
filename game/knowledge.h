#pragma once
// What a faction (or the player) knows of a star's owner and market, and how
// old that knowledge is.

struct FactionStarKnowledge {
  bool known = false;      // an owner has been recorded
  int owner = -1;          // owner seen, -1 unowned
  double time = -1.0;      // when it was seen, or the report's send time
  bool firsthand = false;  // recorded at the star itself once; never cleared
};

struct FactionMarketKnowledge {
  bool known = false;
  double time = -1.0;
  double meanSupplyPressure = 1.0;
  double meanDemandPressure = 1.0;
};
