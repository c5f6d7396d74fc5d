// Mixes, masses, tanks, ash and the emergency prime.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "world/drive.h"
#include "world/element.h"
#include "world/exotic.h"
#include "world/limits.h"
#include "world/modules.h"
#include "world/ship.h"
#include "world/ship_elements.h"
#include "tests/plain_twin.h"

namespace {

constexpr int TANKS_H = 0, HE = 1, C = 5, MG = 11, MN = 24, TANKS_FE = 25, PD = 45, U = 91;
constexpr int TANKS_TORCH = 5;
constexpr int TANKS_HAULER_DRIVE = -100;  // a burn case that keeps the hauler's own drive

double tanksListVolume(const std::vector<Resource>& list) {
  double v = 0.0;
  for (const Resource& r : list) {
    const int e = elementIndex(r.name);
    if (e >= 0) v += r.amount * elementUnitVolume(e);
  }
  return v;
}

double tanksAmountOf(const std::vector<Resource>& list, const std::string& name) {
  double a = 0.0;
  for (const Resource& r : list)
    if (r.name == name) a += r.amount;
  return a;
}

Ship tanksHauler() { return Ship("Hauler", 0, 0, 0, 0.25, 0); }

// Amount of an element that fills a volume.
double unitsForVolume(int e, double volume) { return volume / elementUnitVolume(e); }

TEST(ShipMix, EmptyAndNonElementListsSummariseToZero) {
  const std::vector<std::vector<Resource>> lists = {
      {}, {Resource("Module: Cargo Pod I", 2.0), Resource("junk", 5.0)}, {Resource("Fe", 0.0)}};
  for (const auto& list : lists) {
    for (int drive : {-1, 0, 5, 42}) {
      const MixSummary m = summarize(list, drive);
      EXPECT_EQ(m.mass, 0.0);
      EXPECT_EQ(m.volume, 0.0);
      EXPECT_EQ(m.meanMassNumber, 1.0);
      EXPECT_EQ(m.meanIonization, 0.0);
      EXPECT_EQ(m.meanHazard, 0.0);
      EXPECT_EQ(m.specificEnergy, 0.0);
    }
  }
}

TEST(ShipMix, MassWeightedMeans) {
  const MixSummary pure = summarize({Resource("H", 100.0)}, -1);
  EXPECT_DOUBLE_EQ(pure.meanMassNumber, 1.0);
  EXPECT_NEAR(pure.mass, 100.0 * elementUnitMass(TANKS_H), 1e-12);
  EXPECT_NEAR(pure.volume, 100.0 * elementUnitVolume(TANKS_H), 1e-12);
  EXPECT_NEAR(pure.specificEnergy, elementSpecificEnergy(TANKS_H), 1e-12);

  // Equal masses of hydrogen (A 1) and helium (A 4).
  const double heUnits = 100.0 * elementUnitMass(TANKS_H) / elementUnitMass(HE);
  const MixSummary mix = summarize({Resource("H", 100.0), Resource("He", heUnits)}, -1);
  EXPECT_NEAR(mix.meanMassNumber, 2.5, 1e-12);
  const auto& defs = elementDefinitions();
  EXPECT_NEAR(mix.meanHazard, 0.5 * (defs[TANKS_H].hazard + defs[HE].hazard), 1e-12);

  // The English name counts as the element; unknown entries are skipped.
  const MixSummary named = summarize({Resource("Iron", 3.0), Resource("Module: Survey Array", 9.0)}, -1);
  EXPECT_NEAR(named.mass, 3.0 * elementUnitMass(TANKS_FE), 1e-12);
}

TEST(ShipMix, IgnitionWeightsTheEnergyOnlyWithADrive) {
  const std::vector<Resource> list = {Resource("U", 10.0), Resource("H", 50.0)};
  const MixSummary raw = summarize(list, -1);
  const double mu = 10.0 * elementUnitMass(U), mh = 50.0 * elementUnitMass(TANKS_H);
  const double expectedRaw = (mu * elementSpecificEnergy(U) + mh * elementSpecificEnergy(TANKS_H)) / (mu + mh);
  EXPECT_NEAR(raw.specificEnergy, expectedRaw, 1e-12);
  for (int d = 0; d < DRIVE_COUNT; ++d) {
    const MixSummary w = summarize(list, d);
    const double expected = (mu * elementSpecificEnergy(U) * driveIgnitionFraction(d, U) +
                             mh * elementSpecificEnergy(TANKS_H) * driveIgnitionFraction(d, TANKS_H)) /
                            (mu + mh);
    EXPECT_NEAR(w.specificEnergy, expected, 1e-12) << "drive " << d;
    EXPECT_EQ(w.mass, raw.mass);
  }
  // A drive outside the table ignites nothing.
  EXPECT_EQ(summarize(list, 6).specificEnergy, 0.0);
}

TEST(ShipMix, AntimatterIsACatalystNotAFuel) {
  Ship s = tanksHauler();
  s.fuel.clear();
  s.antimatter = 100.0;
  const double am = exoticDefs()[0].unitMass;
  EXPECT_EQ(shipFuelMass(s), 0.0);
  EXPECT_EQ(shipFuelMix(s).mass, 0.0);
  EXPECT_EQ(shipCurrentAcceleration(s), 0.0);
  EXPECT_EQ(shipReactorPower(s), 0.0);
  EXPECT_EQ(shipDrillPower(s), 0.0);
  EXPECT_NEAR(shipTotalMass(s), s.dryMass + shipPropellantMass(s), 1e-12);
  EXPECT_NEAR(shipExoticMass(s), 100.0 * am, 1e-12);

  // Mixed into element fuel it adds mass and annihilation energy, no volume.
  s.fuel = {Resource("H", 100.0)};
  s.antimatter = 10.0;
  const MixSummary base = summarize(s.fuel, s.driveIndex);
  const MixSummary mix = shipFuelMix(s);
  const double a = 10.0 * am;
  EXPECT_NEAR(mix.mass, base.mass + a, 1e-12);
  EXPECT_EQ(mix.volume, base.volume);
  EXPECT_NEAR(mix.specificEnergy,
              (base.mass * base.specificEnergy + a * EXOTIC_ANNIHILATION_MEV) / (base.mass + a), 1e-9);
  EXPECT_NEAR(shipFuelMass(s), base.mass + a, 1e-12);
}

TEST(ShipMass, TotalsAndExoticHold) {
  Ship s = tanksHauler();
  s.cargo = {Resource("Fe", 10.0), Resource("Module: Cargo Pod I", 2.0), Resource("crate", 3.0)};
  s.neutronium = 2.0;
  s.condensate = 4.0;
  s.antimatter = 1.0;
  const auto& exo = exoticDefs();
  const double cargo = 10.0 * elementUnitMass(TANKS_FE) + 2.0 * moduleDefs()[0].mass + 3.0;
  EXPECT_NEAR(shipCargoMass(s), cargo, 1e-12);
  EXPECT_NEAR(shipInertExoticMass(s), 2.0 * exo[1].unitMass + 4.0 * exo[2].unitMass, 1e-12);
  EXPECT_NEAR(shipExoticMass(s), exo[0].unitMass + 2.0 * exo[1].unitMass + 4.0 * exo[2].unitMass, 1e-12);
  EXPECT_NEAR(shipTotalMass(s),
              s.dryMass + cargo + shipFuelMass(s) + shipPropellantMass(s) + shipInertExoticMass(s), 1e-9);
  s.exoticHoldCapacity = 90.0;
  EXPECT_DOUBLE_EQ(shipExoticRoom(s), 83.0);
  s.exoticHoldCapacity = 5.0;
  EXPECT_DOUBLE_EQ(shipExoticRoom(s), 0.0);
  s.cargoCapacity = 10.0;
  EXPECT_NEAR(shipCargoOverload(s), cargo - 10.0, 1e-12);

  Ship empty = tanksHauler();
  empty.fuel.clear();
  empty.propellant.clear();
  empty.dryMass = 0.2;
  EXPECT_DOUBLE_EQ(shipTotalMass(empty), 1.0);
}

TEST(ShipMass, CargoUnitMass) {
  EXPECT_DOUBLE_EQ(resourceUnitMass("Fe"), elementUnitMass(TANKS_FE));
  EXPECT_DOUBLE_EQ(resourceUnitMass("Iron"), elementUnitMass(TANKS_FE));
  EXPECT_DOUBLE_EQ(resourceUnitMassByIndex(U), elementUnitMass(U));
  EXPECT_DOUBLE_EQ(resourceUnitMass("Module: Fusion Torch"), 26.0);
  EXPECT_DOUBLE_EQ(resourceUnitMass("Module: Aegis Bulwark"), 40.0);
  EXPECT_DOUBLE_EQ(resourceUnitMass("Module: fusion torch"), 1.0);
  EXPECT_DOUBLE_EQ(resourceUnitMass("Module: "), 1.0);
  EXPECT_DOUBLE_EQ(resourceUnitMass("Module:Fusion Torch"), 1.0);
  EXPECT_DOUBLE_EQ(resourceUnitMass("fe"), 1.0);
  EXPECT_DOUBLE_EQ(resourceUnitMass(""), 1.0);

  // The hold's mass takes each entry's unit mass as resourceUnitMass gives
  // it, short unknown names, module items and element names included.
  Ship s("hold", 0, 0, 0, 0.2, -1);
  s.cargo = {Resource("Fe", 3.5),   Resource("U", 0.25), Resource("fe", 2.0), Resource("Xq", 1.5),
             Resource("", 4.0),     Resource("Iron", 1.0), Resource("Module: Fusion Torch", 2.0),
             Resource("He", 1e-3)};
  double expected = 0.0;
  for (const Resource& r : s.cargo) expected += r.amount * resourceUnitMass(r.name);
  EXPECT_EQ(shipCargoMass(s), expected);
}

TEST(ShipMass, FillLevelsNeverDivideByZero) {
  Ship s = tanksHauler();
  s.fuelVolume = 0.0;
  s.propellantVolume = 0.0;
  EXPECT_EQ(shipFuelFill(s), 0.0);
  EXPECT_EQ(shipPropellantFill(s), 0.0);
  s.fuelVolume = 1.0;
  s.propellantVolume = 1.0;
  EXPECT_EQ(shipFuelFill(s), 1.0);  // overfull reads full
  EXPECT_EQ(shipPropellantFill(s), 1.0);

  Ship h = tanksHauler();
  EXPECT_NEAR(shipFuelFill(h), 0.84, 1e-12);
  EXPECT_NEAR(shipPropellantFill(h), 0.84, 1e-12);
  // A torch ship's bunker is fuel plus propellant volume, and its tank reads as the bunker.
  h.driveIndex = TANKS_TORCH;
  EXPECT_DOUBLE_EQ(shipFuelTankVolume(h), h.fuelVolume + h.propellantVolume);
  EXPECT_NEAR(shipFuelFill(h), 19.11 / (22.75 + 227.5), 1e-12);
  EXPECT_EQ(shipPropellantFill(h), shipFuelFill(h));
}

TEST(ShipDrive, SpeedsAccelerationAndPower) {
  Ship s = tanksHauler();
  const struct {
    double maxSpeed, fraction, cruise;
  } cruise[] = {{0.25, 0.5, 0.125}, {0.1, 0.1, 0.02}, {0.1, 0.0, 0.02}, {0.5, 3.0, 0.5}, {0.5, 0.2, 0.1}};
  for (const auto& c : cruise) {
    s.maxSpeed = c.maxSpeed;
    s.cruiseFraction = c.fraction;
    EXPECT_NEAR(shipCruiseSpeed(s), c.cruise, 1e-15);
  }

  const double thrust = driveDefs()[0].thrustFactor;
  EXPECT_NEAR(shipCurrentAcceleration(s), std::min(thrust * s.power / shipTotalMass(s), s.maxAcceleration),
              1e-15);
  s.power = 1.0;
  EXPECT_NEAR(shipCurrentAcceleration(s), thrust * 1.0 / shipTotalMass(s), 1e-15);
  s.driveIndex = 77;  // outside the table: thrust 1
  EXPECT_NEAR(shipCurrentAcceleration(s), 1.0 / shipTotalMass(s), 1e-15);
  s.driveIndex = 0;
  s.propellant.clear();
  EXPECT_EQ(shipCurrentAcceleration(s), 0.0);
  s.driveIndex = TANKS_TORCH;  // a torch needs no propellant
  EXPECT_GT(shipCurrentAcceleration(s), 0.0);

  Ship p = tanksHauler();
  p.drillingRate = 2.0;
  EXPECT_NEAR(shipReactorPower(p), driveReactorEfficiency(0) * p.power, 1e-12);
  EXPECT_NEAR(shipDrillPower(p), 3.0 * shipReactorPower(p), 1e-12);
  p.drillingRate = -4.0;
  EXPECT_NEAR(shipDrillPower(p), shipReactorPower(p), 1e-12);
  EXPECT_NEAR(shipMaxExhaustVelocity(p), driveExhaustCeiling(0, shipPropellantMix(p)), 1e-15);
}

// The flight pass sums the hold once and hands it on: with the hold's own
// mass the answer is the same double, in every branch of the law.
TEST(ShipDrive, AccelerationWithTheHoldSummedIsTheSameDouble) {
  const struct {
    const char* what;
    void (*change)(Ship&);
  } cases[] = {
      {"as built", [](Ship&) {}},
      {"weak reactor", [](Ship& s) { s.power = 1.0; }},
      {"drive outside the table", [](Ship& s) { s.driveIndex = 77; }},
      {"laden", [](Ship& s) {
         s.cargo.emplace_back("Fe", 40.0);
         s.cargo.emplace_back("Settlers", 3.0);
       }},
      {"no propellant", [](Ship& s) { s.propellant.clear(); }},
      {"torch without propellant", [](Ship& s) {
         s.propellant.clear();
         s.driveIndex = TANKS_TORCH;
       }},
      {"dry bunker", [](Ship& s) { s.fuel.clear(); }},
      {"heavy exotics", [](Ship& s) {
         s.neutronium = 50.0;
         s.condensate = 2.0;
       }},
  };
  for (const auto& c : cases) {
    Ship s = tanksHauler();
    c.change(s);
    EXPECT_EQ(shipAccelerationWithHold(s, shipCargoMass(s)), shipCurrentAcceleration(s)) << c.what;
    double hold = -1.0;
    const double a = shipAccelerationSummingHold(s, hold);
    EXPECT_EQ(a, shipCurrentAcceleration(s)) << c.what;
    if (a > 0.0) {
      EXPECT_EQ(hold, shipCargoMass(s)) << c.what;
    }
  }
  {
    Ship dry = tanksHauler();
    dry.fuel.clear();
    double hold = -1.0;
    EXPECT_EQ(shipAccelerationSummingHold(dry, hold), 0.0);
    EXPECT_EQ(hold, -1.0);  // tanks that cannot thrust leave the hold unsummed
  }
  // The hold given is the one weighed.
  Ship s = tanksHauler();
  s.power = 1.0;
  EXPECT_LT(shipAccelerationWithHold(s, shipCargoMass(s) + 1000.0), shipCurrentAcceleration(s));
}

TEST(ShipElements, DominantElementsAndFallbacks) {
  Ship s = tanksHauler();
  s.fuel.clear();
  s.propellant.clear();
  EXPECT_EQ(shipDominantFuelElement(s), driveBestFuelElement(s.driveIndex));
  EXPECT_EQ(shipDominantPropellantElement(s), lightestElement());
  EXPECT_EQ(lightestElement(), TANKS_H);

  // 10 units of hydrogen weigh less than 1 of uranium; 1000 weigh more.
  s.fuel = {Resource("H", 10.0), Resource("U", 1.0)};
  EXPECT_EQ(shipDominantFuelElement(s), U);
  s.fuel = {Resource("H", 1000.0), Resource("U", 1.0)};
  EXPECT_EQ(shipDominantFuelElement(s), TANKS_H);
  s.propellant = {Resource("Module: Survey Array", 50.0), Resource("Xe", 2.0), Resource("Ar", 2.0)};
  EXPECT_EQ(shipDominantPropellantElement(s), elementIndex("Xe"));

  // The best fuel scores highest among all elements and differs only by drive.
  for (int d = 0; d < DRIVE_COUNT; ++d) {
    const int best = driveBestFuelElement(d);
    ASSERT_GE(best, 0);
    EXPECT_GT(driveIgnitionFraction(d, best), 0.0) << "drive " << d;
  }
  EXPECT_EQ(driveBestFuelElement(-1), 0);
  EXPECT_EQ(driveBestFuelElement(6), 0);
}

// The ship physics keeps its own compact views of the catalogue; every
// answer must be the one the catalogue rules give, for every element.
TEST(ShipElements, CachedViewsFollowTheCatalogueRules) {
  const auto& defs = elementDefinitions();
  for (int d = -1; d <= DRIVE_COUNT; ++d) {
    // Best fuel: the first element whose score beats every earlier one, from -1.
    int best = -1;
    double bestScore = -1.0;
    for (std::size_t i = 0; i < defs.size(); ++i) {
      const ElementDefinition& e = defs[i];
      const double score = driveIgnitionFraction(d, static_cast<int>(i)) * e.specificEnergy * e.density *
                           e.nuclearStability / ((0.8 * e.hazard + 1.0) * std::max(e.valueWeight, 0.1));
      if (score > bestScore) {
        bestScore = score;
        best = static_cast<int>(i);
      }
    }
    EXPECT_EQ(driveBestFuelElement(d), best) << "drive " << d;
    // Torch and thrust as the drive catalogue has them; a hull on a drive
    // outside it throws no fuel and thrusts at factor 1.
    Ship s = tanksHauler();
    s.driveIndex = d;
    EXPECT_EQ(shipIsTorch(s), driveUsesFuelAsPropellant(d)) << "drive " << d;
    s.fuel = {Resource("H", 100.0)};
    s.propellant = {Resource("H", 100.0)};
    s.cargo.clear();
    s.maxAcceleration = 1e9;
    const double thrust = d >= 0 && d < DRIVE_COUNT ? driveDefs()[d].thrustFactor : 1.0;
    EXPECT_EQ(shipCurrentAcceleration(s), std::max(0.0, thrust * s.power / shipTotalMass(s))) << "drive " << d;
  }
  int lightest = -1;
  double lightestA = 1e18;
  for (std::size_t i = 0; i < defs.size(); ++i) {
    if (defs[i].massNumber < lightestA) {
      lightestA = defs[i].massNumber;
      lightest = static_cast<int>(i);
    }
  }
  EXPECT_EQ(lightestElement(), lightest);
  for (std::size_t i = 0; i < defs.size(); ++i) {
    const int z = defs[i].atomicNumber;
    const int target = z < 26 ? std::min(2 * z, 26) : z / 2;
    int ash = -1;
    for (std::size_t j = 0; j < defs.size() && z != 26 && ash < 0; ++j) {
      if (defs[j].atomicNumber == target) ash = static_cast<int>(j);
    }
    EXPECT_EQ(elementAshProduct(static_cast<int>(i)), ash) << defs[i].symbol;
    EXPECT_EQ(shipElementTable().symbolNames[i], defs[i].symbol);
    // Symbols and English names weigh and count alike.
    EXPECT_EQ(resourceUnitMass(defs[i].symbol), elementUnitMass(static_cast<int>(i)));
    EXPECT_EQ(resourceUnitMass(defs[i].name), elementUnitMass(static_cast<int>(i)));
    const std::vector<Resource> bySymbol = {Resource(defs[i].symbol, 3.0)};
    const std::vector<Resource> byName = {Resource(defs[i].name, 3.0)};
    EXPECT_EQ(summarize(bySymbol, 0).mass, 3.0 * elementUnitMass(static_cast<int>(i)));
    EXPECT_EQ(summarize(byName, 0).specificEnergy, summarize(bySymbol, 0).specificEnergy);
  }
}

TEST(ShipTanks, LoadMovesWhatTheHoldHasAndTheTankTakes) {
  Ship s = tanksHauler();
  s.propellant.clear();
  s.cargo = {Resource("Fe", 1.0), Resource("H", 20.0)};
  ASSERT_GT(s.tunedExhaustVelocity, 0.0);
  EXPECT_DOUBLE_EQ(shipLoadPropellant(s, TANKS_H, 50.0), 20.0);
  EXPECT_EQ(s.cargo.size(), 1u);
  EXPECT_EQ(s.cargo[0].name, "Fe");
  EXPECT_DOUBLE_EQ(tanksAmountOf(s.propellant, "H"), 20.0);
  EXPECT_EQ(s.tunedExhaustVelocity, 0.0);

  // A full tank takes nothing and the drive stays tuned.
  s.propellant = {Resource("H", unitsForVolume(TANKS_H, s.propellantVolume))};
  s.cargo = {Resource("H", 5.0)};
  shipTuneDrive(s, 1.0, 1.0);
  const double tuned = s.tunedExhaustVelocity;
  ASSERT_GT(tuned, 0.0);
  EXPECT_EQ(shipLoadPropellant(s, TANKS_H, 5.0), 0.0);
  EXPECT_DOUBLE_EQ(tanksAmountOf(s.cargo, "H"), 5.0);
  EXPECT_EQ(s.tunedExhaustVelocity, tuned);

  // The bunker takes what fits, and refuses bad input.
  Ship f = tanksHauler();
  const double room = shipFuelTankVolume(f) - tanksListVolume(f.fuel);
  f.cargo = {Resource("Li", 1e6)};
  const int li = elementIndex("Li");
  const double moved = shipLoadFuel(f, li, 1e6);
  EXPECT_NEAR(moved, room / elementUnitVolume(li), 1e-6);
  EXPECT_NEAR(tanksListVolume(f.fuel), shipFuelTankVolume(f), 1e-9);
  EXPECT_EQ(shipLoadFuel(f, li, -1.0), 0.0);
  EXPECT_EQ(shipLoadFuel(f, 118, 1.0), 0.0);
  EXPECT_EQ(shipLoadFuel(f, -1, 1.0), 0.0);
}

TEST(ShipTanks, DrainMovesIntoTheHoldWithoutACapacityLimit) {
  Ship s = tanksHauler();
  s.cargoCapacity = 0.0;
  const std::string fuelName = s.fuel[0].name;
  const double fuelAmount = s.fuel[0].amount;
  const int e = elementIndex(fuelName);
  EXPECT_DOUBLE_EQ(shipDrainFuel(s, e, 1.0), 1.0);
  EXPECT_EQ(s.tunedExhaustVelocity, 0.0);
  EXPECT_DOUBLE_EQ(shipDrainFuel(s, e, 1e9), fuelAmount - 1.0);
  EXPECT_TRUE(s.fuel.empty());
  EXPECT_DOUBLE_EQ(tanksAmountOf(s.cargo, fuelName), fuelAmount);
  EXPECT_GT(shipCargoOverload(s), 0.0);
  EXPECT_EQ(shipDrainFuel(s, e, 1.0), 0.0);  // nothing left
  EXPECT_EQ(shipDrainPropellant(s, TANKS_FE, 1.0), 0.0);  // no such entry
}

TEST(ShipTanks, TorchShipsLoadNoPropellantButCanDrainIt) {
  Ship s = tanksHauler();
  s.driveIndex = TANKS_TORCH;
  s.cargo = {Resource("H", 10.0)};
  s.propellant.clear();
  EXPECT_EQ(shipLoadPropellant(s, TANKS_H, 10.0), 0.0);
  EXPECT_TRUE(s.propellant.empty());
  s.propellant = {Resource("H", 30.0)};
  EXPECT_DOUBLE_EQ(shipDrainPropellant(s, TANKS_H, 100.0), 30.0);
  EXPECT_TRUE(s.propellant.empty());
  EXPECT_DOUBLE_EQ(tanksAmountOf(s.cargo, "H"), 40.0);
}

TEST(ShipTanks, TrimToShrunkVolumes) {
  Ship s = tanksHauler();
  s.antimatter = 3.0;
  s.fuel.emplace_back("Fe", 10.0);
  const double ratio = s.fuel[0].amount / s.fuel[1].amount;
  s.fuelVolume = 5.0;
  s.propellantVolume = 100.0;
  shipTrimTanks(s);
  EXPECT_NEAR(tanksListVolume(s.fuel), 5.0, 1e-9);
  EXPECT_NEAR(s.fuel[0].amount / s.fuel[1].amount, ratio, 1e-9);
  EXPECT_NEAR(tanksListVolume(s.propellant), 100.0, 1e-9);
  EXPECT_EQ(s.antimatter, 3.0);

  // Tanks within their volumes are left alone, and a torch ship trims its tank too.
  const std::vector<Resource> fuel = s.fuel;
  s.driveIndex = TANKS_TORCH;
  s.propellantVolume = 10.0;
  shipTrimTanks(s);
  EXPECT_EQ(s.fuel[0].amount, fuel[0].amount);
  EXPECT_NEAR(tanksListVolume(s.propellant), 10.0, 1e-9);
}

TEST(ShipTanks, FillAndAdd) {
  std::vector<Resource> list = {Resource("Fe", 3.0)};
  fillTank(list, TANKS_H, 10.0, 0.5);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "H");
  EXPECT_NEAR(list[0].amount * elementUnitVolume(TANKS_H), 5.0, 1e-12);
  for (const auto& bad : {std::make_tuple(-1, 10.0, 1.0), std::make_tuple(TANKS_H, 0.0, 1.0),
                          std::make_tuple(TANKS_H, 10.0, -1.0), std::make_tuple(118, 10.0, 1.0)}) {
    list = {Resource("Fe", 3.0)};
    fillTank(list, std::get<0>(bad), std::get<1>(bad), std::get<2>(bad));
    EXPECT_TRUE(list.empty());
  }

