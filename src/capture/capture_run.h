// Runs the demo through its own entry sequence, with fixed options instead of the setup
// dialog and a steady virtual clock instead of the wall clock, and hands every wanted
// frame to a sink.
#pragma once

#include "capture/capture_options.h"
#include "capture/frame_sink.h"

// The demo has ended by itself long before this demo time; a run that gets here is stuck.
constexpr uint32_t CaptureGiveUpMs = 200000;

// Returns the process exit code: 0 when every frame was written, 1 otherwise (the reason
// has been printed to standard error).
int RunCapture(const CaptureOptions& options, const FramePicks& picks, FrameSink& sink);
