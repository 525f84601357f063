// Reads the finished back buffer into memory after a frame has been presented (the
// device keeps its contents).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/d3d9/device.h"

class FrameReader {
 public:
  // Throws std::runtime_error when the device cannot give a copy surface of this size.
  FrameReader(IDirect3DDevice9* device, int width, int height);
  ~FrameReader();
  FrameReader(const FrameReader&) = delete;
  FrameReader& operator=(const FrameReader&) = delete;

  // width x height pixels of B,G,R,A bytes, rows top to bottom, valid until the next Read.
  // Throws on a device failure.
  std::span<const uint8_t> Read();

 private:
  IDirect3DDevice9* device_;
  int width_;
  int height_;
  IDirect3DSurface9* copy_ = nullptr;
  bool locked_ = false;          // the copy stays locked while its rows are handed out
  std::vector<uint8_t> pixels_;  // only when the copy's rows are not packed
};
