/*
 * Brackets a scene's drawing. The opening half clears depth and may redirect drawing into
 * Demo.PostTarget; the closing half ends that capture, draws the processed quad and lays sprites
 * over it. Both test the same FrameCounter value, because it advances only as the last step.
 */
#include "demo/frame_state.h"

#include "demo/demo_options.h"
#include "demo/demo_state.h"
#include "demo/post_effects.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_render_target.h"
#include "engine/zel_sprite.h"

namespace {
// The screen effect only runs with a capture target that has a texture; without one the
// frame behaves as if no effect were selected.
bool ScreenEffectActive() {
  return PostProcess && Demo.PostEffectMode != 0 && Demo.PostTarget != nullptr && Demo.PostTarget->Texture != nullptr;
}

void DrawOverlay(TzelSprite* sprite) {
  if (sprite) sprite->DrawTransformed(false);
}
}  // namespace

void BeginFrame() {
  TzelD3D* d3d = Engine->D3D;
  const DWORD buffers = d3d->StencilBuffer ? (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL) : D3DCLEAR_ZBUFFER;
  d3d->D3DDevice->Clear(0, nullptr, buffers, 0, 1.0f, 0);
  d3d->UpdateView();
  if (ScreenEffectActive() && Demo.FrameCounter >= 3) Demo.PostTarget->BeginCapture();
}

void EndFrame() {
  TzelD3D* d3d = Engine->D3D;
  const bool effect = ScreenEffectActive();
  if (effect) {
    Demo.PostTarget->EndCapture();
    ApplyScreenEffect();
    Demo.PostTarget->DrawQuad();
    // Unbinds the pixel shader so that one set for the quad does not also run on the sprites drawn
    // next.
    d3d->D3DDevice->SetPixelShader(nullptr);
  }
  if (!effect || Demo.FrameCounter <= 3) {
    if (Demo.BarSprite) {
      Demo.BarSprite->SetY(0);
      Demo.BarSprite->Draw();
      // A screen height of 600 and an image height of 60 give y 541.
      Demo.BarSprite->SetY(static_cast<float>(d3d->Height - Demo.BarSprite->ImageHeight + 1));
      Demo.BarSprite->Draw();
    }
  }
  DrawOverlay(Demo.BarcodeSprite);
  DrawOverlay(Demo.GroupLogoSprite);
  DrawOverlay(Demo.EventLogoSprite);
  Demo.FrameCounter += 1;
}
