#include "capture/frame_sink.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "capture/ffmpeg_command.h"
#include "engine/png_file.h"
#include "capture/process_pipe.h"
#include "engine/data_files.h"
#include "engine/zel_warnings.h"
#include "platform/audio/file_bytes.h"
#include "platform/audio/module_source.h"
#include "platform/audio/vorbis_source.h"
#include "platform/win32/utf8_path.h"
#include "platform/files/utf8_files.h"

namespace {

void RemoveFile(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(QvPath(path), ignored);
}

// True when the demo's player could open the file (Ogg Vorbis, or a tracker module where
// the build plays them).
bool PlayableMusic(const std::string& path) {
  if (qv::audio::OpenVorbisFile(path, false)) return true;
  std::vector<uint8_t> bytes;
  return qv::audio::ReadFileBytes(path, bytes) && qv::audio::OpenModule(bytes, false) != nullptr;
}

class PngFolderSink : public FrameSink {
 public:
  PngFolderSink(const CaptureOptions& options, const FramePicks& picks)
      : folder_(QvPath(options.Out)), width_(options.Width), height_(options.Height), picks_(picks) {
    std::error_code error;
    // The folders --out names that are not there yet, innermost first. They are made with
    // the first picture, so a run that fails (or is ended by the driver) before it leaves
    // none behind.
    std::filesystem::path existing = folder_;
    if (!existing.has_filename()) existing = existing.parent_path();  // "DIR/" names DIR
    while (!existing.empty() && !std::filesystem::exists(existing, error)) {
      made_.push_back(existing);
      if (existing == existing.parent_path()) break;
      existing = existing.parent_path();
    }
    if (existing.empty()) existing = ".";  // a relative path all new: in the working folder
    const std::string shown = QvPathString(folder_);
    if (!std::filesystem::is_directory(existing, error))
      throw std::runtime_error("cannot make the folder " + shown + ": a file of that name is in the way");
    if (!QvMayWrite(QvPathString(existing)))
      throw std::runtime_error((made_.empty() ? "cannot write into " : "cannot make the folder ") + shown + ": " +
                               std::strerror(errno));
  }

  ~PngFolderSink() override {
    if (!finished_) RemoveEmptyFoldersMade();
  }

  void Write(uint64_t frame, uint32_t timeMs, std::span<const uint8_t> bgra) override {
    if (picks_.AllFrames()) {
      WritePicture(folder_ / AllFramesName(timeMs), bgra);
    } else {
      for (const std::string& label : picks_.LabelsOf(frame))
        WritePicture(folder_ / ("frame_" + label + ".png"), bgra);
    }
    CountWritten();
  }

  void Finish() override { finished_ = true; }

 private:
  void WritePicture(const std::filesystem::path& path, std::span<const uint8_t> bgra) {
    if (!made_.empty() && !folderMade_) {
      std::error_code error;
      std::filesystem::create_directories(folder_, error);
      if (error) throw std::runtime_error("cannot make the folder " + QvPathString(folder_) + ": " + error.message());
      folderMade_ = true;
    }
    WritePngFile(QvPathString(path), width_, height_, bgra);
  }

  // Pictures written stay (what was drawn is kept, as after Ctrl+C); folders made for
  // --out that hold nothing are removed.
  void RemoveEmptyFoldersMade() {
    std::error_code ignored;
    for (const std::filesystem::path& folder : made_) {
      if (!std::filesystem::is_empty(folder, ignored) || ignored) break;
      std::filesystem::remove(folder, ignored);
    }
  }

  std::vector<std::filesystem::path> made_;  // innermost first
  bool folderMade_ = false;
  bool finished_ = false;
  std::filesystem::path folder_;
  int width_;
  int height_;
  const FramePicks& picks_;
};

class VideoSink : public FrameSink {
 public:
  explicit VideoSink(const CaptureOptions& options) : path_(options.Out) {
    if (!ProgramOnPath("ffmpeg"))
      throw std::runtime_error(FfmpegMissingText() + ", or write PNG pictures with --out=DIR/");
    // A segment has no sound: the join adds it once.
    const bool segment = options.Output == CaptureOutput::MkvSegment || options.Output == CaptureOutput::TsSegment;
    const std::string soundTrack = segment ? std::string() : ReadableSoundTrack(options.DataDir);
    std::FILE* file = QvOpenFile(path_, "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
    std::fclose(file);
    try {
      pipe_ = std::make_unique<ProcessPipe>(FfmpegArguments(options, soundTrack));
    } catch (...) {
      RemoveFile(path_);
      throw;
    }
  }

  ~VideoSink() override {
    if (finished_) return;
    pipe_.reset();
    RemoveFile(path_);
  }

  void Write(uint64_t, uint32_t, std::span<const uint8_t> bgra) override {
    pipe_->Write(bgra.data(), bgra.size());
    CountWritten();
  }

  void Finish() override {
    pipe_->Finish();
    finished_ = true;
  }

 private:
  std::string path_;
  std::unique_ptr<ProcessPipe> pipe_;
  bool finished_ = false;
};

}  // namespace

std::string ReadableSoundTrack(const std::string& dataDir) {
  const DataFileLookup soundTrack = LookUpDataFile(SoundTrackFile, dataDir);
  if (soundTrack.Path.empty()) throw std::runtime_error(DataFileMissingText(SoundTrackFile, soundTrack));
  if (!QvMayRead(soundTrack.Path))
    throw std::runtime_error("cannot read the sound track " + soundTrack.Path + ": " + std::strerror(errno));
  // Music the demo would not play either: the video is made without sound, as the demo
  // plays without it (the demo's own warning, said once, with what that means here).
  if (!PlayableMusic(soundTrack.Path)) {
    ShowWarning("music", SoundTrackFile, "Not supported music file. The video is made without sound.");
    return {};
  }
  return soundTrack.Path;
}

std::unique_ptr<FrameSink> MakePngFolderSink(const CaptureOptions& options, const FramePicks& picks) {
  return std::make_unique<PngFolderSink>(options, picks);
}

std::unique_ptr<FrameSink> MakeVideoSink(const CaptureOptions& options) { return std::make_unique<VideoSink>(options); }
