#include "engine/settings.h"

#include <string_view>

#include "engine/command_words.h"
#include "platform/d3d9/device.h"
#include "platform/win32/win32.h"

namespace {

std::string_view Value(QvEnvironmentLookup lookUp, const char* name) {
  const char* value = lookUp != nullptr ? lookUp(name) : nullptr;
  return value != nullptr ? value : "";
}

}  // namespace

QvSettings QvReadSettings(const std::vector<std::string>& arguments, QvEnvironmentLookup lookUp) {
  QvSettings settings;
  settings.Debug = HasSwitch(arguments, "DEBUG");
  settings.ShowFps = HasSwitch(arguments, "SHOWFPS");
  settings.NoVSync = HasSwitch(arguments, "NOVSYNC");
  const std::string_view timing = Value(lookUp, "QV_TIMING");
  settings.Timing = !timing.empty() && timing != "0";
  settings.NullBackend = Value(lookUp, "QV_BACKEND") == "null";
  settings.MessageBoxesPrinted = Value(lookUp, "QV_MESSAGEBOX") == "stderr";
  settings.CaptureReadback = Value(lookUp, "QV_CAPTURE_READBACK");
  settings.DataDir = Value(lookUp, "QV_DATA_DIR");
  settings.Gl = QvReadGlSwitches(lookUp);
  settings.DialogPicturePath = Value(lookUp, "QV_UI_SCREENSHOT");
  return settings;
}

QvSettings QvReadSettings(int argc, const char* const* argv, QvEnvironmentLookup lookUp) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return QvReadSettings(arguments, lookUp);
}

void QvApplyPlatformSettings(const QvSettings& settings) {
  QvSetBackend(settings.NullBackend ? QvBackend::Null : QvBackend::GL);
  QvPrintMessageBoxesOnly(settings.MessageBoxesPrinted);
  QvSetGlSwitches(settings.Gl);
}
