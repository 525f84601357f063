// Matrix routines in the device's convention: row vectors (v' = v x M), left-handed,
// depth 0..1. The leftmost factor of a product acts first.
#include <cmath>

#include <glm/glm.hpp>

#include "platform/d3dx9/d3dx9.h"

// The arguments come row by row. With row vectors, m41 to m43 are therefore the translation and
// the fourth column feeds w.
D3DXMATRIX::D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                       float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
    : D3DMATRIX{} {
  _11 = m11; _12 = m12; _13 = m13; _14 = m14;
  _21 = m21; _22 = m22; _23 = m23; _24 = m24;
  _31 = m31; _32 = m32; _33 = m33; _34 = m34;
  _41 = m41; _42 = m42; _43 = m43; _44 = m44;
}

// Entry (i, j) is row i of this matrix times column j of o. The sum goes into a local, so both
// operands stay intact until the end.
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& o) const {
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
  return r;
}

// Exact comparison without a tolerance: matrices that differ only by rounding are unequal, and one
// holding a NaN is not even equal to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& o) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (m[i][j] != o.m[i][j]) return false;
  return true;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  *out = *a * *b;  // a temporary, so out may alias a or b
  return out;
}

// The offset sits in the fourth row, so it is scaled by the vector's w: points (w = 1) move,
// directions (w = 0) do not.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
  *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
  return out;
}

// A factor of 0 makes the matrix singular, and D3DXMatrixInverse then returns null for it.
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
  *out = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
  return out;
}

// Angles are in radians. A quarter turn gives c = 0, s = 1, so the y axis (row 2) becomes (0, 0,
// 1): y turns towards z.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
  return out;
}

// The minus sign is in the first row here, unlike the other two axes: a quarter turn takes z to x,
// and x to -z.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
  return out;
}

// A quarter turn takes x to y, and y to -x.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}

// The arguments are named yaw, pitch, roll but act in the reverse order.
// D3DXQuaternionRotationYawPitchRoll must keep the same order, or the two would describe different
// rotations.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
  D3DXMATRIX r, p, y;
  D3DXMatrixRotationZ(&r, roll);
  D3DXMatrixRotationX(&p, pitch);
  D3DXMatrixRotationY(&y, yaw);
  *out = r * p * y;
  return out;
}

// Expects a unit quaternion, since nothing is normalised here. For z = w = 0.7071 the first row is
// (1 - 2 * 0.5, 2 * 0.5, 0) = (0, 1, 0), the same quarter turn as D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q) {
  const float x = q->x, y = q->y, z = q->z, w = q->w;
  *out = D3DXMATRIX(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
                    2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
                    2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,
                    0, 0, 0, 1);
  return out;
}

// The 1 in the third row copies view-space z into w, which makes the later divide shrink distant
// things. The aspect must not be 0, and zNear and zFar must differ.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar) {
  const float yScale = 1.0f / std::tan(fovY / 2);
  const float xScale = yScale / aspect;
  // With zNear = 1 and zFar = 101 this is 1.01. A point at z = 1 gets 1.01 - 1.01 = 0, and one at
  // z = 101 gets (102.01 - 1.01) / 101 = 1.
  const float depth = zFar / (zFar - zNear);
  *out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, depth, 1, 0, 0, -zNear * depth, 0);
  return out;
}

