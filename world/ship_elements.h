#pragma once
// The ship physics' own compact view of the element catalogue: the handful of
// numbers the mass loops read, one flat row per element, and a name lookup
// that resolves the one- and two-letter symbols the tanks hold without
// hashing. Built once on first use, read-only afterwards.
#include <string>
#include <utility>
#include <vector>

#include "world/ship.h"

struct ShipElementRow {
  double unitMass = 1.0;
  double unitVolume = 1.0;
  double massNumber = 1.0;
  double ionization = 0.0;
  double hazard = 0.0;
  double specificEnergy = 0.0;
  int atomicNumber = 0;
  int ash = -1;              // element the burned nucleus leaves, -1 none
  const char* symbol = "";
};

struct ShipElementTable {
  int count = 0;
  int driveCount = 0;
  const ShipElementRow* rows = nullptr;
  const double* ignition = nullptr;  // [drive * count + element]
  const int* bestFuel = nullptr;     // [drive]
  const unsigned char* torch = nullptr;  // [drive]: 1 when the drive throws its fuel
  const double* thrust = nullptr;        // [drive]: the drive's thrust factor
  const std::string* symbolNames = nullptr;  // [element]: the symbol as a resource name
  int lightest = 0;
  double antimatterUnitMass = 0.0;
  double neutroniumUnitMass = 0.0;
  double condensateUnitMass = 0.0;
};

const ShipElementTable& shipElementTable();

// Element index of a resource name (symbol or English name), -1 when the name
// is no element. Same answer as elementIndex, faster for symbols.
int shipElementLookup(const std::string& name);

// ---- The flight burn's own passes over the tanks ----------------------------
// A burn summarises its tanks once and takes its share of them right after,
// the lists unchanged in between: the element rows found by name for the
// summary serve the taking too.

// A tank list as a burn summarised it: each entry's element row (-1 for an
// entry that is no element) and the mass its share is taken of (amount x unit
// mass over every element entry, as listConsumeMass sums it).
struct NotedTank {
  std::vector<int> rows;
  double consumable = 0.0;
};

// Scratch of one flight burn: its tanks as the burn's summary noted them and
// the element and amount of each portion it takes from the bunker, before
// their ash is spilled. Reused from burn to burn (one per thread, so that a
// burn allocates nothing once the lists have grown); never state: every
// burn notes its tanks before it takes from them.
struct BurnScratch {
  NotedTank fuel;
  NotedTank propellant;
  std::vector<std::pair<int, double>> burned;
};

// summarize, noting the list in noted.
MixSummary summarizeNoting(const std::vector<Resource>& list, int drive, NotedTank& noted);
// The plain twin of summarize and summarizeNoting: the mix summary read
// straight off the element catalogue, entry by entry (each entry's element by
// elementIndex, its unit mass, volume and figures from the catalogue, its
// weight by driveIgnitionFraction for drive >= 0, else 1).
MixSummary summarizePlain(const std::vector<Resource>& list, int drive);
// A bunker summary with the ship's antimatter mixed in, as shipFuelMix gives it.
MixSummary mixInAntimatter(const Ship& s, MixSummary bunker);
// The fast twin of listConsumeMassInto(list, mass, nullptr) for a list as
// noted: every hull in flight burns every tick, and the element rows the
// summary found by name spare a second search by name for every entry.
void consumeNotedTank(std::vector<Resource>& list, const NotedTank& noted, double mass);
// The plain taking of a mass from the bunker and the antimatter, and the ash
// of the portions burned spilled into ashList (when it is not null):
// consumeBunkerMassInto, then spillAsh.
void consumeBunkerMassSpillingAsh(Ship& s, double mass, std::vector<Resource>* ashList);
// Its fast twin for a bunker as noted in burn.fuel, with the same reason as
// consumeNotedTank's. With an ash list, burn.burned holds the portions the
// burn took (element, amount), those consumeBunkerMassInto lists, until the
// scratch serves the next burn.
void consumeNotedBunker(Ship& s, BurnScratch& burn, double mass, std::vector<Resource>* ashList);
