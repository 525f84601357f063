// Encodes interleaved stereo float samples as an Ogg Vorbis file in memory. The same samples
// always give the same bytes: the stream serial number and the comments are fixed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace compose {

struct VorbisSettings {
  int rate = 44100;
  float quality = 0.5f;  // libvorbis VBR quality, -0.1 .. 1.0 (0.5 is "quality 5")
  std::string title;
};

// `interleaved` holds frames of two channels. Empty result when the encoder refuses the settings.
std::vector<std::uint8_t> EncodeVorbis(const std::vector<float>& interleaved, const VorbisSettings& settings);

}  // namespace compose
