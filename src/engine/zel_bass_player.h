// The music player: opens the sound output for the demo window, loads music files as
// looping Ogg Vorbis streams or, failing that, as tracker modules, and plays them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/zel_object.h"
#include "platform/win32/types.h"

namespace qv::audio {
class AudioOutput;
}

class TzelBassPlayer : public TzelObject {
 public:
  // Opens and starts the output at 44100 Hz stereo. Without a sound device: Ok is false with
  // "BASS player initialization error." and every later call does nothing.
  explicit TzelBassPlayer(HWND wnd);
  ~TzelBassPlayer() override;

  // Opens FileName into Channel (untouched on failure): a missing file gives "File not exists.",
  // one that is neither a stream nor a module (or no output) gives "Not supported music file.".
  bool LoadMusic(DWORD& channel, const std::string& fileName);
  bool Play(DWORD channel, bool restart);
  // Stops and restarts the whole output, so every channel keeps its place.
  void Pause();
  void Resume();
  bool IsPaused() const { return paused_; }
  // Output volume in percent, 0..100; other values are ignored.
  void SetVolume(DWORD volume);

  // Every channel opened here, freed by the destructor; absent when the output failed.
  std::optional<std::vector<DWORD>> Channels;

 private:
  std::unique_ptr<qv::audio::AudioOutput> output_;
  bool paused_ = false;
};
