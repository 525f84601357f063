/*
 * Checks the height-field water on plain arrays, without a device. Each test starts from a grid at
 * rest, pushes cells through DisturbCells or by writing them directly, and then looks at the
 * velocities or runs further passes. A whole step is two passes in a fixed order: UpdateVelocities
 * returns a total, and its mean goes into UpdateSurface, which writes heights and vertices. The
 * expected numbers come from geometry or from simple starting states worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "water/water_grid.h"

namespace {

constexpr float kSize = 80.0f;

struct Grid {
  std::vector<TWaterCell> cells = std::vector<TWaterCell>(WATER_VERTEX_COUNT, TWaterCell{0, 0});
  std::vector<TWaterVertex> vertices = std::vector<TWaterVertex>(WATER_VERTEX_COUNT);
  const TRefractEntry* table = BuildRefractionTable();

  // Cells lie row after row, 64 to a row: row 10, column 20 is element 660. The row comes first
  // here, while DisturbCells takes the column first.
  TWaterCell& At(int row, int column) { return cells[row * 64 + column]; }
  const TWaterVertex& Vertex(int row, int column) const { return vertices[row * 64 + column]; }

  void Step(const D3DXVECTOR3& eye = D3DXVECTOR3(1, 5, 1)) {
    const float mean = UpdateVelocities(cells.data()) / static_cast<float>(WATER_VERTEX_COUNT);
    UpdateSurface(cells.data(), TSurfaceParams{kSize, 1.0f / kSize, mean, table, eye}, vertices.data());
  }
  double HeightSum() const {
    double sum = 0;
    for (const TWaterCell& c : cells) sum += c.Height;
    return sum;
  }
};

TEST(WaterDisturb, PushesDownAroundTheCellWithFallingWeights) {
  Grid g;
  DisturbCells(g.cells.data(), 10, 20);
  struct Case {
    int column, row;
    float change;
  };
  float total = 0;
  // The weights are 1/4 at the centre, 1/8 at the four sides and 1/16 at the four corners, 1 in
  // total. They are exact in binary, so the comparisons need no tolerance.
  for (const Case c : {Case{10, 20, -0.25f}, Case{9, 20, -0.125f}, Case{11, 20, -0.125f}, Case{10, 19, -0.125f},
                       Case{10, 21, -0.125f}, Case{9, 19, -0.0625f}, Case{11, 21, -0.0625f}, Case{11, 19, -0.0625f},
                       Case{9, 21, -0.0625f}}) {
    EXPECT_EQ(g.At(c.row, c.column).Velocity, c.change) << c.column << "," << c.row;
    total += c.change;
  }
  float sum = 0;
  for (const TWaterCell& c : g.cells) {
    EXPECT_EQ(c.Height, 0.0f) << "heights are not touched";
    sum += c.Velocity;
  }
  EXPECT_EQ(sum, total) << "no other cell changes";
}

TEST(WaterDisturb, CoordinatesWrapAroundTheGrid) {
  Grid a, b;
  // 95 is 64 + 31, so both drops have to land on column 31, row 31.
  DisturbCells(a.cells.data(), 95, 95);
  DisturbCells(b.cells.data(), 31, 31);
  for (int i = 0; i < WATER_VERTEX_COUNT; ++i) ASSERT_EQ(a.cells[i].Velocity, b.cells[i].Velocity) << "cell " << i;

  Grid corner;
  DisturbCells(corner.cells.data(), 0, 0);
  EXPECT_EQ(corner.At(0, 0).Velocity, -0.25f);
  EXPECT_EQ(corner.At(0, 63).Velocity, -0.125f);
  EXPECT_EQ(corner.At(63, 0).Velocity, -0.125f);
  EXPECT_EQ(corner.At(63, 63).Velocity, -0.0625f);
  EXPECT_EQ(corner.At(63, 1).Velocity, -0.0625f);
  EXPECT_EQ(corner.At(1, 63).Velocity, -0.0625f);
}

TEST(WaterStep, StillWaterStaysFlatWithUpwardNormals) {
  Grid g;
  g.Step();
  for (int i = 0; i < WATER_VERTEX_COUNT; ++i) {
    const TWaterVertex& v = g.vertices[i];
    ASSERT_EQ(v.Position.y, 0.0f) << i;
    ASSERT_EQ(v.Normal.x, 0.0f) << i;
    ASSERT_EQ(v.Normal.y, 1.0f) << i;
    ASSERT_EQ(v.Normal.z, 0.0f) << i;
  }
  // The grid spans the square from -40 to 40, rows along z, columns along x.
  EXPECT_FLOAT_EQ(g.Vertex(0, 0).Position.x, -40.0f);
  EXPECT_FLOAT_EQ(g.Vertex(0, 0).Position.z, -40.0f);
  EXPECT_NEAR(g.Vertex(63, 63).Position.x, 40.0f, 1e-4f);
  EXPECT_NEAR(g.Vertex(63, 63).Position.z, 40.0f, 1e-4f);
  EXPECT_NEAR(g.Vertex(0, 63).Position.x, 40.0f, 1e-4f);
  EXPECT_FLOAT_EQ(g.Vertex(0, 63).Position.z, -40.0f);
}

// Outside the bowl the bed picture lies straight below; inside, the refracted view ray
// meets the bowl in the plane of incidence at the angle Snell's law gives.
TEST(WaterStep, StillWaterLooksThroughOntoTheBowl) {
  Grid g;
  const D3DXVECTOR3 eye(1, 5, 1);
  g.Step(eye);
  for (const auto& [r, c] : {std::pair{0, 0}, std::pair{0, 63}, std::pair{63, 0}, std::pair{63, 63}}) {
    const TWaterVertex& v = g.Vertex(r, c);
    EXPECT_FLOAT_EQ(v.Tu, v.Position.x / kSize + 0.5f);
    EXPECT_FLOAT_EQ(v.Tv, v.Position.z / kSize + 0.5f);
  }
  int inside = 0;
  for (const TWaterVertex& v : g.vertices) {
    const double px = v.Position.x, pz = v.Position.z;
    // The bowl is the lower part of a sphere of radius 50 centred 20 above the water, so it meets
    // the surface where x*x + z*z is 2500 - 400 = 2100. The grid corners, at 3200, lie outside.
    if (px * px + pz * pz + 400.0 >= 2500.0) continue;
    const double vx = eye.x - px, vy = eye.y, vz = eye.z - pz;
    const double horizontal = std::hypot(vx, vz);
    if (horizontal < 0.5) continue;  // direction in the plane is ill-defined straight below the eye
    ++inside;
    // Texture coordinates span the 80 units of the bed, so this turns them back into the point
    // where the ray hits; hy is the bowl's height there, -30 at its centre.
    const double hx = (v.Tu - 0.5) * kSize, hz = (v.Tv - 0.5) * kSize;
    const double hy = 20.0 - std::sqrt(2500.0 - hx * hx - hz * hz);
    const double dx = hx - px, dy = hy, dz = hz - pz;
    // Anti-parallel to the view in the horizontal plane.
    EXPECT_NEAR((dx * vz - dz * vx) / (std::hypot(dx, dz) * horizontal), 0.0, 1e-3);
    EXPECT_LT(dx * vx + dz * vz, 0.0);
    ASSERT_LT(dy, 0.0);
    const double sinA = horizontal / std::sqrt(horizontal * horizontal + vy * vy);
    const double sinB = std::hypot(dx, dz) / std::sqrt(dx * dx + dy * dy + dz * dz);
    EXPECT_NEAR(sinB, sinA / 1.333, 0.01) << "at " << px << "," << pz;
  }
  // Keeps the test from passing because the loop skipped nearly everything.
  EXPECT_GT(inside, 2000);
}

TEST(WaterStep, AlphaFollowsTheViewAngle) {
  Grid g;
  g.Step(D3DXVECTOR3(0, 1000, 0));  // nearly straight down everywhere
  EXPECT_EQ(g.Vertex(32, 32).Diffuse, 0u);
  g.Step(D3DXVECTOR3(0, -30, 0));  // from below: the grazing entry for every vertex
  for (const TWaterVertex& v : g.vertices) ASSERT_EQ(v.Diffuse, 0xFD000000u);
}

TEST(WaterStep, EyeOnAVertexGivesFiniteValues) {
  Grid g;
  // The eye sits exactly on vertex (0, 0), so the view vector there has no length and no
  // direction. The vertex has to come out finite, with the grazing alpha.
  g.Step(D3DXVECTOR3(-40, 0, -40));
  const TWaterVertex& v = g.Vertex(0, 0);
  EXPECT_TRUE(std::isfinite(v.Tu) && std::isfinite(v.Tv));
  EXPECT_EQ(v.Diffuse, 0xFD000000u);
}

TEST(WaterStep, HeightsKeepAZeroMean) {
  Grid g;
  DisturbCells(g.cells.data(), 95, 95);
  DisturbCells(g.cells.data(), 3, 60);
  float peak = 0;
  for (int step = 0; step < 40; ++step) {
    g.Step();
    EXPECT_NEAR(g.HeightSum(), 0.0, 1e-3) << "after step " << step;
    // Further drops fall after steps 5, 15, 25 and 35; the last one, at (35, 70), wraps to row 6.
    // Each takes 1 from the total velocity, which must not show up as a falling water level.
    if (step % 10 == 5) DisturbCells(g.cells.data(), step, 2 * step);
  }
  for (const TWaterCell& c : g.cells) peak = std::max(peak, std::fabs(c.Height));
  EXPECT_GT(peak, 0.01f) << "the drops made waves";
}

TEST(WaterStep, DampsOnlyVelocitiesOutsideTheSmallBand) {
  struct Case {
    float before, after;
  };
  // Speeds up to and including 0.01 pass unchanged; beyond that they lose one percent, so 0.02
  // becomes 0.0198.
  for (const Case c : {Case{0.01f, 0.01f}, Case{-0.01f, -0.01f}, Case{0.005f, 0.005f}, Case{0.02f, 0.02f * 0.99f},
                       Case{-0.5f, -0.5f * 0.99f}}) {
    Grid g;
    g.At(7, 9).Velocity = c.before;
    UpdateVelocities(g.cells.data());  // flat heights: only the damping acts
    EXPECT_EQ(g.At(7, 9).Velocity, c.after) << c.before;
  }
}

TEST(WaterStep, VelocitiesPullTowardsTheNeighbourAverage) {
  Grid g;
  g.At(10, 10).Height = 12.0f;
  UpdateVelocities(g.cells.data());
  // Side neighbours weigh 1/6 and diagonal ones 1/12, and a quarter of the difference is added.
  // The raised cell gets (0 - 12) / 4 = -3, a side cell 2 / 4 = 0.5, a diagonal cell 1 / 4 = 0.25.
  // None of these is cut by one percent, so damping applies to the old velocity, before the pull
  // is added.
  EXPECT_FLOAT_EQ(g.At(10, 10).Velocity, -12.0f * 0.25f);
  EXPECT_FLOAT_EQ(g.At(10, 11).Velocity, 12.0f / 6.0f * 0.25f);
  EXPECT_FLOAT_EQ(g.At(11, 11).Velocity, 12.0f / 12.0f * 0.25f);
  EXPECT_EQ(g.At(12, 10).Velocity, 0.0f);
}

// Normals read the heights as they stand while the rows are rewritten in order: row 0
// still sees row 63 as it was, row 62 already sees its own new neighbours.
TEST(WaterStep, NormalsSeeTheHeightsOfTheMomentInRowOrder) {
  Grid g;
  // 0.005 is inside the undamped band, so the whole last row rises evenly. Normals in row 62 then
  // lean away from it, towards -z, while row 63 stands between two rows of equal height.
  for (int c = 0; c < 64; ++c) g.At(63, c).Velocity = 0.005f;
  g.Step();
  EXPECT_EQ(g.Vertex(0, 5).Normal.z, 0.0f);
  EXPECT_LT(g.Vertex(62, 5).Normal.z, 0.0f);
  EXPECT_EQ(g.Vertex(63, 5).Normal.z, 0.0f);
}

}  // namespace
