// Matrix, vector and colour routines against matrices worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3dx9/d3dx9.h"

namespace {

// Checks matrix, quaternion, vector and colour helpers against values that can be followed by
// hand. Points are row vectors with the translation in the fourth row, so a product applies its
// left factor first. Many tests push a point through Transform instead of comparing elements, and
// the two ExpectNear overloads absorb float rounding. No device is needed.
constexpr float kPi = 3.14159265f;

void ExpectNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float tolerance = 1e-5f) {
  // Failure messages number elements from 1, as the matrix members do: i = 3, j = 0 is reported as
  // _41.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << "element _" << i + 1 << j + 1;
}

// Treats v as a point with w = 1, so translation counts and the result is divided by the resulting
// w.
D3DXVECTOR3 Transform(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &v, &m);
  return out;
}

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Matrix, ProductAppliesTheLeftFactorFirst) {
  D3DXMATRIX move, scale, both;
  D3DXMatrixTranslation(&move, 1, 0, 0);
  D3DXMatrixScaling(&scale, 2, 3, 4);
  D3DXMatrixMultiply(&both, &move, &scale);
  ExpectNear(Transform({0, 1, 1}, both), {2, 3, 4});  // moved to (1,1,1), then scaled
  ExpectNear(Transform({0, 1, 1}, scale * move), {1, 3, 4});
  // The product maps x to 2x + 2. Applied twice it takes 0 to 2 and 2 to 6, the value expected
  // below.
  D3DXMatrixMultiply(&both, &both, &both);  // aliasing the output is allowed
  ExpectNear(Transform({0, 0, 0}, both), {6, 0, 0});
}

// Roll turns x into y about z, pitch turns y into z about x, yaw turns z into x about y.
// Applied in that order each axis ends where the rows below say.
TEST(Matrix, YawPitchRollRollsThenPitchesThenYaws) {
  D3DXMATRIX m;
  D3DXMatrixRotationYawPitchRoll(&m, kPi / 2, kPi / 2, kPi / 2);
  // Row by row: x rolls to y, pitches to z and yaws back to x; y rolls to -x and yaws to z; z
  // pitches to -y and stays there.
  ExpectNear(m, D3DXMATRIX(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1));

  D3DXMatrixRotationYawPitchRoll(&m, kPi / 2, 0, 0);  // yaw alone: +x goes to -z
  ExpectNear(Transform({1, 0, 0}, m), {0, 0, -1});
  D3DXMatrixRotationYawPitchRoll(&m, 0, kPi / 2, 0);  // pitch alone: +y goes to +z
  ExpectNear(Transform({0, 1, 0}, m), {0, 0, 1});
  D3DXMatrixRotationYawPitchRoll(&m, 0, 0, kPi / 2);  // roll alone: +x goes to +y
  ExpectNear(Transform({1, 0, 0}, m), {0, 1, 0});
}

TEST(Matrix, QuaternionOfYawPitchRollGivesTheSameRotation) {
  // Each triple is yaw, pitch, roll, in the argument order of both functions.
  const float angles[][3] = {{0, 0, 0}, {0.3f, 0, 0}, {0, -0.7f, 0}, {0, 0, 1.1f}, {0.4f, 1.2f, -2.5f},
                             {3.0f, -0.2f, 0.9f}, {kPi / 2, kPi / 2, kPi / 2}};
  for (const auto& a : angles) {
    D3DXQUATERNION q;
    D3DXMATRIX fromQuaternion, direct;
    // Matrices are compared and not quaternions, since q and -q stand for the same rotation.
    D3DXMatrixRotationQuaternion(&fromQuaternion, D3DXQuaternionRotationYawPitchRoll(&q, a[0], a[1], a[2]));
    D3DXMatrixRotationYawPitchRoll(&direct, a[0], a[1], a[2]);
    SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
    ExpectNear(fromQuaternion, direct);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
  }
}

