// The compiled shader's constant table writes the device's constant registers.
#include <cstring>

#include "null_fixture.h"
#include "platform/d3dx9/d3dx9.h"

namespace {

// Compiles one GLSL pixel shader, sets constants by name or handle through the table that comes
// with it, and reads the device's pixel registers back to see where the values landed. The fixture
// adds nothing to NullDeviceTest, whose TearDown expects buffer, table and shader to be released.
class ConstantTableTest : public NullDeviceTest {};

TEST_F(ConstantTableTest, SetFloatAndMatrixWriteTheirRegisters) {
  const char source[] =
      "uniform mat4 warp;\nuniform float fBlurLevel;\nuniform sampler2D s;\n"
      "vec4 BlurShader(vec2 uv) { return texture(s, uv) * fBlurLevel * warp[0].x; }\n";
  ID3DXBuffer* code = nullptr;
  ID3DXConstantTable* table = nullptr;
  ASSERT_EQ(D3DXCompileShader(source, sizeof source, nullptr, nullptr, "BlurShader", "ps_2_0", 0, &code, nullptr,
                              &table),
            D3D_OK);
  IDirect3DPixelShader9* shader = nullptr;
  EXPECT_EQ(Dev()->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &shader), D3D_OK);
  code->Release();

  ASSERT_EQ(table->SetFloat(Dev(), "fBlurLevel", 4.0f), D3D_OK);
  // The -1 fill shows that SetFloat writes more than one component: 4.0 arrives with a zero behind
  // it, not with the old -1.
  float c[4] = {-1, -1, -1, -1};
  Dev()->GetPixelShaderConstantF(4, c, 1);  // after the matrix's four registers
  EXPECT_EQ(c[0], 4.0f);
  EXPECT_EQ(c[1], 0.0f);

  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, 7, 8, 9);
  ASSERT_EQ(table->SetMatrix(Dev(), table->GetConstantByName(nullptr, "warp"), &m), D3D_OK);
  float rows[16] = {};
  Dev()->GetPixelShaderConstantF(0, rows, 4);
  // A byte comparison: the matrix reaches registers 0 to 3 row by row, not transposed.
  EXPECT_EQ(std::memcmp(rows, &m.m[0][0], sizeof rows), 0);

  EXPECT_EQ(table->SetFloat(Dev(), "missing", 1.0f), D3DERR_INVALIDCALL);
  EXPECT_EQ(table->SetFloat(Dev(), "s", 1.0f), D3DERR_INVALIDCALL);  // a sampler has no register
  EXPECT_EQ(table->SetFloat(nullptr, "fBlurLevel", 1.0f), D3DERR_INVALIDCALL);
  table->Release();
  if (shader) shader->Release();
}

}  // namespace
