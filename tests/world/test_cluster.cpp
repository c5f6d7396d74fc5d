/*
 * Checks the star cluster generator: its random engine against the standard Mersenne Twister, its
 * unit draw, and generation's determinism, draw order and statistics. Stars are compared through a
 * field-by-field FNV-1a hash, so two clusters match only when every listed field's bytes do. The
 * statistical and pinned tests share one 8192-star cluster of seed 42, which playCluster builds on
 * first use; the other tests build their own. The name tests change the translator's global
 * language and proper-noun table, and set English again before they end.
 */
#include "world/cluster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "text/i18n.h"
#include "world/element.h"
#include "world/starnames.h"

namespace {

// FNV-1a over the bytes of every field of a star, strings and vectors included.
class FieldHash {
 public:
  // Folds each byte into the state, xor first and then a multiply by the 64-bit FNV prime, so the
  // order of calls changes the result.
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h_ ^= b[i];
      h_ *= 1099511628211ULL;
    }
  }
  // Hashes the object's raw bytes, so +0 and -0 hash differently; fit only for plain scalars,
  // which is why strings go through text and vectors element by element.
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
  // The length goes in before the characters, so moving a character between neighbouring strings,
  // "ab" then "c" against "a" then "bc", changes the hash.
  void text(const std::string& s) {
    value(s.size());
    bytes(s.data(), s.size());
  }
  std::uint64_t result() const { return h_; }

 private:
  // The FNV-1a 64-bit offset basis.
  std::uint64_t h_ = 14695981039346656037ULL;
};

// Only the fields fed in here are compared by the tests that use these hashes, and the fixed order
// is part of the result.
std::uint64_t starHash(const ClusterStar& s) {
  FieldHash h;
  h.value(s.x);
  h.value(s.y);
  h.value(s.z);
  h.text(s.name);
  h.text(s.role);
  h.value(s.population);
  h.value(s.industry);
  h.value(s.habitability);
  h.value(s.defense);
  h.value(s.owner);
  h.value(s.siegeFaction);
  h.value(s.siegeProgress);
  h.value(s.siegeRatio);
  h.value(s.siegeTime);
  h.value(s.oreRichness);
  h.value(s.qcSourceFactor);
  h.value(s.kind);
  h.value(s.spectralClass);
  h.value(s.temperature);
  h.value(s.mass);
  h.value(s.radius);
  h.value(s.luminosity);
  h.value(s.colorR);
  h.value(s.colorG);
  h.value(s.colorB);
  // Each vector's size goes in before its elements, for the same reason text hashes the length
  // first.
  h.value(s.deposits.size());
  for (const Resource& r : s.deposits) {
    h.text(r.name);
    h.value(r.amount);
  }
  h.value(s.elementWeights.size());
  for (double w : s.elementWeights) h.value(w);
  h.value(s.richElements.size());
  for (int e : s.richElements) h.value(e);
  h.value(s.needElements.size());
  for (int e : s.needElements) h.value(e);
  return h.result();
}

// One hash per star in index order, so comparing two of these vectors compares the clusters star
// by star.
std::vector<std::uint64_t> starHashes(const Cluster& c) {
  std::vector<std::uint64_t> out;
  for (const ClusterStar& s : c.stars) out.push_back(starHash(s));
  return out;
}

// One generated cluster of play size shared by the statistical tests.
const Cluster& playCluster() {
  // A function-local static is built once, on the first call; the EXPECT inside reports a failed
  // generate in whichever test calls first.
  static const Cluster cluster = [] {
    Cluster c;
    EXPECT_TRUE(c.generate(8192, 42));
    return c;
  }();
  return cluster;
}

TEST(ClusterDraw, EngineMatchesTheStandardMersenneTwister) {
  // 5489 is the standard engine's default seed; 0 and the largest 32-bit value cover the edges of
  // seeding.
  for (std::uint32_t seed : {0u, 1u, 42u, 5489u, 0xFFFFFFFFu}) {
    ClusterRandom mine(seed);
    std::mt19937 standard(seed);
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(mine.next(), standard()) << seed << " output " << i;
  }
}

