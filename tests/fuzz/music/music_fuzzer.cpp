// Fuzzes the music sources the player opens: the bytes are tried as an Ogg Vorbis stream
// (looping, as the player opens it) and otherwise as a tracker module; a source that opens
// is read for a while, rewound and read again. A stream that cannot be decoded or rewound
// may end early (even a looping one: it must not spin), but must not hang or crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/module_source.h"
#include "platform/audio/vorbis_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  std::unique_ptr<qv::audio::SoundSource> source = qv::audio::OpenVorbisStream(bytes, true);
  if (!source) source = qv::audio::OpenModule(bytes, false);
  if (!source) return 0;
  std::vector<float> frames(2 * 1024);
  for (int pass = 0; pass < 2; ++pass) {
    for (int block = 0; block < 4; ++block) {
      const size_t got = source->Read(frames.data(), 1024);
      if (got > 1024) std::abort();
      for (size_t i = 0; i < 2 * got; ++i)
        if (frames[i] != frames[i]) std::abort();  // no NaN reaches the mixer
    }
    source->Rewind();
  }
  return 0;
}
