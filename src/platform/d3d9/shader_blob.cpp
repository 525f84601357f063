/*
 * Packs a stage and its GLSL text behind a three-DWORD header, and checks that header before
 * unpacking the text again.
 */
#include "platform/d3d9/shader_blob.h"

#include <cstring>

std::vector<DWORD> QvPackShader(QvShaderStage stage, std::string_view glsl) {
  // Rounds up to whole DWORDs: 5 bytes of text take 2, and the zero fill pads the rest.
  const size_t words = (glsl.size() + 3) / 4;
  std::vector<DWORD> out(3 + words, 0);
  out[0] = QV_SHADER_MAGIC;
  out[1] = static_cast<DWORD>(stage);
  out[2] = static_cast<DWORD>(glsl.size());
  if (!glsl.empty()) std::memcpy(out.data() + 3, glsl.data(), glsl.size());
  return out;
}

bool QvUnpackShader(const DWORD* function, size_t maxDwords, QvShaderStage* stage, std::string* glsl) {
  if (function == nullptr) return false;
  if (maxDwords != 0 && maxDwords < 3) return false;
  if (function[0] != QV_SHADER_MAGIC || function[1] > 1) return false;
  const size_t bytes = function[2];
  // The test for at least 3 above keeps maxDwords - 3 from wrapping round.
  if (maxDwords != 0 && (bytes + 3) / 4 > maxDwords - 3) return false;
  // Outputs are written only after the last check, and either may be null.
  if (stage) *stage = static_cast<QvShaderStage>(function[1]);
  if (glsl) glsl->assign(reinterpret_cast<const char*>(function + 3), bytes);
  return true;
}
