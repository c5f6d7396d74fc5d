#include "world/exotic.h"

#include <algorithm>
#include <cmath>

std::vector<ExoticDef> buildExoticDefs() {
  return {
      {"AM", "ANTIMATTER", 240000.0, 0.02, "ANNIHILATION CATALYST - MIXES INTO THE BUNKER"},
      {"NM", "NEUTRONIUM", 95000.0, 4.0, "DEGENERATE MATTER - THE DENSEST ARMOUR THERE IS"},
      {"QC", "CONDENSATE", 420000.0, 0.35, "COHERENT SUBSTRATE - THE BODY OF A CHROMOCORE"},
  };
}

const std::vector<ExoticDef>& exoticDefs() {
  static const std::vector<ExoticDef> defs = buildExoticDefs();
  return defs;
}

double exoticPriceFactor(double stock, double target) {
  if (!(target > 0.0)) return 0.0;
  const double r = stock / target;
  if (r < 0.02) return 4.0;
  return std::clamp(std::pow(std::min(r, 6.0), -0.55), 0.34, 4.0);
}
