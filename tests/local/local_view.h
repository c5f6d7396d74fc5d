#pragma once
// The cameras and the canvas of the local drawing tests.
#include "../text/sw_canvas.h"
#include "app/camera.h"
#include "local/localdraw.h"

// A camera: the view and its basis.
struct Eye {
  View3D view;
  CameraBasis basis;
};

// A perspective camera at (x, y, z) looking along (fx, fy, fz), +z up.
inline Eye eyeLooking(double x, double y, double z, double fx, double fy, double fz, double focal) {
  Eye e;
  e.view = View3D{x, y, z, 0.0, 0.0, 4.2, true, focal, 0.5};
  const double f[3] = {fx, fy, fz}, u[3] = {0.0, 0.0, 1.0};
  e.basis = shipCameraBasis(f, u);
  return e;
}

// A software canvas that releases the shader textures before its renderer
// goes.
struct LocalCanvas : testing_text::Canvas {
  LocalCanvas(int w, int h) : Canvas(w, h) {}
  ~LocalCanvas() { releaseLocalShaderTextures(); }
};
