#include "platform/d3d9/null/null_args.h"

#include <charconv>
#include <cstdio>

#include "platform/d3d9/null/null_object.h"

namespace qvnull {

namespace {
// open + inside + close, built front to back: GCC 12 at -O2 reports a false -Wrestrict
// for a literal put in front of a temporary string ("{" + text).
std::string Braced(const char* open, const std::string& inside, const char* close) {
  std::string text(open);
  text += inside;
  text += close;
  return text;
}
}  // namespace

std::string U(uint64_t v) { return std::to_string(v); }
std::string I(int64_t v) { return std::to_string(v); }

std::string F(float v) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

std::string Color(D3DCOLOR c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", c);
  return buffer;
}

std::string Ptr(const void* p) { return p ? "ptr" : "null"; }

std::string Obj(const IQvUnknown* object) {
  if (object == nullptr) return "null";
  if (const auto* o = dynamic_cast<const NullObject*>(object)) return IdArg(o->Id());
  return "ptr";
}

std::string IdArg(uint64_t id) { return Braced("#", U(id), ""); }

std::string Floats(const float* v, UINT count) {
  if (v == nullptr) return "null";
  std::string text = "{";
  for (UINT i = 0; i < count; ++i) text += (i ? ", " : "") + F(v[i]);
  return text + "}";
}

std::string Matrix(const D3DMATRIX* m) { return m ? Floats(&m->_11, 16) : "null"; }

std::string Rect(const RECT* r) {
  if (r == nullptr) return "null";
  return Braced("{", I(r->left) + ", " + I(r->top) + ", " + I(r->right) + ", " + I(r->bottom), "}");
}

std::string PresentParams(const D3DPRESENT_PARAMETERS* p) {
  if (p == nullptr) return "null";
  return Braced("{",
                U(p->BackBufferWidth) + "x" + U(p->BackBufferHeight) + " fmt " + U(p->BackBufferFormat) + " count " +
                    U(p->BackBufferCount) + " ms " + U(p->MultiSampleType) + " swap " + U(p->SwapEffect) +
                    " windowed " + I(p->Windowed) + " depth " + I(p->EnableAutoDepthStencil) + " " +
                    U(p->AutoDepthStencilFormat) + " refresh " + U(p->FullScreen_RefreshRateInHz) + " interval " +
                    Color(p->PresentationInterval),
                "}");
}

std::string Viewport(const D3DVIEWPORT9* v) {
  if (v == nullptr) return "null";
  return Braced("{", U(v->X) + ", " + U(v->Y) + ", " + U(v->Width) + ", " + U(v->Height) + ", " + F(v->MinZ) + ", " +
                         F(v->MaxZ),
                "}");
}

std::string Material(const D3DMATERIAL9* m) {
  if (m == nullptr) return "null";
  return Braced("{", Floats(&m->Diffuse.r, 4) + ", " + Floats(&m->Ambient.r, 4) + ", " + Floats(&m->Specular.r, 4) +
                         ", " + Floats(&m->Emissive.r, 4) + ", " + F(m->Power),
                "}");
}

std::string Light(const D3DLIGHT9* l) {
  if (l == nullptr) return "null";
  return Braced("{type ", U(l->Type) + ", diffuse " + Floats(&l->Diffuse.r, 4) + ", ambient " +
                              Floats(&l->Ambient.r, 4) + ", position " + Floats(&l->Position.x, 3) + ", direction " +
                              Floats(&l->Direction.x, 3),
                "}");
}

}  // namespace qvnull
