// The grid and box builders and Resize, read back from the null device's buffers.
#include <cmath>
#include <limits>

#include "model_fixture.h"
#include "models/dro_object.h"

namespace {

struct Bounds {
  // Starts inside out so that the first vertex replaces both ends; with no vertices the minima
  // stay at infinity and the maxima at minus infinity.
  float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
};

Bounds BoundsOf(const TzelVertex* v, size_t count) {
  Bounds b;
  for (size_t i = 0; i < count; ++i) {
    b.minX = std::min(b.minX, v[i].X), b.maxX = std::max(b.maxX, v[i].X);
    b.minY = std::min(b.minY, v[i].Y), b.maxY = std::max(b.maxY, v[i].Y);
    b.minZ = std::min(b.minZ, v[i].Z), b.maxZ = std::max(b.maxZ, v[i].Z);
  }
  return b;
}

// Every triangle must run clockwise seen from the side its normal faces: in the
// left-handed frame that is a positive (b - a) x (c - a) along the normal.
void ExpectClockwiseFacingNormal(const std::vector<TzelVertex>& v) {
  // Whole triples keep i + 2 inside the vector. A failed ASSERT leaves only this helper, and the
  // calling test goes on.
  ASSERT_EQ(v.size() % 3, 0u);
  for (size_t i = 0; i < v.size(); i += 3) {
    const D3DXVECTOR3 a(v[i].X, v[i].Y, v[i].Z), b(v[i + 1].X, v[i + 1].Y, v[i + 1].Z),
        c(v[i + 2].X, v[i + 2].Y, v[i + 2].Z);
    D3DXVECTOR3 ab = b - a, ac = c - a, cross;
    cross.x = ab.y * ac.z - ab.z * ac.y;
    cross.y = ab.z * ac.x - ab.x * ac.z;
    cross.z = ab.x * ac.y - ab.y * ac.x;
    // For a = (0, 0, 0), b = (0, 1, 0), c = (1, 1, 0) the cross product is (0, 0, -1); along the
    // grid's normal (0, 0, -1) that gives 1. A triangle without area gives 0 and fails too. The
    // first vertex's normal speaks for the whole triangle.
    const float along = cross.x * v[i].NX + cross.y * v[i].NY + cross.z * v[i].NZ;
    EXPECT_GT(along, 0.0f) << "triangle " << i / 3;
  }
}

struct GridCase {
  const char* name;
  // Cell width, cell height, columns, rows, as BuildGrid reads them; the two counts need not be
  // whole numbers.
  float dimensions[4];
  bool stretch;
  int columns, rows;
  // Half of count times cell size, as the grid is centred on the origin: 8 columns of width 8
  // reach from -32 to 32.
  float halfSpanX, halfSpanY;
};

// Found by GoogleTest through the argument's namespace, so a failing case prints its name instead
// of its raw bytes.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

// Counts ending in .5 go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 1.5 gives 2. Rounding
// halves up would make 3 columns of the first.
const GridCase kGridCases[] = {
    {"bar panel 5 x 9, one cell", {5, 9, 1, 1}, true, 1, 1, 2.5f, 4.5f},
    {"floor 8 x 8 cells of 8", {8, 8, 8, 8}, false, 8, 8, 32.0f, 32.0f},
    {"2.5 columns round down to even", {1, 1, 2.5f, 1}, true, 2, 1, 1.0f, 0.5f},
    {"3.5 columns round up to even", {1, 1, 3.5f, 1}, false, 4, 1, 2.0f, 0.5f},
    {"1.5 rows give 2", {2, 3, 3, 1.5f}, true, 3, 2, 3.0f, 3.0f},
    {"thin side panel", {0.5625f, 9, 1, 1}, true, 1, 1, 0.28125f, 4.5f},
};

}  // namespace

class GridTest : public ModelTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridTest, SpansCellsAndMapsTexture) {
  const GridCase& c = GetParam();
  TdroObject grid(D3D());
  // Dimensions and StretchTexture have to be in place before BuildGrid, which turns them into
  // vertices.
  for (int i = 0; i < 4; ++i) grid.Dimensions[i] = c.dimensions[i];
  grid.StretchTexture = c.stretch;
  grid.BuildGrid();

