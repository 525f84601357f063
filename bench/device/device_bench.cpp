// How much the device layer costs per draw, with unchanged state and with state changes
// between draws, and a frame shaped like the second scene's (95 additive fogged planes,
// 51 lit boxes, a 9-tap blur through a render target) at 800 x 600. Each benchmark also
// reports the device's counts of one of its frames (program switches, binds, uniforms sent,
// state sent, draws): a change that makes the device do more work per frame shows there
// whatever the machine's speed.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/d3d9/device_report.h"
#include "platform/d3d9/gl/gl_device.h"
#include "platform/d3d9/shader_blob.h"

namespace {

// The member order must match kFvf: position, normal, one pair of texture coordinates. Buffers are
// filled by copying these structs, and sizeof(V), 32 bytes, is the stride given to
// SetStreamSource.
struct V {
  float x, y, z, nx, ny, nz, u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// SetRenderState takes a DWORD even for float settings, which are passed as their bit pattern:
// 60.0f becomes 0x42700000, where a plain cast would give 60.
DWORD Bits(float f) { return std::bit_cast<DWORD>(f); }

D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1;
  return m;
}

// Direct3D multiplies row vectors, so the offset sits in the fourth row. turn is an angle in
// radians about the y axis; at its default of 0 the upper part stays the identity.
D3DMATRIX Translate(float x, float y, float z, float turn = 0) {
  D3DMATRIX m = Identity();
  m._11 = m._33 = std::cos(turn);
  m._13 = -std::sin(turn);
  m._31 = std::sin(turn);
  m._41 = x, m._42 = y, m._43 = z;
  return m;
}

// Left-handed projection: _34 copies view z into w, and depth runs from 0 at zn to 1 at zf. At z =
// zf the third component comes to zf, which divided by w = zf gives 1.
D3DMATRIX Perspective(float fovY, float aspect, float zn, float zf) {
  D3DMATRIX m{};
  const float ys = 1.0f / std::tan(fovY / 2);
  m._11 = ys / aspect, m._22 = ys, m._33 = zf / (zf - zn), m._34 = 1, m._43 = -zn * zf / (zf - zn);
  return m;
}

// The counts of the frame presented last (every measured frame is the same frame).
void ReportFrameCounts(benchmark::State& state) {
  const QvDeviceCounts c = QvLastFrameDeviceCounts();
  state.counters["programs"] = c.programSwitches;
  state.counters["textures"] = c.textureBinds;
  state.counters["buffers"] = c.bufferBinds;
  state.counters["targets"] = c.targetBinds;
  state.counters["uniforms"] = c.uniformUploads;
  state.counters["states"] = c.stateSends;
  state.counters["draws"] = c.draws;
}

IDirect3DDevice9* MakeDevice(UINT w, UINT h) {
  // The final 0 keeps a video driver already set in the environment; offscreen is only the
  // fallback.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  IDirect3D9* d3d = QvCreateGLDirect3D();
  D3DPRESENT_PARAMETERS p{};
  p.BackBufferWidth = w, p.BackBufferHeight = h, p.BackBufferFormat = D3DFMT_X8R8G8B8, p.Windowed = TRUE;
  p.EnableAutoDepthStencil = TRUE, p.AutoDepthStencilFormat = D3DFMT_D24S8;
  // Presenting without waiting for the display's refresh keeps the refresh rate from capping the
  // measured speed.
  p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  IDirect3DDevice9* device = nullptr;
  d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device);
  d3d->Release();
  return device;
}

IDirect3DVertexBuffer9* MakeBuffer(IDirect3DDevice9* d, const std::vector<V>& v) {
  IDirect3DVertexBuffer9* vb = nullptr;
  d->CreateVertexBuffer(UINT(v.size() * sizeof(V)), 0, kFvf, D3DPOOL_DEFAULT, &vb, nullptr);
  void* p = nullptr;
  vb->Lock(0, 0, &p, 0);
  std::copy(v.begin(), v.end(), static_cast<V*>(p));
  vb->Unlock();
  return vb;
}

// Two triangles in the plane z = 0, clockwise as seen from negative z, where the camera stands, so
// default culling keeps them.
std::vector<V> Quad(float half) {
  return {{-half, half, 0, 0, 0, -1, 0, 0}, {half, half, 0, 0, 0, -1, 1, 0},   {-half, -half, 0, 0, 0, -1, 0, 1},
          {-half, -half, 0, 0, 0, -1, 0, 1}, {half, half, 0, 0, 0, -1, 1, 0}, {half, -half, 0, 0, 0, -1, 1, 1}};
}

