// Device creation, clears, read-back, the persistent back buffer, and the raster states:
// pixel coverage of pre-transformed rectangles, blending, culling and depth.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/d3d9/drawing_switch.h"
#include "platform/d3d9/gl/gl_api.h"
#include "platform/d3d9/gl/gl_device.h"
#include "platform/d3d9/gl/gl_dialect.h"
#include "platform/win32/sdl_window.h"
#include "platform/win32/win32.h"
#include "test_scene.h"

namespace {

// The swap interval the context gets follows the presentation interval, at creation and at
// a reset (the window's --vsync=off, and Alt+Enter's reset, run through these).
TEST(DeviceSwapInterval, FollowsThePresentationInterval) {
  struct Case {
    const char* what;
    UINT interval;
    int swap;
  };
  const Case cases[] = {{"immediate", D3DPRESENT_INTERVAL_IMMEDIATE, 0},
                        {"one", D3DPRESENT_INTERVAL_ONE, 1},
                        {"default", D3DPRESENT_INTERVAL_DEFAULT, 1}};
  for (const Case& made : cases) {
    SCOPED_TRACE(made.what);
    IDirect3DDevice9* device = QvMakeTestGlDevice(32, 32, made.interval);
    ASSERT_NE(device, nullptr) << "no OpenGL 3.3 context";
    EXPECT_EQ(QvGlSwapInterval(device), made.swap);
    for (const Case& reset : cases) {
      SCOPED_TRACE(std::string("reset to ") + reset.what);
      D3DPRESENT_PARAMETERS params{};
      params.BackBufferWidth = 32;
      params.BackBufferHeight = 32;
      params.Windowed = TRUE;
      params.SwapEffect = D3DSWAPEFFECT_DISCARD;
      params.PresentationInterval = reset.interval;
      ASSERT_EQ(device->Reset(&params), D3D_OK);
      EXPECT_EQ(QvGlSwapInterval(device), reset.swap);
    }
    EXPECT_EQ(device->Release(), 0u);
  }
}

TEST_F(DeviceTest, ClearFillsTheBackBufferAndReadsBackAsArgb) {
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0), D3D_OK);
  const QvImage image = QvReadRenderTarget(device_);
  ASSERT_EQ(image.width, int(kW));
  ASSERT_EQ(image.height, int(kH));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) ASSERT_EQ(image.At(x, y), 0xFF336699u) << x << "," << y;
}

TEST_F(DeviceTest, LockedReadBackIsBgraBytesTopRowFirst) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  DrawRect(device_, 0, 0, float(kW), 1, 0xFF102030);  // only the top row
  IDirect3DSurface9* target = nullptr;
  IDirect3DSurface9* copy = nullptr;
  ASSERT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(kW, kH, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
  ASSERT_EQ(device_->GetRenderTargetData(target, copy), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(copy->LockRect(&locked, nullptr, 0), D3D_OK);
  const auto* bytes = static_cast<const uint8_t*>(locked.pBits);
  EXPECT_EQ(bytes[0], 0x30);  // B
  EXPECT_EQ(bytes[1], 0x20);  // G
  EXPECT_EQ(bytes[2], 0x10);  // R
  EXPECT_EQ(bytes[3], 0xFF);  // A of an X8R8G8B8 back buffer reads opaque
  EXPECT_EQ(bytes[locked.Pitch + 2], 0x00);  // second row untouched
  copy->UnlockRect();
  copy->Release();
  target->Release();
}

TEST_F(DeviceTest, BackBufferKeepsItsContentsAcrossPresent) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device_->BeginScene();
  DrawRect(device_, 0, 0, 32, 6, 0xFFFF0000);  // a letterbox-like bar, drawn once
  device_->EndScene();
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  device_->BeginScene();
  DrawRect(device_, 32, 40, 64, 48, 0xFF00FF00);  // the next frame draws elsewhere only
  device_->EndScene();
  device_->Present(nullptr, nullptr, nullptr, nullptr);
  QvImage expected(kW, kH, 0xFF000000);
  FillRect(expected, 0, 0, 32, 6, 0xFF0000);
  FillRect(expected, 32, 40, 64, 48, 0x00FF00);
  ExpectReference("persistent_back_buffer", expected);
}

