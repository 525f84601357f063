/*
 * Filters the null device's call log into plain values that a test can compare. CallIndices does
 * the searching for CountCalls and FindCall, while the typed helpers pick arguments out of the log
 * by their position in the Direct3D call. Each function reads the log afresh and leaves it
 * unchanged, so results cover whatever has been logged up to that moment.
 */
#include "null_calls.h"

namespace qvtest {

// The results are positions in the whole log, not among the calls of one name, so positions found
// for different names can be compared to check order.
std::vector<size_t> CallIndices(const std::string& name, const CallMatch& match) {
  std::vector<size_t> out;
  const std::vector<QvNullCall>& calls = QvNull().Calls();
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].name == name && (!match || match(calls[i]))) out.push_back(i);
  return out;
}

int CountCalls(const std::string& name, const CallMatch& match) {
  return static_cast<int>(CallIndices(name, match).size());
}

// With matches at 1, 3 and 7, from = 3 gives 3 and from = 4 gives 7; pass the last result plus one
// to step on.
long FindCall(const std::string& name, long from, const CallMatch& match) {
  for (size_t i : CallIndices(name, match))
    if (static_cast<long>(i) >= from) return static_cast<long>(i);
  return -1;
}

std::vector<ClearCall> Clears() {
  std::vector<ClearCall> out;
  // Arguments 0 and 1 of Clear are the rectangle count and list, so the values kept here start at
  // 2.
  for (const QvNullCall& call : QvNull().CallsNamed("Clear"))
    out.push_back({static_cast<DWORD>(call.Unsigned(2)), call.ColorValue(3), call.Float(4),
                   static_cast<DWORD>(call.Unsigned(5))});
  return out;
}

std::vector<const IQvUnknown*> TexturesBound(DWORD stage) {
  std::vector<const IQvUnknown*> out;
  for (const QvNullCall& call : QvNull().CallsNamed("SetTexture"))
    if (call.Unsigned(0) == stage) out.push_back(call.Object(1));
  return out;
}

std::vector<D3DMATRIX> TransformsSet(D3DTRANSFORMSTATETYPE state) {
  std::vector<D3DMATRIX> out;
  for (const QvNullCall& call : QvNull().CallsNamed("SetTransform"))
    if (call.Unsigned(0) == static_cast<uint64_t>(state)) out.push_back(call.Matrix(1));
  return out;
}

std::vector<DWORD> RenderStatesSet(D3DRENDERSTATETYPE state) {
  std::vector<DWORD> out;
  for (const QvNullCall& call : QvNull().CallsNamed("SetRenderState"))
    if (call.Unsigned(0) == static_cast<uint64_t>(state)) out.push_back(static_cast<DWORD>(call.Unsigned(1)));
  return out;
}

DWORD RenderStateBefore(size_t index, D3DRENDERSTATETYPE state, DWORD fallback) {
  const std::vector<QvNullCall>& calls = QvNull().Calls();
  // Walks backwards from index - 1, so the call at index itself is not considered and the first
  // hit is the latest setting. An index past the end searches the whole log; index 0 gives the
  // fallback.
  for (size_t i = std::min(index, calls.size()); i-- > 0;)
    if (calls[i].name == "SetRenderState" && calls[i].Unsigned(0) == static_cast<uint64_t>(state))
      return static_cast<DWORD>(calls[i].Unsigned(1));
  return fallback;
}

int CountDraws() {
  int n = 0;
  for (const char* name : {"DrawPrimitive", "DrawPrimitiveUP", "DrawIndexedPrimitive", "DrawIndexedPrimitiveUP"})
    n += QvNull().CountCalls(name);
  return n;
}

}  // namespace qvtest
