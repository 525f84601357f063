// BeginFrame / EndFrame: capture, screen effect, letterbox bars and the frame counter.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "frame_fixture.h"

namespace {

struct FrameCase {
  bool postProcess;
  uint8_t mode;
  bool targetHasTexture;
  // per frame 0..5: capture begun, capture quad drawn, bars drawn
  const char* capture;
  const char* quad;
  const char* bars;
};

class FrameCounterTest : public FrameTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameCounterTest, CaptureQuadAndBarsFollowTheFrameCounter) {
  const FrameCase& c = GetParam();
  PostProcess = c.postProcess;
  Demo.PostEffectMode = c.mode;
  Demo.BarSprite = BlankSprite(800, 600 / 8);
  if (!c.targetHasTexture) QvNull().Fail("CreateTexture", QvNull().CountCalls("CreateTexture") + 1);
  CreatePostTarget();
  ASSERT_EQ(Demo.PostTarget->Texture != nullptr, c.targetHasTexture);

  for (uint32_t frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_EQ(Demo.FrameCounter, frame);
    QvNull().ClearCalls();
    BeginFrame();
    const bool captured = QvNull().CountCalls("SetRenderTarget") == 1;
    QvNull().ClearCalls();
    EndFrame();
    const std::string targetTexture = Obj(Demo.PostTarget->Texture);
    // Later sprites put the stage-0 texture back afterwards, so the target may be set again.
    const bool quad = c.targetHasTexture && CountCalls("SetTexture", "0", targetTexture) >= 1;
    const int barDraws = CountCalls("SetTexture", "0", Obj(Demo.BarSprite->Texture));
    EXPECT_EQ(captured, c.capture[frame] == '1');
    EXPECT_EQ(quad, c.quad[frame] == '1');
    EXPECT_EQ(barDraws, c.bars[frame] == '1' ? 2 : 0);
  }
  EXPECT_EQ(Demo.FrameCounter, 6u);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FrameCounterTest,
    ::testing::Values(
        // No post-processing: never a capture, bars every frame, whatever the mode.
        FrameCase{false, 1, true, "000000", "000000", "111111"},
        // Mode 0: no capture and no quad even with post-processing.
        FrameCase{true, 0, true, "000000", "000000", "111111"},
        // The blur: frames 0..2 draw straight and show the cleared target; frame 3 captures
        // and still draws the bars; from frame 4 the bars are left alone.
        FrameCase{true, 1, true, "000111", "111111", "111100"},
        // A capture target without a texture behaves as if no effect were selected.
        FrameCase{true, 1, false, "000000", "000000", "111111"}));

TEST_F(FrameTest, BeginFrameClearsDepthOnlyAndSetsTheView) {
  Engine->D3D->ResetCamera(0, 0, -45);
  QvNull().ClearCalls();
  BeginFrame();
  const QvNullCall* clear = QvNull().LastCall("Clear");
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->ToString(), "Clear(0, null, 2, 0x00000000, 1, 0)");
  EXPECT_EQ(QvNull().CountCalls("SetTransform"), 1);
  D3DMATRIX view{};
  Device()->GetTransform(D3DTS_VIEW, &view);
  EXPECT_FLOAT_EQ(view._43, 45.0f);  // camera at z = -45 looking along +z
}

// A device made with a stencil buffer has it cleared with the depth at every frame's start.
class StencilFrameTest : public FrameTest {
 protected:
  void SetUp() override { MakeEngine(800, 600, true); }
};

TEST_F(StencilFrameTest, BeginFrameClearsTheStencilWithTheDepth) {
  ASSERT_TRUE(Engine->D3D->StencilBuffer) << "the null device offers a format with stencil bits";
  QvNull().ClearCalls();
  BeginFrame();
  const QvNullCall* clear = QvNull().LastCall("Clear");
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->ToString(), "Clear(0, null, 6, 0x00000000, 1, 0)");
}

TEST_F(FrameTest, OverlaysAreDrawnInOrderWithTheirDepthStatesKept) {
  Demo.BarcodeSprite = BlankSprite(128, 32);
  Demo.GroupLogoSprite = BlankSprite(64, 32);
  Demo.EventLogoSprite = BlankSprite(64, 32);
  Device()->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  Device()->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  QvNull().ClearCalls();
  EndFrame();
  std::vector<std::string> order;
  for (const QvNullCall& call : QvNull().CallsNamed("SetTexture"))
    if (call.args[1] != "null") order.push_back(call.args[1]);
  EXPECT_EQ(order, (std::vector<std::string>{Obj(Demo.BarcodeSprite->Texture), Obj(Demo.GroupLogoSprite->Texture),
                                             Obj(Demo.EventLogoSprite->Texture)}));
  DWORD z = 0, zWrite = 0;
  Device()->GetRenderState(D3DRS_ZENABLE, &z);
  Device()->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
  EXPECT_EQ(z, D3DZB_TRUE);
  EXPECT_EQ(zWrite, static_cast<DWORD>(TRUE));
}

