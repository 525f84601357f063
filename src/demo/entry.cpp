#include "demo/entry.h"

#include <exception>
#include <string>

#include "demo/entry_standins.h"
#include "demo/globals.h"
#include "engine/zel_globals.h"
#include "platform/win32/win32.h"

// The real setup flow, load sequence and first scene replace the stand-ins once they exist.
// A unit counts as there once both its header and its source are.
#if __has_include("demo/setup.h") && __has_include("demo/setup.cpp")
#include "demo/setup.h"
#define QV_SETUP RunSetup
#else
#define QV_SETUP standin::RunSetup
#endif
#if __has_include("demo/load.h") && __has_include("demo/load.cpp")
#include "demo/load.h"
#define QV_LOAD LoadDemo
#define QV_UNLOAD UnloadDemo
#else
#define QV_LOAD standin::LoadDemo
#define QV_UNLOAD standin::UnloadDemo
#endif
// The first scene needs what the real load sequence builds.
#if __has_include("demo/part1.h") && __has_include("demo/part1.cpp") && __has_include("demo/load.cpp")
#include "demo/part1.h"
#define QV_PART1_UPDATE Part1Update
#define QV_PART1_RENDER Part1Render
#else
#define QV_PART1_UPDATE standin::Part1Update
#define QV_PART1_RENDER standin::Part1Render
#endif

namespace {

const char* const Caption = "Quorvendalix";

void FreeEngine() {
  delete Engine;
  Engine = nullptr;
}

// Everything after the engine exists; unloading and freeing run on every way out.
void RunWithEngine(const DemoSteps& steps) {
  try {
    Engine = new TzelEngine(nullptr, ScreenWidth, ScreenHeight, ScreenRefresh, true, Caption, steps.FirstUpdate,
                            steps.FirstRender, FullScreen, true, true, false, VSync, true, 0, 0);
    Engine->ShowFPS = HasSwitch("SHOWFPS");
    if (!Engine->Ok) {
      MessageBoxA(nullptr, Engine->ErrorText.c_str(), "Error", MB_OK);
    } else {
      steps.Load();
      Engine->Run();
    }
  } catch (...) {
    steps.Unload();
    FreeEngine();
    throw;
  }
  steps.Unload();
  FreeEngine();
}

}  // namespace

DemoSteps DefaultDemoSteps() { return DemoSteps{QV_SETUP, QV_LOAD, QV_UNLOAD, QV_PART1_UPDATE, QV_PART1_RENDER}; }

int RunDemoWith(const DemoSteps& steps, int argc, const char* const* argv) {
  SetCommandLine(argc, argv);
  try {
    if (!steps.Setup()) return 0;
    RunWithEngine(steps);
    return 0;
  } catch (const std::exception& error) {
    MessageBoxA(nullptr, error.what(), "Error", MB_OK | MB_ICONERROR);
  } catch (...) {
    MessageBoxA(nullptr, "Unknown error.", "Error", MB_OK | MB_ICONERROR);
  }
  return 1;
}

int RunDemo(int argc, char** argv) { return RunDemoWith(DefaultDemoSteps(), argc, argv); }
