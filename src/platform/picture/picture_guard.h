// Checks of picture files for what the system's stb_image (2.27) does not check itself,
// run before the decoder sees the file:
// - a JPEG Huffman table (DHT) that claims more than 256 codes makes it write past its
//   tables;
// - a JPEG scan that names a Huffman or quantisation table no segment before it defined
//   makes it decode with uncleared memory, and index outside its tables with it;
// - a JPEG whose DC values leave the int range makes its sums overflow;
// - a PNG chunk that claims more bytes than the file holds makes it allocate that much
//   (up to 2 GB) before it finds the bytes missing.
#pragma once

#include <cstddef>
#include <cstdint>

// False when the bytes hold a Huffman table of more than 256 codes, or more table markers
// than any real picture has (which would make this check itself slow).
bool QvJpegHuffmanTablesSafe(const uint8_t* bytes, size_t size);

// False when a scan, in the order a well-formed file is read, names a Huffman table or a
// quantisation table that no segment before it defined.
bool QvJpegScanTablesDefined(const uint8_t* bytes, size_t size);

// False when a baseline scan, or a progressive scan's first DC pass, carries a DC value
// that, summed from the block differences or multiplied by its quantisation step, leaves
// the int range the decoder computes it in (stb_image 2.27 does not check). Walks every
// coded block, so it is called once the picture's size has passed its limits.
bool QvJpegDcInRange(const uint8_t* bytes, size_t size);

// bytes start with the PNG signature. False when a chunk before the end chunk runs past
// the end of the file.
bool QvPngChunksInside(const uint8_t* bytes, size_t size);
