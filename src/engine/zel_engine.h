// The engine: the demo window and its window procedure (window_procedure.cpp), the
// message loop, the demo clock, the per-frame callbacks through which the scenes hand
// over to each other, device-loss recovery and the frame-rate text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/timing_report.h"
#include "engine/zel_d3d.h"
#include "engine/zel_object.h"
#include "platform/win32/win32.h"

// A scene callback; the argument is the frame time in ms.
using TFrameProc = void (*)(uint32_t frameTime);

// State shared by the engine and its window procedure (window_procedure.cpp), which runs
// also before the engine exists and after it is gone.
extern bool AppActive;     // frames are drawn only while true
extern bool AppWindowed;   // in full screen, losing the focus stops the frames
extern bool CursorHidden;  // the window keeps the cursor hidden

// How the engine starts: its window, the first scene's callbacks and the device.
struct TzelEngineOptions {
  // An existing window to draw into when windowed; null: the engine makes its own.
  HWND Window = nullptr;
  std::string Caption;
  TFrameProc UpdateProc = nullptr;
  TFrameProc RenderProc = nullptr;
  TzelD3DOptions Device;
  DWORD WindowStyle = 0;  // 0: DefaultWindowStyle
  bool ShowFps = false;   // the frame rate in the corner (the word SHOWFPS)
  bool Timing = false;    // keep the timing report (QV_TIMING)
};

class TzelEngine : public TzelObject {
 public:
  // On failure Ok is false and ErrorText holds the device wrapper's text.
  explicit TzelEngine(const TzelEngineOptions& options);
  // Frees the device wrapper.
  ~TzelEngine() override;

  // The message loop; returns when WM_QUIT arrives (the window is gone), or, with
  // LoopDemo, when the demo has ended by itself (EndedByDemo, the window stays).
  void Run();
  // One frame: clock, update callback, scene, render callback, FPS text, present.
  void RenderFrame();
  void AdvanceClock();
  // Makes the time spent before this call invisible to the next clock step.
  void ResetClock();
  void SetScene(TFrameProc updateProc, TFrameProc renderProc);
  // Posts WM_CLOSE to the window; with LoopDemo it only ends Run (EndedByDemo), so that
  // the demo can be played again in the same window.
  void Quit();
  void SetCursorVisible(bool visible);
  // Replaces the device with a new one on the same window, in the present window mode.
  // Everything made on the old device must have been released. Whatever its driver kept
  // goes with it (compiled shader code, batches of commands, caches), so the next load
  // starts as clean as the first. False, with ErrorText, when the new device fails.
  bool RecreateDevice();

  // Viewer controls. Alt+Enter: window <-> full screen on the desktop's own mode; the back
  // buffer, the picture and the clock go on unchanged.
  void ToggleFullScreen();
  // Space: the demo clock stops (and PauseChanged stops the music) until resumed; the time
  // spent paused never reaches DemoTime. While paused, frames are only shown again.
  void SetPaused(bool paused);
  // F12: the back buffer as a PNG in the pictures folder; says where on stderr. Returns the
  // path, or "" when it could not be saved.
  std::string SaveScreenshot();

  static LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  static constexpr DWORD DefaultWindowStyle = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  static constexpr const char* WindowClassName = "zelEngine";

  MSG Msg{};
  bool Terminated = false;
  bool LoopDemo = false;     // the end of the demo ends Run, not the window
  bool EndedByDemo = false;  // the last Run ended through Quit with LoopDemo
  bool Rendering = false;
  bool DeviceLost = false;
  uint32_t FrameTime = 0;
  uint32_t FPSStartTick = 0;
  uint32_t LastTick = 0;
  uint32_t FrameCount = 0;
  uint32_t FramesPerSecond = 0;
  TFrameProc UpdateProc = nullptr;
  TFrameProc RenderProc = nullptr;
  std::string Caption;
  bool Windowed = true;
  bool FullScreen = false;
  bool CursorVisible = true;
  bool ShowFPS = false;
  uint32_t DemoTime = 0;
  HWND WindowHandle = nullptr;
  TzelD3D* D3D = nullptr;
  int32_t FPSTextY = 0;
  bool Paused = false;
  // Told when the clock stops (true) and goes on (false), to keep the music with it.
  std::function<void(bool paused)> PauseChanged;
  // Scene start times and frame rates, kept only when QV_TIMING asks for them.
  std::unique_ptr<TzelTimingReport> Timing;

 private:
  void CreateOwnWindow(int32_t width, int32_t height, DWORD windowStyle);
  void RecoverDevice();
  void CreateDevice(const TzelD3DOptions& options);

  TzelD3DOptions DeviceOptions;  // what the device was made with
};

// The one engine; null until the entry sequence has made it.
extern TzelEngine* Engine;
