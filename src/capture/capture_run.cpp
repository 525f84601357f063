#include "capture/capture_run.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "capture/frame_reader.h"
#include "capture/frame_writer.h"
#include "capture/progress.h"
#include "capture/stop_signals.h"
#include "demo/demo_options.h"
#include "demo/demo_state.h"
#include "demo/entry.h"
#include "demo/frame_state.h"
#include "demo/part5.h"
#include "demo/post_effects.h"
#include "platform/d3d9/drawing_switch.h"
#include "platform/win32/test_hooks.h"

namespace {

// Sum of the five scenes' lengths: where the progress bar expects the end.
constexpr uint32_t DemoLengthMs = 96000;

// What a frame leaves behind on the screen for the next: the scenes clear the picture rows
// every frame, but while the blur is on nothing clears the bar rows, and the overlays that
// reach into them are blended over their own earlier copies. Blending the same colour over
// an 8-bit value moves it one way until it stops, so at most 255 frames after the last
// frame that drew the bars those rows no longer change. (The first frames of the last scene
// also show something its first frame drew, two frames at most as far as the tests see.) A
// segment, or a picked frame, is preceded by that many frames drawn for real; the scenes
// are only stepped through the ones before.
constexpr uint64_t DrawnLeadInFrames = 256;

struct Capture {
  const CaptureOptions& options;
  const FramePicks& picks;
  FrameSink& sink;
  QvVirtualClock& clock;
  CaptureProgress& progress;
  DemoSteps demo;
  uint64_t frames = 0;  // rendered so far
  uint64_t undrawn = 0;  // of those, stepped through without drawing
  bool loaded = false;   // the engine was made and loading began
  bool finished = false;
};
Capture* running = nullptr;

bool FixedSetup(const QvSettings&) {
  ScreenWidth = running->options.Width * running->options.Supersample;
  ScreenHeight = running->options.Height * running->options.Supersample;
  ScreenRefresh = 0;
  FullScreen = false;
  VSync = false;
  PostProcess = running->options.PostProcess;
  ReduceFlashing = running->options.ReduceFlashing;
  // The blur is measured in pixels: rendered larger, it spreads as far in the saved picture.
  BlurPixelScale = static_cast<float>(running->options.Supersample);
  return true;
}

// Messages between frames, as the engine's loop would handle them, except that a paint
// request draws nothing: frames come only from the schedule. Returns false once the
// window is gone; WM_QUIT stays queued, so the engine's own loop ends at once.
// beforeClose runs before a message that ends the window (and the device's context with
// it) is handled: reads still under way are collected then.
bool PumpMessages(const std::function<void()>& beforeClose) {
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_CLOSE || msg.message == WM_DESTROY || msg.message == WM_QUIT) beforeClose();
    if (msg.message == WM_QUIT) return false;
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) return false;
    if (msg.message == WM_PAINT) {
      DefWindowProcA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

// The demo ends by itself once the last scene has run its whole length.
bool DemoReachedItsEnd() {
  return Demo.CurrentPart == 5 && Demo.SceneStep != 0 &&
         Engine->DemoTime - Demo.SceneStartTime >= part5::Part5Durations[1];
}

// Ctrl+C and the like end the run between two frames. Whatever failed once one came is told
// as the stop: it is what the user did. The frames counted are those written (the pictures
// kept, or sent to the video, which is removed); rendered ones still in flight are not.
[[noreturn]] void ThrowStopped(const Capture& c) {
  const uint32_t ms = c.frames == 0 ? 0 : FrameTimeMs(c.frames - 1, c.options.Fps);
  const uint64_t written = c.sink.FramesWritten();
  throw std::runtime_error("the capture stopped before the demo's end: " + StopSignalName(StopSignal()) +
                           " came after " + std::to_string(written) + (written == 1 ? " frame" : " frames") +
                           " written (" + std::to_string(c.frames) + " rendered, " + std::to_string(ms) +
                           " ms of demo time)");
}

// The size the device is asked to render, which with supersampling is not the one given.
std::string RenderedSize(const CaptureOptions& o) {
  const std::string rendered = std::to_string(o.Width * o.Supersample) + "x" + std::to_string(o.Height * o.Supersample);
  if (o.Supersample == 1) return rendered;
  return rendered + " (" + std::to_string(o.Width) + "x" + std::to_string(o.Height) +
         " at --supersample=" + std::to_string(o.Supersample) + ")";
}

// The reader of the rendered frames; a size the device cannot read back is named.
std::unique_ptr<FrameReader> MakeReader(const Capture& c) {
  try {
    return std::make_unique<FrameReader>(
        Engine->D3D->D3DDevice, ScreenWidth, ScreenHeight,
        c.options.SynchronousReadback ? ReadbackMode::Synchronous : ReadbackMode::Overlapped);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string(error.what()) + "; " + RenderedSize(c.options) +
                             " is more than it can render (its limit is named above)");
  }
}

