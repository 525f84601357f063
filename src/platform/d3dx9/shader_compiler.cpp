// The shader compiler: GLSL with named uniforms and an entry function in, the device's
// packed shader form and a constant table out.
//
// A pixel entry point returns vec4 (the colour); its parameters (float or vec2-4) receive
// the interpolated texture coordinate sets 0, 1, ... in order, and the lit diffuse colour
// is there to read as qv_Color0. A vertex entry point returns vec4 (the clip-space
// position) and takes no parameters, or is void and writes gl_Position itself. An entry
// point called "main" is used as the stage's main function as it stands.
#include <cstring>
#include <string>

#include "platform/d3d9/shader_blob.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/d3dx_buffer.h"
#include "platform/d3dx9/glsl_stage.h"

namespace {

bool ParseProfile(const char* profile, QvShaderStage* stage) {
  if (profile == nullptr) return false;
  const std::string p = profile;
  if (p == "ps_2_0" || p == "ps_2_a" || p == "ps_2_b" || p == "ps_1_4" || p == "ps_1_1") {
    *stage = QvShaderStage::Pixel;
    return true;
  }
  if (p == "vs_2_0" || p == "vs_2_a" || p == "vs_1_1") {
    *stage = QvShaderStage::Vertex;
    return true;
  }
  return false;
}

const char* SwizzleFor(const std::string& type) {
  if (type == "float") return ".x";
  if (type == "vec2") return ".xy";
  if (type == "vec3") return ".xyz";
  if (type == "vec4") return "";
  return nullptr;
}

// The main() that calls the entry point, or false with a message.
bool EntryCall(QvShaderStage stage, const std::string& entry, const QvGlslFunction& fn, std::string* main,
               std::string* error) {
  const std::string at = "line " + std::to_string(fn.line) + ": ";
  if (stage == QvShaderStage::Pixel) {
    if (fn.returnType != "vec4") {
      *error = at + "pixel entry point '" + entry + "' must return vec4";
      return false;
    }
    if (fn.paramTypes.size() > 8) {
      *error = at + "pixel entry point '" + entry + "' takes at most 8 inputs";
      return false;
    }
    std::string args;
    for (size_t i = 0; i < fn.paramTypes.size(); ++i) {
      const char* swizzle = SwizzleFor(fn.paramTypes[i]);
      if (swizzle == nullptr) {
        *error = at + "input " + std::to_string(i + 1) + " of '" + entry + "' must be float, vec2, vec3 or vec4";
        return false;
      }
      if (i) args += ", ";
      args += "qv_TexCoord" + std::to_string(i) + swizzle;
    }
    *main = "\nvoid main() { qv_FragColor = " + entry + "(" + args + "); }\n";
    return true;
  }
  if (!fn.paramTypes.empty()) {
    *error = at + "vertex entry point '" + entry + "' takes no parameters (read the qv_ attributes)";
    return false;
  }
  if (fn.returnType == "vec4") {
    *main = "\nvoid main() { gl_Position = " + entry + "(); }\n";
  } else if (fn.returnType == "void") {
    *main = "\nvoid main() { " + entry + "(); }\n";
  } else {
    *error = at + "vertex entry point '" + entry + "' must return vec4 or void";
    return false;
  }
  return true;
}

HRESULT Fail(ID3DXBuffer** errors, const std::string& message) {
  if (errors) *errors = QvCreateTextBuffer(message);
  return E_FAIL;
}

}  // namespace

HRESULT D3DXCompileShader(const char* source, UINT length, const void* /*defines*/, void* /*include*/,
                          const char* functionName, const char* profile, DWORD /*flags*/, ID3DXBuffer** shader,
                          ID3DXBuffer** errors, ID3DXConstantTable** constants) {
  if (shader) *shader = nullptr;
  if (errors) *errors = nullptr;
  if (constants) *constants = nullptr;
  QvShaderStage stage;
  if (!ParseProfile(profile, &stage)) return Fail(errors, "unknown profile '" + std::string(profile ? profile : "") + "'");
  if (source == nullptr || length == 0) return Fail(errors, "no shader source");
  if (functionName == nullptr || *functionName == '\0') return Fail(errors, "no entry point given");
  // The source may end with a zero; the text stops there.
  const std::string_view text(source, strnlen(source, length));
  const std::string entry = functionName;

  const QvGlslScan scan = QvScanGlsl(text);
  std::vector<std::string> problems = scan.errors;
  QvStageLayout layout;
  if (problems.empty()) QvLayoutStage(stage, text, scan, &layout, &problems);
  std::string main;
  if (problems.empty() && entry != "main") {
    const QvGlslFunction fn = QvFindFunction(text, entry);
    std::string error;
    if (!fn.found)
      problems.push_back("entry point '" + entry + "' is not defined");
    else if (!EntryCall(stage, entry, fn, &main, &error))
      problems.push_back(error);
  }
  if (!problems.empty()) {
    std::string message;
    for (const auto& p : problems) message += p + "\n";
    return Fail(errors, message);
  }

  if (shader) {
    const std::vector<DWORD> packed = QvPackShader(stage, layout.body + main);
    *shader = QvCreateBuffer(packed.data(), packed.size() * sizeof(DWORD));
  }
  if (constants) *constants = QvCreateConstantTable(stage, std::move(layout.slots));
  return D3D_OK;
}
