// Drawing on the recording device: which states a draw sets, which it puts back, and
// what the device holds when the geometry goes out.
#include <set>

#include "model_fixture.h"
#include "models/dro_object.h"

namespace {

// The states a caller had before the draw; none of them is a value the draw would set.
struct CallerStates {
  // The fields stand in the order SetCallerStates sends them: two render states, then two alpha
  // states of texture stage 0.
  DWORD alphaBlend, diffuseSource, alphaArg1, alphaOp;
};

// The two rows differ in every field, so a draw that put back fixed defaults instead of the values
// it had read would fail on at least one of them.
const CallerStates kCallerStates[] = {
    {FALSE, D3DMCS_COLOR2, D3DTA_TEXTURE, D3DTOP_MODULATE},
    {TRUE, D3DMCS_COLOR1, D3DTA_CURRENT, D3DTOP_SELECTARG2},
};

// Gives each test a built one-cell grid with its own texture and a separate reflection texture, so
// the log shows which of the two a pass used.
class DrawTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // Taken before the two textures are made; TearDown expects to come back to this count.
    texturesBefore_ = QvNull().Live(QvNullKind::Texture);
    texture_ = MakeTexture();
    reflection_ = MakeTexture();
    object_ = std::make_unique<TdroObject>(D3D());
    // Cells of 1 x 1, one column, one row: two triangles, so one DrawPrimitive of two primitives
    // per pass.
    object_->Dimensions[0] = object_->Dimensions[1] = object_->Dimensions[2] = object_->Dimensions[3] = 1;
    object_->BuildGrid();
    // Must follow BuildGrid, which leaves CullMode at D3DCULL_NONE. It also differs from the cull
    // mode SetCallerStates sends, so the draw's own setting can be seen.
    object_->CullMode = D3DCULL_CCW;
    object_->Textured = true;
    object_->Texture = texture_;
    object_->ReflectionTexture = reflection_;
  }
  void TearDown() override {
    // The object lets go of its shares first, then the test's references and the stage binding go;
    // only then does the live count tell whether the object leaked one. The device must outlive
    // all of this, so the base TearDown runs last.
    object_.reset();
    texture_->Release();
    reflection_->Release();
    Dev()->SetTexture(0, nullptr);  // the device holds what is bound to a stage
    EXPECT_EQ(QvNull().Live(QvNullKind::Texture), texturesBefore_) << "the object gave back its texture references";
    ModelTest::TearDown();
  }

  void SetCallerStates(const CallerStates& s) {
    Dev()->SetRenderState(D3DRS_ALPHABLENDENABLE, s.alphaBlend);
    Dev()->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, s.diffuseSource);
    Dev()->SetTextureStageState(0, D3DTSS_ALPHAARG1, s.alphaArg1);
    Dev()->SetTextureStageState(0, D3DTSS_ALPHAOP, s.alphaOp);
    // These four are not put back by a draw. They start at values a fading or opaque draw
    // replaces, so whatever a test finds later shows whether the draw touched them.
    Dev()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    Dev()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    Dev()->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    Dev()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The device keeps the states but the log starts empty, so counts and indices taken afterwards
    // cover the draw alone.
    QvNull().ClearCalls();
  }

  // The "#id" the log gives this texture.
  std::string IdOf(IDirect3DTexture9* texture) {
    // Binds the texture just to have the log write its id, then rebinds what was there. This adds
    // two SetTexture calls to the log, so positions and counts a test relies on have to be taken
    // before or point at earlier calls.
    IDirect3DBaseTexture9* held = nullptr;
    Dev()->GetTexture(0, &held);
    Dev()->SetTexture(0, texture);
    // Argument 0 is the stage, argument 1 the texture. It has to be read before the next
    // SetTexture becomes the last call.
    std::string id = QvNull().LastCall("SetTexture")->args.at(1);
    Dev()->SetTexture(0, held);
    // GetTexture added a reference for the caller; keeping it would upset the texture count in
    // TearDown.
    if (held) held->Release();
    return id;
  }
  // The texture on stage 0 when call number `before` was made.
  static std::string TextureAt(size_t before) {
    // Remains "?" when no stage 0 binding was logged, which differs from the "null" of a texture
    // that was unbound. `before` must not exceed the length of the log.
    std::string id = "?";
    const auto& calls = QvNull().Calls();
    for (size_t i = 0; i < before; ++i)
      if (calls[i].name == "SetTexture" && Arg(calls[i], 0) == 0) id = calls[i].args.at(1);
    return id;
  }

  int texturesBefore_ = 0;
  IDirect3DTexture9* texture_ = nullptr;
  IDirect3DTexture9* reflection_ = nullptr;
  std::unique_ptr<TdroObject> object_;
};

}  // namespace

