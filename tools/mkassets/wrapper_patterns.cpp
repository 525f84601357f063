/*
 * Paints the backdrop of a wrapper panel: a radial gradient with one of 26 patterns on top, in the
 * lying-down L x A design area. PaintPattern lays the gradient, makes the ink the current colour
 * and calls the painter found in kPainters under the pattern's enum value. Simple painters just
 * build paths and fill or stroke them with that ink; others set colours of their own or draw
 * positions and sizes from the dice in PatternPaint. Painters may leave colour, line width and
 * caps changed, since PaintPattern saves and restores the cairo state around them.
 */
#include "wrapper_patterns.h"

#include <cmath>
#include <iterator>

#include "canvas.h"
#include "noise.h"
#include "pictures.h"

namespace art {

namespace {

constexpr double L = kPanelLength;
constexpr double A = kPanelAcross;

// The light spot sits a little up and left of the centre. The outer radius is 450 * 0.62 = 279,
// and the corners lie about 257 from the centre, so the gradient spans the whole panel. The
// gradient is still the current source on return, so a colour must be set before anything else is
// drawn.
void Background(cairo_t* cr, const Rgba& light, const Rgba& dark) {
  cairo_pattern_t* p = cairo_pattern_create_radial(L * 0.4, A * 0.35, 20, L * 0.5, A * 0.5, L * 0.62);
  cairo_pattern_add_color_stop_rgb(p, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

// Fills parallelograms with the current colour. The slant is the sideways shift over the full
// height A, from the bottom edge to the top. Starting 2 * A left of the panel keeps the left side
// covered when a positive slant pushes the tops to the right.
void Stripes(cairo_t* cr, double width, double gap, double slant) {
  for (double x = -A * 2; x < L + A * 2; x += width + gap) {
    cairo_move_to(cr, x, A);
    cairo_line_to(cr, x + width, A);
    cairo_line_to(cr, x + width + slant, 0);
    cairo_line_to(cr, x + slant, 0);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
}

// Both stems end at the same point, (x + 0.8 r, y - 2.8 r), and are stroked first so that the
// fruits cover their lower ends. The white of the glints stays the current colour, so the ink is
// set afresh on each call.
void Cherry(cairo_t* cr, double x, double y, double r, const Rgba& ink) {
  cairo_set_line_width(cr, r * 0.22);
  SetColor(cr, Hex(0x2E6B1E));
  cairo_move_to(cr, x - r * 0.9, y);
  cairo_curve_to(cr, x - r * 0.6, y - r * 2, x + r * 0.4, y - r * 2.6, x + r * 0.8, y - r * 2.8);
  cairo_move_to(cr, x + r * 1.1, y + r * 0.3);
  cairo_curve_to(cr, x + r * 1.2, y - r * 1.2, x + r * 1.0, y - r * 2.2, x + r * 0.8, y - r * 2.8);
  cairo_stroke(cr);
  SetColor(cr, ink);
  cairo_arc(cr, x - r * 0.9, y, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, x + r * 1.1, y + r * 0.3, r, 0, 2 * M_PI);
  cairo_fill(cr);
  SetColor(cr, Rgba{1, 1, 1, 0.55});
  cairo_arc(cr, x - r * 1.2, y - r * 0.35, r * 0.25, 0, 2 * M_PI);
  // The line cairo adds from the first circle to the second is retraced when the fill closes the
  // path, so it encloses no area.
  cairo_arc(cr, x + r * 0.8, y - r * 0.05, r * 0.25, 0, 2 * M_PI);
  cairo_fill(cr);
}

void Leaf(cairo_t* cr, double x, double y, double r, double turn) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, turn);
  Star(cr, 0, 0, r, r * 0.5, 5);
  cairo_fill(cr);
  cairo_rectangle(cr, -r * 0.06, 0, r * 0.12, r * 1.3);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Six arms 60 degrees apart, each with a pair of twigs at half and at three quarters of its
// length. Everything is one path with a single stroke, so translucent ink does not darken where
// the lines meet.
void Snowflake(cairo_t* cr, double x, double y, double r) {
  cairo_set_line_width(cr, r * 0.14);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 6; ++i) {
    const double a = i * M_PI / 3;
    const double cx = std::cos(a), sy = std::sin(a);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + cx * r, y + sy * r);
    for (double t : {0.5, 0.75}) {
      const double bx = x + cx * r * t, by = y + sy * r * t;
      for (double side : {-1.0, 1.0}) {
        const double b = a + side * 0.7;
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, bx + std::cos(b) * r * 0.28, by + std::sin(b) * r * 0.28);
      }
    }
  }
  cairo_stroke(cr);
}

// Only adds the outline to the path; the caller picks the colour and fills it. The tip is at base
// - h because y grows downwards.
void Flame(cairo_t* cr, double x, double base, double w, double h) {
  cairo_move_to(cr, x - w / 2, base);
  cairo_curve_to(cr, x - w * 0.7, base - h * 0.5, x - w * 0.1, base - h * 0.6, x, base - h);
  cairo_curve_to(cr, x + w * 0.15, base - h * 0.55, x + w * 0.75, base - h * 0.45, x + w / 2, base);
  cairo_close_path(cr);
}

// What every pattern paints with: the gradient's colours, the ink, and dice started from the
// design's seed (the same seed always gives the same picture).
struct PatternPaint {
  Rgba light, dark, ink;
  unsigned seed;
  // Each draw moves the dice on, so adding, removing or reordering a draw in a painter changes
  // everything it draws afterwards.
  Dice dice;
};

void PaintStripes(cairo_t* cr, PatternPaint&) {
  Stripes(cr, 26, 30, A * 0.6);
}

void PaintPinstripes(cairo_t* cr, PatternPaint&) {
  for (double x = 6; x < L; x += 14) cairo_rectangle(cr, x, 0, 1.6, A);
  cairo_fill(cr);
}

void PaintDots(cairo_t* cr, PatternPaint&) {
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < 17; ++i) {
      // Odd rows move by 14, half the spacing of 28, which staggers the dots.
      cairo_arc(cr, i * 28 + (j % 2) * 14, j * 30 + 6, 8, 0, 2 * M_PI);
      cairo_fill(cr);
    }
}

