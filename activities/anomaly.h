#pragma once
// Anomalies: derelicts, caches, vaults, echoes and ion storms near stars.
#include <string>

struct Game;
struct Ship;

enum class AnomalyType : int {
  Derelict = 0,
  Cache = 1,
  Vault = 2,
  Echo = 3,
  IonStorm = 4,
};

struct Anomaly {
  double x = 0.0, y = 0.0, z = 0.0;  // light years
  int type = 0;                      // AnomalyType
  bool detected = false;
  bool resolved = false;             // scanned; it stays in the list
  int element = -1;                  // loot element, -1 none
  double amount = 0.0;               // loot amount
  double credits = 0.0;              // base credit reward before LUCK
  int chromocoreStat = -1;           // a vault's stat, -1 none
  double strength = 0.0;
  int star = -1;                     // star it was placed near
  std::string label;
};

// The label of an anomaly type ("DERELICT", "CACHE", "VAULT", "ECHO",
// "ION STORM"); empty for a value outside the enumeration.
const char* anomalyTypeLabel(int type);

// Appends one anomaly near a random star, drawn from the game-wide rng in a
// fixed order; nothing when the cluster has no stars.
void placeAnomaly(Game& game);

// Puts loot into a ship's hold as far as it fits; what does not fit is paid
// into `credits` at the element's reference price. Nothing for an element
// outside the catalogue or an amount of 0 or less.
void addLootOrCredits(Ship& ship, double& credits, int element, double amount);
