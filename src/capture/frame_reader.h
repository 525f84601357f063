// Reads the finished back buffer into memory after a frame has been presented (the
// device keeps its contents). Overlapped, a read only starts and is collected a frame or
// more later, so that the next frame renders meanwhile; synchronous, it is complete at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d9/async_readback.h"
#include "platform/d3d9/device.h"

enum class ReadbackMode { Overlapped, Synchronous };

class FrameReader {
 public:
  // Overlapped reading keeps up to `copies` reads on their way (at least 1). Throws
  // std::runtime_error when the device cannot give copy surfaces of this size.
  FrameReader(IDirect3DDevice9* device, int width, int height, ReadbackMode mode, int copies = 1);
  ~FrameReader();
  FrameReader(const FrameReader&) = delete;
  FrameReader& operator=(const FrameReader&) = delete;

  // Starts reading the back buffer as it is now. Throws on a device failure, and when
  // every copy is still waiting to be collected.
  void Start();
  // Reads started and not collected yet.
  size_t Pending() const { return pending_; }
  // True when the next Start needs a Collect first (synchronous: after every Start).
  bool Full() const { return pending_ == copies_.size(); }
  // The oldest read as width x height pixels of B,G,R,A bytes, rows top to bottom.
  // Throws on a device failure or when nothing is pending.
  void Collect(std::vector<uint8_t>& pixels);

 private:
  IDirect3DDevice9* device_;
  int width_;
  int height_;
  IQvAsyncReadback* async_ = nullptr;  // null: every read is synchronous
  std::vector<IDirect3DSurface9*> copies_;
  size_t next_ = 0;     // the copy the next Start fills
  size_t pending_ = 0;  // reads in the copies before next_
};