// With drawing skipped (the frames a capture segment steps through), clears, draws and the
// copy to the window leave every pixel alone, while the states set meanwhile are kept: the
// first drawn frame after them draws as it would have.
TEST_F(DeviceTest, SkippedDrawingLeavesPixelsAndKeepsStates) {
  struct SkipOff {
    ~SkipOff() { QvSetDrawingSkipped(false); }
  } restore;
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  QvSetDrawingSkipped(true);
  device_->BeginScene();
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  DrawRect(device_, 0, 0, float(kW), float(kH), 0xFF00FF00);
  device_->EndScene();
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  const QvCompareResult untouched = QvCompareImages(QvReadRenderTarget(device_), QvImage(kW, kH, 0xFF000000), 0);
  EXPECT_TRUE(untouched.same) << "skipped drawing changed the picture: " << untouched.message;

  QvSetDrawingSkipped(false);
  device_->BeginScene();
  DrawRect(device_, 0, 0, 32, 48, 0xFF000040);
  DrawRect(device_, 0, 0, 16, 48, 0xFF400000);  // added to the first: the blend set while skipped
  device_->EndScene();
  device_->Present(nullptr, nullptr, nullptr, nullptr);
  QvImage expected(kW, kH, 0xFF000000);
  FillRect(expected, 0, 0, 32, 48, 0x000040);
  FillRect(expected, 0, 0, 16, 48, 0x400040);
  const QvCompareResult drawn = QvCompareImages(QvReadRenderTarget(device_), expected, 0);
  EXPECT_TRUE(drawn.same) << "the frame after the skipped one: " << drawn.message;
}

// Integer rectangle corners are pixel centres: the top and left rows are in, the right and
// bottom ones out, with nothing blurred or shifted by half a pixel.
TEST_F(DeviceTest, PretransformedRectanglesCoverExactlyTheirPixels) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  DrawRect(device_, 3, 2, 11, 9, 0xFFFFFFFF);
  DrawRect(device_, 20, 5, 21, 6, 0xFF00FFFF);  // a single pixel
  DrawRect(device_, 30.4f, 10.6f, 40.4f, 20.6f, 0xFFFF00FF);  // rounds to centres 31..40, 11..20
  QvImage expected(kW, kH, 0xFF000000);
  FillRect(expected, 3, 2, 11, 9, 0xFFFFFF);
  FillRect(expected, 20, 5, 21, 6, 0x00FFFF);
  FillRect(expected, 31, 11, 41, 21, 0xFF00FF);
  ExpectReference("rect_coverage", expected);
}

struct BlendCase {
  const char* name;
  DWORD src, dest;
};

