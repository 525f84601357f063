/*
 * Assembles GLSL source text from a QvFFKey, and wraps shader bodies that the user supplies. Each
 * of the four source builders starts with QvGlslHeader, declares inputs, uniforms and the varyings
 * between the stages, and then writes a main. The fixed-function builders write that main
 * statement by statement from the key, whereas the user wrappers rename the body's own main and
 * call it. The helpers append to one stream and share GLSL locals such as eye and N, so the order
 * in which QvFFVertexSource calls them matters. The two halves of a program link by varying name,
 * so both must declare the same names and qualifiers.
 */
#include "platform/d3d9/gl/ff_glsl.h"

#include <sstream>

#include "platform/d3d9/gl/gl_dialect.h"

namespace {

// Direct3D samples pixel centres at integer coordinates, OpenGL half a pixel further on, so
// positions move by half a pixel, less 1/256: an edge on integer coordinates then lies just
// before OpenGL's sample, which covers the pixel after a top or left edge and leaves the one
// after a bottom or right edge, as Direct3D's top-left rule does. An exact half pixel would
// put such edges on the samples themselves, and rounding and the driver's own tie rule
// would decide (a bar from row 525 to 600 left row 525 out).
const char* VertexEpilogue =
    "invariant gl_Position;  // passes over the same geometry give the same depths\n"
    "uniform vec4 qv_Viewport;  // x, y, width, height in pixels\n"
    "const float qv_PixelShift = 0.5 - 1.0 / 256.0;\n"
    "vec4 qv_ToGlClip(vec4 p) {\n"
    "  vec2 shift = 2.0 * qv_PixelShift * p.w / qv_Viewport.zw;\n"
    "  return vec4(p.x + shift.x, -p.y + shift.y, 2.0 * p.z - p.w, p.w);\n"
    "}\n";

// Coordinate sets between the stages. A user vertex shader reads its own qv_TexCoord0
// attribute, so what it hands on uses the second set of names.
const char* InterfaceNames[] = {"qv_TexCoord0", "qv_TexCoord1", "qv_TexCoord2", "qv_TexCoord3",
                                "qv_TexCoord4", "qv_TexCoord5", "qv_TexCoord6", "qv_TexCoord7"};
const char* UserVertexOutNames[] = {"qv_TexCoordOut0", "qv_TexCoordOut1", "qv_TexCoordOut2", "qv_TexCoordOut3",
                                    "qv_TexCoordOut4", "qv_TexCoordOut5", "qv_TexCoordOut6", "qv_TexCoordOut7"};

// A null k means smooth colours, as the user shader wrappers need. Both halves of a program must
// agree on "flat", and they do because QvBuildFFKey sets k.flat only when both halves are
// generated.
void DeclareInterface(std::ostringstream& s, const char* dir, const QvFFKey* k, const char* const* names) {
  const char* interp = (k != nullptr && k->flat) ? "flat " : "";
  s << interp << dir << " vec4 qv_Color0;\n" << interp << dir << " vec4 qv_Color1;\n";
  for (int i = 0; i < 8; ++i) s << dir << " vec4 " << names[i] << ";\n";
  s << dir << " float qv_Fog;\n";
}

// The layout holds two bits per coordinate set from bit 16 up, and the codes are not the sizes: 0
// means two components. For set 1 the shift is 18, so an fvf with 0x00040000 set gives code 1,
// three components.
int CoordCount(DWORD fvf, int set) {
  switch ((fvf >> (16 + 2 * set)) & 3) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 4;
    default: return 1;
  }
}

// The stage input vector, expanded the way the texture matrix expects: the first missing
// component is 1, the others 0.
std::string ExpandCoord(int count, const std::string& v) {
  switch (count) {
    case 1: return "vec4(" + v + ".x, 1.0, 0.0, 0.0)";
    case 2: return "vec4(" + v + ".xy, 1.0, 0.0)";
    case 3: return "vec4(" + v + ".xyz, 1.0)";
    default: return v;
  }
}

