// The fixed-function rules the demo's picture depends on, each checked against a reference
// computed on the processor from the rule's equation.
#include <algorithm>
#include <cmath>
#include <vector>

#include "test_scene.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Members must follow the order kColorFvf implies, position then colour, with no padding: draws
// pass sizeof(ColorVertex), 16 bytes, as the stride.
struct ColorVertex {
  float x, y, z;
  DWORD color;
};
constexpr DWORD kColorFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;  // 0x42

// Gives each test one projection, set on the device and kept in proj_, so that the reference
// projects corners with the very matrix the device draws with. World and view stay at identity
// unless a test sets them, which makes a vertex position its camera-space position too.
class FixedFunctionTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    proj_ = QvRefPerspectiveFovLH(kPi / 3, double(kW) / kH, 0.5, 100.0);
    device_->SetTransform(D3DTS_PROJECTION, &proj_);
    // Direct3D starts with lighting on; off, vertex colours reach the stages unchanged. The lit
    // box test turns it back on.
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  }

  // A texture from ARGB texels, rows top first.
  IDirect3DTexture9* MakeTexture(int w, int h, const std::vector<uint32_t>& texels) {
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(device_->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < h; ++y) {
      // Rows are Pitch bytes apart, which may be more than w * 4, so each row's address is worked
      // out in bytes before the cast.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
      for (int x = 0; x < w; ++x) row[x] = texels[y * w + x];
    }
    t->UnlockRect(0);
    return t;
  }

  // Point sampling with wrapping, as the default sampler states do; false near a texel border.
  static bool Sample(const std::vector<uint32_t>& texels, int w, int h, double u, double v, uint32_t* out) {
    // How far into its texel the sample falls, from 0 to 1. Within 0.02 of either side, rounding
    // in the driver could pick the neighbour, so no reference value is given: u = 0.505 over 2
    // texels is 1.01, a fraction of 0.01, and returns false.
    const double fu = u * w - std::floor(u * w), fv = v * h - std::floor(v * h);
    if (fu < 0.02 || fu > 0.98 || fv < 0.02 || fv > 0.98) return false;
    // The remainder of a negative number is negative in C++, so w is added and the remainder taken
    // again. With w = 4 and u = -0.3, floor(-1.2) is -2, then -2 + 4 = 2: texel 2, as wrapping
    // gives.
    const int x = ((int(std::floor(u * w)) % w) + w) % w, y = ((int(std::floor(v * h)) % h) + h) % h;
    *out = texels[y * w + x];
    return true;
  }

  D3DMATRIX proj_{};
};

// Box faces (normal, four corners in draw order), each clockwise seen from outside.
struct Face {
  double n[3];
  double c[4][3];
};
// Corners are in strip order, top left, top right, bottom left, bottom right as seen from outside.
// Both triangles of a face, (0, 1, 2) and (2, 1, 3), are then clockwise and survive the default
// culling.
const Face kBox[6] = {
    {{0, 0, -1}, {{-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}}},
    {{0, 0, 1}, {{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}},
    {{0, 1, 0}, {{-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}, {1, 1, -1}}},
    {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {-1, -1, 1}, {1, -1, 1}}},
    {{1, 0, 0}, {{1, 1, -1}, {1, 1, 1}, {1, -1, -1}, {1, -1, 1}}},
    {{-1, 0, 0}, {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}}},
};