void PaintTriangles(cairo_t* cr, PatternPaint& p) {
  // Columns start at -1 because odd rows are shifted right by 22 and would otherwise leave a gap
  // at the left edge. Six rows of 44 reach 264, just past A.
  for (int j = 0; j < 6; ++j)
    for (int i = -1; i < 12; ++i) {
      const double x = i * 44 + (j % 2) * 22, y = j * 44;
      SetColor(cr, Rgba{p.ink.r, p.ink.g, p.ink.b, p.ink.a * p.dice.Range(0.3, 1.0)});
      cairo_move_to(cr, x, y + 44);
      cairo_line_to(cr, x + 22, y);
      cairo_line_to(cr, x + 44, y + 44);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
}

void PaintWaves(cairo_t* cr, PatternPaint&) {
  cairo_set_line_width(cr, 9);
  for (double y = -10; y < A + 20; y += 26) {
    cairo_move_to(cr, 0, y);
    // One wave is 2 * pi * 24, about 151 units, so nearly three fit along the panel. The step of 5
    // divides L, so the line ends exactly on the right edge.
    for (double x = 0; x <= L; x += 5) cairo_line_to(cr, x, y + std::sin(x / 24) * 8);
    cairo_stroke(cr);
  }
}

void PaintChevrons(cairo_t* cr, PatternPaint&) {
  cairo_set_line_width(cr, 14);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  for (double x = -60; x < L + 60; x += 46) {
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + 36, A / 2);
    cairo_line_to(cr, x, A);
    cairo_stroke(cr);
  }
}

void PaintBubbles(cairo_t* cr, PatternPaint& p) {
  cairo_set_line_width(cr, 3);
  for (int i = 0; i < 46; ++i) {
    cairo_arc(cr, p.dice.Range(0, L), p.dice.Range(0, A), p.dice.Range(6, 30), 0, 2 * M_PI);
    cairo_stroke(cr);
  }
}

void PaintRays(cairo_t* cr, PatternPaint&) {
  // The circle is cut into 24 sectors of 15 degrees and the step of 2 fills every other one,
  // giving 12 rays. At length L they reach past the panel's corners.
  for (int i = 0; i < 24; i += 2) {
    const double a0 = i * M_PI / 12, a1 = (i + 1) * M_PI / 12;
    cairo_move_to(cr, L * 0.5, A * 0.55);
    cairo_line_to(cr, L * 0.5 + std::cos(a0) * L, A * 0.55 + std::sin(a0) * L);
    cairo_line_to(cr, L * 0.5 + std::cos(a1) * L, A * 0.55 + std::sin(a1) * L);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
}

void PaintCherries(cairo_t* cr, PatternPaint& p) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 6; ++i)
      Cherry(cr, 40 + i * 78 + (j % 2) * 39, 60 + j * 80, 11, p.ink);
}

