// Sprites on the null device: the state they set while drawing, what they leave alone, and
// what End puts back.
#include <algorithm>

#include "null_fixture.h"
#include "platform/d3dx9/d3dx9.h"

namespace {

// Gives each test a sprite and a 64 x 32 texture on the null device, whose recorded calls and
// stored states the tests inspect.
class SpriteTest : public NullDeviceTest {
 protected:
  void SetUp() override {
    // The base class goes first because Dev() is needed for both creations.
    NullDeviceTest::SetUp();
    ASSERT_EQ(D3DXCreateSprite(Dev(), &sprite_), D3D_OK);
    ASSERT_EQ(D3DXCreateTexture(Dev(), 64, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_), D3D_OK);
  }
  void TearDown() override {
    // The objects are released before the base class tears down. The null checks cover a SetUp
    // that stopped early and a test that already gave up its texture.
    if (sprite_) sprite_->Release();
    if (texture_) texture_->Release();
    NullDeviceTest::TearDown();
  }
  DWORD Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE type) {
    DWORD v = 0;
    Dev()->GetTextureStageState(stage, type, &v);
    return v;
  }
  DWORD Sampler(D3DSAMPLERSTATETYPE type) {
    DWORD v = 0;
    Dev()->GetSamplerState(0, type, &v);
    return v;
  }
  // Searches the recorded calls for the state's number, kept as decimal text in the first
  // argument. Setting a state to the value it already has is found too, which reading the state
  // back could not show.
  bool SetRenderStateCalled(DWORD state) {
    for (const auto& c : QvNull().CallsNamed("SetRenderState"))
      if (!c.args.empty() && c.args[0] == std::to_string(state)) return true;
    return false;
  }

  ID3DXSprite* sprite_ = nullptr;
  IDirect3DTexture9* texture_ = nullptr;
};

TEST_F(SpriteTest, DrawsWithItsOwnStatesAndRestoresTheCallers) {
  // The caller's states, all different from what the sprite needs.
  const std::pair<DWORD, DWORD> before[] = {
      {D3DRS_LIGHTING, TRUE},          {D3DRS_FOGENABLE, TRUE}, {D3DRS_CULLMODE, D3DCULL_CW},
      {D3DRS_ALPHABLENDENABLE, FALSE}, {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ONE},
      {D3DRS_ZENABLE, FALSE},          {D3DRS_ZWRITEENABLE, FALSE}};
  for (auto [s, v] : before) Dev()->SetRenderState(s, v);
  Dev()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  Dev()->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  Dev()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  Dev()->SetFVF(0x112);
  // Drops the test's own setup calls from the record; otherwise its depth states above would make
  // the last two checks fail.
  QvNull().ClearCalls();

  ASSERT_EQ(sprite_->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_DEPTH_BACKTOFRONT), D3D_OK);
  const struct {
    DWORD state, value;
  } during[] = {{D3DRS_LIGHTING, FALSE},        {D3DRS_FOGENABLE, FALSE},
                {D3DRS_CULLMODE, D3DCULL_NONE}, {D3DRS_ALPHABLENDENABLE, TRUE},
                {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
                {D3DRS_ZENABLE, FALSE},         {D3DRS_ZWRITEENABLE, FALSE}};
  for (auto s : during) EXPECT_EQ(RenderState(s.state), s.value) << "render state " << s.state;
  EXPECT_EQ(Stage(0, D3DTSS_COLOROP), D3DTOP_MODULATE);
  EXPECT_EQ(Stage(0, D3DTSS_COLORARG1), D3DTA_TEXTURE);
  EXPECT_EQ(Stage(0, D3DTSS_COLORARG2), D3DTA_DIFFUSE);
  EXPECT_EQ(Stage(0, D3DTSS_ALPHAOP), D3DTOP_MODULATE);
  EXPECT_EQ(Sampler(D3DSAMP_ADDRESSU), D3DTADDRESS_CLAMP);
  EXPECT_EQ(Sampler(D3DSAMP_MINFILTER), D3DTEXF_LINEAR);

  const RECT source{0, 0, 30, 10};
  const D3DXVECTOR3 position(10, 20, 0);
  ASSERT_EQ(sprite_->Draw(texture_, &source, nullptr, &position, 0x80FFFFFF), D3D_OK);
  ASSERT_EQ(sprite_->End(), D3D_OK);

  // Counted after End: one queued sprite gives one draw, a strip of two triangles.
  ASSERT_EQ(QvNull().CountCalls("DrawPrimitiveUP"), 1);
  const QvNullCall* draw = QvNull().LastCall("DrawPrimitiveUP");
  EXPECT_EQ(draw->args[0], std::to_string(D3DPT_TRIANGLESTRIP));
  EXPECT_EQ(draw->args[1], "2");
  EXPECT_EQ(QvNull().LastCall("SetFVF")->args.size(), 1u);

  for (auto [s, v] : before) EXPECT_EQ(RenderState(s), v) << "render state " << s;
  EXPECT_EQ(Stage(0, D3DTSS_COLOROP), D3DTOP_SELECTARG2);
  EXPECT_EQ(Sampler(D3DSAMP_ADDRESSU), D3DTADDRESS_WRAP);
  EXPECT_EQ(Sampler(D3DSAMP_MINFILTER), D3DTEXF_POINT);
  DWORD fvf = 0;
  Dev()->GetFVF(&fvf);
  EXPECT_EQ(fvf, 0x112u);
  // The non-null start value shows that GetTexture wrote the null. No texture was bound before
  // Begin, so none may stay bound after End.
  IDirect3DBaseTexture9* bound = reinterpret_cast<IDirect3DBaseTexture9*>(1);
  Dev()->GetTexture(0, &bound);
  EXPECT_EQ(bound, nullptr);
  // Depth test and depth writing were never touched.
  EXPECT_FALSE(SetRenderStateCalled(D3DRS_ZENABLE));
  EXPECT_FALSE(SetRenderStateCalled(D3DRS_ZWRITEENABLE));
}