// Lit box: colour = emissive + ambient_material x (RS_AMBIENT + light ambient)
//              + diffuse_material x light diffuse x max(0, N.L).
TEST_F(FixedFunctionTest, LitBoxWithOneDirectionalLightAndAmbient) {
  // Vectors are rows here, so the leftmost matrix acts first: turn about Y, then about X, then
  // move 6 units away from the camera. The rotations come before the translation so that the box
  // turns about its own centre.
  const D3DMATRIX world = QvRefMultiply(QvRefMultiply(QvRefRotationY(0.6), QvRefRotationX(-0.5)),
                                        QvRefTranslation(0, 0, 6));
  device_->SetTransform(D3DTS_WORLD, &world);
  device_->SetRenderState(D3DRS_LIGHTING, TRUE);
  device_->SetRenderState(D3DRS_AMBIENT, 0x00404040);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 0};
  light.Ambient = {0.2f, 0.2f, 0.2f, 0};
  const double dir[3] = {std::cos(kPi / 6), -0.7, std::sin(kPi / 6)};
  const double len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
  // Normalised because the reference below uses this vector directly in N.L; the raw length is
  // sqrt(1 + 0.49), about 1.22, which would make the diffuse term too bright.
  light.Direction = {float(dir[0] / len), float(dir[1] / len), float(dir[2] / len)};
  device_->SetLight(0, &light);
  device_->LightEnable(0, TRUE);
  D3DMATERIAL9 material{};
  material.Diffuse = {0.8f, 0.6f, 0.4f, 1.0f};
  material.Ambient = {0.3f, 0.3f, 0.3f, 1.0f};
  material.Emissive = {0.0f, 0.0f, 0.1f, 0.0f};
  device_->SetMaterial(&material);

  std::vector<LitVertex> vertices;
  for (const Face& f : kBox) {
    const int order[6] = {0, 1, 2, 2, 1, 3};
    for (int i : order) {
      // The face normal is repeated at all its corners, so every vertex of a face gets the same
      // lit colour and interpolation leaves the face flat. That is what lets the reference use one
      // colour per face.
      vertices.push_back({float(f.c[i][0]), float(f.c[i][1]), float(f.c[i][2]), float(f.n[0]), float(f.n[1]),
                          float(f.n[2]), 0, 0});
    }
  }
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(UINT(vertices.size() * sizeof(LitVertex)), 0, kLitFvf, D3DPOOL_DEFAULT, &vb,
                                        nullptr),
            D3D_OK);
  void* data = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
  std::copy(vertices.begin(), vertices.end(), static_cast<LitVertex*>(data));
  vb->Unlock();
  device_->SetStreamSource(0, vb, 0, sizeof(LitVertex));
  device_->SetFVF(kLitFvf);
  // Six faces of two triangles each: 12 primitives from 36 vertices.
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 12), D3D_OK);
  vb->Release();

  QvImage expected(kW, kH, 0xFF000000);
  const D3DMATRIX wvp = QvRefMultiply(world, proj_);
  // Global ambient plus the light's own: 64 / 255 + 0.2 is about 0.451. A face turned away from
  // the light keeps 0.3 x 0.451, about 0.135, in red.
  const double ambient = 0x40 / 255.0 + 0.2;
  for (const Face& f : kBox) {
    // Lighting is the same in any frame; use world space: N = normal x rotation.
    const double nx = f.n[0] * world._11 + f.n[1] * world._21 + f.n[2] * world._31;
    const double ny = f.n[0] * world._12 + f.n[1] * world._22 + f.n[2] * world._32;
    const double nz = f.n[0] * world._13 + f.n[1] * world._23 + f.n[2] * world._33;
    // Direction points the way the light travels, while L points towards the light, hence the
    // minus sign. The clamp keeps a face turned away from being darkened below its ambient colour.
    const double ndotl = std::max(0.0, -(nx * light.Direction.x + ny * light.Direction.y + nz * light.Direction.z));
    const uint32_t color = QvRefColor(0.3 * ambient + 0.8 * ndotl, 0.3 * ambient + 0.6 * ndotl,
                                      0.1 + 0.3 * ambient + 0.4 * ndotl);
    QvRefVertex p[4];
    for (int i = 0; i < 4; ++i) p[i] = QvRefProject(wvp, f.c[i][0], f.c[i][1], f.c[i][2], kW, kH);
    auto area = [](const QvRefVertex& a, const QvRefVertex& b, const QvRefVertex& c) {
      return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    };
    // Twice the signed area, with y growing downwards: corners (0, 0), (1, 0), (0, 1) give +1,
    // which is clockwise. One triangle decides for the face because its four corners lie in a
    // plane. The box is convex, so the faces left never cover each other and the reference may
    // draw them in any order.
    if (area(p[0], p[1], p[2]) <= 0) continue;  // counter-clockwise on screen: culled
    auto shade = [color](int, int, const double*) { return color; };
    QvRefTriangle(expected, p[0], p[1], p[2], shade);
    QvRefTriangle(expected, p[2], p[1], p[3], shade);
  }
  ExpectReference("lit_box", expected);
}

