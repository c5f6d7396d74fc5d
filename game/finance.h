#pragma once
// Money on its way into a faction's account. The amount is already part of
// the treasury; the float only marks it as not yet drawable.

struct CreditFloat {
  int faction = -1;
  double amount = 0.0;
  double clearTime = 0.0;  // a whole game year from which it counts as cleared
};

// The player's worth, as the transactions window shows it (credits).
struct NetWorth {
  double wallets = 0.0;   // positive credits aboard the player's hulls
  double account = 0.0;   // cleared treasury of the player's faction
  double inFlight = 0.0;  // the player faction's credits still in flight
  double vaults = 0.0;    // vaults of the player's colonies
  double shares = 0.0;    // shares held in other powers
  double exotics = 0.0;   // exotic matter aboard the player's hulls
  double hulls = 0.0;     // catalogue price of the player's hulls
  double total = 0.0;     // the sum of the seven above
};
