// Headless pictures of the helpers on the OpenGL device: sprites land on exactly their
// pixels, a scaled sprite covers scale x size pixels, text is drawn where asked, and a cube
// map sampled along each axis returns that face.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "gl_test_device.h"
#include "image_compare.h"
#include "null_fixture.h"
#include "platform/d3dx9/d3dx9.h"

namespace {

constexpr uint32_t kClear = 0xFF203040;

// Each test draws into an open scene on a freshly cleared 800 x 600 target and then calls Picture
// once, after its last draw. A failed assertion in SetUp skips the test body but still runs
// TearDown, which is why TearDown checks the device for null.
class HelperRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = QvMakeTestGlDevice(800, 600);
    ASSERT_NE(device_, nullptr) << "no OpenGL context (SDL_VIDEODRIVER=offscreen or an X server is needed)";
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
    device_->BeginScene();
  }
  void TearDown() override {
    if (device_) device_->Release();
  }
  QvImage Picture() {
    // The scene has to be closed before the target is read back, so nothing may be drawn after
    // this.
    device_->EndScene();
    return QvReadRenderTarget(device_);
  }
  // A sprite texture from a PNG the way the demo's sprites load them.
  IDirect3DTexture9* LoadSpriteTexture(int w, int h, const std::vector<uint8_t>& rgba, D3DXIMAGE_INFO* info) {
    const auto file = EncodePng(w, h, rgba);
    IDirect3DTexture9* t = nullptr;
    // The default size with no filter rounds the texture up to powers of two, so a 6 x 3 picture
    // sits in the top left of an 8 x 4 texture. Callers therefore take the picture's own size from
    // info, not from the texture. The caller owns the returned reference.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device_, file.data(), static_cast<UINT>(file.size()), D3DX_DEFAULT,
                                                  D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT,
                                                  D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, info, nullptr, &t),
              D3D_OK);
    return t;
  }
  IDirect3DDevice9* device_ = nullptr;
};

TEST_F(HelperRenderTest, UnscaledSpriteLandsOnExactlyItsPixels) {
  const int w = 6, h = 3;
  std::vector<uint8_t> rgba = Gradient(w, h);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // opaque, so blending keeps the texels
  // Gradient's red rises by just 1 per column; steps of 40 (0 to 200) make a picture shifted by
  // one column plainly different.
  for (int x = 0; x < w; ++x) rgba[static_cast<size_t>(x) * 4] = static_cast<uint8_t>(40 * x);
  D3DXIMAGE_INFO info{};
  IDirect3DTexture9* texture = LoadSpriteTexture(w, h, rgba, &info);
  ASSERT_NE(texture, nullptr);
  ID3DXSprite* sprite = nullptr;
  ASSERT_EQ(D3DXCreateSprite(device_, &sprite), D3D_OK);
  // The source rectangle is the picture, not the padded texture; without it the repeated edge
  // texels would be drawn too.
  const RECT source{0, 0, static_cast<LONG>(info.Width), static_cast<LONG>(info.Height)};
  const D3DXVECTOR3 at(10, 20, 0);
  sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_DEPTH_BACKTOFRONT);
  sprite->Draw(texture, &source, nullptr, &at, 0xFFFFFFFF);
  sprite->End();
  sprite->Release();
  texture->Release();

  // Starting from a full cleared screen means a pixel drawn outside the sprite also counts as a
  // difference.
  QvImage expected(800, 600, kClear);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      // The source alpha is replaced by an opaque one. Texel (5, 2) with red 200, green 2, blue
      // 135 is expected at (15, 22) as 0xFFC80287.
      expected.Set(10 + x, 20 + y, 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2]);
    }
  const QvCompareResult r = QvCompareImages(Picture(), expected, 2);
  EXPECT_TRUE(r.same) << r.message;
}

