// Draw calls: bring OpenGL up to date with what changed, then draw.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d9/drawing_switch.h"
#include "platform/d3d9/gl/gl_debug.h"
#include "platform/d3d9/gl/gl_device_impl.h"
#include "platform/d3d9/gl/gl_dialect.h"

namespace {

// 64 MiB, or 67,108,864 bytes. DrawPrimitiveUP compares its 64-bit byte count with this before
// narrowing it to UINT, so the cast cannot lose bits.
constexpr uint64_t UpDrawLimit = 64u << 20;  // one DrawPrimitiveUP call

// Float render states are held as raw DWORD bits, so they are reinterpreted, not converted:
// 0x3F800000 gives 1.0. Copying the bytes avoids the undefined behaviour of reading a DWORD
// through a float pointer.
float Float(DWORD bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Splits an ARGB word into R, G, B, A floats from 0 to 1. For 0xFF804020 the result is about
// 0.502, 0.251, 0.125 and 1.0.
void ColorOf(D3DCOLOR c, float out[4]) {
  out[0] = ((c >> 16) & 0xFF) / 255.0f;
  out[1] = ((c >> 8) & 0xFF) / 255.0f;
  out[2] = (c & 0xFF) / 255.0f;
  out[3] = ((c >> 24) & 0xFF) / 255.0f;
}

// Row-vector product: a first, then b.
void Multiply(const D3DMATRIX& a, const D3DMATRIX& b, float out[16]) {
  // The result is written while a and b are still being read, so out must not overlap either
  // input.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      out[i * 4 + j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    }
  }
}

// D3DCMP_ALWAYS has no case of its own: it takes the default, as does a value outside the
// enumeration.
GLenum Compare(DWORD func) {
  switch (func) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLenum BlendFactor(DWORD blend) {
  switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

GLenum BlendOp(DWORD op) {
  switch (op) {
    case 2: return GL_FUNC_SUBTRACT;
    case 3: return GL_FUNC_REVERSE_SUBTRACT;
    case 4: return GL_MIN;
    case 5: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

// Values outside 2 to 8 leave the stencil value unchanged. 4 and 5 stop at the ends of the range,
// while 7 and 8 wrap round.
GLenum StencilOp(DWORD op) {
  switch (op) {
    case 2: return GL_ZERO;
    case 3: return GL_REPLACE;
    case 4: return GL_INCR;
    case 5: return GL_DECR;
    case 6: return GL_INVERT;
    case 7: return GL_INCR_WRAP;
    case 8: return GL_DECR_WRAP;
    default: return GL_KEEP;
  }
}

GLenum Address(DWORD mode) {
  switch (mode) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    // ES has no border colour; the demo samples no border, and the edge is the nearest.
    case D3DTADDRESS_BORDER: return QvGlEs() ? GL_CLAMP_TO_EDGE : GL_CLAMP_TO_BORDER;
    case 5: return GL_CLAMP_TO_EDGE;  // mirror once
    default: return GL_REPEAT;
  }
}

// Turns a primitive count into the OpenGL mode and the number of vertices, or of indices for an
// indexed draw. Four triangles take 12 vertices as a list but 6 as a strip or fan. A count of zero
// still gives 1 or 2 for strips and fans, so the draw calls test for zero themselves. On an
// unknown type it returns false and leaves both outputs unset.
bool Primitive(D3DPRIMITIVETYPE type, UINT count, GLenum* mode, GLsizei* vertices) {
  switch (type) {
    case D3DPT_POINTLIST:
      *mode = GL_POINTS;
      *vertices = count;
      return true;
    case D3DPT_LINELIST:
      *mode = GL_LINES;
      *vertices = count * 2;
      return true;
    case D3DPT_LINESTRIP:
      *mode = GL_LINE_STRIP;
      *vertices = count + 1;
      return true;
    case D3DPT_TRIANGLELIST:
      *mode = GL_TRIANGLES;
      *vertices = count * 3;
      return true;
    case D3DPT_TRIANGLESTRIP:
      *mode = GL_TRIANGLE_STRIP;
      *vertices = count + 2;
      return true;
    case D3DPT_TRIANGLEFAN:
      *mode = GL_TRIANGLE_FAN;
      *vertices = count + 2;
      return true;
    default: return false;
  }
}

// Bytes of the position element of a vertex format, and its float count.
UINT PositionBytes(DWORD fvf, GLint* size) {
  *size = 3;
  // Formats with blend weights still report three position floats, but their byte count covers the
  // weights too, so the elements that follow are found at the right offset. An unknown position
  // type gives 0 for both, and no position attribute is then specified.
  switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: return 12;
    case D3DFVF_XYZRHW: *size = 4; return 16;
    case 0x006: return 16;
    case 0x008: return 20;
    case 0x00A: return 24;
    case 0x00C: return 28;
    case 0x00E: return 32;
    case 0x4002: *size = 4; return 16;
    default: *size = 0; return 0;
  }
}

GLint CoordFloats(DWORD fvf, DWORD set) {
  // Each texture coordinate set has a two-bit size code from bit 16 upwards, and the codes are not
  // in order of size: 0 means two floats and 3 means one. Set 1 is read from bits 18 and 19, so
  // 0x00040000 gives it code 1, three floats.
  switch ((fvf >> (16 + 2 * set)) & 3) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 4;
    default: return 1;
  }
}

}  // namespace

// The stride a vertex format implies.
static UINT FvfStride(DWORD fvf) {
  // Adds up the elements in the same order and sizes as QvGlSpecifyAttributes; the two must agree
  // or attributes would be read from the wrong bytes. Position, normal and one two-float texture
  // set make 12 + 12 + 8 = 32.
  GLint size;
  UINT bytes = PositionBytes(fvf, &size);
  if (fvf & D3DFVF_NORMAL) bytes += 12;
  if (fvf & D3DFVF_PSIZE) bytes += 4;
  if (fvf & D3DFVF_DIFFUSE) bytes += 4;
  if (fvf & D3DFVF_SPECULAR) bytes += 4;
  const DWORD sets = std::min<DWORD>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
  for (DWORD i = 0; i < sets; ++i) bytes += 4 * CoordFloats(fvf, i);
  return bytes;
}

void QvGlDevice::UpdateDerivedTransforms() {
  // Stamps the result with the generation it was computed from. UploadUniforms compares the stamp,
  // so several programs can share one computation.
  derivedTransformGen_ = gen_[QvUniformTransform];
  D3DMATRIX wv;
  Multiply(world_, view_, worldView_);
  std::memcpy(&wv, worldView_, sizeof wv);
  // Normals use the inverse transpose of the upper 3 x 3.
  const float a = wv._11, b = wv._12, c = wv._13, d = wv._21, e = wv._22, f = wv._23, g = wv._31, h = wv._32,
              i = wv._33;
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  // A matrix that cannot be inverted gives a zero normal matrix instead of a division by zero. For
  // a uniform scale of 2 the cofactors on the diagonal are 4 and the determinant is 8, so normals
  // are scaled by 0.5.
  const float s = std::fabs(det) > 1e-30f ? 1.0f / det : 0.0f;
  // inverse = adjugate / det; its transpose is the cofactor matrix / det.
  const float cof[9] = {
      A, B, C, -(b * i - c * h), a * i - c * g, -(a * h - b * g), b * f - c * e, -(a * f - c * d), a * e - b * d};
  for (int k = 0; k < 9; ++k) normalMatrix_[k] = cof[k] * s;
}

// Folds the ambient light and the enabled directional lights into the arrays that UploadUniforms
// sends. Directions are turned by view_, so a change of view has to advance the lighting
// generation as well as the transform one, or the lights would stay fixed to the old camera.
void QvGlDevice::UpdateDerivedLighting() {
  derivedLightingGen_ = gen_[QvUniformLighting];
  ColorOf(rs_[D3DRS_AMBIENT], ambientLight_);
  directionalLights_ = 0;
  for (DWORD index : enabledLights_) {
    const D3DLIGHT9& l = lights_[index];
    // Lights of other types are left out altogether, their ambient part included. The arrays have
    // room for eight, so further directional lights are ignored too.
    if (l.Type != D3DLIGHT_DIRECTIONAL || directionalLights_ >= 8) continue;
    ambientLight_[0] += l.Ambient.r;
    ambientLight_[1] += l.Ambient.g;
    ambientLight_[2] += l.Ambient.b;
    // Direction into camera space, pointing from the surface to the light.
    const D3DVECTOR& v = l.Direction;
    float x = v.x * view_._11 + v.y * view_._21 + v.z * view_._31;
    float y = v.x * view_._12 + v.y * view_._22 + v.z * view_._32;
    float z = v.x * view_._13 + v.y * view_._23 + v.z * view_._33;
    const float len = std::sqrt(x * x + y * y + z * z);
    // The negative sign turns the light's travel direction into one towards the light, and the
    // length normalises it. With an identity view, (0, -2, 0) has length 2 and k = -0.5, giving
    // (0, 1, 0). A zero direction stays zero.
    const float k = len > 0 ? -1.0f / len : 0.0f;
    float* dir = lightDir_[directionalLights_];
    dir[0] = x * k;
    dir[1] = y * k;
    dir[2] = z * k;
    float* diffuse = lightDiffuse_[directionalLights_];
    diffuse[0] = l.Diffuse.r;
    diffuse[1] = l.Diffuse.g;
    diffuse[2] = l.Diffuse.b;
    diffuse[3] = l.Diffuse.a;
    ++directionalLights_;
  }
}

namespace {
// Sends a uniform to the current program where the program has it (its location is not -1)
// and counts what it sent.
class UniformSender {
 public:
  explicit UniformSender(uint32_t* sent) : sent_(sent) {}
  void Matrix4(GLint at, GLsizei count, const float* m) {
    // GL_FALSE sends the rows as they lie in memory, and OpenGL reads them as columns. A matrix
    // built for row vectors therefore works in a shader that multiplies with the vector on the
    // right.
    if (Take(at)) glUniformMatrix4fv(at, count, GL_FALSE, m);
  }
  void Matrix3(GLint at, const float* m) {
    if (Take(at)) glUniformMatrix3fv(at, 1, GL_FALSE, m);
  }
  void Vec4(GLint at, GLsizei count, const float* v) {
    if (Take(at)) glUniform4fv(at, count, v);
  }
  void Vec4(GLint at, float x, float y, float z, float w) {
    if (Take(at)) glUniform4f(at, x, y, z, w);
  }
  void Vec3(GLint at, GLsizei count, const float* v) {
    if (Take(at)) glUniform3fv(at, count, v);
  }
  void Float1(GLint at, float x) {
    if (Take(at)) glUniform1f(at, x);
  }

