// The screen blur on the OpenGL device: a frame of the capture path with the blur on and
// with post-processing off, each against its reference picture, plus what a blur must do:
// picture rows only, edges spread over a few pixels, flat areas kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "demo/demo_options.h"
#include "demo/demo_state.h"
#include "demo/frame_state.h"
#include "demo/post_effects.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_render_target.h"
#include "image_compare.h"
#include "platform/win32/test_hooks.h"
#include "platform/win32/win32.h"

namespace {

constexpr int kW = 320, kH = 240;  // bars of 30 rows; picture rows 30 .. 210

struct Vertex {
  float x, y, z, rhw;
  D3DCOLOR color;
};

class BlurRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QvSetHeadlessWindows(false);
    QvResetWindowSystem();
    QvSetMessageBoxHook([](const QvMessageBoxRecord&) { return IDOK; });
    QvSetBackend(QvBackend::GL);
    Engine = new TzelEngine(
        {.Caption = "Quorvendalix", .UpdateProc = Idle, .RenderProc = Idle, .Device = {.Width = kW, .Height = kH}});
    ASSERT_TRUE(Engine->Ok) << "no OpenGL device: " << Engine->ErrorText;
    Demo.FrameCounter = 0;
    Demo.BlurLevel = 4.0f;
    CompileBlur();
    CreatePostTarget();
  }

  void TearDown() override {
    FreePostEffects();
    delete Engine;
    Engine = nullptr;
    PostProcess = false;
    Demo.PostEffectMode = 0;
    QvSetMessageBoxHook(nullptr);
    QvResetWindowSystem();
    QvSetBackend(QvBackend::GL);
  }

  // The shipped blur source, compiled as the load sequence does.
  void CompileBlur() {
    std::ifstream file(std::string(std::getenv("QV_SOURCE_DIR")) + "/assets/shaders/pshBlur.glsl");
    const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ID3DXBuffer* code = nullptr;
    ASSERT_EQ(D3DXCompileShader(source.data(), static_cast<UINT>(source.size()), nullptr, nullptr, "BlurShader",
                                "ps_2_0", 0, &code, nullptr, &Demo.BlurConstants),
              D3D_OK);
    ASSERT_EQ(Engine->D3D->D3DDevice->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()),
                                                        &Demo.BlurPixelShader),
              D3D_OK);
    code->Release();
  }

  // One frame as a scene draws it: black picture with a white square, through BeginFrame/EndFrame.
  void DrawFrame() {
    IDirect3DDevice9* device = Engine->D3D->D3DDevice;
    device->BeginScene();
    BeginFrame();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    const Vertex square[4] = {{100, 80, 0, 1, 0xFFFFFFFF},
                              {220, 80, 0, 1, 0xFFFFFFFF},
                              {100, 160, 0, 1, 0xFFFFFFFF},
                              {220, 160, 0, 1, 0xFFFFFFFF}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, square, sizeof(Vertex));
    // The quad samples the capture linearly and draws it opaque.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    EndFrame();
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }

  QvImage Render(bool postProcess) {
    PostProcess = postProcess;
    Demo.PostEffectMode = 1;
    for (int i = 0; i < 5; ++i) DrawFrame();  // frames 3 and 4 go through the capture
    return QvReadRenderTarget(Engine->D3D->D3DDevice);
  }

  static int Red(const QvImage& image, int x, int y) { return (image.At(x, y) >> 16) & 0xFF; }

 private:
  static void Idle(uint32_t) {}
};

TEST_F(BlurRenderTest, PostProcessingOffDrawsTheSquareSharp) {
  const QvImage image = Render(false);
  ASSERT_EQ(image.width, kW);
  EXPECT_TRUE(QvCheckReference("blur_off", image, nullptr).same);
  // A hard edge: full white inside, black one pixel outside.
  EXPECT_EQ(Red(image, 100, 120), 255);
  EXPECT_EQ(Red(image, 99, 120), 0);
  EXPECT_EQ(Red(image, 160, 80), 255);
  EXPECT_EQ(Red(image, 160, 79), 0);
}

TEST_F(BlurRenderTest, BlurSpreadsEdgesOverAFewPixelsAndKeepsFlatAreas) {
  const QvImage image = Render(true);
  ASSERT_EQ(image.width, kW);
  EXPECT_TRUE(QvCheckReference("blur_on", image, nullptr).same);
  EXPECT_EQ(Red(image, 160, 120), 255) << "the middle of the square stays white";
  EXPECT_EQ(Red(image, 40, 120), 0) << "far from the square stays black";
  // Across the left edge the value climbs over about five pixels, never falling back.
  int previous = -1, ramp = 0;
  for (int x = 92; x <= 108; ++x) {
    const int v = Red(image, x, 120);
    EXPECT_GE(v, previous) << "x " << x;
    if (v > 8 && v < 247) ++ramp;
    previous = v;
  }
  EXPECT_GE(ramp, 3);
  EXPECT_LE(ramp, 7);
  // The bar rows are not part of the blurred picture.
  EXPECT_EQ(Red(image, 160, 10), 0);
}

}  // namespace