// The vertex colour names exist only if the layout declares them. MaterialSource in the key
// builder picks a vertex source only when the fvf has that colour, so the generated code names no
// undeclared input.
std::string MaterialColor(uint8_t source, const char* material) {
  if (source == QvSourceDiffuse) return "qv_Diffuse";
  if (source == QvSourceSpecular) return "qv_Specular";
  return material;
}

}  // namespace

const char* QvAttribName(unsigned slot) {
  static const char* names[QvAttribCount] = {
      "qv_Position",  "qv_Normal",    "qv_Diffuse",   "qv_Specular",  "qv_PSize",     "qv_TexCoord0", "qv_TexCoord1",
      "qv_TexCoord2", "qv_TexCoord3", "qv_TexCoord4", "qv_TexCoord5", "qv_TexCoord6", "qv_TexCoord7"};
  return slot < QvAttribCount ? names[slot] : "";
}

const char* QvAttribVertexPathName(unsigned slot) {
  static const char* names[8] = {"qv_VertexTexCoord0", "qv_VertexTexCoord1", "qv_VertexTexCoord2",
                                 "qv_VertexTexCoord3", "qv_VertexTexCoord4", "qv_VertexTexCoord5",
                                 "qv_VertexTexCoord6", "qv_VertexTexCoord7"};
  // Slots 5 to 12 map to sets 0 to 7; other slots give an empty string.
  return slot >= QvAttribTexCoord0 && slot < QvAttribCount ? names[slot - QvAttribTexCoord0] : "";
}

const char* QvAttribBgraName(unsigned slot) {
  if (!QvGlEs()) return "";
  if (slot == QvAttribDiffuse) return "qv_DiffuseBgra";
  if (slot == QvAttribSpecular) return "qv_SpecularBgra";
  return "";
}