  listAdd(list, "Fe", 2.0);
  listAdd(list, "Fe", 1.0);
  listAdd(list, "Ni", 0.0);
  listAdd(list, "Ni", -1.0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_DOUBLE_EQ(list[0].amount, 3.0);

  // An entry stops at the largest number a save holds, added to or new.
  list = {Resource("Fe", NUMBER_LIMIT)};
  listAdd(list, "Fe", 0.5 * NUMBER_LIMIT);
  listAdd(list, "Ni", 3.0 * NUMBER_LIMIT);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].amount, NUMBER_LIMIT);
  EXPECT_EQ(list[1].amount, NUMBER_LIMIT);
}

TEST(ShipTanks, ListConsumeMassTakesInProportion) {
  std::vector<Resource> list = {Resource("H", 100.0), Resource("He", 25.0), Resource("Module: Survey Array", 1.0),
                                Resource("Fe", 2.0)};
  const double total = 100.0 * elementUnitMass(TANKS_H) + 25.0 * elementUnitMass(HE) + 2.0 * elementUnitMass(TANKS_FE);
  const std::vector<Resource> taken = listConsumeMass(list, total / 4.0);
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_NEAR(taken[0].amount, 25.0, 1e-12);
  EXPECT_NEAR(taken[1].amount, 6.25, 1e-12);
  EXPECT_NEAR(taken[2].amount, 0.5, 1e-12);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_NEAR(list[0].amount, 75.0, 1e-12);
  EXPECT_DOUBLE_EQ(list[2].amount, 1.0);

  // Asked for more than it weighs: every element entry goes, consecutive ones
  // included, and only the non-element entry stays.
  const std::vector<Resource> all = listConsumeMass(list, 1e9);
  EXPECT_EQ(all.size(), 3u);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "Module: Survey Array");

  // The list-filling form appends to what the list holds, or drops the
  // portions, and takes the same out either way.
  std::vector<Resource> a = {Resource("H", 8.0), Resource("Fe", 2.0)};
  std::vector<Resource> b = a;
  std::vector<Resource> into = {Resource("Kept", 1.0)};
  const std::vector<Resource> returned = listConsumeMass(a, 3.0);
  listConsumeMassInto(b, 3.0, &into);
  ASSERT_EQ(into.size(), returned.size() + 1);
  EXPECT_EQ(into[0].name, "Kept");
  for (size_t i = 0; i < returned.size(); ++i) EXPECT_EQ(into[i + 1].amount, returned[i].amount);
  std::vector<Resource> c = {Resource("H", 8.0), Resource("Fe", 2.0)};
  listConsumeMassInto(c, 3.0, nullptr);
  ASSERT_EQ(c.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(c[i].amount, a[i].amount);

  std::vector<Resource> none;
  EXPECT_TRUE(listConsumeMass(none, 1.0).empty());
  list = {Resource("H", 1.0)};
  EXPECT_TRUE(listConsumeMass(list, 0.0).empty());
  EXPECT_TRUE(listConsumeMass(list, -1.0).empty());
  EXPECT_DOUBLE_EQ(list[0].amount, 1.0);
}

