/*
 * Tests the element catalogue: 118 records in atomic order, exact symbol and name lookup, figures
 * derived for chosen elements (mass numbers, corrected electron configurations, nuclear figures),
 * ranges every record must keep, unit queries on bad indices, bit-identical rebuilds and
 * concurrent first use. Tables of pointers to members let the range and identity checks loop over
 * a record's double fields. Each figure is checked against its own expected value, mostly with
 * exact equality.
 */
#include "world/element.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

// A missing symbol fails the expectation. Its negative index then casts to a huge size_t, and at()
// throws std::out_of_range instead of reading past the vector.
const ElementDefinition& el(const char* symbol) {
  const int i = elementIndex(symbol);
  EXPECT_GE(i, 0) << symbol;
  return elementDefinitions().at(static_cast<std::size_t>(i));
}

// Every derived double of a record, for range and bit-identity checks.
constexpr double ElementDefinition::*kDoubleFields[] = {
    &ElementDefinition::massNumber,        &ElementDefinition::abundance,
    &ElementDefinition::usefulness,        &ElementDefinition::valueWeight,
    &ElementDefinition::valenceElectrons,  &ElementDefinition::valenceShellFill,
    &ElementDefinition::inertness,         &ElementDefinition::reactivity,
    &ElementDefinition::chemicalActivity,  &ElementDefinition::metalFraction,
    &ElementDefinition::structuralFitness, &ElementDefinition::conductorFitness,
    &ElementDefinition::catalystFitness,   &ElementDefinition::fusionFitness,
    &ElementDefinition::fissionFitness,    &ElementDefinition::nuclearStability,
    &ElementDefinition::stabilityMix,      &ElementDefinition::hazard,
    &ElementDefinition::shellCount,        &ElementDefinition::dSubshellFill,
    &ElementDefinition::fSubshellFill,     &ElementDefinition::electronegativity,
    &ElementDefinition::bindingEnergy,     &ElementDefinition::fissilityParameter,
    &ElementDefinition::relativisticFactor,&ElementDefinition::nobility,
    &ElementDefinition::density,           &ElementDefinition::ionization,
    &ElementDefinition::specificEnergy,
};

// The subset of fields that every record must keep within 0 to 1.
constexpr double ElementDefinition::*kUnitFields[] = {
    &ElementDefinition::valenceShellFill,  &ElementDefinition::inertness,
    &ElementDefinition::reactivity,        &ElementDefinition::chemicalActivity,
    &ElementDefinition::metalFraction,     &ElementDefinition::structuralFitness,
    &ElementDefinition::conductorFitness,  &ElementDefinition::catalystFitness,
    &ElementDefinition::fusionFitness,     &ElementDefinition::fissionFitness,
    &ElementDefinition::nuclearStability,  &ElementDefinition::hazard,
    &ElementDefinition::electronegativity, &ElementDefinition::nobility,
    &ElementDefinition::ionization,
};

}  // namespace

TEST(ElementCatalogue, IdentityRowsAreInAtomicOrderAndFindThemselves) {
  const auto& defs = elementDefinitions();
  // The count is asserted first so the loop's atomic-number check covers exactly 118 rows.
  ASSERT_EQ(elementCount(), 118u);
  ASSERT_EQ(defs.size(), 118u);
  for (std::size_t i = 0; i < defs.size(); ++i) {
    EXPECT_EQ(defs[i].atomicNumber, static_cast<int>(i) + 1);
    // Both the symbol and the full name must resolve back to the row's own index.
    EXPECT_EQ(elementIndex(defs[i].symbol), static_cast<int>(i)) << defs[i].symbol;
    EXPECT_EQ(elementIndex(defs[i].name), static_cast<int>(i)) << defs[i].name;
  }
  struct Row { int index; const char* symbol; const char* name; };
  const Row rows[] = {{0, "H", "Hydrogen"},    {12, "Al", "Aluminium"}, {15, "S", "Sulfur"},
                      {25, "Fe", "Iron"},      {54, "Cs", "Caesium"},   {73, "W", "Tungsten"},
                      {91, "U", "Uranium"},    {110, "Rg", "Roentgenium"}, {117, "Og", "Oganesson"}};
  for (const Row& r : rows) {
    EXPECT_STREQ(defs[static_cast<std::size_t>(r.index)].symbol, r.symbol);
    EXPECT_STREQ(defs[static_cast<std::size_t>(r.index)].name, r.name);
  }
}

