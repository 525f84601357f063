// Cost of filling one 1024-frame device buffer from a looping Vorbis stream (at the output
// rate and resampled) and from a tracker module.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "platform/audio/module_source.h"
#include "platform/audio/vorbis_source.h"
#include "vorbis_writer.h"

namespace {

constexpr std::size_t kBufferFrames = 1024;

// Makes two seconds of interleaved stereo, hence rate * 2 * 2 floats: even samples carry a 220 Hz
// tone, odd ones 330 Hz, and i / 2 gives both samples of a frame the same time.
std::vector<std::uint8_t> Ogg(int rate) {
  std::vector<float> frames(static_cast<std::size_t>(rate) * 2 * 2);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    frames[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * (220.0 + (i % 2) * 110.0) * (i / 2) / rate));
  }
  return compose::EncodeVorbis(frames, {rate, 0.5f, ""});
}

void DecodeBuffer(benchmark::State& state, int rate) {
  // Encoding and opening happen before the timed loop, so only Read is measured; looping lets the
  // reads go on past the two seconds of sound.
  auto source = qv::audio::OpenVorbisStream(Ogg(rate), true);
  std::vector<float> buffer(kBufferFrames * 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(source->Read(buffer.data(), kBufferFrames));
  }
  state.SetItemsProcessed(state.iterations() * kBufferFrames);
}

void BM_VorbisBuffer(benchmark::State& state) { DecodeBuffer(state, 44100); }
void BM_VorbisBufferResampled(benchmark::State& state) { DecodeBuffer(state, 32000); }

// A four-channel module: eight rows of notes on every channel, a looped saw sample.
std::vector<std::uint8_t> Module() {
  // Title, 31 sample headers, length and restart bytes, order table, tag and one pattern of 64
  // rows x 4 channels x 4 bytes: 2108 bytes before the sample data.
  std::vector<std::uint8_t> mod(20 + 31 * 30 + 2 + 128 + 4 + 1024, 0);
  std::uint8_t* sample = mod.data() + 20;
  sample[23] = 32;
  sample[25] = 64;
  // Lengths count 16-bit words, so 32 here and in the sample length above loops all 64 bytes
  // appended below.
  sample[29] = 32;
  std::uint8_t* song = mod.data() + 20 + 31 * 30;
  song[0] = 1;
  song[1] = 127;
  song[2 + 128] = 'M', song[2 + 129] = '.', song[2 + 130] = 'K', song[2 + 131] = '.';
  std::uint8_t* pattern = song + 2 + 128 + 4;
  const int periods[] = {428, 339, 285, 214};
  for (int row = 0; row < 64; row += 8) {
    for (int channel = 0; channel < 4; ++channel) {
      std::uint8_t* cell = pattern + (row * 4 + channel) * 4;
      // A period is split over two bytes: 428 is 0x1AC, stored as 0x01 and 0xAC.
      cell[0] = static_cast<std::uint8_t>(periods[channel] >> 8);
      cell[1] = static_cast<std::uint8_t>(periods[channel] & 0xFF);
      cell[2] = 0x10;
    }
  }
  for (int i = 0; i < 64; ++i) mod.push_back(static_cast<std::uint8_t>(i * 4 - 128));
  return mod;
}

void BM_ModuleBuffer(benchmark::State& state) {
  auto source = qv::audio::OpenModule(Module(), true);
  std::vector<float> buffer(kBufferFrames * 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(source->Read(buffer.data(), kBufferFrames));
  }
  state.SetItemsProcessed(state.iterations() * kBufferFrames);
}

}  // namespace

BENCHMARK(BM_VorbisBuffer);
BENCHMARK(BM_VorbisBufferResampled);
BENCHMARK(BM_ModuleBuffer);
