// Ctrl+C, `kill` and a closed terminal ask the capture to stop between two frames, so that
// it can end ffmpeg and remove the unfinished video itself instead of dying half way.
#pragma once

#include <string>

// Catches SIGINT, SIGTERM and SIGHUP. One that this process was started with ignored (as
// nohup or a shell's background job leave them) stays ignored.
void CatchStopSignals();

// 0 until one of them came; then the first that came.
int StopSignal();

// "SIGINT", "SIGTERM", "SIGHUP", or "signal N".
std::string StopSignalName(int signal);
