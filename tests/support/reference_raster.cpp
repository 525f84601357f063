/*
 * Computes in double precision what a Direct3D pipeline should draw, so a rendered picture has
 * something independent to be checked against. Matrices are combined with QvRefMultiply,
 * QvRefProject turns points into screen vertices, and QvRefTriangle fills the pixels between them
 * through the caller's shade function. There is no depth test or clipping: later triangles
 * overwrite earlier ones.
 */
#include "reference_raster.h"

#include <algorithm>
#include <cmath>

void QvRefTriangle(QvImage& image, const QvRefVertex& a, const QvRefVertex& b, const QvRefVertex& c,
                   const QvRefShade& shade, double margin) {
  // Twice the signed area, its sign depending on the winding. Dividing the edge values by it makes
  // them positive inside for either winding; a triangle with almost no area draws nothing.
  const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (std::fabs(area) < 1e-12) return;
  const QvRefVertex* v[3] = {&a, &b, &c};
  // The box is one pixel larger on each side so that centres just outside an edge are visited and
  // can be marked, then clamped to the image.
  const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))) - 1);
  const int x1 = std::min(image.width - 1, int(std::ceil(std::max({a.x, b.x, c.x}))) + 1);
  const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))) - 1);
  const int y1 = std::min(image.height - 1, int(std::ceil(std::max({a.y, b.y, c.y}))) + 1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      double l[3];
      double nearest = 1e30;
      bool inside = true;
      for (int i = 0; i < 3; ++i) {
        const QvRefVertex& p = *v[(i + 1) % 3];
        const QvRefVertex& q = *v[(i + 2) % 3];
        // The weight of vertex i, taken from the edge opposite it. For (0,0), (4,0), (0,4) and
        // pixel (1,1), area is 16 and the edge values 8, 4, 4 give weights 0.5, 0.25, 0.25.
        const double e = ((q.x - p.x) * (y - p.y) - (x - p.x) * (q.y - p.y)) / area;
        l[i] = e;
        const double len = std::hypot(q.x - p.x, q.y - p.y);
        nearest = std::min(nearest, std::fabs(e * area) / len);
        inside &= e >= 0;
      }
      // Comes before the inside test, so pixels close to an edge are marked on both sides of it.
      if (nearest < margin) {
        image.Skip(x, y);
        continue;
      }
      if (!inside) continue;
      double attr[8] = {};
      double sum = 0;
      // 1/w and attr/w are linear on screen, attr itself is not. Halfway between a vertex with w
      // 1, value 0 and one with w 3, value 1, the result is (0.5/3) / (0.5 + 0.5/3) = 0.25, not
      // 0.5.
      for (int i = 0; i < 3; ++i) sum += l[i] / v[i]->w;
      for (int k = 0; k < 8; ++k) {
        double s = 0;
        for (int i = 0; i < 3; ++i) s += l[i] * v[i]->attr[k] / v[i]->w;
        attr[k] = s / sum;
      }
      // A pixel marked by an earlier triangle stays marked, even if this one covers it fully.
      if (!image.Skipped(x, y)) image.Set(x, y, shade(x, y, attr));
    }
  }
}

// With row vectors the left matrix applies first, so the chain is world * view * projection.
D3DMATRIX QvRefMultiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}

D3DMATRIX QvRefIdentity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1;
  return m;
}

// _34 copies view depth into w for the later divide. After it, depth zn maps to 0 and zf to 1, so
// the two must differ and aspect must not be 0.
D3DMATRIX QvRefPerspectiveFovLH(double fovY, double aspect, double zn, double zf) {
  D3DMATRIX m{};
  const double ys = 1.0 / std::tan(fovY / 2);
  m._11 = float(ys / aspect);
  m._22 = float(ys);
  m._33 = float(zf / (zf - zn));
  m._34 = 1;
  m._43 = float(-zn * zf / (zf - zn));
  return m;
}

D3DMATRIX QvRefTranslation(double x, double y, double z) {
  D3DMATRIX m = QvRefIdentity();
  m._41 = float(x);
  m._42 = float(y);
  m._43 = float(z);
  return m;
}

D3DMATRIX QvRefRotationY(double angle) {
  D3DMATRIX m = QvRefIdentity();
  m._11 = float(std::cos(angle));
  m._13 = float(-std::sin(angle));
  m._31 = float(std::sin(angle));
  m._33 = float(std::cos(angle));
  return m;
}

D3DMATRIX QvRefRotationX(double angle) {
  D3DMATRIX m = QvRefIdentity();
  m._22 = float(std::cos(angle));
  m._23 = float(std::sin(angle));
  m._32 = float(-std::sin(angle));
  m._33 = float(std::cos(angle));
  return m;
}

// Divides by clip w, so the point must not lie in the eye plane, where w is 0. Depth is not
// computed.
QvRefVertex QvRefProject(const D3DMATRIX& m, double x, double y, double z, int width, int height) {
  const double cx = x * m._11 + y * m._21 + z * m._31 + m._41;
  const double cy = x * m._12 + y * m._22 + z * m._32 + m._42;
  const double cw = x * m._14 + y * m._24 + z * m._34 + m._44;
  QvRefVertex v;
  v.w = cw;
  // Direct3D viewport: x = (ndc + 1) / 2 * W, y = (1 - ndc) / 2 * H, pixel centres at integers.
  v.x = (cx / cw + 1) * 0.5 * width;
  v.y = (1 - cy / cw) * 0.5 * height;
  return v;
}

uint32_t QvRefColor(double r, double g, double b, double a) {
  // Clamping first keeps a channel within its 8 bits; 0.5 becomes 127.5 and rounds to 128.
  auto q = [](double c) { return uint32_t(std::lround(std::clamp(c, 0.0, 1.0) * 255.0)); };
  return (q(a) << 24) | (q(r) << 16) | (q(g) << 8) | q(b);
}
