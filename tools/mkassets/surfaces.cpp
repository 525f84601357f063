// Surface textures: the bed under the water, the fog layer, the cube scene's floor tiles
// and the particle blob. The tiling ones use periodic noise so their edges meet.
#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "noise.h"
#include "pictures.h"

namespace art {

Image MakeWaterBed() {
  constexpr int kSize = 256;
  // Sand with wind ripples bent by noise; the picture tiles.
  Image sand = Procedural(kSize, kSize, [](double px, double py) {
    const double x = px / kSize, y = py / kSize;
    const double grain = Fractal(x * 16, y * 16, 11, 4, 0.6, 16);
    const double bend = Fractal(x * 4, y * 4, 12, 3, 0.5, 4);
    const double ripple = 0.5 + 0.5 * std::sin(2 * M_PI * (x * 3 + y * 9) + bend * 5);
    Rgba c = Blend(Hex(0xC8A470), Hex(0xE8CC98), 0.5 + 0.35 * grain);
    return Blend(c, Hex(0x9A845C), 0.3 * ripple);
  });

  // Pebbles: shaded discs, each drawn with its wrapped copies so the edges still meet.
  Canvas canvas(kSize, kSize);
  cairo_t* cr = canvas.cr();
  canvas.DrawImage(sand, 0, 0);
  Dice dice(13);
  for (int i = 0; i < 38; ++i) {
    const double x = dice.Range(0, kSize), y = dice.Range(0, kSize);
    const double r = dice.Range(4, 11), squash = dice.Range(0.7, 1.0), turn = dice.Range(0, M_PI);
    const Rgba tone = Blend(Blend(Hex(0x7A7468), Hex(0xC8BCA8), dice.Unit()), Hex(0x9A6A4A),
                            dice.Range(0, 0.4));
    for (int oy = -1; oy <= 1; ++oy)
      for (int ox = -1; ox <= 1; ++ox) {
        cairo_save(cr);
        cairo_translate(cr, x + ox * kSize, y + oy * kSize);
        cairo_rotate(cr, turn);
        cairo_scale(cr, 1, squash);
        // Its shadow on the sand, then the stone lit from the top left.
        cairo_arc(cr, r * 0.25, r * 0.3, r * 1.08, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.2, 0.16, 0.1, 0.35);
        cairo_fill(cr);
        cairo_pattern_t* shade = cairo_pattern_create_radial(-r * 0.35, -r * 0.4, r * 0.1, 0, 0, r);
        const Rgba hi = Lighter(tone, 0.45), lo = Darker(tone, 0.45);
        cairo_pattern_add_color_stop_rgb(shade, 0, hi.r, hi.g, hi.b);
        cairo_pattern_add_color_stop_rgb(shade, 0.5, tone.r, tone.g, tone.b);
        cairo_pattern_add_color_stop_rgb(shade, 1, lo.r, lo.g, lo.b);
        cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
        cairo_set_source(cr, shade);
        cairo_fill(cr);
        cairo_pattern_destroy(shade);
        cairo_restore(cr);
      }
  }
  Image bed = canvas.ToImage();

  // Caustics: bright, thin, wavering lines where two cells of warped cellular noise meet,
  // and a cool clear-water tint over everything.
  for (int py = 0; py < kSize; ++py)
    for (int px = 0; px < kSize; ++px) {
      const double x = (px + 0.5) / kSize, y = (py + 0.5) / kSize;
      const double wx = x * 5 + 0.45 * Fractal(x * 3, y * 3, 14, 2, 0.5, 3);
      const double wy = y * 5 + 0.45 * Fractal(x * 3, y * 3, 15, 2, 0.5, 3);
      const Cells light = Cellular(wx, wy, 16, 5);
      const double caustic = std::pow(1 - Smoothstep(0.0, 0.09, light.f2 - light.f1), 2.5);
      const double strength = 0.25 + 0.45 * Smoothstep(-0.4, 0.5, Fractal(x * 4, y * 4, 17, 2, 0.5, 4));
      uint8_t* p = bed.At(px, py);
      Rgba c{p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, 1};
      c = Blend(c, Hex(0xF8FFF0), strength * caustic);
      bed.Set(px, py, Rgba{c.r * 0.9, c.g * 0.98, c.b, 1});
    }
  return bed;
}

Image MakeFog() {
  constexpr int kSize = 256;
  return Procedural(kSize, kSize, [](double px, double py) {
    const double x = px / kSize * 2 - 1, y = py / kSize * 2 - 1;
    // Wisps: noise warped by noise, thinned out, and faded to nothing towards the edges
    // and corners so the square layer never shows its outline.
    const double warp = Fractal(x * 2, y * 2, 21, 3);
    const double n = Fractal(x * 2.2 + warp * 1.2, y * 2.2 - warp * 0.8, 22, 5, 0.55);
    const double edge = 1 - Smoothstep(0.45, 0.98, std::sqrt(x * x + y * y));
    const double density = std::pow(Smoothstep(-0.3, 0.65, n), 1.5) * edge;
    const double light = 0.42 * density;
    return Rgba{light * 0.85, light * 0.92, light, density};
  });
}

Image MakeFloor() {
  constexpr int kSize = 256, kTile = 128, kGrout = 3;
  return Procedural(kSize, kSize, [](double px, double py) {
    const int tx = static_cast<int>(px) / kTile, ty = static_cast<int>(py) / kTile;
    const double lx = std::fmod(px, kTile), ly = std::fmod(py, kTile);
    // Grout straddles the picture's edges, half on each side, so tiling stays seamless.
    const double toEdge = std::min({lx, ly, kTile - lx, kTile - ly});
    if (toEdge < kGrout / 2.0 + 0.5) return Hex(0x9A9A9E);
    const bool dark = (tx + ty) % 2 == 0;
    // Marble: turbulent veins along a slant, different in every tile.
    const uint32_t seed = 31 + tx * 2 + ty;
    const double x = px / kSize, y = py / kSize;
    const double turbulence = Fractal(x * 6, y * 6, seed, 5, 0.55, 6);
    const double vein = std::pow(std::fabs(std::sin((x * 3 + y * 5) * 3.2 + turbulence * 4)), 0.25);
    Rgba base = dark ? Hex(0x101418) : Hex(0x4A5058);
    Rgba veinColour = dark ? Hex(0x586070) : Hex(0xC8CCD2);
    Rgba c = Blend(veinColour, base, vein);
    c = Blend(c, Darker(c, 0.3), 0.5 + 0.5 * Fractal(x * 12, y * 12, seed + 5, 2, 0.5, 12));
    // A slight bevel so the tiles read as tiles under the reflection.
    const double bevel = Smoothstep(2.0, 7.0, toEdge);
    return Blend(Lighter(c, 0.2), c, bevel);
  });
}

Image MakeParticle() {
  constexpr int kSize = 64;
  // Drawn additively with the colour taken from the texture, so the colour fades with the
  // alpha; a small hot core makes the sparks glint.
  return Procedural(kSize, kSize, [](double px, double py) {
    const double x = px / kSize * 2 - 1, y = py / kSize * 2 - 1;
    const double r2 = x * x + y * y;
    const double glow = std::exp(-r2 * 5.0) * (1 - Smoothstep(0.8, 1.0, std::sqrt(r2)));
    const double core = std::exp(-r2 * 40.0);
    const double v = std::min(1.0, glow * 0.85 + core * 0.4);
    return Rgba{v, v, v, v};
  });
}

}  // namespace art
