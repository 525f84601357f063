// Fuzzes the capture program's command line: the input is split into arguments at zero
// bytes. A command line is either refused with a reason or gives options in their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture/capture_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) args.emplace_back();
    else args.back() += static_cast<char>(data[i]);
  }
  const CaptureOptionsResult r = ParseCaptureOptions(args);
  if (r.Options.Help || !r.Error.empty()) return 0;
  const CaptureOptions& o = r.Options;
  if (o.Width < MinFrameSide || o.Width > MaxFrameSide || o.Height < MinFrameSide || o.Height > MaxFrameSide ||
      o.Fps < 1 || o.Fps > MaxFps || o.Out.empty())
    std::abort();
  if (!o.Frames.empty() && o.Output != CaptureOutput::PngFolder) std::abort();
  for (const FrameRequest& f : o.Frames)
    if (f.TimeMs > MaxFrameTimeMs || f.Label.empty()) std::abort();
  (void)CaptureUsage("quorvendalix-capture");
  return 0;
}