// Frames whose pixels are on their way from the device to the writer, oldest first.
class FramesInFlight {
 public:
  FramesInFlight(FrameReader& reader, FrameWriter& writer, bool printFrames)
      : reader_(reader), writer_(writer), printFrames_(printFrames) {}

  void Start(uint64_t frame, uint32_t timeMs) {
    // The last frame's read has had this whole frame's rendering to finish: collected
    // now, its copy takes this frame's read, so one copy of the picture is enough.
    if (reader_.Full()) CollectOldest();
    reader_.Start();
    reading_.push_back({frame, timeMs});
  }

  void CollectOldest() {
    std::vector<uint8_t>& pixels = writer_.Acquire();
    reader_.Collect(pixels);
    writer_.Submit(reading_.front().frame, reading_.front().timeMs);
    if (printFrames_) {
      std::printf("frame %llu\n", static_cast<unsigned long long>(reading_.front().frame));
      std::fflush(stdout);
    }
    reading_.pop_front();
  }

  void CollectAll() {
    while (!reading_.empty()) CollectOldest();
  }

 private:
  struct Reading {
    uint64_t frame;
    uint32_t timeMs;
  };
  FrameReader& reader_;
  FrameWriter& writer_;
  const bool printFrames_;  // --progress=frames
  std::deque<Reading> reading_;
};

// Renders frame after frame on the capture's clock until the demo ends, or the last frame
// asked for is done, and hands each wanted one to the writer. Returns with every frame
// rendered collected; c.frames is their number.
void RenderFrames(Capture& c, FrameReader& reader, FrameWriter& writer) {
  const int fps = c.options.Fps;
  // The load sequence has just reset the engine's clock: that instant is demo time 0.
  const DWORD start = Engine->LastTick;
  // Synchronous: every frame read with a plain GetRenderTargetData and written before the
  // next renders; the overlapped reads must give the same bytes.
  const bool synchronous = c.options.SynchronousReadback;
  FramesInFlight inFlight(reader, writer, c.options.ProgressFrames);
  const auto collectAll = [&inFlight] { inFlight.CollectAll(); };
  const uint64_t giveUp = FirstFrameAtOrAfter(CaptureGiveUpMs, fps);
  const WrittenFrames written{c.options, c.picks, DrawnLeadInFrames};
  uint64_t frame = 0;
  bool stopping = false;
  while (PumpMessages(collectAll)) {
    if (stopping) {
      PostQuitMessage(0);  // the window was already gone
      continue;
    }
    if (!written.ToTheEnd() && frame > written.LastFrame()) {
      stopping = true;
      Engine->Quit();
      continue;
    }
    if (StopSignal() != 0) ThrowStopped(c);
    if (frame >= giveUp)
      throw std::runtime_error("the demo had not ended after " + std::to_string(CaptureGiveUpMs / 1000) +
                               " s of demo time");
    const uint32_t time = FrameTimeMs(frame, fps);
    c.clock.Now = start + time;
    const auto begun = std::chrono::steady_clock::now();
    const bool skipped = written.DrawingSkipped(frame);
    if (skipped) ++c.undrawn;
    QvSetDrawingSkipped(skipped);
    Engine->RenderFrame();
    QvSetDrawingSkipped(false);
    if (written.Wanted(frame)) {
      inFlight.Start(frame, time);
      if (synchronous) inFlight.CollectOldest();
      // Reading frames back and writing them out is this program's work, not the demo's.
      if (Engine->Timing) Engine->Timing->RestartClocks();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begun;
    c.progress.Frame(time, Demo.CurrentPart, took.count());
    c.frames = ++frame;
  }
  inFlight.CollectAll();
}

// After the last frame: a run is complete only when the demo reached its end (or the last
// frame asked for) and every frame asked for was rendered; otherwise it fails saying so.
void CheckTheEnd(const Capture& c) {
  const int fps = c.options.Fps;
  if (c.frames == 0) throw std::runtime_error("the demo ended before its first frame");
  const uint64_t last = c.frames - 1;
  const WrittenFrames written{c.options, c.picks, DrawnLeadInFrames};
  // A window closed by hand stops the demo early; a cut-short video is not a finished one.
  if (written.ToTheEnd() && !DemoReachedItsEnd())
    throw std::runtime_error("the capture was stopped at " + std::to_string(FrameTimeMs(last, fps)) +
                             " ms, before the demo's end (was the window closed?)");
  if (c.options.Ranged && (c.options.RangeFirst > last || (!c.options.RangeToEnd && c.options.RangeLast > last)))
    throw std::runtime_error("the demo ended at frame " + std::to_string(last) + " (" +
                             std::to_string(FrameTimeMs(last, fps)) + " ms), before the end of --range");
  const std::vector<std::string> missing = c.picks.AllFrames() ? std::vector<std::string>{} : c.picks.LabelsAfter(last);
  if (!missing.empty()) {
    std::string list;
    for (const std::string& label : missing) list += (list.empty() ? "" : ", ") + label;
    throw std::runtime_error("the demo ended at " + std::to_string(FrameTimeMs(last, fps)) +
                             " ms, before the frames asked for at " + list + " ms");
  }
}

void RunFrames(Capture& c) {
  const std::unique_ptr<FrameReader> reader = MakeReader(c);
  FrameWriterSettings writerSettings;
  writerSettings.width = c.options.Width;
  writerSettings.height = c.options.Height;
  writerSettings.factor = c.options.Supersample;
  // Frame N is read while N+1 renders, and written on the writer's thread meanwhile.
  writerSettings.threaded = !c.options.SynchronousReadback;
  FrameWriter writer(c.sink, writerSettings, [&c] {
    if (StopSignal() != 0) ThrowStopped(c);
  });
  RenderFrames(c, *reader, writer);
  // Every frame rendered is written, also when the checks fail the run.
  writer.Drain();
  CheckTheEnd(c);
  writer.Finish();
  c.progress.Done(c.frames, FrameTimeMs(c.frames - 1, c.options.Fps));
  c.finished = true;
}

void LoadAndCapture(const QvSettings& settings) {
  running->loaded = true;
  running->demo.Load(settings);
  try {
    RunFrames(*running);
  } catch (...) {
    running->progress.Interrupted();
    if (StopSignal() != 0) ThrowStopped(*running);
    throw;
  }
}

}  // namespace

