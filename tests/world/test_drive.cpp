/*
 * Unit tests for the drive catalogue: the six fixed rows and their order, family lookups and
 * labels, handling of out-of-range drive and element indices, the exhaust ceiling each family
 * derives from a mix summary, the ignition curve and per-element ignition fractions, jet
 * efficiency, and whether concurrent threads see one catalogue. Mixes are built either from a
 * single element's definition or with only mass and specific energy set.
 */
#include "world/drive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "world/element.h"

namespace {

// A pure mix of one element, summarised as the ship model does.
MixSummary pureMix(const char* symbol, double amount = 10.0) {
  // The result is used with at(), so a symbol the table lacks throws out_of_range instead of
  // reading past the table.
  const int e = elementIndex(symbol);
  const ElementDefinition& d = elementDefinitions().at(static_cast<std::size_t>(e));
  MixSummary m;
  // Mass and volume scale with the amount, while the means come straight from the element because
  // a single-element mix has nothing to weight.
  m.mass = amount * elementUnitMass(e);
  m.volume = amount * elementUnitVolume(e);
  m.meanMassNumber = d.massNumber;
  m.meanIonization = d.ionization;
  m.meanHazard = d.hazard;
  m.specificEnergy = d.specificEnergy;
  return m;
}

MixSummary fuelWithEnergy(double energy) {
  // Only mass and specific energy are set, so families that read other fields see zeros.
  MixSummary m;
  m.mass = 1.0;
  m.specificEnergy = energy;
  return m;
}

}  // namespace

TEST(DriveCatalogue, Rows) {
  struct Row {
    const char* name; DriveFamily family; double price, mass, rating, eff, thrust, threshold; int tier;
    const char* description;
  };
  // Rows are in catalogue order, so a drive's index is its position here: thermal 0–2, ion 3–4 and
  // torch 5, with the free index 0 as default.
  const Row rows[] = {
      {"Thermal Core I", DriveFamily::Thermal, 0, 0, 0.85, 0.55, 1.0, 0.30, 0, "heats propellant; needs rich fuel"},
      {"Thermal Core II", DriveFamily::Thermal, 6500, 6, 2.1, 0.66, 1.15, 0.18, 1, "hotter chamber, higher exhaust"},
      {"Thermal Core III", DriveFamily::Thermal, 34000, 14, 5.4, 0.74, 1.3, 0.10, 2,
       "refractory chamber; wide fuel range"},
      {"Ion Grid I", DriveFamily::Ion, 12000, 5, 4.8, 0.72, 0.16, 0.20, 1, "electric; dense heavy propellant"},
      {"Ion Grid II", DriveFamily::Ion, 58000, 11, 11.0, 0.82, 0.22, 0.12, 2, "high voltage; very long range"},
      {"Fusion Torch", DriveFamily::Torch, 260000, 26, 0, 0.60, 0.85, 0.30, 3,
       "burns fuel as exhaust; light fusion only"},
  };
  const auto& defs = driveDefs();
  ASSERT_EQ(defs.size(), 6u);
  for (std::size_t i = 0; i < defs.size(); ++i) {
    const Row& r = rows[i];
    const DriveDef& d = defs[i];
    EXPECT_EQ(d.name, r.name);
    EXPECT_EQ(d.family, r.family) << r.name;
    EXPECT_EQ(d.price, r.price) << r.name;
    EXPECT_EQ(d.mass, r.mass) << r.name;
    EXPECT_EQ(d.exhaustRating, r.rating) << r.name;
    EXPECT_EQ(d.efficiency, r.eff) << r.name;
    EXPECT_EQ(d.thrustFactor, r.thrust) << r.name;
    EXPECT_EQ(d.ignitionThreshold, r.threshold) << r.name;
    EXPECT_EQ(d.tier, r.tier) << r.name;
    EXPECT_EQ(d.description, r.description) << r.name;
    // The index-based helpers must agree with the row's fields, and only the torch uses its fuel
    // as propellant.
    EXPECT_EQ(driveFamilyOf(static_cast<int>(i)), r.family);
    EXPECT_EQ(driveUsesFuelAsPropellant(static_cast<int>(i)), r.family == DriveFamily::Torch);
    EXPECT_EQ(driveReactorEfficiency(static_cast<int>(i)), r.eff);
  }
  EXPECT_EQ(defaultDriveIndex(), 0);
}

