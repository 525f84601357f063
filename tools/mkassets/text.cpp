#include "text.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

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

LayoutPtr MakeLayout(const Font& font, const std::string& text) {
  LayoutPtr layout(pango_layout_new(Context()));
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, font.family.c_str());
  pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
  pango_font_description_set_stretch(desc,
                                     font.condensed ? PANGO_STRETCH_CONDENSED : PANGO_STRETCH_NORMAL);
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

Box InkOf(PangoLayout* layout) {
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  return {ink.x / double(PANGO_SCALE), ink.y / double(PANGO_SCALE), ink.width / double(PANGO_SCALE),
          ink.height / double(PANGO_SCALE)};
}

}  // namespace

void UseFontFolder(const std::string& folder) {
  if (g_context) {
    // One font set per run: pictures drawn with two would depend on the order of calls.
    if (folder != g_folder) throw std::runtime_error("fonts already taken from " + g_folder);
    return;
  }
  // An empty configuration: no system or user rules, only the font files of this folder.
  // Files are added one by one, in name order: adding a folder would make fontconfig look
  // for a cache folder to write to.
  FcConfig* config = FcConfigCreate();
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& item : std::filesystem::directory_iterator(folder, error))
    if (item.is_regular_file() && item.path().extension() == ".ttf") files.push_back(item.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files)
    if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str())))
      throw std::runtime_error("cannot read font " + file.string());
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* found = FcFontList(config, pattern, objects);
  const bool present = found && found->nfont > 0;
  if (found) FcFontSetDestroy(found);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!present) throw std::runtime_error("no DejaVu Sans in " + folder);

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
  return InkOf(MakeLayout(font, text).get());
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
  LayoutPtr layout = MakeLayout(font, text);
  const Box ink = InkOf(layout.get());
  cairo_move_to(cr, x - ink.x - ax * ink.width, y - ink.y - ay * ink.height);
  pango_cairo_layout_path(cr, layout.get());
}

double ParagraphPath(cairo_t* cr, const Font& font, const std::string& text, double x, double y,
                     double width) {
  LayoutPtr layout = MakeLayout(font, text);
  pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  cairo_move_to(cr, x, y);
  pango_cairo_layout_path(cr, layout.get());
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  return logical.height / double(PANGO_SCALE);
}

}  // namespace art
