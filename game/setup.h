#pragma once
// World setup's fixed table of computer faction templates and its scoring of
// start stars.

struct Game;

// One computer faction template: name, display colour and disposition
// (0..1, from placid to aggressive).
struct FactionDef {
  const char* name;
  int r, g, b;
  double disposition;
};

inline constexpr int FACTION_DEF_COUNT = 15;

// Setup takes the first n rows, n = starCount / 80 clamped to 2..15.
inline constexpr FactionDef FACTION_DEFS[FACTION_DEF_COUNT] = {
    {"Aster Compact", 230, 76, 82, 0.68},     {"Helion League", 244, 178, 70, 0.42},
    {"Cobalt Mandate", 80, 156, 255, 0.58},   {"Green Arcology", 95, 210, 128, 0.34},
    {"Violet Synod", 190, 112, 240, 0.72},    {"White Foundry", 220, 226, 214, 0.5},
    {"Teal Concord", 56, 204, 192, 0.3},      {"Ember Dominion", 238, 104, 40, 0.8},
    {"Indigo Chorus", 112, 102, 236, 0.46},   {"Rose Directorate", 242, 118, 170, 0.62},
    {"Lime Enclave", 178, 216, 72, 0.26},     {"Slate Hegemony", 126, 148, 172, 0.66},
    {"Bronze Guild", 182, 126, 66, 0.38},     {"Mint Covenant", 132, 232, 176, 0.54},
    {"Garnet Accord", 158, 44, 72, 0.76},
};

// How good a start star is for trade: the number of (neighbour within
// `radius` light years, element) pairs where the neighbour pays at least
// twice the local price of an element stocked here, with both markets deep
// enough. 0 for a bad star.
int starterRouteScore(const Game& game, int star, double radius);