 private:
  // Location -1 means the linked program does not use the uniform; such a send is skipped and not
  // counted.
  bool Take(GLint at) {
    if (at < 0) return false;
    ++*sent_;
    return true;
  }
  uint32_t* sent_;
};
}  // namespace

// Uniform values belong to the program object, so each program remembers the generation of each
// group it last received. If the transform generation is 5 and a program last saw 3, it gets the
// matrices again when it is next used, while one that saw 5 gets nothing. The glUniform calls act
// on the current program, so p must already be in use, as PrepareDraw arranges.
void QvGlDevice::UploadUniforms(QvGlProgram* p) {
  UniformSender send(&counts_.uniformUploads);
  if (p->seen[QvUniformTransform] != gen_[QvUniformTransform]) {
    p->seen[QvUniformTransform] = gen_[QvUniformTransform];
    if (derivedTransformGen_ != gen_[QvUniformTransform]) UpdateDerivedTransforms();
    send.Matrix4(p->worldView, 1, worldView_);
    send.Matrix3(p->normalMatrix, normalMatrix_);
  }
  if (p->seen[QvUniformProjection] != gen_[QvUniformProjection]) {
    p->seen[QvUniformProjection] = gen_[QvUniformProjection];
    send.Matrix4(p->proj, 1, &proj_._11);
    // The viewport travels with the projection group, and its height goes out again with the point
    // parameters in the misc group. A viewport change must advance both generations.
    send.Vec4(p->viewport, float(viewport_.X), float(viewport_.Y), float(viewport_.Width), float(viewport_.Height));
  }
  if (p->seen[QvUniformTexMatrix] != gen_[QvUniformTexMatrix]) {
    p->seen[QvUniformTexMatrix] = gen_[QvUniformTexMatrix];
    send.Matrix4(p->texMatrix, QvMaxTextureStages, &texMatrix_[0]._11);
  }
  if (p->seen[QvUniformLighting] != gen_[QvUniformLighting]) {
    p->seen[QvUniformLighting] = gen_[QvUniformLighting];
    if (derivedLightingGen_ != gen_[QvUniformLighting]) UpdateDerivedLighting();
    send.Vec4(p->matDiffuse, 1, &material_.Diffuse.r);
    send.Vec4(p->matAmbient, 1, &material_.Ambient.r);
    send.Vec4(p->matEmissive, 1, &material_.Emissive.r);
    send.Vec4(p->ambientLight, 1, ambientLight_);
    send.Vec3(p->lightDir, 8, &lightDir_[0][0]);
    send.Vec4(p->lightDiffuse, 8, &lightDiffuse_[0][0]);
  }
  if (p->seen[QvUniformFog] != gen_[QvUniformFog]) {
    p->seen[QvUniformFog] = gen_[QvUniformFog];
    const float start = Float(rs_[D3DRS_FOGSTART]), end = Float(rs_[D3DRS_FOGEND]);
    // The reciprocal spares the shader a division: fog from 10 to 60 gives 0.02. Equal start and
    // end would divide by zero, so a huge finite scale stands in.
    const float scale = end != start ? 1.0f / (end - start) : 1e30f;
    send.Vec4(p->fogParams, start, end, scale, Float(rs_[D3DRS_FOGDENSITY]));
    float color[4];
    ColorOf(rs_[D3DRS_FOGCOLOR], color);
    send.Vec4(p->fogColor, 1, color);
  }
  if (p->seen[QvUniformMisc] != gen_[QvUniformMisc]) {
    p->seen[QvUniformMisc] = gen_[QvUniformMisc];
    float factor[4];
    ColorOf(rs_[D3DRS_TEXTUREFACTOR], factor);
    send.Vec4(p->tfactor, 1, factor);
    // The reference goes out on the 0 to 255 scale of the render state, not as a fraction.
    send.Float1(p->alphaRef, float(rs_[D3DRS_ALPHAREF] & 0xFF));
    send.Vec4(p->pointParams, Float(rs_[D3DRS_POINTSIZE]), Float(rs_[D3DRS_POINTSIZE_MIN]),
              std::min(Float(rs_[D3DRS_POINTSIZE_MAX]), 256.0f), float(viewport_.Height));
    send.Vec4(p->pointScale, Float(rs_[D3DRS_POINTSCALE_A]), Float(rs_[D3DRS_POINTSCALE_B]),
              Float(rs_[D3DRS_POINTSCALE_C]), 0.0f);
  }
  if (p->seen[QvUniformVsConst] != gen_[QvUniformVsConst]) {
    p->seen[QvUniformVsConst] = gen_[QvUniformVsConst];
    // The whole register array is sent even if a single constant changed, since the generation
    // does not record which one.
    send.Vec4(p->vc, 256, &vsConst_[0][0]);
  }
  if (p->seen[QvUniformPsConst] != gen_[QvUniformPsConst]) {
    p->seen[QvUniformPsConst] = gen_[QvUniformPsConst];
    send.Vec4(p->pc, 32, &psConst_[0][0]);
  }
}

namespace {
// Sets a capability only when it differs from what OpenGL has; true when it did.
bool Toggle(GLenum cap, bool on, int* shadow) {
  // The shadow is an int, not a bool, so a value other than 0 or 1 matches neither state and
  // forces the first send.
  if (*shadow == int(on)) return false;
  if (on) glEnable(cap);
  else glDisable(cap);
  *shadow = int(on);
  return true;
}

// Takes the wanted values into the shadow when they differ; true when OpenGL must be told.
template <typename T, size_t N>
bool Adopt(const T (&want)[N], T (&shadow)[N]) {
  if (std::equal(want, want + N, shadow)) return false;
  std::copy(want, want + N, shadow);
  return true;
}
}  // namespace

// The raster state the render states and the target ask for.
QvGlRaster QvGlDevice::WantedRaster() const {
  // Everything starts at zero, and the details of depth test, blending, culling and stencil are
  // filled in only when that feature is on. SendRaster must therefore not compare those fields
  // while the feature is off.
  QvGlRaster w{};
  w.viewport[0] = GLint(viewport_.X);
  w.viewport[1] = GLint(viewport_.Y);
  w.viewport[2] = GLint(viewport_.Width);
  w.viewport[3] = GLint(viewport_.Height);
  w.depthRange[0] = viewport_.MinZ;
  w.depthRange[1] = viewport_.MaxZ;
  // A w-buffer request also counts as on and is treated as an ordinary depth test.
  w.depthTest = rs_[D3DRS_ZENABLE] != D3DZB_FALSE;
  if (w.depthTest) w.depthFunc = Compare(rs_[D3DRS_ZFUNC]);
  w.depthMask = rs_[D3DRS_ZWRITEENABLE] ? 1 : 0;
  w.blend = rs_[D3DRS_ALPHABLENDENABLE] != 0;
  if (w.blend) {
    const bool separate = rs_[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
    w.blendFunc[0] = BlendFactor(rs_[D3DRS_SRCBLEND]);
    w.blendFunc[1] = BlendFactor(rs_[D3DRS_DESTBLEND]);
    // Without separate alpha blending the alpha channel takes the colour factors and operation, so
    // SendRaster can always use the separate form of the OpenGL calls.
    w.blendFunc[2] = BlendFactor(rs_[separate ? D3DRS_SRCBLENDALPHA : D3DRS_SRCBLEND]);
    w.blendFunc[3] = BlendFactor(rs_[separate ? D3DRS_DESTBLENDALPHA : D3DRS_DESTBLEND]);
    w.blendOp[0] = BlendOp(rs_[D3DRS_BLENDOP]);
    w.blendOp[1] = BlendOp(rs_[separate ? D3DRS_BLENDOPALPHA : D3DRS_BLENDOP]);
  }
  // Rows are stored top first, which mirrors the picture: a triangle clockwise on screen is
  // counter-clockwise for OpenGL (glFrontFace stays GL_CCW).
  const DWORD cull = rs_[D3DRS_CULLMODE];
  w.cull = cull == D3DCULL_CW || cull == D3DCULL_CCW;
  // D3DCULL_CW drops triangles that are clockwise on screen. With the mirrored rows these are
  // counter-clockwise for OpenGL, hence its front faces.
  if (w.cull) w.cullFace = cull == D3DCULL_CW ? GL_FRONT : GL_BACK;
  const DWORD fill = rs_[D3DRS_FILLMODE];
  w.polygonMode = fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL;
  const DWORD write = rs_[D3DRS_COLORWRITEENABLE];
  // Bits 1, 2, 4 and 8 are red, green, blue and alpha. Alpha writes are withheld when the target
  // counts as opaque, so a mask of 15 becomes 7 there.
  w.colorMask = int(write & 7) | ((write & 8) != 0 && !renderTarget_->Opaque() ? 8 : 0);
  w.stencilTest = rs_[D3DRS_STENCILENABLE] != 0;
  if (w.stencilTest) {
    w.stencilFunc[0] = Compare(rs_[D3DRS_STENCILFUNC]);
    w.stencilFunc[1] = rs_[D3DRS_STENCILREF];
    w.stencilFunc[2] = rs_[D3DRS_STENCILMASK];
    w.stencilOp[0] = StencilOp(rs_[D3DRS_STENCILFAIL]);
    w.stencilOp[1] = StencilOp(rs_[D3DRS_STENCILZFAIL]);
    w.stencilOp[2] = StencilOp(rs_[D3DRS_STENCILPASS]);
    w.stencilWrite = rs_[D3DRS_STENCILWRITEMASK];
  }
  return w;
}

void QvGlDevice::ApplyRaster() {
  rasterDirty_ = false;
  SendRaster(WantedRaster());
}

// Sends only the raster state that differs from what OpenGL has (see RasterShadow).
void QvGlDevice::SendRaster(const QvGlRaster& w) {
  // Each group is compared with the shadow and updated along with the OpenGL call, so the shadow
  // must change nowhere without a matching call. Details of a disabled feature are neither sent
  // nor adopted: the shadow keeps what OpenGL really holds, and switching the feature back on with
  // the same values costs one glEnable and nothing more.
  RasterShadow& g = raster_;
  uint32_t sent = 0;
  if (Adopt(w.viewport, g.viewport)) {
    glViewport(w.viewport[0], w.viewport[1], w.viewport[2], w.viewport[3]);
    ++sent;
  }
  if (Adopt(w.depthRange, g.depthRange)) {
    QvGlDepthRange(w.depthRange[0], w.depthRange[1]);
    ++sent;
  }
  sent += Toggle(GL_DEPTH_TEST, w.depthTest != 0, &g.depthTest);
  if (w.depthTest && g.depthFunc != w.depthFunc) {
    glDepthFunc(g.depthFunc = w.depthFunc);
    ++sent;
  }
  if (g.depthMask != w.depthMask) {
    glDepthMask((g.depthMask = w.depthMask) != 0 ? GL_TRUE : GL_FALSE);
    ++sent;
  }
  sent += Toggle(GL_BLEND, w.blend != 0, &g.blend);
  if (w.blend) {
    if (Adopt(w.blendFunc, g.blendFunc)) {
      glBlendFuncSeparate(w.blendFunc[0], w.blendFunc[1], w.blendFunc[2], w.blendFunc[3]);
      ++sent;
    }
    if (Adopt(w.blendOp, g.blendOp)) {
      glBlendEquationSeparate(w.blendOp[0], w.blendOp[1]);
      ++sent;
    }
  }
  sent += Toggle(GL_CULL_FACE, w.cull != 0, &g.cull);
  if (w.cull && g.cullFace != w.cullFace) {
    glCullFace(g.cullFace = w.cullFace);
    ++sent;
  }
  // ES fills only (the demo draws no wireframe or points as polygons).
  if (g.polygonMode != w.polygonMode && !QvGlEs()) {
    glPolygonMode(GL_FRONT_AND_BACK, g.polygonMode = w.polygonMode);
    ++sent;
  }
  if (g.colorMask != w.colorMask) {
    glColorMask((w.colorMask & 1) != 0, (w.colorMask & 2) != 0, (w.colorMask & 4) != 0, (w.colorMask & 8) != 0);
    g.colorMask = w.colorMask;
    ++sent;
  }
  sent += Toggle(GL_STENCIL_TEST, w.stencilTest != 0, &g.stencilTest);
  if (w.stencilTest) {
    if (Adopt(w.stencilFunc, g.stencilFunc)) {
      glStencilFunc(w.stencilFunc[0], static_cast<GLint>(w.stencilFunc[1]), w.stencilFunc[2]);
      ++sent;
    }
    if (Adopt(w.stencilOp, g.stencilOp)) {
      glStencilOp(w.stencilOp[0], w.stencilOp[1], w.stencilOp[2]);
      ++sent;
    }
    // Any 32-bit value can be a valid write mask, so none can stand for "not known yet"; a
    // separate flag forces the first send.
    if (!g.stencilWriteKnown || g.stencilWrite != w.stencilWrite) {
      glStencilMask(g.stencilWrite = w.stencilWrite);
      g.stencilWriteKnown = true;
      ++sent;
    }
  }
  counts_.stateSends += sent;
}

void QvGlDevice::ApplyTextures() {
  for (DWORD unit = 0; unit < QvMaxTextureStages; ++unit) {
    // One bit per stage: stages whose texture did not change since the last draw are skipped.
    if (!(textureDirty_ & (1u << unit))) continue;
    QvGlTextureBase* t = glTextures_[unit];
    // A texture unit has separate 2D and cube bindings. At most one of these names is nonzero, so
    // binding one kind clears the other, and an empty stage clears both.
    const GLuint flat = (t && t->Kind() == QvTexKind::Flat) ? t->Id() : 0;
    const GLuint cube = (t && t->Kind() == QvTexKind::Cube) ? t->Id() : 0;
    if (gl_.unit2d[unit] != flat || gl_.unitCube[unit] != cube) {
      glActiveTexture(GL_TEXTURE0 + unit);
      if (gl_.unit2d[unit] != flat) {
        glBindTexture(GL_TEXTURE_2D, flat);
        ++counts_.textureBinds;
      }
      if (gl_.unitCube[unit] != cube) {
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
        ++counts_.textureBinds;
      }
      gl_.unit2d[unit] = flat;
      gl_.unitCube[unit] = cube;
    }
  }
  // Unit 0 is left selected whichever units were touched, so the active unit is the same after
  // each pass.
  glActiveTexture(GL_TEXTURE0);
  textureDirty_ = 0;
}

QvGlSampler QvGlSamplerOf(const DWORD* s) {
  QvGlSampler out{};
  // Filters above linear, such as anisotropic, are treated as linear.
  const bool magLinear = s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
  const bool minLinear = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
  GLenum min = minLinear ? GL_LINEAR : GL_NEAREST;
  // OpenGL joins the filter within a level and the choice between levels in one value. Linear
  // minification with point mip filtering gives GL_LINEAR_MIPMAP_NEAREST; with no mip filter the
  // plain value above stays and only the base level is read.
  if (s[D3DSAMP_MIPFILTER] == D3DTEXF_POINT) min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  if (s[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR) min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  out.mag = magLinear ? GL_LINEAR : GL_NEAREST;
  out.min = min;
  out.wrap[0] = Address(s[D3DSAMP_ADDRESSU]);
  out.wrap[1] = Address(s[D3DSAMP_ADDRESSV]);
  out.wrap[2] = Address(s[D3DSAMP_ADDRESSW]);
  ColorOf(s[D3DSAMP_BORDERCOLOR], out.border);
  return out;
}

void QvGlSendSampler(GLuint id, const QvGlSampler& s) {
  glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(s.mag));
  glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(s.min));
  glSamplerParameteri(id, GL_TEXTURE_WRAP_S, static_cast<GLint>(s.wrap[0]));
  glSamplerParameteri(id, GL_TEXTURE_WRAP_T, static_cast<GLint>(s.wrap[1]));
  glSamplerParameteri(id, GL_TEXTURE_WRAP_R, static_cast<GLint>(s.wrap[2]));
  if (!QvGlEs()) glSamplerParameterfv(id, GL_TEXTURE_BORDER_COLOR, s.border);
}

void QvGlDevice::ApplySamplers() {
  for (DWORD unit = 0; unit < QvMaxTextureStages; ++unit) {
    if (!(samplerDirty_ & (1u << unit))) continue;
    // Filtering and wrapping live in a sampler object per unit, apart from the texture, so binding
    // another texture needs no resend. The whole set is sent for a dirty unit and counts as one
    // state send.
    QvGlSendSampler(samplers_[unit], QvGlSamplerOf(samp_[unit]));
    ++counts_.stateSends;
  }
  samplerDirty_ = 0;
}

// The attributes of a vertex format, read from the bound array buffer at base.
void QvGlSpecifyAttributes(DWORD fvf, UINT base, UINT stride) {
  // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER in the bound vertex array
  // object, so both must be bound before this function is called. Slots the format lacks are not
  // touched; they stay disabled in a new vertex array object.
  auto attrib = [&](unsigned slot, GLint size, GLenum type, GLboolean normalized, UINT offset) {
    glVertexAttribPointer(slot, size, type, normalized, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(uintptr_t(base + offset)));
    glEnableVertexAttribArray(slot);
  };
  GLint posSize = 0;
  UINT offset = PositionBytes(fvf, &posSize);
  if (posSize != 0) attrib(QvAttribPosition, posSize, GL_FLOAT, GL_FALSE, 0);
  // The offset is passed first and moved on after the comma, so each element begins where the last
  // ended. With position, diffuse and one two-float texture set, the offsets are 0, 12 and 16.
  if (fvf & D3DFVF_NORMAL) attrib(QvAttribNormal, 3, GL_FLOAT, GL_FALSE, offset), offset += 12;
  if (fvf & D3DFVF_PSIZE) attrib(QvAttribPSize, 1, GL_FLOAT, GL_FALSE, offset), offset += 4;
  // Colours are ARGB words: B, G, R, A bytes (ES shaders swizzle them themselves).
  const GLint colour = QvGlEs() ? 4 : GL_BGRA;
  // Normalising maps bytes 0 to 255 onto 0.0 to 1.0, and OpenGL accepts GL_BGRA as a size only for
  // normalised attributes.
  if (fvf & D3DFVF_DIFFUSE) attrib(QvAttribDiffuse, colour, GL_UNSIGNED_BYTE, GL_TRUE, offset), offset += 4;
  if (fvf & D3DFVF_SPECULAR) attrib(QvAttribSpecular, colour, GL_UNSIGNED_BYTE, GL_TRUE, offset), offset += 4;
  const DWORD sets = std::min<DWORD>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
  for (DWORD i = 0; i < sets; ++i) {
    const GLint n = CoordFloats(fvf, i);
    attrib(QvAttribTexCoord0 + i, n, GL_FLOAT, GL_FALSE, offset);
    offset += 4 * static_cast<UINT>(n);
  }
}

// One vertex array object per buffer, vertex format, offset and stride: the attributes are
// specified once, and a switch between buffers is one bind.
void QvGlDevice::ApplyVertexInput(GLuint buffer, UINT base, UINT stride) {
  const VertexInputKey key{buffer, fvf_, base, stride};
  // The null test matters after ForgetBuffer has deleted the current entry: a new buffer may get
  // the same name and so the same key, and would otherwise pass as already bound.
  if (!inputDirty_ && currentInput_ != nullptr && currentInputKey_ == key) return;
  inputDirty_ = false;
  auto found = vertexArrays_.find(key);
  if (found == vertexArrays_.end()) {
    VertexArray made;
    glGenVertexArrays(1, &made.id);
    glBindVertexArray(made.id);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    counts_.bufferBinds += 2;
    QvGlSpecifyAttributes(fvf_, base, stride);
    found = vertexArrays_.emplace(key, made).first;
  } else {
    glBindVertexArray(found->second.id);
    ++counts_.bufferBinds;
  }
  currentInputKey_ = key;
  // Points into the map, which is why ForgetBuffer clears it before erasing the entry.
  currentInput_ = &found->second;
}

// The index buffer is part of the bound vertex array object.
void QvGlDevice::ApplyIndices(GLuint buffer) {
  // The binding is remembered per vertex array object, not per device. Call this after
  // ApplyVertexInput, which sets currentInput_ and binds the object that receives the index
  // buffer.
  if (currentInput_->elements == buffer) return;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  ++counts_.bufferBinds;
  currentInput_->elements = buffer;
}

void QvGlDevice::ForgetBuffer(GLuint id) {
  // Names are reused: a vertex array object must never outlive the buffer it reads.
  for (auto it = vertexArrays_.begin(); it != vertexArrays_.end();) {
    // The marker differs from the deleted name, so the next indexed draw binds again even if a new
    // index buffer is given the same name.
    if (it->second.elements == id) it->second.elements = ~0u;
    if (it->first.buffer == id) {
      if (currentInput_ == &it->second) currentInput_ = nullptr;
      glDeleteVertexArrays(1, &it->second.id);
      it = vertexArrays_.erase(it);
    } else {
      ++it;
    }
  }
  // Deleting the bound vertex array object leaves none bound, and the core profile needs one for
  // attribute and index buffer state, so the device's own is bound instead.
  if (currentInput_ == nullptr) glBindVertexArray(vao_);
}

// Brings everything except vertex and index input up to date. The context comes first because all
// OpenGL calls act on the current one, and the program must be in use before its uniforms are
// sent. A false result means there is no usable program and nothing may be drawn.
bool QvGlDevice::PrepareDraw(D3DPRIMITIVETYPE type) {
  context_.MakeCurrent();
  BindRenderTarget();
  // Only the change between points and other primitives marks the key dirty; going from triangles
  // to lines keeps the program.
  if ((type == D3DPT_POINTLIST) != (lastPrimitive_ == D3DPT_POINTLIST)) keyDirty_ = true;
  lastPrimitive_ = type;
  if (keyDirty_) {
    keyDirty_ = false;
    uint32_t directional = 0;
    for (DWORD index : enabledLights_) directional += lights_[index].Type == D3DLIGHT_DIRECTIONAL;
    const QvFFInputs in{rs_, tss_, texKinds_, fvf_, type, vsId_, psId_, directional};
    programKey_ = QvBuildFFKey(in);
    // The result is kept even when it is unusable, so draws are refused without another lookup
    // until something marks the key dirty again.
    program_ = programs_.Get(programKey_);
  }
  if (program_ == nullptr || program_->id == 0) return false;
  if (gl_.program != program_->id) {
    glUseProgram(program_->id);
    gl_.program = program_->id;
    ++counts_.programSwitches;
  }
  UploadUniforms(program_);
  if (rasterDirty_) ApplyRaster();
  if (textureDirty_) ApplyTextures();
  if (samplerDirty_) ApplySamplers();
  return true;
}

HRESULT QvGlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  GLenum mode;
  GLsizei vertices;
  if (!Primitive(type, primitiveCount, &mode, &vertices) || stream_ == nullptr) return D3DERR_INVALIDCALL;
  if (primitiveCount == 0) return D3D_OK;
  if (!PrepareDraw(type)) return D3DERR_INVALIDCALL;
  // A stream stride of zero means tightly packed vertices, so the stride comes from the vertex
  // format.
  const UINT stride = streamStride_ ? streamStride_ : FvfStride(fvf_);
  ApplyVertexInput(static_cast<QvGlVertexBuffer*>(stream_)->Id(), streamOffset_, stride);
  if (recordDraws_) NoteDrawState(mode, 0, stride);
  // When drawing is switched off, all state has still been applied and only the draw and its count
  // are left out.
  if (!QvDrawingSkipped()) {
    glDrawArrays(mode, static_cast<GLint>(startVertex), vertices);
    ++counts_.draws;
  }
  QvGlCheck("DrawPrimitive");
  return D3D_OK;
}

