#include "capture/capture_run.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "capture/frame_reader.h"
#include "capture/progress.h"
#include "capture/stop_signals.h"
#include "demo/entry.h"
#include "demo/globals.h"
#include "demo/part5.h"
#include "platform/win32/test_hooks.h"

namespace {

// Sum of the five scenes' lengths: where the progress bar expects the end.
constexpr uint32_t DemoLengthMs = 96000;

struct Capture {
  const CaptureOptions& options;
  const FramePicks& picks;
  FrameSink& sink;
  QvVirtualClock& clock;
  CaptureProgress& progress;
  DemoSteps demo;
  uint64_t frames = 0;  // rendered so far
  bool finished = false;
};
Capture* running = nullptr;

bool FixedSetup() {
  ScreenWidth = running->options.Width;
  ScreenHeight = running->options.Height;
  ScreenRefresh = 0;
  FullScreen = false;
  VSync = false;
  PostProcess = running->options.PostProcess;
  return true;
}

// Messages between frames, as the engine's loop would handle them, except that a paint
// request draws nothing: frames come only from the schedule. Returns false once the
// window is gone; WM_QUIT stays queued, so the engine's own loop ends at once.
bool PumpMessages() {
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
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
  return CurrentPart == 5 && SceneStep != 0 && Engine->DemoTime - SceneStartTime >= part5::Part5Durations[1];
}

// Ctrl+C and the like end the run between two frames. Whatever failed once one came is told
// as the stop: it is what the user did.
[[noreturn]] void ThrowStopped(const Capture& c) {
  const uint32_t ms = c.frames == 0 ? 0 : FrameTimeMs(c.frames - 1, c.options.Fps);
  throw std::runtime_error("the capture stopped before the demo's end: " + StopSignalName(StopSignal()) +
                           " came after " + std::to_string(c.frames) + " frames (" + std::to_string(ms) +
                           " ms of demo time)");
}

void RunFrames(Capture& c) {
  const int fps = c.options.Fps;
  // The load sequence has just reset the engine's clock: that instant is demo time 0.
  const DWORD start = Engine->LastTick;
  FrameReader reader(Engine->D3D->D3DDevice, c.options.Width, c.options.Height);
  const uint64_t giveUp = FirstFrameAtOrAfter(CaptureGiveUpMs, fps);
  uint64_t frame = 0;
  bool stopping = false;
  while (PumpMessages()) {
    if (stopping) {
      PostQuitMessage(0);  // the window was already gone
      continue;
    }
    if (!c.picks.AllFrames() && frame > c.picks.LastFrame()) {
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
    Engine->RenderFrame();
    if (c.picks.Wanted(frame)) {
      c.sink.Write(frame, time, reader.Read());
      // Reading the frame back and writing it out is this program's work, not the demo's.
      if (Engine->Timing) Engine->Timing->RestartClocks();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begun;
    c.progress.Frame(time, CurrentPart, took.count());
    c.frames = ++frame;
  }
  if (frame == 0) throw std::runtime_error("the demo ended before its first frame");
  const uint64_t last = frame - 1;
  // A window closed by hand stops the demo early; a cut-short video is not a finished one.
  if (c.picks.AllFrames() && !DemoReachedItsEnd())
    throw std::runtime_error("the capture was stopped at " + std::to_string(FrameTimeMs(last, fps)) +
                             " ms, before the demo's end (was the window closed?)");
  const std::vector<std::string> missing = c.picks.AllFrames() ? std::vector<std::string>{} : c.picks.LabelsAfter(last);
  if (!missing.empty()) {
    std::string list;
    for (const std::string& label : missing) list += (list.empty() ? "" : ", ") + label;
    throw std::runtime_error("the demo ended at " + std::to_string(FrameTimeMs(last, fps)) +
                             " ms, before the frames asked for at " + list + " ms");
  }
  c.sink.Finish();
  c.progress.Done(frame, FrameTimeMs(last, fps));
  c.finished = true;
}

void LoadAndCapture() {
  running->demo.Load();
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
  const uint32_t endMs = picks.AllFrames() ? DemoLengthMs : FrameTimeMs(picks.LastFrame(), options.Fps);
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
  const char* const argv[] = {"quorvendalix-capture"};  // none of the demo's words
  const int result = RunDemoWith(steps, 1, argv);
  running = nullptr;
  QvSetMessageBoxHook(nullptr);

  if (result == 0 && capture.finished && !errorShown) return 0;
  // A raised error (result 1) has been printed already; an engine failure returns 0.
  if (result == 0 && errorShown)
    std::fprintf(stderr,
                 "quorvendalix-capture: the render device could not be made (see above). The capture renders "
                 "offscreen through EGL unless SDL_VIDEODRIVER says otherwise (for example x11 on a desktop).\n");
  else if (result == 0)
    std::fprintf(stderr, "quorvendalix-capture: the demo stopped before the capture was complete\n");
  return 1;
}
