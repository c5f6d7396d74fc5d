#include "world/element.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "text/i18n.h"
#include "world/clamp01.h"

namespace {

struct ElementIdentity {
  int atomicNumber;
  const char* symbol;
  const char* name;
};

constexpr std::array<ElementIdentity, 118> kIdentity = {{
    {1, "H", "Hydrogen"},        {2, "He", "Helium"},         {3, "Li", "Lithium"},
    {4, "Be", "Beryllium"},      {5, "B", "Boron"},           {6, "C", "Carbon"},
    {7, "N", "Nitrogen"},        {8, "O", "Oxygen"},          {9, "F", "Fluorine"},
    {10, "Ne", "Neon"},          {11, "Na", "Sodium"},        {12, "Mg", "Magnesium"},
    {13, "Al", "Aluminium"},     {14, "Si", "Silicon"},       {15, "P", "Phosphorus"},
    {16, "S", "Sulfur"},         {17, "Cl", "Chlorine"},      {18, "Ar", "Argon"},
    {19, "K", "Potassium"},      {20, "Ca", "Calcium"},       {21, "Sc", "Scandium"},
    {22, "Ti", "Titanium"},      {23, "V", "Vanadium"},       {24, "Cr", "Chromium"},
    {25, "Mn", "Manganese"},     {26, "Fe", "Iron"},          {27, "Co", "Cobalt"},
    {28, "Ni", "Nickel"},        {29, "Cu", "Copper"},        {30, "Zn", "Zinc"},
    {31, "Ga", "Gallium"},       {32, "Ge", "Germanium"},     {33, "As", "Arsenic"},
    {34, "Se", "Selenium"},      {35, "Br", "Bromine"},       {36, "Kr", "Krypton"},
    {37, "Rb", "Rubidium"},      {38, "Sr", "Strontium"},     {39, "Y", "Yttrium"},
    {40, "Zr", "Zirconium"},     {41, "Nb", "Niobium"},       {42, "Mo", "Molybdenum"},
    {43, "Tc", "Technetium"},    {44, "Ru", "Ruthenium"},     {45, "Rh", "Rhodium"},
    {46, "Pd", "Palladium"},     {47, "Ag", "Silver"},        {48, "Cd", "Cadmium"},
    {49, "In", "Indium"},        {50, "Sn", "Tin"},           {51, "Sb", "Antimony"},
    {52, "Te", "Tellurium"},     {53, "I", "Iodine"},         {54, "Xe", "Xenon"},
    {55, "Cs", "Caesium"},       {56, "Ba", "Barium"},        {57, "La", "Lanthanum"},
    {58, "Ce", "Cerium"},        {59, "Pr", "Praseodymium"},  {60, "Nd", "Neodymium"},
    {61, "Pm", "Promethium"},    {62, "Sm", "Samarium"},      {63, "Eu", "Europium"},
    {64, "Gd", "Gadolinium"},    {65, "Tb", "Terbium"},       {66, "Dy", "Dysprosium"},
    {67, "Ho", "Holmium"},       {68, "Er", "Erbium"},        {69, "Tm", "Thulium"},
    {70, "Yb", "Ytterbium"},     {71, "Lu", "Lutetium"},      {72, "Hf", "Hafnium"},
    {73, "Ta", "Tantalum"},      {74, "W", "Tungsten"},       {75, "Re", "Rhenium"},
    {76, "Os", "Osmium"},        {77, "Ir", "Iridium"},       {78, "Pt", "Platinum"},
    {79, "Au", "Gold"},          {80, "Hg", "Mercury"},       {81, "Tl", "Thallium"},
    {82, "Pb", "Lead"},          {83, "Bi", "Bismuth"},       {84, "Po", "Polonium"},
    {85, "At", "Astatine"},      {86, "Rn", "Radon"},         {87, "Fr", "Francium"},
    {88, "Ra", "Radium"},        {89, "Ac", "Actinium"},      {90, "Th", "Thorium"},
    {91, "Pa", "Protactinium"},  {92, "U", "Uranium"},        {93, "Np", "Neptunium"},
    {94, "Pu", "Plutonium"},     {95, "Am", "Americium"},     {96, "Cm", "Curium"},
    {97, "Bk", "Berkelium"},     {98, "Cf", "Californium"},   {99, "Es", "Einsteinium"},
    {100, "Fm", "Fermium"},      {101, "Md", "Mendelevium"},  {102, "No", "Nobelium"},
    {103, "Lr", "Lawrencium"},   {104, "Rf", "Rutherfordium"},{105, "Db", "Dubnium"},
    {106, "Sg", "Seaborgium"},   {107, "Bh", "Bohrium"},      {108, "Hs", "Hassium"},
    {109, "Mt", "Meitnerium"},   {110, "Ds", "Darmstadtium"}, {111, "Rg", "Roentgenium"},
    {112, "Cn", "Copernicium"},  {113, "Nh", "Nihonium"},     {114, "Fl", "Flerovium"},
    {115, "Mc", "Moscovium"},    {116, "Lv", "Livermorium"},  {117, "Ts", "Tennessine"},
    {118, "Og", "Oganesson"},
}};

// Subshells in filling order: {n, l, capacity}.
struct Subshell {
  int n;
  int l;
  int capacity;
};

constexpr std::array<Subshell, 19> kOrder = {{
    {1, 0, 2},  {2, 0, 2},  {2, 1, 6},  {3, 0, 2},  {3, 1, 6},  {4, 0, 2},  {3, 2, 10},
    {4, 1, 6},  {5, 0, 2},  {4, 2, 10}, {5, 1, 6},  {6, 0, 2},  {4, 3, 14}, {5, 2, 10},
    {6, 1, 6},  {7, 0, 2},  {5, 3, 14}, {6, 2, 10}, {7, 1, 6},
}};

struct ShellState {
  std::array<int, 19> electrons{};
  int period = 1;
  int lastBlock = 0;

