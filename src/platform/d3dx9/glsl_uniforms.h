// Reading the uniform declarations of a GLSL stage body and rewriting their uses, so that
// named uniforms become the device's constant registers and sampler stages.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

enum class QvUniformType { Float, Vec2, Vec3, Vec4, Mat4, Sampler2D, SamplerCube };

struct QvUniformDecl {
  std::string name;
  QvUniformType type = QvUniformType::Float;
  int line = 0;       // 1-based line of the declaration
  bool used = false;  // named again outside its declaration
};

bool QvIsSampler(QvUniformType type);
// Constant registers the type takes (0 for samplers).
int QvRegisterCount(QvUniformType type);
const char* QvUniformTypeName(QvUniformType type);

struct QvGlslScan {
  std::vector<QvUniformDecl> uniforms;  // in declaration order
  std::vector<std::string> errors;      // "line N: ..." each
};

// Finds the uniform declarations (one name per statement; float, vec2-4, mat4, sampler2D,
// samplerCube) and checks what can be checked without a GLSL compiler: balanced brackets,
// finished comments, no #version line.
QvGlslScan QvScanGlsl(std::string_view source);

// The body with every uniform declaration blanked out (line breaks kept, so the GLSL
// compiler's line numbers still match the source) and every use of a name in `uses`
// replaced by its text.
std::string QvRewriteGlsl(std::string_view source, const std::map<std::string, std::string>& uses);

// The expression that reads a uniform of `type` from register `reg` of `bank`
// ("qv_PC" or "qv_VC"), e.g. "(qv_PC[3].x)" or "mat4(qv_VC[0], qv_VC[1], ...)".
std::string QvRegisterExpression(QvUniformType type, const char* bank, int reg);

// The entry function "<returnType> <name>(<params>)" of a body, if it is defined there.
struct QvGlslFunction {
  bool found = false;
  std::string returnType;
  std::vector<std::string> paramTypes;  // "void" alone counts as none
  int line = 0;
};
QvGlslFunction QvFindFunction(std::string_view source, std::string_view name);
