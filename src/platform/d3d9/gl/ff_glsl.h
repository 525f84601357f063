// GLSL sources: the generated fixed-function halves and the wrappers around user shaders.
//
// Every vertex half writes, and every pixel half reads, the same interface:
//   vec4 qv_Color0 (diffuse), vec4 qv_Color1 (specular), vec4 qv_TexCoord0..7, float qv_Fog
//   (fog factor, 1 = no fog). A user vertex shader writes qv_Color0, qv_Color1, qv_Fog and
//   qv_TexCoordOut0..7 (its input qv_TexCoord0 takes the plain name), or varyings of its own
//   that its pixel shader declares.
// Positions leave the vertex half in Direct3D clip space; the shared epilogue turns them into
// OpenGL's: z from 0..w to -w..w, y mirrored (rows are stored top first, so that v = 0 is the
// top row of every texture and render target) and the half-pixel shift of Direct3D's pixel
// centres.
#pragma once

#include <string>

#include "platform/d3d9/gl/ff_key.h"

// Vertex attribute slots shared by all programs.
enum QvAttrib : unsigned {
  QvAttribPosition = 0,
  QvAttribNormal = 1,
  QvAttribDiffuse = 2,
  QvAttribSpecular = 3,
  QvAttribPSize = 4,
  QvAttribTexCoord0 = 5,  // ..12
  QvAttribCount = 13,
};
const char* QvAttribName(unsigned slot);
// The fixed-function vertex path reads coordinate sets under these names, because it hands
// its results on as qv_TexCoord0..7.
const char* QvAttribVertexPathName(unsigned slot);
// With an ES context, the name a colour slot's raw B, G, R, A attribute has ("" otherwise).
const char* QvAttribBgraName(unsigned slot);

std::string QvFFVertexSource(const QvFFKey& k);
std::string QvFFPixelSource(const QvFFKey& k);
std::string QvUserVertexSource(const std::string& body);
// k supplies the fog and alpha-test epilogue that runs after the user's code.
std::string QvUserPixelSource(const std::string& body, const QvFFKey& k);