TEST(ShipTanks, ConsumeBunkerMassBurnsAntimatterAlike) {
  Ship s = tanksHauler();
  const double am = exoticDefs()[0].unitMass;
  s.fuel = {Resource("H", 100.0), Resource("He", 25.0)};
  s.antimatter = 1.0 / am;  // one mass unit
  const double before = shipFuelMass(s);
  const std::vector<Resource> burned = consumeBunkerMass(s, before / 2.0);
  EXPECT_NEAR(s.antimatter, 0.5 / am, 1e-9);
  EXPECT_NEAR(tanksAmountOf(s.fuel, "H"), 50.0, 1e-9);
  EXPECT_NEAR(tanksAmountOf(s.fuel, "He"), 12.5, 1e-9);
  ASSERT_EQ(burned.size(), 2u);  // only element portions leave ash
  EXPECT_NEAR(burned[0].amount, 50.0, 1e-9);
  EXPECT_TRUE(consumeBunkerMass(s, 0.0).empty());
  s.fuel.clear();
  s.antimatter = 0.0;
  EXPECT_TRUE(consumeBunkerMass(s, 1.0).empty());
}

TEST(ShipAsh, Products) {
  const struct {
    int element, ash;
  } cases[] = {{TANKS_H, HE}, {C, MG}, {MN, TANKS_FE}, {U, PD}, {TANKS_FE, -1}, {elementIndex("O"), elementIndex("S")},
               {117, elementIndex("Pr")}, {-1, -1}, {118, -1}};
  for (const auto& c : cases) EXPECT_EQ(elementAshProduct(c.element), c.ash) << c.element;
}

