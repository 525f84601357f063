/*
 * Drives the null device through the ordinary Direct3D 9 interfaces and checks its answers, its
 * state and its errors. What happened behind the interface is read back through QvNull(), which
 * holds the call log, the failures a test asks for and the counts of live objects. Tests on
 * NullDeviceMade start with a finished device and an empty log. Those on NullDeviceTest create the
 * Direct3D object themselves, because they choose adapters or failures before it exists.
 */
#include <bit>
#include <stdexcept>
#include <string>

#include "null_fixture.h"
#include "platform/d3d9/device_defaults.h"
#include "platform/d3d9/device_report.h"
#include "platform/d3d9/shader_blob.h"

namespace {

TEST_F(NullDeviceMade, GetAnswersWhatSetStoredOrTheDefault) {
  struct Case {
    D3DRENDERSTATETYPE state;
    DWORD defaultValue;
    DWORD set;
  };
  // Each set value differs from its default, so the second read shows that the write arrived.
  // Float states travel as the bits of the float in a DWORD, hence the bit_cast.
  const Case cases[] = {
      {D3DRS_ZENABLE, D3DZB_TRUE, D3DZB_FALSE},  // a device with depth starts with the test on
      {D3DRS_LIGHTING, TRUE, FALSE},
      {D3DRS_CULLMODE, D3DCULL_CCW, D3DCULL_NONE},
      {D3DRS_FOGEND, std::bit_cast<DWORD>(1.0f), std::bit_cast<DWORD>(300.0f)},
      {D3DRS_ALPHABLENDENABLE, FALSE, TRUE},
  };
  for (const Case& c : cases) {
    // Filled with a value that is no default in the table, so a getter that returns D3D_OK without
    // writing is noticed.
    DWORD value = 0xDEAD;
    ASSERT_EQ(device->GetRenderState(c.state, &value), D3D_OK);
    EXPECT_EQ(value, c.defaultValue) << c.state;
    device->SetRenderState(c.state, c.set);
    device->GetRenderState(c.state, &value);
    EXPECT_EQ(value, c.set) << c.state;
  }

  // Zero is not D3DTOP_DISABLE, so the answer has to come from the device. Stage 1 starts
  // disabled.
  DWORD op = 0;
  device->GetTextureStageState(1, D3DTSS_COLOROP, &op);
  EXPECT_EQ(op, D3DTOP_DISABLE);
  device->SetSamplerState(2, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  DWORD filter = 0;
  device->GetSamplerState(2, D3DSAMP_MINFILTER, &filter);
  EXPECT_EQ(filter, D3DTEXF_LINEAR);

  D3DMATRIX m{};
  device->GetTransform(D3DTS_WORLD, &m);
  EXPECT_EQ(m._11, 1.0f);
  // m still holds the identity just read, so the matrix set below is the identity with a
  // translation of 5 along x.
  m._41 = 5.0f;
  device->SetTransform(D3DTS_WORLD, &m);
  D3DMATRIX back{};
  device->GetTransform(D3DTS_WORLD, &back);
  EXPECT_EQ(back._41, 5.0f);

  D3DVIEWPORT9 viewport{};
  device->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 640u);
  EXPECT_EQ(viewport.Height, 480u);

  BOOL enabled = TRUE;
  EXPECT_EQ(device->GetLightEnable(3, &enabled), D3DERR_INVALIDCALL) << "light 3 was never set";
  // Enabling a light that was never set creates it with default values, which is why GetLight
  // succeeds afterwards and reports a directional light.
  device->LightEnable(3, TRUE);
  D3DLIGHT9 light{};
  ASSERT_EQ(device->GetLight(3, &light), D3D_OK);
  EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
}

TEST_F(NullDeviceMade, EveryCallIsLoggedWithItsArguments) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030u, 1.0f, 0);
  // The log writes a render state as plain numbers: the bits of 0.5f are 0x3F000000, which is
  // 1056964608 in the text expected below.
  device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(0.5f));
  device->BeginScene();
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
  const auto& calls = QvNull().Calls();
  // Exactly the five calls above, because the fixture empties the log after it has made the
  // device.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].ToString(), "Clear(0, null, 3, 0xFF102030, 1, 0)");
  EXPECT_EQ(calls[1].ToString(), "SetRenderState(36, 1056964608)");
  EXPECT_EQ(QvNull().CallNames(), (std::vector<std::string>{"Clear", "SetRenderState", "BeginScene", "EndScene", "Present"}));
  EXPECT_EQ(QvNull().CountCalls("Present"), 1);
  QvNull().ClearCalls();
  EXPECT_TRUE(QvNull().Calls().empty());
}

