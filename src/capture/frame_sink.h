// Where captured frames go: PNG pictures in a folder, or a video made by ffmpeg.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <span>

#include "capture/capture_options.h"
#include "capture/frame_schedule.h"

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // bgra: the frame's pixels (see FrameReader). Throws std::runtime_error on failure.
  virtual void Write(uint64_t frame, uint32_t timeMs, std::span<const uint8_t> bgra) = 0;
  // After the last frame; throws when the output is not complete.
  virtual void Finish() = 0;
  // Frames handed to Write and written so far (any thread may ask).
  uint64_t FramesWritten() const { return written_.load(); }

 protected:
  void CountWritten() { ++written_; }

 private:
  std::atomic<uint64_t> written_{0};
};

// Both check what they can before the demo starts (folder writable, ffmpeg and the sound
// track present, output file writable) and throw std::runtime_error with the reason.
// A video sink that is destroyed before Finish stops ffmpeg and removes the partial file; a
// picture sink makes the folders of --out with its first picture and, destroyed before
// Finish, removes those of them that hold nothing (the pictures written stay).
std::unique_ptr<FrameSink> MakePngFolderSink(const CaptureOptions& options, const FramePicks& picks);
std::unique_ptr<FrameSink> MakeVideoSink(const CaptureOptions& options);

// The music file found by the data-file rule; throws std::runtime_error when it is
// missing or cannot be read. Empty, with a warning, when it holds no music the demo plays:
// the video is then made without sound.
std::string ReadableSoundTrack(const std::string& dataDir);
