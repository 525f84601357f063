// Effects: parameters set by name, techniques validated against the device, passes that
// set shaders, constants, textures and states; Begin saves what the passes change and End
// puts it back.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/d3d9/ref_counted.h"
#include "platform/d3d9/shader_link_check.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/d3dx_buffer.h"
#include "platform/d3dx9/effect_desc.h"

namespace {

constexpr DWORD kDoNotSaveState = 1;      // D3DXFX_DONOTSAVESTATE
constexpr UINT kMaxSourceBytes = 1u << 20;  // an effect is a page of text, not megabytes

// Three cases: both shaders set; both null with failed false for a fixed-pipeline pass; both null
// with failed true when creation went wrong.
struct PassShaders {
  IDirect3DVertexShader9* vertex = nullptr;
  IDirect3DPixelShader9* pixel = nullptr;
  bool failed = false;
};

// What Begin read from the device, to be written back by End.
struct SavedState {
  std::map<DWORD, DWORD> renderStates;
  std::map<std::pair<DWORD, DWORD>, DWORD> samplerStates;  // (stage, state)
  std::map<DWORD, IDirect3DBaseTexture9*> textures;         // references held
  // Tells "saved, and it was null" from "nothing saved", since a null shader is a valid value to
  // put back.
  bool shaders = false;
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
};

// One effect on one device. Setters only store values; the device sees them at BeginPass or
// CommitChanges. The order is SetTechnique, Begin, then BeginPass and EndPass for each pass drawn,
// then End. inBegin_ and activePass_ enforce it, and calls out of order return D3DERR_INVALIDCALL.
class Effect final : public QvRefCounted<ID3DXEffect> {
 public:
  // Makes the shaders of every technique up front, in the order of desc_, so shaders_[t][p]
  // matches technique t, pass p. A constructor returns no result, so a failure is only marked in
  // PassShaders and surfaces in ValidateTechnique. The loop reads desc_, because desc has been
  // moved from.
  Effect(IDirect3DDevice9* device, QvEffectDesc desc) : device_(device), desc_(std::move(desc)) {
    device_->AddRef();
    textures_.assign(desc_.params.size(), nullptr);
    for (const auto& t : desc_.techniques) {
      shaders_.emplace_back();
      for (const auto& p : t.passes) shaders_.back().push_back(CreateShaders(p));
    }
  }

  HRESULT GetDesc(D3DXEFFECT_DESC* desc) override {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    desc->Creator = "Quorvendalix effect reader";
    desc->Parameters = static_cast<UINT>(desc_.params.size());
    desc->Techniques = static_cast<UINT>(desc_.techniques.size());
    desc->Functions = 0;
    return D3D_OK;
  }

  // Nothing lives in device memory that a reset would lose.
  HRESULT OnLostDevice() override { return D3D_OK; }
  HRESULT OnResetDevice() override { return D3D_OK; }

  // Stores the 16 floats row by row; inside an open pass they need a CommitChanges to reach the
  // shader.
  HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* value) override {
    const int p = Param(parameter);
    if (p < 0 || value == nullptr || desc_.params[p].type != QvParamType::Matrix) return D3DERR_INVALIDCALL;
    std::memcpy(desc_.params[p].value, &value->m[0][0], sizeof(float) * 16);
    return D3D_OK;
  }

  HRESULT SetFloat(D3DXHANDLE parameter, float value) override {
    const int p = Param(parameter);
    if (p < 0 || desc_.params[p].type != QvParamType::Float) return D3DERR_INVALIDCALL;
    desc_.params[p].value[0] = value;
    return D3D_OK;
  }

  HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override {
    const int p = Param(parameter);
    if (p < 0) return D3DERR_INVALIDCALL;
    const QvParamType type = desc_.params[p].type;
    if (type != QvParamType::Texture && type != QvParamType::Cube) return D3DERR_INVALIDCALL;
    if (texture) {
      const D3DRESOURCETYPE kind = texture->GetType();
      // A Texture parameter takes only a 2D texture, and a Cube parameter refuses one.
      if ((type == QvParamType::Texture) != (kind == D3DRTYPE_TEXTURE)) return D3DERR_INVALIDCALL;
      texture->AddRef();
    }
    // The old texture is released after the new one got its reference, so setting the same texture
    // again cannot free it in between.
    if (textures_[p]) textures_[p]->Release();
    textures_[p] = texture;
    return D3D_OK;
  }

