// The warm-up list: a recording device writes the programs and draw states it drew with, and
// another device draws once with each while loading. The warm-up must leave the device as it
// found it: the same Direct3D state, and the next draw made with no state set again gives the
// same picture as before it. A damaged list is refused in part, with no driver error.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/d3d9/gl/gl_draw_state.h"
#include "platform/d3d9/gl_switches.h"
#include "platform/d3d9/program_warm_up.h"
#include "test_env.h"
#include "test_scene.h"

namespace {

IDirect3DTexture9* MakeTexture(IDirect3DDevice9* d, UINT w, UINT h, D3DFORMAT format, UINT levels) {
  IDirect3DTexture9* t = nullptr;
  EXPECT_EQ(d->CreateTexture(w, h, levels, 0, format, D3DPOOL_DEFAULT, &t, nullptr), D3D_OK);
  if (t == nullptr) return nullptr;
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
  const int bytes = format == D3DFMT_A8 ? 1 : 4;
  for (UINT y = 0; y < h; ++y) {
    for (UINT x = 0; x < w * bytes; ++x) {
      static_cast<uint8_t*>(locked.pBits)[y * locked.Pitch + x] = static_cast<uint8_t>(x * 37 + y * 91 + 20);
    }
  }
  t->UnlockRect(0);
  return t;
}

// Draws with states unlike the scene's below (additive blend, depth test, linear wrapping
// samplers, an alpha-only npot texture, a render-target texture, points, 32-bit indices)
// on a device that records them, and returns the list it writes when released.
std::string RecordList(UINT width, UINT height) {
  char path[] = "/tmp/qv_warm_up_list_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  const QvGlSwitches before = QvGetGlSwitches();
  QvGlSwitches recording = before;
  recording.RecordProgramsPath = path;
  QvSetGlSwitches(recording);
  IDirect3DDevice9* d = QvMakeTestGlDevice(width, height);
  QvSetGlSwitches(before);
  if (d == nullptr) return {};
  IDirect3DTexture9* alpha = MakeTexture(d, 3, 5, D3DFMT_A8, 1);
  IDirect3DTexture9* target = nullptr;
  EXPECT_EQ(d->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
            D3D_OK);
  IDirect3DSurface9* targetLevel = nullptr;
  IDirect3DSurface9* back = nullptr;
  target->GetSurfaceLevel(0, &targetLevel);
  d->GetRenderTarget(0, &back);

  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  const RhwTexVertex quad[4] = {
      {0, 0, 0.5f, 1, 0, 0}, {9, 0, 0.5f, 1, 3, 0}, {0, 9, 0.5f, 1, 0, 3}, {9, 9, 0.5f, 1, 3, 3}};
  d->SetFVF(kRhwTexFvf);
  d->SetTexture(0, alpha);
  d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RhwTexVertex));
  d->SetRenderTarget(0, targetLevel);  // into the target, then sampled from it
  d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RhwTexVertex));
  d->SetRenderTarget(0, back);
  d->SetTexture(0, target);
  d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RhwTexVertex));
  d->SetTexture(0, nullptr);
  d->DrawPrimitiveUP(D3DPT_POINTLIST, 4, quad, sizeof(RhwTexVertex));

  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  d->CreateVertexBuffer(sizeof quad, 0, kRhwTexFvf, D3DPOOL_DEFAULT, &vb, nullptr);
  d->CreateIndexBuffer(6 * 4, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &ib, nullptr);
  void* bits = nullptr;
  vb->Lock(0, 0, &bits, 0);
  std::memcpy(bits, quad, sizeof quad);
  vb->Unlock();
  const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
  ib->Lock(0, 0, &bits, 0);
  std::memcpy(bits, indices, sizeof indices);
  ib->Unlock();
  d->SetStreamSource(0, vb, 0, sizeof(RhwTexVertex));
  d->SetIndices(ib);
  d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
  d->SetStreamSource(0, nullptr, 0, 0);
  d->SetIndices(nullptr);
  vb->Release();
  ib->Release();
  back->Release();
  targetLevel->Release();
  target->Release();
  alpha->Release();
  EXPECT_EQ(d->Release(), 0u);

  std::ifstream in(path, std::ios::binary);
  std::string list{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::remove(path);
  return list;
}

struct Warmed {
  HRESULT result;
  UINT built, drawn;
};

Warmed WarmUp(IDirect3DDevice9* d, const std::string& list) {
  auto* warmUp = dynamic_cast<IQvProgramWarmUp*>(d);
  Warmed w{E_FAIL, 99, 99};
  if (warmUp == nullptr) return w;
  w.result = warmUp->WarmUpPrograms(list.data(), list.size(), &w.built, &w.drawn);
  return w;
}

