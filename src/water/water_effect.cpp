/*
 * Loads an effect and a cube map from memory, steers its own camera from eased input and draws the
 * simulated water. The constructor runs LoadEffect, InitSizes and CreateDeviceObjects in that
 * order, because the parameters need the effect and the buffers need the sizes; it ignores their
 * results. After that, Update moves the camera and steps the water, and Render draws what the last
 * step left in the vertex buffer. Without an effect, Render draws nothing and still returns S_OK.
 */
#include "water/water_effect.h"

#include <cstring>
#include <string>

#include "engine/zel_d3d.h"
#include "engine/zel_release.h"

namespace {

// A negative size becomes 0; a plain cast would turn -1 into 4294967295.
UINT ByteCount(int32_t size) { return size > 0 ? static_cast<UINT>(size) : 0; }

}  // namespace

TWaterEffect::TWaterEffect(TzelD3D* d3d, IDirect3DTexture9* bedTexture, const void* cubeData, int32_t cubeSize,
                           const void* effectData, int32_t effectSize, float size)
    : D3D(d3d),
      BedTexture(bedTexture),
      CubeData(cubeData),
      CubeSize(cubeSize),
      Size(size),
      EffectData(effectData),
      EffectSize(effectSize),
      Water(std::make_unique<TWater>(d3d)) {
  if (BedTexture) BedTexture->AddRef();
  D3DXMatrixIdentity(&IdentityMatrix);
  D3DXMatrixIdentity(&Camera);
  LoadEffect();
  InitSizes();
  CreateDeviceObjects();
  // The caller's bytes are not kept.
  CubeData = nullptr;
  CubeSize = 0;
  EffectData = nullptr;
  EffectSize = 0;
}

TWaterEffect::~TWaterEffect() {
  // Reset by hand so that the water's buffers go before the textures and the effect; the member's
  // own destructor would run after this body.
  Water.reset();
  ReleaseInterface(CausticTexture);
  ReleaseInterface(CubeTexture);
  ReleaseInterface(Effect);
  ReleaseInterface(BedTexture);
}

IDirect3DDevice9* TWaterEffect::Device() const { return D3D ? D3D->D3DDevice : nullptr; }

HRESULT TWaterEffect::LoadEffect() {
  IDirect3DDevice9* device = Device();
  if (!device) return D3DERR_INVALIDCALL;
  // A device without cube maps, or a failed load, leaves CubeTexture null and does not stop the
  // effect from being built. The returned result speaks for the effect alone.
  if (D3D->Caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP) {
    if (FAILED(D3DXCreateCubeTextureFromFileInMemory(device, CubeData, ByteCount(CubeSize), &CubeTexture)))
      CubeTexture = nullptr;
  }
  ID3DXBuffer* errors = nullptr;
  const HRESULT hr =
      D3DXCreateEffect(device, EffectData, ByteCount(EffectSize), nullptr, nullptr, 0, nullptr, &Effect, &errors);
  if (FAILED(hr)) Effect = nullptr;
  if (FAILED(hr) && errors) {
    // The buffer ends with a zero byte that is no part of the text.
    const auto* text = static_cast<const char*>(errors->GetBufferPointer());
    EffectErrorText.assign(text, strnlen(text, errors->GetBufferSize()));
  }
  ReleaseInterface(errors);
  // Covers a failure that came without compiler messages, so the text is not left empty.
  if (FAILED(hr) && EffectErrorText.empty()) EffectErrorText = "The water effect could not be created.";
  return hr;
}

HRESULT TWaterEffect::InitSizes() {
  const HRESULT hr = Water->Initialize(Size);
  if (FAILED(hr)) return hr;
  // The fourth row holds the translation, so the eye starts at (1, 5, 1).
  Camera._41 = 1.0f;
  Camera._42 = 5.0f;
  Camera._43 = 1.0f;
  Camera._44 = 1.0f;
  return S_OK;
}

HRESULT TWaterEffect::CreateCausticTexture() {
  IDirect3DDevice9* device = Device();
  if (!device) return D3DERR_INVALIDCALL;
  D3DDISPLAYMODE mode{};
  HRESULT hr = device->GetDisplayMode(0, &mode);
  if (FAILED(hr)) return hr;
  hr = D3DXCreateTexture(device, 128, 128, 1, D3DUSAGE_RENDERTARGET, mode.Format, D3DPOOL_DEFAULT, &CausticTexture);
  // When the render target is refused, a plain texture of the same size and format is tried.
  if (FAILED(hr)) hr = D3DXCreateTexture(device, 128, 128, 1, 0, mode.Format, D3DPOOL_DEFAULT, &CausticTexture);
  if (FAILED(hr)) CausticTexture = nullptr;
  return hr;
}

// Effect must not be null here; CreateDeviceObjects checks it first. The identity in mENV is a
// starting value that Render replaces when the parameter is used.
HRESULT TWaterEffect::SetParameters() {
  // Names the effect source does not declare are refused by the effect and change nothing.
  Effect->SetMatrix("mID", &IdentityMatrix);
  Effect->SetMatrix("mENV", &IdentityMatrix);
  Effect->SetTexture("tFLR", BedTexture);
  Effect->SetTexture("tCAU", CausticTexture);
  Effect->SetTexture("tENV", CubeTexture);
  return S_OK;
}

