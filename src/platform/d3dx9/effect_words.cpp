/*
 * Turns words of the effect format into the numbers Direct3D 9 takes. State names are looked up
 * directly in a fixed table for their kind. Values are first tried as numbers and then as words,
 * again with separate tables for render and sampler states. Nothing is kept between calls, and the
 * output is written only when the call returns true.
 */
#include "platform/d3dx9/effect_words.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Word {
  const char* name;
  DWORD value;
};

const Word kRenderStates[] = {
    {"ZENABLE", D3DRS_ZENABLE},
    {"ZWRITEENABLE", D3DRS_ZWRITEENABLE},
    {"ZFUNC", D3DRS_ZFUNC},
    {"ALPHABLENDENABLE", D3DRS_ALPHABLENDENABLE},
    {"SRCBLEND", D3DRS_SRCBLEND},
    {"DESTBLEND", D3DRS_DESTBLEND},
    {"BLENDOP", D3DRS_BLENDOP},
    {"CULLMODE", D3DRS_CULLMODE},
    {"FILLMODE", D3DRS_FILLMODE},
    {"SHADEMODE", D3DRS_SHADEMODE},
    {"ALPHATESTENABLE", D3DRS_ALPHATESTENABLE},
    {"ALPHAREF", D3DRS_ALPHAREF},
    {"ALPHAFUNC", D3DRS_ALPHAFUNC},
    {"FOGENABLE", D3DRS_FOGENABLE},
    {"LIGHTING", D3DRS_LIGHTING},
    {"STENCILENABLE", D3DRS_STENCILENABLE},
    {"COLORWRITEENABLE", D3DRS_COLORWRITEENABLE},
    {"SPECULARENABLE", D3DRS_SPECULARENABLE},
    {"NORMALIZENORMALS", D3DRS_NORMALIZENORMALS},
};

const Word kSamplerStates[] = {
    {"ADDRESSU", D3DSAMP_ADDRESSU},   {"ADDRESSV", D3DSAMP_ADDRESSV},   {"ADDRESSW", D3DSAMP_ADDRESSW},
    {"MINFILTER", D3DSAMP_MINFILTER}, {"MAGFILTER", D3DSAMP_MAGFILTER}, {"MIPFILTER", D3DSAMP_MIPFILTER},
};

// One flat list serves all the render states, so a word gives the same number whichever state it
// is meant for. ZERO is the blend factor D3DBLEND_ZERO, which is 1, not the number 0; a plain zero
// is written 0 or FALSE.
const Word kRenderValues[] = {
    {"TRUE", 1},
    {"FALSE", 0},
    {"ZERO", D3DBLEND_ZERO},
    {"ONE", D3DBLEND_ONE},
    {"SRCCOLOR", D3DBLEND_SRCCOLOR},
    {"INVSRCCOLOR", D3DBLEND_INVSRCCOLOR},
    {"SRCALPHA", D3DBLEND_SRCALPHA},
    {"INVSRCALPHA", D3DBLEND_INVSRCALPHA},
    {"DESTALPHA", D3DBLEND_DESTALPHA},
    {"INVDESTALPHA", D3DBLEND_INVDESTALPHA},
    {"DESTCOLOR", D3DBLEND_DESTCOLOR},
    {"INVDESTCOLOR", D3DBLEND_INVDESTCOLOR},
    {"ADD", D3DBLENDOP_ADD},
    {"NONE", D3DCULL_NONE},
    {"CW", D3DCULL_CW},
    {"CCW", D3DCULL_CCW},
    {"POINT", D3DFILL_POINT},
    {"WIREFRAME", D3DFILL_WIREFRAME},
    {"SOLID", D3DFILL_SOLID},
    {"FLAT", D3DSHADE_FLAT},
    {"GOURAUD", D3DSHADE_GOURAUD},
    {"NEVER", D3DCMP_NEVER},
    {"LESS", D3DCMP_LESS},
    {"EQUAL", D3DCMP_EQUAL},
    {"LESSEQUAL", D3DCMP_LESSEQUAL},
    {"GREATER", D3DCMP_GREATER},
    {"NOTEQUAL", D3DCMP_NOTEQUAL},
    {"GREATEREQUAL", D3DCMP_GREATEREQUAL},
    {"ALWAYS", D3DCMP_ALWAYS},
};

// Kept apart from the render values because words overlap: NONE is D3DTEXF_NONE (0) here but
// D3DCULL_NONE (1) there.
const Word kSamplerValues[] = {
    {"NONE", D3DTEXF_NONE},       {"POINT", D3DTEXF_POINT},  {"LINEAR", D3DTEXF_LINEAR},
    {"ANISOTROPIC", D3DTEXF_ANISOTROPIC}, {"WRAP", D3DTADDRESS_WRAP}, {"MIRROR", D3DTADDRESS_MIRROR},
    {"CLAMP", D3DTADDRESS_CLAMP}, {"BORDER", D3DTADDRESS_BORDER},
};

// Linear search by exact, case-sensitive match; the first entry wins, so a word must appear once
// per table.
template <size_t N>
bool Lookup(const Word (&table)[N], std::string_view name, DWORD* value) {
  for (const Word& w : table)
    if (name == w.name) {
      *value = w.value;
      return true;
    }
  return false;
}

bool Number(std::string_view word, DWORD* value) {
  if (word.empty()) return false;
  const char* first = word.data();
  const char* last = word.data() + word.size();
  // A decimal point selects the float path: "0.5" yields the bit pattern 0x3F000000, the form in
  // which float-valued states travel in a DWORD.
  if (word.find('.') != std::string_view::npos) {
    // std::from_chars for float is not in every standard library this builds with.
    const std::string text(word);
    char* end = nullptr;
    const float f = std::strtof(text.c_str(), &end);
    // The whole word must be consumed, so "1.0f" is refused.
    if (end != text.c_str() + text.size()) return false;
    std::memcpy(value, &f, sizeof f);
    return true;
  }
  int base = 10;
  // The length test leaves a bare "0x" to the decimal path, which stops at the x and fails.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    first += 2;
    base = 16;
  }
  DWORD v = 0;
  const auto [end, ec] = std::from_chars(first, last, v, base);
  // Trailing characters, a minus sign or a value too large for a DWORD all fail here.
  if (ec != std::errc() || end != last) return false;
  *value = v;
  return true;
}

}  // namespace

bool QvRenderStateByName(std::string_view name, DWORD* state) { return Lookup(kRenderStates, name, state); }
bool QvSamplerStateByName(std::string_view name, DWORD* state) { return Lookup(kSamplerStates, name, state); }
bool QvRenderStateValue(std::string_view word, DWORD* value) {
  return Number(word, value) || Lookup(kRenderValues, word, value);
}
bool QvSamplerStateValue(std::string_view word, DWORD* value) {
  return Number(word, value) || Lookup(kSamplerValues, word, value);
}
