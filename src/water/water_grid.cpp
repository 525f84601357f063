/*
 * Steps a wrapping height field in two passes and writes it out as vertices. UpdateVelocities
 * reads heights and changes only velocities, so cell order does not affect the new velocities.
 * UpdateSurface then moves the heights and builds the vertices; it needs the mean worked out from
 * the sum the first pass returns. DisturbCells touches velocities alone and belongs between steps.
 */
#include "water/water_grid.h"

#include <cmath>

namespace {

constexpr int32_t kMask = WATER_GRID - 1;

// The mask wraps only because the grid is a power of two, and the shift by 6 stands for times 64,
// so both depend on WATER_GRID. Column -1 of row 1 gives 64 + 63 = 127.
TWaterCell& At(TWaterCell* cells, int32_t x, int32_t y) { return cells[((y & kMask) << 6) | (x & kMask)]; }

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A zero vector stays zero rather than turning into NaN.
D3DXVECTOR3 Normalized(const D3DXVECTOR3& v) {
  const float length = std::sqrt(Dot(v, v));
  if (length == 0.0f) return v;
  return {v.x / length, v.y / length, v.z / length};
}

// Where the ray from p along r meets the bed, a sphere of radius 50 around (0, 20, 0), as
// coordinates on the bed picture; outside the bowl the picture lies straight below.
void BedCoordinates(const D3DXVECTOR3& p, const D3DXVECTOR3& r, float invSize, float& tu, float& tv) {
  const D3DXVECTOR3 q = p - D3DXVECTOR3(0.0f, 20.0f, 0.0f);
  // Negative inside the sphere, which guarantees a real root and exactly one hit ahead of p.
  const float cq = Dot(q, q) - 2500.0f;
  if (cq >= 0.0f) {
    tu = p.x * invSize + 0.5f;
    tv = p.z * invSize + 0.5f;
    return;
  }
  const float b = 2.0f * Dot(r, q);
  // Solves t * t + b * t + cq = 0, which holds only for r of unit length. From p = (0, 0, 0)
  // straight down, cq is -2100 and b is 40, so t = (100 - 40) / 2 = 30, the bowl's lowest point at
  // y = -30.
  const float t = (std::sqrt(b * b - 4.0f * cq) - b) * 0.5f;
  tu = (r.x * t + p.x) * invSize + 0.5f;
  tv = (r.z * t + p.z) * invSize + 0.5f;
}

}  // namespace

void DisturbCells(TWaterCell* cells, int32_t x, int32_t y) {
  // The nine pushes add up to 1.
  At(cells, x, y).Velocity -= 0.25f;
  At(cells, x - 1, y).Velocity -= 0.125f;
  At(cells, x + 1, y).Velocity -= 0.125f;
  At(cells, x, y - 1).Velocity -= 0.125f;
  At(cells, x, y + 1).Velocity -= 0.125f;
  At(cells, x - 1, y - 1).Velocity -= 0.0625f;
  At(cells, x + 1, y + 1).Velocity -= 0.0625f;
  At(cells, x + 1, y - 1).Velocity -= 0.0625f;
  At(cells, x - 1, y + 1).Velocity -= 0.0625f;
}

float UpdateVelocities(TWaterCell* cells) {
  float sum = 0.0f;
  for (int32_t r = 0; r < WATER_GRID; ++r) {
    const int32_t p = (r - 1) & kMask, n = (r + 1) & kMask;
    for (int32_t c = 0; c < WATER_GRID; ++c) {
      const int32_t pc = (c - 1) & kMask, nc = (c + 1) & kMask;
      auto h = [cells](int32_t row, int32_t col) { return cells[row * WATER_GRID + col].Height; };
      const float diagonal = (h(p, pc) + h(p, nc) + h(n, pc) + h(n, nc)) / 12.0f;
      const float straight = (h(p, c) + h(r, pc) + h(r, nc) + h(n, c)) / 6.0f;
      // The weights add up to 1 (4/12 + 4/6), so a level field gets no push. A resting cell at
      // height 1 among zeros gets velocity -0.25 and adds 0.75 to the sum.
      const float avg = diagonal + straight;
      TWaterCell& cell = cells[r * WATER_GRID + c];
      // Small motions are left undamped; they die out through the averaging alone.
      if (cell.Velocity > 0.01f || cell.Velocity < -0.01f) cell.Velocity *= 0.99f;
      cell.Velocity += (avg - cell.Height) * 0.25f;
      sum += cell.Height + cell.Velocity;
    }
  }
  return sum;
}

void UpdateSurface(TWaterCell* cells, const TSurfaceParams& params, TWaterVertex* out) {
  // 64 columns have 63 gaps: a size of 126 gives steps of 2, from -63 to 63.
  const float step = params.Size / 63.0f;
  float z = -params.Size / 2.0f;
  auto h = [cells](int32_t row, int32_t col) { return cells[row * WATER_GRID + col].Height; };
  for (int32_t r = 0; r < WATER_GRID; ++r) {
    const int32_t p = (r - 1) & kMask, n = (r + 1) & kMask;
    float x = -params.Size / 2.0f;
    for (int32_t c = 0; c < WATER_GRID; ++c) {
      const int32_t pc = (c - 1) & kMask, nc = (c + 1) & kMask;
      TWaterCell& cell = cells[r * WATER_GRID + c];
      cell.Height = cell.Height + cell.Velocity - params.MeanHeight;
      const D3DXVECTOR3 pos(x, cell.Height, z);

      // The normal reads the heights as they stand now: earlier cells already moved.
      D3DXVECTOR3 normal;
      // Left minus right tilts the normal towards the lower side.
      normal.x = (h(p, pc) + h(r, pc) + h(n, pc)) - (h(p, nc) + h(r, nc) + h(n, nc));
      normal.z = (h(p, pc) + h(p, c) + h(p, nc)) - (h(n, pc) + h(n, c) + h(n, nc));
      normal.y = 1.0f;
      normal = Normalized(normal);

      const D3DXVECTOR3 view = Normalized(params.Eye - pos);
      const TRefractEntry& e = params.Table[RefractIndex(Dot(view, normal))];
      // RayScale is negative, so the vector towards the eye becomes a ray going down into the
      // water, close to the unit length BedCoordinates needs.
      const D3DXVECTOR3 ray = (normal * e.NormalWeight + view) * e.RayScale;

      TWaterVertex& v = out[r * WATER_GRID + c];
      v.Position = pos;
      v.Normal = normal;
      v.Diffuse = e.Diffuse;
      BedCoordinates(pos, ray, params.InvSize, v.Tu, v.Tv);
      x += step;
    }
    z += step;
  }
}
