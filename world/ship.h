#pragma once
// Ships: the hull record every agent flies, the 32 hull classes, the physics
// of its holds (mixes, masses, tanks, ash) and the relativistic rocket that
// prices and flies every leg.
//
// A ship burns fuel from its bunker for energy and throws propellant astern
// at an exhaust speed of its choosing; a torch drive throws the fuel itself.
// Only element entries count in the fuel and propellant physics; cargo items
// of another kind ("Module: " + module name) weigh through the module
// catalogue.
#include <string>
#include <vector>

#include "world/drive.h"
#include "world/element.h"

// Rapidity sums are scaled by this before they enter the rocket equation:
// the mass ratio of a burn at exhaust speed v is exp(DELTAV_SCALE * dV / v).
inline constexpr double DELTAV_SCALE = 0.004;

// One hull: position, drive, three holds, exotic hold, combat values, fitted
// modules and the state of the current leg. A plain value record; copying it
// copies its lists.
struct Ship {
  std::string name;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double maxSpeed = 0.1;           // top cruise speed, fraction of c (0.1..0.5)
  double vx = 0.0;                 // velocity, ly per year
  double vy = 0.0;
  double vz = 0.0;
  double maxAcceleration = 0.18;   // ly / year^2
  double dryMass = 50.0;           // hull and fittings
  double power = 14.0;             // reactor power
  double handling = 0.62;          // manoeuvring factor, carried only
  int driveIndex = 0;              // row of driveDefs()
  std::vector<Resource> fuel;      // bunker: elements burned for energy
  double fuelVolume = 24.0;
  std::vector<Resource> propellant;  // tank: reaction mass
  double propellantVolume = 240.0;   // a torch drive counts it as bunker volume
  double throttle = 0.5;           // 0 lowest fitting exhaust speed, 0.5 cheapest, 1 highest
  double tunedExhaustVelocity = 0.0;  // 0 = not tuned
  double cruiseFraction = 0.5;     // share of maxSpeed used in cruise (0.2..1 effective)
  std::vector<Resource> cargo;     // elements and "Module: " items
  double cargoCapacity = 100.0;
  // Current leg (not saved).
  double legPropellantEstimate = 0.0;
  double legPropellantAtDeparture = 0.0;
  double legDistance = 0.0;
  double legDeltaV = 0.0;
  double legDeltaVSpent = 0.0;
  double legReactionMassEstimate = 0.0;
  // Exotic hold, in units.
  double antimatter = 0.0;
  double neutronium = 0.0;
  double condensate = 0.0;
  double exoticHoldCapacity = 0.0;
  int containmentLevel = 0;
  int platingLevel = 0;
  // Combat and utility values.
  double heavyWeapons = 10.0;
  double lightWeapons = 5.0;
  double armor = 5.0;
  double sensors = 0.0;
  double drillingRate = 0.0;
  double hull = 60.0;
  double maxHull = 60.0;
  std::vector<int> modules;        // rows of moduleDefs(), in fitting order
  int moduleSlots = 3;
  int owner = -1;                  // faction index
  int destination = -1;            // next hop; -1 none, -2 drifting, -3 answering a distress call
  bool inTransit = false;

  // Defaults, then a coherent hull derived from the top speed and cargo
  // capacity (shipAutofit). topSpeed is Ship::maxSpeed, clamped to 0.1..0.5.
  Ship(const std::string& name, double x, double y, double z, double topSpeed, int owner);
};

// One row of the hull-class catalogue.
struct ShipClass {
  const char* name = "";
  double dryMass = 0.0;
  double power = 0.0;
  double handling = 0.0;
  double cargoCapacity = 0.0;
  double propellantVolume = 0.0;
  double fuelVolume = 0.0;
  double heavyWeapons = 0.0;
  double lightWeapons = 0.0;
  double armor = 0.0;
  double sensors = 0.0;
  double price = 0.0;
  int moduleSlots = 0;
};

