// State setters and getters: store, compare, and mark what the next draw must redo.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/d3d9/device_defaults.h"
#include "platform/d3d9/gl/gl_device_impl.h"
#include "platform/d3d9/shader_blob.h"

namespace {

// What a changed render state makes stale. SetRenderState tests each bit on its own: KEY and
// RASTER raise a dirty flag, while FOG, MISC and LIGHTING bump the generation of a uniform group.
// As they are separate bits, a state that matters in two places can return both joined with |.
enum : uint8_t { AFFECTS_KEY = 1, AFFECTS_RASTER = 2, AFFECTS_FOG = 4, AFFECTS_MISC = 8, AFFECTS_LIGHTING = 16 };

// Sorts a state by what depends on it. A state not listed falls through to 0: its value is stored
// and can be read back, but no later draw is told of the change. When the shader key, the raster
// code or a uniform starts to use another state, it has to be added here as well.
uint8_t RenderStateEffect(D3DRENDERSTATETYPE state) {
  switch (state) {
    case D3DRS_LIGHTING:
    case D3DRS_FOGENABLE:
    case D3DRS_FOGVERTEXMODE:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_RANGEFOGENABLE:
    case D3DRS_NORMALIZENORMALS:
    case D3DRS_COLORVERTEX:
    case D3DRS_LOCALVIEWER:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_POINTSPRITEENABLE:
    case D3DRS_POINTSCALEENABLE:
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAFUNC:
    case D3DRS_SHADEMODE: return AFFECTS_KEY;
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ZFUNC:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_BLENDOP:
    case D3DRS_SEPARATEALPHABLENDENABLE:
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
    case D3DRS_BLENDOPALPHA:
    case D3DRS_CULLMODE:
    case D3DRS_FILLMODE:
    case D3DRS_COLORWRITEENABLE:
    case D3DRS_STENCILENABLE:
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
    case D3DRS_STENCILFUNC:
    case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK:
    case D3DRS_STENCILWRITEMASK: return AFFECTS_RASTER;
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY: return AFFECTS_FOG;
    case D3DRS_TEXTUREFACTOR:
    // The alpha test's switch and compare function are in the key group above, but its reference
    // value is plain data. Moving the reference from 0x80 to 0x40 only bumps the Misc generation
    // and does not ask for another key.
    case D3DRS_ALPHAREF:
    case D3DRS_POINTSIZE:
    case D3DRS_POINTSIZE_MIN:
    case D3DRS_POINTSIZE_MAX:
    case D3DRS_POINTSCALE_A:
    case D3DRS_POINTSCALE_B:
    case D3DRS_POINTSCALE_C: return AFFECTS_MISC;
    case D3DRS_AMBIENT: return AFFECTS_LIGHTING;
    default: return 0;  // kept and reported, no effect on drawing (e.g. MULTISAMPLEANTIALIAS)
  }
}

// Compares bytes, not numbers: 0.0 and -0.0 count as different, which costs one needless update,
// and a NaN with the same bits counts as equal, so it does not force an update on each call.
bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

HRESULT QvGlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  // rs_ has D3DRS_COUNT entries, so the bound has to be tested before state is used as an index.
  if (state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
  if (rs_[state] == value) return D3D_OK;
  rs_[state] = value;
  const uint8_t effect = RenderStateEffect(state);
  if (effect & AFFECTS_KEY) keyDirty_ = true;
  if (effect & AFFECTS_RASTER) rasterDirty_ = true;
  if (effect & AFFECTS_FOG) Bump(QvUniformFog);
  if (effect & AFFECTS_MISC) Bump(QvUniformMisc);
  if (effect & AFFECTS_LIGHTING) Bump(QvUniformLighting);
  return D3D_OK;
}

HRESULT QvGlDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (value == nullptr || state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
  *value = rs_[state];
  return D3D_OK;
}

HRESULT QvGlDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (stage >= QvMaxTextureStages || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
  if (tss_[stage][type] == value) return D3D_OK;
  tss_[stage][type] = value;
  // The stage constant is stored for the getter but marks nothing, so changing it does not cause
  // the key to be built again. The other stage states all mark the key, without being sorted as
  // render states are.
  if (type == D3DTSS_CONSTANT) return D3D_OK;
  keyDirty_ = true;
  return D3D_OK;
}

HRESULT QvGlDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (value == nullptr || stage >= QvMaxTextureStages || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
  *value = tss_[stage][type];
  return D3D_OK;
}

HRESULT QvGlDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  if (sampler >= QvMaxTextureStages || type >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
  if (samp_[sampler][type] == value) return D3D_OK;
  samp_[sampler][type] = value;
  // One bit per sampler, so changes add up until they are applied: touching samplers 0 and 3 adds
  // 1 and 8, and leaves the bits of the others as they were.
  samplerDirty_ |= 1u << sampler;
  return D3D_OK;
}

HRESULT QvGlDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  if (value == nullptr || sampler >= QvMaxTextureStages || type >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
  *value = samp_[sampler][type];
  return D3D_OK;
}

// Keeps the pointer without taking a reference. The binding stays valid because a resource that
// goes away is dropped from the device through Forget. The stream, index and shader setters below
// hold their pointers in the same way.
HRESULT QvGlDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  if (stage >= QvMaxTextureStages) return D3DERR_INVALIDCALL;
  if (textures_[stage] == texture) return D3D_OK;
  QvGlTextureBase* gl = QvGlTextureOf(texture);
  // Null is a valid argument and empties the stage; a texture that is not one of this device's
  // classes is refused before anything is stored.
  if (texture != nullptr && gl == nullptr) return D3DERR_INVALIDCALL;
  textures_[stage] = texture;
  glTextures_[stage] = gl;
  const QvTexKind kind = gl ? gl->Kind() : QvTexKind::None;
  // Only the kind of texture goes into the key, not which texture it is. Swapping two textures of
  // the same kind marks just the binding; filling an empty stage or emptying a full one marks the
  // key too.
  if (kind != texKinds_[stage]) keyDirty_ = true;
  texKinds_[stage] = kind;
  textureDirty_ |= 1u << stage;
  return D3D_OK;
}

