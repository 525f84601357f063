#include <memory>

#include "device_fixture.h"
#include "engine/zel_d3d.h"
#include "platform/win32/win32.h"

namespace {

class CameraTest : public NullDeviceTest {
 protected:
  static LRESULT Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
  void SetUp() override {
    NullDeviceTest::SetUp();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = "cam";
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, "cam", "t", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    d3d = std::make_unique<TzelD3D>(window, TzelD3DOptions{.Width = 640, .Height = 480});
    ASSERT_TRUE(d3d->Ok);
  }
  void TearDown() override {
    d3d.reset();
    NullDeviceTest::TearDown();
  }

  D3DMATRIX DeviceView() {
    D3DMATRIX m{};
    d3d->D3DDevice->GetTransform(D3DTS_VIEW, &m);
    return m;
  }

  std::unique_ptr<TzelD3D> d3d;
};

D3DXVECTOR3 Transform(const D3DMATRIX& m, D3DXVECTOR3 p) {
  D3DXVECTOR3 out;
  D3DXMATRIX x(m);
  D3DXVec3TransformCoord(&out, &p, &x);
  return out;
}

TEST_F(CameraTest, ResetCameraLooksAtTheOriginAlongZ) {
  d3d->TargetX = 3;
  d3d->TargetBaseY = 2;
  d3d->CameraYaw = 1;
  d3d->ResetCamera(0, 0, -45);
  EXPECT_EQ(d3d->TargetX, 0.0f);
  EXPECT_EQ(d3d->TargetBaseY, 0.0f);
  EXPECT_EQ(d3d->CameraYaw, 0.0f);
  EXPECT_EQ(d3d->CameraZ, -45.0f);
  d3d->UpdateView();
  D3DXVECTOR3 origin = Transform(DeviceView(), D3DXVECTOR3(0, 0, 0));
  EXPECT_NEAR(origin.x, 0.0f, 1e-5f);
  EXPECT_NEAR(origin.y, 0.0f, 1e-5f);
  EXPECT_NEAR(origin.z, 45.0f, 1e-4f) << "45 units in front of the eye";
}

TEST_F(CameraTest, RotationIsAppliedOnlyWhenAnAngleIsNotZero) {
  struct Case {
    float yaw, pitch, roll;
  };
  const Case cases[] = {{0, 0, 0}, {0.0001f, 0, 0}, {0, 0.3f, 0}, {0, 0, -0.2f}, {0.5f, 0.25f, 0.125f}};
  for (const Case& c : cases) {
    d3d->ResetCamera(1, 2, -10);
    d3d->TargetX = 0.5f;
    d3d->CameraYaw = c.yaw;
    d3d->CameraPitch = c.pitch;
    d3d->CameraRoll = c.roll;
    d3d->UpdateView();

    D3DXVECTOR3 eye(1, 2, -10), at(0.5f, 0, 0), up(0, 1, 0);
    D3DXMATRIX lookAt, expected;
    D3DXMatrixLookAtLH(&lookAt, &eye, &at, &up);
    if (c.yaw == 0 && c.pitch == 0 && c.roll == 0) {
      expected = lookAt;
    } else {
      D3DXMATRIX rotation;
      D3DXMatrixRotationYawPitchRoll(&rotation, c.yaw, c.pitch, c.roll);
      expected = rotation * lookAt;  // world points turn about the origin first
      EXPECT_FALSE(d3d->ViewMatrix == lookAt) << c.yaw << " " << c.pitch << " " << c.roll;
    }
    EXPECT_TRUE(d3d->ViewMatrix == expected) << c.yaw << " " << c.pitch << " " << c.roll;
    EXPECT_TRUE(D3DXMATRIX(DeviceView()) == expected) << "set on the device";
  }
}

TEST_F(CameraTest, ProjectionIsKeptAndSet) {
  d3d->SetProjection(d3d->AspectRatio, 0.1f, 1000.0f, 0.7853982f);
  D3DXMATRIX expected;
  D3DXMatrixPerspectiveFovLH(&expected, 0.7853982f, 640.0f / 480.0f, 0.1f, 1000.0f);
  EXPECT_TRUE(d3d->ProjectionMatrix == expected);
  D3DMATRIX onDevice{};
  d3d->D3DDevice->GetTransform(D3DTS_PROJECTION, &onDevice);
  EXPECT_TRUE(D3DXMATRIX(onDevice) == expected);
}

}  // namespace