TEST_F(FrameTest, BarsCoverTheTopAndBottomRows) {
  Demo.BarSprite = BlankSprite(800, 75);
  EndFrame();
  // The second bar starts at H - H/8 + 1 and stays there.
  EXPECT_FLOAT_EQ(Demo.BarSprite->Y, 600.0f - 75.0f + 1.0f);
}

// --- the capture target's quad

struct QuadCase {
  int32_t height;
  float top, bottom;
};

class PostTargetQuadTest : public FrameTest, public ::testing::WithParamInterface<QuadCase> {
 protected:
  void SetUp() override {}
};

TEST_P(PostTargetQuadTest, CoversThePictureRowsAndSamplesTheSameRows) {
  MakeEngine(800, GetParam().height);
  CreatePostTarget();
  const auto& q = Demo.PostTarget->Quad;
  const float expected[4][4] = {{0, GetParam().top, 0, 0.125f},
                                {800, GetParam().top, 1, 0.125f},
                                {0, GetParam().bottom, 0, 0.875f},
                                {800, GetParam().bottom, 1, 0.875f}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("vertex " + std::to_string(i));
    EXPECT_EQ(q[i].x, expected[i][0]);
    EXPECT_EQ(q[i].y, expected[i][1]);
    EXPECT_EQ(q[i].u, expected[i][2]);
    EXPECT_EQ(q[i].v, expected[i][3]);
    EXPECT_EQ(q[i].z, 0.0f);
    EXPECT_EQ(q[i].rhw, 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, PostTargetQuadTest,
                         ::testing::Values(QuadCase{600, 75, 526},    // B = 75, bottom H - B + 1
                                           QuadCase{605, 75, 531}));  // 605 div 8 = 75, remainder dropped

TEST_F(FrameTest, PostTargetStartsClearedAndLeavesTheBackBufferCurrent) {
  CreatePostTarget();
  const std::vector<QvNullCall> clears = QvNull().CallsNamed("Clear");
  ASSERT_FALSE(clears.empty());
  EXPECT_EQ(clears.back().ToString(), "Clear(0, null, 1, 0x00000000, 1, 0)");
  IDirect3DSurface9* current = nullptr;
  IDirect3DSurface9* back = nullptr;
  Device()->GetRenderTarget(0, &current);
  Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  EXPECT_EQ(current, back);
  current->Release();
  back->Release();
}

TEST_F(FrameTest, DrawQuadLeavesCullingOff) {
  CreatePostTarget();
  Demo.PostTarget->DrawQuad();
  DWORD cull = 0;
  Device()->GetRenderState(D3DRS_CULLMODE, &cull);
  EXPECT_EQ(cull, D3DCULL_NONE);
  const QvNullCall* draw = QvNull().LastCall("DrawPrimitiveUP");
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(draw->args[0], "5");   // triangle strip
  EXPECT_EQ(draw->args[1], "2");   // two triangles
  EXPECT_EQ(draw->args[3], "24");  // stride
}

TEST_F(FrameTest, EndCaptureWithNothingSavedDoesNothing) {
  CreatePostTarget();
  auto* target = new TzelRenderTarget(Engine->D3D, 0, 0);  // no texture: never captures
  QvNull().ClearCalls();
  target->BeginCapture();
  target->EndCapture();
  EXPECT_EQ(QvNull().CountCalls("SetRenderTarget"), 0);
  delete target;
}

}  // namespace

namespace {

// The blur source shipped in the archive compiles for the pixel stage, and its level
// constant reaches the device's first pixel-shader register.
TEST_F(FrameTest, ShippedBlurShaderCompilesAndTakesItsLevel) {
  const char* root = std::getenv("QV_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::ifstream file(std::string(root) + "/assets/shaders/pshBlur.glsl", std::ios::binary);
  ASSERT_TRUE(file.good());
  const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  ID3DXConstantTable* constants = nullptr;
  const HRESULT hr = D3DXCompileShader(source.data(), static_cast<UINT>(source.size()), nullptr, nullptr,
                                       "BlurShader", "ps_2_0", 0, &code, &errors, &constants);
  ASSERT_EQ(hr, D3D_OK) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
  IDirect3DPixelShader9* shader = nullptr;
  EXPECT_EQ(Device()->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &shader), D3D_OK);
  EXPECT_EQ(constants->SetFloat(Device(), "fBlurLevel", 4.0f), D3D_OK);
  float registers[4] = {};
  Device()->GetPixelShaderConstantF(0, registers, 1);
  EXPECT_EQ(registers[0], 4.0f);
  ReleaseInterface(shader);
  ReleaseInterface(constants);
  ReleaseInterface(code);
}

}  // namespace
