/*
 * Draws the water and the bar for the scenes that share this view: the water is stepped and
 * rendered first, then the bar set twice, faint and then solid. The water or the bar is skipped
 * while its slot in Demo is null.
 */
#include "demo/water_view.h"

#include "demo/demo_state.h"
#include "demo/scene_common.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "models/dro_object_set.h"
#include "water/water_effect.h"

namespace scene {

namespace {
void WaterStep(uint32_t& waterTimer) {
  if (Engine->DemoTime - waterTimer > 900) {
    // Advances by 900 rather than to the current time, so the drops keep an even beat. One call
    // makes at most one drop: a timer 2000 ms behind gives drops on two successive calls.
    waterTimer += 900;
    Demo.WaterEffect->Water->Disturb(95, 95);
  }
  Demo.WaterEffect->Update(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
}
}  // namespace

void Part1Lights() { SetUpLight(1.0f, SlantedLightDirection()); }

void Part1Fog() { SetUpFog(50.0f, 75.0f); }

void DrawWaterAndBar(uint32_t& waterTimer) {
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;
  if (Demo.WaterEffect) {
    WaterStep(waterTimer);
    Demo.WaterEffect->SetWorldTransform();
    Demo.WaterEffect->Render();
  }

  if (Demo.BoxSet) {
    // The bar's faint copy, drawn without depth so the water shows through it.
    Demo.BoxSet->Position.y = -1.2f;
    Demo.BoxSet->Alpha = 0.4f;
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    Demo.BoxSet->DrawAll(false);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // The bar.
    Demo.BoxSet->Alpha = 1.0f;
    // Ends at the height BuildWrappedBar gives the set, so the shared object is not left at the
    // faint copy's place.
    Demo.BoxSet->Position.y = -1.0f;
    Demo.BoxSet->DrawAll(false);
  }
}

}  // namespace scene
