#pragma once
// The trading licence of one faction: its quota, period and tariff.
#include <string>


struct Game;

struct TradingLicence {
  double paid = 0.0;           // paid toward this period's quota
  double baseQuota = 10000.0;  // quota per licence and period; grows 1 % at every close, up to LICENCE_QUOTA_LIMIT
  double periodEnd = 1000.0;   // end of the current period, game years
  double tariffRate = 0.1;     // licence fee as a share of each sale's value
  double buybackPrice = 0.0;   // still owed to lift a revocation
  int licenceCount = 1;        // licences held; each permits one hull
  bool revoked = false;        // quota missed and not bought back: purchases frozen
  int renewals = 0;            // periods closed with the quota met
};

// What the player's revoked licence still owes; 0 while it stands. A sale
// reads it before it pays out, to tell afterwards where its proceeds went.
double playerBuybackOwed(const Game& game);
// The end of a player's sale on the status line when the licence buyback
// took some of its proceeds: " - N Cr to the licence buyback, M CR left to
// pay", or, once that paid it off, " - N Cr after the buyback - licence
// worked off - trading resumed" with what the wallet gained. Empty when the
// buyback took nothing (the sale then says what it earned as it always does).
std::string buybackSaleText(const Game& game, double owedBefore, double walletGain);
