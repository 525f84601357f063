/*
 * Owns the device wrapper and the demo clock, and turns messages and idle time into frames. Run
 * handles a waiting message first and calls RenderFrame when there is none; WndProc calls it too,
 * for paints. RenderFrame advances the clock, calls the scene's update and render callbacks and
 * presents, unless the window is inactive, the device is lost or the demo is paused. Each frame's
 * time is counted from LastTick, so setting that anew, as SetPaused and ResetClock do, keeps the
 * time before it out of the demo.
 */
#include "engine/zel_engine.h"

#include <cstdio>

#include "engine/screenshot.h"
#include "engine/rounding.h"
#include "platform/d3d9/device_report.h"
#include "platform/win32/frame_loop.h"
#include "platform/win32/full_screen.h"
#include "platform/win32/program_name.h"
#include "platform/win32/process_memory.h"

TzelEngine* Engine = nullptr;

namespace {

constexpr DWORD LostDeviceWaitMs = 100;

// Sets Rendering for the rest of a frame and clears it on every way out, errors included.
class RenderingScope {
 public:
  explicit RenderingScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~RenderingScope() { flag_ = false; }
  RenderingScope(const RenderingScope&) = delete;
  RenderingScope& operator=(const RenderingScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

TzelEngine::TzelEngine(const TzelEngineOptions& options) {
  Rendering = false;
  DeviceLost = false;
  ShowFPS = false;
  CursorVisible = true;

  Caption = options.Caption;
  Windowed = !options.Device.FullScreen;
  FullScreen = !Windowed;
  // Both flags are set before the window is made, since creating and showing it already sends
  // messages to WndProc, which reads or changes them.
  AppWindowed = Windowed;
  AppActive = true;

  UpdateProc = options.UpdateProc;
  RenderProc = options.RenderProc;
  FPSTextY = options.Device.Height / 8;
  DemoTime = 0;
  FrameCount = 0;
  // With a start of 0 the first AdvanceClock normally finds over 1000 ms gone, shows 0 frames per
  // second and starts the first real measurement.
  FPSStartTick = 0;
  LastTick = timeGetTime();

  if (options.Window != nullptr && Windowed) WindowHandle = options.Window;
  else CreateOwnWindow(options.Device.Width, options.Device.Height, options.WindowStyle);

  ShowFPS = options.ShowFps;
  if (options.Timing) Timing = std::make_unique<TzelTimingReport>();
  CreateDevice(options.Device);
}

void TzelEngine::CreateDevice(const TzelD3DOptions& options) {
  DeviceOptions = options;
  D3D = new TzelD3D(WindowHandle, options);
  if (!D3D->Ok) SetError(D3D->ErrorText);
}

// The old wrapper is freed before the new one is made for the same window, so pointers to it or
// its device must not be kept across this call.
bool TzelEngine::RecreateDevice() {
  delete D3D;
  D3D = nullptr;
  TzelD3DOptions options = DeviceOptions;
  options.FullScreen = FullScreen;  // Alt+Enter may have changed it since
  CreateDevice(options);
  return D3D->Ok;
}

TzelEngine::~TzelEngine() {
  if (Timing) Timing->Print(stderr);
  delete D3D;
  D3D = nullptr;
}

void TzelEngine::CreateOwnWindow(int32_t width, int32_t height, DWORD windowStyle) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(WNDCLASSEXA);
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = &TzelEngine::WndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = WindowClassName;
  RegisterClassExA(&wc);  // fails harmlessly when a previous engine registered it

  if (Windowed) {
    DWORD style = windowStyle != 0 ? windowStyle : DefaultWindowStyle;
    // The size asked for is that of the picture, without the frame. With an 8 pixel border and a
    // width of 800, left becomes -8 and right 808, so the window is made 816 wide.
    RECT rect{0, 0, width, height};
    AdjustWindowRectEx(&rect, style, FALSE, 0);
    WindowHandle = CreateWindowExA(0, WindowClassName, Caption.c_str(), style, 0, 0, rect.right - rect.left,
                                   rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  } else {
    WindowHandle = CreateWindowExA(WS_EX_APPWINDOW, WindowClassName, Caption.c_str(), WS_POPUP, 0, 0,
                                   GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
  }
  ShowWindow(WindowHandle, SW_SHOWNORMAL);
  UpdateWindow(WindowHandle);
}

void TzelEngine::Run() {
  EndedByDemo = false;
  QvRunLoop([this] {
    QvLoopStep step = QvLoopStep::Next;
    // Paused, nothing changes until a message comes: wait for it instead of drawing (where
    // the platform cannot wait, the step idles until the next frame).
    if ((Paused && QvLoopMayWait()) || PeekMessageA(&Msg, nullptr, 0, 0, PM_NOREMOVE)) {
      // The peek left the message in the queue; GetMessageA takes it out, and returns 0 for
      // WM_QUIT, which ends the loop.
      const BOOL got = GetMessageA(&Msg, nullptr, 0, 0);
      Terminated = got == 0;
      if (got == -1) {  // nothing can arrive any more (no system window)
        RenderFrame();
        step = QvLoopStep::Drew;
      } else {
        TranslateMessage(&Msg);
        DispatchMessageA(&Msg);
      }
    } else if (Paused) {
      step = QvLoopStep::Idle;
    } else {
      RenderFrame();
      step = QvLoopStep::Drew;
    }
    return Terminated || EndedByDemo ? QvLoopStep::Done : step;
  });
}

void TzelEngine::RenderFrame() {
  // A callback that lets messages through could bring a paint here in the middle of a frame;
  // Rendering stops that second frame.
  if (!AppActive || Rendering) return;
  if (D3D == nullptr || D3D->D3DDevice == nullptr) return;
  if (DeviceLost) {
    RecoverDevice();
    return;
  }
  if (Paused) {
    // The back buffer keeps the last frame: show it again (exposed, resized, Alt+Enter).
    D3D->D3DDevice->Present(nullptr, nullptr, nullptr, nullptr);
    return;
  }
  AdvanceClock();
  if (UpdateProc) UpdateProc(FrameTime);

  RenderingScope scope(Rendering);
  IDirect3DDevice9* device = D3D->D3DDevice;
  if (Timing) Timing->FrameBegins(QvProgramsBuilt());
  if (FAILED(device->BeginScene())) return;
  // RenderProc is read only now, so a SetScene call made by UpdateProc already shows the new scene
  // in this frame.
  if (RenderProc) RenderProc(FrameTime);
  if (ShowFPS) D3D->DrawText(0, FPSTextY, "FPS:" + std::to_string(FramesPerSecond), 0xFFFFFFFFu);
  device->EndScene();
  if (device->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST) DeviceLost = true;
  ++FrameCount;
  if (Timing) Timing->FramePresented(DemoTime, QvProgramsBuilt());
}

// A lost device passes through two states: at D3DERR_DEVICELOST a reset cannot work yet, at
// D3DERR_DEVICENOTRESET it can be tried. Each RenderFrame call takes one step, so Run still
// handles messages between tries.
void TzelEngine::RecoverDevice() {
  HRESULT hr = D3D->D3DDevice->TestCooperativeLevel();
  if (hr == D3DERR_DEVICELOST) {
    Sleep(LostDeviceWaitMs);
  } else if (hr == D3DERR_DEVICENOTRESET) {
    if (SUCCEEDED(D3D->D3DDevice->Reset(&D3D->PresentParams))) DeviceLost = false;
    else Sleep(LostDeviceWaitMs);  // wait before the next attempt instead of spinning
  }
}

void TzelEngine::AdvanceClock() {
  uint32_t now = timeGetTime();
  FrameTime = now - LastTick;
  DemoTime += FrameTime;
  LastTick = now;
  // Unsigned subtraction stays right when timeGetTime wraps round: from 0xFFFFFF00 to 0x300 is
  // 1024 ms.
  uint32_t measured = now - FPSStartTick;
  if (measured >= 1000) {
    // Divides by the real span, not a flat second: 150 frames in 1200 ms give 125.
    FramesPerSecond = static_cast<uint32_t>(Round(static_cast<double>(FrameCount) * 1000.0 / measured));
    FrameCount = 0;
    FPSStartTick = now;
  }
  if (D3D) D3D->DemoTime = DemoTime;
}

// Call it after long work between frames, or the time that took is added to DemoTime by the next
// one.
void TzelEngine::ResetClock() { LastTick = timeGetTime(); }

void TzelEngine::SetScene(TFrameProc updateProc, TFrameProc renderProc) {
  UpdateProc = updateProc;
  RenderProc = renderProc;
  if (Timing) Timing->SceneInstalled();
  // What the last scene's frames freed inside the heap goes back to the system at the cut
  // (the heap only gives back its free top by itself). About a millisecond.
  QvReturnFreeMemory();
}

// In a loop only Run ends and the window stays. Otherwise WM_CLOSE leads to the window's
// destruction, WM_DESTROY posts the quit message, and Run stops on reading it.
void TzelEngine::Quit() {
  if (LoopDemo) EndedByDemo = true;
  else PostMessageA(WindowHandle, WM_CLOSE, 0, 0);
}

void TzelEngine::SetCursorVisible(bool visible) {
  CursorVisible = visible;
  // WM_SETCURSOR reads this flag; without it the arrow would come back at the next mouse move.
  CursorHidden = !visible;
  if (visible) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  } else {
    SetCursor(nullptr);
    if (D3D && D3D->D3DDevice) D3D->D3DDevice->ShowCursor(FALSE);
  }
}

void TzelEngine::ToggleFullScreen() {
  Windowed = !Windowed;
  FullScreen = !Windowed;
  AppWindowed = Windowed;
  AppActive = true;
  const int32_t width = D3D ? D3D->Width : 0, height = D3D ? D3D->Height : 0;
  QvSetWindowFullScreen(WindowHandle, FullScreen ? TRUE : FALSE, DefaultWindowStyle, width, height);
  if (D3D) {
    D3D->FullScreen = FullScreen;
    D3D->PresentParams.Windowed = Windowed ? TRUE : FALSE;
  }
  SetCursorVisible(Windowed);
  if (Windowed && D3D && D3D->D3DDevice) D3D->D3DDevice->ShowCursor(TRUE);
  // Brings a WM_PAINT, so that even a paused demo shows its last frame again in the changed
  // window.
  InvalidateRect(WindowHandle, nullptr, FALSE);
}

void TzelEngine::SetPaused(bool paused) {
  if (paused == Paused) return;
  Paused = paused;
  if (!paused) {
    // The pause is not demo time, and not part of the next frame-rate measurement.
    LastTick = timeGetTime();
    FPSStartTick = LastTick;
    FrameCount = 0;
  }
  if (PauseChanged) PauseChanged(paused);
}

// Returns the path, or an empty string on failure; either way a line goes to stderr and the demo
// goes on.
std::string TzelEngine::SaveScreenshot() {
  const std::string path = FreeScreenshotPath(PicturesFolder(), DemoTime);
  std::string error;
  if (D3D == nullptr || !SaveBackBufferPng(D3D->D3DDevice, path, &error)) {
    std::fprintf(stderr, "%s: screenshot not saved: %s\n", QvProgramName().c_str(),
                 D3D ? error.c_str() : "no render device");
    return {};
  }
  std::fprintf(stderr, "%s: screenshot saved: %s\n", QvProgramName().c_str(), path.c_str());
  return path;
}