void PaintRings(cairo_t* cr, PatternPaint& p) {
  cairo_set_line_width(cr, 7);
  for (int k = 0; k < 3; ++k) {
    const double cx = p.dice.Range(0, L), cy = p.dice.Range(0, A);
    // Each centre gets 11 rings, with radii 20, 42 and so on up to 240. Stroking every ring
    // separately clears the path, so no line joins one circle to the next.
    for (double r = 20; r < 260; r += 22) {
      cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
      cairo_stroke(cr);
    }
  }
}

void PaintHoneycomb(cairo_t* cr, PatternPaint&) {
  const double r = 22, h = r * std::sqrt(3.0);
  cairo_set_line_width(cr, 5);
  for (int j = -1; j < 9; ++j)
    for (int i = -1; i < 16; ++i) {
      // Columns stand 1.5 r = 33 apart and odd ones drop by half a cell, so neighbouring cells
      // share their sides. Column -1 counts as odd too, since -1 % 2 is -1 and not zero.
      const double cx = i * r * 1.5, cy = j * h + (i % 2 ? h / 2 : 0);
      // Without a new sub-path the first cairo_line_to would draw a line from the previous cell.
      cairo_new_sub_path(cr);
      for (int k = 0; k < 6; ++k)
        cairo_line_to(cr, cx + r * std::cos(k * M_PI / 3), cy + r * std::sin(k * M_PI / 3));
      cairo_close_path(cr);
    }
  cairo_stroke(cr);
}

void PaintFlames(cairo_t* cr, PatternPaint& p) {
  for (int i = 0; i < 14; ++i) {
    const double x = i * 34 + p.dice.Range(-8, 8), h = p.dice.Range(80, 150);
    // The base lies 5 units below the panel, which hides the flat bottom. Flames are 44 wide but
    // about 34 apart, so each overlaps the one before it; the ink is set again for each because
    // the yellow core changes the colour.
    Flame(cr, x, A + 5, 44, h);
    SetColor(cr, p.ink);
    cairo_fill(cr);
    Flame(cr, x, A + 5, 24, h * 0.6);
    SetColor(cr, Hex(0xFFC21A));
    cairo_fill(cr);
  }
}

void PaintChecks(cairo_t* cr, PatternPaint&) {
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 15; ++i)
      if ((i + j) % 2) cairo_rectangle(cr, i * 32, j * 32, 32, 32);
  cairo_fill(cr);
}

void PaintZigzag(cairo_t* cr, PatternPaint&) {
  cairo_set_line_width(cr, 8);
  for (double y = 10; y < A + 20; y += 30) {
    cairo_move_to(cr, 0, y);
    // Points alternate between y + 12 and y: from (0, y) to (12, y + 12), (24, y) and so on to x =
    // 480, past the right edge.
    for (int i = 0; i < 40; ++i) cairo_line_to(cr, i * 12 + 12, y + (i % 2 ? 0 : 12));
    cairo_stroke(cr);
  }
}

void PaintLeaves(cairo_t* cr, PatternPaint& p) {
  for (int i = 0; i < 24; ++i)
    Leaf(cr, p.dice.Range(0, L), p.dice.Range(0, A), p.dice.Range(14, 26), p.dice.Range(-0.8, 0.8));
}

