/*
 * Places orbiting bodies: the offset is a circle of orbitRadius rotated about the x axis by
 * inclination, added to the parent's current position.
 */
#include "local/localscene.h"

#include <cmath>

LocalVec localOrbitOffset(const LocalBody& body, double t) {
  const double a = body.angularSpeed * t + body.phase;
  const double c = std::cos(a);
  const double s = std::sin(a);
  return {body.orbitRadius * c, body.orbitRadius * s * std::cos(body.inclination),
          body.orbitRadius * s * std::sin(body.inclination)};
}

void localPlaceBody(const std::vector<LocalBody>& bodies, LocalBody& body, double t) {
  const LocalVec o = localOrbitOffset(body, t);
  double px = 0.0, py = 0.0, pz = 0.0;
  // A parent index outside `bodies` leaves the origin as base; otherwise the parent's stored
  // position is used, so it must already be placed for this time.
  if (body.parent >= 0 && body.parent < static_cast<int>(bodies.size())) {
    const LocalBody& p = bodies[static_cast<size_t>(body.parent)];
    px = p.x;
    py = p.y;
    pz = p.z;
  }
  body.x = px + o[0];
  body.y = py + o[1];
  body.z = pz + o[2];
}