TEST_F(DrawTest, FadedDrawPutsBackWhatItRemembered) {
  for (const CallerStates& before : kCallerStates) {
    SetCallerStates(before);
    // An alpha below 1 is what turns the fade on; the object is not reflective, so a single pass
    // is expected.
    object_->Material.Diffuse.a = 0.5f;
    object_->Draw(false);

    const std::vector<size_t> draws = CallIndices("DrawPrimitive");
    ASSERT_EQ(draws.size(), 1u);
    // While drawing, the material's alpha drives the blend.
    EXPECT_EQ(RenderStateAt(draws[0], D3DRS_ALPHABLENDENABLE, before.alphaBlend), TRUE);
    // The fallback 99 equals none of the expected values, so these checks pass only if the draw
    // itself logged the state.
    EXPECT_EQ(RenderStateAt(draws[0], D3DRS_DIFFUSEMATERIALSOURCE, 99), D3DMCS_MATERIAL);
    EXPECT_EQ(StageStateAt(draws[0], D3DTSS_ALPHAARG1, 99), D3DTA_DIFFUSE);
    EXPECT_EQ(StageStateAt(draws[0], D3DTSS_ALPHAOP, 99), D3DTOP_SELECTARG1);
    EXPECT_EQ(RenderStateAt(draws[0], D3DRS_SRCBLEND, 99), D3DBLEND_SRCALPHA);
    EXPECT_EQ(RenderStateAt(draws[0], D3DRS_DESTBLEND, 99), D3DBLEND_INVSRCALPHA);

    // Afterwards: the remembered four are back, the rest stays as the draw left it.
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), before.alphaBlend);
    // RenderState and StageState ask the device for its present value, while the checks above
    // replay the log up to the draw.
    EXPECT_EQ(RenderState(D3DRS_DIFFUSEMATERIALSOURCE), before.diffuseSource);
    EXPECT_EQ(StageState(D3DTSS_ALPHAARG1), before.alphaArg1);
    EXPECT_EQ(StageState(D3DTSS_ALPHAOP), before.alphaOp);
    EXPECT_EQ(RenderState(D3DRS_SRCBLEND), D3DBLEND_SRCALPHA);
    EXPECT_EQ(RenderState(D3DRS_DESTBLEND), D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(RenderState(D3DRS_SHADEMODE), D3DSHADE_GOURAUD);
    EXPECT_EQ(RenderState(D3DRS_FILLMODE), D3DFILL_SOLID);
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), D3DCULL_CCW);
    EXPECT_FALSE(object_->Fading);
  }
}

TEST_F(DrawTest, OpaqueDrawSetsOnlyItsRasterStates) {
  SetCallerStates(kCallerStates[0]);
  object_->Draw(false);
  // Shade mode and cull mode are among the three; a blend switch or blend factor would raise the
  // count.
  EXPECT_EQ(QvNull().CountCalls("SetRenderState"), 3);
  EXPECT_EQ(QvNull().CountCalls("SetTextureStageState"), 0);
  EXPECT_EQ(RenderState(D3DRS_SHADEMODE), D3DSHADE_GOURAUD);
  EXPECT_EQ(RenderState(D3DRS_CULLMODE), D3DCULL_CCW);
  // Still the factor SetCallerStates sent, so an opaque draw leaves the blend factors alone.
  EXPECT_EQ(RenderState(D3DRS_SRCBLEND), D3DBLEND_ONE);
  EXPECT_EQ(TextureAt(CallIndices("DrawPrimitive").at(0)), IdOf(texture_));
}

