// The fixed-function key: state that cannot change the picture must not split programs, and
// state that does must.
#include <gtest/gtest.h>

#include "platform/d3d9/device_defaults.h"
#include "platform/d3d9/gl/ff_glsl.h"
#include "platform/d3d9/gl/ff_key.h"

namespace {

// Starts from Direct3D's default states, no bound texture and a format with a normal and one
// coordinate set, so a difference between two keys comes only from the entries a test writes.
// Key() rebuilds from the current arrays at each call, and a test may edit and ask again.
struct State {
  DWORD rs[D3DRS_COUNT];
  DWORD tss[QvMaxTextureStages][D3DTSS_COUNT];
  QvTexKind bound[QvMaxTextureStages] = {};
  DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
  D3DPRIMITIVETYPE primitive = D3DPT_TRIANGLELIST;
  uint32_t ps = 0;
  State() {
    for (DWORD i = 0; i < D3DRS_COUNT; ++i) rs[i] = QvDefaultRenderState(i, true);
    for (DWORD s = 0; s < QvMaxTextureStages; ++s)
      for (DWORD t = 0; t < D3DTSS_COUNT; ++t) tss[s][t] = QvDefaultTextureStageState(s, t);
  }
  QvFFKey Key() const { return QvBuildFFKey({rs, tss, bound, fvf, primitive, 0, ps, 1}); }
  void Modulate(DWORD stage) {
    tss[stage][D3DTSS_COLOROP] = D3DTOP_MODULATE;
    tss[stage][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    tss[stage][D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
  }
};

TEST(FixedFunctionKey, StageReadingAnUnboundTextureEndsTheCascade) {
  State withStage1, plain;
  withStage1.bound[0] = plain.bound[0] = QvTexKind::Flat;
  withStage1.Modulate(0);
  plain.Modulate(0);
  // Stage 1 now has an operation that reads a texture, yet none is bound there, so its settings
  // must leave no trace in the key. Binding one below brings the same settings to life and the
  // count goes from 1 to 2.
  withStage1.Modulate(1);  // no texture on stage 1
  EXPECT_EQ(withStage1.Key(), plain.Key());
  EXPECT_EQ(QvActiveStages(withStage1.Key()), 1);
  withStage1.bound[1] = QvTexKind::Flat;
  EXPECT_EQ(QvActiveStages(withStage1.Key()), 2);
}

TEST(FixedFunctionKey, NoTextureOnStageZeroLeavesTheDiffuse) {
  State s;
  s.Modulate(0);
  EXPECT_EQ(QvActiveStages(s.Key()), 0);
  const std::string pixel = QvFFPixelSource(s.Key());
  EXPECT_NE(pixel.find("vec4 current = diffuse;"), std::string::npos);
  EXPECT_EQ(pixel.find("texture("), std::string::npos);
}

TEST(FixedFunctionKey, StateThatCannotShowIsNormalisedAway) {
  State a, b;
  // Material sources and normalisation do not matter with lighting off.
  a.rs[D3DRS_LIGHTING] = b.rs[D3DRS_LIGHTING] = FALSE;
  // The changes to b pile up: the range fog check further down still carries the material source
  // and normalisation set here.
  b.rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_MATERIAL;
  b.rs[D3DRS_NORMALIZENORMALS] = TRUE;
  EXPECT_EQ(a.Key(), b.Key());
  // Fog distances are data; range fog only counts while fog is on.
  b.rs[D3DRS_RANGEFOGENABLE] = TRUE;
  EXPECT_EQ(a.Key(), b.Key());
  // Pre-transformed vertices take no lighting and no vertex fog.
  State rhw;
  rhw.fvf = D3DFVF_XYZRHW | D3DFVF_TEX1;
  rhw.rs[D3DRS_FOGENABLE] = TRUE;
  rhw.rs[D3DRS_FOGVERTEXMODE] = D3DFOG_LINEAR;
  EXPECT_EQ(rhw.Key().lighting, 0);
  EXPECT_EQ(rhw.Key().fogMode, 0);
}

TEST(FixedFunctionKey, StateThatShowsSplitsPrograms) {
  State a, b;
  b.rs[D3DRS_FOGENABLE] = TRUE;
  b.rs[D3DRS_FOGVERTEXMODE] = D3DFOG_LINEAR;
  EXPECT_FALSE(a.Key() == b.Key());
  State c;
  c.rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_MATERIAL;
  // Without a colour in the vertex format both sources would fall back to the material, and c and
  // d would share one key.
  c.fvf |= D3DFVF_DIFFUSE;
  State d = c;
  d.rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  EXPECT_FALSE(c.Key() == d.Key());
  // Differing keys may in general share a hash; this pins down that the field takes part in the
  // hash for this pair.
  EXPECT_NE(QvFFKeyHash{}(c.Key()), QvFFKeyHash{}(d.Key()));
  State points;
  points.primitive = D3DPT_POINTLIST;
  points.rs[D3DRS_POINTSPRITEENABLE] = TRUE;
  EXPECT_EQ(points.Key().pointSprite, 1);
  points.primitive = D3DPT_TRIANGLELIST;  // sprites only apply to points
  EXPECT_EQ(points.Key().pointSprite, 0);
}

TEST(FixedFunctionKey, VertexColourIsTheDiffuseSourceOnlyWhenPresent) {
  State s;  // default DIFFUSEMATERIALSOURCE = COLOR1, but the format has no colour
  EXPECT_EQ(s.Key().diffuseSrc, QvSourceMaterial);
  s.fvf |= D3DFVF_DIFFUSE;
  EXPECT_EQ(s.Key().diffuseSrc, QvSourceDiffuse);
  // With vertex colours turned off, the colour in the format no longer counts and the source falls
  // back to the material.
  s.rs[D3DRS_COLORVERTEX] = FALSE;
  EXPECT_EQ(s.Key().diffuseSrc, QvSourceMaterial);
}

TEST(FixedFunctionKey, APixelShaderKeepsTheVertexCoordinatesButNotTheStages) {
  State s;
  s.bound[0] = QvTexKind::Flat;
  s.Modulate(0);
  s.tss[0][D3DTSS_TEXCOORDINDEX] = D3DTSS_TCI_CAMERASPACENORMAL;
  // A nonzero ps stands for a bound pixel shader: it replaces the stage operations, so colorOp
  // must be 0 although Modulate set one.
  s.ps = 7;
  const QvFFKey k = s.Key();
  EXPECT_EQ(k.stages[0].colorOp, 0);
  // The generation mode sits in the high word of the state, above the coordinate index, and the
  // key holds it shifted down: 0x10000 becomes 1.
  EXPECT_EQ(k.stages[0].texGen, D3DTSS_TCI_CAMERASPACENORMAL >> 16);
}

}  // namespace