TEST(DriveCatalogue, FamiliesLabelsAndBadIndices) {
  struct Label { int f; const char* text; };
  // Any family value other than 0 and 1, including 7 and -1, labels as TORCH through both the int
  // and the enum overload.
  for (const Label& l : {Label{0, "THERMAL"}, Label{1, "ION"}, Label{2, "TORCH"}, Label{7, "TORCH"},
                         Label{-1, "TORCH"}}) {
    EXPECT_STREQ(driveFamilyLabel(l.f), l.text) << l.f;
    EXPECT_STREQ(driveFamilyLabel(static_cast<DriveFamily>(l.f)), l.text) << l.f;
  }
  const MixSummary h = pureMix("H");
  // Indices outside 0..5 read as the thermal family and give zero for every numeric query rather
  // than failing.
  for (int bad : {-1, 6, 100}) {
    EXPECT_EQ(driveFamilyOf(bad), DriveFamily::Thermal) << bad;
    EXPECT_FALSE(driveUsesFuelAsPropellant(bad));
    EXPECT_EQ(driveIgnitionFraction(bad, 0), 0.0);
    EXPECT_EQ(driveExhaustCeiling(bad, h), 0.0);
    EXPECT_EQ(driveJetEfficiency(bad, h), 0.0);
    EXPECT_EQ(driveReactorEfficiency(bad), 0.0);
  }
  // Element indices outside the table, here -1 and 118, give no ignition.
  EXPECT_EQ(driveIgnitionFraction(0, -1), 0.0);
  EXPECT_EQ(driveIgnitionFraction(0, 118), 0.0);
}

