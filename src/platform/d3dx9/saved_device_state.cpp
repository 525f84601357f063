/*
 * Saves the device states that sprite drawing changes, sets the sprite's own, and later writes the
 * saved ones back. The three lists below drive the capture and have to cover what
 * QvSetSpriteStates sets; a state set there but not listed here would leak into the caller's
 * drawing. Capture must come before QvSetSpriteStates, and each capture serves one Restore.
 * Between the two, the object holds references to the captured texture and shaders.
 */
#include "platform/d3dx9/saved_device_state.h"

namespace {

// Depth test and depth writing are not among them: sprites leave both as the caller set them.
const DWORD kRenderStates[] = {D3DRS_LIGHTING,  D3DRS_FOGENABLE,       D3DRS_CULLMODE,
                               D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND,
                               D3DRS_BLENDOP,   D3DRS_ALPHATESTENABLE, D3DRS_FILLMODE,
                               D3DRS_SPECULARENABLE};
// These are read for stage 0; stage 1 needs just its two operations, which are captured
// separately.
const DWORD kStageStates[] = {D3DTSS_COLOROP,   D3DTSS_COLORARG1,     D3DTSS_COLORARG2,
                              D3DTSS_ALPHAOP,   D3DTSS_ALPHAARG1,     D3DTSS_ALPHAARG2,
                              D3DTSS_TEXCOORDINDEX, D3DTSS_TEXTURETRANSFORMFLAGS};
const DWORD kSamplerStates[] = {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER, D3DSAMP_ADDRESSU,
                                D3DSAMP_ADDRESSV};

}  // namespace

void QvSavedDeviceState::CaptureSpriteStates(IDirect3DDevice9* device) {
  // Releases what an earlier capture still holds, as the pointers are overwritten below.
  Drop();
  // Kept without a reference of its own, so the device must outlive the capture.
  device_ = device;
  for (DWORD s : kRenderStates) {
    DWORD v = 0;
    device->GetRenderState(s, &v);
    renderStates_.push_back({s, v});
  }
  for (DWORD s : kStageStates) {
    DWORD v = 0;
    device->GetTextureStageState(0, s, &v);
    stageStates_.push_back({{0, s}, v});
  }
  // The sprite only switches stage 1 off, so its arguments are never touched and need no saving.
  for (DWORD s : {D3DTSS_COLOROP, D3DTSS_ALPHAOP}) {
    DWORD v = 0;
    device->GetTextureStageState(1, s, &v);
    stageStates_.push_back({{1, s}, v});
  }
  for (DWORD s : kSamplerStates) {
    DWORD v = 0;
    device->GetSamplerState(0, s, &v);
    samplerStates_.push_back({s, v});
  }
  // The Get calls for objects add a reference, which Drop gives back.
  device->GetTexture(0, &texture_);
  device->GetVertexShader(&vertexShader_);
  device->GetPixelShader(&pixelShader_);
  // Saved because the sprite sets its own vertex format when it draws its queue.
  device->GetFVF(&fvf_);
}

void QvSavedDeviceState::Restore() {
  // Nothing captured means nothing to write, so End can call this even when the sprite began
  // without saving state.
  if (!device_) return;
  for (const auto& [s, v] : renderStates_) device_->SetRenderState(s, v);
  for (const auto& [key, v] : stageStates_) device_->SetTextureStageState(key.first, key.second, v);
  for (const auto& [s, v] : samplerStates_) device_->SetSamplerState(0, s, v);
  device_->SetTexture(0, texture_);
  device_->SetVertexShader(vertexShader_);
  device_->SetPixelShader(pixelShader_);
  device_->SetFVF(fvf_);
  // Our references go last, so the objects are still alive while they are handed back to the
  // device.
  Drop();
}

// Forgets the capture without writing to the device. The destructor uses it too, so a capture that
// was never restored is simply discarded. The null device_ marks the object as empty.
void QvSavedDeviceState::Drop() {
  if (texture_) texture_->Release();
  if (vertexShader_) vertexShader_->Release();
  if (pixelShader_) pixelShader_->Release();
  texture_ = nullptr;
  vertexShader_ = nullptr;
  pixelShader_ = nullptr;
  renderStates_.clear();
  stageStates_.clear();
  samplerStates_.clear();
  device_ = nullptr;
}

// The vertex format is not set here; the sprite does that when it draws.
void QvSetSpriteStates(IDirect3DDevice9* device, bool alphaBlend) {
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  // Without blending the factors below are still set but have no effect.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, alphaBlend ? TRUE : FALSE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  // Texture times vertex colour, so white leaves the texture unchanged and the colour's alpha
  // fades it.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  // Only the top mip level is sampled.
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  // Clamping keeps linear filtering from mixing in texels of the opposite edge at the sprite's
  // border.
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  // Null shaders select the fixed-function pipeline, which the stage states above depend on.
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
}