// Each blend mode the scenes use, over a known destination; the reference applies
// result = src x srcFactor + dest x destFactor per channel.
TEST_F(DeviceTest, BlendModesCombineSourceAndDestination) {
  const BlendCase cases[] = {{"one_one", D3DBLEND_ONE, D3DBLEND_ONE},
                             {"srcalpha_invsrcalpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                             {"srcalpha_one", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                             {"srccolor_invsrccolor", D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR}};
  const double dst[3] = {0x20 / 255.0, 0x80 / 255.0, 0xC0 / 255.0};
  const double src[4] = {0x90 / 255.0, 0x40 / 255.0, 0x10 / 255.0, 0x60 / 255.0};
  QvImage expected(kW, kH, 0xFF000000);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF2080C0, 1.0f, 0);
  FillRect(expected, 0, 0, kW, kH, 0x2080C0);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  int column = 0;
  for (const BlendCase& c : cases) {
    device_->SetRenderState(D3DRS_SRCBLEND, c.src);
    device_->SetRenderState(D3DRS_DESTBLEND, c.dest);
    const float x0 = float(column * 16);
    DrawRect(device_, x0, 8, x0 + 16, 40, 0x60904010);
    double out[3];
    for (int ch = 0; ch < 3; ++ch) {
      auto factor = [&](DWORD f) {
        switch (f) {
          case D3DBLEND_ONE: return 1.0;
          case D3DBLEND_SRCALPHA: return src[3];
          case D3DBLEND_INVSRCALPHA: return 1 - src[3];
          case D3DBLEND_SRCCOLOR: return src[ch];
          case D3DBLEND_INVSRCCOLOR: return 1 - src[ch];
          default: return 0.0;
        }
      };
      out[ch] = src[ch] * factor(c.src) + dst[ch] * factor(c.dest);
    }
    FillRect(expected, column * 16, 8, column * 16 + 16, 40, QvRefColor(out[0], out[1], out[2]));
    ++column;
  }
  ExpectReference("blend_modes", expected);
}

// Cull modes follow Direct3D's winding on screen: CCW culls counter-clockwise triangles,
// CW clockwise ones, NONE neither.
TEST_F(DeviceTest, CullModesUseScreenWinding) {
  const DWORD modes[] = {D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW};
  QvImage expected(kW, kH, 0xFF000000);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device_->SetFVF(kRhwColorFvf);
  for (int i = 0; i < 3; ++i) {
    device_->SetRenderState(D3DRS_CULLMODE, modes[i]);
    const float x = float(i * 21);
    // Clockwise on screen (y down): top-left, top-right, bottom-left.
    const RhwColorVertex cw[3] = {{x + 1, 2, 0, 1, 0xFFFF0000}, {x + 19, 2, 0, 1, 0xFFFF0000},
                                  {x + 1, 20, 0, 1, 0xFFFF0000}};
    // Counter-clockwise: top-left, bottom-left, bottom-right (a different place).
    const RhwColorVertex ccw[3] = {{x + 1, 26, 0, 1, 0xFF00FF00}, {x + 1, 44, 0, 1, 0xFF00FF00},
                                   {x + 19, 44, 0, 1, 0xFF00FF00}};
    device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(RhwColorVertex));
    device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(RhwColorVertex));
    QvRefVertex a, b, c;
    auto solid = [](uint32_t argb) { return [argb](int, int, const double*) { return argb; }; };
    if (modes[i] != D3DCULL_CW) {
      a.x = x + 1, a.y = 2, b.x = x + 19, b.y = 2, c.x = x + 1, c.y = 20;
      QvRefTriangle(expected, a, b, c, solid(0xFFFF0000));
    }
    if (modes[i] != D3DCULL_CCW) {
      a.x = x + 1, a.y = 26, b.x = x + 1, b.y = 44, c.x = x + 19, c.y = 44;
      QvRefTriangle(expected, a, b, c, solid(0xFF00FF00));
    }
  }
  ExpectReference("cull_modes", expected);
}

// Depth: a far rectangle drawn after a near one shows only where the near one is absent when
// the test is on; with the test off it covers; with writes off the near one leaves no depth.
TEST_F(DeviceTest, DepthTestAndWriteFollowTheirStates) {
  struct Case {
    DWORD zenable, zwrite;
    bool farHidden;
  };
  const Case cases[] = {{TRUE, TRUE, true}, {FALSE, TRUE, false}, {TRUE, FALSE, false}};
  QvImage expected(kW, kH, 0xFF000000);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  for (int i = 0; i < 3; ++i) {
    device_->SetRenderState(D3DRS_ZENABLE, cases[i].zenable);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, cases[i].zwrite);
    const float x = float(i * 21);
    DrawRect(device_, x, 4, x + 12, 30, 0xFF0000FF, 0.25f);   // near
    device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    DrawRect(device_, x + 6, 10, x + 20, 40, 0xFFFFFF00, 0.75f);  // far
    FillRect(expected, i * 21, 4, i * 21 + 12, 30, 0x0000FF);
    FillRect(expected, i * 21 + 6, 10, i * 21 + 20, 40, 0xFFFF00);
    if (cases[i].farHidden) FillRect(expected, i * 21 + 6, 10, i * 21 + 12, 30, 0x0000FF);
  }
  ExpectReference("depth_states", expected);
}

TEST_F(DeviceTest, GetRenderStateAnswersDefaultsAndWhatWasSet) {
  DWORD value = 0;
  ASSERT_EQ(device_->GetRenderState(D3DRS_CULLMODE, &value), D3D_OK);
  EXPECT_EQ(value, D3DCULL_CCW);
  ASSERT_EQ(device_->GetRenderState(D3DRS_ZENABLE, &value), D3D_OK);
  EXPECT_EQ(value, DWORD(D3DZB_TRUE));  // created with a depth buffer
  device_->SetRenderState(D3DRS_FOGSTART, Bits(50.0f));
  device_->GetRenderState(D3DRS_FOGSTART, &value);
  EXPECT_EQ(value, Bits(50.0f));
  device_->GetTextureStageState(1, D3DTSS_COLOROP, &value);
  EXPECT_EQ(value, D3DTOP_DISABLE);
  device_->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
  EXPECT_EQ(value, D3DTADDRESS_WRAP);
  EXPECT_EQ(device_->GetRenderState(D3DRS_COUNT, &value), D3DERR_INVALIDCALL);
}