// The null device hands nothing to a driver: its Present reports a frame of no work, not
// what a device before it counted.
TEST_F(NullDeviceMade, PresentReportsAFrameOfNoDriverWork) {
  QvNoteFrameDeviceCounts({4, 3, 2, 1, 9, 8, 7});  // a frame of another device
  ASSERT_NE(QvLastFrameDeviceCounts(), QvDeviceCounts{});
  // Nine floats are three vertices of three floats, so the stride is 12 bytes and the data makes
  // one triangle.
  const float vertices[9] = {};
  device->BeginScene();
  EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 12), D3D_OK);
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(QvLastFrameDeviceCounts(), QvDeviceCounts{});
}

TEST_F(NullDeviceMade, EveryCallKeepsItsArgumentsTyped) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  D3DMATRIX world{};
  // Sixteen different values from -1.0 to 2.75, all exact in a float. A transposed or shifted
  // element would show in the comparison, and equality needs no tolerance.
  for (int i = 0; i < 16; ++i) (&world._11)[i] = 0.25f * static_cast<float>(i) - 1.0f;
  // Drops the CreateTexture entry, so that the indices below count from Clear.
  QvNull().ClearCalls();
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030u, 0.75f, 3);
  device->SetTexture(2, texture);
  device->SetTexture(3, nullptr);
  device->SetTransform(D3DTS_WORLD, &world);

  const auto& calls = QvNull().Calls();
  ASSERT_EQ(calls.size(), 4u);
  const QvNullCall& clear = calls[0];
  EXPECT_EQ(clear.Unsigned(0), 0u);
  EXPECT_EQ(clear.Pointer(1), nullptr);
  EXPECT_EQ(clear.Unsigned(2), uint64_t{D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER});
  EXPECT_EQ(clear.ColorValue(3), 0xFF102030u);
  EXPECT_EQ(clear.Float(4), 0.75f);
  EXPECT_EQ(clear.Unsigned(5), 3u);
  // Argument indices count from 0 and leave out the device itself: for SetTexture, 0 is the stage
  // and 1 the texture.
  EXPECT_EQ(calls[1].Unsigned(0), 2u);
  EXPECT_EQ(calls[1].Object(1), texture);
  EXPECT_EQ(calls[2].Object(1), nullptr) << "an unbind reads as no object";
  const D3DMATRIX logged = calls[3].Matrix(1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ((&logged._11)[i], (&world._11)[i]) << i;
  // The text stays as it was for readers of the log.
  EXPECT_EQ(clear.ToString(), "Clear(0, null, 3, 0xFF102030, 0.75, 3)");

  // Asking for a value the call does not have, or of another kind, names the call.
  EXPECT_THROW(clear.Float(2), std::logic_error);
  // The colour at index 3 answers to ColorValue only, although it is stored in a DWORD like the
  // flags at index 2.
  EXPECT_THROW(clear.Unsigned(3), std::logic_error) << "a colour is not read as a number by mistake";
  EXPECT_THROW(clear.Unsigned(6), std::logic_error);
  EXPECT_THROW(calls[1].Matrix(0), std::logic_error);
  try {
    // Index 2 holds the flags, a number and not an object. The exception is caught by hand here
    // because its text is checked too, and ADD_FAILURE reports the case in which nothing is
    // thrown.
    clear.Object(2);
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("Clear(0, null, 3"), std::string::npos) << e.what();
  }
  texture->Release();
}

