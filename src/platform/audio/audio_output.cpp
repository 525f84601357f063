/*
 * Mixes the playing channels into one SDL device. SDL's audio thread enters through Callback,
 * which passes the buffer to Mix; there each playing source is read into a scratch buffer and
 * added to the output. AddChannel, Play, IsPlaying and FreeChannel run on the caller's side and
 * hold the device lock while they touch the channel list. Mix takes no lock itself, because SDL
 * already holds the device lock around the callback.
 */
#include "platform/audio/audio_output.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace qv::audio {
namespace {

constexpr Uint16 kDeviceBufferFrames = 1024;

// Holds the audio thread off while the channel list changes.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = kOutputRate;
  want.format = AUDIO_F32SYS;
  want.channels = kOutputChannels;
  want.samples = kDeviceBufferFrames;
  want.callback = &AudioOutput::Callback;
  // The callback's user pointer is filled in below, before the device is unpaused.
  SDL_AudioSpec have{};
  // The object must exist before the device, since its address becomes the callback's user
  // pointer. Device id 0 stands for no device yet, and the destructor skips closing it.
  auto output = std::unique_ptr<AudioOutput>(new AudioOutput(0, kDeviceBufferFrames));
  want.userdata = output.get();
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    if (error) *error = SDL_GetError();
    output.reset();  // quits the subsystem
    return nullptr;
  }
  output->device_ = device;
  output->scratch_.resize(static_cast<std::size_t>(have.samples) * kOutputChannels);
  return output;
}

AudioOutput::AudioOutput(SDL_AudioDeviceID device, std::size_t bufferFrames)
    : device_(device), scratch_(bufferFrames * kOutputChannels) {}

// The device closes first, so the callback can no longer reach the channels when they are
// destroyed.
AudioOutput::~AudioOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for the audio thread to end
  channels_.clear();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::Start() { SDL_PauseAudioDevice(device_, 0); }
void AudioOutput::Stop() { SDL_PauseAudioDevice(device_, 1); }

std::uint32_t AudioOutput::AddChannel(std::unique_ptr<SoundSource> source) {
  DeviceLock lock(device_);
  const std::uint32_t handle = nextHandle_++;
  channels_.push_back(Channel{handle, std::move(source)});
  return handle;
}

// The caller must hold the device lock. The pointer goes into the vector, so adding or erasing a
// channel can leave it dangling.
AudioOutput::Channel* AudioOutput::Find(std::uint32_t handle) {
  auto it = std::find_if(channels_.begin(), channels_.end(), [&](const Channel& c) { return c.handle == handle; });
  return it == channels_.end() ? nullptr : &*it;
}

bool AudioOutput::Play(std::uint32_t handle, bool restart) {
  DeviceLock lock(device_);
  Channel* channel = Find(handle);
  if (channel == nullptr) return false;
  // Without restart, a paused or still playing channel goes on from where it is.
  if (restart || channel->ended) channel->source->Rewind();
  channel->ended = false;
  channel->playing = true;
  return true;
}

bool AudioOutput::IsPlaying(std::uint32_t handle) {
  DeviceLock lock(device_);
  Channel* channel = Find(handle);
  return channel != nullptr && channel->playing;
}

bool AudioOutput::FreeChannel(std::uint32_t handle) {
  std::unique_ptr<SoundSource> doomed;  // destroyed after the lock is let go
  DeviceLock lock(device_);
  Channel* channel = Find(handle);
  if (channel == nullptr) return false;
  // Moved out first, because erase would otherwise destroy the source while the audio thread is
  // locked out.
  doomed = std::move(channel->source);
  channels_.erase(channels_.begin() + (channel - channels_.data()));
  return true;
}

void AudioOutput::Callback(void* user, Uint8* stream, int bytes) {
  // A stereo float frame takes 8 bytes, so 8192 bytes are 1024 frames.
  const auto frames = static_cast<std::size_t>(bytes) / (sizeof(float) * kOutputChannels);
  static_cast<AudioOutput*>(user)->Mix(reinterpret_cast<float*>(stream), frames);
}

void AudioOutput::Mix(float* out, std::size_t frames) {
  const std::size_t samples = frames * kOutputChannels;
  // Channels are added onto the buffer, so it has to start as silence.
  std::fill(out, out + samples, 0.0f);
  if (scratch_.size() < samples) scratch_.resize(samples);
  for (Channel& channel : channels_) {
    if (!channel.playing) continue;
    const std::size_t got = channel.source->Read(scratch_.data(), frames);
    for (std::size_t i = 0; i < got * kOutputChannels; ++i) out[i] += scratch_[i];
    if (got < frames) {
      channel.playing = false;
      channel.ended = true;
    }
  }
  const float gain = gain_.load();
  // Clamping follows the gain: two samples of 0.8 sum to 1.6, which gain 0.5 brings to 0.8
  // unclipped, while gain 1 clips at 1.0.
  for (std::size_t i = 0; i < samples; ++i) out[i] = std::clamp(out[i] * gain, -1.0f, 1.0f);
}

}  // namespace qv::audio