  // The handle is the effect's own name string, so it must not be used after the effect is gone.
  D3DXHANDLE GetTechnique(UINT index) override {
    return index < desc_.techniques.size() ? desc_.techniques[index].name.c_str() : nullptr;
  }

  HRESULT SetTechnique(D3DXHANDLE technique) override {
    const int t = Technique(technique);
    // Refused between Begin and End, because the saved state and the pass index belong to the
    // technique that Begin saw.
    if (t < 0 || inBegin_) return D3DERR_INVALIDCALL;
    current_ = t;
    return D3D_OK;
  }

  // Needs at least one technique in desc_, as current_ starts at 0 and is not checked here.
  D3DXHANDLE GetCurrentTechnique() override { return desc_.techniques[current_].name.c_str(); }

  // D3DERR_NOTAVAILABLE means the device lacks a capability; E_FAIL means the shaders could not be
  // made or do not link.
  HRESULT ValidateTechnique(D3DXHANDLE technique) override {
    const int t = technique ? Technique(technique) : current_;
    if (t < 0) return D3DERR_INVALIDCALL;
    const QvEffectRequirements& need = desc_.techniques[t].requires_;
    D3DCAPS9 caps{};
    if (FAILED(device_->GetDeviceCaps(&caps))) return D3DERR_NOTAVAILABLE;
    // Versions compare on their major.minor bits; the top bits only name the stage.
    const bool vsOk = need.vertexShaderVersion == 0 ||
                      (caps.VertexShaderVersion & 0xFFFF) >= (need.vertexShaderVersion & 0xFFFF);
    // For example, caps of 0xFFFF0300 mask to 0x0300 and meet a need of 0x0200. A need of 0 asks
    // for nothing.
    const bool psOk = need.pixelShaderVersion == 0 ||
                      (caps.PixelShaderVersion & 0xFFFF) >= (need.pixelShaderVersion & 0xFFFF);
    const bool cubeOk = !need.cubeMaps || (caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP) != 0;
    if (!vsOk || !psOk || !cubeOk) return D3DERR_NOTAVAILABLE;
    for (const PassShaders& s : shaders_[t]) {
      if (s.failed) return E_FAIL;
      // Shaders that compile alone may still not work together (their varyings disagree).
      auto* links = dynamic_cast<IQvShaderLinkCheck*>(device_);
      // A device without the link check, or a pass with a shader missing, skips this test and
      // counts as working.
      if (links != nullptr && s.vertex != nullptr && s.pixel != nullptr &&
          FAILED(links->ValidateShaderPair(s.vertex, s.pixel))) {
        return E_FAIL;
      }
    }
    return D3D_OK;
  }

