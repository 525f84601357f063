#include "platform/audio/vorbis_source.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/audio/resampler.h"
#include "platform/files/utf8_files.h"

namespace qv::audio {
namespace {

// libvorbisfile reads through these from the bytes held by the source.
struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  std::size_t position = 0;
};

std::size_t ReadMemory(void* dst, std::size_t size, std::size_t count, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  if (size == 0) return 0;
  const std::size_t wanted = size * count;
  const std::size_t left = file->bytes.size() - file->position;
  const std::size_t n = std::min(wanted, left) / size * size;
  if (n == 0) return 0;  // also keeps an empty file's null data pointer away from memcpy
  std::memcpy(dst, file->bytes.data() + file->position, n);
  file->position += n;
  return n / size;
}

int SeekMemory(void* user, ogg_int64_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(user);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(file->position);
  if (whence == SEEK_END) base = static_cast<ogg_int64_t>(file->bytes.size());
  const ogg_int64_t target = base + offset;
  if (target < 0 || target > static_cast<ogg_int64_t>(file->bytes.size())) return -1;
  file->position = static_cast<std::size_t>(target);
  return 0;
}

long TellMemory(void* user) { return static_cast<long>(static_cast<MemoryFile*>(user)->position); }

// The same from a file: only libvorbisfile's few kilobytes of pages are in memory at a time.
std::size_t ReadDisk(void* dst, std::size_t size, std::size_t count, void* user) {
  return std::fread(dst, size, count, static_cast<std::FILE*>(user));
}

int SeekDisk(void* user, ogg_int64_t offset, int whence) {
  return fseeko(static_cast<std::FILE*>(user), static_cast<off_t>(offset), whence);
}

long TellDisk(void* user) { return static_cast<long>(ftello(static_cast<std::FILE*>(user))); }

// The stream's channels as a stereo pair: mono on both sides, the front pair otherwise
// (in Vorbis order the centre sits between the fronts of 3, 5 and more channels).
int RightChannel(int channels) {
  if (channels == 1) return 0;
  return (channels == 3 || channels >= 5) ? 2 : 1;
}

class VorbisSource : public SoundSource {
 public:
  // file: what the callbacks read from, kept until the source goes.
  VorbisSource(std::shared_ptr<void> file, const ov_callbacks& callbacks, bool loop)
      : file_(std::move(file)), callbacks_(callbacks), loop_(loop) {}
  ~VorbisSource() override { ov_clear(&vf_); }

  bool Open() {
    if (ov_open_callbacks(file_.get(), &vf_, nullptr, 0, callbacks_) != 0) {
      std::memset(&vf_, 0, sizeof vf_);  // ov_clear on a zeroed struct is harmless
      return false;
    }
    const vorbis_info* info = ov_info(&vf_, -1);
    if (info == nullptr || info->channels < 1) return false;
    rate_ = static_cast<int>(info->rate);
    return true;
  }

  int Rate() const { return rate_; }

  std::size_t Read(float* out, std::size_t frames) override {
    std::size_t done = 0;
    bool decodedSinceRewind = true;
    while (done < frames && !ended_) {
      float** pcm = nullptr;
      int section = 0;
      const long want = static_cast<long>(std::min<std::size_t>(frames - done, 4096));
      const long got = ov_read_float(&vf_, &pcm, want, &section);
      if (got > 0) {
        const int channels = ov_info(&vf_, section)->channels;
        const float* left = pcm[0];
        const float* right = pcm[RightChannel(channels)];
        for (long i = 0; i < got; ++i) {
          out[2 * done] = left[i];
          out[2 * done + 1] = right[i];
          ++done;
        }
        decodedSinceRewind = true;
      } else if (got == OV_HOLE) {
        continue;  // a gap in the data: the decoder goes on with the next page
      } else if (got == 0 && loop_ && decodedSinceRewind && ov_pcm_seek(&vf_, 0) == 0) {
        decodedSinceRewind = false;  // an empty stream must not spin here
      } else {
        ended_ = true;
      }
    }
    return done;
  }

  void Rewind() override { ended_ = ov_pcm_seek(&vf_, 0) != 0; }

 private:
  std::shared_ptr<void> file_;
  ov_callbacks callbacks_;
  OggVorbis_File vf_{};
  bool loop_;
  bool ended_ = false;
  int rate_ = 0;
};

}  // namespace

namespace {

std::unique_ptr<SoundSource> Open(std::shared_ptr<void> file, const ov_callbacks& callbacks, bool loop) {
  auto source = std::make_unique<VorbisSource>(std::move(file), callbacks, loop);
  if (!source->Open()) return nullptr;
  const int rate = source->Rate();
  if (rate == kOutputRate) return source;
  return std::make_unique<Resampler>(std::move(source), rate);
}

}  // namespace

std::unique_ptr<SoundSource> OpenVorbisStream(std::vector<std::uint8_t> bytes, bool loop) {
  auto file = std::make_shared<MemoryFile>();
  file->bytes = std::move(bytes);
  return Open(std::move(file), ov_callbacks{ReadMemory, SeekMemory, nullptr, TellMemory}, loop);
}

std::unique_ptr<SoundSource> OpenVorbisFile(const std::string& path, bool loop) {
  std::FILE* opened = QvOpenFile(path, "rb");
  if (opened == nullptr) return nullptr;
  std::shared_ptr<void> file(opened, [](void* f) { std::fclose(static_cast<std::FILE*>(f)); });
  return Open(std::move(file), ov_callbacks{ReadDisk, SeekDisk, nullptr, TellDisk}, loop);
}

}  // namespace qv::audio
