// Mixes, masses and tanks: turning a ship's three lists and its exotic hold
// into masses, volumes and fill levels, and every operation that moves matter
// between them.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "world/drive.h"
#include "world/element.h"
#include "world/exotic.h"
#include "world/limits.h"
#include "world/modules.h"
#include "world/ship.h"
#include "world/ship_elements.h"

namespace {

constexpr const char* MODULE_ITEM_PREFIX = "Module: ";
constexpr std::size_t MODULE_ITEM_PREFIX_LEN = 8;

// Symbols are one capital letter and at most one lower-case letter.
int symbolKey(const std::string& name) {
  const std::size_t n = name.size();
  if (n < 1 || n > 2) return -1;
  const char c0 = name[0];
  if (c0 < 'A' || c0 > 'Z') return -1;
  int second = 0;
  if (n == 2) {
    const char c1 = name[1];
    if (c1 < 'a' || c1 > 'z') return -1;
    second = c1 - 'a' + 1;
  }
  return (c0 - 'A') * 27 + second;
}

constexpr int SYMBOL_KEYS = 26 * 27;

struct SymbolIndex {
  short index[SYMBOL_KEYS];
};

// The table once built, for the lookup's quick path: a plain load, where
// the first-use guard of a function's static made every lookup save and
// restore five registers.
std::atomic<const SymbolIndex*> builtSymbolIndex{nullptr};

const SymbolIndex& symbolIndex() {
  static const SymbolIndex table = [] {
    SymbolIndex t;
    std::fill(std::begin(t.index), std::end(t.index), static_cast<short>(-1));
    const auto& defs = elementDefinitions();
    for (std::size_t i = 0; i < defs.size(); ++i) {
      const int key = symbolKey(defs[i].symbol);
      if (key >= 0 && t.index[key] < 0) t.index[key] = static_cast<short>(i);
    }
    return t;
  }();
  builtSymbolIndex.store(&table, std::memory_order_release);
  return table;
}

// The lookup before the table is built, or for a name that is no symbol.
__attribute__((noinline)) int lookupElementSlowly(const std::string& name) {
  const int key = symbolKey(name);
  if (key >= 0) {
    const int e = symbolIndex().index[key];
    if (e >= 0) return e;
  }
  return elementIndex(name);
}

// The lookup of shipElementLookup, written into the loops over the lists
// that every hull in flight runs every tick.
inline __attribute__((always_inline)) int findElement(const std::string& name) {
  const SymbolIndex* table = builtSymbolIndex.load(std::memory_order_acquire);
  const int key = symbolKey(name);
  if (table != nullptr && key >= 0) {
    const int e = table->index[key];
    if (e >= 0) return e;
  }
  return lookupElementSlowly(name);
}

struct ElementTableStore {
  std::vector<ShipElementRow> rows;
  std::vector<double> ignition;
  std::vector<int> bestFuel;
  std::vector<unsigned char> torch;
  std::vector<double> thrust;
  std::vector<std::string> symbols;
  int lightest = 0;
  double antimatterUnitMass = 0.0;
  double neutroniumUnitMass = 0.0;
  double condensateUnitMass = 0.0;
};

int computeBestFuel(int drive) {
  // score = ignition x energy x density x stability / ((0.8 hazard + 1) x value)
  const auto& defs = elementDefinitions();
  int best = -1;
  double bestScore = -1.0;
  for (std::size_t i = 0; i < defs.size(); ++i) {
    const ElementDefinition& d = defs[i];
    const double score = driveIgnitionFraction(drive, static_cast<int>(i)) * d.specificEnergy *
                         d.density * d.nuclearStability /
                         ((0.8 * d.hazard + 1.0) * std::max(d.valueWeight, 0.1));
    if (score > bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  return best < 0 ? 0 : best;
}

int computeAsh(const std::vector<ElementDefinition>& defs, int e) {
  const int z = defs[e].atomicNumber;
  if (z == 26) return -1;
  const int target = z < 26 ? std::min(2 * z, 26) : z / 2;
  for (std::size_t i = 0; i < defs.size(); ++i) {
    if (defs[i].atomicNumber == target) return static_cast<int>(i);
  }
  return -1;
}

const ElementTableStore& elementStore() {
  static const ElementTableStore store = [] {
    ElementTableStore s;
    const auto& defs = elementDefinitions();
    const int n = static_cast<int>(defs.size());
    const int nd = static_cast<int>(driveDefs().size());
    s.rows.resize(n);
    for (int i = 0; i < n; ++i) {
      ShipElementRow& r = s.rows[i];
      r.unitMass = elementUnitMass(i);
      r.unitVolume = elementUnitVolume(i);
      r.massNumber = defs[i].massNumber;
      r.ionization = defs[i].ionization;
      r.hazard = defs[i].hazard;
      r.specificEnergy = defs[i].specificEnergy;
      r.atomicNumber = defs[i].atomicNumber;
      r.ash = computeAsh(defs, i);
      r.symbol = defs[i].symbol;
    }
    s.symbols.assign(n, std::string());
    for (int i = 0; i < n; ++i) s.symbols[i] = defs[i].symbol;
    s.ignition.assign(static_cast<std::size_t>(nd) * n, 0.0);
    s.bestFuel.assign(nd, 0);
    s.torch.assign(nd, 0);
    s.thrust.assign(nd, 0.0);
    for (int d = 0; d < nd; ++d) {
      s.torch[d] = driveUsesFuelAsPropellant(d) ? 1 : 0;
      s.thrust[d] = driveDefs()[d].thrustFactor;
      for (int i = 0; i < n; ++i) s.ignition[static_cast<std::size_t>(d) * n + i] = driveIgnitionFraction(d, i);
      s.bestFuel[d] = computeBestFuel(d);
    }
    int lightest = 0;
    double lightestA = 1e18;
    for (int i = 0; i < n; ++i) {
      if (defs[i].massNumber < lightestA) {
        lightestA = defs[i].massNumber;
        lightest = i;
      }
    }
    const auto& exo = exoticDefs();
    s.lightest = lightest;
    s.antimatterUnitMass = exo[static_cast<int>(ExoticKind::Antimatter)].unitMass;
    s.neutroniumUnitMass = exo[static_cast<int>(ExoticKind::Neutronium)].unitMass;
    s.condensateUnitMass = exo[static_cast<int>(ExoticKind::Condensate)].unitMass;
    return s;
  }();
  return store;
}

// Element mass of a list: the sum of summarize's masses, without the rest.
double listElementMass(const std::vector<Resource>& list, const ShipElementTable& t) {
  double mass = 0.0;
  for (const Resource& r : list) {
    const int e = findElement(r.name);
    if (e < 0 || e >= t.count) continue;
    const double m = r.amount * t.rows[e].unitMass;
    if (!(m > 0.0)) continue;
    mass += m;
  }
  return mass;
}

// Volume used of a list: amount x unit volume over its element entries.
double listElementVolume(const std::vector<Resource>& list, const ShipElementTable& t) {
  double volume = 0.0;
  for (const Resource& r : list) {
    const int e = findElement(r.name);
    if (e < 0 || e >= t.count) continue;
    volume += r.amount * t.rows[e].unitVolume;
  }
  return volume;
}

// Mass of the element entries, for listConsumeMass and the bunker burn.
double listConsumableMass(const std::vector<Resource>& list, const ShipElementTable& t) {
  double mass = 0.0;
  for (const Resource& r : list) {
    const int e = findElement(r.name);
    if (e < 0 || e >= t.count) continue;
    mass += r.amount * t.rows[e].unitMass;
  }
  return mass;
}

// First entry whose name is the element's symbol, or null.
Resource* findSymbol(std::vector<Resource>& list, const char* symbol) {
  for (Resource& r : list) {
    if (r.name == symbol) return &r;
  }
  return nullptr;
}

void removeEntry(std::vector<Resource>& list, Resource* entry) {
  list.erase(list.begin() + (entry - list.data()));
}

double loadInto(Ship& s, std::vector<Resource>& tank, double tankVolume, int element, double amount) {
  const ShipElementTable& t = shipElementTable();
  if (!(amount > 0.0) || element < 0 || element >= t.count) return 0.0;
  const ShipElementRow& row = t.rows[element];
  const double freeVolume = tankVolume - listElementVolume(tank, t);
  const double fit = std::max(freeVolume, 0.0) / std::max(row.unitVolume, 1e-9);
  Resource* entry = findSymbol(s.cargo, row.symbol);
  const double have = entry ? entry->amount : 0.0;
  const double n = std::min(std::min(have, fit), amount);
  if (!(n > 1e-9)) return 0.0;
  entry->amount -= n;
  if (entry->amount <= 1e-9) removeEntry(s.cargo, entry);
  listAdd(tank, row.symbol, n);
  s.tunedExhaustVelocity = 0.0;
  return n;
}

double drainFrom(Ship& s, std::vector<Resource>& tank, int element, double amount) {
  const ShipElementTable& t = shipElementTable();
  if (!(amount > 0.0) || element < 0 || element >= t.count) return 0.0;
  const ShipElementRow& row = t.rows[element];
  Resource* entry = findSymbol(tank, row.symbol);
  if (!entry) return 0.0;
  // The hold takes it past what it carries, but not past the most a hold may
  // hold: a tank of a file may hold anything up to the largest amount, far
  // beyond what the hold could.
  const double n = std::min({amount, entry->amount, shipHoldUnitsBeforeLimit(s, row.unitMass)});
  if (!(n > 1e-9)) return 0.0;
  entry->amount -= n;
  if (entry->amount <= 1e-9) removeEntry(tank, entry);
  listAdd(s.cargo, row.symbol, n);
  s.tunedExhaustVelocity = 0.0;
  return n;
}

void trimList(std::vector<Resource>& list, double volume, const ShipElementTable& t) {
  const double used = listElementVolume(list, t);
  if (used > volume && used > 0.0) {
    listConsumeMass(list, (1.0 - volume / used) * listElementMass(list, t));
  }
}

}  // namespace

const ShipElementTable& shipElementTable() {
  static const ShipElementTable view = [] {
    const ElementTableStore& s = elementStore();
    ShipElementTable v;
    v.count = static_cast<int>(s.rows.size());
    v.driveCount = static_cast<int>(s.bestFuel.size());
    v.rows = s.rows.data();
    v.ignition = s.ignition.data();
    v.bestFuel = s.bestFuel.data();
    v.torch = s.torch.data();
    v.thrust = s.thrust.data();
    v.symbolNames = s.symbols.data();
    v.lightest = s.lightest;
    v.antimatterUnitMass = s.antimatterUnitMass;
    v.neutroniumUnitMass = s.neutroniumUnitMass;
    v.condensateUnitMass = s.condensateUnitMass;
    return v;
  }();
  return view;
}

int shipElementLookup(const std::string& name) { return findElement(name); }

namespace {

// summarize, and with Noting each entry's element row (-1 for none) and the
// tank's consumable mass written to noted. The fast twin of summarizePlain:
// every hull in flight summarises its tanks every tick, and here each entry
// is found by its symbol without a hash and read from one flat row, with the
// ignition weights of the drive in a table of their own.
template <bool Noting>
inline __attribute__((always_inline)) MixSummary summarizeList(const std::vector<Resource>& list, int drive,
                                                               NotedTank* noted) {
  const ShipElementTable& t = shipElementTable();
  const double* ignition = nullptr;  // null with drive < 0: every weight is 1
  bool noIgnition = false;           // a drive outside the table ignites nothing
  if (drive >= 0) {
    if (drive < t.driveCount) ignition = t.ignition + static_cast<std::size_t>(drive) * t.count;
    else noIgnition = true;
  }
  double mass = 0.0, volume = 0.0, sumA = 0.0, sumIon = 0.0, sumHazard = 0.0, energy = 0.0;
  double consumable = 0.0;
  if constexpr (Noting) noted->rows.clear();
  for (const Resource& r : list) {
    const int e = findElement(r.name);
    if (e < 0 || e >= t.count) {
      if constexpr (Noting) noted->rows.push_back(-1);
      continue;
    }
    const ShipElementRow& row = t.rows[e];
    const double m = r.amount * row.unitMass;
    if constexpr (Noting) {
      noted->rows.push_back(e);
      consumable += m;
    }
    if (!(m > 0.0)) continue;
    mass += m;
    volume += r.amount * row.unitVolume;
    sumA += row.massNumber * m;
    sumIon += row.ionization * m;
    sumHazard += row.hazard * m;
    const double w = ignition ? ignition[e] : (noIgnition ? 0.0 : 1.0);
    energy += m * row.specificEnergy * w;
  }
  if constexpr (Noting) noted->consumable = consumable;
  MixSummary s{};
  if (mass > 0.0) {
    s.mass = mass;
    s.volume = volume;
    s.meanMassNumber = sumA / mass;
    s.meanIonization = sumIon / mass;
    s.meanHazard = sumHazard / mass;
    s.specificEnergy = energy / mass;
  } else {
    s.mass = 0.0;
    s.volume = 0.0;
    s.meanMassNumber = 1.0;
    s.meanIonization = 0.0;
    s.meanHazard = 0.0;
    s.specificEnergy = 0.0;
  }
  return s;
}

}  // namespace

MixSummary summarize(const std::vector<Resource>& list, int drive) {
  return summarizeList<false>(list, drive, nullptr);
}

MixSummary summarizeNoting(const std::vector<Resource>& list, int drive, NotedTank& noted) {
  return summarizeList<true>(list, drive, &noted);
}

MixSummary summarizePlain(const std::vector<Resource>& list, int drive) {
  const std::vector<ElementDefinition>& defs = elementDefinitions();
  double mass = 0.0, volume = 0.0, sumA = 0.0, sumIon = 0.0, sumHazard = 0.0, energy = 0.0;
  for (const Resource& r : list) {
    const int e = elementIndex(r.name);
    if (e < 0 || e >= static_cast<int>(defs.size())) continue;
    const double m = r.amount * elementUnitMass(e);
    if (!(m > 0.0)) continue;
    const ElementDefinition& d = defs[static_cast<std::size_t>(e)];
    mass += m;
    volume += r.amount * elementUnitVolume(e);
    sumA += d.massNumber * m;
    sumIon += d.ionization * m;
    sumHazard += d.hazard * m;
    energy += m * d.specificEnergy * (drive >= 0 ? driveIgnitionFraction(drive, e) : 1.0);
  }
  // A mix without mass: all zero but a mean mass number of 1.
  if (!(mass > 0.0)) return MixSummary{};
  return MixSummary{mass, volume, sumA / mass, sumIon / mass, sumHazard / mass, energy / mass};
}

MixSummary mixInAntimatter(const Ship& s, MixSummary m) {
  // Antimatter is a catalyst mixed into element fuel, never a fuel by itself.
  if (s.antimatter > 0.0 && m.mass > 0.0) {
    const double a = s.antimatter * shipElementTable().antimatterUnitMass;
    m.specificEnergy = (m.mass * m.specificEnergy + a * EXOTIC_ANNIHILATION_MEV) / (m.mass + a);
    m.mass = m.mass + a;
  }
  return m;
}

MixSummary shipFuelMix(const Ship& s) { return mixInAntimatter(s, summarize(s.fuel, s.driveIndex)); }

MixSummary shipPropellantMix(const Ship& s) { return summarize(s.propellant, -1); }

namespace {

// driveUsesFuelAsPropellant from the table.
bool torchDrive(int drive, const ShipElementTable& t) {
  return drive >= 0 && drive < t.driveCount && t.torch[drive] != 0;
}

}  // namespace

bool shipIsTorch(const Ship& s) { return torchDrive(s.driveIndex, shipElementTable()); }

MixSummary shipExhaustMix(const Ship& s) {
  return shipIsTorch(s) ? shipFuelMix(s) : shipPropellantMix(s);
}

namespace {

double fuelMassOf(const Ship& s, const ShipElementTable& t) {
  const double m = listElementMass(s.fuel, t);
  if (s.antimatter > 0.0 && m > 0.0) return m + s.antimatter * t.antimatterUnitMass;
  return m;
}

}  // namespace

double shipFuelMass(const Ship& s) { return fuelMassOf(s, shipElementTable()); }

double shipPropellantMass(const Ship& s) { return listElementMass(s.propellant, shipElementTable()); }

double resourceUnitMass(const std::string& name) {
  if (name.size() >= MODULE_ITEM_PREFIX_LEN &&
      name.compare(0, MODULE_ITEM_PREFIX_LEN, MODULE_ITEM_PREFIX) == 0) {
    const std::string_view moduleName = std::string_view(name).substr(MODULE_ITEM_PREFIX_LEN);
    for (const ModuleDef& m : moduleDefs()) {
      if (m.name == moduleName) return m.mass;
    }
  }
  const int e = findElement(name);
  if (e >= 0) return elementUnitMass(e);
  return 1.0;
}

double resourceUnitMassByIndex(int element) { return elementUnitMass(element); }

double shipCargoMass(const Ship& s) {
  // Every hull in flight asks this every tick. A name of one or two letters
  // cannot be a module item, so its unit mass is the element table's (1 for
  // an unknown name), as resourceUnitMass gives it.
  const ShipElementTable& t = shipElementTable();
  double mass = 0.0;
  for (const Resource& r : s.cargo) {
    double unit;
    if (r.name.size() <= 2) {
      const int e = findElement(r.name);
      unit = e >= 0 && e < t.count ? t.rows[e].unitMass : resourceUnitMass(r.name);
    } else {
      unit = resourceUnitMass(r.name);
    }
    mass += r.amount * unit;
  }
  return mass;
}

double shipExoticMass(const Ship& s) {
  const ShipElementTable& t = shipElementTable();
  return s.antimatter * t.antimatterUnitMass + s.neutronium * t.neutroniumUnitMass +
         s.condensate * t.condensateUnitMass;
}

namespace {

double inertExoticMassOf(const Ship& s, const ShipElementTable& t) {
  return s.neutronium * t.neutroniumUnitMass + s.condensate * t.condensateUnitMass;
}

}  // namespace

double shipInertExoticMass(const Ship& s) { return inertExoticMassOf(s, shipElementTable()); }

namespace {

// The total mass from tank and hold masses already summed.
double totalMassWithTanks(const Ship& s, double fuel, double propellant, double hold, const ShipElementTable& t) {
  return std::max(1.0, s.dryMass + hold + fuel + propellant + inertExoticMassOf(s, t));
}

// The acceleration of shipCurrentAcceleration and shipAccelerationWithHold:
// holdMass() gives the hold's mass and is asked only of tanks that can thrust.
template <class HoldMass>
double accelerationOf(const Ship& s, HoldMass holdMass) {
  // The flight law asks this of every hull in flight every tick: the tank
  // masses are summed once and reused for the total mass, and the drive's
  // numbers come from the ships' own table.
  const ShipElementTable& t = shipElementTable();
  const double fuel = fuelMassOf(s, t);
  if (!(fuel > 0.0)) return 0.0;
  const double propellant = listElementMass(s.propellant, t);
  if (!torchDrive(s.driveIndex, t) && !(propellant > 0.0)) return 0.0;
  const double thrust = s.driveIndex >= 0 && s.driveIndex < t.driveCount ? t.thrust[s.driveIndex] : 1.0;
  return std::max(
      0.0, std::min(thrust * s.power / totalMassWithTanks(s, fuel, propellant, holdMass(), t), s.maxAcceleration));
}

}  // namespace

double shipTotalMass(const Ship& s) {
  const ShipElementTable& t = shipElementTable();
  const double fuel = fuelMassOf(s, t);
  const double propellant = listElementMass(s.propellant, t);
  return totalMassWithTanks(s, fuel, propellant, shipCargoMass(s), t);
}

double shipExoticRoom(const Ship& s) {
  return std::max(0.0, s.exoticHoldCapacity - (s.antimatter + s.neutronium + s.condensate));
}

double shipCargoOverload(const Ship& s) { return std::max(0.0, shipCargoMass(s) - s.cargoCapacity); }

double shipHoldUnitsBeforeLimit(const Ship& s, double unitMass) {
  const double room = holdRoom(s.cargoCapacity) - shipCargoMass(s);
  return std::max(room, 0.0) * (1.0 - 1e-9) / std::max(unitMass, 1e-9);
}

double shipFuelTankVolume(const Ship& s) {
  return shipIsTorch(s) ? s.fuelVolume + s.propellantVolume : s.fuelVolume;
}

double shipFuelFill(const Ship& s) {
  const double volume = shipFuelTankVolume(s);
  if (!(volume > 0.0)) return 0.0;
  return std::clamp(listElementVolume(s.fuel, shipElementTable()) / volume, 0.0, 1.0);
}

double shipPropellantFill(const Ship& s) {
  if (shipIsTorch(s)) return shipFuelFill(s);
  if (!(s.propellantVolume > 0.0)) return 0.0;
  return std::clamp(listElementVolume(s.propellant, shipElementTable()) / s.propellantVolume, 0.0, 1.0);
}

double shipCruiseSpeed(const Ship& s) {
  return std::max(0.02, s.maxSpeed * std::clamp(s.cruiseFraction, 0.2, 1.0));
}

double shipMaxExhaustVelocity(const Ship& s) {
  return driveExhaustCeiling(s.driveIndex, shipExhaustMix(s));
}

double shipCurrentAcceleration(const Ship& s) {
  return accelerationOf(s, [&s] { return shipCargoMass(s); });
}

double shipAccelerationWithHold(const Ship& s, double holdMass) {
  return accelerationOf(s, [holdMass] { return holdMass; });
}

double shipAccelerationSummingHold(const Ship& s, double& holdMass) {
  return accelerationOf(s, [&s, &holdMass] { return holdMass = shipCargoMass(s); });
}

double shipReactorPower(const Ship& s) {
  if (!(shipFuelMass(s) > 0.0)) return 0.0;
  return driveReactorEfficiency(s.driveIndex) * std::max(s.power, 0.0);
}

double shipDrillPower(const Ship& s) {
  return (std::max(s.drillingRate, 0.0) + 1.0) * shipReactorPower(s);
}

int driveBestFuelElement(int drive) {
  const ShipElementTable& t = shipElementTable();
  if (drive < 0 || drive >= t.driveCount) return 0;  // nothing ignites: the first element wins
  return t.bestFuel[drive];
}

int lightestElement() { return shipElementTable().lightest; }

namespace {
int dominantElement(const std::vector<Resource>& list, int fallback) {
  const ShipElementTable& t = shipElementTable();
  int best = -1;
  double bestMass = 0.0;
  for (const Resource& r : list) {
    const int e = findElement(r.name);
    if (e < 0 || e >= t.count) continue;
    const double m = r.amount * t.rows[e].unitMass;
    if (m > 0.0 && m > bestMass) {
      bestMass = m;
      best = e;
    }
  }
  return best >= 0 ? best : fallback;
}
}  // namespace

int shipDominantFuelElement(const Ship& s) {
  return dominantElement(s.fuel, driveBestFuelElement(s.driveIndex));
}

int shipDominantPropellantElement(const Ship& s) { return dominantElement(s.propellant, lightestElement()); }

double shipLoadFuel(Ship& s, int element, double amount) {
  return loadInto(s, s.fuel, shipFuelTankVolume(s), element, amount);
}

double shipLoadPropellant(Ship& s, int element, double amount) {
  if (shipIsTorch(s)) return 0.0;
  return loadInto(s, s.propellant, s.propellantVolume, element, amount);
}

double shipDrainFuel(Ship& s, int element, double amount) { return drainFrom(s, s.fuel, element, amount); }

double shipDrainPropellant(Ship& s, int element, double amount) {
  return drainFrom(s, s.propellant, element, amount);
}

void shipTrimTanks(Ship& s) {
  const ShipElementTable& t = shipElementTable();
  trimList(s.fuel, shipFuelTankVolume(s), t);
  trimList(s.propellant, s.propellantVolume, t);
}

void shipEmergencyPrime(Ship& s, double f) {
  if (f <= 0.0) return;
  f = std::min(f, 1.0);
  const ShipElementTable& t = shipElementTable();
  const double bunkerTarget = f * shipFuelTankVolume(s);
  if (listElementVolume(s.fuel, t) < bunkerTarget) {
    fillTank(s.fuel, driveBestFuelElement(s.driveIndex), bunkerTarget, 1.0);
  }
  if (!shipIsTorch(s)) {
    const double tankTarget = f * s.propellantVolume;
    if (listElementVolume(s.propellant, t) < tankTarget) {
      fillTank(s.propellant, lightestElement(), tankTarget, 1.0);
    }
  }
  shipTuneDrive(s, 1.0, 1.0);
}

void fillTank(std::vector<Resource>& list, int element, double volume, double fraction) {
  list.clear();
  const ShipElementTable& t = shipElementTable();
  if (element < 0 || element >= t.count || !(volume > 0.0) || !(fraction > 0.0)) return;
  const ShipElementRow& row = t.rows[element];
  const double n = volume * fraction / std::max(row.unitVolume, 1e-9);
  // A tank near the top of its volume would take more units of a light
  // element than an amount keeps: the amount stops there, as in listAdd.
  if (n > 1e-9) list.emplace_back(row.symbol, std::min(n, NUMBER_LIMIT));
}

void listAdd(std::vector<Resource>& list, const std::string& name, double amount) {
  if (!(amount > 0.0)) return;
  for (Resource& r : list) {
    if (r.name == name) {
      r.amount = grownUpTo(r.amount, amount, NUMBER_LIMIT);
      return;
    }
  }
  list.emplace_back(name, std::min(amount, NUMBER_LIMIT));
}

void listConsumeMassInto(std::vector<Resource>& list, double mass, std::vector<Resource>* taken) {
  if (!(mass > 0.0) || list.empty()) return;
  const ShipElementTable& t = shipElementTable();
  const double total = listConsumableMass(list, t);
  if (!(total > 0.0)) return;
  // Every element entry gives the same share of what it holds; an entry that
  // is no element is passed over, and one left at 1e-9 or less goes.
  const double f = std::min(mass / total, 1.0);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Resource& r = list[i];
    const int e = findElement(r.name);
    const bool element = e >= 0 && e < t.count;
    if (element) {
      const double take = r.amount * f;
      if (take > 1e-12 && taken) taken->emplace_back(r.name, take);
      r.amount -= take;
    }
    if (element && r.amount <= 1e-9) continue;
    if (kept != i) list[kept] = std::move(r);
    ++kept;
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
}

std::vector<Resource> listConsumeMass(std::vector<Resource>& list, double mass) {
  std::vector<Resource> taken;
  listConsumeMassInto(list, mass, &taken);
  return taken;
}

void consumeBunkerMassInto(Ship& s, double mass, std::vector<Resource>* taken) {
  if (!(mass > 0.0)) return;
  const ShipElementTable& t = shipElementTable();
  // The antimatter and the bunker give the same share of their masses.
  const double a = s.antimatter * t.antimatterUnitMass;
  const double b = listConsumableMass(s.fuel, t);
  if (!(a + b > 1e-12)) return;
  const double f = std::min(mass / (a + b), 1.0);
  if (a > 0.0) s.antimatter = std::max(0.0, (1.0 - f) * s.antimatter);
  listConsumeMassInto(s.fuel, f * b, taken);
}

std::vector<Resource> consumeBunkerMass(Ship& s, double mass) {
  std::vector<Resource> taken;
  consumeBunkerMassInto(s, mass, &taken);
  return taken;
}

void consumeBunkerMassSpillingAsh(Ship& s, double mass, std::vector<Resource>* ashList) {
  std::vector<Resource> burned;
  consumeBunkerMassInto(s, mass, ashList != nullptr ? &burned : nullptr);
  spillAsh(burned, ashList);
}

// ---- the flight burn's fast forms --------------------------------------------
// The plain passes above written once more over the element rows a burn's
// summary noted, so that no entry is looked up by name a second time. The
// tank twin test holds them to the plain passes' results.

namespace {

// Takes the share mass / total of every element entry of the list, as
// listConsumeMassInto does, erasing what empties. noted.rows[j] is the
// element row of the list's j-th entry as it was before the walk (-1 for
// none); taken(row, portion) hears of every portion above 1e-12 before it
// leaves the entry.
template <class Taken>
void consumeNotedShare(std::vector<Resource>& list, double mass, double total, const NotedTank& noted, Taken taken) {
  if (!(mass > 0.0) || list.empty()) return;
  if (!(total > 0.0)) return;
  const double f = std::min(mass / total, 1.0);
  // Walk by index: an emptied entry is erased and the next one moves into its place.
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < list.size()) {
    Resource& r = list[i];
    const int e = noted.rows[j++];
    if (e < 0) {
      ++i;
      continue;
    }
    const double take = r.amount * f;
    if (take > 1e-12) taken(e, take);
    r.amount -= take;
    if (r.amount <= 1e-9) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// The share of the bunker and the antimatter a mass is of both, taken from
// each, as consumeBunkerMassInto takes it; the bunker as burn.fuel noted it.
template <class Taken>
void consumeNotedBunkerShare(Ship& s, double mass, const NotedTank& noted, Taken taken) {
  if (!(mass > 0.0)) return;
  const double a = s.antimatter * shipElementTable().antimatterUnitMass;
  const double b = noted.consumable;
  if (!(a + b > 1e-12)) return;
  const double f = std::min(mass / (a + b), 1.0);
  if (a > 0.0) s.antimatter = std::max(0.0, (1.0 - f) * s.antimatter);
  consumeNotedShare(s.fuel, f * b, b, noted, taken);
}

// Appends to ashList the ash of a portion of element b (burned units).
void spillAshOf(int b, double burned, std::vector<Resource>* ashList, const ShipElementTable& t) {
  const int j = t.rows[b].ash;
  if (j < 0) return;
  const ShipElementRow& burnedRow = t.rows[b];
  const double ash = burned * burnedRow.unitMass * std::max(0.0, 1.0 - burnedRow.specificEnergy / NUCLEON_REST_MEV) /
                     std::max(t.rows[j].unitMass, 1e-6);
  if (ash > 1e-9) ashList->emplace_back(t.symbolNames[j], ash);
}

}  // namespace

void consumeNotedTank(std::vector<Resource>& list, const NotedTank& noted, double mass) {
  consumeNotedShare(list, mass, noted.consumable, noted, [](int, double) {});
}

void consumeNotedBunker(Ship& s, BurnScratch& burn, double mass, std::vector<Resource>* ashList) {
  if (!ashList) {
    consumeNotedBunkerShare(s, mass, burn.fuel, [](int, double) {});
    return;
  }
  std::vector<std::pair<int, double>>& burned = burn.burned;
  burned.clear();
  consumeNotedBunkerShare(s, mass, burn.fuel, [&burned](int e, double take) { burned.emplace_back(e, take); });
  const ShipElementTable& t = shipElementTable();
  for (const auto& [e, take] : burned) spillAshOf(e, take, ashList, t);
}

int elementAshProduct(int element) {
  const ShipElementTable& t = shipElementTable();
  if (element < 0 || element >= t.count) return -1;
  return t.rows[element].ash;
}

void spillAsh(const std::vector<Resource>& burned, std::vector<Resource>* ashList) {
  if (!ashList) return;
  const ShipElementTable& t = shipElementTable();
  for (const Resource& r : burned) {
    const int b = findElement(r.name);
    if (b < 0 || b >= t.count) continue;
    spillAshOf(b, r.amount, ashList, t);
  }
}
