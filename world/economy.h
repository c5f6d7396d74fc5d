#pragma once
// Economic functions: the ten services an element can provide (fusion fuel,
// structure, reagents ...), each element's quality in each of them derived
// from its physics, the anchor price that follows from its best service, and
// the need of each kind of star for each service. The tables are built once on
// first use (safe from any thread) and never change.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ElementDefinition;

// Column order of every ten-wide table.
enum class EconFunction : int32_t {
  FusionFuel = 0,
  FissionFuel = 1,
  Structure = 2,
  Conductors = 3,
  Catalysis = 4,
  LifeSupport = 5,
  Reagents = 6,
  Shielding = 7,
  Refractory = 8,
  InertNoble = 9,
};

inline constexpr int ECON_FUNCTION_COUNT = 10;

// Substitution exponent (the power of qualityPow).
inline constexpr double ECON_SIGMA = 3.5;
// Credits per unit of economic service: the factor of the anchor price.
inline constexpr double ECON_CREDITS_PER_SERVICE = 140.0;
// A quality at or below this counts as no service.
inline constexpr double ECON_QUALITY_FLOOR = 0.22;
// Used by the markets.
inline constexpr double ECON_DEMAND_ELASTICITY = 2.0;
// Years of demand a market aims to hold.
inline constexpr double ECON_TARGET_COVERAGE = 6.0;

// The per-element tables; the ten-wide ones are indexed element x 10 + function.
struct EconTables {
  std::vector<double> quality;     // 0..1, each column scaled so its best element has 1
  std::vector<double> qualityPow;  // (unit mass x quality)^3.5 above the floor, else 0
  std::vector<double> qualityInv;  // 1 / (unit mass x quality) above the floor, else 0
  std::vector<int> primaryFunction;     // best function above the floor, -1 when none
  std::vector<double> primaryQuality;   // its quality, 0 when none
};

// Three-letter code ("FUS" ...), "---" for a value outside 0..9.
const char* econFunctionCode(int f);
// Label ("FUSION FUEL" ...), "UNKNOWN" for a value outside 0..9.
const char* econFunctionName(int f);

// Table entries; 0 for an element or function out of range.
double econQuality(int e, int f);
double econQualityPow(int e, int f);
double econQualityInv(int e, int f);
// Primary function of an element, -1 when out of range or without one.
int econPrimaryFunction(int e);
// Primary quality, 0 when out of range or without one.
double econPrimaryQuality(int e);
// 140 x primary quality x unit mass, credits per unit; 0 without a primary function.
double econAnchorPrice(int e);

// The ten needs of a star role ("habitat", "refinery", "shipyard", "research",
// "military", "frontier"), compared exactly; any other text gives the habitat row.
const std::array<double, 10>& econRoleNeedProfile(std::string_view role);

// Convenience overloads taking the enumeration.
inline const char* econFunctionCode(EconFunction f) { return econFunctionCode(static_cast<int>(f)); }
inline const char* econFunctionName(EconFunction f) { return econFunctionName(static_cast<int>(f)); }
inline double econQuality(int e, EconFunction f) { return econQuality(e, static_cast<int>(f)); }
inline double econQualityPow(int e, EconFunction f) { return econQualityPow(e, static_cast<int>(f)); }
inline double econQualityInv(int e, EconFunction f) { return econQualityInv(e, static_cast<int>(f)); }

// The static tables, built on first use.
const EconTables& econTables();
// Builds the tables from the element catalogue (econTables() does this once).
EconTables buildTables();
// Builds the tables from any list of element records; unit masses follow the
// records' mass numbers.
EconTables buildTables(const std::vector<ElementDefinition>& elements);