HRESULT QvGlDevice::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
  if (texture == nullptr || stage >= QvMaxTextureStages) return D3DERR_INVALIDCALL;
  *texture = textures_[stage];
  // The caller gets a reference of its own and must release it. The getters for streams, indices
  // and shaders do the same.
  if (*texture) (*texture)->AddRef();
  return D3D_OK;
}

HRESULT QvGlDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  if (matrix == nullptr) return D3DERR_INVALIDCALL;
  // Stays null for a state the device has no matrix for, which is how the check after the chain
  // tells that the call must fail.
  D3DMATRIX* slot = nullptr;
  int group = QvUniformTransform;
  if (state == D3DTS_WORLD) slot = &world_;
  else if (state == D3DTS_VIEW) slot = &view_;
  else if (state == D3DTS_PROJECTION) slot = &proj_, group = QvUniformProjection;
  else if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + QvMaxTextureStages) {
    // The texture states are consecutive, so the difference is the stage: D3DTS_TEXTURE0 + 2
    // selects texMatrix_[2].
    slot = &texMatrix_[state - D3DTS_TEXTURE0];
    group = QvUniformTexMatrix;
  }
  if (slot == nullptr) return D3DERR_INVALIDCALL;
  if (SameMatrix(*slot, *matrix)) return D3D_OK;
  *slot = *matrix;
  Bump(group);
  if (state == D3DTS_VIEW) Bump(QvUniformLighting);  // light directions live in camera space
  return D3D_OK;
}

HRESULT QvGlDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  if (matrix == nullptr) return D3DERR_INVALIDCALL;
  if (state == D3DTS_WORLD) *matrix = world_;
  else if (state == D3DTS_VIEW) *matrix = view_;
  else if (state == D3DTS_PROJECTION) *matrix = proj_;
  else if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + QvMaxTextureStages) {
    *matrix = texMatrix_[state - D3DTS_TEXTURE0];
  } else {
    return D3DERR_INVALIDCALL;
  }
  return D3D_OK;
}

HRESULT QvGlDevice::SetViewport(const D3DVIEWPORT9* viewport) {
  if (viewport == nullptr || viewport->Width == 0 || viewport->Height == 0) return D3DERR_INVALIDCALL;
  // The rectangle is checked against the target bound now, so renderTarget_ must be set, and a
  // caller changing both has to set the target first. On a target 800 wide, X 100 with Width 700
  // fits and Width 701 is refused.
  const D3DSURFACE_DESC& d = renderTarget_->Desc();
  if (viewport->X + viewport->Width > d.Width || viewport->Y + viewport->Height > d.Height) {
    return D3DERR_INVALIDCALL;
  }
  if (std::memcmp(viewport, &viewport_, sizeof viewport_) == 0) return D3D_OK;
  viewport_ = *viewport;
  // The rectangle and depth range are part of the raster state compared in RasterShadow, so they
  // are sent along that path.
  rasterDirty_ = true;
  Bump(QvUniformProjection);
  Bump(QvUniformMisc);  // point sizes scale with the viewport height
  return D3D_OK;
}