  // Electrons in subshell (n, l); 0 for a subshell the order does not hold.
  int count(int n, int l) const {
    for (std::size_t i = 0; i < kOrder.size(); ++i) {
      if (kOrder[i].n == n && kOrder[i].l == l) return electrons[i];
    }
    return 0;
  }
};

ShellState shellStateFor(int Z) {
  ShellState st;
  int left = Z;
  for (std::size_t i = 0; i < kOrder.size() && left > 0; ++i) {
    const int take = std::min(kOrder[i].capacity, left);
    st.electrons[i] = take;
    left -= take;
    if (take > 0) {
      if (kOrder[i].l == 0) st.period = kOrder[i].n;
      st.lastBlock = kOrder[i].l;
    }
  }
  return st;
}

double smooth(double t) {
  t = clamp01(t);
  return t * t * (3.0 - 2.0 * t);
}

bool isEven(double value) { return std::fmod(value, 2.0) < 0.5; }

// Deterministic per-element noise from a sine hash.
double noise(double n) {
  const double y = std::sin(78.233 + 12.9898 * n) * 43758.5453;
  return y - std::floor(y);
}

// The electron shells of an element, as far as its chemistry
// needs them.
struct Shells {
  int period = 1;         // P
  bool spBlock = true;    // the last electron went into an s or p subshell
  double capacity = 0.0;  // c: what the outer shell holds
  double valence = 0.0;   // v: electrons in the outer s and p subshells
  double dFill = 0.0, dBell = 0.0;
  double fFill = 0.0, fBell = 0.0;
};

Shells fillShells(int atomicNumber) {
  const ShellState st = shellStateFor(atomicNumber);
  Shells s;
  s.period = st.period;
  s.spBlock = st.lastBlock <= 1;
  const int P = st.period;
  if (P == 1) {
    s.capacity = 2.0;
    s.valence = st.count(1, 0) + st.count(1, 1);
    return s;
  }
  s.capacity = 8.0;
  int outerS = st.count(P, 0);
  int d = st.count(P - 1, 2);
  if (outerS == 2 && (d == 4 || d == 9)) {  // the chromium and copper case
    outerS = 1;
    d += 1;
  }
  s.valence = outerS + st.count(P, 1);
  s.dFill = d / 10.0;
  s.dBell = 4.0 * s.dFill * (1.0 - s.dFill);
  if (P >= 3) {
    s.fFill = st.count(P - 2, 3) / 14.0;
    s.fBell = 4.0 * s.fFill * (1.0 - s.fFill);
  }
  return s;
}

// The mass number, a whole number of at least 1.
double massNumberFor(double Z) {
  const double k = 2.0 + 0.38 * smooth((Z - 26.0) / 92.0);
  return std::max(1.0, std::floor(k * Z - 1.0 / Z + 0.5));
}

// Shell fill, inertness, the relativistic factor,
// electronegativity, metallic character and the two reactivities.
struct Chemistry {
  double shellFill = 0.0;
  double inertness = 0.0;
  double relativistic = 0.0;
  double dTerm = 0.0;
  double rawElectronegativity = 0.0;  // before the clamp: it decides the metallic character
  double electronegativity = 0.0;
  double metal = 0.0;
  double reactivity = 0.0;
  double activity = 0.0;
};

Chemistry chemistryOf(double Z, const Shells& s) {
  Chemistry c;
  c.shellFill = clamp01(s.valence / s.capacity);
  c.inertness = clamp01((1.0 - clamp01(s.dBell)) * std::pow(c.shellFill, 9.0) * (1.0 - clamp01(s.fBell)));

  const double zr = Z / 137.036;
  c.relativistic = 1.0 / std::sqrt(1.0 - std::min(zr * zr, 0.85)) - 1.0;
  c.dTerm = 0.3 + 0.7 * s.dFill;
  const double enRaw = (0.8 * c.shellFill + 0.2) * 2.6 / (0.6 + s.period) + 0.25 * s.dFill * s.dFill +
                       0.6 * c.relativistic * c.dTerm;
  c.rawElectronegativity = enRaw;
  c.electronegativity = clamp01(enRaw);

  c.metal = 1.0;
  if (enRaw >= 1.0) {
    c.metal = s.spBlock ? 0.0 : 0.88;
  } else if (enRaw > 0.0) {
    c.metal = s.spBlock ? 1.0 - smooth((enRaw - 0.26) / 0.36) : std::min(1.0, 0.88 + 0.12 * (1.0 - enRaw));
  }

  const double en = c.electronegativity;
  c.reactivity = clamp01(en * en * (1.0 - c.inertness) * 1.35);
  c.activity = clamp01(std::pow(1.0 - en, 1.5) * c.metal * (1.0 - c.inertness) * 1.25);
  return c;
}

// The bond terms the fitness values are made of.
struct Bonds {
  double covalent = 0.0;
  double slots = 0.0;
  double metallic = 0.0;
  double massDamping = 0.0;
};

Bonds bondsOf(double Z, double A, const Shells& s, const Chemistry& c) {
  Bonds b;
  const double v = s.valence;
  b.covalent = clamp01(1.6 * (1.0 - c.metal) * clamp01((std::min(v, s.capacity - v) - 1.0) / 3.0) *
                       std::exp(-0.05 * std::max(Z - 6.0, 0.0)));
  b.slots = std::min(v, 3.0);
  b.metallic = clamp01(b.slots * c.metal / 3.0);
  b.massDamping = 1.0 / (0.45 * std::sqrt(A / 56.0) + 0.55);
  return b;
}

// The nucleus: fissility, binding energy, stability, and its
// fitness as fusion and as fission fuel.
struct Nucleus {
  double fissility = 0.0;
  double binding = 0.0;
  double stability = 0.0;
  double fusion = 0.0;
  double fission = 0.0;
};

Nucleus nucleusOf(int atomicNumber, double A) {
  const double Z = atomicNumber;
  Nucleus n;
  const double x = Z * Z / std::max(A, 1.0);
  n.fissility = x;
  n.binding = bindingEnergyPerNucleon(Z, A);
  n.stability = clamp01(std::exp(-std::max(Z - 82.0, 0.0) / 14.0) * std::exp(-std::max(x - 39.0, 0.0) / 2.6));

  if (atomicNumber <= 25) {
    const double E = clamp01((8.79 - n.binding) / 8.79);
    n.fusion = clamp01(std::sqrt(E) * std::pow(Z, -0.7) * 1.02);
  }

  // Fission into two equal halves.
  const double halfZ = Z / 2.0;
  const double halfA = A / 2.0;
  double release = 0.0;
  if (halfA >= 1.0 && halfZ >= 1.0) release = clamp01((bindingEnergyPerNucleon(halfZ, halfA) - n.binding) / 1.1);
  const double window = x < 39.5 ? smooth((x - 36.0) / 3.5) : 1.0 - smooth((x - 41.5) / 3.5);
  n.fission = clamp01(release * window * std::exp(-std::max(x - 40.0, 0.0) / 2.2));
  return n;
}

// The element as a material: nobility, density and how easily
// it ionises.
struct Material {
  double nobility = 0.0;
  double density = 0.0;
  double ionization = 0.0;
};

Material materialOf(double A, const Shells& s, const Chemistry& c, const Nucleus& n) {
  Material m;
  const double dFill = s.dFill;
  const double inert = c.inertness;
  const double en = c.electronegativity;
  const double nobleMetal = clamp01((3.2 * c.relativistic + 1.0) * dFill * dFill * c.metal * n.stability *
                                    (0.65 * en + 0.35) / (0.4 * std::max(s.valence, 1.0) + 0.6));
  m.nobility = clamp01(std::max(nobleMetal, inert));

  const double L = (1.0 + 1.6 * inert) * std::pow(static_cast<double>(s.period), 0.9) /
                   (1.0 + 2.8 * (0.4 * std::pow(dFill, 0.6) + 0.6 * s.dBell) + 2.0 * s.fBell);
  m.density = 0.169 * A / std::max(L, 0.8);

  m.ionization = clamp01(0.55 * (1.0 - en) + 0.1 + 0.3 * clamp01((s.period - 1.0) / 6.0) - 0.85 * inert -
                         0.22 * dFill - 0.3 * s.fFill);
  return m;
}

// Usable energy, stability mix, hazard, and the fitness as a
// structure, a conductor and a catalyst.
struct Fitness {
  double specificEnergy = 0.0;
  double stabilityMix = 0.0;
  double hazard = 0.0;
  double structural = 0.0;
  double conductor = 0.0;
  double catalyst = 0.0;
};

Fitness fitnessOf(double A, const Shells& s, const Chemistry& c, const Bonds& b, const Nucleus& n) {
  Fitness f;
  const double inert = c.inertness;
  f.specificEnergy = std::max(0.0, 8.79 - n.binding);
  f.stabilityMix = 0.7 * inert + 0.3 + 1.2 * n.stability;
  f.hazard = clamp01(0.35 * n.fission + 0.75 * (1.0 - n.stability) + 0.1 * (1.0 - inert));
  const double safety = 0.45 + 0.55 * (1.0 - f.hazard);

  const double dFill = s.dFill;
  f.structural = clamp01((0.62 * clamp01(s.dBell) + 0.55 * b.covalent + 0.32 * b.metallic) * b.massDamping * safety);
  f.conductor = clamp01(std::max(dFill * dFill * dFill, 0.22 * b.slots + 0.25) * c.metal /
                        (0.45 * std::sqrt(A / 60.0) + 0.55) * (1.0 - 0.75 * clamp01(s.fBell)) /
                        (0.55 * clamp01(s.dBell) + 1.0) * (1.05 - 0.25 * c.electronegativity));
  f.catalyst = clamp01((1.0 - 0.8 * clamp01(s.fBell)) * std::sqrt(clamp01(s.dBell)) * c.dTerm *
                       (0.45 + 0.55 * clamp01((s.period - 3.0) / 3.0)) * 1.25);
  return f;
}

// Cosmic abundance, with a little per-element noise.
double abundanceOf(double Z, double stability) {
  const double zc = (Z - 26.0) / 5.5;
  return std::max(0.01, (540.0 * std::exp(-0.03 * Z) + 9200.0 * std::exp(-1.02 * (Z - 1.0)) +
                         80.0 * std::exp(-(zc * zc))) *
                            std::exp(-0.025 * std::max(Z - 30.0, 0.0)) * (0.92 * std::pow(stability, 1.4) + 0.08) *
                            std::exp(0.22 * (noise(Z) - 0.5)));
}

// What the element is worth: its usefulness, summed from its
// chemistry, nucleus and engineering, and its value weight, which also
// weighs scarcity and hazard.
struct Worth {
  double usefulness = 0.0;
  double valueWeight = 0.0;
};

Worth worthOf(double Z, double abundance, const Chemistry& c, const Bonds& b, const Nucleus& n, const Fitness& f) {
  const double inert = c.inertness;
  const double chem = 0.45 * (1.0 - inert) + 0.9 * c.reactivity + 0.9 * c.activity + 1.7 * b.covalent;
  const double nuclear = 2.1 * n.fusion + 2.4 * n.fission;
  const double engineering = 0.95 * f.catalyst + 1.2 * f.structural + 1.15 * f.conductor + 0.35 * inert;
  Worth w;
  w.usefulness = 1.55 * nuclear + 1.25 * chem + 0.35 + 1.35 * engineering + 0.45 * f.hazard;

  const double scarcity = 22.0 / std::sqrt(abundance + 1.0);
  const double special = 18.0 * clamp01(f.conductor * inert * f.structural * scarcity);
  w.valueWeight = std::max(0.1, (4.0 * chem + 15.0 * nuclear + 3.2 * w.usefulness + 1.0 + 5.0 * engineering +
                                 special + 6.0 * scarcity + 8.0 * f.hazard) *
                                    std::exp(0.3 * (noise(Z + 149.0) - 0.5)));
  return w;
}

// One element's record, worked out from its atomic number alone, step by
// step in the order each step's inputs become known.
ElementDefinition buildOne(const ElementIdentity& id) {
  const double Z = id.atomicNumber;
  const Shells shells = fillShells(id.atomicNumber);
  const double A = massNumberFor(Z);
  const Chemistry chem = chemistryOf(Z, shells);
  const Bonds bonds = bondsOf(Z, A, shells, chem);
  const Nucleus nucleus = nucleusOf(id.atomicNumber, A);
  const Material material = materialOf(A, shells, chem, nucleus);
  const Fitness fitness = fitnessOf(A, shells, chem, bonds, nucleus);
  const double abundance = abundanceOf(Z, nucleus.stability);
  const Worth worth = worthOf(Z, abundance, chem, bonds, nucleus, fitness);
  return ElementDefinition{
      .atomicNumber = id.atomicNumber, .symbol = id.symbol, .name = id.name, .massNumber = A,
      .abundance = abundance, .usefulness = worth.usefulness, .valueWeight = worth.valueWeight,
      .valenceElectrons = shells.valence, .valenceShellFill = chem.shellFill, .inertness = chem.inertness,
      .reactivity = chem.reactivity, .chemicalActivity = chem.activity, .metalFraction = chem.metal,
      .structuralFitness = fitness.structural, .conductorFitness = fitness.conductor,
      .catalystFitness = fitness.catalyst, .fusionFitness = nucleus.fusion, .fissionFitness = nucleus.fission,
      .nuclearStability = nucleus.stability, .stabilityMix = fitness.stabilityMix, .hazard = fitness.hazard,
      .shellCount = static_cast<double>(shells.period), .dSubshellFill = shells.dFill,
      .fSubshellFill = shells.fFill, .electronegativity = chem.electronegativity, .bindingEnergy = nucleus.binding,
      .fissilityParameter = nucleus.fissility, .relativisticFactor = chem.relativistic,
      .nobility = material.nobility, .density = material.density, .ionization = material.ionization,
      .specificEnergy = fitness.specificEnergy};
}

// Name lookup: an open-addressed table over the 236 symbols and names, built
// once. A query hashes the text and compares at most a few keys; it never
// allocates.
class ElementNameIndex {
 public:
  explicit ElementNameIndex(const std::vector<ElementDefinition>& defs) {
    slots_.fill(Slot{});
    for (std::size_t i = 0; i < defs.size(); ++i) {
      insert(defs[i].symbol, static_cast<int>(i));
      insert(defs[i].name, static_cast<int>(i));
    }
  }