namespace {

// A vertex colour input. Its bytes are B, G, R, A in memory; desktop OpenGL reorders them
// (attribute size GL_BGRA), ES reads them as they are and the shader swizzles.
void DeclareColourInput(std::ostringstream& s, unsigned slot) {
  if (!QvGlEs()) {
    s << "in vec4 " << QvAttribName(slot) << ";\n";
    return;
  }
  // The macro lets the rest of the shader use the plain name on both dialects. Raw bytes B, G, R,
  // A arrive as x, y, z, w, and .bgra picks z, y, x, w, which is R, G, B, A. The parentheses allow
  // a further swizzle such as qv_Diffuse.rgb.
  s << "in vec4 " << QvAttribBgraName(slot) << ";\n#define " << QvAttribName(slot) << " (" << QvAttribBgraName(slot)
    << ".bgra)\n";
}

// The vertex inputs the layout has, and every uniform the fixed-function code may read.
void DeclareVertexInputs(std::ostringstream& s, const QvFFKey& k) {
  const DWORD fvf = k.fvf;
  // The count field can hold up to 15, while there are only eight attribute slots for coordinates,
  // hence the second bound in the loop below.
  const int texCount = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  s << "in vec4 qv_Position;\n";
  if (fvf & D3DFVF_NORMAL) s << "in vec3 qv_Normal;\n";
  if (fvf & D3DFVF_DIFFUSE) DeclareColourInput(s, QvAttribDiffuse);
  if (fvf & D3DFVF_SPECULAR) DeclareColourInput(s, QvAttribSpecular);
  if (fvf & D3DFVF_PSIZE) s << "in float qv_PSize;\n";
  for (int i = 0; i < texCount && i < 8; ++i) s << "in vec4 qv_VertexTexCoord" << i << ";\n";
  s << "uniform mat4 qv_WorldView;\nuniform mat4 qv_Proj;\nuniform mat3 qv_NormalMatrix;\n"
       "uniform mat4 qv_TexMatrix[8];\n"
       "uniform vec4 qv_MatDiffuse;\nuniform vec4 qv_MatAmbient;\nuniform vec4 qv_MatEmissive;\n"
       "uniform vec4 qv_AmbientLight;\nuniform vec3 qv_LightDir[8];\nuniform vec4 qv_LightDiffuse[8];\n"
       "uniform vec4 qv_FogParams;  // start, end, 1 / (end - start), density\n"
       "uniform vec4 qv_PointParams;  // size, min, max, viewport height\n"
       "uniform vec4 qv_PointScale;   // A, B, C\n";
}

// gl_Position, the eye-space position and the normal N.
void WritePosition(std::ostringstream& s, const QvFFKey& k, bool rhw, bool hasNormal) {
  // Multiplying by w undoes OpenGL's later division, so the vertex lands on its pixel while the
  // varyings are still interpolated in perspective. An rhw of 0 counts as w = 1 to avoid dividing
  // by zero. With an 800 pixel wide viewport at 0, x = 400 gives (400 + 0.496) * 2 / 800 - 1,
  // about 0.0012. The y axis needs no mirroring here, because pixel rows already count from the
  // top, the row stored first.
  if (rhw) {
    // Pre-transformed: x, y in pixels, z in depth units, rhw = 1 / w.
    s << "  float w = qv_Position.w == 0.0 ? 1.0 : 1.0 / qv_Position.w;\n"
         "  vec2 ndc = (qv_Position.xy + qv_PixelShift - qv_Viewport.xy) * 2.0 / qv_Viewport.zw - 1.0;\n"
         "  gl_Position = vec4(ndc * w, (2.0 * qv_Position.z - 1.0) * w, w);\n"
         "  vec4 eye = vec4(qv_Position.xyz, 1.0);\n";
  } else {
    s << "  vec4 eye = qv_WorldView * vec4(qv_Position.xyz, 1.0);\n"
         "  gl_Position = qv_ToGlClip(qv_Proj * eye);\n";
  }
  // N is declared in either case because generated texture coordinates may name it. It is
  // normalised after the matrix, since a scaling matrix changes its length.
  if (hasNormal && !rhw) {
    s << "  vec3 N = qv_NormalMatrix * qv_Normal;\n";
    if (k.normalizeNormals) s << "  N = normalize(N);\n";
  } else {
    s << "  vec3 N = vec3(0.0);\n";
  }
}

// The diffuse (lit or the vertex's own) and specular colours.
void WriteColours(std::ostringstream& s, const QvFFKey& k) {
  const bool hasNormal = (k.fvf & D3DFVF_NORMAL) != 0;
  // Alpha comes from the diffuse source alone; lights and ambient touch only rgb. The dot product
  // counts when positive, so qv_LightDir has to point from the surface towards the light. With md
  // = 1, a light of 0.8 at a dot product of 0.5 and an ambient product of 0.2, the result is 0.4 +
  // 0.2 = 0.6. Without a normal only the emissive and ambient terms remain, and qv_Color1 keeps
  // the zero that main gave it.
  if (k.lighting) {
    s << "  vec4 md = " << MaterialColor(k.diffuseSrc, "qv_MatDiffuse") << ";\n"
      << "  vec4 ma = " << MaterialColor(k.ambientSrc, "qv_MatAmbient") << ";\n"
      << "  vec4 me = " << MaterialColor(k.emissiveSrc, "qv_MatEmissive") << ";\n"
      << "  vec3 lit = vec3(0.0);\n";
    if (hasNormal && k.numLights > 0) {
      s << "  for (int i = 0; i < " << int(k.numLights) << "; ++i)\n"
        << "    lit += qv_LightDiffuse[i].rgb * max(dot(N, qv_LightDir[i]), 0.0);\n";
    }
    s << "  qv_Color0 = clamp(vec4(me.rgb + ma.rgb * qv_AmbientLight.rgb + md.rgb * lit, md.a), 0.0, 1.0);\n";
  } else {
    s << "  qv_Color0 = " << ((k.fvf & D3DFVF_DIFFUSE) ? "qv_Diffuse" : "vec4(1.0)") << ";\n";
    if (k.fvf & D3DFVF_SPECULAR) s << "  qv_Color1 = qv_Specular;\n";
  }
}

void WriteFog(std::ostringstream& s, const QvFFKey& k) {
  // With fog off, qv_Fog keeps the 1.0 that main wrote first, which means no fog.
  if (k.fogMode == 0) return;
  s << "  float d = " << (k.rangeFog ? "length(eye.xyz)" : "eye.z") << ";\n";
  // With start 10 and end 50, z holds 1 / 40. A vertex at distance 20 gets (50 - 20) / 40 = 0.75,
  // so three quarters of its own colour stay.
  if (k.fogMode == D3DFOG_LINEAR) s << "  qv_Fog = clamp((qv_FogParams.y - d) * qv_FogParams.z, 0.0, 1.0);\n";
  if (k.fogMode == D3DFOG_EXP) s << "  qv_Fog = clamp(exp(-d * qv_FogParams.w), 0.0, 1.0);\n";
  if (k.fogMode == D3DFOG_EXP2) s << "  qv_Fog = clamp(exp(-pow(d * qv_FogParams.w, 2.0)), 0.0, 1.0);\n";
}

// Each stage's coordinates: generated (normal, position, reflection, sphere map) or the
// vertex's own, then its texture transform.
void WriteTexCoords(std::ostringstream& s, const QvFFKey& k) {
  const DWORD fvf = k.fvf;
  const int texCount = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  bool needReflection = false;
  // R is written only when a stage needs it, and once for all stages. A normal of (0, 0, -1) seen
  // along (0, 0, 1) gives R = (0, 0, -1); the sphere map below then has m = 4 and yields (0.5,
  // 0.5), the centre of the map.
  for (const QvStageKey& t : k.stages) needReflection |= t.texGen == 3 || t.texGen == 4;
  if (needReflection) {
    s << "  vec3 I = " << (k.localViewer ? "normalize(eye.xyz)" : "vec3(0.0, 0.0, 1.0)") << ";\n"
      << "  vec3 R = I - 2.0 * dot(N, I) * N;\n";
  }
  for (int i = 0; i < static_cast<int>(QvMaxTextureStages); ++i) {
    const QvStageKey& t = k.stages[i];
    // With a user pixel shader the key has no texKind, and any set may be read, so all are
    // written. Otherwise only sampled stages count, and the others keep the zeros from main.
    const bool wanted = k.psId != 0 || t.texKind != 0;
    if (!wanted) continue;
    std::string in;
    switch (t.texGen) {
      case 1: in = "vec4(N, 1.0)"; break;
      case 2: in = "vec4(eye.xyz, 1.0)"; break;
      case 3: in = "vec4(R, 1.0)"; break;
      case 4:
        s << "  float m" << i << " = 2.0 * sqrt(R.x * R.x + R.y * R.y + (R.z - 1.0) * (R.z - 1.0));\n";
        in = "vec4(R.x / m" + std::to_string(i) + " + 0.5, -R.y / m" + std::to_string(i) + " + 0.5, 1.0, 0.0)";
        break;
      default:
        // A set the layout lacks reads as (0, 0), in the same form that ExpandCoord gives a
        // two-component set.
        if (t.coordIndex < texCount) {
          in = ExpandCoord(CoordCount(fvf, t.coordIndex), "qv_VertexTexCoord" + std::to_string(t.coordIndex));
        } else {
          in = "vec4(0.0, 0.0, 1.0, 0.0)";
        }
    }
    // The matrix stands on the left, so for a two-component set, expanded to (u, v, 1, 0), the
    // translation is taken from the matrix's third column.
    if (t.transform != 0) in = "qv_TexMatrix[" + std::to_string(i) + "] * " + in;
    s << "  " << InterfaceNames[i] << " = " << in << ";\n";
  }
}

void WritePointSize(std::ostringstream& s, const QvFFKey& k) {
  if (!k.points) return;
  s << "  float size = " << ((k.fvf & D3DFVF_PSIZE) ? "qv_PSize" : "qv_PointParams.x") << ";\n";
  // The size shrinks with eye distance and grows with viewport height. For size 2, height 600, A =
  // B = 0, C = 1 and distance 10 it is 600 * 2 * sqrt(1 / 100) = 120 pixels. The 1e-20 floor keeps
  // the division finite when A, B and C are all zero; the clamp below then gives the maximum.
  if (k.pointScale) {
    s << "  float de = length(eye.xyz);\n"
         "  size = qv_PointParams.w * size * sqrt(1.0 / max(qv_PointScale.x + qv_PointScale.y * de + "
         "qv_PointScale.z * de * de, 1e-20));\n";
  }
  s << "  gl_PointSize = clamp(size, qv_PointParams.y, qv_PointParams.z);\n";
}

}  // namespace

