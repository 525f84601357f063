/*
 * Keeps the log a test reads back after driving the null device, and the switches that steer what
 * the device answers. Record is the centre: it numbers a call among those of its name, settles the
 * result, stores both and returns the result for the device to act on. A test sets failures or the
 * device state first, runs the code, then asks for names, counts or typed arguments of the logged
 * calls. One control, reached through QvNull, is shared by the whole process, so what one test
 * sets stays until Reset.
 */
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/d3d9/null/null_device.h"

std::string QvNullCall::ToString() const {
  std::string text = name + "(";
  for (size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + args[i];
  return text + ")";
}

// The typed getters below all come through here, so a wrong index or kind throws with the text of
// the call instead of reading as zero. Kinds are not converted: an argument logged as signed
// cannot be read as unsigned.
const QvNullArg& QvNullCall::Value(size_t index, QvNullArg::Kind kind, const char* kindName) const {
  if (index >= values.size())
    throw std::logic_error(ToString() + ": no argument " + std::to_string(index));
  const QvNullArg& value = values[index];
  // A null pointer is logged as a plain pointer even where an object was expected.
  const bool nullObject = kind == QvNullArg::Kind::Object && value.kind == QvNullArg::Kind::Pointer && !value.pointer;
  if (value.kind != kind && !nullObject)
    throw std::logic_error(ToString() + ": argument " + std::to_string(index) + " is not " + kindName);
  return value;
}

uint64_t QvNullCall::Unsigned(size_t index) const {
  return Value(index, QvNullArg::Kind::Unsigned, "unsigned").unsignedValue;
}
int64_t QvNullCall::Signed(size_t index) const { return Value(index, QvNullArg::Kind::Signed, "signed").signedValue; }
float QvNullCall::Float(size_t index) const { return Value(index, QvNullArg::Kind::Float, "a float").floatValue; }
D3DCOLOR QvNullCall::ColorValue(size_t index) const {
  return static_cast<D3DCOLOR>(Value(index, QvNullArg::Kind::Color, "a colour").unsignedValue);
}
// A null object passes Value as a pointer, and its null comes out here, so a test can tell an
// unbinding call from a binding one.
const IQvUnknown* QvNullCall::Object(size_t index) const {
  return static_cast<const IQvUnknown*>(Value(index, QvNullArg::Kind::Object, "an object").pointer);
}
const void* QvNullCall::Pointer(size_t index) const {
  return Value(index, QvNullArg::Kind::Pointer, "a pointer").pointer;
}
std::vector<float> QvNullCall::Floats(size_t index) const {
  return Value(index, QvNullArg::Kind::Floats, "a float array").floats;
}
D3DMATRIX QvNullCall::Matrix(size_t index) const {
  const std::vector<float> v = Floats(index);
  // A matrix is logged as a plain float array, so its length is the only thing that marks it as
  // one.
  if (v.size() != 16) throw std::logic_error(ToString() + ": argument " + std::to_string(index) + " is not a matrix");
  D3DMATRIX m{};
  std::memcpy(&m._11, v.data(), sizeof(float) * 16);
  return m;
}

QvNullAdapter QvDefaultNullAdapter() {
  QvNullAdapter adapter;
  const UINT sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
  // Two formats, four sizes and two rates give 16 modes, the 32-bit ones first, beginning with
  // 640x480 at 60.
  for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
    for (const auto& size : sizes)
      for (UINT rate : {60u, 75u}) adapter.modes.push_back({size[0], size[1], rate, format});

  D3DCAPS9& caps = adapter.caps;
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  caps.ZCmpCaps = caps.AlphaCmpCaps = 0xFF;
  caps.SrcBlendCaps = caps.DestBlendCaps = 0x1FFF;
  caps.TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP;
  caps.MaxTextureWidth = caps.MaxTextureHeight = 4096;
  caps.MaxTextureBlendStages = caps.MaxSimultaneousTextures = 8;
  caps.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 | D3DVTXPCAPS_DIRECTIONALLIGHTS |
                              D3DVTXPCAPS_POSITIONALLIGHTS | D3DVTXPCAPS_LOCALVIEWER;
  caps.MaxActiveLights = 8;
  caps.MaxPointSize = 64.0f;
  caps.MaxPrimitiveCount = 0xFFFFF;
  caps.MaxVertexIndex = 0xFFFFFF;
  caps.MaxStreams = 16;
  caps.MaxStreamStride = 255;
  caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
  caps.MaxVertexShaderConst = 256;
  caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
  return adapter;
}

QvNullControl& QvNull() {
  // The lambda resets the control before its first use, so the default adapter is there even if no
  // test has called Reset.
  static QvNullControl control = [] {
    QvNullControl c;
    c.Reset();
    return c;
  }();
  return control;
}

// The live and created counts are left as they are: an object that outlives a reset still counts
// down when it goes. Tests of Created should therefore compare two readings.
void QvNullControl::Reset() {
  createFailureReason.clear();
  unsupportedFormats.clear();
  adapters = {QvDefaultNullAdapter()};
  deviceState = QvNullDeviceState::Operational;
  calls_.clear();
  callCount_.clear();
  failNth_.clear();
  failAlways_.clear();
}

// `nth` counts from 1 and from the last Reset, calls already made included. After two calls of a
// name, a failure set for its second call no longer fires; one set for the third does.
void QvNullControl::Fail(const std::string& name, int nth, HRESULT result) { failNth_[{name, nth}] = result; }
void QvNullControl::FailAlways(const std::string& name, HRESULT result) { failAlways_[name] = result; }

std::vector<std::string> QvNullControl::CallNames() const {
  std::vector<std::string> names;
  for (const QvNullCall& call : calls_) names.push_back(call.name);
  return names;
}

int QvNullControl::CountCalls(const std::string& name) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const QvNullCall& c) { return c.name == name; }));
}

