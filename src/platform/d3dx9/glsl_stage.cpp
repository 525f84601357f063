/*
 * Assigns each scanned uniform a constant register or a texture stage, records the choice as a
 * slot, and has QvRewriteGlsl replace the names in the source. The scan must come from the same
 * source text, as the rewrite analyses it again.
 */
#include "platform/d3dx9/glsl_stage.h"

#include <map>

bool QvLayoutStage(QvShaderStage stage, std::string_view source, const QvGlslScan& scan, QvStageLayout* layout,
                   std::vector<std::string>* errors) {
  // The list may already hold errors from elsewhere, so success is judged by growth.
  const size_t errorsBefore = errors->size();
  const bool pixel = stage == QvShaderStage::Pixel;
  const int registers = pixel ? QV_PIXEL_REGISTERS : QV_VERTEX_REGISTERS;
  const char* bank = pixel ? "qv_PC" : "qv_VC";
  int nextRegister = 0, nextSampler = 0;
  std::map<std::string, std::string> uses;
  layout->slots.clear();
  for (const QvUniformDecl& u : scan.uniforms) {
    const std::string where = "line " + std::to_string(u.line) + ": ";
    if (QvIsSampler(u.type)) {
      if (!pixel) {
        errors->push_back(where + "samplers are only available to the pixel stage ('" + u.name + "')");
        continue;
      }
      if (nextSampler >= QV_SAMPLER_STAGES) {
        errors->push_back(where + "more than 8 samplers ('" + u.name + "')");
        continue;
      }
      const bool cube = u.type == QvUniformType::SamplerCube;
      uses[u.name] = (cube ? "qv_SamplerCube" : "qv_Sampler") + std::to_string(nextSampler);
      layout->slots.push_back({u.name, u.type, nextSampler++});
      continue;
    }
    const int count = QvRegisterCount(u.type);
    // Registers are packed in order: float, mat4, vec3 start at 0, 1 and 5. A uniform that does
    // not fit takes none, and the loop goes on to report further errors.
    if (nextRegister + count > registers) {
      errors->push_back(where + "out of constant registers ('" + u.name + "'; " + std::to_string(registers) +
                        " available)");
      continue;
    }
    uses[u.name] = QvRegisterExpression(u.type, bank, nextRegister);
    layout->slots.push_back({u.name, u.type, nextRegister});
    nextRegister += count;
  }
  if (errors->size() != errorsBefore) return false;
  layout->body = QvRewriteGlsl(source, uses);
  return true;
}
