#pragma once
// Whole-number counts that play raises one at a time (licences held and
// renewed, systems founded and captured, shipyard levels, contract ids):
// each stops one below the int limit, which stays free so that taking the
// next one can never overflow, and a save holds every count play reaches.
#include <climits>

inline constexpr int COUNT_LIMIT = INT_MAX - 1;

// One more, or the count as it is at the limit.
inline int countedOneMore(int count) { return count < COUNT_LIMIT ? count + 1 : count; }
