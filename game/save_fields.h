#pragma once
// The fields a saved record keeps in its row of the save file, in the row's
// order, said once: the writer writes them, the reader reads them back into
// the record and the tests fingerprint them from these lists. Each function
// takes the record, const or not, and gives a tuple of references to its
// fields (a row's tag, and any list after the fields, are the caller's).
#include <tuple>
#include <type_traits>

#include "activities/anomaly.h"
#include "activities/spaceevents.h"
#include "game/distress.h"
#include "game/finance.h"
#include "game/licence.h"

namespace savefields {
// A record type, const or not.
template <class R, class Record>
concept RecordOf = std::is_same_v<std::remove_const_t<R>, Record>;
}  // namespace savefields

// CF: money in a treasury that cannot be drawn yet.
template <savefields::RecordOf<CreditFloat> R>
auto savedFields(R& c) {
  return std::tie(c.faction, c.amount, c.clearTime);
}

// DB: a distress beacon.
template <savefields::RecordOf<DistressBeacon> R>
auto savedFields(R& b) {
  return std::tie(b.strandedAgent, b.x, b.y, b.z, b.vx, b.vy, b.vz, b.raisedTime, b.rescuerAgent, b.cutterDispatched,
                  b.looted);
}

// ANOM: an anomaly.
template <savefields::RecordOf<Anomaly> R>
auto savedFields(R& a) {
  return std::tie(a.x, a.y, a.z, a.type, a.detected, a.resolved, a.element, a.amount, a.credits, a.chromocoreStat,
                  a.strength, a.star, a.label);
}

// LB: one power's trading licence (the player's own LICENCE line keeps an
// order of its own).
template <savefields::RecordOf<TradingLicence> R>
auto savedFields(R& l) {
  return std::tie(l.paid, l.baseQuota, l.periodEnd, l.tariffRate, l.buybackPrice, l.licenceCount, l.revoked,
                  l.renewals);
}

// MEV: a market event; its element list follows the fields.
template <savefields::RecordOf<MarketEvent> R>
auto savedFields(R& e) {
  return std::tie(e.market, e.type, e.start, e.end, e.magnitude, e.announced);
}
