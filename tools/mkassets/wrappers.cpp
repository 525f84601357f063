// The 26 wrapper fronts of the bar streams: one brand, 26 flavours and editions, each with
// its own colours, pattern, lettering and layout so that they tell apart at a glance.
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "brand.h"
#include "canvas.h"
#include "lettering.h"
#include "panel.h"
#include "pictures.h"
#include "wrapper_patterns.h"

namespace art {

namespace {

// Selects the branch of Design_ that places the text. The switch there has no default, so a new
// value without its own case would still get pattern, badge and crimps, but no wordmark, name or
// tagline.
enum class Layout { Plain, Band, Seal, Ribbon };
enum class Face { Sans, SansOblique, Condensed, Serif, SerifItalic, Mono };

// One row of kDesigns. The rows are filled by position, and light, dark, ink and then accent,
// letter, outline are plain integers side by side, so two swapped colours still compile and only
// show in the picture. The flavour must be a non-empty ASCII string, because the Seal layout cuts
// out its first byte as a monogram.
struct Design {
  const char* flavour;
  const char* tagline;
  uint32_t light, dark, ink;
  double inkAlpha;
  uint32_t accent, letter, outline;
  Pattern pattern;
  Layout layout;
  Face face;
  // Must never be null, since Design_ reads its first character to decide whether to draw it.
  const char* badge;  // empty: none
};

// clang-format off
constexpr std::array<Design, 26> kDesigns = {{
  {"CLASSIC", "milk chocolate \xC2\xB7 caramel \xC2\xB7 nougat", 0xD62A40, 0x6E0618, 0x5A0010, 0.35, 0xF6C445, 0xFFF3DA, 0x6E0618, Pattern::Stripes, Layout::Band, Face::SansOblique, ""},
  {"DARK", "70% cocoa, bitter and bold", 0x3A1E0E, 0x0E0604, 0xC9A24A, 0.55, 0xC9A24A, 0xF0DCA8, 0x000000, Pattern::Pinstripes, Layout::Plain, Face::Serif, "70%"},
  {"MILK", "extra creamy", 0x8ED8F8, 0x2F8FD0, 0xFFFFFF, 0.45, 0xFFFFFF, 0x0B3D91, 0xFFFFFF, Pattern::Dots, Layout::Plain, Face::Sans, ""},
  {"HAZELNUT", "whole roasted hazelnuts", 0xD49A5C, 0x7A4A22, 0xF6DDB8, 0.5, 0x5A3214, 0xFFF3DA, 0x4A2410, Pattern::Triangles, Layout::Band, Face::Condensed, ""},
  {"CARAMEL", "soft and golden", 0xE0A040, 0x9A5A10, 0xFFE0A0, 0.55, 0x6A3006, 0xFFF8E8, 0x6A3006, Pattern::Waves, Layout::Seal, Face::SerifItalic, ""},
  {"MINT", "cool peppermint cream", 0x9AF0D0, 0x1E9E78, 0xFFFFFF, 0.5, 0x0D5C45, 0xFFFFFF, 0x0D5C45, Pattern::Chevrons, Layout::Plain, Face::Sans, "fresh!"},
  {"COCONUT", "tropical coconut flakes", 0xFFFFFF, 0xE0DACB, 0x9A7A56, 0.5, 0x2E8B57, 0xFFFFFF, 0x1B5E3A, Pattern::Bubbles, Layout::Band, Face::SansOblique, ""},
  {"ORANGE", "zesty orange filling", 0xFFA030, 0xFF5E00, 0xFFD070, 0.6, 0xFFFFFF, 0xFFFFFF, 0xB33A00, Pattern::Rays, Layout::Plain, Face::SansOblique, ""},
  {"CHERRY", "with real cherry jelly", 0xFBC8D6, 0xE0557A, 0xC4103A, 1.0, 0x7A0A2A, 0xFFFFFF, 0x8A0A30, Pattern::Cherries, Layout::Seal, Face::SerifItalic, ""},
  {"ESPRESSO", "double shot of coffee", 0x7B5236, 0x2B170C, 0xA07050, 0.45, 0xE8C9A0, 0xF5E6C8, 0x2A160A, Pattern::Rings, Layout::Plain, Face::Mono, ""},
  {"HONEY", "wildflower honey nougat", 0xFFDC50, 0xE89A00, 0xA86A00, 0.55, 0x8A5200, 0xFFFFFF, 0x6A3E00, Pattern::Honeycomb, Layout::Band, Face::Sans, ""},
  {"CHILI", "dark chocolate with a kick", 0x501010, 0x100202, 0xE83010, 1.0, 0xFFD000, 0xFFD000, 0x6A0000, Pattern::Flames, Layout::Plain, Face::Condensed, "HOT!"},
  {"BANANA", "banana split cream", 0xFFEA70, 0xF5C800, 0x2A5CC8, 0.35, 0x1E3F8A, 0x1E3F8A, 0xFFFFFF, Pattern::Checks, Layout::Plain, Face::Sans, ""},
  {"LEMON", "sharp lemon curd", 0xF0F870, 0xB8D400, 0x00897B, 0.6, 0x006A60, 0xFFFFFF, 0x006A60, Pattern::Zigzag, Layout::Ribbon, Face::Condensed, ""},
  {"MAPLE", "maple syrup and pecans", 0x9A2424, 0x4A0A0A, 0xE8702A, 0.8, 0xF2B138, 0xF2B138, 0x300404, Pattern::Leaves, Layout::Seal, Face::Serif, ""},
  {"SALTED", "sea salt caramel", 0x6C8CAA, 0x2C4660, 0xFFFFFF, 0.7, 0xD9A441, 0xFFFFFF, 0x1E3347, Pattern::Salt, Layout::Band, Face::Condensed, ""},
  {"TRIPLE", "three layers of chocolate", 0x7A3CA8, 0x3E1460, 0xB070E0, 0.5, 0xF5D142, 0xF5D142, 0x2A0A45, Pattern::Bands, Layout::Plain, Face::Sans, "3x"},
  {"MEGA", "the big one", 0x2A2A2A, 0x0A0A0A, 0xF5D000, 1.0, 0xF5D000, 0xFFFFFF, 0x000000, Pattern::Hazard, Layout::Plain, Face::SansOblique, "XL"},
  {"MINI", "little bites", 0xFAD0E4, 0xC8A4F0, 0xFFFFFF, 0.8, 0x9B4DCA, 0x9B4DCA, 0xFFFFFF, Pattern::Stars, Layout::Plain, Face::Sans, ""},
  {"WINTER", "edition \xC2\xB7 cinnamon and spice", 0xEAF6FF, 0x7FB2E5, 0xFFFFFF, 0.9, 0x1C4E8A, 0x1C4E8A, 0xFFFFFF, Pattern::Snowflakes, Layout::Band, Face::Serif, "limited"},
  {"SUMMER", "edition \xC2\xB7 passion fruit", 0x40D8C8, 0x0E8F86, 0xFF6B5A, 1.0, 0xFF6B5A, 0xFFFFFF, 0x0B5E58, Pattern::SunWaves, Layout::Seal, Face::SansOblique, "limited"},
  {"PARTY", "edition \xC2\xB7 popping candy", 0xF03A9A, 0x7A0A50, 0x19D3F5, 1.0, 0x19D3F5, 0xFFFFFF, 0x3A0630, Pattern::Confetti, Layout::Ribbon, Face::Sans, "2009"},
  {"NIGHT", "dark chocolate and vanilla", 0x1A2050, 0x04051A, 0xFFFFFF, 1.0, 0x9FB8FF, 0xDDE6FF, 0x2A3A8A, Pattern::Starfield, Layout::Plain, Face::SerifItalic, ""},
  {"NEON", "sour cherry and cola", 0x8A1AA0, 0x1A0030, 0xFF2BD6, 0.9, 0x24F0FF, 0x24F0FF, 0x50005A, Pattern::NeonGrid, Layout::Plain, Face::Mono, ""},
  {"RETRO", "the recipe of 1971", 0xF6E8C0, 0xE0BC78, 0x8A3B12, 1.0, 0x8A3B12, 0x8A3B12, 0xF6E8C0, Pattern::RetroCurves, Layout::Band, Face::Serif, ""},
  {"GOLD", "anniversary edition", 0xFFE9A0, 0xB8860B, 0xFFF6D0, 0.8, 0x3A2A00, 0x2A1C00, 0xFFF0B0, Pattern::GoldFoil, Layout::Seal, Face::Serif, "25"},
}};
// clang-format on

constexpr double L = kPanelLength;
// The layouts place much of their text at fractions of L and A, but radii, text boxes and the
// whole Seal column are absolute panel units. Changing the panel size therefore moves things
// without rescaling them.
constexpr double A = kPanelAcross;

// Each case changes only what differs from the default Font, so Sans is that default at size 160.
// Tagline replaces the size with its own.
Font FaceFont(Face face) {
  Font font;
  font.size = 160;
  switch (face) {
    case Face::Sans: break;
    case Face::SansOblique: font.italic = true; break;
    case Face::Condensed: font.condensed = true; font.spacing = 4; break;
    case Face::Serif: font.family = "DejaVu Serif"; break;
    case Face::SerifItalic: font.family = "DejaVu Serif"; font.italic = true; break;
    case Face::Mono: font.family = "DejaVu Sans Mono"; break;
  }
  return font;
}

// Draws around a moved and tilted origin (0.2 radians, about 11 degrees). The save and restore
// keep that transform away from the crimps, which are drawn afterwards.
void Badge(cairo_t* cr, const Design& d, double cx, double cy, double r) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, -0.2);
  Star(cr, 0, 0, r, r * 0.82, 16);
  SetColor(cr, Hex(d.outline));
  cairo_fill(cr);
  // The colours are chosen in a chain: the face against the rim, then the text against the face.
  // The face must be settled before the text colour can be picked.
  const Rgba face = MostContrasting(Hex(d.outline), {Hex(d.accent), Hex(d.letter), Hex(d.light)});
  // The second star is nine tenths of the first, so a rim in the outline colour stays visible:
  // with r = 40 the radii are 40 and 36.
  Star(cr, 0, 0, r * 0.9, r * 0.74, 16);
  SetColor(cr, face);
  cairo_fill(cr);
  Lettering style;
  style.font = FaceFont(Face::Sans);
  // Black and white join the candidates so that there is a usable text colour even when both
  // design colours lie close to the face.
  style.fill = MostContrasting(face, {Hex(d.outline), Hex(d.letter), Rgba{0, 0, 0, 1}, Rgba{1, 1, 1, 1}});
  DrawLettering(cr, style, d.badge, 0, 0, r * 1.25, r * 0.8);
  cairo_restore(cr);
}