TEST_F(HelperRenderTest, SpriteScaledBy128CoversScaledPixels) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTexture(device_, 100, 50, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture), D3D_OK);
  // The lambda captures nothing, so it converts to the plain function pointer D3DXFillTexture
  // takes.
  auto white = [](D3DXVECTOR4* out, const D3DXVECTOR2*, const D3DXVECTOR2*, void*) { *out = D3DXVECTOR4(1, 1, 1, 1); };
  ASSERT_EQ(D3DXFillTexture(texture, white, nullptr), D3D_OK);
  ID3DXSprite* sprite = nullptr;
  ASSERT_EQ(D3DXCreateSprite(device_, &sprite), D3D_OK);
  D3DXMATRIX m;
  const D3DXVECTOR2 scale(1.28f, 1.28f), position(10, 20);
  // With no centres and no rotation a point (x, y) goes to (1.28x + 10, 1.28y + 20), so the far
  // corner (100, 50) lands on (138, 84), the exclusive ends of the loops below.
  D3DXMatrixTransformation2D(&m, nullptr, 0, &scale, nullptr, 0, &position);
  sprite->SetTransform(&m);
  const RECT source{0, 0, 100, 50};
  sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_DEPTH_BACKTOFRONT);
  // The position is null because the matrix already holds the offset. White texels leave the draw
  // colour unchanged, so the expected pixels are 0xFFFF8000 itself.
  sprite->Draw(texture, &source, nullptr, nullptr, 0xFFFF8000);  // texture x colour
  sprite->End();
  sprite->Release();
  texture->Release();

  // 100 x 50 texels at 1.28 cover 128 x 64 pixels from (10, 20).
  QvImage expected(800, 600, kClear);
  for (int y = 20; y < 84; ++y)
    for (int x = 10; x < 138; ++x) expected.Set(x, y, 0xFFFF8000);
  const QvCompareResult r = QvCompareImages(Picture(), expected, 2);
  EXPECT_TRUE(r.same) << r.message;
}

TEST_F(HelperRenderTest, FrameRateTextMatchesItsReference) {
  D3DXFONT_DESCA desc{};
  desc.Height = 10;
  desc.CharSet = 1;
  std::strcpy(desc.FaceName, "MS Sans Seriff");
  ID3DXFont* font = nullptr;
  ASSERT_EQ(D3DXCreateFontIndirectA(device_, &desc, &font), D3D_OK);
  RECT r{0, 75, 800, 600};
  // A length of -1 means the string ends at its terminating zero. The rectangle's top is 75, and
  // the corner examined below starts three rows higher, at 72.
  font->DrawTextA(nullptr, "FPS:60", -1, &r, 0, 0xFFFFFFFF);
  font->Release();
  const QvImage picture = Picture();

  // The text's corner of the screen; everything else must stay cleared.
  QvImage corner(64, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) corner.Set(x, y, picture.At(x, 72 + y));
  int lit = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const bool inCorner = x < 64 && y >= 72 && y < 88;
      if (!inCorner) {
        // A fatal assertion stops at the first stray pixel instead of reporting up to hundreds of
        // thousands, and it also keeps a bad picture from being written as the reference below.
        ASSERT_EQ(picture.At(x, y), kClear) << x << "," << y;
      }
      if (inCorner && picture.At(x, y) != kClear) ++lit;
    }
  // Without this count an empty corner could be saved as the reference and match itself from then
  // on.
  EXPECT_GT(lit, 40);  // six glyphs' worth of ink

  const char* root = std::getenv("QV_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  const std::string path = std::string(root) + "/tests/d3dx9/reference/fps_text.png";
  // In update mode the new file is still read back and compared, so the run also checks the write
  // and read round trip.
  if (std::getenv("QV_UPDATE_REFERENCE")) {
    ASSERT_TRUE(QvWritePng(path, corner));
  }
  QvImage reference;
  ASSERT_TRUE(QvReadPng(path, &reference)) << path;
  const QvCompareResult c = QvCompareImages(corner, reference, 2);
  EXPECT_TRUE(c.same) << c.message;
}

