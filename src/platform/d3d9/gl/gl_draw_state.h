// What OpenGL is told for a draw, as plain values: the raster state, a sampler's parameters,
// and a whole draw's state as the warm-up list keeps it. Drivers build machine code for each
// such combination the first time they draw with it, so the list lets the device draw each
// once while loading (see QvGlDevice::WarmUpDraws).
#pragma once

#include <cstdint>

#include "platform/d3d9/gl/ff_key.h"
#include "platform/d3d9/gl/gl_api.h"

// Fixed-size values only, no padding: states are compared and stored as bytes. Parts that a
// switched-off test or blend does not use are zero.
struct QvGlRaster {
  GLint viewport[4];
  float depthRange[2];
  int32_t depthTest, depthMask, blend, cull, stencilTest, colorMask;
  GLenum depthFunc, cullFace, polygonMode;
  GLenum blendFunc[4], blendOp[2];
  GLuint stencilFunc[3];
  GLenum stencilOp[3];
  GLuint stencilWrite;
};

struct QvGlSampler {
  GLenum mag, min, wrap[3];
  float border[4];
};

struct QvGlDrawState {
  QvFFKey program;
  QvGlRaster raster;  // viewport and depth range zero: they are data, not code
  struct Unit {
    uint32_t kind;                 // QvTexKind; None: nothing bound (the rest is zero)
    uint32_t format;               // D3DFORMAT
    uint32_t mipmapped;            // more than one level
    uint32_t potWidth, potHeight;  // 1: a power of two; 2: either (a render target)
    QvGlSampler sampler;
  } units[QvMaxTextureStages];
  uint32_t fvf, stride;
  uint32_t mode;          // GL primitive
  uint32_t indexType;     // 0 (no indices), GL_UNSIGNED_SHORT or GL_UNSIGNED_INT
  uint32_t targetFormat;  // D3DFORMAT of the render-target texture; 0: the back buffer
  uint32_t depth;         // a depth buffer is attached
};
static_assert(sizeof(QvGlDrawState) % 4 == 0);

// A sampler's parameters from its D3DSAMP_* states, and sending them to a sampler object.
QvGlSampler QvGlSamplerOf(const DWORD* samplerStates);
void QvGlSendSampler(GLuint sampler, const QvGlSampler& s);
// Points the attributes of vertex format fvf at the bound array buffer (and enables them).
void QvGlSpecifyAttributes(DWORD fvf, UINT base, UINT stride);