TEST(ElementCatalogue, IndexLookupIsExact) {
  struct Case { std::string text; int expected; };
  const Case cases[] = {
      {"Fe", 25},  {"Iron", 25}, {"iron", -1}, {"FE", -1},   {"", -1},        {" Fe", -1},
      {"Fe ", -1}, {"H", 0},     {"Og", 117},  {"Oganesson", 117}, {"Sulfur", 15}, {"Sulphur", -1},
      {"Aluminum", -1}, {"Module: Cargo Pod", -1}, {std::string(200, 'x'), -1}, {std::string("Fe\0", 3), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(elementIndex(c.text), c.expected) << '"' << c.text << '"';
  // The const char* and std::string overloads must agree.
  EXPECT_EQ(elementIndex("Cu"), elementIndex(std::string("Copper")));
}

TEST(ElementCatalogue, HydrogenRecord) {
  const ElementDefinition& h = el("H");
  EXPECT_EQ(h.massNumber, 1.0);
  // One electron of a two-place shell gives a fill of 0.5.
  EXPECT_EQ(h.valenceShellFill, 0.5);
  EXPECT_EQ(h.reactivity, 1.0);
  EXPECT_EQ(h.fusionFitness, 1.0);
  EXPECT_EQ(h.nuclearStability, 1.0);
  EXPECT_EQ(h.bindingEnergy, 0.0);  // the mass formula goes negative and is cut at 0
  EXPECT_EQ(h.specificEnergy, 8.79);
  EXPECT_EQ(h.shellCount, 1.0);
}

TEST(ElementCatalogue, NobleGasesAreInert) {
  // Oganesson is included, so the rule is checked for every noble gas through the last row.
  for (const char* s : {"He", "Ne", "Ar", "Kr", "Xe", "Rn", "Og"}) {
    const ElementDefinition& e = el(s);
    EXPECT_EQ(e.inertness, 1.0) << s;
    EXPECT_EQ(e.reactivity, 0.0) << s;
    EXPECT_EQ(e.chemicalActivity, 0.0) << s;
    EXPECT_EQ(e.nobility, 1.0) << s;
  }
}

TEST(ElementCatalogue, MassNumbersUseRealDivision) {
  // Sb, Pm and Eu sit where k Z + 0.5 is within 1/Z of a whole number: an
  // integer 1/Z would give 106, 130 and 135.
  struct Case { const char* symbol; double a; };
  // These are whole numbers and not 2Z: iron gets 52 and uranium 212.
  const Case cases[] = {{"H", 1},    {"He", 4},   {"C", 12},   {"O", 16},   {"Fe", 52},
                        {"Sb", 105}, {"Pm", 129}, {"Eu", 134}, {"Au", 176}, {"Pb", 185},
                        {"U", 212},  {"Og", 281}};
  for (const Case& c : cases) EXPECT_EQ(el(c.symbol).massNumber, c.a) << c.symbol;
}

TEST(ElementCatalogue, CorrectedConfigurations) {
  const ElementDefinition& cr = el("Cr");
  // Chromium and copper take one valence electron (4s1). This moves an electron into d, giving
  // fills of 5/10 and 10/10, against iron's 6/10.
  EXPECT_EQ(cr.valenceElectrons, 1.0);
  EXPECT_DOUBLE_EQ(cr.dSubshellFill, 0.5);
  const ElementDefinition& cu = el("Cu");
  EXPECT_EQ(cu.valenceElectrons, 1.0);
  EXPECT_EQ(cu.dSubshellFill, 1.0);  // full d shell: its bell term is 0
  const ElementDefinition& fe = el("Fe");  // no correction: 4s2 3d6
  EXPECT_EQ(fe.valenceElectrons, 2.0);
  EXPECT_DOUBLE_EQ(fe.dSubshellFill, 0.6);
  // Lanthanide f fill: europium has seven 4f electrons.
  EXPECT_DOUBLE_EQ(el("Eu").fSubshellFill, 0.5);
  EXPECT_EQ(el("Eu").shellCount, 6.0);
}

TEST(ElementCatalogue, NuclearFiguresToTightTolerance) {
  // Bi, At, Ac and Th split into real halves (Z/2 = 41.5 ...); integer halves
  // move these figures in the third digit.
  struct Case { const char* symbol; double fission; double fissility; double binding; };
  const Case cases[] = {
      {"Tl", 0.0004656331185443934, 36.04945054945055, 7.8512845054949345},
      {"Pb", 0.02160518246104585, 36.34594594594594, 7.840778813207549},
      {"Bi", 0.11867941614338248, 36.839572192513366, 7.813182565672047},
      {"At", 0.30583817724524404, 37.43523316062176, 7.7817627625476264},
      {"Ac", 0.7854719702190812, 38.82843137254902, 7.700472357027173},
      {"Th", 0.8466671615546848, 39.130434782608695, 7.68678319847441},
      {"U", 0.9143394322877798, 39.924528301886795, 7.646111416693138},
  };
  for (const Case& c : cases) {
    const ElementDefinition& e = el(c.symbol);
    EXPECT_NEAR(e.fissionFitness, c.fission, 1e-12) << c.symbol;
    EXPECT_NEAR(e.fissilityParameter, c.fissility, 1e-12) << c.symbol;
    EXPECT_NEAR(e.bindingEnergy, c.binding, 1e-12) << c.symbol;
  }
  EXPECT_NEAR(el("U").nuclearStability, 0.343051902952178, 1e-12);
  EXPECT_NEAR(el("Fe").bindingEnergy, 8.62980301803298, 1e-12);
  EXPECT_NEAR(el("He").bindingEnergy, 5.710251689316814, 1e-12);
  // The mass formula on half-integer arguments: 41.5 and 93.5 - 41.5 = 52 are
  // odd and even, so no pairing term.
  const double a = 93.5, z = 41.5;
  // Volume, surface, Coulomb and asymmetry terms of the semi-empirical mass formula, divided by A
  // to give a per-nucleon figure.
  const double expected = (15.75 * a - 17.8 * std::pow(a, 2.0 / 3.0) - 0.711 * z * (z - 1) / std::cbrt(a) -
                           23.7 * (a - 2 * z) * (a - 2 * z) / a) / a;
  EXPECT_NEAR(bindingEnergyPerNucleon(z, a), expected, 1e-12);
  // A mass number of zero returns 0 rather than dividing by zero.
  EXPECT_EQ(bindingEnergyPerNucleon(1, 0), 0.0);
}

TEST(ElementCatalogue, FusionAndFissionBands) {
  const auto& defs = elementDefinitions();
  for (const ElementDefinition& e : defs) {
    // Fusion fitness is zero above Z = 25, and fission fitness is zero below Z = 81.
    if (e.atomicNumber > 25) {
      EXPECT_EQ(e.fusionFitness, 0.0) << e.symbol;
    }
    if (e.atomicNumber < 81) {
      EXPECT_EQ(e.fissionFitness, 0.0) << e.symbol;
    }
  }
  double best = 0.0;
  int bestZ = 0;
  for (const ElementDefinition& e : defs) {
    // Strict comparison keeps the first element among equals, so uranium must be the single
    // highest.
    if (e.fissionFitness > best) {
      best = e.fissionFitness;
      bestZ = e.atomicNumber;
    }
  }
  EXPECT_EQ(bestZ, 92);
  EXPECT_GT(el("Li").fusionFitness, 0.0);
}

TEST(ElementCatalogue, DerivedFieldsStayInRange) {
  for (const ElementDefinition& e : elementDefinitions()) {
    for (auto field : kUnitFields) {
      EXPECT_GE(e.*field, 0.0) << e.symbol;
      EXPECT_LE(e.*field, 1.0) << e.symbol;
    }
    for (auto field : kDoubleFields) EXPECT_TRUE(std::isfinite(e.*field)) << e.symbol;
    // Lower bounds keep abundance, value weight and binding energy from reaching zero or going
    // negative.
    EXPECT_GE(e.abundance, 0.01) << e.symbol;
    EXPECT_GE(e.valueWeight, 0.1) << e.symbol;
    EXPECT_GE(e.bindingEnergy, 0.0) << e.symbol;
    // Mass numbers must be whole values held in a double.
    EXPECT_EQ(e.massNumber, std::floor(e.massNumber)) << e.symbol;
    EXPECT_GE(e.stabilityMix, 0.3) << e.symbol;
    EXPECT_LE(e.stabilityMix, 2.2) << e.symbol;
    EXPECT_GT(e.density, 0.0) << e.symbol;
    EXPECT_GE(e.shellCount, 1.0);
    EXPECT_LE(e.shellCount, 7.0);
  }
}

TEST(ElementCatalogue, UnitQueriesAndBadIndices) {
  // Unit mass is mass number / 100 here (52 gives 0.52, 1 gives 0.01). Unit volume divides it by
  // density floored at 0.02, with a result of at least 0.0005.
  EXPECT_DOUBLE_EQ(elementUnitMass(25), 0.52);
  EXPECT_DOUBLE_EQ(elementUnitMass(0), 0.01);
  EXPECT_DOUBLE_EQ(elementUnitVolume(25), std::max(0.0005, 0.52 / std::max(0.02, el("Fe").density)));
  EXPECT_EQ(elementSpecificEnergy(0), 8.79);
  // A bad index gives mass and volume 1 but specific energy 0.
  for (int i : {-1, 118, 500, -1000}) {
    EXPECT_EQ(elementUnitMass(i), 1.0) << i;
    EXPECT_EQ(elementUnitVolume(i), 1.0) << i;
    EXPECT_EQ(elementSpecificEnergy(i), 0.0) << i;
  }
  EXPECT_EQ(elementSpecificEnergy(-3), 0.0);
}

TEST(ElementCatalogue, RebuildIsBitIdentical) {
  const std::vector<ElementDefinition> a = buildElements();
  const std::vector<ElementDefinition> b = buildElements();
  const auto& cached = elementDefinitions();
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.size(), cached.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (auto field : kDoubleFields) {
      // Comparing bit patterns also catches a differing zero sign or NaN payload, which == would
      // miss.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(a[i].*field), std::bit_cast<std::uint64_t>(b[i].*field));
      EXPECT_EQ(std::bit_cast<std::uint64_t>(a[i].*field), std::bit_cast<std::uint64_t>(cached[i].*field));
    }
    // EXPECT_EQ on two const char* compares addresses, so each build must reuse the same strings.
    EXPECT_EQ(a[i].symbol, cached[i].symbol);  // the identity table's own texts
  }
}

TEST(ElementCatalogue, ConcurrentFirstUseBuildsOnce) {
  // Each test runs in its own process, so the catalogue is first touched here.
  constexpr int kThreads = 8;
  std::vector<const ElementDefinition*> seen(kThreads, nullptr);
  std::vector<int> found(kThreads, -2);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &seen, &found] {
      // Even threads look up by name first, odd threads read the data first, so either entry point
      // may trigger the build. All must see one data pointer and index 91.
      if (t % 2 == 0) {
        found[static_cast<std::size_t>(t)] = elementIndex("Uranium");
        seen[static_cast<std::size_t>(t)] = elementDefinitions().data();
      } else {
        seen[static_cast<std::size_t>(t)] = elementDefinitions().data();
        found[static_cast<std::size_t>(t)] = elementIndex("U");
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(seen[static_cast<std::size_t>(t)], seen[0]);
    EXPECT_EQ(found[static_cast<std::size_t>(t)], 91);
  }
}