  EXPECT_EQ(grid.FVF, 0x112u);
  // Position, normal and one texture pair are eight floats of 4 bytes.
  EXPECT_EQ(grid.Stride, 32);
  // The grid is a flat sheet, so it shows from both sides; the box below culls instead.
  EXPECT_EQ(grid.CullMode, D3DCULL_NONE);
  EXPECT_EQ(grid.PrimitiveType, D3DPT_TRIANGLELIST);
  // Two triangles a cell: the 8 x 8 floor has 128 triangles and 384 vertices.
  EXPECT_EQ(grid.PrimitiveCount, 2 * c.columns * c.rows);
  const std::vector<TzelVertex> v = ReadVertices(grid);
  // ReadVertices returns the whole buffer, so this also proves that there are no spare vertices.
  // The cell loop indexes by these counts and needs them to hold.
  ASSERT_EQ(v.size(), static_cast<size_t>(6 * c.columns * c.rows));

  const Bounds all = BoundsOf(v.data(), v.size());
  EXPECT_FLOAT_EQ(all.minX, -c.halfSpanX);
  EXPECT_FLOAT_EQ(all.maxX, c.halfSpanX);
  EXPECT_FLOAT_EQ(all.minY, -c.halfSpanY);
  EXPECT_FLOAT_EQ(all.maxY, c.halfSpanY);
  EXPECT_EQ(all.minZ, 0.0f);
  EXPECT_EQ(all.maxZ, 0.0f);

  const float cellW = c.dimensions[0], cellH = c.dimensions[1];
  for (int cell = 0; cell < c.columns * c.rows; ++cell) {
    // Cells come row by row from the bottom, left to right within a row.
    const int ix = cell % c.columns, iy = cell / c.columns;
    const TzelVertex* q = &v[6 * cell];
    const Bounds b = BoundsOf(q, 6);
    EXPECT_NEAR(b.minX, -c.halfSpanX + ix * cellW, 1e-4) << "cell " << cell;
    EXPECT_NEAR(b.maxX, -c.halfSpanX + (ix + 1) * cellW, 1e-4) << "cell " << cell;
    EXPECT_NEAR(b.minY, -c.halfSpanY + iy * cellH, 1e-4) << "cell " << cell;
    EXPECT_NEAR(b.maxY, -c.halfSpanY + (iy + 1) * cellH, 1e-4) << "cell " << cell;
    // The texture spans the whole grid or each cell, top-left (0, 0), v growing downwards.
    const Bounds area = c.stretch ? all : b;
    for (int k = 0; k < 6; ++k) {
      // Stretched over three columns of width 2, x runs from -3 to 3, so the edge at x = -1 gets u
      // = 2 / 6. Unstretched, u would run from 0 to 1 in each column.
      EXPECT_NEAR(q[k].U, (q[k].X - area.minX) / (area.maxX - area.minX), 1e-5) << "cell " << cell << " k " << k;
      // Y grows upwards and v downwards, hence the distance from the top edge.
      EXPECT_NEAR(q[k].V, (area.maxY - q[k].Y) / (area.maxY - area.minY), 1e-5) << "cell " << cell << " k " << k;
      EXPECT_EQ(q[k].NX, 0.0f);
      EXPECT_EQ(q[k].NY, 0.0f);
      EXPECT_EQ(q[k].NZ, -1.0f);
    }
  }
  ExpectClockwiseFacingNormal(v);
}

