// Pieces shared by the texture helpers.
#pragma once

#include <string>

#include "platform/d3d9/device.h"
#include "platform/picture/image_decode.h"

constexpr HRESULT QV_D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);

UINT QvNextPowerOfTwo(UINT v);

// The limits a picture for this device must keep: its largest texture and the pixel
// budget. faces: how many square faces lie side by side in one picture (6 for a cube).
QvImageLimits QvDeviceImageLimits(IDirect3DDevice9* device, UINT faces);

// Records why the picture helper failed (empty: it did not) and hands back the result.
HRESULT QvPictureResult(HRESULT result, std::string reason);

// True when the device can only make textures with power-of-two sizes.
bool QvNeedsPowerOfTwo(IDirect3DDevice9* device);

// Copies the picture into the top-left corner of level 0 and repeats its last column and
// row into the rest of the texture, so that filtering at the picture's edges does not
// blend in texels that belong to no picture.
HRESULT QvUploadImage(IDirect3DTexture9* texture, const QvDecodedImage& image);
// The same for one face of a cube texture, which must be exactly the picture's size.
HRESULT QvUploadCubeFace(IDirect3DCubeTexture9* texture, D3DCUBEMAP_FACES face, const QvDecodedImage& image, int left);
