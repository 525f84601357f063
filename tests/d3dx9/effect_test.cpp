// Effects on the null device: techniques and validation, parameter use, passes setting
// and restoring state, constants from parameters and device transforms, source errors.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "null_fixture.h"
#include "platform/d3dx9/d3dx9.h"

namespace {

// Builds effects from source text and checks them through the state, textures and constants they
// leave on the null device. This source serves most of the tests: Fancy asks for more than the
// device offers and has shaders, Plain uses fixed-function states and one texture. The fixture
// holds a single effect, made by Create and released in TearDown. Drawing tests set parameters and
// a technique, then go through Begin, BeginPass, EndPass and End, comparing the device before,
// during and after. The error tests feed small broken sources and read the returned message
// buffer.
const char kTwoTechniques[] = R"(# test effect
effect 1
parameter matrix  mENV
parameter matrix  mUnused
parameter texture tFLR
parameter cube    tENV
parameter float   fShine = 0.25

technique Fancy
  requires ps_3_0
  pass One
    state CULLMODE NONE
    state ALPHABLENDENABLE TRUE
    sampler tFLR ADDRESSU CLAMP
    vertex <<<
      uniform mat4 WorldViewProjection;
      uniform mat4 mENV;
      uniform mat4 mUnused;   // declared, never read
      out vec2 vUv;
      void main() {
        gl_Position = WorldViewProjection * (mENV * vec4(qv_Position, 1.0));
        vUv = qv_TexCoord0;
      }
    >>>
    pixel <<<
      uniform samplerCube tENV;
      uniform sampler2D tFLR;
      uniform float fShine;
      in vec2 vUv;
      void main() { qv_FragColor = texture(tFLR, vUv) * fShine + texture(tENV, vec3(vUv, 1.0)); }
    >>>
  end
end

technique Plain
  pass Only
    state CULLMODE CW
    state FOGENABLE FALSE
    texture 0 tFLR
    sampler tFLR MAGFILTER POINT
  end
end
)";

class EffectTest : public NullDeviceTest {
 protected:
  // The effect has to go first: the base class releases the device and then checks that nothing
  // made on it is left.
  void TearDown() override {
    if (effect_) effect_->Release();
    NullDeviceTest::TearDown();
  }

  // Overwrites effect_ without releasing it, so a test that creates a second effect must release
  // the first and null the pointer. The error text is copied as a C string and would stop at a
  // zero byte. When no buffer comes back, errors keeps its old value.
  HRESULT Create(const std::string& source, std::string* errors = nullptr) {
    ID3DXBuffer* buffer = nullptr;
    const HRESULT hr = D3DXCreateEffect(Dev(), source.data(), static_cast<UINT>(source.size()), nullptr, nullptr, 0,
                                        nullptr, &effect_, &buffer);
    if (buffer) {
      if (errors) *errors = static_cast<const char*>(buffer->GetBufferPointer());
      buffer->Release();
    }
    return hr;
  }

  DWORD Sampler(DWORD stage, D3DSAMPLERSTATETYPE type) {
    DWORD v = 0;
    Dev()->GetSamplerState(stage, type, &v);
    return v;
  }

  // Owned by the fixture. A test that releases it early sets it to null, or TearDown would release
  // it a second time.
  ID3DXEffect* effect_ = nullptr;
};

TEST_F(EffectTest, FirstTechniqueFailsValidationAndTheSecondIsTaken) {
  std::string errors;
  ASSERT_EQ(Create(kTwoTechniques, &errors), D3D_OK) << errors;
  D3DXEFFECT_DESC desc{};
  effect_->GetDesc(&desc);
  EXPECT_EQ(desc.Techniques, 2u);
  EXPECT_EQ(desc.Parameters, 5u);
  EXPECT_STREQ(effect_->GetTechnique(0), "Fancy");
  EXPECT_STREQ(effect_->GetTechnique(1), "Plain");
  EXPECT_EQ(effect_->GetTechnique(2), nullptr);

  // The water's selection loop: the first technique that validates, else the last.
  UINT taken = 0;
  for (UINT i = 0; i < desc.Techniques; ++i) {
    ASSERT_EQ(effect_->SetTechnique(effect_->GetTechnique(i)), D3D_OK);
    taken = i;
    // A null name validates the current technique, which is why SetTechnique comes first. With two
    // techniques, i = 0 fails validation and the loop goes on; at i = 1 the left operand is
    // already true, so Plain is taken without being validated. That it does validate is checked
    // separately below.
    if (i + 1 == desc.Techniques || SUCCEEDED(effect_->ValidateTechnique(nullptr))) break;
  }
  EXPECT_EQ(taken, 1u);
  EXPECT_EQ(effect_->ValidateTechnique("Fancy"), D3DERR_NOTAVAILABLE);  // the device has ps 2.0
  EXPECT_EQ(effect_->ValidateTechnique("Plain"), D3D_OK);
  EXPECT_STREQ(effect_->GetCurrentTechnique(), "Plain");
  EXPECT_EQ(effect_->SetTechnique("Missing"), D3DERR_INVALIDCALL);
}