// Range fog: f = clamp((end - d) / (end - start)) with d the eye distance, colour =
// f x colour + (1 - f) x fog colour. The quad's corners all lie at distance d, so f is flat.
// A pre-transformed rectangle drawn with fog on gets none.
TEST_F(FixedFunctionTest, RangeFogAtStartMiddleAndEnd) {
  const struct {
    const char* name;
    double d;
  } cases[] = {{"fog_start", 10.0}, {"fog_middle", 15.0}, {"fog_end", 20.0}};
  for (const auto& c : cases) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device_->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device_->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    device_->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    device_->SetRenderState(D3DRS_FOGCOLOR, 0xFF2040FF);
    // Render states are DWORDs; Direct3D reads the fog distances as the bit pattern of a float, so
    // they go through Bits rather than a numeric conversion.
    device_->SetRenderState(D3DRS_FOGSTART, Bits(10.0f));
    device_->SetRenderState(D3DRS_FOGEND, Bits(20.0f));
    // Picks z so that a corner (s, s, z) is exactly d from the eye. For d = 15, s is 5.25 and z
    // about 13.03. Fog by depth alone would give f = 0.70 there instead of 0.5, so the middle case
    // tells the two kinds apart.
    const double s = 0.35 * c.d, z = std::sqrt(c.d * c.d - 2 * s * s);
    const DWORD color = 0xFFCC6633;
    const ColorVertex quad[4] = {{float(-s), float(s), float(z), color}, {float(s), float(s), float(z), color},
                                 {float(-s), float(-s), float(z), color}, {float(s), float(-s), float(z), color}};
    device_->SetFVF(kColorFvf);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex)), D3D_OK);
    // Must come while fog is still enabled: the rectangle keeps its plain colour because it is
    // pre-transformed, not because fog is off.
    DrawRect(device_, 2, 2, 8, 8, 0xFFCC6633);
    device_->SetRenderState(D3DRS_FOGENABLE, FALSE);

    QvImage expected(kW, kH, 0xFF000000);
    const double f = std::clamp((20.0 - c.d) / 10.0, 0.0, 1.0);
    const double col[3] = {0xCC / 255.0, 0x66 / 255.0, 0x33 / 255.0}, fog[3] = {0x20 / 255.0, 0x40 / 255.0, 1.0};
    // In the middle case f = (20 - 15) / 10 = 0.5, so red is (204 + 32) / 2 = 118, green (102 +
    // 64) / 2 = 83 and blue (51 + 255) / 2 = 153.
    const uint32_t fogged = QvRefColor(f * col[0] + (1 - f) * fog[0], f * col[1] + (1 - f) * fog[1],
                                       f * col[2] + (1 - f) * fog[2]);
    QvRefVertex p[4];
    for (int i = 0; i < 4; ++i) p[i] = QvRefProject(proj_, quad[i].x, quad[i].y, quad[i].z, kW, kH);
    auto shade = [fogged](int, int, const double*) { return fogged; };
    QvRefTriangle(expected, p[0], p[1], p[2], shade);
    QvRefTriangle(expected, p[2], p[1], p[3], shade);
    FillRect(expected, 2, 2, 8, 8, 0xCC6633);
    ExpectReference(c.name, expected);
  }
}

// The order of the members is the one the vertex format fixes: position with rhw, colour, then
// texture coordinates.
struct RhwColorTexVertex {
  float x, y, z, rhw;
  DWORD color;
  float u, v;
};

