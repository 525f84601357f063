/*
 * Counts references for the null backend and keeps its objects in the graveyard, so a call on a
 * dead one still finds valid memory. At a count of 0 the live counter drops and Free runs once;
 * later calls are noted as extra releases and return 0.
 */
#include "platform/d3d9/null/null_object.h"

namespace qvnull {

namespace {
uint32_t nextId = 1;
}

std::vector<std::unique_ptr<NullObject>>& Graveyard() {
  static std::vector<std::unique_ptr<NullObject>> objects;
  return objects;
}

NullObject::NullObject(QvNullKind kind, bool counted) : id_(nextId++), kind_(kind), counted_(counted) {
  if (counted_) QvNull().ObjectCreated(kind_);
}

ULONG NullObject::DoAddRef() {
  if (refs_ == 0) {
    QvNull().ExtraRelease();  // revived after its last release: as much a fault
    return 0;
  }
  return ++refs_;
}

ULONG NullObject::DoRelease() {
  if (refs_ == 0) {
    QvNull().ExtraRelease();
    return 0;
  }
  // The live counter drops before Free, which may release other objects in turn.
  if (--refs_ == 0) {
    if (counted_) QvNull().ObjectDestroyed(kind_);
    Free();
  }
  return refs_;
}

UINT BytesPerPixel(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D24FS8: return 4;
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_D16:
    case D3DFMT_D15S1: return 2;
    case D3DFMT_A8: return 1;
    // Formats not listed give 0; code that sizes memory must raise this to 1.
    default: return 0;
  }
}

bool HasStencil(D3DFORMAT format) {
  return format == D3DFMT_D24S8 || format == D3DFMT_D24FS8 || format == D3DFMT_D24X4S4 || format == D3DFMT_D15S1;
}

}  // namespace qvnull