  BOOL IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) override {
    const int p = Param(parameter);
    const int t = technique ? Technique(technique) : current_;
    if (p < 0 || t < 0) return FALSE;
    for (const QvEffectPass& pass : desc_.techniques[t].passes)
      if (std::find(pass.usedParams.begin(), pass.usedParams.end(), p) != pass.usedParams.end()) return TRUE;
    return FALSE;
  }

  // Nested calls are refused, since a second Save would overwrite the first and lose its
  // references. With kDoNotSaveState nothing is saved, and End then leaves the device as the
  // passes set it.
  HRESULT Begin(UINT* passes, DWORD flags) override {
    if (inBegin_) return D3DERR_INVALIDCALL;
    inBegin_ = true;
    activePass_ = -1;
    if (passes) *passes = static_cast<UINT>(desc_.techniques[current_].passes.size());
    if ((flags & kDoNotSaveState) == 0) Save();
    return D3D_OK;
  }

  HRESULT BeginPass(UINT index) override {
    const QvEffectTechnique& t = desc_.techniques[current_];
    if (!inBegin_ || activePass_ >= 0 || index >= t.passes.size()) return D3DERR_INVALIDCALL;
    // Set before CommitChanges is called below, which refuses to run without an active pass.
    activePass_ = static_cast<int>(index);
    const QvEffectPass& pass = t.passes[index];
    const PassShaders& shaders = shaders_[current_][index];
    // A pass whose shaders could not be made draws with the fixed pipeline.
    device_->SetVertexShader(shaders.vertex);
    device_->SetPixelShader(shaders.pixel);
    for (const auto& s : pass.renderStates) device_->SetRenderState(s.state, s.value);
    for (const auto& s : pass.samplerStates) device_->SetSamplerState(s.stage, s.state, s.value);
    return CommitChanges();
  }

  // Sends the current textures and constants of the open pass. BeginPass ends with it, and callers
  // repeat it after changing a parameter or a device transform within a pass.
  HRESULT CommitChanges() override {
    if (!inBegin_ || activePass_ < 0) return D3DERR_INVALIDCALL;
    const QvEffectPass& pass = desc_.techniques[current_].passes[static_cast<size_t>(activePass_)];
    // Done before the shader test because fixed-pipeline passes use textures too; an unset
    // parameter binds null.
    for (const auto& b : pass.textures) device_->SetTexture(b.stage, textures_[static_cast<size_t>(b.param)]);
    if (!pass.hasShaders) return D3D_OK;
    // Read from the device on each call, so the constants follow the latest SetTransform.
    D3DMATRIX world{}, view{}, projection{};
    device_->GetTransform(D3DTS_WORLD, &world);
    device_->GetTransform(D3DTS_VIEW, &view);
    device_->GetTransform(D3DTS_PROJECTION, &projection);
    for (const auto& b : pass.constants) {
      // Declared outside the switch because data may point into it until the upload below.
      D3DXMATRIX m;
      const float* data = nullptr;
      switch (b.transform) {
        case QvTransformSource::World: data = &world.m[0][0]; break;
        case QvTransformSource::View: data = &view.m[0][0]; break;
        case QvTransformSource::Projection: data = &projection.m[0][0]; break;
        case QvTransformSource::WorldViewProjection:
          // Row-vector order: world applies first, then view, then projection.
          m = D3DXMATRIX(world) * D3DXMATRIX(view) * D3DXMATRIX(projection);
          data = &m.m[0][0];
          break;
        // Only here is b.param used as an index; the other cases take their value from the device.
        case QvTransformSource::None: data = desc_.params[static_cast<size_t>(b.param)].value; break;
      }
      // Counted in registers of four floats, so data must have count * 4 floats to read.
      const UINT count = static_cast<UINT>(QvRegisterCount(b.type));
      if (b.pixel)
        device_->SetPixelShaderConstantF(b.firstRegister, data, count);
      else
        device_->SetVertexShaderConstantF(b.firstRegister, data, count);
    }
    return D3D_OK;
  }

  // Only closes the pass; its shaders and states stay on the device until the next BeginPass or
  // End.
  HRESULT EndPass() override {
    if (activePass_ < 0) return D3DERR_INVALIDCALL;
    activePass_ = -1;
    return D3D_OK;
  }

  // Also closes a pass left open, so a missing EndPass does not block the next Begin.
  HRESULT End() override {
    if (!inBegin_) return D3DERR_INVALIDCALL;
    inBegin_ = false;
    activePass_ = -1;
    Restore();
    return D3D_OK;
  }

 private:
  // An effect released between Begin and End still puts the device state back. The device
  // reference goes last, because Restore needs the device.
  ~Effect() override {
    if (inBegin_) Restore();
    for (auto* t : textures_)
      if (t) t->Release();
    for (auto& technique : shaders_)
      for (auto& s : technique) {
        if (s.vertex) s.vertex->Release();
        if (s.pixel) s.pixel->Release();
      }
    device_->Release();
  }

  PassShaders CreateShaders(const QvEffectPass& pass) {
    PassShaders s;
    if (!pass.hasShaders) return s;
    // The pointers are tested as well as the results, so a call that succeeds but yields null
    // counts as a failure.
    const bool made = SUCCEEDED(device_->CreateVertexShader(pass.vertexShader.data(), &s.vertex)) && s.vertex &&
                      SUCCEEDED(device_->CreatePixelShader(pass.pixelShader.data(), &s.pixel)) && s.pixel;
    // Both shaders or neither: if the pixel shader fails, the vertex shader already made is
    // released.
    if (!made) {
      if (s.vertex) s.vertex->Release();
      if (s.pixel) s.pixel->Release();
      s = PassShaders{};
      s.failed = true;
    }
    return s;
  }

  // Returns an index, or -1 for a null handle; callers treat a negative index as unknown.
  int Param(D3DXHANDLE handle) const { return handle ? desc_.FindParam(handle) : -1; }
  int Technique(D3DXHANDLE handle) const { return handle ? desc_.FindTechnique(handle) : -1; }

  // Covers all passes of the current technique, because Begin cannot know which of them will be
  // drawn. It must run before the first BeginPass, while the device still holds the caller's
  // values.
  void Save() {
    saved_ = SavedState{};
    saving_ = true;
    for (const QvEffectPass& pass : desc_.techniques[current_].passes) {
      for (const auto& s : pass.renderStates)
        if (!saved_.renderStates.count(s.state)) device_->GetRenderState(s.state, &saved_.renderStates[s.state]);
      for (const auto& s : pass.samplerStates) {
        const auto key = std::make_pair(s.stage, s.state);
        if (!saved_.samplerStates.count(key)) device_->GetSamplerState(s.stage, s.state, &saved_.samplerStates[key]);
      }
      // GetTexture hands out a reference, so a stage shared by two passes is read once; a second
      // read would take a reference that Restore never returns. A null texture is stored too, so
      // that the stage is emptied again.
      for (const auto& b : pass.textures)
        if (!saved_.textures.count(b.stage)) {
          IDirect3DBaseTexture9* t = nullptr;
          device_->GetTexture(b.stage, &t);
          saved_.textures[b.stage] = t;
        }
    }
    // Every pass sets both shaders (null for fixed-pipeline passes), so both are saved.
    saved_.shaders = true;
    // These references are held until Restore releases them.
    device_->GetVertexShader(&saved_.vertexShader);
    device_->GetPixelShader(&saved_.pixelShader);
  }

  // Does nothing unless a Save is pending, so End may call it whether or not Begin saved.
  void Restore() {
    if (!saving_) return;
    saving_ = false;
    for (const auto& [state, value] : saved_.renderStates) device_->SetRenderState(state, value);
    for (const auto& [key, value] : saved_.samplerStates) device_->SetSamplerState(key.first, key.second, value);
    for (const auto& [stage, texture] : saved_.textures) {
      // Handed back to the device before our own reference is dropped, so the texture stays alive
      // throughout.
      device_->SetTexture(stage, texture);
      if (texture) texture->Release();
    }
    if (saved_.shaders) {
      device_->SetVertexShader(saved_.vertexShader);
      device_->SetPixelShader(saved_.pixelShader);
      if (saved_.vertexShader) saved_.vertexShader->Release();
      if (saved_.pixelShader) saved_.pixelShader->Release();
    }
    // Clears the pointers whose references have just been released.
    saved_ = SavedState{};
  }

  IDirect3DDevice9* device_;
  QvEffectDesc desc_;
  std::vector<IDirect3DBaseTexture9*> textures_;   // one per parameter, references held
  std::vector<std::vector<PassShaders>> shaders_;  // [technique][pass]
  int current_ = 0;
  bool inBegin_ = false;
  // -1 while no pass is open.
  int activePass_ = -1;
  // True from Save to Restore; separate from inBegin_ because Begin may be told not to save.
  bool saving_ = false;
  SavedState saved_;
};

}  // namespace

HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT length, const void* /*defines*/,
                         void* /*include*/, DWORD /*flags*/, void* /*pool*/, ID3DXEffect** effect,
                         ID3DXBuffer** errors) {
  // Both outputs are cleared before any check, so they are null on every early return.
  if (effect) *effect = nullptr;
  if (errors) *errors = nullptr;
  if (device == nullptr || effect == nullptr) return D3DERR_INVALIDCALL;
  std::vector<std::string> problems;
  QvEffectDesc desc;
  if (data == nullptr || length == 0)
    problems.push_back("line 1: no effect source");
  else if (length > kMaxSourceBytes)
    problems.push_back("line 1: effect source larger than 1 MiB");
  else
    QvParseEffect(std::string_view(static_cast<const char*>(data), length), &desc, &problems);
  // A single problem rejects the whole effect. The messages are joined one per line, and only if
  // the caller asked for them. Shaders that fail to build are not reported here but by
  // ValidateTechnique.
  if (!problems.empty()) {
    if (errors) {
      std::string message;
      for (const auto& p : problems) message += p + "\n";
      *errors = QvCreateTextBuffer(message);
    }
    return E_FAIL;
  }
  *effect = new Effect(device, std::move(desc));
  return D3D_OK;
}
