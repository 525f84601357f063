// How each surface format is stored and uploaded in OpenGL.
#pragma once

#include "platform/d3d9/gl/gl_api.h"
#include "platform/d3d9/device.h"

struct GlFormat {
  GLenum internalFormat = 0;
  GLenum uploadFormat = 0;  // matches the format's bytes in memory
  GLenum uploadType = 0;
  int bytesPerPixel = 0;
  bool opaque = false;      // no alpha channel: sampled alpha reads 1
  bool alphaOnly = false;   // A8: colour reads 0
};

// False for formats the backend cannot hold.
bool QvGlFormatOf(D3DFORMAT format, GlFormat* out);
bool QvIsDepthFormat(D3DFORMAT format);
// What a texture of the format reads where its storage has no channel (alpha of an opaque
// format, colour of an alpha-only one); applied to the texture bound to target.
void QvGlApplySwizzle(GLenum target, const GlFormat& format);