// The two unnamed parameters give the range of vertices used, which OpenGL does not need here.
HRESULT QvGlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT, UINT, UINT startIndex,
                                         UINT primitiveCount) {
  GLenum mode;
  GLsizei count;
  if (!Primitive(type, primitiveCount, &mode, &count) || stream_ == nullptr || indices_ == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  if (primitiveCount == 0) return D3D_OK;
  if (!PrepareDraw(type)) return D3DERR_INVALIDCALL;
  auto* ib = static_cast<QvGlIndexBuffer*>(indices_);
  const bool wide = ib->Format() == D3DFMT_INDEX32;
  const UINT stride = streamStride_ ? streamStride_ : FvfStride(fvf_);
  // ES 3.0 has no base-vertex draw: the attributes start that many vertices further instead.
  const bool es = QvGlEs();
  // Worked out in 64 bits because the base may be negative. With stride 32 and stream offset 64,
  // base 100 gives 3264 and base -10 gives -256, which is refused. On ES each different base makes
  // another vertex array object, since the start is part of the key.
  const int64_t start = int64_t{streamOffset_} + (es ? int64_t{baseVertexIndex} * stride : 0);
  if (start < 0) return D3DERR_INVALIDCALL;
  ApplyVertexInput(static_cast<QvGlVertexBuffer*>(stream_)->Id(), static_cast<UINT>(start), stride);
  ApplyIndices(ib->Id());
  if (recordDraws_) NoteDrawState(mode, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, stride);
  // With an index buffer bound, OpenGL takes this pointer as a byte offset: index 300 is at 600
  // with 16-bit indices and at 1200 with 32-bit ones.
  const auto* first = reinterpret_cast<const void*>(uintptr_t(startIndex) * (wide ? 4 : 2));
  if (!QvDrawingSkipped()) {
    if (es) glDrawElements(mode, count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, first);
    else glDrawElementsBaseVertex(mode, count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, first, baseVertexIndex);
    ++counts_.draws;
  }
  QvGlCheck("DrawIndexedPrimitive");
  return D3D_OK;
}

// Appends the vertices to one shared buffer and returns its name, with the position of the first
// vertex in units of stride.
GLuint QvGlDevice::StreamUp(const void* data, UINT bytes, UINT stride, UINT* firstVertex) {
  // Rounds up to a multiple of the stride so that the position is a whole vertex: offset 100 with
  // stride 24 becomes 120, vertex 5.
  UINT offset = (upOffset_ + stride - 1) / stride * stride;
  // The copy target is used because binding it disturbs neither the array buffer binding nor the
  // bound vertex array object.
  glBindBuffer(GL_COPY_WRITE_BUFFER, upBuffer_);
  ++counts_.bufferBinds;
  // Skipping synchronisation relies on writing only past upOffset_, where no earlier draw from
  // this storage reads. Going back to the start therefore needs fresh storage, as both branches
  // below arrange.
  GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
  if (bytes > upBytes_ / 2) {
    while (bytes > upBytes_ / 2) upBytes_ *= 2;
    // One call may fill at most half the buffer: with 1 MiB, a 700 KiB upload doubles it to 2 MiB.
    // The doubling needs a nonzero starting size. The buffer keeps its name, so vertex array
    // objects that read it stay valid.
    glBufferData(GL_COPY_WRITE_BUFFER, upBytes_, nullptr, GL_STREAM_DRAW);  // fresh, larger storage
    offset = 0;
  }
  if (offset + bytes > upBytes_) {
    offset = 0;  // wrap: start on fresh storage
    access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
  }
  QvGlWriteBuffer(GL_COPY_WRITE_BUFFER, offset, bytes, data, access);
  upOffset_ = offset + bytes;
  *firstVertex = offset / stride;
  return upBuffer_;
}

HRESULT QvGlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                    UINT vertexStride) {
  GLenum mode;
  GLsizei vertices;
  if (!Primitive(type, primitiveCount, &mode, &vertices) || vertexData == nullptr || vertexStride == 0) {
    return D3DERR_INVALIDCALL;
  }
  // Widened before multiplying, so the product cannot wrap and slip under the limit.
  const uint64_t bytes = uint64_t(vertices) * vertexStride;
  if (bytes > UpDrawLimit) return D3DERR_INVALIDCALL;
  // The call leaves stream 0 unset, as its model does.
  if (stream_ != nullptr || streamOffset_ != 0 || streamStride_ != 0) {
    stream_ = nullptr;
    streamOffset_ = streamStride_ = 0;
    // Stream 0 was cleared above, so the vertex input is bound afresh even if its key matches the
    // last one.
    inputDirty_ = true;
  }
  if (primitiveCount == 0) return D3D_OK;
  if (!PrepareDraw(type)) return D3DERR_INVALIDCALL;
  UINT first = 0;
  const GLuint buffer = StreamUp(vertexData, static_cast<UINT>(bytes), vertexStride, &first);
  // The base stays 0 and the place in the buffer goes into the draw as first, so uploads with the
  // same format and stride share one vertex array object wherever they land.
  ApplyVertexInput(buffer, 0, vertexStride);
  if (recordDraws_) NoteDrawState(mode, 0, vertexStride);
  if (!QvDrawingSkipped()) {
    glDrawArrays(mode, static_cast<GLint>(first), vertices);
    ++counts_.draws;
  }
  QvGlCheck("DrawPrimitiveUP");
  return D3D_OK;
}
