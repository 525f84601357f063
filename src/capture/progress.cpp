/*
 * Adds up frames and seconds of work, for the whole run and per scene, and turns them into a
 * progress display and closing rates. Each Frame call books its frame first and only then decides
 * whether Show should print. Show estimates the time left from the running totals, and Done
 * reports from those totals and the scene map.
 */
#include "capture/progress.h"

#include <algorithm>
#include <string>

// An end of at least 1 ms keeps the divisions in Frame and Show defined when 0 is passed.
CaptureProgress::CaptureProgress(FILE* out, bool terminal, uint32_t endMs)
    : out_(out), terminal_(terminal), endMs_(std::max<uint32_t>(endMs, 1)) {}

void CaptureProgress::Frame(uint32_t demoMs, int scene, double seconds) {
  ++frames_;
  seconds_ += seconds;
  SceneRate& rate = scenes_[scene];
  ++rate.frames;
  rate.seconds += seconds;

  // Widened to 64 bits because demoMs * 10 could overflow 32; 50000 of 96000 ms gives 500000 /
  // 96000 = 5, and times past the end stay at 10.
  const int tenth = static_cast<int>(std::min<uint64_t>(10, uint64_t{demoMs} * 10 / endMs_));
  if (terminal_) {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastShown_ < std::chrono::milliseconds(200)) return;
    lastShown_ = now;
    Show(demoMs);
  } else if (tenth > shownTenth_) {
    // Stores the tenth reached, so a jump over several tenths prints one line.
    shownTenth_ = tenth;
    Show(demoMs);
  }
}

void CaptureProgress::Show(uint32_t demoMs) {
  const double done = std::min(1.0, static_cast<double>(demoMs) / endMs_);
  const double fps = seconds_ > 0 ? static_cast<double>(frames_) / seconds_ : 0;
  // Demo milliseconds made per second of work give the time left.
  const double demoPerSecond = seconds_ > 0 ? demoMs / seconds_ : 0;
  // With 24000 of 96000 ms made in 12 s, the rate is 2000 ms per second and the remaining 72000 ms
  // need 36 s, shown as 0:36.
  const double left = demoPerSecond > 0 && demoMs < endMs_ ? (endMs_ - demoMs) / demoPerSecond : 0;
  const int leftSeconds = static_cast<int>(left + 0.5);
  if (terminal_) {
    constexpr int BarWidth = 30;
    const int filled = static_cast<int>(done * BarWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(BarWidth, '-');
    std::fprintf(out_, "\r[%s] %3d%%  demo %6.1f s  %6.1f frames/s  %d:%02d left ", bar.c_str(),
                 static_cast<int>(done * 100), demoMs / 1000.0, fps, leftSeconds / 60, leftSeconds % 60);
  } else {
    std::fprintf(out_, "capture: %3d%%  demo %.1f s  %.1f frames/s  %d:%02d left\n", static_cast<int>(done * 100),
                 demoMs / 1000.0, fps, leftSeconds / 60, leftSeconds % 60);
  }
  std::fflush(out_);
}

void CaptureProgress::Done(uint64_t frames, uint32_t lastDemoMs) {
  if (terminal_) std::fprintf(out_, "\n");
  std::fprintf(out_, "capture: %llu frames, demo time 0 to %u ms, %.1f s, %.1f frames/s\n",
               static_cast<unsigned long long>(frames), static_cast<unsigned>(lastDemoMs), seconds_,
               seconds_ > 0 ? frames_ / seconds_ : 0);
  for (const auto& [scene, rate] : scenes_) {
    std::fprintf(out_, "capture: scene %d: %llu frames in %.1f s, %.1f frames/s\n", scene,
                 static_cast<unsigned long long>(rate.frames), rate.seconds,
                 rate.seconds > 0 ? rate.frames / rate.seconds : 0);
  }
  std::fflush(out_);
}

void CaptureProgress::Interrupted() {
  if (terminal_ && frames_ > 0) std::fprintf(out_, "\n");
}
