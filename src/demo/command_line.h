// The demo's command line: long options (--name or --name=value) are read here; every
// other argument is a bare word (DEBUG, SHOWFPS, NOVSYNC), read into QvSettings.
#pragma once

#include <optional>
#include <string>

struct WindowSize {
  int Width = 0;
  int Height = 0;
};

// What the options asked for; an option that was not given stays empty / false.
struct DemoCommandLine {
  bool Help = false;                       // --help
  bool Version = false;                    // --version
  std::optional<WindowSize> Size;          // --size=WxH
  std::optional<bool> FullScreen;          // --fullscreen (true) or --windowed (false)
  std::optional<bool> VSync;               // --vsync=on|off
  std::optional<bool> PostProcess;         // --postprocess=on|off
  bool NoDialog = false;                   // --no-dialog
  bool ReduceFlashing = false;             // --reduce-flashing
  bool Loop = false;                       // --loop
};

constexpr int MinWindowSide = 16;
constexpr int MaxWindowSide = 16384;

struct DemoCommandLineResult {
  DemoCommandLine Options;
  std::string Error;  // one line, empty when the command line was good; exit code 2
};

// argv[0] (the program path) is not read.
DemoCommandLineResult ParseDemoCommandLine(int argc, const char* const* argv);

// The options of this run, set by the entry routine before anything else happens.
extern DemoCommandLine CommandLine;

// The text of --help and of --version ("quorvendalix 1.2.3").
std::string DemoUsage(const std::string& programName);
std::string VersionLine(const std::string& programName);
