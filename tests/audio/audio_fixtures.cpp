/*
 * Builds the sound tests' input and reads back their output. A synthesized signal is encoded to
 * Ogg and decoded again straight through libvorbisfile, which gives the reference that sources and
 * captures are compared with. Scratch files live in one directory per process. A capture names a
 * file there through SDL's environment variables, then judges progress from that file's size
 * alone, so it has to be constructed before the audio output opens.
 */
#include "audio_fixtures.h"

#include <SDL2/SDL.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <thread>

#include "vorbis_writer.h"
#include "test_env.h"

namespace audiotest {

namespace {
constexpr bool kDiskAudioFileNameIsOverwrittenByTheNextLookup = QV_TEST_SDL_SHARED_ENV_BUFFER;
}  // namespace

// At t = 0 the sines are 0 and the cosines 1, so the first frame is 0.4 left and 0.3 right. The
// amplitudes add up to at most 0.5 and 0.4, which leaves headroom below full scale.
Frames TestSignal(double seconds, int rate) {
  const auto count = static_cast<std::size_t>(seconds * rate);
  Frames frames(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    frames[2 * i] = static_cast<float>(0.4 * std::cos(2 * std::numbers::pi * 440.0 * t) +
                                       0.1 * std::sin(2 * std::numbers::pi * 1250.0 * t));
    frames[2 * i + 1] = static_cast<float>(0.3 * std::cos(2 * std::numbers::pi * 660.0 * t) +
                                           0.1 * std::sin(2 * std::numbers::pi * 97.0 * t));
  }
  return frames;
}

std::vector<std::uint8_t> EncodeOgg(const Frames& frames, int rate) {
  return compose::EncodeVorbis(frames, {rate, 0.5f, "test"});
}

namespace {

struct Memory {
  const std::vector<std::uint8_t>* bytes;
  std::size_t position = 0;
};

std::size_t ReadMemory(void* dst, std::size_t size, std::size_t count, void* user) {
  auto* m = static_cast<Memory*>(user);
  // Rounds down to whole items, as fread does: with 100 bytes left and 20 items of 8 requested, 96
  // bytes are copied and 12 is returned. `size` must not be zero.
  const std::size_t n = std::min(size * count, m->bytes->size() - m->position) / size * size;
  if (n == 0) return 0;
  std::memcpy(dst, m->bytes->data() + m->position, n);
  m->position += n;
  return n / size;
}

}  // namespace

Frames DecodeOgg(const std::vector<std::uint8_t>& bytes) {
  Memory memory{&bytes};
  OggVorbis_File vf;
  // Without a seek callback libvorbisfile treats the data as a plain forward stream, and without a
  // close callback ov_clear leaves the memory to its owner.
  const ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
  Frames out;
  if (ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks) != 0) return out;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    // Zero means the end and a negative value an error; both stop the loop and keep what was
    // decoded. The samples belong to `vf` and come one array per channel, so the input must have
    // two channels.
    const long got = ov_read_float(&vf, &pcm, 1024, &section);
    if (got <= 0) break;
    for (long i = 0; i < got; ++i) {
      out.push_back(pcm[0][i]);
      out.push_back(pcm[1][i]);
    }
  }
  ov_clear(&vf);
  return out;
}

Frames ReadInPieces(qv::audio::SoundSource& source, std::size_t frames) {
  Frames out(frames * 2);
  std::size_t done = 0;
  // Piece sizes run 1, 8, 57, 400, 1270, 1236 and so on, always within 1 to 1531, so reads fall
  // across the source's internal block boundaries.
  for (std::size_t piece = 1; done < frames; piece = piece * 7 % 1531 + 1) {
    const std::size_t got = source.Read(out.data() + 2 * done, std::min(piece, frames - done));
    if (got == 0) break;
    done += got;
  }
  out.resize(done * 2);
  return out;
}

std::vector<std::uint8_t> TinyModule() {
  // Title, 31 sample headers of 30 bytes, order count and restart byte, 128 orders, tag, and one
  // pattern of 64 rows by 4 channels by 4 bytes: 2108 bytes before the sample data.
  std::vector<std::uint8_t> mod(20 + 31 * 30 + 2 + 128 + 4 + 1024, 0);
  std::memcpy(mod.data(), "tiny", 4);
  // Sample 1: 16 words, full volume, looped over its whole length.
  std::uint8_t* sample = mod.data() + 20;
  std::memcpy(sample, "square", 6);
  sample[22] = 0;
  sample[23] = 16;   // length in words
  sample[25] = 64;   // volume
  sample[28] = 0;
  sample[29] = 16;   // loop length in words
  std::uint8_t* song = mod.data() + 20 + 31 * 30;
  song[0] = 1;       // one order
  song[1] = 127;
  std::memcpy(song + 2 + 128, "M.K.", 4);
  // Pattern 0, row 0, channel 1: period 214 (C-3) with sample 1.
  std::uint8_t* pattern = song + 2 + 128 + 4;
  pattern[0] = 0x00;
  pattern[1] = 214;
  // The high nibble is the low half of the sample number, here 1; the low nibble is the effect,
  // here none.
  pattern[2] = 0x10;
  // Sample data is signed 8-bit and follows the last pattern. These 32 bytes match the 16 words
  // declared in the header.
  for (int i = 0; i < 32; ++i) mod.push_back(static_cast<std::uint8_t>(i < 16 ? 100 : -100));
  return mod;
}

std::filesystem::path ScratchDir() {
  // The process id keeps test programs running side by side out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("qv_audio_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

DiskCapture::DiskCapture(const std::string& name) : path_(ScratchDir() / (name + ".raw")) {
  // A file left from an earlier capture would count as frames already written.
  std::filesystem::remove(path_);
  qvtest::SetEnv("SDL_AUDIODRIVER", "disk");
  qvtest::SetEnv("SDL_DISKAUDIOFILE", path_.string().c_str());
  // 2 ms per 1024-frame buffer instead of real time. On Windows SDL reads the environment into
  // one shared buffer, so reading the delay there would overwrite the file name it has just
  // read: it keeps its real-time pace.
  if (!kDiskAudioFileNameIsOverwrittenByTheNextLookup) qvtest::SetEnv("SDL_DISKAUDIODELAY", "2");
}

std::size_t DiskCapture::FramesWritten() const {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path_, error);
  return error ? 0 : static_cast<std::size_t>(size / (2 * sizeof(float)));
}

bool DiskCapture::WaitForFrames(std::size_t frames) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const std::uintmax_t bytes = frames * 2 * sizeof(float);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    if (!error && size >= bytes) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

Frames DiskCapture::Read() const {
  std::ifstream in(path_, std::ios::binary);
  Frames frames;
  float sample = 0;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) frames.push_back(sample);
  // Drops half a frame at the end, so 7 samples become 6 and left and right stay paired.
  frames.resize(frames.size() / 2 * 2);
  return frames;
}

std::size_t FirstSound(const Frames& frames) {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i] != 0.0f) return i / 2;
  }
  return frames.size() / 2;
}

}  // namespace audiotest
