#include "demo/setup.h"

#include <cstdio>

#include "demo/command_line.h"
#include "demo/demo_options.h"
#include "engine/data_files.h"
#include "platform/win32/console.h"
#include "platform/d3d9/device.h"
#include "platform/win32/win32.h"

std::string SetupWarning;

namespace {

constexpr UINT kDirect3DVersion = 0x80000020;
constexpr uint32_t kNavy = 0xFF000080, kWhite = 0xFFFFFFFF, kAmber = 0xFFFFD24A;

template <typename Control>
void Place(Control& control, int left, int top, int width, int height) {
  control.Left = left;
  control.Top = top;
  control.Width = width;
  control.Height = height;
}

// The dialog's check boxes: one line high, white behind their caption.
void PlaceCheckBox(QvCheckBox& box, int left, int top, int width, const char* caption, bool checked) {
  Place(box, left, top, width, 17);
  box.Caption = caption;
  box.Checked = checked;
  box.Color = kWhite;
}

// A refresh the adapter does not know (0: Xvfb, some virtual and remote displays) is left
// out rather than shown as "0Hz".
std::string ModeText(const D3DDISPLAYMODE& mode) {
  const std::string size = std::to_string(mode.Width) + "x" + std::to_string(mode.Height);
  return mode.RefreshRate == 0 ? size : size + " " + std::to_string(mode.RefreshRate) + "Hz";
}

}  // namespace

TfrmSetup::TfrmSetup(const std::string& dataDir) {
  Caption = "Quorvend by Lumbrix, 2009";
  ClientWidth = 398;
  ClientHeight = 197;
  FontHeight = -11;

  Place(imgBackground, 0, 0, ClientWidth, ClientHeight);
  imgBackground.PicturePath = SetupBackgroundPath(dataDir);

  Place(lblPartyVersion, 5, 5, 101, 16);
  lblPartyVersion.Caption = "Party Version";
  lblPartyVersion.FontColor = kNavy;
  lblPartyVersion.FontHeight = -13;
  lblPartyVersion.Bold = true;
  lblPartyVersion.Italic = true;
  lblPartyVersion.Transparent = true;

  Place(lblResolution, 10, 50, 50, 13);
  lblResolution.Caption = "Resolution";
  lblResolution.FontColor = kWhite;

  Place(cmbResolution, 10, 65, 170, 21);
  cmbResolution.Items = {"640x480", "800x600", "1024x768"};  // replaced at run time

  PlaceCheckBox(chbFullScreen, 210, 50, 85, "fullscreen", true);
  PlaceCheckBox(chbVSync, 210, 75, 85, "vertical sync", true);
  PlaceCheckBox(chbPostProcess, 210, 100, 171, "post process", true);
  chbPostProcess.Hint = "Pixel Shader 2.0 required";
  // Off by default: the demo as it was made. Left, under the buttons, clear of the hint.
  PlaceCheckBox(chbReduceFlashing, 10, 156, 105, "reduce flashing", false);
  // Beside the box, amber on the dark corner of the background, ending before the bar.
  Place(lblFlashWarning, 121, 158, 135, 13);
  lblFlashWarning.Caption = "Warning: 12 flashes/s";
  lblFlashWarning.FontColor = kAmber;
  lblFlashWarning.Bold = true;
  lblFlashWarning.Transparent = true;

  Place(btnGo, 10, 125, 75, 25);
  btnGo.Caption = "&Eat";
  btnGo.ModalResult = QvModalResult::Ok;

  Place(btnExit, 105, 125, 75, 25);
  btnExit.Caption = "&No thanx";
  btnExit.ModalResult = QvModalResult::Cancel;

  Controls = {&imgBackground, &lblPartyVersion, &lblResolution, &cmbResolution, &chbFullScreen,
              &chbVSync,      &chbPostProcess,  &chbReduceFlashing, &lblFlashWarning, &btnGo, &btnExit};
  ActiveControl = &btnGo;
}

const char* const FlashWarningLine =
    "quorvendalix: photosensitivity warning: the demo flashes white and strobes black on the beat, up to about "
    "twelve times a second; --reduce-flashing limits that to three a second at half contrast.";

std::string SetupBackgroundPath(const std::string& dataDir) {
  return DataFileOrFirstPlace("setup-background.png", dataDir);
}

void ShowSetupWarning(const std::string& text) {
  const std::string shown = text + "\r" + " Demo will be run with lower details.";
  MessageBoxA(nullptr, shown.c_str(), "Quorvendalix", MB_OK);
}

bool CheckDevice() {
  IDirect3D9* direct3D = Direct3DCreate9(kDirect3DVersion);
  D3DCAPS9 caps{};
  bool result = false;
  if (direct3D == nullptr || FAILED(direct3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps))) {
    SetupWarning = "Error during GetDeviceCaps!";
    ShowSetupWarning(SetupWarning);
  } else {
    PostProcess = caps.PixelShaderVersion >= D3DPS_VERSION(2, 0);
    if (!PostProcess) {
      SetupWarning = SetupWarning + "\r" + " PixelShader 2.0 not supported.";
      ShowSetupWarning(SetupWarning);
    }
    result = true;
  }
  if (direct3D != nullptr) direct3D->Release();
  return result;
}

