// Cube textures from one picture holding the six faces side by side (+X, -X, +Y, -Y, +Z,
// -Z, each square); see docs/cube-map-format.md.
#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/texture_common.h"

HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                              IDirect3DCubeTexture9** texture) {
  if (texture) *texture = nullptr;
  if (device == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
  QvDecodedImage image;
  if (!QvDecodeImage(data, size, &image)) return QV_D3DXERR_INVALIDDATA;
  if (image.width != image.height * 6) return QV_D3DXERR_INVALIDDATA;
  const UINT edge = static_cast<UINT>(image.height);
  IDirect3DCubeTexture9* cube = nullptr;
  HRESULT hr = device->CreateCubeTexture(edge, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr);
  if (FAILED(hr)) return hr;
  if (cube == nullptr) return E_FAIL;
  for (DWORD face = D3DCUBEMAP_FACE_POSITIVE_X; face <= D3DCUBEMAP_FACE_NEGATIVE_Z; ++face) {
    hr = QvUploadCubeFace(cube, face, image, static_cast<int>(face * edge));
    if (FAILED(hr)) {
      cube->Release();
      return hr;
    }
  }
  *texture = cube;
  return D3D_OK;
}
