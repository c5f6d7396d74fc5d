#include "local/localscene.h"

#include <cmath>

LocalVec localOrbitOffset(const LocalBody& body, double t) {
  const double a = body.angularSpeed * t + body.phase;
  const double c = std::cos(a);
  const double s = std::sin(a);
  return {body.orbitRadius * c, body.orbitRadius * s * std::cos(body.inclination),
          body.orbitRadius * s * std::sin(body.inclination)};
}
