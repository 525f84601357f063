#include "engine/png_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/png_rows.h"
#include "platform/files/utf8_files.h"

// The picture is filtered and compressed a row at a time and written as it goes, so saving
// a frame holds two rows and the compressor's state, not whole copies of the picture.
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kChunkBytes = 64 * 1024;  // compressed data per IDAT chunk
// zlib's level 4: an 800x600 scene frame saves in half the time of the default level 6 and
// of the writer this replaced, at a quarter smaller files than that writer's.
constexpr int kCompressionLevel = 4;

void PutBigEndian(uint8_t* to, uint32_t value) {
  to[0] = static_cast<uint8_t>(value >> 24);
  to[1] = static_cast<uint8_t>(value >> 16);
  to[2] = static_cast<uint8_t>(value >> 8);
  to[3] = static_cast<uint8_t>(value);
}

// One open file; the first failed write is kept and reported once at the end.
class PngOutput {
 public:
  explicit PngOutput(const std::string& path) : path_(path), file_(QvOpenFile(path, "wb")) {
    if (file_ == nullptr) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  }
  ~PngOutput() {
    if (file_ != nullptr) std::fclose(file_);
    if (!finished_) std::remove(path_.c_str());  // no half picture is left behind
  }
  PngOutput(const PngOutput&) = delete;
  PngOutput& operator=(const PngOutput&) = delete;

  void Bytes(const void* data, size_t size) {
    if (error_ == 0 && std::fwrite(data, 1, size, file_) != size) error_ = errno != 0 ? errno : EIO;
  }
  void Chunk(const char type[4], const uint8_t* data, size_t size) {
    uint8_t head[8];
    PutBigEndian(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0L, head + 4, 4);
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4];
    PutBigEndian(tail, static_cast<uint32_t>(crc));
    Bytes(head, sizeof head);
    if (size > 0) Bytes(data, size);
    Bytes(tail, sizeof tail);
  }
  void Close() {
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (error_ == 0 && closed != 0) error_ = errno != 0 ? errno : EIO;
    if (error_ != 0) throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(error_));
    finished_ = true;
  }

 private:
  std::string path_;
  FILE* file_;
  int error_ = 0;
  bool finished_ = false;
};

}  // namespace

void WritePngFile(const std::string& path, int width, int height, std::span<const uint8_t> bgra) {
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (width <= 0 || height <= 0 || bgra.size() != pixels * 4)
    throw std::runtime_error("cannot write " + path + ": the frame has the wrong size");

  z_stream z{};
  if (deflateInit(&z, kCompressionLevel) != Z_OK) throw std::runtime_error("cannot encode " + path);
  struct EndDeflate {
    z_stream* z;
    ~EndDeflate() { deflateEnd(z); }
  } endDeflate{&z};

  PngOutput out(path);
  out.Bytes(kSignature, sizeof kSignature);
  uint8_t header[13];
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header + 4, static_cast<uint32_t>(height));
  header[8] = 8;   // bits per sample
  header[9] = 2;   // RGB
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filters
  header[12] = 0;  // not interlaced
  out.Chunk("IHDR", header, sizeof header);

  const size_t rowBytes = static_cast<size_t>(width) * 3;
  std::vector<uint8_t> row(rowBytes), above(rowBytes), filtered;
  filtered.reserve(rowBytes + 1);
  std::vector<uint8_t> compressed(kChunkBytes);
  z.next_out = compressed.data();
  z.avail_out = static_cast<uInt>(compressed.size());
  const auto drain = [&](int flush) {
    for (;;) {
      const int result = deflate(&z, flush);
      if (result == Z_STREAM_ERROR) throw std::runtime_error("cannot encode " + path);
      if (z.avail_out == 0 || (flush == Z_FINISH && result == Z_STREAM_END)) {
        const size_t size = compressed.size() - z.avail_out;
        if (size > 0) out.Chunk("IDAT", compressed.data(), size);
        z.next_out = compressed.data();
        z.avail_out = static_cast<uInt>(compressed.size());
      }
      if (flush == Z_FINISH ? result == Z_STREAM_END : z.avail_in == 0) return;
    }
  };
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = bgra.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    for (int x = 0; x < width; ++x) {
      row[3 * x + 0] = from[4 * x + 2];
      row[3 * x + 1] = from[4 * x + 1];
      row[3 * x + 2] = from[4 * x + 0];
    }
    filtered.clear();
    AppendFilteredPngRow(row.data(), y > 0 ? above.data() : nullptr, rowBytes, 3, filtered);
    z.next_in = const_cast<Bytef*>(filtered.data());
    z.avail_in = static_cast<uInt>(filtered.size());
    drain(Z_NO_FLUSH);
    row.swap(above);
  }
  z.next_in = nullptr;
  z.avail_in = 0;
  drain(Z_FINISH);
  out.Chunk("IEND", nullptr, 0);
  out.Close();
}