// Stage 0 MODULATE(TEXTURE, DIFFUSE): texel x vertex colour per channel. Left: stage 1 is
// set to MODULATE(TEXTURE, DIFFUSE) with no texture bound, which acts as DISABLE, so the
// picture is stage 0's. Right: no texture at all, so stage 0 is disabled and the result is
// the diffuse colour.
TEST_F(FixedFunctionTest, StageZeroModulateAndUnboundStagesEndTheCascade) {
  const std::vector<uint32_t> texels = {0xFFFF8040, 0xFF40FF80, 0xFF8040FF, 0xFFFFFFFF};
  IDirect3DTexture9* texture = MakeTexture(2, 2, texels);
  // Both stages get the same settings, but a texture is only ever bound to stage 0, so stage 1
  // asks for one that is not there.
  for (DWORD stage = 0; stage < 2; ++stage) {
    device_->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device_->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
  }
  const DWORD diffuse = 0xFFC08040;
  device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  auto quad = [&](float x0, float x1) {
    const RhwColorTexVertex v[4] = {{x0, 8, 0, 1, diffuse, 0, 0}, {x1, 8, 0, 1, diffuse, 1, 0},
                                    {x0, 40, 0, 1, diffuse, 0, 1}, {x1, 40, 0, 1, diffuse, 1, 1}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof v[0]), D3D_OK);
  };
  device_->SetTexture(0, texture);
  quad(0, 32);
  // Only the binding changes between the two quads; the stage states stay, so the right half shows
  // what the missing texture alone does.
  device_->SetTexture(0, nullptr);
  quad(32, 64);
  texture->Release();

  QvImage expected(kW, kH, 0xFF000000);
  const double d[3] = {0xC0 / 255.0, 0x80 / 255.0, 0x40 / 255.0};
  for (int y = 8; y < 40; ++y) {
    for (int x = 0; x < 32; ++x) {
      uint32_t t;
      // Direct3D 9 has pixel centres at whole coordinates, so pixel x samples u = x / 32. Columns
      // 0 and 16 and rows 8 and 24 fall exactly on texel borders and are skipped; column 1 is at
      // 0.0625 of a texel and is compared.
      if (!Sample(texels, 2, 2, x / 32.0, (y - 8) / 32.0, &t)) {
        expected.Skip(x, y);
        continue;
      }
      // For the top left texel, FF8040 times C08040 gives red 192, green 128 x 128 / 255 = 64 and
      // blue 64 x 64 / 255 = 16.
      expected.Set(x, y, QvRefColor(((t >> 16) & 0xFF) / 255.0 * d[0], ((t >> 8) & 0xFF) / 255.0 * d[1],
                                    (t & 0xFF) / 255.0 * d[2]));
    }
  }
  FillRect(expected, 32, 8, 64, 40, diffuse & 0xFFFFFF);
  ExpectReference("stage_modulate_unbound", expected);
}