TEST(DriveCatalogue, ExhaustCeilings) {
  struct Case { const char* what; int drive; MixSummary mix; double expected; };
  // An empty mix, or torch fuel with no positive specific energy, yields no exhaust. A mix whose
  // mean mass number is 0 gives the same ceiling as pure hydrogen.
  const Case cases[] = {
      {"thermal I, hydrogen", 0, pureMix("H"), 0.32070235421649157},   // sqrt(34) x 0.055
      {"thermal I, iron", 0, pureMix("Fe"), 0.09944557846844211},
      {"ion I, xenon", 3, pureMix("Xe"), 0.18128517361798127},
      {"torch, 8.79 MeV", 5, fuelWithEnergy(8.79), 0.25539057896893325},
      {"torch, no energy", 5, fuelWithEnergy(0.0), 0.0},
      {"torch, negative energy", 5, fuelWithEnergy(-1.0), 0.0},
      {"torch, empty mix", 5, MixSummary{}, 0.0},
      {"thermal I, empty mix", 0, MixSummary{}, 0.0},
      {"ion II, empty mix", 4, MixSummary{}, 0.0},
      {"thermal I, massless mean", 0, MixSummary{1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, std::sqrt(34.0) * 0.055},
  };
  // Pins the mass numbers that the iron and xenon expectations depend on, so a change to the
  // element table fails here first.
  EXPECT_EQ(pureMix("Fe").meanMassNumber, 52.0);
  EXPECT_EQ(pureMix("Xe").meanMassNumber, 113.0);
  for (const Case& c : cases) EXPECT_NEAR(driveExhaustCeiling(c.drive, c.mix), c.expected, 1e-12) << c.what;
  // The torch ignores propellant mass numbers; thermal drives ignore fuel energy.
  EXPECT_EQ(driveExhaustCeiling(5, pureMix("Xe")), driveExhaustCeiling(5, fuelWithEnergy(pureMix("Xe").specificEnergy)));
  EXPECT_EQ(driveExhaustCeiling(0, fuelWithEnergy(100.0)), driveExhaustCeiling(0, fuelWithEnergy(0.0)));
}

TEST(DriveCatalogue, IgnitionCurve) {
  struct Case { double fitness; double threshold; double expected; };
  // Expected shape: nothing at or below half the threshold, 0.5 at the threshold and full at 1.5
  // times it. With a threshold of zero or below, the tested non-negative fitness ignites fully and
  // negative fitness not at all.
  const Case cases[] = {
      {0.0, 0.3, 0.0},   {0.15, 0.3, 0.0},  {0.3, 0.3, 0.5},   {0.45, 0.3, 1.0},  {0.9, 0.3, 1.0},
      {0.225, 0.3, 0.15625},  // x = 0.25: 0.0625 x 2.5
      {0.0, 0.0, 1.0},   {-0.1, 0.0, 0.0},  {0.5, -0.2, 1.0},  {-0.5, -0.2, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(driveIgnitionCurve(c.fitness, c.threshold), c.expected, 1e-12) << c.fitness << " " << c.threshold;
  }
}

TEST(DriveCatalogue, IgnitionFractionsOfElements) {
  const int H = elementIndex("H"), U = elementIndex("U"), He = elementIndex("He"), Fe = elementIndex("Fe");
  EXPECT_EQ(driveIgnitionFraction(0, H), 1.0);
  EXPECT_EQ(driveIgnitionFraction(5, H), 1.0);
  EXPECT_EQ(driveIgnitionFraction(5, U), 0.0);  // the torch burns light fusion fuel only
  EXPECT_EQ(driveIgnitionFraction(0, U), 1.0);  // fission fitness about 0.91
  EXPECT_EQ(driveIgnitionFraction(3, Fe), 0.0);
  const ElementDefinition& he = elementDefinitions()[static_cast<std::size_t>(He)];
  // Helium falls on the curve's middle part for Thermal Core I's 0.30 threshold, strictly between
  // 0 and 1.
  EXPECT_EQ(driveIgnitionFraction(0, He), driveIgnitionCurve(he.fusionFitness, 0.30));
  EXPECT_GT(driveIgnitionFraction(0, He), 0.0);
  EXPECT_LT(driveIgnitionFraction(0, He), 1.0);
  // Fission fuel counts only as far as the element is not inert.
  for (int e = 0; e < static_cast<int>(elementCount()); ++e) {
    const ElementDefinition& d = elementDefinitions()[static_cast<std::size_t>(e)];
    // Thermal Core III takes the better of fusion fitness and fission fitness discounted by
    // inertness, against its 0.10 threshold. The torch looks at fusion alone against 0.30, and
    // every element in the table is checked.
    const double fitness = std::max(d.fusionFitness, (1.0 - d.inertness) * d.fissionFitness);
    EXPECT_EQ(driveIgnitionFraction(2, e), driveIgnitionCurve(fitness, 0.10)) << d.symbol;
    EXPECT_EQ(driveIgnitionFraction(5, e), driveIgnitionCurve(d.fusionFitness, 0.30)) << d.symbol;
  }
}

TEST(DriveCatalogue, JetEfficiency) {
  struct Case { const char* what; int drive; double ionization; double hazard; double expected; };
  // Hazard divides efficiency by 1 + 0.8 × hazard, giving 1.8 at hazard 1 and 1.4 at 0.5. Ion
  // drives keep full efficiency at ionization 1 and 0.55 of it at 0, and no result falls below
  // 0.02.
  const Case cases[] = {
      {"thermal, clean", 0, 0.0, 0.0, 0.55},
      {"thermal, hazardous", 1, 1.0, 1.0, 0.66 / 1.8},
      {"ion, easily ionised", 3, 1.0, 0.0, 0.72},
      {"ion, hard to ionise", 4, 0.0, 0.0, 0.82 * 0.55},
      {"ion, hard and hazardous", 3, 0.0, 1.0, 0.72 * 0.55 / 1.8},
      {"torch", 5, 1.0, 0.5, 0.60 / 1.4},
      {"floor", 3, 0.0, 100.0, 0.02},
  };
  for (const Case& c : cases) {
    MixSummary m;
    m.mass = 1.0;
    m.meanIonization = c.ionization;
    m.meanHazard = c.hazard;
    EXPECT_NEAR(driveJetEfficiency(c.drive, m), c.expected, 1e-12) << c.what;
  }
}

TEST(DriveCatalogue, ConcurrentFirstUseSeesOneCatalogue) {
  constexpr int kThreads = 8;
  std::vector<const DriveDef*> seen(kThreads, nullptr);
  std::vector<double> ceiling(kThreads, -1.0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread writes only its own slot, so the vectors need no lock, and joining before
    // reading makes the writes visible.
    threads.emplace_back([t, &seen, &ceiling] {
      ceiling[static_cast<std::size_t>(t)] = driveExhaustCeiling(5, fuelWithEnergy(8.79));
      seen[static_cast<std::size_t>(t)] = driveDefs().data();
    });
  }
  for (auto& th : threads) th.join();
  // Every thread must see the same catalogue storage and the same ceiling, so first use has to
  // build the catalogue once.
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(seen[static_cast<std::size_t>(t)], seen[0]);
    EXPECT_EQ(ceiling[static_cast<std::size_t>(t)], ceiling[0]);
  }
}
