/*
 * Copies bytes or text into a reference-counted block, so the caller's own data may go once the
 * create call returns.
 */
#include "platform/d3dx9/d3dx_buffer.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/d3d9/ref_counted.h"

namespace {

class Buffer final : public QvRefCounted<ID3DXBuffer> {
 public:
  Buffer(const void* data, size_t size) : bytes_(size) {
    // Skipped for an empty block, where data may be null and memcpy must not be given a null
    // pointer.
    if (size != 0) std::memcpy(bytes_.data(), data, size);
  }
  void* GetBufferPointer() override { return bytes_.data(); }
  DWORD GetBufferSize() override { return static_cast<DWORD>(bytes_.size()); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace

ID3DXBuffer* QvCreateBuffer(const void* data, size_t size) { return new Buffer(data, size); }

ID3DXBuffer* QvCreateTextBuffer(std::string_view text) {
  std::string zeroEnded(text);
  // The extra byte copies the terminating zero, so "abc" gives a buffer of 4 bytes.
  return new Buffer(zeroEnded.c_str(), zeroEnded.size() + 1);
}