TEST_F(DrawTest, KeepStatesDrawSendsOnlyMaterialTextureAndGeometry) {
  const float alphas[] = {1.0f, 0.5f};  // a faded object fades only under its own states
  for (float alpha : alphas) {
    for (bool textured : {true, false}) {
      SetCallerStates(kCallerStates[0]);
      object_->Material.Diffuse.a = alpha;
      object_->Textured = textured;
      object_->Draw(true);
      const std::vector<std::string> names = QvNull().CallNames();
      // Comparing sets ignores order and repeats, so the number of draws is checked separately
      // below.
      EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
                (std::set<std::string>{"SetMaterial", "SetTexture", "SetStreamSource", "SetFVF", "DrawPrimitive"}))
          << "alpha " << alpha;
      EXPECT_EQ(QvNull().CountCalls("DrawPrimitive"), 1);
      // names.size() is the log's length before IdOf adds its own calls, so the last binding found
      // is the draw's. Untextured, the draw binds null rather than leaving an earlier texture on
      // the stage.
      EXPECT_EQ(TextureAt(names.size()), textured ? IdOf(texture_) : "null");
      EXPECT_FALSE(object_->Fading);
    }
  }
}

TEST_F(DrawTest, TexturedReflectiveDrawAddsAReflectionPass) {
  SetCallerStates(kCallerStates[0]);
  object_->Reflective = true;
  object_->TexGenMode = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
  object_->Draw(false);

  const std::vector<size_t> draws = CallIndices("DrawPrimitive");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(TextureAt(draws[0]), IdOf(texture_));
  // The draw may log nothing for the opaque base pass; the fallback FALSE is what the caller row
  // set.
  EXPECT_EQ(RenderStateAt(draws[0], D3DRS_ALPHABLENDENABLE, FALSE), FALSE);
  EXPECT_EQ(TextureAt(draws[1]), IdOf(reflection_));
  EXPECT_EQ(RenderStateAt(draws[1], D3DRS_ALPHABLENDENABLE, FALSE), TRUE);
  // The second pass blends over the first by the reflection's own colour: bright texels cover the
  // base, black ones leave it as it is.
  EXPECT_EQ(RenderStateAt(draws[1], D3DRS_SRCBLEND, 99), D3DBLEND_SRCCOLOR);
  EXPECT_EQ(RenderStateAt(draws[1], D3DRS_DESTBLEND, 99), D3DBLEND_INVSRCCOLOR);
  EXPECT_EQ(StageStateAt(draws[1], D3DTSS_TEXCOORDINDEX, 99), D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);

  // Only the blend switch returns to the caller's value; the factors and normalizing stay as the
  // reflection pass left them.
  EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), FALSE);
  EXPECT_EQ(RenderState(D3DRS_SRCBLEND), D3DBLEND_SRCCOLOR);
  EXPECT_EQ(RenderState(D3DRS_DESTBLEND), D3DBLEND_INVSRCCOLOR);
  EXPECT_EQ(RenderState(D3DRS_NORMALIZENORMALS), TRUE);
}

TEST_F(DrawTest, FadedReflectionKeepsTheAlphaBlendFactors) {
  // The reflection pass of a faded object blends by the material's alpha too; only the
  // blend switch is thrown around the pass, and the faded draw puts it back at the end.
  for (const CallerStates& before : kCallerStates) {
    SetCallerStates(before);
    object_->Reflective = true;
    object_->Material.Diffuse.a = 0.5f;
    object_->Draw(false);

    const std::vector<size_t> draws = CallIndices("DrawPrimitive");
    ASSERT_EQ(draws.size(), 2u);
    // Both passes must use the alpha factors; the opaque object in the test above gets the colour
    // factors for its second pass.
    for (size_t at : draws) {
      EXPECT_EQ(RenderStateAt(at, D3DRS_ALPHABLENDENABLE, 99), TRUE);
      EXPECT_EQ(RenderStateAt(at, D3DRS_SRCBLEND, 99), D3DBLEND_SRCALPHA);
      EXPECT_EQ(RenderStateAt(at, D3DRS_DESTBLEND, 99), D3DBLEND_INVSRCALPHA);
    }
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), before.alphaBlend);
    EXPECT_EQ(RenderState(D3DRS_SRCBLEND), D3DBLEND_SRCALPHA);
    EXPECT_EQ(RenderState(D3DRS_DIFFUSEMATERIALSOURCE), before.diffuseSource);
  }
}

