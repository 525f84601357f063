// Formatting of logged call arguments for the null device.
#pragma once

#include <string>

#include "platform/d3d9/device.h"

namespace qvnull {

std::string U(uint64_t v);
std::string I(int64_t v);
std::string F(float v);
std::string Color(D3DCOLOR c);
// "null", "#<id>" for an object of this backend, "ptr" for other memory.
std::string Ptr(const void* p);
std::string Obj(const IQvUnknown* object);
std::string IdArg(uint64_t id);  // "#<id>"
std::string Matrix(const D3DMATRIX* m);
std::string Rect(const RECT* r);
std::string Floats(const float* v, UINT count);
std::string PresentParams(const D3DPRESENT_PARAMETERS* p);
std::string Viewport(const D3DVIEWPORT9* v);
std::string Material(const D3DMATERIAL9* m);
std::string Light(const D3DLIGHT9* l);

}  // namespace qvnull
