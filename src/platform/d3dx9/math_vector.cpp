// Vector, quaternion and colour routines.
#include <algorithm>
#include <cmath>

#include "platform/d3dx9/d3dx9.h"

// The result is built as a temporary before it is stored, so out may be v; D3DXMatrixLookAtLH
// relies on that.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
  const float length = D3DXVec3Length(v);
  // A zero vector has no direction; it stays zero instead of turning into NaNs.
  *out = length > 0.0f ? *v / length : D3DXVECTOR3(0, 0, 0);
  return out;
}

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

// Swapping a and b flips the sign of the result.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = D3DXVECTOR3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
  return out;
}

// Spares the square root where lengths are only compared.
float D3DXVec3LengthSq(const D3DXVECTOR3* v) { return D3DXVec3Dot(v, v); }

float D3DXVec3Length(const D3DXVECTOR3* v) { return std::sqrt(D3DXVec3LengthSq(v)); }

// Treats v as a point with w = 1 and divides by the resulting w, as a projection needs. If w comes
// out as 0, the undivided values are returned. All four sums are finished before out is written,
// so out may be v.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  const float x = v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41;
  const float y = v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42;
  const float z = v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43;
  const float w = v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44;
  *out = w != 0.0f ? D3DXVECTOR3(x / w, y / w, z / w) : D3DXVECTOR3(x, y, z);
  return out;
}

// Treats v as a direction: the translation row is left out and there is no divide. The length
// changes with the matrix's scale, as nothing is normalised.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  *out = D3DXVECTOR3(v->x * m->_11 + v->y * m->_21 + v->z * m->_31, v->x * m->_12 + v->y * m->_22 + v->z * m->_32,
                     v->x * m->_13 + v->y * m->_23 + v->z * m->_33);
  return out;
}

// The quaternion of the same rotation as D3DXMatrixRotationYawPitchRoll: roll about z,
// then pitch about x, then yaw about y.
D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll) {
  // Quaternions hold half angles. With yaw alone the result is (0, sy, 0, cy), a plain turn about
  // y.
  const float sy = std::sin(yaw / 2), cy = std::cos(yaw / 2);
  const float sp = std::sin(pitch / 2), cp = std::cos(pitch / 2);
  const float sr = std::sin(roll / 2), cr = std::cos(roll / 2);
  out->x = cy * sp * cr + sy * cp * sr;
  out->y = sy * cp * cr - cy * sp * sr;
  out->z = cy * cp * sr - sy * sp * cr;
  out->w = cy * cp * cr + sy * sp * sr;
  return out;
}

// The packed order is 0xAARRGGBB: 0x80FF0000 gives r = 1 and a = 128 / 255, about 0.502.
D3DXCOLOR::D3DXCOLOR(D3DCOLOR argb)
    : r(((argb >> 16) & 0xFF) / 255.0f),
      g(((argb >> 8) & 0xFF) / 255.0f),
      b((argb & 0xFF) / 255.0f),
      a(((argb >> 24) & 0xFF) / 255.0f) {}

D3DCOLOR D3DXCOLOR::ToARGB() const {
  auto byte = [](float c) -> DWORD {
    if (!(c > 0.0f)) return 0;  // NaN counts as 0
    // Adding 0.5 rounds to the nearest step, so 0.5 becomes 128, and a byte unpacked by the
    // constructor comes back unchanged.
    return static_cast<DWORD>(std::min(c, 1.0f) * 255.0f + 0.5f);
  };
  return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}
