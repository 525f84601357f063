// The device's per-frame counts of the work it handed the driver: a frame is measured against
// a frame of the same two draws with nothing changed, so each case shows exactly what its
// Direct3D calls cost. A state set twice to the same value is sent once; twice the draws
// count twice.
#include <string>
#include <vector>

#include "test_scene.h"

namespace {

constexpr UINT Width = 64, Height = 48;
constexpr int Unchecked = -1000;

// One frame's counts minus the plain frame's, field by field.
struct Delta {
  int programSwitches, textureBinds, bufferBinds, targetBinds, stateSends, draws;
};

Delta Minus(const QvDeviceCounts& a, const QvDeviceCounts& b) {
  auto d = [](uint32_t x, uint32_t y) { return static_cast<int>(x) - static_cast<int>(y); };
  return {d(a.programSwitches, b.programSwitches), d(a.textureBinds, b.textureBinds), d(a.bufferBinds, b.bufferBinds),
          d(a.targetBinds, b.targetBinds),         d(a.stateSends, b.stateSends),     d(a.draws, b.draws)};
}

std::string Describe(const QvDeviceCounts& c) {
  return "programs " + std::to_string(c.programSwitches) + ", textures " + std::to_string(c.textureBinds) +
         ", buffers " + std::to_string(c.bufferBinds) + ", targets " + std::to_string(c.targetBinds) + ", uniforms " +
         std::to_string(c.uniformUploads) + ", states " + std::to_string(c.stateSends) + ", draws " +
         std::to_string(c.draws);
}

// What a frame's Present reports for it.
QvDeviceCounts Frame(IDirect3DDevice9* d, void (*draw)(IDirect3DDevice9*, IDirect3DTexture9*), IDirect3DTexture9* t) {
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  d->BeginScene();
  draw(d, t);
  d->EndScene();
  EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  return QvLastFrameDeviceCounts();
}

void Rect(IDirect3DDevice9* d, float x0) { DrawRect(d, x0, 4, x0 + 10, 14, 0xFF20C040); }

void TwoDraws(IDirect3DDevice9* d, IDirect3DTexture9*) {
  Rect(d, 4);
  Rect(d, 20);
}

struct Case {
  const char* what;
  void (*draw)(IDirect3DDevice9*, IDirect3DTexture9*);
  Delta expected;  // Unchecked: a field the case does not pin down
};

const Case Cases[] = {
    {"the same render state set before each draw: sent once",
     [](IDirect3DDevice9* d, IDirect3DTexture9*) {
       d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
       Rect(d, 4);
       d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
       Rect(d, 20);
     },
     {0, 0, 0, 0, 1, 0}},
    {"a render state set to another value for each draw: culling off, then on for the other side",
     [](IDirect3DDevice9* d, IDirect3DTexture9*) {
       d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
       Rect(d, 4);
       d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
       Rect(d, 20);
     },
     {0, 0, 0, 0, 3, 0}},
    {"twice the draws",
     [](IDirect3DDevice9* d, IDirect3DTexture9*) {
       for (float x : {4.0f, 20.0f, 36.0f, 52.0f}) Rect(d, x);
     },
     {0, 0, 2, 0, 0, 2}},
    {"the same texture set before each draw: one bind, one program switch",
     [](IDirect3DDevice9* d, IDirect3DTexture9* t) {
       d->SetTexture(0, t);
       Rect(d, 4);
       d->SetTexture(0, t);
       Rect(d, 20);
       d->SetTexture(0, nullptr);
     },
     {1, 1, 0, 0, 0, 0}},
    {"a texture for the first draw only: bound and unbound, a program each way",
     [](IDirect3DDevice9* d, IDirect3DTexture9* t) {
       d->SetTexture(0, t);
       Rect(d, 4);
       d->SetTexture(0, nullptr);
       Rect(d, 20);
     },
     {2, 2, 0, 0, 0, 0}},
    {"the same sampler state set twice: one sampler's parameters sent",
     [](IDirect3DDevice9* d, IDirect3DTexture9*) {
       d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
       Rect(d, 4);
       d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
       Rect(d, 20);
     },
     {0, 0, 0, 0, 1, 0}},
    {"the second draw into a texture, then the back buffer again: two target binds",
     [](IDirect3DDevice9* d, IDirect3DTexture9* t) {
       IDirect3DSurface9* back = nullptr;
       IDirect3DSurface9* level = nullptr;
       d->GetRenderTarget(0, &back);
       t->GetSurfaceLevel(0, &level);
       Rect(d, 4);
       d->SetRenderTarget(0, level);
       Rect(d, 2);
       d->SetRenderTarget(0, back);
       level->Release();
       back->Release();
     },
     {0, 0, 0, 2, Unchecked, 0}},
};

TEST(DeviceCounts, EachCaseCountsWhatItsCallsSendAgainstAFrameWithNothingChanged) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.what);
    IDirect3DDevice9* d = QvMakeTestGlDevice(Width, Height);
    ASSERT_NE(d, nullptr) << "no OpenGL 3.3 context";
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(d->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &t, nullptr),
              D3D_OK);
    Frame(d, TwoDraws, t);  // programs built, samplers sent: what every later frame has already
    const QvDeviceCounts plain = Frame(d, TwoDraws, t);
    EXPECT_EQ(plain.draws, 2u) << Describe(plain);
    EXPECT_EQ(plain.programSwitches, 0u) << "the program stays current from the frame before: " << Describe(plain);
    const QvDeviceCounts counted = Frame(d, c.draw, t);
    const Delta got = Minus(counted, plain);
    const Delta& want = c.expected;
    const std::string seen = "plain frame: " + Describe(plain) + "; this frame: " + Describe(counted);
    EXPECT_EQ(got.programSwitches, want.programSwitches) << seen;
    EXPECT_EQ(got.textureBinds, want.textureBinds) << seen;
    EXPECT_EQ(got.bufferBinds, want.bufferBinds) << seen;
    EXPECT_EQ(got.targetBinds, want.targetBinds) << seen;
    if (want.stateSends != Unchecked) {
      EXPECT_EQ(got.stateSends, want.stateSends) << seen;
    }
    EXPECT_EQ(got.draws, want.draws) << seen;
    // The same calls again make the same counts: nothing is left over from one frame to the next.
    if (c.draw != TwoDraws) {
      Frame(d, TwoDraws, t);
      EXPECT_EQ(Frame(d, TwoDraws, t), plain) << "a plain frame after the case";
    }
    t->Release();
    EXPECT_EQ(d->Release(), 0u);
  }
}

