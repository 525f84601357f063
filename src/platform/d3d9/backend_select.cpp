// Direct3DCreate9 hands out the Direct3D object of the chosen backend.
#include "platform/d3d9/device.h"
#include "platform/d3d9/gl/gl_device.h"
#include "platform/d3d9/null/null_device.h"

namespace {

constexpr UINT SdkVersion = 32;
constexpr UINT DebugBit = 0x80000000u;

QvBackend chosen = QvBackend::GL;

}  // namespace

void QvSetBackend(QvBackend backend) { chosen = backend; }

QvBackend QvGetBackend() { return chosen; }

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  // The debug bit is masked off before comparing, so 32 and 0x80000020 both pass and another
  // version gets nullptr.
  if ((sdkVersion & ~DebugBit) != SdkVersion) return nullptr;
  switch (QvGetBackend()) {
    case QvBackend::Null: return QvCreateNullDirect3D();
    case QvBackend::GL: return QvCreateGLDirect3D();
  }
  // Reached only if the choice holds a value outside the two cases.
  return nullptr;
}
