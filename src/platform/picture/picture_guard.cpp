#include "platform/picture/picture_guard.h"

#include <climits>
#include <cstdint>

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

// The end of a scan's coded data: the next marker other than a restart (0xFF 0x00 is a
// coded 0xFF byte).
size_t CodedDataEnd(const uint8_t* bytes, size_t size, size_t at) {
  while (at + 1 < size && !(bytes[at] == 0xFF && bytes[at + 1] != 0x00 &&
                             !(bytes[at + 1] >= 0xD0 && bytes[at + 1] <= 0xD7)))
    ++at;
  return at;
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
      at = CodedDataEnd(bytes, size, end);
      continue;
    }
    at = end;
  }
  return true;
}

namespace {

// The entropy-coded bits of a scan as the decoder reads them: a 0xFF byte is followed by a
// stuffed 0x00; at any other marker, and past the end of the file, every further bit is 0.
struct ScanBits {
  const uint8_t* bytes;
  size_t size;
  size_t at;
  bool nomore = false;
  int byte = 0, left = 0;
  int Bit() {
    if (left == 0) {
      byte = 0;
      if (!nomore && at < size) {
        byte = bytes[at++];
        if (byte == 0xFF) {
          size_t c = at;
          while (c < size && bytes[c] == 0xFF) ++c;
          if (c < size && bytes[c] != 0) {
            nomore = true;  // at stays on the marker's last 0xFF, where a restart is looked for
            byte = 0;
            at = c - 1;
          } else {
            at = c + 1;
          }
        }
      }
      left = 8;
    }
    --left;
    return (byte >> left) & 1;
  }
  int Bits(int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) v = v << 1 | Bit();
    return v;
  }
  // The value of n bits as the decoder extends it: a leading 0 makes it negative.
  int Extend(int n) {
    if (n == 0) return 0;
    const int v = Bits(n);
    return v < (1 << (n - 1)) ? v - (1 << n) + 1 : v;
  }
};

struct Huffman {
  bool defined = false;
  int maxCode[18] = {}, valueAt[17] = {}, firstCode[17] = {};
  uint8_t values[256] = {};
  // -1 for a code the table does not have (the decoder stops there).
  int Decode(ScanBits& bits) const {
    int code = 0;
    for (int length = 1; length <= 16; ++length) {
      code = code << 1 | bits.Bit();
      if (code <= maxCode[length]) return values[valueAt[length] + code - firstCode[length]];
    }
    return -1;
  }
};

struct Component {
  int id = -1, h = 1, v = 1, quant = 0;
};

