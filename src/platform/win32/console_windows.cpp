#include <windows.h>

#include <cstdio>

#include "platform/win32/console.h"

namespace {

// Until QvUseStartingConsole looks (a program that never calls it, as the tests, prints).
bool textSeen = true;

// A standard handle that leads somewhere: a console, a file or a pipe given by whoever
// started the program (a window program started from Explorer has none).
bool Usable(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void QvUseStartingConsole() {
  const bool outUsable = Usable(STD_OUTPUT_HANDLE), errUsable = Usable(STD_ERROR_HANDLE);
  // Redirected streams (a file, a pipe) stay where they were sent; the console takes the rest.
  if ((!outUsable || !errUsable) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!outUsable && std::freopen("CONOUT$", "w", stdout) != nullptr) setvbuf(stdout, nullptr, _IONBF, 0);
    if (!errUsable && std::freopen("CONOUT$", "w", stderr) != nullptr) setvbuf(stderr, nullptr, _IONBF, 0);
  }
  // The programs' text is UTF-8 (paths with accents, names); the console shows it as such.
  // (Without a console the call fails and changes nothing; wine's console has no window to
  // ask GetConsoleWindow about.)
  const bool console = SetConsoleOutputCP(CP_UTF8) != 0;
  textSeen = Usable(STD_ERROR_HANDLE) || console;
}

bool QvTextOutputSeen() { return textSeen; }
