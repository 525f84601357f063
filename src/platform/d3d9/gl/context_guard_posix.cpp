/*
 * Installs temporary handlers for SIGSEGV, SIGBUS and, where Xlib is present, X errors, and puts
 * the previous ones back when the guard is destroyed. The constructor prepares the crash text
 * before it installs anything, because the signal handler can do no more than write it out. The
 * saved handlers live in a single set of globals, so two guards must not overlap.
 */
#include "platform/d3d9/gl/context_guard.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32/program_name.h"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define QV_HAS_XLIB 1
#endif

namespace {

// Prepared before the call: a signal handler may only write it.
char crashLine[512];
size_t crashLength = 0;
struct sigaction oldSegv{}, oldBus{};

void OnCrash(int) {
  // The handler is reset to the default (SA_RESETHAND): the fault repeats and ends the
  // process as it would have, after our line.
  ssize_t written = write(STDERR_FILENO, crashLine, crashLength);
  (void)written;
}

#ifdef QV_HAS_XLIB
using XErrorHandlerFn = int (*)(Display*, XErrorEvent*);
using SetHandlerFn = XErrorHandlerFn (*)(XErrorHandlerFn);
using GetTextFn = int (*)(Display*, int, char*, int);
// Xlib is reached through looked-up pointers, so the header is needed to build but the program
// need not link the library. Null means no X handler was installed.
SetHandlerFn setHandler = nullptr;
XErrorHandlerFn oldXHandler = nullptr;
std::string doingText;

int OnXError(Display* display, XErrorEvent* event) {
  // Stays an empty string when XGetErrorText cannot be found, so the message still prints.
  char text[128] = "";
  if (auto* getText = reinterpret_cast<GetTextFn>(dlsym(RTLD_DEFAULT, "XGetErrorText")))
    getText(display, event->error_code, text, sizeof text);
  std::fprintf(stderr,
               "%s: error: D3D device create error. The X server refused a request of the driver while %s (%s, "
               "request %d.%d).\n",
               QvProgramName().c_str(), doingText.c_str(), text, event->request_code, event->minor_code);
  std::fflush(stderr);
  // Returning would let the failed request's caller carry on. _exit also skips exit handlers and
  // static destructors.
  _exit(1);
}
#endif

}  // namespace

QvContextGuard::QvContextGuard(const std::string& doing) {
  std::string line = QvProgramName() + ": error: the graphics driver crashed while " + doing;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    line += ", with the address space limited to " + std::to_string(limit.rlim_cur >> 20) +
            " MiB (ulimit -v): the driver needs more memory than that";
  line += "\n";
  // A line over 512 bytes is cut, losing its newline; the handler writes by length, so no
  // terminator is needed.
  crashLength = std::min(line.size(), sizeof crashLine);
  std::memcpy(crashLine, line.data(), crashLength);
  struct sigaction action{};
  action.sa_handler = &OnCrash;
  // SA_NODEFER leaves the signal unblocked while the handler runs.
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, &oldSegv);
  sigaction(SIGBUS, &action, &oldBus);
#ifdef QV_HAS_XLIB
  // Only when SDL has loaded Xlib already: the guard never loads it itself.
  setHandler = reinterpret_cast<SetHandlerFn>(dlsym(RTLD_DEFAULT, "XSetErrorHandler"));
  if (setHandler != nullptr) {
    // Set before the handler goes in, since OnXError reads it.
    doingText = doing;
    oldXHandler = setHandler(&OnXError);
  }
#endif
}

QvContextGuard::~QvContextGuard() {
#ifdef QV_HAS_XLIB
  if (setHandler != nullptr) setHandler(oldXHandler);
  setHandler = nullptr;
#endif
  sigaction(SIGSEGV, &oldSegv, nullptr);
  sigaction(SIGBUS, &oldBus, nullptr);
}
