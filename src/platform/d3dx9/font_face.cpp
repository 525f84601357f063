/*
 * Rasterises characters 32..126 of a font file with FreeType and packs them into one 8-bit
 * coverage atlas. Glyphs are first rendered into separate bitmaps while their places are assigned,
 * because the atlas height is known only after the last one; a second pass copies them in.
 */
#include "platform/d3dx9/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool QvBuildGlyphAtlas(const std::string& file, int height, QvGlyphAtlas* atlas) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face face = nullptr;
  bool ok = FT_New_Face(library, file.c_str(), 0, &face) == 0;
  if (ok) {
    FT_Size_RequestRec request{};
    request.type = height > 0 ? FT_SIZE_REQUEST_TYPE_CELL : FT_SIZE_REQUEST_TYPE_NOMINAL;
    // FreeType sizes are 26.6 fixed point, so 16 pixels become 1024.
    request.height = static_cast<FT_Long>(std::max(1, std::abs(height))) << 6;
    ok = FT_Request_Size(face, &request) == 0;
  }
  if (ok) {
    // Lay the glyphs out in rows of a 256-pixel-wide atlas, one pixel apart.
    const int atlasWidth = 256;
    std::vector<std::vector<uint8_t>> bitmaps(95);
    int x = 1, y = 1, rowHeight = 0;
    for (int c = 32; c <= 126; ++c) {
      QvGlyph& g = atlas->glyphs[c - 32];
      // A character that fails to load is skipped and keeps the glyph entry it had, without
      // failing the whole atlas.
      if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) continue;
      const FT_Bitmap& bm = face->glyph->bitmap;
      g.width = static_cast<int>(bm.width);
      g.height = static_cast<int>(bm.rows);
      g.left = face->glyph->bitmap_left;
      g.top = face->glyph->bitmap_top;
      // Rounds to the nearest pixel: 486 (about 7.6) gives 8.
      g.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
      // With the margin on both sides, 254 is the widest bitmap a row can hold; wider ones lose
      // their right edge.
      if (g.width > atlasWidth - 2) g.width = atlasWidth - 2;
      if (x + g.width + 1 > atlasWidth) {
        x = 1;
        y += rowHeight + 1;
        rowHeight = 0;
      }
      g.atlasX = x;
      g.atlasY = y;
      // Copied out because the next FT_Load_Char reuses the glyph slot.
      auto& pixels = bitmaps[static_cast<size_t>(c - 32)];
      pixels.resize(static_cast<size_t>(g.width) * g.height);
      for (int row = 0; row < g.height; ++row)
        std::memcpy(&pixels[static_cast<size_t>(row) * g.width], bm.buffer + row * bm.pitch,
                    static_cast<size_t>(g.width));
      x += g.width + 1;
      rowHeight = std::max(rowHeight, g.height);
    }
    // Height grows to a power of two: y 60 with rowHeight 15 needs 76 and gets 128.
    int atlasHeight = 1;
    while (atlasHeight < y + rowHeight + 1) atlasHeight <<= 1;
    atlas->width = atlasWidth;
    atlas->height = atlasHeight;
    atlas->coverage.assign(static_cast<size_t>(atlasWidth) * atlasHeight, 0);
    for (int c = 0; c < 95; ++c) {
      const QvGlyph& g = atlas->glyphs[c];
      for (int row = 0; row < g.height; ++row)
        std::memcpy(&atlas->coverage[static_cast<size_t>(g.atlasY + row) * atlasWidth + g.atlasX],
                    &bitmaps[static_cast<size_t>(c)][static_cast<size_t>(row) * g.width], static_cast<size_t>(g.width));
    }
    atlas->ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    atlas->lineHeight = static_cast<int>((face->size->metrics.height + 63) >> 6);
  }
  // The face goes before the library, since FT_Done_FreeType would destroy it too.
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return ok;
}