std::string QvFFVertexSource(const QvFFKey& k) {
  std::ostringstream s;
  // The position type is a value within a field, not a flag of its own, so the whole field is
  // compared.
  const bool rhw = (k.fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
  s << QvGlslHeader() << "// " << QvDescribeKey(k) << "\n";
  DeclareVertexInputs(s, k);
  DeclareInterface(s, "out", &k, InterfaceNames);
  s << VertexEpilogue;
  s << "void main() {\n";
  // The pixel half may read any varying, so each gets a default before the helpers overwrite those
  // in use. WritePosition has to come first among them, since it declares the eye and N that the
  // others read.
  s << "  qv_Color1 = vec4(0.0);\n";
  for (const char* n : InterfaceNames) s << "  " << n << " = vec4(0.0);\n";
  s << "  qv_Fog = 1.0;\n";
  WritePosition(s, k, rhw, (k.fvf & D3DFVF_NORMAL) != 0);
  WriteColours(s, k);
  WriteFog(s, k);
  WriteTexCoords(s, k);
  WritePointSize(s, k);
  s << "}\n";
  return s.str();
}

namespace {

// Alpha operations read .a, colour operations .rgb, or .aaa with the replicate flag. The result is
// a plain operand or is parenthesised, so Op can join it without adding brackets. A complemented
// texture argument in stage 1 becomes "(1.0 - tex1.rgb)".
std::string Arg(uint8_t arg, int stage, bool alpha) {
  std::string v;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: v = "diffuse"; break;
    case D3DTA_TEXTURE: v = "tex" + std::to_string(stage); break;
    case D3DTA_TFACTOR: v = "qv_TFactor"; break;
    case D3DTA_SPECULAR: v = "specular"; break;
    default: v = "current"; break;
  }
  if (alpha || (arg & D3DTA_ALPHAREPLICATE)) v += alpha ? ".a" : ".aaa";
  else v += ".rgb";
  if (arg & D3DTA_COMPLEMENT) v = "(1.0 - " + v + ")";
  return v;
}

// The operations here must match those SupportedOp lets through. Results may leave 0..1, and the
// caller clamps them. In the blends mix takes a2 first, so a factor of 1 gives a1. For example,
// ADDSIGNED of 0.7 and 0.6 gives 0.8, and ADDSMOOTH of 0.5 and 0.5 gives 0.75.
std::string Op(uint8_t op, const std::string& a1, const std::string& a2, int stage, bool alpha) {
  const std::string sel = alpha ? ".a" : ".aaa";
  switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return a1 + " * " + a2;
    case D3DTOP_MODULATE2X: return a1 + " * " + a2 + " * 2.0";
    case D3DTOP_MODULATE4X: return a1 + " * " + a2 + " * 4.0";
    case D3DTOP_ADD: return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED: return a1 + " + " + a2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X: return "(" + a1 + " + " + a2 + " - 0.5) * 2.0";
    case D3DTOP_SUBTRACT: return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH: return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + a2 + ", " + a1 + ", diffuse" + sel + ")";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + a2 + ", " + a1 + ", tex" + std::to_string(stage) + sel + ")";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + a2 + ", " + a1 + ", qv_TFactor" + sel + ")";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + a2 + ", " + a1 + ", current" + sel + ")";
    default: return a1;
  }
}