TEST(ShipAsh, SpillCarriesTheMassNotTurnedIntoEnergy) {
  std::vector<Resource> ash = {Resource("He", 1.0)};
  spillAsh({Resource("H", 2.0), Resource("Fe", 5.0), Resource("Module: Survey Array", 1.0)}, &ash);
  ASSERT_EQ(ash.size(), 2u);  // appended, never merged; iron leaves none
  EXPECT_EQ(ash[1].name, "He");
  EXPECT_NEAR(ash[1].amount,
              2.0 * elementUnitMass(TANKS_H) * (1.0 - elementSpecificEnergy(TANKS_H) / NUCLEON_REST_MEV) /
                  elementUnitMass(HE),
              1e-12);
  spillAsh({Resource("H", 2.0)}, nullptr);  // no list: nothing happens
}

// A burn's noted passes summarise, take and spill exactly what the plain
// ones do, entry for entry and bit for bit, and the notes name each entry's
// element. Each form walks the tanks with a loop of its own: the summaries
// (summarizeNoting and summarize, one template) are held to summarizePlain,
// which reads the element catalogue itself; the taking (the share, the
// portions above 1e-12 it lists, the entries left at 1e-9 or less erased) to
// listConsumeMassInto and consumeBunkerMassInto. Shared by both, and guarded
// elsewhere: mixInAntimatter (AntimatterIsACatalystNotAFuel works it by
// hand) and the ash of one portion (SpillCarriesTheMassNotTurnedIntoEnergy).
struct BurnCase {
  const char* name;
  std::vector<Resource> list;
  double antimatter;
  double share;  // of the list's element mass
  int drive = TANKS_HAULER_DRIVE;
};
struct BurnOutcome {
  MixSummary fuelMix[2], propellantMix[2];  // noted, and summarised without notes
  std::vector<Resource> propellant;
  std::vector<Resource> fuelAfter[2];  // with and without an ash list
  double antimatterAfter[2] = {};
  std::vector<Resource> ash[2];
  std::vector<Resource> portions;  // taken from the bunker, in order
};

