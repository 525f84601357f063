// Fonts on the null device: a face that does not exist falls back to a sans face, text is
// one line from the rectangle's corner, clipped at its right and bottom, and drawing
// leaves the device state as it was.
#include <cstring>

#include "null_fixture.h"
#include "platform/d3dx9/d3dx9.h"

namespace {

class FontTest : public NullDeviceTest {
 protected:
  void SetUp() override {
    NullDeviceTest::SetUp();
    D3DXFONT_DESCA desc{};
    desc.Height = 10;
    desc.CharSet = 1;
    std::strcpy(desc.FaceName, "MS Sans Seriff");  // no such face on this system
    ASSERT_EQ(D3DXCreateFontIndirectA(Dev(), &desc, &font_), D3D_OK);
    QvNull().ClearCalls();
  }
  void TearDown() override {
    if (font_) font_->Release();
    NullDeviceTest::TearDown();
  }
  int Glyphs(const char* text, RECT rect) {
    QvNull().ClearCalls();
    font_->DrawTextA(nullptr, text, -1, &rect, 0, 0xFFFFFF00);
    return QvNull().CountCalls("DrawPrimitiveUP");
  }
  ID3DXFont* font_ = nullptr;
};

TEST_F(FontTest, DrawsOneQuadPerVisibleGlyphAndClips) {
  EXPECT_EQ(Glyphs("FPS:60", {0, 75, 800, 600}), 6);
  EXPECT_EQ(Glyphs("F P", {0, 0, 800, 600}), 2);       // a space draws nothing
  RECT fp{0, 75, 0, 75};
  font_->DrawTextA(nullptr, "FP", -1, &fp, 0x400, 0);
  EXPECT_EQ(Glyphs("FPS:60", {0, 75, fp.right, 600}), 2);  // cut at the right edge
  EXPECT_EQ(Glyphs("FPS:60", {0, 600, 800, 600}), 0);  // below the bottom edge
  EXPECT_EQ(Glyphs("", {0, 0, 800, 600}), 0);
}

TEST_F(FontTest, MeasuresWithoutDrawing) {
  RECT r{10, 20, 10, 20};
  const INT height = font_->DrawTextA(nullptr, "FPS:60", -1, &r, 0x400, 0xFFFFFFFF);
  EXPECT_GE(height, 8);
  EXPECT_LE(height, 14);  // a 10-pixel cell
  EXPECT_EQ(r.bottom - r.top, height);
  EXPECT_GT(r.right - r.left, 20);
  EXPECT_LT(r.right - r.left, 60);
  EXPECT_EQ(QvNull().CountCalls("DrawPrimitiveUP"), 0);
  RECT two{0, 0, 0, 0};
  EXPECT_EQ(font_->DrawTextA(nullptr, "a\nb", -1, &two, 0x400, 0), 2 * height);
}

TEST_F(FontTest, DrawingLeavesTheStateAsItWas) {
  Dev()->SetRenderState(D3DRS_LIGHTING, TRUE);
  Dev()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  Dev()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  Dev()->SetRenderState(D3DRS_ZENABLE, TRUE);
  RECT r{0, 75, 800, 600};
  font_->DrawTextA(nullptr, "FPS:60", -1, &r, 0, 0xFFFFFFFF);
  EXPECT_EQ(RenderState(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
  EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
  EXPECT_EQ(RenderState(D3DRS_ZENABLE), static_cast<DWORD>(TRUE));
  // While the glyphs were drawn, blending was on and lighting off.
  bool sawBlend = false;
  for (const auto& c : QvNull().CallsNamed("SetRenderState"))
    if (c.args[0] == std::to_string(D3DRS_ALPHABLENDENABLE) && c.args[1] == "1") sawBlend = true;
  EXPECT_TRUE(sawBlend);
}

TEST_F(FontTest, BadArgumentsFailCleanly) {
  EXPECT_EQ(font_->DrawTextA(nullptr, nullptr, -1, nullptr, 0, 0), 0);
  ID3DXFont* other = reinterpret_cast<ID3DXFont*>(1);
  EXPECT_EQ(D3DXCreateFontIndirectA(Dev(), nullptr, &other), D3DERR_INVALIDCALL);
  EXPECT_EQ(other, nullptr);
}

}  // namespace
