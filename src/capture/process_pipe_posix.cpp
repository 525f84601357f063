#include "capture/process_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace {

std::string ExitText(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "was stopped by signal " + std::to_string(WTERMSIG(status));
  return "ended abnormally";
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

std::string FfmpegMissingText() {
  return "ffmpeg was not found on the PATH; install it (Debian: apt-get install ffmpeg)";
}

bool ProgramOnPath(const std::string& program) {
  if (program.empty()) return false;
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  const std::string_view dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  std::string candidate;
  for (;;) {
    const size_t colon = dirs.find(':', start);
    const std::string_view dir = dirs.substr(start, colon == std::string_view::npos ? dirs.npos : colon - start);
    // An empty entry of PATH means the working directory.
    candidate.assign(dir.empty() ? std::string_view(".") : dir);
    candidate.append(1, '/').append(program);
    if (access(candidate.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    start = colon + 1;
  }
}

ProcessPipe::ProcessPipe(const std::vector<std::string>& args) {
  if (args.empty()) throw std::runtime_error("no program to run");
  name_ = args[0];
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));

  // A child that stops reading must show up as EPIPE from write, not end this process.
  signal(SIGPIPE, SIG_IGN);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The stop signals keep their default action in the child even when we were started with
  // them ignored (nohup): the SIGTERM that ends an unfinished child must reach it.
  sigset_t restored;
  sigemptyset(&restored);
  for (int number : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&restored, number);
  posix_spawnattr_setsigdefault(&attributes, &restored);
  // A process group of its own: a terminal's Ctrl+C, Ctrl+Z or hang-up reaches this process
  // only, which then ends the child itself (its input is closed and it is waited for).
  posix_spawnattr_setpgroup(&attributes, 0);
  // That group is never the terminal's foreground one, so with `stty tostop` a message
  // from the child would stop it for good (and us with it, waiting). A blocked SIGTTOU
  // lets it write.
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTTOU);
  posix_spawnattr_setsigmask(&attributes, &blocked);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec on the copy, so only the read end reaches the child.
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const int error = posix_spawnp(&pid_, name_.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(fds[0]);
  if (error != 0) {
    close(fds[1]);
    pid_ = -1;
    throw std::runtime_error("cannot start " + name_ + ": " + std::strerror(error));
  }
  input_ = fds[1];
}

ProcessPipe::~ProcessPipe() {
  if (input_ >= 0) close(input_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    WaitFor(pid_);
  }
}

void ProcessPipe::Write(const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(input_, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      // The child has gone (EPIPE); say how it ended.
      close(input_);
      input_ = -1;
      const int status = WaitFor(pid_);
      pid_ = -1;
      if (error == EPIPE) throw std::runtime_error(name_ + " stopped reading frames: it " + ExitText(status));
      throw std::runtime_error("cannot write to " + name_ + ": " + std::strerror(error));
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
}

void ProcessPipe::Finish() {
  if (input_ >= 0) close(input_);
  input_ = -1;
  if (pid_ <= 0) return;
  const int status = WaitFor(pid_);
  pid_ = -1;
  if (status < 0) throw std::runtime_error("lost track of " + name_);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(name_ + " failed: it " + ExitText(status));
}
