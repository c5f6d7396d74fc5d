/*
 * Holds the drive catalogue and the per-drive physics. Every query goes through driveAt, which
 * turns an out-of-range index into null, so each public function answers a fixed fallback instead
 * of reading outside the table. The ignition fraction feeds an element's fitness through the
 * drive's smooth threshold curve, and the exhaust ceiling and jet efficiency are computed from a
 * mix summary.
 */
#include "world/drive.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "world/element.h"

namespace {

const DriveDef* driveAt(int drive) {
  const auto& defs = driveDefs();
  if (drive < 0 || static_cast<std::size_t>(drive) >= defs.size()) return nullptr;
  return &defs[static_cast<std::size_t>(drive)];
}

}  // namespace

// Fields follow DriveDef order: name, family, price, mass, exhaust rating, efficiency, thrust
// factor, ignition threshold, tier, description. The row position is the drive index a ship
// stores, so rows must not be reordered.
std::vector<DriveDef> buildDriveDefs() {
  using F = DriveFamily;
  return {
      {"Thermal Core I", F::Thermal, 0, 0, 0.85, 0.55, 1.0, 0.30, 0, "heats propellant; needs rich fuel"},
      {"Thermal Core II", F::Thermal, 6500, 6, 2.1, 0.66, 1.15, 0.18, 1, "hotter chamber, higher exhaust"},
      {"Thermal Core III", F::Thermal, 34000, 14, 5.4, 0.74, 1.3, 0.10, 2, "refractory chamber; wide fuel range"},
      {"Ion Grid I", F::Ion, 12000, 5, 4.8, 0.72, 0.16, 0.20, 1, "electric; dense heavy propellant"},
      {"Ion Grid II", F::Ion, 58000, 11, 11.0, 0.82, 0.22, 0.12, 2, "high voltage; very long range"},
      {"Fusion Torch", F::Torch, 260000, 26, 0, 0.60, 0.85, 0.30, 3, "burns fuel as exhaust; light fusion only"},
  };
}

const std::vector<DriveDef>& driveDefs() {
  // A function-local static, built on the first call only.
  static const std::vector<DriveDef> defs = buildDriveDefs();
  return defs;
}

int defaultDriveIndex() { return 0; }

DriveFamily driveFamilyOf(int drive) {
  const DriveDef* d = driveAt(drive);
  return d ? d->family : DriveFamily::Thermal;
}

const char* driveFamilyLabel(DriveFamily f) {
  switch (f) {
    case DriveFamily::Thermal:
      return "THERMAL";
    case DriveFamily::Ion:
      return "ION";
    default:
      return "TORCH";
  }
}

bool driveUsesFuelAsPropellant(int drive) {
  const DriveDef* d = driveAt(drive);
  return d && d->family == DriveFamily::Torch;
}

double driveIgnitionFraction(int drive, int element) {
  const DriveDef* d = driveAt(drive);
  const auto& elements = elementDefinitions();
  if (!d || element < 0 || static_cast<std::size_t>(element) >= elements.size()) return 0.0;
  const ElementDefinition& e = elements[static_cast<std::size_t>(element)];
  // The torch uses fusion fitness alone; other drives take the better of fusion fitness and
  // fission fitness reduced by inertness, e.g. fusion 0.2, fission 0.9, inertness 0.5 give 0.45.
  const double fitness = d->family == DriveFamily::Torch
                             ? e.fusionFitness
                             : std::max(e.fusionFitness, (1.0 - e.inertness) * e.fissionFitness);
  return driveIgnitionCurve(fitness, d->ignitionThreshold);
}

double driveIgnitionCurve(double fitness, double threshold) {
  const double t = threshold;
  const double lo = 0.5 * t;
  const double hi = 1.5 * t;
  // A threshold of 0 makes lo and hi both 0, so fitness 0 or more gives 1 and a negative one 0.
  if (lo >= hi) return fitness >= hi ? 1.0 : 0.0;
  const double x = std::clamp((fitness - lo) / (hi - lo), 0.0, 1.0);
  // Smooth step: threshold 0.3 gives lo 0.15 and hi 0.45, so fitness 0.3 maps to x 0.5 and a
  // fraction of 0.5.
  return x * x * (3.0 - 2.0 * x);
}

double driveExhaustCeiling(int drive, const MixSummary& mix) {
  const DriveDef* d = driveAt(drive);
  if (!d || !(mix.mass > 0.0)) return 0.0;
  switch (d->family) {
    case DriveFamily::Torch: {
      const double E = mix.specificEnergy;
      if (!(E > 0.0)) return 0.0;
      // The torch speed comes from the usable energy per nucleon against the nucleon rest energy,
      // as sqrt(2E/mc^2) with the efficiency, scaled by 2.4.
      return std::sqrt(2.0 * E / NUCLEON_REST_MEV * d->efficiency) * 2.4;
    }
    case DriveFamily::Ion: {
      // The mass is floored at 0.05 so a very light mix cannot make the power or square root blow
      // up.
      const double m = std::max(0.05, mix.meanMassNumber * RESOURCE_MASS_SCALE);
      return std::pow(m, -0.22) * std::sqrt(d->exhaustRating) * 0.085;
    }
    default: {
      const double m = std::max(0.05, mix.meanMassNumber * RESOURCE_MASS_SCALE);
      return std::sqrt(2.0 * d->exhaustRating / m) * 0.055;
    }
  }
}

double driveJetEfficiency(int drive, const MixSummary& propellant) {
  const DriveDef* d = driveAt(drive);
  if (!d) return 0.0;
  double eff = d->efficiency;
  // With ionization in 0..1 this scales efficiency by 0.55..1.
  if (d->family == DriveFamily::Ion) eff *= 0.45 * propellant.meanIonization + 0.55;
  eff /= 0.8 * propellant.meanHazard + 1.0;
  return std::clamp(eff, 0.02, 1.0);
}

double driveReactorEfficiency(int drive) {
  const DriveDef* d = driveAt(drive);
  return d ? std::clamp(d->efficiency, 0.02, 1.0) : 0.0;
}
