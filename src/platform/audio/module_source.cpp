#include "platform/audio/module_source.h"

#include <libopenmpt/libopenmpt.h>

namespace qv::audio {
namespace {

class ModuleSource : public SoundSource {
 public:
  explicit ModuleSource(openmpt_module* module) : module_(module) {}
  ~ModuleSource() override { openmpt_module_destroy(module_); }

  std::size_t Read(float* out, std::size_t frames) override {
    std::size_t done = 0;
    while (done < frames) {
      const std::size_t got =
          openmpt_module_read_interleaved_float_stereo(module_, kOutputRate, frames - done, out + 2 * done);
      if (got == 0) break;  // the end of a module that does not loop
      done += got;
    }
    return done;
  }

  void Rewind() override { openmpt_module_set_position_seconds(module_, 0.0); }

 private:
  openmpt_module* module_;
};

}  // namespace

std::unique_ptr<SoundSource> OpenModule(const std::vector<std::uint8_t>& bytes, bool loop) {
  if (bytes.empty()) return nullptr;
  // The header probe is cheap; making a module sets up the whole player (megabytes of
  // state) only to find that most files are no module.
  const int probe = openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, bytes.data(), bytes.size(),
                                              bytes.size(), openmpt_log_func_silent, nullptr,
                                              openmpt_error_func_ignore, nullptr, nullptr, nullptr);
  if (probe == OPENMPT_PROBE_FILE_HEADER_RESULT_FAILURE) return nullptr;
  openmpt_module* module =
      openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                         openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
  if (module == nullptr) return nullptr;
  openmpt_module_set_repeat_count(module, loop ? -1 : 0);
  return std::make_unique<ModuleSource>(module);
}

}  // namespace qv::audio
