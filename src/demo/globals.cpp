/*
 * Defines the globals shared across scenes, with the routines that frame each render and fill
 * texture slots. BeginFrame may redirect drawing into PostTarget, so EndFrame has to follow in the
 * same frame to end the capture, draw the result and put the sprites on top. The loader reads
 * through Archive into the one ArchiveEntry buffer, so loads run one after another and do nothing
 * until Archive exists.
 */
#include "demo/globals.h"

#include "demo/post_effects.h"
#include "engine/zel_warnings.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_render_target.h"
#include "engine/zel_resource.h"
#include "engine/zel_sprite.h"
#include "engine/shadow_volume.h"

int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
int32_t ScreenRefresh = 0;
bool FullScreen = false;
bool VSync = false;
bool PostProcess = false;
bool ReduceFlashing = false;

int32_t CurrentPart = 1;
uint32_t SceneStep = 0;
uint32_t SceneStartTime = 0;
uint32_t StepStartTime = 0;
uint32_t FrameCounter = 0;

uint8_t PostEffectMode = 0;
float BlurLevel = 4.0f;
TzelRenderTarget* PostTarget = nullptr;

TzelResource* Archive = nullptr;
TzelResourceEntry ArchiveEntry{};
TzelBassPlayer* Player = nullptr;
uint32_t MusicChannel = 0;

std::array<D3DLIGHT9, 8> Lights{};
D3DXVECTOR3 LightDirection;

IDirect3DTexture9* EyeTexture = nullptr;
IDirect3DTexture9* WrapperFrontTexture = nullptr;
IDirect3DTexture9* WrapperBackTexture = nullptr;
IDirect3DTexture9* WrapperSideTexture = nullptr;
IDirect3DTexture9* WrapperTopTexture = nullptr;
IDirect3DTexture9* WaterTexture = nullptr;
IDirect3DTexture9* FogTexture = nullptr;
IDirect3DTexture9* FloorTexture = nullptr;
IDirect3DTexture9* ParticleTexture = nullptr;
std::array<IDirect3DTexture9*, WrapperTextureCount + 1> WrapperTextures{};

IDirect3DTexture9* WrapperTexture(int64_t index) {
  // Tested before the cast, which would turn a negative index into a huge one: 0 and 27 give null,
  // 26 the last element.
  if (index < 1 || index > WrapperTextureCount) return nullptr;
  return WrapperTextures[static_cast<size_t>(index)];
}

TWaterEffect* WaterEffect = nullptr;
uint8_t* WaterCubeData = nullptr;
TdroObjectSet* BoxSet = nullptr;
TdroObjectSet* BarSet = nullptr;
TdroObject* BarFront = nullptr;
TdroObject* FogPlane = nullptr;
TzelSprite* BarSprite = nullptr;
TzelSprite* FlashSprite = nullptr;
TzelSprite* FadeSprite = nullptr;
TzelSprite* BarcodeSprite = nullptr;
TzelSprite* GroupLogoSprite = nullptr;
TzelSprite* EventLogoSprite = nullptr;
TzelSprite* CreditSprite1 = nullptr;
TzelSprite* CreditSprite2 = nullptr;
TzelSprite* CreditSprite3 = nullptr;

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
  // Stencil is cleared only while shadows use it, since Direct3D fails the whole clear when no
  // stencil buffer is attached. Colour is left untouched.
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
  // With the effect running, counts 0 to 3 still get their bars here; from 4 on, only frames
  // without it do.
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

void LoadTextureFromArchive(const std::string& name, IDirect3DTexture9*& texture, uint32_t stage,
                            uint32_t colorKey) {
  if (Archive == nullptr) return;
  if (!Archive->ReadByName(name, ArchiveEntry)) {
    ShowWarning("picture", name, Archive->LastError);
    return;
  }
  // Released only once the entry has been read: a failed lookup keeps the old texture, while a
  // failed decode leaves the slot null.
  ReleaseInterface(texture);
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;
  HRESULT hr;
  if (colorKey == 0) {
    hr = D3DXCreateTextureFromFileInMemory(device, ArchiveEntry.Data, static_cast<UINT>(ArchiveEntry.Size),
                                           &texture);
  } else {
    // The key is ARGB with alpha included, so 0xFF000000 matches opaque black; matching pixels
    // become transparent black. Zero turns keying off, which is why that case takes the short
    // call.
    hr = D3DXCreateTextureFromFileInMemoryEx(device, ArchiveEntry.Data, static_cast<UINT>(ArchiveEntry.Size),
                                             D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                             D3DPOOL_DEFAULT, D3DX_FILTER_NONE, D3DX_FILTER_NONE, colorKey,
                                             nullptr, nullptr, &texture);
  }
  if (hr == S_OK) {
    // Filtering belongs to the device's sampler stage, not to this texture, so it stays in force
    // for whatever is bound there later.
    device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  } else {
    texture = nullptr;
    ShowWarning("picture", name, QvLastPictureError());
    Engine->D3D->SetError("Error during load texture " + name);
  }
  // Reached after success and failure alike; a finished texture no longer needs the file's bytes.
  Archive->FreeEntry(ArchiveEntry);
}
