/*
 * Holds what the texture helpers share: size rules taken from the device's caps, the reason for
 * the last picture failure, and copying decoded pixels into locked textures. Both uploads check
 * the level's format, lock it, run the same block writer and unlock again. The failure text is
 * kept per thread, so a caller must ask for it on the thread that ran the helper.
 */
#include "platform/d3dx9/texture_common.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/texel_format.h"

// 300 gives 512, 256 stays 256 and 0 gives 1. The loop stops at 0x80000000 because one more shift
// would turn p into 0 and it would never end.
UINT QvNextPowerOfTwo(UINT v) {
  UINT p = 1;
  while (p < v && p < 0x80000000u) p <<= 1;
  return p;
}

namespace {
thread_local std::string LastPictureError;
}

// The pointer holds only until the next QvPictureResult on this thread, which replaces the string.
const char* QvLastPictureError() { return LastPictureError.c_str(); }

HRESULT QvPictureResult(HRESULT result, std::string reason) {
  LastPictureError = SUCCEEDED(result) ? std::string() : std::move(reason);
  return result;
}

QvImageLimits QvDeviceImageLimits(IDirect3DDevice9* device, UINT faces) {
  QvImageLimits limits;
  D3DCAPS9 caps{};
  // If the caps cannot be read or are zero, the defaults of QvImageLimits stay in force.
  if (SUCCEEDED(device->GetDeviceCaps(&caps)) && caps.MaxTextureWidth > 0 && caps.MaxTextureHeight > 0) {
    limits.maxWidth = static_cast<uint64_t>(caps.MaxTextureWidth) * faces;
    limits.maxHeight = caps.MaxTextureHeight;
  }
  return limits;
}

bool QvNeedsPowerOfTwo(IDirect3DDevice9* device) {
  D3DCAPS9 caps{};
  return SUCCEEDED(device->GetDeviceCaps(&caps)) && (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
}

// Writes a width x height block whose texel (x, y) comes from the picture at
// (left + min(x, pictureWidth - 1), min(y, height - 1)).
static void WriteBlock(const D3DLOCKED_RECT& locked, D3DFORMAT format, UINT width, UINT height,
                       const QvDecodedImage& image, int left, int pictureWidth) {
  const int bytes = QvTexelBytes(format);
  auto* base = static_cast<uint8_t*>(locked.pBits);
  for (UINT y = 0; y < height; ++y) {
    // Rows are Pitch bytes apart, which may be more than width times the texel size.
    uint8_t* row = base + static_cast<ptrdiff_t>(y) * locked.Pitch;
    const int sy = std::min(static_cast<int>(y), image.height - 1);
    for (UINT x = 0; x < width; ++x) {
      const int sx = left + std::min(static_cast<int>(x), pictureWidth - 1);
      QvWriteTexel8(row + static_cast<size_t>(x) * bytes, format, image.Pixel(sx, sy));
    }
  }
}

HRESULT QvUploadImage(IDirect3DTexture9* texture, const QvDecodedImage& image) {
  D3DSURFACE_DESC desc{};
  HRESULT hr = texture->GetLevelDesc(0, &desc);
  if (FAILED(hr)) return hr;
  if (QvTexelBytes(desc.Format) == 0 || image.width <= 0 || image.height <= 0) return E_FAIL;
  D3DLOCKED_RECT locked{};
  hr = texture->LockRect(0, &locked, nullptr, 0);
  if (FAILED(hr)) return hr;
  // The lock itself succeeded, so it must be released before reporting failure.
  if (locked.pBits == nullptr) {
    texture->UnlockRect(0);
    return E_FAIL;
  }
  WriteBlock(locked, desc.Format, desc.Width, desc.Height, image, 0, image.width);
  return texture->UnlockRect(0);
}

HRESULT QvUploadCubeFace(IDirect3DCubeTexture9* texture, D3DCUBEMAP_FACES face, const QvDecodedImage& image, int left) {
  D3DSURFACE_DESC desc{};
  HRESULT hr = texture->GetLevelDesc(0, &desc);
  if (FAILED(hr)) return hr;
  if (QvTexelBytes(desc.Format) == 0) return E_FAIL;
  D3DLOCKED_RECT locked{};
  hr = texture->LockRect(face, 0, &locked, nullptr, 0);
  if (FAILED(hr)) return hr;
  if (locked.pBits == nullptr) {
    texture->UnlockRect(face, 0);
    return E_FAIL;
  }
  // Faces are square, so the picture's height serves as the face's width: in a strip 256 high,
  // left = 512 reads columns 512 to 767. The caller must keep left + height within the strip's
  // width.
  WriteBlock(locked, desc.Format, desc.Width, desc.Height, image, left, image.height);
  return texture->UnlockRect(face, 0);
}
