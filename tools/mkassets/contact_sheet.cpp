/*
 * Lays pictures out in a grid of eight columns and returns the sheet as one image. The sheet's
 * size is worked out from the item count first, then each picture is shrunk to its cell, centred
 * over a checkerboard and captioned with its name and pixel size.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "canvas.h"
#include "lettering.h"

namespace art {

namespace {

constexpr int kColumns = 8;
constexpr int kCell = 176;    // thumbnail box
constexpr int kLabel = 34;    // name and size under it
constexpr int kGap = 12;
constexpr int kHeader = 56;

// The clip trims the squares at the right and bottom edges: at w = 20 the third one spans 16 to 24
// and is cut at 20.
void Checkerboard(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  for (int j = 0; j * 8 < h; ++j)
    for (int i = 0; i * 8 < w; ++i) {
      cairo_set_source_rgb(cr, (i + j) % 2 ? 0.42 : 0.55, (i + j) % 2 ? 0.42 : 0.55,
                           (i + j) % 2 ? 0.45 : 0.58);
      cairo_rectangle(cr, x + i * 8, y + j * 8, 8, 8);
      cairo_fill(cr);
    }
  cairo_restore(cr);
}

}  // namespace

Image MakeContactSheet(const std::vector<SheetItem>& items) {
  // Rounds up, so 45 items give 6 rows. An empty list gives none, leaving a sheet with just the
  // title.
  const int rows = (static_cast<int>(items.size()) + kColumns - 1) / kColumns;
  const int width = kGap + kColumns * (kCell + kGap);
  const int height = kHeader + rows * (kCell + kLabel + kGap) + kGap;
  Canvas canvas(width, height);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgb(cr, 0.13, 0.13, 0.15);
  cairo_paint(cr);

  Font title;
  title.size = 24;
  DrawText(cr, title, Rgba{1, 1, 1, 1}, "Quorvendalix \xE2\x80\x94 every picture of the archive",
           kGap, kHeader / 2.0, 0, 0.5);

  Font label;
  label.size = 12;
  Font size = label;
  size.bold = false;
  size.size = 10;
  for (size_t i = 0; i < items.size(); ++i) {
    // The image pointer is followed unchecked, so it must not be null and must stay valid during
    // the call.
    const Image& image = *items[i].image;
    const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
    const double cx = kGap + col * (kCell + kGap);
    const double cy = kHeader + row * (kCell + kLabel + kGap);
    // The 1.0 stops small pictures from being enlarged. A 512 x 256 picture is scaled by 0.34375
    // to 176 x 88 and moved down 44 to sit in the middle.
    const double scale =
        std::min({1.0, double(kCell) / image.width, double(kCell) / image.height});
    const double w = image.width * scale, h = image.height * scale;
    const double x = cx + (kCell - w) / 2, y = cy + (kCell - h) / 2;
    Checkerboard(cr, x, y, w, h);
    cairo_surface_t* surface = SurfaceFromImage(image);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, surface, 0, 0);
    // The filter belongs to the current source pattern, so it can only be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
    DrawText(cr, label, Rgba{1, 0.85, 0.4, 1}, items[i].name, cx + kCell / 2.0, cy + kCell + 11,
             0.5, 0.5);
    DrawText(cr, size, Rgba{0.75, 0.75, 0.8, 1},
             std::to_string(image.width) + " \xC3\x97 " + std::to_string(image.height),
             cx + kCell / 2.0, cy + kCell + 26, 0.5, 0.5);
  }
  return canvas.ToImage();
}

}  // namespace art