// The 32 hull classes, "Escape Pod" (0) to "Fortress" (31); row = class index.
const std::vector<ShipClass>& shipClasses();
// Top speed of a class from its price and power-to-mass ratio, 0.1..0.52.
double shipClassMaxSpeed(const ShipClass& k);
// Derives dry mass, power, tank volumes, tank contents, hull and tuning from
// the top speed and cargo capacity.
void shipAutofit(Ship& s);
// Makes the ship a hull of the class (fresh tanks, class numbers). A class
// has no acceleration of its own: the hull keeps the one it had, with what
// chromocores and fitted modules gave it.
void shipApplyClass(Ship& s, const ShipClass& k);
// Scales the ship by the chromocore bonuses; each factor acts only when it is
// finite and above 1.
void shipApplyChromocoreFactors(Ship& s, double frame, double tactics, double speed);
// The same for a hull just rebuilt from its class: the factors go back onto
// every figure the class set afresh, and the speed factor raises the top
// speed alone, since the acceleration the hull kept carries it already.
// However often a hull is rebuilt, its acceleration carries the factor once.
void shipApplyChromocoreFactorsAfterRebuild(Ship& s, double frame, double tactics, double speed);

// ---- Mixes, masses and tanks ----------------------------------------------

// Mass-weighted summary of the element entries of a list; drive < 0 means no
// ignition weighting of the specific energy.
MixSummary summarize(const std::vector<Resource>& list, int drive);
MixSummary shipFuelMix(const Ship& s);        // bunker with the antimatter mixed in
MixSummary shipPropellantMix(const Ship& s);
MixSummary shipExhaustMix(const Ship& s);     // fuel mix for a torch ship
double shipFuelMass(const Ship& s);
double shipPropellantMass(const Ship& s);
double shipCargoMass(const Ship& s);
double resourceUnitMass(const std::string& name);
double resourceUnitMassByIndex(int element);
double shipExoticMass(const Ship& s);
double shipInertExoticMass(const Ship& s);
double shipTotalMass(const Ship& s);
double shipExoticRoom(const Ship& s);
double shipCargoOverload(const Ship& s);
// Units of a good of that unit mass the hold may still take before it passes
// the most a hold may carry (holdRoom of its room, world/limits.h), a part
// in a billion short of it so that the rounding of the sum never passes it;
// 0 when it is already there. What goes into the hold past what it carries
// (a tank drained, the ash of a burn) stops here.
double shipHoldUnitsBeforeLimit(const Ship& s, double unitMass);
double shipFuelTankVolume(const Ship& s);
double shipFuelFill(const Ship& s);
double shipPropellantFill(const Ship& s);

// True when the ship's drive burns its fuel as exhaust.
bool shipIsTorch(const Ship& s);
double shipCruiseSpeed(const Ship& s);
double shipMaxExhaustVelocity(const Ship& s);
double shipCurrentAcceleration(const Ship& s);
// shipCurrentAcceleration of a ship whose hold the caller has summed
// (holdMass is shipCargoMass(s) as the hold is now).
double shipAccelerationWithHold(const Ship& s, double holdMass);
// shipCurrentAcceleration, setting holdMass to shipCargoMass(s) when it sums
// the hold: always when the answer is above 0, never for tanks that cannot
// thrust (holdMass is left as it was).
double shipAccelerationSummingHold(const Ship& s, double& holdMass);
double shipReactorPower(const Ship& s);
double shipDrillPower(const Ship& s);

int shipDominantFuelElement(const Ship& s);
int shipDominantPropellantElement(const Ship& s);
// Element scoring best as fuel in the drive (hydrogen for a bad drive index).
int driveBestFuelElement(int drive);
// The element with the smallest mass number (hydrogen).
int lightestElement();

// Load and drain move element units between the cargo hold and a tank and
// return the amount moved (0 when nothing moved).
double shipLoadFuel(Ship& s, int element, double amount);
double shipLoadPropellant(Ship& s, int element, double amount);
double shipDrainFuel(Ship& s, int element, double amount);
double shipDrainPropellant(Ship& s, int element, double amount);
// Removes, in proportion, what no longer fits after a tank volume shrank.
void shipTrimTanks(Ship& s);
// Gives a stranded hull fresh fuel and propellant up to the fraction f of
// the volumes, then retunes the drive.
void shipEmergencyPrime(Ship& s, double f);

