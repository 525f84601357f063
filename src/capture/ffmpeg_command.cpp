#include "capture/ffmpeg_command.h"

namespace {

void Append(std::vector<std::string>& args, std::initializer_list<std::string> more) {
  args.insert(args.end(), more.begin(), more.end());
}

void AppendFrameInput(std::vector<std::string>& args, const CaptureOptions& options) {
  Append(args, {"-f", "rawvideo", "-pix_fmt", "bgra", "-video_size",
                std::to_string(options.Width) + "x" + std::to_string(options.Height), "-framerate",
                std::to_string(options.Fps), "-i", "pipe:0"});
}

// The music as the second input, padded with silence and cut where the picture ends.
// "file:" keeps a name that starts with "-" or holds ":" from being read as anything else.
// Without a sound track (the music was not playable) the video has none.
void AppendSoundTrack(std::vector<std::string>& args, const std::string& soundTrack) {
  if (soundTrack.empty()) {
    Append(args, {"-map", "0:v:0"});
    return;
  }
  Append(args, {"-i", "file:" + soundTrack, "-map", "0:v:0", "-map", "1:a:0", "-af", "apad", "-shortest"});
}

// The x264 speed and quality: crf 18, crf 12 at the slow preset for uploads (a video site
// encodes the file again), or without loss.
std::vector<std::string> X264Quality(const CaptureOptions& options) {
  const bool upload = options.Quality == CaptureQuality::Upload;
  std::vector<std::string> args{"-preset", upload ? "slow" : "medium"};
  if (options.Lossless) Append(args, {"-qp", "0"});
  else Append(args, {"-crf", upload ? "12" : "18"});
  return args;
}

// The sound of a whole video: AAC, 320 kb/s for uploads.
std::string AacBitRate(const CaptureOptions& options) {
  return options.Quality == CaptureQuality::Upload ? "320k" : "192k";
}

// A segment: H.264 alone, every group of pictures closed, so that segments played one
// after another decode as they would apart; the first frame is a key frame.
std::vector<std::string> SegmentArguments(const CaptureOptions& options) {
  std::vector<std::string> args{"ffmpeg", "-hide_banner", "-nostats", "-loglevel", "error", "-y"};
  AppendFrameInput(args, options);
  Append(args, {"-map", "0:v:0", "-c:v", "libx264"});
  const std::vector<std::string> quality = X264Quality(options);
  args.insert(args.end(), quality.begin(), quality.end());
  Append(args, {"-threads", "2", "-pix_fmt", "yuv420p", "-x264-params", "open-gop=0", "-fflags", "+bitexact",
                "-flags:v", "+bitexact+cgop", "-map_metadata", "-1", "-map_chapters", "-1", "file:" + options.Out});
  return args;
}

}  // namespace

std::vector<std::string> FfmpegArguments(const CaptureOptions& options, const std::string& soundTrack) {
  if (options.Output == CaptureOutput::MkvSegment || options.Output == CaptureOutput::TsSegment)
    return SegmentArguments(options);
  std::vector<std::string> args{"ffmpeg", "-hide_banner", "-nostats", "-loglevel", "error", "-y"};
  AppendFrameInput(args, options);
  AppendSoundTrack(args, soundTrack);
  // A fixed thread count: the encoders' output may depend on it. Upload quality spends more
  // bits and time, for a video site that encodes the file again.
  const bool upload = options.Quality == CaptureQuality::Upload;
  if (options.Output == CaptureOutput::Webm) {
    Append(args, {"-c:v", "libvpx-vp9", "-crf", upload ? "15" : "30", "-b:v", "0", "-deadline", "good", "-cpu-used",
                  upload ? "2" : "4", "-row-mt", "0", "-threads", "2", "-pix_fmt", "yuv420p", "-c:a", "libopus",
                  "-b:a", upload ? "320k" : "160k"});
  } else {
    Append(args, {"-c:v", "libx264"});
    const std::vector<std::string> quality = X264Quality(options);
    args.insert(args.end(), quality.begin(), quality.end());
    Append(args, {"-threads", "2", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", AacBitRate(options), "-movflags",
                  "+faststart"});
  }
  Append(args, {"-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact", "-map_metadata", "-1",
                "-map_chapters", "-1", "file:" + options.Out});
  return args;
}

std::vector<std::string> FfmpegJoinArguments(const CaptureOptions& options, const std::string& segmentList,
                                             const std::string& soundTrack) {
  std::vector<std::string> args{"ffmpeg", "-hide_banner", "-nostats", "-loglevel", "error", "-y"};
  // The list names the segments by absolute paths, which the concat reader calls unsafe.
  Append(args, {"-f", "concat", "-safe", "0", "-i", "file:" + segmentList});
  AppendSoundTrack(args, soundTrack);
  Append(args, {"-c:v", "copy", "-c:a", "aac", "-b:a", AacBitRate(options)});
  if (options.Output == CaptureOutput::Mp4) Append(args, {"-movflags", "+faststart"});
  Append(args, {"-fflags", "+bitexact", "-flags:a", "+bitexact", "-map_metadata", "-1", "-map_chapters", "-1",
                "file:" + options.Out});
  return args;
}

std::string SegmentListText(const std::vector<std::string>& absolutePaths) {
  std::string text = "ffconcat version 1.0\n";
  for (const std::string& path : absolutePaths) {
    std::string quoted;
    for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    text += "file '" + quoted + "'\n";
  }
  return text;
}
