#include "capture/ffmpeg_command.h"

namespace {

void Append(std::vector<std::string>& args, std::initializer_list<std::string> more) {
  args.insert(args.end(), more.begin(), more.end());
}

}  // namespace

std::vector<std::string> FfmpegArguments(const CaptureOptions& options, const std::string& soundTrack) {
  std::vector<std::string> args{"ffmpeg", "-hide_banner", "-nostats", "-loglevel", "error", "-y"};
  Append(args, {"-f", "rawvideo", "-pix_fmt", "bgra", "-video_size",
                std::to_string(options.Width) + "x" + std::to_string(options.Height), "-framerate",
                std::to_string(options.Fps), "-i", "pipe:0"});
  // "file:" keeps a name that starts with "-" or holds ":" from being read as anything else.
  Append(args, {"-i", "file:" + soundTrack, "-map", "0:v:0", "-map", "1:a:0", "-af", "apad", "-shortest"});
  // A fixed thread count: the encoders' output may depend on it. Upload quality spends more
  // bits and time, for a video site that encodes the file again.
  const bool upload = options.Quality == CaptureQuality::Upload;
  if (options.Output == CaptureOutput::Webm) {
    Append(args, {"-c:v", "libvpx-vp9", "-crf", upload ? "15" : "30", "-b:v", "0", "-deadline", "good", "-cpu-used",
                  upload ? "2" : "4", "-row-mt", "0", "-threads", "2", "-pix_fmt", "yuv420p", "-c:a", "libopus",
                  "-b:a", upload ? "320k" : "160k"});
  } else {
    Append(args, {"-c:v", "libx264", "-preset", upload ? "slow" : "medium", "-crf", upload ? "12" : "18", "-threads",
                  "2", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", upload ? "320k" : "192k", "-movflags",
                  "+faststart"});
  }
  Append(args, {"-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact", "-map_metadata", "-1",
                "-map_chapters", "-1", "file:" + options.Out});
  return args;
}