TEST_F(NullDeviceMade, BadArgumentsFailCleanly) {
  struct Case {
    const char* name;
    HRESULT result;
  };
  IDirect3DSurface9* surface = nullptr;
  // The calls run while the table is being filled, in the order of its rows. By the time the loop
  // starts, all results are in and the log has one entry for each row, which the size check at the
  // end relies on.
  const Case cases[] = {
      {"GetTransform", device->GetTransform(D3DTS_VIEW, nullptr)},
      {"SetTransform", device->SetTransform(D3DTS_VIEW, nullptr)},
      {"GetDeviceCaps", device->GetDeviceCaps(nullptr)},
      {"CreateTexture", device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, nullptr, nullptr)},
      {"CreateTexture", device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, nullptr, nullptr)},
      {"Clear", device->Clear(2, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0)},
      {"Clear", device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0)},  // D24X8 has no stencil
      {"SetRenderTarget", device->SetRenderTarget(0, nullptr)},
      {"GetBackBuffer", device->GetBackBuffer(0, 1, D3DBACKBUFFER_TYPE_MONO, &surface)},
      {"DrawPrimitiveUP", device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, 12)},
      {"CreatePixelShader", device->CreatePixelShader(nullptr, nullptr)},
      {"SetRenderState", device->SetRenderState(D3DRS_COUNT, 0)},
      {"SetVertexShaderConstantF", device->SetVertexShaderConstantF(255, nullptr, 2)},
      {"EndScene", device->EndScene()},
      {"Reset", device->Reset(nullptr)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, D3DERR_INVALIDCALL) << c.name;
  }
  // The failed GetBackBuffer asked for index 1, while the device has one back buffer at index 0.
  // It must not hand out a pointer that nobody would release.
  EXPECT_EQ(surface, nullptr);
  EXPECT_EQ(QvNull().Calls().size(), std::size(cases)) << "failed calls are logged too";
}

TEST_F(NullDeviceMade, DrawingNeedsAScene) {
  const float vertices[9] = {};
  EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 12), D3DERR_INVALIDCALL);
  device->BeginScene();
  // A nested BeginScene is refused but leaves the open scene as it is, so the draw after it still
  // succeeds.
  EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 12), D3D_OK);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL) << "no stream bound";
  EXPECT_EQ(device->EndScene(), D3D_OK);
}

TEST_F(NullDeviceMade, ChosenCallsFail) {
  // The number counts calls of that name: the first BeginScene succeeds, the second fails and the
  // third succeeds again. FailAlways has no count and holds for both Present calls below.
  QvNull().Fail("BeginScene", 2, E_FAIL);
  QvNull().FailAlways("Present", D3DERR_INVALIDCALL);
  EXPECT_EQ(device->BeginScene(), D3D_OK);
  device->EndScene();
  EXPECT_EQ(device->BeginScene(), E_FAIL);
  // This also shows that the failed call opened no scene, since a BeginScene inside an open one
  // would be refused.
  EXPECT_EQ(device->BeginScene(), D3D_OK) << "only the second call";
  device->EndScene();
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(QvNull().LastCall("Present")->result, D3DERR_INVALIDCALL);
}

TEST_F(NullDeviceMade, LostDeviceComesBackThroughReset) {
  // Moves the state away from its default of TRUE, so that the read after the reset can tell a
  // restored default from a kept value.
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  QvNull().LoseDevice();
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
  D3DPRESENT_PARAMETERS params{};
  params.Windowed = TRUE;
  params.BackBufferWidth = 320;
  params.BackBufferHeight = 200;
  EXPECT_EQ(device->Reset(&params), D3DERR_DEVICELOST) << "too early";
  // The device goes through three answers: D3DERR_DEVICELOST while a reset is refused,
  // D3DERR_DEVICENOTRESET once one is allowed, and D3D_OK after Reset has succeeded. Allowing the
  // reset does not repair the device by itself.
  QvNull().AllowReset();
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device->Reset(&params), D3D_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  DWORD lighting = 0;
  device->GetRenderState(D3DRS_LIGHTING, &lighting);
  EXPECT_EQ(lighting, TRUE) << "a reset starts over from the defaults";
  D3DVIEWPORT9 viewport{};
  // The viewport follows the new back buffer of 320 x 200, not the 640 x 480 the fixture started
  // with.
  device->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 320u);
}

