// The constant table of a compiled shader: each named uniform and the registers it reads.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d9/shader_blob.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/glsl_uniforms.h"

struct QvConstantSlot {
  std::string name;
  QvUniformType type;
  int firstRegister;  // constant register, or the sampler stage for samplers
};

ID3DXConstantTable* QvCreateConstantTable(QvShaderStage stage, std::vector<QvConstantSlot> slots);
