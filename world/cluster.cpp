#include "world/cluster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "text/i18n.h"
#include "world/limits.h"
#include "world/starnames.h"

namespace {

constexpr std::array<const char*, 6> ROLES = {"habitat",  "refinery", "shipyard",
                                              "research", "military", "frontier"};

// What the deposit formula needs of each element: it depends on the element
// alone, so it is worked out once for every cluster.
struct DepositTraits {
  std::string symbol;
  double abundance;
  double volatility;
  double metal;
  double special;
};

const std::vector<DepositTraits>& depositTraits() {
  static const std::vector<DepositTraits> traits = [] {
    std::vector<DepositTraits> out;
    const std::vector<ElementDefinition>& defs = elementDefinitions();
    out.reserve(defs.size());
    for (const ElementDefinition& d : defs) {
      DepositTraits t;
      t.symbol = d.symbol;
      t.abundance = d.abundance;
      t.volatility = std::min(1.0, (0.7 + d.reactivity + d.chemicalActivity + d.fusionFitness) /
                                       std::sqrt(std::max(d.massNumber, 1.0)));
      t.metal = std::min(1.0, 0.45 * d.metalFraction + 0.35 * d.structuralFitness +
                                  0.25 * d.conductorFitness + 0.25 * d.catalystFitness);
      t.special = std::min(1.0, 0.08 / std::sqrt(0.01 + d.abundance) + 0.55 * d.fissionFitness +
                                    0.35 * d.catalystFitness + 0.35 * d.hazard);
      out.push_back(t);
    }
    return out;
  }();
  return traits;
}

// A class of star whose temperature, mass and radius are each drawn evenly
// from a span; `below` is the main-sequence draw under which the class is
// chosen (unused for the other kinds).
struct MainSequenceClass {
  double below;
  char cls;
  double t0, tSpan, m0, mSpan, r0, rSpan;
  std::uint8_t r, g, b;
};

constexpr MainSequenceClass WHITE_DWARF = {0.0, 'D', 10000, 40000, 0.5, 0.9, 0.008, 0.01, 255, 255, 255};
constexpr MainSequenceClass GIANT = {0.0, 'M', 3000, 1500, 0.8, 1.5, 20, 80, 255, 100, 60};

constexpr std::array<MainSequenceClass, 7> MAIN_SEQUENCE = {{
    {0.00003, 'O', 30000, 20000, 16, 34, 6.6, 10, 155, 176, 255},
    {0.0013, 'B', 10000, 20000, 2.1, 13.9, 1.8, 4.8, 170, 191, 255},
    {0.0073, 'A', 7500, 2500, 1.4, 0.7, 1.4, 0.4, 202, 215, 255},
    {0.0373, 'F', 6000, 1500, 1.04, 0.36, 1.15, 0.25, 248, 247, 255},
    {0.1133, 'G', 5200, 800, 0.8, 0.24, 0.96, 0.19, 255, 244, 232},
    {0.2343, 'K', 3700, 1500, 0.45, 0.35, 0.7, 0.26, 255, 210, 161},
    {2.0, 'M', 2400, 1300, 0.08, 0.37, 0.1, 0.6, 255, 204, 111},
}};

void setColour(ClusterStar& s, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  s.colorR = r;
  s.colorG = g;
  s.colorB = b;
}

// Sets a star of the given class: its letter, then temperature, mass and
// radius, one draw each in that order, and its colour.
void drawBody(ClusterStar& s, ClusterRandom& eng, const MainSequenceClass& c) {
  s.spectralClass = c.cls;
  const double t = eng.unit();
  s.temperature = c.t0 + c.tSpan * t;
  const double m = eng.unit();
  s.mass = c.m0 + c.mSpan * m;
  const double r = eng.unit();
  s.radius = c.r0 + c.rSpan * r;
  setColour(s, c.r, c.g, c.b);
}

// Draws one star's stellar type; the draws are taken in the order
// temperature, mass, radius after the kind (and class) draw.
void drawStellarType(ClusterStar& s, ClusterRandom& eng) {
  const double k = eng.unit();
  if (k < 0.008) {
    s.kind = StarKind::NeutronStar;
    s.spectralClass = 'X';
    s.temperature = 1e6;
    const double m = eng.unit();
    s.mass = 1.4 + 0.7 * m;
    s.radius = 1.5e-5;
    setColour(s, 100, 200, 255);
  } else if (k < 0.01) {
    s.kind = StarKind::BlackHole;
    s.spectralClass = 'H';
    s.temperature = 0.0;
    const double m = eng.unit();
    s.mass = 3.0 + 12.0 * m;
    s.radius = s.mass * 4.28e-6;
    setColour(s, 30, 15, 50);
  } else if (k < 0.015) {
    s.kind = StarKind::WhiteDwarf;
    drawBody(s, eng, WHITE_DWARF);
  } else if (k < 0.025) {
    s.kind = StarKind::Giant;
    drawBody(s, eng, GIANT);
  } else {
    s.kind = StarKind::MainSequence;
    const double q = eng.unit();
    const MainSequenceClass* c = &MAIN_SEQUENCE.back();
    for (const MainSequenceClass& row : MAIN_SEQUENCE) {
      if (q < row.below) {
        c = &row;
        break;
      }
    }
    drawBody(s, eng, *c);
  }
}

// A point of the Plummer sphere of scale 18 light years, with the rare far
// outlier pulled back inside 100 light years: the distance, then the polar
// cosine, then the azimuth.
struct Position {
  double x, y, z;
};

Position drawPosition(ClusterRandom& eng) {
  const double ur = eng.unit();
  double r = 18.0 / std::sqrt(std::pow(std::max(ur, 1e-6), -2.0 / 3.0) - 1.0);
  if (r > CLUSTER_MAX_RADIUS) {
    const double uo = eng.unit();
    r = CLUSTER_MAX_RADIUS * std::pow(uo, 1.0 / 3.0);
  }
  const double uc = eng.unit();
  const double c = 2.0 * uc - 1.0;
  const double up = eng.unit();
  const double phi = 2.0 * std::numbers::pi * up;
  const double rho = r * std::sqrt(std::max(1.0 - c * c, 0.0));
  return Position{rho * std::cos(phi), rho * std::sin(phi), r * c};
}

// People, industry, habitability and defense, shaded by the star's role.
void drawDevelopment(ClusterStar& s, ClusterRandom& eng, std::size_t roleIndex) {
  const bool habitat = roleIndex == 0;
  const bool shipyard = roleIndex == 2;
  const bool military = roleIndex == 4;
  const bool frontier = roleIndex == 5;

  const double p = eng.unit();
  const double ui = eng.unit();
  s.industry = 0.4 + 2.2 * ui;
  const double uh = eng.unit();
  s.habitability = 0.18 + 0.74 * uh;
  if (habitat) s.habitability = std::min(s.habitability + 0.18, 1.0);
  if (frontier) s.habitability = s.habitability - 0.08;

  s.population = (s.habitability + 0.25) * std::pow(10.0, 6.0 + 3.5 * p);
  s.defense = 0.8 + 1.4 * s.industry + 2.0 * std::max(s.population, 0.0) / 1e8;
  if (military) s.defense += 2.6;
  if (shipyard) s.defense += 1.1;
}

// The rare rich systems: a multiplier of the special deposits and one of
// the volatile ones, each 1 unless its chance comes up.
struct DepositMultipliers {
  double big = 1.0;
  double volatiles = 1.0;
};

DepositMultipliers drawDepositMultipliers(ClusterRandom& eng) {
  DepositMultipliers m;
  if (eng.unit() < 0.08) {
    const double ub = eng.unit();
    m.big = 3.5 + 5.0 * ub;
  }
  if (eng.unit() < 0.18) {
    const double uv = eng.unit();
    m.volatiles = 1.8 + 2.5 * uv;
  }
  return m;
}

// What the star's people want of each element, and its local deposit
// multiplier: two draws each, in element order.
void drawElementPreferences(ClusterStar& s, ClusterRandom& eng, std::vector<double>& local) {
  const std::size_t n = local.size();
  s.elementWeights.resize(n);
  for (std::size_t e = 0; e < n; ++e) {
    const double l1 = eng.unit();
    const double l2 = eng.unit();
    local[e] = 0.18 + 2.4 * l1 * l2;
    const double w1 = eng.unit();
    const double w2 = eng.unit();
    s.elementWeights[e] = 0.28 + 2.8 * w1 * w2;
  }
}

// Picks `count` elements of n, two draws each (the element, then its
// factor), handing each pick in range to `apply` with its factor draw.
template <class Apply>
void drawElementPicks(ClusterRandom& eng, std::size_t n, int count, Apply apply) {
  const double nReal = static_cast<double>(n);
  for (int k = 0; k < count; ++k) {
    const double ue = eng.unit();
    const auto e = static_cast<std::size_t>(std::floor(nReal * ue));
    const double um = eng.unit();
    if (e < n) apply(e, um);
  }
}

// The elements the star is rich in, those it needs and those it lacks: the
// three counts first, then each list's element and factor draws in turn.
void drawElementLists(ClusterStar& s, ClusterRandom& eng, std::vector<double>& local) {
  const std::size_t n = local.size();
  const double urich = eng.unit();
  const int rich = static_cast<int>(std::floor(6.0 * urich)) + 2;
  const double uneed = eng.unit();
  const int need = static_cast<int>(std::floor(8.0 * uneed)) + 3;
  const double upoor = eng.unit();
  const int poor = static_cast<int>(std::floor(18.0 * upoor)) + 8;

  s.richElements.reserve(static_cast<std::size_t>(rich));
  drawElementPicks(eng, n, rich, [&](std::size_t e, double um) {
    local[e] *= 7.0 + 34.0 * um;
    s.richElements.push_back(static_cast<int>(e));
  });
  s.needElements.reserve(static_cast<std::size_t>(need));
  drawElementPicks(eng, n, need, [&](std::size_t e, double um) {
    s.elementWeights[e] *= 4.0 + 18.0 * um;
    s.needElements.push_back(static_cast<int>(e));
  });
  drawElementPicks(eng, n, poor, [&](std::size_t e, double um) { local[e] *= 0.02 + 0.22 * um; });
}

// The deposits, one per element in element order, one draw each.
void layDeposits(ClusterStar& s, ClusterRandom& eng, const std::vector<DepositTraits>& traits,
                 const std::vector<double>& local, const DepositMultipliers& m) {
  const std::size_t n = traits.size();
  s.deposits.reserve(n);
  const double qc = s.qcSourceFactor;
  const double vol = m.volatiles;
  const double big = m.big;
  for (std::size_t e = 0; e < n; ++e) {
    const DepositTraits& t = traits[e];
    const double ud = eng.unit();
    const double amount = t.abundance * s.oreRichness * (0.55 + 0.95 * ud) *
                          (t.metal * qc + 0.35 + (1.0 - qc) * t.volatility) *
                          ((vol - 1.0) * t.volatility + 1.0) * ((big - 1.0) * t.special + 1.0) * local[e];
    s.deposits.emplace_back(t.symbol, amount > 0.001 ? amount : 0.001);
  }
}

// Star i of the cluster, appended to `stars`; `local` is the per-element
// scratch list, one entry per deposit trait.
void generateStar(std::vector<ClusterStar>& stars, std::uint64_t i, std::uint32_t seed, ClusterRandom& eng,
                  const std::vector<DepositTraits>& traits, std::vector<double>& local) {
  const Position at = drawPosition(eng);
  stars.emplace_back(at.x, at.y, at.z, starNameFor(seed, StarIndex(i)));
  ClusterStar& s = stars.back();
  const std::size_t roleIndex = static_cast<std::size_t>(i % 6);
  s.role = ROLES[roleIndex];
  drawDevelopment(s, eng, roleIndex);

  const double uore = eng.unit();
  s.oreRichness = 0.45 + 1.5 * uore;
  const double uqc = eng.unit();
  s.qcSourceFactor = 0.22 + 0.95 * uqc;
  const DepositMultipliers multipliers = drawDepositMultipliers(eng);

  drawStellarType(s, eng);
  const double tRel = s.temperature / 5778.0;
  s.luminosity = s.radius * s.radius * std::pow(tRel, 4.0);

  drawElementPreferences(s, eng, local);
  drawElementLists(s, eng, local);
  layDeposits(s, eng, traits, local, multipliers);
}

// The mean position of the stars and the largest distance from it (both 0
// for no stars).
void measureCentre(Cluster& c) {
  if (c.stars.empty()) return;
  double sx = 0.0, sy = 0.0, sz = 0.0;
  for (const ClusterStar& s : c.stars) {
    sx += s.x;
    sy += s.y;
    sz += s.z;
  }
  const double count = static_cast<double>(c.stars.size());
  c.centerX = sx / count;
  c.centerY = sy / count;
  c.centerZ = sz / count;
  double far = 0.0;
  for (const ClusterStar& s : c.stars) {
    const double dx = s.x - c.centerX;
    const double dy = s.y - c.centerY;
    const double dz = s.z - c.centerZ;
    far = std::max(far, std::sqrt(dx * dx + dy * dy + dz * dz));
  }
  c.radius = far;
}

}  // namespace