Ship burnShip(const BurnCase& c) {
  Ship s = tanksHauler();
  if (c.drive != TANKS_HAULER_DRIVE) s.driveIndex = c.drive;
  s.fuel = c.list;
  s.propellant = c.list;
  s.antimatter = c.antimatter;
  return s;
}

BurnOutcome notedBurn(const BurnCase& c) {
  Ship s = burnShip(c);
  BurnOutcome o;
  BurnScratch burn;
  o.fuelMix[0] = mixInAntimatter(s, summarizeNoting(s.fuel, s.driveIndex, burn.fuel));
  o.propellantMix[0] = summarizeNoting(s.propellant, -1, burn.propellant);
  o.fuelMix[1] = shipFuelMix(s);
  o.propellantMix[1] = summarize(s.propellant, -1);
  EXPECT_EQ(burn.fuel.rows.size(), c.list.size()) << c.name;
  for (size_t i = 0; i < c.list.size() && i < burn.fuel.rows.size(); ++i) {
    EXPECT_EQ(burn.fuel.rows[i], elementIndex(c.list[i].name)) << c.name << " " << i;
  }
  const double mass = c.share * shipPropellantMass(s);
  const double bunkerMass = c.share * shipFuelMass(s);
  consumeNotedTank(s.propellant, burn.propellant, mass);
  o.propellant = s.propellant;
  for (const int withAsh : {0, 1}) {
    Ship bunker = s;
    o.ash[withAsh] = {Resource("Kept", 1.0)};
    consumeNotedBunker(bunker, burn, bunkerMass, withAsh ? &o.ash[withAsh] : nullptr);
    o.fuelAfter[withAsh] = bunker.fuel;
    o.antimatterAfter[withAsh] = bunker.antimatter;
  }
  for (const auto& [e, take] : burn.burned) o.portions.emplace_back(elementDefinitions()[e].symbol, take);
  return o;
}

