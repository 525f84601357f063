// Lettering through Pango with a private font set: only the six DejaVu core faces (regular
// and bold Sans, Sans Mono and Serif), no hinting, no system font configuration, so the
// outlines are the same on every machine that has the same font files. Slanted and narrow
// lettering is made by transforming those outlines.
#pragma once

#include <string>

#include <cairo.h>

namespace art {

// Must be called before any text is drawn; throws when the folder lacks one of the six
// faces or when another folder was chosen before.
void UseFontFolder(const std::string& folder);

struct Font {
  std::string family = "DejaVu Sans";
  bool bold = true;
  bool italic = false;     // outlines slanted by about 12 degrees
  bool condensed = false;  // outlines narrowed to 82 %
  double size = 20;     // em size in user units
  double spacing = 0;   // extra space between letters, user units
};

struct Box {
  double x = 0, y = 0, width = 0, height = 0;
};

// Ink box of the text (what the glyphs cover), with the layout's origin at (0, 0).
Box MeasureInk(const Font& font, const std::string& text);

// Largest size (up to font.size) at which the ink box fits into maxWidth x maxHeight.
Font Fit(Font font, const std::string& text, double maxWidth, double maxHeight);

// Adds the glyph outlines to the current path so that the ink box's point (ax, ay)
// (fractions of its width and height: 0.5, 0.5 is the centre) lands on (x, y).
void TextPath(cairo_t* cr, const Font& font, const std::string& text, double x, double y,
              double ax = 0.5, double ay = 0.5);

// Plain-text paragraph wrapped to width, top-left at (x, y); returns its height.
double ParagraphPath(cairo_t* cr, const Font& font, const std::string& text, double x, double y,
                     double width);

}  // namespace art