const char* Compare(uint8_t func) {
  switch (func) {
    case D3DCMP_NEVER: return "false";
    case D3DCMP_LESS: return "a8 < qv_AlphaRef";
    case D3DCMP_EQUAL: return "a8 == qv_AlphaRef";
    case D3DCMP_LESSEQUAL: return "a8 <= qv_AlphaRef";
    case D3DCMP_GREATER: return "a8 > qv_AlphaRef";
    case D3DCMP_NOTEQUAL: return "a8 != qv_AlphaRef";
    case D3DCMP_GREATEREQUAL: return "a8 >= qv_AlphaRef";
    default: return "true";
  }
}

// Alpha test and fog: they run after the stages or the user's pixel shader.
void PixelEpilogue(std::ostringstream& s, const QvFFKey& k, const char* color) {
  if (k.alphaFunc != 0) {
    // Alpha is rounded to a whole step of 0..255 so that the equality tests can hit: 0.5 becomes
    // floor(127.5 + 0.5) = 128.
    s << "  float a8 = floor(clamp(" << color << ".a, 0.0, 1.0) * 255.0 + 0.5);\n"
      << "  if (!(" << Compare(k.alphaFunc) << ")) discard;\n";
  }
  if (k.fogMode != 0) s << "  " << color << ".rgb = mix(qv_FogColor.rgb, " << color << ".rgb, qv_Fog);\n";
}

