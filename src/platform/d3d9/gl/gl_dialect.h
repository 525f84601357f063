// Which OpenGL the backend speaks: desktop OpenGL 3.3 core, or OpenGL ES 3.0, which is what a
// browser's WebGL 2 offers. The ES path differs in a few places only, each one asking QvGlEs():
// - GLSL: the version and precision lines (QvGlslHeader), vertex colours read in B, G, R, A
//   order and swizzled in the shader (ES has no BGRA attribute size), the point sprite's
//   coordinate flipped (ES fixes its origin at the upper left);
// - textures: BGRA and 1-5-5-5 texels converted to RGBA at upload and read-back, the opaque
//   formats' alpha set to 1 there and A8 stored as ES's alpha format (ES has no swizzle);
// - buffers: written with glBufferSubData instead of mapped, and their copies kept (ES cannot
//   read a buffer or texture back);
// - draws: a base vertex is added to the attribute offsets (ES 3.0 has no base-vertex draw);
// - what ES lacks and the demo does not use is skipped: fill modes, the provoking vertex, the
//   sampler's border colour (border addressing clamps to the edge).
#pragma once

#include "platform/d3d9/gl/gl_api.h"

// Set by the context when it is made; false before.
bool QvGlEs();
void QvSetGlEs(bool es);
// Whether the next context is to be ES: always in a browser; on the desktop when QV_GL_ES=1,
// so the ES path runs (and its tests fail) on a desktop's OpenGL ES driver too.
bool QvGlEsWanted();
// The lines every GLSL source starts with.
const char* QvGlslHeader();
// The depth calls: ES has only their float forms (desktop OpenGL 3.3 only the double ones).
// The ES forms come from each platform's loader file (Windows, never ES, does not look them up).
void QvGlEsClearDepth(float depth);
void QvGlEsDepthRange(float nearValue, float farValue);
void QvGlClearDepth(float depth);
void QvGlDepthRange(float nearValue, float farValue);
// Writes size bytes at offset of the buffer bound to target: mapped with `access` on desktop
// OpenGL; glBufferSubData with ES, since WebGL maps no buffers (the map emulation takes few
// access modes and copies anyway).
void QvGlWriteBuffer(GLenum target, GLintptr offset, GLsizeiptr size, const void* data, GLbitfield access);
