#include "png_writer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <zlib.h>

namespace art {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<uint32_t>(crc));
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Filters one row with each of the five PNG filters and keeps the one with the smallest
// sum of absolute values (the usual heuristic; it decides nothing but the file size).
void FilterRow(const uint8_t* row, const uint8_t* above, size_t length, int bpp,
               std::vector<uint8_t>& out) {
  std::vector<uint8_t> best, trial(length);
  long bestScore = -1;
  for (int filter = 0; filter < 5; ++filter) {
    long score = 0;
    for (size_t i = 0; i < length; ++i) {
      const int a = i >= static_cast<size_t>(bpp) ? row[i - bpp] : 0;
      const int b = above ? above[i] : 0;
      const int c = (above && i >= static_cast<size_t>(bpp)) ? above[i - bpp] : 0;
      int predictor = 0;
      switch (filter) {
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) / 2; break;
        case 4: predictor = Paeth(a, b, c); break;
        default: break;
      }
      const uint8_t v = static_cast<uint8_t>(row[i] - predictor);
      trial[i] = v;
      score += v < 128 ? v : 256 - v;
    }
    if (bestScore < 0 || score < bestScore) {
      bestScore = score;
      best.assign(1, static_cast<uint8_t>(filter));
      best.insert(best.end(), trial.begin(), trial.end());
    }
  }
  out.insert(out.end(), best.begin(), best.end());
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
  for (int y = 0; y < image.height; ++y)
    FilterRow(&rows[y * rowLength], y > 0 ? &rows[(y - 1) * rowLength] : nullptr, rowLength, bpp,
              filtered);

  uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
  std::vector<uint8_t> packed(packedSize);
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
  if (std::fclose(file) != 0 || !written) {
    std::remove(temp.c_str());
    throw std::runtime_error("cannot write " + temp);
  }
  std::filesystem::rename(temp, path);
}

}  // namespace art
