#pragma once
// The trading licence of one faction: its quota, period and tariff.

struct TradingLicence {
  double paid = 0.0;           // paid toward this period's quota
  double baseQuota = 10000.0;  // quota per licence and period; grows 1 % at every close
  double periodEnd = 1000.0;   // end of the current period, game years
  double tariffRate = 0.1;     // licence fee as a share of each sale's value
  double buybackPrice = 0.0;   // still owed to lift a revocation
  int licenceCount = 1;        // licences held; each permits one hull
  bool revoked = false;        // quota missed and not bought back: purchases frozen
  int renewals = 0;            // periods closed with the quota met
};
