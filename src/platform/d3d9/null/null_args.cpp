/*
 * Turns call arguments into QvNullArg values, each with a kind and a readable text. Scalars,
 * colours, pointers and float arrays also keep their raw value beside the text, while structures
 * become records that hold text alone. The builders share the small text helpers at the top, and a
 * null pointer of any type ends in Ptr(nullptr), so it reads "null" with kind Pointer.
 */
#include "platform/d3d9/null/null_args.h"

#include <cstdio>

#include "platform/d3d9/null/float_text.h"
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

QvNullArg Arg(QvNullArg::Kind kind, std::string text) {
  QvNullArg arg;
  arg.kind = kind;
  arg.text = std::move(text);
  return arg;
}

QvNullArg Record(std::string text) { return Arg(QvNullArg::Kind::Record, std::move(text)); }

std::string UText(uint64_t v) { return std::to_string(v); }
std::string IText(int64_t v) { return std::to_string(v); }

std::string FText(float v) { return QvShortestFloatText(v); }

// Three values 1, 0.5 and 0 give "{1, 0.5, 0}"; a count of 0 gives "{}".
std::string FloatsText(const float* v, UINT count) {
  std::string text = "{";
  for (UINT i = 0; i < count; ++i) text += (i ? ", " : "") + FText(v[i]);
  return text + "}";
}
}  // namespace

QvNullArg U(uint64_t v) {
  QvNullArg arg = Arg(QvNullArg::Kind::Unsigned, UText(v));
  arg.unsignedValue = v;
  return arg;
}

QvNullArg I(int64_t v) {
  QvNullArg arg = Arg(QvNullArg::Kind::Signed, IText(v));
  arg.signedValue = v;
  return arg;
}

QvNullArg F(float v) {
  QvNullArg arg = Arg(QvNullArg::Kind::Float, FText(v));
  arg.floatValue = v;
  return arg;
}

// Always eight hex digits, so alpha stays visible even when zero: 0x00FF0000 keeps its leading
// zeros. The ten characters and terminator fit the buffer.
QvNullArg Color(D3DCOLOR c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", c);
  QvNullArg arg = Arg(QvNullArg::Kind::Color, buffer);
  arg.unsignedValue = c;
  return arg;
}

// The text leaves the address out, so it does not vary with where memory was allocated; the
// address itself is in arg.pointer.
QvNullArg Ptr(const void* p) {
  QvNullArg arg = Arg(QvNullArg::Kind::Pointer, p ? "ptr" : "null");
  arg.pointer = p;
  return arg;
}

// An object that is a NullObject reads as its number, such as "#7"; any other reads "ptr" but
// keeps kind Object. The pointer is stored without taking a reference, so it must not be followed
// once the object may be gone.
QvNullArg Obj(const IQvUnknown* object) {
  if (object == nullptr) return Ptr(nullptr);
  const auto* o = dynamic_cast<const NullObject*>(object);
  QvNullArg arg = Arg(QvNullArg::Kind::Object, o ? Braced("#", UText(o->Id()), "") : "ptr");
  arg.pointer = object;
  return arg;
}

QvNullArg IdArg(uint64_t id) { return Record(Braced("#", UText(id), "")); }

// The values are copied, so the caller's array need not outlive the call.
QvNullArg Floats(const float* v, UINT count) {
  if (v == nullptr) return Ptr(nullptr);
  QvNullArg arg = Arg(QvNullArg::Kind::Floats, FloatsText(v, count));
  arg.floats.assign(v, v + count);
  return arg;
}

// Reads all sixteen floats onward from _11, which relies on the matrix members lying together in
// memory.
QvNullArg Matrix(const D3DMATRIX* m) { return m ? Floats(&m->_11, 16) : Ptr(nullptr); }

QvNullArg Rect(const RECT* r) {
  if (r == nullptr) return Ptr(nullptr);
  return Record(Braced("{", IText(r->left) + ", " + IText(r->top) + ", " + IText(r->right) + ", " + IText(r->bottom), "}"));
}

// The interval goes through Color for its hex form, since a high-bit flag such as 0x80000000 would
// be hard to recognise in decimal.
QvNullArg PresentParams(const D3DPRESENT_PARAMETERS* p) {
  if (p == nullptr) return Ptr(nullptr);
  return Record(Braced("{",
                       UText(p->BackBufferWidth) + "x" + UText(p->BackBufferHeight) + " fmt " +
                           UText(p->BackBufferFormat) + " count " + UText(p->BackBufferCount) + " ms " +
                           UText(p->MultiSampleType) + " swap " + UText(p->SwapEffect) + " windowed " +
                           IText(p->Windowed) + " depth " + IText(p->EnableAutoDepthStencil) + " " +
                           UText(p->AutoDepthStencilFormat) + " refresh " + UText(p->FullScreen_RefreshRateInHz) +
                           " interval " + Color(p->PresentationInterval).text,
                       "}"));
}

QvNullArg Viewport(const D3DVIEWPORT9* v) {
  if (v == nullptr) return Ptr(nullptr);
  return Record(Braced("{",
                       UText(v->X) + ", " + UText(v->Y) + ", " + UText(v->Width) + ", " + UText(v->Height) + ", " +
                           FText(v->MinZ) + ", " + FText(v->MaxZ),
                       "}"));
}

// Each colour is read as four floats starting at its r, so the order of the members is the order
// in the text.
QvNullArg Material(const D3DMATERIAL9* m) {
  if (m == nullptr) return Ptr(nullptr);
  return Record(Braced("{",
                       FloatsText(&m->Diffuse.r, 4) + ", " + FloatsText(&m->Ambient.r, 4) + ", " +
                           FloatsText(&m->Specular.r, 4) + ", " + FloatsText(&m->Emissive.r, 4) + ", " +
                           FText(m->Power),
                       "}"));
}

// Lights that differ only in fields not written here give the same text.
QvNullArg Light(const D3DLIGHT9* l) {
  if (l == nullptr) return Ptr(nullptr);
  return Record(Braced("{type ",
                       UText(l->Type) + ", diffuse " + FloatsText(&l->Diffuse.r, 4) + ", ambient " +
                           FloatsText(&l->Ambient.r, 4) + ", position " + FloatsText(&l->Position.x, 3) +
                           ", direction " + FloatsText(&l->Direction.x, 3),
                       "}"));
}

}  // namespace qvnull
