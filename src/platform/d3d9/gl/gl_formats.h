// How each surface format is stored and uploaded in OpenGL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d9/device.h"
#include "platform/d3d9/gl/gl_api.h"

struct QvGlFormat {
  GLenum internalFormat = 0;
  GLenum uploadFormat = 0;  // matches the format's bytes in memory
  GLenum uploadType = 0;
  int bytesPerPixel = 0;
  bool opaque = false;     // no alpha channel: sampled alpha reads 1
  bool alphaOnly = false;  // A8: colour reads 0
};

// False for formats the backend cannot hold.
bool QvGlFormatOf(D3DFORMAT format, QvGlFormat* out);
bool QvIsDepthFormat(D3DFORMAT format);
// What a texture of the format reads where its storage has no channel (alpha of an opaque
// format, colour of an alpha-only one); applied to the texture bound to target.
void QvGlApplySwizzle(GLenum target, const QvGlFormat& format);
// The texels as the upload call takes them: `bits` itself on desktop OpenGL, a converted copy
// in `scratch` with ES (RGBA byte order, alpha 1 for the opaque formats, 1-5-5-5 reordered).
const void* QvGlUploadBits(const QvGlFormat& format, const uint8_t* bits, size_t texels, std::vector<uint8_t>* scratch);
// glReadPixels of 8-bit B, G, R, A texels into bits (rowLength texels a row, 0: width); ES
// reads R, G, B, A and swaps the two.
void QvGlReadPixelsBgra(GLint x, GLint y, GLsizei width, GLsizei height, uint8_t* bits, GLint rowLength);
