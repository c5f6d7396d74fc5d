/*
 * Builds, once, the tables giving each element's quality for each of ten economic functions, and
 * answers lookups on them. Raw scores come from each element's nuclear and chemical figures, every
 * function's column is then scaled so its best element scores 1, and the power and inverse tables
 * and each element's best function are derived from the scaled values. Lookups check element and
 * function bounds and answer 0, -1 or placeholder text outside the table. Role need profiles come
 * from a fixed table keyed by role word.
 */
#include "world/economy.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "world/clamp01.h"
#include "world/element.h"

namespace {

// Tables are stored element by element, F cells per element.
constexpr int F = ECON_FUNCTION_COUNT;

struct FunctionText {
  const char* code;
  const char* label;
};

// Entries follow the function index order used by q[0] to q[9] below.
constexpr FunctionText kFunctionText[F] = {
    {"FUS", "FUSION FUEL"}, {"FIS", "FISSION FUEL"}, {"STR", "STRUCTURE"},    {"CND", "CONDUCTORS"},
    {"CAT", "CATALYSIS"},   {"LIF", "LIFE SUPPORT"}, {"RCT", "REAGENTS"},     {"SHD", "SHIELDING"},
    {"RFR", "REFRACTORY"},  {"INR", "INERT / NOBLE"},
};

struct RoleNeeds {
  const char* role;
  std::array<double, F> needs;
};

// Need of a star of each role for each function; row 0 is also the default.
const RoleNeeds kRoleNeeds[6] = {
    {"habitat", {0.12, 0.03, 0.10, 0.10, 0.06, 0.34, 0.12, 0.03, 0.02, 0.08}},
    {"refinery", {0.14, 0.05, 0.12, 0.07, 0.24, 0.08, 0.18, 0.03, 0.07, 0.02}},
    {"shipyard", {0.10, 0.05, 0.30, 0.14, 0.04, 0.06, 0.05, 0.09, 0.13, 0.04}},
    {"research", {0.08, 0.10, 0.06, 0.26, 0.16, 0.10, 0.06, 0.05, 0.04, 0.09}},
    {"military", {0.12, 0.18, 0.20, 0.10, 0.03, 0.06, 0.05, 0.14, 0.10, 0.02}},
    {"frontier", {0.18, 0.02, 0.16, 0.07, 0.04, 0.30, 0.13, 0.02, 0.03, 0.05}},
};

bool inTable(const EconTables& t, int e, int f) {
  // The primary-function table has one entry per element, so its size is the element count for
  // every table.
  return e >= 0 && f >= 0 && f < F && static_cast<std::size_t>(e) < t.primaryFunction.size();
}

// Element 3, function 2 gives cell 32.
std::size_t cell(int e, int f) { return static_cast<std::size_t>(e) * F + static_cast<std::size_t>(f); }

}  // namespace

