/*
 * Resizes a buffer and turns a failed allocation into a readable error: 1920000 bytes, an 800x600
 * frame, reads "1.8 MiB (1920000 bytes)".
 */
#include "capture/frame_memory.h"

#include <cstdio>
#include <new>
#include <stdexcept>

void SizeFrameBuffer(std::vector<uint8_t>& pixels, size_t bytes, const std::string& what) {
  try {
    pixels.resize(bytes);
  } catch (const std::bad_alloc&) {
    char size[64];
    std::snprintf(size, sizeof size, "%.1f MiB (%zu bytes)", static_cast<double>(bytes) / (1u << 20), bytes);
    throw std::runtime_error("out of memory: " + std::string(size) + " asked for " + what);
  }
}