// Test names may hold only letters, digits and underscores, which the case names do not keep to,
// so the index names the test.
INSTANTIATE_TEST_SUITE_P(Cases, GridTest, ::testing::ValuesIn(kGridCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ModelTest, StretchedPanelPutsTextureCornersOnGridCorners) {
  TdroObject grid(D3D());
  const float dims[4] = {5, 9, 1, 1};
  std::copy(dims, dims + 4, grid.Dimensions);
  grid.StretchTexture = true;
  grid.BuildGrid();
  const std::vector<TzelVertex> v = ReadVertices(grid);
  ASSERT_EQ(v.size(), 6u);
  int topLeft = 0, bottomRight = 0;
  for (const TzelVertex& p : v) {
    if (p.U == 0.0f && p.V == 0.0f) {
      ++topLeft;
      EXPECT_EQ(p.X, -2.5f);
      EXPECT_EQ(p.Y, 4.5f);
    }
    if (p.U == 1.0f && p.V == 1.0f) {
      ++bottomRight;
      EXPECT_EQ(p.X, 2.5f);
      EXPECT_EQ(p.Y, -4.5f);
    }
  }
  // Of a cell's six vertices, the two corners on the diagonal come twice and the others once. One
  // hit each here means the diagonal runs from bottom left to top right.
  EXPECT_EQ(topLeft, 1);
  EXPECT_EQ(bottomRight, 1);
}

TEST_F(ModelTest, GridWithoutCellsOrTooLargeHasNoBuffer) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // 0.5 and 0.4 round to no cells. 70000 x 70000 is 4.9 billion cells, more than 32 bits count.
  // 22369622 cells of 6 vertices of 32 bytes need 4294967424 bytes, 128 more than 2^32, so a size
  // kept in 32 bits would wrap round to a tiny buffer.
  const float cases[][2] = {{0.5f, 1}, {1, 0.4f}, {0, 3}, {-3, 2}, {nan, 1}, {1, inf}, {70000, 70000}, {22369622, 1}};
  for (const auto& counts : cases) {
    TdroObject grid(D3D());
    grid.Dimensions[0] = grid.Dimensions[1] = 1;
    grid.Dimensions[2] = grid.Dimensions[3] = 2;
    // A good 2 x 2 grid comes first, so the refused build has a live buffer and a count to clear.
    grid.BuildGrid();
    ASSERT_NE(grid.VertexBuffer, nullptr);
    grid.Dimensions[2] = counts[0];
    grid.Dimensions[3] = counts[1];
    grid.BuildGrid();
    EXPECT_EQ(grid.VertexBuffer, nullptr) << counts[0] << " x " << counts[1];
    EXPECT_EQ(grid.PrimitiveCount, 0);
    EXPECT_EQ(QvNull().Live(QvNullKind::VertexBuffer), 0) << "the old grid's buffer is released";
    // The factors are valid; it is the lack of a buffer that makes Resize refuse.
    EXPECT_FALSE(grid.Resize(0.5f, 0.5f, 0.5f));
    QvNull().ClearCalls();
    grid.Draw(false);
    EXPECT_TRUE(QvNull().Calls().empty()) << "an object without geometry draws nothing";
  }
}

TEST_F(ModelTest, GridBuildFailuresLeaveNoBuffer) {
  for (const char* failing : {"CreateVertexBuffer", "VertexBuffer.Lock"}) {
    // Starts the counts afresh, so that call number 1 is the first one this pass's build makes.
    QvNull().Reset();
    TdroObject grid(D3D());
    grid.Dimensions[0] = grid.Dimensions[1] = grid.Dimensions[2] = grid.Dimensions[3] = 1;
    QvNull().Fail(failing, 1);
    grid.BuildGrid();
    EXPECT_EQ(grid.VertexBuffer, nullptr) << failing;
    // When the lock fails the buffer already exists, so the build has to release it, not just
    // forget it.
    EXPECT_EQ(QvNull().Live(QvNullKind::VertexBuffer), 0) << failing;
  }
}

TEST_F(ModelTest, RebuiltGridGetsANewBuffer) {
  const int createdBefore = QvNull().Created(QvNullKind::VertexBuffer);
  TdroObject grid(D3D());
  grid.Dimensions[0] = grid.Dimensions[1] = grid.Dimensions[2] = grid.Dimensions[3] = 1;
  grid.BuildGrid();
  grid.Dimensions[2] = 3;
  grid.BuildGrid();
  // Unlike BuildBox, BuildGrid makes a new buffer for each build; the live count of 1 shows that
  // the old one was released.
  EXPECT_EQ(QvNull().Created(QvNullKind::VertexBuffer) - createdBefore, 2);
  EXPECT_EQ(QvNull().Live(QvNullKind::VertexBuffer), 1);
  // Three columns by one row at 6 vertices a cell.
  EXPECT_EQ(ReadVertices(grid).size(), 18u);
}

