// The one kind of 3D model of the demo: a flat grid of quads or an axis-aligned box,
// generated in code and centred on the object's origin, drawn with its own render states
// (or the caller's), faded by its material alpha, with an optional reflection pass.
#pragma once

#include "models/vertex.h"
#include "models/zel_v3d.h"

class TdroObject : public TzelV3D {
 public:
  explicit TdroObject(TzelD3D* d3d);
  ~TdroObject() override;

  // A grid of Dimensions[2] x Dimensions[3] cells (rounded to the nearest integer, ties
  // to even) of Dimensions[0] x Dimensions[1] units in the plane z = 0, facing -z.
  // Double-sided. Fewer than one cell either way, or a grid too large for one buffer,
  // leaves the object without a buffer.
  void BuildGrid();
  // A box of Dimensions[0] x Dimensions[1] x Dimensions[2] units, culled counter-clockwise.
  void BuildBox();
  // Rescales the vertex positions from the factors in Scale to these; Resize(1, 1, 1)
  // gives back the geometry as built. A zero or non-finite factor is ignored. Returns
  // whether the geometry was rescaled.
  bool Resize(float sx, float sy, float sz);
  // Draws with the device's current world transform (run UpdateWorld first). Without
  // KeepStates the object sets its own states and puts back those it remembered; with
  // KeepStates it sends only material, texture and geometry.
  void Draw(bool keepStates);

  D3DXVECTOR3 Scale{1.0f, 1.0f, 1.0f};
  bool Reflective = false;
  float Dimensions[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // grid: cell w, cell h, columns, rows; box: x, y, z
  bool StretchTexture = false;  // grid: one texture across the whole grid instead of per cell
  D3DXVECTOR3 LocalPosition;    // place inside an object set

 private:
  void ReleaseBuffer();
  // Locks the buffer for writing count vertices; null when it cannot.
  TzelVertex* LockVertices(UINT count);
  bool FillGrid(int32_t columns, int32_t rows);
};
