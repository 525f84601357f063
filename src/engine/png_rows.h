// How a row of a PNG picture is filtered before compression. Both writers of pictures, the
// frames the programs save and the asset tool's pictures, filter the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends the filter byte and the row filtered the one of the five ways whose bytes, read
// as signed, sum smallest in size (the usual rule; it decides only the size of the file).
// above: the row before, or null for the first row; bpp: the bytes of one pixel.
void AppendFilteredPngRow(const uint8_t* row, const uint8_t* above, size_t length, int bpp,
                          std::vector<uint8_t>& out);