// Replaces the list's contents with element e filling volume * fraction, up
// to the largest amount.
void fillTank(std::vector<Resource>& list, int element, double volume, double fraction);
// Adds an amount to the entry of that name, or appends one; an entry stops
// at the largest number (world/limits.h), what would pass it is lost.
void listAdd(std::vector<Resource>& list, const std::string& name, double amount);
// Takes a mass out of the element entries in proportion; returns the portions taken.
std::vector<Resource> listConsumeMass(std::vector<Resource>& list, double mass);
// Takes a mass out of bunker and antimatter in proportion; returns the element portions.
std::vector<Resource> consumeBunkerMass(Ship& s, double mass);
// The same two, appending the portions to `taken` (dropping them when it is
// null): the flight pass burns every tick without building lists.
void listConsumeMassInto(std::vector<Resource>& list, double mass, std::vector<Resource>* taken);
void consumeBunkerMassInto(Ship& s, double mass, std::vector<Resource>* taken);
// Element that burning e leaves as ash, -1 for none.
int elementAshProduct(int element);
// Appends the ash of burned portions to ashList (nothing when it is null).
void spillAsh(const std::vector<Resource>& burned, std::vector<Resource>* ashList);

// ---- Rocket physics and route estimates ------------------------------------

// What a burn needs: masses to compare with what is aboard.
struct RouteCost {
  bool feasible = false;
  double exhaustVelocity = 0.0;  // fraction of c
  double propellantMass = 0.0;   // 0 for a torch ship
  double fuelMass = 0.0;
};

// Cost of a burn of deltaV (a rapidity sum). The weights are the prices per
// unit mass of propellant and fuel; they matter only for an untuned ship.
RouteCost shipRouteCost(const Ship& s, double deltaV, double propellantWeight, double fuelWeight);
// Cost of one straight leg of that many light years.
RouteCost shipEstimateRoute(const Ship& s, double distance, double propellantWeight, double fuelWeight);
// shipEstimateRoute of one ship and one pair of weights for many distances:
// all but the distance is worked out once, and estimate(d) gives exactly
// what shipEstimateRoute(ship, d, propellantWeight, fuelWeight) gives.
class RouteEstimator {
 public:
  RouteEstimator(const Ship& s, double propellantWeight, double fuelWeight);
  RouteCost estimate(double distance) const;

  // What a burn needs of the ship.
  struct Terms {
    bool torch = false;
    double ceiling = 0.0;  // exhaust speed ceiling
    double eta = 0.0;      // usable mass-energy fraction of the fuel
    double load = 0.0;     // neither fuel nor propellant
    double fuelMass = 0.0;
    double propellantMass = 0.0;
  };

 private:
  Terms terms_;
  double acceleration_ = 0.0;
  double cruise_ = 0.0;
  double speed_ = 0.0;  // the exhaust speed of a non-torch burn, 0 for none
  double gammaLess1_ = 0.0;
};
// Whether the tanks as they are carry the ship over the distance (no margin).
bool shipCanFlyDistance(const Ship& s, double distance);
// Chooses and stores the exhaust speed for the present load; returns it.
double shipTuneDrive(Ship& s, double propellantWeight, double fuelWeight);
// Burns for deltaV; returns the delta-v achieved. Ash goes to ashList if given.
// A caller that has summed the hold (shipCargoMass as it is now) gives its
// mass in holdMass; the burn leaves the hold as it was.
double shipConsumeForDeltaV(Ship& s, double deltaV, std::vector<Resource>* ashList = nullptr,
                            const double* holdMass = nullptr);
// Burns bunker fuel for energy (mass units x c^2); returns the energy delivered.
double shipDrawReactorEnergy(Ship& s, double energy, std::vector<Resource>* ashList = nullptr);

// Exhaust speed chosen over the candidate grid for a trip to cruise speed and
// back; ceiling c, usable energy fraction eta, end mass without fuel and
// propellant endMass. 0 when no speed is possible.
double chosenExhaustVelocity(const Ship& s, double propellantWeight, double fuelWeight,
                             double ceiling, double energyFraction, double endMass);
// Number of candidate exhaust speeds, and candidate i for a ceiling.
inline constexpr int EXHAUST_GRID_POINTS = 48;
double exhaustGridSpeed(double ceiling, int i);
// The non-torch rocket equation: a burn of deltaV at exhaust speed v with
// usable energy fraction eta, for a load (neither fuel nor propellant) and the
// fuel mass aboard, taking on the extra fuel the burn itself needs.
RouteCost rocketBurnCost(double deltaV, double exhaustVelocity, double energyFraction,
                         double load, double fuelMass);
