#pragma once
// Money on its way into a faction's account. The amount is already part of
// the treasury; the float only marks it as not yet drawable.

struct CreditFloat {
  int faction = -1;
  double amount = 0.0;
  double clearTime = 0.0;  // a whole game year from which it counts as cleared
};