MixSummary plainFuelMix(const Ship& s) { return mixInAntimatter(s, summarizePlain(s.fuel, s.driveIndex)); }

BurnOutcome plainBurn(const BurnCase& c) {
  Ship s = burnShip(c);
  BurnOutcome o;
  o.fuelMix[0] = o.fuelMix[1] = plainFuelMix(s);
  o.propellantMix[0] = o.propellantMix[1] = summarizePlain(s.propellant, -1);
  const double mass = c.share * o.propellantMix[0].mass;
  const double bunkerMass = c.share * o.fuelMix[0].mass;
  listConsumeMassInto(s.propellant, mass, nullptr);
  o.propellant = s.propellant;
  for (const int withAsh : {0, 1}) {
    Ship bunker = s;
    o.ash[withAsh] = {Resource("Kept", 1.0)};
    consumeBunkerMassSpillingAsh(bunker, bunkerMass, withAsh ? &o.ash[withAsh] : nullptr);
    o.fuelAfter[withAsh] = bunker.fuel;
    o.antimatterAfter[withAsh] = bunker.antimatter;
  }
  Ship bunker = s;
  consumeBunkerMassInto(bunker, bunkerMass, &o.portions);
  // The noted burn lists each portion by its element: named by symbol here too.
  for (Resource& p : o.portions) p.name = elementDefinitions()[static_cast<size_t>(elementIndex(p.name))].symbol;
  return o;
}