HRESULT QvGlDevice::GetViewport(D3DVIEWPORT9* viewport) {
  if (viewport == nullptr) return D3DERR_INVALIDCALL;
  *viewport = viewport_;
  return D3D_OK;
}

HRESULT QvGlDevice::SetMaterial(const D3DMATERIAL9* material) {
  if (material == nullptr) return D3DERR_INVALIDCALL;
  if (std::memcmp(material, &material_, sizeof material_) == 0) return D3D_OK;
  material_ = *material;
  // Material, lights, the ambient render state and the view matrix share this one generation, so a
  // change to one of them makes the whole lighting group stale.
  Bump(QvUniformLighting);
  return D3D_OK;
}

HRESULT QvGlDevice::GetMaterial(D3DMATERIAL9* material) {
  if (material == nullptr) return D3DERR_INVALIDCALL;
  *material = material_;
  return D3D_OK;
}

HRESULT QvGlDevice::SetLight(DWORD index, const D3DLIGHT9* light) {
  if (light == nullptr || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL) {
    return D3DERR_INVALIDCALL;
  }
  // Makes a zeroed entry when the index is new. Its Type of 0 is below D3DLIGHT_POINT, so it
  // cannot equal the light checked above, and a first SetLight is stored and marks the key. The
  // check must stay ahead of this line: a refused light would otherwise leave an entry, and
  // GetLight and LightEnable take an entry to mean that the light was set.
  D3DLIGHT9& slot = lights_[index];
  if (std::memcmp(&slot, light, sizeof slot) == 0) return D3D_OK;
  const bool typeChanged = slot.Type != light->Type;
  slot = *light;
  Bump(QvUniformLighting);
  // The key is built from the number of enabled directional lights, so the type can change the
  // shader code. Colour, position and direction are only uniform data.
  if (typeChanged) keyDirty_ = true;
  return D3D_OK;
}

HRESULT QvGlDevice::GetLight(DWORD index, D3DLIGHT9* light) {
  if (light == nullptr) return D3DERR_INVALIDCALL;
  auto found = lights_.find(index);
  if (found == lights_.end()) return D3DERR_INVALIDCALL;
  *light = found->second;
  return D3D_OK;
}

HRESULT QvGlDevice::LightEnable(DWORD index, BOOL enable) {
  if (lights_.find(index) == lights_.end()) {
    // Succeeds without making an entry, so GetLight and GetLightEnable still fail for this index.
    if (!enable) return D3D_OK;
    lights_[index] = QvDefaultLight();  // enabling a light never set gives the default light
  }
  // Gives the place of the index if it is listed, or else where it belongs. With {1, 4} and index
  // 3 it points at 4, so the light is off, and inserting there gives {1, 3, 4}. The list must stay
  // sorted for this search and the one in GetLightEnable.
  auto at = std::lower_bound(enabledLights_.begin(), enabledLights_.end(), index);
  const bool on = at != enabledLights_.end() && *at == index;
  if (on == (enable != 0)) return D3D_OK;
  if (enable) enabledLights_.insert(at, index);
  else enabledLights_.erase(at);
  Bump(QvUniformLighting);
  keyDirty_ = true;
  return D3D_OK;
}

HRESULT QvGlDevice::GetLightEnable(DWORD index, BOOL* enable) {
  // An index with no light is an error, not a light that is off.
  if (enable == nullptr || lights_.find(index) == lights_.end()) return D3DERR_INVALIDCALL;
  *enable = std::binary_search(enabledLights_.begin(), enabledLights_.end(), index) ? TRUE : FALSE;
  return D3D_OK;
}

HRESULT QvGlDevice::SetFVF(DWORD fvf) {
  if (fvf == fvf_) return D3D_OK;
  fvf_ = fvf;
  // The vertex format decides both the shader's inputs and the layout of the vertex array, so both
  // are marked.
  keyDirty_ = inputDirty_ = true;
  return D3D_OK;
}

HRESULT QvGlDevice::GetFVF(DWORD* fvf) {
  if (fvf == nullptr) return D3DERR_INVALIDCALL;
  *fvf = fvf_;
  return D3D_OK;
}