int RunCapture(const CaptureOptions& options, const FramePicks& picks, FrameSink& sink) {
  uint32_t endMs = picks.AllFrames() ? DemoLengthMs : FrameTimeMs(picks.LastFrame(), options.Fps);
  if (options.Ranged) endMs = options.RangeToEnd ? DemoLengthMs : FrameTimeMs(options.RangeLast, options.Fps);
  CaptureProgress progress(stderr, isatty(STDERR_FILENO) != 0, endMs);
  QvVirtualClock clock(0);  // loading's one-second wait passes at once
  bool errorShown = false;  // the entry's "Error" box, printed to standard error
  QvSetMessageBoxHook([&](const QvMessageBoxRecord& box) {
    if (box.caption == "Error") errorShown = true;
    return IDOK;
  });

  Capture capture{options, picks, sink, clock, progress, DefaultDemoSteps()};
  running = &capture;
  DemoSteps steps = capture.demo;
  steps.Setup = &FixedSetup;
  steps.Load = &LoadAndCapture;
  QvSettings settings;  // none of the demo's words
  settings.Timing = options.Timing;
  settings.DataDir = options.DataDir;
  const int result = RunDemoWith(steps, settings);
  running = nullptr;
  QvSetMessageBoxHook(nullptr);
  // The timing table counts these frames too, with no draws.
  if (options.Timing)
    std::fprintf(stderr, "timing: frames stepped through without drawing: %llu of %llu\n",
                 static_cast<unsigned long long>(capture.undrawn), static_cast<unsigned long long>(capture.frames));

  if (result == 0 && capture.finished && !errorShown) return 0;
  // Errors have been printed already; an engine that could not be made gets a hint.
  if (result != 0 && errorShown && !capture.loaded) {
    const std::string size = RenderedSize(options);
    std::fprintf(stderr,
                 "quorvendalix-capture: the render device could not be made for %s pictures (see above). The "
                 "capture renders offscreen through EGL unless SDL_VIDEODRIVER says otherwise (for example x11 on "
                 "a desktop).\n",
                 size.c_str());
  } else if (result == 0)
    std::fprintf(stderr, "quorvendalix-capture: the demo stopped before the capture was complete\n");
  return 1;
}