// Texture-coordinate generation in camera space through the TEXTURE0 matrix (COUNT2) whose
// rows are (0.5,0,0,0), (0,-0.5,0,0), (0,0,0,0), (0.5,-0.5,0,1): u = 0.5 x + 0.5,
// v = -0.5 y - 0.5 of the generated vector (x, y, z).
TEST_F(FixedFunctionTest, TexGenModesThroughTheTextureMatrix) {
  std::vector<uint32_t> texels(16);
  // Red and green differ for each of the 16 texels, so fetching a wrong one changes the picture.
  // Texel 5 has red 300 & 0xFF = 44, green 180 and blue 0xFF.
  for (int i = 0; i < 16; ++i) texels[i] = 0xFF000000u | ((i * 60) & 0xFF) << 16 | ((255 - i * 15) << 8) | (i & 1 ? 0xFF : 0x30);
  IDirect3DTexture9* texture = MakeTexture(4, 4, texels);
  device_->SetTexture(0, texture);
  // The corner normals below are not of unit length, the first being about 1.19 long; the
  // reference divides by the length, so the device has to as well.
  device_->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
  D3DMATRIX tm{};
  tm._11 = 0.5f;
  tm._22 = -0.5f;
  tm._41 = 0.5f;
  tm._42 = -0.5f;
  tm._44 = 1.0f;
  device_->SetTransform(D3DTS_TEXTURE0, &tm);
  device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  const D3DMATRIX world = QvRefTranslation(0, 0, 4);
  device_->SetTransform(D3DTS_WORLD, &world);
  // A quad facing the camera whose corner normals lean outwards.
  const LitVertex quad[4] = {{-1.5f, 1.2f, 0, -0.5f, 0.4f, -1, 0, 0},
                             {1.5f, 1.2f, 0, 0.6f, 0.3f, -1, 1, 0},
                             {-1.5f, -1.2f, 0, -0.4f, -0.6f, -1, 0, 1},
                             {1.5f, -1.2f, 0, 0.3f, -0.5f, -1, 1, 1}};
  const struct {
    const char* name;
    DWORD mode;
  } cases[] = {{"texgen_normal", D3DTSS_TCI_CAMERASPACENORMAL},
               {"texgen_reflection", D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR},
               {"texgen_spheremap", D3DTSS_TCI_SPHEREMAP}};
  for (const auto& c : cases) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // A generation mode here replaces the vertex's own coordinates, so the u and v stored in the
    // quad have no effect.
    device_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, c.mode);
    device_->SetFVF(kLitFvf);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex)), D3D_OK);

    QvImage expected(kW, kH, 0xFF000000);
    QvRefVertex p[4];
    const D3DMATRIX wvp = QvRefMultiply(world, proj_);
    // Coordinates are generated at the corners and then interpolated, as the device does per
    // vertex. Reflection is not linear across the quad, so working it out per pixel would give
    // another picture.
    for (int i = 0; i < 4; ++i) {
      p[i] = QvRefProject(wvp, quad[i].x, quad[i].y, quad[i].z, kW, kH);
      double n[3] = {quad[i].nx, quad[i].ny, quad[i].nz};
      const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      for (double& k : n) k /= nl;
      const double e[3] = {quad[i].x, quad[i].y, quad[i].z + 4.0};  // camera space (view = identity)
      const double el = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
      const double in[3] = {e[0] / el, e[1] / el, e[2] / el};
      const double dot = n[0] * in[0] + n[1] * in[1] + n[2] * in[2];
      // Mirrors the unit vector from the eye to the vertex about the normal: R = E - 2 (N.E) N. It
      // still points away from the surface, in camera space.
      const double r[3] = {in[0] - 2 * dot * n[0], in[1] - 2 * dot * n[1], in[2] - 2 * dot * n[2]};
      double g[4];
      if (c.mode == D3DTSS_TCI_CAMERASPACENORMAL) {
        g[0] = n[0], g[1] = n[1], g[2] = n[2], g[3] = 1;
      } else if (c.mode == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR) {
        g[0] = r[0], g[1] = r[1], g[2] = r[2], g[3] = 1;
      } else {
        // Sphere map: m = 2 sqrt(Rx^2 + Ry^2 + (Rz - 1)^2), (Rx / m + 0.5, -Ry / m + 0.5, 1, 0).
        const double m = 2 * std::sqrt(r[0] * r[0] + r[1] * r[1] + (r[2] - 1) * (r[2] - 1));
        // The fourth component is 0 here, so the matrix's translation row drops out: u = 0.5 x
        // g[0] and v = -0.5 x g[1]. v is then zero or negative and depends on wrapping.
        g[0] = r[0] / m + 0.5, g[1] = -r[1] / m + 0.5, g[2] = 1, g[3] = 0;
      }
      p[i].attr[0] = 0.5 * g[0] + 0.5 * g[3];
      p[i].attr[1] = -0.5 * g[1] - 0.5 * g[3];
    }
    auto shade = [&](int x, int y, const double* a) {
      uint32_t t;
      if (!Sample(texels, 4, 4, a[0], a[1], &t)) {
        expected.Skip(x, y);
        // Written 0u because both returns of the lambda must deduce the same type.
        return 0u;
      }
      // Lighting is off and the format has no colour, so the diffuse is white and the default
      // modulate of stage 0 leaves the texel as it is.
      return t;
    };
    QvRefTriangle(expected, p[0], p[1], p[2], shade);
    QvRefTriangle(expected, p[2], p[1], p[3], shade);
    ExpectReference(c.name, expected);
  }
  texture->Release();
}

