// Finding a font file (fontconfig on Linux, font folders on Windows) and rasterising printable ASCII with FreeType
// into one glyph atlas (white, coverage in alpha).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct QvGlyph {
  int atlasX = 0, atlasY = 0;    // top-left of the bitmap in the atlas
  int width = 0, height = 0;     // bitmap size (0 for blanks)
  int left = 0, top = 0;         // bitmap offset from the pen: right, and up from the baseline
  int advance = 0;               // pen movement in pixels
};

struct QvGlyphAtlas {
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;  // width * height bytes
  QvGlyph glyphs[95];             // characters 32..126
  int ascent = 0;                 // baseline below the top of a line
  int lineHeight = 0;
};

// The file of the face named `family`, or of the default sans face when there is no such
// face; empty when fontconfig finds nothing at all.
std::string QvFindFontFile(const std::string& family);

// Rasterises at a cell height of `height` pixels (a negative height is the character
// height instead, as Windows fonts count them). False when the file cannot be read.
bool QvBuildGlyphAtlas(const std::string& file, int height, QvGlyphAtlas* atlas);