// The result points into the log, so it must not be used after Reset, and a copy is needed to keep
// it while more calls are recorded.
const QvNullCall* QvNullControl::LastCall(const std::string& name) const {
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

std::vector<QvNullCall> QvNullControl::CallsNamed(const std::string& name) const {
  std::vector<QvNullCall> found;
  for (const QvNullCall& call : calls_)
    if (call.name == name) found.push_back(call);
  return found;
}

int QvNullControl::Live(QvNullKind kind) const {
  auto it = live_.find(kind);
  return it == live_.end() ? 0 : it->second;
}

int QvNullControl::LiveTotal() const {
  int total = 0;
  for (const auto& [kind, count] : live_) total += count;
  return total;
}

int QvNullControl::Created(QvNullKind kind) const {
  auto it = created_.find(kind);
  return it == created_.end() ? 0 : it->second;
}

HRESULT QvNullControl::Record(const std::string& name, std::vector<QvNullArg> args, HRESULT normal) {
  // With Fail(name, 2, x) set, the first call gets `normal`, the second x and the third `normal`
  // again. FailAlways is looked up last and so wins over both.
  int nth = ++callCount_[name];
  HRESULT result = normal;
  // The scene tests log hundreds of thousands of calls and set no failures.
  if (!failNth_.empty())
    if (auto it = failNth_.find({name, nth}); it != failNth_.end()) result = it->second;
  if (!failAlways_.empty())
    if (auto it = failAlways_.find(name); it != failAlways_.end()) result = it->second;
  QvNullCall call{name, {}, result, std::move(args)};
  call.args.reserve(call.values.size());
  // The values have been moved into the call by now, so the texts are taken from there and not
  // from `args`.
  for (const QvNullArg& arg : call.values) call.args.push_back(arg.text);
  calls_.push_back(std::move(call));
  return result;
}

void QvNullControl::ObjectCreated(QvNullKind kind) {
  ++live_[kind];
  ++created_[kind];
}

void QvNullControl::ObjectDestroyed(QvNullKind kind) { --live_[kind]; }
