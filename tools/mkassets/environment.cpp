// Pictures of the surroundings: the studio reflection picture of the cube frame and floor,
// and the six-face sky that the water reflects.
#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "noise.h"
#include "pictures.h"

namespace art {

namespace {

struct Vec3 {
  double x, y, z;
};

Vec3 Normalize(Vec3 v) {
  const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / l, v.y / l, v.z / l};
}

Rgba Add(Rgba a, const Rgba& b, double k) {
  a.r += b.r * k;
  a.g += b.g * k;
  a.b += b.b * k;
  return a;
}

// A soft-edged rectangle in azimuth/elevation (radians); 1 inside, 0 outside.
double Softbox(double azimuth, double elevation, double az0, double el0, double halfW, double halfH,
               double soft) {
  double da = std::remainder(azimuth - az0, 2 * M_PI);
  return (1 - Smoothstep(halfW - soft, halfW + soft, std::fabs(da))) *
         (1 - Smoothstep(halfH - soft, halfH + soft, std::fabs(elevation - el0)));
}

// The photo studio: dark walls, a pale floor, a bright horizon seam, three big white
// softboxes and a warm rim light behind. y is up, z points away from the viewer.
Rgba Studio(const Vec3& d) {
  const double elevation = std::asin(std::clamp(d.y, -1.0, 1.0));
  const double azimuth = std::atan2(d.x, d.z);
  Rgba c;
  if (d.y >= 0) c = Blend(Hex(0x1A2030), Hex(0x06080E), std::pow(d.y, 0.6));
  else c = Blend(Hex(0x8A8580), Hex(0x2A2826), std::pow(-d.y, 0.5));
  c = Add(c, Rgba{1, 1, 1, 1}, 0.9 * std::exp(-std::fabs(d.y) * 40));  // horizon seam
  c = Add(c, Rgba{1, 1, 1, 1}, 1.4 * Softbox(azimuth, elevation, -0.9, 0.45, 0.35, 0.28, 0.04));
  c = Add(c, Rgba{0.85, 0.92, 1, 1}, 1.2 * Softbox(azimuth, elevation, 1.2, 0.3, 0.22, 0.4, 0.04));
  c = Add(c, Rgba{1, 1, 1, 1}, 1.3 * Softbox(azimuth, elevation, 0.0, 1.2, 1.2, 0.08, 0.03));
  c = Add(c, Hex(0xFF7A20), 1.0 * Softbox(azimuth, elevation, M_PI, 0.2, 0.6, 0.15, 0.2));
  return c;
}

// Evening sky over dark sea: deep blue zenith, a warm glow around a low sun, drifting clouds.
Rgba Sky(const Vec3& d) {
  const Vec3 sun = Normalize({0.45, 0.22, 0.87});
  const double toSun = std::max(0.0, d.x * sun.x + d.y * sun.y + d.z * sun.z);
  if (d.y < 0) {
    const double down = std::pow(-d.y, 0.4);
    Rgba sea = Blend(Hex(0x2A3A4C), Hex(0x060A10), down);
    return Add(sea, Hex(0xFFB060), 0.35 * std::pow(toSun, 30) * (1 - down));
  }
  Rgba c = Blend(Hex(0xE8C8A0), Hex(0x0C2458), std::pow(d.y, 0.45));
  c = Add(c, Hex(0xFFA040), 0.6 * std::pow(toSun, 8));
  c = Add(c, Rgba{1, 0.95, 0.8, 1}, 2.0 * std::pow(toSun, 400));  // the sun's disc
  if (d.y > 0.015) {
    // Clouds on a flat layer: project the direction onto it, fade towards the horizon.
    const double px = d.x / d.y * 1.6, pz = d.z / d.y * 1.6;
    const double n = Fractal(px, pz, 4242, 5, 0.55);
    const double density = Smoothstep(0.0, 0.45, n) * Smoothstep(0.015, 0.25, d.y);
    const Rgba lit = Blend(Hex(0x8090B0), Hex(0xFFD0A0), std::pow(toSun, 3));
    c = Blend(c, lit, density * 0.85);
  }
  return c;
}

}  // namespace

Image MakeEye() {
  constexpr int kSize = 256;
  // A mirror ball seen from the front: each pixel shows the studio in the direction its
  // normal reflects the view ray. Outside the ball the rim's colours carry on.
  return Procedural(kSize, kSize, [](double px, double py) {
    double u = px / kSize * 2 - 1, v = 1 - py / kSize * 2;
    const double r = std::sqrt(u * u + v * v);
    if (r > 0.999) {
      u *= 0.999 / r;
      v *= 0.999 / r;
    }
    const double nz = std::sqrt(std::max(0.0, 1 - u * u - v * v));
    const Vec3 reflected{2 * nz * u, 2 * nz * v, 2 * nz * nz - 1};
    Rgba c = Studio({reflected.x, reflected.y, -reflected.z});
    c.a = 1;
    return c;
  });
}

Image MakeWaterCube() {
  constexpr int kFace = 256;
  Image strip(6 * kFace, kFace);
  // Face order +X, -X, +Y, -Y, +Z, -Z; for each, the direction of a texel (s, t in -1..1,
  // t growing downwards) in the usual cube-map layout.
  auto direction = [](int face, double s, double t) -> Vec3 {
    switch (face) {
      case 0: return {1, -t, -s};
      case 1: return {-1, -t, s};
      case 2: return {s, 1, t};
      case 3: return {s, -1, -t};
      case 4: return {s, -t, 1};
      default: return {-s, -t, -1};
    }
  };
  for (int face = 0; face < 6; ++face)
    for (int y = 0; y < kFace; ++y)
      for (int x = 0; x < kFace; ++x) {
        const double s = (x + 0.5) / kFace * 2 - 1, t = (y + 0.5) / kFace * 2 - 1;
        Rgba c = Sky(Normalize(direction(face, s, t)));
        c.a = 1;
        strip.Set(face * kFace + x, y, c);
      }
  return strip;
}

}  // namespace art
