// Windows: the console's Ctrl+C, Ctrl+Break and close events stand for SIGINT and SIGHUP,
// log-off and shut-down for SIGTERM, with the same numbers and names as on Linux.
#include <windows.h>

#include <atomic>
#include <string>

#include "capture/stop_signals.h"

namespace {

constexpr int Hangup = 1, Interrupt = 2, Terminate = 15;

std::atomic<int> stopSignal{0};

BOOL WINAPI Remember(DWORD event) {
  int signal = 0;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: signal = Interrupt; break;
    case CTRL_CLOSE_EVENT: signal = Hangup; break;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: signal = Terminate; break;
    default: return FALSE;
  }
  int none = 0;
  stopSignal.compare_exchange_strong(none, signal);
  // A closing console ends the process when this returns: give the capture the time to
  // stop the child and remove the unfinished video.
  if (event == CTRL_CLOSE_EVENT) Sleep(3000);
  return TRUE;
}

}  // namespace

void CatchStopSignals() {
  // Started with Ctrl+C ignored (a background job of a shell): it stays ignored.
  SetConsoleCtrlHandler(Remember, TRUE);
}

int StopSignal() { return stopSignal.load(); }

std::string StopSignalName(int signal) {
  switch (signal) {
    case Interrupt: return "SIGINT";
    case Terminate: return "SIGTERM";
    case Hangup: return "SIGHUP";
    default: return "signal " + std::to_string(signal);
  }
}