TEST(ClusterDraw, UnitDrawJoinsTwoEngineOutputs) {
  // The first two outputs of the standard-seeded engine are 3499211612 and
  // 581869302; the draw puts the second in the upper half.
  ClusterRandom eng(5489u);
  // The divisors are 2^32 and 2^64: the second output becomes the high 32 bits of a 64-bit
  // integer, which is then scaled into [0, 1).
  const double expected = (3499211612.0 + 581869302.0 * 4294967296.0) / 18446744073709551616.0;
  EXPECT_EQ(eng.unit(), expected);
  std::mt19937 check(5489u);
  check.discard(2);
  EXPECT_EQ(eng.next(), check());  // exactly two outputs were taken

  // Over many draws: the 64-bit integer a + b x 2^32 converted and scaled.
  ClusterRandom many(99u);
  std::mt19937 reference(99u);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t a = reference();
    const std::uint64_t b = reference();
    // The shift is done on a 64-bit value, so no bits are lost before the conversion; 0x1p-64 is
    // 2^-64.
    const double literal = static_cast<double>(a + (b << 32)) * 0x1p-64;
    const double u = many.unit();
    ASSERT_EQ(u, literal) << "draw " << i;
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

TEST(ClusterGenerate, SameSeedAndCountGiveBitIdenticalStars) {
  Cluster a;
  Cluster b;
  ASSERT_TRUE(a.generate(600, 1234));
  ASSERT_TRUE(b.generate(600, 1234));
  ASSERT_EQ(a.stars.size(), 600u);
  EXPECT_EQ(starHashes(a), starHashes(b));
  EXPECT_EQ(a.centerX, b.centerX);
  EXPECT_EQ(a.centerY, b.centerY);
  EXPECT_EQ(a.centerZ, b.centerZ);
  EXPECT_EQ(a.radius, b.radius);

  // Another seed gives another cluster, star by star.
  Cluster c;
  ASSERT_TRUE(c.generate(600, 1235));
  const std::vector<std::uint64_t> ha = starHashes(a);
  const std::vector<std::uint64_t> hc = starHashes(c);
  int same = 0;
  for (std::size_t i = 0; i < ha.size(); ++i) same += ha[i] == hc[i];
  // Zero shared hashes: a new seed must change each of the 600 stars, not just some of them.
  EXPECT_EQ(same, 0);
}

TEST(ClusterGenerate, RegeneratingReplacesTheOldStars) {
  Cluster c;
  ASSERT_TRUE(c.generate(300, 5));
  const std::vector<std::uint64_t> first = starHashes(c);
  // A different count and seed in between show that generate keeps nothing from the previous call.
  ASSERT_TRUE(c.generate(50, 6));
  ASSERT_TRUE(c.generate(300, 5));
  EXPECT_EQ(starHashes(c), first);
}

TEST(ClusterGenerate, LargerCountChangesNoEarlierStar) {
  Cluster small;
  Cluster large;
  ASSERT_TRUE(small.generate(257, 77));
  ASSERT_TRUE(large.generate(1000, 77));
  const std::vector<std::uint64_t> hs = starHashes(small);
  const std::vector<std::uint64_t> hl = starHashes(large);
  ASSERT_EQ(hl.size(), 1000u);
  // Each star's draws depend only on the seed and its index, so a larger count only appends stars.
  for (std::size_t i = 0; i < hs.size(); ++i) EXPECT_EQ(hs[i], hl[i]) << "star " << i;
}

TEST(ClusterGenerate, FirstStarTakesTheFirstDrawsInOrder) {
  // Position from draws 1 to 3 (no far outlier for this seed: checked below),
  // then development from draws 4 to 6.
  const std::uint32_t seed = 42;
  ClusterRandom eng(seed);
  const double u1 = eng.unit();
  // Inverse of a Plummer-profile cumulative distribution with scale 18; the floor of 1e-6 keeps
  // the power finite when the draw is 0. For u1 = 0.5: 0.5^(-2/3) - 1 = 0.587, its root is 0.766,
  // and r = 23.5.
  const double r = 18.0 / std::sqrt(std::pow(std::max(u1, 1e-6), -2.0 / 3.0) - 1.0);
  // A radius above 100 would be drawn again, and the replay below would then no longer line up
  // with the star.
  ASSERT_LE(r, 100.0);
  // c is the cosine of the polar angle and phi the azimuth, both uniform, which spreads directions
  // evenly over the sphere.
  const double c = 2.0 * eng.unit() - 1.0;
  const double phi = 2.0 * 3.141592653589793 * eng.unit();
  // p is drawn here, before industry, though only population uses it, so its place in the sequence
  // matters.
  const double p = eng.unit();
  const double industry = 0.4 + 2.2 * eng.unit();
  // Star 0 is a habitat, which adds 0.18 before the cap at 1; this is why habitats never fall
  // below 0.36 in the test further down.
  const double habitability = std::min(0.18 + 0.74 * eng.unit() + 0.18, 1.0);

  const ClusterStar& s = playCluster().stars[0];
  EXPECT_DOUBLE_EQ(s.z, r * c);
  EXPECT_DOUBLE_EQ(s.x, r * std::sqrt(1.0 - c * c) * std::cos(phi));
  EXPECT_DOUBLE_EQ(s.y, r * std::sqrt(1.0 - c * c) * std::sin(phi));
  EXPECT_DOUBLE_EQ(s.industry, industry);
  EXPECT_DOUBLE_EQ(s.habitability, habitability);
  // Population runs from 10^6 to 10^9.5 times (habitability + 0.25): for habitability 0.5 and p =
  // 0.5 it is 0.75 x 10^7.75, about 4.2e7.
  EXPECT_DOUBLE_EQ(s.population, (habitability + 0.25) * std::pow(10.0, 6.0 + 3.5 * p));
  EXPECT_EQ(s.name, starNameFor(seed, StarIndex(0)));
}

// Stars of world 42 whose figures were worked out by a separate
// implementation of the generator, written from the procedure alone. Between
// them they take every path of the draw sequence: a far outlier drawn again
// (star 8) with a special-deposit multiplier, a volatile multiplier (16), each
// stellar kind (white dwarf 3, neutron star 25, giant 91, black hole 346) and
// main-sequence classes. A draw taken out of order, missing or added anywhere
// in a star changes these figures, and the save format depends on them.
TEST(ClusterGenerate, LaterDrawsOfAStarFollowTheWrittenOrder) {
  const struct {
    std::size_t index;
    double x, y, z, oreRichness, qcSourceFactor;
    int kind;
    char spectralClass;
    double temperature, mass, radius;
    std::vector<int> rich, need;
    double firstWeight, firstDeposit, lastDeposit;
  } pins[] = {
      {3, 7.3877659441969907, -38.448312430065243, 55.837346724086068, 0.64702411475948474,
       0.59889422823874894, 3, 'D', 21309.827780993262, 0.54013541754133754, 0.0083628762561878817,
       {4, 64, 80, 4, 111}, {11, 58, 57, 66, 71}, 2.4284912114008934, 2353.7348284126733,
       0.039706956492636843},
      {8, 52.999047601167852, -34.166624389917352, 1.218051904783817, 0.53585503508578092,
       1.1044486882127718, 0, 'M', 2821.6275445543647, 0.43229325064098084, 0.59418735759505181,
       {40, 86, 25, 24, 10, 49}, {83, 16, 2, 77, 92, 36, 7, 116}, 1.1812951153378597, 2365.342652360905,
       0.099159298056645778},
      {16, -6.2530576557404194, -4.1993029843929151, 12.748533745150015, 1.8168531286091183,
       1.1064790775528641, 0, 'F', 6595.3678811070131, 1.1492131795536953, 1.3285870691434338,
       {41, 37, 74, 105, 55, 112, 20}, {47, 112, 112}, 1.2809497971091286, 2067.815917682984,
       0.16373991572761848},
      {25, -23.803103408462412, 47.115529241102308, 2.9000270675259259, 1.4911612907734955,
       1.0915876192356233, 1, 'X', 1000000, 1.7578447215889836, 1.5e-05, {2, 64, 103},
       {44, 89, 82, 10, 33, 18, 65, 51, 2}, 0.28041874998325417, 5307.2475725726263, 0.029366098465783239},
      {91, 7.4793985851732181, -14.029786465396302, -15.797491839776146, 1.791999294839661,
       0.4676728158903648, 4, 'M', 3424.0035481594919, 2.2102450989942271, 43.973265771110718, {80, 30},
       {114, 12, 65, 41, 36, 59, 13, 66, 33, 111}, 0.46388857251169358, 3533.5158197587198,
       0.043172677149501626},
      {346, -59.984825519614795, -63.765172656315478, 25.118425706499519, 1.5824990018755538,
       0.47141523329539015, 2, 'H', 0, 7.6563760952004447, 3.2769289687457898e-05, {4, 89, 90, 16, 104},
       {52, 24, 109, 68, 26}, 0.32192315063948623, 32799.757773046222, 0.074462663936160634},
  };
  const Cluster& c = playCluster();
  for (const auto& p : pins) {
    SCOPED_TRACE(testing::Message() << "star " << p.index);
    const ClusterStar& s = c.stars[p.index];
    EXPECT_DOUBLE_EQ(s.x, p.x);
    EXPECT_DOUBLE_EQ(s.y, p.y);
    EXPECT_DOUBLE_EQ(s.z, p.z);
    EXPECT_DOUBLE_EQ(s.oreRichness, p.oreRichness);
    EXPECT_DOUBLE_EQ(s.qcSourceFactor, p.qcSourceFactor);
    EXPECT_EQ(s.kind, p.kind);
    EXPECT_EQ(s.spectralClass, p.spectralClass);
    EXPECT_DOUBLE_EQ(s.temperature, p.temperature);
    EXPECT_DOUBLE_EQ(s.mass, p.mass);
    EXPECT_DOUBLE_EQ(s.radius, p.radius);
    EXPECT_EQ(s.richElements, p.rich);
    EXPECT_EQ(s.needElements, p.need);
    ASSERT_FALSE(s.elementWeights.empty());
    // The first weight and the first and last deposits catch an extra or missing draw inside the
    // per-element loops, which the single-valued fields alone would miss.
    EXPECT_DOUBLE_EQ(s.elementWeights.front(), p.firstWeight);
    ASSERT_FALSE(s.deposits.empty());
    EXPECT_DOUBLE_EQ(s.deposits.front().amount, p.firstDeposit);
    EXPECT_DOUBLE_EQ(s.deposits.back().amount, p.lastDeposit);
  }
}

TEST(ClusterGenerate, SampleNamesAppearAtTheirIndices) {
  const Cluster& c = playCluster();
  // The suffix after the dash is the star's index.
  EXPECT_EQ(c.stars[2].name, "Totril-2");
  EXPECT_EQ(c.stars[11].name, "Ga'vudro-11");
}

TEST(ClusterGenerate, RolesCycleThroughTheSix) {
  const Cluster& c = playCluster();
  EXPECT_EQ(c.stars[0].role, "habitat");
  EXPECT_EQ(c.stars[5].role, "frontier");
  EXPECT_EQ(c.stars[6].role, "habitat");
  const char* roles[] = {"habitat", "refinery", "shipyard", "research", "military", "frontier"};
  // The role is fixed by index modulo 6, not drawn, across all 8192 stars.
  for (std::size_t i = 0; i < c.stars.size(); ++i) ASSERT_EQ(c.stars[i].role, roles[i % 6]) << i;
}

TEST(ClusterGenerate, DevelopmentFiguresFollowTheRole) {
  const Cluster& c = playCluster();
  double lowestFrontier = 1.0;
  double highestHabitat = 0.0;
  for (const ClusterStar& s : c.stars) {
    if (s.role == "habitat") {
      EXPECT_GE(s.habitability, 0.36);
      highestHabitat = std::max(highestHabitat, s.habitability);
    } else if (s.role == "frontier") {
      // The 1e-12 allowance absorbs rounding when a frontier's habitability lands on its lowest
      // value.
      EXPECT_GE(s.habitability, 0.10 - 1e-12);
      EXPECT_LT(s.habitability, 0.84);
      lowestFrontier = std::min(lowestFrontier, s.habitability);
    } else {
      EXPECT_GE(s.habitability, 0.18);
      EXPECT_LT(s.habitability, 0.92);
    }
    EXPECT_GE(s.industry, 0.4);
    EXPECT_LT(s.industry, 2.6);
    EXPECT_GE(s.population, (s.habitability + 0.25) * 1e6);
    EXPECT_LT(s.population, (s.habitability + 0.25) * std::pow(10.0, 9.5));

    double bonus = 0.0;
    if (s.role == "military") bonus = 2.6;
    if (s.role == "shipyard") bonus = 1.1;
    // Worked: industry 1.0 and population 5e7 at a military star give 0.8 + 1.4 + 1.0 + 2.6 = 5.8.
    EXPECT_NEAR(s.defense, 0.8 + 1.4 * s.industry + 2.0 * s.population / 1e8 + bonus, 1e-9);

    EXPECT_GE(s.oreRichness, 0.45);
    EXPECT_LT(s.oreRichness, 1.95);
    EXPECT_GE(s.qcSourceFactor, 0.22);
    EXPECT_LT(s.qcSourceFactor, 1.17);
    // Generation leaves the state fields at their defaults.
    EXPECT_EQ(s.owner, -1);
    EXPECT_EQ(s.siegeFaction, -1);
    EXPECT_EQ(s.siegeTime, -1.0);
  }
  EXPECT_LE(highestHabitat, 1.0);
  EXPECT_GT(highestHabitat, 0.99);  // the cap is reached
  EXPECT_LT(lowestFrontier, 0.11);  // a frontier can fall to 0.10
}

TEST(ClusterGenerate, StellarKindSharesAndTheirPhysics) {
  const Cluster& c = playCluster();
  int counts[5] = {0, 0, 0, 0, 0};
  for (const ClusterStar& s : c.stars) {
    ASSERT_GE(s.kind, 0);
    ASSERT_LE(s.kind, 4);
    ++counts[s.kind];
    // Luminosity in solar units by the Stefan-Boltzmann relation: radius squared times the fourth
    // power of temperature over the Sun's 5778 K.
    const double t = s.temperature / 5778.0;
    EXPECT_DOUBLE_EQ(s.luminosity, s.radius * s.radius * t * t * t * t);
    switch (s.kind) {
      case StarKind::NeutronStar:
        EXPECT_EQ(s.spectralClass, 'X');
        EXPECT_EQ(s.temperature, 1e6);
        EXPECT_GE(s.mass, 1.4);
        EXPECT_LT(s.mass, 2.1);
        EXPECT_EQ(s.radius, 1.5e-5);
        EXPECT_EQ(s.colorR, 100);
        break;
      case StarKind::BlackHole:
        EXPECT_EQ(s.spectralClass, 'H');
        EXPECT_EQ(s.temperature, 0.0);
        EXPECT_EQ(s.luminosity, 0.0);
        EXPECT_DOUBLE_EQ(s.radius, s.mass * 4.28e-6);
        EXPECT_EQ(s.colorB, 50);
        break;
      case StarKind::WhiteDwarf:
        EXPECT_EQ(s.spectralClass, 'D');
        EXPECT_GE(s.temperature, 10000.0);
        EXPECT_LT(s.radius, 0.018);
        break;
      case StarKind::Giant:
        EXPECT_EQ(s.spectralClass, 'M');
        EXPECT_GE(s.radius, 20.0);
        EXPECT_EQ(s.colorG, 100);
        break;
      default:
        EXPECT_NE(std::string("OBAFGKM").find(s.spectralClass), std::string::npos);
        if (s.spectralClass == 'M') {
          EXPECT_LT(s.temperature, 3700.0);
          EXPECT_EQ(s.colorB, 111);
        }
        if (s.spectralClass == 'G') {
          EXPECT_GE(s.temperature, 5200.0);
        }
        break;
    }
  }
  // Expected shares 0.8%, 0.2%, 0.5% and 1% of 8192, within about four
  // standard deviations.
  const double n = static_cast<double>(c.stars.size());
  // The index is the stellar kind: 1 neutron star, 2 black hole, 3 white dwarf, 4 giant, as the
  // pinned stars show. Main sequence, kind 0, is skipped by the loop. For neutron stars a mean of
  // 65.5 and a standard deviation of 8.1 allow about 32 either way.
  const double shares[5] = {0.975, 0.008, 0.002, 0.005, 0.01};
  for (int k = 1; k < 5; ++k) {
    const double mean = n * shares[k];
    const double sd = std::sqrt(n * shares[k] * (1.0 - shares[k]));
    EXPECT_NEAR(counts[k], mean, 4.0 * sd) << "kind " << k;
  }
  // Main-sequence classes: most are M, then K, then G.
  int classM = 0, classK = 0;
  for (const ClusterStar& s : c.stars) {
    if (s.kind != StarKind::MainSequence) continue;
    classM += s.spectralClass == 'M';
    classK += s.spectralClass == 'K';
  }
  // The expected fractions come to about 0.766 for M and 0.121 for K among main-sequence stars,
  // each within 0.03.
  EXPECT_NEAR(classM / static_cast<double>(counts[0]), 1.0 - 0.2343, 0.03);
  EXPECT_NEAR(classK / static_cast<double>(counts[0]), 0.2343 - 0.1133, 0.03);
}

TEST(ClusterGenerate, DepositsAndElementPreferences) {
  const Cluster& c = playCluster();
  const std::size_t n = elementCount();
  const std::vector<ElementDefinition>& defs = elementDefinitions();
  bool repeatedRich = false;
  bool repeatedNeed = false;
  for (const ClusterStar& s : c.stars) {
    // Every star holds one deposit and one weight per catalogue element, in catalogue order, named
    // by the element's symbol.
    ASSERT_EQ(s.deposits.size(), n);
    ASSERT_EQ(s.elementWeights.size(), n);
    for (std::size_t e = 0; e < n; ++e) {
      ASSERT_EQ(s.deposits[e].name, defs[e].symbol);
      ASSERT_GE(s.deposits[e].amount, 0.001);
      ASSERT_TRUE(std::isfinite(s.deposits[e].amount));
      ASSERT_GE(s.elementWeights[e], 0.28);
    }
    ASSERT_GE(s.richElements.size(), 2u);
    ASSERT_LE(s.richElements.size(), 7u);
    ASSERT_GE(s.needElements.size(), 3u);
    ASSERT_LE(s.needElements.size(), 10u);
    for (int e : s.richElements) ASSERT_TRUE(e >= 0 && e < static_cast<int>(n));
    for (int e : s.needElements) {
      ASSERT_TRUE(e >= 0 && e < static_cast<int>(n));
      // A needed element's weight was multiplied by at least 4.
      EXPECT_GE(s.elementWeights[static_cast<std::size_t>(e)], 4.0 * 0.28);
    }
    std::vector<int> r = s.richElements;
    std::sort(r.begin(), r.end());
    // Sorting puts any repeat next to its twin; repeats are allowed, and these flags only confirm
    // that they occur.
    repeatedRich = repeatedRich || std::adjacent_find(r.begin(), r.end()) != r.end();
    std::vector<int> d = s.needElements;
    std::sort(d.begin(), d.end());
    repeatedNeed = repeatedNeed || std::adjacent_find(d.begin(), d.end()) != d.end();
  }
  // Over 8192 stars some draw picks one element twice.
  EXPECT_TRUE(repeatedRich);
  EXPECT_TRUE(repeatedNeed);
}

TEST(ClusterGenerate, CentreAndRadius) {
  const Cluster& c = playCluster();
  double sx = 0.0, sy = 0.0, sz = 0.0;
  for (const ClusterStar& s : c.stars) {
    sx += s.x;
    sy += s.y;
    sz += s.z;
    // No star lies beyond 100 from the origin, since farther positions are drawn again.
    EXPECT_LE(std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z), 100.0 + 1e-9);
  }
  const double n = static_cast<double>(c.stars.size());
  // The centre is the plain mean of positions, so it generally sits off the origin.
  EXPECT_DOUBLE_EQ(c.centerX, sx / n);
  EXPECT_DOUBLE_EQ(c.centerY, sy / n);
  EXPECT_DOUBLE_EQ(c.centerZ, sz / n);
  double far = 0.0;
  for (const ClusterStar& s : c.stars) {
    far = std::max(far, std::hypot(s.x - c.centerX, s.y - c.centerY, s.z - c.centerZ));
  }
  // The radius is measured from that centre, not from the origin.
  EXPECT_NEAR(c.radius, far, 1e-9);
  EXPECT_GT(c.radius, 18.0);
}

