#pragma once
// The star cluster: every star system with its position, name, economic role,
// development figures, stellar type and its own mineral deposits and element
// preferences. A cluster is generated from a 32-bit world seed and a star
// count and is reproduced bit for bit from them: a saved game keeps only the
// seed and the count and regenerates the rest, so the order and kind of every
// random draw in the generator is part of the save format.
#include <cstdint>
#include <string>
#include <vector>

#include "world/element.h"

// Stellar kinds; `ClusterStar::kind` holds one of these as an int.
enum StarKind : int {
  MainSequence = 0,
  NeutronStar = 1,
  BlackHole = 2,
  WhiteDwarf = 3,
  Giant = 4,
};

// One star system.
struct ClusterStar {
  double x = 0.0, y = 0.0, z = 0.0;  // light years
  std::string name;
  std::string role;                  // "habitat", "refinery", "shipyard", "research", "military", "frontier"
  double population = 0.0;           // people
  double industry = 0.0;
  double habitability = 0.0;
  double defense = 0.0;
  int owner = -1;                    // faction index, -1 unowned
  int siegeFaction = -1;             // faction besieging the star, -1 none
  double siegeProgress = 0.0;        // 0..1
  double siegeRatio = 0.0;           // attack / defence ratio of the last assault
  double siegeTime = -1.0;           // game years of the last assault, -1 never
  double oreRichness = 1.0;          // deposit and mining yield factor
  double qcSourceFactor = 0.5;       // metal-like against volatile share of the deposits
  int kind = StarKind::MainSequence;
  char spectralClass = 'G';
  double temperature = 5778.0;       // kelvin
  double mass = 1.0;                 // solar masses
  double radius = 1.0;               // solar radii
  double luminosity = 1.0;           // solar units
  std::uint8_t colorR = 255, colorG = 255, colorB = 255;
  std::vector<Resource> deposits;        // one per element, in element order
  std::vector<double> elementWeights;    // one per element
  std::vector<int> richElements;         // element indices, may repeat
  std::vector<int> needElements;         // element indices, may repeat

  ClusterStar() = default;
  ClusterStar(double x, double y, double z, const std::string& name);
};

// The largest star count a cluster accepts: star indices must fit the 16-bit
// next-hop table of the route cache with one value left over for "none".
inline constexpr std::uint64_t CLUSTER_MAX_STARS = 65534;

struct Cluster {
  std::vector<ClusterStar> stars;  // index = star index everywhere in the game
  double centerX = 0.0, centerY = 0.0, centerZ = 0.0;  // mean star position, light years
  double radius = 0.0;             // largest distance of a star from the centre

  // Replaces the stars by starCount freshly generated ones, then empties the
  // translator's proper nouns, registers the new names and computes centre
  // and radius. A count above CLUSTER_MAX_STARS (it may come from a save
  // file) is refused: the cluster is left empty with centre and radius 0,
  // the translator is not touched, and the result is false.
  bool generate(std::uint64_t starCount, std::uint32_t seed);
  // The same stars, centre and radius, without touching the translator: a
  // save file being read registers its names only once the whole load has
  // succeeded.
  bool generateUnregistered(std::uint64_t starCount, std::uint32_t seed);

  // Registers every star's name stem with its Cyrillic form as a proper
  // noun; names without a '-' after their first character are skipped.
  void registerNames() const;
};

// Registers one star name's stem as registerNames does (nothing for a name
// without a '-' after its first character).
void registerStarName(const std::string& name);

// max(population, 0) / 1e8.
double starPopulationWeight(const ClusterStar& star);

// The generator private to cluster generation: a 32-bit Mersenne twister
// (MT19937) seeded by the standard procedure, so that its outputs are those
// of std::mt19937 with the same seed. It keeps its state in 32-bit words and
// refills it in one pass, which makes the hundreds of draws of every star
// cheap.
class ClusterRandom {
 public:
  explicit ClusterRandom(std::uint32_t seed);

  // The next 32-bit output.
  std::uint32_t next() {
    if (index_ >= N) refill();
    return temper(state_[index_++]);
  }

  // One uniform draw U in [0, 1): two consecutive outputs a then b give
  // (a + b x 2^32) x 2^-64, drawn again in the case that this is not below 1.
  double unit() {
    for (;;) {
      // Both halves convert exactly and b x 2^32 is exact, so the one
      // rounding of the sum is that of converting the 64-bit integer
      // a + b x 2^32, without the slow unsigned 64-bit conversion.
      const double a = static_cast<double>(next());
      const double b = static_cast<double>(next());
      const double u = (a + b * 0x1p32) * 0x1p-64;
      if (u < 1.0) return u;
    }
  }

 private:
  static constexpr int N = 624;
  static constexpr int M = 397;

  static std::uint32_t temper(std::uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
  }
  void refill();

  std::uint32_t state_[N];
  int index_ = N;
};