void expectSameMix(const plaintwin::Same& same, const std::string& what, const MixSummary& fast,
                   const MixSummary& plain) {
  same(what + " mass", fast.mass, plain.mass);
  same(what + " volume", fast.volume, plain.volume);
  same(what + " mean mass number", fast.meanMassNumber, plain.meanMassNumber);
  same(what + " mean ionization", fast.meanIonization, plain.meanIonization);
  same(what + " mean hazard", fast.meanHazard, plain.meanHazard);
  same(what + " energy", fast.specificEnergy, plain.specificEnergy);
}

TEST(ShipTanks, NotedBurnTakesAndSpillsAsThePlainOne) {
  const std::vector<BurnCase> cases = {
      {"one element", {Resource("H", 100.0)}, 0.0, 0.1},
      {"several, one emptied", {Resource("H", 100.0), Resource("He", 25.0), Resource("Fe", 1e-9)}, 0.0, 0.3},
      // Uranium gives up 6e-10 (ash above 1e-9 of a lighter element) and
      // goes; carbon keeps 1.6e-9.
      {"traces at the thresholds", {Resource("H", 100.0), Resource("U", 1e-9), Resource("C", 4e-9)}, 0.0, 0.6},
      // Uranium's portion, about 5e-11, is listed (above 1e-12) though its
      // ash is too little to spill; carbon's 2e-13 is not.
      {"portions either side of the listed least", {Resource("H", 100.0), Resource("U", 1e-10), Resource("C", 4e-13)},
       0.0, 0.5},
      {"a module among them", {Resource("He", 3.0), Resource("Module: Survey Array", 1.0), Resource("U", 2.0)},
       0.0, 0.5},
      {"an unknown name", {Resource("Xq", 4.0), Resource("C", 7.0)}, 0.0, 0.25},
      // English names are no symbols: both forms look them up by name.
      {"english names", {Resource("Hydrogen", 40.0), Resource("Li", 2.0), Resource("Uranium", 3.0)}, 0.0, 0.4},
      {"with antimatter", {Resource("H", 50.0), Resource("Li", 5.0)}, 3.0, 0.2},
      {"all of it", {Resource("H", 10.0), Resource("O", 2.0)}, 1.0, 2.0},
      {"a zero entry", {Resource("H", 0.0), Resource("C", 7.0)}, 0.0, 0.5},
      {"a negative entry", {Resource("H", -1.0), Resource("C", 7.0)}, 0.0, 0.5},
      {"nothing asked", {Resource("H", 10.0)}, 0.0, 0.0},
      {"empty", {}, 0.0, 0.5},
      // Each drive weighs the energy by its own ignition; no drive weighs it
      // by 1 and a drive beyond the table by 0.
      {"torch drive", {Resource("H", 30.0), Resource("B", 6.0), Resource("U", 1.0)}, 0.0, 0.3, TANKS_TORCH},
      {"first drive", {Resource("H", 30.0), Resource("B", 6.0), Resource("U", 1.0)}, 0.0, 0.3, 0},
      {"no drive", {Resource("H", 30.0), Resource("U", 1.0)}, 0.0, 0.3, -1},
      {"a drive beyond the table", {Resource("H", 30.0), Resource("U", 1.0)}, 0.0, 0.3, DRIVE_COUNT},
  };
  plaintwin::expectSameAsPlain(cases, notedBurn, plainBurn,
                               [](const plaintwin::Same& same, const BurnOutcome& noted, const BurnOutcome& plain) {
                                 for (const int notes : {0, 1}) {
                                   const std::string how = notes == 0 ? " noted" : " summarised";
                                   expectSameMix(same, "fuel" + how, noted.fuelMix[notes], plain.fuelMix[notes]);
                                   expectSameMix(same, "propellant" + how, noted.propellantMix[notes],
                                                 plain.propellantMix[notes]);
                                 }
                                 same("propellant", noted.propellant, plain.propellant);
                                 for (const int withAsh : {0, 1}) {
                                   const std::string how = withAsh ? " with ash" : " without ash";
                                   same("bunker" + how, noted.fuelAfter[withAsh], plain.fuelAfter[withAsh]);
                                   same("antimatter" + how, noted.antimatterAfter[withAsh], plain.antimatterAfter[withAsh]);
                                   same("ash" + how, noted.ash[withAsh], plain.ash[withAsh]);
                                 }
                                 same("portions", noted.portions, plain.portions);
                               });
}

