// Typed views of the null device's call log (QvNull().Calls()): which calls were made
// since the last QvNull().ClearCalls() and with what values, without reading the text.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3d9/null/null_device.h"

namespace qvtest {

using CallMatch = std::function<bool(const QvNullCall&)>;

// Positions in QvNull().Calls() of the calls named `name` that `match` accepts (all when
// it is empty), in order.
std::vector<size_t> CallIndices(const std::string& name, const CallMatch& match = {});
int CountCalls(const std::string& name, const CallMatch& match = {});
// The first such call at or after position `from`, or -1.
long FindCall(const std::string& name, long from = 0, const CallMatch& match = {});

struct ClearCall {
  DWORD flags;
  D3DCOLOR color;
  float z;
  DWORD stencil;
};
std::vector<ClearCall> Clears();

// Objects bound to a texture stage, in order (nullptr for an unbind).
std::vector<const IQvUnknown*> TexturesBound(DWORD stage);
// Matrices set for one transform, in order.
std::vector<D3DMATRIX> TransformsSet(D3DTRANSFORMSTATETYPE state);
// Values set for one render state, in order.
std::vector<DWORD> RenderStatesSet(D3DRENDERSTATETYPE state);
// The value last set for a render state before call position `index`, or `fallback`.
DWORD RenderStateBefore(size_t index, D3DRENDERSTATETYPE state, DWORD fallback);

// Draw calls of every kind (DrawPrimitive, DrawPrimitiveUP, DrawIndexedPrimitive, ...UP).
int CountDraws();

}  // namespace qvtest