TEST(Matrix, LookAtFromTheSideOfTheOrigin) {
  const D3DXVECTOR3 eye(10, 0, 0), at(0, 0, 0), up(0, 1, 0);
  D3DXMATRIX m;
  // The fourth row holds minus the dot product of the eye with each view axis; for view z that is
  // -(10 * -1) = 10.
  D3DXMatrixLookAtLH(&m, &eye, &at, &up);
  // Looking along -x: view x is world +z, view y is world +y, view z is world -x.
  ExpectNear(m, D3DXMATRIX(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 10, 1));
  ExpectNear(Transform(eye, m), {0, 0, 0});
}

TEST(Matrix, LookAtAlongZIsATranslation) {
  const D3DXVECTOR3 eye(0, 0, -45), at(0, 0, 0), up(0, 1, 0);
  D3DXMATRIX m;
  D3DXMatrixLookAtLH(&m, &eye, &at, &up);
  ExpectNear(m, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 45, 1));
}

TEST(Matrix, PerspectiveMapsNearAndFarToDepthZeroAndOne) {
  D3DXMATRIX m;
  D3DXMatrixPerspectiveFovLH(&m, 0.7853982f, 4.0f / 3.0f, 0.1f, 1000.0f);
  // The angle is pi / 4 and vertical, so the x scale is y divided by the 4:3 aspect, or y * 0.75.
  // Depth after the division is q - 0.1q / z, which is 0 at z = 0.1 and 1 at z = 1000.
  const float y = 2.4142136f;  // cot(pi / 8)
  const float q = 1000.0f / 999.9f;
  ExpectNear(m, D3DXMATRIX(y * 0.75f, 0, 0, 0, 0, y, 0, 0, 0, 0, q, 1, 0, 0, -0.1f * q, 0));
  EXPECT_NEAR(Transform({0, 0, 0.1f}, m).z, 0.0f, 1e-6f);
  EXPECT_NEAR(Transform({0, 0, 1000.0f}, m).z, 1.0f, 1e-6f);
  // The top edge of the field of view lands on y = 1.
  EXPECT_NEAR(Transform({0, std::tan(0.7853982f / 2) * 5, 5}, m).y, 1.0f, 1e-5f);
}

