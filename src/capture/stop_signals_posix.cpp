#include "capture/stop_signals.h"

#include <signal.h>

#include <string>

namespace {

volatile sig_atomic_t stopSignal = 0;

void Remember(int signal) {
  if (stopSignal == 0) stopSignal = signal;
}

constexpr int Caught[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void CatchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = Remember;
  // Calls that were waiting go on as if nothing came (the capture looks between frames);
  // the others wait while one is remembered, so the first one wins.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : Caught) sigaddset(&action.sa_mask, signal);
  for (int signal : Caught) {
    struct sigaction old = {};
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

int StopSignal() { return stopSignal; }

std::string StopSignalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(signal);
  }
}
