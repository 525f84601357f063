// The brand's own wrapper: front, back with small print and barcode, side and end strips.
#include "brand.h"

#include <cmath>
#include <string>

#include "barcode.h"
#include "canvas.h"
#include "noise.h"
#include "panel.h"
#include "pictures.h"

namespace art {

// The colours are built on the first call and live until the program ends, so callers may keep the
// reference. The initialiser is positional: its five values must follow the field order red,
// deepRed, gold, cream, chocolate.
const BrandColours& Brand() {
  static const BrandColours colours{Hex(0xB3122E), Hex(0x6E0618), Hex(0xF6C445), Hex(0xFFF3DA),
                                    Hex(0x4A2410)};
  return colours;
}

// Outline and shadow are sized from maxHeight, not from the font size, so they stay in proportion
// at each scale. A box 28 high gets an outline of 1.4; below a height of 20 the minimum of 1 takes
// over, so the outline doesn't fade away on small lettering.
Box DrawWordmark(cairo_t* cr, double cx, double cy, double maxWidth, double maxHeight,
                 const Rgba& fill, const Rgba& outline, const Rgba& shadow) {
  Lettering style;
  style.font.size = 200;
  style.font.italic = true;
  style.font.spacing = -4;
  style.fill = fill;
  style.fillBottom = Darker(fill, 0.12);
  style.outline = outline;
  style.outlineWidth = std::max(1.0, maxHeight * 0.05);
  style.shadow = shadow;
  style.shadowX = maxHeight * 0.04;
  style.shadowY = maxHeight * 0.06;
  return DrawLettering(cr, style, kBrandName, cx, cy, maxWidth, maxHeight);
}

// The dark paint fills the clipped area first and the light ridges go on top, each 1.35 high in a
// step of 3. The clip also trims the last ridge: with h = 28 it starts at 27 and would otherwise
// reach 28.35.
void DrawCrimp(cairo_t* cr, double x, double y, double w, double h, const Rgba& base) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  SetColor(cr, Darker(base, 0.25));
  cairo_paint(cr);
  const double step = 3.0;
  for (double yy = y; yy < y + h; yy += step) {
    SetColor(cr, Lighter(base, 0.18));
    cairo_rectangle(cr, x, yy, w, step * 0.45);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// All measures are fractions of the box, so the piece scales freely. The layers are painted back
// to front: shell, caramel, nougat, nuts, highlight.
void DrawBarPiece(cairo_t* cr, double x, double y, double w, double h) {
  const BrandColours& c = Brand();
  cairo_save(cr);
  // Chocolate shell with a wavy top.
  cairo_new_path(cr);
  cairo_move_to(cr, x, y + h * 0.25);
  for (int i = 0; i <= 20; ++i) {
    const double t = i / 20.0;
    // The sine argument runs to 9.4, about one and a half waves, and the edge stays between 14%
    // and 26% of the height. That is above the cut face, which starts at 36%.
    cairo_line_to(cr, x + w * t, y + h * 0.2 + std::sin(t * 9.4) * h * 0.06);
  }
  cairo_line_to(cr, x + w, y + h);
  cairo_line_to(cr, x, y + h);
  cairo_close_path(cr);
  VerticalGradient(cr, y, y + h, Lighter(c.chocolate, 0.25), Darker(c.chocolate, 0.3));
  cairo_fill(cr);
  // The cut face: caramel over nougat.
  const double fx = x + w * 0.06, fw = w * 0.5;
  // Caramel covers 36% to 58% of the height and nougat 58% to 88%, so the layers meet without a
  // gap and the lowest 12% stays chocolate.
  cairo_rectangle(cr, fx, y + h * 0.36, fw, h * 0.22);
  SetColor(cr, Hex(0xD98A1E));
  cairo_fill(cr);
  cairo_rectangle(cr, fx, y + h * 0.58, fw, h * 0.3);
  SetColor(cr, Hex(0xF3E2C0));
  cairo_fill(cr);
  // Nut pieces in the nougat.
  Dice dice(77);
  SetColor(cr, Hex(0xB07A3C));
  for (int i = 0; i < 7; ++i) {
    // With a radius of 0.035 h, the nuts lie between 60.5% and 85.5% of the height, inside the
    // nougat. Filling after each arc empties the path; otherwise a line would join one nut to the
    // next.
    cairo_arc(cr, fx + dice.Range(0.1, 0.9) * fw, y + h * dice.Range(0.64, 0.82), h * 0.035, 0,
              2 * M_PI);
    cairo_fill(cr);
  }
  // Highlight on the shell.
  cairo_set_line_width(cr, h * 0.03);
  SetColor(cr, Rgba{1, 1, 1, 0.35});
  cairo_move_to(cr, x + w * 0.62, y + h * 0.3);
  cairo_line_to(cr, x + w * 0.95, y + h * 0.3);
  cairo_stroke(cr);
  cairo_restore(cr);
}

namespace {

// Later layers cover earlier ones, so the order matters: glow, bands, ribbon, bar piece, wordmark,
// labels and finally the crimps, which hide whatever runs to the panel's ends.
void FrontDesign(cairo_t* cr) {
  const BrandColours& c = Brand();
  const double L = kPanelLength, A = kPanelAcross;
  cairo_pattern_t* glow = cairo_pattern_create_radial(L * 0.45, A * 0.4, 10, L * 0.5, A * 0.5, L * 0.6);
  cairo_pattern_add_color_stop_rgb(glow, 0, 0.86, 0.16, 0.24);
  cairo_pattern_add_color_stop_rgb(glow, 1, c.deepRed.r, c.deepRed.g, c.deepRed.b);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);

  // Bold diagonal bands.
  cairo_save(cr);
  SetColor(cr, Rgba{0.45, 0.0, 0.06, 0.35});
  // Each band is 24 wide in a step of 56 and leans right by 0.6 A from bottom to top. Starting at
  // -A instead of 0 keeps the upper left corner from staying bare.
  for (double x = -A; x < L + A; x += 56) {
    cairo_move_to(cr, x, A);
    cairo_line_to(cr, x + 24, A);
    cairo_line_to(cr, x + 24 + A * 0.6, 0);
    cairo_line_to(cr, x + A * 0.6, 0);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  cairo_restore(cr);

  // A gold ribbon sweeping along the bar, with a cream edge.
  auto ribbon = [&](double offset, double thickness) {
    // The outline runs along the upper edge from left to right and back along the lower edge, so
    // that closing it gives a band. The phases 0.6 and 0.9 differ, which makes the thickness swell
    // and shrink by up to about 0.036 A.
    cairo_new_path(cr);
    for (int i = 0; i <= 60; ++i) {
      const double x = L * i / 60.0;
      cairo_line_to(cr, x, A * 0.66 + offset + std::sin(x / L * 2 * M_PI + 0.6) * A * 0.12);
    }
    for (int i = 60; i >= 0; --i) {
      const double x = L * i / 60.0;
      cairo_line_to(cr, x,
                    A * 0.66 + offset + thickness + std::sin(x / L * 2 * M_PI + 0.9) * A * 0.12);
    }
    cairo_close_path(cr);
  };
  // The cream shape spans offsets -4 to 36 and the gold one 0 to 32, so a cream edge of 4 shows on
  // both sides. Gold must therefore be drawn second.
  ribbon(-4, 40);
  SetColor(cr, c.cream);
  cairo_fill(cr);
  ribbon(0, 32);
  HorizontalGradient(cr, 0, L, Darker(c.gold, 0.1), Lighter(c.gold, 0.2));
  cairo_fill(cr);

  DrawBarPiece(cr, L * 0.7, A * 0.58, L * 0.22, A * 0.28);
  DrawWordmark(cr, L * 0.5, A * 0.36, L * 0.86, A * 0.38, c.cream, c.deepRed, Rgba{0.2, 0.05, 0.02, 0.8});

  // The tagline on a cream label at the bottom left, the weight at the bottom right.
  Font small;
  small.size = 15;
  small.italic = true;
  const std::string tagline = "caramel \xC2\xB7 nougat \xC2\xB7 crunch";
  // The label's width follows the measured text plus 12 of padding at each end, which is why the
  // text starts at 34 = 22 + 12. Its centre line A - 27 is the middle of the label, which spans A
  // - 40 to A - 14.
  const Box ink = MeasureInk(small, tagline);
  RoundedRect(cr, 22, A - 40, ink.width + 24, 26, 13);
  SetColor(cr, c.cream);
  cairo_fill(cr);
  DrawText(cr, small, c.deepRed, tagline, 34, A - 27, 0, 0.5);
  Font weight;
  weight.size = 14;
  DrawText(cr, weight, c.cream, "52 g", L - 24, A - 14, 1, 0.5);

  DrawCrimp(cr, 0, 0, 12, A, c.red);
  DrawCrimp(cr, L - 12, 0, 12, A, c.red);
}

// The height isn't a parameter but follows from the rows: a header of 17 plus eight rows of 15
// makes 137, so the table placed at y = 48 ends at 185. Adding a row needs free space below.
void NutritionTable(cairo_t* cr, double x, double y, double w) {
  const BrandColours& c = Brand();
  const char* rows[][2] = {{"Energy", "2010 kJ / 480 kcal"}, {"Fat", "21 g"},
                           {"  of which saturates", "9.8 g"}, {"Carbohydrate", "64 g"},
                           {"  of which sugars", "52 g"}, {"Fibre", "2.1 g"},
                           {"Protein", "5.6 g"}, {"Salt", "0.42 g"}};
  const double rowHeight = 15;
  SetColor(cr, c.red);
  cairo_rectangle(cr, x, y, w, rowHeight + 2);
  cairo_fill(cr);
  Font head;
  head.size = 10;
  DrawText(cr, head, c.cream, "Nutrition", x + 4, y + 9, 0, 0.5);
  DrawText(cr, head, c.cream, "per 100 g", x + w - 4, y + 9, 1, 0.5);
  Font body;
  body.size = 8.5;
  body.bold = false;
  body.condensed = true;
  double yy = y + rowHeight + 2;
  for (auto& row : rows) {
    // Sub-rows ("of which ...") are indented.
    const std::string label = row[0];
    // Two leading spaces only mark a sub-row. They are cut off and replaced by a fixed indent of
    // 12 instead of 4, which doesn't depend on the width of a space in the font.
    const bool sub = label.starts_with("  ");
    DrawText(cr, body, c.chocolate, sub ? label.substr(2) : label, x + (sub ? 12 : 4),
             yy + rowHeight / 2, 0, 0.5);
    DrawText(cr, body, c.chocolate, row[1], x + w - 4, yy + rowHeight / 2, 1, 0.5);
    // Advancing before the rule is drawn puts the rule on the row's lower edge. After the last row
    // yy is the table's bottom, which the frame below uses for its height.
    yy += rowHeight;
    SetColor(cr, Rgba{c.chocolate.r, c.chocolate.g, c.chocolate.b, 0.5});
    cairo_rectangle(cr, x, yy - 0.5, w, 0.8);
    cairo_fill(cr);
  }
  cairo_set_line_width(cr, 1.5);
  SetColor(cr, c.red);
  cairo_rectangle(cr, x, y, w, yy - y);
  cairo_stroke(cr);
}

// The layout uses fixed columns: ingredients from x = 20, the table from 195 to 325, the white
// barcode field from 338 to 438. Widening one means moving its neighbours.
void BackDesign(cairo_t* cr) {
  const BrandColours& c = Brand();
  const double L = kPanelLength, A = kPanelAcross;
  SetColor(cr, c.cream);
  cairo_paint(cr);
  // Top and bottom bands in the brand colour.
  SetColor(cr, c.red);
  cairo_rectangle(cr, 0, 0, L, 36);
  cairo_rectangle(cr, 0, A - 14, L, 14);
  cairo_fill(cr);
  DrawWordmark(cr, 100, 18, 150, 28, c.cream, c.deepRed, Rgba{0, 0, 0, 0});
  Font head;
  head.size = 12;
  DrawText(cr, head, c.gold, "52 g \xE2\x80\xA2 1 bar", L - 22, 18, 1, 0.5);

  Font label;
  label.size = 10;
  DrawText(cr, label, c.red, "Ingredients:", 20, 50, 0, 0.5);
  Font print;
  print.size = 7.2;
  print.bold = false;
  print.condensed = true;
  // Anything left in the current path would be filled together with the paragraph, so the path is
  // emptied first.
  cairo_new_path(cr);
  ParagraphPath(cr, print,
                "sugar, glucose syrup, cocoa butter, skimmed milk powder, hazelnuts (9%), cocoa mass, "
                "palm fat, whey powder, caramelised sugar, butter, egg white powder, lactose, salt, "
                "emulsifier (lecithin), natural vanilla flavouring. Milk chocolate contains cocoa "
                "solids 30% minimum. May contain traces of peanuts, almonds and other nuts. Store in "
                "a cool, dry place away from sunlight. Best enjoyed at room temperature, slowly, "
                "with music.",
                20, 60, 160);
  SetColor(cr, c.chocolate);
  cairo_fill(cr);
  DrawText(cr, label, c.red, "Best before:", 20, 200, 0, 0.5);
  Font mono;
  mono.family = "DejaVu Sans Mono";
  mono.size = 9;
  DrawText(cr, mono, c.chocolate, "see end seal  L0917", 20, 214, 0, 0.5);

  NutritionTable(cr, 195, 48, 130);

  // Barcode on a white field, and a batch stamp under it.
  SetColor(cr, Rgba{1, 1, 1, 1});
  // The field leaves a margin of 4 at the sides and 6 above and below the 92 x 64 barcode;
  // scanners need light space around the bars. Only twelve digits are passed on, and the check
  // digit that completes them is 7.
  RoundedRect(cr, 338, 52, 100, 76, 4);
  cairo_fill(cr);
  DrawEan13(cr, "590123412345", 342, 58, 92, 64, Rgba{0.05, 0.05, 0.05, 1});
  Font tiny;
  tiny.size = 7.5;
  tiny.bold = false;
  DrawText(cr, tiny, c.chocolate, "Drelvonisk Confectioners", 388, 142, 0.5, 0.5);
  DrawText(cr, tiny, c.chocolate, "16 Lumbrix Street", 388, 153, 0.5, 0.5);
  // A round "recycle me" mark.
  cairo_set_line_width(cr, 2.5);
  SetColor(cr, c.red);
  // The ring leaves a gap of 0.6 radians on its right. The arrowhead sits at angle -0.3, where the
  // arc ends; with three points and an inner radius half the outer one, the star is a plain
  // triangle.
  cairo_arc(cr, 388, 188, 16, 0.3, 2 * M_PI - 0.3);
  cairo_stroke(cr);
  Star(cr, 388 + 16 * std::cos(-0.3), 188 + 16 * std::sin(-0.3), 5, 2.5, 3, 0.4);
  cairo_fill(cr);
  DrawText(cr, tiny, c.red, "wrap", 388, 188, 0.5, 0.5);

  DrawCrimp(cr, 0, 0, 12, A, c.red);
  DrawCrimp(cr, L - 12, 0, 12, A, c.red);
}

void SideDesign(cairo_t* cr) {
  const BrandColours& c = Brand();
  // T must equal the height of 28 that MakeBrandSide passes, since the lower gold line and the
  // text's centre are derived from it.
  const double L = kPanelLength, T = 28;
  SetColor(cr, c.red);
  cairo_paint(cr);
  SetColor(cr, c.gold);
  cairo_rectangle(cr, 0, 3, L, 2.5);
  cairo_rectangle(cr, 0, T - 5.5, L, 2.5);
  cairo_fill(cr);
  Font font;
  font.size = 11;
  font.spacing = 1.5;
  for (int i = 0; i < 3; ++i) {
    // The names are centred at 75, 225 and 375, with stars halfway to the next at 150, 300 and
    // 450.
    const double x = 75 + i * 150;
    DrawText(cr, font, c.cream, "DRELVONISK", x, T / 2, 0.5, 0.5);
    Star(cr, x + 75, T / 2, 4, 1.8, 5);
    SetColor(cr, c.gold);
    cairo_fill(cr);
  }
  DrawCrimp(cr, 0, 0, 12, T, c.red);
  DrawCrimp(cr, L - 12, 0, 12, T, c.red);
}

void TopDesign(cairo_t* cr) {
  const BrandColours& c = Brand();
  const double W = kPanelAcross, T = 28;
  // The crimped seal seen end-on: ridges across the width, shaded like a fold.
  SetColor(cr, Darker(c.red, 0.3));
  cairo_paint(cr);
  // The loop only collects rectangles, 2 wide in a step of 4; the single fill below paints them
  // all in the lighter red.
  for (double x = 2; x < W; x += 4) cairo_rectangle(cr, x, 0, 2, T);
  SetColor(cr, Lighter(c.red, 0.15));
  cairo_fill(cr);
  // The translucent gradient shades both the ridges and the grooves. The gold line comes after it
  // and so keeps its full colour.
  VerticalGradient(cr, 0, T, Rgba{1, 1, 1, 0.25}, Rgba{0, 0, 0, 0.35});
  cairo_paint(cr);
  SetColor(cr, c.gold);
  cairo_rectangle(cr, 0, T / 2 - 1.5, W, 3);
  cairo_fill(cr);
}

}  // namespace

// The first two numbers are the pixel size, powers of two as the catalogue's texture kind demands;
// the next two are the units in which the design draws. Either pair can change alone only if the
// design's own constants still match.
Image MakeBrandFront() { return DrawPanel(256, 512, kPanelLength, kPanelAcross, FrontDesign); }
Image MakeBrandBack() { return DrawPanel(256, 512, kPanelLength, kPanelAcross, BackDesign); }
Image MakeBrandSide() { return DrawPanel(32, 512, kPanelLength, 28, SideDesign); }
Image MakeBrandTop() { return DrawStretched(512, 64, kPanelAcross, 28, TopDesign); }

}  // namespace art