// Every piece of Direct3D state a scene can read back.
struct DeviceStateCopy {
  DWORD rs[D3DRS_COUNT] = {};
  DWORD tss[QvMaxTextureStages][D3DTSS_COUNT] = {};
  DWORD samp[QvMaxTextureStages][D3DSAMP_COUNT] = {};
  IDirect3DBaseTexture9* textures[QvMaxTextureStages] = {};
  IDirect3DSurface9* target = nullptr;
  IDirect3DVertexBuffer9* stream = nullptr;
  UINT offset = 0, stride = 0;
  IDirect3DIndexBuffer9* indices = nullptr;
  D3DVIEWPORT9 viewport{};
  D3DMATRIX world{}, view{}, projection{};
  DWORD fvf = 0;

  explicit DeviceStateCopy(IDirect3DDevice9* d) {
    for (DWORD i = 0; i < D3DRS_COUNT; ++i) d->GetRenderState(static_cast<D3DRENDERSTATETYPE>(i), &rs[i]);
    for (DWORD s = 0; s < QvMaxTextureStages; ++s) {
      for (DWORD i = 0; i < D3DTSS_COUNT; ++i)
        d->GetTextureStageState(s, static_cast<D3DTEXTURESTAGESTATETYPE>(i), &tss[s][i]);
      for (DWORD i = 0; i < D3DSAMP_COUNT; ++i) d->GetSamplerState(s, static_cast<D3DSAMPLERSTATETYPE>(i), &samp[s][i]);
      d->GetTexture(s, &textures[s]);
      if (textures[s] != nullptr) textures[s]->Release();  // only the pointer is compared
    }
    d->GetRenderTarget(0, &target);
    if (target != nullptr) target->Release();
    d->GetStreamSource(0, &stream, &offset, &stride);
    if (stream != nullptr) stream->Release();
    d->GetIndices(&indices);
    if (indices != nullptr) indices->Release();
    d->GetViewport(&viewport);
    d->GetTransform(D3DTS_WORLD, &world);
    d->GetTransform(D3DTS_VIEW, &view);
    d->GetTransform(D3DTS_PROJECTION, &projection);
    d->GetFVF(&fvf);
  }
};

void ExpectSameState(const DeviceStateCopy& a, const DeviceStateCopy& b) {
  for (DWORD i = 0; i < D3DRS_COUNT; ++i) EXPECT_EQ(a.rs[i], b.rs[i]) << "render state " << i;
  for (DWORD s = 0; s < QvMaxTextureStages; ++s) {
    for (DWORD i = 0; i < D3DTSS_COUNT; ++i) EXPECT_EQ(a.tss[s][i], b.tss[s][i]) << "stage " << s << " state " << i;
    for (DWORD i = 0; i < D3DSAMP_COUNT; ++i)
      EXPECT_EQ(a.samp[s][i], b.samp[s][i]) << "sampler " << s << " state " << i;
    EXPECT_EQ(a.textures[s], b.textures[s]) << "texture of stage " << s;
  }
  EXPECT_EQ(a.target, b.target);
  EXPECT_EQ(a.stream, b.stream);
  EXPECT_EQ(a.offset, b.offset);
  EXPECT_EQ(a.stride, b.stride);
  EXPECT_EQ(a.indices, b.indices);
  EXPECT_EQ(std::memcmp(&a.viewport, &b.viewport, sizeof a.viewport), 0);
  EXPECT_EQ(std::memcmp(&a.world, &b.world, sizeof a.world), 0);
  EXPECT_EQ(std::memcmp(&a.view, &b.view, sizeof a.view), 0);
  EXPECT_EQ(std::memcmp(&a.projection, &b.projection, sizeof a.projection), 0);
  EXPECT_EQ(a.fvf, b.fvf);
}

class DrawWarmUpTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (device_ == nullptr) return;
    list_ = RecordList(kW, kH);
    ASSERT_FALSE(list_.empty()) << "the recording device wrote no list";
  }
  std::string list_;
};

