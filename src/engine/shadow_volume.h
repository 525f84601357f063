// The engine's holder for stencil shadows. No shadow volume is ever built or drawn; the
// holder only tells the frame code whether the depth buffer has a stencil part, so that
// the opening clear of every frame clears the stencil buffer too.
#pragma once

#include "engine/zel_object.h"

class TzelD3D;

class TShadowVolume : public TzelObject {
 public:
  explicit TShadowVolume(TzelD3D* d3d);
  ~TShadowVolume() override;

  TzelD3D* Device = nullptr;  // not owned
  bool Enabled = false;       // set by the engine from the device wrapper's stencil flag
};

// The one instance: created by the engine right after the device wrapper, freed (and set
// back to null) before the device wrapper is freed.
extern TShadowVolume* ShadowVolume;
