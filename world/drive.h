#pragma once
// Drives: how a ship's fuel and propellant become thrust. Thermal drives heat
// a separate propellant, ion drives accelerate a dense heavy propellant
// electrically, and the fusion torch burns its fuel as the exhaust. The
// catalogue of six drives is built once on first use (safe from any thread)
// and never changes; a ship stores its drive as an index into it.
#include <cstdint>
#include <string>
#include <vector>

enum class DriveFamily : int32_t {
  Thermal = 0,
  Ion = 1,
  Torch = 2,
};

// One catalogue row.
struct DriveDef {
  std::string name;
  DriveFamily family = DriveFamily::Thermal;
  double price = 0.0;              // credits
  double mass = 0.0;               // mass units
  double exhaustRating = 0.0;      // chamber figure (thermal), grid voltage figure (ion), 0 (torch)
  double efficiency = 0.0;         // jet and reactor efficiency
  double thrustFactor = 0.0;       // acceleration = thrustFactor x power / total mass
  double ignitionThreshold = 0.0;  // fuel fitness at which half of a fuel's energy is usable
  int tier = 0;                    // technology tier 0..3
  std::string description;
};

// Mass-weighted summary of a fuel or propellant mix (filled by the ship model).
struct MixSummary {
  double mass = 0.0;            // sum of amount x unit mass over the element entries
  double volume = 0.0;          // sum of amount x unit volume
  double meanMassNumber = 1.0;  // 1.0 for a mix without mass
  double meanIonization = 0.0;
  double meanHazard = 0.0;
  double specificEnergy = 0.0;  // usable MeV per nucleon
};

inline constexpr int DRIVE_COUNT = 6;

// The catalogue, six rows; the index is the drive index.
const std::vector<DriveDef>& driveDefs();
// Builds a fresh catalogue (driveDefs() does this once).
std::vector<DriveDef> buildDriveDefs();
// Index of the drive every new hull starts with: 0.
int defaultDriveIndex();

// The row's family; Thermal for a bad index.
DriveFamily driveFamilyOf(int drive);
// "THERMAL", "ION", and "TORCH" for every other value.
const char* driveFamilyLabel(DriveFamily f);
inline const char* driveFamilyLabel(int f) { return driveFamilyLabel(static_cast<DriveFamily>(f)); }
// True for the torch: the fuel feeds the exhaust and there is no propellant tank.
bool driveUsesFuelAsPropellant(int drive);
// Share 0..1 of an element's nuclear energy the drive can release; 0 for a bad index.
double driveIgnitionFraction(int drive, int element);
// The ignition curve: 0 up to half the threshold, 1 from one and a half
// times it, a smooth step between (a threshold of 0 or less is a hard step).
double driveIgnitionCurve(double fitness, double threshold);
// Highest exhaust speed (fraction of light speed) with the given mix: the
// propellant mix for thermal and ion drives, the fuel mix for the torch.
double driveExhaustCeiling(int drive, const MixSummary& mix);
// Share of reactor power that ends up in the jet, 0.02..1; 0 for a bad index.
double driveJetEfficiency(int drive, const MixSummary& propellant);
// The row's efficiency clamped to 0.02..1; 0 for a bad index.
double driveReactorEfficiency(int drive);