HRESULT QvGlDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
  if (stream != 0) return D3DERR_INVALIDCALL;
  if (buffer != nullptr && dynamic_cast<QvGlVertexBuffer*>(buffer) == nullptr) return D3DERR_INVALIDCALL;
  if (buffer == stream_ && offset == streamOffset_ && stride == streamStride_) return D3D_OK;
  stream_ = buffer;
  streamOffset_ = offset;
  streamStride_ = stride;
  // Where vertices are read from does not alter shader code, so the key is left alone.
  inputDirty_ = true;
  return D3D_OK;
}

HRESULT QvGlDevice::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) {
  if (buffer == nullptr || offset == nullptr || stride == nullptr || stream != 0) return D3DERR_INVALIDCALL;
  *buffer = stream_;
  if (stream_) stream_->AddRef();
  *offset = streamOffset_;
  *stride = streamStride_;
  return D3D_OK;
}

HRESULT QvGlDevice::SetIndices(IDirect3DIndexBuffer9* buffer) {
  if (buffer != nullptr && dynamic_cast<QvGlIndexBuffer*>(buffer) == nullptr) return D3DERR_INVALIDCALL;
  // Raises no dirty flag: the index buffer in use is remembered per vertex array, in
  // VertexArray::elements.
  indices_ = buffer;
  return D3D_OK;
}

HRESULT QvGlDevice::GetIndices(IDirect3DIndexBuffer9** buffer) {
  if (buffer == nullptr) return D3DERR_INVALIDCALL;
  *buffer = indices_;
  if (indices_) indices_->AddRef();
  return D3D_OK;
}

// ---------------------------------------------------------------------------------------
// Shaders

namespace {
bool Unpack(const DWORD* function, QvShaderStage want, std::string* body) {
  QvShaderStage stage;
  // stage has no value until the unpacking succeeds, so the order of the two tests matters. A blob
  // of the other stage unpacks but is still refused.
  return QvUnpackShader(function, 0, &stage, body) && stage == want;
}
}  // namespace

// The compile is only a trial, so that a bad body fails here with its log. The object returned
// carries just an id, through which the program cache finds the body again when it builds a
// program. On each failure after the argument check the caller's pointer is null.
HRESULT QvGlDevice::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
  if (shader == nullptr) return D3DERR_INVALIDCALL;
  *shader = nullptr;
  std::string body;
  if (!Unpack(function, QvShaderStage::Vertex, &body)) return D3DERR_INVALIDCALL;
  context_.MakeCurrent();
  std::string log;
  if (!QvCompiles(GL_VERTEX_SHADER, QvUserVertexSource(body), &log)) {
    std::fprintf(stderr, "render device: vertex shader does not compile:\n%s\n", log.c_str());
    return D3DERR_INVALIDCALL;
  }
  *shader = new QvGlVertexShader(this, ShaderIdFor('v', body));
  return D3D_OK;
}

HRESULT QvGlDevice::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
  if (shader == nullptr) return D3DERR_INVALIDCALL;
  *shader = nullptr;
  std::string body;
  if (!Unpack(function, QvShaderStage::Pixel, &body)) return D3DERR_INVALIDCALL;
  context_.MakeCurrent();
  std::string log;
  // The pixel source is made for a given key, and no draw is known yet, so the trial covers only
  // the text for this one key. The text for a draw's real key is compiled when its program is
  // built.
  QvFFKey plain;
  std::memset(&plain, 0, sizeof plain);
  if (!QvCompiles(GL_FRAGMENT_SHADER, QvUserPixelSource(body, plain), &log)) {
    std::fprintf(stderr, "render device: pixel shader does not compile:\n%s\n", log.c_str());
    return D3DERR_INVALIDCALL;
  }
  *shader = new QvGlPixelShader(this, ShaderIdFor('p', body));
  return D3D_OK;
}

HRESULT QvGlDevice::SetVertexShader(IDirect3DVertexShader9* shader) {
  auto* gl = dynamic_cast<QvGlVertexShader*>(shader);
  if (shader != nullptr && gl == nullptr) return D3DERR_INVALIDCALL;
  if (shader == vs_) return D3D_OK;
  vs_ = shader;
  // 0 stands for no shader; ids are handed out from 1, so no shader object has it.
  vsId_ = gl ? gl->Id() : 0;
  keyDirty_ = true;
  return D3D_OK;
}

HRESULT QvGlDevice::GetVertexShader(IDirect3DVertexShader9** shader) {
  if (shader == nullptr) return D3DERR_INVALIDCALL;
  *shader = vs_;
  if (vs_) vs_->AddRef();
  return D3D_OK;
}

