#include "text.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace art {

namespace {

PangoContext* g_context = nullptr;
std::string g_folder;

PangoContext* Context() {
  if (!g_context) throw std::runtime_error("no font folder chosen (UseFontFolder)");
  return g_context;
}

struct LayoutDeleter {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

// The six faces of the DejaVu core set; slanted and narrow lettering is made from these
// by transforming the outlines, so no other font file can change a picture.
constexpr const char* kFontFiles[] = {"DejaVuSans.ttf",     "DejaVuSans-Bold.ttf",
                                      "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                                      "DejaVuSerif.ttf",    "DejaVuSerif-Bold.ttf"};
constexpr double kSlant = 0.21;     // about 12 degrees
constexpr double kCondense = 0.82;  // width factor of narrow lettering

LayoutPtr MakeLayout(const Font& font, const std::string& text) {
  LayoutPtr layout(pango_layout_new(Context()));
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, font.family.c_str());
  pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(desc, font.size * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), desc);
  pango_font_description_free(desc);
  if (font.spacing != 0) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs,
                           pango_attr_letter_spacing_new(static_cast<int>(font.spacing * PANGO_SCALE)));
    pango_layout_set_attributes(layout.get(), attrs);
    pango_attr_list_unref(attrs);
  }
  pango_layout_set_text(layout.get(), text.c_str(), -1);
  return layout;
}

// Adds the layout's outlines with its top-left at (x, y), slanted and narrowed as the font
// asks. A width > 0 wraps the text into lines of that width.
void LayoutPath(cairo_t* cr, const Font& font, const std::string& text, double x, double y,
                double width = 0, double* height = nullptr) {
  LayoutPtr layout = MakeLayout(font, text);
  const double sx = font.condensed ? kCondense : 1.0;
  if (width > 0) {
    pango_layout_set_width(layout.get(), static_cast<int>(width / sx * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  }
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_matrix_t shape;
  cairo_matrix_init(&shape, sx, 0, font.italic ? -kSlant * sx : 0, 1, 0, 0);
  cairo_transform(cr, &shape);
  cairo_move_to(cr, 0, 0);
  pango_cairo_layout_path(cr, layout.get());
  cairo_restore(cr);
  if (height) {
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    *height = logical.height / double(PANGO_SCALE);
  }
}

}  // namespace

void UseFontFolder(const std::string& folder) {
  if (g_context) {
    // One font set per run: pictures drawn with two would depend on the order of calls.
    if (folder != g_folder) throw std::runtime_error("fonts already taken from " + g_folder);
    return;
  }
  // An empty configuration: no system or user rules, only the six named files (added one
  // by one: adding a folder would also make fontconfig look for a cache folder to write to).
  FcConfig* config = FcConfigCreate();
  for (const char* name : kFontFiles) {
    const std::filesystem::path file = std::filesystem::path(folder) / name;
    if (!std::filesystem::is_regular_file(file) ||
        !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()))) {
      FcConfigDestroy(config);
      throw std::runtime_error("no font " + file.string() + " (package fonts-dejavu-core)");
    }
  }
  PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
  FcConfigDestroy(config);  // the font map holds its own reference
  g_context = pango_font_map_create_context(map);
  g_folder = folder;
  g_object_unref(map);  // the context keeps the map alive

  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(g_context, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(g_context, 72.0);
  pango_context_set_round_glyph_positions(g_context, FALSE);
}

Box MeasureInk(const Font& font, const std::string& text) {
  // The outlines' exact extents, taken on a scratch surface.
  static cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  LayoutPath(cr, font, text, 0, 0);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  cairo_destroy(cr);
  return {x1, y1, x2 - x1, y2 - y1};
}

Font Fit(Font font, const std::string& text, double maxWidth, double maxHeight) {
  const Box box = MeasureInk(font, text);
  double scale = 1.0;
  if (box.width > 0) scale = std::min(scale, maxWidth / box.width);
  if (box.height > 0) scale = std::min(scale, maxHeight / box.height);
  font.size *= scale;
  font.spacing *= scale;
  return font;
}

void TextPath(cairo_t* cr, const Font& font, const std::string& text, double x, double y,
              double ax, double ay) {
  const Box ink = MeasureInk(font, text);
  LayoutPath(cr, font, text, x - ink.x - ax * ink.width, y - ink.y - ay * ink.height);
}

double ParagraphPath(cairo_t* cr, const Font& font, const std::string& text, double x, double y,
                     double width) {
  double height = 0;
  LayoutPath(cr, font, text, x, y, width, &height);
  return height;
}

}  // namespace art
