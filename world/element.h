#pragma once
// The element catalogue: the 118 chemical elements that every market, deposit,
// cargo hold and fuel tank deals in. Each record is derived from the atomic
// number alone (electron shells, a nuclear mass formula and a handful of
// smooth fitness laws); nothing is tuned per element by hand. The catalogue
// and its name index are built once on first use (safe from any thread) and
// never change afterwards.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One element. Every derived value is a double; the ones documented as 0..1
// are clamped to that range.
struct ElementDefinition {
  int atomicNumber = 0;           // Z, 1..118
  const char* symbol = "";        // "H" .. "Og", the key of Resource names
  const char* name = "";          // English name, also accepted by elementIndex
  double massNumber = 0.0;        // A, a whole number >= 1
  double abundance = 0.0;         // cosmic abundance, >= 0.01
  double usefulness = 0.0;        // weighted sum of the fitness values
  double valueWeight = 0.0;       // price-like weight with noise, >= 0.1
  double valenceElectrons = 0.0;  // outer s and p electrons
  double valenceShellFill = 0.0;  // 0..1
  double inertness = 0.0;         // 0..1, closed-shell character
  double reactivity = 0.0;        // 0..1, oxidising
  double chemicalActivity = 0.0;  // 0..1, reducing (metallic)
  double metalFraction = 0.0;     // 0..1
  double structuralFitness = 0.0; // 0..1
  double conductorFitness = 0.0;  // 0..1
  double catalystFitness = 0.0;   // 0..1
  double fusionFitness = 0.0;     // 0..1, 0 above Z 25
  double fissionFitness = 0.0;    // 0..1
  double nuclearStability = 0.0;  // 0..1
  double stabilityMix = 0.0;      // 0.3 + 0.7 inertness + 1.2 nuclearStability
  double hazard = 0.0;            // 0..1
  double shellCount = 0.0;        // period 1..7
  double dSubshellFill = 0.0;     // electrons in the (P-1)d subshell / 10
  double fSubshellFill = 0.0;     // electrons in the (P-2)f subshell / 14
  double electronegativity = 0.0; // 0..1
  double bindingEnergy = 0.0;     // MeV per nucleon, >= 0
  double fissilityParameter = 0.0;// Z^2 / max(A, 1)
  double relativisticFactor = 0.0;
  double nobility = 0.0;          // 0..1
  double density = 0.0;           // about g/cm^3
  double ionization = 0.0;        // 0..1, high = easily ionised
  double specificEnergy = 0.0;    // usable MeV per nucleon, max(0, 8.79 - binding)
};

// A named amount: the unit of every stock, cargo hold, tank and stockpile.
// The name is an element symbol ("Fe") or a cargo label of another kind
// ("Module: " followed by a module name).
struct Resource {
  std::string name;
  double amount = 0.0;

  Resource() = default;
  Resource(const std::string& name, double amount) : name(name), amount(amount) {}
};

// Rest energy of a nucleon; a fuel's mass-energy fraction is specificEnergy / 931.5.
inline constexpr double NUCLEON_REST_MEV = 931.5;
// Unit mass per mass number.
inline constexpr double RESOURCE_MASS_SCALE = 0.01;

// The catalogue, 118 records in order of atomic number (index 0 is hydrogen).
const std::vector<ElementDefinition>& elementDefinitions();
// Number of records (118).
std::size_t elementCount();
// True when e names an element of the catalogue.
inline bool validElement(int e) { return e >= 0 && static_cast<std::size_t>(e) < elementCount(); }
// max(0.001, 0.01 x massNumber); 1.0 for an index outside the table.
double elementUnitMass(int i);
// The record's specificEnergy; 0 for an index outside the table.
double elementSpecificEnergy(int i);
// max(0.0005, unit mass / max(0.02, density)); 1.0 for an index outside the table.
double elementUnitVolume(int i);
// Index whose symbol or English name equals s exactly (case-sensitive, no
// trimming); -1 when none does.
int elementIndex(std::string_view s);

// Semi-empirical nuclear binding energy per nucleon in MeV (never below 0).
// Takes real Z and A because fission splits a nucleus into two real halves.
double bindingEnergyPerNucleon(double Z, double A);

// Builds a fresh catalogue from the atomic numbers alone. elementDefinitions()
// calls this once; it is exposed for tests and measurements.
std::vector<ElementDefinition> buildElements();