TEST(ClusterGenerate, EmptyAndOversizedCounts) {
  Cluster c;
  ASSERT_TRUE(c.generate(20, 3));
  ASSERT_TRUE(c.generate(0, 3));
  EXPECT_TRUE(c.stars.empty());
  // An empty cluster leaves the centre and radius at zero rather than dividing by a count of zero.
  EXPECT_EQ(c.centerX, 0.0);
  EXPECT_EQ(c.centerY, 0.0);
  EXPECT_EQ(c.centerZ, 0.0);
  EXPECT_EQ(c.radius, 0.0);

  // A count read from outside is refused, not reserved.
  ASSERT_TRUE(c.generate(20, 3));
  // A refused count also clears the earlier stars and radius, so nothing of the previous cluster
  // survives a failed call.
  EXPECT_FALSE(c.generate(CLUSTER_MAX_STARS + 1, 3));
  EXPECT_TRUE(c.stars.empty());
  EXPECT_EQ(c.radius, 0.0);
  // ~0ULL is the largest 64-bit count.
  EXPECT_FALSE(c.generate(~0ULL, 3));
  EXPECT_TRUE(c.stars.empty());

  // A single star sits at the centre.
  ASSERT_TRUE(c.generate(1, 3));
  ASSERT_EQ(c.stars.size(), 1u);
  EXPECT_EQ(c.centerX, c.stars[0].x);
  // One star is its own mean, so its distance from the centre, and with it the radius, is zero.
  EXPECT_EQ(c.radius, 0.0);
}

