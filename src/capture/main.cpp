// quorvendalix-capture: renders the demo frame by frame into a video or PNG pictures.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "capture/capture_options.h"
#include "platform/win32/console.h"
#include "platform/win32/program_name.h"
#include "capture/capture_run.h"
#include "capture/frame_schedule.h"
#include "capture/frame_sink.h"
#include "capture/render_environment.h"
#include "capture/segment_join.h"
#include "capture/stop_signals.h"
#include "demo/command_line.h"
#include "platform/d3d9/device_report.h"
#include "engine/settings.h"
#include "engine/zel_warnings.h"
#include "platform/d3d9/device.h"
#include "platform/win32/win32.h"
#include "platform/files/utf8_files.h"

int main(int argc, char** argv) {
  QvUseStartingConsole();  // UTF-8 in a Windows console
  const std::string program = "quorvendalix-capture";
  QvProgramName() = program;
  // UTF-8 whatever the system's code page (Windows reads its wide command line).
  const std::vector<std::string> arguments = QvUtf8Arguments(argc, argv);
  const CaptureOptionsResult parsed =
      ParseCaptureOptions(std::vector<std::string>(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end()));
  if (parsed.Options.Help) {
    std::fputs(CaptureUsage(program).c_str(), stdout);
    return 0;
  }
  if (parsed.Options.Version) {
    std::printf("%s\n", VersionLine(program).c_str());
    return 0;
  }
  if (!parsed.Error.empty()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), parsed.Error.c_str());
    return 2;
  }
  CaptureOptions options = parsed.Options;
  // Every argument is an option: the demo's words have no place here.
  const QvSettings settings =
      QvReadSettings(std::vector<std::string>{}, QvGetEnvUtf8);
  options.Timing = settings.Timing;
  options.DataDir = settings.DataDir;
  if (const std::string error = ReadCaptureReadback(settings.CaptureReadback, options.SynchronousReadback);
      !error.empty()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return 1;
  }
  QvApplyPlatformSettings(settings);
  if (!options.Join.empty()) {
    const int joined = JoinSegments(options);
    if (joined == 0) std::fprintf(stderr, "%s: wrote %s\n", program.c_str(), options.Out.c_str());
    if (joined == 0 && options.Strict && WarningCount() > 0) {
      std::fprintf(stderr, "%s: %d warning(s) above; --strict makes that a failure\n", program.c_str(),
                   WarningCount());
      return CaptureWarningsExitCode;
    }
    return joined;
  }

  // Nothing is shown or heard: the music is only muxed into the video, never played.
  SetCaptureRenderEnvironment();
  // Before SDL starts, which then leaves these signals to us; before ffmpeg starts too.
  CatchStopSignals();

  try {
    const FramePicks picks(options.Frames, options.Fps);
    std::unique_ptr<FrameSink> sink = options.Output == CaptureOutput::PngFolder ? MakePngFolderSink(options, picks)
                                                                                 : MakeVideoSink(options);
    // Driver errors seen with QV_GL_DEBUG fail the run.
    const int result = QvExitStatusWithDeviceErrors(RunCapture(options, picks, *sink));
    if (result == 0) std::fprintf(stderr, "%s: wrote %s\n", program.c_str(), options.Out.c_str());
    if (result == 0 && options.Strict && WarningCount() > 0) {
      std::fprintf(stderr, "%s: %d warning(s) above; --strict makes that a failure\n", program.c_str(),
                   WarningCount());
      return CaptureWarningsExitCode;
    }
    return result;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory: the system would not give the program the memory it asked for\n",
                 program.c_str());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.what());
    return 1;
  }
}
