/*
 * Builds the bar from a table of six panels: each row becomes a textured object set half a
 * dimension away from the origin and turned to its side, and the finished set is then turned as a
 * whole. The texture pointers are read from Demo during the call, so textures loaded later do not
 * reach a bar already built.
 */
#include "demo/wrapped_bar.h"

#include "demo/demo_state.h"
#include "demo/scene_common.h"
#include "engine/zel_engine.h"
#include "models/dro_object.h"
#include "models/dro_object_set.h"

namespace scene {

namespace {
struct TPanel {
  float Width, Height;
  IDirect3DTexture9* Texture;
  D3DXVECTOR3 LocalPosition;
  float PitchDegrees, YawDegrees;
};
}  // namespace

TdroObjectSet* BuildWrappedBar(float width, float length, float thickness) {
  // Half sizes, because the panels lie around the origin: a thickness of 0.5 puts the front at z =
  // -0.25 and the back at z = 0.25.
  const float w = width / 2, l = length / 2, th = thickness / 2;
  const TPanel panels[] = {
      {width, length, Demo.WrapperFrontTexture, {0.0f, 0.0f, -th}, 0.0f, 0.0f},
      {width, length, Demo.WrapperBackTexture, {0.0f, 0.0f, th}, 0.0f, 180.0f},
      {thickness, length, Demo.WrapperSideTexture, {-w, 0.0f, 0.0f}, 0.0f, 90.0f},
      {thickness, length, Demo.WrapperSideTexture, {w, 0.0f, 0.0f}, 0.0f, 270.0f},
      {width, thickness, Demo.WrapperTopTexture, {0.0f, l, 0.0f}, 90.0f, 0.0f},
      {width, thickness, Demo.WrapperTopTexture, {0.0f, -l, 0.0f}, 270.0f, 0.0f},
  };
  auto* set = new TdroObjectSet();
  for (const TPanel& panel : panels) {
    auto* object = new TdroObject(Engine->D3D);
    object->Dimensions[0] = panel.Width;
    object->Dimensions[1] = panel.Height;
    object->Dimensions[2] = 1.0f;
    object->Dimensions[3] = 1.0f;
    object->StretchTexture = true;
    object->BuildGrid();
    // Culling leaves each panel visible from one side only, so the yaw and pitch in the table
    // matter: the back needs its 180 degrees to face away from the front.
    object->CullMode = D3DCULL_CCW;
    object->Textured = true;
    object->Texture = panel.Texture;
    object->LocalPosition = panel.LocalPosition;
    object->Rotation = D3DXVECTOR3(Radians(panel.PitchDegrees), Radians(panel.YawDegrees), 0.0f);
    set->Add(object);
  }
  set->Rotation = D3DXVECTOR3(Radians(90.0f), Radians(90.0f), 0.0f);
  set->Position.y = -1.0f;
  return set;
}

}  // namespace scene
