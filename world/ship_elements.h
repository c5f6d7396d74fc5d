#pragma once
// The ship physics' own compact view of the element catalogue: the handful of
// numbers the mass loops read, one flat row per element, and a name lookup
// that resolves the one- and two-letter symbols the tanks hold without
// hashing. Built once on first use, read-only afterwards.
#include <string>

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
  int lightest = 0;
  double antimatterUnitMass = 0.0;
  double neutroniumUnitMass = 0.0;
  double condensateUnitMass = 0.0;
};

const ShipElementTable& shipElementTable();

// Element index of a resource name (symbol or English name), -1 when the name
// is no element. Same answer as elementIndex, faster for symbols.
int shipElementLookup(const std::string& name);