// Walks the coded blocks of a scan for their DC values. False when a value, or its product
// with its quantisation step, leaves the int range the decoder computes them in.
class DcWalk {
 public:
  DcWalk(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  bool Run();

 private:
  bool Scan(size_t start, size_t end);
  bool Block(ScanBits& bits, int c, int dc, int ac);
  const uint8_t* bytes_;
  size_t size_;
  Huffman huffman_[2][4];
  int dcStep_[4] = {};
  Component frame_[4];
  int components_ = 0, width_ = 0, height_ = 0, hMax_ = 1, vMax_ = 1, restart_ = 0;
  bool progressive_ = false;
  int shift_ = 0;  // progressive DC scans: the value is shifted up by the scan's low bit
  int64_t pred_[4] = {};
  bool overflow_ = false;
};

bool DcWalk::Block(ScanBits& bits, int c, int dcTable, int acTable) {
  const int t = huffman_[0][dcTable].Decode(bits);
  if (t < 0 || t > 15) return false;  // the decoder stops at such a code
  pred_[c] += bits.Extend(t);
  const int64_t step = progressive_ ? int64_t{1} << shift_ : dcStep_[frame_[c].quant];
  if (pred_[c] > INT_MAX || pred_[c] < INT_MIN || pred_[c] * step > INT_MAX || pred_[c] * step < INT_MIN) {
    overflow_ = true;
    return false;
  }
  if (progressive_) return true;  // a DC scan holds no AC codes
  for (int k = 1; k < 64;) {
    const int rs = huffman_[1][acTable].Decode(bits);
    if (rs < 0) return false;
    const int r = rs >> 4, size = rs & 15;
    if (size == 0) {
      if (rs != 0xF0) break;
      k += 16;
    } else {
      k += r + 1;
      bits.Bits(size);
    }
  }
  return true;
}

bool DcWalk::Scan(size_t start, size_t end) {
  Reader r{bytes_, size_, start};
  const int count = r.Byte();
  if (count < 1 || count > 4) return true;
  int order[4] = {}, dcTable[4] = {}, acTable[4] = {};
  for (int i = 0; i < count; ++i) {
    const int id = r.Byte(), tables = r.Byte();
    int f = 0;
    while (f < components_ && frame_[f].id != id) ++f;
    if (f == components_) return true;
    order[i] = f;
    dcTable[i] = (tables >> 4) & 3;
    acTable[i] = tables & 3;
    if (!huffman_[0][dcTable[i]].defined || (!progressive_ && !huffman_[1][acTable[i]].defined)) return true;
  }
  const int first = r.Byte();
  r.Byte();
  const int approx = r.Byte();
  // Only scans that carry DC values in full: every baseline scan, a progressive first DC scan.
  if (progressive_ && (first != 0 || (approx >> 4) != 0)) return true;
  shift_ = approx & 15;
  for (int64_t& p : pred_) p = 0;
  ScanBits bits{bytes_, size_, end};
  int64_t todo = restart_ > 0 ? restart_ : INT64_MAX;
  const auto mcuDone = [&]() {
    if (--todo > 0) return true;
    // The next marker must be a restart; the walk then goes on after it as the decoder does.
    size_t at = bits.at;
    while (at + 1 < size_ && !(bytes_[at] == 0xFF && bytes_[at + 1] != 0 && bytes_[at + 1] != 0xFF)) ++at;
    if (at + 1 >= size_ || bytes_[at + 1] < 0xD0 || bytes_[at + 1] > 0xD7) return false;
    bits = ScanBits{bytes_, size_, at + 2};
    for (int64_t& p : pred_) p = 0;
    todo = restart_;
    return true;
  };
  if (count == 1) {
    const Component& c = frame_[order[0]];
    const int64_t w = ((int64_t{width_} * c.h + hMax_ - 1) / hMax_ + 7) / 8;
    const int64_t h = ((int64_t{height_} * c.v + vMax_ - 1) / vMax_ + 7) / 8;
    for (int64_t b = 0; b < w * h; ++b)
      if (!Block(bits, order[0], dcTable[0], acTable[0]) || !mcuDone()) return !overflow_;
  } else {
    const int64_t mcus = ((width_ + 8 * hMax_ - 1) / (8 * hMax_)) * int64_t{(height_ + 8 * vMax_ - 1) / (8 * vMax_)};
    for (int64_t m = 0; m < mcus; ++m) {
      for (int i = 0; i < count; ++i)
        for (int b = 0; b < frame_[order[i]].h * frame_[order[i]].v; ++b)
          if (!Block(bits, order[i], dcTable[i], acTable[i])) return !overflow_;
      if (!mcuDone()) return true;
    }
  }
  return true;
}

bool DcWalk::Run() {
  size_t at = 0;
  while (at < size_) {
    if (bytes_[at++] != 0xFF) continue;
    while (at < size_ && bytes_[at] == 0xFF) ++at;
    if (at >= size_) return true;
    const int marker = bytes_[at++];
    if (marker == 0xD9) return true;
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0x00 || at + 2 > size_) return true;
    const size_t length = static_cast<size_t>(bytes_[at]) << 8 | bytes_[at + 1];
    if (length < 2) return true;
    const size_t end = at + length;
    Reader r{bytes_, size_, at + 2};
    if (marker == 0xC4) {
      while (r.at < end && r.at < size_) {
        const int q = r.Byte();
        if ((q >> 4) > 1 || (q & 15) > 3) return true;
        Huffman& table = huffman_[q >> 4][q & 15];
        int counts[17] = {}, total = 0;
        for (int i = 1; i <= 16; ++i) total += counts[i] = r.Byte();
        if (total > 256) return true;
        for (int i = 0; i < total; ++i) table.values[i] = static_cast<uint8_t>(r.Byte());
        int code = 0, k = 0;
        for (int length = 1; length <= 16; ++length) {
          table.valueAt[length] = k;
          table.firstCode[length] = code;
          code += counts[length];
          k += counts[length];
          if (counts[length] > 0 && code - 1 >= (1 << length)) return true;  // the decoder refuses it
          table.maxCode[length] = counts[length] > 0 ? code - 1 : -1;
          code <<= 1;
        }
        table.defined = true;
      }
    } else if (marker == 0xDB) {
      while (r.at < end && r.at < size_) {
        const int q = r.Byte();
        if ((q >> 4) > 1 || (q & 15) > 3) return true;
        dcStep_[q & 15] = (q >> 4) ? (r.Byte() << 8 | r.Byte()) : r.Byte();
        r.at += (q >> 4) ? 126 : 63;
      }
    } else if (marker == 0xDD) {
      restart_ = r.Byte() << 8 | r.Byte();
    } else if (marker >= 0xC0 && marker <= 0xC2) {
      // The decoder reads one frame header and stops at a second ("unknown marker"): nothing
      // after it is decoded, so nothing after it is walked (its size was never checked).
      if (components_ != 0) return true;
      progressive_ = marker == 0xC2;
      r.Byte();
      height_ = r.Byte() << 8 | r.Byte();
      width_ = r.Byte() << 8 | r.Byte();
      components_ = r.Byte();
      if (components_ < 1 || components_ > 4 || width_ == 0 || height_ == 0) return true;
      hMax_ = vMax_ = 1;
      for (int c = 0; c < components_; ++c) {
        frame_[c].id = r.Byte();
        const int sampling = r.Byte();
        frame_[c].h = sampling >> 4;
        frame_[c].v = sampling & 15;
        frame_[c].quant = r.Byte() & 3;
        if (frame_[c].h < 1 || frame_[c].h > 4 || frame_[c].v < 1 || frame_[c].v > 4) return true;
        if (frame_[c].h > hMax_) hMax_ = frame_[c].h;
        if (frame_[c].v > vMax_) vMax_ = frame_[c].v;
      }
    } else if (marker == 0xDA) {
      if (components_ == 0 || !Scan(at + 2, end)) return components_ == 0;
      at = CodedDataEnd(bytes_, size_, end);
      continue;
    }
    at = end;
  }
  return true;
}

}  // namespace

bool QvJpegDcInRange(const uint8_t* bytes, size_t size) { return DcWalk(bytes, size).Run(); }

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