  int find(std::string_view s) const {
    if (s.empty() || s.size() > kMaxKey) return -1;
    for (std::uint32_t h = hash(s) & kMask;; h = (h + 1) & kMask) {
      const Slot& slot = slots_[h];
      if (slot.index < 0) return -1;
      if (slot.length == s.size() && std::memcmp(slot.key, s.data(), s.size()) == 0) return slot.index;
    }
  }

 private:
  static constexpr std::size_t kSize = 1024;  // power of two, over four times the key count
  static constexpr std::uint32_t kMask = kSize - 1;
  static constexpr std::size_t kMaxKey = 32;

  struct Slot {
    const char* key = nullptr;
    std::size_t length = 0;
    int index = -1;
  };

  static std::uint32_t hash(std::string_view s) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (const char ch : s) {
      h ^= static_cast<unsigned char>(ch);
      h *= 16777619u;
    }
    return h;
  }

  void insert(const char* key, int index) {
    const std::string_view s(key);
    for (std::uint32_t h = hash(s) & kMask;; h = (h + 1) & kMask) {
      if (slots_[h].index < 0) {
        slots_[h] = Slot{key, s.size(), index};
        return;
      }
    }
  }

  std::array<Slot, kSize> slots_;
};

const ElementNameIndex& nameIndex() {
  static const ElementNameIndex index(elementDefinitions());
  return index;
}

}  // namespace