EconTables buildTables(const std::vector<ElementDefinition>& elements) {
  const std::size_t n = elements.size();
  EconTables t;
  t.quality.assign(n * F, 0.0);
  t.qualityPow.assign(n * F, 0.0);
  t.qualityInv.assign(n * F, 0.0);
  t.primaryFunction.assign(n, -1);
  t.primaryQuality.assign(n, 0.0);

  for (std::size_t e = 0; e < n; ++e) {
    const ElementDefinition& d = elements[e];
    const double A = d.massNumber;
    const double Z = d.atomicNumber;
    // b falls with mass number, 1 at A 1 and smaller for heavier elements.
    const double b = std::pow(std::max(A, 1.0), -0.35);
    const double act = clamp01(1.0 - d.inertness);
    // The bells peak at 1 for a half-filled subshell and fall to 0 when it is empty or full.
    const double dBell = clamp01(4.0 * d.dSubshellFill * (1.0 - d.dSubshellFill));
    const double fBell = clamp01(4.0 * d.fSubshellFill * (1.0 - d.fSubshellFill));
    const double h = clamp01(1.0 - d.hazard);
    // u is 1.35 at 4 valence electrons, 0.6 at 1 and 0.35 at 8.
    const double u = 0.35 + clamp01(0.25 * std::min(8.0 - d.valenceElectrons, d.valenceElectrons));
    // O runs from 0.1 for an unstable nucleus to 1 for a stable one and scales every function but
    // fission fuel.
    const double O = 0.9 * d.nuclearStability + 0.1;

    const double lif = clamp01((1.0 - d.metalFraction) * b * u * act * 2.1);
    const double rct = clamp01(std::max(d.chemicalActivity, d.reactivity) * act * 0.85);
    // Gives 1 at A 207 and Z 82 with full stability and no hazard.
    const double shd = clamp01(std::sqrt(A / 207.0) * std::pow(Z / 82.0, 1.6) * d.nuclearStability * h);
    const double rfr = clamp01(std::pow(dBell, 0.8) * (1.0 - 0.9 * fBell) *
                               (0.3 + 0.7 * clamp01((d.shellCount - 3.0) / 3.0)) * h);
    const double inr = clamp01((0.45 * h + 0.55) * d.nobility * 1.15);

    double* q = &t.quality[e * F];
    q[0] = clamp01(d.fusionFitness * O);
    q[1] = clamp01(d.fissionFitness);  // fission fuel is not reduced by instability
    q[2] = clamp01(d.structuralFitness * O);
    q[3] = clamp01(d.conductorFitness * O);
    q[4] = clamp01(d.catalystFitness * O);
    q[5] = clamp01(lif * O);
    q[6] = clamp01(rct * O);
    q[7] = clamp01(shd * O);
    q[8] = clamp01(rfr * O);
    q[9] = clamp01(inr * O);
  }

  // Scale each column so that its best element has quality 1.
  for (int f = 0; f < F; ++f) {
    double best = 0.0;
    for (std::size_t e = 0; e < n; ++e) best = std::max(best, t.quality[e * F + static_cast<std::size_t>(f)]);
    // A column whose best value is at most 1e-9 is left unscaled.
    if (best > 1e-9) {
      for (std::size_t e = 0; e < n; ++e) t.quality[e * F + static_cast<std::size_t>(f)] /= best;
    }
  }

  for (std::size_t e = 0; e < n; ++e) {
    const double m = std::max(0.001, RESOURCE_MASS_SCALE * elements[e].massNumber);
    for (int f = 0; f < F; ++f) {
      const std::size_t i = e * F + static_cast<std::size_t>(f);
      const double q = t.quality[i];
      // Cells at or below the floor keep 0 in the power and inverse tables and cannot be primary;
      // an element with none above it keeps primary function -1 and quality 0. The strict
      // comparison gives ties to the lower function index.
      if (q > ECON_QUALITY_FLOOR) {
        t.qualityPow[i] = std::pow(m * q, ECON_SIGMA);
        t.qualityInv[i] = 1.0 / (m * q);
        if (q > t.primaryQuality[e]) {
          t.primaryQuality[e] = q;
          t.primaryFunction[e] = f;
        }
      }
    }
  }
  return t;
}

EconTables buildTables() { return buildTables(elementDefinitions()); }

const EconTables& econTables() {
  // Built on the first call only, from the element definitions.
  static const EconTables tables = buildTables();
  return tables;
}

const char* econFunctionCode(int f) { return f >= 0 && f < F ? kFunctionText[f].code : "---"; }

const char* econFunctionName(int f) { return f >= 0 && f < F ? kFunctionText[f].label : "UNKNOWN"; }

double econQuality(int e, int f) {
  const EconTables& t = econTables();
  return inTable(t, e, f) ? t.quality[cell(e, f)] : 0.0;
}

double econQualityPow(int e, int f) {
  const EconTables& t = econTables();
  return inTable(t, e, f) ? t.qualityPow[cell(e, f)] : 0.0;
}

double econQualityInv(int e, int f) {
  const EconTables& t = econTables();
  return inTable(t, e, f) ? t.qualityInv[cell(e, f)] : 0.0;
}

int econPrimaryFunction(int e) {
  const EconTables& t = econTables();
  // Function 0 is passed only so the check tests the element range.
  return inTable(t, e, 0) ? t.primaryFunction[static_cast<std::size_t>(e)] : -1;
}

double econPrimaryQuality(int e) {
  const EconTables& t = econTables();
  return inTable(t, e, 0) ? t.primaryQuality[static_cast<std::size_t>(e)] : 0.0;
}

double econAnchorPrice(int e) {
  const double q = econPrimaryQuality(e);
  if (!(q > 0.0)) return 0.0;
  // Elements without a primary function have no anchor price.
  return ECON_CREDITS_PER_SERVICE * q * elementUnitMass(e);
}

// The role word must match exactly; any other word, including an empty one, gets the habitat row.
const std::array<double, 10>& econRoleNeedProfile(std::string_view role) {
  for (const RoleNeeds& r : kRoleNeeds) {
    if (role == r.role) return r.needs;
  }
  return kRoleNeeds[0].needs;
}
