/*
 * Gathers the command line words and the environment variables into one QvSettings, and hands the
 * platform layer its share of them. Variables are read only through lookUp, so a caller can supply
 * values of its own.
 */
#include "engine/settings.h"

#include "engine/command_words.h"
#include "platform/d3d9/device.h"
#include "platform/win32/win32.h"

QvSettings QvReadSettings(const std::vector<std::string>& arguments, QvEnvironmentLookup lookUp) {
  QvSettings settings;
  settings.Debug = HasSwitch(arguments, "DEBUG");
  settings.ShowFps = HasSwitch(arguments, "SHOWFPS");
  settings.NoVSync = HasSwitch(arguments, "NOVSYNC");
  settings.Timing = QvSwitchedOn(QvLookUpValue(lookUp, "QV_TIMING"));
  // An exact comparison: any other value, "NULL" included, leaves NullBackend false, and
  // QvApplyPlatformSettings then picks GL.
  settings.NullBackend = QvLookUpValue(lookUp, "QV_BACKEND") == "null";
  settings.MessageBoxesPrinted = QvLookUpValue(lookUp, "QV_MESSAGEBOX") == "stderr";
  settings.CaptureReadback = QvLookUpValue(lookUp, "QV_CAPTURE_READBACK");
  settings.DataDir = QvLookUpValue(lookUp, "QV_DATA_DIR");
  settings.Gl = QvReadGlSwitches(lookUp);
  settings.DialogPicturePath = QvLookUpValue(lookUp, "QV_UI_SCREENSHOT");
  return settings;
}

QvSettings QvReadSettings(int argc, const char* const* argv, QvEnvironmentLookup lookUp) {
  std::vector<std::string> arguments;
  // A null entry becomes an empty argument, which is shorter than each word looked for and so
  // matches none.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return QvReadSettings(arguments, lookUp);
}

void QvApplyPlatformSettings(const QvSettings& settings) {
  QvSetBackend(settings.NullBackend ? QvBackend::Null : QvBackend::GL);
  QvPrintMessageBoxesOnly(settings.MessageBoxesPrinted);
  QvSetGlSwitches(settings.Gl);
}
