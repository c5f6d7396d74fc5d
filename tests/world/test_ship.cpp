// Ship record, construction, hull classes and chromocore factors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "world/drive.h"
#include "world/element.h"
#include "world/ship.h"

namespace {

// Drive index that the torch-ship test treats as burning fuel as propellant; that test asserts
// driveUsesFuelAsPropellant for it before relying on it.
constexpr int TORCH_DRIVE = 5;

// Sums each resource's amount times its element's unit volume, so tank fills can be checked as
// volume rather than amount; for example, the Hauler's hydrogen propellant sums to 191.1.
double listVolume(const std::vector<Resource>& list) {
  double v = 0.0;
  for (const Resource& r : list) v += r.amount * elementUnitVolume(elementIndex(r.name));
  return v;
}

// Rows are matched to shipClasses() by position, so this table must keep the same order and
// length; the 5e-5 tolerance fits the four-decimal figures, and every class must also stay under
// the 0.52 cap.
TEST(ShipClasses, TopSpeedOfEveryClass) {
  struct Row {
    const char* name;
    double topSpeed;
  };
  const Row expected[] = {
      {"Escape Pod", 0.1070},      {"Hauler", 0.1210},           {"Light Courier", 0.1534},
      {"Smuggler Runabout", 0.1653}, {"Light Freighter", 0.1188}, {"Light Fighter", 0.1838},
      {"Interceptor", 0.2414},     {"Heavy Courier", 0.2015},    {"Mining Barge", 0.1323},
      {"Medium Freighter", 0.1437}, {"Gunboat", 0.1760},         {"Heavy Fighter", 0.2281},
      {"Assault Craft", 0.2395},   {"Corvette", 0.2730},         {"Frigate", 0.2201},
      {"Heavy Bomber", 0.2318},    {"Blockade Runner", 0.3116},  {"Heavy Freighter", 0.1720},
      {"Destroyer", 0.2578},       {"Cruiser", 0.2333},          {"Strike Cruiser", 0.2617},
      {"Megafreighter", 0.1969},   {"Battlecruiser", 0.3254},    {"Carrier", 0.2815},
      {"Super-Freighter", 0.2484}, {"Giga-Freighter", 0.2509},   {"Dreadnought", 0.3621},
      {"Leviathan", 0.4250},       {"Tera-Freighter", 0.3210},   {"Titan", 0.4877},
      {"Star Destroyer", 0.4355},  {"Fortress", 0.4069},
  };
  const auto& classes = shipClasses();
  ASSERT_EQ(classes.size(), std::size(expected));
  for (std::size_t i = 0; i < classes.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_STREQ(classes[i].name, expected[i].name);
    const double v = shipClassMaxSpeed(classes[i]);
    EXPECT_NEAR(v, expected[i].topSpeed, 5e-5);
    EXPECT_LT(v, 0.52);
    // Every fuel bunker is a tenth of the propellant tank.
    EXPECT_NEAR(classes[i].fuelVolume, 0.1 * classes[i].propellantVolume, 1e-9);
  }
  // Checks the first class against the closed form: its power 1 over dry mass 5 (see
  // ApplyEscapePod) gives the 0.2 term, and the expected sum has no price term.
  EXPECT_NEAR(shipClassMaxSpeed(classes[0]), 0.1 + 0.42 * 0.35 * (0.2 - 0.15) / 1.05, 1e-12);
}

// A default ShipClass pushed to the edges: tiny price and mass, negative power term, and huge
// price and power all keep the speed between the 0.1 crawl and the 0.52 cap.
TEST(ShipClasses, DegenerateClassesStayInRange) {
  ShipClass k;
  k.price = 0.5;  // below 1 credit counts as 1 (log10 0)
  k.power = 0.6;
  k.dryMass = 0.5;  // below 1 divides the power by 1
  // The 0.5 price adds nothing and the 0.5 mass divides by 1, so the term is 0.6 - 0.15 = 0.45.
  EXPECT_NEAR(shipClassMaxSpeed(k), 0.1 + 0.42 * 0.35 * (0.6 - 0.15) / 1.05, 1e-12);
  k.power = 0.1;  // power term below 0 and no price term: the crawl
  // 0.1 - 0.15 is negative, and the expected speed is the bare 0.1 floor.
  EXPECT_DOUBLE_EQ(shipClassMaxSpeed(k), 0.1);
  k.price = 1e15;
  k.power = 1.2;
  k.dryMass = 1.0;
  EXPECT_NEAR(shipClassMaxSpeed(k), 0.52, 1e-12);
  k.price = 1e30;
  k.power = 50.0;
  EXPECT_NEAR(shipClassMaxSpeed(k), 0.52, 1e-12);
}

// The constructor clamps the given top speed into [0.1, 0.5]: 0.05 rises to 0.1, 0.9 falls to 0.5,
// and 0.4877 stays.
TEST(ShipConstruction, ClampsTheTopSpeed) {
  EXPECT_DOUBLE_EQ(Ship("a", 0, 0, 0, 0.05, 0).maxSpeed, 0.1);
  EXPECT_DOUBLE_EQ(Ship("b", 0, 0, 0, 0.9, 0).maxSpeed, 0.5);
  EXPECT_DOUBLE_EQ(Ship("c", 0, 0, 0, 0.4877, 0).maxSpeed, 0.4877);
}

// Worked Hauler at speed 0.25: the fuel bunker of 22.75 is a tenth of the 227.5 propellant tank,
// and both are filled to 84% (19.11 and 191.1).
TEST(ShipConstruction, HaulerExample) {
  const Ship s("Hauler", 0, 0, 0, 0.25, 0);
  EXPECT_EQ(s.name, "Hauler");
  EXPECT_EQ(s.owner, 0);
  EXPECT_EQ(s.driveIndex, defaultDriveIndex());
  EXPECT_NEAR(s.dryMass, 76.0, 1e-9);
  EXPECT_NEAR(s.propellantVolume, 227.5, 1e-9);
  EXPECT_NEAR(s.power, 19.152, 1e-9);
  EXPECT_NEAR(s.fuelVolume, 22.75, 1e-9);
  EXPECT_NEAR(s.hull, 67.8, 1e-9);
  EXPECT_NEAR(s.maxHull, 67.8, 1e-9);
  ASSERT_EQ(s.fuel.size(), 1u);
  EXPECT_EQ(elementIndex(s.fuel[0].name), driveBestFuelElement(s.driveIndex));
  EXPECT_NEAR(listVolume(s.fuel), 19.11, 1e-9);
  ASSERT_EQ(s.propellant.size(), 1u);
  EXPECT_EQ(elementIndex(s.propellant[0].name), lightestElement());
  EXPECT_EQ(s.propellant[0].name, "H");
  EXPECT_NEAR(listVolume(s.propellant), 191.1, 1e-9);
  EXPECT_GT(s.tunedExhaustVelocity, 0.0);
  EXPECT_LE(s.tunedExhaustVelocity, shipMaxExhaustVelocity(s));
  // Untouched defaults.
  EXPECT_DOUBLE_EQ(s.cargoCapacity, 100.0);
  EXPECT_DOUBLE_EQ(s.maxAcceleration, 0.18);
  EXPECT_DOUBLE_EQ(s.throttle, 0.5);
  EXPECT_DOUBLE_EQ(s.cruiseFraction, 0.5);
  EXPECT_EQ(s.moduleSlots, 3);
  EXPECT_EQ(s.destination, -1);
  EXPECT_FALSE(s.inTransit);
  EXPECT_TRUE(s.cargo.empty());
}

// The invalid drive index 99 must be replaced by the default before fuel is chosen; otherwise the
// best fuel would be looked up for a drive that does not exist.
TEST(ShipConstruction, AutofitResetsABadDriveBeforeChoosingFuel) {
  Ship s("x", 0, 0, 0, 0.25, 0);
  s.driveIndex = 99;
  s.fuel.clear();
  shipAutofit(s);
  EXPECT_EQ(s.driveIndex, defaultDriveIndex());
  ASSERT_EQ(s.fuel.size(), 1u);
  EXPECT_EQ(elementIndex(s.fuel[0].name), driveBestFuelElement(defaultDriveIndex()));
}

// A tank already holding 500 U keeps it even though the lowered cargo capacity shrinks every
// volume below that load.
TEST(ShipConstruction, AutofitKeepsTanksThatHoldSomething) {
  Ship s("x", 0, 0, 0, 0.25, 0);
  s.fuel = {Resource("U", 500.0)};
  s.cargoCapacity = 10.0;  // shrinks every volume
  shipAutofit(s);
  ASSERT_EQ(s.fuel.size(), 1u);
  EXPECT_EQ(s.fuel[0].name, "U");
  EXPECT_DOUBLE_EQ(s.fuel[0].amount, 500.0);
}

// After the Escape Pod class is applied, fuel fills a quarter of its 1.2 bunker and propellant
// fills its whole 12 tank.
TEST(ShipClasses, ApplyEscapePod) {
  Ship s("pod", 1, 2, 3, 0.3, 4);
  s.cargo = {Resource("Fe", 3.0)};
  s.throttle = 0.7;
  shipApplyClass(s, shipClasses()[0]);
  EXPECT_DOUBLE_EQ(s.dryMass, 5.0);
  EXPECT_DOUBLE_EQ(s.power, 1.0);
  EXPECT_DOUBLE_EQ(s.handling, 0.4);
  EXPECT_DOUBLE_EQ(s.cargoCapacity, 12.0);
  EXPECT_DOUBLE_EQ(s.propellantVolume, 12.0);
  EXPECT_DOUBLE_EQ(s.fuelVolume, 1.2);
  EXPECT_NEAR(listVolume(s.fuel), 0.25 * 1.2, 1e-12);
  EXPECT_NEAR(listVolume(s.propellant), 12.0, 1e-12);
  EXPECT_NEAR(s.hull, 34.5, 1e-12);
  EXPECT_NEAR(s.maxHull, 34.5, 1e-12);
  EXPECT_NEAR(s.maxSpeed, 0.1070, 5e-5);
  EXPECT_EQ(s.moduleSlots, 1);
  EXPECT_DOUBLE_EQ(s.heavyWeapons, 0.0);
  EXPECT_DOUBLE_EQ(s.armor, 1.0);
  // Identity, cargo and tuning preferences stay.
  EXPECT_EQ(s.name, "pod");
  EXPECT_EQ(s.owner, 4);
  EXPECT_DOUBLE_EQ(s.x, 1.0);
  EXPECT_DOUBLE_EQ(s.throttle, 0.7);
  ASSERT_EQ(s.cargo.size(), 1u);
  EXPECT_EQ(s.cargo[0].name, "Fe");
}

// With a drive that burns fuel as propellant, the propellant list is left as it was. Fuel instead
// fills a quarter of the class's combined fuel and propellant volume.
TEST(ShipClasses, ApplyToATorchShipKeepsItsPropellantTank) {
  Ship s("torch", 0, 0, 0, 0.25, 0);
  s.driveIndex = TORCH_DRIVE;
  ASSERT_TRUE(driveUsesFuelAsPropellant(s.driveIndex));
  const std::vector<Resource> tankBefore = s.propellant;
  const ShipClass& hauler = shipClasses()[1];
  shipApplyClass(s, hauler);
  ASSERT_EQ(s.propellant.size(), tankBefore.size());
  EXPECT_EQ(s.propellant[0].name, tankBefore[0].name);
  EXPECT_DOUBLE_EQ(s.propellant[0].amount, tankBefore[0].amount);
  EXPECT_NEAR(listVolume(s.fuel), 0.25 * (hauler.fuelVolume + hauler.propellantVolume), 1e-9);
  EXPECT_EQ(elementIndex(s.fuel[0].name), driveBestFuelElement(TORCH_DRIVE));
}

// The first factor scales hull, max hull and cargo (50 becomes 53 and 100 becomes 106). The second
// scales both weapon kinds. The third raises the top speed and scales acceleration by its square
// root.
TEST(ShipChromocores, Factors) {
  Ship s("c", 0, 0, 0, 0.49, 0);
  s.hull = 50.0;
  s.maxHull = 100.0;
  const double cargo = s.cargoCapacity;
  shipApplyChromocoreFactors(s, 1.06, 1.0, 1.0);
  EXPECT_NEAR(s.hull, 53.0, 1e-12);
  EXPECT_NEAR(s.maxHull, 106.0, 1e-12);
  EXPECT_NEAR(s.cargoCapacity, cargo * 1.06, 1e-12);
  EXPECT_DOUBLE_EQ(s.maxSpeed, 0.49);

  const double heavy = s.heavyWeapons, light = s.lightWeapons, accel = s.maxAcceleration;
  shipApplyChromocoreFactors(s, 1.0, 1.5, 1.06);
  EXPECT_DOUBLE_EQ(s.heavyWeapons, heavy * 1.5);
  EXPECT_DOUBLE_EQ(s.lightWeapons, light * 1.5);
  // 0.49 × 1.06 = 0.5194 would pass the limit, so the top speed is clamped to 0.5.
  EXPECT_DOUBLE_EQ(s.maxSpeed, 0.5);
  EXPECT_DOUBLE_EQ(s.maxAcceleration, accel * std::sqrt(1.06));
}

// Factors of 1, below 1, infinite, NaN or negative must leave every stat bit-identical, which is
// why these checks use exact equality.
TEST(ShipChromocores, NeutralFactorsChangeNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double cases[][3] = {{1, 1, 1}, {0.5, 0.9, 0.2}, {inf, inf, inf}, {nan, nan, nan}, {-2, -2, -2}};
  for (const auto& f : cases) {
    Ship s("c", 0, 0, 0, 0.3, 0);
    s.hull = 40.0;
    const Ship before = s;
    shipApplyChromocoreFactors(s, f[0], f[1], f[2]);
    EXPECT_EQ(s.hull, before.hull);
    EXPECT_EQ(s.maxHull, before.maxHull);
    EXPECT_EQ(s.cargoCapacity, before.cargoCapacity);
    EXPECT_EQ(s.heavyWeapons, before.heavyWeapons);
    EXPECT_EQ(s.lightWeapons, before.lightWeapons);
    EXPECT_EQ(s.maxSpeed, before.maxSpeed);
    EXPECT_EQ(s.maxAcceleration, before.maxAcceleration);
  }
}

// Lists and strings are copied by value, so changing b's fuel, cargo, modules or name leaves a
// unchanged.
TEST(ShipRecord, CopyIsIndependent) {
  Ship a("a", 0, 0, 0, 0.25, 0);
  a.cargo = {Resource("Fe", 5.0)};
  a.modules = {1, 2};
  Ship b = a;
  b.fuel[0].amount = 1.0;
  b.fuel.emplace_back("He", 2.0);
  b.cargo.clear();
  b.modules.push_back(3);
  b.name = "b";
  EXPECT_EQ(a.fuel.size(), 1u);
  EXPECT_NE(a.fuel[0].amount, 1.0);
  EXPECT_EQ(a.cargo.size(), 1u);
  EXPECT_EQ(a.modules.size(), 2u);
  EXPECT_EQ(a.name, "a");
}

}  // namespace