ClusterStar::ClusterStar(double x, double y, double z, const std::string& name)
    : x(x), y(y), z(z), name(name) {}

double starPopulationWeight(const ClusterStar& star) {
  return std::max(star.population, 0.0) / 1e8;
}

ClusterRandom::ClusterRandom(std::uint32_t seed) {
  state_[0] = seed;
  for (int i = 1; i < N; ++i) {
    const std::uint32_t prev = state_[i - 1];
    state_[i] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<std::uint32_t>(i);
  }
  index_ = N;
}

void ClusterRandom::refill() {
  constexpr std::uint32_t UPPER = 0x80000000u;
  constexpr std::uint32_t LOWER = 0x7FFFFFFFu;
  constexpr std::uint32_t MATRIX = 0x9908B0DFu;
  int i = 0;
  for (; i < N - M; ++i) {
    const std::uint32_t y = (state_[i] & UPPER) | (state_[i + 1] & LOWER);
    state_[i] = state_[i + M] ^ (y >> 1) ^ ((0u - (y & 1u)) & MATRIX);
  }
  for (; i < N - 1; ++i) {
    const std::uint32_t y = (state_[i] & UPPER) | (state_[i + 1] & LOWER);
    state_[i] = state_[i + M - N] ^ (y >> 1) ^ ((0u - (y & 1u)) & MATRIX);
  }
  const std::uint32_t y = (state_[N - 1] & UPPER) | (state_[0] & LOWER);
  state_[N - 1] = state_[M - 1] ^ (y >> 1) ^ ((0u - (y & 1u)) & MATRIX);
  index_ = 0;
}

bool Cluster::generate(std::uint64_t starCount, std::uint32_t seed) {
  if (!generateUnregistered(starCount, seed)) return false;
  I18N::clearProperNouns();
  registerNames();
  return true;
}

bool Cluster::generateUnregistered(std::uint64_t starCount, std::uint32_t seed) {
  stars.clear();
  centerX = centerY = centerZ = 0.0;
  radius = 0.0;
  if (starCount > CLUSTER_MAX_STARS) {
    stars.shrink_to_fit();
    return false;
  }
  stars.reserve(static_cast<std::size_t>(starCount));
  ClusterRandom eng(seed);
  const std::vector<DepositTraits>& traits = depositTraits();
  std::vector<double> local(traits.size());
  for (std::uint64_t i = 0; i < starCount; ++i) generateStar(stars, i, seed, eng, traits, local);
  measureCentre(*this);
  return true;
}

void registerStarName(const std::string& name) {
  const std::size_t dash = name.rfind('-');
  if (dash == std::string::npos || dash == 0) return;
  const std::string stem = name.substr(0, dash);
  I18N::registerProperNoun(stem, starNameCyrillic(stem));
}

void Cluster::registerNames() const {
  for (const ClusterStar& s : stars) registerStarName(s.name);
}
