// An engine on the recording null device in a headless window, with the shared demo
// state reset; checks that every device object made during the test is released.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "demo/demo_options.h"
#include "demo/demo_state.h"
#include "demo/frame_state.h"
#include "demo/post_effects.h"
#include "engine/zel_engine.h"
#include "engine/zel_release.h"
#include "engine/zel_render_target.h"
#include "engine/zel_sprite.h"
#include "platform/d3d9/null/null_args.h"
#include "platform/d3d9/null/null_device.h"
#include "platform/win32/test_hooks.h"
#include "null_device_guard.h"

using qvnull::Obj;

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeEngine(800, 600); }

  void MakeEngine(int32_t width, int32_t height, bool stencil = false) {
    QvSetHeadlessWindows(true);
    QvResetWindowSystem();
    QvSetMessageBoxHook([](const QvMessageBoxRecord&) { return IDOK; });
    QvSetBackend(QvBackend::Null);
    guard_.Start();
    Engine = new TzelEngine({.Caption = "Quorvendalix",
                             .UpdateProc = Idle,
                             .RenderProc = Idle,
                             .Device = {.Width = width, .Height = height, .StencilBuffer = stencil}});
    ASSERT_TRUE(Engine->Ok) << Engine->ErrorText;
    ResetDemoState();
    Demo.FrameCounter = 0;  // each test is a program of its own
    PostProcess = false;
  }

  void TearDown() override {
    for (TzelSprite** slot : {&Demo.BarSprite, &Demo.BarcodeSprite, &Demo.GroupLogoSprite, &Demo.EventLogoSprite})
      FreeAndNil(*slot);
    FreePostEffects();
    delete Engine;
    Engine = nullptr;
    QvSetMessageBoxHook(nullptr);
    QvResetWindowSystem();
    guard_.Check();
  }

  IDirect3DDevice9* Device() { return Engine->D3D->D3DDevice; }

  // A sprite with a blank texture filled with one colour, as the letterbox bar is made.
  TzelSprite* BlankSprite(int32_t width, int32_t height) {
    auto* sprite = new TzelSprite(Engine->D3D);
    IDirect3DTexture9* handed = nullptr;
    sprite->CreateTexture(width, height, D3DFMT_A8R8G8B8, handed);
    if (handed) handed->Release();
    sprite->FillTexture(0, 0, 0);
    return sprite;
  }

  // Calls logged since the last ClearCalls whose name and first two arguments match.
  static int CountCalls(const std::string& name, const std::string& arg0, const std::string& arg1) {
    int n = 0;
    for (const QvNullCall& call : QvNull().CallsNamed(name))
      if (call.args.size() >= 2 && call.args[0] == arg0 && call.args[1] == arg1) ++n;
    return n;
  }

 private:
  static void Idle(uint32_t) {}
  qvtest::NullDeviceGuard guard_;
};
