// Brings a stereo source at another rate to the output rate by linear interpolation.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/sound_source.h"

namespace qv::audio {

class Resampler : public SoundSource {
 public:
  Resampler(std::unique_ptr<SoundSource> inner, int fromRate);

  std::size_t Read(float* interleaved, std::size_t frames) override;
  void Rewind() override;

 private:
  bool NextInputFrame(float frame[2]);
  void Prime();

  std::unique_ptr<SoundSource> inner_;
  double step_;
  double phase_ = 0.0;
  float previous_[2] = {0, 0};
  float next_[2] = {0, 0};
  std::vector<float> buffer_;
  std::size_t bufferFrames_ = 0;
  std::size_t bufferPosition_ = 0;
  bool draining_ = false;  // the input has ended; its last frame is being held
  bool ended_ = false;
};

}  // namespace qv::audio
