// Tracker modules (MOD, S3M, XM, IT and the other formats libopenmpt reads), rendered from memory.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/sound_source.h"

namespace qv::audio {

// Null when the bytes are not a module. Rendered at the output rate with volume ramping;
// a looping module starts again from its first order after its last.
std::unique_ptr<SoundSource> OpenModule(const std::vector<std::uint8_t>& bytes, bool loop);

}  // namespace qv::audio
