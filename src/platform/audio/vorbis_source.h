// Ogg Vorbis streams decoded from memory or from a file with libvorbisfile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/sound_source.h"

namespace qv::audio {

// Null when the bytes are not an Ogg Vorbis stream. A looping stream goes on from its first
// sample right after its last one, without a gap. Streams at other rates are resampled and
// mono or surround streams are brought to stereo.
std::unique_ptr<SoundSource> OpenVorbisStream(std::vector<std::uint8_t> bytes, bool loop);
// The same, read from the file as it plays instead of held in memory. Null also when the
// file cannot be opened.
std::unique_ptr<SoundSource> OpenVorbisFile(const std::string& path, bool loop);

}  // namespace qv::audio
