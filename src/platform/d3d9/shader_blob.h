// The layer's own compiled shader form, handed to CreateVertexShader / CreatePixelShader
// as a DWORD stream:  'QVSH'  stage  byteLength  GLSL text (zero-padded to whole DWORDs).
//
// The GLSL text is a body without a #version line; the backend adds the version and these
// declarations in front of it:
//   vertex stage:  in vec3 qv_Position; in vec3 qv_Normal; in vec4 qv_Diffuse (RGBA, 0..1);
//                  in vec2 qv_TexCoord0;  uniform vec4 qv_VC[256];
//                  main() writes gl_Position in Direct3D clip space (z from 0 to w).
//   pixel stage:   uniform vec4 qv_PC[32]; uniform sampler2D qv_Sampler0..7;
//                  uniform samplerCube qv_SamplerCube0..7 (both names of unit N read stage N);
//                  out vec4 qv_FragColor.
// A pixel shader may run behind the fixed-function vertex path; that path writes, and the
// backend declares in front of every pixel-stage body:
//                  in vec4 qv_TexCoord0..7 (after texgen and texture transform);
//                  in vec4 qv_Color0 (lit diffuse, RGBA); in vec4 qv_Color1 (specular).
// Texture coordinates follow Direct3D: v = 0 is the top row of every texture, render
// targets included. Constant register N is qv_VC[N] / qv_PC[N].
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/types.h"

enum class QvShaderStage : DWORD { Vertex = 0, Pixel = 1 };

constexpr DWORD QV_SHADER_MAGIC = 0x48535651u;  // "QVSH" read as little-endian bytes

std::vector<DWORD> QvPackShader(QvShaderStage stage, std::string_view glsl);

// Reads a packed shader; false (and nothing written) when the stream is not one.
// maxDwords bounds how far it may read (0: trust the length field).
bool QvUnpackShader(const DWORD* function, size_t maxDwords, QvShaderStage* stage, std::string* glsl);