// Takes half extents, so Box(2.5, 4.5, 0.28) is 5 x 9 x 0.56. Six faces of two triangles give 36
// vertices, the 12 triangles the scene frame draws per box.
std::vector<V> Box(float hx, float hy, float hz) {
  std::vector<V> v;
  const float n[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
  for (auto& f : n) {
    // Two axes across the face.
    float a[3] = {f[1] != 0 || f[2] != 0 ? 1.0f : 0.0f, 0, f[0] != 0 ? 1.0f : 0.0f};
    // For the face (0, 1, 0) the axes are x and z, for (1, 0, 0) z and y, for (0, 0, 1) x and y.
    float b[3] = {0, f[1] == 0 ? 1.0f : 0.0f, f[1] != 0 ? 1.0f : 0.0f};
    const float corner[6][2] = {{-1, 1}, {1, 1}, {-1, -1}, {-1, -1}, {1, 1}, {1, -1}};
    for (auto& c : corner) {
      // The normal plus both axes, each axis scaled by -1 or 1, gives a corner of the cube from -1
      // to 1, which is then stretched: face (0, 0, -1) with corner (-1, 1) becomes (-hx, hy, -hz)
      // with texture coordinates (0, 1).
      v.push_back({(f[0] + c[0] * a[0] + c[1] * b[0]) * hx, (f[1] + c[0] * a[1] + c[1] * b[1]) * hy,
                   (f[2] + c[0] * a[2] + c[1] * b[2]) * hz, f[0], f[1], f[2], c[0] * 0.5f + 0.5f, c[1] * 0.5f + 0.5f});
    }
  }
  return v;
}

IDirect3DTexture9* NoiseTexture(IDirect3DDevice9* d, UINT size) {
  IDirect3DTexture9* t = nullptr;
  d->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t, nullptr);
  D3DLOCKED_RECT r{};
  t->LockRect(0, &r, nullptr, 0);
  unsigned s = 12345;
  for (UINT y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.pBits) + y * r.Pitch);
    // The fixed start value gives the same pixels on each run. The OR sets a bit of the alpha
    // byte, so alpha is at least 64, while s itself goes unchanged into the next step.
    for (UINT x = 0; x < size; ++x) row[x] = (s = s * 1664525u + 1013904223u) | 0x40000000u;
  }
  t->UnlockRect(0);
  return t;
}

void SetLight(IDirect3DDevice9* d) {
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {0.5f, 0.5f, 0.5f, 0};
  light.Ambient = {1, 1, 1, 0};
  light.Direction = {0.66f, -0.53f, 0.38f};
  d->SetLight(0, &light);
  d->LightEnable(0, TRUE);
  d->SetRenderState(D3DRS_AMBIENT, 0x00FFFFFF);
}