const char* PixelUniforms =
    "uniform vec4 qv_TFactor;\nuniform vec4 qv_FogColor;\nuniform float qv_AlphaRef;  // 0..255\n";

}  // namespace

std::string QvFFPixelSource(const QvFFKey& k) {
  std::ostringstream s;
  s << QvGlslHeader() << "// " << QvDescribeKey(k) << "\n";
  // A user vertex shader hands its coordinates on under the second set of names, and the inputs
  // here must match them to link.
  const char* const* names = k.vsId ? UserVertexOutNames : InterfaceNames;
  DeclareInterface(s, "in", &k, names);
  s << PixelUniforms << "out vec4 qv_FragColor;\n";
  const int stages = QvActiveStages(k);
  for (int i = 0; i < stages; ++i) {
    const uint8_t kind = k.stages[i].texKind;
    if (kind == static_cast<uint8_t>(QvTexKind::Flat)) s << "uniform sampler2D qv_Sampler" << i << ";\n";
    if (kind == static_cast<uint8_t>(QvTexKind::Cube)) s << "uniform samplerCube qv_SamplerCube" << i << ";\n";
  }
  // Stage 0 has no predecessor, so CURRENT starts as the diffuse colour. With no active stage that
  // colour goes straight to the epilogue.
  s << "void main() {\n  vec4 diffuse = qv_Color0;\n  vec4 specular = qv_Color1;\n  vec4 current = diffuse;\n";
  for (int i = 0; i < stages; ++i) {
    const QvStageKey& t = k.stages[i];
    if (t.texKind != 0) {
      const std::string tc = names[i];
      // The low three bits hold the component count and bit 8 the projection flag: a transform of
      // 11 is count 3, projected, so a flat texture is read at xy / z. After a user vertex shader
      // the field is 0 and nothing is divided.
      const int count = t.transform & 7;
      std::string coord;
      if (t.texKind == static_cast<uint8_t>(QvTexKind::Cube)) {
        coord = tc + ".xyz";
        if ((t.transform & 8) && count == 4) coord = "(" + tc + ".xyz / " + tc + ".w)";
        s << "  vec4 tex" << i << " = texture(qv_SamplerCube" << i << ", " << coord << ");\n";
      } else {
        // v = 0 is the sprite's top: OpenGL's lower edge (rows are stored top first), where
        // desktop OpenGL puts the origin; ES has it at the upper edge.
        const char* pointCoord = QvGlEs() ? "vec2(gl_PointCoord.x, 1.0 - gl_PointCoord.y)" : "gl_PointCoord";
        coord = k.pointSprite ? pointCoord : tc + ".xy";
        if (!k.pointSprite && (t.transform & 8) && count >= 3) {
          coord = "(" + tc + ".xy / " + tc + (count == 3 ? ".z" : ".w") + ")";
        }
        s << "  vec4 tex" << i << " = texture(qv_Sampler" << i << ", " << coord << ");\n";
      }
    }
    // Colour and alpha go into one assignment, so both read the previous stage's current. The
    // clamp comes before the next stage: MODULATE2X of 0.8 and 0.8 gives 1.28, which is passed on
    // as 1.
    const std::string rgb = Op(t.colorOp, Arg(t.colorArg1, i, false), Arg(t.colorArg2, i, false), i, false);
    const std::string a = Op(t.alphaOp, Arg(t.alphaArg1, i, true), Arg(t.alphaArg2, i, true), i, true);
    s << "  current = clamp(vec4(" << rgb << ", " << a << "), 0.0, 1.0);\n";
  }
  PixelEpilogue(s, k, "current");
  s << "  qv_FragColor = current;\n}\n";
  return s.str();
}

