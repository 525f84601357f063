// The shader compiler: uniforms become registers and sampler stages, the entry point is
// called from main, and broken sources fail with line numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/d3d9/shader_blob.h"
#include "platform/d3dx9/d3dx9.h"

namespace {

// The float takes one register and the matrix four, so the tests expect fBlurLevel in register 0
// and warp in 1 to 4. The sampler takes a stage and no register.
const char kBlur[] =
    "// blur across a few texels\n"
    "uniform sampler2D picture;\n"
    "uniform float fBlurLevel;\n"
    "uniform mat4 warp;\n"
    "vec4 BlurShader(vec2 uv) {\n"
    "  vec2 step = vec2(fBlurLevel / 800.0, 0.0);\n"
    "  return (texture(picture, uv - step) + texture(picture, uv + step)) * 0.5 * warp[0].x;\n"
    "}\n";

// Holds one compile result and owns the constant table. A copy would release the table twice, so
// Compile fills an existing object through a pointer.
struct Compiled {
  HRESULT hr = E_FAIL;
  QvShaderStage stage = QvShaderStage::Vertex;
  std::string glsl;
  std::string errors;
  ID3DXConstantTable* constants = nullptr;
  ~Compiled() {
    if (constants) constants->Release();
  }
};

// Runs the compiler and unpacks the blob into stage and GLSL text. Both stay at their initial
// values when no shader comes back, so callers check hr first.
void Compile(const std::string& source, const char* entry, const char* profile, Compiled* out) {
  ID3DXBuffer* shader = nullptr;
  ID3DXBuffer* errors = nullptr;
  out->hr = D3DXCompileShader(source.data(), static_cast<UINT>(source.size()), nullptr, nullptr, entry, profile, 0,
                              &shader, &errors, &out->constants);
  if (shader) {
    // The size goes in as a count of DWORDs, hence the division by 4.
    EXPECT_TRUE(QvUnpackShader(static_cast<const DWORD*>(shader->GetBufferPointer()),
                               shader->GetBufferSize() / 4, &out->stage, &out->glsl));
    shader->Release();
  }
  if (errors) {
    // The text is copied up to its terminating zero before the buffer that holds it is released.
    out->errors = static_cast<const char*>(errors->GetBufferPointer());
    errors->Release();
  }
}

TEST(ShaderCompiler, PixelShaderUniformsBecomeRegistersAndStages) {
  Compiled c;
  Compile(kBlur, "BlurShader", "ps_2_0", &c);
  ASSERT_EQ(c.hr, D3D_OK) << c.errors;
  EXPECT_EQ(c.stage, QvShaderStage::Pixel);
  EXPECT_EQ(c.glsl.find("uniform"), std::string::npos) << c.glsl;
  EXPECT_EQ(c.glsl.find("fBlurLevel"), std::string::npos);
  // The replacement is put in parentheses so that it stays one operand inside any expression
  // around it.
  EXPECT_NE(c.glsl.find("vec2((qv_PC[0].x) / 800.0"), std::string::npos) << c.glsl;
  // The four registers are the matrix's columns, so warp[0] still means the first column after the
  // rewrite.
  EXPECT_NE(c.glsl.find("mat4(qv_PC[1], qv_PC[2], qv_PC[3], qv_PC[4])[0].x"), std::string::npos) << c.glsl;
  EXPECT_NE(c.glsl.find("texture(qv_Sampler0, uv - step)"), std::string::npos);
  // The generated main feeds the vec2 parameter from the first two components of texture
  // coordinate set 0.
  EXPECT_NE(c.glsl.find("void main() { qv_FragColor = BlurShader(qv_TexCoord0.xy); }"), std::string::npos);
  // Declarations are blanked, not removed: line N of the source is line N of the body.
  EXPECT_EQ(c.glsl.find("vec4 BlurShader"), std::string(kBlur).find("vec4 BlurShader"));
  ASSERT_NE(c.constants, nullptr);
  // The handle returned for a known constant reads as its name; an unknown name gives null.
  EXPECT_STREQ(c.constants->GetConstantByName(nullptr, "fBlurLevel"), "fBlurLevel");
  EXPECT_EQ(c.constants->GetConstantByName(nullptr, "nothing"), nullptr);
}

// Cube and 2D samplers share one count: sky takes stage 0 and floor takes stage 1, although floor
// is the first 2D sampler. Parameters likewise take successive coordinate sets, cut to their own
// size.
TEST(ShaderCompiler, SamplersTakeStagesInDeclarationOrder) {
  Compiled c;
  Compile("uniform samplerCube sky;\nuniform sampler2D floor;\n"
          "vec4 Main2(vec3 dir, vec2 uv) { return texture(sky, dir) * texture(floor, uv); }\n",
          "Main2", "ps_2_0", &c);
  ASSERT_EQ(c.hr, D3D_OK) << c.errors;
  EXPECT_NE(c.glsl.find("texture(qv_SamplerCube0, dir) * texture(qv_Sampler1, uv)"), std::string::npos) << c.glsl;
  EXPECT_NE(c.glsl.find("Main2(qv_TexCoord0.xyz, qv_TexCoord1.xy)"), std::string::npos);
}

// The vertex stage has its own register array, qv_VC, and the entry point's result goes to
// gl_Position instead of a colour.
TEST(ShaderCompiler, VertexShaderUsesVertexRegisters) {
  Compiled c;
  Compile("uniform mat4 wvp;\nvec4 Transform() { return wvp * vec4(qv_Position, 1.0); }\n", "Transform",
          "vs_2_0", &c);
  ASSERT_EQ(c.hr, D3D_OK) << c.errors;
  EXPECT_EQ(c.stage, QvShaderStage::Vertex);
  EXPECT_NE(c.glsl.find("mat4(qv_VC[0], qv_VC[1], qv_VC[2], qv_VC[3]) * vec4"), std::string::npos) << c.glsl;
  EXPECT_NE(c.glsl.find("gl_Position = Transform();"), std::string::npos);
}

// A plain text replacement of "a" would also change "ab" and the words in comments; whole
// identifiers outside comments are what may be replaced.
TEST(ShaderCompiler, CommentsAndLookalikeNamesAreLeftAlone) {
  Compiled c;
  Compile("uniform float a;\n/* a uniform float b; */\nfloat ab = 1.0; // a\n"
          "vec4 P(vec2 t) { return vec4(a + ab + t.x); }\n",
          "P", "ps_2_0", &c);
  ASSERT_EQ(c.hr, D3D_OK) << c.errors;
  EXPECT_NE(c.glsl.find("/* a uniform float b; */"), std::string::npos);
  EXPECT_NE(c.glsl.find("float ab = 1.0; // a"), std::string::npos);
  EXPECT_NE(c.glsl.find("vec4((qv_PC[0].x) + ab + t.x)"), std::string::npos) << c.glsl;
}

TEST(ShaderCompiler, BrokenSourcesFailWithLineNumbers) {
  struct Case {
    const char* source;
    const char* entry;
    const char* profile;
    const char* message;
  } cases[] = {
      {"vec4 P(vec2 t) { return vec4(t, 0.0, 1.0);\n", "P", "ps_2_0", "line 1: '{' is not closed"},
      {"vec4 P(vec2 t) {\n return vec4(1.0));\n}\n", "P", "ps_2_0", "line 2: unmatched ')'"},
      {"vec4 P(vec2 t) { return vec4(1.0); }\n", "BlurShader", "ps_2_0", "entry point 'BlurShader' is not defined"},
      {"\nuniform int count;\nvec4 P(vec2 t) { return vec4(1.0); }\n", "P", "ps_2_0", "line 2: uniform type 'int'"},
      {"uniform vec4 list[4];\nvec4 P(vec2 t) { return list[0]; }\n", "P", "ps_2_0", "line 1: uniform arrays"},
      {"uniform float a, b;\nvec4 P(vec2 t) { return vec4(a); }\n", "P", "ps_2_0", "line 1: declare one uniform"},
      {"uniform float a;\nuniform vec2 a;\nvec4 P() { return vec4(1.0); }\n", "P", "ps_2_0",
       "line 2: uniform 'a' is declared twice"},
      {"#version 330\nvec4 P() { return vec4(1.0); }\n", "P", "ps_2_0", "line 1: #version"},
      {"vec3 P(vec2 t) { return vec3(1.0); }\n", "P", "ps_2_0", "must return vec4"},
      {"vec4 P(int t) { return vec4(1.0); }\n", "P", "ps_2_0", "input 1 of 'P' must be"},
      {"vec4 V(vec2 t) { return vec4(1.0); }\n", "V", "vs_2_0", "takes no parameters"},
      {"uniform sampler2D s;\nvec4 V() { return vec4(1.0); }\n", "V", "vs_2_0", "line 1: samplers are only"},
      {"vec4 P() { return vec4(1.0); }\n", "P", "ps_3_0", "unknown profile 'ps_3_0'"},
      {"/* open\nvec4 P() { return vec4(1.0); }\n", "P", "ps_2_0", "line 1: comment is not closed"},
      {"void f() { uniform float x; }\nvec4 P() { return vec4(1.0); }\n", "P", "ps_2_0", "line 1: 'uniform' only"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.source);
    Compiled c;
    Compile(k.source, k.entry, k.profile, &c);
    EXPECT_EQ(c.hr, E_FAIL);
    // Messages are matched as substrings, so the rest of the wording may change without breaking a
    // case.
    EXPECT_NE(c.errors.find(k.message), std::string::npos) << c.errors;
    // A failed compile must hand out no constant table.
    EXPECT_EQ(c.constants, nullptr);
  }
}

TEST(ShaderCompiler, TooManyRegistersFail) {
  std::string source;
  for (int i = 0; i < 9; ++i) source += "uniform mat4 m" + std::to_string(i) + ";\n";
  source += "vec4 P() { return m0[0]; }\n";
  Compiled c;
  Compile(source, "P", "ps_2_0", &c);
  EXPECT_EQ(c.hr, E_FAIL);
  EXPECT_NE(c.errors.find("line 9: out of constant registers ('m8'"), std::string::npos) << c.errors;
}

TEST(ShaderCompiler, NoSourceFailsWithoutAnErrorBufferToo) {
  // The non-null start value proves that the call itself clears the output on failure.
  ID3DXBuffer* shader = reinterpret_cast<ID3DXBuffer*>(1);
  EXPECT_EQ(D3DXCompileShader(nullptr, 0, nullptr, nullptr, "P", "ps_2_0", 0, &shader, nullptr, nullptr), E_FAIL);
  EXPECT_EQ(shader, nullptr);
}

}  // namespace