// A 48 x 8 strip holds six solid faces side by side. Six small quads each sample the cube in one
// fixed direction, so the colour of a quad tells which face the direction reached.
TEST_F(HelperRenderTest, CubeMapSampledAlongEachAxisGivesItsFace) {
  const uint32_t faces[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
  const int edge = 8;
  std::vector<uint8_t> strip(static_cast<size_t>(6 * edge * edge * 4));
  for (int y = 0; y < edge; ++y)
    for (int x = 0; x < 6 * edge; ++x) {
      uint8_t* p = &strip[(static_cast<size_t>(y) * 6 * edge + x) * 4];
      // Integer division picks the face: column 17 gives 17 / 8 = 2, the blue one.
      const uint32_t c = faces[x / edge];
      p[0] = static_cast<uint8_t>(c >> 16);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c);
      p[3] = 255;
    }
  const auto file = EncodePng(6 * edge, edge, strip);
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemory(device_, file.data(), static_cast<UINT>(file.size()), &cube),
            D3D_OK);

  const char source[] =
      "uniform samplerCube sky;\nuniform vec4 direction;\n"
      "vec4 Look() { return texture(sky, direction.xyz); }\n";
  ID3DXBuffer* code = nullptr;
  ID3DXConstantTable* constants = nullptr;
  ID3DXBuffer* errors = nullptr;
  ASSERT_EQ(D3DXCompileShader(source, sizeof source, nullptr, nullptr, "Look", "ps_2_0", 0, &code, &errors,
                              &constants),
            D3D_OK);
  IDirect3DPixelShader9* shader = nullptr;
  ASSERT_EQ(device_->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &shader), D3D_OK);
  code->Release();
  device_->SetPixelShader(shader);
  device_->SetTexture(0, cube);
  // The vertices are already in screen pixels: x, y, z, rhw, then one u, v pair. That makes six
  // floats, the stride passed to the draw below.
  device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
  // The order +X, -X, +Y, -Y, +Z, -Z has to match the order of the faces in the strip, since the
  // same index i selects both.
  const float axes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int i = 0; i < 6; ++i) {
    const D3DXVECTOR4 d(axes[i][0], axes[i][1], axes[i][2], 0);
    // The direction must be set before its draw, because each quad uses the value current at that
    // moment.
    constants->SetVector(device_, "direction", &d);
    // Quads are 10 pixels wide and 20 apart. For i = 2 the quad spans 50 to 60, and the check at
    // the end reads its middle, (55, 15).
    const float x0 = 10.0f + 20 * i, x1 = x0 + 10;
    const float quad[4][6] = {{x0, 10, 0, 1, 0, 0}, {x1, 10, 0, 1, 1, 0}, {x0, 20, 0, 1, 0, 1}, {x1, 20, 0, 1, 1, 1}};
    device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
  }
  // Shader and texture are unbound before the test gives up its own references to them.
  device_->SetPixelShader(nullptr);
  device_->SetTexture(0, nullptr);
  shader->Release();
  constants->Release();
  cube->Release();

  const QvImage picture = Picture();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(picture.At(15 + 20 * i, 15), faces[i]) << "face " << i;
}

// Two shaders that compile alone but disagree on a varying's type do not link: validation of
// their technique fails (with the linker's log shown under QV_GL_DEBUG) and the fallback
// loop the water effect runs takes the next technique.
TEST(EffectOnTheDriver, ATechniqueThatDoesNotLinkFailsValidationAndFallsBack) {
  // The test makes its own device instead of using the fixture so that it can check the final
  // reference count itself.
  IDirect3DDevice9* device = QvMakeTestGlDevice(64, 48);
  ASSERT_NE(device, nullptr) << "no OpenGL 3.3 context";
  // The out type's name serves twice, as the declaration and as the constructor: "vec3" gives "out
  // vec3 vTint" and "vTint = vec3(1.0)".
  auto technique = [](const char* name, const char* varyingOut, const char* varyingIn) {
    return std::string("technique ") + name + "\n  pass P\n    vertex <<<\n      out " + varyingOut +
           " vTint;\n      void main() { gl_Position = vec4(qv_Position, 1.0); vTint = " + varyingOut +
           "(1.0); }\n    >>>\n    pixel <<<\n      in " + varyingIn +
           " vTint;\n      void main() { qv_FragColor = vec4(vTint.x); }\n    >>>\n  end\nend\n";
  };
  const std::string source = "effect 1\n" + technique("Mismatched", "vec3", "vec4") +
                             technique("Matched", "vec4", "vec4") +
                             "technique Plain\n  pass P\n    state LIGHTING FALSE\n  end\nend\n";
  ID3DXEffect* effect = nullptr;
  ASSERT_EQ(D3DXCreateEffect(device, source.data(), static_cast<UINT>(source.size()), nullptr, nullptr, 0, nullptr,
                             &effect, nullptr),
            D3D_OK);
  struct Case {
    const char* name;
    bool valid;
  };
  for (const Case& c : {Case{"Mismatched", false}, Case{"Matched", true}, Case{"Plain", true}}) {
    // GoogleTest allows one stderr capture at a time, so each is ended before the next technique
    // starts.
    testing::internal::CaptureStderr();
    const HRESULT hr = effect->ValidateTechnique(c.name);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(SUCCEEDED(hr), c.valid) << c.name << ": " << printed;
    if (!c.valid) {
      EXPECT_NE(printed.find("vTint"), std::string::npos) << "no linker log: " << printed;
    }
  }
  // The fallback loop: first technique that validates.
  UINT chosen = 0;
  // The last technique is accepted without being validated, because the loop stops when there is
  // no next one. Here index 0 fails and index 1 validates, so the loop ends at 1.
  while (effect->GetTechnique(chosen + 1) != nullptr && FAILED(effect->ValidateTechnique(effect->GetTechnique(chosen))))
    ++chosen;
  EXPECT_STREQ(effect->GetTechnique(chosen), "Matched");
  effect->Release();
  // A count of zero shows that the released effect kept no reference to the device.
  EXPECT_EQ(device->Release(), 0u);
}

}  // namespace
