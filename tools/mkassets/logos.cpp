// The screen pictures: the title, the barcode label, the group's and the party's logos and
// the three credits. Transparent backgrounds; each keeps a dark edge or glow so it reads
// over the black letterbox bars and over bright scenes alike.
#include <array>
#include <cmath>
#include <string>

#include "barcode.h"
#include "canvas.h"
#include "effects.h"
#include "lettering.h"
#include "pictures.h"

namespace art {

namespace {

// Runs `draw`, which works in the picture's 800 x 600 units, on a canvas `density` times as
// large in each direction.
std::function<void(cairo_t*)> AtDensity(const std::function<void(cairo_t*)>& draw, int density) {
  // At density 1 the units are already pixels, so no wrapper is needed.
  if (density == 1) return draw;
  // Captured by value, since the returned function outlives this call and its reference parameter.
  return [draw, density](cairo_t* cr) {
    // Saving and restoring keeps the scale from leaking into whatever the caller draws next.
    cairo_save(cr);
    cairo_scale(cr, density, density);
    draw(cr);
    cairo_restore(cr);
  };
}

// Draws `draw` twice into a w x h picture (800 x 600 units) made `density` times as large:
// first as a blurred glow of `glow`, then itself.
Image WithGlow(int w, int h, int density, const std::function<void(cairo_t*)>& draw, const Rgba& glow,
               int radius, double strength) {
  // The same scaled function feeds the glow and the sharp drawing, so their shapes line up.
  const auto scaled = AtDensity(draw, density);
  Canvas canvas(w * density, h * density);
  // The blur radius is in pixels and must grow with the density to look the same: the title's 9
  // becomes 18 at density 2.
  canvas.DrawImage(Silhouette(w * density, h * density, scaled, glow, radius * density, strength), 0, 0);
  scaled(canvas.cr());
  return canvas.ToImage();
}

}  // namespace

// The lettering is painted here step by step instead of through DrawLettering, whose gradient has
// just two colours where the chrome needs five stops.
Image MakeTitle(int density) {
  constexpr int W = 600, H = 128;
  auto draw = [](cairo_t* cr) {
    Lettering style;
    style.font.size = 120;
    style.font.italic = true;
    style.font.spacing = 2;
    style.outline = Hex(0x0A1030);
    style.outlineWidth = 4;
    const std::string title = "Quorvendalix";
    // The margins of 25 at the sides and 20 above and below leave room for the outline and the
    // glow.
    const Font font = Fit(style.font, title, W - 50, H - 40);
    const Box ink = MeasureInk(font, title);
    // The gradient spans the ink and not the whole picture. For ink 80 high, top is 64 - 40 = 24
    // and bottom 104, which puts the dark horizon at 0.52 near y = 66.
    const double top = H / 2.0 - ink.height / 2, bottom = top + ink.height;
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_new_path(cr);
    TextPath(cr, font, title, W / 2.0, H / 2.0);
    SetColor(cr, style.outline);
    cairo_set_line_width(cr, 2 * style.outlineWidth);
    // Keeps the path, so the chrome fill below covers the inner half of the stroke.
    cairo_stroke_preserve(cr);
    // Chrome: sky above a dark horizon line, bright ground below it.
    cairo_pattern_t* chrome = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(chrome, 0.0, 1.0, 1.0, 1.0);
    cairo_pattern_add_color_stop_rgb(chrome, 0.45, 0.55, 0.72, 0.95);
    // The short step from 0.45 to 0.52 makes the horizon look like an edge; wider spacing would
    // turn it into a soft fade.
    cairo_pattern_add_color_stop_rgb(chrome, 0.52, 0.08, 0.12, 0.32);
    cairo_pattern_add_color_stop_rgb(chrome, 0.62, 0.35, 0.45, 0.75);
    cairo_pattern_add_color_stop_rgb(chrome, 1.0, 0.85, 0.93, 1.0);
    cairo_set_source(cr, chrome);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this gives up just the one from
    // creation.
    cairo_pattern_destroy(chrome);
    // A glint on the first letter.
    Star(cr, W / 2.0 - ink.width / 2 + 12, top + 6, 14, 2.2, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
    cairo_restore(cr);
  };
  return WithGlow(W, H, density, draw, Hex(0x40B0FF), 9, 1.8);
}

// Shadow, white plate, grey rim and bars are painted in that order, each over the last. This
// picture has a shifted shadow in place of a centred glow, so it does not go through WithGlow.
Image MakeBarcodeLabel(int density) {
  constexpr int W = 128, H = 64;
  auto label = [](cairo_t* cr) {
    RoundedRect(cr, 4, 4, W - 8, H - 8, 5);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
  };
  const int d = density;
  Canvas canvas(W * d, H * d);
  // The shadow is already at full pixel size, so it must be placed before the canvas is scaled.
  // Shifting it by d pixels moves it one unit right and down at every density.
  canvas.DrawImage(Silhouette(W * d, H * d, AtDensity(label, d), Rgba{0, 0, 0, 0.8}, 2 * d), d, d);
  cairo_t* cr = canvas.cr();
  if (d != 1) cairo_scale(cr, d, d);
  label(cr);
  cairo_set_line_width(cr, 1);
  // The half-unit inset centres the line between whole units: at density 1 the left edge covers
  // exactly the pixel from x = 4 to 5.
  RoundedRect(cr, 4.5, 4.5, W - 9, H - 9, 5);
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  cairo_stroke(cr);
  // Twelve digits of an EAN-13 number; the thirteenth is a check digit that follows from them: 17
  // + 3 * 22 = 83, and 7 more reach the next multiple of ten.
  DrawEan13(cr, "590123412345", 10, 9, 108, 47, Rgba{0.05, 0.05, 0.05, 1});
  return canvas.ToImage();
}

// The emblem takes the left 64 units and the name the rest. Both are in one function, so a single
// glow surrounds them.
Image MakeGroupLogo(int density) {
  constexpr int W = 256, H = 64;
  auto draw = [](cairo_t* cr) {
    // The emblem: an earthworm wriggling across a green disc.
    cairo_arc(cr, 32, 32, 27, 0, 2 * M_PI);
    // The inner circle sits up and left of the disc's centre, which puts the highlight there and
    // makes the disc look round.
    RadialGradient(cr, 24, 22, 4, 32, 32, 28, Rgba{0.55, 0.9, 0.35}, Rgba{0.1, 0.45, 0.15});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetColor(cr, Hex(0x0A2A0C));
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    for (int i = 0; i <= 24; ++i) {
      const double t = i / 24.0;
      // The body runs from x = 12 to 52 in 24 straight pieces. The sine covers 1.15 waves, ending
      // at y = 34 + 0.81 * 8, about 40.5.
      cairo_line_to(cr, 12 + t * 40, 34 + std::sin(t * 2.3 * M_PI) * 8);
    }
    cairo_set_line_width(cr, 9);
    SetColor(cr, Hex(0x5A1A2A));
    // The pink stroke of 6 goes over this dark one of 9 on the same path, leaving an edge of 1.5
    // on each side.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 6);
    SetColor(cr, Hex(0xF08AA0));
    cairo_stroke(cr);
    // The eye repeats the curve's formula at t = 1, raised by one unit; a change to the wriggle
    // must be made here too.
    cairo_arc(cr, 52, 34 + std::sin(2.3 * M_PI) * 8 - 1, 1.2, 0, 2 * M_PI);
    SetColor(cr, Hex(0x1A0A10));
    cairo_fill(cr);

    Lettering style;
    style.font.size = 60;
    style.font.spacing = 1;
    style.fill = Hex(0xE8FFD0);
    style.fillBottom = Hex(0x7AD04A);
    style.outline = Hex(0x0A2A0C);
    style.outlineWidth = 3;
    // Centred on 158 and 184 wide, the box spans x = 66 to 250, clear of the disc, which ends near
    // 60.
    DrawLettering(cr, style, "LUMBRIX", 66 + 92, 32, 184, 44);
  };
  return WithGlow(W, H, density, draw, Rgba{0, 0, 0, 1}, 3, 1.5);
}

Image MakeEventLogo(int density) {
  constexpr int W = 256, H = 64;
  auto draw = [](cairo_t* cr) {
    // The emblem: a starburst with the party's initial.
    Star(cr, 32, 32, 29, 21, 12, 0.1);
    SetColor(cr, Hex(0x2A0A3A));
    cairo_fill(cr);
    // The smaller star over the dark one leaves a rim, 3 units at the points and 2.5 in the
    // notches.
    Star(cr, 32, 32, 26, 18.5, 12, 0.1);
    RadialGradient(cr, 28, 26, 2, 32, 32, 28, Rgba{1.0, 0.9, 0.3}, Rgba{1.0, 0.45, 0.05});
    cairo_fill(cr);
    Lettering initial;
    initial.font.size = 40;
    initial.fill = Hex(0x2A0A3A);
    // Without an outline, no margin is taken off the 26 x 26 box.
    DrawLettering(cr, initial, "G", 32, 32, 26, 26);

    Lettering style;
    style.font.size = 60;
    style.font.italic = true;
    style.fill = Hex(0xFFE060);
    style.fillBottom = Hex(0xFF7A10);
    style.outline = Hex(0x2A0A3A);
    style.outlineWidth = 3;
    // The box spans y = 8 to 42, above the middle of the picture, to leave room for the second
    // line at 52.
    DrawLettering(cr, style, "GRENDOLA", 64 + 94, 25, 186, 34);
    Font sub;
    sub.size = 13;
    sub.spacing = 3;
    cairo_new_path(cr);
    TextPath(cr, sub, "PARTY \xC2\xB7 2009", 64 + 94, 52);
    // With the fill on top, 1.5 units of this stroke stay visible around the letters.
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, Hex(0x2A0A3A));
    cairo_stroke_preserve(cr);
    SetColor(cr, Hex(0xFFC0F0));
    cairo_fill(cr);
  };
  return WithGlow(W, H, density, draw, Rgba{0, 0, 0, 1}, 3, 1.5);
}

// Takes an index from 0 to 2 and throws std::out_of_range for others; a negative one turns into a
// huge size_t and is caught by the same check.
Image MakeCredit(int index, int density) {
  struct Credit {
    const char* name;
    const char* role;
    uint32_t accent;
  };
  static constexpr std::array<Credit, 3> kCredits = {{
      {"Pardune", "code", 0x7FD8FF},
      {"Tovmek", "graphics", 0xFFC040},
      {"Quil", "music", 0xA0FF80},
  }};
  const Credit& credit = kCredits.at(static_cast<size_t>(index));
  constexpr int W = 320, H = 96;
  // Capturing by reference is enough here: the drawing runs before this function returns, and the
  // table is static.
  auto draw = [&](cairo_t* cr) {
    Font roleFont;
    roleFont.size = 20;
    roleFont.italic = true;
    roleFont.spacing = 2;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_new_path(cr);
    // The anchor (0, 0.5) starts the text at x = 12 instead of centring it; the rule and the name
    // share this left edge.
    TextPath(cr, roleFont, credit.role, 12, 20, 0, 0.5);
    SetColor(cr, Rgba{0, 0, 0, 0.9});
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    SetColor(cr, Hex(credit.accent));
    cairo_fill(cr);
    // A rule between role and name, in the role's colour.
    cairo_rectangle(cr, 12, 34, 120, 3);
    SetColor(cr, Hex(credit.accent));
    cairo_fill(cr);

    Font nameFont;
    nameFont.size = 54;
    nameFont = Fit(nameFont, credit.name, W - 30, 46);
    cairo_new_path(cr);
    TextPath(cr, nameFont, credit.name, 12, 64, 0, 0.5);
    SetColor(cr, Rgba{0, 0, 0, 0.9});
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    // The gradient is fixed at 24 units either side of the name's centre, so the shading does not
    // depend on which letters the name has.
    VerticalGradient(cr, 40, 88, Rgba{1, 1, 1, 1}, Lighter(Hex(credit.accent), 0.55));
    cairo_fill(cr);
  };
  return WithGlow(W, H, density, draw, Rgba{0, 0, 0, 1}, 5, 1.2);
}

}  // namespace art