void PaintSalt(cairo_t* cr, PatternPaint& p) {
  for (int i = 0; i < 260; ++i) {
    cairo_save(cr);
    cairo_translate(cr, p.dice.Range(0, L), p.dice.Range(0, A));
    cairo_rotate(cr, p.dice.Range(0, M_PI));
    const double s = p.dice.Range(2, 6);
    cairo_rectangle(cr, -s / 2, -s / 2, s, s);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

void PaintBands(cairo_t* cr, PatternPaint& p) {
  for (int i = 0; i < 3; ++i) {
    // The bands start at y = 25, 100 and 175 and take 0.4, 0.7 and 1.0 of the ink's own alpha.
    SetColor(cr, Rgba{p.ink.r, p.ink.g, p.ink.b, p.ink.a * (0.4 + 0.3 * i)});
    cairo_rectangle(cr, 0, A * (0.1 + i * 0.3), L, A * 0.12);
    cairo_fill(cr);
  }
}

void PaintHazard(cairo_t* cr, PatternPaint&) {
  cairo_rectangle(cr, 0, 0, L, 34);
  cairo_rectangle(cr, 0, A - 34, L, 34);
  // The clip keeps only the two edge strips and also uses up the path, so Stripes can run over the
  // full height. Its slant of 34 is spread over all of A, so an edge leans by only about 4.6 units
  // within a strip.
  cairo_clip(cr);
  Stripes(cr, 22, 22, 34);
  cairo_reset_clip(cr);
}

void PaintStars(cairo_t* cr, PatternPaint& p) {
  for (int i = 0; i < 40; ++i) {
    // Drawn first and kept, since both the outer and the inner radius of the star depend on it.
    const double r = p.dice.Range(5, 13);
    Star(cr, p.dice.Range(0, L), p.dice.Range(0, A), r, r * 0.45, 5, p.dice.Range(0, 1));
    cairo_fill(cr);
  }
}

void PaintSnowflakes(cairo_t* cr, PatternPaint& p) {
  for (int i = 0; i < 22; ++i) Snowflake(cr, p.dice.Range(0, L), p.dice.Range(0, A), p.dice.Range(8, 20));
}

void PaintSunWaves(cairo_t* cr, PatternPaint&) {
  cairo_arc(cr, L * 0.82, A * 0.3, 46, 0, 2 * M_PI);
  cairo_fill(cr);
  SetColor(cr, Rgba{1, 1, 1, 0.55});
  cairo_set_line_width(cr, 6);
  for (double y = A * 0.72; y < A + 10; y += 16) {
    cairo_move_to(cr, 0, y);
    // Adding y to the phase shifts each line against its neighbours, so the crests do not line up.
    for (double x = 0; x <= L; x += 5) cairo_line_to(cr, x, y + std::sin(x / 14 + y) * 4);
    cairo_stroke(cr);
  }
}

void PaintConfetti(cairo_t* cr, PatternPaint& p) {
  const Rgba colours[] = {p.ink, Hex(0xFFE14D), Hex(0x7CFF6B), Rgba{1, 1, 1, 1}};
  for (int i = 0; i < 90; ++i) {
    // The 4 here and in the streamer loop must match the number of entries in colours.
    SetColor(cr, colours[p.dice.Int(4)]);
    cairo_save(cr);
    cairo_translate(cr, p.dice.Range(0, L), p.dice.Range(0, A));
    cairo_rotate(cr, p.dice.Range(0, M_PI));
    cairo_rectangle(cr, -6, -2.5, 12, 5);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  cairo_set_line_width(cr, 3);
  for (int i = 0; i < 5; ++i) {
    SetColor(cr, colours[i % 4]);
    double x = p.dice.Range(0, L), y = 0;
    cairo_move_to(cr, x, y);
    while (y < A) {
      y += 20;
      // The streamer swings 14 right at y = 20, 14 back at y = 40, and so on until it has passed
      // the bottom edge.
      x += (static_cast<int>(y / 20) % 2 ? 14 : -14);
      cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
  }
}

void PaintStarfield(cairo_t* cr, PatternPaint& p) {
  for (int i = 0; i < 180; ++i) {
    SetColor(cr, Rgba{p.ink.r, p.ink.g, p.ink.b, p.dice.Range(0.3, 1.0)});
    cairo_arc(cr, p.dice.Range(0, L), p.dice.Range(0, A), p.dice.Range(0.6, 1.8), 0, 2 * M_PI);
    cairo_fill(cr);
  }
  // A crescent moon: the disc minus a shifted disc.
  cairo_save(cr);
  // Under the even-odd rule the overlap of the two discs counts twice and stays empty. The shifted
  // disc also sticks out beyond the first, where it would count once and be filled; the clip to
  // the first disc cuts that part away.
  cairo_arc(cr, L * 0.86, A * 0.26, 26, 0, 2 * M_PI);
  cairo_clip(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_arc(cr, L * 0.86, A * 0.26, 26, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, L * 0.86 + 12, A * 0.26 - 6, 24, 0, 2 * M_PI);
  SetColor(cr, Hex(0xFFF4C8));
  cairo_fill(cr);
  cairo_restore(cr);
}

void PaintNeonGrid(cairo_t* cr, PatternPaint&) {
  cairo_set_line_width(cr, 2);
  const double horizon = A * 0.42;
  // The lines are 8 apart at the horizon and 60 apart at the bottom, which makes the floor seem to
  // recede.
  for (int i = -20; i <= 20; ++i) {
    cairo_move_to(cr, L / 2 + i * 8, horizon);
    cairo_line_to(cr, L / 2 + i * 60, A);
  }
  // Each distance from the horizon is 1.45 times the last, so the cross lines crowd together far
  // away and spread out close by.
  for (double t = 0.02; t < 1; t *= 1.45) {
    cairo_move_to(cr, 0, horizon + (A - horizon) * t);
    cairo_line_to(cr, L, horizon + (A - horizon) * t);
  }
  cairo_stroke(cr);
  SetColor(cr, Hex(0xFFB000));
  // With y downwards, the angles from pi to 2 pi give the upper half of the disc, so the sun
  // stands on the horizon.
  cairo_arc(cr, L / 2, horizon, 60, M_PI, 2 * M_PI);
  cairo_fill(cr);
}

void PaintRetroCurves(cairo_t* cr, PatternPaint&) {
  const Rgba colours[] = {Hex(0xE8731A), Hex(0xC2410C), Hex(0x8A3B12), Hex(0xF2B138)};
  for (int i = 0; i < 4; ++i) {
    SetColor(cr, colours[i]);
    cairo_set_line_width(cr, 14);
    // Neighbouring curves are 16 apart and 14 wide, which leaves a gap of 2 where they run level.
    // Both ends lie 10 units outside the panel, so the line ends stay out of sight.
    cairo_move_to(cr, -10, A * 0.2 + i * 16);
    cairo_curve_to(cr, L * 0.3, A * 0.2 + i * 16, L * 0.45, A * 0.9 + i * 16, L + 10,
                   A * 0.8 + i * 16);
    cairo_stroke(cr);
  }
}

void PaintGoldFoil(cairo_t* cr, PatternPaint& p) {
  // Brushed metal: stretched noise modulating the gold, painted pixel by pixel.
  const int w = 225, h = 125;
  Image foil = Procedural(w, h, [&](double x, double y) {
    // Dividing x by 40 but y by 6 stretches the noise along the bar into brush marks.
    const double n = Fractal(x / 40.0, y / 6.0, p.seed, 4);
    const double sheen = 0.5 + 0.5 * std::sin(x / 22.0 + n * 3);
    // Negative noise is cut to zero, so ink is mixed in only where the noise is positive, and by
    // half its value.
    return Blend(Blend(p.dark, p.light, sheen), p.ink, std::fmax(0, n) * 0.5);
  });
  cairo_surface_t* surface = SurfaceFromImage(foil);
  cairo_save(cr);
  // The foil is made at half the design size, so this enlarges it by 2 along both axes.
  cairo_scale(cr, L / w, A / h);
  cairo_set_source_surface(cr, surface, 0, 0);
  // Filter and extend belong to the source just set, so they must follow it. Padding repeats the
  // border pixels; otherwise the smoothing would blend the edges with transparency.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

// In the order of Pattern.
constexpr void (*kPainters[])(cairo_t*, PatternPaint&) = {
    PaintStripes, PaintPinstripes, PaintDots, PaintTriangles, PaintWaves, PaintChevrons,
    PaintBubbles, PaintRays, PaintCherries, PaintRings, PaintHoneycomb, PaintFlames, PaintChecks,
    PaintZigzag, PaintLeaves, PaintSalt, PaintBands, PaintHazard, PaintStars, PaintSnowflakes,
    PaintSunWaves, PaintConfetti, PaintStarfield, PaintNeonGrid, PaintRetroCurves, PaintGoldFoil,
};
// Catches a painter missing or left over when Pattern changes, provided GoldFoil stays its last
// value. It checks only the count, so the order has to be kept by hand.
static_assert(std::size(kPainters) == static_cast<size_t>(Pattern::GoldFoil) + 1);

}  // namespace

void PaintPattern(cairo_t* cr, Pattern pattern, const Rgba& light, const Rgba& dark, const Rgba& ink,
                  unsigned seed) {
  // The values are matched to the fields by position, so they must follow the order in
  // PatternPaint.
  PatternPaint paint{light, dark, ink, seed, Dice(seed)};
  cairo_save(cr);
  Background(cr, light, dark);
  // Has to come after Background, which leaves its gradient as the source; painters that set no
  // colour rely on finding the ink here.
  SetColor(cr, ink);
  // The enum value is used directly as the index, so pattern must be one of the named values.
  kPainters[static_cast<size_t>(pattern)](cr, paint);
  cairo_restore(cr);
}

}  // namespace art