TEST(ShipTanks, EmergencyPrime) {
  // A half-full bunker is above three tenths: left alone.
  Ship half = tanksHauler();
  half.fuel = {Resource("Fe", unitsForVolume(TANKS_FE, 0.5 * half.fuelVolume))};
  half.propellant = {Resource("Xe", unitsForVolume(elementIndex("Xe"), 0.5 * half.propellantVolume))};
  shipEmergencyPrime(half, 0.3);
  ASSERT_EQ(half.fuel.size(), 1u);
  EXPECT_EQ(half.fuel[0].name, "Fe");
  EXPECT_EQ(half.propellant[0].name, "Xe");

  // A tenth-full bunker of a poor fuel is replaced by the best fuel at 0.3.
  Ship poor = tanksHauler();
  poor.fuel = {Resource("Fe", unitsForVolume(TANKS_FE, 0.1 * poor.fuelVolume))};
  poor.propellant.clear();
  shipEmergencyPrime(poor, 0.3);
  ASSERT_EQ(poor.fuel.size(), 1u);
  EXPECT_EQ(elementIndex(poor.fuel[0].name), driveBestFuelElement(poor.driveIndex));
  EXPECT_NEAR(tanksListVolume(poor.fuel), 0.3 * poor.fuelVolume, 1e-9);
  ASSERT_EQ(poor.propellant.size(), 1u);
  EXPECT_EQ(poor.propellant[0].name, "H");
  EXPECT_NEAR(tanksListVolume(poor.propellant), 0.3 * poor.propellantVolume, 1e-9);
  EXPECT_GT(poor.tunedExhaustVelocity, 0.0);

  // Fractions above 1 count as 1; 0 or less does nothing, not even tuning.
  Ship big = tanksHauler();
  big.fuel.clear();
  shipEmergencyPrime(big, 5.0);
  EXPECT_NEAR(tanksListVolume(big.fuel), big.fuelVolume, 1e-9);
  Ship none = tanksHauler();
  none.fuel.clear();
  none.tunedExhaustVelocity = 0.123;
  shipEmergencyPrime(none, 0.0);
  EXPECT_TRUE(none.fuel.empty());
  EXPECT_EQ(none.tunedExhaustVelocity, 0.123);

  // A torch ship's tank stays as it is; its bunker counts the tank volume.
  Ship torch = tanksHauler();
  torch.driveIndex = TANKS_TORCH;
  torch.fuel.clear();
  torch.propellant.clear();
  shipEmergencyPrime(torch, 0.3);
  EXPECT_TRUE(torch.propellant.empty());
  EXPECT_NEAR(tanksListVolume(torch.fuel), 0.3 * (torch.fuelVolume + torch.propellantVolume), 1e-9);
}

}  // namespace