// Many small draws with nothing changing in between: the cost of the layer per draw.
void BM_DrawUnchangedState(benchmark::State& state) {
  IDirect3DDevice9* d = MakeDevice(256, 256);
  IDirect3DVertexBuffer9* vb = MakeBuffer(d, Quad(0.01f));
  IDirect3DTexture9* tex = NoiseTexture(d, 16);
  const D3DMATRIX proj = Perspective(0.785f, 1, 0.1f, 1000), world = Translate(0, 0, 5);
  d->SetTransform(D3DTS_PROJECTION, &proj);
  d->SetTransform(D3DTS_WORLD, &world);
  SetLight(d);
  d->SetTexture(0, tex);
  d->SetStreamSource(0, vb, 0, sizeof(V));
  d->SetFVF(kFvf);
  d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);  // builds the program
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    d->Present(nullptr, nullptr, nullptr, nullptr);
  }
  // Each iteration issues 100 draws, so items per second reads as draws per second, with a
  // hundredth of one Present in each.
  state.SetItemsProcessed(state.iterations() * 100);
  ReportFrameCounts(state);
  tex->Release();
  vb->Release();
  d->Release();
}
BENCHMARK(BM_DrawUnchangedState)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same draws with what a scene changes between objects: world matrix, material,
// texture, blending and fog (the last two change the fixed-function key).
void BM_DrawStateChanges(benchmark::State& state) {
  IDirect3DDevice9* d = MakeDevice(256, 256);
  IDirect3DVertexBuffer9* vb = MakeBuffer(d, Quad(0.01f));
  IDirect3DTexture9* tex[2] = {NoiseTexture(d, 16), NoiseTexture(d, 16)};
  const D3DMATRIX proj = Perspective(0.785f, 1, 0.1f, 1000);
  d->SetTransform(D3DTS_PROJECTION, &proj);
  SetLight(d);
  d->SetStreamSource(0, vb, 0, sizeof(V));
  d->SetFVF(kFvf);
  d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  d->SetRenderState(D3DRS_FOGEND, Bits(60.0f));
  D3DMATERIAL9 m[2] = {};
  m[0].Diffuse = {1, 1, 1, 1}, m[1].Diffuse = {1, 0.5f, 0.2f, 0.4f};
  auto frame = [&] {
    for (int i = 0; i < 100; ++i) {
      const D3DMATRIX world = Translate(float(i % 10) * 0.05f, 0, 5, float(i));
      d->SetTransform(D3DTS_WORLD, &world);
      // The low bits of i cycle through four combinations: 0 opaque without fog, 1 blended, 2
      // fogged, 3 blended and fogged. Material and blending change on each draw, texture and fog
      // on every second one.
      d->SetMaterial(&m[i & 1]);
      d->SetTexture(0, tex[(i >> 1) & 1]);
      d->SetRenderState(D3DRS_ALPHABLENDENABLE, (i & 1) ? TRUE : FALSE);
      d->SetRenderState(D3DRS_FOGENABLE, (i & 2) ? TRUE : FALSE);
      d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    }
    d->Present(nullptr, nullptr, nullptr, nullptr);
  };
  frame();  // first use builds the programs; that is not what is measured
  for (auto _ : state) frame();
  state.SetItemsProcessed(state.iterations() * 100);
  ReportFrameCounts(state);
  tex[0]->Release();
  tex[1]->Release();
  vb->Release();
  d->Release();
}
BENCHMARK(BM_DrawStateChanges)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The weights 1 2 1, 2 4 2, 1 2 1 add up to 16, hence the division that leaves flat areas
// unchanged. qv_PC[0].xy is the size of one texel, which the frame sends as pixel shader constant
// 0.
const char* kBlur =
    "void main() {\n"
    "  vec2 t = qv_PC[0].xy; vec2 uv = qv_TexCoord0.xy; vec4 s = vec4(0.0);\n"
    "  s += texture(qv_Sampler0, uv + t * vec2(-1, -1)); s += 2.0 * texture(qv_Sampler0, uv + t * vec2(0, -1));\n"
    "  s += texture(qv_Sampler0, uv + t * vec2(1, -1)); s += 2.0 * texture(qv_Sampler0, uv + t * vec2(-1, 0));\n"
    "  s += 4.0 * texture(qv_Sampler0, uv); s += 2.0 * texture(qv_Sampler0, uv + t * vec2(1, 0));\n"
    "  s += texture(qv_Sampler0, uv + t * vec2(-1, 1)); s += 2.0 * texture(qv_Sampler0, uv + t * vec2(0, 1));\n"
    "  s += texture(qv_Sampler0, uv + t * vec2(1, 1));\n"
    "  qv_FragColor = vec4(s.rgb / 16.0, 1.0);\n"
    "}\n";

