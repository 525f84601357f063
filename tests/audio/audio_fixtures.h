// Shared pieces of the sound tests: short Ogg files made on the spot, decoding, a tiny
// tracker module, and a capture of what SDL's disk driver plays.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/sound_source.h"

namespace audiotest {

// Interleaved stereo frames.
using Frames = std::vector<float>;

// `seconds` of a chord that differs between the sides and starts away from zero, so the start
// of playback can be found in a capture and swapped sides would show.
Frames TestSignal(double seconds, int rate = 44100);

std::vector<std::uint8_t> EncodeOgg(const Frames& frames, int rate = 44100);
// What libvorbisfile decodes from the bytes, as interleaved stereo.
Frames DecodeOgg(const std::vector<std::uint8_t>& bytes);

// A ProTracker module with one looped square-wave sample played on its first row.
std::vector<std::uint8_t> TinyModule();

// Reads `frames` frames from a decoder in pieces of awkward sizes, as the audio thread might
// ask for them.
Frames ReadInPieces(qv::audio::SoundSource& source, std::size_t frames);

std::filesystem::path ScratchDir();
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Points SDL at its disk driver writing float frames to a file of its own, about ten times
// faster than real time, and reads back what was written.
class DiskCapture {
 public:
  explicit DiskCapture(const std::string& name);
  // Frames the output has written so far (silence included).
  std::size_t FramesWritten() const;
  // Waits (at most 30 s) until at least `frames` frames have been written.
  bool WaitForFrames(std::size_t frames) const;
  // Everything written so far (call after the output was closed).
  Frames Read() const;

 private:
  std::filesystem::path path_;
};

// Index of the first frame with a non-zero sample, or frames.size() / 2 when all are silent.
std::size_t FirstSound(const Frames& frames);

}  // namespace audiotest
