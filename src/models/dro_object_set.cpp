/*
 * Lends the set's placement and alpha to each member for a draw: DrawAll writes them into the
 * member, lets UpdateWorld build the world matrix and Draw use it, then restores the alpha. The
 * turn is needed only by UpdateWorld and is subtracted right after it. The members are held as
 * plain pointers, and FreeAll deletes them.
 */
#include "models/dro_object_set.h"

#include <cmath>

TdroObjectSet::TdroObjectSet() = default;

TdroObjectSet::~TdroObjectSet() = default;

void TdroObjectSet::Add(TdroObject* object) { Items.push_back(object); }

void TdroObjectSet::ResizeAll(float sx, float sy, float sz) {
  for (float f : {sx, sy, sz}) {
    if (!std::isfinite(f) || f == 0.0f) return;
  }
  for (TdroObject* item : Items) {
    if (!item) continue;
    const D3DXVECTOR3 moved(item->LocalPosition.x / item->Scale.x * sx, item->LocalPosition.y / item->Scale.y * sy,
                            item->LocalPosition.z / item->Scale.z * sz);
    // The placement follows the geometry only when the geometry could be rescaled, so the
    // two never drift apart.
    if (item->Resize(sx, sy, sz)) item->LocalPosition = moved;
  }
}

void TdroObjectSet::DrawAll(bool keepStates) {
  for (TdroObject* item : Items) {
    if (!item) continue;
    const float ownAlpha = item->Material.Diffuse.a;
    // A set alpha of 0.5 draws a member of 0.8 at 0.4.
    if (Alpha < 1.0f) item->Material.Diffuse.a = ownAlpha == 1.0f ? Alpha : Alpha * ownAlpha;
    item->Position = item->LocalPosition;
    item->GroupTranslation = Position;
    item->OrbitRotation += Rotation;
    item->UpdateWorld();
    item->OrbitRotation -= Rotation;
    item->Draw(keepStates);
    item->Material.Diffuse.a = ownAlpha;
  }
}

void TdroObjectSet::FreeAll() {
  for (TdroObject* item : Items) delete item;
  Items.clear();
}