void FillResolutions(QvComboBox& box, std::vector<TDisplayModeRecord>& list) {
  box.Items.clear();
  box.ItemIndex = -1;
  list.clear();
  IDirect3D9* direct3D = Direct3DCreate9(kDirect3DVersion);
  if (direct3D == nullptr) return;  // no adapter to ask: an empty list
  const UINT count = direct3D->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
  for (UINT i = 0; i < count; ++i) {
    D3DDISPLAYMODE mode{};
    if (FAILED(direct3D->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &mode))) continue;
    if (mode.Width >= 640) {
      list.push_back({static_cast<int32_t>(mode.Width), static_cast<int32_t>(mode.Height),
                      static_cast<int32_t>(mode.RefreshRate)});
      box.Items.push_back(ModeText(mode));
    }
    if (mode.Width == 800) box.ItemIndex = static_cast<int>(box.Items.size()) - 1;
  }
  direct3D->Release();
  if (box.ItemIndex < 0 && !box.Items.empty()) box.ItemIndex = 0;
}

namespace {

// The item of `width` x `height` (the last such, as the 800-wide default), else a new item
// of that size at the desktop's refresh: full screen never switches the display mode, so
// any size can be the back buffer's.
void SelectSize(QvComboBox& box, std::vector<TDisplayModeRecord>& list, const WindowSize& size) {
  int found = -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Width == size.Width && list[i].Height == size.Height) found = static_cast<int>(i);
  if (found < 0) {
    list.push_back({size.Width, size.Height, 0});
    box.Items.push_back(std::to_string(size.Width) + "x" + std::to_string(size.Height));
    found = static_cast<int>(list.size()) - 1;
  }
  box.ItemIndex = found;
}

// Whoever starts without the dialog has not seen its warning: it is said once here instead.
// Where no text can be seen (a Windows window program started from Explorer), it is a box.
void WarnOfFlashes() {
  if (ReduceFlashing) return;
  if (!QvTextOutputSeen()) {
    MessageBoxA(nullptr,
                "The demo flashes white and strobes black on the beat, up to about twelve times a second.\r"
                "Started with --reduce-flashing it limits that to three a second at half contrast.",
                "Photosensitivity warning", MB_OK | MB_ICONWARNING);
    return;
  }
  std::fprintf(stderr, "%s\n", FlashWarningLine);
  std::fflush(stderr);
}

// The command line's options over what the dialog (or DEBUG) chose.
void ApplyCommandLineOptions() {
  if (CommandLine.Size) {
    ScreenWidth = CommandLine.Size->Width;
    ScreenHeight = CommandLine.Size->Height;
    ScreenRefresh = 0;
  }
  if (CommandLine.FullScreen) FullScreen = *CommandLine.FullScreen;
  if (CommandLine.VSync) VSync = *CommandLine.VSync;
  if (CommandLine.PostProcess) PostProcess = *CommandLine.PostProcess;
  if (CommandLine.ReduceFlashing) ReduceFlashing = true;
}

}  // namespace

bool RunSetup(const QvSettings& settings) {
  CheckDevice();
  if (settings.Debug) {
    ScreenWidth = 800;
    ScreenHeight = 600;
    ScreenRefresh = 0;
    FullScreen = false;
    VSync = false;
    PostProcess = true;
    ApplyCommandLineOptions();
    WarnOfFlashes();
    return true;
  }

  TfrmSetup form(settings.DataDir);
  std::vector<TDisplayModeRecord> modes;
  FillResolutions(form.cmbResolution, modes);
  if (!PostProcess) {
    form.chbPostProcess.Checked = false;
    form.chbPostProcess.Enabled = false;
  }
  // The command line presets the dialog; a box the device check disabled stays as it is.
  if (CommandLine.Size) SelectSize(form.cmbResolution, modes, *CommandLine.Size);
  if (CommandLine.FullScreen) form.chbFullScreen.Checked = *CommandLine.FullScreen;
  if (CommandLine.VSync) form.chbVSync.Checked = *CommandLine.VSync;
  if (CommandLine.PostProcess && form.chbPostProcess.Enabled) form.chbPostProcess.Checked = *CommandLine.PostProcess;
  if (CommandLine.ReduceFlashing) form.chbReduceFlashing.Checked = true;
  if (!CommandLine.NoDialog && QvShowModal(form) != QvModalResult::Ok) return false;

  FullScreen = form.chbFullScreen.Checked;
  VSync = form.chbVSync.Checked;
  PostProcess = form.chbPostProcess.Checked;
  ReduceFlashing = form.chbReduceFlashing.Checked;
  if (modes.empty()) {
    ScreenWidth = 640;
    ScreenHeight = 480;
    ScreenRefresh = 0;
  } else {
    const int index = form.cmbResolution.ItemIndex;
    const TDisplayModeRecord& mode = modes[index >= 0 && index < static_cast<int>(modes.size()) ? index : 0];
    ScreenWidth = mode.Width;
    ScreenHeight = mode.Height;
    ScreenRefresh = mode.RefreshRate;
  }
  if (CommandLine.NoDialog) WarnOfFlashes();
  return true;
}
