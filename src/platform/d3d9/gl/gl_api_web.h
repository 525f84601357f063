// The web: WebGL 2 through emscripten's OpenGL ES 3.0 functions. The few desktop OpenGL
// calls and names the backend also has compile here, but an ES context never reaches them
// (every such call is behind QvGlEs(), see gl_dialect.h): the stubs below do nothing. WebGL
// has no debug output either; QV_GL_DEBUG reads glGetError after each call there.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>

#define APIENTRY GL_APIENTRY
typedef void(GL_APIENTRY* GLDEBUGPROC)(GLenum, GLenum, GLuint, GLenum, GLsizei, const GLchar*, const void*);
#define GL_DEBUG_OUTPUT 0x92E0
#define GL_DEBUG_OUTPUT_SYNCHRONOUS 0x8242
#define GL_DEBUG_SOURCE_SHADER_COMPILER 0x8248
#define GL_DEBUG_TYPE_ERROR 0x824C
#define GL_DONT_CARE 0x1100
#define GL_BGRA 0x80E1
#define GL_UNSIGNED_SHORT_1_5_5_5_REV 0x8366
#define GL_CLAMP_TO_BORDER 0x812D
#define GL_TEXTURE_BORDER_COLOR 0x1004
#define GL_PROGRAM_POINT_SIZE 0x8642
#define GL_POINT_SPRITE_COORD_ORIGIN 0x8CA0
#define GL_LOWER_LEFT 0x8CA2
#define GL_FIRST_VERTEX_CONVENTION 0x8E4D
#define GL_TEXTURE_CUBE_MAP_SEAMLESS 0x884F
#define GL_TEXTURE_SWIZZLE_RGBA 0x8E46
#define GL_POINT 0x1B00
#define GL_LINE 0x1B01
#define GL_FILL 0x1B02

inline void glPolygonMode(GLenum, GLenum) {}
inline void glProvokingVertex(GLenum) {}
inline void glPointParameteri(GLenum, GLint) {}
inline void glBindFragDataLocation(GLuint, GLuint, const GLchar*) {}
inline void glGetTexImage(GLenum, GLint, GLenum, GLenum, void*) {}
inline void glDrawElementsBaseVertex(GLenum, GLsizei, GLenum, const void*, GLint) {}
inline void glGetBufferSubData(GLenum, GLintptr, GLsizeiptr, void*) {}
inline void glClearDepth(double) {}
inline void glDepthRange(double, double) {}
