#pragma once
// Reports that travel between stars at one light year per game year, and what
// each star keeps of the reports that reached it.
#include <cstdint>
#include <vector>

enum class SignalType : int32_t {
  OwnerReport = 0,     // who owns the subject star
  MarketReport = 1,    // prices and pressures of the subject star's market
  ContractReport = 2,  // a copy of one contract
  CombatReport = 3,    // an attack: attacker, victim, strength, cargo value
  Settlement = 4,      // money credited to (or taken from) a faction at a star
  Diplomacy = 5,       // the reporting faction's relation to another
};

// A report in flight between relay stars.
struct SignalPacket {
  SignalType type = SignalType::OwnerReport;
  uint64_t eventId = 0;          // 0 = none; combat and settlement always carry one
  double sentTime = 0.0;         // when the report was emitted
  double legDepartTime = 0.0;    // when the current leg started
  double arrivalTime = 0.0;      // when it reaches nextStar
  int originStar = -1;           // where the report was emitted
  int destinationStar = -1;      // the addressee's relay star
  int nextStar = -1;             // where the current leg ends
  int subjectStar = -1;          // the star the report is about
  int attackerAgent = -1;
  int victimAgent = -1;
  int actorFaction = -1;
  int otherFaction = -1;
  int addresseeFaction = -1;     // whose knowledge the packet feeds
  int reportedOwner = -1;        // owner seen by an owner report, -1 unowned
  int contractId = -1;
  double value = 0.0;            // combat strength, or amount credited (signed)
  double value2 = 0.0;           // victim's cargo value, or a relation
  int contractType = 0;
  int contractOrigin = -1;
  int contractTarget = -1;
  int contractTargetAgent = -1;
  int contractElement = -1;
  int contractTaker = -1;
  double contractAmount = 0.0;
  double contractReward = 0.0;
  double contractDeposit = 0.0;
  double contractCreated = 0.0;
  double contractDue = 0.0;
  double contractRisk = 0.0;
  double contractProgress = 0.0;
  bool contractCompleted = false;
  bool contractFailed = false;
  std::vector<double> prices;          // market report: one per element
  std::vector<double> supplyPressure;
  std::vector<double> demandPressure;
};

// What a star keeps of a report that reached it (at most 24 per star).
struct SignalMemoryRecord {
  SignalType type = SignalType::OwnerReport;
  uint64_t eventId = 0;
  int addresseeFaction = -1;
  int subjectStar = -1;
  int destinationStar = -1;   // a settlement is credited only at this star
  int attackerAgent = -1;
  int victimAgent = -1;
  int actorFaction = -1;
  int otherFaction = -1;
  int reportedOwner = -1;
  int contractId = -1;
  double sentTime = -1.0;     // the newest report wins
  double value = 0.0;
  double value2 = 0.0;
  int contractType = 0;
  int contractOrigin = -1;
  int contractTarget = -1;
  int contractTargetAgent = -1;
  int contractElement = -1;
  int contractTaker = -1;
  double contractAmount = 0.0;
  double contractReward = 0.0;
  double contractDeposit = 0.0;
  double contractCreated = 0.0;
  double contractDue = 0.0;
  double contractRisk = 0.0;
  double contractProgress = 0.0;
  bool contractCompleted = false;
  bool contractFailed = false;
  double meanSupplyPressure = 1.0;
  double meanDemandPressure = 1.0;
  bool consumed = false;      // a settlement already credited to its faction
  std::vector<double> prices;
  std::vector<double> supplyPressure;
  std::vector<double> demandPressure;
};
