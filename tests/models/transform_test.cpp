// The world matrix: own turn, then Position, then the orbit swing, then the group move.
#include <cmath>
#include <cstring>

#include "model_fixture.h"
#include "models/dro_object.h"

namespace {

constexpr float kHalfPi = 3.1415927f / 2.0f;

// Treats p as a point with w = 1, so the translation part of the matrix applies as well as the
// turn.
D3DXVECTOR3 Transformed(const D3DXMATRIX& m, D3DXVECTOR3 p) {
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &p, &m);
  return out;
}

// The margin is absolute because many expected values are 0, where a relative comparison would
// reject the tiny remainders of the turns.
void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5);
  EXPECT_NEAR(actual.y, expected.y, 1e-5);
  EXPECT_NEAR(actual.z, expected.z, 1e-5);
}

struct PlacementCase {
  const char* name;
  D3DXVECTOR3 rotation, position, orbit, group;
  D3DXVECTOR3 point, expected;
};

// Hand-worked: yaw turns +x towards -z; pitch turns +y towards +z.
const PlacementCase kPlacements[] = {
    {"plain move", {0, 0, 0}, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 2, 3}},
    {"own yaw then move", {0, kHalfPi, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, -1}},
    {"orbit swings after the move", {0, 0, 0}, {1, 0, 0}, {0, kHalfPi, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, -1}},
    {"orbit pitch", {0, 0, 0}, {0, 1, 0}, {kHalfPi, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
    {"group move comes last", {0, 0, 0}, {1, 0, 0}, {0, kHalfPi, 0}, {0, 5, 0}, {0, 0, 0}, {0, 5, -1}},
    {"all four", {0, kHalfPi, 0}, {1, 0, 0}, {0, kHalfPi, 0}, {0, 5, 0}, {1, 0, 0}, {-1, 5, -1}},
    {"group move alone", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}},
};

}  // namespace

// Traced for "all four": (1, 0, 0) yaws to (0, 0, -1), moves to (1, 0, -1), swings to (-1, 0, -1)
// and is lifted to (-1, 5, -1).
TEST_F(ModelTest, UpdateWorldComposesInOrderAndSendsTheMatrix) {
  for (const PlacementCase& c : kPlacements) {
    SCOPED_TRACE(c.name);
    TdroObject object(D3D());
    object.Rotation = c.rotation;
    object.Position = c.position;
    object.OrbitRotation = c.orbit;
    object.GroupTranslation = c.group;
    object.UpdateWorld();
    ExpectNear(Transformed(object.World, c.point), c.expected);
    D3DMATRIX sent{};
    Dev()->GetTransform(D3DTS_WORLD, &sent);
    // Compared exactly: the device must receive the very matrix kept in World, not one worked out
    // again.
    EXPECT_TRUE(D3DXMATRIX(sent) == object.World);
  }
}

TEST_F(ModelTest, ZeroOrbitAndGroupLeaveExactlyRotationTimesTranslation) {
  // Negative zero equals zero but has another bit pattern, so both signs are tried as "no orbit,
  // no group move".
  const float zeros[][3] = {{0.0f, 0.0f, 0.0f}, {-0.0f, -0.0f, -0.0f}, {-0.0f, 0.0f, -0.0f}};
  for (const auto& z : zeros) {
    TdroObject object(D3D());
    object.Rotation = D3DXVECTOR3(0.3f, -1.1f, 2.0f);
    object.Position = D3DXVECTOR3(-0.0f, 7.5f, -3.25f);
    object.OrbitRotation = D3DXVECTOR3(z[0], z[1], z[2]);
    object.GroupTranslation = D3DXVECTOR3(z[0], z[1], z[2]);
    object.UpdateWorld();
    D3DXMATRIX r, t, expected;
    // The function takes yaw, pitch, roll, which are the y, x and z parts of Rotation, hence -1.1
    // before 0.3.
    D3DXMatrixRotationYawPitchRoll(&r, -1.1f, 0.3f, 2.0f);
    D3DXMatrixTranslation(&t, -0.0f, 7.5f, -3.25f);
    D3DXMatrixMultiply(&expected, &r, &t);
    // Compares bits, not values: adding +0.0 to the position's -0.0 would turn it into +0.0 and
    // fail here, though the two compare equal as floats.
    EXPECT_EQ(std::memcmp(&object.World, &expected, sizeof(D3DMATRIX)), 0);
  }
}