// The macro turns the body's main into qv_UserMain, and #undef frees the name for the wrapper's
// own. The wrapper sets defaults first, so the body may leave outputs unwritten, and converts
// gl_Position last, so the body works in Direct3D clip space. The #line directive makes compiler
// messages count from the body's first line.
std::string QvUserVertexSource(const std::string& body) {
  std::ostringstream s;
  s << QvGlslHeader() << "in vec3 qv_Position;\nin vec3 qv_Normal;\n";
  DeclareColourInput(s, QvAttribDiffuse);
  s << "in vec2 qv_TexCoord0;\nuniform vec4 qv_VC[256];\n";
  DeclareInterface(s, "out", nullptr, UserVertexOutNames);
  s << VertexEpilogue << "#define main qv_UserMain\n#line 1\n" << body << "\n#undef main\n";
  s << "void main() {\n  qv_Color0 = vec4(1.0);\n  qv_Color1 = vec4(0.0);\n";
  for (const char* n : UserVertexOutNames) s << "  " << n << " = vec4(0.0);\n";
  s << "  qv_Fog = 1.0;\n  qv_UserMain();\n  gl_Position = qv_ToGlClip(gl_Position);\n}\n";
  return s.str();
}

std::string QvUserPixelSource(const std::string& body, const QvFFKey& k) {
  std::ostringstream s;
  s << QvGlslHeader() << "uniform vec4 qv_PC[32];\n";
  // Each stage has a flat and a cube sampler under separate names, because the kind the body will
  // read is not known here.
  for (int i = 0; i < 8; ++i) s << "uniform sampler2D qv_Sampler" << i << ";\n";
  for (int i = 0; i < 8; ++i) s << "uniform samplerCube qv_SamplerCube" << i << ";\n";
  DeclareInterface(s, "in", nullptr, InterfaceNames);
  s << PixelUniforms << "out vec4 qv_FragColor;\n";
  s << "#define main qv_UserMain\n#line 1\n" << body << "\n#undef main\n";
  // A return in the user's main leaves only qv_UserMain, so the alpha test and fog still run. They
  // read qv_FragColor back, so the body must have written it.
  s << "void main() {\n  qv_UserMain();\n";
  PixelEpilogue(s, k, "qv_FragColor");
  s << "}\n";
  return s.str();
}
