#pragma once
// A distress call: a hull adrift that can no longer thrust broadcasts its
// position and drift. The game keeps one beacon per stranded agent and
// addresses beacons by their index in its list; closing one shifts the later
// ones down, so every rescuer's target index must be lowered with them.

struct DistressBeacon {
  int strandedAgent = -1;  // the hull adrift
  // Position at the broadcast, light years.
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  // Velocity at the broadcast, light years per year.
  double vx = 0.0;
  double vy = 0.0;
  double vz = 0.0;
  double raisedTime = 0.0;        // game years at the broadcast
  int rescuerAgent = -1;          // the agent answering the call, -1 none
  bool cutterDispatched = false;  // the authority sent or commissioned a cutter
  bool looted = false;            // raiders have stripped the hull
};
