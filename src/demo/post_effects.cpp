/*
 * Prepares a blur for the captured screen and binds it on request. CreatePostTarget makes the
 * capture target, LoadPostEffects compiles the shader and its constant table into Demo, and
 * ApplyScreenEffect uses both while PostEffectMode is 1. The device must exist before any of them
 * runs, and the archive must be open for the load to do anything.
 */
#include "demo/post_effects.h"

#include <cstring>
#include <string>

#include "demo/demo_state.h"
#include "demo/loading_state.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_release.h"
#include "engine/zel_render_target.h"
#include "engine/zel_resource.h"
#include "engine/zel_warnings.h"

namespace {
// The compiler's own words, or a plain reason when it gave none.
std::string CompileErrorText(ID3DXBuffer* errors) {
  if (errors == nullptr || errors->GetBufferSize() == 0) return "the shader source does not compile";
  const auto* text = static_cast<const char*>(errors->GetBufferPointer());
  // strnlen stops at the first zero byte or at the buffer's end, so text without a terminator is
  // not read past its size.
  return std::string(text, strnlen(text, errors->GetBufferSize()));
}
}  // namespace

float BlurPixelScale = 1.0f;

void CreatePostTarget() {
  TzelD3D* d3d = Engine->D3D;
  // An eighth of the height is cut at top and bottom: at 800x600 b is 75, which matches the
  // texture coordinate 0.125, and the last argument of SetRect is 451.
  const int32_t w = d3d->Width, h = d3d->Height, b = h / 8;
  Demo.PostTarget = new TzelRenderTarget(d3d, w, h);
  Demo.PostTarget->SetTexCoords(0, 0.125f, 1, 0.875f);
  Demo.PostTarget->SetRect(0, b, w, h - 2 * b + 1);
}

void LoadPostEffects() {
  if (Archive == nullptr) return;
  if (!Archive->ReadByName("pshBlur", ArchiveEntry)) {
    ShowWarning("blur shader", "pshBlur", Archive->LastError);
    return;
  }
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  // The compile writes a new table into this pointer, so the old table has to be released first or
  // its reference is lost.
  ReleaseInterface(Demo.BlurConstants);
  const HRESULT hr =
      D3DXCompileShader(reinterpret_cast<const char*>(ArchiveEntry.Data), static_cast<UINT>(ArchiveEntry.Size), nullptr,
                        nullptr, "BlurShader", "ps_2_0", 0, &code, &errors, &Demo.BlurConstants);
  if (FAILED(hr)) {
    ShowWarning("blur shader", "pshBlur", CompileErrorText(errors));
    ReleaseInterface(errors);
    ReleaseInterface(code);
    return;
  }
  ReleaseInterface(errors);
  ReleaseInterface(Demo.BlurPixelShader);
  if (FAILED(Engine->D3D->D3DDevice->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()),
                                                       &Demo.BlurPixelShader))) {
    Demo.BlurPixelShader = nullptr;
    ShowWarning("blur shader", "pshBlur", "the device could not make the compiled shader");
  }
  ReleaseInterface(code);
}

void FreePostEffects() {
  ReleaseInterface(Demo.BlurPixelShader);
  ReleaseInterface(Demo.BlurConstants);
  FreeAndNil(Demo.PostTarget);
}

void ApplyScreenEffect() {
  if (Demo.PostEffectMode != 1) return;
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;
  if (Demo.BlurConstants) Demo.BlurConstants->SetFloat(device, "fBlurLevel", Demo.BlurLevel * BlurPixelScale);
  // A null shader is valid here: Direct3D 9 then uses its fixed pixel pipeline and the picture is
  // drawn unblurred.
  device->SetPixelShader(Demo.BlurPixelShader);
}
