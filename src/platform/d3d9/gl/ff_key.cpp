/*
 * Condenses Direct3D device state into a QvFFKey that selects a generated shader program.
 * QvBuildFFKey starts from an all-zero key and fills in only state that can matter, so fields left
 * at zero mean "off" or "unused". The texture stages are keyed first, because the lighting step
 * looks at their coordinate generators. Equality and hashing then work on the key's raw bytes,
 * which is why padding and unused fields must stay zero. QvActiveStages and QvDescribeKey read a
 * finished key.
 */
#include "platform/d3d9/gl/ff_key.h"

#include <cstring>
#include <sstream>

namespace {

// An argument the operation ignores is left zero in the key, so its state cannot split otherwise
// equal programs.
bool OpUsesArg1(DWORD op) { return op != D3DTOP_DISABLE && op != D3DTOP_SELECTARG2; }
bool OpUsesArg2(DWORD op) { return op != D3DTOP_DISABLE && op != D3DTOP_SELECTARG1; }

// Operations the stage generator knows; anything else runs as SELECTARG1.
DWORD SupportedOp(DWORD op) {
  // This list must agree with the cases of Op in the GLSL generator.
  switch (op) {
    case D3DTOP_DISABLE:
    case D3DTOP_SELECTARG1:
    case D3DTOP_SELECTARG2:
    case D3DTOP_MODULATE:
    case D3DTOP_MODULATE2X:
    case D3DTOP_MODULATE4X:
    case D3DTOP_ADD:
    case D3DTOP_ADDSIGNED:
    case D3DTOP_ADDSIGNED2X:
    case D3DTOP_SUBTRACT:
    case D3DTOP_ADDSMOOTH:
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDFACTORALPHA:
    case D3DTOP_BLENDCURRENTALPHA: return op;
    default: return D3DTOP_SELECTARG1;
  }
}

bool IsTexture(DWORD arg) { return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE; }

// Arguments the generator knows; TEMP and CONSTANT read as CURRENT.
uint8_t SupportedArg(DWORD arg) {
  DWORD source = arg & D3DTA_SELECTMASK;
  if (source == D3DTA_TEMP || source == D3DTA_CONSTANT || source > D3DTA_CONSTANT) source = D3DTA_CURRENT;
  // The modifiers survive the replacement, so a complemented CONSTANT becomes a complemented
  // CURRENT.
  return static_cast<uint8_t>(source | (arg & (D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)));
}

// Serves the alpha operation as well. BLENDTEXTUREALPHA uses the texture as its blend factor, even
// when neither argument names it.
bool ColorReadsTexture(DWORD op, DWORD arg1, DWORD arg2) {
  return (OpUsesArg1(op) && IsTexture(arg1)) || (OpUsesArg2(op) && IsTexture(arg2)) || op == D3DTOP_BLENDTEXTUREALPHA;
}

// A vertex colour missing from the layout falls back to the material, so the generated code does
// not name an undeclared input.
DWORD MaterialSource(DWORD state, bool colorVertex, DWORD fvf) {
  if (!colorVertex) return QvSourceMaterial;
  if (state == D3DMCS_COLOR1 && (fvf & D3DFVF_DIFFUSE)) return QvSourceDiffuse;
  if (state == D3DMCS_COLOR2 && (fvf & D3DFVF_SPECULAR)) return QvSourceSpecular;
  return QvSourceMaterial;
}

void KeepTexCoordState(const DWORD* tss, QvStageKey* s) {
  const DWORD index = tss[D3DTSS_TEXCOORDINDEX];
  s->coordIndex = static_cast<uint8_t>(index & 7);
  // The upper half of the state selects a generator, the lower half a vertex set: 0x00020001 gives
  // generator 2. Values past SPHEREMAP count as none. A generator reads no vertex set, so the
  // index is zeroed to keep such keys equal.
  DWORD gen = index >> 16;
  if (gen > (D3DTSS_TCI_SPHEREMAP >> 16)) gen = 0;
  s->texGen = static_cast<uint8_t>(gen);
  if (gen != 0) s->coordIndex = 0;
  const DWORD flags = tss[D3DTSS_TEXTURETRANSFORMFLAGS];
  const DWORD count = flags & 0xFF;
  // Count 3 with the projected flag is stored as 3 | 8 = 11. Without a count from 1 to 4 no matrix
  // applies, and the projected flag is dropped too.
  if (count >= D3DTTFF_COUNT1 && count <= D3DTTFF_COUNT4) {
    s->transform = static_cast<uint8_t>(count | ((flags & D3DTTFF_PROJECTED) ? 8 : 0));
  }
}

// One stage of the cascade; false when the stage ends it.
bool KeyStage(const QvFFInputs& in, DWORD i, bool ffVertex, QvStageKey& s) {
  const DWORD* tss = in.stageStates[i];
  const DWORD cop = SupportedOp(tss[D3DTSS_COLOROP]);
  // Nothing has been written to s yet, so colorOp stays 0, the mark at which QvActiveStages stops
  // counting.
  if (cop == D3DTOP_DISABLE) return false;
  const bool bound = in.boundTextures[i] != QvTexKind::None;
  // A stage that reads a texture nobody bound acts as DISABLE and ends the cascade.
  if (!bound && ColorReadsTexture(cop, tss[D3DTSS_COLORARG1], tss[D3DTSS_COLORARG2])) return false;
  s.colorOp = static_cast<uint8_t>(cop);
  if (OpUsesArg1(cop)) s.colorArg1 = SupportedArg(tss[D3DTSS_COLORARG1]);
  if (OpUsesArg2(cop)) s.colorArg2 = SupportedArg(tss[D3DTSS_COLORARG2]);
  DWORD aop = SupportedOp(tss[D3DTSS_ALPHAOP]);
  DWORD a1 = tss[D3DTSS_ALPHAARG1], a2 = tss[D3DTSS_ALPHAARG2];
  // A disabled alpha operation does not end the stage: it becomes a plain copy of the previous
  // alpha.
  if (aop == D3DTOP_DISABLE) {
    aop = D3DTOP_SELECTARG1;
    a1 = D3DTA_CURRENT;
  }
  // No texN variable exists for an unbound stage, so the blend must not name it.
  if (aop == D3DTOP_BLENDTEXTUREALPHA && !bound) aop = D3DTOP_BLENDCURRENTALPHA;
  // An alpha argument naming an unbound texture passes the previous alpha through.
  if (!bound && IsTexture(a1)) a1 = D3DTA_CURRENT | (a1 & D3DTA_COMPLEMENT);
  if (!bound && IsTexture(a2)) a2 = D3DTA_CURRENT | (a2 & D3DTA_COMPLEMENT);
  s.alphaOp = static_cast<uint8_t>(aop);
  if (OpUsesArg1(aop)) s.alphaArg1 = SupportedArg(a1);
  if (OpUsesArg2(aop)) s.alphaArg2 = SupportedArg(a2);
  // A bound texture that no used argument reads leaves texKind at None, so binding it does not
  // produce another program.
  const bool samples =
      bound && (ColorReadsTexture(cop, s.colorArg1, s.colorArg2) || ColorReadsTexture(aop, s.alphaArg1, s.alphaArg2));
  if (samples) {
    s.texKind = static_cast<uint8_t>(in.boundTextures[i]);
    if (ffVertex) KeepTexCoordState(tss, &s);
  }
  return true;
}

// The pixel side: the stage cascade, or with a pixel shader the coordinates it may read.
void KeyStages(const QvFFInputs& in, bool ffVertex, bool ffPixel, QvFFKey& k) {
  // With user shaders on both sides neither branch runs, and the stages stay zero.
  if (ffPixel) {
    for (DWORD i = 0; i < QvMaxTextureStages; ++i)
      if (!KeyStage(in, i, ffVertex, k.stages[i])) break;
  } else if (ffVertex) {
    // A pixel shader reads every coordinate set the vertex path makes.
    for (DWORD i = 0; i < QvMaxTextureStages; ++i) KeepTexCoordState(in.stageStates[i], &k.stages[i]);
  }
}

// The fog formula in use: table fog wins over vertex fog; none when fog is off.
DWORD FogModeOf(const DWORD* rs) {
  DWORD fogMode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
  if (!rs[D3DRS_FOGENABLE] || fogMode > D3DFOG_LINEAR) fogMode = D3DFOG_NONE;
  return fogMode;
}

// Only the layout bits the vertex code reads; unused coordinate sizes are dropped.
DWORD VertexLayoutOf(DWORD fvf) {
  // The size bits of sets beyond the texture count are masked out. With one set, only bits 16 and
  // 17 are copied, so stray bits from 18 up do not make a new key.
  DWORD layout = fvf & (D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                        D3DFVF_TEXCOUNT_MASK);
  const DWORD texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  for (DWORD i = 0; i < texCount && i < 8; ++i) layout |= fvf & (3u << (16 + 2 * i));
  return layout;
}

// Lighting, normals and the reflection vector of fixed-function vertices.
void KeyLighting(const QvFFInputs& in, QvFFKey& k) {
  const DWORD* rs = in.renderStates;
  bool usesNormal = false, usesReflection = false;
  // Reads the generators KeyStages has stored, so it must run after it. A sphere map needs both
  // the normal and the reflection vector.
  for (const QvStageKey& s : k.stages) {
    usesNormal |= s.texGen == (D3DTSS_TCI_CAMERASPACENORMAL >> 16) || s.texGen == (D3DTSS_TCI_SPHEREMAP >> 16);
    usesReflection |=
        s.texGen == (D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR >> 16) || s.texGen == (D3DTSS_TCI_SPHEREMAP >> 16);
  }
  if (rs[D3DRS_LIGHTING]) {
    k.lighting = 1;
    k.numLights = static_cast<uint8_t>(in.enabledDirectionalLights > 8 ? 8 : in.enabledDirectionalLights);
    const bool colorVertex = rs[D3DRS_COLORVERTEX] != 0;
    k.diffuseSrc = static_cast<uint8_t>(MaterialSource(rs[D3DRS_DIFFUSEMATERIALSOURCE], colorVertex, in.fvf));
    k.ambientSrc = static_cast<uint8_t>(MaterialSource(rs[D3DRS_AMBIENTMATERIALSOURCE], colorVertex, in.fvf));
    k.emissiveSrc = static_cast<uint8_t>(MaterialSource(rs[D3DRS_EMISSIVEMATERIALSOURCE], colorVertex, in.fvf));
    usesNormal = true;
  }
  // The normalise flag counts only when a normal exists and something uses it; otherwise it stays
  // 0 and does not split programs.
  if ((usesNormal || usesReflection) && (in.fvf & D3DFVF_NORMAL)) k.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] != 0;
  if (usesReflection) k.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
}

}  // namespace