TEST_F(NullDeviceTest, AdaptersModesAndCapsAreWhatTheTestGives) {
  QvNullAdapter adapter;
  // Two modes share a format with a third of another format between them, so counting and indexing
  // must skip the one in the middle.
  adapter.modes = {{800, 600, 60, D3DFMT_X8R8G8B8}, {640, 480, 60, D3DFMT_R5G6B5}, {800, 600, 85, D3DFMT_X8R8G8B8}};
  adapter.caps.PixelShaderVersion = D3DPS_VERSION(1, 4);
  QvNull().adapters = {adapter, QvDefaultNullAdapter()};
  IDirect3D9* d3d = Direct3DCreate9(0x80000020);
  ASSERT_NE(d3d, nullptr);
  EXPECT_EQ(d3d->GetAdapterCount(), 2u);
  EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 2u);
  D3DDISPLAYMODE mode{};
  // The index counts only modes of the format asked for: index 1 is the third entry of the list,
  // the one at 85 Hz. Index 2 is therefore past the end.
  ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 1, &mode), D3D_OK);
  EXPECT_EQ(mode.RefreshRate, 85u);
  EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 2, &mode), D3DERR_INVALIDCALL);
  D3DCAPS9 caps{};
  ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(1, 4));
  EXPECT_EQ(d3d->GetDeviceCaps(2, D3DDEVTYPE_HAL, &caps), D3DERR_INVALIDCALL);
  // Changed after the Direct3D object was made and still in force for the next query, so a test
  // can change it midway.
  QvNull().unsupportedFormats = {D3DFMT_D32};
  EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16),
            D3D_OK);
  d3d->Release();
}

TEST_F(NullDeviceTest, CreationFailsWhereTheTestSays) {
  // Only the next creation fails. The attempt with version 31 is refused for its own reason, and
  // the one after it succeeds.
  QvNull().Fail("Direct3DCreate9", 1);
  EXPECT_EQ(Direct3DCreate9(0x80000020), nullptr);
  EXPECT_EQ(Direct3DCreate9(31), nullptr) << "wrong SDK version";
  IDirect3D9* d3d = Direct3DCreate9(0x80000020);
  ASSERT_NE(d3d, nullptr);
  QvNull().Fail("Direct3D.CreateDevice", 1, D3DERR_NOTAVAILABLE);
  D3DPRESENT_PARAMETERS params{};
  params.Windowed = TRUE;
  // Starts as a non-null pointer that is never followed, so that finding null after the failure
  // proves CreateDevice cleared it.
  IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(&params);
  HWND window = reinterpret_cast<HWND>(1);
  EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(device, nullptr);
  // The planned failure was for the first call only. The size in params is still zero here, and
  // the call writes the size it chose back into it.
  EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device), D3D_OK);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(params.BackBufferWidth, 640u) << "an unknown window sizes the back buffer as 640 x 480";
  device->Release();
  d3d->Release();
}

TEST_F(NullDeviceMade, ShadersKeepTheirSourceAndBindingsHoldReferences) {
  std::vector<DWORD> blob = QvPackShader(QvShaderStage::Pixel, "void main() { qv_FragColor = vec4(1.0); }");
  IDirect3DPixelShader9* shader = nullptr;
  ASSERT_EQ(device->CreatePixelShader(blob.data(), &shader), D3D_OK);
  EXPECT_EQ(device->CreateVertexShader(blob.data(), nullptr), D3DERR_INVALIDCALL);
  device->SetPixelShader(shader);
  // Release returns the count that is left. Creating gave one reference and binding a second, so
  // dropping the first leaves 1, and unbinding below frees the shader.
  EXPECT_EQ(shader->Release(), 1u) << "the device still holds it";
  EXPECT_EQ(QvNull().Live(QvNullKind::PixelShader), 1);
  device->SetPixelShader(nullptr);
  EXPECT_EQ(QvNull().Live(QvNullKind::PixelShader), 0);
}

}  // namespace