TEST(ClusterStarRecord, ConstructorDefaultsAndPopulationWeight) {
  ClusterStar s(1.5, -2.0, 3.25, "Totril-2");
  EXPECT_EQ(s.x, 1.5);
  EXPECT_EQ(s.y, -2.0);
  EXPECT_EQ(s.z, 3.25);
  EXPECT_EQ(s.name, "Totril-2");
  EXPECT_TRUE(s.role.empty());
  EXPECT_EQ(s.owner, -1);
  EXPECT_EQ(s.siegeTime, -1.0);
  EXPECT_EQ(s.oreRichness, 1.0);
  EXPECT_EQ(s.qcSourceFactor, 0.5);
  EXPECT_EQ(s.kind, StarKind::MainSequence);
  EXPECT_EQ(s.spectralClass, 'G');
  EXPECT_EQ(s.temperature, 5778.0);
  EXPECT_EQ(s.colorR, 255);
  EXPECT_TRUE(s.deposits.empty());

  s.population = 2.5e8;
  // The weight is population over 1e8, floored at zero: 2.5e8 gives 2.5, and a negative population
  // gives 0.
  EXPECT_DOUBLE_EQ(starPopulationWeight(s), 2.5);
  s.population = -3e7;
  EXPECT_EQ(starPopulationWeight(s), 0.0);
}