// The matrix is set outside a Begin and End pair and read in the second pair, which uses other
// flags, so neither call may reset it to identity.
TEST_F(SpriteTest, TransformPersistsAcrossBeginAndEnd) {
  D3DXMATRIX m, read;
  const D3DXVECTOR2 scale(1.28f, 1.28f), at(5, 6);
  D3DXMatrixTransformation2D(&m, nullptr, 0, &scale, nullptr, 0, &at);
  ASSERT_EQ(sprite_->SetTransform(&m), D3D_OK);
  sprite_->Begin(D3DXSPRITE_ALPHABLEND);
  sprite_->End();
  sprite_->Begin(0);
  ASSERT_EQ(sprite_->GetTransform(&read), D3D_OK);
  sprite_->End();
  EXPECT_EQ(read, m);
}

// The order matters: Draw and End fail before Begin, and a second Begin fails while the first is
// open. A Draw without a texture is refused but leaves the batch open, so the End after it
// succeeds with nothing to draw.
TEST_F(SpriteTest, MisuseFailsWithoutDrawing) {
  EXPECT_EQ(sprite_->Draw(texture_, nullptr, nullptr, nullptr, 0xFFFFFFFF), D3DERR_INVALIDCALL);  // before Begin
  EXPECT_EQ(sprite_->End(), D3DERR_INVALIDCALL);
  ASSERT_EQ(sprite_->Begin(0), D3D_OK);
  EXPECT_EQ(sprite_->Begin(0), D3DERR_INVALIDCALL);
  EXPECT_EQ(sprite_->Draw(nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFF), D3DERR_INVALIDCALL);
  EXPECT_EQ(sprite_->End(), D3D_OK);
  EXPECT_EQ(QvNull().CountCalls("DrawPrimitiveUP"), 0);
}

// Follows the texture's references: Draw adds one for the queue, the test drops its own, and End
// draws and then lets go of the last.
TEST_F(SpriteTest, QueuedSpritesHoldTheirTextureUntilDrawn) {
  ASSERT_EQ(sprite_->Begin(0), D3D_OK);
  ASSERT_EQ(sprite_->Draw(texture_, nullptr, nullptr, nullptr, 0xFFFFFFFF), D3D_OK);
  texture_->Release();  // the queue keeps it alive
  // Cleared so that TearDown does not release the reference a second time.
  texture_ = nullptr;
  EXPECT_EQ(QvNull().Live(QvNullKind::Texture), 1);
  ASSERT_EQ(sprite_->End(), D3D_OK);
  EXPECT_EQ(QvNull().CountCalls("DrawPrimitiveUP"), 1);
  // Zero also shows that the device no longer holds the texture as bound after End.
  EXPECT_EQ(QvNull().Live(QvNullKind::Texture), 0);
}

}  // namespace
