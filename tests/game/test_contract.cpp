/*
 * Tests the contract record and its helpers: the name, code and cargo flag of every contract kind,
 * including stray values, the defaults of a new record, the state derived from the taker and the
 * two end flags, and that copies keep separate carrier lists.
 */
#include "game/contract.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ContractType, NamesAndCodesOfEveryKindAndOfStrayValues) {
  // Values 7, -1 and 1000 all read as "JOB" with no cargo, so any value outside the named kinds
  // falls back to a plain job.
  const struct {
    int value;
    const char* name;
    const char* code;
    bool cargo;
  } cases[] = {
      {0, "DELIVERY", "DEL", true},  {1, "COURIER", "CUR", false},      {2, "SCOUT", "SCT", false},
      {3, "BOUNTY", "BNT", false},   {4, "ESCORT", "ESC", false},       {5, "RAID", "RAD", false},
      {6, "COLONY SUPPLY", "SUP", true}, {7, "JOB", "JOB", false},      {-1, "JOB", "JOB", false},
      {1000, "JOB", "JOB", false},
  };
  for (const auto& c : cases) {
    const auto type = static_cast<ContractType>(c.value);
    EXPECT_EQ(std::string(contractTypeName(type)), c.name) << c.value;
    EXPECT_EQ(std::string(contractTypeCode(type)), c.code) << c.value;
    EXPECT_EQ(contractTypeIsCargo(type), c.cargo) << c.value;
    // The record-level check must agree with the type-level one for every value, stray ones
    // included.
    Contract contract;
    contract.type = type;
    EXPECT_EQ(contractIsCargoJob(contract), c.cargo) << c.value;
  }
  // A static_assert needs a constant expression, so contractTypeName must be callable at compile
  // time.
  static_assert(contractTypeName(ContractType::ColonySupply)[0] == 'C');
}

TEST(ContractRecord, ANewRecordIsAnOpenOfferWithTheSaveFileDefaults) {
  // The save file reader relies on these for a contract without its extra line.
  const Contract c;
  EXPECT_EQ(c.tier, 0.0);
  EXPECT_EQ(c.payFactor, 1.0);
  EXPECT_TRUE(c.carriers.empty());
  EXPECT_FALSE(c.targetDestroyed);
  EXPECT_EQ(c.fuelAllowance, 0.0);
  EXPECT_EQ(c.takerAgent, -1);
  EXPECT_EQ(c.targetAgent, -1);
  EXPECT_EQ(c.element, -1);
  EXPECT_EQ(c.issuerFaction, -1);
  EXPECT_EQ(c.progress, 0.0);
  EXPECT_FALSE(c.reportSent);
  EXPECT_FALSE(c.reportReceived);
  EXPECT_FALSE(c.escorted);
  EXPECT_EQ(contractState(c), ContractState::Open);
  EXPECT_TRUE(contractIsOpen(c));
}

TEST(ContractRecord, StateFollowsTheTakerAndTheEndFlags) {
  // Any negative taker counts as none. Completed wins over failed when both are set, and failed
  // closes a contract whether or not it has a taker.
  const struct {
    int taker;
    bool completed, failed;
    ContractState state;
  } cases[] = {
      {-1, false, false, ContractState::Open},      {-7, false, false, ContractState::Open},
      {0, false, false, ContractState::Held},       {12, false, false, ContractState::Held},
      {3, true, false, ContractState::Completed},   {-1, false, true, ContractState::Failed},
      {3, false, true, ContractState::Failed},      {3, true, true, ContractState::Completed},
  };
  for (const auto& c : cases) {
    Contract contract;
    contract.takerAgent = c.taker;
    contract.completed = c.completed;
    contract.failed = c.failed;
    // Each failure is labelled with the case's taker and flags, since one loop checks all eight
    // cases.
    SCOPED_TRACE(testing::Message() << c.taker << " " << c.completed << " " << c.failed);
    EXPECT_EQ(contractState(contract), c.state);
    EXPECT_EQ(contractIsOpen(contract), c.state == ContractState::Open);
    EXPECT_EQ(contractIsHeld(contract), c.state == ContractState::Held);
    EXPECT_EQ(contractIsClosed(contract),
              c.state == ContractState::Completed || c.state == ContractState::Failed);
  }
}

TEST(ContractRecord, CopiesOwnTheirCarrierList) {
  Contract a;
  a.carriers = {4, 9};
  // The vector is copied, so growing b's list must leave a with its two carriers.
  Contract b = a;
  b.carriers.push_back(11);
  EXPECT_EQ(a.carriers.size(), 2u);
  EXPECT_EQ(b.carriers.size(), 3u);
}

}  // namespace
