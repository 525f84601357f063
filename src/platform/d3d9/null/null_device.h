// The recording null device: a complete device that draws nothing. Every call on the
// Direct3D object, the device and the resources is logged with its arguments; state set
// is kept and read back (Get... answers what Set... stored, else the defaults of
// device_defaults.h); resources are real reference-counted objects whose memory can be
// locked. Tests steer it through QvNull(): failing calls, a lost device, adapters with
// their modes and capabilities, and counters of live objects.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/d3d9/device.h"

// Makes a Direct3D object of the null backend (never fails unless told to through
// QvNull().Fail("Direct3DCreate9", ...)).
IDirect3D9* QvCreateNullDirect3D();

// One argument of a logged call: its text, and its value typed by kind so tests compare
// numbers, colours, objects and matrices instead of parsing the text.
struct QvNullArg {
  enum class Kind { Record, Unsigned, Signed, Float, Color, Pointer, Object, Floats };
  Kind kind = Kind::Record;
  std::string text;
  uint64_t unsignedValue = 0;  // Unsigned, Color
  int64_t signedValue = 0;     // Signed
  float floatValue = 0.0f;     // Float
  const void* pointer = nullptr;  // Pointer, Object (as passed; for comparing only, it may be gone)
  std::vector<float> floats;      // Floats (a matrix is 16 of them, row by row)
  operator std::string() const { return text; }
};

// One logged call. Names: device methods plain ("Present", "SetRenderState"), the
// Direct3D object's with "Direct3D." ("Direct3D.CreateDevice"), resources' with their
// kind ("Texture.LockRect", "VertexBuffer.Lock", "Surface.GetDesc", ...), and
// "Direct3DCreate9". Arguments as text: integers in decimal, colours (D3DCOLOR
// arguments) as 0xAARRGGBB, floats in shortest round-trip form, pointers "null" or
// "#<id>" of the object (other non-null pointers "ptr"), records in braces. The same
// arguments typed are in `values`; the accessors below read one of them and throw
// std::logic_error (naming the call) when it is missing or of another kind.
struct QvNullCall {
  std::string name;
  std::vector<std::string> args;
  HRESULT result = D3D_OK;
  std::vector<QvNullArg> values;
  std::string ToString() const;  // "Clear(0, null, 1, 0xFF000000, 1, 0)"

  uint64_t Unsigned(size_t index) const;
  int64_t Signed(size_t index) const;
  float Float(size_t index) const;
  D3DCOLOR ColorValue(size_t index) const;
  const IQvUnknown* Object(size_t index) const;  // nullptr for a null object argument
  const void* Pointer(size_t index) const;
  std::vector<float> Floats(size_t index) const;
  D3DMATRIX Matrix(size_t index) const;

 private:
  const QvNullArg& Value(size_t index, QvNullArg::Kind kind, const char* kindName) const;
};

enum class QvNullKind { Direct3D, Device, Texture, CubeTexture, Surface, VertexBuffer, IndexBuffer, VertexShader, PixelShader };

struct QvNullAdapter {
  D3DDISPLAYMODE desktop{1024, 768, 60, D3DFMT_X8R8G8B8};
  std::vector<D3DDISPLAYMODE> modes;  // in enumeration order
  D3DCAPS9 caps{};
};

// A capable adapter: vs/ps 2.0, hardware T&L, cube maps, all compare functions, and the
// common modes from 640 x 480 to 1280 x 1024 in X8R8G8B8 and R5G6B5.
QvNullAdapter QvDefaultNullAdapter();

enum class QvNullDeviceState {
  Operational,  // everything works
  Lost,         // Present and TestCooperativeLevel report D3DERR_DEVICELOST; Reset fails
  NotReset,     // TestCooperativeLevel reports D3DERR_DEVICENOTRESET; Reset restores
};

class QvNullControl {
 public:
  // Back to one default adapter, no failures, operational state, an empty log. Live
  // counters are not touched (objects may still be alive).
  void Reset();

  // Call number `nth` (1-based, counted per name since Reset) of `name` returns `result`
  // (for Direct3DCreate9 and CreateDevice: no object either).
  void Fail(const std::string& name, int nth, HRESULT result = E_FAIL);
  // Every call of `name` from now on returns `result`.
  void FailAlways(const std::string& name, HRESULT result = E_FAIL);
  // The reason a failed Direct3D.CreateDevice gives (QvTakeDeviceCreateFailure), as the
  // OpenGL backend gives the driver's; empty: none.
  std::string createFailureReason;
  // Direct3D.CheckDeviceFormat fails with D3DERR_NOTAVAILABLE for these formats.
  std::set<D3DFORMAT> unsupportedFormats;

  std::vector<QvNullAdapter> adapters;

  // The state of every device; LoseDevice() / the state NotReset simulate a lost device.
  QvNullDeviceState deviceState = QvNullDeviceState::Operational;
  void LoseDevice() { deviceState = QvNullDeviceState::Lost; }
  void AllowReset() { deviceState = QvNullDeviceState::NotReset; }

  // The log.
  const std::vector<QvNullCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  std::vector<std::string> CallNames() const;
  int CountCalls(const std::string& name) const;
  // The last call of that name, or nullptr.
  const QvNullCall* LastCall(const std::string& name) const;
  // Calls of `name`, in order.
  std::vector<QvNullCall> CallsNamed(const std::string& name) const;

  // Objects alive now, per kind and in total; releases of an object whose count was
  // already 0 (each is a fault of the caller).
  int Live(QvNullKind kind) const;
  int LiveTotal() const;
  int Created(QvNullKind kind) const;
  int ExtraReleases() const { return extraReleases_; }

  // --- used by the backend itself
  HRESULT Record(const std::string& name, std::vector<QvNullArg> args, HRESULT normal);
  void ObjectCreated(QvNullKind kind);
  void ObjectDestroyed(QvNullKind kind);
  void ExtraRelease() { ++extraReleases_; }

 private:
  std::vector<QvNullCall> calls_;
  std::map<std::string, int> callCount_;
  std::map<std::pair<std::string, int>, HRESULT> failNth_;
  std::map<std::string, HRESULT> failAlways_;
  std::map<QvNullKind, int> live_;
  std::map<QvNullKind, int> created_;
  int extraReleases_ = 0;
};

// The one control object of the null backend (one default adapter at start).
QvNullControl& QvNull();