HRESULT QvGlDevice::SetPixelShader(IDirect3DPixelShader9* shader) {
  auto* gl = dynamic_cast<QvGlPixelShader*>(shader);
  if (shader != nullptr && gl == nullptr) return D3DERR_INVALIDCALL;
  if (shader == ps_) return D3D_OK;
  ps_ = shader;
  // The key takes the id, not the pointer. Two objects made from the same body share an id, so
  // swapping them marks the key but leads to the same program.
  psId_ = gl ? gl->Id() : 0;
  keyDirty_ = true;
  return D3D_OK;
}

HRESULT QvGlDevice::GetPixelShader(IDirect3DPixelShader9** shader) {
  if (shader == nullptr) return D3DERR_INVALIDCALL;
  *shader = ps_;
  if (ps_) ps_->AddRef();
  return D3D_OK;
}

HRESULT QvGlDevice::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
  // Testing start first keeps the subtraction from wrapping, and a huge count cannot slip through
  // as it could with start + count. From register 250 at most 6 registers fit; start 256 passes
  // only with count 0.
  if (data == nullptr || start > 256 || count > 256 - start) return D3DERR_INVALIDCALL;
  // A register is four floats, 16 bytes: start 10 with count 3 compares and copies 48 bytes,
  // registers 10 to 12.
  if (std::memcmp(vsConst_[start], data, count * 16) == 0) return D3D_OK;
  std::memcpy(vsConst_[start], data, count * 16);
  // One generation covers the whole register table, so changing a single register makes the group
  // stale.
  Bump(QvUniformVsConst);
  return D3D_OK;
}

HRESULT QvGlDevice::GetVertexShaderConstantF(UINT start, float* data, UINT count) {
  if (data == nullptr || start > 256 || count > 256 - start) return D3DERR_INVALIDCALL;
  // Read from the device's own table, not from OpenGL, so a value just set is returned even before
  // a draw has uploaded it.
  std::memcpy(data, vsConst_[start], count * 16);
  return D3D_OK;
}

HRESULT QvGlDevice::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
  // Pixel shaders have 32 registers where vertex shaders have 256: from register 30 at most 2 fit.
  if (data == nullptr || start > 32 || count > 32 - start) return D3DERR_INVALIDCALL;
  if (std::memcmp(psConst_[start], data, count * 16) == 0) return D3D_OK;
  std::memcpy(psConst_[start], data, count * 16);
  Bump(QvUniformPsConst);
  return D3D_OK;
}

HRESULT QvGlDevice::GetPixelShaderConstantF(UINT start, float* data, UINT count) {
  if (data == nullptr || start > 32 || count > 32 - start) return D3DERR_INVALIDCALL;
  std::memcpy(data, psConst_[start], count * 16);
  return D3D_OK;
}

// Builds (or finds) the program the next draw would use with these shaders, so a pair that
// does not link fails here, before anything is drawn with it.
HRESULT QvGlDevice::ValidateShaderPair(IDirect3DVertexShader9* vertex, IDirect3DPixelShader9* pixel) {
  auto* vs = dynamic_cast<QvGlVertexShader*>(vertex);
  auto* ps = dynamic_cast<QvGlPixelShader*>(pixel);
  if ((vertex != nullptr && vs == nullptr) || (pixel != nullptr && ps == nullptr)) return D3DERR_INVALIDCALL;
  context_.MakeCurrent();
  uint32_t directional = 0;
  // Counts enabled directional lights only: a point light and two directional ones give 2.
  // LightEnable makes sure of an entry in lights_ before it lists an index.
  for (DWORD index : enabledLights_) directional += lights_[index].Type == D3DLIGHT_DIRECTIONAL;
  // All but the two shaders comes from the device's present state, so the answer holds for this
  // vertex format, these texture kinds and the last primitive type; other state may need another
  // program. A null shader becomes id 0. The bound shaders are not touched.
  const QvFFInputs in{rs_, tss_, texKinds_, fvf_, lastPrimitive_, vs ? vs->Id() : 0u, ps ? ps->Id() : 0u, directional};
  const QvGlProgram* program = programs_.Get(QvBuildFFKey(in));
  gl_.program = ~0u;  // building may have changed the current program
  // A program that could not be built gives D3DERR_NOTAVAILABLE, which the caller can tell from
  // the D3DERR_INVALIDCALL for a foreign shader object.
  return program != nullptr && program->id != 0 ? D3D_OK : D3DERR_NOTAVAILABLE;
}