TEST_F(DrawTest, UntexturedReflectiveDrawIsOneReflectionPass) {
  SetCallerStates(kCallerStates[0]);
  object_->Reflective = true;
  object_->Textured = false;
  object_->Draw(false);
  const std::vector<size_t> draws = CallIndices("DrawPrimitive");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(TextureAt(draws[0]), IdOf(reflection_));
  // Two components of the transformed coordinate, u and v, go to the sampler.
  EXPECT_EQ(StageStateAt(draws[0], D3DTSS_TEXTURETRANSFORMFLAGS, 99), D3DTTFF_COUNT2);
  EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), FALSE);
  EXPECT_EQ(RenderState(D3DRS_SRCBLEND), D3DBLEND_ONE) << "no blend factors without a base pass";
}

TEST_F(DrawTest, ReflectionWithoutTexturesStillGeneratesCoordinates) {
  object_->Texture = nullptr;
  object_->ReflectionTexture = nullptr;
  object_->TexGenMode = D3DTSS_TCI_SPHEREMAP;
  QvNull().ClearCalls();
  // Called directly, without Draw around it, so only the reflection pass itself is in the log.
  object_->DrawReflection();

  const std::vector<size_t> draws = CallIndices("DrawPrimitive");
  ASSERT_EQ(draws.size(), 1u);
  // Primitive type 4 is D3DPT_TRIANGLELIST, from vertex 0, two triangles for the single cell.
  EXPECT_EQ(QvNull().Calls()[draws[0]].args, (std::vector<std::string>{"4", "0", "2"}));
  EXPECT_EQ(TextureAt(draws[0]), "null");
  EXPECT_EQ(StageStateAt(draws[0], D3DTSS_TEXCOORDINDEX, 99), D3DTSS_TCI_SPHEREMAP);
  EXPECT_EQ(StageStateAt(draws[0], D3DTSS_TEXTURETRANSFORMFLAGS, 99), D3DTTFF_COUNT2);
  D3DMATRIX m{};
  Dev()->GetTransform(D3DTS_TEXTURE0, &m);
  // A generated (x, y, z) becomes u = 0.5 x + 0.5, v = -0.5 y - 0.5.
  const D3DXVECTOR3 n(0.6f, -0.8f, 0.0f);
  // Row vector times matrix, with row 4 as the offset: u = 0.5 * 0.6 + 0.5 = 0.8 and v = -0.5 *
  // -0.8 - 0.5 = -0.1.
  EXPECT_FLOAT_EQ(n.x * m._11 + n.y * m._21 + n.z * m._31 + m._41, 0.8f);
  EXPECT_FLOAT_EQ(n.x * m._12 + n.y * m._22 + n.z * m._32 + m._42, -0.1f);
  EXPECT_EQ(m._44, 1.0f);

  // Generation and transform are switched off again, so that later draws use the coordinates in
  // their vertices.
  EXPECT_EQ(StageState(D3DTSS_TEXCOORDINDEX), 0u);
  EXPECT_EQ(StageState(D3DTSS_TEXTURETRANSFORMFLAGS), D3DTTFF_DISABLE);
  EXPECT_EQ(RenderState(D3DRS_NORMALIZENORMALS), TRUE);
}

TEST_F(DrawTest, ReflectionFallsBackToTheObjectsTexture) {
  object_->ReflectionTexture = nullptr;
  QvNull().ClearCalls();
  object_->DrawReflection();
  EXPECT_EQ(TextureAt(CallIndices("DrawPrimitive").at(0)), IdOf(texture_));
}

TEST_F(ModelTest, TextureReferencesAreSharedAndGivenBack) {
  const int texturesBefore = QvNull().Live(QvNullKind::Texture);
  IDirect3DTexture9* first = MakeTexture();
  IDirect3DTexture9* second = MakeTexture();
  {
    TdroObject object(D3D());
    object.Texture = first;
    object.Texture = second;  // the first share goes back at once
    object.ReflectionTexture = second;
    // Release returns the references left: 0 while the object still lives proves that it dropped
    // its share when the second texture was assigned.
    EXPECT_EQ(first->Release(), 0u);
    object.Texture = object.Texture;  // assigning the held texture again keeps it
  }
  // The object is gone with both its shares of this texture, so the test's reference is the last;
  // a miscounted self-assignment would show here.
  EXPECT_EQ(second->Release(), 0u);
  EXPECT_EQ(QvNull().Live(QvNullKind::Texture), texturesBefore);
}
