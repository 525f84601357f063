// Frame buffers of the capture: sized at once, and a size the system will not give is said
// as running out of memory, with how much and for what, instead of a bare std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Resizes pixels to bytes; throws std::runtime_error("out of memory: ... asked for <what>").
void SizeFrameBuffer(std::vector<uint8_t>& pixels, size_t bytes, const std::string& what);
