/*
 * Keeps two neighbouring input frames and a phase between them, and blends the pair for each
 * output frame. Read advances the phase by the rate ratio and pulls input in chunks through
 * NextInputFrame; Prime loads the first pair for both the constructor and Rewind.
 */
#include "platform/audio/resampler.h"

namespace qv::audio {

namespace {
constexpr std::size_t kChunkFrames = 1024;
}

Resampler::Resampler(std::unique_ptr<SoundSource> inner, int fromRate)
    : inner_(std::move(inner)),
      step_(static_cast<double>(fromRate) / kOutputRate),
      buffer_(kChunkFrames * 2) {
  Prime();
}

bool Resampler::NextInputFrame(float frame[2]) {
  if (bufferPosition_ == bufferFrames_) {
    bufferFrames_ = inner_->Read(buffer_.data(), kChunkFrames);
    bufferPosition_ = 0;
    if (bufferFrames_ == 0) return false;
  }
  frame[0] = buffer_[2 * bufferPosition_];
  frame[1] = buffer_[2 * bufferPosition_ + 1];
  ++bufferPosition_;
  return true;
}

void Resampler::Prime() {
  phase_ = 0.0;
  bufferFrames_ = bufferPosition_ = 0;
  draining_ = false;
  ended_ = !NextInputFrame(previous_);
  // A one-frame input is paired with itself, so it is still heard.
  if (!ended_ && !NextInputFrame(next_)) {
    next_[0] = previous_[0];
    next_[1] = previous_[1];
    draining_ = true;
  }
}

std::size_t Resampler::Read(float* out, std::size_t frames) {
  std::size_t done = 0;
  while (done < frames && !ended_) {
    while (phase_ >= 1.0) {
      if (draining_) {
        ended_ = true;
        return done;
      }
      previous_[0] = next_[0];
      previous_[1] = next_[1];
      // After the last input frame the output holds it for its own length, then ends.
      if (!NextInputFrame(next_)) {
        next_[0] = previous_[0];
        next_[1] = previous_[1];
        draining_ = true;
      }
      // Keeps the fraction: 1.25 becomes 0.25 into the next pair.
      phase_ -= 1.0;
    }
    const float t = static_cast<float>(phase_);
    out[2 * done] = previous_[0] + (next_[0] - previous_[0]) * t;
    out[2 * done + 1] = previous_[1] + (next_[1] - previous_[1]) * t;
    ++done;
    phase_ += step_;
  }
  return done;
}

void Resampler::Rewind() {
  inner_->Rewind();
  Prime();
}

}  // namespace qv::audio
