// The Direct3D object of the null backend: adapters, formats, capabilities, devices.
#include "platform/d3d9/device_report.h"
#include "platform/d3d9/null/null_args.h"
#include "platform/d3d9/null/null_device_impl.h"
#include "platform/win32/win32.h"

namespace qvnull {

namespace {

// Adds the "Direct3D." prefix, so callers pass the bare method name. The result is `normal` unless
// a test asked for a failure, so methods work out their normal result first and fill their outputs
// only after looking at what comes back.
HRESULT Log(const std::string& name, std::vector<QvNullArg> args, HRESULT normal = D3D_OK) {
  return QvNull().Record("Direct3D." + name, std::move(args), normal);
}

// The pointer leads into the control object's vector, so it must not be kept: a test that changes
// the adapter list can leave it dangling. An index past the end gives null, which callers turn
// into a failure or a count of 0.
const QvNullAdapter* AdapterAt(UINT adapter) {
  const auto& adapters = QvNull().adapters;
  return adapter < adapters.size() ? &adapters[adapter] : nullptr;
}

// Windowed devices with no size take the window's client area, like the device they model.
void FillDefaults(D3DPRESENT_PARAMETERS& params, HWND window, const D3DDISPLAYMODE& desktop) {
  // Full-screen sizes are left alone here; CreateDevice has already refused those that are 0.
  if (params.Windowed) {
    RECT client{0, 0, 0, 0};
    // The device window goes before the focus window. If the client area can't be read, 640 x 480
    // stands in.
    if (!GetClientRect(params.hDeviceWindow ? params.hDeviceWindow : window, &client)) client = RECT{0, 0, 640, 480};
    // A client rectangle starts at 0, 0, so its right edge is the width. A window with no client
    // area gives 0, which is raised to 1 to keep the back buffer from being empty.
    if (params.BackBufferWidth == 0) params.BackBufferWidth = static_cast<UINT>(std::max<LONG>(1, client.right));
    if (params.BackBufferHeight == 0) params.BackBufferHeight = static_cast<UINT>(std::max<LONG>(1, client.bottom));
    if (params.BackBufferFormat == D3DFMT_UNKNOWN) params.BackBufferFormat = desktop.Format;
  }
  if (params.BackBufferCount == 0) params.BackBufferCount = 1;
}

// Holds no adapter data of its own: each query reads QvNull() again, so a test can change adapters
// or formats after the object was made.
class NullDirect3D : public Counted<IDirect3D9> {
 public:
  NullDirect3D() : Counted(QvNullKind::Direct3D) {}

  UINT GetAdapterCount() override {
    // The log's result is dropped because a UINT return has no room for an HRESULT; a failure set
    // for this name does not change the count.
    Log("GetAdapterCount", {});
    return static_cast<UINT>(QvNull().adapters.size());
  }

  UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override {
    Log("GetAdapterModeCount", {U(adapter), U(format)});
    const QvNullAdapter* a = AdapterAt(adapter);
    if (a == nullptr) return 0;
    UINT count = 0;
    for (const auto& mode : a->modes) count += mode.Format == format;
    return count;
  }

  HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* displayMode) override {
    const QvNullAdapter* a = AdapterAt(adapter);
    const D3DDISPLAYMODE* found = nullptr;
    // Counts matches of the wanted format only, since && skips the increment for other formats.
    // With X8R8G8B8, R5G6B5, X8R8G8B8 in the list, index 1 of X8R8G8B8 finds the third entry.
    UINT seen = 0;
    // Walk the adapter's own list: `found` must point into it after the loop.
    if (a != nullptr)
      for (const auto& mode : a->modes)
        if (mode.Format == format && seen++ == index) {
          found = &mode;
          break;
        }
    HRESULT hr = Log("EnumAdapterModes", {U(adapter), U(format), U(index), Ptr(displayMode)},
                     found && displayMode ? D3D_OK : D3DERR_INVALIDCALL);
    if (SUCCEEDED(hr)) *displayMode = *found;
    return hr;
  }

  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
    const QvNullAdapter* a = AdapterAt(adapter);
    HRESULT hr = Log("GetAdapterDisplayMode", {U(adapter), Ptr(mode)}, a && mode ? D3D_OK : D3DERR_INVALIDCALL);
    if (SUCCEEDED(hr)) *mode = a->desktop;
    return hr;
  }

  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override {
    // A bad adapter number wins over an unsupported format. The device type, adapter format, usage
    // and resource type are logged but do not affect the answer.
    HRESULT normal = D3D_OK;
    if (AdapterAt(adapter) == nullptr) normal = D3DERR_INVALIDCALL;
    else if (QvNull().unsupportedFormats.count(checkFormat)) normal = D3DERR_NOTAVAILABLE;
    return Log("CheckDeviceFormat", {U(adapter), U(deviceType), U(adapterFormat), U(usage), U(resourceType), U(checkFormat)},
               normal);
  }

  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) override {
    const QvNullAdapter* a = AdapterAt(adapter);
    HRESULT hr = Log("GetDeviceCaps", {U(adapter), U(deviceType), Ptr(caps)}, a && caps ? D3D_OK : D3DERR_INVALIDCALL);
    if (SUCCEEDED(hr)) {
      *caps = a->caps;
      // Set after the copy, which would otherwise overwrite them with the adapter's stored values.
      caps->DeviceType = deviceType;
      caps->AdapterOrdinal = adapter;
    }
    return hr;
  }

  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override {
    const QvNullAdapter* a = AdapterAt(adapter);
    // Needs a window from either source and at least one vertex processing flag. The null tests
    // come first so that later conditions can read through `params`.
    bool ok = a && params && device && (focusWindow || params->hDeviceWindow) &&
              (behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                D3DCREATE_MIXED_VERTEXPROCESSING));
    if (ok && !params->Windowed) ok = params->BackBufferWidth > 0 && params->BackBufferHeight > 0;
    HRESULT hr = Log("CreateDevice", {U(adapter), U(deviceType), Ptr(focusWindow), U(behaviorFlags), PresentParams(params),
                                      Ptr(device)},
                     ok ? D3D_OK : D3DERR_INVALIDCALL);
    // Cleared before the failure exit, so a failed call does not leave an old pointer in the
    // caller's variable.
    if (device) *device = nullptr;
    if (FAILED(hr)) {
      if (!QvNull().createFailureReason.empty()) QvNoteDeviceCreateFailure(QvNull().createFailureReason);
      return hr;
    }
    // Writes into the caller's own structure, so after success the caller can read the size,
    // format and count that were chosen.
    FillDefaults(*params, focusWindow, a->desktop);
    // A copy, so the device type and number set here do not change the adapter's entry.
    D3DCAPS9 caps = a->caps;
    caps.DeviceType = deviceType;
    caps.AdapterOrdinal = adapter;
    *device = MakeObject<NullDevice>(*params, caps, params->Windowed ? a->desktop : D3DDISPLAYMODE{params->BackBufferWidth, params->BackBufferHeight, params->FullScreen_RefreshRateInHz, params->BackBufferFormat});
    return hr;
  }
};

}  // namespace

}  // namespace qvnull

IDirect3D9* QvCreateNullDirect3D() {
  if (FAILED(QvNull().Record("Direct3DCreate9", {}, D3D_OK))) return nullptr;
  // The new object starts with a count of 1, and that reference belongs to the caller.
  return qvnull::MakeObject<qvnull::NullDirect3D>();
}