QvFFKey QvBuildFFKey(const QvFFInputs& in) {
  QvFFKey k;
  // Clears the padding bytes too, which operator== and the hash both read.
  std::memset(&k, 0, sizeof k);
  const DWORD* rs = in.renderStates;
  k.vsId = in.vsId;
  k.psId = in.psId;
  const bool ffVertex = in.vsId == 0;
  const bool ffPixel = in.psId == 0;
  const bool pretransformed = (in.fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
  KeyStages(in, ffVertex, ffPixel, k);

  const bool points = in.primitive == D3DPT_POINTLIST;
  // The sprite flag changes the pixel half, so it is set before the early returns for user vertex
  // shaders and pretransformed vertices.
  k.pointSprite = points && rs[D3DRS_POINTSPRITEENABLE] != 0;
  // A test that always passes is keyed as no test, so it shares the program of a disabled one.
  if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS && rs[D3DRS_ALPHAFUNC] >= D3DCMP_NEVER &&
      rs[D3DRS_ALPHAFUNC] <= D3DCMP_ALWAYS) {
    k.alphaFunc = static_cast<uint8_t>(rs[D3DRS_ALPHAFUNC]);
  }

  const DWORD fogMode = FogModeOf(rs);
  if (!ffVertex) {
    // The user's vertex shader writes the fog factor; only whether to apply it matters.
    k.fogMode = fogMode != D3DFOG_NONE || rs[D3DRS_FOGENABLE] ? D3DFOG_LINEAR : D3DFOG_NONE;
    // The layout and lighting fields stay zero here, since the generated vertex code that reads
    // them is not used.
    return k;
  }
  k.fvf = VertexLayoutOf(in.fvf);
  k.points = points;
  if (pretransformed) return k;  // no transform, lighting or fog

  KeyLighting(in, k);
  k.fogMode = static_cast<uint8_t>(fogMode);
  // Range distance applies to vertex fog only; with table fog chosen the flag stays 0.
  k.rangeFog = fogMode != D3DFOG_NONE && rs[D3DRS_FOGTABLEMODE] == D3DFOG_NONE && rs[D3DRS_RANGEFOGENABLE] != 0;
  k.pointScale = points && rs[D3DRS_POINTSCALEENABLE] != 0;
  // QvUserPixelSource declares smooth colour inputs, so flat outputs would not match them.
  k.flat = ffPixel && rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
  return k;
}

