// The program's main routine: setup, engine, loading, the loop, unloading.
#pragma once

#include <cstdint>

#include "engine/settings.h"
#include "engine/zel_engine.h"

// The steps the entry sequence runs; RunDemo uses the demo's own.
struct DemoSteps {
  bool (*Setup)(const QvSettings& settings);  // false: the viewer cancelled
  void (*Load)(const QvSettings& settings);
  void (*Unload)();       // must accept objects that were never created
  TFrameProc FirstUpdate;
  TFrameProc FirstRender;
};

DemoSteps DefaultDemoSteps();

// Returns the process exit code: 0 on every orderly path (cancel, the window closed), 1 when
// the engine could not be made or an error was raised (its message shown in an "Error" box).
int RunDemoWith(const DemoSteps& steps, const QvSettings& settings);
// Reads the options, the words and the environment first: --help and --version print and return 0 without a window, a
// bad option is said in one line on standard error and returns 2.
int RunDemo(int argc, char** argv);
