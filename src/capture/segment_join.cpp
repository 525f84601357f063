/*
 * Joins finished video segments and the sound track by running ffmpeg on a temporary list of the
 * segments. JoinSegments checks the program and the inputs first, then writes the list, then
 * starts ffmpeg and waits for it. Failures in these steps travel as exceptions to one outer
 * handler, which prints the reason and returns 1.
 */
#include "capture/segment_join.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "capture/ffmpeg_command.h"
#include "capture/frame_sink.h"
#include "capture/process_pipe.h"
#include "platform/win32/utf8_path.h"
#include "platform/files/utf8_files.h"

namespace {

// The concat list in a private temporary file, removed when this goes.
class SegmentList {
 public:
  explicit SegmentList(const std::string& text) {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quorvendalix-join-XXXXXX";
    // mkstemp replaces the six X characters in place, so name holds the real path only after this
    // call.
    const int fd = mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("cannot make the segment list " + name + ": " + std::strerror(errno));
    path_ = name;
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = write(fd, text.data() + done, text.size() - done);
      // A signal that arrives before anything is written is no failure; the same bytes are tried
      // again.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // The reason is taken before close, which may change errno.
        const std::string reason = std::strerror(errno);
        close(fd);
        throw std::runtime_error("cannot write the segment list " + path_ + ": " + reason);
      }
      done += static_cast<size_t>(n);
    }
    close(fd);
  }
  ~SegmentList() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove(QvPath(path_), ignored);
  }
  SegmentList(const SegmentList&) = delete;
  SegmentList& operator=(const SegmentList&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::vector<std::string> ReadableSegments(const std::vector<std::string>& parts) {
  std::vector<std::string> paths;
  for (const std::string& part : parts) {
    std::error_code error;
    // Absolute, because ffmpeg looks up relative list entries from the list's own folder, not from
    // the working directory.
    const std::filesystem::path absolute = std::filesystem::absolute(QvPath(part), error);
    if (error || !std::filesystem::is_regular_file(absolute) || !QvMayRead(QvPathString(absolute)))
      throw std::runtime_error("cannot read the segment " + part);
    paths.push_back(QvPathString(absolute));
  }
  return paths;
}

}  // namespace

int JoinSegments(const CaptureOptions& options) {
  try {
    if (!ProgramOnPath("ffmpeg"))
      throw std::runtime_error(FfmpegMissingText());
    const std::vector<std::string> parts = ReadableSegments(options.Join);
    const std::string soundTrack = ReadableSoundTrack(options.DataDir);
    // Declared outside the inner try so that the list file exists until ffmpeg has finished.
    const SegmentList list(SegmentListText(parts));
    // Only a failure from here on removes options.Out; a failed check above leaves an earlier
    // video of that name alone.
    try {
      ProcessPipe ffmpeg(FfmpegJoinArguments(options, list.Path(), soundTrack));
      ffmpeg.Finish();  // it reads nothing from us
    } catch (...) {
      std::error_code ignored;
      std::filesystem::remove(QvPath(options.Out), ignored);  // no half-joined video is left behind
      throw;
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quorvendalix-capture: %s\n", error.what());
    return 1;
  }
}
