// The ES path's own conversions, without a context: texels as ES takes them at upload, and
// the GLSL that reads vertex colours and point sprites there. (The render tests run once more
// on an ES context as "es:" copies; TheContextSpeaksTheDialectAskedFor checks they get one.)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/gl/ff_glsl.h"
#include "platform/d3d9/gl/gl_dialect.h"
#include "platform/d3d9/gl/gl_formats.h"

namespace {

class EsDialect : public ::testing::Test {
 protected:
  void SetUp() override { QvSetGlEs(true); }
  void TearDown() override { QvSetGlEs(false); }
};

std::vector<uint8_t> Upload(D3DFORMAT format, const std::vector<uint8_t>& texels) {
  QvGlFormat gl;
  EXPECT_TRUE(QvGlFormatOf(format, &gl));
  std::vector<uint8_t> scratch;
  const auto* bytes =
      static_cast<const uint8_t*>(QvGlUploadBits(gl, texels.data(), texels.size() / gl.bytesPerPixel, &scratch));
  return {bytes, bytes + texels.size()};
}

TEST_F(EsDialect, TexelsGoUpInTheOrderEsReads) {
  struct Case {
    const char* what;
    D3DFORMAT format;
    std::vector<uint8_t> memory;    // as the program writes it (little-endian ARGB words)
    std::vector<uint8_t> uploaded;  // as ES is given it
  };
  const Case cases[] = {
      {"A8R8G8B8: B, G, R, A to R, G, B, A",
       D3DFMT_A8R8G8B8,
       {10, 20, 30, 40, 1, 2, 3, 4},
       {30, 20, 10, 40, 3, 2, 1, 4}},
      {"X8R8G8B8: alpha reads 1", D3DFMT_X8R8G8B8, {10, 20, 30, 0, 1, 2, 3, 7}, {30, 20, 10, 255, 3, 2, 1, 255}},
      // 0x8000 | R 1 << 10 | G 2 << 5 | B 3 = 0x8443 -> R 1 << 11 | G 2 << 6 | B 3 << 1 | A 1 = 0x0887.
      {"A1R5G5B5: alpha moves to the bottom bit", D3DFMT_A1R5G5B5, {0x43, 0x84, 0xFF, 0x7F}, {0x87, 0x08, 0xFE, 0xFF}},
      {"X1R5G5B5: alpha reads 1", D3DFMT_X1R5G5B5, {0x43, 0x04}, {0x87, 0x08}},
      {"R5G6B5: as it is", D3DFMT_R5G6B5, {0x34, 0x12}, {0x34, 0x12}},
      {"A8: as it is", D3DFMT_A8, {7, 200}, {7, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Upload(c.format, c.memory), c.uploaded);
  }
}

TEST(DesktopDialect, TexelsGoUpAsTheyAre) {
  ASSERT_FALSE(QvGlEs());
  QvGlFormat gl;
  ASSERT_TRUE(QvGlFormatOf(D3DFMT_A8R8G8B8, &gl));
  EXPECT_EQ(gl.uploadFormat, static_cast<GLenum>(GL_BGRA));
  const std::vector<uint8_t> texels = {10, 20, 30, 40};
  std::vector<uint8_t> scratch;
  EXPECT_EQ(QvGlUploadBits(gl, texels.data(), 1, &scratch), texels.data());
  EXPECT_EQ(std::string(QvGlslHeader()), "#version 330 core\n");
}

TEST_F(EsDialect, ShadersReadColoursSwizzledAndSpritesFlipped) {
  QvFFKey k{};
  k.fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR;
  const std::string vertex = QvFFVertexSource(k);
  EXPECT_EQ(vertex.rfind("#version 300 es\nprecision highp float;\n", 0), 0u) << vertex;
  EXPECT_NE(vertex.find("in vec4 qv_DiffuseBgra;\n#define qv_Diffuse (qv_DiffuseBgra.bgra)\n"), std::string::npos)
      << vertex;
  EXPECT_NE(vertex.find("in vec4 qv_SpecularBgra;\n#define qv_Specular (qv_SpecularBgra.bgra)\n"), std::string::npos)
      << vertex;
  EXPECT_EQ(std::string(QvAttribBgraName(QvAttribDiffuse)), "qv_DiffuseBgra");
  EXPECT_NE(QvUserVertexSource("void main() {}").find("#define qv_Diffuse (qv_DiffuseBgra.bgra)"), std::string::npos);

  k.pointSprite = true;
  k.stages[0].texKind = static_cast<uint8_t>(QvTexKind::Flat);
  k.stages[0].colorOp = D3DTOP_SELECTARG1;
  k.stages[0].colorArg1 = D3DTA_TEXTURE;
  k.stages[0].alphaOp = D3DTOP_SELECTARG1;
  k.stages[0].alphaArg1 = D3DTA_TEXTURE;
  const std::string pixel = QvFFPixelSource(k);
  EXPECT_NE(pixel.find("texture(qv_Sampler0, vec2(gl_PointCoord.x, 1.0 - gl_PointCoord.y))"), std::string::npos)
      << pixel;
}

}  // namespace
