// Blank textures, textures from picture files in memory, and filling with a function.
#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/texel_format.h"
#include "platform/d3dx9/texture_common.h"

static UINT SizeOrDefault(UINT requested, UINT fallback) {
  return requested == 0 || requested == D3DX_DEFAULT ? fallback : requested;
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture) {
  if (texture) *texture = nullptr;
  if (device == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
  width = SizeOrDefault(width, 256);
  height = SizeOrDefault(height, 256);
  if (QvNeedsPowerOfTwo(device)) {
    width = QvNextPowerOfTwo(width);
    height = QvNextPowerOfTwo(height);
  }
  // Only level 0 is ever drawn (the sampler's default mip filter is none), so one level
  // serves where a full chain was asked for.
  const UINT levels = mipLevels == D3DX_DEFAULT || mipLevels == 0 ? 1 : mipLevels;
  // The helpers write pictures and fills through LockRect, which the device only allows on
  // a default-pool texture when it is dynamic; render targets stay as asked.
  if (pool == D3DPOOL_DEFAULT && (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) == 0)
    usage |= D3DUSAGE_DYNAMIC;
  return device->CreateTexture(width, height, levels, usage, QvWritableFormat(format), pool, texture, nullptr);
}

// Colour key: a texel whose ARGB equals the key becomes transparent black.
static void ApplyColorKey(QvDecodedImage* image, D3DCOLOR key) {
  if (key == 0) return;
  const uint8_t want[4] = {static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8),
                           static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 24)};
  for (size_t i = 0; i + 3 < image->rgba.size; i += 4) {
    uint8_t* p = &image->rgba[i];
    if (p[0] == want[0] && p[1] == want[1] && p[2] == want[2] && p[3] == want[3]) p[0] = p[1] = p[2] = p[3] = 0;
  }
}

static std::string TextureSizeText(UINT width, UINT height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

static HRESULT CreateFromPicture(IDirect3DDevice9* device, const void* data, UINT size, UINT width, UINT height,
                                 UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                 D3DCOLOR colorKey, D3DXIMAGE_INFO* info, IDirect3DTexture9** texture) {
  if (texture) *texture = nullptr;
  if (device == nullptr || texture == nullptr) return QvPictureResult(D3DERR_INVALIDCALL, "no device");
  const QvImageLimits limits = QvDeviceImageLimits(device, 1);
  QvDecodedImage image;
  std::string reason;
  if (!QvDecodeImage(data, size, limits, &image, &reason)) return QvPictureResult(QV_D3DXERR_INVALIDDATA, reason);
  ApplyColorKey(&image, colorKey);
  const UINT pictureWidth = static_cast<UINT>(image.width), pictureHeight = static_cast<UINT>(image.height);

  // Default sizes round the picture up to powers of two.
  const UINT texWidth = SizeOrDefault(width, QvNextPowerOfTwo(pictureWidth));
  const UINT texHeight = SizeOrDefault(height, QvNextPowerOfTwo(pictureHeight));
  if (texWidth > limits.maxWidth || texHeight > limits.maxHeight)
    return QvPictureResult(D3DERR_INVALIDCALL, "a " + TextureSizeText(texWidth, texHeight) +
                                                   " texture is larger than the device's largest texture");
  // With a filter the picture is stretched over the whole texture; without one it keeps its
  // pixel size in the top-left corner (D3DX_DEFAULT as filter means linear).
  const DWORD kind = filter & 0xFF;
  if (kind != D3DX_FILTER_NONE &&
      (texWidth != pictureWidth || texHeight != pictureHeight)) {
    if (static_cast<uint64_t>(texWidth) * texHeight > 2 * limits.maxPixels)
      return QvPictureResult(D3DERR_INVALIDCALL, "a " + TextureSizeText(texWidth, texHeight) +
                                                     " texture is more than a picture may fill");
    QvDecodedImage resized;
    if (!QvResampleImage(image, static_cast<int>(texWidth), static_cast<int>(texHeight), &resized))
      return QvPictureResult(E_OUTOFMEMORY, "no memory to resize the picture");
    image = std::move(resized);
  }

  IDirect3DTexture9* made = nullptr;
  HRESULT hr = D3DXCreateTexture(device, texWidth, texHeight, mipLevels, usage, format, pool, &made);
  if (FAILED(hr))
    return QvPictureResult(hr, "the device could not make a " + TextureSizeText(texWidth, texHeight) + " texture");
  hr = QvUploadImage(made, image);
  if (FAILED(hr)) {
    made->Release();
    return QvPictureResult(hr, "the picture could not be written into its texture");
  }
  if (info) {
    // The picture's own size, whatever was done to fit it into the texture.
    info->Width = pictureWidth;
    info->Height = pictureHeight;
    info->Depth = 1;
    info->MipLevels = 1;
    info->Format = image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    info->ResourceType = D3DRTYPE_TEXTURE;
    info->ImageFileFormat = image.fileFormat;
  }
  *texture = made;
  return QvPictureResult(D3D_OK, {});
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD /*mipFilter*/, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* info, void* /*palette*/, IDirect3DTexture9** texture) {
  return CreateFromPicture(device, data, size, width, height, mipLevels, usage, format, pool, filter, colorKey, info,
                           texture);
}

// The plain form: the whole picture covers the texture (u, v 0..1). The texture keeps the
// picture's size unless the device needs powers of two, in which case it is resampled.
// Only the header is read here; the picture is decoded once, by the common path.
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                          IDirect3DTexture9** texture) {
  if (texture) *texture = nullptr;
  if (device == nullptr || texture == nullptr) return QvPictureResult(D3DERR_INVALIDCALL, "no device");
  int pictureWidth = 0, pictureHeight = 0;
  std::string reason;
  if (!QvReadImageHeader(data, size, &pictureWidth, &pictureHeight, &reason))
    return QvPictureResult(QV_D3DXERR_INVALIDDATA, reason);
  UINT width = static_cast<UINT>(pictureWidth), height = static_cast<UINT>(pictureHeight);
  if (QvNeedsPowerOfTwo(device)) {
    width = QvNextPowerOfTwo(width);
    height = QvNextPowerOfTwo(height);
  }
  return CreateFromPicture(device, data, size, width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                           D3DX_FILTER_LINEAR, 0, nullptr, texture);
}
