/*
 * Copies the device's back buffer through a ring of system-memory surfaces, which Start fills and
 * Collect empties in the same order. next_ and pending_ hold the ring's state, and both methods
 * throw std::logic_error when called out of turn. With the asynchronous interface the device
 * delivers the pixels itself; without it, Collect locks the surface and copies its rows.
 */
#include "capture/frame_reader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "capture/frame_memory.h"

FrameReader::FrameReader(IDirect3DDevice9* device, int width, int height, ReadbackMode mode, int copies)
    : device_(device), width_(width), height_(height) {
  if (device_ == nullptr) throw std::runtime_error("there is no render device to read frames from");
  // A device without the asynchronous read-back reads at once: one copy is enough.
  if (mode == ReadbackMode::Overlapped) async_ = dynamic_cast<IQvAsyncReadback*>(device_);
  // At least one copy, since the ring's index arithmetic divides by copies_.size().
  const int count = async_ == nullptr ? 1 : std::max(copies, 1);
  for (int i = 0; i < count; ++i) {
    IDirect3DSurface9* copy = nullptr;
    if (FAILED(device_->CreateOffscreenPlainSurface(static_cast<UINT>(width), static_cast<UINT>(height),
                                                    D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr)) ||
        copy == nullptr) {
      // A constructor that throws gets no destructor call, so the surfaces made so far are
      // released here.
      for (IDirect3DSurface9* made : copies_) made->Release();
      throw std::runtime_error("the render device cannot give a " + std::to_string(width) + "x" +
                               std::to_string(height) + " surface to read frames into");
    }
    copies_.push_back(copy);
  }
}

FrameReader::~FrameReader() {
  for (IDirect3DSurface9* copy : copies_) copy->Release();
}

void FrameReader::Start() {
  if (Full()) throw std::logic_error("FrameReader: every copy is still to be collected");
  IDirect3DSurface9* back = nullptr;
  if (FAILED(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) || back == nullptr)
    throw std::runtime_error("the render device has no back buffer to read");
  D3DSURFACE_DESC desc{};
  back->GetDesc(&desc);
  IDirect3DSurface9* copy = copies_[next_];
  // Preset to a failure, so that a back buffer of another size than the copies ends in the error
  // below.
  HRESULT copied = D3DERR_INVALIDCALL;
  if (desc.Width == static_cast<UINT>(width_) && desc.Height == static_cast<UINT>(height_))
    copied = async_ != nullptr ? async_->GetRenderTargetDataAsync(back, copy) : device_->GetRenderTargetData(back, copy);
  // Gives back the reference GetBackBuffer added, before the throw below could leak it.
  back->Release();
  if (FAILED(copied))
    throw std::runtime_error("cannot read the frame back from the render device (back buffer " +
                             std::to_string(desc.Width) + "x" + std::to_string(desc.Height) + ", asked for " +
                             std::to_string(width_) + "x" + std::to_string(height_) + ")");
  // Reached only when the read succeeded: a failed one leaves the ring as it was.
  next_ = (next_ + 1) % copies_.size();
  ++pending_;
}

void FrameReader::Collect(std::vector<uint8_t>& pixels) {
  if (pending_ == 0) throw std::logic_error("FrameReader: nothing to collect");
  // Adding the size first keeps the unsigned subtraction from wrapping: with 3 copies, next_ 1 and
  // pending_ 2, (1 + 3 - 2) % 3 picks copy 2, the oldest.
  IDirect3DSurface9* copy = copies_[(next_ + copies_.size() - pending_) % copies_.size()];
  // Counted off before the steps that can fail, so a read whose collection throws is dropped.
  --pending_;
  const size_t row = static_cast<size_t>(width_) * 4;
  if (pixels.size() != row * static_cast<size_t>(height_))
    SizeFrameBuffer(pixels, row * static_cast<size_t>(height_),
                    "a " + std::to_string(width_) + "x" + std::to_string(height_) + " frame read from the device");
  if (async_ != nullptr) {
    // Straight from the device's read into the frame's buffer: the copy surface's own
    // memory is never filled (a frame less held per copy).
    if (FAILED(async_->CollectRenderTargetData(copy, pixels.data(), static_cast<INT>(row))))
      throw std::runtime_error("cannot collect the frame read from the render device");
    return;
  }
  D3DLOCKED_RECT locked{};
  if (FAILED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)) || locked.pBits == nullptr)
    throw std::runtime_error("cannot lock the copy of the frame");
  // Pitch may exceed the row's width * 4 bytes, so the padding is left out row by row.
  for (int y = 0; y < height_; ++y)
    std::memcpy(pixels.data() + row * static_cast<size_t>(y),
                static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(locked.Pitch) * static_cast<size_t>(y),
                row);
  copy->UnlockRect();
}
