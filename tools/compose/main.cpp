// Renders the soundtrack and writes it as an Ogg Vorbis file:
//   compose <output.ogg>
// Prints the duration, the peak and the loudness of the decoded result.
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "arrangement.h"
#include "limiter.h"
#include "loudness.h"
#include "master.h"
#include "vorbis_writer.h"

namespace {

constexpr double kTargetLufs = -14.0;
constexpr float kCeiling = 0.85f;  // about -1.4 dBFS, room for the encoder's overshoot

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Decodes the written file back, to report what a player will really hear.
bool Decode(const std::filesystem::path& path, compose::Track& out) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return false;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    const long got = ov_read_float(&vf, &pcm, 4096, &section);
    if (got == 0) break;
    if (got < 0) continue;
    out.left.insert(out.left.end(), pcm[0], pcm[0] + got);
    out.right.insert(out.right.end(), pcm[1], pcm[1] + got);
  }
  ov_clear(&vf);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: compose <output.ogg>\n");
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  const std::filesystem::path output = argv[1];
  const int threads = std::thread::hardware_concurrency() > 1 ? 2 : 1;

  compose::Track mix = compose::MixSong(threads);
  const compose::MasterResult mastered = compose::Master(mix, kTargetLufs, kCeiling);

  std::vector<float> interleaved(mix.Frames() * 2);
  for (std::size_t i = 0; i < mix.Frames(); ++i) {
    interleaved[2 * i] = mix.left[i];
    interleaved[2 * i + 1] = mix.right[i];
  }
  const std::vector<std::uint8_t> ogg = compose::EncodeVorbis(interleaved, {44100, 0.5f, "Quorvendalix"});
  if (ogg.empty()) {
    std::fprintf(stderr, "compose: the Vorbis encoder refused its settings\n");
    return 1;
  }
  // Written beside the target and moved into place, so a failed run never leaves half a file.
  const std::filesystem::path partial = output.string() + ".part";
  if (!WriteFile(partial, ogg)) {
    std::fprintf(stderr, "compose: cannot write %s\n", partial.c_str());
    return 1;
  }
  compose::Track decoded;
  if (!Decode(partial, decoded)) {
    std::fprintf(stderr, "compose: cannot read back %s\n", partial.c_str());
    return 1;
  }
  std::filesystem::rename(partial, output);

  const double seconds = static_cast<double>(decoded.Frames()) / compose::kRate;
  const float peak = compose::Peak(decoded.left, decoded.right);
  const double loudness = compose::IntegratedLoudness(decoded.left, decoded.right, compose::kRate);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("compose: %s, %zu bytes, %.3f s, peak %.2f dBFS (%.2f dBFS before encoding), loudness %.2f LUFS, "
              "rendered in %.2f s\n",
              output.filename().c_str(), ogg.size(), seconds, 20.0 * std::log10(peak),
              20.0 * std::log10(mastered.peak), loudness, took);
  if (peak >= 1.0f) {
    std::fprintf(stderr, "compose: the decoded music clips\n");
    return 1;
  }
  return 0;
}
