// Turning one GLSL stage body with named uniforms into the body the device runs: uniforms
// take constant registers (in declaration order; a mat4 takes four) and samplers take
// texture stages (in declaration order).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/d3d9/shader_blob.h"
#include "platform/d3dx9/constant_table.h"
#include "platform/d3dx9/glsl_uniforms.h"

constexpr int QV_PIXEL_REGISTERS = 32;
constexpr int QV_VERTEX_REGISTERS = 256;
constexpr int QV_SAMPLER_STAGES = 8;

struct QvStageLayout {
  std::vector<QvConstantSlot> slots;  // one per uniform, in declaration order
  std::string body;                   // the rewritten GLSL
};

// Errors ("line N: ...") are appended to `errors`; false when there was any.
bool QvLayoutStage(QvShaderStage stage, std::string_view source, const QvGlslScan& scan, QvStageLayout* layout,
                   std::vector<std::string>* errors);
