#include "capture/frame_reader.h"

#include <cstring>
#include <stdexcept>
#include <string>

FrameReader::FrameReader(IDirect3DDevice9* device, int width, int height)
    : device_(device), width_(width), height_(height) {
  if (device_ == nullptr) throw std::runtime_error("there is no render device to read frames from");
  if (FAILED(device_->CreateOffscreenPlainSurface(static_cast<UINT>(width), static_cast<UINT>(height),
                                                  D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy_, nullptr)) ||
      copy_ == nullptr) {
    throw std::runtime_error("the render device cannot give a " + std::to_string(width) + "x" +
                             std::to_string(height) + " surface to read frames into");
  }
}

FrameReader::~FrameReader() {
  if (copy_ == nullptr) return;
  if (locked_) copy_->UnlockRect();
  copy_->Release();
}

std::span<const uint8_t> FrameReader::Read() {
  if (locked_) {
    copy_->UnlockRect();
    locked_ = false;
  }
  IDirect3DSurface9* back = nullptr;
  if (FAILED(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) || back == nullptr)
    throw std::runtime_error("the render device has no back buffer to read");
  D3DSURFACE_DESC desc{};
  back->GetDesc(&desc);
  const HRESULT copied = (desc.Width == static_cast<UINT>(width_) && desc.Height == static_cast<UINT>(height_))
                             ? device_->GetRenderTargetData(back, copy_)
                             : D3DERR_INVALIDCALL;
  back->Release();
  if (FAILED(copied))
    throw std::runtime_error("cannot read the frame back from the render device (back buffer " +
                             std::to_string(desc.Width) + "x" + std::to_string(desc.Height) + ", asked for " +
                             std::to_string(width_) + "x" + std::to_string(height_) + ")");
  D3DLOCKED_RECT locked{};
  if (FAILED(copy_->LockRect(&locked, nullptr, D3DLOCK_READONLY)) || locked.pBits == nullptr)
    throw std::runtime_error("cannot lock the copy of the frame");
  const size_t row = static_cast<size_t>(width_) * 4;
  const size_t bytes = row * static_cast<size_t>(height_);
  // Packed rows are handed out as they are: no second frame-sized copy is kept.
  if (static_cast<size_t>(locked.Pitch) == row) {
    locked_ = true;
    return {static_cast<const uint8_t*>(locked.pBits), bytes};
  }
  pixels_.resize(bytes);
  for (int y = 0; y < height_; ++y)
    std::memcpy(pixels_.data() + row * static_cast<size_t>(y),
                static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(locked.Pitch) * static_cast<size_t>(y),
                row);
  copy_->UnlockRect();
  return pixels_;
}