// Each step runs even when an earlier one failed: a missing caustic texture or technique
// must not leave the water without its parameters or its buffers. The first failure is
// returned.
HRESULT TWaterEffect::CreateDeviceObjects() {
  HRESULT first = CreateCausticTexture();
  if (Effect) {
    Effect->OnResetDevice();
    SetParameters();
    const HRESULT technique = SelectTechnique();
    if (SUCCEEDED(first)) first = technique;
  } else if (SUCCEEDED(first)) {
    // A missing effect counts as a failure even when the buffers succeed, unless the caustic
    // texture already failed.
    first = D3DERR_INVALIDCALL;
  }
  const HRESULT buffers = Water->CreateBuffers();
  return FAILED(first) ? first : buffers;
}

// The search starts at TechniqueIndex, not at 0. With three techniques and a start at 1, it tests
// 1 and, if that fails, takes 2 untested. The choice is stored, so a later call begins from it.
HRESULT TWaterEffect::SelectTechnique() {
  if (!Effect) return D3DERR_INVALIDCALL;
  if (TechniqueIndex < 0) TechniqueIndex = 0;
  D3DXHANDLE technique = Effect->GetTechnique(static_cast<UINT>(TechniqueIndex));
  if (!technique) return D3DERR_NOTFOUND;
  for (UINT i = static_cast<UINT>(TechniqueIndex); technique; ++i) {
    const D3DXHANDLE next = Effect->GetTechnique(i + 1);
    Effect->SetTechnique(technique);
    // The last technique is the fallback and is taken without a test.
    if (!next || SUCCEEDED(Effect->ValidateTechnique(nullptr))) {
      TechniqueIndex = static_cast<int32_t>(i);
      Effect->SetTechnique(technique);
      return S_OK;
    }
    technique = next;
  }
  return D3DERR_NOTFOUND;  // not reached: the loop ends at the last technique
}

HRESULT TWaterEffect::SetWorldTransform() {
  IDirect3DDevice9* device = Device();
  if (!device) return D3DERR_INVALIDCALL;
  D3DXMATRIX rotation, translation;
  D3DXMatrixRotationYawPitchRoll(&rotation, Rotation.y, Rotation.x, Rotation.z);
  D3DXMatrixTranslation(&translation, Position.x, Position.y, Position.z);
  // Vectors are rows here, so the left factor acts first: the water turns about its own origin and
  // is then moved. Swapped, it would swing around the world's origin.
  const D3DXMATRIX world = rotation * translation;
  return device->SetTransform(D3DTS_WORLD, &world);
}

HRESULT TWaterEffect::Update(const D3DXVECTOR3& move, const D3DXVECTOR3& turn) {
  if (!D3D) return S_OK;
  const uint32_t now = D3D->DemoTime;
  // The first call only starts the clock: elapsed is 0 and no step is made.
  if (LastTime == 0) LastTime = now;
  const uint32_t elapsed = now - LastTime;
  // LastTime stays put on this return, so short frames add up. With calls 6 ms apart, the first
  // gives 6 and returns, the second gives 12 and steps.
  if (elapsed <= 10) return S_OK;
  LastTime = now;

  // Each step keeps nine tenths of the old velocity. From rest, a held input of 1 gives 0.1, 0.19,
  // 0.271 and so on towards 1, and fades likewise after release.
  MoveVelocity = MoveVelocity * 0.9f + move * 0.1f;
  TurnVelocity = TurnVelocity * 0.9f + turn * 0.1f;
  const D3DXVECTOR3 d = MoveVelocity * (static_cast<float>(elapsed) * MoveSpeed);
  const D3DXVECTOR3 a = TurnVelocity * (static_cast<float>(elapsed) * TurnSpeed);

  D3DXMATRIX translation;
  D3DXMatrixTranslation(&translation, d.x, d.y, d.z);
  // Multiplying on the left moves the camera along its own axes, not the world's.
  Camera = translation * Camera;
  D3DXQUATERNION q;
  D3DXQuaternionRotationYawPitchRoll(&q, a.y, a.x, a.z);
  D3DXMATRIX rotation;
  D3DXMatrixRotationQuaternion(&rotation, &q);
  // The rotation has no translation, so the fourth row, and with it the eye, stays where the move
  // put it.
  Camera = rotation * Camera;

  // One wave step is made however long elapsed was; only the camera's motion scales with time.
  Water->Simulate(D3DXVECTOR3(Camera._41, Camera._42, Camera._43));
  return S_OK;
}

HRESULT TWaterEffect::Render() {
  if (!Effect) return S_OK;
  if (Effect->IsParameterUsed("mENV", nullptr)) {
    D3DXMATRIX m = Camera;
    // Replacing the translation makes the lookup depend on the camera's direction, not its place.
    // The flip negates the third column, so -0.4 ends up as 0.4.
    m._41 = 0.0f;
    m._42 = 0.0f;
    m._43 = -0.4f;
    m._44 = 1.0f;
    D3DXMATRIX flip;
    D3DXMatrixScaling(&flip, 1.0f, 1.0f, -1.0f);
    const D3DXMATRIX env = m * flip;
    Effect->SetMatrix("mENV", &env);
  }
  UINT passes = 0;
  // The pass count means something only after a successful Begin.
  if (SUCCEEDED(Effect->Begin(&passes, 0))) {
    for (UINT i = 0; i < passes; ++i) {
      Effect->BeginPass(i);
      Effect->CommitChanges();
      // DrawSurface sets no shaders, so it must run between BeginPass and EndPass.
      Water->DrawSurface();
      Effect->EndPass();
    }
    Effect->End();
  }
  return S_OK;
}
