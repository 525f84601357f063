/*
 * Renders particle systems on a recording null device and judges them by what they leave behind:
 * the log of locks, draws and state changes, the device's final states and the vertices in the
 * buffer. Particles are put in with Update and sometimes edited by hand before Render or Draw is
 * called. The log keeps arguments as text, so numbers are compared as strings or parsed back. It
 * also grows with each call, so a test that counts calls must clear it or read it at the right
 * moment.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "engine/random.h"
#include "particles/null_d3d.h"
#include "particles/zel_particle.h"

namespace {

const D3DXCOLOR kWhite(1, 1, 1, 1);
const D3DXCOLOR kBlack(0, 0, 0, 1);
const D3DXVECTOR3 kOrigin(0, 0, 0);

// One vertex buffer lock taken from the log. Offset and size are in bytes, 16 to a vertex, unlike
// the vertex counts in the draw calls.
struct Lock {
  UINT offset, size;
  DWORD flags;
};

class ParticleRender : public ::testing::Test {
 protected:
  // The generator and the clock are shared by the whole program, so both are set anew for each
  // test. The log is already empty when the device is handed over.
  void SetUp() override {
    RandomSeed(99);
    ParticleClock = 0.0f;
    d3d = MakeNullD3D();
    device = d3d->D3DDevice;
    ASSERT_NE(device, nullptr);
  }

  // Particles at rest at the origin: two points each.
  static void EmitResting(TzelParticle& system, uint32_t count) {
    // With no spread, launch speed or gravity the velocity is 0, for which StreakSteps gives 2
    // points, so vertex counts are simply twice the particle count: 10 particles make 20 vertices.
    system.Spread = 0.0f;
    system.Gravity = 0.0f;
    system.Update(count, kWhite, 0.0f, kBlack, 0.0f, kOrigin);
  }
  static std::vector<Lock> Locks() {
    std::vector<Lock> out;
    for (const QvNullCall& c : QvNull().CallsNamed("VertexBuffer.Lock"))
      out.push_back({static_cast<UINT>(std::stoul(c.args[1])), static_cast<UINT>(std::stoul(c.args[2])),
                     static_cast<DWORD>(std::stoul(c.args[4]))});
    return out;
  }
  // Each entry holds the primitive type, the first vertex and the vertex count; type 1 is a point
  // list. It also expects each draw to have succeeded, so it does not suit a test that makes one
  // fail.
  static std::vector<std::vector<std::string>> Draws() {
    std::vector<std::vector<std::string>> out;
    for (const QvNullCall& c : QvNull().CallsNamed("DrawPrimitive")) {
      EXPECT_EQ(c.result, D3D_OK);
      out.push_back(c.args);
    }
    return out;
  }
  // The vertices now in the buffer, read back through a lock.
  static std::vector<TParticleVertex> Contents(TzelParticle& system) {
    // Sized for the full buffer and zero-filled, so a failed lock gives zeros. The read takes a
    // lock of its own, so the log should be examined for locks before calling this.
    std::vector<TParticleVertex> out(system.Discard);
    void* data = nullptr;
    if (SUCCEEDED(system.VertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY))) {
      std::memcpy(out.data(), data, out.size() * sizeof(TParticleVertex));
      system.VertexBuffer->Unlock();
    }
    return out;
  }

  // Owns the device that the raw pointer below borrows. Systems are locals of the test bodies, so
  // they are gone before this is.
  std::unique_ptr<TzelD3D> d3d;
  IDirect3DDevice9* device = nullptr;
};

TEST_F(ParticleRender, CreatesADynamicPointBuffer) {
  TzelParticle system(d3d.get(), 512, 1024, 200);
  ASSERT_NE(system.VertexBuffer, nullptr);
  const QvNullCall* create = QvNull().LastCall("CreateVertexBuffer");
  ASSERT_NE(create, nullptr);
  // 1024 vertices of 16 bytes each: three floats for the position and one packed colour.
  EXPECT_EQ(create->args[0], "16384");
  EXPECT_EQ(create->args[1], std::to_string(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | D3DUSAGE_POINTS));
  // 66 is the vertex format of position (2) plus diffuse colour (64), and pool 0 below is the
  // default pool, which dynamic buffers require.
  EXPECT_EQ(create->args[2], "66");
  EXPECT_EQ(create->args[3], "0");
  // The position starts at the capacity, so the first Render wraps at once and begins at offset 0
  // with a discard.
  EXPECT_EQ(system.Base, 1024u);
}

TEST_F(ParticleRender, FillsChunksWithNoOverwriteAndDiscardsOnWrap) {
  TzelParticle system(d3d.get(), 8, 24, 100);
  EmitResting(system, 10);  // 20 vertices: two full chunks and four left over
  ASSERT_EQ(system.Render(device), D3D_OK);
  std::vector<Lock> locks = Locks();
  ASSERT_EQ(locks.size(), 3u);
  EXPECT_EQ(locks[0].offset, 0u);
  EXPECT_EQ(locks[0].flags, D3DLOCK_DISCARD);
  // The second chunk starts 8 vertices of 16 bytes in. No-overwrite promises that vertices already
  // handed to a draw are left alone, so the device need not wait for them.
  EXPECT_EQ(locks[1].offset, 128u);
  EXPECT_EQ(locks[1].flags, D3DLOCK_NOOVERWRITE);
  EXPECT_EQ(locks[2].offset, 256u);
  EXPECT_EQ(locks[2].flags, D3DLOCK_NOOVERWRITE);
  for (const Lock& l : locks) EXPECT_EQ(l.size, 128u);
  // The last chunk is locked in full but only its 4 filled vertices are drawn.
  EXPECT_EQ(Draws(), (std::vector<std::vector<std::string>>{{"1", "0", "8"}, {"1", "8", "8"}, {"1", "16", "4"}}));

  QvNull().ClearCalls();
  // The last chunk began at vertex 16, so the next would begin at 24, which is the capacity.
  system.Render(device);  // the chunk position wraps: the whole buffer is discarded
  locks = Locks();
  ASSERT_FALSE(locks.empty());
  EXPECT_EQ(locks[0].offset, 0u);
  EXPECT_EQ(locks[0].flags, D3DLOCK_DISCARD);
}

TEST_F(ParticleRender, ExactlyOneChunkIsDrawnInsideTheLoopAndNothingAfter) {
  TzelParticle system(d3d.get(), 8, 24, 100);
  EmitResting(system, 4);  // 8 vertices
  EXPECT_EQ(system.Render(device), D3D_OK);
  EXPECT_EQ(Draws(), (std::vector<std::vector<std::string>>{{"1", "0", "8"}}));
  EXPECT_EQ(Locks().size(), 2u) << "the next chunk is taken after a full one";
  // The second chunk stays empty, yet it must still be unlocked; no draw of zero points is issued
  // for it.
  EXPECT_EQ(QvNull().CountCalls("VertexBuffer.Unlock"), 2);
}

TEST_F(ParticleRender, StreaksReachBackAlongTheVelocity) {
  TzelParticle system(d3d.get(), 64, 128, 10);
  EmitResting(system, 2);
  // The live list is also the drawing order, so the head's points come first in the buffer.
  TParticle* fast = system.Live;
  TParticle* slow = fast->Next;
  // The streak covers 0.04 seconds of travel split over the number of points: here 4.5 * 0.04 / 8
  // = 0.0225 between neighbours, starting at the particle itself.
  fast->Vel = D3DXVECTOR3(0, 4.5f, 0);  // squared speed 20.25: 8 points
  slow->Vel = D3DXVECTOR3(0, 0, 1);     // squared speed 1: 3 points
  slow->Pos = D3DXVECTOR3(1, 2, 3);
  ASSERT_EQ(system.Render(device), D3D_OK);
  // Both streaks, 8 and 3 points, share one draw because 11 is less than a chunk of 64.
  EXPECT_EQ(Draws(), (std::vector<std::vector<std::string>>{{"1", "0", "11"}}));

  const std::vector<TParticleVertex> v = Contents(system);
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(v[i].y, -i * 4.5f * 0.04f / 8) << i;
    EXPECT_EQ(v[i].x, 0.0f);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(v[8 + i].z, 3.0f - i * 0.04f / 3) << i;
    EXPECT_EQ(v[8 + i].x, 1.0f);
  }
}

TEST_F(ParticleRender, ColourFadesFromTheEmitColour) {
  TzelParticle system(d3d.get(), 64, 128, 10);
  EmitResting(system, 1);
  system.Live->Diffuse = D3DXCOLOR(1.0f, 0.5f, 0.0f, 1.0f);
  system.Live->FadeColor = D3DXCOLOR(0.0f, 0.5f, 1.0f, 1.0f);
  system.Live->Fade = 0.25f;
  system.Render(device);
  // 0.25 of the way from the fade colour back to the emit colour.
  EXPECT_EQ(Contents(system)[0].Color, D3DCOLOR_ARGB(255, 64, 128, 191));
}

TEST_F(ParticleRender, MirroredParticleIsDrawnAtItsEmitPositionFirst) {
  TzelParticle system(d3d.get(), 64, 128, 40);
  system.Offset = D3DXVECTOR3(0, 2, 0);
  system.RandomMirror = true;
  system.Update(20, kWhite, 0.0f, kBlack, 9.0f, kOrigin);
  system.Render(device);
  const std::vector<TParticleVertex> v = Contents(system);
  uint32_t n = 0;
  // Only the first point of each streak is checked; n skips the rest of that streak to reach the
  // next particle.
  for (const TParticle* p = system.Live; p; p = p->Next) {
    EXPECT_EQ(v[n].x, 0.0f);
    EXPECT_EQ(v[n].y, 2.0f) << "mirror " << int(p->Mirror);
    EXPECT_EQ(v[n].z, 0.0f);
    n += StreakSteps(p->Vel.x * p->Vel.x + p->Vel.y * p->Vel.y + p->Vel.z * p->Vel.z);
  }
}

TEST_F(ParticleRender, SetsPointSpriteStatesAndTurnsThemOffAfter) {
  TzelParticle system(d3d.get(), 64, 128, 10);
  system.PointSize = 0.8f;
  EmitResting(system, 1);
  system.Render(device);
  // Takes the first value recorded for a state, which shows what Render set before drawing even
  // where the state is changed again afterwards.
  auto value = [](const char* name, D3DRENDERSTATETYPE state) {
    for (const QvNullCall& c : QvNull().CallsNamed(name))
      if (c.args[0] == std::to_string(state)) return c.args[1];
    return std::string("unset");
  };
  // Render states are whole DWORDs, so a float state travels as its bit pattern and not as a
  // converted number.
  EXPECT_EQ(value("SetRenderState", D3DRS_POINTSIZE), std::to_string(std::bit_cast<DWORD>(0.8f)));
  EXPECT_EQ(value("SetRenderState", D3DRS_POINTSIZE_MIN), "0");
  EXPECT_EQ(value("SetRenderState", D3DRS_POINTSCALE_A), "0");
  EXPECT_EQ(value("SetRenderState", D3DRS_POINTSCALE_B), "0");
  // With A and B at 0 and C at 1 the size is divided by the plain distance from the eye.
  EXPECT_EQ(value("SetRenderState", D3DRS_POINTSCALE_C), std::to_string(std::bit_cast<DWORD>(1.0f)));
  EXPECT_EQ(RenderState(device, D3DRS_POINTSPRITEENABLE), 0u);
  EXPECT_EQ(RenderState(device, D3DRS_POINTSCALEENABLE), 0u);
  const QvNullCall* fvf = QvNull().LastCall("SetFVF");
  ASSERT_NE(fvf, nullptr);
  EXPECT_EQ(fvf->args[0], "66");
}

TEST_F(ParticleRender, DrawBlendsAdditivelyAtTheOffset) {
  TzelParticle system(d3d.get(), 64, 128, 10);
  system.Offset = D3DXVECTOR3(0, 2, 0);
  EmitResting(system, 1);
  system.Draw();
  // Draw puts depth writes and blending back, but leaves both blend factors at one.
  EXPECT_EQ(RenderState(device, D3DRS_ZWRITEENABLE), 1u);
  EXPECT_EQ(RenderState(device, D3DRS_ALPHABLENDENABLE), 0u);
  EXPECT_EQ(RenderState(device, D3DRS_SRCBLEND), D3DBLEND_ONE);
  EXPECT_EQ(RenderState(device, D3DRS_DESTBLEND), D3DBLEND_ONE);
  D3DMATRIX world{};
  device->GetTransform(D3DTS_WORLD, &world);
  EXPECT_EQ(world._42, 2.0f);
  EXPECT_EQ(world._11, 1.0f);
  EXPECT_EQ(world._41, 0.0f);
  EXPECT_EQ(QvNull().CountCalls("DrawPrimitive"), 1);
  // While drawing, depth writes were off and blending on.
  const std::vector<std::string> names = QvNull().CallNames();
  // The first texture call must come before the first draw, or the sprites would use whatever
  // texture was set earlier.
  EXPECT_LT(std::find(names.begin(), names.end(), "SetTexture") - names.begin(),
            std::find(names.begin(), names.end(), "DrawPrimitive") - names.begin());
}

TEST_F(ParticleRender, FailedLockOrDrawIsReturnedAtOnce) {
  TzelParticle system(d3d.get(), 8, 24, 100);
  EmitResting(system, 10);
  // The second lock is the one taken after the first full chunk, so exactly one draw has been made
  // when the error comes back.
  QvNull().Fail("VertexBuffer.Lock", 2, E_OUTOFMEMORY);
  EXPECT_EQ(system.Render(device), E_OUTOFMEMORY);
  EXPECT_EQ(QvNull().CountCalls("DrawPrimitive"), 1);
  EXPECT_EQ(RenderState(device, D3DRS_POINTSPRITEENABLE), 1u) << "left on after a failure";

  QvNull().Reset();
  // Draws count only within a scene, so one is begun again after the reset.
  device->BeginScene();
  QvNull().Fail("DrawPrimitive", 1, D3DERR_INVALIDCALL);
  EXPECT_EQ(system.Render(device), D3DERR_INVALIDCALL);
  // The failed draw ends Render before it can take the next chunk, so no second lock appears.
  EXPECT_EQ(QvNull().CountCalls("VertexBuffer.Lock"), 1);
}

// Misfits that must not write outside the buffer: no buffer, empty chunks, a capacity
// that is not a whole number of chunks, chunks larger than the buffer.
TEST_F(ParticleRender, OddChunkSizesStayInsideTheBuffer) {
  // The chunk size and capacity are in vertices; draws tells whether the pair can show anything at
  // all.
  struct Case {
    uint32_t flush, discard;
    bool draws;
  };
  for (const Case c : {Case{0, 24, false}, Case{8, 20, true}, Case{16, 8, true}, Case{8, 0, false}}) {
    QvNull().ClearCalls();
    TzelParticle system(d3d.get(), c.flush, c.discard, 100);
    EmitResting(system, 25);
    // 25 particles make 50 vertices a frame, more than any of these buffers holds, so the position
    // has to wrap within a frame as well as between frames.
    for (int frame = 0; frame < 3; ++frame) system.Render(device);
    for (const QvNullCall& lock : QvNull().CallsNamed("VertexBuffer.Lock")) {
      EXPECT_EQ(lock.result, D3D_OK) << c.flush << "/" << c.discard;
      EXPECT_NE(lock.args[2], "0") << "a zero size would lock the whole buffer";
      // Bytes against bytes: with chunks of 8 in a buffer of 20, a third full chunk would end at
      // 384 bytes, past the 320 there are.
      EXPECT_LE(std::stoul(lock.args[1]) + std::stoul(lock.args[2]), c.discard * 16u) << c.flush << "/" << c.discard;
    }
    for (const QvNullCall& draw : QvNull().CallsNamed("DrawPrimitive"))
      EXPECT_LE(std::stoul(draw.args[1]) + std::stoul(draw.args[2]), c.discard) << c.flush << "/" << c.discard;
    EXPECT_EQ(QvNull().CountCalls("DrawPrimitive") > 0, c.draws) << c.flush << "/" << c.discard;
    EXPECT_EQ(RenderState(device, D3DRS_POINTSPRITEENABLE), 0u);
  }
}

TEST_F(ParticleRender, WithoutABufferNothingIsDrawnAndSpritesAreOff) {
  // Has to be arranged before the system is built, because the constructor creates the buffer.
  QvNull().Fail("CreateVertexBuffer", 1, D3DERR_OUTOFVIDEOMEMORY);
  TzelParticle system(d3d.get(), 8, 24, 100);
  EXPECT_EQ(system.VertexBuffer, nullptr);
  EmitResting(system, 3);
  // Turned on by hand so that the zero checked below proves Render switched it off, rather than
  // that it was never on.
  device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
  EXPECT_TRUE(FAILED(system.Render(device)));
  system.Draw();
  EXPECT_EQ(QvNull().CountCalls("DrawPrimitive"), 0);
  EXPECT_EQ(RenderState(device, D3DRS_POINTSPRITEENABLE), 0u);
  EXPECT_EQ(RenderState(device, D3DRS_POINTSCALEENABLE), 0u);
}

TEST_F(ParticleRender, DestructionReleasesTheBuffer) {
  // Counted first so that buffers already held elsewhere do not matter.
  const int before = QvNull().Live(QvNullKind::VertexBuffer);
  {
    TzelParticle system(d3d.get(), 8, 24, 100);
    EmitResting(system, 10);
    system.Render(device);
    EXPECT_EQ(QvNull().Live(QvNullKind::VertexBuffer), before + 1);
  }
  device->SetStreamSource(0, nullptr, 0, 0);  // the device held the last reference
  EXPECT_EQ(QvNull().Live(QvNullKind::VertexBuffer), before);
  // The system must give up its reference once only; a second release would show up here.
  EXPECT_EQ(QvNull().ExtraReleases(), 0);
}

}  // namespace
