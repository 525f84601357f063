// What the device does about the driver: errors it raises are reported and counted, and
// requests over the driver's limits fail with the call's error code instead of silently.
#include <string>

#include "platform/d3d9/gl/gl_api.h"
#include "test_scene.h"

namespace {

// The test environment turns QV_GL_DEBUG on; a misused call is reported with its name.
TEST_F(DeviceTest, ADriverErrorIsPrintedWithItsCallAndCounted) {
  const uint32_t before = QvDeviceErrorsSeen();
  testing::internal::CaptureStderr();
  glBindTexture(0x1234, 0);  // no such target
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(QvDeviceErrorsSeen(), before + 1);
  EXPECT_NE(printed.find("GL error:"), std::string::npos) << printed;
  EXPECT_NE(printed.find("glBindTexture"), std::string::npos) << printed;
  errorsBefore_ = QvDeviceErrorsSeen();  // this one was on purpose
}

TEST_F(DeviceTest, CapsReportTheDriversTextureLimit) {
  D3DCAPS9 caps{};
  ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  EXPECT_EQ(caps.MaxTextureWidth, DWORD(limit));
  EXPECT_EQ(caps.MaxTextureHeight, DWORD(limit));
}

struct OverLimit {
  const char* what;
  GLenum limitName;
  bool renderTarget;
  bool cube;
};

// One past each limit fails with D3DERR_INVALIDCALL and a line naming the limit; the largest
// allowed size is not tried (it may not fit in memory), a small one still works.
TEST_F(DeviceTest, ResourcesOverTheDriversLimitsFail) {
  const OverLimit cases[] = {{"texture", GL_MAX_TEXTURE_SIZE, false, false},
                             {"cube texture", GL_MAX_CUBE_MAP_TEXTURE_SIZE, false, true},
                             {"render target", GL_MAX_RENDERBUFFER_SIZE, true, false}};
  for (const OverLimit& c : cases) {
    GLint limit = 0;
    glGetIntegerv(c.limitName, &limit);
    ASSERT_GT(limit, 0) << c.what;
    const UINT over = static_cast<UINT>(limit) + 1;
    const DWORD usage = c.renderTarget ? D3DUSAGE_RENDERTARGET : 0;
    testing::internal::CaptureStderr();
    HRESULT hr;
    if (c.cube) {
      IDirect3DCubeTexture9* cube = nullptr;
      hr = device_->CreateCubeTexture(over, 1, usage, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cube, nullptr);
      EXPECT_EQ(cube, nullptr) << c.what;
      ASSERT_EQ(device_->CreateCubeTexture(16, 1, usage, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cube, nullptr), D3D_OK);
      cube->Release();
    } else {
      IDirect3DTexture9* texture = nullptr;
      hr = device_->CreateTexture(1, over, 1, usage, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr);
      EXPECT_EQ(texture, nullptr) << c.what;
      ASSERT_EQ(device_->CreateTexture(16, 16, 1, usage, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
      texture->Release();
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(hr, D3DERR_INVALIDCALL) << c.what;
    EXPECT_NE(printed.find("larger than the driver's"), std::string::npos) << c.what << ": " << printed;
  }
}

// Reset to a back buffer over the limit fails and keeps the device as it was; a device asked
// for one is not made, and says why.
TEST_F(DeviceTest, ABackBufferOverTheLimitIsRefused) {
  GLint limit = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = static_cast<UINT>(limit) + 1;
  params.BackBufferHeight = 16;
  params.Windowed = TRUE;
  params.EnableAutoDepthStencil = TRUE;
  testing::internal::CaptureStderr();
  EXPECT_EQ(device_->Reset(&params), D3DERR_INVALIDCALL);
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("back buffer " + std::to_string(limit + 1) + "x16 is larger than the driver's"),
            std::string::npos)
      << printed;
  D3DVIEWPORT9 viewport{};
  device_->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, kW);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0), D3D_OK);
  EXPECT_EQ(QvReadRenderTarget(device_).At(kW - 1, kH - 1), 0xFF102030u);

  testing::internal::CaptureStderr();
  IDirect3DDevice9* big = QvMakeTestGlDevice(static_cast<UINT>(limit) + 1, 16);
  printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(big, nullptr);
  if (big) big->Release();
  EXPECT_NE(printed.find("render device: "), std::string::npos) << printed;
  EXPECT_EQ(printed.find("render device: \n"), std::string::npos) << "a reason is given: " << printed;
}

}  // namespace
