#pragma once
// The camera records shared by the strategic map and local flight, and the
// projection of a world point to the screen. Header only and free of the rest
// of the program: local flight's drawing and the map in app/ both include it.
#include <cmath>
#include <cstdint>

// A camera: the strategic map's and local flight's (map defaults).
struct View3D {
  double x = 0.0, y = 0.0, z = 0.0;  // look-at point
  double yaw = 0.62;                 // radians, about the z axis
  double pitch = 0.52;               // radians
  double zoom = 4.2;                 // pixels per unit, orthographic
  bool perspective = false;
  double focal = 800.0;              // pixels
  double nearPlane = 0.5;
};

// The rotation terms of one frame: the orthographic projection uses the four
// angle terms, the perspective one the three unit vectors.
struct CameraBasis {
  double cosYaw = 1.0, sinYaw = 0.0, cosPitch = 1.0, sinPitch = 0.0;
  double right[3] = {1.0, 0.0, 0.0};
  double up[3] = {0.0, 1.0, 0.0};
  double forward[3] = {0.0, 0.0, 1.0};
};

// A projected point: integer screen coordinates, the camera depth and the
// camera-space coordinates before scaling (up positive).
struct ProjectedPoint {
  int x = 0, y = 0;
  double depth = 0.0;
  bool behind = false;   // perspective: at or behind the near plane (or not a finite point)
  double cameraX = 0.0, cameraY = 0.0, cameraZ = 0.0;  // cameraZ equals depth
  bool finite = true;    // false when a coordinate was not a finite number
};
// The map's name for the same record.
using ScreenPoint = ProjectedPoint;

// The map's basis: sines and cosines of the view's own angles, unit axes.
inline CameraBasis mapCameraBasis(const View3D& v) {
  CameraBasis c;
  c.cosYaw = std::cos(v.yaw);
  c.sinYaw = std::sin(v.yaw);
  c.cosPitch = std::cos(v.pitch);
  c.sinPitch = std::sin(v.pitch);
  return c;
}

// The local map overlay's basis: no turn at all.
inline CameraBasis overlayCameraBasis() { return CameraBasis{}; }

// The local 3D view's basis from the ship's forward and up vectors: forward
// falls back to +z when it has no length, up to a helper axis when it is
// parallel to forward.
inline CameraBasis shipCameraBasis(const double forward[3], const double up[3]) {
  CameraBasis c;
  double f[3] = {forward[0], forward[1], forward[2]};
  const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  if (!(fl >= 1e-9)) {
    f[0] = 0.0, f[1] = 0.0, f[2] = 1.0;
  } else {
    for (double& v : f) v /= fl;
  }
  const auto orthogonal = [&](const double a[3], double out[3]) {
    const double d = a[0] * f[0] + a[1] * f[1] + a[2] * f[2];
    for (int i = 0; i < 3; ++i) out[i] = a[i] - d * f[i];
    return std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
  };
  double u[3];
  double ul = orthogonal(up, u);
  if (!(ul >= 1e-9)) {
    const double a[3] = {std::fabs(f[0]) < 0.9 ? 1.0 : 0.0, std::fabs(f[0]) < 0.9 ? 0.0 : 1.0, 0.0};
    ul = orthogonal(a, u);
  }
  for (double& v : u) v /= ul;
  for (int i = 0; i < 3; ++i) c.forward[i] = f[i], c.up[i] = u[i];
  c.right[0] = f[1] * u[2] - f[2] * u[1];
  c.right[1] = f[2] * u[0] - f[0] * u[2];
  c.right[2] = f[0] * u[1] - f[1] * u[0];
  return c;
}

// A screen coordinate truncated toward zero; non-finite values are flagged
// and finite ones clamped to a million pixels first.
inline int screenCoordinate(double v, bool& finite) {
  if (!std::isfinite(v)) {
    finite = false;
    return 0;
  }
  if (v > 1e6) v = 1e6;
  if (v < -1e6) v = -1e6;
  return static_cast<int>(v);
}

