/*
 * Runs TWater against a null Direct3D device that records calls and can be told to fail them. The
 * order under test is Initialize, then CreateBuffers, then Simulate and DrawSurface as often as
 * needed. Initialize provides the cells and the refraction table, and CreateBuffers adds the index
 * and surface buffers. The failure tests fix which state survives when a stage is missing or a
 * device call fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "particles/null_d3d.h"
#include "water/water.h"

namespace {

class WaterDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    d3d = MakeNullD3D();
    ASSERT_NE(d3d->D3DDevice, nullptr);
    water = std::make_unique<TWater>(d3d.get());
  }
  void Ready() {
    ASSERT_EQ(water->Initialize(80.0f), S_OK);
    ASSERT_EQ(water->CreateBuffers(), S_OK);
  }
  // Locks the buffer from its start and copies count elements out. If the buffer is null or the
  // lock fails, the elements keep their default values and the caller's comparison has to catch
  // it.
  template <typename T, typename Buffer>
  static std::vector<T> Read(Buffer* buffer, size_t count) {
    std::vector<T> out(count);
    void* data = nullptr;
    if (buffer && SUCCEEDED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY))) {
      std::memcpy(out.data(), data, count * sizeof(T));
      buffer->Unlock();
    }
    return out;
  }
  std::vector<TWaterCell> CellsNow() const { return {water->Cells, water->Cells + WATER_VERTEX_COUNT}; }

  // Declared before water so that it is destroyed after it; the water was built on this object's
  // pointer.
  std::unique_ptr<TzelD3D> d3d;
  std::unique_ptr<TWater> water;
};

TEST_F(WaterDevice, CreatesDynamicBuffersAndWritesTheStripOnce) {
  Ready();
  const QvNullCall* ib = QvNull().LastCall("CreateIndexBuffer");
  const QvNullCall* vb = QvNull().LastCall("CreateVertexBuffer");
  ASSERT_TRUE(ib && vb);
  const std::string usage = std::to_string(D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC);
  // 16384 bytes are 8192 indices of two bytes, and 101 is D3DFMT_INDEX16. The vertex buffer's
  // 147456 bytes are 4096 vertices of 36 bytes, and 338 is the vertex format: position, normal,
  // diffuse colour and one texture coordinate set.
  EXPECT_EQ(std::vector<std::string>(ib->args.begin(), ib->args.begin() + 4),
            (std::vector<std::string>{"16384", usage, "101", "0"}));
  EXPECT_EQ(std::vector<std::string>(vb->args.begin(), vb->args.begin() + 4),
            (std::vector<std::string>{"147456", usage, "338", "0"}));
  std::vector<uint16_t> strip(WATER_INDEX_COUNT);
  FillSpiralStrip(strip.data());
  EXPECT_EQ(Read<uint16_t>(water->IndexBuffer, WATER_INDEX_COUNT), strip);

  QvNull().ClearCalls();
  EXPECT_EQ(water->CreateBuffers(), S_OK);
  EXPECT_TRUE(QvNull().Calls().empty()) << "nothing is made twice";
}

TEST_F(WaterDevice, SimulateWritesTheNewSurface) {
  Ready();
  water->Disturb(95, 95);
  ASSERT_EQ(water->Simulate(D3DXVECTOR3(1, 5, 1)), S_OK);
  const std::vector<TWaterVertex> v = Read<TWaterVertex>(water->SurfaceBuffer, WATER_VERTEX_COUNT);
  double sum = 0;
  for (int i = 0; i < WATER_VERTEX_COUNT; ++i) {
    ASSERT_EQ(v[i].Position.y, water->Cells[i].Height) << i;
    const D3DXVECTOR3& n = v[i].Normal;
    ASSERT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-5f) << i;
    sum += v[i].Position.y;
  }
  // The drop sets a velocity of -0.25, damping makes it -0.2475, and one step moves the height by
  // about that much, less the small mean correction.
  EXPECT_LT(v[31 * 64 + 31].Position.y, -0.2f) << "the drop is at column 31, row 31";
  EXPECT_NEAR(sum, 0.0, 1e-4);
  EXPECT_NE(v[31 * 64 + 32].Normal.x, 0.0f);
}

TEST_F(WaterDevice, DrawsOneStripOfTheWholeGrid) {
  Ready();
  QvNull().ClearCalls();
  EXPECT_EQ(water->DrawSurface(), D3D_OK);
  std::vector<std::string> calls;
  for (const QvNullCall& c : QvNull().Calls()) calls.push_back(c.ToString());
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], "SetFVF(338)");
  EXPECT_EQ(calls[1].rfind("SetStreamSource(0, #", 0), 0u);
  EXPECT_NE(calls[1].find(", 0, 36)"), std::string::npos);
  EXPECT_EQ(calls[2].rfind("SetIndices(#", 0), 0u);
  // Primitive type 5 is a triangle strip, where 8192 indices make 8190 triangles.
  EXPECT_EQ(calls[3], "DrawIndexedPrimitive(5, 0, 0, 4096, 0, 8190)");
  EXPECT_EQ(QvNull().LastCall("DrawIndexedPrimitive")->result, D3D_OK);
}

TEST_F(WaterDevice, FirstFailingDrawCallIsReturned) {
  Ready();
  QvNull().Fail("SetIndices", 1, D3DERR_INVALIDCALL);
  EXPECT_EQ(water->DrawSurface(), D3DERR_INVALIDCALL);
  EXPECT_EQ(QvNull().CountCalls("DrawIndexedPrimitive"), 0);
}

TEST_F(WaterDevice, BeforeInitializeEverythingFailsCleanly) {
  water->Disturb(3, 4);
  EXPECT_TRUE(FAILED(water->Simulate(D3DXVECTOR3(1, 5, 1))));
  EXPECT_TRUE(FAILED(water->CreateBuffers()));
  EXPECT_TRUE(FAILED(water->DrawSurface()));
  EXPECT_EQ(QvNull().CountCalls("CreateIndexBuffer") + QvNull().CountCalls("DrawIndexedPrimitive"), 0);
  EXPECT_EQ(water->Cells, nullptr);
}

TEST_F(WaterDevice, WithoutASurfaceBufferTheStepIsSkippedWhole) {
  ASSERT_EQ(water->Initialize(80.0f), S_OK);
  // Gives the comparison something to detect: a velocity pass would damp -0.25 to -0.2475, so
  // unchanged cells show that it did not run.
  water->Disturb(10, 10);
  const std::vector<TWaterCell> before = CellsNow();
  EXPECT_TRUE(FAILED(water->Simulate(D3DXVECTOR3(1, 5, 1))));
  const std::vector<TWaterCell> after = CellsNow();
  for (int i = 0; i < WATER_VERTEX_COUNT; ++i) {
    ASSERT_EQ(after[i].Height, before[i].Height);
    ASSERT_EQ(after[i].Velocity, before[i].Velocity);
  }
}

TEST_F(WaterDevice, FailedLockLeavesTheHeightsAfterTheVelocityPass) {
  Ready();
  water->Disturb(10, 10);
  // The lock comes between the two passes, so a failure here finds the velocities already updated
  // and the heights still old.
  QvNull().Fail("VertexBuffer.Lock", 1, D3DERR_INVALIDCALL);
  EXPECT_EQ(water->Simulate(D3DXVECTOR3(1, 5, 1)), D3DERR_INVALIDCALL);
  EXPECT_EQ(water->Cells[10 * 64 + 10].Height, 0.0f);
  EXPECT_EQ(water->Cells[10 * 64 + 10].Velocity, -0.25f * 0.99f) << "the velocity pass ran";
}

TEST_F(WaterDevice, SecondCreateMakesOnlyWhatIsMissing) {
  ASSERT_EQ(water->Initialize(80.0f), S_OK);
  QvNull().Fail("CreateVertexBuffer", 1, D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(water->CreateBuffers(), D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_NE(water->IndexBuffer, nullptr);
  EXPECT_EQ(water->SurfaceBuffer, nullptr);
  // The index buffer survived the first attempt, so this call makes only the vertex buffer; its
  // count of 2 includes the failed try.
  EXPECT_EQ(water->CreateBuffers(), S_OK);
  EXPECT_EQ(QvNull().CountCalls("CreateIndexBuffer"), 1);
  EXPECT_EQ(QvNull().CountCalls("CreateVertexBuffer"), 2);
  EXPECT_NE(water->SurfaceBuffer, nullptr);
}

TEST_F(WaterDevice, InitializeAgainKeepsTheWater) {
  ASSERT_EQ(water->Initialize(80.0f), S_OK);
  water->Disturb(5, 5);
  TWaterCell* cells = water->Cells;
  const TRefractEntry* table = water->RefractTable;
  // Only the size and its inverse may change. New cells would wipe out waves already on the water.
  ASSERT_EQ(water->Initialize(40.0f), S_OK);
  EXPECT_EQ(water->Cells, cells);
  EXPECT_EQ(water->RefractTable, table);
  EXPECT_EQ(water->Cells[5 * 64 + 5].Velocity, -0.25f);
  EXPECT_EQ(water->Size, 40.0f);
  EXPECT_EQ(water->InvSize, 1.0f / 40.0f);
  EXPECT_EQ(water->VertexCount, 4096);
  EXPECT_EQ(water->IndexCount, 8192);
}

TEST_F(WaterDevice, DestructionReleasesBothBuffers) {
  Ready();
  water->DrawSurface();
  // Drawing left both buffers bound, and a device holds references to what is bound. Without
  // unbinding them the live count would not drop by exactly two.
  d3d->D3DDevice->SetStreamSource(0, nullptr, 0, 0);
  d3d->D3DDevice->SetIndices(nullptr);
  const int before = QvNull().LiveTotal();
  water.reset();
  EXPECT_EQ(QvNull().LiveTotal(), before - 2);
  EXPECT_EQ(QvNull().ExtraReleases(), 0);
}

}  // namespace
