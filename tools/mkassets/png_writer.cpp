/*
 * Turns a picture into PNG bytes in memory and puts finished bytes on disk. EncodePng picks RGB or
 * RGBA, flattens the pixels into rows, filters and deflates them, then wraps the result in chunks
 * through PutChunk. WriteFile knows nothing of PNG: it fills a temporary file beside the target
 * and renames it only once it is complete. Failures in both come out as exceptions.
 */
#include "png_writer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <zlib.h>

#include "engine/png_rows.h"

namespace art {

namespace {

// PNG stores integers high byte first whatever the machine's own order, hence the shifts: 256
// becomes 00 00 01 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length is written, because the CRC covers the type and the data but not the
  // length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> EncodePng(const Image& image) {
  if (image.width <= 0 || image.height <= 0) throw std::runtime_error("empty picture");
  const bool alpha = !image.Opaque();
  const int bpp = alpha ? 4 : 3;
  const size_t rowLength = static_cast<size_t>(image.width) * bpp;

  std::vector<uint8_t> rows(rowLength * image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      for (int c = 0; c < bpp; ++c) rows[y * rowLength + x * bpp + c] = image.At(x, y)[c];

  std::vector<uint8_t> filtered;
  filtered.reserve((rowLength + 1) * image.height);
  // Filtering predicts from the unfiltered bytes of the row above, so the result goes to a second
  // buffer; the first row has no predecessor and passes null.
  for (int y = 0; y < image.height; ++y)
    AppendFilteredPngRow(&rows[y * rowLength], y > 0 ? &rows[(y - 1) * rowLength] : nullptr, rowLength, bpp,
                         filtered);

  uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
  std::vector<uint8_t> packed(packedSize);
  // packedSize goes in as the buffer's capacity and comes back as the real length, which the
  // resize then applies.
  if (compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()),
                6) != Z_OK)
    throw std::runtime_error("deflate failed");
  packed.resize(packedSize);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(image.width));
  PutU32(header, static_cast<uint32_t>(image.height));
  header.push_back(8);                                // bit depth
  header.push_back(static_cast<uint8_t>(alpha ? 6 : 2));  // colour type
  header.push_back(0);                                // deflate
  header.push_back(0);                                // adaptive filtering
  header.push_back(0);                                // no interlace
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temp = path + ".tmp";
  FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + temp);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so that the file is closed even after a short write; it also reports
  // errors that show only when the buffer is flushed.
  if (std::fclose(file) != 0 || !written) {
    std::remove(temp.c_str());
    throw std::runtime_error("cannot write " + temp);
  }
  std::filesystem::rename(temp, path);
}

}  // namespace art