// Projects a world point by the view and its basis onto a window of w x h.
// A point that is not finite is behind the camera in perspective and far off
// the screen (a million pixels up and left) in the top view.
inline ProjectedPoint projectPointWithBasis(double px, double py, double pz, int w, int h, const View3D& v,
                                            const CameraBasis& c) {
  ProjectedPoint s;
  const double dx = px - v.x, dy = py - v.y, dz = pz - v.z;
  const int hw = w / 2, hh = h / 2;
  if (!v.perspective) {
    const double a = dx * c.cosYaw - dy * c.sinYaw;
    const double d = dx * c.sinYaw + dy * c.cosYaw;
    const double b = d * c.cosPitch - dz * c.sinPitch;
    s.depth = d * c.sinPitch + dz * c.cosPitch;
    s.cameraX = a;
    s.cameraY = b;
    s.x = screenCoordinate(hw + v.zoom * a, s.finite);
    s.y = screenCoordinate(hh - v.zoom * b, s.finite);
  } else {
    const double X = dx * c.right[0] + dy * c.right[1] + dz * c.right[2];
    const double Y = dx * c.up[0] + dy * c.up[1] + dz * c.up[2];
    const double Z = dx * c.forward[0] + dy * c.forward[1] + dz * c.forward[2];
    s.depth = Z;
    s.cameraX = X;
    s.cameraY = Y;
    if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z)) {
      s.finite = false;
    } else if (Z <= v.nearPlane) {
      s.behind = true;
      s.x = hw;
      s.y = hh;
    } else {
      s.x = screenCoordinate(0.5 * w + v.focal * X / Z, s.finite);
      s.y = screenCoordinate(0.5 * h - v.focal * Y / Z, s.finite);
    }
  }
  s.cameraZ = s.depth;
  if (!std::isfinite(s.depth)) s.finite = false;
  if (!s.finite) {
    if (v.perspective) {
      s.behind = true;
      s.x = hw;
      s.y = hh;
    } else {
      s.x = -1000000;
      s.y = -1000000;
    }
  }
  return s;
}

// Moves the look-at point by an offset in screen pixels.
inline void panView(View3D& view, double dxPixels, double dyPixels) {
  const double z = view.zoom > 0.001 ? view.zoom : 0.001;
  const double dx = dxPixels / z, dy = dyPixels / z;
  const double cy = std::cos(view.yaw), sy = std::sin(view.yaw);
  const double cp = std::cos(view.pitch), sp = std::sin(view.pitch);
  view.x += dx * cy + dy * sy * cp;
  view.y += -dx * sy + dy * cy * cp;
  view.z += -dy * sp;
}

// Turns the camera while D/A (yaw) and W/S or X (pitch) are held; keys is
// SDL's keyboard state indexed by scancode. Neither angle is limited.
inline void updateCameraRotation(View3D& view, const std::uint8_t keys[], double dt) {
  if (keys == nullptr) return;
  const double d = keys[7] ? 1.0 : 0.0, a = keys[4] ? 1.0 : 0.0;
  const double w = keys[26] ? 1.0 : 0.0, s = (keys[22] || keys[27]) ? 1.0 : 0.0;
  view.yaw += (d - a) * 1.8 * dt;
  view.pitch += (w - s) * 1.35 * dt;
}

// The local-flight camera of one frame: the look-at point at the ship, and
// either the flat overlay map (orthographic at the overlay zoom) or the 3D
// view (perspective, focal length from the window width, the ship's basis).
struct LocalCamera {
  View3D view;
  CameraBasis basis;
};
inline LocalCamera localFrameCamera(const double position[3], const double forward[3], const double up[3],
                                    bool mapOverlay, double mapZoom, double viewScale, int windowWidth) {
  LocalCamera c;
  c.view = View3D{position[0], position[1], position[2], 0.0, 0.0, 4.2, false, 800.0, 0.5};
  if (mapOverlay) {
    c.view.zoom = mapZoom;
    c.basis = overlayCameraBasis();
  } else {
    c.view.perspective = true;
    c.view.focal = windowWidth * viewScale;
    c.basis = shipCameraBasis(forward, up);
  }
  return c;
}
