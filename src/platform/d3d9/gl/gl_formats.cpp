#include "platform/d3d9/gl/gl_formats.h"

bool QvGlFormatOf(D3DFORMAT format, GlFormat* out) {
  switch (format) {
    // B, G, R, A bytes in memory: the little-endian ARGB word.
    case D3DFMT_A8R8G8B8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, false}; return true;
    case D3DFMT_X8R8G8B8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, true, false}; return true;
    case D3DFMT_R5G6B5: *out = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, true, false}; return true;
    case D3DFMT_X1R5G5B5: *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, true, false}; return true;
    case D3DFMT_A1R5G5B5: *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, false, false}; return true;
    case D3DFMT_A8: *out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false, true}; return true;
    default: return false;
  }
}

bool QvIsDepthFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D16:
    case D3DFMT_D24FS8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D15S1: return true;
    default: return false;
  }
}

void QvGlApplySwizzle(GLenum target, const GlFormat& format) {
  if (format.opaque) glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GL_ONE);
  if (format.alphaOnly) {
    const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
    glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  }
}
