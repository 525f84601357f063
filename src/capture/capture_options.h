// The capture program's command line: every option is --name=value (only --help and
// --version and --strict stand alone), so that no argument can be mistaken for one of the
// demo's own words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class CaptureOutput {
  Mp4,
  Webm,
  PngFolder,
  // Video segments (H.264, no sound) that join without re-encoding.
  MkvSegment,
  TsSegment,
};

// Encoder settings of a video: standard for watching the file itself, upload for a video
// site that encodes it again (more bits, so that its second encoding has detail to keep).
enum class CaptureQuality { Standard, Upload };

// One picture asked for by --frames: the first frame at or after TimeMs, saved under Label.
struct FrameRequest {
  uint32_t TimeMs = 0;
  std::string Label;  // the time exactly as written on the command line
};

struct CaptureOptions {
  int Width = 800;
  int Height = 600;
  int Fps = 60;
  std::string Out = "quorvendalix.mp4";
  CaptureOutput Output = CaptureOutput::Mp4;
  std::vector<FrameRequest> Frames;  // empty: every frame
  bool PostProcess = true;
  bool ReduceFlashing = false;  // as the player's --reduce-flashing
  bool Strict = false;  // a warning (a piece the demo played on without) fails the run
  // Upload quality: rendered Supersample times larger in each direction, then shrunk.
  int Supersample = 1;
  CaptureQuality Quality = CaptureQuality::Standard;
  bool Help = false;
  bool Version = false;

  // Segments: --range, --join, --lossless, --progress.
  bool Ranged = false;        // --range given: only frames RangeFirst..RangeLast are written
  uint64_t RangeFirst = 0;
  uint64_t RangeLast = 0;     // inclusive; unused when RangeToEnd
  bool RangeToEnd = false;    // --range=FIRST-: up to the demo's own last frame
  std::vector<std::string> Join;  // --join: segment videos joined into Out with the sound track
  bool Lossless = false;      // H.264 without loss (decoded frames equal the converted input)
  bool ProgressFrames = false;  // --progress=frames: a line "frame N" on stdout per written frame

  // From the environment, set by the program's entry.
  bool Timing = false;               // QV_TIMING: the demo's timing report
  bool SynchronousReadback = false;  // QV_CAPTURE_READBACK=sync (ReadCaptureReadback)
  std::string DataDir;               // QV_DATA_DIR: the only folder of the data; "" when not set
};

// The capture-clock frame numbers --range accepts.
constexpr uint64_t MaxRangeFrame = 10000000;

constexpr int MinFrameSide = 16;
constexpr int MaxFrameSide = 8192;
constexpr int MaxFps = 1000;            // above this two frames would share a millisecond
constexpr uint32_t MaxFrameTimeMs = 3600000;
constexpr int MaxSupersample = 4;

// Exit code of a capture that was complete but gave warnings, with --strict.
constexpr int CaptureWarningsExitCode = 3;

struct CaptureOptionsResult {
  CaptureOptions Options;
  std::string Error;  // empty when the command line was good
};

// args: the command line without the program name.
CaptureOptionsResult ParseCaptureOptions(const std::vector<std::string>& args);

// QV_CAPTURE_READBACK: empty or "overlapped" reads each frame while the next renders, "sync"
// reads and writes every frame before the next (the same files, for comparing the two).
// Returns the error line, or "" when the value is good.
std::string ReadCaptureReadback(std::string_view value, bool& synchronous);

// The text --help prints.
std::string CaptureUsage(const std::string& programName);
