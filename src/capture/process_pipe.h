// A child program run with an argument list (no shell) whose standard input is a pipe
// that we write to. The child inherits our standard output and error, and runs in a
// process group of its own, so signals sent to ours (Ctrl+C in a terminal) miss it.
// process_pipe_posix.cpp and process_pipe_windows.cpp carry it out.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

// Starting one makes this process ignore SIGPIPE (the child gets the default back). On
// Windows, args[0] without an extension is looked up as args[0] + ".exe".
class ProcessPipe {
 public:
  // args[0] is looked up on the PATH. Throws std::runtime_error when it cannot be started.
  explicit ProcessPipe(const std::vector<std::string>& args);
  // Ends a child that was not finished: closes its input and stops it.
  ~ProcessPipe();
  ProcessPipe(const ProcessPipe&) = delete;
  ProcessPipe& operator=(const ProcessPipe&) = delete;

  // Throws when the child no longer reads (it stopped, or failed).
  void Write(const void* data, size_t size);
  // Closes the input and waits; throws unless the child exits with status 0.
  void Finish();

 private:
  std::string name_;
#if defined(_WIN32)
  void* process_ = nullptr;  // the child's process handle
  void* input_ = nullptr;    // the write end of its input pipe
#else
  pid_t pid_ = -1;
  int input_ = -1;
#endif
};

// True when `program` names an executable file on the PATH (or is a path to one).
bool ProgramOnPath(const std::string& program);

// "ffmpeg was not found on the PATH; install it (...)", with this system's way to get it.
std::string FfmpegMissingText();
