#include "platform/picture/picture_guard.h"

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

bool QvJpegScanTablesDefined(const uint8_t* bytes, size_t size) {
  // The decoder does not clear its tables, so a scan naming a table no segment defined
  // decodes with whatever the heap held (and reads outside the table). Walks the markers
  // in order as a well-formed file has them; where the decoder itself would stop on a bad
  // segment, so does this walk (the file is then refused by the decoder).
  bool huffman[2][4] = {};  // [DC, AC][table]
  bool quant[4] = {};
  int frameId[4] = {-1, -1, -1, -1}, frameQuant[4] = {};
  int frameComponents = 0;
  bool progressive = false;
  size_t at = 0;
  while (at < size) {
    if (bytes[at++] != 0xFF) continue;  // the decoder skips stray bytes between segments
    while (at < size && bytes[at] == 0xFF) ++at;
    if (at >= size) return true;
    const int marker = bytes[at++];
    if (marker == 0xD9) return true;
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0x00 || at + 2 > size) return true;  // the decoder stops here
    const size_t length = static_cast<size_t>(bytes[at]) << 8 | bytes[at + 1];
    if (length < 2) return true;
    const size_t end = at + length;
    Reader r{bytes, size, at + 2};
    if (marker == 0xC4) {
      while (r.at < end) {
        const int q = r.Byte();
        if ((q >> 4) > 1 || (q & 15) > 3) return true;
        size_t codes = 0;
        for (int i = 0; i < 16; ++i) codes += static_cast<size_t>(r.Byte());
        huffman[q >> 4][q & 15] = true;
        r.at += codes;
      }
    } else if (marker == 0xDB) {
      while (r.at < end) {
        const int q = r.Byte();
        if ((q >> 4) > 1 || (q & 15) > 3) return true;
        quant[q & 15] = true;
        r.at += (q >> 4) ? 128 : 64;
      }
    } else if (marker >= 0xC0 && marker <= 0xC2) {
      progressive = marker == 0xC2;
      r.at += 5;  // precision, height, width
      frameComponents = r.Byte();
      if (frameComponents != 1 && frameComponents != 3 && frameComponents != 4) return true;
      for (int c = 0; c < frameComponents; ++c) {
        frameId[c] = r.Byte();
        r.Byte();  // sampling factors
        frameQuant[c] = r.Byte();
        if (frameQuant[c] > 3) return true;
      }
    } else if (marker == 0xDA) {
      const int count = r.Byte();
      if (count < 1 || count > 4) return true;
      int ids[4] = {}, tables[4] = {};
      for (int c = 0; c < count; ++c) {
        ids[c] = r.Byte();
        tables[c] = r.Byte();
      }
      const int first = r.Byte();
      r.Byte();  // last coefficient
      const int refine = r.Byte() >> 4;
      for (int c = 0; c < count; ++c) {
        int f = 0;
        while (f < frameComponents && frameId[f] != ids[c]) ++f;
        if (f == frameComponents || (tables[c] >> 4) > 3 || (tables[c] & 15) > 3) return true;
        // Progressive scans use the DC table only in a first DC pass and the AC table only
        // in AC passes; other scans use both.
        const bool needDc = !progressive || (first == 0 && refine == 0);
        const bool needAc = !progressive || first != 0;
        if (!quant[frameQuant[f]] || (needDc && !huffman[0][tables[c] >> 4]) ||
            (needAc && !huffman[1][tables[c] & 15]))
          return false;
      }
      // Coded data follows up to the next marker other than a restart; 0xFF 0x00 is a
      // coded 0xFF byte.
      at = end;
      while (at + 1 < size && !(bytes[at] == 0xFF && bytes[at + 1] != 0x00 &&
                                 !(bytes[at + 1] >= 0xD0 && bytes[at + 1] <= 0xD7)))
        ++at;
      continue;
    }
    at = end;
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
