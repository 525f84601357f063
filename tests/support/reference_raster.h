// A small CPU rasteriser that makes reference pictures from the equations a test checks.
//
// Positions are Direct3D screen pixels (pixel centres at integer coordinates). Attributes are
// interpolated perspective-correctly with each vertex's clip w. Pixels whose centre lies
// within `margin` pixels of a triangle edge are marked "not compared" (alpha 0), because
// which side they fall on depends on the rasteriser's snapping and tie rules.
#pragma once

#include <array>
#include <functional>

#include "image_compare.h"

struct QvRefVertex {
  double x = 0, y = 0;  // screen pixels
  double w = 1;         // clip-space w
  std::array<double, 8> attr{};
};

// Returns the new ARGB value of pixel (x, y) given the interpolated attributes.
using QvRefShade = std::function<uint32_t(int x, int y, const double* attr)>;

void QvRefTriangle(QvImage& image, const QvRefVertex& a, const QvRefVertex& b, const QvRefVertex& c,
                   const QvRefShade& shade, double margin = 0.05);

// Row-vector transform of a point by world, view and projection, then to screen pixels of a
// viewport of width x height at the origin. Returns the vertex with w set.
QvRefVertex QvRefProject(const D3DMATRIX& wvp, double x, double y, double z, int width, int height);
// Row-vector product a * b.
D3DMATRIX QvRefMultiply(const D3DMATRIX& a, const D3DMATRIX& b);
D3DMATRIX QvRefIdentity();
D3DMATRIX QvRefPerspectiveFovLH(double fovY, double aspect, double zn, double zf);
D3DMATRIX QvRefTranslation(double x, double y, double z);
D3DMATRIX QvRefRotationY(double angle);
D3DMATRIX QvRefRotationX(double angle);

// ARGB from 0..1 channels, rounded to the nearest of 255 steps, clamped.
uint32_t QvRefColor(double r, double g, double b, double a = 1.0);
