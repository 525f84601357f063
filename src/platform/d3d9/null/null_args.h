// Logged call arguments of the null device: each helper gives the text and the typed value.
#pragma once

#include <string>

#include "platform/d3d9/null/null_device.h"

namespace qvnull {

QvNullArg U(uint64_t v);
QvNullArg I(int64_t v);
QvNullArg F(float v);
QvNullArg Color(D3DCOLOR c);
// "null", "#<id>" for an object of this backend, "ptr" for other memory.
QvNullArg Ptr(const void* p);
QvNullArg Obj(const IQvUnknown* object);
QvNullArg IdArg(uint64_t id);  // "#<id>"
QvNullArg Matrix(const D3DMATRIX* m);
QvNullArg Rect(const RECT* r);
QvNullArg Floats(const float* v, UINT count);
QvNullArg PresentParams(const D3DPRESENT_PARAMETERS* p);
QvNullArg Viewport(const D3DVIEWPORT9* v);
QvNullArg Material(const D3DMATERIAL9* m);
QvNullArg Light(const D3DLIGHT9* l);

}  // namespace qvnull