// Point sprites: size = viewport height x POINTSIZE x sqrt(1 / (A + B d + C d^2)), clamped to
// [POINTSIZE_MIN, POINTSIZE_MAX]; the texture spans each sprite from (0, 0) at its top left.
TEST_F(FixedFunctionTest, PointSpritesScaleWithDistanceAndClamp) {
  const std::vector<uint32_t> texels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  IDirect3DTexture9* texture = MakeTexture(2, 2, texels);
  device_->SetTexture(0, texture);
  device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
  device_->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
  device_->SetRenderState(D3DRS_POINTSIZE, Bits(0.5f));
  device_->SetRenderState(D3DRS_POINTSIZE_MIN, Bits(7.0f));
  // With A and B at 0 and C at 1 the scale is sqrt(1 / d^2) = 1 / d, so the size falls off
  // directly with distance.
  device_->SetRenderState(D3DRS_POINTSCALE_A, Bits(0.0f));
  device_->SetRenderState(D3DRS_POINTSCALE_B, Bits(0.0f));
  device_->SetRenderState(D3DRS_POINTSCALE_C, Bits(1.0f));
  // Near: 48 x 0.5 / 1.2 = 20 pixels. Far: 48 x 0.5 / 6 = 4 pixels, clamped up to 7.
  const ColorVertex points[2] = {{-0.35f, 0.1f, 1.2f, 0xFFFFFFFF}, {1.9f, -0.8f, 6.0f, 0xFFFFFFFF}};
  device_->SetFVF(kColorFvf);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, 2, points, sizeof(ColorVertex)), D3D_OK);
  device_->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
  texture->Release();

  QvImage expected(kW, kH, 0xFF000000);
  for (const ColorVertex& pt : points) {
    const QvRefVertex c = QvRefProject(proj_, pt.x, pt.y, pt.z, kW, kH);
    // Distance from the eye, not depth: the near point is about 1.254 away, giving 24 / 1.254 =
    // 19.1 pixels, and the far one about 6.34, giving 3.8, raised to 7.
    const double d = std::sqrt(pt.x * pt.x + pt.y * pt.y + pt.z * pt.z);
    // The upper limit is the default POINTSIZE_MAX, which the test leaves alone; neither sprite
    // comes near it.
    const double size = std::clamp(kH * 0.5 * std::sqrt(1.0 / (d * d)), 7.0, 64.0);
    QvRefVertex q[4];
    for (int i = 0; i < 4; ++i) {
      // Bit 0 of i picks the right side and bit 1 the bottom, giving strip order again, with
      // coordinates running from (0, 0) to (1, 1). The four texel colours differ, so a flipped or
      // turned sprite shows.
      q[i].x = c.x + ((i & 1) ? 0.5 : -0.5) * size;
      q[i].y = c.y + ((i & 2) ? 0.5 : -0.5) * size;
      q[i].attr[0] = (i & 1) ? 1 : 0;
      q[i].attr[1] = (i & 2) ? 1 : 0;
    }
    auto shade = [&](int x, int y, const double* a) {
      uint32_t t;
      if (!Sample(texels, 2, 2, a[0], a[1], &t)) {
        expected.Skip(x, y);
        return 0u;
      }
      return t;
    };
    // The sprites' centres are about 25 pixels apart in x and their half sizes are 9.6 and 3.5, so
    // they do not overlap and the reference needs no depth order.
    QvRefTriangle(expected, q[0], q[1], q[2], shade);
    QvRefTriangle(expected, q[2], q[1], q[3], shade);
  }
  ExpectReference("point_sprites", expected);
}

}  // namespace