TEST_F(EffectTest, CapabilitiesDecideValidation) {
  // Head, capability list and tail form an effect whose only pass is empty, so the requires line
  // alone decides the result. Creation succeeds even for a capability the device lacks; only
  // validation reports it.
  const std::string head = "effect 1\ntechnique T\n  requires ";
  const std::string tail = "\n  pass P\n  end\nend\n";
  struct Case {
    const char* requires_;
    HRESULT result;
  } cases[] = {{"ps_2_0 vs_2_0 cubemap", D3D_OK}, {"vs_3_0", D3DERR_NOTAVAILABLE}, {"ps_3_0", D3DERR_NOTAVAILABLE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.requires_);
    ASSERT_EQ(Create(head + c.requires_ + tail), D3D_OK);
    EXPECT_EQ(effect_->ValidateTechnique(nullptr), c.result);
    // Create overwrites the pointer on the next round, so each effect is released here.
    effect_->Release();
    effect_ = nullptr;
  }
}

// The same source is validated twice, first with a working device and then with a failing
// CreatePixelShader. The first half shows that Fancy passes once its requirement is gone, so the
// later failure comes from the shader alone.
TEST_F(EffectTest, PassWhoseShadersCannotBeMadeFailsValidation) {
  std::string source = kTwoTechniques;
  // The count of 17 covers the two spaces and "requires ps_3_0" but not the line break, so an
  // empty line stays in the technique.
  source.erase(source.find("  requires ps_3_0\n"), 17);
  ASSERT_EQ(Create(source), D3D_OK);
  EXPECT_EQ(effect_->ValidateTechnique("Fancy"), D3D_OK);
  effect_->Release();
  effect_ = nullptr;
  QvNull().Fail("CreatePixelShader", 2, D3DERR_INVALIDCALL);
  ASSERT_EQ(Create(source), D3D_OK);
  // Creating the effect still succeeded. The refused shader shows up here as E_FAIL, whereas an
  // unmet requires line gives D3DERR_NOTAVAILABLE.
  EXPECT_EQ(effect_->ValidateTechnique("Fancy"), E_FAIL);
  // It still draws: the pass runs without shaders.
  UINT passes = 0;
  effect_->Begin(&passes, 0);
  EXPECT_EQ(effect_->BeginPass(0), D3D_OK);
  effect_->EndPass();
  effect_->End();
}

TEST_F(EffectTest, ParameterUseFollowsTheTechnique) {
  ASSERT_EQ(Create(kTwoTechniques), D3D_OK);
  // Use is decided per technique. A uniform that is declared but never read, like mUnused, does
  // not count, while a texture bound by a plain texture statement does, as tFLR in Plain. An
  // unknown name gives FALSE and not an error.
  struct Case {
    const char* parameter;
    const char* technique;
    BOOL used;
  } cases[] = {{"mENV", "Fancy", TRUE},    {"mUnused", "Fancy", FALSE}, {"fShine", "Fancy", TRUE},
               {"tENV", "Fancy", TRUE},    {"mENV", "Plain", FALSE},    {"tFLR", "Plain", TRUE},
               {"nothing", "Fancy", FALSE}};
  for (const auto& c : cases) EXPECT_EQ(effect_->IsParameterUsed(c.parameter, c.technique), c.used) << c.parameter;
  // Plain is chosen because mENV is unused there but used in Fancy, so the null lookup below can
  // only give FALSE if it follows the current technique.
  ASSERT_EQ(effect_->SetTechnique("Plain"), D3D_OK);
  EXPECT_FALSE(effect_->IsParameterUsed("mENV", nullptr));  // null: the current technique
}

