#include "platform/d3dx9/constant_table.h"

#include <cstring>

#include "platform/d3d9/ref_counted.h"

namespace {

class ConstantTable final : public QvRefCounted<ID3DXConstantTable> {
 public:
  ConstantTable(QvShaderStage stage, std::vector<QvConstantSlot> slots) : stage_(stage), slots_(std::move(slots)) {}

  // Handles are the table's own copy of the name, so they stay valid with the table.
  D3DXHANDLE GetConstantByName(D3DXHANDLE parent, const char* name) override {
    if (parent != nullptr) return nullptr;  // no structures
    const QvConstantSlot* slot = Find(name);
    return slot ? slot->name.c_str() : nullptr;
  }

  HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, float value) override {
    const float v[4] = {value, 0, 0, 0};
    return Write(device, constant, v, 1, false);
  }

  HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* value) override {
    if (value == nullptr) return D3DERR_INVALIDCALL;
    const float v[4] = {value->x, value->y, value->z, value->w};
    return Write(device, constant, v, 1, false);
  }

  // Register n + i receives row i, which is what the GLSL side's mat4(...) expects.
  HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* value) override {
    if (value == nullptr) return D3DERR_INVALIDCALL;
    return Write(device, constant, &value->m[0][0], 4, true);
  }

 private:
  const QvConstantSlot* Find(const char* name) const {
    if (name == nullptr) return nullptr;
    for (const auto& s : slots_)
      if (s.name == name) return &s;
    return nullptr;
  }

  HRESULT Write(IDirect3DDevice9* device, D3DXHANDLE constant, const float* data, UINT count, bool matrix) {
    const QvConstantSlot* slot = Find(constant);
    if (device == nullptr || slot == nullptr || QvIsSampler(slot->type)) return D3DERR_INVALIDCALL;
    // A matrix fills all four registers of a mat4; a vector written to a mat4 only its first.
    if (matrix && slot->type != QvUniformType::Mat4) count = 1;
    const UINT start = static_cast<UINT>(slot->firstRegister);
    return stage_ == QvShaderStage::Pixel ? device->SetPixelShaderConstantF(start, data, count)
                                          : device->SetVertexShaderConstantF(start, data, count);
  }

  QvShaderStage stage_;
  std::vector<QvConstantSlot> slots_;
};

}  // namespace

ID3DXConstantTable* QvCreateConstantTable(QvShaderStage stage, std::vector<QvConstantSlot> slots) {
  return new ConstantTable(stage, std::move(slots));
}
