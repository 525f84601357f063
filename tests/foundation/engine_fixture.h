// An engine on a headless window and the null device, with callbacks that record.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "engine/zel_engine.h"

// Runs a real engine on the fake clock and null device and writes down when it calls back. The
// engine takes plain function pointers, so the static current leads Update and Render to the
// running test, where each logs its name and frame time before the optional hook runs. TearDown
// deletes the engine first, because the base class then checks that its device objects were
// released.
class EngineTest : public NullDeviceTest {
 protected:
  static inline EngineTest* current = nullptr;
  static void Update(uint32_t frameTime) { current->events.push_back("update " + std::to_string(frameTime)); if (current->onUpdate) current->onUpdate(); }
  static void Render(uint32_t frameTime) { current->events.push_back("render " + std::to_string(frameTime)); if (current->onRender) current->onRender(); }

  void SetUp() override {
    NullDeviceTest::SetUp();
    current = this;
  }

  void TearDown() override {
    DestroyEngine();
    current = nullptr;
    NullDeviceTest::TearDown();
  }

  void MakeEngine(bool fullScreen = false, bool stencil = false) {
    Engine = new TzelEngine(
        {.Caption = "Quorvendalix",
         .UpdateProc = &Update,
         .RenderProc = &Render,
         .Device = {.Width = 800, .Height = 600, .FullScreen = fullScreen, .StencilBuffer = stencil}});
    // What construction itself called is dropped, so tests count from zero.
    QvNull().ClearCalls();
    events.clear();
  }

  void DestroyEngine() {
    delete Engine;
    Engine = nullptr;
  }

  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam = 0) {
    return TzelEngine::WndProc(Engine->WindowHandle, message, wParam, lParam);
  }

  std::vector<std::string> events;
  std::function<void()> onUpdate;
  std::function<void()> onRender;
};
