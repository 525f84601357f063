#include "platform/d3dx9/picture_guard.h"

namespace {

// Pictures have a handful of tables; a file with more markers than this is refused.
constexpr int kMostTableMarkers = 64;

// Reads as the decoder does: past the end every byte is 0.
struct Reader {
  const uint8_t* bytes;
  size_t size;
  size_t at;
  int Byte() { return at < size ? bytes[at++] : (at++, 0); }
};

// One DHT segment read from just after its marker, table by table as the decoder reads
// it. The decoder stops at a bad table class or number, so this does too.
bool SegmentSafe(const uint8_t* bytes, size_t size, size_t start) {
  Reader r{bytes, size, start};
  const int high = r.Byte();
  long left = ((high << 8) | r.Byte()) - 2;
  while (left > 0) {
    const int q = r.Byte();
    if ((q >> 4) > 1 || (q & 15) > 3) return true;
    int codes = 0;
    for (int i = 0; i < 16; ++i) codes += r.Byte();
    if (codes > 256) return false;
    if (r.at >= size) return true;  // only zeros follow: no more codes can be claimed
    r.at += static_cast<size_t>(codes);
    left -= 17 + codes;
  }
  return true;
}

}  // namespace

bool QvJpegHuffmanTablesSafe(const uint8_t* bytes, size_t size) {
  // The decoder takes a marker wherever 0xFF is followed by the marker's byte (after fill
  // bytes of 0xFF), inside its segments or after a scan, so every such pair is looked at.
  int markers = 0;
  for (size_t i = 0; i + 1 < size; ++i) {
    if (bytes[i] != 0xFF || bytes[i + 1] != 0xC4) continue;
    if (++markers > kMostTableMarkers) return false;
    if (!SegmentSafe(bytes, size, i + 2)) return false;
  }
  return true;
}

bool QvPngChunksInside(const uint8_t* bytes, size_t size) {
  // Chunks follow the 8-byte signature: length (big-endian), type, data, CRC. The decoder
  // reads them in order up to the end chunk and ignores what follows it.
  size_t at = 8;
  while (at + 8 <= size) {
    const uint32_t length = static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
                            static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    const bool end = bytes[at + 4] == 'I' && bytes[at + 5] == 'E' && bytes[at + 6] == 'N' && bytes[at + 7] == 'D';
    if (length > size - (at + 8)) return false;
    if (end) return true;
    at += 8 + static_cast<size_t>(length) + 4;
  }
  return true;  // cut short between chunks: the decoder fails on its own without allocating
}
