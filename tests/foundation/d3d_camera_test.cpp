/*
 * Checks how the camera fields of a TzelD3D become its view and projection matrices, using a null
 * device and a 640 x 480 window. The fixture builds a new window and device object for each test.
 * A test sets the camera by ResetCamera and by writing fields, then calls UpdateView before it
 * looks at a matrix. World points are carried through that matrix by Transform, so most
 * expectations are positions in view space and not matrix elements.
 */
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
    // A fatal failure here makes the test framework skip the test body, so no test runs on a
    // device that was not made; TearDown still runs.
    ASSERT_TRUE(d3d->Ok);
  }
  void TearDown() override {
    // The device object has to go while the base fixture is still set up; left to the destructor,
    // it would outlive the base TearDown.
    d3d.reset();
    NullDeviceTest::TearDown();
  }

  // Reads the matrix back from the device, which shows that UpdateView passed it on and did not
  // just store it.
  D3DMATRIX DeviceView() {
    D3DMATRIX m{};
    d3d->D3DDevice->GetTransform(D3DTS_VIEW, &m);
    return m;
  }

  std::unique_ptr<TzelD3D> d3d;
};

// The point is taken with w = 1 and the result divided by w, so translation counts as well as
// rotation.
D3DXVECTOR3 Transform(const D3DMATRIX& m, D3DXVECTOR3 p) {
  D3DXVECTOR3 out;
  D3DXMATRIX x(m);
  D3DXVec3TransformCoord(&out, &p, &x);
  return out;
}

TEST_F(CameraTest, ResetCameraLooksAtTheOriginAlongZ) {
  // Values other than zero go in first, so that the zeros below prove the reset.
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

// Where a world point lands in view space (x right, y up, z depth in front of the eye)
// for a camera whose angles are set: the world turns about the origin, roll first, then
// pitch, then yaw, before the eye looks at its target. Quarter turns make every landing
// spot a whole number.
struct LandingCase {
  const char* what;
  float yaw, pitch, roll;  // quarter turns
  D3DXVECTOR3 eye, target, point, seen;
};

TEST_F(CameraTest, WorldTurnsAboutTheOriginRollThenPitchThenYawBeforeTheEyeLooks) {
  // A quarter turn in radians, the unit of the camera angles.
  const float q = 1.5707964f;
  const D3DXVECTOR3 eye(0, 0, -10), origin(0, 0, 0);
  // In the first case eye to target is (-0.5, -2, 10), whose length, the root of 104.25, is
  // 10.210289. The two order cases tell the orders apart: with pitch first, (0, 5, 0) goes to (0,
  // 0, 5) and yaw takes it to (5, 0, 0), seen at depth 10; yaw first would leave it at depth 15.
  const LandingCase cases[] = {
      {"no angles: the target is straight ahead", 0, 0, 0, D3DXVECTOR3(1, 2, -10), D3DXVECTOR3(0.5f, 0, 0),
       D3DXVECTOR3(0.5f, 0, 0), D3DXVECTOR3(0, 0, 10.210289f)},
      {"no angles: a point right of the target is seen right", 0, 0, 0, eye, origin, D3DXVECTOR3(3, 0, 0),
       D3DXVECTOR3(3, 0, 10)},
      {"yaw turns right into near", q, 0, 0, eye, origin, D3DXVECTOR3(5, 0, 0), D3DXVECTOR3(0, 0, 5)},
      {"pitch turns up into far", 0, q, 0, eye, origin, D3DXVECTOR3(0, 5, 0), D3DXVECTOR3(0, 0, 15)},
      {"roll turns right into up", 0, 0, q, eye, origin, D3DXVECTOR3(5, 0, 0), D3DXVECTOR3(0, 5, 10)},
      {"pitch before yaw", q, q, 0, eye, origin, D3DXVECTOR3(0, 5, 0), D3DXVECTOR3(5, 0, 10)},
      {"roll before pitch", 0, q, q, eye, origin, D3DXVECTOR3(5, 0, 0), D3DXVECTOR3(0, 0, 15)},
      {"about the origin, not the eye", q, 0, 0, D3DXVECTOR3(0, 0, -20), origin, D3DXVECTOR3(0, 0, -10),
       D3DXVECTOR3(-10, 0, 20)},
  };
  for (const LandingCase& c : cases) {
    SCOPED_TRACE(c.what);
    // This comes first because it clears the target and the angles, and would wipe the values set
    // below.
    d3d->ResetCamera(c.eye.x, c.eye.y, c.eye.z);
    // Only the x of the target is passed on; the cases keep its y and z at zero.
    d3d->TargetX = c.target.x;
    d3d->CameraYaw = c.yaw;
    d3d->CameraPitch = c.pitch;
    d3d->CameraRoll = c.roll;
    d3d->UpdateView();
    const D3DXVECTOR3 seen = Transform(d3d->ViewMatrix, c.point);
    EXPECT_NEAR(seen.x, c.seen.x, 1e-4f);
    EXPECT_NEAR(seen.y, c.seen.y, 1e-4f);
    EXPECT_NEAR(seen.z, c.seen.z, 1e-4f);
    EXPECT_TRUE(D3DXMATRIX(DeviceView()) == d3d->ViewMatrix) << "set on the device";
  }
}

// A tiny angle still turns the world: nothing rounds it away.
TEST_F(CameraTest, EvenATinyAngleTurnsTheWorld) {
  d3d->ResetCamera(0, 0, -10);
  d3d->UpdateView();
  const D3DXVECTOR3 straight = Transform(d3d->ViewMatrix, D3DXVECTOR3(5, 0, 0));
  d3d->CameraYaw = 0.0001f;
  d3d->UpdateView();
  const D3DXVECTOR3 turned = Transform(d3d->ViewMatrix, D3DXVECTOR3(5, 0, 0));
  // A yaw of 0.0001 moves a point at x = 5 by about -0.0005 in depth. The tolerance is fifty times
  // smaller, so a dropped angle fails.
  EXPECT_NEAR(turned.z - straight.z, -5 * 0.0001f, 1e-5f) << "the point comes nearer by its turn";
}

TEST_F(CameraTest, ProjectionIsKeptAndSet) {
  d3d->SetProjection(d3d->AspectRatio, 0.1f, 1000.0f, 0.7853982f);
  D3DXMATRIX expected;
  D3DXMatrixPerspectiveFovLH(&expected, 0.7853982f, 640.0f / 480.0f, 0.1f, 1000.0f);
  // The comparison has no tolerance, so the expected matrix is built by the library from the same
  // four inputs.
  EXPECT_TRUE(d3d->ProjectionMatrix == expected);
  D3DMATRIX onDevice{};
  d3d->D3DDevice->GetTransform(D3DTS_PROJECTION, &onDevice);
  EXPECT_TRUE(D3DXMATRIX(onDevice) == expected);
}

}  // namespace
