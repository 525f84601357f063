// Cube textures from one picture holding the six faces side by side (+X, -X, +Y, -Y, +Z,
// -Z, each square); see docs/cube-map-format.md.
#include <cstdint>
#include <string>

#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/texture_common.h"

HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                              IDirect3DCubeTexture9** texture) {
  // Cleared first, so that a failure further down leaves the caller with null and not a stale
  // pointer.
  if (texture) *texture = nullptr;
  if (device == nullptr || texture == nullptr) return QvPictureResult(D3DERR_INVALIDCALL, "no device");
  // The header is checked for the six-to-one shape before anything is decoded.
  int width = 0, height = 0;
  std::string reason;
  if (!QvReadImageHeader(data, size, &width, &height, &reason)) return QvPictureResult(QV_D3DXERR_INVALIDDATA, reason);
  // Multiplied in 64 bits because six times a large height could overflow an int. A 1536 x 256
  // picture passes, 1024 x 256 does not.
  if (static_cast<int64_t>(width) != static_cast<int64_t>(height) * 6)
    return QvPictureResult(QV_D3DXERR_INVALIDDATA, "a cube picture is six square faces side by side, not " +
                                                       std::to_string(width) + " x " + std::to_string(height) +
                                                       " pixels");
  QvDecodedImage image;
  if (!QvDecodeImage(data, size, QvDeviceImageLimits(device, 6), &image, &reason))
    return QvPictureResult(QV_D3DXERR_INVALIDDATA, reason);
  // The faces are square, so the picture's height is the side of a face.
  const UINT edge = static_cast<UINT>(image.height);
  IDirect3DCubeTexture9* cube = nullptr;
  HRESULT hr = device->CreateCubeTexture(edge, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr);
  if (FAILED(hr) || cube == nullptr)
    return QvPictureResult(FAILED(hr) ? hr : E_FAIL, "the device could not make a cube texture of " +
                                                         std::to_string(edge) + " pixels a side");
  // The face constants run from 0 to 5 in the order of the picture, so the face number also gives
  // its column. With an edge of 256, face 2 (+Y) starts at x = 512.
  for (DWORD face = D3DCUBEMAP_FACE_POSITIVE_X; face <= D3DCUBEMAP_FACE_NEGATIVE_Z; ++face) {
    hr = QvUploadCubeFace(cube, face, image, static_cast<int>(face * edge));
    if (FAILED(hr)) {
      // Gives up the half-filled cube; *texture is still null here and is set only once all six
      // faces are in.
      cube->Release();
      return QvPictureResult(hr, "the picture could not be written into its cube texture");
    }
  }
  *texture = cube;
  // Success takes the same route with an empty reason, as QvLastPictureError promises an empty
  // text after a success.
  return QvPictureResult(D3D_OK, {});
}
