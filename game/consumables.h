#pragma once
// A ship as it would leave a market: both tanks topped up by volume with
// their dominant elements and, with fillHold, the hold brought to capacity
// with the first element. The refuel planner and the trade boards price
// routes with it.
struct Ship;

Ship shipAsItWillLeave(const Ship& ship, bool fillHold);