// Returned by value, so the layouts can switch off the shadow or outline on their own copy without
// touching other text of the same design.
Lettering FlavourStyle(const Design& d) {
  Lettering style;
  style.font = FaceFont(d.face);
  style.fill = Hex(d.letter);
  style.outline = Hex(d.outline);
  style.outlineWidth = 6;
  style.shadow = Rgba{0, 0, 0, 0.35};
  style.shadowX = 4;
  style.shadowY = 5;
  return style;
}

// The small line under the name: the lettering colour with a thin outline, or the outline
// colour alone when the lettering would vanish into the background.
void Tagline(cairo_t* cr, const Design& d, double cx, double cy, double maxWidth) {
  const Rgba colour = MostContrasting(Hex(d.light), {Hex(d.letter), Hex(d.outline)});
  // Picked after the text colour because it has to stand out from it. One of the first two
  // candidates is the text colour itself, which has no contrast with itself, so the real choice is
  // between the other one and the dark background colour.
  const Rgba edge = MostContrasting(colour, {Hex(d.outline), Hex(d.letter), Hex(d.dark)});
  Lettering style;
  style.outline = edge;
  style.outlineWidth = 2.2;
  // Only Mono designs keep their own face here. Serif, oblique and condensed designs all get the
  // plain Sans for the small line.
  style.font = FaceFont(d.face == Face::Mono ? Face::Mono : Face::Sans);
  style.font.bold = true;
  style.font.spacing = 0;
  style.font.size = 17;
  style.fill = colour;
  DrawLettering(cr, style, d.tagline, cx, cy, maxWidth, 20);
}

