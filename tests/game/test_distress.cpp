#include "game/distress.h"

#include <gtest/gtest.h>

namespace {

TEST(DistressBeaconRecord, ANewBeaconHasNoHullNoRescuerAndNoFlags) {
  const DistressBeacon b;
  EXPECT_EQ(b.strandedAgent, -1);
  EXPECT_EQ(b.rescuerAgent, -1);
  EXPECT_FALSE(b.cutterDispatched);
  EXPECT_FALSE(b.looted);
  EXPECT_EQ(b.raisedTime, 0.0);
  EXPECT_EQ(b.x, 0.0);
  EXPECT_EQ(b.vz, 0.0);
}

TEST(DistressBeaconRecord, AggregateInitialisationFollowsTheSavedFieldOrder) {
  // The save file stores the eleven values in member order.
  const DistressBeacon b{5, 1.0, 2.0, 3.0, 0.1, 0.2, 0.3, 44.5, 8, true, false};
  EXPECT_EQ(b.strandedAgent, 5);
  EXPECT_EQ(b.x, 1.0);
  EXPECT_EQ(b.y, 2.0);
  EXPECT_EQ(b.z, 3.0);
  EXPECT_EQ(b.vx, 0.1);
  EXPECT_EQ(b.vy, 0.2);
  EXPECT_EQ(b.vz, 0.3);
  EXPECT_EQ(b.raisedTime, 44.5);
  EXPECT_EQ(b.rescuerAgent, 8);
  EXPECT_TRUE(b.cutterDispatched);
  EXPECT_FALSE(b.looted);
}

}  // namespace
