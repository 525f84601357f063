/*
 * Answers what each render, texture stage and sampler state starts as, through switches that map a
 * state to its starting DWORD. The functions are pure: they keep nothing between calls, and the
 * only inputs beyond the state itself are the auto depth flag and the stage number. States without
 * a case fall through to 0. The light and matrix builders zero a whole struct first and then fill
 * in the fields that differ.
 */
#include "platform/d3d9/device_defaults.h"

#include <cstring>

namespace {
// Float-valued render states travel through the DWORD interface as their raw bit pattern, not as a
// converted number: 1.0f becomes 0x3F800000, where a plain cast would give 1.
DWORD Bits(float f) {
  // A copy rather than std::bit_cast, which the web build's C++ library lacks.
  DWORD bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}
}  // namespace

DWORD QvDefaultRenderState(D3DRENDERSTATETYPE state, bool autoDepth) {
  switch (state) {
    case D3DRS_ZENABLE: return autoDepth ? D3DZB_TRUE : D3DZB_FALSE;
    case D3DRS_FILLMODE: return D3DFILL_SOLID;
    case D3DRS_SHADEMODE: return D3DSHADE_GOURAUD;
    case D3DRS_ZWRITEENABLE: return TRUE;
    case D3DRS_LASTPIXEL: return TRUE;
    case D3DRS_SRCBLEND: return D3DBLEND_ONE;
    case D3DRS_DESTBLEND: return D3DBLEND_ZERO;
    case D3DRS_CULLMODE: return D3DCULL_CCW;
    case D3DRS_ZFUNC: return D3DCMP_LESSEQUAL;
    case D3DRS_ALPHAFUNC: return D3DCMP_ALWAYS;
    case D3DRS_FOGSTART: return Bits(0.0f);
    case D3DRS_FOGEND: return Bits(1.0f);
    case D3DRS_FOGDENSITY: return Bits(1.0f);
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS: return 1;  // D3DSTENCILOP_KEEP
    case D3DRS_STENCILFUNC: return D3DCMP_ALWAYS;
    case D3DRS_STENCILMASK:
    case D3DRS_STENCILWRITEMASK: return 0xFFFFFFFFu;
    case D3DRS_TEXTUREFACTOR: return 0xFFFFFFFFu;
    case D3DRS_CLIPPING: return TRUE;
    case D3DRS_LIGHTING: return TRUE;
    case D3DRS_COLORVERTEX: return TRUE;
    case D3DRS_LOCALVIEWER: return TRUE;
    case D3DRS_DIFFUSEMATERIALSOURCE: return D3DMCS_COLOR1;
    case D3DRS_SPECULARMATERIALSOURCE: return D3DMCS_COLOR2;
    case D3DRS_AMBIENTMATERIALSOURCE: return D3DMCS_MATERIAL;
    case D3DRS_EMISSIVEMATERIALSOURCE: return D3DMCS_MATERIAL;
    case D3DRS_POINTSIZE: return Bits(1.0f);
    case D3DRS_POINTSIZE_MIN: return Bits(1.0f);
    case D3DRS_POINTSCALE_A: return Bits(1.0f);
    case D3DRS_POINTSCALE_B: return Bits(0.0f);
    case D3DRS_POINTSCALE_C: return Bits(0.0f);
    case D3DRS_MULTISAMPLEANTIALIAS: return TRUE;
    case D3DRS_MULTISAMPLEMASK: return 0xFFFFFFFFu;
    case D3DRS_POINTSIZE_MAX: return Bits(64.0f);
    // One bit per channel: red 1, green 2, blue 4 and alpha 8 add up to 0xF, so all four are
    // written.
    case D3DRS_COLORWRITEENABLE: return 0xF;
    case D3DRS_BLENDOP: return D3DBLENDOP_ADD;
    case D3DRS_SRCBLENDALPHA: return D3DBLEND_ONE;
    case D3DRS_DESTBLENDALPHA: return D3DBLEND_ZERO;
    case D3DRS_BLENDOPALPHA: return D3DBLENDOP_ADD;
    // Zero also reads as FALSE and as the bits of 0.0f, so states starting at one of those need no
    // case of their own.
    default: return 0;
  }
}

DWORD QvDefaultTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) {
  switch (type) {
    // Only stage 0 starts active. With the arguments below it multiplies the texture by
    // D3DTA_CURRENT, which at stage 0 means the diffuse colour, while alpha comes from the texture
    // alone. Stage 1 starts disabled, which ends the cascade there.
    case D3DTSS_COLOROP: return stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    case D3DTSS_ALPHAOP: return stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    case D3DTSS_COLORARG1:
    case D3DTSS_ALPHAARG1: return D3DTA_TEXTURE;
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG2: return D3DTA_CURRENT;
    case D3DTSS_COLORARG0:
    case D3DTSS_ALPHAARG0:
    case D3DTSS_RESULTARG: return D3DTA_CURRENT;
    // Each stage starts with the coordinate set of its own number, so stage 2 reads set 2.
    case D3DTSS_TEXCOORDINDEX: return stage;
    case D3DTSS_TEXTURETRANSFORMFLAGS: return D3DTTFF_DISABLE;
    default: return 0;
  }
}

DWORD QvDefaultSamplerState(D3DSAMPLERSTATETYPE type) {
  switch (type) {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV:
    case D3DSAMP_ADDRESSW: return D3DTADDRESS_WRAP;
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER: return D3DTEXF_POINT;
    case D3DSAMP_MIPFILTER: return D3DTEXF_NONE;
    case D3DSAMP_MAXANISOTROPY: return 1;
    default: return 0;
  }
}

D3DLIGHT9 QvDefaultLight() {
  // The braces zero every field, so specular, ambient, position, range and attenuation stay 0
  // unless set below.
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
  light.Direction = {0.0f, 0.0f, 1.0f};
  return light;
}

D3DMATRIX QvIdentityMatrix() {
  // The twelve off-diagonal elements rely on this zeroing; only the diagonal is assigned.
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}