bool operator==(const QvFFKey& a, const QvFFKey& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Covers the same bytes as operator==, so equal keys have equal hashes.
size_t QvFFKeyHash::operator()(const QvFFKey& k) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&k);
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (size_t i = 0; i < sizeof k; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return static_cast<size_t>(h);
}

// A user pixel shader leaves every colorOp at 0, which gives 0 stages.
int QvActiveStages(const QvFFKey& k) {
  int n = 0;
  while (n < static_cast<int>(QvMaxTextureStages) && k.stages[n].colorOp != 0) ++n;
  return n;
}

std::string QvDescribeKey(const QvFFKey& k) {
  std::ostringstream s;
  // The int casts matter: a stream would print uint8_t fields as characters. The text must stay on
  // one line, because the generators put it behind a GLSL line comment.
  s << "vs=" << k.vsId << " ps=" << k.psId << " fvf=0x" << std::hex << k.fvf << std::dec << " light=" << int(k.lighting)
    << "/" << int(k.numLights) << " src=" << int(k.diffuseSrc) << int(k.ambientSrc) << int(k.emissiveSrc)
    << " norm=" << int(k.normalizeNormals) << " fog=" << int(k.fogMode) << (k.rangeFog ? "r" : "")
    << " pts=" << int(k.points) << int(k.pointScale) << int(k.pointSprite) << " atest=" << int(k.alphaFunc)
    << " flat=" << int(k.flat);
  for (int i = 0; i < static_cast<int>(QvMaxTextureStages); ++i) {
    const QvStageKey& t = k.stages[i];
    // With a user pixel shader the stages carry only coordinate state, so those fields are tested
    // besides colorOp.
    if (t.colorOp == 0 && t.texGen == 0 && t.transform == 0 && t.coordIndex == 0) continue;
    s << " | s" << i << " c" << int(t.colorOp) << "(" << int(t.colorArg1) << "," << int(t.colorArg2) << ") a"
      << int(t.alphaOp) << "(" << int(t.alphaArg1) << "," << int(t.alphaArg2) << ") tex" << int(t.texKind) << " tc"
      << int(t.coordIndex) << " gen" << int(t.texGen) << " xf" << int(t.transform);
  }
  return s.str();
}
