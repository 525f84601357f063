// Whole files read into memory, so that decoding on the audio thread never waits for the disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::audio {

// False when the file cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);

}  // namespace qv::audio