// A uniform group changed before each draw is sent for each draw; set twice to the same
// value, once. The viewport goes to the program (a uniform) and to OpenGL (a state).
TEST(DeviceCounts, AViewportSetTwiceToTheSameValueIsSentOnceAndChangedTwiceIsSentTwice) {
  IDirect3DDevice9* d = QvMakeTestGlDevice(Width, Height);
  ASSERT_NE(d, nullptr) << "no OpenGL 3.3 context";
  Frame(d, TwoDraws, nullptr);
  const QvDeviceCounts plain = Frame(d, TwoDraws, nullptr);
  // Half the target, then the whole of it again: two changes.
  const QvDeviceCounts changedTwice = Frame(
      d,
      [](IDirect3DDevice9* dev, IDirect3DTexture9*) {
        const D3DVIEWPORT9 half{0, 0, Width / 2, Height / 2, 0, 1}, whole{0, 0, Width, Height, 0, 1};
        dev->SetViewport(&half);
        Rect(dev, 4);
        dev->SetViewport(&whole);
        Rect(dev, 20);
      },
      nullptr);
  const QvDeviceCounts changedOnce = Frame(
      d,
      [](IDirect3DDevice9* dev, IDirect3DTexture9*) {
        const D3DVIEWPORT9 half{0, 0, Width / 2, Height / 2, 0, 1};
        dev->SetViewport(&half);
        Rect(dev, 4);
        dev->SetViewport(&half);
        Rect(dev, 20);
      },
      nullptr);
  const std::string seen =
      "plain: " + Describe(plain) + "; twice: " + Describe(changedTwice) + "; once: " + Describe(changedOnce);
  const int once = static_cast<int>(changedOnce.uniformUploads) - static_cast<int>(plain.uniformUploads);
  const int twice = static_cast<int>(changedTwice.uniformUploads) - static_cast<int>(plain.uniformUploads);
  EXPECT_GT(once, 0) << seen;
  EXPECT_EQ(twice, 2 * once) << seen;
  EXPECT_EQ(static_cast<int>(changedOnce.stateSends) - static_cast<int>(plain.stateSends), 1) << seen;
  EXPECT_EQ(static_cast<int>(changedTwice.stateSends) - static_cast<int>(plain.stateSends), 2) << seen;
  EXPECT_EQ(d->Release(), 0u);
}

}  // namespace
