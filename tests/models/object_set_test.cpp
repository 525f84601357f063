// Object sets: the group alpha, the group turn and move, drawing order, resizing and freeing.
#include <cmath>

#include "model_fixture.h"
#include "models/dro_object_set.h"

namespace {

// A quarter turn. As a float it is not exact, so turned points land only close to whole numbers
// and are compared with a tolerance.
constexpr float kHalfPi = 3.1415927f / 2.0f;

// Returns a raw owning pointer: a set releases it only through FreeAll, otherwise the test must
// delete it. The grid is built from the dimensions, so these are set before BuildGrid.
TdroObject* MakePanel(TzelD3D* d3d, D3DXVECTOR3 localPosition) {
  auto* panel = new TdroObject(d3d);
  panel->Dimensions[0] = panel->Dimensions[1] = panel->Dimensions[2] = panel->Dimensions[3] = 1;
  panel->BuildGrid();
  panel->LocalPosition = localPosition;
  return panel;
}

// The set's alpha multiplies the member's own only while it is below 1: 0.2 on 0.5 draws at 0.1,
// but 1.5 on 0.5 stays at 0.5 rather than rising to 0.75.
struct AlphaCase {
  float setAlpha, ownAlpha, drawnAlpha;
};

const AlphaCase kAlphaCases[] = {
    {0.2f, 1.0f, 0.2f}, {0.2f, 0.5f, 0.1f}, {1.0f, 0.5f, 0.5f},
    {1.0f, 1.0f, 1.0f}, {1.5f, 0.5f, 0.5f}, {0.0f, 0.7f, 0.0f},
};

}  // namespace

TEST_F(ModelTest, SetAlphaScalesMembersOnlyBelowOne) {
  for (const AlphaCase& c : kAlphaCases) {
    SCOPED_TRACE(testing::Message() << "set " << c.setAlpha << " on " << c.ownAlpha);
    TdroObjectSet set;
    set.Add(MakePanel(D3D(), {0, 0, 0}));
    set.Items[0]->Material.Diffuse.a = c.ownAlpha;
    set.Alpha = c.setAlpha;
    // Drops the calls of building the panel and of earlier cases, so the first DrawPrimitive in
    // the log is the one made below.
    QvNull().ClearCalls();
    set.DrawAll(false);

    // The device still holds the material sent for the draw, so the scaled alpha can be read here
    // although the member's field has already been put back.
    D3DMATERIAL9 drawn{};
    Dev()->GetMaterial(&drawn);
    EXPECT_FLOAT_EQ(drawn.Diffuse.a, c.drawnAlpha);
    EXPECT_EQ(set.Items[0]->Material.Diffuse.a, c.ownAlpha) << "the member's own alpha is back";
    // Anything not exactly opaque takes the faded path.
    const bool blended = RenderStateAt(CallIndices("DrawPrimitive").at(0), D3DRS_ALPHABLENDENABLE, FALSE) == TRUE;
    // A member alpha of 0.5 blends even when the set's alpha is 1, while 1 on 1 draws opaque. The
    // test is on the product, not on the set's alpha alone.
    EXPECT_EQ(blended, drawn.Diffuse.a != 1.0f);
    set.FreeAll();
  }
}

