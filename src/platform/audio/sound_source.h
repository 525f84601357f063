// Something the mixer can pull sound from: interleaved stereo float frames at the output rate.
#pragma once

#include <cstddef>

namespace qv::audio {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;

class SoundSource {
 public:
  virtual ~SoundSource() = default;
  // Fills up to `frames` stereo frames; fewer only when a non-looping source has ended.
  // Called on the audio thread.
  virtual std::size_t Read(float* interleaved, std::size_t frames) = 0;
  // Back to the first frame.
  virtual void Rewind() = 0;
};

}  // namespace qv::audio
