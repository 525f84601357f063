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
#include "platform/win32/utf8_path.h"

namespace {

class PngFolderSink : public FrameSink {
 public:
  PngFolderSink(const CaptureOptions& options, const FramePicks& picks)
      : folder_(QvPath(options.Out)), width_(options.Width), height_(options.Height), picks_(picks) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error || !std::filesystem::is_directory(folder_))
      throw std::runtime_error("cannot make the folder " + QvPathString(folder_) + ": " +
                               (error ? error.message() : "a file of that name is in the way"));
    if (access(QvPathString(folder_).c_str(), W_OK) != 0)
      throw std::runtime_error("cannot write into " + QvPathString(folder_) + ": " + std::strerror(errno));
  }

  void Write(uint64_t frame, uint32_t timeMs, std::span<const uint8_t> bgra) override {
    if (picks_.AllFrames()) {
      WritePngFile(QvPathString(folder_ / AllFramesName(timeMs)), width_, height_, bgra);
      return;
    }
    for (const std::string& label : picks_.LabelsOf(frame))
      WritePngFile(QvPathString(folder_ / ("frame_" + label + ".png")), width_, height_, bgra);
  }

  void Finish() override {}

 private:
  std::filesystem::path folder_;
  int width_;
  int height_;
  const FramePicks& picks_;
};

class VideoSink : public FrameSink {
 public:
  explicit VideoSink(const CaptureOptions& options) : path_(options.Out) {
    if (!ProgramOnPath("ffmpeg"))
      throw std::runtime_error(
          "ffmpeg was not found on the PATH; install it (Debian: apt-get install ffmpeg) or write PNG pictures "
          "with --out=DIR/");
    // A segment has no sound: the join adds it once.
    const bool segment = options.Output == CaptureOutput::MkvSegment || options.Output == CaptureOutput::TsSegment;
    const std::string soundTrack = segment ? std::string() : ReadableSoundTrack(options.DataDir);
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
    std::fclose(file);
    try {
      pipe_ = std::make_unique<ProcessPipe>(FfmpegArguments(options, soundTrack));
    } catch (...) {
      std::remove(path_.c_str());
      throw;
    }
  }

  ~VideoSink() override {
    if (finished_) return;
    pipe_.reset();
    std::remove(path_.c_str());
  }

  void Write(uint64_t, uint32_t, std::span<const uint8_t> bgra) override { pipe_->Write(bgra.data(), bgra.size()); }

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
  if (access(soundTrack.Path.c_str(), R_OK) != 0)
    throw std::runtime_error("cannot read the sound track " + soundTrack.Path + ": " + std::strerror(errno));
  return soundTrack.Path;
}

std::unique_ptr<FrameSink> MakePngFolderSink(const CaptureOptions& options, const FramePicks& picks) {
  return std::make_unique<PngFolderSink>(options, picks);
}

std::unique_ptr<FrameSink> MakeVideoSink(const CaptureOptions& options) { return std::make_unique<VideoSink>(options); }