TEST(Matrix, Transformation2DOfASprite) {
  const D3DXVECTOR2 scale(1.28f, 1.28f), position(10, 20);
  D3DXMATRIX m;
  D3DXMatrixTransformation2D(&m, nullptr, 0, &scale, nullptr, 0, &position);
  ExpectNear(m, D3DXMATRIX(1.28f, 0, 0, 0, 0, 1.28f, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1));

  // Null stands for no scaling, centre or translation, so all nulls give the identity.
  D3DXMatrixTransformation2D(&m, nullptr, 0, nullptr, nullptr, 0, nullptr);
  ExpectNear(m, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
}

TEST(Matrix, Transformation2DWithCentres) {
  const D3DXVECTOR2 scalingCentre(10, 10), scale(2, 3), rotationCentre(5, 5), move(1, 2);
  D3DXMATRIX m;
  // The centre stays fixed and offsets from it are scaled: (11, 11) lies (1, 1) away, becomes (2,
  // 3) and lands on (12, 13).
  D3DXMatrixTransformation2D(&m, &scalingCentre, 0, &scale, nullptr, 0, nullptr);
  ExpectNear(Transform({10, 10, 0}, m), {10, 10, 0});
  ExpectNear(Transform({11, 11, 0}, m), {12, 13, 0});

  // Rotation about the centre comes before the move. (6, 5) is (1, 0) from the centre, turns to
  // (0, 1), giving (5, 6), and the move takes it to (6, 8).
  D3DXMatrixTransformation2D(&m, nullptr, 0, nullptr, &rotationCentre, kPi / 2, &move);
  ExpectNear(Transform({5, 5, 0}, m), {6, 7, 0});
  ExpectNear(Transform({6, 5, 0}, m), {6, 8, 0});

  // Scaling along axes turned by 90 degrees swaps which axis gets which factor.
  D3DXMatrixTransformation2D(&m, nullptr, kPi / 2, &scale, nullptr, 0, nullptr);
  ExpectNear(Transform({1, 1, 0}, m), {3, 2, 0});
}

TEST(Matrix, InverseUndoesAndSingularFails) {
  D3DXMATRIX a, b, m, inverse;
  D3DXMatrixRotationYawPitchRoll(&a, 0.3f, 0.2f, 0.1f);
  D3DXMatrixTranslation(&b, 1, -2, 3);
  m = a * b;
  float det = 0;
  ASSERT_EQ(D3DXMatrixInverse(&inverse, &det, &m), &inverse);
  // A rotation and a translation each have determinant 1, so their product does too.
  EXPECT_NEAR(det, 1.0f, 1e-5f);
  D3DXMATRIX identity;
  ExpectNear(m * inverse, *D3DXMatrixIdentity(&identity));

  D3DXMATRIX singular;
  D3DXMatrixScaling(&singular, 1, 0, 1);
  // Known contents, so that a write by the failing call below would show. The determinant is still
  // reported, as 0.
  D3DXMatrixIdentity(&inverse);
  EXPECT_EQ(D3DXMatrixInverse(&inverse, &det, &singular), nullptr);
  EXPECT_EQ(det, 0.0f);
  ExpectNear(inverse, identity);  // untouched
}

TEST(Matrix, TransformCoordDividesByWAndNormalIgnoresTranslation) {
  // The fourth column makes w equal to the input z. The point (1, 1, 2) becomes (7, 8, 11) with w
  // = 2, hence the halves; the normal skips both the fourth row and the division.
  const D3DXMATRIX m(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 1, 5, 6, 7, 0);
  ExpectNear(Transform({1, 1, 2}, m), {7.0f / 2, 8.0f / 2, 11.0f / 2});
  D3DXVECTOR3 n;
  const D3DXVECTOR3 v(1, 1, 2);
  D3DXVec3TransformNormal(&n, &v, &m);
  ExpectNear(n, {2, 2, 4});
}

TEST(Vector, NormalizeCrossDot) {
  D3DXVECTOR3 v(3, 4, 0), out;
  D3DXVec3Normalize(&out, &v);
  ExpectNear(out, {0.6f, 0.8f, 0});
  const D3DXVECTOR3 zero(0, 0, 0);
  D3DXVec3Normalize(&out, &zero);
  EXPECT_EQ(out, zero);  // no NaNs

  const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
  D3DXVec3Cross(&out, &x, &y);
  EXPECT_EQ(out, D3DXVECTOR3(0, 0, 1));
  EXPECT_FLOAT_EQ(D3DXVec3Dot(&v, &v), 25.0f);
  EXPECT_FLOAT_EQ(D3DXVec3Length(&v), 5.0f);
}

TEST(Color, ConvertsToAndFromArgbWords) {
  // The word holds alpha, red, green and blue from the top byte down: 0x80 is 128, 0x40 is 64.
  const D3DXCOLOR c(D3DCOLOR(0x80FF4000));
  EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 64 / 255.0f);
  EXPECT_FLOAT_EQ(c.b, 0.0f);
  EXPECT_EQ(c.ToARGB(), 0x80FF4000u);

  // Channels are clamped to 0..1, scaled by 255 and rounded. The third case gives 0.49, which
  // rounds down to 0, and NaN becomes 0.
  struct Case {
    D3DXCOLOR color;
    D3DCOLOR argb;
  } cases[] = {
      {{2.0f, -1.0f, 0.5f, 1.0f}, 0xFFFF0080u},  // clamped; 127.5 + 0.5 rounds up
      {{0.0f, 0.0f, 0.0f, 0.0f}, 0x00000000u},
      {{1.0f / 255 * 0.49f, 0, 0, 1}, 0xFF000000u},
      {{std::nanf(""), 0, 0, 1}, 0xFF000000u},
  };
  for (const auto& k : cases) EXPECT_EQ(k.color.ToARGB(), k.argb);
  // Red is 0.25 * 2 = 0.5, which becomes 0x80; alpha is 1 * 2 and ends as 0xFF.
  const D3DXCOLOR sum = D3DXCOLOR(0.25f, 0.5f, 0, 1) * 2.0f + D3DXCOLOR(0, 0, 1, 0);
  EXPECT_EQ(sum.ToARGB(), 0xFF80FFFFu);
}

}  // namespace
