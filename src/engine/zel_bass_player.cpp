#include "engine/zel_bass_player.h"

#include <filesystem>
#include <system_error>

#include "platform/audio/audio_output.h"
#include "platform/audio/file_bytes.h"
#include "platform/audio/module_source.h"
#include "platform/audio/vorbis_source.h"
#include "platform/win32/utf8_path.h"

TzelBassPlayer::TzelBassPlayer(HWND /*wnd: the output needs no window*/) {
  output_ = qv::audio::AudioOutput::Open(nullptr);
  if (!output_) {
    SetError("BASS player initialization error.");
    return;
  }
  output_->Start();
  Channels.emplace();
}

TzelBassPlayer::~TzelBassPlayer() {
  if (!output_) return;
  output_->Stop();
  if (Channels) {
    for (DWORD channel : *Channels) output_->FreeChannel(channel);
  }
  Channels.reset();
  output_.reset();
}

bool TzelBassPlayer::LoadMusic(DWORD& channel, const std::string& fileName) {
  std::error_code error;
  if (!std::filesystem::exists(QvPath(fileName), error)) {
    SetError("File not exists.");
    return false;
  }
  DWORD handle = 0;
  std::vector<std::uint8_t> bytes;
  // Without an output there is nothing to open the file on and no channel list to add to.
  // Vorbis music is read from its file as it plays (the file's bytes need not stay in
  // memory); a module is read whole.
  if (output_) {
    std::unique_ptr<qv::audio::SoundSource> source = qv::audio::OpenVorbisFile(fileName, true);
    if (!source && qv::audio::ReadFileBytes(fileName, bytes)) source = qv::audio::OpenModule(bytes, false);
    if (source) handle = output_->AddChannel(std::move(source));
  }
  if (handle == 0) {
    SetError("Not supported music file.");
    return false;
  }
  channel = handle;
  Channels->push_back(handle);
  return true;
}

bool TzelBassPlayer::Play(DWORD channel, bool restart) {
  return output_ && output_->Play(channel, restart);
}

void TzelBassPlayer::Pause() {
  if (!output_ || paused_) return;
  output_->Stop();
  paused_ = true;
}

void TzelBassPlayer::Resume() {
  if (!output_ || !paused_) return;
  output_->Start();
  paused_ = false;
}

void TzelBassPlayer::SetVolume(DWORD volume) {
  if (output_ && volume <= 100) output_->SetGain(static_cast<float>(volume) / 100.0f);
}