TEST_F(ModelTest, BoxSpansItsExtentsWithFacesOnTheirNormals) {
  TdroObject box(D3D());
  box.Dimensions[0] = 4;
  box.Dimensions[1] = 2;
  box.Dimensions[2] = 1;
  box.BuildBox();
  EXPECT_EQ(box.CullMode, D3DCULL_CCW);
  EXPECT_EQ(box.FVF, 0x112u);
  EXPECT_EQ(box.Stride, 32);
  // Six faces of two triangles, which makes the 36 vertices asserted below.
  EXPECT_EQ(box.PrimitiveCount, 12);
  const std::vector<TzelVertex> v = ReadVertices(box);
  ASSERT_EQ(v.size(), 36u);
  const Bounds b = BoundsOf(v.data(), v.size());
  EXPECT_EQ(b.minX, -2.0f);
  EXPECT_EQ(b.maxX, 2.0f);
  EXPECT_EQ(b.minY, -1.0f);
  EXPECT_EQ(b.maxY, 1.0f);
  EXPECT_EQ(b.minZ, -0.5f);
  EXPECT_EQ(b.maxZ, 0.5f);
  const float half[3] = {2.0f, 1.0f, 0.5f};
  // Vertices counted by normal axis and side: index 0 is the negative side, 1 the positive.
  int facesSeen[3][2] = {};
  for (size_t i = 0; i < v.size(); ++i) {
    const float n[3] = {v[i].NX, v[i].NY, v[i].NZ};
    const float p[3] = {v[i].X, v[i].Y, v[i].Z};
    int axis = -1;
    for (int a = 0; a < 3; ++a)
      if (n[a] != 0.0f) axis = a;
    ASSERT_GE(axis, 0);
    EXPECT_EQ(std::fabs(n[axis]), 1.0f);
    // With the normal (0, -1, 0) the axis is 1 and the vertex must have y = -1 * 1.0, the bottom
    // face.
    EXPECT_EQ(p[axis], n[axis] * half[axis]) << "vertex " << i << " lies on the face its normal names";
    EXPECT_TRUE(v[i].U == 0.0f || v[i].U == 1.0f);
    EXPECT_TRUE(v[i].V == 0.0f || v[i].V == 1.0f);
    ++facesSeen[axis][n[axis] > 0];
  }
  for (auto& axis : facesSeen) {
    // Two triangles on each side of each axis, so no face is missing or doubled.
    EXPECT_EQ(axis[0], 6);
    EXPECT_EQ(axis[1], 6);
  }
  ExpectClockwiseFacingNormal(v);
}

TEST_F(ModelTest, BoxReusesOnlyABufferLargeEnough) {
  const int createdBefore = QvNull().Created(QvNullKind::VertexBuffer);
  TdroObject box(D3D());
  box.Dimensions[0] = box.Dimensions[1] = box.Dimensions[2] = 1;
  box.BuildBox();
  IDirect3DVertexBuffer9* first = box.VertexBuffer;
  box.Dimensions[0] = 3;
  box.BuildBox();
  // Each box has 36 vertices whatever its extents, so the second build can write into the same
  // buffer.
  EXPECT_EQ(box.VertexBuffer, first);
  EXPECT_EQ(QvNull().Created(QvNullKind::VertexBuffer) - createdBefore, 1);
  EXPECT_EQ(BoundsOf(ReadVertices(box).data(), 36).maxX, 1.5f);

  // A one-cell grid's buffer holds 6 vertices: the box needs a new one.
  TdroObject object(D3D());
  object.Dimensions[0] = object.Dimensions[1] = object.Dimensions[2] = object.Dimensions[3] = 1;
  object.BuildGrid();
  object.BuildBox();
  // One for the first box, one for the grid and one for the box that replaced it. Two are live, as
  // the grid's was released.
  EXPECT_EQ(QvNull().Created(QvNullKind::VertexBuffer) - createdBefore, 3);
  EXPECT_EQ(QvNull().Live(QvNullKind::VertexBuffer), 2);
  EXPECT_EQ(ReadVertices(object).size(), 36u);
  EXPECT_EQ(object.PrimitiveCount, 12);
}

TEST_F(ModelTest, BoxLockFailureKeepsTheOldBufferOrNone) {
  TdroObject box(D3D());
  box.Dimensions[0] = box.Dimensions[1] = box.Dimensions[2] = 2;
  QvNull().Fail("VertexBuffer.Lock", 1);
  box.BuildBox();
  // There was no earlier buffer to fall back on, so the new one is released and the object stays
  // empty.
  EXPECT_EQ(box.VertexBuffer, nullptr);
  EXPECT_EQ(QvNull().Live(QvNullKind::VertexBuffer), 0);

  box.BuildBox();
  IDirect3DVertexBuffer9* built = box.VertexBuffer;
  ASSERT_NE(built, nullptr);
  // Counted from the start of the test: the failed build took the first lock, the good one the
  // second, and the next build takes the third.
  QvNull().Fail("VertexBuffer.Lock", 3);
  box.Dimensions[0] = 8;
  box.BuildBox();
  EXPECT_EQ(box.VertexBuffer, built);
  // Still 2 / 2 from the old width; the refused width of 8 would give 4. ReadVertices can lock
  // again because only the third lock fails.
  EXPECT_EQ(BoundsOf(ReadVertices(box).data(), 36).maxX, 1.0f);
}

