// An effect source read into its parameters, techniques and passes (docs/effect-format.md).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/d3d9/device.h"
#include "platform/d3dx9/glsl_uniforms.h"

enum class QvParamType { Float, Vector, Matrix, Texture, Cube };

struct QvEffectParam {
  std::string name;
  QvParamType type = QvParamType::Float;
  float value[16] = {};  // initial value: float in [0], vector in [0..3], matrix rows
};

// The device transforms a pass may read without declaring a parameter.
enum class QvTransformSource { None, World, View, Projection, WorldViewProjection };

// One uniform of a stage and the constant registers it is written to.
struct QvConstantBinding {
  bool pixel = false;                                 // pixel or vertex registers
  int param = -1;                                     // index into params, or -1
  QvTransformSource transform = QvTransformSource::None;  // when param is -1
  QvUniformType type = QvUniformType::Float;
  UINT firstRegister = 0;
};

struct QvTextureBinding {
  int param = -1;
  DWORD stage = 0;
};

struct QvStateValue {
  DWORD state = 0;
  DWORD value = 0;
};

struct QvSamplerValue {
  DWORD stage = 0;
  DWORD state = 0;
  DWORD value = 0;
};

struct QvEffectPass {
  std::string name;
  std::vector<QvStateValue> renderStates;
  std::vector<QvSamplerValue> samplerStates;
  std::vector<QvTextureBinding> textures;
  std::vector<QvConstantBinding> constants;
  std::vector<int> usedParams;  // parameters the pass reads
  bool hasShaders = false;
  std::vector<DWORD> vertexShader, pixelShader;  // packed shader form
};

struct QvEffectRequirements {
  DWORD vertexShaderVersion = 0;  // 0: none needed
  DWORD pixelShaderVersion = 0;
  bool cubeMaps = false;
};

struct QvEffectTechnique {
  std::string name;
  QvEffectRequirements requires_;
  std::vector<QvEffectPass> passes;
};

struct QvEffectDesc {
  std::vector<QvEffectParam> params;
  std::vector<QvEffectTechnique> techniques;

  int FindParam(std::string_view name) const;
  int FindTechnique(std::string_view name) const;
};

// Reads an effect source; on failure returns false with one "line N: ..." message per
// problem found.
bool QvParseEffect(std::string_view source, QvEffectDesc* effect, std::vector<std::string>* errors);
