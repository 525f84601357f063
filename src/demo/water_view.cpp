#include "demo/water_view.h"

#include "demo/shared_slots.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "models/dro_object_set.h"
#include "water/water_effect.h"

namespace scene {

namespace {
void WaterStep(uint32_t& waterTimer) {
  if (Engine->DemoTime - waterTimer > 900) {
    waterTimer += 900;
    WaterEffect->Water->Disturb(95, 95);
  }
  WaterEffect->Update(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
}
}  // namespace

void DrawWaterAndBar(uint32_t& waterTimer) {
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;
  if (WaterEffect) {
    WaterStep(waterTimer);
    WaterEffect->SetWorldTransform();
    WaterEffect->Render();
  }

  if (BoxSet) {
    // The bar's faint copy, drawn without depth so the water shows through it.
    BoxSet->Position.y = -1.2f;
    BoxSet->Alpha = 0.4f;
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    BoxSet->DrawAll(false);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // The bar.
    BoxSet->Alpha = 1.0f;
    BoxSet->Position.y = -1.0f;
    BoxSet->DrawAll(false);
  }
}

}  // namespace scene