TEST(ClusterNames, GeneratedStemsAreRegisteredAsProperNouns) {
  Cluster c;
  ASSERT_TRUE(c.generate(64, 42));
  for (const ClusterStar& s : c.stars) EXPECT_FALSE(I18N::isInterfaceWord(starNameStem(s.name))) << s.name;

  I18N::setLang(I18N::Lang::Russian);
  // Names translate only while Russian is set, and tr also finds a registered name inside a longer
  // phrase.
  EXPECT_EQ(I18N::tr("Totril-2"), "Тотрил-2");
  EXPECT_EQ(I18N::tr("route to Ga'vudro-11"), I18N::tr("route to ") + "Га'вудро-11");

  // A new cluster empties the proper nouns before registering its own.
  ASSERT_TRUE(c.generate(64, 7));
  // Registering the seed-7 cluster dropped the seed-42 names, so Totril-2 comes back unchanged.
  EXPECT_EQ(I18N::tr("Totril-2"), "Totril-2");
  const std::string stem = starNameStem(c.stars[3].name);
  EXPECT_EQ(I18N::tr(stem), starNameCyrillic(stem));

  // Names without a suffix after their first character, and stems that are
  // interface words, are not registered; re-registering is harmless.
  Cluster odd;
  odd.stars.emplace_back(0.0, 0.0, 0.0, "Nameless");
  odd.stars.emplace_back(0.0, 0.0, 0.0, "-Dashfirst");
  odd.stars.emplace_back(0.0, 0.0, 0.0, "Trading licence-3");
  // A name that spells a word added to the word table since the names were
  // drawn (world 42's star 8124, in a world built or saved before it) is a
  // name: transliterated where a text names the star, the word elsewhere.
  odd.stars.emplace_back(0.0, 0.0, 0.0, "Lot-8124");
  odd.registerNames();
  // Registering c a second time must leave its names translating as before, which the stem check
  // below confirms.
  c.registerNames();
  EXPECT_EQ(I18N::tr("Lot-8124"), "Лот-8124");
  // The same spelling used as a table word still takes the table's translation outside a name.
  EXPECT_EQ(I18N::tr("1 lot"), "1 ПАРТИЯ");
  EXPECT_EQ(I18N::tr("Nameless"), "Nameless");
  EXPECT_EQ(I18N::tr("-Dashfirst"), "-Dashfirst");
  // Trading licence is an interface word, so it keeps the word table's translation and is not
  // transliterated.
  EXPECT_EQ(I18N::tr("Trading licence"), I18N::tr("TRADING LICENCE"));
  EXPECT_NE(I18N::tr("Trading licence"), starNameCyrillic("Trading licence"));
  EXPECT_EQ(I18N::tr(stem), starNameCyrillic(stem));
  I18N::setLang(I18N::Lang::English);
}

TEST(ClusterThread, GenerateOnWorkerWhileMainThreadTranslates) {
  // The world-building worker generates and registers names while the main
  // thread keeps translating; the translator's lock and generation counter
  // keep both sides consistent.
  I18N::setLang(I18N::Lang::Russian);
  Cluster c;
  // done is atomic so the main thread sees the worker's store; ok is read only after join, which
  // orders the read after the worker's write.
  std::atomic<bool> done{false};
  bool ok = false;
  std::thread worker([&] {
    ok = c.generate(1500, 42);
    done.store(true);
  });
  int rounds = 0;
  // At least 10 rounds run even if the worker finishes first, and more run for as long as it
  // works, so translation overlaps name registration.
  while (!done.load() || rounds < 10) {
    const std::string t = I18N::tr("Totril-2 NEW GAME");
    EXPECT_FALSE(t.empty());
    ++rounds;
  }
  worker.join();
  ASSERT_TRUE(ok);
  EXPECT_EQ(I18N::tr("Totril-2"), "Тотрил-2");
  I18N::setLang(I18N::Lang::English);
}

}  // namespace