double bindingEnergyPerNucleon(double Z, double A) {
  if (!(A > 0.0)) return 0.0;
  const double N = A - Z;
  double B = 15.75 * A - 17.8 * std::pow(A, 2.0 / 3.0) - 0.711 * Z * (Z - 1.0) / std::pow(A, 1.0 / 3.0) -
             23.7 * (A - 2.0 * Z) * (A - 2.0 * Z) / A;
  const bool zEven = isEven(Z);
  const bool nEven = isEven(N);
  if (zEven && nEven) {
    B += 11.18 / std::sqrt(A);
  } else if (!zEven && !nEven) {
    B -= 11.18 / std::sqrt(A);
  }
  return std::max(0.0, B / A);
}

std::vector<ElementDefinition> buildElements() {
  std::vector<ElementDefinition> defs;
  defs.reserve(kIdentity.size());
  for (const ElementIdentity& id : kIdentity) defs.push_back(buildOne(id));
  return defs;
}

const std::vector<ElementDefinition>& elementDefinitions() {
  // A symbol is a name: the translator shows it as it stands ("In", "At" and
  // "No" spell English words in another case). No symbol exists before the
  // catalogue does, so none is ever drawn unregistered.
  static const std::vector<ElementDefinition> defs = [] {
    std::vector<ElementDefinition> built = buildElements();
    for (const ElementDefinition& d : built) I18N::registerExactName(d.symbol);
    return built;
  }();
  return defs;
}

std::size_t elementCount() { return elementDefinitions().size(); }

double elementUnitMass(int i) {
  const auto& defs = elementDefinitions();
  if (i < 0 || static_cast<std::size_t>(i) >= defs.size()) return 1.0;
  return std::max(0.001, RESOURCE_MASS_SCALE * defs[static_cast<std::size_t>(i)].massNumber);
}

double elementSpecificEnergy(int i) {
  const auto& defs = elementDefinitions();
  if (i < 0 || static_cast<std::size_t>(i) >= defs.size()) return 0.0;
  return defs[static_cast<std::size_t>(i)].specificEnergy;
}

double elementUnitVolume(int i) {
  const auto& defs = elementDefinitions();
  if (i < 0 || static_cast<std::size_t>(i) >= defs.size()) return 1.0;
  return std::max(0.0005, elementUnitMass(i) / std::max(0.02, defs[static_cast<std::size_t>(i)].density));
}

int elementIndex(std::string_view s) { return nameIndex().find(s); }
