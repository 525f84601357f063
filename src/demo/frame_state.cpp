#include "demo/frame_state.h"

#include "demo/demo_options.h"
#include "demo/post_effects.h"
#include "demo/shared_slots.h"
#include "engine/shadow_volume.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_render_target.h"
#include "engine/zel_sprite.h"

int32_t CurrentPart = 1;
uint32_t SceneStep = 0;
uint32_t SceneStartTime = 0;
uint32_t StepStartTime = 0;
uint32_t FrameCounter = 0;

uint8_t PostEffectMode = 0;
float BlurLevel = 4.0f;
TzelRenderTarget* PostTarget = nullptr;

namespace {
// The screen effect only runs with a capture target that has a texture; without one the
// frame behaves as if no effect were selected.
bool ScreenEffectActive() {
  return PostProcess && PostEffectMode != 0 && PostTarget != nullptr && PostTarget->Texture != nullptr;
}

void DrawOverlay(TzelSprite* sprite) {
  if (sprite) sprite->DrawTransformed(false);
}
}  // namespace

void BeginFrame() {
  TzelD3D* d3d = Engine->D3D;
  const bool stencil = ShadowVolume != nullptr && ShadowVolume->Enabled;
  d3d->D3DDevice->Clear(0, nullptr, stencil ? (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL) : D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  d3d->UpdateView();
  if (ScreenEffectActive() && FrameCounter >= 3) PostTarget->BeginCapture();
}

void EndFrame() {
  TzelD3D* d3d = Engine->D3D;
  const bool effect = ScreenEffectActive();
  if (effect) {
    PostTarget->EndCapture();
    ApplyScreenEffect();
    PostTarget->DrawQuad();
    d3d->D3DDevice->SetPixelShader(nullptr);
  }
  if (!effect || FrameCounter <= 3) {
    if (BarSprite) {
      BarSprite->SetY(0);
      BarSprite->Draw();
      BarSprite->SetY(static_cast<float>(d3d->Height - BarSprite->ImageHeight + 1));
      BarSprite->Draw();
    }
  }
  DrawOverlay(BarcodeSprite);
  DrawOverlay(GroupLogoSprite);
  DrawOverlay(EventLogoSprite);
  FrameCounter += 1;
}