TEST_F(EffectTest, PassesSetStatesAndEndRestoresThem) {
  ASSERT_EQ(Create(kTwoTechniques), D3D_OK);
  IDirect3DTexture9 *mine = nullptr, *bed = nullptr;
  ASSERT_EQ(Dev()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &mine, nullptr), D3D_OK);
  ASSERT_EQ(Dev()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &bed, nullptr), D3D_OK);
  ASSERT_EQ(effect_->SetTexture("tFLR", bed), D3D_OK);
  // Each starting value differs from what Plain sets: CCW against CW, fog on against off, LINEAR
  // against POINT, mine against bed. Without that difference neither the change in BeginPass nor
  // the restoring in End could be seen.
  Dev()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  Dev()->SetRenderState(D3DRS_FOGENABLE, TRUE);
  Dev()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  Dev()->SetTexture(0, mine);
  ASSERT_EQ(effect_->SetTechnique("Plain"), D3D_OK);

  UINT passes = 0;
  ASSERT_EQ(effect_->Begin(&passes, 0), D3D_OK);
  EXPECT_EQ(passes, 1u);
  ASSERT_EQ(effect_->BeginPass(0), D3D_OK);
  EXPECT_EQ(RenderState(D3DRS_CULLMODE), D3DCULL_CW);
  EXPECT_EQ(RenderState(D3DRS_FOGENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(Sampler(0, D3DSAMP_MAGFILTER), D3DTEXF_POINT);
  IDirect3DBaseTexture9* bound = nullptr;
  Dev()->GetTexture(0, &bound);
  EXPECT_EQ(bound, bed);
  // GetTexture adds a reference to the texture it returns. It has to be given back, or the count
  // checked at the end of the test would be off.
  if (bound) bound->Release();
  EXPECT_EQ(effect_->EndPass(), D3D_OK);
  EXPECT_EQ(effect_->End(), D3D_OK);

  EXPECT_EQ(RenderState(D3DRS_CULLMODE), D3DCULL_CCW);
  EXPECT_EQ(RenderState(D3DRS_FOGENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(Sampler(0, D3DSAMP_MAGFILTER), D3DTEXF_LINEAR);
  Dev()->GetTexture(0, &bound);
  EXPECT_EQ(bound, mine);
  if (bound) bound->Release();

  // The device holds a reference to the texture bound at stage 0, so mine is unbound before its
  // last release.
  Dev()->SetTexture(0, nullptr);
  mine->Release();
  effect_->Release();  // drops its reference to bed
  effect_ = nullptr;
  // A count of zero proves that neither the effect nor a texture stage still holds bed after End
  // and the effect's release.
  EXPECT_EQ(bed->Release(), 0u);
}

TEST_F(EffectTest, ShaderPassFeedsParametersAndDeviceTransforms) {
  ASSERT_EQ(Create(kTwoTechniques), D3D_OK);
  D3DXMATRIX world, view, projection, env;
  D3DXMatrixTranslation(&world, 1, 2, 3);
  D3DXMatrixRotationY(&view, 0.5f);
  D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 1.5f, 0.1f, 100.0f);
  // Mirroring z keeps mENV distinct from an identity matrix, so an upload that never happened or
  // used a default would be noticed.
  D3DXMatrixScaling(&env, 1, 1, -1);
  // WorldViewProjection is not declared as a parameter of the effect. Its value comes from these
  // three device transforms, so they are set before the pass begins.
  Dev()->SetTransform(D3DTS_WORLD, &world);
  Dev()->SetTransform(D3DTS_VIEW, &view);
  Dev()->SetTransform(D3DTS_PROJECTION, &projection);
  ASSERT_EQ(effect_->SetMatrix("mENV", &env), D3D_OK);
  ASSERT_EQ(effect_->SetFloat("fShine", 0.75f), D3D_OK);
  // Fancy can be selected and run although the device does not meet its ps_3_0 requirement; the
  // requirement counts in ValidateTechnique, not in Begin or BeginPass.
  ASSERT_EQ(effect_->SetTechnique("Fancy"), D3D_OK);

  UINT passes = 0;
  ASSERT_EQ(effect_->Begin(&passes, 0), D3D_OK);
  ASSERT_EQ(effect_->BeginPass(0), D3D_OK);
  IDirect3DPixelShader9* ps = nullptr;
  Dev()->GetPixelShader(&ps);
  EXPECT_NE(ps, nullptr);
  if (ps) ps->Release();

  // Vertex registers in declaration order: WorldViewProjection 0..3, mENV 4..7 (rows).
  float vc[32] = {};
  // Eight registers of four floats fill vc: WorldViewProjection takes vc[0] to vc[15], mENV starts
  // at vc[16].
  Dev()->GetVertexShaderConstantF(0, vc, 8);
  // Row vectors: the leftmost matrix applies first, so a vertex goes through world, then view,
  // then projection.
  const D3DXMATRIX wvp = world * view * projection;
  for (int i = 0; i < 16; ++i) {
    EXPECT_FLOAT_EQ(vc[i], (&wvp.m[0][0])[i]) << i;
    EXPECT_FLOAT_EQ(vc[16 + i], (&env.m[0][0])[i]) << i;
  }
  float pc[4] = {};
  // The two samplers declared before fShine take no constant register, so the float sits in
  // register 0. The 0.75 also shows that SetFloat replaced the default of 0.25 from the source.
  Dev()->GetPixelShaderConstantF(0, pc, 1);
  EXPECT_FLOAT_EQ(pc[0], 0.75f);

  // A transform changed during the pass reaches the shader at CommitChanges.
  D3DXMATRIX moved;
  D3DXMatrixTranslation(&moved, 5, 0, 0);
  Dev()->SetTransform(D3DTS_WORLD, &moved);
  ASSERT_EQ(effect_->CommitChanges(), D3D_OK);
  Dev()->GetVertexShaderConstantF(0, vc, 4);
  const D3DXMATRIX wvp2 = moved * view * projection;
  // Index 12 is the first float of register 3, the row that carries the translation. It goes from
  // about 3.65 with the first world matrix to about 6.92 with the moved one, so a stale constant
  // cannot pass.
  EXPECT_FLOAT_EQ(vc[12], wvp2._41);

  effect_->EndPass();
  effect_->End();
  // The reference taken during the pass was already released, so ps can be reused here.
  Dev()->GetPixelShader(&ps);
  EXPECT_EQ(ps, nullptr);  // the fixed pipeline again
  EXPECT_EQ(RenderState(D3DRS_CULLMODE), D3DCULL_CCW);  // the device default
}

TEST_F(EffectTest, SettersRejectUnknownNamesAndWrongTypes) {
  ASSERT_EQ(Create(kTwoTechniques), D3D_OK);
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(Dev()->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
  EXPECT_EQ(effect_->SetMatrix("mID", &m), D3DERR_INVALIDCALL);  // not declared by this effect
  EXPECT_EQ(effect_->SetFloat("mENV", 1.0f), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect_->SetMatrix("fShine", &m), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect_->SetTexture("tFLR", cube), D3DERR_INVALIDCALL);  // a cube is no 2-D texture
  EXPECT_EQ(effect_->SetTexture("tENV", cube), D3D_OK);
  // Null is a legal value for a texture parameter and is accepted after a cube was set. A null
  // name, as in the next call, matches no parameter and is refused.
  EXPECT_EQ(effect_->SetTexture("tENV", nullptr), D3D_OK);
  EXPECT_EQ(effect_->SetMatrix(nullptr, &m), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect_->BeginPass(0), D3DERR_INVALIDCALL);  // outside Begin
  cube->Release();
}

TEST_F(EffectTest, SourceErrorsNameTheirLine) {
  struct Case {
    std::string source;
    const char* message;
  } cases[] = {
      {"", "line 1: no effect source"},
      {"technique T\n", "line 1: the source must start with 'effect 1'"},
      {"effect 2\n", "line 1: the source must start with 'effect 1'"},
      {"effect 1\n", "the effect has no technique"},
      {"effect 1\nparameter int x\n", "line 2: unknown parameter type 'int'"},
      {"effect 1\nparameter float x = a\n", "line 2: 'a' is not a number"},
      {"effect 1\nparameter float x\nparameter matrix x\n", "line 3: parameter 'x' is declared twice"},
      {"effect 1\nparameter matrix World\n", "line 2: 'World' is the name of a device transform"},
      {"effect 1\ntechnique T\n", "line 2: technique 'T' has no 'end'"},
      {"effect 1\ntechnique T\nend\n", "line 2: technique 'T' has no pass"},
      {"effect 1\ntechnique T\n requires ps_9_9\n pass P\n end\nend\n", "line 3: unknown capability 'ps_9_9'"},
      {"effect 1\ntechnique T\n pass P\n  state NOSUCH 1\n end\nend\n", "line 4: unknown render state 'NOSUCH'"},
      {"effect 1\ntechnique T\n pass P\n  state CULLMODE SIDEWAYS\n end\nend\n", "line 4: bad value 'SIDEWAYS'"},
      {"effect 1\ntechnique T\n pass P\n  sampler tX MINFILTER LINEAR\n end\nend\n",
       "line 4: 'tX' is not a texture parameter"},
      {"effect 1\nparameter texture t\ntechnique T\n pass P\n  sampler t MINFILTER LINEAR\n end\nend\n",
       "line 5: texture 't' is not bound to a stage"},
      {"effect 1\ntechnique T\n pass P\n  pixel <<<\n void main() {}\n", "line 4: GLSL block is not closed"},
      {"effect 1\ntechnique T\n pass P\n  pixel <<<\n  void main() { qv_FragColor = vec4(1.0); }\n  >>>\n end\nend\n",
       "line 4: a pass has both a vertex and a pixel stage, or neither"},
      {"effect 1\ntechnique T\n pass P\n  vertex <<<\n  uniform mat4 mX;\n  void main() {}\n  >>>\n"
       "  pixel <<<\n  void main() {}\n  >>>\n end\nend\n",
       "line 5: uniform 'mX' is not a parameter of the effect"},
      {"effect 1\nparameter float f\ntechnique T\n pass P\n  vertex <<<\n  void main() {}\n  >>>\n"
       "  pixel <<<\n  uniform vec4 f;\n  void main() {}\n  >>>\n end\nend\n",
       "line 9: parameter 'f' is a float, the uniform a vec4"},
      {"effect 1\ntechnique T\n pass P\n  vertex <<<\n  void main() {\n  >>>\n"
       "  pixel <<<\n  void main() {}\n  >>>\n end\nend\n",
       "line 5: '{' is not closed"},
      {"effect 1\ntechnique T\n pass P\n  wobble\n end\nend\n", "line 4: unknown statement 'wobble' in a pass"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    std::string errors;
    EXPECT_EQ(Create(c.source, &errors), E_FAIL);
    // A failed creation leaves no effect behind, so this loop has nothing to release between its
    // rounds.
    EXPECT_EQ(effect_, nullptr);
    // Searches for the text instead of comparing all of it, since the buffer may hold further
    // errors.
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  }
}

// Words of a hostile source reach the error list escaped and bounded: no byte of the
// message is a control character but the line breaks between errors, and a zero byte in
// a word does not end the message early.
TEST_F(EffectTest, SourceBytesInErrorsAreEscapedAndBounded) {
  // The zero-byte source needs its explicit length, 9 + 6 + 10 = 25 bytes, because a string built
  // from a bare literal would end at the zero. In the high-byte case the literal is split so that
  // the digits of "31m" are not read as part of the hex escape. The long word shows the bound:
  // 5000 letters come back as 40 and three dots.
  struct Case {
    const char* what;
    std::string source;
    std::string shown;  // must appear in the message
  } cases[] = {
      {"escape sequence", "effect 1\n\x1b[2J\x1b]0;owned\x07\n", "'\\x1b[2J\\x1b]0;owned\\x07'"},
      {"zero byte", std::string("effect 1\nab\0cd\ntechnique\n", 25), "'ab\\0cd'"},
      {"carriage return inside", "effect 1\nx\ry\n", "'x\\ry'"},
      {"high bytes", "effect 1\n\xc2\x9b" "31m\n", "'\\xc2\\x9b31m'"},
      {"long word", "effect 1\n" + std::string(5000, 'w') + "\n", "'" + std::string(40, 'w') + "...'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ID3DXBuffer* buffer = nullptr;
    // Calls the library directly because Create reads the message only up to its first zero byte,
    // which would hide the very thing tested here.
    ASSERT_EQ(D3DXCreateEffect(Dev(), c.source.data(), static_cast<UINT>(c.source.size()), nullptr, nullptr, 0,
                               nullptr, &effect_, &buffer),
              E_FAIL);
    ASSERT_NE(buffer, nullptr);
    // The size comes from the buffer, so a stray zero inside the text stays in the string.
    const std::string all(static_cast<const char*>(buffer->GetBufferPointer()), buffer->GetBufferSize());
    buffer->Release();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), '\0') << "the text ends with one zero byte";
    // Only the terminator is cut off. A zero left in the middle then fails the range check below.
    const std::string message = all.substr(0, all.size() - 1);
    for (unsigned char ch : message)
      EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << "byte " << int(ch) << " in: " << message;
    EXPECT_NE(message.find(c.shown), std::string::npos) << message;
    EXPECT_LT(message.size(), 400u) << message;
  }
}

TEST_F(EffectTest, TheWaterEffectOfTheDemoCompiles) {
  // QV_SOURCE_DIR must name the root of the source tree. Without it the test fails; it is not
  // skipped.
  const char* root = std::getenv("QV_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::ifstream file(std::string(root) + "/assets/shaders/WaterFX.fx");
  ASSERT_TRUE(file) << "cannot read " << root << "/assets/shaders/WaterFX.fx";
  std::stringstream text;
  text << file.rdbuf();
  std::string errors;
  ASSERT_EQ(Create(text.str(), &errors), D3D_OK) << errors;
  EXPECT_TRUE(effect_->IsParameterUsed("tFLR", effect_->GetTechnique(0)));
}

}  // namespace
