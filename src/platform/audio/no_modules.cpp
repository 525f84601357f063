// The module source of a build without libopenmpt (QV_MODULES=OFF): no bytes are a module
// here, so a module given as music is reported as an unsupported music file.
#include "platform/audio/module_source.h"

namespace qv::audio {

std::unique_ptr<SoundSource> OpenModule(const std::vector<std::uint8_t>& /*bytes*/, bool /*loop*/) { return nullptr; }

}  // namespace qv::audio
