// --join: segment videos made with --range, played one after another, become one video
// with the sound track, without re-encoding the pictures.
#pragma once

#include "capture/capture_options.h"

// Returns the process exit code: 0 when options.Out was written, 1 otherwise (the reason
// has been printed to standard error).
int JoinSegments(const CaptureOptions& options);