TEST_F(ModelTest, SetTurnSwingsMembersAboutTheSetOrigin) {
  TdroObjectSet set;
  set.Add(MakePanel(D3D(), {0, 1, 0}));
  // The member yaws and the set pitches: turns about different axes do not commute, so a wrong
  // order would show in the results below.
  set.Items[0]->Rotation = D3DXVECTOR3(0, kHalfPi, 0);
  set.Rotation = D3DXVECTOR3(kHalfPi, 0, 0);
  set.Position = D3DXVECTOR3(0, 0, 5);
  set.DrawAll(false);

  TdroObject& member = *set.Items[0];
  D3DMATRIX sent{};
  Dev()->GetTransform(D3DTS_WORLD, &sent);
  const D3DXMATRIX world(sent);
  D3DXVECTOR3 origin(0, 0, 0), onX(1, 0, 0), out;
  D3DXVec3TransformCoord(&out, &origin, &world);
  EXPECT_NEAR(out.x, 0.0f, 1e-5);  // (0, 1, 0) pitched by 90 degrees is (0, 0, 1)
  EXPECT_NEAR(out.y, 0.0f, 1e-5);
  EXPECT_NEAR(out.z, 6.0f, 1e-5);
  // Own yaw first: +x turns to -z, which the set's pitch turns to +y.
  D3DXVec3TransformCoord(&out, &onX, &world);
  // The turned +x adds (0, 1, 0) to the panel's centre at (0, 0, 6), which gives (0, 1, 6).
  EXPECT_NEAR(out.x, 0.0f, 1e-5);
  EXPECT_NEAR(out.y, 1.0f, 1e-5);
  EXPECT_NEAR(out.z, 6.0f, 1e-5);

  // After a draw the orbit is back at its earlier value, so the set's turn cannot add up from
  // frame to frame. Position and GroupTranslation keep what the draw gave them.
  EXPECT_EQ(member.OrbitRotation, D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(member.Position, member.LocalPosition);
  EXPECT_EQ(member.GroupTranslation, set.Position);
  set.FreeAll();
}

TEST_F(ModelTest, SetKeepsAMembersOwnOrbit) {
  TdroObjectSet set;
  set.Add(MakePanel(D3D(), {1, 0, 0}));
  // The member's 90 degrees and the set's 90 degrees share the yaw axis, so they add up to 180 and
  // carry (1, 0, 0) to (-1, 0, 0).
  set.Items[0]->OrbitRotation = D3DXVECTOR3(0, kHalfPi, 0);
  set.Rotation = D3DXVECTOR3(0, kHalfPi, 0);
  set.DrawAll(true);
  D3DXVECTOR3 origin(0, 0, 0), out;
  D3DXVec3TransformCoord(&out, &origin, &set.Items[0]->World);
  EXPECT_NEAR(out.x, -1.0f, 1e-5);  // swung by 180 degrees of yaw in all
  EXPECT_NEAR(out.z, 0.0f, 1e-5);
  // The stored orbit is 90 degrees again, not 180; otherwise a second draw would swing the member
  // to 270.
  EXPECT_NEAR(set.Items[0]->OrbitRotation.y, kHalfPi, 1e-7);
  set.FreeAll();
}

TEST_F(ModelTest, SetDrawsMembersInTheOrderAdded) {
  TdroObjectSet set;
  set.DrawAll(false);
  EXPECT_EQ(QvNull().CountCalls("DrawPrimitive"), 0) << "an empty set draws nothing";
  for (int i = 0; i < 3; ++i) set.Add(MakePanel(D3D(), {static_cast<float>(i), 0, 0}));
  QvNull().ClearCalls();
  set.DrawAll(false);
  set.Position = D3DXVECTOR3(0, 10, 0);
  set.DrawAll(true);

  // Each panel has its own vertex buffer, so the buffer argument of SetStreamSource tells which
  // member is being drawn.
  std::vector<std::string> streams;
  for (const QvNullCall& call : QvNull().CallsNamed("SetStreamSource")) streams.push_back(call.args.at(1));
  // Three members in two passes. This must hold before the loop below reads up to index 5.
  ASSERT_EQ(streams.size(), 6u);
  EXPECT_NE(streams[0], streams[1]);
  EXPECT_NE(streams[1], streams[2]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(streams[i], streams[i + 3]);
  EXPECT_EQ(QvNull().CountCalls("DrawPrimitive"), 6);
  // _42 is the y translation; the member itself sits at y 0, so the whole 10 comes from moving the
  // set between the passes.
  EXPECT_EQ(set.Items[2]->World._42, 10.0f);
  set.FreeAll();
}

TEST_F(ModelTest, ResizeAllScalesPlacementAndGeometryTogether) {
  TdroObjectSet set;
  set.Add(MakePanel(D3D(), {2.5f, 0, 0}));
  set.Add(MakePanel(D3D(), {0, -4.5f, 0.28125f}));
  // The vertices at scale 1 are the reference for both the shrunk and the restored geometry.
  const std::vector<TzelVertex> built = ReadVertices(*set.Items[0]);

  set.ResizeAll(0.3f, 0.3f, 0.3f);
  EXPECT_FLOAT_EQ(set.Items[0]->LocalPosition.x, 0.75f);
  EXPECT_EQ(set.Items[0]->LocalPosition.y, 0.0f);
  EXPECT_FLOAT_EQ(set.Items[1]->LocalPosition.y, -1.35f);
  EXPECT_FLOAT_EQ(set.Items[1]->LocalPosition.z, 0.084375f);
  std::vector<TzelVertex> v = ReadVertices(*set.Items[0]);
  for (size_t i = 0; i < v.size(); ++i) EXPECT_FLOAT_EQ(v[i].X, built[i].X * 0.3f);

  set.ResizeAll(0.0f, 1.0f, 1.0f);  // ignored
  EXPECT_FLOAT_EQ(set.Items[0]->LocalPosition.x, 0.75f);
  // One zero factor rejects the whole call: y and z also stay at 0.3 although their factors of 1
  // are valid.
  EXPECT_EQ(set.Items[0]->Scale, D3DXVECTOR3(0.3f, 0.3f, 0.3f));

  // Factors count from the built size, not from the current one: 1 brings x back from 0.75 to 2.5,
  // where a relative factor would leave it at 0.75.
  set.ResizeAll(1, 1, 1);
  EXPECT_FLOAT_EQ(set.Items[0]->LocalPosition.x, 2.5f);
  EXPECT_FLOAT_EQ(set.Items[1]->LocalPosition.y, -4.5f);
  v = ReadVertices(*set.Items[0]);
  for (size_t i = 0; i < v.size(); ++i) EXPECT_FLOAT_EQ(v[i].X, built[i].X);
  set.FreeAll();
}

TEST_F(ModelTest, FreeAllFreesMembersAndEmptiesTheList) {
  {
    TdroObjectSet set;
    set.Add(MakePanel(D3D(), {0, 0, 0}));
    set.Add(MakePanel(D3D(), {1, 0, 0}));
    EXPECT_EQ(QvNull().Live(QvNullKind::VertexBuffer), 2);
    set.FreeAll();
    EXPECT_TRUE(set.Items.empty());
    EXPECT_EQ(QvNull().Live(QvNullKind::VertexBuffer), 0);
    set.DrawAll(false);  // nothing left to draw, nothing freed twice
    set.FreeAll();
  }
  // Freeing the set alone leaves its members to their owner.
  TdroObject* kept = MakePanel(D3D(), {0, 0, 0});
  { TdroObjectSet set; set.Add(kept); }
  // The set has gone out of scope and the panel's buffer is still live, so destroying a set
  // without FreeAll releases no member.
  EXPECT_EQ(QvNull().Live(QvNullKind::VertexBuffer), 1);
  delete kept;
}
