// The setup flow: checks the adapter for pixel shader 2.0, then lets the viewer pick the
// display mode, full screen, vertical sync and post-processing in a small modal dialog,
// and writes the choices into the demo options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "platform/ui/form.h"

// The warning text collected by the device check; empty at start.
extern std::string SetupWarning;

// One offered display mode, parallel to the items of the resolution box.
struct TDisplayModeRecord {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t RefreshRate = 0;
};

class TfrmSetup : public QvForm {
 public:
  // dataDir: where the background picture is looked for (QvSettings::DataDir).
  explicit TfrmSetup(const std::string& dataDir);

  QvImageControl imgBackground;
  QvLabel lblPartyVersion;
  QvLabel lblResolution;
  QvComboBox cmbResolution;
  QvCheckBox chbFullScreen;
  QvCheckBox chbVSync;
  QvCheckBox chbPostProcess;
  QvCheckBox chbReduceFlashing;
  QvLabel lblFlashWarning;  // why the box above is there
  QvButton btnGo;
  QvButton btnExit;
};

// True when the demo is to start with the options now in the globals; False when the
// viewer cancelled (options unchanged). The word DEBUG (settings.Debug) skips the dialog with
// fixed options, and --no-dialog with the dialog's defaults; the command line's options
// (CommandLine) preset the dialog and win over both.
bool RunSetup(const QvSettings& settings);

// True when the capabilities could be read; sets PostProcess to "pixel shader 2.0 or
// better" and warns the viewer when it is not.
bool CheckDevice();

void ShowSetupWarning(const std::string& text);

// Fills the box with the adapter's X8R8G8B8 modes at least 640 wide ("800x600 85Hz"), the
// list with the same modes, and selects the last 800-wide mode (else the first item).
void FillResolutions(QvComboBox& box, std::vector<TDisplayModeRecord>& list);

// The line printed on standard error when the demo starts without the dialog and without
// --reduce-flashing, where the dialog's warning is not seen.
extern const char* const FlashWarningLine;

// Where the dialog's background picture is: found like the other data files.
std::string SetupBackgroundPath(const std::string& dataDir);
