/*
 * Maps Direct3D colour formats to OpenGL storage and upload formats, and makes up for the
 * differences in channel order and alpha. On desktop OpenGL the texels go up as they are and
 * QvGlApplySwizzle corrects what the shader reads; on ES QvGlUploadBits rewrites the texels before
 * upload. The QvGlFormat filled by QvGlFormatOf drives both, so the same one must be used for
 * creating, uploading and swizzling a texture.
 */
#include "platform/d3d9/gl/gl_formats.h"

#include "platform/d3d9/gl/gl_dialect.h"

namespace {

// ES has neither BGRA uploads nor swizzles: the texels go up converted (QvGlUploadBits).
bool EsFormatOf(D3DFORMAT format, QvGlFormat* out) {
  switch (format) {
    case D3DFMT_A8R8G8B8: *out = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false, false}; return true;
    case D3DFMT_X8R8G8B8: *out = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, true, false}; return true;
    case D3DFMT_R5G6B5: *out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, true, false}; return true;
    // The 5_5_5_1 upload type is also the mark by which QvGlUploadBits knows that the words need
    // their alpha bit moved.
    case D3DFMT_X1R5G5B5: *out = {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2, true, false}; return true;
    case D3DFMT_A1R5G5B5: *out = {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2, false, false}; return true;
    // ES's unsized alpha format reads (0, 0, 0, a), as A8 does.
    case D3DFMT_A8: *out = {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 1, false, true}; return true;
    default: return false;
  }
}

}  // namespace

// On false, out is left unwritten, so the result must be checked before it is read. Depth formats
// are among those refused.
bool QvGlFormatOf(D3DFORMAT format, QvGlFormat* out) {
  if (QvGlEs()) return EsFormatOf(format, out);
  switch (format) {
    // B, G, R, A bytes in memory: the little-endian ARGB word.
    case D3DFMT_A8R8G8B8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, false}; return true;
    case D3DFMT_X8R8G8B8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, true, false}; return true;
    case D3DFMT_R5G6B5: *out = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, true, false}; return true;
    case D3DFMT_X1R5G5B5: *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, true, false}; return true;
    case D3DFMT_A1R5G5B5: *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, false, false}; return true;
    // Stored in the red channel, so it reads as alpha only after QvGlApplySwizzle has run on the
    // texture.
    case D3DFMT_A8: *out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false, true}; return true;
    default: return false;
  }
}

// Wider than what CheckDeviceFormat offers: D24FS8, D24X4S4 and D15S1 count as depth formats here
// but are refused there.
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

// Changes the texture bound to target at the time of the call, so bind it first; the setting then
// stays with that texture.
void QvGlApplySwizzle(GLenum target, const QvGlFormat& format) {
  if (QvGlEs()) return;  // done at upload (QvGlUploadBits) and by ES's alpha format
  if (format.opaque) glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GL_ONE);
  if (format.alphaOnly) {
    const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
    glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  }
}

const void* QvGlUploadBits(const QvGlFormat& format, const uint8_t* bits, size_t texels,
                           std::vector<uint8_t>* scratch) {
  // A null pointer passes through, which lets storage be allocated without data. Otherwise the
  // result is either bits or scratch's memory, and the latter holds only until scratch is next
  // resized or destroyed.
  if (!QvGlEs() || bits == nullptr) return bits;
  if (format.uploadType == GL_UNSIGNED_BYTE && format.bytesPerPixel == 4) {
    scratch->resize(texels * 4);
    uint8_t* out = scratch->data();
    // Swaps the first and third bytes: 10, 20, 30, 40 becomes 30, 20, 10, 40, or 30, 20, 10, 255
    // for an opaque format.
    for (size_t i = 0; i < texels; ++i, bits += 4, out += 4) {
      out[0] = bits[2];
      out[1] = bits[1];
      out[2] = bits[0];
      out[3] = format.opaque ? 0xFF : bits[3];
    }
    return scratch->data();
  }
  if (format.uploadType == GL_UNSIGNED_SHORT_5_5_5_1) {
    // A R5 G5 B5 (alpha on top) becomes R5 G5 B5 A (alpha at the bottom).
    scratch->resize(texels * 2);
    for (size_t i = 0; i < texels; ++i) {
      const unsigned v = bits[2 * i] | bits[2 * i + 1] << 8;
      const unsigned a = format.opaque ? 1u : v >> 15;
      // Shifting left drops the old top bit and frees the lowest for alpha: 0xFC00, opaque red,
      // has a = 1 and becomes 0xF801.
      const unsigned w = (v & 0x7FFFu) << 1 | a;
      (*scratch)[2 * i] = static_cast<uint8_t>(w);
      (*scratch)[2 * i + 1] = static_cast<uint8_t>(w >> 8);
    }
    return scratch->data();
  }
  return bits;
}

void QvGlReadPixelsBgra(GLint x, GLint y, GLsizei width, GLsizei height, uint8_t* bits, GLint rowLength) {
  if (!QvGlEs()) {
    glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bits);
    return;
  }
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bits);
  // rowLength counts pixels and must agree with the pack row length in force, by which
  // glReadPixels placed the rows. With width 3 and rowLength 5 the rows start 20 bytes apart, and
  // the two pixels between them are not touched.
  const size_t stride = static_cast<size_t>(rowLength > 0 ? rowLength : width) * 4;
  for (GLsizei row = 0; row < height; ++row) {
    uint8_t* p = bits + row * stride;
    for (GLsizei i = 0; i < width; ++i, p += 4) {
      const uint8_t r = p[0];
      p[0] = p[2];
      p[2] = r;
    }
  }
}