TEST_F(ModelTest, ResizeIsRelativeToTheBuiltGeometry) {
  TdroObject box(D3D());
  box.Dimensions[0] = 4;
  box.Dimensions[1] = 2;
  box.Dimensions[2] = 1;
  box.BuildBox();
  const std::vector<TzelVertex> built = ReadVertices(box);

  ASSERT_TRUE(box.Resize(0.3f, 0.3f, 0.3f));
  EXPECT_EQ(box.Scale, D3DXVECTOR3(0.3f, 0.3f, 0.3f));
  std::vector<TzelVertex> v = ReadVertices(box);
  for (size_t i = 0; i < v.size(); ++i) {
    EXPECT_FLOAT_EQ(v[i].X, built[i].X * 0.3f);
    EXPECT_FLOAT_EQ(v[i].Y, built[i].Y * 0.3f);
    EXPECT_FLOAT_EQ(v[i].Z, built[i].Z * 0.3f);
    // Normals and texture coordinates must come through exactly; only positions are scaled.
    EXPECT_EQ(v[i].NX, built[i].NX);
    EXPECT_EQ(v[i].U, built[i].U);
    EXPECT_EQ(v[i].V, built[i].V);
  }
  // From 0.3 straight to another size, not 0.3 of it.
  ASSERT_TRUE(box.Resize(2.0f, 0.5f, 1.0f));
  // A vertex built at x = 2 goes to 0.6 and then to 4; compounding the factors would leave it at
  // 1.2.
  v = ReadVertices(box);
  for (size_t i = 0; i < v.size(); ++i) {
    EXPECT_FLOAT_EQ(v[i].X, built[i].X * 2.0f);
    EXPECT_FLOAT_EQ(v[i].Y, built[i].Y * 0.5f);
    EXPECT_FLOAT_EQ(v[i].Z, built[i].Z);
  }
  // Scaling back to 1 returns the built positions to within float rounding, which is why the
  // comparison is not exact.
  ASSERT_TRUE(box.Resize(1.0f, 1.0f, 1.0f));
  v = ReadVertices(box);
  for (size_t i = 0; i < v.size(); ++i) {
    EXPECT_FLOAT_EQ(v[i].X, built[i].X);
    EXPECT_FLOAT_EQ(v[i].Y, built[i].Y);
    EXPECT_FLOAT_EQ(v[i].Z, built[i].Z);
  }
}

TEST_F(ModelTest, ResizeIgnoresZeroAndNonFiniteFactors) {
  TdroObject grid(D3D());
  grid.Dimensions[0] = grid.Dimensions[1] = grid.Dimensions[2] = grid.Dimensions[3] = 2;
  grid.BuildGrid();
  // Starting from 0.5 makes it visible if a refused call resets Scale to 1 or applies the valid
  // factors beside the bad one.
  ASSERT_TRUE(grid.Resize(0.5f, 0.5f, 0.5f));
  const std::vector<TzelVertex> before = ReadVertices(grid);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Each row has a single bad factor, in varying positions; -0.0f counts as zero.
  const float cases[][3] = {{0, 1, 1}, {1, -0.0f, 1}, {1, 1, nan}, {inf, 1, 1}, {1, -inf, 1}};
  for (const auto& f : cases) {
    EXPECT_FALSE(grid.Resize(f[0], f[1], f[2]));
    EXPECT_EQ(grid.Scale, D3DXVECTOR3(0.5f, 0.5f, 0.5f));
    const std::vector<TzelVertex> after = ReadVertices(grid);
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].X, before[i].X);
      EXPECT_EQ(after[i].Y, before[i].Y);
    }
  }
  // A failed lock changes nothing either.
  QvNull().FailAlways("VertexBuffer.Lock");
  // With locks failing for good, ReadVertices would come back empty, so only Scale is compared
  // here.
  EXPECT_FALSE(grid.Resize(2, 2, 2));
  EXPECT_EQ(grid.Scale, D3DXVECTOR3(0.5f, 0.5f, 0.5f));
}