// The scene: a texture repeated twice with clamping and point sampling, blended over the
// clear colour, from a vertex buffer. Its draw is repeated after the warm-up with no state
// set again, so anything the warm-up leaves bound or enabled shows in the picture.
TEST_F(DrawWarmUpTest, TheNextDrawAfterTheWarmUpGivesTheSamePictureAndNoStateChanged) {
  IDirect3DTexture9* texture = MakeTexture(device_, 4, 4, D3DFMT_A8R8G8B8, 1);
  const RhwTexVertex quad[4] = {
      {4, 4, 0, 1, -0.5f, -0.5f}, {40, 4, 0, 1, 2, -0.5f}, {4, 30, 0, 1, -0.5f, 2}, {40, 30, 0, 1, 2, 2}};
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(sizeof quad, 0, kRhwTexFvf, D3DPOOL_DEFAULT, &vb, nullptr), D3D_OK);
  void* bits = nullptr;
  vb->Lock(0, 0, &bits, 0);
  std::memcpy(bits, quad, sizeof quad);
  vb->Unlock();
  device_->SetTexture(0, texture);
  device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device_->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device_->SetFVF(kRhwTexFvf);
  device_->SetStreamSource(0, vb, 0, sizeof(RhwTexVertex));
  auto draw = [&] { EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK); };
  auto clear = [&] { device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF305070, 1.0f, 0); };
  // Twice over the clear colour: the second draw blends over the first.
  clear();
  draw();
  draw();
  const QvImage before = QvReadRenderTarget(device_);
  ASSERT_EQ(before.width, int(kW));

  clear();
  draw();
  const DeviceStateCopy stateBefore(device_);
  const Warmed w = WarmUp(device_, list_);
  EXPECT_EQ(w.result, D3D_OK);
  // The untextured programs (points, indexed triangles); the textured one the scene has.
  EXPECT_EQ(w.built, 2u);
  // Five recorded states; the one sampling the render target is drawn for each kind of side.
  EXPECT_GE(w.drawn, 8u);
  ExpectSameState(stateBefore, DeviceStateCopy(device_));
  draw();
  const QvImage after = QvReadRenderTarget(device_);
  const QvCompareResult same = QvCompareImages(after, before, 0);
  EXPECT_TRUE(same.same) << "the warm-up changed the next draw: " << same.message;
  // The picture is the scene's: clamped texels at the quad's corners, the clear colour outside.
  EXPECT_EQ(after.At(1, 1), 0xFF305070u);
  EXPECT_NE(after.At(20, 16), 0xFF305070u);

  device_->SetStreamSource(0, nullptr, 0, 0);
  device_->SetTexture(0, nullptr);
  vb->Release();
  texture->Release();
}

// A list is refused in the part that is damaged: the programs before it are still built,
// no state is drawn from a damaged state part, and the driver sees no bad call.
TEST_F(DrawWarmUpTest, ADamagedStatePartDrawsNothingAndADamagedProgramPartIsRefused) {
  // Where the state part starts: after the program part's header and keys.
  uint32_t programCount = 0;
  std::memcpy(&programCount, list_.data() + 8, 4);
  const size_t statesAt = 12 + size_t(programCount) * sizeof(QvFFKey);
  ASSERT_GT(list_.size(), statesAt + 12) << "the list has no draw states";
  uint32_t stateCount = 0;
  std::memcpy(&stateCount, list_.data() + statesAt + 8, 4);
  ASSERT_GE(stateCount, 2u);
  const size_t firstState = statesAt + 12;

  struct Case {
    const char* name;
    std::string list;
    HRESULT result;
    bool someDrawn;
  };
  std::string badMode = list_;
  const uint32_t notAPrimitive = 0x1234;
  std::memcpy(&badMode[firstState + offsetof(QvGlDrawState, mode)], &notAPrimitive, 4);
  std::string badIndices = list_;
  const uint32_t notAnIndexType = 0x1405 + 7;
  std::memcpy(&badIndices[firstState + offsetof(QvGlDrawState, indexType)], &notAnIndexType, 4);
  std::string moreCounted = list_;
  const uint32_t more = stateCount + 1;
  std::memcpy(&moreCounted[statesAt + 8], &more, 4);
  std::string badTag = list_;
  badTag[statesAt] = 'X';
  const Case cases[] = {
      {"whole list", list_, D3D_OK, true},
      {"programs only", list_.substr(0, statesAt), D3D_OK, false},
      {"cut in a state", list_.substr(0, list_.size() - 5), D3D_OK, false},
      {"count says one more", moreCounted, D3D_OK, false},
      {"state part of another kind", badTag, D3D_OK, false},
      {"one state with no primitive", badMode, D3D_OK, true},
      {"one state with no index type", badIndices, D3D_OK, true},
      {"cut in the programs", list_.substr(0, 12 + sizeof(QvFFKey) / 2), D3DERR_INVALIDCALL, false},
      {"empty", std::string(), D3DERR_INVALIDCALL, false},
  };
  for (const Case& c : cases) {
    const Warmed w = WarmUp(device_, c.list);
    EXPECT_EQ(w.result, c.result) << c.name;
    if (c.someDrawn) {
      EXPECT_GT(w.drawn, 0u) << c.name;
    } else {
      EXPECT_EQ(w.drawn, 0u) << c.name;
    }
  }
  // The damaged state is skipped, the others drawn.
  const Warmed whole = WarmUp(device_, list_);
  EXPECT_LT(WarmUp(device_, badMode).drawn, whole.drawn);
  EXPECT_LT(WarmUp(device_, badIndices).drawn, whole.drawn);
}

}  // namespace
