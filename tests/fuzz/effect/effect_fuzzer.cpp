// libFuzzer target: the effect source reader and the shader compiler take any bytes
// without crashing, reading out of bounds or hanging.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/effect_desc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  QvEffectDesc effect;
  std::vector<std::string> errors;
  const bool ok = QvParseEffect(text, &effect, &errors);
  if (ok == errors.empty()) {
    // A parse succeeds exactly when it reports nothing.
  } else {
    __builtin_trap();
  }

  // The same bytes as a pixel and a vertex shader source.
  for (const char* profile : {"ps_2_0", "vs_2_0"}) {
    ID3DXBuffer* shader = nullptr;
    ID3DXBuffer* messages = nullptr;
    ID3DXConstantTable* constants = nullptr;
    D3DXCompileShader(reinterpret_cast<const char*>(data), static_cast<UINT>(size), nullptr, nullptr, "Main",
                      profile, 0, &shader, &messages, &constants);
    if (shader) shader->Release();
    if (messages) messages->Release();
    if (constants) constants->Release();
  }
  return 0;
}