// Paints from back to front: pattern, layout, badge, crimps. Each step covers what lies below it,
// so the order of the calls decides what stays visible. The seed only reaches the pattern.
void Design_(cairo_t* cr, const Design& d, unsigned seed) {
  PaintPattern(cr, d.pattern, Hex(d.light), Hex(d.dark), Hex(d.ink, d.inkAlpha), seed);
  const Rgba accent = Hex(d.accent), letter = Hex(d.letter), outline = Hex(d.outline);
  const Rgba shadow{0, 0, 0, 0.3};
  switch (d.layout) {
    case Layout::Plain:
      DrawWordmark(cr, L * 0.5, A * 0.19, 250, 44, letter, outline, shadow);
      DrawLettering(cr, FlavourStyle(d), d.flavour, L * 0.5, A * 0.53, 400, 104);
      Tagline(cr, d, L * 0.5, A * 0.85, 330);
      break;
    case Layout::Band: {
      // The outline bar runs from 0.36 to 0.72 of A and the accent bar from 0.38 to 0.70, which
      // leaves an edge of 0.02 A above and below. Both are centred on 0.54, where the name is
      // drawn, so the three must move together.
      cairo_rectangle(cr, 0, A * 0.36, L, A * 0.36);
      SetColor(cr, outline);
      cairo_fill(cr);
      cairo_rectangle(cr, 0, A * 0.38, L, A * 0.32);
      SetColor(cr, accent);
      cairo_fill(cr);
      DrawWordmark(cr, L * 0.5, A * 0.18, 260, 46, letter, outline, shadow);
      Lettering style = FlavourStyle(d);
      style.shadow.a = 0;
      DrawLettering(cr, style, d.flavour, L * 0.5, A * 0.54, 390, 68);
      Tagline(cr, d, L * 0.5, A * 0.86, 330);
      break;
    }
    case Layout::Seal: {
      // The disc covers x from 20 to 196. The name is centred on 325 in a box 225 wide, so it
      // starts at about 212 and clears the disc by some 16 units. A larger radius needs the text
      // column moved or narrowed.
      const double cx = 108, cy = A * 0.52, r = 88;
      cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
      SetColor(cr, outline);
      cairo_fill(cr);
      // cairo_fill has cleared the path, so this arc starts fresh. With a path still open,
      // cairo_arc would first draw a line from the old end point.
      cairo_arc(cr, cx, cy, r - 6, 0, 2 * M_PI);
      SetColor(cr, accent);
      cairo_fill(cr);
      cairo_set_line_width(cr, 2);
      cairo_arc(cr, cx, cy, r - 14, 0, 2 * M_PI);
      SetColor(cr, letter);
      cairo_stroke(cr);
      // The monogram is a flat letter without outline or shadow, coloured to stand out from the
      // accent disc. For CARAMEL it is "C". Its box is 96.8 units square, with corners about 68
      // from the centre, inside the ring drawn at radius 74.
      Lettering mono = FlavourStyle(d);
      mono.outline.a = 0;
      mono.shadow.a = 0;
      mono.fill = MostContrasting(accent, {letter, outline});
      DrawLettering(cr, mono, std::string(1, d.flavour[0]), cx, cy, r * 1.1, r * 1.1);
      DrawWordmark(cr, 325, A * 0.2, 220, 42, letter, outline, shadow);
      DrawLettering(cr, FlavourStyle(d), d.flavour, 325, A * 0.52, 225, 80);
      Tagline(cr, d, 325, A * 0.82, 220);
      break;
    }
    case Layout::Ribbon: {
      cairo_save(cr);
      cairo_translate(cr, L * 0.5, A * 0.55);
      cairo_rotate(cr, -0.14);
      // The panel is only L long, but the ribbon reaches L to either side of its middle, so its
      // ends stay outside the panel even when tilted. Heights of 88 and 76 leave an edge of 6 on
      // both sides.
      cairo_rectangle(cr, -L, -44, 2 * L, 88);
      SetColor(cr, outline);
      cairo_fill(cr);
      cairo_rectangle(cr, -L, -38, 2 * L, 76);
      SetColor(cr, accent);
      cairo_fill(cr);
      Lettering style = FlavourStyle(d);
      style.shadow.a = 0;
      DrawLettering(cr, style, d.flavour, 0, 0, 380, 64);
      cairo_restore(cr);
      // Drawn after the restore, so wordmark and tagline stay level. The tilt raises the right end
      // of the ribbon, which frees the upper left for the one and the lower right for the other.
      DrawWordmark(cr, L * 0.36, A * 0.16, 240, 42, letter, outline, shadow);
      Tagline(cr, d, L * 0.6, A * 0.9, 300);
      break;
    }
  }
  // The badge sits on a corner that the layout leaves free.
  if (d.badge[0]) {
    // In a Seal the text column fills the right side, so the badge goes to the upper right of the
    // disc instead. Elsewhere, a radius of 40 around L - 52 ends at L - 12, just where the crimp
    // begins.
    if (d.layout == Layout::Seal) Badge(cr, d, 178, 50, 36);
    else Badge(cr, d, L - 52, 50, 40);
  }
  // Comes last so that the crimps cover the ends of bands and ribbons, which run the full length
  // of the panel.
  DrawCrimp(cr, 0, 0, 12, A, Hex(d.dark));
  DrawCrimp(cr, L - 12, 0, 12, A, Hex(d.dark));
}

}  // namespace

// The number is the position in kDesigns counted from 1: 1 is CLASSIC and 26 is GOLD. Inserting a
// row anywhere but at the end renumbers the designs after it.
Image MakeWrapper(int number) {
  if (number < 1 || number > static_cast<int>(kDesigns.size()))
    throw std::out_of_range("wrapper designs are numbered 1..26");
  const Design& d = kDesigns[number - 1];
  // The seed is fixed per design, 1001 to 1026, so a wrapper gets the same seed on every run and
  // no two designs share one.
  return DrawPanel(256, 512, L, A, [&](cairo_t* cr) { Design_(cr, d, 1000u + number); });
}

}  // namespace art
