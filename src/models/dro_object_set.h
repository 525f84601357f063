// Several TdroObjects moved, turned, faded and scaled as one model: each member keeps its
// place in LocalPosition and its own turn in Rotation; the set adds its own Position,
// Rotation and Alpha while it draws them.
#pragma once

#include <vector>

#include "engine/zel_object.h"
#include "models/dro_object.h"
#include "platform/d3dx9/d3dx9.h"

class TdroObjectSet : public TzelObject {
 public:
  TdroObjectSet();
  ~TdroObjectSet() override;  // the members are not freed here; see FreeAll

  void Add(TdroObject* object);
  // Scales placement and geometry of every member together about the set's origin,
  // relative to the set as built. A zero or non-finite factor is ignored.
  void ResizeAll(float sx, float sy, float sz);
  // Draws the members in the order they were added, each under the set's transform and
  // alpha; KeepStates is handed to every member's Draw.
  void DrawAll(bool keepStates);
  // Frees every member and empties the list.
  void FreeAll();

  std::vector<TdroObject*> Items;
  D3DXVECTOR3 Position;
  D3DXVECTOR3 Rotation;  // x pitch, y yaw, z roll (radians), about the set's origin
  float Alpha = 1.0f;    // 1.0 and above leave the members' own alpha alone
};