TEST_F(DeviceTest, DrawsWithoutABufferFailCleanly) {
  device_->SetStreamSource(0, nullptr, 0, 0);
  device_->SetFVF(kLitFvf);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, nullptr, 24), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetTexture(0, nullptr), D3D_OK);
  EXPECT_EQ(device_->SetTexture(99, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(DeviceTest, ResourcesAreReleasedOncePerReference) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
  texture->AddRef();  // a second holder
  device_->SetTexture(0, texture);
  EXPECT_EQ(texture->Release(), 1u);
  IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
  EXPECT_EQ(texture->Release(), 1u);  // the surface keeps the texture alive
  EXPECT_EQ(level->Release(), 0u);    // last reference: the texture goes, and unbinds itself
  IDirect3DBaseTexture9* bound = reinterpret_cast<IDirect3DBaseTexture9*>(1);
  device_->GetTexture(0, &bound);
  EXPECT_EQ(bound, nullptr);
}

}  // namespace

namespace {

// QV_GL_ES=1 gives an OpenGL ES 3.0 context and ES GLSL (the web build's dialect), else desktop
// OpenGL 3.3 core: the "es:" copies of these tests rely on it.
TEST_F(DeviceTest, TheContextSpeaksTheDialectAskedFor) {
  const char* asked = std::getenv("QV_GL_ES");
  const bool es = asked != nullptr && std::string(asked) == "1";
  EXPECT_EQ(QvGlEsWanted(), es);
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(QvGlEs(), es);
  EXPECT_EQ(std::string(version).rfind("OpenGL ES 3.", 0) == 0, es) << version;
  EXPECT_EQ(std::string(QvGlslHeader()).rfind(es ? "#version 300 es\n" : "#version 330 core\n", 0), 0u);
}

}  // namespace

namespace {

// A windowed device without a size takes the client area the program gave its window, not
// the size the window has been stretched to since (a page sizes its canvas before the device
// is made): the render targets the program makes at its chosen size share the depth buffer.
TEST(DeviceWindowed, BackBufferIsTheClientAreaTheProgramAskedFor) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "qv-made-size";
  RegisterClassExA(&wc);
  RECT rect{0, 0, 160, 120};
  const DWORD style = WS_CAPTION | WS_THICKFRAME;
  AdjustWindowRectEx(&rect, style, FALSE, 0);
  HWND window = CreateWindowExA(0, "qv-made-size", "t", style, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  SDL_Window* sdl = QvSdlWindowOf(window);
  ASSERT_NE(sdl, nullptr) << "no SDL window";
  SDL_SetWindowSize(sdl, 300, 200);  // what the page's style does to the canvas

  IDirect3D9* d3d = QvCreateGLDirect3D();
  ASSERT_NE(d3d, nullptr);
  D3DPRESENT_PARAMETERS params{};
  params.Windowed = TRUE;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D24S8;
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
            D3D_OK);
  d3d->Release();
  EXPECT_EQ(params.BackBufferWidth, 160u);
  EXPECT_EQ(params.BackBufferHeight, 120u);
  // A render target of that size draws with the device's depth buffer.
  IDirect3DTexture9* target = nullptr;
  ASSERT_EQ(device->CreateTexture(160, 120, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target,
                                  nullptr),
            D3D_OK);
  IDirect3DSurface9* level = nullptr;
  target->GetSurfaceLevel(0, &level);
  ASSERT_EQ(device->SetRenderTarget(0, level), D3D_OK);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030u, 1.0f, 0), D3D_OK);
  const QvImage cleared = QvReadRenderTarget(device);
  ASSERT_EQ(cleared.width, 160);
  EXPECT_EQ(cleared.At(159, 119), 0xFF102030u) << "the target and the depth buffer differ in size";
  IDirect3DSurface9* back = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  device->SetRenderTarget(0, back);
  back->Release();
  level->Release();
  target->Release();
  EXPECT_EQ(device->Release(), 0u);
  DestroyWindow(window);
  UnregisterClassA("qv-made-size", nullptr);
}

}  // namespace