// The camera's axes go into the columns and the eye's negated projections onto them into the last
// row, which is the inverse of the camera's placement. The eye must differ from the target and up
// must not be parallel to the view direction, or an axis becomes zero.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
  D3DXVECTOR3 zAxis = *at - *eye, xAxis, yAxis;
  D3DXVec3Normalize(&zAxis, &zAxis);
  // The operand order sets the handedness: up (0, 1, 0) crossed with forward (0, 0, 1) gives (1,
  // 0, 0), x to the right.
  D3DXVec3Cross(&xAxis, up, &zAxis);
  D3DXVec3Normalize(&xAxis, &xAxis);
  // Both operands are perpendicular unit vectors, so this product needs no normalising.
  D3DXVec3Cross(&yAxis, &zAxis, &xAxis);
  *out = D3DXMATRIX(xAxis.x, yAxis.x, zAxis.x, 0, xAxis.y, yAxis.y, zAxis.y, 0, xAxis.z, yAxis.z, zAxis.z, 0,
                    -D3DXVec3Dot(&xAxis, eye), -D3DXVec3Dot(&yAxis, eye), -D3DXVec3Dot(&zAxis, eye), 1);
  return out;
}

// Inversion and transposition do not depend on the vector convention, so GLM's can be
// used on the sixteen floats as they lie.
static glm::mat4 ToGlm(const D3DXMATRIX& m) {
  // GLM's first index is the column, so g holds the transpose of m. FromGlm copies with the same
  // indices and undoes that.
  glm::mat4 g;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) g[i][j] = m.m[i][j];
  return g;
}

static D3DXMATRIX FromGlm(const glm::mat4& g) {
  D3DXMATRIX m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] = g[i][j];
  return m;
}

// The determinant, if asked for, is written even when the inversion fails, so callers have to
// check the returned pointer. The input is copied first, so out may be m.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
  const glm::mat4 g = ToGlm(*m);
  const float det = glm::determinant(g);
  if (determinant) *determinant = det;
  if (det == 0.0f || !std::isfinite(det)) return nullptr;  // singular: out is left alone
  *out = FromGlm(glm::inverse(g));
  return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
  *out = FromGlm(glm::transpose(ToGlm(*m)));
  return out;
}

// Scaling about scalingCenter (along axes turned by scalingRotation), then rotation by
// rotation about rotationCenter, then translation; all in the xy plane.
D3DXMATRIX* D3DXMatrixTransformation2D(D3DXMATRIX* out, const D3DXVECTOR2* scalingCenter, float scalingRotation,
                                       const D3DXVECTOR2* scaling, const D3DXVECTOR2* rotationCenter,
                                       float rotation, const D3DXVECTOR2* translation) {
  // A null pointer stands for the neutral value: centre or offset 0, scale 1.
  const D3DXVECTOR2 sc = scalingCenter ? *scalingCenter : D3DXVECTOR2(0, 0);
  const D3DXVECTOR2 s = scaling ? *scaling : D3DXVECTOR2(1, 1);
  const D3DXVECTOR2 rc = rotationCenter ? *rotationCenter : D3DXVECTOR2(0, 0);
  const D3DXVECTOR2 t = translation ? *translation : D3DXVECTOR2(0, 0);

  // The product below applies these from left to right. Turning back, scaling, then turning
  // forward stretches along tilted axes: with scaling (2, 1) and scalingRotation of a quarter
  // turn, (0, 1) goes to (1, 0), (2, 0) and then (0, 2).
  D3DXMATRIX toCentre, scaleTurn, unturn, scale, fromCentre, toRot, rot, fromRot, move;
  D3DXMatrixTranslation(&toCentre, -sc.x, -sc.y, 0);
  D3DXMatrixRotationZ(&unturn, -scalingRotation);
  D3DXMatrixScaling(&scale, s.x, s.y, 1);
  D3DXMatrixRotationZ(&scaleTurn, scalingRotation);
  D3DXMatrixTranslation(&fromCentre, sc.x, sc.y, 0);
  D3DXMatrixTranslation(&toRot, -rc.x, -rc.y, 0);
  D3DXMatrixRotationZ(&rot, rotation);
  D3DXMatrixTranslation(&fromRot, rc.x, rc.y, 0);
  D3DXMatrixTranslation(&move, t.x, t.y, 0);
  *out = toCentre * unturn * scale * scaleTurn * fromCentre * toRot * rot * fromRot * move;
  return out;
}
