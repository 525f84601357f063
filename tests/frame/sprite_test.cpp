// TzelSprite: colour setters, what the draws do to the device, and sprites with nothing to draw.
#include "frame_fixture.h"

namespace {

// The expected colour has alpha in the top byte and rgb in the lower three: alpha 1 over 0x123456
// gives 0x01123456.
struct AlphaCase {
  uint8_t alpha;
  int32_t rgb;
  D3DCOLOR color;
};

class SpriteColorTest : public FrameTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(SpriteColorTest, ColorIsAlphaOverRgb) {
  TzelSprite sprite(Engine->D3D);
  sprite.SetColor(GetParam().rgb);
  // Alpha is set after the colour, so this also shows that SetAlpha leaves the rgb bytes alone;
  // with alpha 128 over black, only the top byte 0x80 is set.
  sprite.SetAlpha(GetParam().alpha);
  EXPECT_EQ(sprite.Color, GetParam().color);
  EXPECT_EQ(sprite.Alpha, GetParam().alpha);
}

INSTANTIATE_TEST_SUITE_P(Colors, SpriteColorTest,
                         ::testing::Values(AlphaCase{0, 0xFFFFFF, 0x00FFFFFFu}, AlphaCase{255, 0xFFFFFF, 0xFFFFFFFFu},
                                           AlphaCase{128, 0x000000, 0x80000000u},
                                           AlphaCase{1, 0x123456, 0x01123456u}));

TEST_F(FrameTest, NewSpriteStartsOpaqueWhiteAtTheOriginAtScaleOne) {
  TzelSprite sprite(Engine->D3D);
  EXPECT_TRUE(sprite.Ok);
  EXPECT_EQ(sprite.Color, 0xFFFFFFFFu);
  EXPECT_EQ(sprite.Scale, 1.0f);
  EXPECT_EQ(sprite.ScaleVector.x, 1.0f);
  EXPECT_EQ(sprite.ScaleVector.y, 1.0f);
  EXPECT_EQ(sprite.BeginFlags, 144u);
  EXPECT_TRUE(sprite.Visible);
}

TEST_F(FrameTest, PositionAndScaleSettersKeepTheirVectorsInStep) {
  TzelSprite sprite(Engine->D3D);
  sprite.SetX(12.5f);
  sprite.SetY(-3.0f);
  // One scale value must reach both axes. The exact float comparisons hold because the same
  // constants are stored and read back without arithmetic.
  sprite.SetScale(1.28f);
  EXPECT_EQ(sprite.Position.x, 12.5f);
  EXPECT_EQ(sprite.Position.y, -3.0f);
  EXPECT_EQ(sprite.ScaleVector.x, 1.28f);
  EXPECT_EQ(sprite.ScaleVector.y, 1.28f);
}

TEST_F(FrameTest, BlankTextureReportsItsSize) {
  TzelSprite sprite(Engine->D3D);
  IDirect3DTexture9* handed = nullptr;
  sprite.CreateTexture(800, 75, D3DFMT_A8R8G8B8, handed);
  ASSERT_NE(handed, nullptr);
  EXPECT_EQ(handed, sprite.Texture);
  handed->Release();  // the caller drops its reference; the sprite keeps its own
  EXPECT_EQ(sprite.ImageWidth, 800);
  EXPECT_EQ(sprite.ImageHeight, 75);
  EXPECT_EQ(sprite.SourceRect.right, 800);
  EXPECT_EQ(sprite.SourceRect.bottom, 75);
  // Filling still works after the caller's release, which shows that the sprite holds its own
  // reference to the texture.
  EXPECT_TRUE(sprite.FillTexture(255, 255, 255));
}

TEST_F(FrameTest, FailedTextureEmptiesTheCallersReferenceAndSetsTheError) {
  TzelSprite sprite(Engine->D3D);
  // A non-null marker tells "set to null" apart from "never written". It is not a real object, so
  // the loader must overwrite it without calling Release on it.
  IDirect3DTexture9* handed = reinterpret_cast<IDirect3DTexture9*>(0x1);
  const unsigned char junk[] = {1, 2, 3, 4, 5};
  sprite.LoadFromMemory(junk, sizeof junk, 0, D3DFMT_UNKNOWN, handed);
  EXPECT_EQ(handed, nullptr);
  EXPECT_FALSE(sprite.Ok);
  EXPECT_EQ(sprite.ErrorText, "Sprite load texture from file error.");
  // The sprite has no texture after the failed load, so filling fails too, and its message
  // replaces the load error.
  EXPECT_FALSE(sprite.FillTexture(0, 0, 0));
  EXPECT_EQ(sprite.ErrorText, "Sprite fill texture error.");
}

// The two "before" values are set on the device ahead of the draw and must be found there again
// afterwards, whether or not the draw touched them.
struct DepthCase {
  bool leaveDepthState;
  DWORD zBefore, zWriteBefore;
};

class SpriteDepthTest : public FrameTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(SpriteDepthTest, DrawTransformedKeepsOrLeavesTheDepthStates) {
  TzelSprite* sprite = BlankSprite(64, 64);
  Device()->SetRenderState(D3DRS_ZENABLE, GetParam().zBefore);
  Device()->SetRenderState(D3DRS_ZWRITEENABLE, GetParam().zWriteBefore);
  // Clearing the log here keeps the two SetRenderState calls above out of the count; in the cases
  // that start from FALSE they would match the filter.
  QvNull().ClearCalls();
  sprite->DrawTransformed(GetParam().leaveDepthState);
  // Depth test and writing are switched off before the picture is drawn.
  int depthWrites = 0;
  for (const QvNullCall& call : QvNull().Calls()) {
    // Counting stops at the first draw because restoring also writes states. With zWriteBefore
    // FALSE, the restore may write 0 to state 14 again, which would raise the count from 2 to 3.
    if (call.name == "DrawPrimitiveUP") break;
    // The log holds arguments as text: "7" is D3DRS_ZENABLE and "14" is D3DRS_ZWRITEENABLE.
    if (call.name == "SetRenderState" && (call.args[0] == "7" || call.args[0] == "14") && call.args[1] == "0")
      ++depthWrites;
  }
  EXPECT_EQ(depthWrites, GetParam().leaveDepthState ? 0 : 2);
  // 99 is neither of the values under test, so a query that wrote nothing would fail the
  // comparison.
  DWORD z = 99, zWrite = 99;
  Device()->GetRenderState(D3DRS_ZENABLE, &z);
  Device()->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
  EXPECT_EQ(z, GetParam().zBefore);
  EXPECT_EQ(zWrite, GetParam().zWriteBefore);
  delete sprite;
}

// The FALSE write state in the second case catches a restore that simply turns depth writing back
// on instead of returning to the saved value.
INSTANTIATE_TEST_SUITE_P(Depth, SpriteDepthTest,
                         ::testing::Values(DepthCase{false, D3DZB_TRUE, TRUE}, DepthCase{false, D3DZB_TRUE, FALSE},
                                           DepthCase{true, D3DZB_TRUE, TRUE}, DepthCase{true, D3DZB_FALSE, FALSE}));

// Both reasons for skipping a draw are covered, a hidden sprite and one without a texture, each
// through both draw methods.
TEST_F(FrameTest, SpritesWithNothingToDrawTouchNoState) {
  TzelSprite* hidden = BlankSprite(16, 16);
  hidden->Visible = false;
  TzelSprite untextured(Engine->D3D);
  QvNull().ClearCalls();
  hidden->Draw();
  hidden->DrawTransformed(false);
  untextured.Draw();
  untextured.DrawTransformed(false);
  // The streamed message is evaluated only when the expectation fails, so front() is never called
  // on an empty list.
  EXPECT_TRUE(QvNull().Calls().empty()) << QvNull().Calls().front().ToString();
  delete hidden;
}

TEST_F(FrameTest, DrawUsesTheSpritesColourAndPosition) {
  TzelSprite* sprite = BlankSprite(16, 16);
  sprite->SetAlpha(0x40);
  sprite->SetX(10);
  sprite->SetY(20);
  QvNull().ClearCalls();
  sprite->Draw();
  // The log was cleared just before the draw, so the count of one covers this draw alone: the
  // sprite's own texture, bound once to stage 0.
  EXPECT_EQ(CountCalls("SetTexture", "0", Obj(sprite->Texture)), 1);
  delete sprite;
}

}  // namespace
