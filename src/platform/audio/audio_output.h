// The sound output: one SDL2 device at 44100 Hz stereo that mixes its channels on the
// audio thread, so decoding never runs on the caller's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/sound_source.h"

namespace qv::audio {

class AudioOutput {
 public:
  // Null, with SDL's reason in `error`, when no output device can be opened (no sound card,
  // no sound server). The device starts paused.
  static std::unique_ptr<AudioOutput> Open(std::string* error);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  void Start();
  void Stop();

  // A non-zero handle for the new channel; it stays silent until Play.
  std::uint32_t AddChannel(std::unique_ptr<SoundSource> source);
  // False for an unknown handle. A channel that has ended starts again from its beginning.
  bool Play(std::uint32_t channel, bool restart);
  bool IsPlaying(std::uint32_t channel);
  // False for an unknown handle.
  bool FreeChannel(std::uint32_t channel);

  // Linear output gain, applied after mixing; the result is held within [-1, 1].
  void SetGain(float gain) { gain_.store(gain); }
  float Gain() const { return gain_.load(); }

 private:
  struct Channel {
    std::uint32_t handle;
    std::unique_ptr<SoundSource> source;
    bool playing = false;
    bool ended = false;
  };

  explicit AudioOutput(std::uint32_t device, std::size_t bufferFrames);
  static void Callback(void* user, std::uint8_t* stream, int bytes);
  void Mix(float* out, std::size_t frames);
  Channel* Find(std::uint32_t handle);

  std::uint32_t device_;  // SDL's device id
  std::vector<Channel> channels_;  // changed only under the device lock
  std::vector<float> scratch_;     // audio thread only
  std::atomic<float> gain_{1.0f};
  std::uint32_t nextHandle_ = 1;
};

}  // namespace qv::audio