// The load the floor probe draws with raw OpenGL, drawn through the device: frames per second.
void BM_SecondSceneFrame(benchmark::State& state) {
  const UINT w = 800, h = 600;
  IDirect3DDevice9* d = MakeDevice(w, h);
  IDirect3DVertexBuffer9* plane = MakeBuffer(d, Quad(15));
  IDirect3DVertexBuffer9* box = MakeBuffer(d, Box(2.5f, 4.5f, 0.28f));
  IDirect3DTexture9* tex = NoiseTexture(d, 256);
  IDirect3DTexture9* target = nullptr;
  // Same size as the back buffer, so the blur maps texels to pixels one to one and the device's
  // own depth buffer fits while drawing into it.
  d->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr);
  IDirect3DSurface9* targetSurface = nullptr;
  IDirect3DSurface9* back = nullptr;
  target->GetSurfaceLevel(0, &targetSurface);
  d->GetRenderTarget(0, &back);
  const std::vector<DWORD> blob = QvPackShader(QvShaderStage::Pixel, kBlur);
  IDirect3DPixelShader9* blur = nullptr;
  d->CreatePixelShader(blob.data(), &blur);
  const D3DMATRIX proj = Perspective(0.785f, float(w) / h, 0.1f, 1000), view = Translate(0, 0, 10);
  d->SetTransform(D3DTS_PROJECTION, &proj);
  d->SetTransform(D3DTS_VIEW, &view);
  SetLight(d);
  d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  d->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
  d->SetRenderState(D3DRS_FOGSTART, Bits(40.0f));
  d->SetRenderState(D3DRS_FOGEND, Bits(60.0f));
  d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  struct Q {
    float x, y, z, rhw, u, v;
  };
  // Corners already in pixels, with rhw 1, so no transform applies; the order top left, top right,
  // bottom left, bottom right makes a two-triangle strip.
  const Q quad[4] = {{0, 0, 0, 1, 0, 0}, {float(w), 0, 0, 1, 1, 0}, {0, float(h), 0, 1, 0, 1},
                     {float(w), float(h), 0, 1, 1, 1}};
  const float texel[4] = {1.0f / w, 1.0f / h, 0, 0};
  D3DMATERIAL9 fog{}, solid{};
  fog.Diffuse = {0.7f, 0.5f, 0.9f, 0.35f};
  solid.Diffuse = {0.9f, 0.8f, 1.0f, 1.0f};
  solid.Ambient = fog.Ambient = {0.05f, 0.05f, 0.05f, 1};
  float t = 0;
  auto frame = [&] {
    t += 0.016f;
    d->SetRenderTarget(0, targetSurface);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF050510, 1.0f, 0);
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    // Stage 0 still holds the render target from the previous frame's blur; it must be replaced
    // before the first draw, or the target would be read while being drawn into.
    d->SetTexture(0, tex);
    // Fog layers: additive, no depth writes, material alpha.
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetMaterial(&fog);
    d->SetStreamSource(0, plane, 0, sizeof(V));
    d->SetFVF(kFvf);
    for (int n = 95; n >= 1; --n) {
      // The planes sit at z from -190 (n = 95) to 92 (n = 1). With additive blending and no depth
      // writes their order does not change the sum.
      const D3DMATRIX world = Translate(std::sin(t + n) * 2, std::cos(t * 0.7f + n) * 2, 95.0f - 3.0f * n);
      d->SetTransform(D3DTS_WORLD, &world);
      d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    }
    // Undoes the fog layers' settings, so the boxes are opaque, write depth and are culled by
    // winding again; otherwise they would blend like the planes.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // Boxes.
    d->SetMaterial(&solid);
    d->SetStreamSource(0, box, 0, sizeof(V));
    for (int i = 0; i < 51; ++i) {
      // The remainders scatter the boxes without random numbers: i = 1 gives x = 7 - 15 = -8, y =
      // 11 - 10 = 1 and z = 8.2.
      const D3DMATRIX world = Translate(float((i * 37) % 30) - 15, float((i * 11) % 20) - 10, 7.0f + float(i) * 1.2f,
                                        t + float(i));
      d->SetTransform(D3DTS_WORLD, &world);
      d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 12);
    }
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // Blur back into the back buffer.
    d->SetRenderTarget(0, back);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d->SetTexture(0, target);
    d->SetPixelShaderConstantF(0, texel, 1);
    d->SetPixelShader(blur);
    d->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Q));
    // Back to the fixed-function pipeline; left set, the blur shader would also draw the next
    // frame's planes and boxes.
    d->SetPixelShader(nullptr);
    d->SetRenderState(D3DRS_ZENABLE, TRUE);
    d->Present(nullptr, nullptr, nullptr, nullptr);
  };
  frame();  // builds the programs
  for (auto _ : state) frame();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  ReportFrameCounts(state);
  // The last frame left target bound to stage 0; unbinding it first lets the device drop its
  // reference before the releases.
  d->SetTexture(0, nullptr);
  blur->Release();
  back->Release();
  targetSurface->Release();
  target->Release();
  tex->Release();
  box->Release();
  plane->Release();
  d->Release();
}
BENCHMARK(BM_SecondSceneFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace
