// The settings of one run: the words on the command line and the QV_* environment variables,
// read once by the program's entry point and handed down from there in the options of the
// engine, the device and the capture, so that no layer below asks the environment itself.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d9/gl_switches.h"
#include "platform/win32/environment_lookup.h"

struct QvSettings {
  // Words on the command line (any letter case; an argument that begins with the word counts).
  bool Debug = false;    // DEBUG: no dialog, an 800x600 window without vertical sync
  bool ShowFps = false;  // SHOWFPS: the frame rate in the corner
  bool NoVSync = false;  // NOVSYNC: no vertical sync, whatever the options say
  // The environment.
  bool Timing = false;               // QV_TIMING set to anything but "" or "0"
  bool NullBackend = false;          // QV_BACKEND=null: the recording null device
  bool MessageBoxesPrinted = false;  // QV_MESSAGEBOX=stderr: boxes printed, nobody clicks
  std::string CaptureReadback;       // QV_CAPTURE_READBACK as given; the capture checks it
  std::string DataDir;               // QV_DATA_DIR: the only folder of the data; empty: not set
  // Developer switches of the GL device and the dialog.
  QvGlSwitches Gl;                   // QV_GL_ES, QV_GL_DEBUG, QV_DUMP_GLSL, QV_RECORD_PROGRAMS
  std::string DialogPicturePath;     // QV_UI_SCREENSHOT: the setup dialog saves a picture of itself
};

// arguments: the command line without the program path. A null lookUp reads no variable.
QvSettings QvReadSettings(const std::vector<std::string>& arguments, QvEnvironmentLookup lookUp);
// The same from main's arguments: argv[0], the program path, is not a word.
QvSettings QvReadSettings(int argc, const char* const* argv, QvEnvironmentLookup lookUp);

// Hands the settings the platform layer keeps for the whole run to it: the backend, printed
// message boxes and the GL device's switches. Called once by an entry point, before it makes a
// device. (The dialog's picture is the demo's alone: its entry hands it to the dialog.)
void QvApplyPlatformSettings(const QvSettings& settings);
