#include "demo/entry.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "demo/command_line.h"
#include "demo/demo_options.h"
#include "demo/load.h"
#include "demo/replay.h"
#include "demo/scene_table.h"
#include "demo/setup.h"
#include "platform/d3d9/device.h"
#include "platform/ui/form.h"
#include "platform/win32/console.h"
#include "platform/win32/video_driver.h"
#include "platform/win32/win32.h"
#include "platform/win32/process_memory.h"
#include "platform/files/utf8_files.h"

namespace {

const char* const Caption = "Quorvendalix";

void FreeEngine() {
  delete Engine;
  Engine = nullptr;
}

// Everything after the engine exists; unloading and freeing run on every way out. False when
// the engine (its window or device) could not be made, which has been shown then.
bool RunWithEngine(const DemoSteps& steps, const QvSettings& settings) {
  bool engineFailed = false;
  try {
    Engine = new TzelEngine({.Window = nullptr,
                             .Caption = Caption,
                             .UpdateProc = steps.FirstUpdate,
                             .RenderProc = steps.FirstRender,
                             .Device = {.Width = ScreenWidth,
                                        .Height = ScreenHeight,
                                        .RefreshRate = ScreenRefresh,
                                        .TrueColor = true,
                                        .FullScreen = FullScreen,
                                        .HardwareVertexProcessing = true,
                                        .DepthBuffer = true,
                                        .StencilBuffer = false,
                                        .VSync = VSync && !settings.NoVSync,
                                        .RequireVertexShader20 = true,
                                        .MultiSampleType = 0},
                             .WindowStyle = 0,
                             .ShowFps = settings.ShowFps,
                             .Timing = settings.Timing});
    if (!Engine->Ok) {
      MessageBoxA(nullptr, Engine->ErrorText.c_str(), "Error", MB_OK);
      engineFailed = true;
    } else {
      Engine->LoopDemo = CommandLine.Loop;
      steps.Load(settings);
      Engine->Run();
      // --loop: the demo ended by itself; everything is freed and loaded again, so the
      // load and free paths run every time. Escape closes the window and ends the loop.
      for (int loop = 1; Engine->EndedByDemo; ++loop) {
        if (settings.Timing) ReportLoopMemory(loop);
        // Each run's timing table when it ends; the next run's records reuse the same room.
        if (Engine->Timing) {
          Engine->Timing->Print(stderr);
          Engine->Timing->StartAgain();
        }
        steps.Unload();
        ResetDemoForReplay();
        if (settings.Timing) ReportReloadMemory("unloaded");
        Engine->SetScene(steps.FirstUpdate, steps.FirstRender);
        steps.Load(settings);
        if (settings.Timing) ReportReloadMemory("loaded");
        Engine->Run();
      }
    }
  } catch (...) {
    steps.Unload();
    FreeEngine();
    throw;
  }
  steps.Unload();
  FreeEngine();
  return !engineFailed;
}

}  // namespace

DemoSteps DefaultDemoSteps() {
  return DemoSteps{RunSetup, LoadDemo, UnloadDemo, SceneNumber(1).Update, SceneNumber(1).Render};
}

int RunDemoWith(const DemoSteps& steps, const QvSettings& settings) {
  // Scene cuts and the end of loading hand everything free back (QvReturnFreeMemory).
  QvKeepHeapSmall();
  try {
    if (!steps.Setup(settings)) return 0;
    // A demo that could not start is no success: scripts and launchers must see it.
    return RunWithEngine(steps, settings) ? 0 : 1;
  } catch (const std::bad_alloc&) {
    // Allocations that can fail for their size say so where they happen; this is the rest.
    MessageBoxA(nullptr, "Out of memory: the system would not give the program the memory it asked for.", "Error",
                MB_OK | MB_ICONERROR);
  } catch (const std::exception& error) {
    MessageBoxA(nullptr, error.what(), "Error", MB_OK | MB_ICONERROR);
  } catch (...) {
    MessageBoxA(nullptr, "Unknown error.", "Error", MB_OK | MB_ICONERROR);
  }
  return 1;
}

int RunDemo(int givenArgc, char** givenArgv) {
  QvUseStartingConsole();  // before anything is printed
  // UTF-8 whatever the system's code page (Windows reads its wide command line).
  std::vector<std::string> arguments = QvUtf8Arguments(givenArgc, givenArgv);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  const int argc = static_cast<int>(arguments.size());
  char** argv = pointers.data();
  const char* const program = "quorvendalix";
  const DemoCommandLineResult parsed = ParseDemoCommandLine(argc, argv);
  if (parsed.Options.Help) {
    std::fputs(DemoUsage(program).c_str(), stdout);
    return 0;
  }
  if (!parsed.Error.empty()) {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", program, parsed.Error.c_str(), program);
    return 2;
  }
  if (parsed.Options.Version) {
    std::printf("%s\n", VersionLine(program).c_str());
    return 0;
  }
  CommandLine = parsed.Options;
  const QvSettings settings =
      QvReadSettings(argc, argv, QvGetEnvUtf8);
  QvApplyPlatformSettings(settings);
  QvSetDialogPicturePath(settings.DialogPicturePath);
  // A window nobody sees would play the whole demo for no one: stop before anything else.
  if (const std::string error = QvStartVisibleVideo(); !error.empty()) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return 1;
  }
  if (settings.Timing) std::fprintf(stderr, "%s: video driver %s\n", program, QvVideoDriverName().c_str());
  return RunDemoWith(DefaultDemoSteps(), settings);
}
